/*
 * Publishes small branch maps as web sites and compares the names, bytes and markup with expected
 * values. KPHTMLExport gives branches their file names, has a page generator read from a template
 * make the pages, and puts the results into an in-memory KPSiteFolder, which writeToPath later
 * puts on disk. The page generator is set before exportToHTML, while pictures and resources can be
 * added directly once a run, even one without a root, has given the exporter its folder. The
 * PublishTest fixture supplies a map full of awkward titles and links, and helpers that publish it
 * and pass a written site to an outside script.
 */
#include "html/render/KPHTMLExport.h"
#include "html/render/KPHTMLExportObjects.h"
#include "html/render/KPSiteFolder.h"
#include "html/template/KPHTMLTemplateOptions.h"
#include "html/render/KPHTMLRenderers.h"
#include "html/template/KPItemDefs.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPReferenceNode.h"
#include "support/MovieFixture.h"
#include "platform/AttributedString.h"
#include "model/KPDocumentNode.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/XMLDocument.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using Pom = KPPersistentObjectManager;

TEST(ExportObjects, RowsAndHeldObjects)
{
    // A new row centres its cells and writes no vertical placement at all, so the second getter
    // gives an empty string rather than a default attribute.
    KPHTMLExportRow row;
    EXPECT_EQ(row.getHorzPlacementAsHtml(0), QStringLiteral(" align=\"center\""));
    EXPECT_EQ(row.getVertPlacementAsHtml(0), QString());
    // The first placement and the rectangle for column 4 leave the row clean; only the second
    // placement, with other values, makes it dirty. The getters then answer from that latest
    // placement.
    row.setPlacementForColumn(4, 2, 32);
    row.setRectForColumn(4, 1, 1, -1, -1);
    EXPECT_FALSE(row.isDirty());
    row.setPlacementForColumn(4, 4, 64);
    EXPECT_TRUE(row.isDirty());
    EXPECT_EQ(row.getHorzPlacementAsHtml(4), QStringLiteral(" align=\"right\""));
    EXPECT_EQ(row.getVertPlacementAsHtml(4), QStringLiteral(" valign=\"bottom\""));

    // The classes are registered before a manager is asked to create objects by type name, the
    // order the fixture and the button tests keep too.
    KPTemplateObjects::registerClasses();
    Pom pom(Pom::htmlExportFactory());
    auto held = pom.createObjectWithType(QStringLiteral("KPHTMLExportRow"), {});
    auto object = std::dynamic_pointer_cast<KPExportObjectStruct>(
        pom.createObjectWithType(QStringLiteral("KPExportObjectStruct"), {}));
    ASSERT_TRUE(held && object);
    // The struct is given only the row's id, yet getObject returns the very same row, so the id is
    // resolved to the living object. The held pointer keeps that row alive for the comparison.
    object->setObjectGuid(held->objectId());
    EXPECT_EQ(object->getObject(), held.get());
    EXPECT_TRUE(object->getName().isEmpty());
}

TEST(SiteFolder, NamesStayInTheirFolder)
{
    // Only a leading dot is replaced, later dots stay: ".." becomes "_." and "a/../../x" becomes
    // "a_.._.._x". Slashes, backslashes and colons each turn into one underscore, so "C:\x" gives
    // "C__x", and an empty name becomes "untitled".
    struct Case
    {
        const char *name, *safe;
    } cases[] = {{"..", "_."}, {"../x", "_._x"}, {"a/../../x", "a_.._.._x"}, {".htaccess", "_htaccess"},
                 {"", "untitled"}, {"C:\\x", "C__x"}, {"Plan.htm", "Plan.htm"}};
    for (const Case &c : cases)
        EXPECT_EQ(KPSiteFolder::safeComponent(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;

    KPSiteFolder site;
    // Adding a file does not repair a bad name as safeComponent does, it refuses it. Callers
    // therefore have to clean a name before they add it.
    EXPECT_FALSE(site.addRegularFile(QStringLiteral("../evil"), "x"));
    EXPECT_FALSE(site.folder(QStringLiteral("..")));
    EXPECT_TRUE(site.addRegularFile(QStringLiteral("Plan.htm"), "a"));
    // Names are compared without regard to case, so that a site also fits file systems that ignore
    // it. The refused file leaves the first one's bytes as they were.
    EXPECT_FALSE(site.addRegularFile(QStringLiteral("plan.HTM"), "b"));
    EXPECT_EQ(*site.file(QStringLiteral("Plan.htm")), QByteArray("a"));

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("site"));
    // The target itself must not exist yet, only the directory around it. The second call finds
    // the site just written, refuses, and gives the reason through the optional error string.
    ASSERT_TRUE(site.writeToPath(target));
    QString error;
    EXPECT_FALSE(site.writeToPath(target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("already exists")));
    // A link where the site would go is not followed.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), dir.filePath(QStringLiteral("link"))));
    // The link dangles, as nothing named "elsewhere" was created. QFileInfo::exists follows links
    // and would report such a path as free, so the refusal has to take notice of the link itself.
    EXPECT_FALSE(site.writeToPath(dir.filePath(QStringLiteral("link"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere"))));
}

TEST(SiteGenerator, UniqueNames)
{
    KPHTMLExport generator;
    KPSiteFolder site;
    auto document = std::make_shared<KPDocumentNode>();
    auto root = std::make_shared<KPBranchNode>();
    root->setTitle(QStringLiteral("Root"));
    document->addRootBranch(root);
    // Sixty letters are more than a name may keep: the test expects 44 of them, which with ".htm"
    // makes 48 characters, and 49 once the second branch of that title gets its number.
    const QString sixty(60, QLatin1Char('x'));
    QStringList titles;
    // Seventeen equal titles are just enough to show that the numbers are hexadecimal: the
    // eleventh branch gets "a" and the seventeenth "10", the first number with two digits.
    for (int i = 0; i < 17; ++i)
        titles << QStringLiteral("Plan");
    titles << sixty << sixty << QStringLiteral("Q&A / 2024?") << QStringLiteral("../../etc/passwd");
    for (const QString &title : titles) {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(title);
        root->insertBranch(branch, -1);
    }
    generator.exportToHTML(root.get(), site, false);
    // The dictionary maps a branch's unique id to its file name, so equal titles can be told
    // apart. The branches were appended in the order of the titles, so an index into one list fits
    // the other.
    const auto &names = generator.getFileNameDictionary();
    auto nameOf = [&](int index) { return names.value(root->branches().at(index)->uniqueId()); };
    // The root's title plays no part in its file name; the branch an export starts from gets
    // "index.htm".
    EXPECT_EQ(names.value(root->uniqueId()), QStringLiteral("index.htm"));
    EXPECT_EQ(nameOf(0), QStringLiteral("Plan.htm"));
    EXPECT_EQ(nameOf(1), QStringLiteral("Plan1.htm"));
    EXPECT_EQ(nameOf(10), QStringLiteral("Plana.htm"));
    EXPECT_EQ(nameOf(16), QStringLiteral("Plan10.htm"));
    EXPECT_EQ(nameOf(17), QString(44, QLatin1Char('x')) + QStringLiteral(".htm"));
    EXPECT_EQ(nameOf(18), QString(44, QLatin1Char('x')) + QStringLiteral("1.htm"));
    // Each unusual character gives an underscore of its own and runs are not merged: blank, slash
    // and blank between "A" and "2024" become three.
    EXPECT_EQ(nameOf(19), QStringLiteral("Q_A___2024_.htm"));
    // The expected text is put together in two steps: the first dot of ".._.._etc_passwd.htm" is
    // replaced, which gives "_._.._etc_passwd.htm". The dots further on are kept.
    EXPECT_EQ(nameOf(20), QStringLiteral(".._.._etc_passwd.htm").replace(0, 1, QLatin1Char('_')));
    EXPECT_EQ(generator.getNewUniqueFilename(QString(), 50), QStringLiteral("untitled.htm"));
    document->destroy();
}

// Numbered names go on from the last one given for a name, yet never over a
// name taken some other way, and a name only asked for is not used up.
TEST(SiteGenerator, NumberedNamesSkipTakenOnes)
{
    KPHTMLExport generator;
    KPSiteFolder site;
    auto document = std::make_shared<KPDocumentNode>();
    auto root = std::make_shared<KPBranchNode>();
    root->setTitle(QStringLiteral("Root"));
    document->addRootBranch(root);
    // The order of the cases matters. "plan" clashes with "Plan" despite its case and takes 1; the
    // next "Plan" would take 2, but a branch titled "Plan2" has that name, so it gets 3. "PLAN4"
    // then blocks 4 in the same way, and the last two get 5 and 6.
    const std::vector<std::pair<QString, QString>> cases {
        {QStringLiteral("Plan"), QStringLiteral("Plan.htm")},   {QStringLiteral("plan"), QStringLiteral("plan1.htm")},
        {QStringLiteral("Plan2"), QStringLiteral("Plan2.htm")}, {QStringLiteral("Plan"), QStringLiteral("Plan3.htm")},
        {QStringLiteral("PLAN4"), QStringLiteral("PLAN4.htm")}, {QStringLiteral("Plan"), QStringLiteral("Plan5.htm")},
        {QStringLiteral("Plan"), QStringLiteral("Plan6.htm")},
    };
    for (const auto &[title, name] : cases) {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(title);
        root->insertBranch(branch, -1);
    }
    generator.exportToHTML(root.get(), site, false);
    const auto &names = generator.getFileNameDictionary();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(names.value(root->branches().at(i)->uniqueId()), cases[i].second) << i;
    // The last number given was 6, so both questions are answered with 7. The count is shared by
    // all spellings of a name, while the answer keeps the spelling that was asked for.
    EXPECT_EQ(generator.getNewUniqueFilename(QStringLiteral("PLAN.htm"), 50), QStringLiteral("PLAN7.htm"));
    EXPECT_EQ(generator.getNewUniqueFilename(QStringLiteral("Plan.htm"), 50), QStringLiteral("Plan7.htm"));
    document->destroy();
}

TEST(SiteGenerator, ImagesAndFilesOncePerKeyUnderFreeNames)
{
    KPHTMLExport generator;
    KPSiteFolder site;
    // A run without a root still makes the folder the exporter's target, so the calls below can
    // add to it directly.
    generator.exportToHTML(nullptr, site, false);
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The dot is dropped from the picture's name, so "pic.ture" and "picture" compete for one file
    // and the second, under another key, gets a number. A key seen before wins over the name:
    // "other" with "k1" returns the first path.
    EXPECT_EQ(generator.addImage(image, QStringLiteral("pic.ture"), QStringLiteral("k1"), 3), QStringLiteral("img/picture.png"));
    EXPECT_EQ(generator.addImage(image, QStringLiteral("picture"), QStringLiteral("k2"), 3), QStringLiteral("img/picture1.png"));
    EXPECT_EQ(generator.addImage(image, QStringLiteral("other"), QStringLiteral("k1"), 3), QStringLiteral("img/picture.png"));
    // An empty path is the sign of failure, here for a null image and then for a last argument of
    // 7. A caller has to test for it before writing a link.
    EXPECT_TRUE(generator.addImage(QImage(), QStringLiteral("none"), {}, 3).isEmpty());
    EXPECT_TRUE(generator.addImage(image, QStringLiteral("x"), {}, 7).isEmpty());

    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("a"));
    QDir(dir.path()).mkpath(QStringLiteral("b"));
    // Each file holds its own relative path as its content, so the copy in the site tells which of
    // the two equally named files it came from.
    for (const char *path : {"a/notes.txt", "b/notes.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(path)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(path);
    }
    image.save(dir.filePath(QStringLiteral("old.BMP")), "BMP");
    // The source path decides whether a file is already in the site, not its name: two files
    // called "notes.txt" get two names, and asking for the first again returns the name it was
    // given.
    const QString first = generator.addResourceToResourceFolder(1, dir.filePath(QStringLiteral("a/notes.txt")));
    const QString second = generator.addResourceToResourceFolder(1, dir.filePath(QStringLiteral("b/notes.txt")));
    EXPECT_EQ(first, QStringLiteral("notes.txt"));
    EXPECT_EQ(second, QStringLiteral("notes1.txt"));
    EXPECT_EQ(*site.file(second), QByteArray("b/notes.txt"));
    EXPECT_EQ(generator.addResourceToResourceFolder(1, dir.filePath(QStringLiteral("a/notes.txt"))), first);
    // With a first argument of 2 the file goes into "ztfiles" instead of the site's top folder,
    // and the bitmap is converted on the way. Its name stays "old.BMP" although its bytes now
    // start with the PNG signature.
    const QString bmp = generator.addResourceToResourceFolder(2, dir.filePath(QStringLiteral("old.BMP")));
    EXPECT_EQ(bmp, QStringLiteral("ztfiles/old.BMP"));
    EXPECT_TRUE(site.subfolder(QStringLiteral("ztfiles"))->file(QStringLiteral("old.BMP"))->startsWith("\x89PNG"));
    // Nothing that is not a regular file, nor a missing one.
    EXPECT_TRUE(generator.addResourceToResourceFolder(1, dir.path()).isEmpty());
    EXPECT_TRUE(generator.addResourceToResourceFolder(1, dir.filePath(QStringLiteral("missing"))).isEmpty());
}

// The test map of the publishing checks, published with a template.
class PublishTest : public ::testing::Test
{
protected:
    // The document owns the map and is destroyed in TearDown; the root is kept apart because
    // exports start from it and tests hang further branches on it.
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPBranchNode> root;
    const QString scriptTitle = QStringLiteral("<script>alert(1)</script>");
    // Three separate directories: the written sites go into the first, the files that links point
    // to lie in the second, and the third receives the files unpacked from embedded attachments.
    // Keeping them apart lets the tests count the entries of the first and third exactly.
    QTemporaryDir dir;
    QTemporaryDir input;
    QTemporaryDir resources;

    // Builds six branches that are exported and two that are not. "Plan" occurs as parent and as
    // child, so names must be numbered, and the other titles hold markup, slashes or a leading
    // "..", which must be changed for file names and escaped in pages.
    void SetUp() override
    {
        KPTemplateObjects::registerClasses();
        document->disableUndo();
        root = add(nullptr, QStringLiteral("Map & <Root>"));
        auto plans = add(root.get(), QStringLiteral("Plan"));
        add(plans.get(), QStringLiteral("Plan"));
        add(plans.get(), QStringLiteral("Q&A / 2024?"));
        add(root.get(), scriptTitle);
        add(root.get(), QStringLiteral("../x"));
        // Notes and links of every kind on the start page.
        platform::AttributedString note(QStringLiteral("See <b>this</b> and that ") + scriptTitle);
        // One note carries two links: a script address that must not reach a published page, and a
        // web address with a blank, which the pages have to write as "a%20b".
        note.addAttribute(platform::AttributedString::Link, QStringLiteral("javascript:alert(1)"), 0, 3);
        note.addAttribute(platform::AttributedString::Link, QStringLiteral("https://example.org/a b"), 4, 13);
        root->addTextnote()->setText(note);
        // Adds a link on the root branch. The target is a plain string whose prefix, such as
        // "http:" or "file:", tells what kind of address it is.
        auto link = [&](const QString &title, const QString &target) {
            auto reference = root->addAttachment();
            reference->setTitle(title);
            reference->setTargetRef(target);
            return reference;
        };
        link(QStringLiteral("Web"), QStringLiteral("http://example.org/?q=1&r=2"));
        link(QStringLiteral("Script link"), QStringLiteral("javascript:alert(1)"));
        link(QStringLiteral("Data link"), QStringLiteral("data:text/html,<b>x</b>"));
        QFile linked(input.filePath(QStringLiteral("linked file.txt")));
        if (linked.open(QIODevice::WriteOnly))
            linked.write("linked");
        // Closing flushes the text to disk, so the file is complete before any export copies it.
        linked.close();
        link(QStringLiteral("Linked"), QStringLiteral("file:") + linked.fileName());
        // One file target does not exist and the next climbs out of its directory with "..". An
        // export has to get past both and still finish the page.
        link(QStringLiteral("Gone"), QStringLiteral("file:") + input.filePath(QStringLiteral("missing.txt")));
        link(QStringLiteral("Hostile"), QStringLiteral("file:") + input.filePath(QStringLiteral("../x")));
        // The user's own file in the resources folder stays as it is.
        QFile own(resources.filePath(QStringLiteral("same.txt")));
        if (own.open(QIODevice::WriteOnly))
            own.write("own");
        // Both attachments want the name "same.txt", which the user's file already has. Their
        // contents differ, so neither can stand in for the other.
        for (const char *content : {"first", "second"}) {
            auto embedded = root->addAttachment();
            embedded->setTitle(QStringLiteral("Embedded"));
            embedded->addPictureData(content, QStringLiteral("same.txt"));
        }
        auto excluded = add(root.get(), QStringLiteral("Secret"));
        add(excluded.get(), QStringLiteral("Below secret"));
        // Only the parent is marked, and yet the branch below it must stay out of the site as
        // well: the expected page lists hold neither title.
        excluded->setIncludeInExport(false);
    }
    void TearDown() override { document->destroy(); }

    // Appends a branch to the parent, or makes it a top branch of the document when the parent is
    // null. The branch is returned so that a caller can go on to build below it.
    std::shared_ptr<KPBranchNode> add(KPBranchNode *parent, const QString &title)
    {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(title);
        if (parent)
            parent->insertBranch(branch, -1);
        else
            document->addRootBranch(branch);
        return branch;
    }

    // Gives a null pointer when the file cannot be opened or parsed, so callers test the result
    // once. The manager comes from the caller, who keeps it in scope until the export is over.
    static std::shared_ptr<KPPageDefinitionGenerator> readTemplate(const QString &path, Pom &pom)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const auto xml = platform::XMLDocument::fromData(file.readAll(), platform::XMLDocument::Tidy);
        return xml ? KPPageDefinitionGenerator::loadFromXMLDocument(*xml, pom) : nullptr;
    }

    // Publishes the map with a built-in template; false when it cannot be read.
    bool publish(const char *templateName, KPSiteFolder &site)
    {
        // Unlike the test of all templates, this sets neither a site path nor a resources folder.
        // The result stays in memory, and a caller that wants the outside checks writes it to disk
        // first.
        Pom pom(Pom::htmlExportFactory());
        auto generator = readTemplate(QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates/") + QLatin1String(templateName), pom);
        if (!generator)
            return false;
        // Templates name their pictures relative to this directory, so it is set before the export
        // makes any page.
        generator->setImageRootFolder(QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates"));
        KPHTMLExport html;
        html.setPageGenerator(generator);
        html.exportToHTML(root.get(), site, false);
        return true;
    }

    // Runs the outside checks over a written site; their report, empty when clean.
    QString outsideChecks(const QString &site)
    {
        // The script also gets the resources directory, since pages may refer to files there, and
        // the text "alert(1)" that the map's script titles and links contain.
        QProcess check;
        check.start(QStringLiteral("python3"), {QStringLiteral(ZT_SOURCE_DIR "/tests/html/site_check.py"), site,
                                                QStringLiteral("--resources"), resources.path(),
                                                QStringLiteral("--script-text"), QStringLiteral("alert(1)"),
                                                QStringLiteral("--tidy")});
        // Waits up to two minutes. A python3 that cannot be started also ends here, because
        // waitForFinished returns false then, so the report is not empty and the test fails
        // instead of passing unchecked.
        if (!check.waitForFinished(120000))
            return QStringLiteral("the checks did not finish");
        return check.exitCode() == 0 ? QString() : QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    }
};

TEST_F(PublishTest, EveryBuiltInTemplatePassesTheOutsideChecks)
{
    // A machine without the tool fails the test and does not skip it, so the markup check cannot
    // drop out unnoticed. GTEST_FAIL returns from the test at once.
    if (QStandardPaths::findExecutable(QStringLiteral("tidy")).isEmpty())
        GTEST_FAIL() << "tidy is not installed (tools/packages.txt)";
    const QStringList templates = QDir(QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates"))
                                      .entryList({QStringLiteral("*.tdf")}, QDir::Files);
    ASSERT_FALSE(templates.isEmpty());
    // Collects the type of each template, to prove at the end that the built-in ones together
    // cover all five types from 0 to 4.
    QSet<int> types;
    for (const QString &name : templates) {
        SCOPED_TRACE(name.toStdString());
        Pom pom(Pom::htmlExportFactory());
        auto generator = readTemplate(QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates/") + name, pom);
        ASSERT_TRUE(generator);
        types.insert(generator->determineTemplateType());
        generator->setImageRootFolder(QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates"));
        KPHTMLExport html;
        html.setPageGenerator(generator);
        const QString path = dir.filePath(name);
        // Both paths are given to the exporter before it runs, as the pages refer to unpacked
        // attachments that lie outside the site's own folder.
        html.setOutputReosourcesFolder(resources.path());
        html.setSitePath(path);
        KPSiteFolder site;
        html.exportToHTML(root.get(), site, false);
        QString error;
        ASSERT_TRUE(site.writeToPath(path, &error)) << error.toStdString();

        // Only the exported branches have pages, and nothing left the folder.
        QStringList pages = QDir(path).entryList({QStringLiteral("*.htm")}, QDir::Files);
        pages.sort();
        // Six pages for the six exported branches. In the script title each bracket and the slash
        // becomes an underscore while the round brackets stay, which gives
        // "_script_alert(1)__script_.htm".
        QStringList expected {QStringLiteral("Plan.htm"), QStringLiteral("Plan1.htm"), QStringLiteral("Q_A___2024_.htm"),
                              QStringLiteral("_._x.htm"), QStringLiteral("index.htm"),
                              QStringLiteral("_script_alert(1)__script_.htm")};
        // A template with a site map button adds two pages. Its options are read after the export,
        // and the list is sorted again because the additions come at the end.
        if (html.templateOptions()->includeSiteMapButton())
            expected << QStringLiteral("_sitemap.htm") << QStringLiteral("sitemap.htm");
        expected.sort();
        EXPECT_EQ(pages, expected);
        // All sites are written side by side, so after the template at index 0 there is one entry,
        // after index 1 two. A title such as "../x" that got out of its site would add one more.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
                  templates.indexOf(name) + 1);
        const QString report = outsideChecks(path);
        EXPECT_TRUE(report.isEmpty()) << report.toStdString();
        QFile index(path + QStringLiteral("/index.htm"));
        ASSERT_TRUE(index.open(QIODevice::ReadOnly));
        const QByteArray text = index.readAll();
        EXPECT_TRUE(text.contains("Map &amp; &lt;Root&gt;"));
        EXPECT_FALSE(text.contains(scriptTitle.toUtf8()));
        // What lies on disk is compared with what the folder object holds, so a file lost or added
        // while writing shows up.
        EXPECT_EQ(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), site.fileNames().size() + site.folderNames().size());
        // Linked files are copied into the site; embedded ones of one name
        // get two new files beside the user's.
        EXPECT_TRUE(site.file(QStringLiteral("linked file.txt")));
        QFile own(resources.filePath(QStringLiteral("same.txt")));
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        EXPECT_EQ(own.readAll(), QByteArray("own"));
        // The resources directory is shared by all templates of this test and earlier files are
        // not overwritten: the user's file and two new ones make 3 after the first template, 5
        // after the second, 7 after the third.
        EXPECT_EQ(QDir(resources.path()).entryList(QDir::Files).size(), 3 + 2 * templates.indexOf(name));
        EXPECT_TRUE(text.contains("same")) << text.constData();
        EXPECT_FALSE(text.contains("javascript:alert(1)"));
        EXPECT_FALSE(text.contains("data:"));
        EXPECT_TRUE(text.contains("https://example.org/a%20b"));
        // A tree list opens the blocks on the way to the page on every visit.
        if (generator->leftBar() && qobject_cast<KPTreeListDef *>(generator->leftBar()->childItemAtIndex(1))) {
            // The start page opens one block, the root's own. A page below "Plan" opens two, the
            // root's and that of "Plan". The line break and two blanks in the pattern limit the
            // count to calls that stand on a line of their own in the script.
            EXPECT_EQ(text.count("\n  ExpandCollapseBlock(\"button"), 1);
            EXPECT_EQ(site.file(QStringLiteral("Plan1.htm"))->count("\n  ExpandCollapseBlock(\"button"), 2);
            EXPECT_EQ(site.file(QStringLiteral("Q_A___2024_.htm"))->count("\n  ExpandCollapseBlock(\"button"), 2);
        }
        // Drawn buttons are stored once per picture, size, text and state.
        auto *topGroup = generator->topBar() ? qobject_cast<KPPageItemGroupDef *>(generator->topBar()->childItemAtIndex(1)) : nullptr;
        if (topGroup && qobject_cast<KPButtonDef *>(topGroup->childItemDefinitionObject())) {
            // Home, Site Map and the three exported sub-branches of the root, on every page.
            const QStringList pictures = site.subfolder(QStringLiteral("ztfiles"))->fileNames();
            // Five labels in three states make fifteen pictures. The number does not grow with the
            // pages, although each page shows the same bar.
            EXPECT_EQ(pictures.filter(QStringLiteral("button")).size(), 3 * 5) << pictures.join(QLatin1Char(' ')).toStdString();
        }
        if (const QByteArray *imageMap = site.file(QStringLiteral("_sitemap.htm")))
        {
            // One clickable area for each exported branch; the excluded two must not appear in the
            // picture's links either.
            EXPECT_EQ(imageMap->count("<area "), 6) << imageMap->constData();
            // The central topic's area lies at the middle of the picture.
            const QRegularExpression area(QStringLiteral("coords=\"(\\d+),(\\d+),(\\d+),(\\d+)\" href=\"index.htm\""));
            const auto match = area.match(QString::fromUtf8(*imageMap));
            ASSERT_TRUE(match.hasMatch());
            const QSize size = html.siteMapImageSize();
            const QPointF centre((match.captured(1).toDouble() + match.captured(3).toDouble()) / 2,
                                 (match.captured(2).toDouble() + match.captured(4).toDouble()) / 2);
            // The tolerance allows a centre between 30 and 70 percent of each side, as the exact
            // layout depends on the text sizes. The last check makes sure that top comes before
            // bottom, so the vertical axis is not turned over.
            EXPECT_NEAR(centre.x() / size.width(), 0.5, 0.2);
            EXPECT_NEAR(centre.y() / size.height(), 0.5, 0.2);
            EXPECT_LT(match.captured(2).toInt(), match.captured(4).toInt());
        }
    }
    // Equality works both ways: a type no template has any more fails the test, and so does a new
    // one.
    EXPECT_EQ(types, (QSet<int> {0, 1, 2, 3, 4}));
}

// Style class numbers count on over the whole program run and branch ids
// are new for every map, so both are renumbered in order of appearance.
QString renumbered(const QString &text, QHash<QString, int> &numbers)
{
    // The first alternative captures the style's prefix in group 1, the second matches a whole id
    // and leaves that group empty. "liststyle_41 liststyle_42 liststyle_41" thus becomes
    // "liststyle_#0 liststyle_#1 liststyle_#0", and an id becomes a bare "#" with its number.
    static const QRegularExpression styleClass(
        QStringLiteral("(linkgroupstyle_|buttongroupstyle_|liststyle_|content_area_link_|treestyle)\\d+"
                       "|()[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}"));
    QString canonical;
    qsizetype from = 0;
    for (auto it = styleClass.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString key = match.captured(0);
        // The size before the insertion is the next unused number. The caller owns the table, so a
        // name keeps its number through all texts that are passed with the same table.
        if (!numbers.contains(key))
            numbers.insert(key, int(numbers.size()));
        canonical += QStringView(text).mid(from, match.capturedStart() - from) + match.captured(1) + QLatin1Char('#')
                     + QString::number(numbers.value(key));
        from = match.capturedEnd();
    }
    // Adds what follows the last match; a text without any match comes back whole.
    canonical += QStringView(text).mid(from);
    return canonical;
}

// Every file of a site in name order: texts as they are, pictures by their
// size only (pixels follow the machine's fonts and drawing code).
QByteArray siteDigest(const KPSiteFolder &site)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // One table serves the whole site, so a style or id that occurs in several files must stay the
    // same one in all of them to keep the digest.
    QHash<QString, int> numbers;
    // A std::function, because the lambda calls itself for subfolders and so needs a name it can
    // capture.
    std::function<void(const KPSiteFolder &, const QString &)> add = [&](const KPSiteFolder &folder, const QString &path) {
        QStringList names = folder.fileNames();
        // Sorting fixes the order in which bytes are hashed and also the order in which numbers
        // are handed out; both would change the digest if they followed the order of adding.
        names.sort();
        for (const QString &name : names) {
            const QByteArray &bytes = *folder.file(name);
            // The path goes into the hash with the content, so a file that is renamed or moved
            // changes the digest even when its bytes do not.
            hash.addData((path + name + QLatin1Char('\n')).toUtf8());
            if (name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String(".jpg"))) {
                const QSize size = QImage::fromData(bytes).size();
                hash.addData(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toUtf8());
                continue;
            }
            hash.addData(renumbered(QString::fromUtf8(bytes), numbers).toUtf8());
        }
        QStringList folders = folder.folderNames();
        folders.sort();
        for (const QString &name : folders)
            add(*folder.subfolder(name), path + name + QLatin1Char('/'));
    };
    add(site, QString());
    // The first 16 of the hash's 40 hexadecimal digits are enough to notice a change and keep the
    // expected table short.
    return hash.result().toHex().left(16);
}

// The published site of the test map with each built-in template, fixed, so
// that work on publishing speed cannot change a byte of it unnoticed.
TEST_F(PublishTest, SitesStayByteForByteTheSame)
{
    // Text beyond ASCII, a character outside the basic plane and a lone
    // surrogate half, in a title and in a note, reach the written bytes.
    const QString unusual = QStringLiteral("Gr\u00fc\u00dfe \u20ac ") + QString::fromUcs4(U"\U0001F600") + QChar(0xD800)
                            + QStringLiteral(" end");
    add(root->branches().front().get(), unusual)->addTextnote()->setText(platform::AttributedString(unusual));
    // One digest for each template. An intended change to the pages, the templates or the
    // fixture's map needs new values here; a mere change in a picture's pixels does not, as only
    // its size is counted.
    const std::pair<const char *, const char *> expected[]
        = { { "Buttons.tdf", "ef16f04410211310" }, { "Levels.tdf", "6da3470110e6bded" },
              { "Links.tdf", "bc4114a7e00ee447" }, { "Tree.tdf", "be7bcc9d8aa1f4b7" },
              { "TreeOnly.tdf", "c1964e1b97facb0e" } };
    for (const auto &[name, digest] : expected) {
        SCOPED_TRACE(name);
        KPSiteFolder site;
        ASSERT_TRUE(publish(name, site));
        EXPECT_EQ(siteDigest(site), QByteArray(digest));
    }
}

// The page as a browser shows it: the shared tree file's text in place of
// the script element that writes it; empty when the page has no such element
// or the file is missing or not one writing a string.
QString withSharedTreeWritten(const KPSiteFolder &site, const QString &page)
{
    // Captures the script's file name, which is then looked up in the site's "ztfiles" folder.
    static const QRegularExpression element(QStringLiteral("<script type=\"text/javascript\" charset=\"UTF-8\" src=\"ztfiles/([^\"]+)\"></script>"));
    const auto match = element.match(page);
    const KPSiteFolder *files = site.subfolder(QStringLiteral("ztfiles"));
    const QByteArray *script = match.hasMatch() && files ? files->file(match.captured(1)) : nullptr;
    if (!script || !script->startsWith("document.write(\""))
        return {};
    const QString code = QString::fromUtf8(*script);
    QString written;
    // Starts just behind the opening quote and undoes the escapes one by one. The first quote
    // without a backslash ends the string, and the text gathered so far takes the element's place
    // in the page.
    for (qsizetype i = qsizetype(strlen("document.write(\"")); i < code.size(); ++i) {
        if (code.at(i) == u'"')
            return page.left(match.capturedStart()) + written + page.mid(match.capturedEnd());
        if (code.at(i) != u'\\') {
            written += code.at(i);
            continue;
        }
        const QChar escape = code.at(++i);
        if (escape == u'n')
            written += QLatin1Char('\n');
        else if (escape == u'r')
            written += QLatin1Char('\r');
        else if (escape == u'u')
            written += QChar(code.mid(i + 1, 4).toUShort(nullptr, 16)), i += 4;
        else
            written += escape;
    }
    // The string never closed, so the script is not taken for one that writes a tree.
    return {};
}

// A tree list too long to repeat on every page is written once for the
// site, in a script file each page includes: every page then shows the tree
// it held itself, with the same blocks opened on the way to it, its pages
// stay small, and the site passes the outside checks (whose links in the
// tree are followed too).
TEST_F(PublishTest, ALongTreeIsWrittenOnceAndEveryPageShowsItWhole)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tidy")).isEmpty())
        GTEST_FAIL() << "tidy is not installed (tools/packages.txt)";
    // A title that needs escaping both in the page and in a script string.
    for (int part = 0; part < 30; ++part) {
        // Thirty parts with three pieces each add 120 branches to the six exported ones. A single
        // arg call fills both places of "%1". U+2028 in the pieces' titles is a line separator,
        // which older JavaScript takes for a line end inside a string.
        auto branch = add(root.get(), QStringLiteral("Part \"%1\" \\ <%1>").arg(part));
        for (int piece = 0; piece < 3; ++piece)
            add(branch.get(), QStringLiteral("Piece %1.%2\u2028end").arg(part).arg(piece));
    }
    // The limit is static and so outlives this test. The guard puts it back even when an assertion
    // returns early between the two calls below.
    const auto guard = qScopeGuard([] { KPHTMLTreeList::setMostEntriesInPage(KPHTMLTreeList::kMostEntriesInPage); });
    for (const char *name : {"Tree.tdf", "TreeOnly.tdf"}) {
        SCOPED_TRACE(name);
        KPSiteFolder inPage, shared;
        // Just over a million entries is far beyond this tree, so the first site holds the tree in
        // each page and serves as the model. The second is published with the usual limit, which
        // this tree exceeds.
        KPHTMLTreeList::setMostEntriesInPage(1 << 20);
        ASSERT_TRUE(publish(name, inPage));
        KPHTMLTreeList::setMostEntriesInPage(KPHTMLTreeList::kMostEntriesInPage);
        ASSERT_TRUE(publish(name, shared));
        QStringList pages = inPage.fileNames().filter(QRegularExpression(QStringLiteral("\\.htm$")));
        pages.removeAll(QStringLiteral("_sitemap.htm"));
        // More than 120 pages prove that the long tree was really published; the image map page is
        // left out of the list because it is not a branch's page.
        ASSERT_GT(pages.size(), 120);
        EXPECT_EQ(shared.subfolder(QStringLiteral("ztfiles"))->fileNames().filter(QStringLiteral(".js")),
                  QStringList {QStringLiteral("tree.js")});
        for (const QString &page : {QStringLiteral("index.htm"), QStringLiteral("Plan1.htm"), QStringLiteral("Piece_29.2_end.htm"),
                                    QStringLiteral("Part__29_____29_.htm")}) {
            SCOPED_TRACE(page.toStdString());
            ASSERT_TRUE(inPage.file(page) && shared.file(page));
            const QString held = QString::fromUtf8(*inPage.file(page));
            const QString small = QString::fromUtf8(*shared.file(page));
            // A page that includes the shared file must be less than a quarter as long as the one
            // that holds the tree itself.
            EXPECT_LT(small.size() * 4, held.size());
            const QString shown = withSharedTreeWritten(shared, small);
            ASSERT_FALSE(shown.isEmpty());
            // Up to the script that opens blocks the pages are the same; of
            // it, the lines that open the way to the page.
            const QString opening = QStringLiteral("var treecookie = Get_Cookie(");
            // Two tables, since the sites come from separate runs and their style numbers differ.
            // They are filled by the comparison of the front parts and used again for the opening
            // lines, so a block must have the same number in both places.
            QHash<QString, int> heldNumbers, shownNumbers;
            EXPECT_EQ(renumbered(shown.left(shown.lastIndexOf(opening)), shownNumbers),
                      renumbered(held.left(held.lastIndexOf(opening)), heldNumbers));
            const auto openedOnTheWay = [](const QString &text, QHash<QString, int> &numbers) {
                return renumbered(text, numbers).split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^  ExpandCollapseBlock\\(")));
            };
            const QStringList opened = openedOnTheWay(held, heldNumbers);
            EXPECT_EQ(openedOnTheWay(shown, shownNumbers), opened);
            // The start page opens the root only. The other three pages open two blocks: the
            // root's and that of their part or plan, which for a part's page is its own.
            EXPECT_EQ(opened.size(), page == QStringLiteral("index.htm") ? 1 : 2);
        }
        const QString path = dir.filePath(QLatin1String(name));
        ASSERT_TRUE(shared.writeToPath(path));
        const QString report = outsideChecks(path);
        EXPECT_TRUE(report.isEmpty()) << report.toStdString();
    }
}

// What a run gathers of the map lasts for that run only: an exporter used
// again after an edit lists the map as it is then, in its links and in its
// tree (whose lines write blanks as "&nbsp;").
TEST_F(PublishTest, ASecondRunListsTheMapAsItIsThen)
{
    // The title the first sub-branch has at the moment. It is carried into the next round, because
    // both templates work on the same map: "Plan", then "Renamed lk", then "Renamed tr".
    QString before = QStringLiteral("Plan");
    // The order of the templates matters. A tree also lists the inner branch that is still called
    // "Plan", so the check that the old title is gone works there only once the old title is
    // "Renamed lk".
    const std::tuple<const char *, const char *, const char *> templates[] = {{"Links.tdf", "lk", " "}, {"Tree.tdf", "tr", "&nbsp;"}};
    for (const auto &[name, label, blank] : templates) {
        SCOPED_TRACE(name);
        // Builds the title as it stands between two tags, such as ">Renamed&nbsp;tr<" for the
        // tree. The enclosing brackets keep a longer title that merely contains it from matching.
        const auto listed = [blank = QString::fromLatin1(blank)](QString title) {
            return (QLatin1Char('>') + title.replace(QLatin1Char(' '), blank) + QLatin1Char('<')).toUtf8();
        };
        Pom pom(Pom::htmlExportFactory());
        KPHTMLExport html;
        // Exporter and page generator are kept for both runs and only the folder is new, so
        // anything left over from the first run would show in the second.
        KPSiteFolder first, second;
        html.setPageGenerator(readTemplate(QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates/") + QLatin1String(name), pom));
        html.exportToHTML(root.get(), first, false);
        ASSERT_TRUE(first.file(QStringLiteral("index.htm"))->contains(listed(before)));

        // Short enough that no link shortens it.
        const QString renamed = QStringLiteral("Renamed ") + QLatin1String(label);
        const QString added = QStringLiteral("Added ") + QLatin1String(label);
        root->branches().front()->setTitle(renamed);
        add(root.get(), added);
        html.exportToHTML(root.get(), second, false);
        // The page of the added branch is looked at too, which shows that the second run also gave
        // the new branch a file name.
        for (const QString &page : {QStringLiteral("index.htm"), QStringLiteral("Added_%1.htm").arg(QLatin1String(label))}) {
            SCOPED_TRACE(page.toStdString());
            const QByteArray *html = second.file(page);
            ASSERT_NE(html, nullptr);
            EXPECT_TRUE(html->contains(listed(renamed)));
            EXPECT_FALSE(html->contains(listed(before)));
            EXPECT_TRUE(html->contains(listed(added)));
        }
        before = renamed;
    }
}

// Videos and sounds linked as files play in the page (a video with its first
// frame as poster, one that shows no picture as sound); objects marked as
// buttons, and the kinds the content area puts on buttons, are drawn ones.
TEST_F(PublishTest, TheContentAreaPlaysMediaAndDrawsButtons)
{
    const QString movie = input.filePath(QStringLiteral("clip.avi"));
    // Two frames of plain red and plain blue let the poster's colour tell which frame was taken.
    ASSERT_TRUE(moviefixture::writeMovie(movie, {QColor(200, 30, 40), QColor(20, 40, 220)}, 64, 48));
    QFile broken(input.filePath(QStringLiteral("broken.avi")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The name and subtype say video but the content is no movie, so the page has to fall back to
    // a sound player.
    broken.write("no movie");
    broken.close();
    QFile tune(input.filePath(QStringLiteral("tune.wav")));
    ASSERT_TRUE(tune.open(QIODevice::WriteOnly));
    tune.write("RIFF");
    tune.close();
    auto media = add(root.get(), QStringLiteral("Media"));
    // Sets the title, address and subtype of a link on the "Media" branch and returns it, so that
    // a caller can also mark it as a button.
    auto attach = [&](const QString &title, const QString &target, qint32 subtype) {
        auto reference = media->addAttachment();
        reference->setTitle(title);
        reference->setTargetRef(target);
        reference->setSubtype(subtype);
        return reference;
    };
    attach(QStringLiteral("Clip"), QStringLiteral("file:") + movie, KPReferenceNode::SubtypeVideo);
    attach(QStringLiteral("Broken"), QStringLiteral("file:") + broken.fileName(), KPReferenceNode::SubtypeVideo);
    attach(QStringLiteral("Tune"), QStringLiteral("file:") + tune.fileName(), KPReferenceNode::SubtypeSound);
    attach(QStringLiteral("Home page"), QStringLiteral("https://example.org/"), KPReferenceNode::SubtypeWeb)
        ->setHtmlShowAsButton(true);
    // This sound is embedded, not linked. With the switch set below it becomes a button, while the
    // linked "Tune" still gets a player.
    auto jingle = media->addAttachment();
    jingle->setTitle(QStringLiteral("Jingle"));
    jingle->addPictureData("RIFF", QStringLiteral("jingle.wav"));
    jingle->setSubtype(KPReferenceNode::SubtypeSound);

    Pom pom(Pom::htmlExportFactory());
    auto generator = readTemplate(QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates/Links.tdf"), pom);
    ASSERT_TRUE(generator && generator->contentArea());
    generator->contentArea()->setPlaceSoundOnButtons(true);
    KPHTMLExport html;
    html.setPageGenerator(generator);
    html.setOutputReosourcesFolder(resources.path());
    KPSiteFolder site;
    html.exportToHTML(root.get(), site, false);
    const QByteArray *page = site.file(QStringLiteral("Media.htm"));
    ASSERT_NE(page, nullptr);
    const QString text = QString::fromUtf8(*page);

    // Width and height must be the movie's own 64 and 48, and the poster's file name is captured
    // to look the picture up in the site.
    const QRegularExpression video(QStringLiteral("<video controls preload=\"none\" width=\"64\" height=\"48\" poster=\"img/([^\"]+)\" src=\"clip.avi\"></video>"));
    const auto poster = video.match(text);
    ASSERT_TRUE(poster.hasMatch()) << "no frame: Qt Multimedia's GStreamer back end needs gstreamer1.0-plugins-base and -good\n"
                                   << text.toStdString();
    const QImage frame = QImage::fromData(*site.subfolder(QStringLiteral("img"))->file(poster.captured(1)));
    EXPECT_EQ(frame.size(), QSize(64, 48));
    // The centre pixel was written with red at 200, the second frame has 20. The limit of 150
    // leaves room for loss in video and picture coding.
    EXPECT_GT(qRed(frame.pixel(32, 24)), 150) << "the first frame is red";
    EXPECT_TRUE(text.contains(QStringLiteral("<audio controls preload=\"none\" src=\"broken.avi\"></audio><br><a href=\"broken.avi\">Broken</a>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<audio controls preload=\"none\" src=\"tune.wav\"></audio><br><a href=\"tune.wav\">Tune</a>")))
        << "a linked sound plays in the page whatever the button switch";
    // The marked link and the embedded sound are buttons with their hover
    // and pressed pictures; nothing else is.
    for (const char *label : {"Home page", "Jingle"}) {
        const QString button = QStringLiteral("<img style=\"cursor: hand;\" alt=\"%1\" src=\"img/").arg(QLatin1String(label));
        EXPECT_TRUE(text.contains(button)) << label;
    }
    // Exactly two, so neither the three linked files nor other links of the page are drawn as
    // buttons, and each of the two has its hover picture.
    EXPECT_EQ(text.count(QStringLiteral("<img style=\"cursor: hand;\"")), 2);
    EXPECT_EQ(text.count(QStringLiteral("onmouseover=\"src='img/")), 2);
    // Every player, poster and button picture is a file of the site.
    const QString path = dir.filePath(QStringLiteral("media"));
    QString error;
    ASSERT_TRUE(site.writeToPath(path, &error)) << error.toStdString();
    const QString report = outsideChecks(path);
    EXPECT_TRUE(report.isEmpty()) << report.toStdString();
}

// The bars' blocks as the templates' pages write them: spacers sized in
// pixels, and a tree's block that scrolls sideways; the head names the site's
// keywords and the page's own.
TEST_F(PublishTest, BarsAndHeadsWriteTheirBlocks)
{
    KPSiteFolder tree;
    ASSERT_TRUE(publish("Tree.tdf", tree));
    const QString treePage = QString::fromUtf8(*tree.file(QStringLiteral("index.htm")));
    // The text ends with the closing bracket of the tag, so the three overflow settings must be
    // the last ones in the block's style.
    EXPECT_TRUE(treePage.contains(QStringLiteral(
        "OVERFLOW: auto; OVERFLOW-X: auto; overflow: -moz-scrollbars-horizontal-auto;\">")))
        << treePage.toStdString();
    KPSiteFolder links;
    ASSERT_TRUE(publish("Links.tdf", links));
    const QString linksPage = QString::fromUtf8(*links.file(QStringLiteral("index.htm")));
    EXPECT_TRUE(linksPage.contains(QStringLiteral("<FONT size=\"1px\"></FONT></div>")))
        << linksPage.toStdString();
    EXPECT_FALSE(linksPage.contains(QStringLiteral("<FONT size=\"1\">")));

    Pom pom(Pom::htmlExportFactory());
    // The page is made by its storage label, not read from a template, so only the keywords set
    // here can appear in its head.
    auto page = std::dynamic_pointer_cast<KPHTMLPage>(
        pom.createObjectWithStorageLabel(QStringLiteral("CPageDef"), {}));
    ASSERT_TRUE(page);
    page->setSiteKeywordsMetaData(QStringLiteral("maps"));
    page->setPageKeywordsMetaData(QStringLiteral("plans & goals"));
    KPHTMLExport html;
    // The two keyword texts are joined by one blank, the site's first, and the ampersand is
    // escaped for the attribute.
    EXPECT_TRUE(page->getHTMLAsString(html).contains(
        QStringLiteral("<META name=\"keywords\" content=\"maps plans &amp; goals\">")));
    EXPECT_TRUE(page->getStyleBlocksAsString().isEmpty());
}

// A file-linked object links to its copy in the site and shows its picture,
// or its title alone: a picture given as a reference of its own too, and a
// title-less link shows no made-up text.
TEST_F(PublishTest, FileLinksShowTheirPictureOrTheirTitle)
{
    const QString photo = input.filePath(QStringLiteral("photo.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(photo));
    // A text file with a picture's extension: whether a link shows a picture must depend on what
    // the file decodes to, not on its name.
    QFile text(input.filePath(QStringLiteral("words.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    auto files = add(root.get(), QStringLiteral("Files"));
    // All three targets are linked files; only kind, subtype and title vary, so differences in the
    // markup come from these and from the files' contents.
    auto attach = [&](const QString &title, const QString &path, qint32 kind, qint32 subtype) {
        auto reference = files->addAttachment();
        reference->setType(kind);
        reference->setSubtype(subtype);
        reference->setTitle(title);
        reference->setTargetRef(QStringLiteral("file:") + path);
    };
    attach(QStringLiteral("Own picture"), photo, KPReferenceNode::KindPicture, 0);
    attach(QStringLiteral("Not a picture"), text.fileName(), KPReferenceNode::KindReference,
        KPReferenceNode::SubtypePicture);
    attach(
        QString(), text.fileName(), KPReferenceNode::KindReference, KPReferenceNode::SubtypeFile);

    Pom pom(Pom::htmlExportFactory());
    auto generator
        = readTemplate(QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates/Links.tdf"), pom);
    ASSERT_TRUE(generator);
    KPHTMLExport html;
    html.setPageGenerator(generator);
    KPSiteFolder site;
    html.exportToHTML(root.get(), site, false);
    const QByteArray *page = site.file(QStringLiteral("Files.htm"));
    ASSERT_NE(page, nullptr);
    const QString shown = QString::fromUtf8(*page);
    // The link and the picture use the same copy in the site, and the size written is the
    // picture's real 40 by 30.
    EXPECT_TRUE(shown.contains(QStringLiteral("<a href=\"photo.png\"><img alt=\"Own picture\" "
                                              "width=\"40\" height=\"30\" src=\"photo.png\"></a>")))
        << shown.toStdString();
    // The text file is linked twice but copied once, so both links lead to "words.png". The one
    // without a title has nothing between its tags.
    EXPECT_TRUE(shown.contains(QStringLiteral("<a href=\"words.png\">Not a picture</a>")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("<a href=\"words.png\"></a>")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral(">link<"))) << shown.toStdString();
}

// With a top and a left bar of link groups: the top bar lists the root's
// sub-branches on every page, the left group a page's own sub-branches, or
// on a leaf's page its siblings and itself, and on the root's page nothing.
TEST_F(PublishTest, TheBarsListTheRootsTheBranchsOrTheLeafsSiblingsLinks)
{
    KPSiteFolder site;
    ASSERT_TRUE(publish("Links.tdf", site));
    // Counts how often a page links to each other page. For a page the site does not have the map
    // is empty, which would satisfy the checks for zero, but each page used below also has a check
    // that needs a link to be there.
    const auto links = [&](const char *page) {
        const QByteArray *html = site.file(QString::fromLatin1(page));
        QMap<QString, int> counted;
        if (!html)
            return counted;
        // Leaves out addresses with a "#" and those that do not end in ".htm", so anchors and
        // linked files are not counted.
        static const QRegularExpression href(QStringLiteral("href=\"([^\"#]+\\.htm)\""));
        for (auto match = href.globalMatch(QString::fromUtf8(*html)); match.hasNext();)
            ++counted[match.next().captured(1)];
        return counted;
    };
    const auto index = links("index.htm");
    EXPECT_EQ(index.value(QStringLiteral("Plan.htm")), 1) << "the top bar's link only";
    // "Plan1.htm" belongs to a branch two levels below the root. It is not linked here, as the top
    // bar goes one level deep and the left bar is empty on this page.
    EXPECT_EQ(index.value(QStringLiteral("Plan1.htm")), 0);
    const auto plan = links("Plan.htm");
    EXPECT_GE(plan.value(QStringLiteral("Plan.htm")), 1);
    EXPECT_GE(plan.value(QStringLiteral("Plan1.htm")), 1);
    EXPECT_GE(plan.value(QStringLiteral("Q_A___2024_.htm")), 1);
    const auto leaf = links("Q_A___2024_.htm");
    EXPECT_GE(leaf.value(QStringLiteral("Plan1.htm")), 1) << "a sibling";
    EXPECT_GE(leaf.value(QStringLiteral("Q_A___2024_.htm")), 1) << "itself";
    EXPECT_GE(leaf.value(QStringLiteral("Plan.htm")), 1) << "the root's sub-branch";
    for (const auto *page : {&index, &plan, &leaf})
        EXPECT_EQ(page->value(QStringLiteral("Secret.htm")), 0) << "an excluded branch is never linked";
}

// Each tree line's connectors, by the entry's text: the vertical line's
// picture (none when it has none) before the horizontal one.
TEST_F(PublishTest, TreeLinesJoinTheirSiblingsWithLinesOfTheTemplatesColour)
{
    KPSiteFolder site;
    ASSERT_TRUE(publish("Tree.tdf", site));
    const QByteArray *index = site.file(QStringLiteral("index.htm"));
    ASSERT_TRUE(index);
    const QString html = QString::fromUtf8(*index);
    // Group 1 takes all vertical pictures of an entry, possibly none, group 2 the address of the
    // horizontal one and group 3 the entry's text, still with its entities.
    static const QRegularExpression line(QStringLiteral(
        "<DIV CLASS=\"folderline_[^\"]*\">((?:<IMG CLASS=\"vline_[^>]*>)*)<IMG CLASS=\"hline_[^\"]*\" alt=\"\" "
        "src=\"([^\"]*)\".*?foldertext_[^>]*>([^<]*)</A>"));
    static const QRegularExpression source(QStringLiteral("src=\"([^\"]*)\""));
    QMap<QString, QString> ownConnector;
    QString horizontal;
    for (auto match = line.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        // The entry's own connector is the last vertical picture; the ones
        // before it continue the lines of the levels above.
        QString last;
        for (auto src = source.globalMatch(found.captured(1)); src.hasNext();)
            last = src.next().captured(1);
        QString text = found.captured(3);
        // The ampersand is decoded last. Done first, a title that really contains "&lt;" and is
        // written as "&amp;lt;" would end up as "<".
        text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // A later entry of the same text replaces the earlier one. That does no harm for the two
        // called "Plan": each has a sibling after it, so both have the same connector.
        ownConnector.insert(text, last);
        horizontal = found.captured(2);
    }
    ASSERT_FALSE(ownConnector.isEmpty()) << html.toStdString();
    // Lines on, in the template's grey: the pictures are named after it.
    EXPECT_EQ(horizontal, QStringLiteral("ztfiles/hline999999.png"));
    ASSERT_TRUE(ownConnector.contains(QStringLiteral("Map & <Root>"))) << QStringList(ownConnector.keys()).join(u'|').toStdString();
    EXPECT_EQ(ownConnector.value(QStringLiteral("Map & <Root>")), QString()) << "a single top entry";
    EXPECT_EQ(ownConnector.value(QStringLiteral("Plan")), QStringLiteral("ztfiles/vline999999.png"));
    // The last of its siblings gets the ending picture, where the vertical line stops instead of
    // running on to a next entry.
    EXPECT_EQ(ownConnector.value(QStringLiteral("Q&A / 2024?")), QStringLiteral("ztfiles/vlineend999999.png"));
}

TEST(TreeListPictures, ArePackedAsGIF)
{
    // A red, a blue and otherwise transparent pixels show that colours and transparency both
    // survive the limited palette of a GIF.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(2, 1, Qt::blue);
    KPSiteFolder site;
    ASSERT_TRUE(KPHTMLTreeList::saveImage(image, site, QStringLiteral("line.gif")));
    // A taken name is refused, not numbered, so the caller has to look for an existing picture
    // itself.
    EXPECT_FALSE(KPHTMLTreeList::saveImage(image, site, QStringLiteral("line.gif"))) << "the name is taken";
    const QImage read = QImage::fromData(*site.file(QStringLiteral("line.gif")), "GIF").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(read.size(), image.size());
    EXPECT_EQ(read.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(read.pixelColor(2, 1), QColor(Qt::blue));
    EXPECT_EQ(read.pixelColor(1, 0).alpha(), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.gif"));
    // The second form writes to disk. It returns false when the directory is not there and does
    // not create it, and the form for a folder also refuses a null image.
    ASSERT_TRUE(KPHTMLTreeList::saveImage(image, path));
    EXPECT_EQ(QImage(path).size(), image.size());
    EXPECT_FALSE(KPHTMLTreeList::saveImage(image, dir.filePath(QStringLiteral("missing/line.gif"))));
    EXPECT_FALSE(KPHTMLTreeList::saveImage(QImage(), site, QStringLiteral("none.gif")));
}

TEST_F(PublishTest, PreviewMakesOnlyTheStartPage)
{
    Pom pom(Pom::htmlExportFactory());
    KPHTMLExport html;
    html.setPageGenerator(readTemplate(QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates/Tree.tdf"), pom));
    KPSiteFolder site;
    // The last argument asks for a preview: only the page of the root is made, without even the
    // site map pages, and its links show a message in place of leading to pages that do not exist.
    html.exportToHTML(root.get(), site, true);
    QStringList pages;
    for (const QString &file : site.fileNames())
        if (file.endsWith(QLatin1String(".htm")))
            pages << file;
    EXPECT_EQ(pages, QStringList {QStringLiteral("index.htm")});
    EXPECT_TRUE(site.file(QStringLiteral("index.htm"))->contains("javascript:alert("));
}

} // namespace

namespace {

TEST(ButtonRenderer, StretchesTheMiddleAndKeepsTheCaps)
{
    KPTemplateObjects::registerClasses();
    Pom pom(Pom::htmlExportFactory());
    auto button = std::dynamic_pointer_cast<KPHTMLButton>(pom.createObjectWithStorageLabel(QStringLiteral("CButtonDef"), {}));
    ASSERT_TRUE(button);
    QTemporaryDir dir;
    // The source is 80 wide: 20 red columns, 40 green and 20 blue. The blue ones are set from the
    // right edge inward, so x = 0 fills column 79 and x = 19 column 60.
    QImage source(80, 20, QImage::Format_ARGB32);
    source.fill(Qt::green);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            source.setPixelColor(x, y, Qt::red);
            source.setPixelColor(79 - x, y, Qt::blue);
        }
    const QString picture = dir.filePath(QStringLiteral("btn.png"));
    ASSERT_TRUE(source.save(picture));
    // The picture is set directly, so the test depends on no template and no template picture.
    button->setDefaultImagePath(picture);
    KPHTMLExport generator;
    KPSiteFolder site;
    generator.exportToHTML(nullptr, site, false);

    struct Case
    {
        int width;
        QList<std::pair<int, QColor>> colours;
    } cases[] = {{200, {{10, Qt::red}, {100, Qt::green}, {190, Qt::blue}}},
                 // Narrower than its caps: the caps only, no middle.
                 {30, {{5, Qt::red}, {25, Qt::blue}}}};
    for (const Case &c : cases) {
        button->setFrame(QRectF(0, 0, c.width, 30));
        const QString path = button->createPrestretchedButton(generator, 0, false);
        ASSERT_FALSE(path.isEmpty());
        // The same button in the same state gives the same path again instead of a second,
        // numbered file.
        EXPECT_EQ(button->createPrestretchedButton(generator, 0, false), path) << "stored once";
        // Cuts off "ztfiles/", which is eight characters, because the subfolder is asked for the
        // bare file name.
        const QImage made = QImage::fromData(*site.subfolder(QStringLiteral("ztfiles"))->file(path.mid(8)));
        EXPECT_EQ(made.size(), QSize(c.width, 30));
        for (const auto &[x, colour] : c.colours)
            EXPECT_EQ(made.pixelColor(x, 15), colour) << c.width << " " << x;
    }
}

TEST(ButtonRenderer, AClickOnThePictureFollowsTheLinkOutsideThePreview)
{
    KPTemplateObjects::registerClasses();
    Pom pom(Pom::htmlExportFactory());
    auto button = std::dynamic_pointer_cast<KPHTMLButton>(pom.createObjectWithStorageLabel(QStringLiteral("CButtonDef"), {}));
    ASSERT_TRUE(button);
    button->setFrame(QRectF(0, 0, 120, 24));
    // Exporter and folder are new in each round, while the button is the same one, so the
    // difference in its markup comes from the preview setting alone.
    for (const bool preview : {false, true}) {
        KPHTMLExport generator;
        KPSiteFolder site;
        generator.exportToHTML(nullptr, site, preview);
        const QString html = button->getHTMLAsString(generator);
        // Takes the address from the link around the picture; without such a link it is empty, and
        // the preview check below fails.
        const QString href = QRegularExpression(QStringLiteral("<a href=\"([^\"]*)\"")).match(html).captured(1);
        if (preview) {
            EXPECT_TRUE(href.startsWith(QLatin1String("javascript:alert("))) << html.toStdString();
            EXPECT_FALSE(html.contains(QLatin1String("onclick"))) << html.toStdString();
        } else {
            // The click handler must repeat exactly the link's address, so that the picture and
            // the link lead to the same page. In a preview there is no handler, as the link only
            // shows its message.
            EXPECT_TRUE(html.contains(QStringLiteral(" onclick=\"javascript:window.location.href='%1'\" ").arg(href)))
                << html.toStdString();
        }
    }
}

} // namespace
