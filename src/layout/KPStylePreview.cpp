/*
 * Draws a small sketch of a layout into a transparent image. The entry point flips the painter so
 * that y grows upwards, picks a sketch by layout tag and hands it the painter and the full
 * rectangle. The mind map sketch is the one that reads the document, and it writes widths into the
 * styles it fetches, so the order of its steps counts: branch lines first, then the shapes over
 * them.
 */
#include "layout/KPStylePreview.h"

#include "layout/KPBranchLineDrawer.h"
#include "layout/KPShapeDrawer.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "properties/PMContext.h"
#include "styles/PMBranchStyle.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
namespace stylepreview {

    const QColor blue(0, 0, 255);
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);

    void frame(QPainter &painter, const QRectF &rect)
    {
        painter.setPen(QPen(blue, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }

    // Bar and grid are placed from 0, so rect has to start at the origin. Columns are a fifth of
    // the width rounded to a whole number: 256 / 5 = 51.2 gives 51, with dividers at 51, 102, 153
    // and 204 and a last column of 52.
    void gantt(QPainter &painter, const QRectF &rect)
    {
        const double w = rect.width(), h = rect.height();
        const double f = std::round(w / 5);
        painter.fillRect(QRectF(0, 0, w, 10), blue);
        QPainterPath strokes;
        for (int i = 1; i <= 5; ++i) {
            // Each dash stops 4 short of its column's edges: the first runs from 4 to 47, halfway
            // up the 10 high bar.
            strokes.moveTo((i - 1) * f + 4, 5);
            strokes.lineTo(i * f - 4, 5);
        }
        QPainterPath grid;
        grid.addRect(rect);
        for (int k = 1; k <= 4; ++k) {
            grid.moveTo(k * f, 0);
            grid.lineTo(k * f, h);
        }
        grid.moveTo(0, 10);
        grid.lineTo(w, 10);
        painter.strokePath(grid, QPen(grey, 1));
        painter.strokePath(strokes, QPen(Qt::white, 1));
    }

    // Drawn at double size and halved, so thick frames keep their proportion.
    void halvedShape(QPainter &painter, const QRectF &rect, const PMBranchStyle &style)
    {
        painter.save();
        painter.translate(rect.topLeft());
        painter.scale(0.5, 0.5);
        // Doubling the size cancels the scale, so the shape still fills rect while a frame width
        // of 8 comes out as 4.
        KPShapeDrawer::drawShapeWithFrame(painter, QRectF(QPointF(0, 0), rect.size() * 2), style);
        painter.restore();
    }

    void mindMap(QPainter &painter, const QRectF &rect, KPDocumentNode &document)
    {
        const auto &roots = document.rootBranches();
        // The calls to first() need an element in both lists; a document lacking either leaves the
        // picture transparent.
        if (roots.isEmpty() || roots.first()->branches().isEmpty())
            return;
        KPBranchNode *central = roots.first().get();
        const auto &children = central->branches();
        const QRectF inset = rect.adjusted(2, 6, -2, -6);
        const double x0 = inset.x(), y0 = inset.y(), W = inset.width(), H = inset.height();
        const QRectF centralFrame(0.325 * W, 0.35 * H, 0.35 * W, 0.3 * H);
        const QSizeF childSize(0.2 * W, 0.2 * H);
        // Even places lie left and odd ones right, which the choice of side below counts on. W is
        // 252 and H 180 here, so the first child stands at x 84 - 50.4 = 33.6.
        const QPointF origins[6] = { { W / 3 - 0.2 * W, y0 }, { 2 * W / 3, y0 }, { x0, 0.4 * H },
            { 0.8 * W, 0.4 * H }, { W / 3 - 0.2 * W, 0.8 * H }, { 2 * W / 3, 0.8 * H } };
        PMContext *context = document.defaultContext();
        const auto styleOf = [&](KPBranchNode *branch) {
            return PMStyle::styleWithContext<PMBranchStyle>(context, branch);
        };
        const auto centralStyle = styleOf(central);
        const auto firstStyle = styleOf(children.first().get());
        for (int i = 0; i < 6; ++i) {
            const auto childStyle = children.size() >= 6 ? styleOf(children[i].get()) : firstStyle;
            const QRectF child(origins[i], childSize);
            const bool unframed
                = (childStyle->branchLineDrawthrough() && childStyle->branchFrameLineWidth() == 0)
                || childStyle->branchFrameType() == 0 || childStyle->branchFrameType() == 24;
            // QRectF's top is its smaller y, so under the flipped painter an unframed child's line
            // ends at the lower edge of its place: y 6 instead of 24 for the first.
            const QPointF end(child.center().x(), unframed ? child.top() : child.center().y());
            if (childStyle->branchLineWidth() < 5)
                childStyle->setBranchLineWidth(5);
            if (childStyle->branchFrameLineWidth() < 2)
                childStyle->setBranchFrameLineWidth(2);
            const double side = i % 2 == 0 ? -0.0875 * W : 0.0875 * W;
            KPBranchLineDrawer::drawBranchLine(
                painter, QPointF(0.5 * W + side, 0.5 * H), end, *childStyle, 1, false);
        }
        centralStyle->setBranchFrameLineWidth(8);
        halvedShape(painter, centralFrame, *centralStyle);
        for (const QPointF origin : origins) {
            firstStyle->setBranchFrameLineWidth(8);
            halvedShape(painter, QRectF(origin, childSize), *firstStyle);
        }
    }

} // namespace stylepreview
} // namespace

QImage KPStylePreview::styleThumbnail(KPDocumentNode &document, qint32 layoutTag)
{
    QImage image(256, 192, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The sketches draw with the origin at the bottom left.
    painter.translate(0, image.height());
    painter.scale(1, -1);
    const QRectF rect(0, 0, 256, 192);
    switch (layoutTag) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 6:
        stylepreview::mindMap(painter, rect, document);
        break;
    case 200:
        // The grid's lines lie on whole coordinates, where antialiasing would smear a 1 wide pen
        // over two rows of pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        stylepreview::gantt(painter, rect);
        break;
    case 4:
    case 8:
    case 9:
    case 300:
    case 100:
    case 400:
    case 401:
    case 402:
    case 500:
    case 501:
        stylepreview::frame(painter, rect);
        break;
    // A tag with no case, such as 3, leaves the image transparent.
    default:
        break;
    }
    return image;
}
