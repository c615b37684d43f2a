/*
 * Presents the branches of a document to a Qt tree view as rows, and keeps its own record of the
 * rows the view knows in _root and _shadows. Row questions are answered from that record, which is
 * filled parent by parent on first request. When the document reports a change, syncChildren
 * compares record and document and announces each difference to the view, while reload drops the
 * record altogether. Beside the rows, _nonEmpty holds for each column the branches with a value in
 * it, so that empty columns can be told. Each index carries its branch as internal pointer, and a
 * null branch stands for the invisible top.
 */
#include "views/KPOutlineModel.h"

#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPSelection.h"
#include "model/KPTextNode.h"
#include "platform/Bundle.h"
#include "properties/PMProperty.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/PMOutlineStyle.h"
#include "views/KPLocalPasteboardTypes.h"

#include <QMimeData>
#include <vector>

KPOutlineModel::KPOutlineModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

KPOutlineModel::~KPOutlineModel()
{
    if (_document)
        _document->removeFromObservers(this);
}

void KPOutlineModel::setContext(KPLayoutContext *context, KPOutlineColumns::Mode mode)
{
    beginResetModel();
    // Has to happen while _document still names the old document; once it is replaced, the model
    // could no longer sign off there.
    if (_document)
        _document->removeFromObservers(this);
    _context = context;
    _mode = mode;
    _document = context ? context->document() : nullptr;
    if (_document)
        _document->addToObservers(this);
    _shadows.clear();
    _root = {};
    _colors.clear();
    _editedBranch = nullptr;
    // topBranch reads the context and the document, so it can only be asked after both are set.
    _focusRoot = topBranch();
    endResetModel();
    recountAll();
}

KPOutlineColumns KPOutlineModel::columns() const
{
    return KPOutlineColumns(_document, _mode);
}

// Starts the rows afresh where a change cannot be told as single insertions, moves and removals.
// The view asks for rows again after the reset, and fetched then reads them from the document.
void KPOutlineModel::reload()
{
    beginResetModel();
    _shadows.clear();
    _root = {};
    _colors.clear();
    _focusRoot = topBranch();
    endResetModel();
    recountAll();
    Q_EMIT reloaded();
}

// A branch given to setRootBranch wins over the context's focus, and an active filter sets the
// focus aside. Null means that the document's root branches are the top rows.
KPBranchNode *KPOutlineModel::topBranch() const
{
    if (_rootBranch)
        return _rootBranch;
    return _context && _document && !_document->isFilterActive() ? _context->focusedBranch()
                                                                 : nullptr;
}

void KPOutlineModel::setRootBranch(KPBranchNode *branch)
{
    _rootBranch = branch;
    reload();
}

void KPOutlineModel::setBaseFont(const QFont &font)
{
    _font = font;
    _boldFont = font;
    _boldFont.setBold(true);
}

// Rows ---------------------------------------------------------------------------------------

QList<KPBranchNode *> KPOutlineModel::visibleChildren(KPBranchNode *parent) const
{
    QList<KPBranchNode *> children;
    if (!_document)
        return children;
    const auto &list = parent ? parent->branches() : _document->rootBranches();
    // The last condition leaves out the top level under a set root branch: that root stays the
    // single top row even if the filter hides it, while the levels below it are still filtered.
    // Without a set of hidden nodes every child is kept.
    if (_document->isFilterActive() && _context && !(_rootBranch && !parent)) {
        const std::optional<KPLayoutContext::NodeSet> hidden = _context->filterHiddenNodes();
        children.reserve(list.size());
        for (const auto &branch : list) {
            if (!hidden || !hidden->contains(branch.get()))
                children << branch.get();
        }
        return children;
    }
    if (!parent && _focusRoot)
        return { _focusRoot };
    children.reserve(list.size());
    for (const auto &branch : list)
        children << branch.get();
    return children;
}

// Null in answer means that the view has no row for this branch; the callers take this as a stale
// or unknown branch.
KPOutlineModel::Shadow *KPOutlineModel::shadowOf(KPBranchNode *branch) const
{
    if (!branch)
        return &_root;
    const auto found = _shadows.find(branch);
    return found == _shadows.end() ? nullptr : &found->second;
}

// The parent must already have a shadow, which callers check first. The first request fixes the
// list of children; from then on only syncChildren may change it, because the view has to hear of
// each difference.
KPOutlineModel::Shadow &KPOutlineModel::fetched(KPBranchNode *parent) const
{
    Shadow *shadow = shadowOf(parent);
    Q_ASSERT(shadow);
    if (!shadow->fetched) {
        shadow->fetched = true;
        shadow->children = visibleChildren(parent);
        renumber(parent, *shadow);
    }
    return *shadow;
}

// Writes parent and row into the shadow of each child, making shadows for new ones and leaving the
// children recorded below them as they are. It adds to _shadows while its callers hold a reference
// into it, so the container must keep its entries in place as it grows.
void KPOutlineModel::renumber(KPBranchNode *parent, Shadow &shadow) const
{
    for (qsizetype i = 0; i < shadow.children.size(); ++i) {
        Shadow &child = _shadows[shadow.children.at(i)];
        child.parent = parent;
        child.row = i;
    }
}

void KPOutlineModel::purge(KPBranchNode *branch)
{
    const auto found = _shadows.find(branch);
    if (found == _shadows.end())
        return;
    // Copied, because erasing the entry destroys the list that the loop goes through. The branches
    // serve only as keys here and are not looked into, so they need not exist any longer.
    const QList<KPBranchNode *> children = found->second.children;
    _shadows.erase(found);
    for (KPBranchNode *child : children)
        purge(child);
}

KPBranchNode *KPOutlineModel::branchForIndex(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this
        ? static_cast<KPBranchNode *>(index.internalPointer())
        : nullptr;
}

// Never fetches: a branch whose parent has not been asked for its rows gets an invalid index,
// which means that there is no row to update.
QModelIndex KPOutlineModel::indexForBranch(KPBranchNode *branch, int column) const
{
    if (!branch)
        return {};
    const auto found = _shadows.find(branch);
    if (found == _shadows.end())
        return {};
    const Shadow *parent = shadowOf(found->second.parent);
    // The noted row must still hold this very branch in the parent's list. A row past the end
    // reads as null from value() and fails the comparison as well.
    if (!parent || !parent->fetched || parent->children.value(found->second.row) != branch)
        return {};
    return createIndex(int(found->second.row), column, branch);
}

QModelIndex KPOutlineModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= KPOutlineColumns::Count || parent.column() > 0)
        return {};
    KPBranchNode *parentBranch = branchForIndex(parent);
    // The view may still hold an index of a branch that was purged; it gets no rows, and fetched
    // is not called without a shadow.
    if (parent.isValid() && !shadowOf(parentBranch))
        return {};
    const Shadow &shadow = fetched(parentBranch);
    if (row >= shadow.children.size())
        return {};
    return createIndex(row, column, shadow.children.at(row));
}

QModelIndex KPOutlineModel::parent(const QModelIndex &child) const
{
    KPBranchNode *branch = branchForIndex(child);
    const Shadow *shadow = branch ? shadowOf(branch) : nullptr;
    if (!shadow || !shadow->parent)
        return {};
    const auto parent = _shadows.find(shadow->parent);
    if (parent == _shadows.end())
        return {};
    // By Qt's custom only column 0 has children, so the parent index lies there whichever column
    // the child is in.
    return createIndex(int(parent->second.row), 0, shadow->parent);
}

int KPOutlineModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0 || !_document)
        return 0;
    KPBranchNode *branch = branchForIndex(parent);
    if (parent.isValid() && !shadowOf(branch))
        return 0;
    return int(fetched(branch).children.size());
}

int KPOutlineModel::columnCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : KPOutlineColumns::Count;
}

bool KPOutlineModel::hasChildren(const QModelIndex &parent) const
{
    // Answered from the shadow, so that a parent whose first child comes
    // later gets its rows inserted.
    return rowCount(parent) > 0;
}

// Change messages ----------------------------------------------------------------------------

void KPOutlineModel::syncChildren(KPBranchNode *parent)
{
    // Rows not asked for yet need no messages: the first request will read the new state anyway.
    Shadow *shadow = shadowOf(parent);
    if (!shadow || !shadow->fetched)
        return;
    const QModelIndex parentIndex = parent ? indexForBranch(parent) : QModelIndex();
    if (parent && !parentIndex.isValid())
        return;
    const QList<KPBranchNode *> now = visibleChildren(parent);
    const QSet<KPBranchNode *> wanted(now.cbegin(), now.cend());
    // Removals first, in runs from the end, so that earlier rows keep their numbers.
    for (qsizetype i = shadow->children.size() - 1; i >= 0; --i) {
        if (wanted.contains(shadow->children.at(i)))
            continue;
        qsizetype first = i;
        while (first > 0 && !wanted.contains(shadow->children.at(first - 1)))
            --first;
        // The record may change only between the begin and end calls, because the view and its
        // persistent indexes rely on the old rows until begin has returned. With rows A B C D and
        // only A and D wanted, B and C go in one message as rows 1 to 2.
        beginRemoveRows(parentIndex, int(first), int(i));
        const QList<KPBranchNode *> gone = shadow->children.mid(first, i - first + 1);
        shadow->children.remove(first, i - first + 1);
        for (KPBranchNode *branch : gone)
            purge(branch);
        renumber(parent, *shadow);
        endRemoveRows();
        // The loop's own step then goes on with the row just above the removed run.
        i = first;
    }
    // What remains is a subset of what is wanted: move or insert into place.
    for (qsizetype j = 0; j < now.size(); ++j) {
        KPBranchNode *branch = now.at(j);
        if (j < shadow->children.size() && shadow->children.at(j) == branch)
            continue;
        // Rows before j are final, so the search starts at j. With A C E recorded and A E C
        // wanted, E is found at 2 and moved to 1, and C then already stands right. A branch not
        // found gives -1 and is inserted.
        const qsizetype from = shadow->children.indexOf(branch, j);
        if (from > j) {
            // Moves only ever go upwards, so j is both Qt's destination and the final row; Qt
            // refuses a destination inside the moved rows or right behind them.
            beginMoveRows(parentIndex, int(from), int(from), parentIndex, int(j));
            shadow->children.move(from, j);
            renumber(parent, *shadow);
            endMoveRows();
        } else {
            beginInsertRows(parentIndex, int(j), int(j));
            shadow->children.insert(j, branch);
            renumber(parent, *shadow);
            endInsertRows();
        }
    }
    Q_EMIT branchesChanged();
}

void KPOutlineModel::rowChanged(KPBranchNode *branch)
{
    // Counted before the index is looked up, since a branch without a row, under a closed parent
    // or hidden by the filter, still fills its columns.
    if (_tracksEmpty)
        countBranch(branch);
    const QModelIndex first = indexForBranch(branch, 0);
    if (first.isValid())
        Q_EMIT dataChanged(first, first.siblingAtColumn(KPOutlineColumns::Count - 1));
}

// Climbs from a task, comment, picture or other node to the nearest branch, which may be the node
// itself. Reaching the document first, or a null node, gives null, and the callers then change
// nothing.
KPBranchNode *KPOutlineModel::branchOf(KPNode *node)
{
    for (KPNode *each = node; each; each = each->parentNode()) {
        if (each->isBranch())
            return static_cast<KPBranchNode *>(each);
        if (each->isDocument())
            return nullptr;
    }
    return nullptr;
}

namespace outlinemodeldetail {

// The columns whose cells a property of a branch or its task is shown in.
QList<int> columnsShowingProperty(const QString &name)
{
    static const QHash<QString, QList<int>> columns {
        { QStringLiteral("task.start"), { KPOutlineColumns::Start } },
        { QStringLiteral("task.startresolution"), { KPOutlineColumns::Start } },
        { QStringLiteral("task.end"), { KPOutlineColumns::End, KPOutlineColumns::Indicators } },
        { QStringLiteral("task.endresolution"), { KPOutlineColumns::End } },
        { QStringLiteral("task.active"), { KPOutlineColumns::Indicators } },
        { QStringLiteral("task.deadline"), { KPOutlineColumns::Indicators } },
        { QStringLiteral("task.constraintdate"), { KPOutlineColumns::Indicators } },
        { QStringLiteral("task.constrainttype"), { KPOutlineColumns::Indicators } },
        { QStringLiteral("branch.percentcomplete"), { KPOutlineColumns::Indicators } },
    };
    // A name that is not listed gives an empty list, so no column is reported for it.
    return columns.value(name);
}

} // namespace outlinemodeldetail

void KPOutlineModel::notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key)
{
    if (key == QLatin1String("icons"))
        Q_EMIT columnContentChanged(KPOutlineColumns::Icons);
    if (key == QLatin1String("branches")) {
        // The rows come first: the parent is then redrawn with its new number of children already
        // known.
        syncChildren(branch);
        // The parent's expander and the counts of its first row.
        rowChanged(branch);
        return;
    }
    rowChanged(branch);
}

void KPOutlineModel::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    if (key == QLatin1String("rootBranches")) {
        // Under a focus or a set root the top level remains that one branch, so no row changes
        // here.
        syncChildren(nullptr);
    } else if (key == QLatin1String("focus") || key == QLatin1String("activefilter")
        || key == QLatin1String("timeScaleType")) {
        // Filtering runs ahead of the reset, because the rows read afterwards ask the context
        // which nodes are hidden.
        if (key == QLatin1String("activefilter") && _context)
            _context->performFilter();
        reload();
    }
}

void KPOutlineModel::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &property)
{
    if (!node)
        return;
    if (node->isDocument()) {
        // The undo counter moves with every closed step and shows in no row.
        if (property && property->propertyName() == QLatin1String("document.undostatechanged"))
            return;
        // Numbering, level colours and fonts come from the document's style:
        // every row draws again, no row changes its place.
        _colors.clear();
        Q_EMIT displayChanged();
        return;
    }
    if (KPBranchNode *branch = branchOf(node)) {
        rowChanged(branch);
        // A branch's dates and a task's state are its task's properties:
        // only a project's tasks announce some of them by name.
        const QString name = property ? property->propertyName() : QString();
        for (const int column : outlinemodeldetail::columnsShowingProperty(name))
            Q_EMIT columnContentChanged(column);
        // A branch opened or closed elsewhere (the map, an undo) opens or
        // closes its row too.
        if (property && property->propertyName() == QLatin1String("branch.collapsed"))
            Q_EMIT branchesChanged();
    }
}

// Takes in the named branch alone; branches below it are not counted by this call.
void KPOutlineModel::notifiedOfNodeAttach(KPNode *node)
{
    if (_tracksEmpty && node && node->isBranch())
        countBranch(static_cast<KPBranchNode *>(node));
}

void KPOutlineModel::notifiedOfNodeDetach(KPNode *node)
{
    // The pointer must not outlive the branch's place in the document.
    if (node == _editedBranch)
        _editedBranch = nullptr;
    if (_tracksEmpty && node && node->isBranch())
        uncountBranch(static_cast<KPBranchNode *>(node));
}

void KPOutlineModel::notifiedOfTaskNodeChange(KPNode *task, const QString &key)
{
    // What the indicators of a task show.
    for (const char *shown : { "active", "taskRelations", "deadline", "endDate" }) {
        if (key == QLatin1String(shown)) {
            Q_EMIT columnContentChanged(KPOutlineColumns::Indicators);
            break;
        }
    }
    if (KPBranchNode *branch = branchOf(task))
        rowChanged(branch);
}

void KPOutlineModel::notifiedOfReferenceNodeChange(KPReferenceNode *reference, const QString &)
{
    if (KPBranchNode *branch = branchOf(reference))
        rowChanged(branch);
}

void KPOutlineModel::notifiedOfCommentNodeChange(KPNode *comment, const QString &)
{
    if (KPBranchNode *branch = branchOf(comment))
        rowChanged(branch);
}

void KPOutlineModel::notifiedOfPictureNodeChange(KPNode *picture, const QString &)
{
    if (KPBranchNode *branch = branchOf(picture))
        rowChanged(branch);
}

// Empty columns ------------------------------------------------------------------------------

void KPOutlineModel::setTracksEmptyColumns(bool track)
{
    if (track == _tracksEmpty)
        return;
    // The flag has to be set first, as recountAll reads it. Switching off empties the sets and
    // sends no signal.
    _tracksEmpty = track;
    recountAll();
}

// Tells something only while tracking is on, since the sets are empty otherwise and read as empty
// columns. A column that countsAsEmptyColumn refuses gets nothing into its set either, so apart
// from Entry it reports true at all times.
bool KPOutlineModel::isEmptyColumn(int column) const
{
    if (column < 0 || column >= KPOutlineColumns::Count)
        return true;
    if (column == KPOutlineColumns::Entry)
        return !_document || _document->rootBranches().isEmpty();
    return _nonEmpty.at(column).isEmpty();
}

// Covers the whole document whatever the filter, focus or closed rows hide, so a column with a
// value in a hidden branch does not count as empty.
void KPOutlineModel::recountAll()
{
    for (auto &set : _nonEmpty)
        set.clear();
    if (!_tracksEmpty || !_document)
        return;
    // One walk down the tree, each branch asked for every column while it
    // is at hand: the branches lie all over the heap, and the document's
    // flat list of them would be one more pass to build.
    std::vector<KPBranchNode *> pending;
    for (const auto &root : _document->rootBranches())
        pending.push_back(root.get());
    size_t walked = 0;
    while (!pending.empty()) {
        KPBranchNode *branch = pending.back();
        pending.pop_back();
        ++walked;
        for (const auto &child : branch->branches())
            pending.push_back(child.get());
        for (int column = 0; column < KPOutlineColumns::Count; ++column)
            if (countsAsEmptyColumn(column) && hasValue(column, branch))
                _nonEmpty[column].insert(branch);
    }
    // Every row shown gets a shadow: room for all at once instead of growing
    // the table step by step while the view walks the rows.
    _shadows.reserve(walked);
    Q_EMIT emptyColumnsChanged();
}

void KPOutlineModel::countBranch(KPBranchNode *branch)
{
    // A late message from a branch that has left the document must not put it back into the sets
    // after uncountBranch took it out.
    if (!branch || !_document || branch->documentNode() != _document)
        return;
    bool changed = false;
    for (int column = 0; column < KPOutlineColumns::Count; ++column) {
        if (!countsAsEmptyColumn(column))
            continue;
        const bool filled = hasValue(column, branch);
        QSet<KPBranchNode *> &set = _nonEmpty[column];
        const bool wasEmpty = set.isEmpty();
        if (filled)
            set.insert(branch);
        else
            set.remove(branch);
        // Only a change between empty and filled matters: the first comment in the document
        // reports, a second one does not, and removing the last reports again. However many
        // columns turn, one signal goes out.
        changed = changed || wasEmpty != set.isEmpty();
    }
    if (changed)
        Q_EMIT emptyColumnsChanged();
}

bool KPOutlineModel::countsAsEmptyColumn(int column)
{
    // Every branch has an entry number: that column is empty only without
    // branches.
    return !KPOutlineColumns::isNeverHiddenAsEmpty(column) && column != KPOutlineColumns::Entry;
}

bool KPOutlineModel::hasValue(int column, KPBranchNode *branch) const
{
    // Asked for every branch when hiding starts: answered from the node
    // without making the cell's value where that is cheaper.
    switch (column) {
    case KPOutlineColumns::Picture:
        return branch->picture() != nullptr;
    case KPOutlineColumns::Comment:
        return branch->comment() != nullptr;
    case KPOutlineColumns::Attachment:
        return branch->referencesCount() != 0;
    case KPOutlineColumns::Icons:
        return branch->hasIcons();
    case KPOutlineColumns::Resources:
        return !branch->taskResourceReferences().isEmpty();
    default:
        break;
    }
    // The remaining columns count as filled only for a branch with a task.
    const KPNode *task = branch->taskNode().get();
    if (!task || !task->isTask())
        return false;
    const QVariant value = valueForColumn(column, branch);
    // A list would turn into an empty string below and pass for no value, so it is asked for its
    // items. A number 0 reads "0" and counts as a value.
    if (value.typeId() == QMetaType::QVariantList)
        return !value.toList().isEmpty();
    return !value.toString().isEmpty();
}

// Works by pointer alone and asks the branch nothing, as it is on its way out of the document. A
// set that was empty already does not report, because remove finds nothing in it.
void KPOutlineModel::uncountBranch(KPBranchNode *branch)
{
    bool changed = false;
    for (auto &set : _nonEmpty) {
        if (set.remove(branch) && set.isEmpty())
            changed = true;
    }
    if (changed)
        Q_EMIT emptyColumnsChanged();
}

// Dragging -----------------------------------------------------------------------------------

Qt::DropActions KPOutlineModel::supportedDropActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

// A style template lets no rows be dragged, and neither does a model without a document.
Qt::DropActions KPOutlineModel::supportedDragActions() const
{
    return _document && !_document->isStyleTemplate() ? Qt::MoveAction | Qt::CopyAction
                                                      : Qt::IgnoreAction;
}

// These are the types a drop may bring; mimeData itself writes only the first of them.
QStringList KPOutlineModel::mimeTypes() const
{
    return { KPPasteboardTypes::KPSelectionPboardType, QStringLiteral("text/plain"),
        QStringLiteral("text/uri-list"), KPPasteboardTypes::KPMCItemPboardType };
}

QMimeData *KPOutlineModel::mimeData(const QModelIndexList &indexes) const
{
    QList<KPNode *> nodes;
    for (const QModelIndex &index : indexes) {
        KPBranchNode *branch = branchForIndex(index);
        // Qt hands over an index for each selected cell, so a selected row comes once per column;
        // column 0 stands for the row, and a branch already listed is passed over.
        if (!branch || index.column() != 0 || nodes.contains(branch))
            continue;
        nodes << branch;
    }
    // Without data Qt's view starts no drag.
    if (nodes.isEmpty())
        return nullptr;
    // Ownership passes to the caller, as Qt expects of this method.
    auto *data = new QMimeData;
    // Topics travel under the program's own selection type alone: a drag
    // names topics of this running program, so no other program, and no
    // text field of this one, has anything to take from it.
    data->setData(KPPasteboardTypes::KPSelectionPboardType,
        KPSelection::selectionWithArray(nodes)->stringRepresentation().toUtf8());
    return data;
}
