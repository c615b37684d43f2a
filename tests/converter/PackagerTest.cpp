/*
 * Exercises the packager layer on a small package held in memory: choosing a packager by format
 * name, parsing and committing XML parts, turning file references into URIs, and finding the
 * reference type for a file extension. The fixture fills a directory wrapper with a good, an empty
 * and a broken part and gives it to a new KPD packager, so a test's parsed documents never reach
 * the next test. Failures are compared as whole exception texts, so a changed wording fails a test
 * too.
 */
#include "ConverterTestSupport.h"

#include "converter/KPPackager.h"

#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

using namespace convertertest;

namespace packagertest {

class Packager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        converter = KPConverter::alloc()->init();
        // The result is retained because the test outlives the call; TearDown gives that reference
        // back before the pool member is destroyed.
        packager = KPPackager::packagerWithFormatConverter("KPD", converter)->retain();
        CLFileWrapper *tree = CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
        tree->setPreferredFilename("pkg");
        add(tree, "contents.xml", "<document/>");
        add(tree, "empty.xml", "");
        // The element is never closed. Handing over the package does not parse its parts, so this
        // one disturbs only the test that asks for it.
        add(tree, "broken.xml", "<a>");
        packager->setFileWrapper(tree);
        // The packager still returns this tree from fileWrapper() later, so it holds it by itself
        // once the fixture lets go.
        tree->release();
    }
    void TearDown() override
    {
        packager->release();
        converter->release();
    }

    static void add(CLFileWrapper *tree, const char *name, const std::string &bytes)
    {
        tree->addRegularFileWithContentsPreferredFilename(CLData::dataWithBytesLength(bytes.data(), bytes.size()), name);
    }

    PoolScope pool;
    KPConverter *converter = nullptr;
    KPPackager *packager = nullptr;
};

TEST_F(Packager, RegistryMatchesNamesExactly)
{
    EXPECT_EQ(text(packager->fileFormat()), "KPD");
    EXPECT_EQ(thrownText([&] { KPPackager::packagerWithFormatConverter("kpd", converter); }),
        "ConverterException: packager has not been registered for format kpd");
    EXPECT_EQ(thrownText([&] { KPPackager::registerFormatFactoryFunc("ZTD", [] { return static_cast<KPPackager *>(nullptr); }); }),
        "ConverterException: packager has already been registered for format ZTD");
    EXPECT_EQ(thrownText([&] { KPPackager::packagerWithFormatConverter("KPD", nullptr); }),
        "InvalidArgumentException: Invalid parameter not satisfying: converter");
    // Registering a factory that yields nothing is accepted; the failure comes only when a
    // packager is asked for.
    KPPackager::registerFormatFactoryFunc("NOTHING", [] { return static_cast<KPPackager *>(nullptr); });
    EXPECT_EQ(thrownText([&] { KPPackager::packagerWithFormatConverter("NOTHING", converter); }),
        "InvalidArgumentException: Invalid parameter not satisfying: packager");
}

TEST_F(Packager, PartsAreParsedOnceAndCommitted)
{
    XMLDocument *contents = packager->documentAtPath("contents.xml");
    ASSERT_NE(contents, nullptr);
    // The second request must give the same object, because the edit made below through this
    // pointer has to be the one that gets committed.
    EXPECT_EQ(packager->documentAtPath("contents.xml"), contents);
    EXPECT_EQ(text(packager->pathForDocument(contents)), "contents.xml");

    EXPECT_NE(packager->documentAtPath("empty.xml"), nullptr);

    // Asking for a missing part without default contents gives null and must not create the part
    // as a side effect; the next line checks that.
    EXPECT_EQ(packager->documentAtPath("sub/new.xml"), nullptr);
    EXPECT_EQ(packager->fileWrapper()->lookupFileWrapperAtPath("sub/new.xml"), nullptr);
    const std::string fallback = "<made/>";
    XMLDocument *made = packager->documentAtPathDefaultContents(
        "sub/new.xml", CLData::dataWithBytesLength(fallback.data(), fallback.size()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(text(made->rootElement()->name()), "made");

    contents->rootElement()->setStringValueForAttributeName("T", "title");
    packager->commitAllDocuments();
    CLData *written = packager->fileWrapper()->lookupFileWrapperAtPath("contents.xml")->regularFileContents();
    EXPECT_NE(std::string(static_cast<const char *>(written->bytes()), written->length()).find("title=\"T\""),
        std::string::npos);
    EXPECT_NE(packager->fileWrapper()->lookupFileWrapperAtPath("sub/new.xml")->regularFileContents(), nullptr);

    // The message joins the package's preferred file name and the part's path, "pkg" and
    // "broken.xml", and then adds the parser's own text.
    const std::string failure = thrownText([&] { packager->documentAtPath("broken.xml"); });
    EXPECT_EQ(failure, "ConverterException: Failed to load XML from pkg/broken.xml\nPremature end of data in tag a line 1");
}

TEST_F(Packager, FileReferencesBecomeURIs)
{
    // Absolute paths and drive paths gain a scheme and are escaped, so a drive path's backslash
    // becomes %5C. A relative name gets no scheme: its backslash turns into a slash and its quote
    // is dropped. An existing %20 is kept and not escaped twice.
    const std::pair<const char *, const char *> cases[] = {
        { "/Users/a b/c.png", "file:///Users/a%20b/c.png" },
        { "file:x/y", "file://x/y" },
        { "C:\\dir\\f.txt", "file://C:%5Cdir%5Cf.txt" },
        { "C:/dir/f.txt", "file://C:/dir/f.txt" },
        { "note.txt", "note.txt" },
        { "file:///already%20escaped", "file:///already%20escaped" },
        { "a\\b\"c", "a/bc" },
        { "/100%", "file:///100%25" },
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(text(KPPackager::validate_uri(input)), expected) << input;
    EXPECT_FALSE(KPPackager::hasForbiddenSymbols(""));
    EXPECT_FALSE(KPPackager::hasForbiddenSymbols("a-b_c.d/e"));
    EXPECT_TRUE(KPPackager::hasForbiddenSymbols("a|b"));
    EXPECT_TRUE(KPPackager::hasForbiddenSymbols("caf\xC3\xA9"));
}

TEST_F(Packager, ReferenceTypesComeFromTheResources)
{
    // Before the resources are open there is no list to look in, so even a known extension gives
    // the general type.
    EXPECT_EQ(text(packager->referenceTypeForFileExtension("png")), "file");
    // A preparation that fails on its input has opened the resources already.
    converter->setPropertyString("ResourcesFilePath", resourcesPath());
    EXPECT_EQ(converter->prepare(), -1);
    // The shared list's kinds are read as the reference types attachments carry.
    EXPECT_EQ(text(packager->referenceTypeForFileExtension("PNG")), "picture");
    EXPECT_EQ(text(packager->referenceTypeForFileExtension("mp3")), "sound");
    EXPECT_EQ(text(packager->referenceTypeForFileExtension("txt")), "text");
    // An extension the list lacks falls back to the same type as having no list.
    EXPECT_EQ(text(packager->referenceTypeForFileExtension("xyz")), "file");
}

} // namespace packagertest
