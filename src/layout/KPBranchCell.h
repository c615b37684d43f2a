#pragma once

#include "layout/KPBranchAppearance.h"
#include "layout/KPLayoutCell.h"

#include <memory>
#include <optional>

class KPBranchGroupCell;
class KPNumberingCell;
class KPPictureCell;
class KPTextCell;
class PMBranchStyle;

// The topic of one branch: the box with its title, measured from the title
// and the branch style, inside the subtree cell that places it.
//
// Three rectangles describe it, all local and y-up: the bounds (everything
// it shows), the box frame (the topic box) and the body frame (the bounds
// without a task block; the same here).
class KPBranchCell : public KPLayoutCell
{
public:
    KPBranchCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node);
    ~KPBranchCell() override;

    KPBranchGroupCell *branchGroupCell() const;
    std::vector<KPLayoutCell *> subcells() const override;
    KPTextCell *titleCell() const { return _titleCell.get(); }
    KPPictureCell *pictureCell() const { return _pictureCell.get(); }
    KPNumberingCell *numberingCell() const { return _numberingCell.get(); }
    QRectF boxFrame();
    QRectF bodyFrame();
    const std::shared_ptr<PMBranchStyle> &style();
    // The drawing values of the style, resolved once per layout.
    const KPBranchAppearance &appearance();

    void reload();
    void invalidateLayout() override;
    void invalidate() override;
    void display(QPainter &painter) override;
    // A point inside the topic's bounds hits it.
    bool hitTest(QPointF point) override;
    void draw(QPainter &painter) override;

protected:
    void layout() override;
    void transformDidInvalidate() override;

private:
    bool isPictureInsideBounds() const;
    void dropPicture();

    std::unique_ptr<KPNumberingCell> _numberingCell;
    std::unique_ptr<KPTextCell> _titleCell;
    std::unique_ptr<KPPictureCell> _pictureCell;
    QRectF _boxFrame;
    std::shared_ptr<PMBranchStyle> _style;
    std::optional<KPBranchAppearance> _appearance;
};
