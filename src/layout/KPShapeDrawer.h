#pragma once

#include <QRectF>

class PMBranchStyle;

// Stateless conversions between a topic's content and its frame, read from
// the branch style's gaps.
class KPShapeDrawer
{
public:
    static QRectF frameRectForContentRect(const QRectF &content, const PMBranchStyle &style);
    static QRectF contentRectForFrameRect(const QRectF &frame, const PMBranchStyle &style);
};
