// The window's export commands: the XML exports, their save panel and what
// they remember, and the refusals of a document without topics.
#include "ExportTestSupport.h"

#include "importexport/KPImportExportSetup.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPPictureNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/UserDefaults.h"
#include "window/KPIntermediateXMLExport.h"
#include "window/KPWindowServices.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

using namespace exporttest;

class ExportCommandsTest : public windowtest::WindowTest
{
protected:
    QTemporaryDir dir;
    ScriptedPanels panels;
    AlertLog alerts;

    QVariant lastView()
    {
        return node()->optionsForName(QStringLiteral("export")).value(QStringLiteral("lastView"));
    }
    KPWindowServicesScope services;
    void SetUp() override
    {
        KPImportExportSetup::install(services.services());
        windowtest::WindowTest::SetUp();
    }
    void run(const char *command)
    {
        ASSERT_TRUE(controller->performWindowCommand(QLatin1String(command))) << command;
    }
};

TEST_F(ExportCommandsTest, AStylesheetTurnsTheMapIntoAnOutlineReadByPython)
{
    const QByteArray sheet = contents(QStringLiteral(ZT_FIXTURES "/export/outline.xsl"));
    ASSERT_FALSE(sheet.isEmpty());
    const QString path = dir.filePath(QStringLiteral("map.opml"));
    QString reason;
    ASSERT_TRUE(KPIntermediateXMLExport::write(*node(), sheet, path, &reason))
        << qPrintable(reason);
    const auto outline = python(opmlOutlineScript, path);
    if (!outline)
        GTEST_FAIL() << "python3 is not installed (tools/packages.txt)";
    EXPECT_EQ(*outline, windowOutline);

    // A sheet that is no stylesheet writes nothing and says why.
    EXPECT_FALSE(
        KPIntermediateXMLExport::write(*node(), "<nonsense/>", dir.filePath("x.opml"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("x.opml")));
}

TEST_F(ExportCommandsTest, TheBundleStylesheetsWriteOPMLAndProjectXML)
{
    struct Case
    {
        const char *command;
        const char *stylesheet;
        const char *file;
        int kind;
    };
    for (const Case &c : { Case { "exportOPML", "opml", "map.opml", 9 },
             Case { "exportMSProject", "Project XML", "map.xml", 7 } }) {
        SCOPED_TRACE(c.command);
        if (KPIntermediateXMLExport::stylesheetNamed(QString::fromLatin1(c.stylesheet)).isEmpty())
            continue; // the bundle has not got it yet
        panels.savePath = dir.filePath(QString::fromLatin1(c.file));
        run(c.command);
        ASSERT_TRUE(QFile::exists(panels.savePath)) << qPrintable(alerts.alerts.join('\n'));
        EXPECT_EQ(panels.revealed.value(panels.revealed.size() - 1), panels.savePath);
        EXPECT_EQ(lastView(), c.kind);
        EXPECT_EQ(platform::UserDefaults::standard().string(QStringLiteral("KPLastExportFolder")),
            QFileInfo(panels.savePath).absolutePath());
        // The save panel is named after the document.
        EXPECT_EQ(
            panels.saveRequests.last().name, QFileInfo(document.displayName()).completeBaseName());
        const auto result
            = python(c.kind == 9 ? opmlOutlineScript
                                 : QStringLiteral("import sys, xml.etree.ElementTree as E\n"
                                                  "r = E.parse(sys.argv[1]).getroot()\n"
                                                  "print(r.tag.split('}')[-1])\n"),
                panels.savePath);
        if (result)
            EXPECT_EQ(*result, c.kind == 9 ? windowOutline : QStringLiteral("Project"));
    }
}

// A failed export tells the user, shows no file and leaves the kind the
// export sheet opens on as it was.
TEST_F(ExportCommandsTest, AFailedXMLExportAlertsAndChangesNothing)
{
    node()->optionsForName(QStringLiteral("export")).insert(QStringLiteral("lastView"), 4);
    for (const char *command : { "exportOPML", "exportMSProject", "saveIntermediateXML" }) {
        SCOPED_TRACE(command);
        alerts.alerts.clear();
        panels.savePath = dir.filePath(QStringLiteral("missing/folder/map.xml"));
        run(command);
        EXPECT_EQ(alerts.alerts.size(), 1);
        EXPECT_TRUE(
            alerts.alerts.value(0).startsWith(QStringLiteral("Failed to create the document")));
        EXPECT_TRUE(panels.revealed.isEmpty());
        EXPECT_EQ(lastView(), 4);
    }
}

TEST_F(ExportCommandsTest, TheExchangeXMLIsWrittenWithoutAStylesheet)
{
    panels.savePath = dir.filePath(QStringLiteral("map.xml"));
    run("saveIntermediateXML");
    EXPECT_EQ(lastView(), 8);
    EXPECT_EQ(panels.revealed, QStringList { panels.savePath });
    const auto titles = python(
        QStringLiteral(
            "import sys, xml.etree.ElementTree as E\n"
            "r = E.parse(sys.argv[1]).getroot()\n"
            "n = '{urn:zentaly:intermediate:1}'\n"
            "print(r.tag == n + 'Zentaly', ' '.join(t.text for t in r.iter(n + 'BranchText')))\n"),
        panels.savePath);
    if (titles)
        EXPECT_EQ(*titles, QStringLiteral("True Root A A1 B"));
}

TEST_F(ExportCommandsTest, ADocumentWithoutTopicsIsNotExported)
{
    for (const auto &branch : KPBranchNode::BranchList(node()->rootBranches()))
        node()->removeRootBranch(branch);
    for (const char *command :
        { "exportOPML", "exportMSProject", "exportDocument", "quickExport" }) {
        SCOPED_TRACE(command);
        alerts.alerts.clear();
        run(command);
        EXPECT_EQ(alerts.alerts,
            QStringList { QStringLiteral("Could not export | The document has no topics.") });
    }
    EXPECT_TRUE(panels.saveRequests.isEmpty());
}

TEST_F(ExportCommandsTest, PackingAsksFirst)
{
    alerts.answer = 1; // Cancel
    run("togglePack");
    EXPECT_FALSE(document.isDocumentPacked());
    EXPECT_TRUE(alerts.alerts.value(0).startsWith(QStringLiteral("Pack the document.")));
}

// Only embedded files need a folder to go to; the folder chosen is kept
// for the next unpacking and shown once the files are out.
TEST_F(ExportCommandsTest, UnpackingAsksForAFolderOnlyForEmbeddedFiles)
{
    run("togglePack");
    ASSERT_TRUE(document.isDocumentPacked());
    run("togglePack");
    EXPECT_FALSE(document.isDocumentPacked());
    EXPECT_TRUE(panels.folderStarts.isEmpty());
    EXPECT_TRUE(panels.opened.isEmpty());

    auto picture = std::make_shared<KPPictureNode>();
    picture->setTargetRef(
        KPDocumentPackage::addInternalResource(*node(), "png", QStringLiteral("photo.png")));
    a->setPicture(picture);
    run("togglePack");
    ASSERT_TRUE(document.isDocumentPacked());
    QTemporaryDir earlier;
    platform::UserDefaults::standard().setString(
        QStringLiteral("KPLastUnpackFolder"), earlier.path());

    panels.folder.clear(); // cancelled
    run("togglePack");
    EXPECT_TRUE(document.isDocumentPacked());
    EXPECT_TRUE(panels.opened.isEmpty());
    // An untitled document has no folder of its own to start in.
    EXPECT_EQ(panels.folderStarts, QStringList { earlier.path() });

    panels.folder = dir.path();
    run("togglePack");
    EXPECT_FALSE(document.isDocumentPacked());
    EXPECT_EQ(platform::UserDefaults::standard().string(QStringLiteral("KPLastUnpackFolder")),
        dir.path());
    EXPECT_EQ(panels.opened, QStringList { dir.path() });
}

// One library icon whose picture the document has not embedded yet.
class OneIconLibrary : public KPDocumentIconsStorage
{
public:
    bool hasIconForName(const QString &name) override { return name == QStringLiteral("star"); }
    QByteArray loadDataIconForFileName(const QString &name, QString *type) override
    {
        if (name != QStringLiteral("star"))
            return {};
        if (type)
            *type = QStringLiteral("png");
        return pngBytes(Qt::yellow, QSize(4, 4));
    }
};

// Asking whether a packed map holds files that need a folder is no edit:
// an icon added since the packing is embedded by the next save anyway, so
// the question, cancelled, leaves nothing to undo and nothing to save.
TEST_F(ExportCommandsTest, CancellingTheUnpackFolderLeavesNothingToUndo)
{
    OneIconLibrary icons;
    KPDocumentIconsStorage *before = KPDocumentIconsStorage::installed();
    KPDocumentIconsStorage::install(&icons);
    const auto restore = qScopeGuard([before] { KPDocumentIconsStorage::install(before); });
    run("togglePack");
    ASSERT_TRUE(document.isDocumentPacked());
    a->appendIcon(QStringLiteral("star"));
    document.undoManager()->removeAllActions();
    const bool edited = document.isDocumentEdited();

    panels.folder.clear(); // cancelled
    run("togglePack");
    EXPECT_TRUE(document.isDocumentPacked());
    EXPECT_EQ(panels.folderStarts.size(), 1);
    EXPECT_FALSE(document.undoManager()->canUndo()) << qPrintable(document.undoManager()->undoActionName());
    EXPECT_EQ(document.isDocumentEdited(), edited);
}

} // namespace
