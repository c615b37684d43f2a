#pragma once

#include "layout/KPLayoutCell.h"

#include <memory>

class KPBranchGroupCell;
class PMBoundaryStyle;

// The boundary a user puts around a subtree: a rounded shape around the
// subtree's extent, narrowed to a band around the topic where the children
// leave room. Its subtree cell sets its frame.
class KPBranchBoundaryCell : public KPLayoutCell
{
public:
    using KPLayoutCell::KPLayoutCell;

    const std::shared_ptr<PMBoundaryStyle> &boundaryStyle() const { return _boundaryStyle; }
    void setBoundaryStyle(std::shared_ptr<PMBoundaryStyle> style) { _boundaryStyle = std::move(style); }
    // The outline in the cell's own coordinates.
    QPainterPath outline();
    void draw(QPainter &painter) override;

private:
    std::shared_ptr<PMBoundaryStyle> _boundaryStyle;
};
