/*
 * Turns a pattern number into a small image tile and wraps it as a texture brush. The table row
 * for the number gives size, line width, drawing and placement; draw paints it through TilePainter
 * at one pixel per point with y pointing up, then the finished tile is mirrored or turned if the
 * row asks for it, and enlarged last. Custom patterns skip the table. Separate helpers read a
 * painter's transform to find its scale and to undo a mirrored axis.
 */
#include "foundation/graphics/Hatch.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <array>
#include <cmath>

namespace {
namespace hatch {

    // A drawing that several rows can share. Percentage, Grid and Confetti also branch on the
    // pattern number, so moving their rows in the table changes what they draw. A new value needs
    // its own case in draw, which has no default.
    enum class Drawer {
        Horizontal,
        Vertical,
        UpwardDiagonal,
        Grid,
        DiagonalCross,
        Percentage,
        DashedDiagonal,
        DashedHorizontal,
        Confetti,
        ZigZag,
        Wave,
        DiagonalBrick,
        HorizontalBrick,
        Weave,
        Plaid,
        Divot,
        DottedDiamond,
        Shingle,
        Trellis,
        Sphere,
        Checkered,
        OutlinedDiamond,
        SolidDiamond,
    };
    // Applied to the finished tile, before enlarging. Mirrored swaps left and right, so an upward
    // diagonal becomes a downward one. Turned rotates by 90 degrees, which would exchange the
    // width and height of a tile that is not square; its one user, 33, is 8 by 8.
    enum class Placement { Plain, Mirrored, Turned };

    // The index of a row in the table is its pattern number, so the order of the rows must not
    // change.
    struct Row
    {
        double width, height, lineWidth;
        Drawer drawer;
        Placement placement = Placement::Plain;
    };

    using D = Drawer;
    constexpr Placement M = Placement::Mirrored;
    constexpr Placement T = Placement::Turned;

    // Tile size and line width in points, and how each pattern is drawn.
    const std::array<Row, 53> table { {
        { 8, 8, 1, D::Horizontal }, // 0 horizontal
        { 8, 8, 1, D::Vertical }, // 1 vertical
        { 8, 8, 1, D::UpwardDiagonal, M }, // 2 forward diagonal
        { 8, 8, 1, D::UpwardDiagonal }, // 3 backward diagonal
        { 8, 8, 1, D::Grid }, // 4 cross
        { 8, 8, 1, D::DiagonalCross }, // 5 diagonal cross
        { 8, 8, 1, D::Percentage }, // 6 5 %
        { 8, 5, 1, D::Percentage }, // 7 10 %
        { 2, 2, 1, D::Percentage }, // 8 20 %
        { 4, 2, 1, D::Percentage }, // 9 25 %
        { 4, 4, 1, D::Percentage }, // 10 30 %
        { 8, 8, 1, D::Percentage }, // 11 40 %
        { 8, 8, 1, D::Percentage }, // 12 50 %
        { 4, 4, 1, D::Percentage }, // 13 60 %
        { 4, 2, 1, D::Percentage }, // 14 70 %
        { 4, 4, 1, D::Percentage }, // 15 75 %
        { 8, 4, 1, D::Percentage }, // 16 80 %
        { 8, 8, 1, D::Percentage }, // 17 90 %
        { 4, 4, 1, D::UpwardDiagonal, M }, // 18 light downward diagonal
        { 4, 4, 1, D::UpwardDiagonal }, // 19 light upward diagonal
        { 4, 4, 2, D::UpwardDiagonal, M }, // 20 dark downward diagonal
        { 4, 4, 2, D::UpwardDiagonal }, // 21 dark upward diagonal
        { 8, 8, 3, D::UpwardDiagonal, M }, // 22 wide downward diagonal
        { 8, 8, 3, D::UpwardDiagonal }, // 23 wide upward diagonal
        { 4, 4, 1, D::Vertical }, // 24 light vertical
        { 4, 4, 1, D::Horizontal }, // 25 light horizontal
        { 2, 2, 1, D::Vertical }, // 26 narrow vertical
        { 2, 2, 1, D::Horizontal }, // 27 narrow horizontal
        { 4, 4, 2, D::Vertical }, // 28 dark vertical
        { 4, 4, 2, D::Horizontal }, // 29 dark horizontal
        { 4, 8, 1, D::DashedDiagonal, M }, // 30 dashed downward diagonal
        { 4, 8, 1, D::DashedDiagonal }, // 31 dashed upward diagonal
        { 8, 8, 1, D::DashedHorizontal }, // 32 dashed horizontal
        { 8, 8, 1, D::DashedHorizontal, T }, // 33 dashed vertical
        { 8, 8, 1, D::Confetti }, // 34 small confetti
        { 8, 8, 1, D::Confetti }, // 35 large confetti
        { 8, 4, 1, D::ZigZag }, // 36 zigzag
        { 8, 4, 1, D::Wave }, // 37 wave
        { 8, 8, 1, D::DiagonalBrick }, // 38 diagonal brick
        { 8, 8, 1, D::HorizontalBrick }, // 39 horizontal brick
        { 8, 8, 1, D::Weave }, // 40 weave
        { 8, 8, 1, D::Plaid }, // 41 plaid
        { 8, 8, 1, D::Divot }, // 42 divot
        { 8, 8, 1, D::Grid }, // 43 dotted grid
        { 8, 8, 1, D::DottedDiamond }, // 44 dotted diamond
        { 8, 8, 1, D::Shingle }, // 45 shingle
        { 4, 4, 1, D::Trellis }, // 46 trellis
        { 8, 8, 1, D::Sphere }, // 47 sphere
        { 4, 4, 1, D::Grid }, // 48 small grid
        { 4, 4, 1, D::Checkered }, // 49 small checker board
        { 8, 8, 1, D::Checkered }, // 50 large checker board
        { 8, 8, 1, D::OutlinedDiamond }, // 51 outlined diamond
        { 8, 8, 1, D::SolidDiamond }, // 52 solid diamond
    } };

    // Null outside 0 to 52. The sign is checked before the cast to size_t, which would turn a
    // negative number into a huge index.
    const Row *rowOf(qint32 pattern)
    {
        return pattern >= 0 && pattern < qint32(table.size()) ? &table[size_t(pattern)] : nullptr;
    }

    // Looks at the path as given, before stroke shifts it by half a point. A single coordinate
    // such as 3.5 sends the whole path to the strokePath branch.
    bool onWholePoints(const QPainterPath &path)
    {
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.x != std::floor(e.x) || e.y != std::floor(e.y))
                return false;
        }
        return true;
    }

    // Draws in tile coordinates with the current colour; lines run through
    // pixel centres, so a line at y = 0 fills the tile's bottom row.
    class TilePainter
    {
    public:
        // Keeps a reference to the painter, which must outlive it, and expects setColor before the
        // first drawing call that uses the colour.
        TilePainter(QPainter &painter, double width, double height, double lineWidth)
            : _p(painter)
            , _w(width)
            , _h(height)
            , _lw(lineWidth)
        {
        }

        void setColor(const QColor &color) { _color = color; }
        void background(const QColor &color) { _p.fillRect(QRectF(0, 0, _w, _h), color); }
        // Named by its lower left corner: pixel(0, 0) is the tile's bottom left one, because y
        // points up.
        void pixel(double x, double y) { block(x, y, 1, 1); }
        void block(double x, double y, double a, double b)
        {
            _p.fillRect(QRectF(x, y, a, b), _color);
        }
        // A negative width stands for the row's line width. Whole coordinates name pixels; the
        // shift by half a point puts the line on their centres.
        void stroke(const QPainterPath &path, double width = -1, Qt::PenStyle style = Qt::SolidLine)
        {
            const double lineWidth = width < 0 ? _lw : width;
            QPen pen(_color, lineWidth, style, Qt::SquareCap, Qt::MiterJoin);
            if (style == Qt::CustomDashLine)
                pen.setDashPattern({ 1, 1 });
            const QPainterPath centred = path.translated(0.5, 0.5);
            if (style != Qt::SolidLine || !onWholePoints(path)) {
                _p.strokePath(centred, pen);
                return;
            }
            // A line between whole points runs through pixel centres. Qt
            // draws a thin aliased line a pixel to the right of and below
            // such points, which moved every diagonal aside and broke it at
            // the tile's edge; its filled outline takes exactly the pixels
            // whose centres it covers.
            _p.fillPath(QPainterPathStroker(pen).createStroke(centred), _color);
        }
        // Both end pixels are covered, since the square cap adds half a line width at each end:
        // (5, 3) to (6, 3) at width 1 fills x from 5 to 7, two pixels.
        void line(double x1, double y1, double x2, double y2, double width = -1)
        {
            // A line of no length is the square of its cap (a path drops it).
            if (x1 == x2 && y1 == y2) {
                const double side = width < 0 ? _lw : width;
                block(x1 + 0.5 - side / 2, y1 + 0.5 - side / 2, side, side);
                return;
            }
            QPainterPath path(QPointF(x1, y1));
            path.lineTo(x2, y2);
            stroke(path, width);
        }
        void fill(const QPainterPath &path) { _p.fillPath(path, _color); }
        void antialias(bool on) { _p.setRenderHint(QPainter::Antialiasing, on); }

        double w() const { return _w; }
        double h() const { return _h; }
        double lw() const { return _lw; }

    private:
        QPainter &_p;
        double _w, _h, _lw;
        QColor _color;
    };

    // Even rows, counted from the bottom, start at x = 1 and odd rows at 0: width 8 gives 1, 3, 5,
    // 7 and then 0, 2, 4, 6.
    void checkerRows(TilePainter &t, double width, double rows)
    {
        for (int y = 0; y < rows; ++y) {
            for (int x = (y % 2 == 0) ? 1 : 0; x < width; x += 2)
                t.pixel(x, y);
        }
    }

    void percentage(TilePainter &t, qint32 pattern)
    {
        const double w = t.w(), h = t.h();
        // Both share six dots of sixteen. Pattern 10 draws them in the fore colour (37.5 %), 13 in
        // the back colour, which leaves ten of sixteen in the fore colour (62.5 %).
        if (pattern == 10 || pattern == 13) {
            for (const QPointF p : { QPointF(0, 0), QPointF(2, 0), QPointF(0, 2), QPointF(2, 2),
                     QPointF(1, 3), QPointF(3, 1) })
                t.pixel(p.x(), p.y());
        } else if (pattern == 11 || pattern == 12) {
            checkerRows(t, w, h);
            // The checkerboard takes 32 of 64 pixels in the back colour. Pattern 11 adds two more,
            // so 30 stay in the fore colour against 32 for pattern 12.
            if (pattern == 11) {
                t.pixel(1, 1);
                t.pixel(5, 5);
            }
        } else {
            // Two dots, half a tile apart in both directions, so that repeats form a staggered
            // lattice. Truncation keeps them on whole pixels: height 5 gives row 2, not 2.5.
            t.pixel(0, std::trunc(h / 2));
            t.pixel(std::trunc(w / 2), 0);
        }
    }

    // Builds a thick diagonal from parallel lines one pixel wide, each shifted right by one. The
    // width serves as height too, so the tile must be square.
    void upwardDiagonal(TilePainter &t)
    {
        const double w = t.w();
        const int lines = int(t.lw());
        for (int f = 0; f < lines; ++f)
            t.line(f, 0, w, w - f, 1);
        // A shifted line leaves at the right edge before reaching the top; its remainder belongs
        // in the upper left corner. With width 8 and three lines, f = 1 ends at (8, 7) and g = 1
        // adds pixel (0, 7), while g = 2 adds (0, 6) to (1, 7). Without these, repeated tiles
        // would show notches in the stripe.
        for (int g = 1; g < lines; ++g)
            t.line(0, w - g, g - 1, w - 1, 1);
    }

    // Expects the background painted and the colour set. Lines may run to w or h, one pixel past
    // the tile: the image clips them, and that pixel is the first of the next repeat.
    void draw(TilePainter &t, qint32 pattern, Drawer drawer)
    {
        const double w = t.w(), h = t.h();
        const float m = float(w) / 2;
        switch (drawer) {
        case Drawer::Horizontal:
            t.line(0, 0, w, 0);
            break;
        case Drawer::Vertical:
            // The width serves as height, which holds because the rows with this drawing are
            // square.
            t.line(0, 0, 0, w);
            break;
        case Drawer::Grid: {
            // One upright line at the left and one level line at the top; the neighbouring tiles
            // supply the other two sides. The half point in e sends both through strokePath.
            // Pattern 43 dashes them and starts the upright one a point higher.
            const double e = w - 0.5;
            QPainterPath first(QPointF(0, pattern == 43 ? 1 : 0));
            first.lineTo(0, e);
            t.stroke(first, -1, pattern == 43 ? Qt::CustomDashLine : Qt::SolidLine);
            QPainterPath second(QPointF(0, e));
            second.lineTo(e, e);
            t.stroke(second, -1, pattern == 43 ? Qt::CustomDashLine : Qt::SolidLine);
            break;
        }
        case Drawer::UpwardDiagonal:
            upwardDiagonal(t);
            break;
        case Drawer::DiagonalCross:
            t.line(0, 0, w, h);
            t.line(w, 0, 0, h);
            break;
        case Drawer::Percentage:
            percentage(t, pattern);
            break;
        case Drawer::DashedDiagonal:
            // Covers the upper half alone: in a 4 by 8 tile from (0, 4) to (4, 8), at 45 degrees.
            // The empty lower half is the gap between dashes.
            t.line(0, float(h) / 2, w, h);
            break;
        case Drawer::DashedHorizontal: {
            // Two staggered dashes of half a tile: height 8 gives k = 3, so x 4 to 7 at y = 3 and
            // x 0 to 3 at y = 7.
            const float k = float(h) / 2 - 1;
            t.line(k + 1, k, w - 1, k);
            t.line(0, h - 1, k, h - 1);
            break;
        }
        case Drawer::Confetti:
            if (pattern == 34) {
                for (const QPointF p : { QPointF(0, 0), QPointF(3, 1), QPointF(6, 2), QPointF(2, 3),
                         QPointF(7, 4), QPointF(4, 5), QPointF(1, 6), QPointF(5, 7) })
                    t.pixel(p.x(), p.y());
            } else {
                for (const QPointF p : { QPointF(0, 0), QPointF(2, 2), QPointF(5, 1), QPointF(6, 4),
                         QPointF(4, 6), QPointF(1, 5) })
                    t.block(p.x(), p.y(), 2, 2);
            }
            break;
        case Drawer::ZigZag:
            // The second line ends at x = w, which is column 0 of the next tile, where that tile's
            // first line starts.
            t.line(0, 0, m - 1, h - 1);
            t.line(m + 1, h - 1, w, 0);
            break;
        case Drawer::Wave:
            for (const QPointF p : { QPointF(1, 0), QPointF(2, 0), QPointF(0, 1), QPointF(3, 1),
                     QPointF(6, 1), QPointF(4, 2), QPointF(5, 2) })
                t.pixel(p.x(), p.y());
            break;
        case Drawer::HorizontalBrick: {
            QPainterPath path;
            // In an 8 by 8 tile the rectangle gives level joints at y = 3 and y = 7 and an upright
            // one at x = 0; its right side falls on the next tile. The extra joint at x = 4 below
            // shifts each course by half a brick.
            path.addRect(QRectF(0, 3, w, h - 4));
            path.moveTo(w / 2, 0);
            path.lineTo(w / 2, 3);
            t.stroke(path);
            break;
        }
        case Drawer::DiagonalBrick:
            t.line(0, 0, w - 1, h - 1);
            t.line(0, h - 1, (w - 1) / 2, (h - 1) / 2);
            break;
        case Drawer::Weave: {
            // Fixed coordinates for an 8 by 8 tile: they do not follow the table if its size
            // changes. Each moveTo starts a separate strand.
            QPainterPath path(QPointF(0, 7.5));
            path.lineTo(3.5, 4);
            path.moveTo(0, 3.5);
            path.lineTo(2, 1.5);
            path.lineTo(6, 5.5);
            path.lineTo(4, 7.5);
            path.lineTo(3, 6);
            path.moveTo(5, 0);
            path.lineTo(8, 3.5);
            path.lineTo(7, 4.5);
            path.moveTo(7, 0);
            path.lineTo(7, 0);
            t.stroke(path);
            break;
        }
        case Drawer::Trellis:
            t.block(0, 0, 2, 1);
            t.block(w / 2, h / 2, 2, 1);
            break;
        case Drawer::Sphere: {
            // The drawing colour is the back colour here, so the two 3 by 3 blocks are openings in
            // a ground of the fore colour.
            QPainterPath blocks;
            blocks.addRect(QRectF(1, 1, 3, 3));
            blocks.addRect(QRectF(5, 5, 3, 3));
            t.fill(blocks);
            for (const QPointF p : { QPointF(0, 0), QPointF(0, 4), QPointF(4, 4), QPointF(4, 0) })
                t.line(p.x(), p.y(), p.x(), p.y(), 1);
            t.line(5, 3, 6, 3, 1);
            t.line(1, 7, 2, 7, 1);
            break;
        }
        case Drawer::Checkered:
            t.block(0, 0, w / 2, h / 2);
            t.block(w / 2, h / 2, w / 2, h / 2);
            break;
        case Drawer::OutlinedDiamond:
            t.line(0, 0, w, h);
            t.line(1, h, w, 1);
            break;
        case Drawer::SolidDiamond: {
            // Two triangles with their bases at the side edges; the right one joins the left one
            // of the next tile into a diamond. fill does not add the half point that stroke adds,
            // so these coordinates carry their own halves.
            QPainterPath left(QPointF(-0.5, 0.5));
            left.lineTo(2.5, m - 0.5);
            left.lineTo(-0.5, h - 1.5);
            left.closeSubpath();
            QPainterPath right(QPointF(w, 0.5));
            right.lineTo(m + 0.5, m - 0.5);
            right.lineTo(w, h - 1.5);
            right.closeSubpath();
            t.fill(left);
            t.fill(right);
            break;
        }
        case Drawer::DottedDiamond:
            for (const QPointF p : { QPointF(0, 0), QPointF(0, m), QPointF(m, m), QPointF(m, 0),
                     QPointF(m / 2, m / 2), QPointF(m / 2 + m, m / 2 + m) })
                t.pixel(p.x(), p.y());
            break;
        case Drawer::Shingle: {
            QPainterPath path(QPointF(0, 0));
            path.lineTo(m, m - 0.5);
            path.lineTo(w, 0.5);
            t.stroke(path);
            t.line(m + 0.5, m, m + 0.5, m + 1);
            t.pixel(1, h - 1);
            t.pixel(2, h - 1);
            t.pixel(3, h - 2);
            break;
        }
        case Drawer::Divot:
            // Two small chevrons, half a tile apart and facing opposite ways: with m = 4 the
            // second is (4, 4), (3, 5), (4, 6).
            for (const QPointF p : { QPointF(0, 0), QPointF(1, 1), QPointF(0, 2), QPointF(m, m),
                     QPointF(m - 1, m + 1), QPointF(m, m + 2) })
                t.pixel(p.x(), p.y());
            break;
        case Drawer::Plaid:
            checkerRows(t, w, m);
            t.block(0, m, m, m);
            break;
        }
    }

    // Colours of the background and the drawing: some patterns draw the back
    // colour on the fore colour.
    bool inverted(qint32 pattern, Drawer drawer)
    {
        return (drawer == Drawer::Percentage && pattern >= 11) || drawer == Drawer::Trellis
            || drawer == Drawer::Sphere;
    }

    QImage tileImage(double width, double height, int scale)
    {
        QImage image(int(scale * width), int(scale * height), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }

    // Every tile pixel becomes a scale × scale block, without smoothing.
    QImage scaled(const QImage &tile, int scale)
    {
        if (scale <= 1)
            return tile;
        QImage image
            = tile.scaled(tile.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Keeps the size in points: an 8 by 8 tile at scale 2 has 16 by 16 pixels and still
        // measures 8 by 8.
        image.setDevicePixelRatio(scale);
        return image;
    }

    // A fill whose second colour was never set hands over no colour: that
    // part of the tile stays clear rather than painting Qt's black.
    QColor paintable(const QColor &color)
    {
        return color.isValid() ? color : QColor(Qt::transparent);
    }

    // Tile coordinates: origin at the lower left, y up.
    void beginTile(QPainter &painter, double height)
    {
        // The order matters: together the two calls send y to height - y, so y = 0 lands on the
        // image's lower edge. Scaling first would move the tile out of the image.
        painter.translate(0, height);
        painter.scale(1, -1);
    }

} // namespace hatch
} // namespace

double Hatch::widthForHatch(qint32 pattern)
{
    const auto *row = hatch::rowOf(pattern);
    // 0 marks a number outside the table, although imageWithHatchPattern still returns a 16 by 16
    // tile for it.
    return row ? row->width : 0;
}

double Hatch::heightForHatch(qint32 pattern)
{
    const auto *row = hatch::rowOf(pattern);
    return row ? row->height : 0;
}

double Hatch::lineWidthForHatch(qint32 pattern)
{
    const auto *row = hatch::rowOf(pattern);
    return row ? row->lineWidth : 0;
}

QImage Hatch::imageWithHatchPattern(
    qint32 pattern, const QColor &fore, const QColor &back, int scale)
{
    const hatch::Row *row = hatch::rowOf(pattern);
    if (!row) {
        // No drawing of its own: purple dots say so.
        QImage dots = hatch::tileImage(16, 16, 1);
        QPainter painter(&dots);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(128, 0, 128));
        painter.drawEllipse(QRectF(4, 4, 8, 8));
        painter.end();
        return hatch::scaled(dots, scale);
    }
    QImage tile = hatch::tileImage(row->width, row->height, 1);
    {
        // The inner block ends the painter before the tile is mirrored, turned or scaled. The
        // TilePainter is declared after it and so is destroyed first, while its reference still
        // holds.
        QPainter painter(&tile);
        hatch::beginTile(painter, row->height);
        hatch::TilePainter drawing(painter, row->width, row->height, row->lineWidth);
        // Smooths patterns 2, 3 and 5; the other diagonals keep hard pixels. It is set before
        // drawing because a render hint affects later calls alone.
        drawing.antialias(
            ((pattern == 2 || pattern == 3) && row->drawer == hatch::Drawer::UpwardDiagonal)
            || row->drawer == hatch::Drawer::DiagonalCross);
        const bool swap = hatch::inverted(pattern, row->drawer);
        drawing.background(hatch::paintable(swap ? fore : back));
        drawing.setColor(hatch::paintable(swap ? back : fore));
        hatch::draw(drawing, pattern, row->drawer);
    }
    // Partners are the same drawing mirrored or turned as a whole tile, so
    // that they match pixel for pixel.
    if (row->placement == hatch::Placement::Mirrored)
        tile = tile.mirrored(true, false);
    else if (row->placement == hatch::Placement::Turned)
        tile = tile.transformed(QTransform().rotate(90));
    return hatch::scaled(tile, scale);
}

void Hatch::drawHatchPattern(
    QPainter &painter, qint32 pattern, const QColor &fore, const QColor &back)
{
    painter.drawImage(QPointF(0, 0), imageWithHatchPattern(pattern, fore, back));
}

QImage Hatch::imageWithCustomHatch(
    qint32 pattern, const QColor &fore, const QColor &back, int scale)
{
    QImage tile = hatch::tileImage(3, 3, 1);
    // 101 is the one number with a drawing; others give a clear 3 by 3 tile. The three dots in the
    // back colour have x + y equal to 1 or 4, so they form a diagonal that continues from tile to
    // tile.
    if (pattern == 101) {
        QPainter painter(&tile);
        hatch::beginTile(painter, 3);
        painter.fillRect(QRectF(0, 0, 3, 3), hatch::paintable(fore));
        for (const QPointF p : { QPointF(1, 0), QPointF(0, 1), QPointF(2, 2) })
            painter.fillRect(QRectF(p, QSizeF(1, 1)), hatch::paintable(back));
    }
    return hatch::scaled(tile, scale);
}

qreal Hatch::deviceScaleOf(const QPainter &painter)
{
    const QTransform &transform = painter.deviceTransform();
    // These are the lengths of the transformed unit vectors, so turning does not change them: a
    // scale of 2 turned by 90 degrees has m11 = 0 and m12 = 2, still length 2. The larger axis
    // wins.
    return std::max(
        std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22()));
}

QBrush Hatch::uprightFor(const QPainter &painter, QBrush brush)
{
    const QTransform &transform = painter.deviceTransform();
    // A turned painter has no up to keep; none of the map's painters turns.
    if (transform.m12() != 0 || transform.m21() != 0)
        return brush;
    // The signs count, not the sizes. A painter with a negative m22 gives the brush a scale of (1,
    // -1); the two flips cancel and the pattern stands upright. setTransform replaces a transform
    // the brush already had.
    const qreal x = transform.m11() < 0 ? -1 : 1;
    const qreal y = transform.m22() < 0 ? -1 : 1;
    if (x < 0 || y < 0)
        brush.setTransform(QTransform::fromScale(x, y));
    return brush;
}

QBrush Hatch::colorWithHatch(
    qint32 pattern, const QColor &fore, const QColor &back, qreal deviceScale)
{
    // Enlarges by 2 at most: 1.25 and 3 both give the doubled tile, 1 or less the plain one.
    return QBrush(imageWithHatchPattern(pattern, fore, back, deviceScale > 1 ? 2 : 1));
}

QBrush Hatch::colorWithCustomHatch(
    qint32 pattern, const QColor &fore, const QColor &back, qreal deviceScale)
{
    return QBrush(imageWithCustomHatch(pattern, fore, back, deviceScale > 1 ? 2 : 1));
}
