/*
 * Manages the cells of one topic together with its subtree: the topic's own cell, an optional
 * boundary and collapse button, and one child group per visible sub-branch. reloadBranches()
 * builds them from the model and records the layout type and collapse state they were built for.
 * Later changes are compared with that record: a mismatch sets _needsReload, and the next layout()
 * rebuilds before arranging, while a mere change of side keeps the cells. layout() then places the
 * children around the topic and derives the group's bounds and frame from the result.
 */
#include "layout/KPBranchGroupCell.h"

#include "layout/KPBranchBoundaryCell.h"
#include "layout/KPBranchCell.h"
#include "layout/KPCompactLayout.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "styles/PMBoundaryStyle.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <cmath>

KPBranchGroupCell::KPBranchGroupCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node)
    : KPLayoutGroupCell(context, parent, node)
{
}

KPBranchGroupCell::~KPBranchGroupCell()
{
    if (context() || parent())
        KPBranchGroupCell::invalidate();
}

KPBranchNode *KPBranchGroupCell::branchNode() const
{
    return static_cast<KPBranchNode *>(node());
}

KPBranchGroupCell *KPBranchGroupCell::parentGroupCell() const
{
    return dynamic_cast<KPBranchGroupCell *>(parent());
}

bool KPBranchGroupCell::isRoot() const
{
    return branchNode() && branchNode()->level() == 0;
}

bool KPBranchGroupCell::isCustomLayout()
{
    return isRoot() && context()->documentLayoutValues().custom;
}

// The structure of the whole map decides first. In a mind map the central topic is Circular, a
// main branch (level 1) follows its own style, and everything deeper takes the type of its main
// branch.
int KPBranchGroupCell::layoutTypeForNode(KPBranchNode *branch)
{
    if (!branch || !context())
        return None;
    KPLayoutContext *c = context();
    if (c->isTopDownLayout())
        return Horizontal;
    if (c->isTopDownRightLayout())
        return branch->level() == 0 ? Horizontal : Below;
    if (c->isLeftRightLayout())
        return VerticalRight;
    if (c->isRightLeftLayout())
        return VerticalLeft;
    if (!c->isMindMapLayout())
        return None;
    if (branch->level() == 0)
        return Circular;
    if (branch->level() == 1) {
        // For this group's own node the cached values are used; another main branch is looked up
        // through the context.
        if (branch == branchNode())
            return int(styleValues().branchLayoutType());
        return int(c->styleForBranch(branch)->branchLayoutType());
    }
    // The main branch's subtree holds its values.
    KPBranchNode *parent = branch->parentBranch();
    KPBranchGroupCell *main = parent && parent->level() == 1 ? c->branchGroupCellForNode(parent) : nullptr;
    if (main)
        return int(main->styleValues().branchLayoutType());
    // Climbs one level at a time: from level 4 it asks for level 3, then level 2, whose parent is
    // the main branch. A missing parent ends as None.
    return layoutTypeForNode(parent);
}

// Does nothing except for a main branch of a mind map, since the other types are derived and not
// stored.
void KPBranchGroupCell::setLayoutType(int type)
{
    if (!context() || !context()->isMindMapLayout() || branchNode()->level() != 1)
        return;
    context()->writeOwnValuesOfNode(
        node(), [this, type] { branchStyle()->setBranchLayoutType(type); });
}

const std::shared_ptr<PMBranchStyle> &KPBranchGroupCell::branchStyle()
{
    if (!_branchStyle)
        _branchStyle = PMStyle::styleWithContext<PMBranchStyle>(context(), node());
    return _branchStyle;
}

const KPBranchStyleValues &KPBranchGroupCell::styleValues()
{
    return _styleValues.values(*context(), node(), *branchStyle());
}

// Resets the values here and in the topic's cell, so the next styleValues() reads them afresh. The
// style object itself is kept.
void KPBranchGroupCell::forgetStyleValues()
{
    _styleValues.reset();
    if (_branchCell)
        _branchCell->forgetValues();
}

std::shared_ptr<PMBoundaryStyle> KPBranchGroupCell::boundaryStyle()
{
    // The branch style's own, made once: every reload asks it.
    return branchStyle()->boundaryStyle();
}

bool KPBranchGroupCell::hasBoundary()
{
    return styleValues().boundaryShow();
}

bool KPBranchGroupCell::wantsBoundary()
{
    return !isRoot() && hasBoundary();
}

bool KPBranchGroupCell::wantsCompactLayout()
{
    if (!context()->isCompactLayout())
        return false;
    const qint64 level = branchNode()->level();
    // The central topic never has a compact layout of its own, and main branches have none when
    // the map's layout is custom; from level 2 down that setting makes no difference.
    return level >= 2 || (level == 1 && !context()->documentLayoutValues().custom);
}

bool KPBranchGroupCell::isCollapsed()
{
    return styleValues().branchCollapsed();
}

// The topic's own subcells are listed right after it, flattened into the same list. Child groups
// are not included; childCells() gives those.
std::vector<KPLayoutCell *> KPBranchGroupCell::subcells() const
{
    std::vector<KPLayoutCell *> list;
    if (_branchCell) {
        list.push_back(_branchCell.get());
        for (KPLayoutCell *cell : _branchCell->subcells())
            list.push_back(cell);
    }
    if (_boundaryCell)
        list.push_back(_boundaryCell.get());
    if (_collapseCell)
        list.push_back(_collapseCell.get());
    return list;
}

QList<KPBranchGroupCell *> KPBranchGroupCell::childCells() const
{
    QList<KPBranchGroupCell *> list;
    list.reserve(qsizetype(cells().size()));
    // The cast holds because reloadBranches() adds nothing but group cells. Anything else put into
    // cells() would break it.
    for (const auto &cell : cells())
        list << static_cast<KPBranchGroupCell *>(cell.get());
    return list;
}

void KPBranchGroupCell::makeBranchCell()
{
    if (!_branchCell)
        _branchCell = std::make_unique<KPBranchCell>(context(), this, node());
}

// Rebuilds the whole subtree: child groups are thrown away and made again recursively, while the
// topic's own cell survives. Pointers to child groups kept across this call are no longer valid.
void KPBranchGroupCell::reloadBranches()
{
    makeBranchCell();
    if (!wantsBoundary()) {
        if (_boundaryCell)
            _boundaryCell->invalidate();
        _boundaryCell.reset();
    } else if (!_boundaryCell) {
        _boundaryCell = std::make_unique<KPBranchBoundaryCell>(context(), this, node());
        _boundaryCell->setBoundaryStyle(branchStyle()->boundaryStyle());
    }
    removeAllCells();
    QList<KPBranchNode *> branches;
    for (const auto &branch : branchNode()->branches())
        if (!context()->isBranchHidden(branch.get()))
            branches << branch.get();
    const int kind = layoutType();
    const bool collapsed = isCollapsed();
    bool addChildren = true;
    // A topic with nothing to show needs no button. The central topic skips this case and reaches
    // the last one, which gives it no button either.
    if (branches.isEmpty() && kind != Circular) {
        _collapseCell.reset();
        // The range test depends on the order of the enumerators. The button stays while the
        // branch is collapsed, but the children get no cells: a collapsed topic with five
        // sub-branches has a button and a _subcellsCount of 0.
        addChildren = false;
    } else if (kind >= VerticalRight && kind <= Below) {
        if (!_collapseCell) {
            _collapseCell = std::make_unique<KPLayoutCell>(context(), this, node());
            _collapseCell->setFrame(QRectF(0, 0, collapseSize, collapseSize));
        }
        addChildren = !collapsed;
    } else {
        // Circular and None have no button, so their children are shown whatever the collapse
        // state says.
        _collapseCell.reset();
    }
    if (addChildren) {
        for (KPBranchNode *branch : branches) {
            auto *child = static_cast<KPBranchGroupCell *>(
                addCell(std::make_unique<KPBranchGroupCell>(context(), this, branch)));
            // Registered before the child reloads: its own children may look up their main
            // branch's group through the context in layoutTypeForNode().
            context()->setCellForNode(child, branch);
            child->reloadBranches();
        }
    }
    // The record reloadWanted() and onlySideChanged() compare with. It must describe the cells
    // just built, or a needed reload is missed or a needless one made.
    _layoutType = kind;
    _collapsed = collapsed;
    _subcellsCount = qint64(cells().size());
    _needsReload = false;
    // What decides a reload was just read, and the new children were never
    // laid out: asking each of them again cost several style reads per topic.
    if (needsLayout())
        return;
    invalidateLayoutForCell(this);
    invalidateOwnCells();
}

// Compares type, collapse state and boundary with what was last built. A sub-branch added or
// removed does not show up here.
bool KPBranchGroupCell::reloadWanted()
{
    return layoutType() != _layoutType || isCollapsed() != _collapsed
        || bool(_boundaryCell) != wantsBoundary();
}

// From VerticalRight to VerticalLeft the cells can stay; from Horizontal to a side they cannot. A
// layout already due, a new collapse state or a boundary coming or going also rules it out.
bool KPBranchGroupCell::onlySideChanged()
{
    const auto isSide = [](int kind) { return kind == VerticalRight || kind == VerticalLeft; };
    const int kind = layoutType();
    if (kind == _layoutType || !isSide(kind) || needsLayout() || isCollapsed() != _collapsed
        || bool(_boundaryCell) != wantsBoundary())
        return false;
    if (isSide(_layoutType))
        return true;
    // A branch of no side yet (a styled map's main branches before the first
    // layout places them) shows its children even when collapsed; a side
    // hides them, which needs new cells.
    return _layoutType == None && !collapsedBelow();
}

// Uses the state recorded at the last reload, for this group and all groups built below it.
bool KPBranchGroupCell::collapsedBelow()
{
    if (_collapsed)
        return true;
    for (KPBranchGroupCell *child : childCells())
        if (child->collapsedBelow())
            return true;
    return false;
}

// Recording the new type first keeps reloadWanted() from asking for new cells because of the move.
// Groups whose recorded type is not the old one are left alone, along with everything below them.
void KPBranchGroupCell::moveSubtreeToSide(int from, int to)
{
    _layoutType = to;
    // What a reload gives a subtree with children on a side.
    if (!_collapseCell && !cells().empty()) {
        _collapseCell = std::make_unique<KPLayoutCell>(context(), this, node());
        _collapseCell->setFrame(QRectF(0, 0, collapseSize, collapseSize));
    }
    invalidateLayoutForCell(this);
    for (KPBranchGroupCell *child : childCells())
        if (child->_layoutType == from)
            child->moveSubtreeToSide(from, to);
}

void KPBranchGroupCell::branchSettingsDidChange()
{
    // A main branch that only went to the other side of the map (as the
    // first layout puts half of them) keeps its subtree's cells: the same
    // cells are arranged the other way round, and no topic is measured anew.
    if (onlySideChanged()) {
        moveSubtreeToSide(_layoutType, layoutType());
        _branchCell->invalidateLayout();
        return;
    }
    if (reloadWanted()) {
        invalidateLayout();
        return;
    }
    _branchCell->invalidateLayout();
}

void KPBranchGroupCell::invalidateLayout()
{
    if (!context())
        return;
    // Has to come before the early return: a group already waiting for layout would otherwise
    // arrange its old cells under the new settings.
    if (reloadWanted())
        _needsReload = true;
    if (needsLayout())
        return;
    KPLayoutGroupCell::invalidateLayout();
    invalidateOwnCells();
}

// The topic, boundary and button are held in members of their own and not in cells(), so each kind
// of change is passed on to them explicitly, here as in transformDidInvalidate() and invalidate().
void KPBranchGroupCell::invalidateOwnCells()
{
    if (_branchCell)
        _branchCell->invalidateLayout();
    if (_boundaryCell)
        _boundaryCell->invalidateLayout();
    if (_collapseCell)
        _collapseCell->invalidateLayout();
}

void KPBranchGroupCell::transformDidInvalidate()
{
    KPLayoutGroupCell::transformDidInvalidate();
    if (_branchCell)
        _branchCell->invalidateTransform();
    if (_boundaryCell)
        _boundaryCell->invalidateTransform();
    if (_collapseCell)
        _collapseCell->invalidateTransform();
}

void KPBranchGroupCell::invalidate()
{
    if (_branchCell)
        _branchCell->invalidate();
    if (_boundaryCell)
        _boundaryCell->invalidate();
    if (_collapseCell)
        _collapseCell->invalidate();
    KPLayoutGroupCell::invalidate();
}

void KPBranchGroupCell::layout()
{
    // The compact layout is emptied before the children are arranged and refreshed at the very
    // end, when the group's frame is final.
    if (!wantsCompactLayout())
        _compactLayout.reset();
    else if (_compactLayout)
        _compactLayout->clear();
    else
        _compactLayout = std::make_unique<KPCompactLayout>(this);
    setBoundsRect(QRectF());
    // Comes before anything is placed, as it replaces the child cells and sets the _layoutType the
    // switch below uses.
    if (_needsReload)
        reloadBranches();
    // Only the collapse button shows it: most topics have none.
    if (_collapseCell)
        _branchCollapserType = styleValues().branchCollapserType();
    _branchCell->performLayoutIfNeeded();
    const QList<KPBranchGroupCell *> children = childCells();
    switch (_layoutType) {
    case Circular:
        layoutSubcellsCircular();
        break;
    case VerticalRight:
        layoutSubcellsVertical(children, false);
        break;
    case VerticalLeft:
        layoutSubcellsVertical(children, true);
        break;
    case Horizontal:
        layoutSubcellsHorizontal(children);
        break;
    case Below:
        layoutSubcellsBelow(children);
        break;
    // With None the children are not positioned at all.
    default:
        break;
    }
    QRectF bounds = unionRectForCells(children);
    const QRectF topic = _branchCell->frame();
    // A group without children is just as large as its topic.
    bounds = bounds.isEmpty() ? topic : bounds.united(topic);
    if (_collapseCell)
        bounds = bounds.united(_collapseCell->frame());
    if (_boundaryCell) {
        const auto &boundary = *_boundaryCell->boundaryStyle();
        // Makes room for the corners and the line: roundness 10 and line width 2 give 5 + 2 + 4 =
        // 11 on every side. The boundary takes the widened rectangle as its frame.
        const double margin
            = std::ceil(boundary.boundaryLineRoundness() * 0.5f + boundary.boundaryLineWidth() + 4);
        bounds.adjust(-margin, -margin, margin, margin);
        _boundaryCell->setFrame(bounds);
    }
    // A lone topic of 100 by 30 at the origin gives bounds of 104 by 34 starting at (-2, -2).
    bounds.adjust(-2, -2, 2, 2);
    setBoundsRect(bounds);
    QPointF origin = bounds.topLeft();
    // The central topic's offset moves the frame but not the bounds, which shifts the whole map
    // without rearranging anything inside it.
    if (isRoot())
        origin += styleValues().branchParentOffset();
    setFrameRect(QRectF(origin, bounds.size()));
    invalidateTransform();
    if (_compactLayout)
        _compactLayout->refresh();
}
