/*
 * Checks which page bundles are accepted, which of two copies is served, and how a newer one is
 * fetched and installed. The fixture points the static settings at two temporary folders, one for
 * bundled copies and one for updates, and resets them afterwards. Tests write signed bundles there
 * or publish them on a local server, then damage them in one way at a time. Update checks run on
 * the event loop, so a test makes a check due, starts it and waits before looking at the result.
 */
#include "FakeHostPage.h"
#include "SignedBundles.h"

#include "platform/UserDefaults.h"
#include "support/StubServer.h"
#include "webhost/ZTWebViewDist.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QByteArray Page = "<!doctype html><title>x</title>";
const QByteArray Script = "console.log(1)";

// Serves `files` by path over plain HTTP on 127.0.0.1 (404 for others).
class BundleServer
{
public:
    QString base() const { return stub.root() + QLatin1Char('/'); }
    // Puts a signed bundle under "view/<view>/".
    void publish(const BundleSigner &signer, const QString &view, const QMap<QString, QByteArray> &content, int revision)
    {
        // The bundle is written to a scratch folder just to get its manifest and signature; the
        // content is served from memory. Names published earlier and not replaced stay on the
        // server.
        QTemporaryDir scratch;
        signer.writeBundle(scratch.path(), content, revision);
        const QString prefix = "/view/" + view + "/";
        for (const QString &name : QStringList { "distribution.json", "distribution.json.sig" }) {
            QFile file(QDir(scratch.path()).filePath(name));
            file.open(QIODevice::ReadOnly);
            files.insert(prefix + name, file.readAll());
        }
        for (auto it = content.cbegin(); it != content.cend(); ++it)
            files.insert(prefix + it.key(), it.value());
    }

    // Keyed by the full path with its leading slash. Declared before the stub, whose handler reads
    // it, so it is destroyed after the stub.
    QMap<QString, QByteArray> files;
    StubServer stub { [this](const StubServer::Request &request) {
        const auto found = files.constFind(QString::fromUtf8(request.path));
        return found == files.cend() ? StubServer::Reply { 404, {}, "text/plain" }
                                     : StubServer::Reply { 200, *found, "application/octet-stream" };
    } };
};

class WebViewDistTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without the key, signing could not work. A failed ASSERT in SetUp keeps the test body
        // from running.
        ASSERT_TRUE(signer.valid()) << "the build's key pair is missing";
        ZTWebViewDist::setBundleViewsFolder(bundled.path());
        ZTWebViewDist::setUpdatedViewsFolder(updated.path());
    }
    // The address, the folders and the limits are kept outside the fixture, so they would
    // otherwise carry over into later tests.
    void TearDown() override
    {
        platform::UserDefaults::standard().removeObject("webviews_resource_url");
        ZTWebViewDist::setBundleViewsFolder({});
        ZTWebViewDist::setUpdatedViewsFolder({});
        ZTWebViewDist::setDownloadLimits(32 * 1024 * 1024, 30000);
    }
    // Keeps the event loop turning while the check runs. It gives up after 20 seconds without
    // failing by itself; the expectations that follow show whether the check did its work.
    static void waitFor(ZTWebViewDist *updater)
    {
        QElapsedTimer clock;
        clock.start();
        while (updater->isChecking() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    LogCapture log;
    BundleSigner signer;
    QTemporaryDir bundled;
    QTemporaryDir updated;
};

// Gives 64 lower-case hex digits, the same form that writeBundle() lists.
QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

TEST_F(WebViewDistTest, AcceptsOnlyFoldersWhoseSignatureAndEveryListedFileCheckOut)
{
    const BundleSigner stranger = BundleSigner::stranger();
    const QMap<QString, QByteArray> files { { "index.html", Page }, { "js/page.js", Script } };
    const QString good = digestOf(Page);
    // One row for each way a folder can be right or wrong. The rows from "dot-dot" to "not hex"
    // are signed with the build's key, so it is the listed name or digest that gets them refused.
    // The good digest has 64 digits; the bad ones have 63, 65, or a "g" in first place. "missing
    // file" lists a proper name and digest for a file that was not written, and has a reason of
    // its own.
    struct Case {
        const char *what;
        std::function<void(const QString &)> make;
        QString reason; // empty: valid
    } cases[] = {
        { "signed by the build", [&](const QString &f) { signer.writeBundle(f, files, 1); }, "" },
        { "upper-case digests", [&](const QString &f) { signer.writeBundle(f, { { "index.html", Page } }, 1, QVariantMap { { "index.html", good.toUpper() } }); }, "" },
        { "empty hash", [&](const QString &f) { signer.writeBundle(f, {}, 1); }, "" },
        { "unsigned", [&](const QString &f) { signer.writeBundle(f, files, 1); QFile::remove(QDir(f).filePath("distribution.json.sig")); }, "no manifest or signature" },
        { "other key", [&](const QString &f) { stranger.writeBundle(f, files, 1); }, "signature verification has failed" },
        { "altered by one byte", [&](const QString &f) {
              // The new text is as long as the old one, so a comparison of sizes would not notice
              // it; the digest does.
              signer.writeBundle(f, files, 1);
              QFile page(QDir(f).filePath("js/page.js"));
              page.open(QIODevice::WriteOnly);
              page.write("console.log(2)");
          }, "file integrity check failed" },
        { "manifest altered", [&](const QString &f) {
              signer.writeBundle(f, files, 1);
              QFile manifest(QDir(f).filePath("distribution.json"));
              // A trailing space leaves the JSON's meaning as it was. The refusal shows that the
              // signature covers the bytes, not the parsed content.
              manifest.open(QIODevice::Append);
              manifest.write(" ");
          }, "signature verification has failed" },
        { "dot-dot", [&](const QString &f) { signer.writeBundle(f, { { "index.html", Page } }, 1, { { "../index.html", good } }); }, "file integrity format failed" },
        { "absolute", [&](const QString &f) { signer.writeBundle(f, { { "index.html", Page } }, 1, { { "/index.html", good } }); }, "file integrity format failed" },
        { "backslash", [&](const QString &f) { signer.writeBundle(f, { { "index.html", Page } }, 1, { { "js\\index.html", good } }); }, "file integrity format failed" },
        { "empty segment", [&](const QString &f) { signer.writeBundle(f, { { "index.html", Page } }, 1, { { "js//index.html", good } }); }, "file integrity format failed" },
        { "63 digits", [&](const QString &f) { signer.writeBundle(f, { { "index.html", Page } }, 1, { { "index.html", good.left(63) } }); }, "file integrity format failed" },
        { "65 digits", [&](const QString &f) { signer.writeBundle(f, { { "index.html", Page } }, 1, { { "index.html", QString(good + "0") } }); }, "file integrity format failed" },
        { "not hex", [&](const QString &f) { signer.writeBundle(f, { { "index.html", Page } }, 1, { { "index.html", QString("g" + good.mid(1)) } }); }, "file integrity format failed" },
        { "missing file", [&](const QString &f) { signer.writeBundle(f, { { "index.html", Page } }, 1, { { "index.html", good }, { "gone.js", good } }); }, "file integrity failed" },
    };
    for (const Case &c : cases) {
        // A new folder for each row, so that files of one cannot affect the next.
        QTemporaryDir folder;
        c.make(folder.path());
        QString reason;
        EXPECT_EQ(ZTWebViewDist::checkDistributionAtPath(folder.path(), &reason), c.reason.isEmpty()) << c.what;
        // The reason also has to stay empty when the folder is accepted.
        EXPECT_EQ(reason, c.reason) << c.what;
    }
    // One byte less and one more than the 256 of a 2048-bit RSA signature.
    EXPECT_FALSE(ZTWebViewDist::verifySignature("data", QByteArray(255, 'x')));
    EXPECT_FALSE(ZTWebViewDist::verifySignature("data", QByteArray(257, 'x')));
    // The signature is a real one over no data, yet empty data is refused.
    EXPECT_FALSE(ZTWebViewDist::verifySignature({}, signer.sign("")));
}

TEST_F(WebViewDistTest, TheNewerValidCopyServesAndADamagedOneFallsBack)
{
    const QString bundleCopy = QDir(bundled.path()).filePath("kanban");
    const QString updatedCopy = QDir(updated.path()).filePath("kanban");
    signer.writeBundle(bundleCopy, { { "index.html", Page } }, 3);
    EXPECT_EQ(ZTWebViewDist::localViewURL("kanban"), QUrl::fromLocalFile(bundleCopy + "/"));

    // The same revision as the bundled copy, to test the tie.
    signer.writeBundle(updatedCopy, { { "index.html", Page }, { "a/b.js", Script } }, 3);
    EXPECT_EQ(ZTWebViewDist::localViewURL("kanban"), QUrl::fromLocalFile(updatedCopy + "/")) << "a tie goes to the update";
    EXPECT_EQ(ZTWebViewDist::localViewResourceURL("kanban/a/b.js"), QUrl::fromLocalFile(updatedCopy + "/a/b.js"));
    // In turn: a path with ".." that would lead back to a real file, a view with no file named, a
    // file that is not there, and a view with no copy.
    for (const QString &bad : { "kanban/../kanban/a/b.js", "kanban", "kanban/missing.js", "other/index.html" })
        EXPECT_TRUE(ZTWebViewDist::localViewResourceURL(bad).isEmpty()) << bad.toStdString();

    // One added space no longer matches the listed digest, so the bundled copy serves again. The
    // file is closed first so that the write reaches the disk before the check.
    QFile page(QDir(updatedCopy).filePath("index.html"));
    page.open(QIODevice::Append);
    page.write(" ");
    page.close();
    EXPECT_EQ(ZTWebViewDist::localViewURL("kanban"), QUrl::fromLocalFile(bundleCopy + "/"));
    EXPECT_EQ(ZTWebViewDist::updaterForView("kanban")->nextCheckTime(), 0) << "a damaged copy asks for an update";
    // The revision 3 is padded to four digits, and the tag "abcdefghijk" is cut to its first eight
    // characters.
    EXPECT_TRUE(ZTWebViewDist::versionInfoForView("kanban").startsWith("kanban bundled0003 abcdefgh\n  2026-12-17 [bundled] "));

    // Now both copies fail their check, and there is no address left to give.
    QFile::remove(QDir(bundleCopy).filePath("index.html"));
    EXPECT_TRUE(ZTWebViewDist::localViewURL("kanban").isEmpty());
    EXPECT_TRUE(ZTWebViewDist::localViewURL("../kanban").isEmpty());
    EXPECT_FALSE(ZTWebViewDist::updaterForView("kanban")->isChecking()) << "no server is set, so nothing runs";
}

TEST_F(WebViewDistTest, UpdaterInstallsAVerifiedBuildFromTheServerWithinItsLimits)
{
    // The bundled copy starts at revision 2; the server then offers 2, 5, 5 again and 9.
    BundleServer server;
    signer.writeBundle(QDir(bundled.path()).filePath("timeline"), { { "index.html", Page } }, 2);
    platform::UserDefaults::standard().setString("webviews_resource_url", "http://example.org/res");
    EXPECT_TRUE(ZTWebViewDist::serverFolderUrl("timeline").isEmpty()) << "plain http only to a loopback host";
    platform::UserDefaults::standard().setString("webviews_resource_url", server.base());
    // This view's folder lies directly under the base address, while "timeline" is fetched from
    // under "view/", as the requests below show.
    EXPECT_EQ(ZTWebViewDist::serverFolderUrl("zentalydialogs"), QUrl(server.base() + "zentalydialogs/"));

    ZTWebViewDist *updater = ZTWebViewDist::updaterForView("timeline");
    // The same revision as the bundle: nothing is fetched beyond the manifest.
    server.publish(signer, "timeline", { { "index.html", "<p>new</p>" } }, 2);
    // Zero makes the check due at once. The second call comes while the first check is running and
    // starts no other: manifest and signature are each requested once.
    updater->setNextCheckTime(0);
    updater->checkForUpdates();
    updater->checkForUpdates();
    waitFor(updater);
    EXPECT_EQ(server.stub.paths(), QList<QByteArray>({ "/view/timeline/distribution.json", "/view/timeline/distribution.json.sig" }));
    // 604800 seconds are seven days. The 5 seconds of tolerance cover the time between the check
    // and this line.
    const double week = QDateTime::currentSecsSinceEpoch() + 604800;
    EXPECT_NEAR(updater->nextCheckTime(), week, 5);

    // A newer build whose file is too large for the limit is not installed.
    server.publish(signer, "timeline", { { "index.html", QByteArray(4096, 'x') } }, 5);
    // The page is 4096 bytes and the limit 1024.
    ZTWebViewDist::setDownloadLimits(1024, 5000);
    // The check before set the next one a week ahead, so it has to be made due again, here and
    // before the later checks.
    updater->setNextCheckTime(0);
    updater->checkForUpdates();
    waitFor(updater);
    // Revision 2 still serves although the server has 5.
    EXPECT_EQ(ZTWebViewDist::localViewURL("timeline"), QUrl::fromLocalFile(QDir(bundled.path()).filePath("timeline/")));
    EXPECT_TRUE(log.lines().join('\n').contains("failed to download file")) << log.lines().join('\n').toStdString();

    ZTWebViewDist::setDownloadLimits(1 << 20, 5000);
    // Revision 5 again, now within the limit of 1 MiB: the failed download does not keep the same
    // revision from being installed later.
    server.publish(signer, "timeline", { { "index.html", "<p>newer</p>" }, { "css/a.css", "p{}" } }, 5);
    updater->setNextCheckTime(0);
    updater->checkForUpdates();
    waitFor(updater);
    const QString installed = QDir(updated.path()).filePath("timeline");
    EXPECT_EQ(ZTWebViewDist::localViewURL("timeline"), QUrl::fromLocalFile(installed + "/"));
    // The staging folder is named after the view and the revision, here "timeline-5".
    EXPECT_FALSE(QFileInfo::exists(installed + "-5")) << "the staging folder moved into place";

    // A server that signs with another key changes nothing.
    server.publish(BundleSigner::stranger(), "timeline", { { "index.html", "<p>evil</p>" } }, 9);
    // Revision 9 is higher than the installed 5, so it is not its number that keeps this build
    // out.
    updater->setNextCheckTime(0);
    updater->checkForUpdates();
    waitFor(updater);
    EXPECT_EQ(ZTWebViewDist::localViewURL("timeline"), QUrl::fromLocalFile(installed + "/"));
    EXPECT_FALSE(QFileInfo::exists(installed + "~"));
}
