/*
 * Shows a document's task resources as table rows and turns each accepted cell edit into calls on
 * the resource or the document. reload() fills a cached list of raw resource pointers, and the row
 * just past that list is the add row, so readers compare a row with the list size before using it.
 * A column number becomes an identifier through column(), and data, headerData and setData branch
 * on that identifier, which lets both kinds share one path. When the document's resources change
 * elsewhere, reload() has to run before the rows are used again.
 */
#include "gantt/KPProjectResourceTable.h"

#include "foundation/system/KPStringPathExtension.h"
#include "gantt/KPTaskResourceTable.h"
#include "model/KPDocumentNode.h"
#include "scheduling/formatters/KPRateFormatter.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "styles/PMDocumentStyle.h"

#include "scheduling/formatters/ValueTextScanning.h"

// Both lists begin with the same two identifiers, so columns 0 and 1 mean the same in either kind;
// the position in the list is the model's column number.
QStringList KPProjectResourceTable::columnIdentifiers(Kind kind)
{
    if (kind == TaskManagement)
        return { QStringLiteral("NAME"), QStringLiteral("LABEL") };
    return { QStringLiteral("NAME"), QStringLiteral("LABEL"), QStringLiteral("RATE"),
        QStringLiteral("TYPE") };
}

KPProjectResourceTable::KPProjectResourceTable(Kind kind, QObject *parent)
    : QAbstractTableModel(parent)
    , _kind(kind)
{
}

void KPProjectResourceTable::setDocument(KPDocumentNode *document)
{
    _document = document;
    reload();
}

void KPProjectResourceTable::reload()
{
    // A full reset makes views drop their indexes and selection, which must happen because the row
    // numbers and pointers may all change.
    beginResetModel();
    _resources.clear();
    if (_document) {
        for (const auto &node : _document->taskResources()) {
            // A node of another class is skipped, so a row number need not be the node's position
            // in the document's list.
            if (auto *resource = qobject_cast<KPTaskResourceNode *>(node.get()))
                _resources << resource;
        }
    }
    endResetModel();
}

bool KPProjectResourceTable::removeResourcesAtRows(const QList<int> &rows)
{
    if (!_document || rows.isEmpty())
        return false;
    KPDocumentNode::NodeList doomed;
    for (int row : rows) {
        // The add row's number equals the list size, so it fails here too, before anything has
        // been removed.
        if (row < 0 || row >= _resources.size())
            return false;
        for (const auto &node : _document->taskResources()) {
            if (node.get() == _resources[row])
                doomed << node;
        }
    }
    _document->removeTaskResources(doomed);
    reload();
    return true;
}

// Takes the text apart from the end: unit, then sign, then number. For a work resource "$400/d"
// splits into "d" and "$400", loses the sign and yields 400 with the day format.
std::optional<KPProjectResourceTable::TypedRate> KPProjectResourceTable::typedRate(
    const QString &text, const QString &symbol, bool workResource, QString *error)
{
    // Left empty for blank text, which is how setData tells a blank from a refusal.
    error->clear();
    QString amount = text.trimmed();
    if (amount.isEmpty())
        return std::nullopt;
    TypedRate rate { 0,
        workResource ? KPTaskResourceNode::RateHour : KPTaskResourceNode::RatePerUnit };
    bool read = true;
    if (const qsizetype slash = amount.lastIndexOf(QLatin1Char('/')); slash >= 0) {
        const qint64 unit = KPTaskResourceNode::rateFormatForString(amount.mid(slash + 1));
        // RatePerUnit back from the lookup counts as an unknown unit and refuses the text. A
        // material resource's unit must be readable too but is then ignored: "45/d" becomes 45 per
        // unit.
        read = unit != KPTaskResourceNode::RatePerUnit;
        if (workResource)
            rate.format = unit;
        amount = amount.left(slash).trimmed();
    }
    // The document's symbol ("EUR") or any currency sign ("$", "€") before
    // or after the amount.
    const QString sign = symbol.trimmed();
    if (!sign.isEmpty() && amount.startsWith(sign))
        amount = amount.mid(sign.size());
    else if (!sign.isEmpty() && amount.endsWith(sign))
        amount.chop(sign.size());
    else if (!amount.isEmpty() && amount.front().category() == QChar::Symbol_Currency)
        amount = amount.mid(1);
    else if (!amount.isEmpty() && amount.back().category() == QChar::Symbol_Currency)
        amount.chop(1);
    // Text left after the number refuses the whole entry, so the start of a mistyped entry is not
    // taken for a rate; zero passes.
    const auto split = ValueTextScanning::numberAndRest(amount);
    if (!read || !split || !split->rest.isEmpty() || split->number < 0) {
        *error = tr("\"%1\" holds no rate.").arg(text);
        return std::nullopt;
    }
    rate.amount = split->number;
    return rate;
}

int KPProjectResourceTable::rowCount(const QModelIndex &parent) const
{
    // Three resources give four rows, with the add row at 3. Without a document there is no add
    // row either.
    return parent.isValid() || !_document ? 0 : int(_resources.size()) + 1;
}

int KPProjectResourceTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnIdentifiers(_kind).size());
}

QString KPProjectResourceTable::column(int index) const
{
    return columnIdentifiers(_kind).value(index);
}

// Reading and writing the LABEL cell both ask here, so the text shown and the field edited stay
// the same one.
bool KPProjectResourceTable::labelIsAddress(const KPTaskResourceNode *resource) const
{
    return _kind == TaskManagement
        || const_cast<KPTaskResourceNode *>(resource)->type() == KPTaskResourceNode::TypeWork;
}

QVariant KPProjectResourceTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)
        || index.row() >= _resources.size())
        return {};
    KPTaskResourceNode *resource = _resources[index.row()];
    const QString id = column(index.column());
    if (id == QLatin1String("NAME"))
        return resource->name();
    if (id == QLatin1String("LABEL"))
        return labelIsAddress(resource) ? resource->address() : resource->materialLabel();
    if (id == QLatin1String("RATE")) {
        const auto style = _document->documentStyle();
        return KPRateFormatter::stringForRate(resource->standardRateUsingFormat(),
            resource->standardRateFormat(), resource->type(),
            style ? style->documentCurrencySymbols() : QString(),
            style ? qint32(style->documentCurrencyMode()) : 0,
            style ? qint32(style->documentCurrencyDecimals()) : 2);
    }
    if (id == QLatin1String("TYPE")) {
        // Editors get the number because setData accepts nothing else for this column.
        if (role == Qt::EditRole)
            return resource->type();
        return resource->type() == KPTaskResourceNode::TypeWork ? tr("Work") : tr("Material");
    }
    return {};
}

QVariant KPProjectResourceTable::headerData(
    int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const QString id = column(section);
    if (id == QLatin1String("NAME"))
        return tr("Name");
    if (id == QLatin1String("LABEL"))
        return _kind == TaskManagement ? tr("E-mail") : tr("Label");
    if (id == QLatin1String("RATE"))
        return tr("Rate");
    return tr("Type");
}

Qt::ItemFlags KPProjectResourceTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool editable
        = index.row() != addRow() || column(index.column()) == QLatin1String("NAME");
    return editable ? flags | Qt::ItemIsEditable : flags;
}

bool KPProjectResourceTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable)
        || !_document)
        return false;
    const QString text = value.toString();
    if (index.row() == addRow()) {
        // Typing a name that exists finds that resource instead of a twin.
        if (!text.trimmed().isEmpty())
            _document->addTaskResourceForName(text);
        // The reset makes the passed index stale, so nothing after it may use the index; blank
        // text also ends here.
        reload();
        return true;
    }
    if (index.row() >= _resources.size())
        return false;
    KPTaskResourceNode *resource = _resources[index.row()];
    const QString id = column(index.column());
    if (id == QLatin1String("NAME")) {
        resource->setName(text);
    } else if (id == QLatin1String("LABEL") && labelIsAddress(resource)) {
        // Empty text passes, so an address can be cleared.
        if (!text.isEmpty() && !KPStringPathExtension::isValidAsEmail(text)) {
            KPTaskResourceTable::refuseAddress();
            return false;
        }
        resource->setAddress(text);
    } else if (id == QLatin1String("LABEL")) {
        resource->setMaterialLabel(text);
    } else if (id == QLatin1String("RATE")) {
        const auto style = _document->documentStyle();
        QString error;
        const auto rate = typedRate(text, style ? style->documentCurrencySymbols() : QString(),
            resource->type() == KPTaskResourceNode::TypeWork, &error);
        if (!rate) {
            // The resource keeps its rate, and the user hears why.
            if (!error.isEmpty())
                KPTaskResourceTable::refuseEntry(error);
            return false;
        }
        resource->setStandardRateWithFormat(rate->amount, rate->format);
    } else if (id == QLatin1String("TYPE")) {
        bool numeric = false;
        const int type = value.toInt(&numeric);
        if (!numeric
            || (type != KPTaskResourceNode::TypeMaterial && type != KPTaskResourceNode::TypeWork))
            return false;
        resource->setType(type);
    }
    // The whole row is announced since a new type also changes what the LABEL and RATE cells show.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}
