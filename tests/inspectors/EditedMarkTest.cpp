#include "window/WindowTestSupport.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "model/KPCommentNode.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "views/KPMindMapView.h"
#include "window/KPTextNoteEditing.h"

#include <QTextEdit>

#include <QTemporaryDir>

using namespace windowtest;

// Looking is no change: a package's notes read for the sidebar, the objects
// tab shown and the selection moved to the canvas leave the document unedited.
TEST(EditedMark, LookingAtNotesInTheSidebarIsNoChange)
{
    KPInspectorsSetup::install();
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.ztdx"));
    {
        KPDocument written;
        ASSERT_TRUE(written.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        auto root = branchTitled(QStringLiteral("Trip"));
        written.documentNode()->addRootBranch(root);
        auto flights = branchTitled(QStringLiteral("Flights"));
        root->insertBranch(flights, -1);
        flights->addTextnote()->setTextString(QStringLiteral("Book early"));
        flights->addTextnote()->setTextString(QStringLiteral("Aisle seats"));
        platform::Error error;
        ASSERT_TRUE(written.saveAs(path, &error)) << error.localizedFailureReason.toStdString();
    }

    KPDocument document;
    ASSERT_TRUE(document.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController controller;
    ASSERT_TRUE(showWindowOn(controller, document));
    KPBranchNode *flights = branchTitledIn(document.documentNode(), QStringLiteral("Flights"));
    ASSERT_TRUE(flights);
    KPInspectorManager *manager = KPInspectorManager::forController(&controller);
    ASSERT_TRUE(manager);
    manager->setActiveInspectorType(0, QStringLiteral("Objects"));
    controller.setSelection(KPSelection::selectionWithNode(flights));
    for (int i = 0; i < 5; ++i)
        turnRunLoop();
    // The note editor shows the topic's first note, read from the package.
    ASSERT_TRUE(controller.textNoteEditor());
    EXPECT_EQ(controller.textNoteEditor()->textView()->toPlainText(), QStringLiteral("Book early"));
    EXPECT_FALSE(document.isDocumentEdited());

    KPMindMapView *view = controller.mapView();
    ASSERT_TRUE(view);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::qWait(200);
    turnRunLoop();
    EXPECT_NE(controller.selectedBranch(), flights);
    EXPECT_FALSE(document.undoManager()->canUndo());
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(controller.window()->isWindowModified());
    manager->setActiveInspectorType(KPInspectorManaging::hiddenInspectorType);
    turnRunLoop();
}
