#pragma once

#include "layout/KPBranchStyleValues.h"
#include "layout/KPLayoutCell.h"

#include <QList>
#include <QPainterPath>
#include <memory>

class KPBranchBoundaryCell;
class KPBranchCell;
class KPCompactLayout;
class KPBranchNode;
class PMBoundaryStyle;
class PMBranchStyle;

// The subtree of one branch on the map: its topic cell, one subtree cell per
// visible sub-branch and the collapse-button area. Its local origin is the
// anchor where its branch line attaches; its layout kind decides how the
// children are arranged around it.
//
// Layout kinds: 0 none, 1 circular (mind-map root), 2 vertical to the
// right, 3 vertical to the left, 4 horizontal row below, 5 stacked below and
// indented.
class KPBranchGroupCell : public KPLayoutGroupCell
{
public:
    enum LayoutKind : int {
        None = 0,
        Circular = 1,
        VerticalRight = 2,
        VerticalLeft = 3,
        Horizontal = 4,
        Below = 5,
    };
    // The collapse button's side.
    static constexpr double collapseSize = 11;

    KPBranchGroupCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node);
    ~KPBranchGroupCell() override;

    int layoutTypeForNode(KPBranchNode *node);
    int layoutType() { return layoutTypeForNode(branchNode()); }
    // Stores the side of a main branch of the mind map; nothing elsewhere.
    void setLayoutType(int type);

    const std::shared_ptr<PMBranchStyle> &branchStyle();
    // What the layout reads of the branch style, once per pass.
    const KPBranchStyleValues &styleValues();
    // The subtree's values and its topic's own, drawing's included.
    void forgetStyleValues();
    std::shared_ptr<PMBoundaryStyle> boundaryStyle();
    KPBranchCell *branchCell() const { return _branchCell.get(); }
    KPLayoutCell *collapseCell() const { return _collapseCell.get(); }
    KPBranchBoundaryCell *boundaryCell() const { return _boundaryCell.get(); }
    bool hasBoundary();
    KPBranchNode *branchNode() const;
    KPBranchGroupCell *parentGroupCell() const;
    bool isCollapsed();
    // The collapsed state the children were last built for; what drawing shows.
    bool wasCollapsedAtReload() const { return _collapsed; }
    std::vector<KPLayoutCell *> subcells() const override;
    int storedLayoutType() const { return _layoutType; }
    // The subtree's outline while compact packing applies, else null.
    const KPCompactLayout *compactLayout() const { return _compactLayout.get(); }
    bool isCompactLayout() const { return bool(_compactLayout); }

    virtual void reloadBranches();
    void setNeedsReload() { _needsReload = true; }
    // A change of the branch's own settings: the subtree is rebuilt when its
    // kind or collapsed state changed, else only the topic is measured again.
    void branchSettingsDidChange();
    void invalidateLayout() override;
    void invalidate() override;

    // The arrangements, each placing the topic and the given children.
    void layoutSubcellsVertical(const QList<KPBranchGroupCell *> &cells, bool rightToLeft);
    void layoutSubcellsHorizontal(const QList<KPBranchGroupCell *> &cells);
    void layoutSubcellsCircular();
    void layoutSubcellsBelow(const QList<KPBranchGroupCell *> &cells);

    // Drawing: branch lines, the underline and the collapse button.
    void draw(QPainter &painter) override;
    void drawGroupCell(QPainter &painter, bool lines);
    bool shouldFixAntialiasing();
    static QPainterPath pathHexagon(const QRectF &rect);
    static QPainterPath pathRoundOut(const QRectF &rect, int kind);

    // Where a dragged topic would land, shown while it is dragged: kind 0
    // none, 1 a new child, 2 and 3 a new child on the left and the right of
    // a mind-map root; the index is the child index (-1: after the last).
    enum PlaceholderType : int {
        NoPlaceholder = 0,
        ChildPlaceholder = 1,
        LeftPlaceholder = 2,
        RightPlaceholder = 3
    };
    void setPlaceholderType(int type, qint64 index);
    int placeholderType() const { return _phType; }
    qint64 placeholderIndex() const { return _phIndex; }
    // The connector and the bar that stand for the dropped topic; the
    // painter's pen and the clip are left as they were.
    void drawPlaceholder(QPainter &painter);

    // Interaction (KPBranchGroupCellInteraction.cpp). A click on the
    // collapse button collapses or expands the branch, with Option the
    // whole subtree.
    bool trackMouse(const KPMouseEvent &event) override;
    // The topic of this subtree nearest to a canvas point, descending
    // greedily into the child subtree nearest to it; its distance and the
    // point's quadrant around its centre. Null (outputs untouched) without
    // a topic.
    KPBranchCell *nearestBranchCellAtPoint(QPointF point, float *distance, int *quadrant);
    KPBranchCell *parentForBranchCell(KPBranchCell *dragged, QPointF point, qint64 *parentIndex);
    // The branches the arrow keys move to, by the subtree's kind.
    KPBranchNode *branchAbove();
    KPBranchNode *branchBelow();
    KPBranchNode *branchOnLeft();
    KPBranchNode *branchOnRight();

protected:
    void layout() override;
    void transformDidInvalidate() override;
    // Makes the topic cell when there is none yet.
    void makeBranchCell();

private:
    QList<KPBranchGroupCell *> childCells() const;
    // The topic, boundary and collapse button.
    void invalidateOwnCells();
    void drawLineToChild(
        QPainter &painter, KPBranchGroupCell *child, QPointF c, const QRectF &body, bool fix);
    void drawCollapseButton(QPainter &painter, bool lines);
    // The clip that keeps lines off the topic (its body given in this
    // cell's coordinates), reaching the margin beyond the subtree.
    QPainterPath outsideOfTopicClip(const QRectF &body, double margin);
    bool reloadWanted();
    // Only the side of a main branch differs from what its cells were made for.
    bool onlySideChanged();
    bool collapsedBelow();
    void moveSubtreeToSide(int from, int to);
    bool isRoot() const;
    bool isCustomLayout();
    // A boundary is shown around any subtree but a root's when its style says so.
    bool wantsBoundary();
    bool wantsCompactLayout();

    std::unique_ptr<KPBranchCell> _branchCell;
    std::unique_ptr<KPBranchBoundaryCell> _boundaryCell;
    std::unique_ptr<KPLayoutCell> _collapseCell;
    int _layoutType = None;
    bool _collapsed = false;
    qint64 _branchCollapserType = 0;
    qint64 _subcellsCount = 0;
    bool _needsReload = false;
    std::shared_ptr<PMBranchStyle> _branchStyle;
    KPBranchStyleValuesSlot _styleValues;
    std::unique_ptr<KPCompactLayout> _compactLayout;
    qint64 _phIndex = -1;
    int _phType = NoPlaceholder;
};
