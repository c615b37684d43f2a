/*
 * Builds small template packs, a user folder and zip packages on disk and checks what the template
 * library, its filter and the preview readers make of them. The fixture lays out the files anew
 * for each library test; a test then constructs a storage over the two folders and compares the
 * categories and items it hands back, as plain lists of names or titles. A filter sits on top of
 * such a storage and is judged by the same lists. The default template setting is shared by the
 * whole process, so the fixture clears it before and after each test. The remaining tests need no
 * fixture and bring their own temporary files or documents.
 */
#include "app/KPAppController.h"
#include "app/KPPackagePreview.h"
#include "app/KPPreferences.h"
#include "app/KPTemplateFilter.h"
#include "app/KPTemplateItem.h"
#include "app/KPTemplateControllerU.h"
#include "app/KPTemplateStorage.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "package/KPDocumentPackage.h"
#include "foundation/zip/QNZipArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Opening with WriteOnly empties an existing file, so a second call on the same path replaces its
// content. The file is closed when the function returns, which puts the bytes on disk before the
// caller reads them. A failed ASSERT leaves this helper, not the calling test.
void touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Describes one template as a pack's property list holds it. With no layout given, the layout key
// is absent rather than present with an empty string.
QVariantMap entry(const QString &fileName, const QString &name, const QString &layout = {})
{
    QVariantMap attributes { { QStringLiteral("FileName"), fileName },
        { QStringLiteral("Name"), name } };
    if (!layout.isEmpty())
        attributes.insert(QStringLiteral("ZTLayoutName"), layout);
    return attributes;
}

// The list of keys is wrapped as a single value and keeps its order, which the tests rely on: a
// category shows its templates in the order given here.
QVariantMap category(const QString &title, const QStringList &keys)
{
    return { { QStringLiteral("Name"), title }, { QStringLiteral("Templates"), QVariant(keys) } };
}

// Turns items into plain strings, so that one EXPECT_EQ checks content, order and duplicates
// together and prints a readable difference.
QStringList titles(const QList<KPTemplateItem *> &items)
{
    QStringList list;
    for (KPTemplateItem *item : items)
        list << item->title();
    return list;
}

// Uses the folder's name, which identifies it, and not its title, which is what the user reads;
// the two differ for "personal".
QStringList names(const QList<KPTemplateFolder::Ptr> &folders)
{
    QStringList list;
    for (const KPTemplateFolder::Ptr &folder : folders)
        list << folder->name();
    return list;
}

QByteArray pngOfColor(Qt::GlobalColor color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    // The buffer writes straight into the byte array it points to, so the array holds the finished
    // PNG as soon as save returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Two packs and a user folder: Blank (two bases, one of them missing on
// disk), Business and Personal (sharing a template), two user templates and
// a file of another kind.
class TemplateLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure during SetUp makes the test framework skip the test body, so no test
        // runs against a folder that could not be made.
        ASSERT_TRUE(folder.isValid());
        const QDir root(folder.path());
        root.mkpath(QStringLiteral("res/ZTDefault.pack"));
        root.mkpath(QStringLiteral("res/ZTTemplates.pack/sub"));
        root.mkpath(QStringLiteral("user"));
        defaultPack = root.filePath(QStringLiteral("res/ZTDefault.pack"));
        touch(defaultPack + QStringLiteral("/map.zttx"));
        touch(defaultPack + QStringLiteral("/gantt.gantt.zttx"));
        // "gone" is declared here but gets no file, while the category lists it between the other
        // two. QVariantMap sorts its keys, so the templates themselves come as gantt, gone, map; a
        // result of Map, Gantt therefore shows that the category's list sets the order.
        platform::PropertyList::writeFile(
            QVariantMap {
                { QStringLiteral("Templates"),
                    QVariantMap { { QStringLiteral("map"),
                                      entry(QStringLiteral("map.zttx"), QStringLiteral("Map"),
                                          QStringLiteral("mindmap")) },
                        { QStringLiteral("gantt"),
                            entry(QStringLiteral("gantt.gantt.zttx"), QStringLiteral("Gantt"),
                                QStringLiteral("gantt")) },
                        { QStringLiteral("gone"),
                            entry(QStringLiteral("gone.zttx"), QStringLiteral("Gone"),
                                QStringLiteral("right")) } } },
                { QStringLiteral("Categories"),
                    QVariantMap { { QStringLiteral("Blank"),
                        category(QStringLiteral("Blank"),
                            { QStringLiteral("map"), QStringLiteral("gone"),
                                QStringLiteral("gantt") }) } } } },
            defaultPack + QStringLiteral("/templates.plist"));
        // The second pack covers looking files up: a name with a space, a file in a subfolder
        // listed without its path, and an entry whose path climbs out of the pack to a file that
        // does exist. Because that file is there, leaving "Escape" out cannot be put down to a
        // missing file.
        const QString second = root.filePath(QStringLiteral("res/ZTTemplates.pack"));
        touch(second + QStringLiteral("/Road Map.zttx"));
        touch(second + QStringLiteral("/sub/Meeting.ztd"));
        touch(second + QStringLiteral("/Book.zttx"));
        platform::PropertyList::writeFile(
            QVariantMap {
                { QStringLiteral("Templates"),
                    QVariantMap {
                        { QStringLiteral("road"),
                            entry(QStringLiteral("Road Map.zttx"), QStringLiteral("Road Map")) },
                        // Found by its name anywhere in the pack.
                        { QStringLiteral("meeting"),
                            entry(QStringLiteral("Meeting.ztd"), QStringLiteral("Meeting")) },
                        { QStringLiteral("book"),
                            entry(QStringLiteral("Book.zttx"), QStringLiteral("Book")) },
                        // Never a file outside the pack.
                        { QStringLiteral("escape"),
                            entry(QStringLiteral("../ZTDefault.pack/map.zttx"),
                                QStringLiteral("Escape")) } } },
                { QStringLiteral("Categories"),
                    QVariantMap { { QStringLiteral("personal"),
                                      category(QStringLiteral("Personal"),
                                          { QStringLiteral("book"), QStringLiteral("road") }) },
                        { QStringLiteral("Business"),
                            category(QStringLiteral("Business"),
                                { QStringLiteral("road"), QStringLiteral("meeting"),
                                    QStringLiteral("escape") }) } } } },
            second + QStringLiteral("/templates.plist"));
        userFolder = root.filePath(QStringLiteral("user"));
        // The two templates test the handling of extensions: "Mine.mapview.zttx" has two dots, and
        // "Upper.ZTDX" is recognised in spite of its capitals.
        touch(userFolder + QStringLiteral("/Mine.mapview.zttx"));
        touch(userFolder + QStringLiteral("/Upper.ZTDX"));
        touch(userFolder + QStringLiteral("/notes.txt"));
        // A path left over from an earlier test or run would change which template counts as the
        // default.
        platform::UserDefaults::standard().removeObject(KPPreferences::KPDefaultTemplateKey);
    }

    void TearDown() override
    {
        platform::UserDefaults::standard().removeObject(KPPreferences::KPDefaultTemplateKey);
    }

    // Deletes its directory when the fixture object goes. The framework makes a new fixture for
    // each test, so files changed by one test do not reach the next.
    QTemporaryDir folder;
    QString defaultPack;
    QString userFolder;
};

TEST_F(TemplateLibraryTest, PacksFillCategoriesInOrderWithAllFirst)
{
    KPTemplateStorage library(QDir(folder.path()).filePath(QStringLiteral("res")), userFolder);
    // Within the second pack, "Business" comes before "personal" because the map sorts by
    // character code, where capitals precede small letters. The user's folder closes the list.
    EXPECT_EQ(names(library.categories()),
        (QStringList { QStringLiteral("All"), QStringLiteral("Blank"), QStringLiteral("Business"),
            QStringLiteral("personal"), QStringLiteral("User templates") }));
    EXPECT_EQ(
        library.categoryByName(QStringLiteral("personal"))->title(), QStringLiteral("Personal"));
    EXPECT_TRUE(library.categoryAll()->marker());
    EXPECT_TRUE(library.isDynamicFolder(library.categoryByName(QStringLiteral("User templates"))));
    // A missing file and one outside the pack are left out.
    EXPECT_EQ(titles(library.categoryByName(QStringLiteral("Blank"))->items()),
        (QStringList { QStringLiteral("Map"), QStringLiteral("Gantt") }));
    EXPECT_EQ(titles(library.categoryByName(QStringLiteral("Business"))->items()),
        (QStringList { QStringLiteral("Road Map"), QStringLiteral("Meeting") }));
    // User templates lose only their last extension; other kinds are ignored.
    EXPECT_EQ(titles(library.categoryByName(QStringLiteral("User templates"))->items()),
        (QStringList { QStringLiteral("Mine.mapview"), QStringLiteral("Upper") }));

    QList<std::pair<qsizetype, qsizetype>> ranges;
    QList<qsizetype> used;
    // Index 0 is "All", which expands into the categories behind it. That is why the used indexes
    // are 1 to 4 and do not include 0.
    const QList<KPTemplateItem *> all = library.itemsForCategoryIndexes({ 0 }, &ranges, &used);
    EXPECT_EQ(titles(all),
        (QStringList { QStringLiteral("Map"), QStringLiteral("Gantt"), QStringLiteral("Road Map"),
            QStringLiteral("Meeting"), QStringLiteral("Book"), QStringLiteral("Mine.mapview"),
            QStringLiteral("Upper") }));
    // Each range is a start and a count within the combined list. Blank gives 0 and 2, Business
    // starts at 2 with 2, "personal" starts at 4 with just Book, and the user's two start at 5,
    // which adds up to the seven titles above.
    EXPECT_EQ(used, (QList<qsizetype> { 1, 2, 3, 4 }));
    // "Road Map" counts in Business only, the first category holding it.
    EXPECT_EQ(ranges,
        (QList<std::pair<qsizetype, qsizetype>> { { 0, 2 }, { 2, 2 }, { 4, 1 }, { 5, 2 } }));
    EXPECT_TRUE(library.itemsForCategoryIndexes({ 17 }).isEmpty());
}

// One library object is kept throughout while the stored setting changes twice, so the default
// template has to follow the current setting and not the one found at construction.
TEST_F(TemplateLibraryTest, BaseAndDefaultTemplates)
{
    KPTemplateStorage library(QDir(folder.path()).filePath(QStringLiteral("res")), userFolder);
    // An ASSERT, since the next line dereferences the result.
    ASSERT_TRUE(library.baseTemplateForLayout(200));
    EXPECT_EQ(library.baseTemplateForLayout(200)->title(), QStringLiteral("Gantt"));
    EXPECT_FALSE(library.baseTemplateForLayout(2)); // its file is missing
    EXPECT_FALSE(library.baseTemplateForLayout(12345));
    EXPECT_EQ(library.defaultTemplateItem()->title(), QStringLiteral("Map"));

    // The path is taken from the library's own item instead of being put together here, so the
    // stored setting has exactly the spelling the library uses.
    const QString book
        = library.categoryByName(QStringLiteral("personal"))->itemAtIndex(0)->filePath();
    platform::UserDefaults::standard().setObject(KPPreferences::KPDefaultTemplateKey, book);
    EXPECT_EQ(library.defaultTemplateItem()->title(), QStringLiteral("Book"));
    // A stored path that leads to no template is passed over, and the answer is the same as with
    // no setting.
    platform::UserDefaults::standard().setObject(
        KPPreferences::KPDefaultTemplateKey, QStringLiteral("/no/such.zttx"));
    EXPECT_EQ(library.defaultTemplateItem()->title(), QStringLiteral("Map"));
}

TEST_F(TemplateLibraryTest, UserTemplatesFollowTheFolder)
{
    KPTemplateStorage library(QDir(folder.path()).filePath(QStringLiteral("res")), userFolder);
    int told = 0;
    QObject context;
    // The observer is tied to `context`, under which it is removed below, and hears this one
    // library. The handler counts into a local variable, so it must be removed before that
    // variable goes out of scope.
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPTemplateStorage::stateDidChangeNotification, &library,
        [&told](const platform::Notification &) { ++told; });
    QFile::remove(userFolder + QStringLiteral("/Upper.ZTDX"));
    touch(userFolder + QStringLiteral("/Fresh.zttx"));
    // The event loop does not run in this test, so the refresh is asked for directly. One file
    // went and one came, yet a single notification is expected for both.
    library.updateDynamicItems();
    EXPECT_EQ(told, 1);
    const QString upper = userFolder + QStringLiteral("/Upper.ZTDX");
    EXPECT_FALSE(library.itemAtPath(upper));
    // Fresh stands behind Mine.mapview although it sorts before it: a refresh keeps the surviving
    // items in place and puts new ones at the end.
    EXPECT_EQ(titles(library.categoryByName(QStringLiteral("User templates"))->items()),
        (QStringList { QStringLiteral("Mine.mapview"), QStringLiteral("Fresh") }));
    EXPECT_TRUE(titles(library.itemsForCategoryIndexes({ 0 })).contains(QStringLiteral("Fresh")));
    platform::NotificationCenter::defaultCenter().removeObserver(&context);

    // Without templates at start, the first one saved shows at once, under "All" too.
    QDir(userFolder).removeRecursively();
    // The folder is made again so that the next library finds it empty and not absent.
    QDir().mkpath(userFolder);
    KPTemplateStorage empty(QDir(folder.path()).filePath(QStringLiteral("res")), userFolder);
    // An empty user folder gets no category. The refresh below therefore has to create the
    // category, not just fill it.
    EXPECT_FALSE(empty.categoryByName(QStringLiteral("User templates")));
    touch(userFolder + QStringLiteral("/First.zttx"));
    empty.updateDynamicItems();
    ASSERT_TRUE(empty.categoryByName(QStringLiteral("User templates")));
    EXPECT_TRUE(titles(empty.itemsForCategoryIndexes({ 0 })).contains(QStringLiteral("First")));
}

// Each filter is a view of its own over the same library, so several with different groups can
// stand side by side.
TEST_F(TemplateLibraryTest, FilterExcludesOrKeepsGroupsAndNarrowsByWords)
{
    KPTemplateStorage library(QDir(folder.path()).filePath(QStringLiteral("res")), userFolder);
    KPTemplateFilter templates(library);
    templates.setExcludeGroups({ QStringLiteral("Blank") });
    const QList<KPTemplateFolder::Ptr> shown = templates.categories();
    EXPECT_EQ(names(shown),
        (QStringList { QStringLiteral("All"), QStringLiteral("Business"),
            QStringLiteral("personal"), QStringLiteral("User templates") }));
    // The filter supplies its own "All". The library's one still holds Map and Gantt from Blank,
    // which this filter leaves out.
    EXPECT_NE(shown.first(), library.categoryAll());
    EXPECT_EQ(titles(templates.itemsForCategoryIndexes({ 0 })),
        (QStringList { QStringLiteral("Road Map"), QStringLiteral("Meeting"),
            QStringLiteral("Book"), QStringLiteral("Mine.mapview"), QStringLiteral("Upper") }));

    KPTemplateFilter bases(library);
    // Keeping just the named groups drops "All" too, since it is not among them.
    bases.setOnlyGroups({ QStringLiteral("Blank") });
    EXPECT_EQ(names(bases.categories()), (QStringList { QStringLiteral("Blank") }));
    KPTemplateFilter noAll(library);
    // "All" can be excluded by name like any other group; the filter then returns null for it.
    noAll.setExcludeGroups({ QStringLiteral("Blank"), QStringLiteral("All") });
    EXPECT_FALSE(noAll.categoryAll());

    struct Case
    {
        const char *text;
        QStringList expected;
    };
    // Every word has to match, in whatever order and case, and a part of a word is enough: "map"
    // finds "Mine.mapview". Commas and the wide space U+2003 separate words, and a text made of
    // separators narrows nothing. A quotation mark belongs to its word, so "\"book" misses Book.
    const Case cases[] = {
        { "",
            { QStringLiteral("Road Map"), QStringLiteral("Meeting"), QStringLiteral("Book"),
                QStringLiteral("Mine.mapview"), QStringLiteral("Upper") } },
        { "map, ROAD", { QStringLiteral("Road Map") } },
        { "road\u2003map", { QStringLiteral("Road Map") } },
        { " .;, ",
            { QStringLiteral("Road Map"), QStringLiteral("Meeting"), QStringLiteral("Book"),
                QStringLiteral("Mine.mapview"), QStringLiteral("Upper") } },
        { "map", { QStringLiteral("Road Map"), QStringLiteral("Mine.mapview") } },
        { "zttx:mine", { QStringLiteral("Mine.mapview") } },
        { "\"book", {} },
        { "nothing", {} },
    };
    for (const Case &test : cases) {
        // The texts are UTF-8 literals, which the case with U+2003 depends on.
        templates.setStringFilter(QString::fromUtf8(test.text));
        // Declared inside the loop so that each case starts with an empty list. The three ranges
        // stand for Business, personal and the user's templates, even for a text that matches
        // nothing.
        QList<std::pair<qsizetype, qsizetype>> ranges;
        EXPECT_EQ(titles(templates.itemsForCategoryIndexes({ 0 }, &ranges)), test.expected)
            << test.text;
        // The ranges count the templates before the words narrowed them.
        EXPECT_EQ(ranges.size(), 3) << test.text;
    }
    // An index past the categories yields nothing, and no range.
    QList<std::pair<qsizetype, qsizetype>> ranges;
    // Clears the words left by the last case, so that the empty result below can come from the
    // index alone.
    templates.setStringFilter({});
    EXPECT_TRUE(templates.itemsForCategoryIndexes({ 99 }, &ranges).isEmpty());
    EXPECT_TRUE(ranges.isEmpty());
}

// The preview entry is found whatever the case of its name, "Preview.PNG", and also without an
// extension, "preview". The cap of 10 bytes is bound to be exceeded, because the signature and
// header chunk of a PNG alone take 33.
TEST(PackagePreview, ReadsOnlyTheCappedPreviewEntry)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QNZipArchive archive;
    // A large neighbouring entry, which the preview has to be picked out from.
    archive.setDataForFilePath(QByteArray(200000, 'a'), QStringLiteral("contents.xml"));
    archive.setDataForFilePath(pngOfColor(Qt::red), QStringLiteral("Preview.PNG"));
    const QByteArray zip = archive.getZipData();
    const QString path = folder.filePath(QStringLiteral("map.ztdx"));
    touch(path, zip);

    const QImage image = KPPackagePreview::previewImage(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
    // Over the cap the entry is not read.
    EXPECT_TRUE(KPPackagePreview::previewData(path, 10).isEmpty());

    QNZipArchive stored;
    // Level 0 stores the bytes uncompressed, so this archive takes the reader down the path
    // without inflating. Blue tells its picture from the red one above.
    stored.setDeflateLevel(0);
    stored.setDataForFilePath(pngOfColor(Qt::blue), QStringLiteral("preview"));
    touch(folder.filePath(QStringLiteral("stored.ztdx")), stored.getZipData());
    EXPECT_EQ(KPPackagePreview::previewImage(folder.filePath(QStringLiteral("stored.ztdx")))
                  .pixelColor(1, 1),
        QColor(Qt::blue));

    // Not a zip, cut short, missing: nothing, and no crash.
    touch(folder.filePath(QStringLiteral("text.ztdx")), "plain text, no zip at all");
    // The end record of a zip without a comment takes 22 bytes, so cutting 30 removes it whole.
    // The next file keeps just the first 100 bytes, which begin like a proper zip.
    touch(folder.filePath(QStringLiteral("cut.ztdx")), zip.left(zip.size() - 30));
    touch(folder.filePath(QStringLiteral("head.ztdx")), zip.left(100));
    for (const char *name : { "text.ztdx", "cut.ztdx", "head.ztdx", "missing.ztdx" })
        EXPECT_TRUE(
            KPPackagePreview::previewData(folder.filePath(QString::fromLatin1(name))).isEmpty())
            << name;

    // A picture beside a template wins over the stored one.
    QImage(4, 4, QImage::Format_RGB32).save(folder.filePath(QStringLiteral("map.png")));
    // The stored preview measures 8 by 8, so the size alone tells which picture was taken; the
    // pixels of the 4 by 4 one were never set.
    EXPECT_EQ(KPTemplateStorage::previewImageForPath(path).size(), QSize(4, 4));
    // This file is no zip and has no picture beside it, yet the caller still gets an image to
    // draw, not a null one.
    EXPECT_FALSE(
        KPTemplateStorage::previewImageForPath(folder.filePath(QStringLiteral("text.ztdx")))
            .isNull());
}

} // namespace

namespace {

TEST(NewDocumentCommands, TitlesFollowTheSettingAndImportNamesMapToCodes)
{
    struct TitleCase
    {
        qint64 action;
        const char *newTitle;
        const char *fromTemplateTitle;
    };
    // The two titles change together. With -1 the plain command is "New..." and the other one
    // names the document kind; with 0 or 200 the plain command names the kind and the other leads
    // to the chooser.
    const TitleCase titleCases[] = {
        { -1, "New...", "New Mind Map document" },
        { 0, "New Mind Map document", "New from Template Chooser..." },
        { 200, "New Gantt Chart document", "New from Template Chooser..." },
    };
    for (const TitleCase &test : titleCases) {
        EXPECT_EQ(KPAppController::newDocumentTitle(test.action), QString::fromUtf8(test.newTitle))
            << test.action;
        EXPECT_EQ(KPAppController::newFromTemplateTitle(test.action),
            QString::fromUtf8(test.fromTemplateTitle))
            << test.action;
    }

    struct CodeCase
    {
        const char *name;
        int code;
    };
    // Two spellings of the Project name lead to one code, and a name that is unknown or empty
    // gives -1.
    const CodeCase codeCases[] = {
        { "Zentaly Document", 8880 },
        { "MS Project XML", 8884 },
        { "MS Project XML Document", 8884 },
        { "OPML Document", 8888 },
        { "XML Document", 8899 },
        { "Nothing Known", -1 },
        { "", -1 },
    };
    for (const CodeCase &test : codeCases)
        EXPECT_EQ(
            KPAppController::importTypeForDocumentType(QString::fromUtf8(test.name)), test.code)
            << test.name;
    // The bibliography's kinds have extensions and no importer.
    EXPECT_TRUE(KPAppController::documentTypeNameForImportType(8894).isEmpty());
    // The order of the extensions is part of the expectation.
    EXPECT_EQ(KPAppController::documentTypesForImportType(8898),
        (QStringList { QStringLiteral("xml"), QStringLiteral("ris") }));
    EXPECT_TRUE(KPAppController::documentTypesForImportType(8890).isEmpty());
}

} // namespace

namespace {

// A template's preview kept beside it as a PDF is drawn from its first
// page; a file that only pretends to be one falls back to the stored preview.
TEST(PackagePreview, APdfBesideTheTemplateIsItsPreview)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("plan.ztdx"));
    // The template itself is no package, so a picture can come from nowhere but the PDF beside it.
    touch(path, "no package");
    {
        // The inner block matters: the painter is destroyed first and then the writer, which
        // completes the PDF before it is read back.
        QPdfWriter writer(folder.filePath(QStringLiteral("plan.pdf")));
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        // Without margins the painted area is the whole page, so the fill reaches every edge.
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        painter.fillRect(painter.viewport(), QColor(Qt::red));
    }
    const QImage preview = KPTemplateStorage::previewImageForPath(path);
    ASSERT_FALSE(preview.isNull());
    // A page of 200 by 100 points comes out at one pixel per point.
    EXPECT_EQ(preview.size(), QSize(200, 100));
    // The middle of the page, away from any smoothing at its edges.
    EXPECT_EQ(preview.pixelColor(100, 50), QColor(Qt::red));

    // Replaces the PDF under the same name. Getting a different size afterwards also shows that
    // the earlier drawing was not simply handed out again.
    touch(folder.filePath(QStringLiteral("plan.pdf")), "not a PDF");
    const QImage fallback = KPTemplateStorage::previewImageForPath(path);
    EXPECT_FALSE(fallback.isNull());
    EXPECT_NE(fallback.size(), QSize(200, 100));
}

} // namespace

namespace {

// A packed template whose embedded picture went missing still opens; the
// missing picture is named in the log.
TEST(TemplatePictures, APackedTemplateReportsOnlyThePicturesItLacks)
{
    auto document = std::make_shared<KPDocumentNode>();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage dot(4, 4, QImage::Format_ARGB32);
        dot.fill(Qt::red);
        ASSERT_TRUE(dot.save(&buffer, "PNG"));
    }
    // Of the two names used below, only "here.png" has data in the document.
    KPDocumentPackage::setInternalResource(*document, png, QStringLiteral("here.png"));
    // Adds a root branch with a picture that points at a resource inside the document, and returns
    // the picture so that the test can ask for its title or data.
    const auto withPicture = [&document](const QString &name) {
        auto branch = std::make_shared<KPBranchNode>();
        document->addRootBranch(branch);
        auto picture = std::make_shared<KPPictureNode>();
        picture->setTargetRef(QStringLiteral("local:Resources/") + name);
        branch->setPicture(picture);
        return picture;
    };
    const auto gone = withPicture(QStringLiteral("gone.png"));
    const auto here = withPicture(QStringLiteral("here.png"));
    // Makes sure that the reference resolves at all. If it did not, the report below could not
    // tell a present picture from a missing one.
    ASSERT_FALSE(here->targetData().isEmpty());

    EXPECT_TRUE(KPTemplateControllerU::reportMissingTemplatePictures(*document).isEmpty())
        << "a template that links its files embeds nothing to miss";
    // Nothing changes but this flag, so the differing answers before and after it come from the
    // document being packed.
    document->setDocumentPacked(true);
    EXPECT_EQ(KPTemplateControllerU::reportMissingTemplatePictures(*document),
        QStringList { gone->title() });
}

} // namespace
