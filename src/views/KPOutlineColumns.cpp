/*
 * Describes the outline's columns and keeps their order, visibility and widths in the document's
 * settings. The catalogue fixes each column's limits and stored name; the mode and the document's
 * time scale type choose the columns offered and the settings node that holds them. Reads and
 * writes of a column go through storedValue and setStoredValue as one string, "position,on,width",
 * such as "3,1,100". Setters therefore carry over the fields they do not change, and getters fall
 * back to defaults when the string is missing or short.
 */
#include "views/KPOutlineColumns.h"

#include "model/KPDocumentNode.h"
#include "package/ZTSettingsContainerNode.h"

#include <QHash>

namespace outlinecolumnsdetail {

// Values with fewer fields than these count as "on, no width".
constexpr qsizetype fullFieldCount = 3;

ZTSettingsContainerNode *container(KPNode *node)
{
    return qobject_cast<ZTSettingsContainerNode *>(node);
}

} // namespace outlinecolumnsdetail

// The table is built once from the catalogue. Priority has an empty stored name there because its
// name depends on the time scale type, so it is resolved after the lookup fails. An unknown
// identifier gives an empty name, which storedValue and setStoredValue treat as nothing to read or
// write.
QString ZTColumnForKPColumn(const QString &identifier, qint32 timeScaleType)
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        for (const auto &spec : KPOutlineColumns::catalogue()) {
            if (!spec.storedName.isEmpty())
                table.insert(spec.identifier, spec.storedName);
        }
        return table;
    }();
    if (const auto found = names.constFind(identifier); found != names.constEnd())
        return *found;
    if (identifier == KPOutlineColumnPriority)
        return timeScaleType == 6 ? QStringLiteral("CGridCellPriorityPM")
                                  : QStringLiteral("CGridCellPriority");
    return {};
}

// A row's position here is the number columnForIdentifier and columnForMenuTag return, and the
// other methods use such numbers next to constants like Title and Start. Rows and constants
// therefore have to stay in the same order. Menu tags follow an order of their own and must stay
// unique, because the first match wins.
const QList<KPOutlineColumns::Spec> &KPOutlineColumns::catalogue()
{
    static const QList<Spec> columns = {
        { KPOutlineColumnEntry, QStringLiteral("CGridCellTaskIndex"), false, 20, 80, 20,
            QStringLiteral("#"), {}, 14 },
        { KPOutlineColumnPicture, QStringLiteral("CGridCellBranchPicture"), false, 20, 80, 20, {},
            QStringLiteral("outline_column_picture"), 0 },
        { KPOutlineColumnComment, QStringLiteral("CGridCellComment"), false, 20, 80, 20, {},
            QStringLiteral("outline_column_comment"), 1 },
        { KPOutlineColumnAttachment, QStringLiteral("CGridCellResources"), false, 20, 80, 20, {},
            QStringLiteral("outline_column_attachment"), 2 },
        { KPOutlineColumnIcons, QStringLiteral("CGridCellIcons"), false, 20, 1000, 20, {},
            QStringLiteral("outline_column_icons"), 3 },
        { KPOutlineColumnIndicators, QStringLiteral("CGridCellTaskIndicator"), false, 20, 60, 20,
            {}, QStringLiteral("outline_column_indicators"), 15 },
        { KPOutlineColumnTitle, QStringLiteral("CGridCellTreeCtrl"), true, 150, 1000, 300,
            QStringLiteral("Topic Name"), {}, 4 },
        { KPOutlineColumnDuration, QStringLiteral("CGridCellTaskDuration"), true, 50, 300, 100,
            QStringLiteral("Duration"), {}, 7 },
        { KPOutlineColumnStart, QStringLiteral("CGridCellTaskStartTime"), true, 45, 200, 100,
            QStringLiteral("Start Time"), {}, 5 },
        { KPOutlineColumnEnd, QStringLiteral("CGridCellTaskFinishTime"), true, 45, 200, 100,
            QStringLiteral("End Time"), {}, 6 },
        { KPOutlineColumnPredecessors, QStringLiteral("CGridCellTaskPredecessors"), true, 50, 1000,
            100, QStringLiteral("Predecessors"), {}, 13 },
        { KPOutlineColumnPriority, {}, true, 50, 300, 100, QStringLiteral("Priority"), {}, 8 },
        { KPOutlineColumnComplete, QStringLiteral("CGridCellCompletion"), true, 50, 300, 100,
            QStringLiteral("Completion"), {}, 9 },
        { KPOutlineColumnResources, QStringLiteral("CGridCellTaskResourceNames"), true, 50, 800,
            100, QStringLiteral("Resources"), {}, 10 },
        { KPOutlineColumnWork, QStringLiteral("CGridCellTaskWork"), true, 50, 300, 100,
            QStringLiteral("Work"), {}, 12 },
        { KPOutlineColumnCost, QStringLiteral("CGridCellTaskCost"), false, 50, 300, 100,
            QStringLiteral("Cost"), {}, 11 },
    };
    return columns;
}

int KPOutlineColumns::columnForIdentifier(const QString &identifier)
{
    const QList<Spec> &columns = catalogue();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).identifier == identifier)
            return i;
    }
    return -1;
}

int KPOutlineColumns::columnForMenuTag(int tag)
{
    const QList<Spec> &columns = catalogue();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).menuTag == tag)
            return i;
    }
    return -1;
}

// The document may be null: the time scale type then reads as 0, nothing is stored, and the
// getters return their defaults.
KPOutlineColumns::KPOutlineColumns(KPDocumentNode *document, Mode mode)
    : _document(document)
    , _mode(mode)
{
}

qint32 KPOutlineColumns::timeScaleType() const
{
    return _document ? _document->timeScaleType() : 0;
}

QList<int> KPOutlineColumns::forbiddenColumns() const
{
    const qint32 type = timeScaleType();
    if (type == 6)
        return _mode == Mode::Gantt ? QList<int> {}
                                    : QList<int> { Entry, Indicators, Predecessors };
    return { Duration, Cost, Work, Entry, Predecessors, Indicators };
}

// The order of the list matters as well as its content, because setDisabledColumns numbers the
// columns in this order.
QList<int> KPOutlineColumns::modeColumns() const
{
    if (_mode == Mode::Gantt) {
        QList<int> all;
        for (int i = 0; i < Count; ++i)
            all << i;
        return all;
    }
    if (timeScaleType() == 5)
        return { Picture, Comment, Attachment, Icons, Title, Start, End, Priority, Completion,
            Resources };
    return { Picture, Comment, Attachment, Icons, Title, Start, End };
}

bool KPOutlineColumns::isNeverHiddenAsEmpty(int column)
{
    return column == Title || column == Start || column == End || column == Completion
        || column == Priority;
}

// Tells the columns a user may resize from those that keep their width. It is separate from the
// catalogue's limits: Icons allows 20 to 1000 there and is still not resizable by the user.
bool KPOutlineColumns::isUserResizable(int column)
{
    return column != Picture && column != Comment && column != Attachment && column != Icons
        && column != Indicators;
}

// The mode is checked first, so in Gantt mode the time scale type has no say in where columns are
// stored. The result can be null, and callers pass it through container(), whose cast turns null
// or another node type into null.
KPNode *KPOutlineColumns::columnsStorage() const
{
    if (!_document)
        return nullptr;
    if (_mode == Mode::Gantt)
        return _document->ganttOutlineSettings();
    switch (timeScaleType()) {
    case 6:
        return _document->projectOutlineSettings();
    case 5:
        return _document->taskOutlineSettings();
    default:
        return _document->outlineSettings();
    }
}

QString KPOutlineColumns::storedValue(int column) const
{
    auto *settings = outlinecolumnsdetail::container(columnsStorage());
    const QString name = ZTColumnForKPColumn(spec(column).identifier, timeScaleType());
    return settings && !name.isEmpty() ? settings->stringValueForName(name) : QString();
}

// Writes only when the value differs, so setting the same state again leaves the settings
// untouched. It is const because the change goes to the document's settings and not to this
// object.
void KPOutlineColumns::setStoredValue(int column, const QString &value) const
{
    auto *settings = outlinecolumnsdetail::container(columnsStorage());
    const QString name = ZTColumnForKPColumn(spec(column).identifier, timeScaleType());
    if (settings && !name.isEmpty() && settings->stringValueForName(name) != value)
        settings->setStringValueForName(value, name);
}

QStringList KPOutlineColumns::disabledColumns() const
{
    QStringList off;
    for (const int column : modeColumns()) {
        if (isDisabledColumn(spec(column).identifier))
            off << spec(column).identifier;
    }
    return off;
}

// Renumbers the mode's columns, those that are on first and those that are off after them. With
// seven columns and Comment and Icons off, offPosition starts at 5: Picture gets 0, Comment 5,
// Attachment 1, Icons 6, Title 2, Start 3 and End 4, and VirtualOrder becomes "0;1;2;3;4".
// Identifiers outside the mode's columns are not counted, or the off positions would start too
// early.
void KPOutlineColumns::setDisabledColumns(
    const QStringList &identifiers, const std::function<int(int column)> &widthInView) const
{
    const QList<int> columns = modeColumns();
    qsizetype offCount = 0;
    for (const int column : columns)
        offCount += identifiers.contains(spec(column).identifier) ? 1 : 0;
    qsizetype onPosition = 0;
    qsizetype offPosition = columns.size() - offCount;
    QStringList virtualOrder;
    for (const int column : columns) {
        if (identifiers.contains(spec(column).identifier)) {
            // A column being switched off keeps its stored width, so the width is still there when
            // it is read later. Without a full value the width becomes 0, which widthOfColumn
            // reports as none.
            const QStringList old = storedValue(column).split(QLatin1Char(','));
            const QString width = old.size() >= outlinecolumnsdetail::fullFieldCount
                ? old.at(2)
                : QStringLiteral("0");
            setStoredValue(column, QStringLiteral("%1,0,%2").arg(offPosition++).arg(width));
        } else {
            const int width = widthInView ? widthInView(column) : 0;
            setStoredValue(column, QStringLiteral("%1,1,%2").arg(onPosition).arg(width));
            virtualOrder << QString::number(onPosition++);
        }
    }
    if (auto *settings = outlinecolumnsdetail::container(columnsStorage()))
        settings->setStringValueForName(
            virtualOrder.join(QLatin1Char(';')), QStringLiteral("VirtualOrder"));
}

// A column is off only when a full value says so with 0, false or no, the words in either case. An
// unknown identifier, an empty value or a short one such as "3,0" counts as on.
bool KPOutlineColumns::isDisabledColumn(const QString &identifier) const
{
    const int column = columnForIdentifier(identifier);
    if (column < 0)
        return false;
    const QStringList fields = storedValue(column).split(QLatin1Char(','));
    if (fields.size() < outlinecolumnsdetail::fullFieldCount)
        return false;
    const QString on = fields.at(1).trimmed();
    return on == QLatin1String("0") || on.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
        || on.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0;
}

// Returns 0 when no usable width is stored, so callers must treat 0 as "none" and not as a width.
// Otherwise Title stored as "2,1,5000" gives 1000, and Duration stored as "0,1,10" gives 50.
double KPOutlineColumns::widthOfColumn(const QString &identifier) const
{
    const int column = columnForIdentifier(identifier);
    if (column < 0)
        return 0;
    const QStringList fields = storedValue(column).split(QLatin1Char(','));
    if (fields.size() < outlinecolumnsdetail::fullFieldCount)
        return 0;
    bool ok = false;
    const double width = fields.at(2).toDouble(&ok);
    if (!ok || !(width > 0))
        return 0;
    // A document may say anything; the column's limits hold.
    return qBound(double(spec(column).minWidth), width, double(spec(column).maxWidth));
}

// Replaces the width and keeps the other fields: "3,0,100" set to 142.7 becomes "3,0,142", still
// off. With no stored value, indexInView supplies the position and the column counts as on, so
// index 4 and width 120 give "4,1,120". The column's limits are not applied here but when
// widthOfColumn reads the value.
void KPOutlineColumns::setWidthOfColumn(
    double width, const QString &identifier, int indexInView) const
{
    const int column = columnForIdentifier(identifier);
    if (column < 0)
        return;
    const QString old = storedValue(column);
    // A column without a value stays without one when there is no real width to record.
    if (!(width > 0) && old.isEmpty())
        return;
    const QStringList fields = old.split(QLatin1Char(','));
    const QString position = fields.size() >= 2 ? fields.at(0) : QString::number(indexInView);
    const QString on = fields.size() >= outlinecolumnsdetail::fullFieldCount ? fields.at(1)
                                                                             : QStringLiteral("1");
    setStoredValue(column, QStringLiteral("%1,%2,%3").arg(position, on).arg(qint64(width)));
}

// Hiding empty columns is the default: missing settings, an empty value and anything other than
// "0" all read as true.
bool KPOutlineColumns::autoHideEmptyColumns() const
{
    auto *settings = outlinecolumnsdetail::container(columnsStorage());
    if (!settings)
        return true;
    const QString value = settings->stringValueForName(QStringLiteral("AutoHideEmpty"));
    return value.isEmpty() || value != QLatin1String("0");
}

void KPOutlineColumns::setAutoHideEmptyColumns(bool hide) const
{
    if (auto *settings = outlinecolumnsdetail::container(columnsStorage()))
        settings->setStringValueForName(
            hide ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("AutoHideEmpty"));
}
