#include "layout/KPShapeDrawer.h"

#include "styles/PMBranchStyle.h"

namespace shapedrawer_cpp {
struct Gaps
{
    float left, right, top, bottom;
};

Gaps gapsOf(const PMBranchStyle &style)
{
    return { style.branchLeftGap(), style.branchRightGap(), style.branchTopGap(),
        style.branchBottomGap() };
}
} // namespace shapedrawer_cpp

using namespace shapedrawer_cpp;

// The bottom gap lies at the low y edge (y grows upwards), the top gap at the
// high one.
QRectF KPShapeDrawer::frameRectForContentRect(const QRectF &content, const PMBranchStyle &style)
{
    if (style.branchFrameType() == 0)
        return content;
    const Gaps g = gapsOf(style);
    return QRectF(content.x() - g.left, content.y() - g.bottom,
        content.width() + float(g.left + g.right), content.height() + float(g.bottom + g.top));
}

QRectF KPShapeDrawer::contentRectForFrameRect(const QRectF &frame, const PMBranchStyle &style)
{
    if (style.branchFrameType() == 0)
        return frame;
    const Gaps g = gapsOf(style);
    return QRectF(frame.x() + g.left, frame.y() + g.bottom,
        frame.width() - float(g.left + g.right), frame.height() - float(g.bottom + g.top));
}
