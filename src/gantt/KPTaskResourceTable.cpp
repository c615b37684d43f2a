/*
 * Lists the resources a branch refers to and turns cell edits into changes of resources,
 * assignments and references. reload() resolves the branch's references through the document into
 * _resources, and its index is the row that the other methods use. setData() first asks flags(),
 * then sends the add row to assignNamed(), a label to setLabel() and units through
 * unitsForValue(). Adding or removing a resource resets the model, while label and unit edits only
 * report their row. Refused units and addresses end in refuseEntry(), which shows its alert later.
 */
#include "gantt/KPTaskResourceTable.h"

#include "foundation/system/KPStringPathExtension.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "platform/AlertPresenter.h"
#include "platform/RunLoop.h"
#include "platform/VariantNumber.h"
#include "scheduling/formatters/KPTypedTaskValues.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "styles/PMDocumentStyle.h"

#include <QApplication>
#include <cmath>
#include <limits>

// The beep sounds at once, while the alert is handed to the main run loop. The lambda copies the
// text because the caller's string, such as the local error in setData(), no longer exists when it
// runs.
void KPTaskResourceTable::refuseEntry(const QString &why)
{
    QApplication::beep();
    platform::RunLoop::main().perform(
        qApp, QStringLiteral("taskResourceRefusal"),
        [why] {
            platform::AlertRequest request;
            request.messageText = QObject::tr("Invalid format.");
            request.informativeText = why;
            request.buttons = { { QObject::tr("OK"), 0 } };
            platform::AlertPresenter::run(request);
        },
        0, {}, platform::RunLoop::Coalescing::KeepPending);
}

void KPTaskResourceTable::refuseAddress()
{
    refuseEntry(
        QObject::tr("You have entered an invalid email address. Please enter a valid address."));
}

QStringList KPTaskResourceTable::columnIdentifiers(Kind kind)
{
    // NAME and LABEL lead both lists, so columns 0 and 1 mean the same in either kind.
    if (kind == TaskManagement)
        return { QStringLiteral("NAME"), QStringLiteral("LABEL") };
    return { QStringLiteral("NAME"), QStringLiteral("LABEL"), QStringLiteral("UNIT"),
        QStringLiteral("COST"), QStringLiteral("WORK") };
}

KPTaskResourceTable::KPTaskResourceTable(Kind kind, QObject *parent)
    : QAbstractTableModel(parent)
    , _kind(kind)
{
}

void KPTaskResourceTable::setBranch(KPDocumentNode *document, KPBranchNode *branch)
{
    _document = document;
    _branch = branch;
    reload();
}

void KPTaskResourceTable::reload()
{
    beginResetModel();
    _resources.clear();
    if (_document && _branch) {
        // A reference whose id does not lead to a KPTaskResourceNode is skipped, so a row number
        // is not a position in the branch's references. If the second of three does not resolve,
        // rows 0 and 1 are the first and third.
        for (const auto &reference : _branch->taskResourceReferences()) {
            if (auto *resource = qobject_cast<KPTaskResourceNode *>(
                    _document->taskResourceForId(reference->targetReferenceId())))
                _resources.append(resource);
        }
    }
    endResetModel();
}

QStringList KPTaskResourceTable::addCandidates() const
{
    QStringList names;
    if (!_document || !_branch)
        return names;
    for (const auto &node : _document->taskResources()) {
        auto *resource = qobject_cast<KPTaskResourceNode *>(node.get());
        // Compares nodes, not names: a resource is left out because it has a row itself, not
        // because another one with its name has.
        if (resource && !_resources.contains(resource))
            names << resource->name();
    }
    return names;
}

bool KPTaskResourceTable::removeResourcesAtRows(const QList<int> &rows)
{
    if (!_branch || rows.isEmpty())
        return false;
    // All rows are checked and turned into ids before the first removal, so a bad row changes
    // nothing. The removal then works by id and no longer depends on row numbers.
    QStringList ids;
    for (int row : rows) {
        if (row < 0 || row >= _resources.size())
            return false;
        ids << _resources[row]->uniqueId();
    }
    for (const QString &id : std::as_const(ids))
        _branch->removeTaskResourceForUID(id);
    reload();
    return true;
}

std::optional<double> KPTaskResourceTable::unitsForValue(
    const QVariant &value, bool workResource, const QString &label, QString *error)
{
    // Text is parsed together with the label, other values go in as plain numbers. A value that is
    // no number, a bool included, is passed as NaN, so that it is refused with a reason like other
    // bad input instead of being read as 0 or 1.
    if (value.typeId() == QMetaType::QString)
        return KPTypedTaskValues::assignmentUnits(value.toString(), workResource, label, error);
    return KPTypedTaskValues::assignmentUnits(
        platform::isNumberVariant(value, platform::BoolIsNumber::No)
            ? value.toDouble()
            : std::numeric_limits<double>::quiet_NaN(),
        workResource, error);
}

int KPTaskResourceTable::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !_branch)
        return 0;
    // The task-management list has its add row only while the document has
    // resources.
    if (_kind == TaskManagement && _document && _document->countOfTaskResources() == 0)
        return int(_resources.size());
    return int(_resources.size()) + 1;
}

int KPTaskResourceTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnIdentifiers(_kind).size());
}

QString KPTaskResourceTable::column(int index) const
{
    // An index out of range gives an empty string, which matches no column, so callers need no
    // check for it.
    return columnIdentifiers(_kind).value(index);
}

// The row must be below _resources.size(), as the add row has no resource to look up. data() and
// setData() both test this before they call.
KPNode *KPTaskResourceTable::assignmentAt(int row) const
{
    return _branch ? _branch->resourceAssignmentForResource(_resources[row]) : nullptr;
}

QVariant KPTaskResourceTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)
        || index.row() >= _resources.size())
        return {};
    KPTaskResourceNode *resource = _resources[index.row()];
    const bool work = resource->type() == KPTaskResourceNode::TypeWork;
    const QString id = column(index.column());
    if (id == QLatin1String("NAME"))
        return resource->name();
    if (id == QLatin1String("LABEL"))
        return work ? resource->address() : resource->materialLabel();
    // Null when the branch has no assignment for the resource. The unit is then empty, the cost
    // 0.00 and the work of a work resource 0 hours.
    auto *assignment = qobject_cast<KPResourceAssignmentNode *>(assignmentAt(index.row()));
    if (id == QLatin1String("UNIT"))
        return assignment ? resource->unitAsString(assignment->units()) : QString();
    if (id == QLatin1String("COST")) {
        const auto style = _document ? _document->documentStyle() : nullptr;
        const QString symbol = style ? style->documentCurrencySymbols() : QString();
        return QStringLiteral("%1 %2").arg(symbol).arg(
            assignment ? assignment->cost() : 0.0, 0, 'f', 2);
    }
    if (id == QLatin1String("WORK")) {
        if (!work)
            return QStringLiteral("0");
        // The work duration is in seconds: 3600 gives "1 hr" and 7200 "2 hrs". Hours that are not
        // whole get two decimals, so 1.5 reads "1.50 hrs".
        const double hours = assignment ? assignment->workDuration() / 3600 : 0;
        const QString unit = hours == 1 ? tr("hr") : tr("hrs");
        const bool whole = hours == std::floor(hours);
        return QStringLiteral("%1 %2").arg(hours, 0, 'f', whole ? 0 : 2).arg(unit);
    }
    return {};
}

QVariant KPTaskResourceTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Filled once, on the first call, so the titles keep the translation in force at that moment.
    // The lookup goes by identifier, which lets the two kinds share one map.
    static const QHash<QString, QString> titles { { QStringLiteral("NAME"), QObject::tr("Name") },
        { QStringLiteral("LABEL"), QObject::tr("Label") },
        { QStringLiteral("UNIT"), QObject::tr("Units") },
        { QStringLiteral("COST"), QObject::tr("Cost") },
        { QStringLiteral("WORK"), QObject::tr("Work") } };
    return titles.value(column(section));
}

Qt::ItemFlags KPTaskResourceTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QString id = column(index.column());
    // A row beyond the add row counts as an ordinary one here, so setData() still has to check the
    // range itself.
    const bool editable = index.row() == addRow()
        ? id == QLatin1String("NAME")
        : (id == QLatin1String("UNIT") || id == QLatin1String("LABEL"));
    return editable ? flags | Qt::ItemIsEditable : flags;
}

bool KPTaskResourceTable::setLabel(KPTaskResourceNode *resource, const QString &text)
{
    // LABEL stands for two fields. Anything but a work resource takes the text as its material
    // label, empty or not; a work resource takes it as its address and has it checked first.
    if (resource->type() != KPTaskResourceNode::TypeWork) {
        resource->setMaterialLabel(text);
        return true;
    }
    // In the assignment table an emptied address is dropped without an alert and the old one
    // stays.
    if (text.isEmpty() && _kind == Assignments)
        return false;
    if (!KPStringPathExtension::isValidAsEmail(text)) {
        refuseAddress();
        return false;
    }
    resource->setAddress(text);
    return true;
}

bool KPTaskResourceTable::assignNamed(const QVariant &value)
{
    if (!_document || !_branch || value.typeId() != QMetaType::QString)
        return false;
    const QString name = value.toString();
    KPNode *resource = nullptr;
    // A name among the candidates picks the existing resource; any other name makes a new one. The
    // blank test comes after this lookup, so it only stops new resources from getting a blank
    // name. The name is passed on as typed, with its outer spaces.
    if (addCandidates().contains(name))
        resource = _document->taskResourceForName(name);
    if (!resource) {
        if (name.trimmed().isEmpty())
            return false;
        resource = _document->addTaskResourceForName(name);
    }
    if (!resource)
        return false;
    _branch->addReferenceForTaskResource(resource);
    // The new reference becomes a row only through this reload, which also moves the add row down
    // by one.
    reload();
    return true;
}

bool KPTaskResourceTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags() decides what can be written, which keeps COST, WORK and the names of existing rows
    // read-only for callers that bypass the view.
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (index.row() == addRow())
        return assignNamed(value);
    // The list changed under the table: the value is dropped.
    if (index.row() >= _resources.size())
        return false;
    KPTaskResourceNode *resource = _resources[index.row()];
    const QString id = column(index.column());
    bool changed = false;
    if (id == QLatin1String("LABEL")) {
        changed = setLabel(resource, value.toString());
    } else if (id == QLatin1String("UNIT")) {
        auto *assignment = qobject_cast<KPResourceAssignmentNode *>(assignmentAt(index.row()));
        QString error;
        // Without an assignment there is neither a value nor an error, so the edit fails silently.
        // A value implies an assignment, which is why the branch below uses the pointer unchecked.
        const auto units = assignment
            ? unitsForValue(value, resource->type() == KPTaskResourceNode::TypeWork,
                resource->materialLabel(), &error)
            : std::nullopt;
        if (units) {
            assignment->setUnits(*units);
            changed = true;
        } else if (!error.isEmpty()) {
            refuseEntry(error);
        }
    }
    // The add row never gets here: assignNamed() has already reset the model.
    if (changed)
        Q_EMIT dataChanged(
            this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return changed;
}
