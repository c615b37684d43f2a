#include "layout/KPBranchCell.h"

#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPShapeDrawer.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPTextNode.h"
#include "platform/Assertion.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <QPainter>
#include <cmath>

namespace branchcell_cpp {
// The text system measures nothing wider or taller.
constexpr double maxTitleExtent = 1000;
} // namespace branchcell_cpp

using namespace branchcell_cpp;

KPBranchCell::KPBranchCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node)
    : KPLayoutCell(context, parent, node)
{
}

KPBranchCell::~KPBranchCell()
{
    if (context() || parent())
        KPBranchCell::invalidate();
}

KPBranchGroupCell *KPBranchCell::branchGroupCell() const
{
    return dynamic_cast<KPBranchGroupCell *>(parent());
}

std::vector<KPLayoutCell *> KPBranchCell::subcells() const
{
    std::vector<KPLayoutCell *> list;
    if (_titleCell)
        list.push_back(_titleCell.get());
    return list;
}

QRectF KPBranchCell::boxFrame()
{
    performLayoutIfNeeded();
    return _boxFrame;
}

QRectF KPBranchCell::bodyFrame()
{
    return bounds();
}

const std::shared_ptr<PMBranchStyle> &KPBranchCell::style()
{
    if (!_style)
        _style = PMStyle::styleWithContext<PMBranchStyle>(context(), node());
    return _style;
}

const KPBranchAppearance &KPBranchCell::appearance()
{
    if (!_appearance)
        _appearance.emplace(*style());
    return *_appearance;
}

void KPBranchCell::reload()
{
    ZT_ASSERT_PARAM(node());
    style();
    if (!_titleCell) {
        auto *branch = static_cast<KPBranchNode *>(node());
        _titleCell = std::make_unique<KPTextCell>(context(), this, branch->titleNode());
    }
}

bool KPBranchCell::isPictureInsideBounds() const
{
    auto *branch = static_cast<KPBranchNode *>(node());
    return branch->level() == 0 || context()->isTimelineLayout();
}

void KPBranchCell::layout()
{
    if (!node()) {
        setBoundsRect(QRectF());
        setFrameRect(QRectF(storedFrame().topLeft(), QSizeF()));
        return;
    }
    reload();
    auto *branch = static_cast<KPBranchNode *>(node());
    const PMBranchStyle &branchStyle = *_style;
    const double minW = branchStyle.branchMinWidth();
    const bool wrap = context()->documentStyle().documentWordWrap();
    const double w = wrap ? branch->branchTextWrapWidth() : minW;
    const double textW = std::max(minW, w < 1 ? 400 : w);

    const double tw = std::ceil(textW);
    const double ts = std::min(maxTitleExtent, _titleCell->cellTextSize().width() + 2);
    const double boxW = wrap && tw <= ts ? tw : std::ceil(ts);
    _titleCell->setBoxSize(QSizeF(boxW, maxTitleExtent));
    QRectF title = _titleCell->frame();
    if (w >= 1 && boxW > title.width())
        _titleCell->setFrame(QRectF(0, 0, boxW, title.height()));
    title = _titleCell->frame();
    _titleCell->setOrigin(QPointF(0, 0));

    QRectF box(QPointF(0, 0), title.size());
    const bool inside = isPictureInsideBounds();
    const bool framed = branchStyle.branchFrameType() != 0;
    if (!inside) {
        box.adjust(-3, -6, 3, 6);
        if (framed)
            box = KPShapeDrawer::frameRectForContentRect(box, branchStyle);
    }
    if (minW > box.width()) {
        _titleCell->setOrigin(QPointF(std::floor((minW - box.width()) / 2), 0));
        box.setWidth(minW);
    }
    QRectF boundsRect = box;
    if (inside && framed)
        boundsRect = KPShapeDrawer::frameRectForContentRect(boundsRect, branchStyle);
    _boxFrame = boundsRect;
    setBoundsRect(boundsRect);
    setFrameRect(QRectF(storedFrame().topLeft(), boundsRect.size()));
}

void KPBranchCell::invalidateLayout()
{
    _appearance.reset();
    if (needsLayout())
        return;
    KPLayoutCell::invalidateLayout();
    if (_titleCell)
        _titleCell->invalidateLayout();
}

void KPBranchCell::transformDidInvalidate()
{
    if (_titleCell)
        _titleCell->invalidateTransform();
}

void KPBranchCell::invalidate()
{
    if (_titleCell)
        _titleCell->invalidate();
    KPLayoutCell::invalidate();
}

void KPBranchCell::display(QPainter &painter)
{
    KPLayoutCell::display(painter);
    if (_titleCell)
        _titleCell->display(painter);
}

bool KPBranchCell::hitTest(QPointF point)
{
    return bounds().contains(point);
}

void KPBranchCell::draw(QPainter &painter)
{
    if (!node())
        return;
    const QRectF shape = isPictureInsideBounds() ? bodyFrame() : boxFrame();
    KPShapeAttributes attributes;
    attributes.level = static_cast<KPBranchNode *>(node())->level();
    KPShapeDrawer::drawShapeWithFrame(painter, shape, appearance(), attributes);
}
