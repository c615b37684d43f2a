#include "window/WindowTestSupport.h"

#include "inspectors/KPBranchInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPCommentNode.h"
#include "views/KPMindMapView.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPWindowServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace windowtest;

namespace {

void clickTopic(KPWindowController &controller, KPBranchNode *branch)
{
    KPLayoutContext *context = controller.layoutContext();
    ASSERT_TRUE(context);
    context->performLayoutIfNeeded();
    KPBranchCell *cell = context->branchCellForNode(branch);
    ASSERT_TRUE(cell) << branch->title().toStdString();
    KPMindMapView *view = controller.mapView();
    ASSERT_TRUE(view && view->isVisible());
    const QRectF inView = context->convertRectFromCell(cell->bounds(), cell);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->widgetRectFromView(inView).center().toPoint());
    turnRunLoop();
    QTest::qWait(150);
    turnRunLoop();
}

} // namespace

// The map view gives its layout context up a moment after it is hidden and
// makes a new one when shown again: the sidebar, the note editor and the
// sidebar's title field follow the topics clicked in that new context.
TEST(LayoutSwitchSelection, TheSidebarFollowsTheMapShownAfterASwitch)
{
    KPWindowServicesScope services;
    KPInspectorsSetup::install(services.services());
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lisbon.ztdx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    KPDocument document;
    ASSERT_TRUE(document.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    document.setFileName(path);
    KPDocumentNode *node = document.documentNode();
    KPBranchNode *flights = branchTitledIn(node, QStringLiteral("Flights"));
    KPBranchNode *hotel = branchTitledIn(node, QStringLiteral("Hotel"));
    ASSERT_TRUE(flights && hotel);
    node->disableUndo();
    flights->addTextnote()->setTextString(QStringLiteral("Book early"));
    hotel->addTextnote()->setTextString(QStringLiteral("Near the river"));
    node->enableUndo();

    KPWindowController controller;
    ASSERT_TRUE(showWindowOn(controller, document));
    KPInspectorManager *manager = KPInspectorManager::forController(&controller);
    ASSERT_TRUE(manager);
    manager->setController(&controller);
    manager->setActiveInspectorType(2);
    auto *pane = manager->inspectorOfClass<KPBranchInspector>();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(controller.textNoteEditor());

    clickTopic(controller, flights);
    ASSERT_EQ(controller.selectedBranch(), flights);

    controller.switchToViewWithTag(KPLayoutContext::Outline);
    turnRunLoop();
    // Long enough for the hidden map to give its context up.
    QTest::qWait(800);
    turnRunLoop();
    controller.switchToViewWithTag(KPLayoutContext::MindMap);
    turnRunLoop();
    QTest::qWait(100);
    turnRunLoop();

    clickTopic(controller, hotel);
    EXPECT_EQ(controller.selectedBranch(), hotel);
    EXPECT_EQ(pane->branchTitle().valueOr(QString()), QStringLiteral("Hotel"));
    EXPECT_EQ(controller.textNoteEditor()->textView()->toPlainText(), QStringLiteral("Near the river"));

    pane->setBranchTitle(QStringLiteral("Hotel Avenida"));
    turnRunLoop();
    EXPECT_EQ(hotel->title(), QStringLiteral("Hotel Avenida"));
    EXPECT_EQ(flights->title(), QStringLiteral("Flights"));
}
