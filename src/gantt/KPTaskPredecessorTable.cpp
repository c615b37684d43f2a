/*
 * Presents the predecessor links of one task to a view and writes edits back to the link nodes.
 * setTask() stores the document and task, then reload() copies the task's links into _relations,
 * whose index is the row number that data(), flags(), setData() and removeRelationsAtRows() share.
 * Adding and removing go through the task and then reload, while an edit changes the link in place
 * and reports its row as changed. The table does not listen to the task, so links changed
 * elsewhere show only after another reload().
 */
#include "gantt/KPTaskPredecessorTable.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Error.h"
#include "scheduling/engine/KPPMEngine.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"

namespace {

// Accepts null, so a link without a predecessor task needs no check of its own: data() then leaves
// ENTRY and NAME empty and setData() refuses the row.
KPBranchNode *taskPredecessorTableBranch(KPTaskNode *task)
{
    return task ? task->parentBranch() : nullptr;
}

} // namespace

// The methods below compare these strings instead of column numbers, so columns can move here
// without touching them. Only the titles in headerData() go by position and must move along.
QStringList KPTaskPredecessorTable::columnIdentifiers()
{
    return { QStringLiteral("ENTRY"), QStringLiteral("NAME"), QStringLiteral("TYPE"),
        QStringLiteral("LAG") };
}

KPTaskPredecessorTable::KPTaskPredecessorTable(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void KPTaskPredecessorTable::setTask(KPDocumentNode *document, KPTaskNode *task)
{
    _document = document;
    _task = task;
    reload();
}

void KPTaskPredecessorTable::reload()
{
    beginResetModel();
    _relations.clear();
    if (_task) {
        // The rows are plain pointers to links held by the task. Once a link is gone, its row must
        // not be read until reload() has run.
        for (const auto &relation : _task->relations())
            _relations.append(relation.get());
    }
    endResetModel();
}

int KPTaskPredecessorTable::rowOfPredecessor(KPTaskNode *predecessor) const
{
    for (int row = 0; row < _relations.size(); ++row) {
        if (_relations[row]->predecessorTask() == predecessor)
            return row;
    }
    return -1;
}

QList<KPTaskNode *> KPTaskPredecessorTable::candidates(bool onlyValidLinks) const
{
    QList<KPTaskNode *> tasks;
    if (!_document || !_task)
        return tasks;
    // Without a KPPMEngine the cast gives null and the validity test below is skipped, so
    // onlyValidLinks then filters nothing.
    auto *engine = dynamic_cast<KPPMEngine *>(_document->pmEngine());
    for (KPNode *node : _document->allTasks()) {
        auto *task = qobject_cast<KPTaskNode *>(node);
        if (!task || task == _task || rowOfPredecessor(task) >= 0)
            continue;
        // The candidate goes first and the table's task second, the same direction as the link
        // addPredecessor() would make.
        if (onlyValidLinks && engine && !engine->isValidLinkSuccessor(task, _task))
            continue;
        tasks << task;
    }
    return tasks;
}

bool KPTaskPredecessorTable::addPredecessor(KPTaskNode *predecessor, QString *error)
{
    if (!_task || !predecessor)
        return false;
    platform::Error refusal;
    const auto link = _task->addPredecessorTask(predecessor, &refusal);
    if (!link) {
        // The failure reason wins and the description stands in when it is empty. A missing task
        // or predecessor has already returned false above with error untouched, so false does not
        // promise a text.
        if (error)
            *error = refusal.localizedFailureReason.isEmpty() ? refusal.localizedDescription
                                                              : refusal.localizedFailureReason;
        return false;
    }
    reload();
    return true;
}

bool KPTaskPredecessorTable::removeRelationsAtRows(const QList<int> &rows)
{
    if (!_task || rows.isEmpty())
        return false;
    // Rows are turned into links before the first removal, so one bad row leaves the task as it
    // was. With two links, rows 0 and 2 return false, because 2 is the add row.
    QList<KPTaskRelationNode *> links;
    for (int row : rows) {
        if (row < 0 || row >= _relations.size())
            return false;
        links << _relations[row];
    }
    for (KPTaskRelationNode *link : std::as_const(links))
        _task->removeTaskRelation(link);
    reload();
    return true;
}

int KPTaskPredecessorTable::rowCount(const QModelIndex &parent) const
{
    // A lone branch has nothing to link to, so not even the add row shows.
    if (parent.isValid() || !_document || !_task || _document->allBranches().size() <= 1)
        return 0;
    // The extra row is the add row: two links take rows 0 and 1, and addRow() is 2.
    return int(_relations.size()) + 1;
}

int KPTaskPredecessorTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnIdentifiers().size());
}

QVariant KPTaskPredecessorTable::data(const QModelIndex &index, int role) const
{
    // The add row ends here too, since its number equals _relations.size(); it has no link to read
    // and its cells stay empty.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)
        || index.row() >= _relations.size())
        return {};
    KPTaskRelationNode *link = _relations[index.row()];
    KPBranchNode *branch = taskPredecessorTableBranch(link->predecessorTask());
    const QString id = columnIdentifiers().value(index.column());
    if (id == QLatin1String("ENTRY"))
        return branch && _document ? QVariant(_document->entryForBranch(branch)) : QVariant();
    if (id == QLatin1String("NAME"))
        return branch ? branch->title() : QString();
    // An editor gets the number that setData() takes back, the display gets its text.
    if (id == QLatin1String("TYPE"))
        return role == Qt::EditRole
            ? QVariant(link->linkType())
            : QVariant(KPTaskRelationNode::stringFromLinkType(link->linkType(), false));
    if (id == QLatin1String("LAG")) {
        const auto *project
            = _document ? qobject_cast<KPProjectNode *>(_document->project()) : nullptr;
        // The duration is first expressed in the link's own format, then printed in it. Both roles
        // get the same text, because setData() reads the lag back as typed text and not as a
        // number.
        const float value = float(KPTimeSpanFormatter::valueForDuration(
            link->duration(), link->durationFormat(), project));
        return KPTimeSpanFormatter::stringForDuration(value, link->durationFormat());
    }
    return {};
}

QVariant KPTaskPredecessorTable::headerData(
    int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Must keep the order of columnIdentifiers(). A section outside 0 to 3 gives an empty title.
    const QStringList titles { tr("#"), tr("Task"), tr("Type"), tr("Lag") };
    return titles.value(section);
}

Qt::ItemFlags KPTaskPredecessorTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QString id = columnIdentifiers().value(index.column());
    // The add row opens an editor on its name only, yet setData() turns that row away: a chosen
    // task has to be passed to addPredecessor().
    const bool editable = index.row() == addRow()
        ? id == QLatin1String("NAME")
        : (id == QLatin1String("TYPE") || id == QLatin1String("LAG"));
    return editable ? flags | Qt::ItemIsEditable : flags;
}

bool KPTaskPredecessorTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The list changed under the table: the value is dropped.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= _relations.size())
        return false;
    KPTaskRelationNode *link = _relations[index.row()];
    if (!taskPredecessorTableBranch(link->predecessorTask()))
        return false;
    const QString id = columnIdentifiers().value(index.column());
    if (id == QLatin1String("TYPE")) {
        bool ok = false;
        // The range check relies on FinishToFinish being the lowest and StartToStart the highest
        // link type. With types 0 to 3, a value of 4 or -1 returns false and the link keeps its
        // type.
        const int type = value.toInt(&ok);
        if (!ok || type < KPTaskRelationNode::FinishToFinish
            || type > KPTaskRelationNode::StartToStart)
            return false;
        link->setLinkType(type);
    } else if (id == QLatin1String("LAG")) {
        const auto *project
            = _document ? qobject_cast<KPProjectNode *>(_document->project()) : nullptr;
        QString error;
        const auto typed
            = KPTimeSpanFormatter::typedDuration(value.toString(), project, &error, true, true);
        if (!typed) {
            // The lag stays; an emptied cell is no entry.
            if (!error.isEmpty())
                Q_EMIT entryRefused(error);
            return false;
        }
        // The old format is read before the link is touched, and a new one is written only when
        // the typed unit differs from it.
        const int oldFormat = link->durationFormat();
        link->setDuration(typed->seconds);
        if (typed->format != oldFormat)
            link->setDurationFormat(typed->format);
    } else {
        return false;
    }
    // The whole row is reported, not just the edited cell. The link is still the same object in
    // the same row, so no model reset is needed and views keep their selection.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}
