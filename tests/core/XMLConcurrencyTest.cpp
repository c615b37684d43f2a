/*
 * Runs the same XML and zip round trip on two worker threads and on the calling thread at once,
 * and expects that no round fails. Each round parses a document, queries it by XPath, transforms
 * it with a stylesheet, writes it into an in-memory zip and reads that back. The threads have only
 * an atomic failure counter in common here, which the test resets before starting them and reads
 * once both have stopped.
 */
#include "CoreTestSupport.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLMemoryFileHandle.h"
#include "core/CLMutableData.h"
#include "core/CLMutableDictionary.h"
#include "core/CLThread.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <atomic>

namespace {
namespace concurrencytest {

    constexpr const char *kStylesheet
        = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
          "xmlns:w=\"urn:w\"><xsl:param name=\"p\"/><xsl:template match=\"/\"><out p=\"{$p}\" "
          "n=\"{count(//w:p)}\"/></xsl:template></xsl:stylesheet>";

    // One converter-like unit of work; true when every step gave what it should.
    bool convertOnce(int round)
    {
        // Made first and released last, so that the autoreleased objects of one round do not pile
        // up over all forty.
        CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
        bool ok = true;
        XMLDocument *document = XMLDocument::alloc()->initWithXMLStringOptionsError(
            "<w:document xmlns:w=\"urn:w\"><w:body><w:p>a</w:p><w:p>b</w:p></w:body></w:document>",
            0, nullptr);
        ok = ok && document->nodesForXPathError("//w:body/w:p", nullptr)->count() == 2;
        CLMutableDictionary *arguments = CLMutableDictionary::alloc()->init()->autorelease();
        // The round number travels through the stylesheet, so a result carrying another round's
        // value shows up: round 7 sends "v7" and must read p="v7" back, while n stays at the two
        // paragraphs.
        arguments->setObjectForKey(CLString::stringWithFormat("v%d", round), "p");
        XMLDocument *result
            = document->objectByApplyingXSLTStringArgumentsError(kStylesheet, arguments, nullptr);
        ok = ok && result && text(result->rootElement()->stringValueForAttributeName("n")) == "2"
            && text(result->rootElement()->stringValueForAttributeName("p"))
                == "v" + std::to_string(round);

        CLFileWrapper *tree
            = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr)->autorelease();
        tree->addFileWrapperAtPath("word/document.xml")
            ->setRegularFileContents(document->XMLData());
        CLMutableData *bytes = CLMutableData::alloc()->init()->autorelease();
        static_cast<CLZipFileWrapper *>(tree)->writeZipToFileHandle(
            CLMemoryFileHandle::alloc()->initWithDataReadOnly(bytes, false)->autorelease());
        CLZipFileWrapper *back = CLZipFileWrapper::alloc()->initWithData(bytes)->autorelease();
        ok = ok
            && back->lookupFileWrapperAtPath("word/document.xml")->regularFileContents()->length()
                == document->XMLData()->length();
        document->release();
        pool->release();
        return ok;
    }

    // Atomic because three threads may count a failure at the same moment.
    std::atomic<int> failures = 0;

    long worker(void *)
    {
        for (int round = 0; round < 40; ++round) {
            if (!convertOnce(round))
                ++failures;
        }
        return 0;
    }

} // namespace concurrencytest

TEST(XMLConcurrencyTest, ConvertersOnWorkerThreadsBesideTheMainThread)
{
    concurrencytest::failures = 0;
    CLThread *threads[2];
    for (CLThread *&thread : threads) {
        thread = CLThread::alloc()->initWithFunction(concurrencytest::worker, nullptr);
        thread->start();
    }
    concurrencytest::worker(nullptr);
    for (CLThread *thread : threads) {
        // Waits for the worker to end before dropping it; the counter is complete only after both
        // loops are through.
        while (thread->isRunning())
            CLSleep(1);
        thread->release();
    }
    EXPECT_EQ(concurrencytest::failures, 0);
}

} // namespace
