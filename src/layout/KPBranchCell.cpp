/*
 * Measures and paints one topic. layout() calls reload() to bring the style and subcells in line
 * with the model, then sizes the title, lines up the row, places the picture, adds padding and
 * frame, and finally stores the box frame, the bounds and the frame size. boxFrame(), bodyFrame()
 * and the style expressions answer from those stored results. The style and its layout values are
 * shared with the enclosing subtree cell when both stand for the same node. display() paints the
 * subcells around the cell's own drawing, and invalidation is handed down to them.
 */
#include "layout/KPBranchCell.h"

#include "foundation/QNLogger.h"
#include "layout/KPBranchDropCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPIconsCell.h"
#include "layout/KPInfoCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPNumberingCell.h"
#include "layout/KPPictureCell.h"
#include "layout/KPSelectionCell.h"
#include "layout/KPShapeDrawer.h"
#include "layout/KPTimelineBranchCell.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPPictureNode.h"
#include "model/KPTextNode.h"
#include "platform/Assertion.h"
#include "properties/PMDefinition.h"
#include "properties/PMReference.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <QPainter>
#include <cmath>

namespace branchcell_cpp {
// The text system measures nothing wider or taller.
constexpr double maxTitleExtent = 1000;
// Picture positions: bit 8 beside the title, 8 itself on its left.
constexpr qint64 besideTitle = 0x08;
constexpr qint64 pictureLeft = 8;
} // namespace branchcell_cpp

using namespace branchcell_cpp;

// The names are registered once per process, when the first topic is made, because the static's
// initializer runs a single time. The methods are given as strings, so renaming one of them in
// KPBranchCellProperties means changing its string here too; the compiler will not notice.
KPBranchCell::KPBranchCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node)
    : KPLayoutCell(context, parent, node)
{
    static const bool registered = [] {
        const QMetaObject *properties = &KPBranchCellProperties::staticMetaObject;
        PMReference::registerProperty(
            QStringLiteral("branchshape.height"), properties, "propBranchShapeHeight");
        PMReference::registerProperty(
            QStringLiteral("branchtext.height"), properties, "propBranchTextHeight");
        PMReference::registerProperty(
            QStringLiteral("branch.height"), properties, "propBranchHeight");
        PMReference::registerProperty(
            QStringLiteral("branch.width"), properties, "propBranchWidth");
        return true;
    }();
    Q_UNUSED(registered);
}

// The object holds a plain pointer back to this cell, which owns it, so it must not be used after
// the cell is gone.
QObject *KPBranchCell::propertyObject()
{
    if (!_propertyObject)
        _propertyObject = std::make_unique<KPBranchCellProperties>(this);
    return _propertyObject.get();
}

// An expression evaluated during layout() may ask for a measure of the very topic being laid out.
// Returning here breaks that loop, and the caller goes on with whatever was stored before.
void KPBranchCell::layoutBounds()
{
    if (layoutInProgress()) {
        PMDefinition::logger().error(QStringLiteral("PROPERTY FOR LAYOUT %1 DEPENDS ON LAYOUT %2")
                                         .arg(QStringLiteral("KPBranchCell"), node()->uniqueId()));
        return;
    }
    performLayoutIfNeeded();
}

double KPBranchCellProperties::propBranchShapeHeight() const
{
    _cell->layoutBounds();
    return _cell->boxFrame().height();
}

double KPBranchCellProperties::propBranchTextHeight() const
{
    _cell->layoutBounds();
    KPTextCell *title = _cell->titleCell();
    return title ? title->bounds().height() : 0;
}

double KPBranchCellProperties::propBranchHeight() const
{
    _cell->layoutBounds();
    return _cell->bounds().height();
}

double KPBranchCellProperties::propBranchWidth() const
{
    _cell->layoutBounds();
    return _cell->bounds().width();
}

// The body runs before the members are destroyed, so the subcells are still alive when they are
// invalidated.
KPBranchCell::~KPBranchCell()
{
    if (context() || parent())
        KPBranchCell::invalidate();
}

KPBranchGroupCell *KPBranchCell::branchGroupCell() const
{
    return dynamic_cast<KPBranchGroupCell *>(parent());
}

// The order is number, title, picture, note, icons, attachments, outline mark. The task
// information and the drop cell are left out, so code that must reach those has to name them, as
// invalidate() does.
std::vector<KPLayoutCell *> KPBranchCell::subcells() const
{
    std::vector<KPLayoutCell *> list;
    if (_numberingCell)
        list.push_back(_numberingCell.get());
    if (_titleCell)
        list.push_back(_titleCell.get());
    if (_pictureCell)
        list.push_back(_pictureCell.get());
    for (KPLayoutCell *cell : { static_cast<KPLayoutCell *>(_commentCell.get()),
             static_cast<KPLayoutCell *>(_iconsCell.get()), _attachmentsCell.get(),
             _outlineCell.get() })
        if (cell)
            list.push_back(cell);
    return list;
}

QRectF KPBranchCell::boxFrame()
{
    performLayoutIfNeeded();
    return _boxFrame;
}

// The 4 is the gap between the topic and the task information: bounds 80 high with information 16
// high give a body of 60. Hidden, missing or zero-height information leaves the full bounds.
QRectF KPBranchCell::bodyFrame()
{
    const QRectF all = bounds();
    if (!_showTaskInfo || !_taskInfoCell)
        return all;
    const double info = _taskInfoCell->frame().height();
    if (info <= 0)
        return all;
    return QRectF(_boxFrame.x(), _boxFrame.y(), all.width(), all.height() - info - 4);
}

// Made on first use and then kept; forgetValues() drops the values resolved from the style, not
// the style itself.
const std::shared_ptr<PMBranchStyle> &KPBranchCell::style()
{
    if (!_style) {
        // The subtree of the same branch already made one.
        KPBranchGroupCell *group = branchGroupCell();
        _style = group && group->node() == node()
            ? group->branchStyle()
            : PMStyle::styleWithContext<PMBranchStyle>(context(), node());
    }
    return _style;
}

// Delegating to the subtree cell lets both measure from one set of values. The topic's own slot
// serves only when the parent stands for another node or is no subtree cell.
const KPBranchStyleValues &KPBranchCell::styleValues()
{
    KPBranchGroupCell *group = branchGroupCell();
    if (group && group->node() == node())
        return group->styleValues();
    return _styleValues.values(*context(), node(), *style());
}

const KPBranchAppearance &KPBranchCell::appearance()
{
    return _appearance.values(*context(), node(), *style());
}

// layout() depends on this having run: it uses the title cell without a check, and
// isPictureInsideBounds() falls back to position 0 while no style is set.
void KPBranchCell::reload()
{
    ZT_ASSERT_PARAM(node());
    style();
    auto *branch = static_cast<KPBranchNode *>(node());
    // Made the first time the document numbers its branches, then kept.
    if (!_numberingCell && context()->documentLayoutValues().branchNumbering != 0)
        _numberingCell = std::make_unique<KPNumberingCell>(context(), this, node());
    makeTitleCell();
    // The root topic of a timeline shows no picture, even when its node has one.
    KPNode *picture = branch->picture().get();
    if (picture && branch->level() == 0 && context()->isTimelineLayout())
        picture = nullptr;
    if (!picture) {
        dropPicture();
    } else if (!_pictureCell || _pictureCell->node() != picture) {
        // The old cell is invalidated and destroyed before the new one is made and registered for
        // its node. A picture cell whose node is unchanged is kept.
        dropPicture();
        _pictureCell = std::make_unique<KPPictureCell>(context(), this, picture);
        context()->setCellForNode(_pictureCell.get(), picture);
    }
    reloadMarks();
}

KPTextCell *KPBranchCell::makeTitleCell()
{
    if (!_titleCell)
        _titleCell = std::make_unique<KPTextCell>(
            context(), this, static_cast<KPBranchNode *>(node())->titleNode());
    return _titleCell.get();
}

void KPBranchCell::dropPicture()
{
    if (_pictureCell)
        _pictureCell->invalidate();
    _pictureCell.reset();
}

// True for the root topic, in timelines, and for positions 8 and 12, which are beside the title.
// The answer decides whether the shape encloses the picture, and with it the measuring, the
// painting order and the outline.
bool KPBranchCell::isPictureInsideBounds()
{
    auto *branch = static_cast<KPBranchNode *>(node());
    const qint64 position = _style ? styleValues().branchPicturePosition() : 0;
    return branch->level() == 0 || context()->isTimelineLayout() || position == 8 || position == 12;
}

// Works in local coordinates with y up, the title's lower left corner serving as the starting
// point. Without a node the cell shrinks to nothing but keeps its place.
void KPBranchCell::layout()
{
    if (!node()) {
        setBoundsRect(QRectF());
        setFrameRect(QRectF(storedFrame().topLeft(), QSizeF()));
        return;
    }
    reload();
    auto *branch = static_cast<KPBranchNode *>(node());
    const KPBranchStyleValues &branchStyle = styleValues();
    const double minW = branchStyle.branchMinWidth();
    const bool wrap = context()->documentLayoutValues().wordWrap;
    const double w = wrap ? branch->branchTextWrapWidth() : minW;
    // A width below 1 counts as unset and becomes 400, and the minimum width wins over a smaller
    // one: with a minimum of 60, a wrap width of 40 gives 60 and one of 0 gives 400.
    double textW = std::max(minW, w < 1 ? 400 : w);
    const bool inside = isPictureInsideBounds();
    const qint64 position = branchStyle.branchPicturePosition();
    const bool beside = (position & besideTitle) != 0;
    const QSizeF picture = _pictureCell ? _pictureCell->frame().size() : QSizeF();
    // A picture above or below the title lets the text run at least as wide as the picture before
    // it wraps.
    if (picture.width() > textW && !beside)
        textW = picture.width();

    const double tw = std::ceil(textW);
    const double ts = std::min(maxTitleExtent, _titleCell->cellTextSize().width() + 2);
    // Short text gets a box of its own width: for a limit of 400, text 250.4 wide plus 2 of slack
    // gives 253. Text 900 wide gives 400 when wrapping and 902 when not.
    const double boxW = wrap && tw <= ts ? tw : std::ceil(ts);
    _titleCell->setBoxSize(QSizeF(boxW, maxTitleExtent));
    QRectF title = _titleCell->frame();
    // The row is lined up from the title's frame, so the frame must have its final width before
    // placeRowCells() runs.
    if (w >= 1 && boxW > title.width())
        _titleCell->setFrame(QRectF(0, 0, boxW, title.height()));
    title = _titleCell->frame();
    const double tH = title.height();
    // The row: icons, number, title, then the marks.
    double x = 0;
    placeRowCells(tH, x);
    const double rowW = x;

    if (picture.width() > 0) {
        // The height set here is final only for a picture inside the shape; one outside is moved
        // once the box is known. A picture on the left gets a negative x, so the bounds may start
        // left of 0.
        if (!beside)
            _pictureCell->setOrigin(QPointF(std::ceil((rowW - picture.width()) / 2), tH));
        else
            _pictureCell->setOrigin(QPointF(position == pictureLeft ? -picture.width() : rowW,
                std::ceil((tH - picture.height()) / 2)));
    }

    QRectF box = _titleCell->frame();
    // A frame with just one side at 0 is empty but not null, and united() would still stretch the
    // box to it.
    for (KPLayoutCell *cell : rowCells())
        if (!cell->frame().isEmpty())
            box = box.united(cell->frame());
    const bool framed = branchStyle.branchFrameType() != 0;
    // Inside the shape the frame has to wait until the picture has joined the rectangle, further
    // down.
    if (!inside) {
        box.adjust(-3, -6, 3, 6);
        if (framed)
            box = KPShapeDrawer::frameRectForContentRect(box, branchStyle);
    }
    if (minW > box.width()) {
        // The row is centred; inside the shape the icons keep their place.
        const QPointF shift(std::floor((minW - box.width()) / 2), 0);
        for (KPLayoutCell *cell : rowCells())
            if (!inside || cell != _iconsCell.get())
                cell->setOrigin(cell->origin() + shift);
        // The left edge stays and the width grows to the right, which is why the cells were
        // shifted: a box 61 wide with a minimum of 100 moves them by 19.
        box.setWidth(minW);
    }
    QRectF boundsRect = box;
    if (inside) {
        if (picture.width() > 0)
            boundsRect = boundsRect.united(_pictureCell->frame());
        if (framed)
            boundsRect = KPShapeDrawer::frameRectForContentRect(boundsRect, branchStyle);
        box = boundsRect;
    } else if (picture.width() > 0) {
        // The picture stands above the box, 2 apart.
        _pictureCell->setOrigin(QPointF(_pictureCell->origin().x(), box.bottom() + 2));
        boundsRect = boundsRect.united(_pictureCell->frame());
        // The box takes on the picture's width but not its height: a box from -3 to 83 under a
        // picture from -20 to 100 becomes -20 to 100.
        box.setLeft(boundsRect.left());
        box.setRight(boundsRect.right());
    }
    // Both rectangles go in by reference and may be changed, so they are stored only afterwards.
    placeTaskInfo(box, boundsRect);
    _boxFrame = box;
    setBoundsRect(boundsRect);
    // Only the size is set; the origin belongs to the subtree cell that places the topic.
    setFrameRect(QRectF(storedFrame().topLeft(), boundsRect.size()));
}

void KPBranchCell::invalidateLayout()
{
    // Dropped before the early return, so that a style change arriving while a layout is already
    // pending still refreshes the drawing values.
    _appearance.reset();
    if (needsLayout())
        return;
    KPLayoutCell::invalidateLayout();
    if (_numberingCell)
        _numberingCell->invalidateLayout();
    if (_titleCell)
        _titleCell->invalidateLayout();
    if (_pictureCell)
        _pictureCell->invalidateLayout();
    invalidateMarks();
}

void KPBranchCell::transformDidInvalidate()
{
    if (_numberingCell)
        _numberingCell->invalidateTransform();
    if (_titleCell)
        _titleCell->invalidateTransform();
    if (_pictureCell)
        _pictureCell->invalidateTransform();
    for (KPLayoutCell *cell :
        { static_cast<KPLayoutCell *>(_iconsCell.get()), _attachmentsCell.get(), _commentCell.get(),
            _outlineCell.get(), static_cast<KPLayoutCell *>(_taskInfoCell.get()) })
        if (cell)
            cell->invalidateTransform();
}

// The subcells go first and the cell itself last. The picture cell is destroyed as well, and the
// next reload() makes a new one.
void KPBranchCell::invalidate()
{
    if (_numberingCell)
        _numberingCell->invalidate();
    if (_titleCell)
        _titleCell->invalidate();
    if (_dropCell)
        _dropCell->invalidate();
    cleanupDelayedShows();
    dropPicture();
    for (KPLayoutCell *cell :
        { static_cast<KPLayoutCell *>(_iconsCell.get()), _attachmentsCell.get(), _commentCell.get(),
            _outlineCell.get(), static_cast<KPLayoutCell *>(_taskInfoCell.get()) })
        if (cell)
            cell->invalidate();
    KPLayoutCell::invalidate();
}

// Later cells cover earlier ones, so the drop zones come last and lie over everything else.
void KPBranchCell::display(QPainter &painter)
{
    // A picture inside the topic lies over its shape, one outside under it.
    const bool inside = isPictureInsideBounds();
    if (_pictureCell && !inside)
        _pictureCell->display(painter);
    KPLayoutCell::display(painter);
    if (_pictureCell && inside)
        _pictureCell->display(painter);
    if (_numberingCell)
        _numberingCell->display(painter);
    if (_titleCell)
        _titleCell->display(painter);
    if (_iconsCell)
        _iconsCell->display(painter);
    if (_showTaskInfo && _taskInfoCell)
        _taskInfoCell->display(painter);
    if (_dropCell)
        _dropCell->display(painter);
}

bool KPBranchCell::hitTest(QPointF point)
{
    return bounds().contains(point);
}

// Both outline() and draw() start from this rectangle, which keeps the reported outline equal to
// the painted shape. The task information is outside it in either case.
QRectF KPBranchCell::shapeFrame()
{
    return isPictureInsideBounds() ? bodyFrame() : boxFrame();
}

QPainterPath KPBranchCell::outline()
{
    const QRectF shape = shapeFrame();
    if (auto path = KPShapeDrawer::clipPathForFrameRect(shape, appearance()))
        return *path;
    QPainterPath box;
    box.addRect(shape);
    return box;
}

void KPBranchCell::draw(QPainter &painter)
{
    if (!node())
        return;
    KPShapeAttributes attributes;
    attributes.level = static_cast<KPBranchNode *>(node())->level();
    // On the timeline a topic whose style gives its frame no background of
    // its own takes the shading of the group it stands for.
    if (context()->isTimelineLayout() && isPictureInsideBounds())
        if (auto *group = dynamic_cast<KPTimelineBranchCell *>(branchGroupCell());
            group && !style()->branchFrameFillBgColor1().isValid())
            attributes.fill = group->shadingColor();
    KPShapeDrawer::drawShapeWithFrame(painter, shapeFrame(), appearance(), attributes);
    if (isHighlighted()) {
        // The tint is translucent and covers the whole body rectangle, corners included, whatever
        // the frame's shape. The marks are drawn after it and stay untinted.
        QColor tint = KPSelectionCell::alternateSelectedControlColor();
        tint.setAlphaF(0.3);
        painter.fillRect(bodyFrame(), tint);
    }
    drawMarks(painter);
}
