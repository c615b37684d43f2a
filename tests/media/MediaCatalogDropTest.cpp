/*
 * Drags pictures from the catalog pane onto topics of an open map window and checks what the
 * document holds afterwards. A test asks the pane for an item's mime data, works out a point in
 * one of the topic's drop zones, and sends enter, move and drop events to the map view. The
 * results are read from picture nodes, the recent folder, the undo manager and a document saved
 * and read back. The fixture makes its own catalog the shared one for the length of a test.
 */
#include "MediaTestSupport.h"
#include "window/WindowTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchDropCell.h"
#include "layout/KPLayoutContext.h"
#include "media/KPMCMediaController.h"
#include "media/KPMCReferenceCatalog.h"
#include "model/KPPictureNode.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QTemporaryDir>

namespace mediacatalogdroptest {

using namespace mediatest;

// A picture dragged from the catalog pane's thumbnails onto a topic of an
// open window, with the events the system sends.
class MediaCatalogDropTest : public windowtest::WindowTest
{
protected:
    // The base class goes first, as it supplies the controller and the document. The undo stack is
    // emptied last, so the first undo in a test takes back the drop and not something done while
    // the window was set up.
    void SetUp() override
    {
        windowtest::WindowTest::SetUp();
        previousCatalog = KPReferenceMediaCatalog::shared();
        KPReferenceMediaCatalog::setShared(&catalog);
        ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
        pane.containerView();
        windowtest::pauseBetweenEdits();
        document.undoManager()->removeAllActions();
    }
    // The catalog is a member of the fixture, so the shared pointer has to leave it here;
    // otherwise it would point at a destroyed object after the test.
    void TearDown() override
    {
        KPToolManager::sharedManager().finalizeCurrentTool();
        // The program's catalog, when a test before installed it, stays.
        KPReferenceMediaCatalog::setShared(previousCatalog);
        windowtest::WindowTest::TearDown();
    }
    KPReferenceMediaCatalog *previousCatalog = nullptr;
    // Takes the zone's frame from the cell's body frame and carries its centre from cell to view
    // to widget coordinates, which the events use. The layout is brought up to date first, since
    // the frames come from it. Zone 1 sets a topic's own picture in these tests, zone 4 gives a
    // floating one.
    QPoint pointInZone(KPBranchNode *branch, int zone) const
    {
        KPLayoutContext *context = controller->layoutContext();
        context->performLayoutIfNeeded();
        KPBranchCell *cell = context->branchCellForNode(branch);
        const QRectF area = KPBranchDropCell::frameFromFrame(cell->bodyFrame(), zone);
        const QPointF inView = context->convertPointFromCell(area.center(), cell);
        return controller->mapView()
            ->widgetRectFromView(QRectF(inView, QSizeF()))
            .topLeft()
            .toPoint();
    }
    // Returns whether the drop was accepted. A refused move ends the drag with false and no drop
    // event, as in a real drag. The mime data stays with the caller.
    bool dragAndDrop(QMimeData *mime, QPoint at)
    {
        KPMindMapView *map = controller->mapView();
        const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(map, &enter);
        QDragMoveEvent move(at, actions, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(map, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, actions, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(map, &drop);
        return drop.isAccepted();
    }

    // Built in this order and destroyed in reverse: the catalog and the pane take a bare pointer
    // to the storage, so it must be declared before them.
    CatalogTree tree;
    std::unique_ptr<KPMCStorage> storage = tree.storage();
    KPMCReferenceCatalog catalog { storage.get() };
    KPMCMediaController pane { storage.get() };
};

TEST_F(MediaCatalogDropTest, ACatalogPictureDroppedOnATopicBecomesItsPictureInOneStep)
{
    const KPMCItem::Ptr dog = storage->itemForId(QStringLiteral("DOG"));
    std::unique_ptr<QMimeData> mime(pane.mimeDataForItem(dog, true));
    ASSERT_TRUE(dragAndDrop(mime.get(), pointInZone(a.get(), 1)));

    std::shared_ptr<KPPictureNode> picture = a->picture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->targetRef(), QStringLiteral("mmc:DOG"))
        << "a package picture is named by its id";
    EXPECT_EQ(picture->title(), QStringLiteral("Dog"));
    const QImage shown = picture->image();
    EXPECT_EQ(shown.size(), QSize(800, 600));
    EXPECT_EQ(shown.pixelColor(400, 300), QImage(dog->filePath()).pixelColor(400, 300));
    EXPECT_EQ(names(storage->recentFolder()->subitems()), QStringList({ "Dog" }));

    windowtest::pauseBetweenEdits();
    platform::UndoManager *undo = document.undoManager();
    ASSERT_TRUE(undo->undo());
    EXPECT_FALSE(a->picture());
    EXPECT_FALSE(undo->canUndo()) << "the drop was one step";
    ASSERT_TRUE(undo->redo());
    EXPECT_TRUE(a->picture());
}

TEST_F(MediaCatalogDropTest, AUsersPictureIsNamedByItsFileAndFloatsOnTheCanvas)
{
    const QString photo
        = writePicture(tree.path(QStringLiteral("photos/beach.png")), QSize(50, 40), Qt::red);
    const KPMCItem::Ptr beach = storage->addLinkToFile(photo);
    std::static_pointer_cast<KPMCFolder>(storage->itemForId(QStringLiteral("USER")))
        ->addSubitem(beach);
    std::unique_ptr<QMimeData> mime(pane.mimeDataForItem(beach, true));
    ASSERT_TRUE(dragAndDrop(mime.get(), pointInZone(b.get(), 4)));
    // The picture is in node()'s list, not on b, which is only recorded as its floating target.
    ASSERT_EQ(node()->pictures().size(), 1);
    auto *floating = qobject_cast<KPPictureNode *>(node()->pictures().first().get());
    ASSERT_TRUE(floating);
    EXPECT_EQ(floating->targetRef(), QStringLiteral("file:") + photo);
    EXPECT_EQ(floating->floatingTargetNode(), b.get());
    EXPECT_EQ(floating->image().pixelColor(10, 10), QColor(Qt::red));
}

// Saved and opened again, a catalog picture still shows its bytes: as a link
// when its clip-art path leads the reader back to the same item, else kept
// in the package.
TEST_F(MediaCatalogDropTest, ACatalogPictureReopensAfterSaving)
{
    const struct
    {
        const char *what;
        QString windowsPath;
        bool linked;
    } cases[] = {
        { "a clip-art path the catalog reads back",
            QStringLiteral("$MMCDIR\\Clipart\\01.Clipart\\03.Animals\\Dog.png"), true },
        { "a clip-art path without the catalog's folder mark",
            QStringLiteral("Clipart\\01.Clipart\\03.Animals\\Dog.png"), false },
        { "no clip-art path", QStringLiteral(""), false },
    };
    const KPMCItem::Ptr dog = storage->itemForId(QStringLiteral("DOG"));
    const QImage original(dog->filePath());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share one topic, one item and one file name, so the last round's picture goes
        // first and the attribute is set anew.
        a->removePicture();
        dog->setAttribute(QStringLiteral("MMC"), c.windowsPath);
        std::unique_ptr<QMimeData> mime(pane.mimeDataForItem(dog, true));
        ASSERT_TRUE(dragAndDrop(mime.get(), pointInZone(a.get(), 1)));
        const QString path = folder.filePath(QStringLiteral("pets.ztdx"));
        platform::Error error;
        ASSERT_TRUE(document.saveAs(path, &error));

        KPDocument reopened;
        ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
        KPBranchNode *topic = windowtest::branchTitledIn(reopened.documentNode(), "A");
        ASSERT_TRUE(topic);
        std::shared_ptr<KPPictureNode> picture = topic->picture();
        ASSERT_TRUE(picture);
        // Compares two booleans: the reference must be mmc:DOG again in the first case and
        // something else in the other two.
        EXPECT_EQ(picture->targetRef() == QStringLiteral("mmc:DOG"), c.linked)
            << picture->targetRef().toStdString();
        const QImage shown = picture->image();
        ASSERT_EQ(shown.size(), original.size());
        EXPECT_EQ(shown.pixelColor(400, 300), original.pixelColor(400, 300));
    }
}

} // namespace mediacatalogdroptest
