#include "ConverterTestSupport.h"

#include "converter/KPPackager.h"
#include "converter/MMDocument.h"

#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLZipFileWrapper.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <fstream>
#include <vector>

using namespace convertertest;

namespace runtest {

// What the scripted input format does inside the worker's run.
std::function<void(KPConverter *)> &script()
{
    static std::function<void(KPConverter *)> shared;
    return shared;
}

// An input format whose reading is a test's script, then the blank package.
class ScriptedPackager : public KPPackager
{
public:
    static KPPackager *make() { return new ScriptedPackager(); }
    void readFromFile(cl_string) override { }
    bool canConvertToDocument() override { return true; }
    void convertToDocument(MMDocument *) override
    {
        if (script())
            script()(converter());
    }

protected:
    ScriptedPackager() = default;
};

class Run : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (!registered)
            KPPackager::registerFormatFactoryFunc("SCRIPTED", &ScriptedPackager::make);
        registered = true;
    }

    void SetUp() override
    {
        context = KPCvtContextCreate();
        script() = {};
        writeKPD(dir / "in.ztd");
    }
    void TearDown() override
    {
        KPCvtContextRelease(context);
        script() = {};
    }

    static void writeKPD(const std::string &path)
    {
        PoolScope pool;
        CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
        const std::string contents = "<document title=\"In\"><timescale type=\"daily\"/></document>";
        zip->addRegularFileWithContentsPreferredFilename(
            CLData::dataWithBytesLength(contents.data(), contents.size()), "contents.xml");
        zip->writeToFileAtomicallyUpdateFilenames(path.c_str(), true, true);
        zip->release();
    }

    void scriptedRun()
    {
        KPCvtSetPropertyStr(context, "ResourcesFilePath", resourcesPath().c_str());
        KPCvtSetPropertyStr(context, "InputFilePath", (dir / "in.ztd").c_str());
        KPCvtSetPropertyStr(context, "InputFileFormat", "SCRIPTED");
        KPCvtSetPropertyStr(context, "OutputFilePath", (dir / "out.ztd").c_str());
    }

    std::string error() { return str(KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr)); }

    std::vector<std::string> warnings()
    {
        std::vector<std::string> list;
        for (int64_t i = 0; i < KPCvtGetPropertyCount(context, "KPCvt_Warnings"); ++i)
            list.push_back(str(KPCvtGetPropertyStrWithIndex(context, "KPCvt_Warnings", i, nullptr)));
        return list;
    }

    TempDirectory dir;
    KPCvtContext *context = nullptr;
};

TEST_F(Run, OlderPackageConvertsToOlderPackage)
{
    KPCvtSetPropertyStr(context, "ResourcesFilePath", resourcesPath().c_str());
    KPCvtSetPropertyStr(context, "InputFilePath", (dir / "in.ztd").c_str());
    KPCvtSetPropertyStr(context, "OutputFilePath", (dir / "out.kpd").c_str());
    ASSERT_EQ(KPCvtRun(context), 0);
    EXPECT_EQ(hostLoop(context), 0) << error();
    EXPECT_EQ(KPCvtGetPropertyInt(context, "KPCvt_Progress", -1), 100);
    EXPECT_EQ(str(KPCvtGetPropertyStr(context, "KPCvt_Status", nullptr)), "Done");
    EXPECT_EQ(KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr), nullptr);

    PoolScope pool;
    CLZipFileWrapper *out = CLZipFileWrapper::alloc()->initWithPath((dir / "out.kpd").c_str());
    ASSERT_NE(out, nullptr);
    CLFileWrapper *contents = out->lookupFileWrapperAtPath("contents.xml");
    ASSERT_NE(contents, nullptr);
    CLData *bytes = contents->regularFileContents();
    EXPECT_NE(std::string(static_cast<const char *>(bytes->bytes()), bytes->length()).find("title=\"In\""),
        std::string::npos);
    out->release();
}

TEST_F(Run, FailuresEndTheRunWithAMessage)
{
    struct Case
    {
        const char *resources;
        const char *input;
        const char *inputFormat;
        const char *templatePath;
        std::string message;
    };
    const std::string in = dir / "in.ztd";
    const std::string res = resourcesPath();
    const std::string weird = dir / "in.weird";
    const std::string bare = dir / "noextension";
    const std::string templatePath = dir / "t.docz";
    const std::vector<Case> cases = {
        { nullptr, in.c_str(), nullptr, nullptr, "Required property ResourcesFilePath is missing" },
        { "/no/such/folder", in.c_str(), nullptr, nullptr, "Required property ResourcesFilePath is missing" },
        { res.c_str(), in.c_str(), "ztd", nullptr, "packager has not been registered for format ztd" },
        { res.c_str(), weird.c_str(), nullptr, nullptr,
            "packager has not been registered for format WEIRD" },
        { res.c_str(), bare.c_str(), nullptr, nullptr,
            "Required property InputFileFormat is missing" },
        { res.c_str(), in.c_str(), nullptr, templatePath.c_str(),
            "packager has not been registered for format DOCZ" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        KPCvtSetPropertyStr(context, "ResourcesFilePath", c.resources);
        KPCvtSetPropertyStr(context, "InputFilePath", c.input);
        KPCvtSetPropertyStr(context, "InputFileFormat", c.inputFormat);
        KPCvtSetPropertyStr(context, "TemplateFilePath", c.templatePath);
        const std::string out = dir / "out.ztd";
        KPCvtSetPropertyStr(context, "OutputFilePath", out.c_str());
        ASSERT_EQ(KPCvtRun(context), 0);
        EXPECT_EQ(hostLoop(context), -1);
        EXPECT_EQ(error(), c.message);
    }
}

TEST_F(Run, ExtensionNamesTheFormatAndProgressStopsWhereTheRunFailed)
{
    scriptedRun();
    script() = [](KPConverter *) { CLException::raiseFormat(KPConverterException, "Broken input"); };
    KPCvtRun(context);
    EXPECT_EQ(hostLoop(context), -1);
    EXPECT_EQ(error(), "Broken input");
    EXPECT_EQ(KPCvtGetPropertyInt(context, "KPCvt_Progress", -1), 5);

    script() = [](KPConverter *) { CLException::raiseFormat("OtherException", "odd"); };
    KPCvtRun(context);
    EXPECT_EQ(hostLoop(context), -1);
    EXPECT_EQ(error(), "EXCEPTION: OtherException: odd");
}

TEST_F(Run, WarningsAreTranslatedAndBelongToOneRun)
{
    writeWholeFile(dir / "extra.strings",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Lost 3 pictures</key><string>3 Bilder fehlen</string>"
        "<key>Cannot read %s</key><string>Kann %s nicht lesen</string></dict></plist>");
    scriptedRun();
    KPCvtSetPropertyStr(context, "LocalizableStringsFilePath", (dir / "extra.strings").c_str());
    script() = [](KPConverter *converter) {
        converter->addWarning("Lost %d pictures", 3);
        converter->addWarning("Cannot read %s", "a.png");
        converter->addWarning("Plain %d", 1);
    };
    KPCvtRun(context);
    ASSERT_EQ(hostLoop(context), 0) << error();
    EXPECT_EQ(warnings(), (std::vector<std::string> { "3 Bilder fehlen", "Kann a.png nicht lesen", "Plain 1" }));

    script() = [](KPConverter *converter) {
        converter->addWarning("Second run");
        CLException::raiseFormat(KPConverterException, "fails");
    };
    KPCvtRun(context);
    EXPECT_EQ(hostLoop(context), -1);
    EXPECT_EQ(warnings(), std::vector<std::string> { "Second run" });
    script() = {};
    KPCvtRun(context);
    EXPECT_EQ(hostLoop(context), 0);
    EXPECT_EQ(KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr), nullptr);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(Run, SecondRunWhileRunningIsRefused)
{
    scriptedRun();
    std::atomic<bool> release = false;
    script() = [&](KPConverter *) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ASSERT_EQ(KPCvtRun(context), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(KPCvtRun(context), KPCVT_ERROR_EXCEPTION);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "EXCEPTION: InvalidArgumentException: Invalid parameter not satisfying: !_running\n");
    release = true;
    EXPECT_EQ(hostLoop(context), 0);
}

TEST_F(Run, HostRequestsAreAnswered)
{
    scriptedRun();
    writeWholeFile(dir / "photo.jpg", "\xFF\xD8\xFF\xE0 not really");
    std::vector<std::string> seen;
    script() = [&](KPConverter *converter) {
        seen.push_back(text(converter->Html2Rtf("<b>x</b>")));
        seen.push_back(text(converter->Html2Rtf("<i>kept</i>")));
        CLData *plain = converter->RTF2UTF8String(CLData::dataWithBytesLength("{\\rtf1 x}", 9));
        seen.push_back(plain ? std::string(static_cast<const char *>(plain->bytes()), plain->length()) : "<nil>");
        seen.push_back(text(converter->askMissingFile("/old/path")));
        seen.push_back(text(converter->askMissingFile("/kept/path")));
        CLFileWrapper *bytes = converter->askMissingImage("kpcvt://MindMapPreview/{A}", "image/png", 10, 20);
        seen.push_back(bytes ? std::to_string(bytes->regularFileContents()->length()) : "<nil>");
        seen.push_back(converter->askMissingImage("pic.png", "image/png", 1, 1) ? "file" : "<nil>");
        seen.push_back(converter->askMissingImage("pic.jpg", "image/jpg", 1, 1) ? "file" : "<nil>");
    };
    std::string imageRequest;
    const std::string photo = dir / "photo.jpg";
    int images = 0;
    KPCvtRun(context);
    const int64_t result = hostLoop(context, [&](int64_t code) {
        switch (code) {
        case KPCVT_REQUEST_HTML2RTF:
            if (str(KPCvtGetPropertyStr(context, "Html2Rtf", nullptr)) == "<b>x</b>")
                KPCvtSetPropertyStr(context, "Html2Rtf", "{\\rtf1 \\b x}");
            break;
        case KPCVT_REQUEST_RTF2UTF8:
            KPCvtSetPropertyData(context, "Rtf2UTF8", "x", 1);
            break;
        case KPCVT_REQUEST_MISSING_FILE:
            if (str(KPCvtGetPropertyStr(context, "MissingFile", nullptr)) == "/old/path")
                KPCvtSetPropertyStr(context, "MissingFile", "/new/path");
            break;
        case KPCVT_REQUEST_MISSING_IMAGE:
            ++images;
            if (images == 1) {
                imageRequest = str(KPCvtGetPropertyStr(context, "MissingImageURI", nullptr)) + " "
                    + str(KPCvtGetPropertyInfo(context, "MissingImage", "mimetype")) + " "
                    + str(KPCvtGetPropertyInfo(context, "MissingImage", "image.height"));
                KPCvtSetPropertyData(context, "MissingImage", "12345", 5);
            } else {
                KPCvtSetPropertyData(context, "MissingImage", nullptr, 0);
                KPCvtSetPropertyStr(context, "MissingImageURI", photo.c_str());
            }
            break;
        default:
            break;
        }
    });
    ASSERT_EQ(result, 0) << error();
    EXPECT_EQ(imageRequest, "kpcvt://MindMapPreview/{A} image/png 20");
    EXPECT_EQ(seen,
        (std::vector<std::string> { "{\\rtf1 \\b x}", "<i>kept</i>", "x", "/new/path", "<nil>", "5", "<nil>",
            "file" }));
}

// A host that never polls: it sleeps until the listener wakes it, so a
// request or an end without a call would leave it waiting until the deadline.
TEST_F(Run, TheResultListenerWakesAHostThatNeverPolls)
{
    scriptedRun();
    constexpr int requests = 200;
    script() = [](KPConverter *converter) {
        for (int i = 0; i < requests; ++i)
            converter->Html2Rtf("x");
    };
    struct Wakes
    {
        std::mutex mutex;
        std::condition_variable changed;
        int calls = 0;
    } wakes;
    ASSERT_EQ(KPCvtSetResultListener(context,
                  [](void *data) {
                      auto *w = static_cast<Wakes *>(data);
                      {
                          std::lock_guard guard(w->mutex);
                          ++w->calls;
                      }
                      w->changed.notify_one();
                  },
                  &wakes),
        0);
    KPCvtRun(context);
    int answered = 0;
    int seen = 0;
    int64_t result = KPCVT_RESULT_RUNNING;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::unique_lock waiting(wakes.mutex);
            wakes.changed.wait_until(waiting, deadline, [&] { return wakes.calls > seen; });
            seen = wakes.calls;
        }
        result = KPCvtGetPropertyInt(context, "KPCvt_Result", -1);
        if (result == KPCVT_REQUEST_HTML2RTF) {
            ++answered;
            KPCvtSetPropertyInt(context, "KPCvt_Result", KPCVT_RESULT_RUNNING);
        } else if (result != KPCVT_RESULT_RUNNING) {
            break;
        }
    }
    EXPECT_EQ(result, 0) << error();
    EXPECT_EQ(answered, requests);
    // Once removed, the listener is not called again, also not by a new run.
    EXPECT_EQ(KPCvtSetResultListener(context, nullptr, nullptr), 0);
    const int before = seen;
    script() = [](KPConverter *) { };
    KPCvtRun(context);
    EXPECT_EQ(hostLoop(context), 0) << error();
    std::lock_guard guard(wakes.mutex);
    EXPECT_EQ(wakes.calls, before);
    EXPECT_EQ(KPCvtSetResultListener(nullptr, nullptr, nullptr), KPCVT_ERROR_BAD_CONTEXT);
}

TEST_F(Run, RequestsOutsideARunOrWronglyAnsweredFail)
{
    {
        PoolScope pool;
        KPConverter *idle = KPConverter::alloc()->init();
        EXPECT_EQ(thrownText([&] { idle->Html2Rtf("x"); }),
            "InvalidArgumentException: Invalid parameter not satisfying: _running && _thread");
        idle->release();
    }
    scriptedRun();
    script() = [](KPConverter *converter) { converter->Html2Rtf("x"); };
    KPCvtRun(context);
    // A host that writes anything but "running" while the worker waits fails the run.
    int64_t result = KPCVT_RESULT_RUNNING;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (result != -1 && std::chrono::steady_clock::now() < deadline) {
        result = KPCvtGetPropertyInt(context, "KPCvt_Result", -1);
        if (result == KPCVT_REQUEST_HTML2RTF && !answered) {
            KPCvtSetPropertyInt(context, "KPCvt_Result", 0);
            answered = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error(),
        "EXCEPTION: InvalidArgumentException: Invalid parameter not satisfying: "
        "propertyInt(KPCvtPrResult) == KPCVT_RESULT_RUNNING");
}

TEST_F(Run, ReleasingTheContextStopsAWaitingWorker)
{
    scriptedRun();
    std::atomic<bool> finished = false;
    script() = [&](KPConverter *converter) {
        try {
            converter->Html2Rtf("never answered");
        } catch (...) {
            finished = true;
            throw;
        }
    };
    KPCvtRun(context);
    while (KPCvtGetPropertyInt(context, "KPCvt_Result", -1) != KPCVT_REQUEST_HTML2RTF)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(KPCvtContextRelease(context), 0);
    context = KPCvtContextCreate();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!finished && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(finished);
    // The worker drops the last reference to its converter on its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(Run, AHostThatNeverAnswersTimesOut)
{
    PoolScope pool;
    scriptedRun();
    script() = [](KPConverter *converter) {
        converter->setHostAnswerTimeout(50);
        converter->Html2Rtf("x");
    };
    KPCvtRun(context);
    int64_t result = KPCVT_RESULT_RUNNING;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((result == KPCVT_RESULT_RUNNING || result == KPCVT_REQUEST_HTML2RTF)
        && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        result = KPCvtGetPropertyInt(context, "KPCvt_Result", -1);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error(), "The application did not answer the converter's request 0x7fffff06 in time");
}

} // namespace runtest

namespace runtest {

TEST_F(Run, OfficeRunsEndWithAClearErrorAndWriteNothing)
{
    PoolScope pool;
    const auto writeZip = [](const std::string &path, std::initializer_list<std::pair<const char *, std::string>> files) {
        CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
        for (const auto &[name, bytes] : files)
            zip->addFileWrapperAtPath(name)->setRegularFileContents(CLData::dataWithBytesLength(bytes.data(), bytes.size()));
        zip->writeToFileAtomicallyUpdateFilenames(path.c_str(), true, false);
        zip->release();
    };
    const std::string word = dir / "template.docx";
    writeZip(word, { { "[Content_Types].xml", "<Types/>" }, { "word/document.xml", "<w:document xmlns:w=\"urn:w\"/>" } });
    const std::string bomb = dir / "bomb.docx";
    writeZip(bomb, { { "word/document.xml", std::string(4u << 20, ' ') } });
    const std::string in = dir / "in.ztd";
    struct Case
    {
        std::string input;
        std::string output;
        std::string message;
    };
    const std::vector<Case> cases = {
        { in, dir / "out.docx", "Not valid template document" },
        { in, dir / "out.pptx", "Template is required to export to PPTX format" },
        { bomb, dir / "out.ztd",
            "The file bomb.docx cannot be opened as a DOCX document: one of its parts is compressed far beyond what a "
            "document holds" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        KPCvtSetPropertyStr(context, "ResourcesFilePath", resourcesPath().c_str());
        KPCvtSetPropertyStr(context, "InputFilePath", c.input.c_str());
        KPCvtSetPropertyStr(context, "OutputFilePath", c.output.c_str());
        KPCvtSetPropertyStr(context, "TemplateFilePath", word.c_str());
        ASSERT_EQ(KPCvtRun(context), 0);
        EXPECT_EQ(hostLoop(context), -1);
        EXPECT_EQ(error(), c.message);
        EXPECT_FALSE(std::ifstream(c.output).good());
    }
}

} // namespace runtest
