/*
 * Checks how the shared style library finds, lists and remembers styles, both those shipped with
 * the program and those in a user's folder. A layout tag is mapped to a family name, and that name
 * picks the style list, the style folder and the settings keys. The fixture points the library at
 * a fresh temporary folder before each test. The library and the user defaults outlive a single
 * test, so what one test sets there has to be undone before the next. User styles are read once
 * and kept, so a test that adds files must trigger a refresh before it expects to see them listed.
 */
#include "StylesTestSupport.h"

#include "styles/KPStylesStorage.h"
#include "styles/ZTStyleDocument.h"

#include "foundation/graphics/NSImageEx.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
namespace stylelibrarytest {

    // Writes the smallest style used here: one mindmap.styles group with an empty property list.
    // The file is closed when the function returns, so the library can read it at once. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test goes on.
    void writeStyle(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TQDocument3><stylegroup "
                   "n=\"mindmap.styles\">"
                   "<properties.list/></stylegroup></TQDocument3>");
    }

    class StyleLibraryTest : public ::testing::Test
    {
    protected:
        // Destroyed with the fixture, after TearDown, so the folder still exists while the
        // defaults that name it are being removed.
        QTemporaryDir user;
        KPStylesStorage &library = KPStylesStorage::sharedStorage();

        void SetUp() override
        {
            platform::UserDefaults::standard().setString(
                QStringLiteral("KPUserCustomStylesFolder"), user.path());
            // Needed after the folder setting changes: the library would otherwise go on answering
            // with the user styles it remembers from an earlier test.
            library.changedCustomStyles();
        }
        void TearDown() override
        {
            library.setThumbnailMaker({});
            auto &defaults = platform::UserDefaults::standard();
            // The folder is set by SetUp; the other two keys come from the fallback test, which
            // stores a last style for tag 0 (mindmap) and a default style for tag 200 (gantt).
            for (const char *key :
                { "KPUserCustomStylesFolder", "LastZTStyle_mindmap", "KPDefaultStyle_gantt" })
                defaults.removeObject(QString::fromLatin1(key));
        }
    };

} // namespace stylelibrarytest
} // namespace

using namespace stylelibrarytest;

TEST_F(StyleLibraryTest, ApplicationStylesComeByLayoutFamily)
{
    // Several tags share a family, as 0 and 6 both give mindmap, and a tag need not be a round
    // hundred: 401 gives kanban. Tags without a family, here 3 and 1000, give an empty name.
    const std::pair<qint32, const char *> families[] = { { 0, "mindmap" }, { 6, "mindmap" },
        { 8, "timeline" }, { 100, "outline" }, { 200, "gantt" }, { 300, "timelineweb" },
        { 401, "kanban" }, { 501, "yearwheel" }, { 600, "fishbone" }, { 3, "" }, { 1000, "" } };
    for (const auto &[tag, family] : families)
        EXPECT_EQ(KPStylesStorage::styleNameForLayoutTag(tag), family) << tag;

    // Compares addresses, not contents: tags of one family must answer the very same list object.
    EXPECT_EQ(&library.stylesForLayout(5), &library.stylesForLayout(0));
    const auto &map = library.stylesForLayout(0);
    ASSERT_EQ(map.size(), 2);
    EXPECT_EQ(map[0]->title, "Blue");
    EXPECT_EQ(map[1]->fileName, "style44.styles");
    EXPECT_TRUE(map[0]->isAppStyle);
    EXPECT_TRUE(library.isAppStyle(*map[0]));
    EXPECT_FALSE(map[0]->icon.isNull());

    // Every family but the fishbone has a style, and every key a style file
    // holds is one the definitions table names.
    const QStringList undefined = undefinedKeysUsedBy([&] {
        // The files have to be opened inside this call, since only keys that first appear while it
        // runs are reported. The ASSERT below returns from the lambda alone, so the checks after
        // it still run.
        for (qint32 tag : { 0, 4, 100, 200, 300, 400, 500 }) {
            const auto &items = library.stylesForLayout(tag);
            ASSERT_FALSE(items.isEmpty()) << tag;
            EXPECT_EQ(items.first()->title, tag == 0 ? "Blue" : "style1");
            for (const auto &item : items) {
                platform::Error error;
                const ZTStyleDocument style(item->filePath, ZTStyleDocument::type(), &error);
                EXPECT_TRUE(error.isNull()) << item->filePath.toStdString();
                EXPECT_FALSE(style.layouts().isEmpty());
                if (tag == 0)
                    EXPECT_FALSE(
                        style.styleForName(QStringLiteral("shared.styles"))->groups().isEmpty());
            }
        }
    });
    EXPECT_EQ(undefined, QStringList());
    EXPECT_TRUE(library.stylesForLayout(600).isEmpty());
}

// A stored name counts only if its file can be found; otherwise the path falls back to
// style43.styles in the MapView folder. For tag 200, none.styles takes that way, although the
// family's own style1.styles exists.
TEST_F(StyleLibraryTest, DefaultAndLastStylesFallBackToTheMapStyle)
{
    EXPECT_EQ(library.defaultStyleForLayout(4), "style1.styles");
    EXPECT_EQ(library.defaultStyleForLayout(6), "style43.styles");
    EXPECT_EQ(QFileInfo(library.pathToDefaultStyleForLayout(200)).fileName(), "style1.styles");
    EXPECT_TRUE(QFileInfo::exists(library.pathToDefaultStyleForLayout(200)));
    library.setDefaultStyleForLayout(QStringLiteral("none.styles"), 200);
    EXPECT_TRUE(library.pathToDefaultStyleForLayout(200).endsWith("Styles/MapView/style43.styles"));

    library.setLastStyleForLayout(QStringLiteral("style44.styles"), 0);
    EXPECT_TRUE(library.pathToLastStyleForLayout(0).endsWith("Styles/mindmap/style44.styles"));
    library.setLastStyleForLayout(QStringLiteral("nowhere.styles"), 0);
    EXPECT_TRUE(library.pathToLastStyleForLayout(0).endsWith("Styles/MapView/style43.styles"));
    // The user's folder counts too.
    writeStyle(QDir(user.path()).filePath(QStringLiteral("mine.styles")));
    library.setLastStyleForLayout(QStringLiteral("mine.styles"), 0);
    EXPECT_EQ(library.pathToLastStyleForLayout(0),
        QDir(user.path()).filePath(QStringLiteral("mine.styles")));
}

TEST_F(StyleLibraryTest, UserStylesAreMapStylesReadAgainAfterASave)
{
    // The upper-case extension is deliberate: the file must still be listed, with the title Mine.
    writeStyle(QDir(user.path()).filePath(QStringLiteral("Mine.STYLES")));
    int changes = 0;
    const QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPStylesStorage::ChangedNotification, &library,
        [&](const platform::Notification &) { ++changes; });
    // Set before the user styles are first read, because that reading makes the preview and stores
    // it as Mine.png.
    library.setThumbnailMaker([](const QString &) {
        QImage image(256, 192, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        return image;
    });

    // An existing folder gives a list even for a family without user styles, here an empty one for
    // outline. A null result is kept for a folder that does not exist, as checked further down.
    EXPECT_TRUE(library.userStylesForLayout(100)->isEmpty());
    const auto mine = library.userStylesForLayout(2);
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->size(), 1);
    EXPECT_EQ(mine->first()->title, "Mine");
    EXPECT_FALSE(mine->first()->isAppStyle);
    // The preview is kept beside the user's style; never beside the application's.
    EXPECT_TRUE(QFile::exists(QDir(user.path()).filePath(QStringLiteral("Mine.png"))));
    // Works on a copy with its icon cleared, so the library has to supply one again while the
    // listed item keeps its own.
    KPStyleItem app = *library.stylesForLayout(0).first();
    app.icon = {};
    library.iconForItem(app);
    EXPECT_FALSE(QFile::exists(QFileInfo(app.filePath).path() + QStringLiteral("/style43.png")));

    // The new file stays unseen until the saved-as-style notification makes the library read the
    // folder again; the count then goes from 1 to 2.
    writeStyle(QDir(user.path()).filePath(QStringLiteral("Other.styles")));
    EXPECT_EQ(library.userStylesForLayout(2)->size(), 1) << "remembered";
    platform::NotificationCenter::defaultCenter().post(
        KPStylesStorage::DocumentWasSavedAsStyleNotification);
    EXPECT_EQ(library.userStylesForLayout(2)->size(), 2);
    EXPECT_GE(changes, 2);

    platform::UserDefaults::standard().setString(
        QStringLiteral("KPUserCustomStylesFolder"), user.filePath(QStringLiteral("missing")));
    library.changedCustomStyles();
    EXPECT_FALSE(library.userStylesForLayout(0));
    // The shared storage already exists, so constructing a second one must throw; failureOf turns
    // the exception into its reason text.
    EXPECT_EQ(failureOf([] { KPStylesStorage second; }),
        "Invalid parameter not satisfying: _sharedInstance == nil");
}

// A style that gives no preview (its file does not read as a style) shows the
// program's picture for a style, and nothing is written beside it.
TEST_F(StyleLibraryTest, AStyleWithoutAPreviewShowsTheStylePicture)
{
    QFile broken(QDir(user.path()).filePath(QStringLiteral("Broken.styles")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a style");
    // Closed by hand so that the text is on disk before the library reads the folder.
    broken.close();
    library.setThumbnailMaker([](const QString &) { return QImage(); });
    library.changedCustomStyles();
    const auto mine = library.userStylesForLayout(0);
    ASSERT_TRUE(mine);
    // The unreadable file is still listed as a style; only its picture is replaced.
    ASSERT_EQ(mine->size(), 1);
    const QImage picture
        = NSImageEx::imageNamedInDirectory(QStringLiteral("StyleDefault"), QStringLiteral("Images"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(mine->first()->icon, picture);
    EXPECT_FALSE(QFile::exists(QDir(user.path()).filePath(QStringLiteral("Broken.png"))));
}

TEST_F(StyleLibraryTest, AFamilyWithoutShippedStylesLooksInItsHostedPage)
{
    // The fishbone family ships no styles folder.
    const QString shipped = library.stylesPathForLayoutTag(600);
    EXPECT_TRUE(shipped.endsWith(QStringLiteral("Styles/fishbone")));
    QStringList asked;
    // Records each question as view and "_" parameter, and answers for fishbone only. The callback
    // refers to a local list, so it must not stay installed after the test.
    library.setHostedPageAddress([&](const QString &view, const QVariantMap &parameters) {
        asked << view + QLatin1Char(' ') + parameters.value(QStringLiteral("_")).toString();
        return view == QLatin1String("fishbone")
            ? QUrl::fromLocalFile(user.filePath(QStringLiteral("fishbone/styles")))
            : QUrl();
    });
    EXPECT_EQ(library.stylesPathForLayoutTag(600), user.filePath(QStringLiteral("fishbone/styles")));
    // A single entry shows that one lookup asks for the page once.
    EXPECT_EQ(asked, QStringList({ "fishbone styles" }));
    // Shipped folders come first; without a page address the resources path stays.
    EXPECT_TRUE(library.stylesPathForLayoutTag(0).endsWith(QStringLiteral("Styles/mindmap")));
    library.setHostedPageAddress([](const QString &, const QVariantMap &) { return QUrl(); });
    EXPECT_EQ(library.stylesPathForLayoutTag(600), shipped);
    // TearDown does not reset the page address, so the test does it here.
    library.setHostedPageAddress({});
}
