/*
 * Builds, places and paints a table of text labels from a branch's dates, task figures, priority,
 * completion, resources and custom properties. layout() drives it: reload() drops the old labels
 * and makes new ones through addRow and addNamedRow, then layout() stacks them and takes their
 * united frames as the table's size. A built-in row needs both the list offered for the document's
 * time scale and the branch's style to agree, while a custom property decides through
 * showsOnBranch. The table owns its labels, so the overrides here pass invalidation, transforms,
 * teardown and painting on to them.
 */
#include "layout/KPInfoCell.h"

#include "dates/QNDateTimeFormatter.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchStyleValues.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPCustomProperty.h"
#include "model/KPCustomPropertyManager.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "properties/PMReference.h"
#include "scheduling/formatters/KPCostFormatter.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/PMBorderStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMTaskStyle.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace infocell_cpp {

// Inset of the cells from the table's frame.
constexpr double inset = 4;
// Work rows are shown in format 5.
constexpr int workFormat = 5;
// On this scale an end date alone is enough for the dates row; on the others reload() wants a
// start date.
constexpr qint32 taskManagementScale = 5;

// Scale 5 and any number not listed fall to the common era form.
QString dateText(const QNDateTimeFormatter &formatter, qint32 scaleType, const QNDateTime &date)
{
    switch (scaleType) {
    case 1:
        return formatter.stringForDailyDate(date);
    case 2:
        return formatter.stringForWeeklyDate(date);
    case 3:
        return formatter.stringForHistoricDate(date);
    case 4:
        return formatter.stringForGeologicalDate(date);
    default:
        return formatter.stringForCommonEraDate(date);
    }
}

} // namespace infocell_cpp

using namespace infocell_cpp;

KPInfoCell::KPInfoCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node)
    : KPLayoutCell(context, parent, node)
{
    // A function-local static is initialised once, so the first table made registers the four
    // names for all later ones. The methods are named by plain strings: when one is renamed in the
    // header, the compiler does not point here.
    static const bool registered = [] {
        const QMetaObject *properties = &KPInfoCellProperties::staticMetaObject;
        PMReference::registerProperty(QStringLiteral("info.height"), properties, "propInfoHeight");
        PMReference::registerProperty(QStringLiteral("info.width"), properties, "propInfoWidth");
        PMReference::registerProperty(QStringLiteral("info.xpos"), properties, "propInfoXpos");
        PMReference::registerProperty(QStringLiteral("info.ypos"), properties, "propInfoYpos");
        return true;
    }();
    Q_UNUSED(registered);
}

// The object keeps a bare pointer back to this cell and is owned by it, so a caller must not hold
// it beyond the cell's life.
QObject *KPInfoCell::propertyObject()
{
    if (!_propertyObject)
        _propertyObject = std::make_unique<KPInfoCellProperties>(this);
    return _propertyObject.get();
}

double KPInfoCellProperties::propInfoHeight() const
{
    // bounds() and frame() lay out an invalid table first, so merely reading a measure can rebuild
    // the rows.
    return _cell->bounds().height();
}

double KPInfoCellProperties::propInfoWidth() const
{
    return _cell->bounds().width();
}

double KPInfoCellProperties::propInfoXpos() const
{
    return _cell->frame().x();
}

double KPInfoCellProperties::propInfoYpos() const
{
    return _cell->frame().y();
}

KPInfoCell::~KPInfoCell()
{
    // The qualified call tears down the labels while _rows still exists. It also clears context
    // and parent, so the same test in the base destructor fails and the context is not told twice.
    if (context() || parent())
        KPInfoCell::invalidate();
}

const std::shared_ptr<PMInfoStyle> &KPInfoCell::infoStyle()
{
    // Looked up once and then kept; reload() and invalidate() leave it, so every later row reads
    // the same style object.
    if (!_branchInfoStyle)
        _branchInfoStyle = PMStyle::styleWithContext<PMInfoStyle>(context(), node());
    return _branchInfoStyle;
}

// Rounds to the nearest step of 500: up to 249 gives 0, "Low"; 250 to 749 gives 1, "Normal"; 750
// to 1249 gives 2, "High". From 1250 on, and from -250 down, the text is empty, though reload()
// still adds the row with its name.
QString KPInfoCell::priorityText(qint64 priority)
{
    // Halves away from zero: 250 is already "Normal".
    switch (qint64(std::round(double(priority) / 500))) {
    case 0:
        return platform::Bundle::main().localizedString(QStringLiteral("Low"));
    case 1:
        return platform::Bundle::main().localizedString(QStringLiteral("Normal"));
    case 2:
        return platform::Bundle::main().localizedString(QStringLiteral("High"));
    default:
        return {};
    }
}

KPLabelCell::Attributes KPInfoCell::attributesFor(
    const QString &property, const QString &column, Qt::Alignment alignment)
{
    const PMInfoStyle &style = *infoStyle();
    KPLabelCell::Attributes attributes;
    attributes.alignment = alignment;
    const QColor color = style.infoFontColorForPropertyColumn(property, column);
    // The colour set for this property and column wins, then the style's general one, then black,
    // so the label always gets a valid colour.
    attributes.color = color.isValid() ? color : style.infoFontColor();
    if (!attributes.color.isValid())
        attributes.color = Qt::black;
    attributes.font = style.infoFontForPropertyColumn(property, column)
                          .value_or(QFont(QStringLiteral("Helvetica"), 10));
    return attributes;
}

std::unique_ptr<KPLabelCell> KPInfoCell::makeLabel(
    const QString &text, const KPLabelCell::Attributes &attributes)
{
    auto label = std::make_unique<KPLabelCell>(context(), this, node());
    // A new label has no valid layout yet, so the invalidation inside this call ends at the label
    // and does not mark the table invalid in the middle of its own layout().
    label->setContentsString(text, attributes);
    return label;
}

// Like addNamedRow, appends to _rows and _orderList together; index i in one must mean index i in
// the other.
void KPInfoCell::addRow(const QString &key, const QString &value)
{
    // The single rows take their attributes under their own names.
    const QString property = key == QStringLiteral("startend") ? QStringLiteral("date") : key;
    Row row { key, {} };
    row.cells.push_back(makeLabel(value, attributesFor(property, {}, Qt::AlignHCenter)));
    _rows.push_back(std::move(row));
    _orderList << key;
}

// The key doubles as the lookup key of the localized name. Custom properties bring their own name
// and call the other overload directly.
void KPInfoCell::addNamedRow(const QString &key, const QString &value)
{
    addNamedRow(key,
        platform::Bundle::main().localizedString(
            key, QStringLiteral(""), QStringLiteral("branch_info")),
        value);
}

void KPInfoCell::addNamedRow(const QString &key, const QString &name, const QString &value)
{
    Row row { key, {} };
    row.cells.push_back(makeLabel(name, attributesFor(key, QStringLiteral("name"), Qt::AlignLeft)));
    row.cells.push_back(
        makeLabel(value, attributesFor(key, QStringLiteral("value"), Qt::AlignRight)));
    _rows.push_back(std::move(row));
    _orderList << key;
}

// Gives the start alone, or start and end joined by a dash. With an end only, begin stays empty
// and the text opens with the dash.
QString KPInfoCell::datesText()
{
    auto *branch = static_cast<KPBranchNode *>(node());
    KPDocumentNode *document = branch->documentNode();
    const qint32 scale = document->timeScaleType();
    const auto resolution = [&](qint32 stored) {
        // A stored resolution of -1 means none was chosen, and the scale's default stands in.
        return stored == -1 ? KPDocumentNode::defaultDateResolutionForScaleType(scale) : stored;
    };
    // Start and end can differ in resolution, so the formatter is set twice; working on a copy
    // keeps those settings out of the document's formatter.
    QNDateTimeFormatter formatter = document->timeScaleFormatter().copy();
    QString begin;
    if (const auto date = branch->beginDate()) {
        formatter.setDateResolution(resolution(branch->startFormatResolution()));
        begin = dateText(formatter, scale, *date);
    }
    const auto end = branch->endDate();
    if (!end)
        return begin;
    formatter.setDateResolution(resolution(branch->endFormatResolution()));
    return QStringLiteral("%1 - %2").arg(begin, dateText(formatter, scale, *end));
}

void KPInfoCell::reload()
{
    ZT_ASSERT_PARAM(node());
    // Comes before the document test, so a branch without a document ends with an empty table
    // instead of stale rows.
    dropRows();
    // An unchecked cast: the cell must have been made for a branch node.
    auto *branch = static_cast<KPBranchNode *>(node());
    KPDocumentNode *document = branch->documentNode();
    if (!document)
        return;
    const qint32 scale = document->timeScaleType();
    // The view's own layout, which is the document's: asking the document
    // would read its style for every topic.
    const QStringList offered = PMInfoStyle::infoPropertiesForTimeScale(
        quint32(scale), KPDocumentLayoutTypeForTag(context()->layoutTag()));
    // Null when the branch has no task; the duration, work and cost rows are then skipped, while
    // the rows after them do not depend on it.
    auto *task = qobject_cast<KPTaskNode *>(branch->taskNode().get());
    // Only offered rows are looked up: every topic asks at every layout.
    const auto shows = [&](const QString &key) {
        return offered.contains(key) && infoStyle()->showInfoForProperty(key) != 0;
    };
    const auto span = [&](const std::optional<QNTimeSpanTask> &value, int format) {
        // A missing duration counts as 0 seconds, so a row that is to show appears with a zero
        // length.
        const double seconds = value ? value->duration() : 0;
        return KPTimeSpanFormatter::stringForDuration(
            KPTimeSpanFormatter::valueForDuration(
                seconds, format, qobject_cast<KPProjectNode *>(document->project())),
            format);
    };
    PMDocumentStyle &documentStyle = context()->documentStyle();
    const auto cost = [&](double value) {
        return KPCostFormatter::stringForCost(value, documentStyle.documentCurrencySymbols(),
            qint32(documentStyle.documentCurrencyMode()),
            qint32(documentStyle.documentCurrencyDecimals()));
    };

    // The branch's own data first: a topic without it asks the style nothing.
    if ((branch->beginDate() || (branch->endDate() && scale == taskManagementScale))
        && shows(QStringLiteral("startend")))
        addRow(QStringLiteral("startend"), datesText());
    if (task) {
        if (shows(QStringLiteral("duration")))
            addNamedRow(QStringLiteral("duration"), span(task->duration(), task->durationFormat()));
        // The order of the array is the order of the rows, here and for the costs below.
        const std::pair<const char *, QNTimeSpanTask> works[] = { { "work", task->work() },
            { "actualwork", task->actualWork() }, { "remainingwork", task->remainingWork() } };
        for (const auto &[key, value] : works)
            if (shows(QLatin1String(key)))
                addNamedRow(QLatin1String(key), span(value, workFormat));
        const std::pair<const char *, double> costs[] = { { "resourcecost", task->cost() },
            { "actualcost", task->actualCost() }, { "remainingcost", task->remainingCost() } };
        for (const auto &[key, value] : costs)
            if (shows(QLatin1String(key)))
                addNamedRow(QLatin1String(key), cost(value));
    }
    // Every topic asks these two: its topic has read them with its style.
    auto *topic = dynamic_cast<KPBranchCell *>(parent());
    // The parent's values are used only if it is a topic for this same branch. Under any other
    // parent they would describe another node, so the style is asked instead.
    const KPBranchStyleValues *values
        = topic && topic->node() == branch ? &topic->styleValues() : nullptr;
    const auto showsOf = [&](const QString &key, bool (KPBranchStyleValues::*read)() const) {
        // The values replace just the style's answer; the row must still be offered.
        return values ? offered.contains(key) && (values->*read)() : shows(key);
    };
    if (showsOf(QStringLiteral("priority"), &KPBranchStyleValues::showsPriority))
        addNamedRow(QStringLiteral("priority"), priorityText(branch->priority()));
    if (showsOf(QStringLiteral("completion"), &KPBranchStyleValues::showsCompletion))
        addNamedRow(QStringLiteral("completion"), QStringLiteral("%1%").arg(branch->complete()));
    // Empty entries are dropped by the split: "a;;b;" is shown as "a;b".
    if (!branch->taskResourceReferences().isEmpty() && shows(QStringLiteral("resources")))
        addRow(QStringLiteral("resources"),
            branch->resources().split(u';', Qt::SkipEmptyParts).join(u';'));
    addCustomPropertyRows(*branch, *document);
}

void KPInfoCell::addCustomPropertyRows(KPBranchNode &branch, KPDocumentNode &document)
{
    if (branch.customProperties().isEmpty())
        return;
    // In the order of the document's definitions; keys it does not define
    // follow in the order of their numbers.
    const auto &definitions = document.customPropertyManager()->customProperties();
    // Ranks compare as pairs. With two definitions, the second one's key ranks (1, 0) and an
    // undefined key "x.7" ranks (2, 7), behind every defined key. The number is compared as a
    // number, so "x.7" comes before "x.10"; a tail that is not a number counts as 0.
    const auto rank = [&definitions](const QString &key) {
        for (qsizetype i = 0; i < definitions.size(); ++i)
            if (definitions.at(i)->propKey() == key)
                return std::pair { i, qint64(0) };
        return std::pair { definitions.size(), key.section(u'.', 1).toLongLong() };
    };
    QStringList keys = branch.customProperties().keys();
    std::sort(keys.begin(), keys.end(),
        [&rank](const QString &a, const QString &b) { return rank(a) < rank(b); });
    for (const QString &key : std::as_const(keys)) {
        auto *own = qobject_cast<KPCustomProperty *>(branch.customPropertyNamed(key).get());
        if (!own)
            continue;
        // Held in a local because the calls below take its bare pointer.
        const auto definition = document.customPropertyManager()->customPropertyNamed(key);
        if (!own->showsOnBranch(definition.get()))
            continue;
        addNamedRow(key, own->nameOnBranch(definition.get()), own->textOnBranch(definition.get()));
    }
}

// Labels are invalidated before they are destroyed, so that the context hears of each one while it
// is still a whole label; its destructor then finds no context or parent and stays silent.
void KPInfoCell::dropRows()
{
    for (Row &row : _rows)
        for (auto &cell : row.cells)
            cell->invalidate();
    _rows.clear();
    _orderList.clear();
}

// The pointers are not owned by the caller and dangle after the next reload() or invalidate().
std::vector<KPLabelCell *> KPInfoCell::allSubcells() const
{
    std::vector<KPLabelCell *> all;
    for (const Row &row : _rows)
        for (const auto &cell : row.cells)
            all.push_back(cell.get());
    return all;
}

std::vector<KPLabelCell *> KPInfoCell::cellsForKey(const QString &key) const
{
    for (qsizetype index = 0; index < qsizetype(_rows.size()); ++index)
        if (_rows[size_t(index)].key == key)
            return cellsForRow(index);
    return {};
}

std::vector<KPLabelCell *> KPInfoCell::cellsForRow(qsizetype index) const
{
    if (index < 0 || index >= qsizetype(_rows.size()))
        return {};
    std::vector<KPLabelCell *> cells;
    for (const auto &cell : _rows[size_t(index)].cells)
        cells.push_back(cell.get());
    return cells;
}

std::vector<KPLayoutCell *> KPInfoCell::subcells() const
{
    const auto labels = allSubcells();
    return { labels.begin(), labels.end() };
}

void KPInfoCell::layout()
{
    // Emptied before the early returns, so that a table without rows has no area and uniteVisible
    // passes it over. The frame's corner is kept, since the parent sets it.
    setBoundsRect({});
    setFrameRect(QRectF(storedFrame().topLeft(), QSizeF()));
    if (!node())
        return;
    reload();
    if (_rows.empty())
        return;
    const double height = rowHeight();
    // A first estimate, with each row at the minimum height: three rows of 16 give 3 * 16 + 8 =
    // 56.
    QRectF table(0, 0, tableWidth, height * double(_rows.size()) + 2 * inset);
    // The last row at the bottom, the first at the top (y grows upwards).
    double y = 0;
    for (auto row = _rows.rbegin(); row != _rows.rend(); ++row) {
        // Two cells get 180 / 2 - 4 = 86 each, standing at 4 and 90 and ending at 176. A single
        // label gets 176.
        const double column = tableWidth / double(row->cells.size()) - inset;
        double x = inset;
        double rowHeight = height;
        for (const auto &cell : row->cells) {
            // performLayout() marked the table valid before calling layout(), so the label lays
            // itself out here instead of handing the request back to its parent. setFrame then
            // replaces the size it chose.
            cell->performLayoutIfNeeded();
            // Text that wraps makes its row taller: with a minimum of 16 and a value 28 high, the
            // row above starts 28 further up. An empty label measures 0 and leaves the minimum.
            rowHeight = std::max(rowHeight, cell->sizeWithWidth(column).height());
            cell->setFrame(QRectF(x, y, column, rowHeight));
            x += column;
        }
        y += rowHeight;
    }
    // Wrapped rows can outgrow the estimate: two rows of 28 reach 56, where 2 * 16 + 8 gave 40.
    for (const Row &row : _rows)
        for (const auto &cell : row.cells)
            table = table.united(cell->frame());
    // Frame and bounds get the same size, so the table's transform is a plain shift without
    // scaling.
    setBoundsRect(table);
    setFrameRect(QRectF(storedFrame().topLeft(), table.size()));
}

bool KPInfoCell::hitTest(QPointF point)
{
    return bounds().contains(point);
}

void KPInfoCell::invalidateLayout()
{
    if (needsLayout())
        return;
    // The table goes first. Each label's invalidation climbs to its parent, finds it already
    // invalid and stops, so the tree above is told once.
    KPLayoutCell::invalidateLayout();
    for (KPLabelCell *cell : allSubcells())
        cell->invalidateLayout();
}

void KPInfoCell::transformDidInvalidate()
{
    // A label's cached transform contains the table's, so it is stale as soon as the table moves.
    for (KPLabelCell *cell : allSubcells())
        cell->invalidateTransform();
}

void KPInfoCell::invalidate()
{
    dropRows();
    KPLayoutCell::invalidate();
}

void KPInfoCell::display(QPainter &painter)
{
    // The frame and its fill are painted first; the other way round the fill would cover the text.
    KPLayoutCell::display(painter);
    for (KPLabelCell *cell : allSubcells())
        cell->display(painter);
}

void KPInfoCell::draw(QPainter &painter)
{
    const QRectF bounds = storedBounds();
    if (bounds.isEmpty())
        return;
    const PMInfoStyle &style = *infoStyle();
    QPainterPath frame;
    // The half-unit shift lets a line of width 1 at edge 0 cover 0 to 1 instead of straddling it
    // from -0.5 to 0.5.
    frame.addRect(bounds.translated(0.5, 0.5));
    const QColor fill = style.infoFrameFillColor();
    if (fill.isValid())
        painter.fillPath(frame, fill);
    const QColor line = style.infoFrameColor();
    painter.strokePath(frame, QPen(line.isValid() ? line : QColor(Qt::black),
                                  style.borderStyle()->borderWidth()));
}
