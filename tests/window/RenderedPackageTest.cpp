#include "WindowTestSupport.h"

#include "foundation/graphics/NSBezierPathAdditions.h"
#include "layout/KPBranchCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPPictureCell.h"
#include "layout/KPTextCell.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPPictureNode.h"
#include "views/KPMindMapView.h"

#include <QImage>
#include <QTest>

using namespace windowtest;

namespace {

// The map view of a window grabbed into a PNG and read back; a point of a
// cell is looked up by where the view shows it.
class RenderedMap
{
public:
    RenderedMap(KPMindMapView &view, const QString &path)
        : _view(view)
    {
        EXPECT_TRUE(view.grab().save(path));
        _png = QImage(path);
    }
    bool isNull() const { return _png.isNull(); }
    QPoint pixelOf(KPLayoutCell *cell, QPointF local) const
    {
        const QPointF view = _view.layoutContext()->convertPointFromCell(local, cell);
        return _view.widgetRectFromView(QRectF(view, QSizeF())).topLeft().toPoint();
    }
    QColor colorAt(KPLayoutCell *cell, QPointF local) const
    {
        return _png.pixelColor(pixelOf(cell, local));
    }
    // The PNG's extent of a canvas length along x or y at a cell.
    QSizeF pixelSize(KPLayoutCell *cell, QSizeF size) const
    {
        const QPoint origin = pixelOf(cell, QPointF(0, 0));
        const QPoint far = pixelOf(cell, QPointF(size.width(), size.height()));
        return QSizeF(far.x() - origin.x(), origin.y() - far.y());
    }
    // Where the PNG holds dark (text) pixels inside the cell, leaving out a
    // frame around its bounds.
    QRect inkedRect(KPLayoutCell *cell) const
    {
        const QRectF bounds = cell->bounds();
        // The canvas runs y-up, the picture y-down.
        const QRect area = QRect(pixelOf(cell, QPointF(bounds.left(), bounds.bottom())),
            pixelOf(cell, QPointF(bounds.right(), bounds.top())))
                               .adjusted(3, 3, -3, -3);
        QRect inked;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (_png.pixelColor(x, y).lightness() < 110)
                    inked |= QRect(x, y, 1, 1);
        return inked;
    }

private:
    KPMindMapView &_view;
    QImage _png;
};

// The picture's four quarters show in the PNG where the cell was laid out,
// in the colours the package's image holds, upright.
void expectQuarters(const RenderedMap &map, KPLayoutCell *cell, KPPictureNode *picture)
{
    const QImage source = picture->image();
    ASSERT_FALSE(source.isNull());
    const QRectF frame = cell->bounds();
    ASSERT_GT(frame.width(), 8);
    ASSERT_GT(frame.height(), 8);
    for (const QPointF at :
        { QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75) }) {
        const QColor held
            = source.pixelColor(int(at.x() * source.width()), int(at.y() * source.height()));
        const QColor drawn = map.colorAt(cell,
            QPointF(frame.x() + at.x() * frame.width(), frame.bottom() - at.y() * frame.height()));
        EXPECT_NEAR(drawn.red(), held.red(), 12) << at.x() << "," << at.y();
        EXPECT_NEAR(drawn.green(), held.green(), 12) << at.x() << "," << at.y();
        EXPECT_NEAR(drawn.blue(), held.blue(), 12) << at.x() << "," << at.y();
    }
}

// A hand-written package (tests/fixtures/window/make_trip.py) in the right
// layout, with a picture on a topic, a floating picture, a labelled
// connection and a floating text, opened in its window and drawn into a PNG.
TEST(RenderedPackage, ThePNGShowsWhatThePackageHolds)
{
    KPSchedulingSetup::install();
    KPDocument document;
    ASSERT_TRUE(document.readFromFile(
        QStringLiteral(ZT_FIXTURES "/window/trip.ztdx"), KPDocument::ZentalyDocumentType, nullptr));
    KPDocumentNode *node = document.documentNode();
    const qint32 stored = node->documentLayout();
    ASSERT_EQ(stored, 2) << "the right layout";
    KPWindowController controller;
    ASSERT_TRUE(showWindowOn(controller, document));
    turnRunLoop();
    // The window opens the map in the layout the document stores.
    EXPECT_EQ(controller.documentLayout(), stored);
    KPLayoutContext *context = controller.layoutContext();
    ASSERT_TRUE(context && controller.mapView());
    context->performLayoutIfNeeded();

    const RenderedMap map(*controller.mapView(),
        QCoreApplication::applicationDirPath() + QStringLiteral("/window-trip.png"));
    ASSERT_FALSE(map.isNull());

    // Right layout: every main topic stands right of the central topic.
    KPBranchNode *root = node->rootBranches().first().get();
    KPBranchCell *rootTopic = context->branchCellForNode(root);
    ASSERT_TRUE(rootTopic);
    const double rootRight = rootTopic->transLocalToCanvas().mapRect(rootTopic->boxFrame()).right();
    ASSERT_EQ(root->branches().size(), 3);
    for (const auto &child : root->branches()) {
        KPBranchCell *topic = context->branchCellForNode(child.get());
        ASSERT_TRUE(topic) << child->title().toStdString();
        EXPECT_GT(topic->transLocalToCanvas().mapRect(topic->boxFrame()).left(), rootRight)
            << child->title().toStdString();
    }

    // The topic's picture and the floating picture, where they were laid out.
    KPBranchNode *flights = branchTitledIn(node, QStringLiteral("Flights"));
    ASSERT_TRUE(flights && flights->picture());
    KPPictureCell *topicPicture = context->branchCellForNode(flights)->pictureCell();
    ASSERT_TRUE(topicPicture);
    expectQuarters(map, topicPicture, flights->picture().get());
    ASSERT_EQ(node->pictures().size(), 1);
    auto *floating = static_cast<KPPictureNode *>(node->pictures().first().get());
    auto *floatingCell = dynamic_cast<KPPictureCell *>(context->cellForNode(floating));
    ASSERT_TRUE(floatingCell);
    expectQuarters(map, floatingCell, floating);

    // The connection's label: its text is drawn on the middle of the curve.
    ASSERT_EQ(flights->connections().size(), 1);
    KPNode *connection = flights->connections().first().get();
    auto *connectionCell = dynamic_cast<KPConnectionCell *>(context->cellForNode(connection));
    ASSERT_TRUE(connectionCell && connectionCell->isVisible());
    KPTextCell *label = connectionCell->titleCell();
    EXPECT_TRUE(label->frame().contains(Geometry::middlePoint(connectionCell->connectionPath())));
    const QSizeF labelText = map.pixelSize(label, label->cellTextSize());
    const QRect labelInk = map.inkedRect(label);
    EXPECT_GT(labelInk.width(), 0.7 * labelText.width());
    EXPECT_LE(labelInk.height(), labelText.height());

    // The floating text is one line: its words are whole at the default
    // wrap width.
    ASSERT_EQ(node->comments().size(), 1);
    auto *note = static_cast<KPCommentNode *>(node->comments().first().get());
    EXPECT_EQ(note->title(), QStringLiteral("Remember the tickets"));
    auto *text = dynamic_cast<KPTextCell *>(context->cellForNode(note));
    ASSERT_TRUE(text && text->isVisible());
    // Ink one line high and as wide as the whole text (beside the icon).
    const QSizeF line = map.pixelSize(text, text->cellTextSize());
    const QRect textInk = map.inkedRect(text);
    EXPECT_GT(textInk.width(), 0.9 * line.width());
    EXPECT_LE(textInk.height(), 1.2 * line.height());
}

} // namespace
