/*
 * Lays out a group's items as a grid of equal cells or as a flow of rows, and stores, loads and
 * copies the group. One definition item is the model: createNewChildItem gets copies of it through
 * the pool, and clearChildItems hands the items back there. The arrangement starts from the sizes
 * the items already have, so they must be sized before autoPositionChildItems runs. It then
 * overwrites their frames and grows the group's height if the rows need it.
 */
#include "foundation/KPCustomXMLAttributes.h"
#include "html/template/KPItemDefs.h"
#include "html/template/PersistentObjectStorage.h"
#include "platform/XMLElement.h"

#include <cmath>

using namespace KPCustomXMLAttributes;
namespace TS = PersistentObjectStorage;
using KPTemplateObjects::attach;
using KPTemplateObjects::copyOf;
using KPTemplateObjects::detach;

namespace {

// The cell sizes and flow row height: the maximum wins over the minimum.
int limitMaxFirst(int value, int minimum, int maximum)
{
    // Zero is a real limit, not a sign for none: with both limits 0, a value of 30 comes out as 0.
    return value > maximum ? maximum : qMax(value, minimum);
}

// The flow item widths: the minimum wins over the maximum.
int limitMinFirst(int value, int minimum, int maximum)
{
    return value < minimum ? minimum : qMin(value, maximum);
}

// Template files come from outside: no size, gap or frame they give may
// reach the arrangement's arithmetic unbounded. A million pixels is far
// beyond any page and keeps the sums within one row inside an int.
constexpr int kLengthLimit = 1'000'000;

int bounded(int value)
{
    return qBound(-kLengthLimit, value, kLengthLimit);
}

int truncated(double value)
{
    // NaN goes first, since converting it to int is undefined. Clamping before the conversion has
    // the same reason: 1e12 becomes 1,000,000, and -2.7 becomes -2.
    if (std::isnan(value))
        return 0;
    return int(std::trunc(qBound(double(-kLengthLimit), value, double(kLengthLimit))));
}

} // namespace

KPPageItemGroupDef::KPPageItemGroupDef() = default;

KPPageItemGroupDef::~KPPageItemGroupDef()
{
    KPPageItemGroupDef::removeAllChildren();
}

bool KPPageItemGroupDef::setChildPosProperties(int gapX, int gapY, int minItemWidth, int maxItemWidth,
                                               int minItemHeight, int maxItemHeight, int alignment)
{
    // Checked before the first write, so a refused call leaves the group as it was.
    if (maxItemHeight < minItemHeight || maxItemWidth < minItemWidth)
        return false;
    _gapX = gapX;
    _gapY = gapY;
    _minW = minItemWidth;
    _maxW = maxItemWidth;
    _minH = minItemHeight;
    _maxH = maxItemHeight;
    _alignment = alignment;
    boundLengths();
    return true;
}

void KPPageItemGroupDef::boundLengths()
{
    for (int *length : {&_gapX, &_gapY, &_minW, &_maxW, &_minH, &_maxH})
        *length = bounded(*length);
}

bool KPPageItemGroupDef::setChildItemDefinitionObject(const std::shared_ptr<KPPageItemDef> &item)
{
    if (!item)
        return false;
    // The old definition is detached while _childDef still holds it. The pool is cleared because
    // its items were copied from that definition; items already in the list stay.
    detach(this, _childDef.get());
    _childDef = item;
    attach(this, item.get());
    _pool.clear();
    return true;
}

bool KPPageItemGroupDef::createNewChildItem(const QString &linkId, const QString &text)
{
    if (!_childDef)
        return false;
    auto item = _pool.copyOf(_childDef, this);
    if (!item)
        return false;
    // The item may have been used before, so link and text are set each time. The text is dropped
    // unless the item is a KPTextDef.
    item->setLinkId(linkId);
    if (auto *textDef = qobject_cast<KPTextDef *>(item.get()))
        textDef->setText(text, true);
    _items.append(item);
    return true;
}

void KPPageItemGroupDef::clearChildItems()
{
    const auto items = std::exchange(_items, {});
    for (const auto &item : items)
        _pool.keep(this, item);
}


void KPPageItemGroupDef::autoPositionChildItems()
{
    // The group stretches from its x to the owner's right edge: an owner 800 wide and x 150 give
    // 650. This must happen before the width is read below.
    if (_extend) {
        const auto *owner = qobject_cast<const KPPageItemDef *>(this->owner());
        const double ownerWidth = owner ? owner->frame().width() : 0;
        _frame.setWidth(ownerWidth - _frame.x());
    }
    const int width = truncated(_frame.width());
    if (_sameWidth)
        arrangeSameWidth(width);
    else
        arrangeFlow(width);
}

void KPPageItemGroupDef::arrangeSameWidth(int width)
{
    int widest = 0;
    int tallest = 0;
    for (const auto &item : std::as_const(_items)) {
        widest = qMax(widest, truncated(item->frame().width()));
        tallest = qMax(tallest, truncated(item->frame().height()));
    }
    const int cellWidth = _items.isEmpty() ? 0 : limitMaxFirst(widest, _minW, _maxW);
    const int cellHeight = _items.isEmpty() ? 0 : limitMaxFirst(tallest, _minH, _maxH);
    int perRow = 999;
    // The gap is added to the width because the last cell of a row has none after it: width 500,
    // gap 10 and cells of 90 give 510 / 100 = 5. A step of zero or less keeps the 999 and avoids
    // the division. The lower bound of 1 gives a cell wider than the group its own row; with 0 the
    // loop below would not advance.
    if (_gapX + cellWidth > 0)
        perRow = qMax(1, (_gapX + width) / (_gapX + cellWidth));
    const qsizetype count = _items.size();
    // Rows are counted by the thousand on a site's big pages: the height sums in 64 bits.
    qint64 y = 0;
    qsizetype index = 0;
    while (index < count) {
        const qsizetype inRow = qMin<qsizetype>(perRow, count - index);
        const int rowWidth = int(inRow) * (cellWidth + _gapX) - _gapX;
        int x = 0;
        // The 5 cells above make a row 490 wide: alignment 2 starts it at x 10, 0 at x 0, and
        // other values centre it at x 5.
        if (_alignment == 2)
            x = width - rowWidth;
        else if (_alignment != 0)
            x = truncated((width - rowWidth) * 0.5);
        for (qsizetype i = 0; i < inRow; ++i, ++index) {
            _items.at(index)->setFrame(QRectF(x, y, cellWidth, cellHeight));
            x += cellWidth + _gapX;
        }
        y += cellHeight;
        if (index < count)
            y += _gapY;
    }
    // The height only grows: three rows of 20 with gap 5 need 70, but a group already 200 high
    // stays at 200.
    if (y > _frame.height())
        _frame.setHeight(y);
}

void KPPageItemGroupDef::arrangeFlow(int width)
{
    int tallest = 0;
    for (const auto &item : std::as_const(_items))
        tallest = qMax(tallest, truncated(item->frame().height()));
    const int rowHeight = limitMaxFirst(tallest, _minH, _maxH);
    qint64 y = 0;
    QList<std::pair<KPPageItemDef *, int>> row;
    int rowWidth = 0;
    // Places the collected row at the current y. It reads rowWidth, so it must run before that is
    // set for the next row. Unlike in the grid, an alignment such as 3 goes to the right here, not
    // to the centre.
    const auto placeRow = [&] {
        int x = 0;
        if (_alignment == 1)
            x = truncated((width - rowWidth) * 0.5);
        else if (_alignment != 0)
            x = width - rowWidth;
        for (const auto &[item, itemWidth] : std::as_const(row)) {
            item->setFrame(QRectF(x, y, itemWidth, rowHeight));
            x += itemWidth + _gapX;
        }
        y += rowHeight;
        row.clear();
    };
    for (const auto &item : std::as_const(_items)) {
        const int itemWidth = limitMinFirst(truncated(item->frame().width()), _minW, _maxW);
        // The first item of a row is taken whatever its width. A further one must leave the row
        // strictly narrower than the group: at width 200 and gap 10, two items of 94 share a row,
        // while two of 95 make exactly 200 and are split.
        if (row.isEmpty()) {
            rowWidth = itemWidth;
        } else if (rowWidth + _gapX + itemWidth < width) {
            rowWidth += _gapX + itemWidth;
        } else {
            placeRow();
            y += _gapY;
            rowWidth = itemWidth;
        }
        row.append({item.get(), itemWidth});
    }
    // The loop places a row only when the next item does not fit, so the last row is still waiting
    // here.
    if (!row.isEmpty())
        placeRow();
    if (y > _frame.height())
        _frame.setHeight(y);
}

bool KPPageItemGroupDef::removeChild(KPPersistentObject *object)
{
    if (!object)
        return false;
    // Detached before the reset, because dropping the last reference destroys the object.
    if (object == _childDef.get()) {
        detach(this, object);
        _childDef.reset();
        return true;
    }
    for (qsizetype i = 0; i < _items.size(); ++i) {
        if (_items.at(i).get() == object) {
            detach(this, object);
            _items.removeAt(i);
            return true;
        }
    }
    return KPPageItemDef::removeChild(object);
}

void KPPageItemGroupDef::removeAllChildren()
{
    // The manager calls this while it goes through its objects, so nothing
    // may leave it here: the items are only let go.
    detach(this, _childDef.get());
    _childDef.reset();
    _pool.clear();
    for (const auto &item : std::exchange(_items, {}))
        detach(this, item.get());
}

bool KPPageItemGroupDef::saveToXMLElement(platform::XMLElement &element, bool recursive) const
{
    setBoolValueForAttribute(element, _extend, QStringLiteral("m_bExtendToRightParentEdge"));
    setIntValueForAttribute(element, _gapX, QStringLiteral("m_iGapX"));
    setIntValueForAttribute(element, _gapY, QStringLiteral("m_iGapY"));
    setIntValueForAttribute(element, _minW, QStringLiteral("m_iMinItemWidth"));
    setIntValueForAttribute(element, _maxW, QStringLiteral("m_iMaxItemWidth"));
    setIntValueForAttribute(element, _minH, QStringLiteral("m_iMinItemHeight"));
    setIntValueForAttribute(element, _maxH, QStringLiteral("m_iMaxItemHeight"));
    setBoolValueForAttribute(element, _sameWidth, QStringLiteral("m_bMakeAllChildItemsSameWidth"));
    setIntValueForAttribute(element, _alignment, QStringLiteral("m_alignment"));
    TS::saveObjectRef(element, _childDef.get(), QStringLiteral("m_pChildItemDef"), true);
    QList<TS::ObjectPtr> items(_items.cbegin(), _items.cend());
    TS::saveArray(element, items, QStringLiteral("m_childItemsList"), true);
    return KPPageItemDef::saveToXMLElement(element, recursive);
}

bool KPPageItemGroupDef::loadFromXMLElement(const platform::XMLElement &element)
{
    // Loading appends to the list, so earlier items must go first.
    removeAllChildren();
    _extend = boolValueForAttribute(element, QStringLiteral("m_bExtendToRightParentEdge"), false);
    _gapX = intValueForAttribute(element, QStringLiteral("m_iGapX"), 0);
    _gapY = intValueForAttribute(element, QStringLiteral("m_iGapY"), 0);
    _minW = intValueForAttribute(element, QStringLiteral("m_iMinItemWidth"), 0);
    _maxW = intValueForAttribute(element, QStringLiteral("m_iMaxItemWidth"), 0);
    _minH = intValueForAttribute(element, QStringLiteral("m_iMinItemHeight"), 0);
    _maxH = intValueForAttribute(element, QStringLiteral("m_iMaxItemHeight"), 0);
    _sameWidth = boolValueForAttribute(element, QStringLiteral("m_bMakeAllChildItemsSameWidth"), false);
    _alignment = intValueForAttribute(element, QStringLiteral("m_alignment"), 0);
    // The stored numbers are clamped, but unlike in setChildPosProperties a maximum below the
    // minimum is let through.
    boundLengths();
    _childDef = TS::loadObjectRefAs<KPPageItemDef>(element, QStringLiteral("m_pChildItemDef"), pom());
    attach(this, _childDef.get());
    for (const auto &object : TS::loadArray(element, QStringLiteral("m_childItemsList"), pom())) {
        // Only page items can be arranged; anything else is left out.
        if (auto item = std::dynamic_pointer_cast<KPPageItemDef>(object)) {
            attach(this, item.get());
            _items.append(item);
        }
    }
    return KPPageItemDef::loadFromXMLElement(element);
}

void KPPageItemGroupDef::copyStateFrom(const KPPersistentObject &other)
{
    KPPageItemDef::copyStateFrom(other);
    // Any other kind of object gives only its base part.
    const auto *group = qobject_cast<const KPPageItemGroupDef *>(&other);
    if (!group)
        return;
    _extend = group->_extend;
    _gapX = group->_gapX;
    _gapY = group->_gapY;
    _minW = group->_minW;
    _maxW = group->_maxW;
    _minH = group->_minH;
    _maxH = group->_maxH;
    _sameWidth = group->_sameWidth;
    _alignment = group->_alignment;
    _childDef = copyOf(group->_childDef, this);
    for (const auto &item : group->_items) {
        if (auto copy = copyOf(item, this))
            _items.append(copy);
    }
}
