/*
 * Runs a colour well with two click areas: a swatch that opens the shared colour grid, and a wheel
 * icon that activates the well for the colour dialog. The cell does the drawing and hit testing
 * and remembers where a press began; the widget feeds it mouse events and repaints. A release on
 * the segment that was pressed records it in the cell and then calls selectedSegment, which acts
 * on it. The grid is shared between wells, so a well makes itself the delegate before opening it
 * and receives the pick through colorControllerDidChooseColor.
 */
#include "widgets/QNPaletteColorWell.h"

#include "foundation/graphics/KPColorComparing.h"
#include "foundation/system/NSWorkspaceEx.h"
#include "platform/Bundle.h"

#include <QApplication>
#include <QColorDialog>
#include <QConicalGradient>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

// Walks the segments from the left, adding up their widths from x = 0. Rectangle edges count as
// inside, so a point exactly on a border belongs to the left segment. Points beyond the last
// segment, above or below give -1.
int QNColorPickerSegmentedCell::segmentAtPoint(QPointF point) const
{
    qreal x = 0;
    for (int segment = 0; segment < segmentCount(); ++segment) {
        const QRectF frame(x, 0, widthForSegment(segment), segmentHeight);
        if (frame.contains(point))
            return segment;
        x += widthForSegment(segment);
    }
    return -1;
}

// A press outside the segments leaves the highlight as it was, which after stopTracking is -1.
void QNColorPickerSegmentedCell::startTracking(QPointF point)
{
    if (const int segment = segmentAtPoint(point); segment >= 0)
        _highlightedSegment = segment;
    _savedHighlightedSegment = _highlightedSegment;
}

// The highlight holds only over the segment where the press began. Press on 0 and drag to 1: the
// highlight becomes 1, differs from the saved 0 and drops to -1, so the result is true. Further
// moves within 1 end at -1 again and return false, sparing a repaint; going back to 0 restores it.
bool QNColorPickerSegmentedCell::continueTracking(QPointF point)
{
    const int before = _highlightedSegment;
    if (const int segment = segmentAtPoint(point); segment >= 0)
        _highlightedSegment = segment;
    if (_highlightedSegment != _savedHighlightedSegment)
        _highlightedSegment = -1;
    return before != _highlightedSegment;
}

void QNColorPickerSegmentedCell::stopTracking()
{
    _highlightedSegment = -1;
    _savedHighlightedSegment = -1;
}

void QNColorPickerSegmentedCell::draw(
    QPainter &painter, const QRectF &bounds, const QColor &color, bool enabled) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        painter.setOpacity(0.5);
    // The half-point inset puts a stroke of width 1 on whole pixels: bounds 68 wide give a frame
    // from 0.5 to 67.5.
    const QRectF frame = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, 4, 4);
    painter.setClipPath(outline);
    painter.fillPath(outline, QApplication::palette().color(QPalette::Button));

    QPainterPath separators;
    qreal x = frame.x();
    for (int segment = 0; segment < segmentCount(); ++segment) {
        qreal width = widthForSegment(segment);
        // Each segment but the last is widened by one point to take in its separator.
        if (segment + 1 < segmentCount())
            width += 1;
        // drawSegment changes pen, brush and clip; saving around it keeps these from reaching the
        // next segment.
        painter.save();
        drawSegment(painter, segment, QRectF(x, frame.y(), width, frame.height()), color);
        painter.restore();
        x += width;
        if (segment + 1 < segmentCount()) {
            separators.moveTo(x - frame.x(), frame.top());
            separators.lineTo(x - frame.x(), frame.bottom());
        }
    }
    // A stroke lies half outside its path, so the clip to the outline has to go first or the
    // border would lose its outer half.
    painter.setClipping(false);
    const QPalette palette = QApplication::palette();
    const bool strong = NSWorkspaceEx::accessibilityDisplayShouldIncreaseContrast();
    // The secondary label colour, else the fainter tertiary one.
    QColor line = palette.color(strong ? QPalette::WindowText : QPalette::Mid);
    if (strong)
        line.setAlphaF(0.55f);
    painter.strokePath(outline, QPen(line, strong ? 2 : 1));
    painter.strokePath(separators, QPen(line, 1));
    painter.restore();
}

QPainterPath QNColorPickerSegmentedCell::focusRingMaskWithFrame(const QRectF &frame) const
{
    QPainterPath mask;
    mask.addRoundedRect(frame, 3, 3);
    return mask;
}

void QNColorPickerSegmentedCell::drawFocusRingMaskWithFrame(
    QPainter &painter, const QRectF &frame) const
{
    // A stroke of width 2 reaches 1 to either side of its path, so the path is drawn in by 1 to
    // keep the ring within the bounds.
    const QRectF bounds = focusRingMaskBoundsForFrame(frame).adjusted(1, 1, -1, -1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(focusRingMaskWithFrame(bounds),
        QPen(QApplication::palette().color(QPalette::Highlight), 2));
    painter.restore();
}

void QNColorPickerSegmentedCell::drawSegment(
    QPainter &painter, int segment, const QRectF &f, const QColor &color) const
{
    const qreal midY = f.center().y();
    if (segment == 0) {
        // The swatch, its left corners rounded.
        QPainterPath shape;
        shape.moveTo(f.right(), f.top());
        shape.lineTo(f.right(), f.bottom());
        shape.lineTo(f.left() + 3, f.bottom());
        // Qt measures angles counter-clockwise from three o'clock: from 270, the bottom, a sweep
        // of -90 ends at 180, the left side. The next arc goes on from there to the top.
        shape.arcTo(QRectF(f.left(), f.bottom() - 6, 6, 6), 270, -90);
        shape.arcTo(QRectF(f.left(), f.top(), 6, 6), 180, -90);
        shape.closeSubpath();
        // An invalid QColor reports full alpha, so validity is asked first; without that test an
        // unset colour would be painted as opaque black.
        if (color.isValid() && color.alphaF() >= 1) {
            painter.fillPath(shape, color);
        } else if (!color.isValid() || KPColorComparing::isTransparent(color)) {
            // No fill at all, or a colour never set, shows as the sign for no
            // colour, white and crossed, not as the black Qt paints for either.
            painter.fillPath(shape, Qt::white);
            // Intersecting keeps the rounded outline clip that draw has set, and the crossing
            // lines stay inside both shapes.
            painter.setClipPath(shape, Qt::IntersectClip);
            painter.setPen(QPen(QColor(Qt::lightGray), 1));
            painter.drawLine(f.topLeft(), f.bottomRight());
            painter.drawLine(f.bottomLeft(), f.topRight());
        } else {
            // Blended towards black by its transparency, with the lower right
            // triangle in the colour itself so the transparency shows.
            const float alpha = color.alphaF();
            // For pure red at alpha 0.5 this fills with red 0.5. The triangle, painted over it in
            // the half transparent colour, comes to 0.5 + 0.5 * 0.5 = 0.75, so the two halves
            // differ.
            painter.fillPath(shape,
                QColor::fromRgbF(
                    color.redF() * alpha, color.greenF() * alpha, color.blueF() * alpha));
            QPainterPath triangle;
            triangle.moveTo(f.left() + 3, f.bottom());
            triangle.lineTo(f.right(), f.bottom());
            triangle.lineTo(f.right(), f.top());
            triangle.closeSubpath();
            painter.fillPath(triangle, color);
        }
        if (_mouseInside) {
            QPainterPath disc;
            // These x values are fixed, not taken from f: disc and chevron are both centred on x =
            // 35. They must be changed by hand if the swatch moves or its width changes.
            disc.addRoundedRect(QRectF(28.5, midY - 6.5, 13, 13), 6.5, 6.5);
            painter.fillPath(disc, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.6f));
            QPainterPath chevron;
            chevron.moveTo(31.75, midY - 1.5);
            chevron.lineTo(35, midY + 1.5);
            chevron.lineTo(38.25, midY - 1.5);
            painter.strokePath(chevron, QPen(Qt::white, 1));
        }
        return;
    }
    // Uniting the rounded rectangle with a plain one over its left half squares the left corners,
    // where the segment meets the separator, and leaves the right ones round.
    if (_selectedSegment == 1) {
        QPainterPath shape;
        shape.addRoundedRect(f, 3, 3);
        QPainterPath square;
        square.addRect(f.adjusted(0, 0, -f.width() / 2, 0));
        painter.fillPath(shape.united(square), QApplication::palette().color(QPalette::Highlight));
    }
    // The colour dialog's symbol: a small colour wheel.
    const QRectF icon(48 + 2, midY - 8 + 2, 12, 12);
    // Seven stops for six hues: i % 6 brings the last stop back to hue 0, the same red as the
    // first, so the wheel closes without a seam.
    QConicalGradient wheel(icon.center(), 0);
    for (int i = 0; i <= 6; ++i)
        wheel.setColorAt(i / 6.0, QColor::fromHsvF(float(i % 6) / 6.0f, 1, 1));
    painter.setBrush(wheel);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 0.5));
    painter.drawEllipse(icon);
}

QNPaletteColorWell::QNPaletteColorWell(QWidget *parent)
    : QNAbstractColorWell(parent)
{
    setFixedSize(68, 22);
    // Without tracking, move events come only while a button is down, and the hover disc would not
    // appear.
    setMouseTracking(true);
}

// The shared grid must not keep a destroyed well as its delegate. Another well may have taken over
// since, and its claim is left alone.
QNPaletteColorWell::~QNPaletteColorWell()
{
    KPColorsGridController *grid = KPColorsGridController::sharedColorController();
    if (grid->delegate() == this)
        grid->setDelegate(nullptr);
}

QString QNPaletteColorWell::toolTipForSegment(int segment)
{
    const platform::Bundle &bundle = platform::Bundle::main();
    return segment == 0
        ? bundle.localizedString(QStringLiteral("Click to choose a color."))
        : bundle.localizedString(QStringLiteral("Click to show more colors or create your own."));
}

// Drops fully transparent colours and those the list already contains, then sorts from dark to
// light by HSV value. The sort is stable: values 0.9, 0.2, 0.9 become 0.2, 0.9, 0.9 with the two
// equal ones in their first order.
QList<QColor> QNPaletteColorWell::paletteFromUsedColors(const QList<QColor> &usedColors)
{
    QList<QColor> palette;
    for (const QColor &color : usedColors)
        if (color.alphaF() > 0 && !KPColorComparing::containsColor(palette, color))
            palette.append(color);
    std::stable_sort(palette.begin(), palette.end(),
        [](const QColor &a, const QColor &b) { return a.valueF() < b.valueF(); });
    return palette;
}

// An explicit palette wins, then the nearest source among this object and its parents, then the
// lookup function. The first source found ends the search even if it yields no colours. With
// _useExtraColors off, a source gives an empty list, whereas nullopt means that nobody could
// answer.
std::optional<QList<QColor>> QNPaletteColorWell::customPalette() const
{
    if (_customPalette)
        return _customPalette;
    for (const QObject *object = this; object; object = object->parent()) {
        if (const auto *source = dynamic_cast<const QNUsedColorsSource *>(object))
            return paletteFromUsedColors(_useExtraColors ? source->usedColors() : QList<QColor>());
    }
    if (_usedColorsLookup) {
        if (const auto used = _usedColorsLookup(this))
            return paletteFromUsedColors(_useExtraColors ? *used : QList<QColor>());
    }
    return std::nullopt;
}

void QNPaletteColorWell::setSelectedSegment(int segment)
{
    _cell.setSelectedSegment(segment);
    update();
}

void QNPaletteColorWell::activate(bool exclusive)
{
    QNAbstractColorWell::activate(exclusive);
    setSelectedSegment(1);
}

void QNPaletteColorWell::deactivate()
{
    QNAbstractColorWell::deactivate();
    // The panel is shared, so hiding it here hides it for whichever well is using it.
    if (hasSharedColorPanel())
        sharedColorPanel()->hide();
    setSelectedSegment(-1);
}

// Acts on the segment already stored in the cell, so the caller must set that first. Any segment
// but 0 closes this well's own grid and activates the well.
void QNPaletteColorWell::selectedSegment()
{
    KPColorsGridController *grid = KPColorsGridController::sharedColorController();
    if (_cell.selectedSegment() != 0) {
        if (grid->isActive() && grid->delegate() == this)
            grid->close(this);
        _enableColorChoose = !_enableColorChoose;
        activate(true);
        return;
    }
    // The stored segment has been tested by now, which matters because deactivate resets it to -1.
    // An open grid is closed before this well replaces the delegate, so the closing still happens
    // under the former one.
    if (isActive())
        deactivate();
    if (grid->isActive())
        grid->close(this);
    grid->setDelegate(this);
    // A document that uses no colour yet has no group of its own: the
    // palette shows the default swatches alone.
    if (const auto palette = customPalette(); palette && !palette->isEmpty()) {
        QVariantList colors;
        for (const QColor &color : *palette)
            colors.append(color);
        grid->setItems(
            { QVariantMap { { QStringLiteral("Items"), KPColorsGridController::defColorItems() },
                  { QStringLiteral("Name"), QStringLiteral("Default") } },
                QVariantMap { { QStringLiteral("Items"),
                                  KPColorsGridController::itemsFromColorslist(colors) },
                    { QStringLiteral("Name"), QStringLiteral("Document") } } });
    }
    grid->editColorWithPositioningView(color(), this);
}

// The grid calls this on the delegate set in selectedSegment. One pick is enough: the well takes
// the colour and the grid closes.
void QNPaletteColorWell::colorControllerDidChooseColor(
    KPColorsGridController *controller, const QColor &color)
{
    setColor(color);
    controller->close(this);
}

bool QNPaletteColorWell::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        qreal right = 0;
        for (int segment = 0; segment < _cell.segmentCount(); ++segment) {
            right += _cell.widthForSegment(segment);
            // The first segment whose right edge lies beyond the pointer is the one under it; only
            // x is compared. If there is none, the base class handles the event.
            if (right > help->pos().x()) {
                QToolTip::showText(help->globalPos(), toolTipForSegment(segment), this);
                return true;
            }
        }
    }
    return QNAbstractColorWell::event(event);
}

void QNPaletteColorWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    _cell.draw(painter, rect(), color(), isEnabled());
    // It takes the keyboard from Tab: a keyboard user must see it has it.
    if (hasFocus())
        _cell.drawFocusRingMaskWithFrame(painter, rect());
}

// Only notes where the press began; nothing opens before the release.
void QNPaletteColorWell::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    _cell.startTracking(event->position());
    update();
}

void QNPaletteColorWell::mouseMoveEvent(QMouseEvent *event)
{
    // Only the swatch reacts to hovering, over the widget's full height, and a repaint follows
    // only when the pointer enters or leaves it.
    const bool inside
        = QRectF(0, 0, _cell.widthForSegment(0), height()).contains(event->position());
    if (inside != _cell.mouseInside()) {
        _cell.setMouseInside(inside);
        update();
    }
    // In a move event button() names no button, so the held ones are read from buttons().
    if ((event->buttons() & Qt::LeftButton) && _cell.continueTracking(event->position()))
        update();
}

// No move event follows once the pointer is outside, so the hover mark has to be cleared here or
// the disc would stay.
void QNPaletteColorWell::leaveEvent(QEvent *event)
{
    if (_cell.mouseInside()) {
        _cell.setMouseInside(false);
        update();
    }
    QNAbstractColorWell::leaveEvent(event);
}

void QNPaletteColorWell::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // Read before stopTracking, which resets it to -1. A press and release both outside the
    // segments would then compare equal at -1, which is why under < 0 is tested as well.
    const int saved = _cell.savedHighlightedSegment();
    const int under = _cell.segmentAtPoint(event->position());
    _cell.stopTracking();
    // A click counts on the segment where it began and ended.
    if (under < 0 || under != saved) {
        update();
        return;
    }
    // Stored before the call because selectedSegment reads it back; that call may change it again
    // through activate or deactivate.
    _cell.setSelectedSegment(under);
    selectedSegment();
    update();
}
