// Files of other programs and of the former products, given on the command
// line or chosen in File > Open, open through their importers as untitled
// maps named after the file, as File > Import opens them.
#include "app/KPAppController.h"
#include "app/KPSourceControllerImport.h"
#include "app/KPTemplateControllerU.h"
#include "importexport/KPImportExportSetup.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "package/WinStreamBuilder.h"
#include "scheduling/KPSchedulingSetup.h"
#include "window/KPWindowServices.h"
#include "window/KPWindowSetup.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray id(int n)
{
    return QByteArray::number(n, 16).rightJustified(32, '0').toUpper();
}

// A Windows-edition map as its bare object stream: one root topic "Plan".
QByteArray windowsMap()
{
    WinStreamBuilder b;
    b.i32(6);
    b.record("CMindMapDoc", id(1), 1).binaryProp("DocumentNode", QByteArray::fromHex(id(2)));
    b.record("CMMDocumentNode", id(2), 1).binaryProp("SubnodesBin", QByteArray::fromHex(id(10)));
    b.record("CNode", id(10), 1).binaryProp("ObjectListBin", QByteArray::fromHex(id(11)));
    b.record("CContainerItem", id(11), 1).binaryProp("ObjectListBin", QByteArray::fromHex(id(12)));
    b.record("CItemObject", id(12), 1).binaryProp("ContainedObject", QByteArray::fromHex(id(13)));
    b.record("CTextView", id(13), 1).stringProp("Text", QStringLiteral("Plan"));
    return b.out;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The application controller as the program sets it up, its importers
// and document windows installed, with a start screen made anew.
std::unique_ptr<KPAppController> launchAsTheProgram(KPWindowServicesScope &services)
{
    KPSchedulingSetup::install();
    KPImportExportSetup::install(services.services());
    if (KPTemplateControllerU::hasSharedController())
        delete &KPTemplateControllerU::sharedController();
    delete &KPAppController::sharedController();
    auto application = std::make_unique<KPAppController>();
    KPWindowSetup::install(*application);
    application->applicationWillFinishLaunching();
    return application;
}

TEST(OpenOtherKinds, FilesOfOtherProgramsOpenAsUntitledMapsNamedAfterThem)
{
    KPWindowServicesScope services;
    auto application = launchAsTheProgram(services);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString kpp = folder.filePath(QStringLiteral("Plans.kpp"));
    ASSERT_TRUE(write(kpp, windowsMap()));
    const QString docx = folder.filePath(QStringLiteral("Garden notes.docx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_FIXTURES "/office/python-docx.docx"), docx));
    const QString mm = folder.filePath(QStringLiteral("Ideas.MM"));
    ASSERT_TRUE(write(mm, "<map version=\"1.0.1\"><node TEXT=\"Idea\"/></map>"));
    const struct
    {
        QString path;
        QString type;
        QString root;
        QString title;
    } cases[] = {
        { kpp, QStringLiteral("Kipsel Windows Document"), QStringLiteral("Plan"), QStringLiteral("Plans") },
        { docx, QStringLiteral("MS Word Document"), QStringLiteral("Garden"), QStringLiteral("Garden notes") },
        { mm, QStringLiteral("XML Document"), QStringLiteral("Idea"), QStringLiteral("Ideas") },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KPAppController::documentTypeForFile(c.path), c.type);
        application->openFiles({ c.path });
        const QList<QWidget *> windows = application->documentWindows();
        ASSERT_FALSE(windows.isEmpty()) << c.path.toStdString();
        KPDocument *document = nullptr;
        for (KPDocument *each : application->documentController().documents())
            if (application->windowForDocument(each) == windows.last())
                document = each;
        ASSERT_TRUE(document && document->documentNode()) << c.path.toStdString();
        EXPECT_TRUE(document->fileName().isEmpty()) << "saving never writes over the other program's file";
        const auto roots = document->documentNode()->rootBranches();
        ASSERT_FALSE(roots.isEmpty()) << c.path.toStdString();
        EXPECT_EQ(roots.first()->title(), c.root);
        EXPECT_EQ(document->documentNode()->documentTitle(), c.title);
    }
    EXPECT_EQ(application->documentWindows().size(), 3);
    // The program's own kinds and unknown ones stay packages.
    EXPECT_EQ(KPAppController::documentTypeForFile(QStringLiteral("/a/map.ZTDX")), KPDocument::ZentalyDocumentType);
    EXPECT_EQ(KPAppController::documentTypeForFile(QStringLiteral("/a/old.ztd")), KPDocument::ZentalyMacDocumentType);
    EXPECT_EQ(KPAppController::documentTypeForFile(QStringLiteral("/a/map")), KPDocument::ZentalyDocumentType);
    application.reset();
    if (KPTemplateControllerU::hasSharedController())
        delete &KPTemplateControllerU::sharedController();
}

// File > New... as the program sets it up: every source in the sidebar and
// every kind in the Import grid shows its picture. The tests run without an
// icon theme, as a bare desktop does; the pictures are the program's own.
TEST(OpenOtherKinds, TheStartScreenShowsAPictureForEverySourceAndEveryKind)
{
    KPWindowServicesScope services;
    auto application = launchAsTheProgram(services);
    KPTemplateControllerU &start = KPTemplateControllerU::sharedController();
    start.showChoosePanel();
    // Some pixels of the picture are drawn at all.
    const auto drawn = [](const QIcon &icon) {
        const QImage image = icon.pixmap(32, 32).toImage();
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        return opaque > 50;
    };
    QListWidget *sidebar = start.sourcesView();
    ASSERT_GE(sidebar->count(), 4);
    KPSourceControllerImport *import = nullptr;
    const QList<KPDocumentSourceController *> sources = start.sourceControllers();
    for (int row = 0; row < sidebar->count(); ++row) {
        EXPECT_TRUE(drawn(sidebar->item(row)->icon())) << sidebar->item(row)->text().toStdString();
        if (auto *found = qobject_cast<KPSourceControllerImport *>(sources.value(row))) {
            import = found;
            sidebar->setCurrentRow(row);
        }
    }
    ASSERT_TRUE(import && import->grid());
    QListWidget *kinds = import->grid();
    ASSERT_EQ(kinds->count(), KPSourceControllerImport::importCodes().size());
    for (int row = 0; row < kinds->count(); ++row)
        EXPECT_TRUE(drawn(kinds->item(row)->icon())) << kinds->item(row)->text().toStdString();
    application.reset();
    if (KPTemplateControllerU::hasSharedController())
        delete &KPTemplateControllerU::sharedController();
}

} // namespace
