/*
 * Exercises the list of Word bibliography styles: the built-in ones, those installed from a
 * configured host, and the search panel that offers more. State lives in the shared user defaults
 * and a styles folder, so each test starts with a fixture that clears both. Downloads go to a
 * small local HTTP server that logs the paths it is asked for. Installed styles get tags from 1000
 * upwards by position, and much of the checking concerns what happens to documents when those
 * positions shift.
 */
#include "bibliographyui/KPBibliographyOnlineReferencing.h"
#include "converter/KPCvt.h"
#include "importexport/KPWordBibliographyStyles.h"
#include "importexport/KPWordConverter.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using Styles = KPWordBibliographyStyles;

// Serves style files over plain HTTP on the loopback host; paths it does not
// know get no answer at all.
class StyleServer : public QObject
{
public:
    // Maps a request path to the body served for it. Leaving a path out is how a test provokes a
    // timeout, because the connection then stays open without a reply.
    QHash<QString, QByteArray> files;
    QStringList requested;

    StyleServer()
    {
        // No port is given, so the system picks a free one; origin() reads it back and is
        // meaningful only after this call.
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = _server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QString origin() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
    }
    QString url(const QString &path) const { return origin() + path; }

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        // The request line reads like "GET /a/style.csl HTTP/1.1", so the second piece between
        // spaces is the path.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        // Logged before the lookup, so requests that get no answer are counted too.
        requested.append(path);
        if (!files.contains(path))
            return;
        const QByteArray body = files.value(path);
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Qt sends the data still waiting to be written before it closes the socket, so the body
        // is not cut off.
        socket->disconnectFromHost();
    }

    QTcpServer _server;
};

struct StylesFixture
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    StylesFixture()
    {
        defaults.removeObject(QStringLiteral("installedCSLStyles"));
        defaults.removeObject(QStringLiteral("KPCitationStylesHost"));
        // Files left by an earlier run would otherwise still be there when a test installs its own
        // styles.
        QDir(Styles::stylesFolder()).removeRecursively();
    }
    ~StylesFixture()
    {
        defaults.removeObject(QStringLiteral("installedCSLStyles"));
        defaults.removeObject(QStringLiteral("KPCitationStylesHost"));
    }

    // Installs and waits for the answer.
    static qint64 install(Styles &styles, const QString &id, const QString &title)
    {
        // The spy must exist before the call, because the answer may be emitted before
        // installAdditionalStyleId returns. In that case waiting would miss it, hence the isEmpty
        // check first.
        QSignalSpy finished(&styles, &Styles::installFinished);
        styles.installAdditionalStyleId(id, title);
        if (finished.isEmpty() && !finished.wait(5000))
            return -2;
        return finished.constFirst().at(1).toLongLong();
    }
};

// Flattens items to text such as "1000 Style A", with "--" for a separator, so that order, tags
// and titles are compared in one go.
QStringList titlesOf(const QList<Styles::Item> &items)
{
    QStringList titles;
    for (const auto &item : items)
        titles.append(item.isSeparator() ? QStringLiteral("--")
                                         : QStringLiteral("%1 %2").arg(item.tag).arg(item.title));
    return titles;
}

} // namespace

TEST(BibliographyStyles, WithoutAHostThePopUpHoldsTheBuiltInStylesAndADisabledSearch)
{
    StylesFixture fixture;
    QComboBox popup;
    Styles::reloadPopUpButton(popup);
    ASSERT_EQ(popup.count(), 16);
    EXPECT_EQ(popup.itemText(0), QStringLiteral("Template defined"));
    EXPECT_EQ(popup.itemData(0).toLongLong(), -1);
    EXPECT_EQ(popup.itemText(13), QStringLiteral("APA Sixth Edition"));
    // Tags run one behind positions here: entry 0 has tag -1 and entry 13 has tag 12. Code must
    // therefore go by the item data, not by the index.
    EXPECT_EQ(popup.itemData(13).toLongLong(), 12);
    EXPECT_EQ(popup.itemData(15).toLongLong(), Styles::searchAdditionalStylesTag);
    // The enabled state of a single entry is kept in the model's item, not offered by the combo
    // box itself.
    auto *model = qobject_cast<QStandardItemModel *>(popup.model());
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->item(15)->isEnabled());
    EXPECT_FALSE(Styles::canSearchAdditionalStyles());
    EXPECT_TRUE(Styles::searchPageURL().isEmpty());

    // Nothing is fetched without a host, nor from a host without https.
    Styles styles;
    // Expecting -1 rather than -2 also checks that a refused installation still emits its signal.
    EXPECT_EQ(StylesFixture::install(
                  styles, QStringLiteral("https://styles.example/apa.csl"), QStringLiteral("APA")),
        -1);
    fixture.defaults.setString(
        QStringLiteral("KPCitationStylesHost"), QStringLiteral("http://styles.example"));
    EXPECT_TRUE(Styles::stylesHost().isEmpty());
    fixture.defaults.setString(
        QStringLiteral("KPCitationStylesHost"), QStringLiteral("https://styles.example"));
    EXPECT_FALSE(Styles::stylesHost().isEmpty());
    // Only the start is compared, since the language at the end may differ between machines.
    EXPECT_TRUE(Styles::searchPageURL().toString().startsWith(
        QLatin1String("https://styles.example/desktop/citationstyles?language=")));
}

TEST(BibliographyStyles, StylesInstallFromTheHostIntoFilesOfTheirOwn)
{
    StylesFixture fixture;
    StyleServer server;
    // Both paths end in style.csl, so a local file named after the last path part alone would let
    // B overwrite A.
    server.files.insert(QStringLiteral("/a/style.csl"), "<style>A</style>");
    server.files.insert(QStringLiteral("/b/style.csl"), "<style>B</style>");
    fixture.defaults.setString(QStringLiteral("KPCitationStylesHost"), server.origin());
    Styles styles;
    // Must stay well below the five seconds that install waits, or the timeout case would return
    // -2 instead of -1.
    styles.setTimeout(500);

    EXPECT_EQ(fixture.install(
                  styles, server.url(QStringLiteral("/a/style.csl")), QStringLiteral("Style A")),
        1000);
    EXPECT_EQ(fixture.install(
                  styles, server.url(QStringLiteral("/b/style.csl")), QStringLiteral("Style B")),
        1001);
    // Installed already: its tag, and nothing is fetched again.
    EXPECT_EQ(fixture.install(
                  styles, server.url(QStringLiteral("/a/style.csl")), QStringLiteral("Style A")),
        1000);
    // Three installations but two requests: the repeated one was answered from the stored list.
    EXPECT_EQ(server.requested.size(), 2);
    const QString pathA
        = Styles::bibliographyStyleInfoByTag(1000).value(QStringLiteral("path")).toString();
    const QString pathB
        = Styles::bibliographyStyleInfoByTag(1001).value(QStringLiteral("path")).toString();
    EXPECT_NE(pathA, pathB);
    QFile fileB(pathB);
    ASSERT_TRUE(fileB.open(QIODevice::ReadOnly));
    EXPECT_EQ(fileB.readAll(), QByteArray("<style>B</style>"));

    // A search answer installs its style; other answers are ignored.
    EXPECT_FALSE(styles.installFromSearchResult(
        QVariantMap { { QStringLiteral("title"), QStringLiteral("x") } }));
    // The first answer is a map without a styleid, the second is not a map at all; neither starts
    // an installation.
    EXPECT_FALSE(styles.installFromSearchResult(QVariantList {}));

    // Failures install nothing: no answer in time, another host, a missing file.
    struct Case
    {
        QString id;
        const char *why;
    };
    // The second address uses the server's own port, so it differs from the allowed origin in the
    // host alone. The text in each case is printed when its check fails.
    const Case failures[] = {
        { server.url(QStringLiteral("/never.csl")), "timeout" },
        { QStringLiteral("http://127.0.0.2:%1/a/x.csl").arg(QUrl(server.origin()).port()),
            "other host" },
        { QStringLiteral("file:///etc/passwd"), "other scheme" },
    };
    for (const Case &c : failures)
        EXPECT_EQ(fixture.install(styles, c.id, QStringLiteral("Bad")), -1) << c.why;
    // Of the failures, just /never.csl reached the server, so the count goes from 2 to 3.
    EXPECT_EQ(server.requested.size(), 3);
    // Skipping 15 entries passes over the built-in part, which leaves the installed styles, a
    // separator and the search entry.
    EXPECT_EQ(titlesOf(Styles::bibliographyStyleItems()).mid(15),
        (QStringList { QStringLiteral("1000 Style A"), QStringLiteral("1001 Style B"),
            QStringLiteral("--"), QStringLiteral("999 More Styles…") }));
}

TEST(BibliographyStyles, DocumentsKeepTheirStyleWhenAnotherIsRemoved)
{
    StylesFixture fixture;
    QTemporaryDir folder;
    QVariantMap stored;
    QStringList ids;
    // Writes the stored form by hand, without a download: each id maps to a title, a url and the
    // path of an existing file.
    for (const char *name : { "a", "b", "c" }) {
        const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".csl"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<style/>");
        const QString id = QStringLiteral("https://styles.example/%1.csl").arg(QLatin1String(name));
        ids.append(id);
        stored.insert(id,
            QVariantMap { { QStringLiteral("title"), QString::fromLatin1(name).toUpper() },
                { QStringLiteral("url"), id }, { QStringLiteral("path"), path } });
    }
    // A QVariantMap sorts by key, so the order is kept in a list of its own. Here a, b and c get
    // the tags 1000, 1001 and 1002.
    stored.insert(QStringLiteral("$list"), ids);
    fixture.defaults.setObject(QStringLiteral("installedCSLStyles"), stored);

    QVariantMap usesB;
    QVariantMap usesC;
    QVariantMap usesBuiltIn;
    // The choices are recorded while all three files exist, because the rest of the test depends
    // on tags that later change their meaning.
    Styles::setBibliographyStyleInOptions(usesB, 1001);
    Styles::setBibliographyStyleInOptions(usesC, 1002);
    Styles::setBibliographyStyleInOptions(usesBuiltIn, 7);
    EXPECT_EQ(usesC.value(QStringLiteral("WordExport_ExportBibliographyTheme")).toLongLong(), 1002);

    // Deleting the file is all it takes to uninstall b. The next listing leaves it out and C moves
    // from 1002 to 1001.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("b.csl"))));
    EXPECT_EQ(titlesOf(Styles::bibliographyStyleItems()).mid(15, 2),
        (QStringList { QStringLiteral("1000 A"), QStringLiteral("1001 C") }));
    EXPECT_EQ(Styles::bibliographyStyleInfoByTag(1001).value(QStringLiteral("title")),
        QStringLiteral("C"));
    EXPECT_TRUE(Styles::bibliographyStyleInfoByTag(1002).isEmpty());
    // The shortened list was also written back to the defaults, so the removal is lasting.
    EXPECT_EQ(fixture.defaults.dictionary(QStringLiteral("installedCSLStyles"))
                  .value(QStringLiteral("$list"))
                  .toStringList(),
        (QStringList { ids.at(0), ids.at(2) }));

    // C's document still uses C at its new place; B's falls back to the
    // template's style rather than to whatever took B's place.
    EXPECT_EQ(Styles::bibliographyStyleTagForOptions(usesC), 1001);
    EXPECT_EQ(Styles::bibliographyStyleInfoForOptions(usesC).value(QStringLiteral("title")),
        QStringLiteral("C"));
    // These options were given 1001, which now belongs to C. The number alone would pick the wrong
    // style, so the result is -1, the template's own.
    EXPECT_EQ(Styles::bibliographyStyleTagForOptions(usesB), -1);
    EXPECT_TRUE(Styles::bibliographyStyleInfoForOptions(usesB).isEmpty());
    EXPECT_EQ(Styles::bibliographyStyleTagForOptions(usesBuiltIn), 7);

    // The Word export writes the style the document names, found the same way.
    struct Case
    {
        // A reference, so the maps above must outlive the loop, as they do.
        const QVariantMap &options;
        qint64 tag;
        const char *name;
    };
    // Only an installed style is exported with a name; a built-in one is identified by its number,
    // and the fallback is -1 with an empty name.
    for (const Case &c :
        { Case { usesC, 1001, "C" }, Case { usesB, -1, "" }, Case { usesBuiltIn, 7, "" } }) {
        KPCvtContext *context = KPCvtContextCreate();
        KPWordConverter::setWordOptionProperties(context, c.options);
        // The default -9 matches none of the expected tags, so a property that was not written
        // fails the check instead of passing as -1.
        EXPECT_EQ(KPCvtGetPropertyInt(context, "msword-bibliography_style_enum", -9), c.tag);
        EXPECT_STREQ(KPCvtGetPropertyStr(context, "msword-bibliography_style_name", ""), c.name);
        KPCvtContextRelease(context);
    }
}

// The search panel shows the service's page; a style chosen there is
// installed and becomes the popup's choice, and closing the panel keeps the
// choice from before. Without the web host's pages there is no search.
TEST(BibliographyStyles, TheSearchPanelInstallsTheStyleChosenOnThePage)
{
    StylesFixture fixture;
    StyleServer server;
    server.files.insert(QStringLiteral("/c/chosen.csl"), "<style>C</style>");
    fixture.defaults.setString(QStringLiteral("KPCitationStylesHost"), server.origin());
    // The host is set, but no page factory is registered yet, and the search needs both.
    EXPECT_FALSE(Styles::canSearchAdditionalStyles());

    using Browser = KPBibliographyOnlineReferencing;
    // The page holds a reference to this list, so new messages assigned before the second showing
    // reach the same page object.
    QStringList pageMessages;
    QUrl shown;
    // The page answers each time the panel shows it: messages in order. The
    // panel keeps its page, so the second showing is the same page.
    class Page : public QWidget
    {
    public:
        Page(QWidget *view, Browser &browser, const QStringList &messages)
            : QWidget(view)
            , _browser(browser)
            , _messages(messages)
        {
        }

    protected:
        void showEvent(QShowEvent *) override
        {
            // The messages are posted from the event loop once the show event has returned, so the
            // panel is not answered while it is still being shown. Passing this as context drops
            // the call if the page is destroyed first.
            QTimer::singleShot(0, this, [this] {
                for (const QString &message : std::as_const(_messages))
                    _browser.postMessage(message);
            });
        }

    private:
        Browser &_browser;
        const QStringList &_messages;
    };
    int pagesMade = 0;
    // Runs when the panel needs its page. The page is made a child of the view, which then owns
    // and deletes it, and the URL is noted for the check further down.
    Browser::setPageFactory([&](Browser &browser, QWidget *view) {
        shown = browser.homeURL();
        ++pagesMade;
        return new Page(view, browser, pageMessages);
    });
    ASSERT_TRUE(Styles::canSearchAdditionalStyles());

    QComboBox popup;
    Styles::reloadPopUpButton(popup);
    Styles styles;
    styles.setTimeout(2000);
    popup.setCurrentIndex(popup.findData(7));
    // Records 7 as the current choice, the one that has to come back when a search is abandoned.
    styles.popUpChoiceChanged(popup, nullptr);
    EXPECT_EQ(styles.chosenTag(), 7);

    // Closing without a choice: nothing installed, the earlier style shown.
    QTimer::singleShot(50, [&styles] { styles.searchPanel()->reject(); });
    // Neither message describes a style: one is a bare JSON string, the other is not JSON.
    pageMessages = { QStringLiteral("\"nothing\""), QStringLiteral("CANCEL") };
    // Selecting by code does not stand in for the handler, which is called explicitly. The popup
    // now shows the search entry, so finding 7 afterwards means it was put back.
    popup.setCurrentIndex(popup.findData(Styles::searchAdditionalStylesTag));
    styles.popUpChoiceChanged(popup, nullptr);
    EXPECT_EQ(popup.currentData().toLongLong(), 7);
    EXPECT_TRUE(shown.toString().startsWith(server.origin() + QStringLiteral("/desktop/citationstyles")));

    // A style chosen on the page: installed, listed and chosen.
    pageMessages = { QStringLiteral("{\"title\":\"Chosen\",\"styleid\":\"%1\"}")
                         .arg(server.url(QStringLiteral("/c/chosen.csl"))) };
    popup.setCurrentIndex(popup.findData(Styles::searchAdditionalStylesTag));
    styles.popUpChoiceChanged(popup, nullptr);
    // The fixture cleared the list and the first showing installed nothing, so this is the first
    // installed style and gets 1000.
    EXPECT_EQ(styles.chosenTag(), 1000);
    EXPECT_EQ(popup.currentData().toLongLong(), 1000);
    EXPECT_EQ(popup.currentText(), QStringLiteral("Chosen"));
    // Two showings but one page, so the panel was reused and not built again.
    EXPECT_EQ(pagesMade, 1);
    // The factory is static and its lambda refers to local variables of this test, so it must be
    // removed before they go out of scope.
    Browser::setPageFactory({});
}
