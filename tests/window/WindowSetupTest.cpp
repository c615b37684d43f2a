#include "CommandWalk.h"
#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPHelpBook.h"
#include "foundation/graphics/NSBezierPathAdditions.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "model/KPDocumentLayout.h"
#include "package/KPDocumentController.h"
#include "styles/KPStylesStorage.h"
#include "styles/PMBranchStyle.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"
#include "window/KPWindowServices.h"
#include "webhost/ZTWebViewHost.h"
#include "window/KPWindowSetup.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

// A copy of the small sample package in the folder, for a test to open and
// change; empty when it cannot be made.
QString lisbonCopy(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("lisbon.ztdx"));
    return folder.isValid() && QFile::copy(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"), path)
        ? path
        : QString();
}

// The application opens documents in windows the window layer makes; each
// window's delegate is its controller, which goes with the window.
TEST(WindowSetup, OpenedDocumentsGetTheirDocumentWindow)
{
    QTemporaryDir folder;
    const QString path = lisbonCopy(folder);
    ASSERT_FALSE(path.isEmpty());
    QPointer<KPWindowController> controller;
    {
        KPAppController application;
        KPWindowSetup::install(application);
        KPDocument *document = application.openDocument(path);
        ASSERT_TRUE(document);
        QWidget *window = application.windowForDocument(document);
        ASSERT_TRUE(qobject_cast<QMainWindow *>(window));
        controller = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->document(), document);
        EXPECT_EQ(controller->window(), window);
        EXPECT_TRUE(controller->layoutContext());
    }
    EXPECT_FALSE(controller);
}

} // namespace

namespace {

// The File menu reaches the application's commands, and saving an untitled
// document asks where (a cancel writes nothing); the saved file opens again
// through the Open command.
TEST(WindowSetup, FileMenuSavesUntitledDocumentsAndOpensThemAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("new map.ztdx"));
    QString chosen;
    int asked = 0;
    auto services = std::make_unique<KPWindowServicesScope>();
    services->services().chooseSavePath = [&](KPDocument *, QWidget *) {
        ++asked;
        return chosen;
    };
    {
        KPAppController application;
        KPWindowSetup::install(application);
        application.newFromTemplate(nullptr);
        ASSERT_EQ(application.documentWindows().size(), 1);
        auto *window = qobject_cast<QMainWindow *>(application.documentWindows().first());
        ASSERT_TRUE(window);
        auto *controller
            = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
        ASSERT_TRUE(controller);
        for (const char *name : { "newDocument", "openDocument", "saveDocument", "saveDocumentAs",
                 "performClose", "terminate" })
            EXPECT_TRUE(window->findChild<QAction *>(QString::fromLatin1(name))) << name;

        controller->saveDocument(nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(QFile::exists(path));

        chosen = path;
        controller->saveDocument(nullptr);
        EXPECT_EQ(asked, 2);
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(controller->document()->fileName(), path);
        controller->saveDocument(nullptr);
        EXPECT_EQ(asked, 2);
    }
    services.reset();

    KPAppController application;
    KPWindowSetup::install(application);
    application.setOpenPathsChooser([&] { return QStringList { path }; });
    application.openDocument(nullptr);
    ASSERT_EQ(application.documentController().documents().size(), 1);
    KPDocument *reopened = application.documentController().documents().first();
    ASSERT_EQ(reopened->documentNode()->rootBranches().size(), 1);
}

} // namespace

namespace {

// The map is fitted to the window before the window first paints it, so a
// large map is drawn once on opening, at the scale it stays at.
TEST(WindowSetup, AWideMapIsFittedBeforeItsFirstPaint)
{
    KPSchedulingSetup::install();
    KPDocument document;
    ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    auto root = windowtest::branchTitled(QStringLiteral("Centre"));
    document.documentNode()->addRootBranch(root);
    for (int i = 0; i < 12; ++i)
        root->insertBranch(
            windowtest::branchTitled(QStringLiteral("A topic with a long title, number %1").arg(i)),
            -1);
    KPWindowController controller;
    controller.setDocument(&document);
    controller.window()->resize(800, 600);
    KPMindMapView *map = controller.mapView();
    ASSERT_TRUE(map);
    struct PaintScales : QObject
    {
        KPMindMapView *map;
        QList<double> scales;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                scales << map->scale();
            return false;
        }
    } painted;
    painted.map = map;
    map->installEventFilter(&painted);
    controller.window()->show();
    windowtest::turnRunLoop();
    // The selection's follow-up comes a tenth of a second later.
    platform::RunLoop::runFor(0.2);
    EXPECT_LT(map->scale(), 1.0);
    EXPECT_EQ(painted.scales, QList<double>({ map->scale() })) << "one paint, fitted";
    map->removeEventFilter(&painted);
}

// The support report names each hosted page's bundle, as the web layer
// finds it, after the program's own line: the dialogs and the pages of
// the first layouts first, the later bundles after them.
TEST(WindowSetup, TheSupportReportListsTheHostedPagesVersions)
{
    KPAppController application;
    KPWindowSetup::install(application);
    const QStringList lines = application.prepareSupportInfo();
    const qsizetype program = lines.indexOf(KPHelpBook::appInfoString());
    ASSERT_GE(program, 0);
    const QStringList views { "zentalydialogs", "kanban", "timeline", "yearwheel", "tasksync",
        "fishbone", "tasksbackstage" };
    for (qsizetype i = 0; i < views.size(); ++i)
        EXPECT_TRUE(lines.value(program + 1 + i).startsWith(views.at(i) + QLatin1Char(' ')))
            << lines.value(program + 1 + i).toStdString();
}

} // namespace

namespace {

// Every command the window offers, its own and the application's, reaches a
// performer through the router: a command nobody performs would be a dead
// menu item or shortcut.
TEST(WindowSetup, EveryCommandOfTheWindowHasAPerformer)
{
    KPActionRouter &router = KPActionRouter::shared();
    QPointer<QObject> previousDelegate = router.applicationDelegate();
    KPAppController application;
    router.setApplicationDelegate(&application);
    KPWindowSetup::install(application);
    application.newFromTemplate(nullptr);
    ASSERT_EQ(application.documentWindows().size(), 1);
    QWidget *window = application.documentWindows().first();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QSet<QString> commands;
    const auto actions = window->findChildren<QAction *>();
    for (const QAction *action : actions) {
        if (!action->objectName().isEmpty())
            commands.insert(action->objectName());
    }
    EXPECT_GT(commands.size(), 30);
    // Less those of layers this program does not link.
    for (const QString &command : std::as_const(commands) - commandwalk::skippedCommands())
        EXPECT_TRUE(router.targetForAction(command.toUtf8())) << command.toStdString();
    router.setApplicationDelegate(previousDelegate);
}

// The fishbone layout ships no styles of its own: the program looks for
// them in the "styles" folder of its hosted page.
TEST(WindowSetup, ALayoutWithoutShippedStylesFindsThemInItsHostedPage)
{
    KPStylesStorage &library = KPStylesStorage::sharedStorage();
    library.setHostedPageAddress({});
    const QString shipped = library.stylesPathForLayoutTag(KPDocumentLayoutFishbone);
    KPAppController application;
    KPWindowSetup::install(application);
    const QString hosted = library.stylesPathForLayoutTag(KPDocumentLayoutFishbone);
    EXPECT_NE(hosted, shipped);
    EXPECT_EQ(hosted,
        ZTWebViewHost::urlForView(QStringLiteral("fishbone"), { { QStringLiteral("_"), QStringLiteral("styles") } })
            .path());
    EXPECT_TRUE(hosted.endsWith(QLatin1String("/styles"))) << hosted.toStdString();
}

} // namespace

namespace {

// The sample package opened by the application in a window of its own.
class OpenedWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = lisbonCopy(folder);
        ASSERT_FALSE(path.isEmpty());
        KPWindowSetup::install(application);
        document = application.openDocument(path);
        ASSERT_TRUE(document);
        controller = controllerOf(document);
        ASSERT_TRUE(controller);
        root = document->documentNode()->branches().constFirst().get();
    }
    KPWindowController *controllerOf(KPDocument *opened) const
    {
        return qobject_cast<KPWindowController *>(
            KPActionRouter::windowDelegate(application.windowForDocument(opened)));
    }
    // A connection from a new "Source" to a new "Target" topic, shown in the
    // active window; the point in the map view where its curve is halfway.
    std::optional<QPoint> showConnection(std::shared_ptr<KPConnectionNode> &connection,
        std::shared_ptr<KPBranchNode> &target)
    {
        target = windowtest::branchTitled(QStringLiteral("Target"));
        auto source = windowtest::branchTitled(QStringLiteral("Source"));
        root->insertBranch(target, -1);
        root->insertBranch(source, -1);
        connection = source->addConnection();
        connection->setTargetNode(target.get());
        controller->selectNode(root);
        QMainWindow *window = controller->window();
        window->resize(900, 640);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return std::nullopt;
        windowtest::turnRunLoop();
        KPLayoutContext *context = controller->layoutContext();
        context->performLayoutIfNeeded();
        auto *cell = dynamic_cast<KPConnectionCell *>(context->cellForNode(connection.get()));
        if (!cell || !cell->isVisible())
            return std::nullopt;
        const QPointF middle
            = context->convertPointFromCell(Geometry::middlePoint(cell->connectionPath()), cell);
        return controller->mapView()
            ->widgetRectFromView(QRectF(middle, QSizeF(0, 0)))
            .topLeft()
            .toPoint();
    }

    QTemporaryDir folder;
    QString path;
    KPAppController application;
    KPDocument *document = nullptr;
    KPWindowController *controller = nullptr;
    KPBranchNode *root = nullptr;
};

// A topic link opened in a document's window selects the topic it names.
TEST_F(OpenedWindowTest, ATopicLinkSelectsItsTopicInTheWindow)
{
    controller->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
    auto target = windowtest::branchTitled(QStringLiteral("Target"));
    root->insertBranch(target, -1);
    std::shared_ptr<KPReferenceNode> link = root->addAttachment();
    link->setTargetRef(QStringLiteral("branch:") + target->uniqueId());
    controller->selectNode(root);
    link->execute();
    windowtest::turnRunLoop();
    EXPECT_EQ(controller->selectedBranch(), target.get());
}

// Opening a connection shows its target: a collapsed topic of the same map
// is unfolded and selected; a topic of another file opens that file.
TEST_F(OpenedWindowTest, AConnectionShowsItsTargetTopic)
{
    const QString otherPath = folder.filePath(QStringLiteral("other.ztdx"));
    ASSERT_TRUE(QFile::copy(path, otherPath));
    auto folded = windowtest::branchTitled(QStringLiteral("Folded"));
    auto inside = windowtest::branchTitled(QStringLiteral("Inside"));
    root->insertBranch(folded, -1);
    folded->insertBranch(inside, -1);
    folded->setValueForPropertyName(true, QStringLiteral("branch.collapsed"));
    const auto connection = root->addConnection();
    connection->setTargetNode(inside.get());
    controller->selectNode(root);

    // As the inspectors open any reference.
    std::shared_ptr<KPReferenceNode> reference = connection;
    reference->execute();
    windowtest::turnRunLoop();
    EXPECT_FALSE(folded->branchStyle()->branchCollapsed());
    EXPECT_EQ(controller->selectedBranch(), inside.get());

    auto link = std::make_shared<KPReferenceNode>();
    link->setTargetRef(QStringLiteral("file:") + otherPath);
    connection->setExternalLink(link);
    connection->setTargetRef(QStringLiteral("branch:") + root->uniqueId());
    reference->execute();
    windowtest::turnRunLoop();
    KPDocument *other = application.documentController().documentForFileName(otherPath);
    ASSERT_TRUE(other);
    KPWindowController *otherController = controllerOf(other);
    ASSERT_TRUE(otherController);
    ASSERT_TRUE(otherController->selectedBranch());
    EXPECT_EQ(otherController->selectedBranch()->uniqueId(), root->uniqueId());
    EXPECT_EQ(otherController->selectedBranch()->documentNode(), other->documentNode());
}

// A double click on a connection drawn on the map opens its target: the
// target topic is selected, not the connection.
TEST_F(OpenedWindowTest, ADoubleClickOnAConnectionShowsItsTarget)
{
    std::shared_ptr<KPConnectionNode> connection;
    std::shared_ptr<KPBranchNode> target;
    const std::optional<QPoint> at = showConnection(connection, target);
    ASSERT_TRUE(at);
    KPMindMapView *view = controller->mapView();
    QTest::mouseClick(view, Qt::LeftButton, {}, *at);
    windowtest::turnRunLoop();
    ASSERT_EQ(controller->selection()->firstNode(), connection.get()) << "a click selects it";
    QTest::mouseDClick(view, Qt::LeftButton, {}, *at);
    windowtest::turnRunLoop();
    EXPECT_EQ(controller->selectedBranch(), target.get());
}

// On the map a Shift click adds a connection to the selection, and a click
// with Ctrl (the command key here) or Alt on it empties the selection.
TEST_F(OpenedWindowTest, ModifiedClicksOnAConnectionChangeTheWholeSelection)
{
    std::shared_ptr<KPConnectionNode> connection;
    std::shared_ptr<KPBranchNode> target;
    const std::optional<QPoint> at = showConnection(connection, target);
    ASSERT_TRUE(at);
    KPMindMapView *view = controller->mapView();
    for (const Qt::KeyboardModifier modifier : { Qt::ControlModifier, Qt::AltModifier }) {
        controller->selectNode(root);
        windowtest::turnRunLoop();
        QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, *at);
        windowtest::turnRunLoop();
        const KPSelection::Ptr both = controller->selection();
        EXPECT_TRUE(both->containsNode(root) && both->containsNode(connection.get()));
        QTest::mouseClick(view, Qt::LeftButton, modifier, *at);
        windowtest::turnRunLoop();
        EXPECT_FALSE(controller->selection()->containsNode(root)) << int(modifier);
        EXPECT_FALSE(controller->selection()->containsNode(connection.get())) << int(modifier);
    }
}

// The warnings panel's "Locate" opens the attachments pop-up of the topic
// whose attachment the warning is about, and keeps the warning.
TEST_F(OpenedWindowTest, LocatingAWarnedAttachmentOpensTheAttachmentsTool)
{
    std::shared_ptr<KPReferenceNode> link = root->addAttachment();
    link->setTargetRef(QStringLiteral("file:/nowhere/gone.pdf"));
    const KPWarning warning(QStringLiteral("Links"), QStringLiteral("the file is missing"), root,
        { { QStringLiteral("referenceNode"), QVariant::fromValue<QObject *>(link.get()) } });
    EXPECT_FALSE(root->warningSolve(warning));
    KPTool *tool = KPToolManager::sharedManager().currentTool();
    ASSERT_TRUE(tool);
    EXPECT_STREQ(tool->metaObject()->className(), "KPAttachmentsTool");
    EXPECT_EQ(tool->editedObject(), KPTool::Object(static_cast<KPNode *>(root)));
    KPToolManager::sharedManager().discardCurrentTool();
}

} // namespace
