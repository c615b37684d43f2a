/*
 * Produces what an outline cell shows and takes back what is typed into it. Reads start in data,
 * which finds the index's branch, asks valueForColumn for one variant and lets a role pass on just
 * the variant types it handles, so text, single pictures and picture lists come from one source.
 * Edits run from setData through isEditable to setValueForColumn, which reads the entry and calls
 * the setters of the branch or task; predecessor links go on through diffRelations and
 * applyNewRelations. Showing and reading share dateFormatter and resourcesText, so a cell's own
 * text can be typed back. Refusals are told through alert, which waits for the run loop unless a
 * handler is set.
 */
#include "views/KPOutlineModel.h"

#include "dates/QNDateTimeFormatter.h"
#include "foundation/QNAlertPanel.h"
#include "foundation/QNValueTransformer.h"
#include "foundation/graphics/NSImageEx.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPTaskResourceInfo.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/RunLoop.h"
#include "scheduling/engine/KPPMEngine.h"
#include "scheduling/formatters/KPCostFormatter.h"
#include "scheduling/formatters/KPPredecessorsFormatter.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/formatters/KPTypedTaskValues.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "scheduling/nodes/KPWeekDayNode.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMOutlineStyle.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace outlinevaluesdetail {

// A branch's priority when none is set.
constexpr qint64 noPriority = 500;
// The time-scale type that sends an End edit through the project's finish rules. Other functions
// here test the same type as a plain 6, so the two must stay equal.
constexpr qint32 projectManagement = 6;

QString localized(const QString &key)
{
    return platform::Bundle::main().localizedString(key);
}

// Gives null for a null branch, for a branch without a task node and for a node that does not call
// itself a task. Callers rely on this one test instead of casting themselves.
KPTaskNode *taskOf(KPBranchNode *branch)
{
    KPNode *task = branch ? branch->taskNode().get() : nullptr;
    return task && task->isTask() ? static_cast<KPTaskNode *>(task) : nullptr;
}

// Loads a picture once per name and keeps it, scaled to fit 16 by 16, for the life of the process.
// The reference points into the hash, where a later insert may move the entries, so copy the image
// before asking for another name; the callers here wrap it in a QVariant at once.
const QImage &rowImage(const QString &name)
{
    static QHash<QString, QImage> images;
    auto found = images.find(name);
    if (found == images.end()) {
        QImage image = NSImageEx::imageNamedInDirectory(name, QStringLiteral("Images"));
        if (image.isNull())
            image = NSImageEx::imageNamedInDirectory(name, {});
        if (image.isNull()) {
            // A plain mark keeps the column readable without the picture.
            image = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::darkGray);
        }
        found = images.insert(
            name, image.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return *found;
}

QString percentText(qint64 value)
{
    // The completion column's text is the shared percent transformer's, so a
    // binding that names it shows the same text as the outline.
    const QString name = QStringLiteral("QNPercentTransformer");
    // Registered before the lookup, since the result of the lookup is used without a null test.
    QNValueTransformer::registerIfAbsent<QNPercentTransformer>(name);
    return QNValueTransformer::valueTransformerForName(name)
        ->transformedValue(QVariant::fromValue(value))
        .toString();
}

} // namespace outlinevaluesdetail

using outlinevaluesdetail::taskOf;

// Display ------------------------------------------------------------------------------------

KPNode *KPOutlineModel::styleNodeFor(KPBranchNode *branch) const
{
    // In the Gantt table a summary task takes the document's own style instead of its level's.
    // Other branches, and summaries in the other modes, are styled by themselves.
    if (_mode == KPOutlineColumns::Mode::Gantt) {
        if (KPTaskNode *task = taskOf(branch); task && task->isSummary())
            return _document;
    }
    return branch;
}

const KPOutlineModel::LevelColors &KPOutlineModel::colorsFor(KPBranchNode *branch) const
{
    // Colours follow the level; one lookup per level and style change.
    KPNode *node = styleNodeFor(branch);
    // Two kinds of key share the cache: the document's address for cells styled by the document,
    // and a small number made from the level for the rest. Level 0 becomes key 2 and level 1 key
    // 3. These numbers are only compared as pointers and must never be dereferenced.
    KPNode *key = node == _document ? node : nullptr;
    const qint64 level = node == _document ? -1 : branch->level();
    auto &cache = _colors;
    const auto found = cache.find(key ? key : reinterpret_cast<KPNode *>(quintptr(level + 2)));
    if (found != cache.end())
        return *found;
    // The first branch asked at a level sets the colours for that whole level. Without a context
    // or style the invalid colours are stored as well, so colours that arrive later show only
    // after _colors has been cleared.
    LevelColors colors;
    if (_context) {
        const auto style = PMStyle::styleWithStyle<PMOutlineStyle>(_context->styleForNode(node));
        if (style) {
            colors.text = style->outlineLevelTextColor();
            colors.background = style->outlineLevelColor();
        }
    }
    // Returns a reference into the hash. It holds until the next insert, so use it before asking
    // for the colours of another level.
    return *cache.insert(key ? key : reinterpret_cast<KPNode *>(quintptr(level + 2)), colors);
}

QString KPOutlineModel::titleText(KPBranchNode *branch) const
{
    const QString title = branch->title();
    // The edited branch goes without its number so that the number is not mistaken for part of the
    // title.
    if (branch == _editedBranch || !_document)
        return title;
    const QString number = _document->documentStyle()->documentBranchNumberForNode(branch);
    // The number is put straight before the title with nothing between, so any gap has to be part
    // of the number's text.
    return number.isEmpty() ? title : number + title;
}

// The type of the returned variant decides where the value appears. data shows strings and qint64
// as text, a QImage as the decoration and a QVariantList through ImagesRole; a new column that
// returns another type, such as int or double, would stay blank in the display role.
QVariant KPOutlineModel::valueForColumn(int column, KPBranchNode *branch) const
{
    using namespace outlinevaluesdetail;
    if (!branch || !_document)
        return {};
    KPTaskNode *task = taskOf(branch);
    switch (column) {
    case KPOutlineColumns::Picture:
        return branch->picture() ? QVariant(rowImage(QStringLiteral("outline_column_picture")))
                                 : QVariant();
    case KPOutlineColumns::Comment:
        return branch->comment() ? QVariant(rowImage(QStringLiteral("outline_column_comment")))
                                 : QVariant();
    case KPOutlineColumns::Attachment:
        return branch->referencesCount() != 0
            ? QVariant(rowImage(QStringLiteral("outline_column_attachment")))
            : QVariant();
    case KPOutlineColumns::Icons: {
        const QStringList names = branch->icons();
        if (names.isEmpty())
            return {};
        // Built as a QVariantList, even for one icon, because ImagesRole passes on no other type.
        QVariantList images;
        for (const QString &name : names)
            images << _document->iconImageForId(name);
        return images;
    }
    case KPOutlineColumns::Title:
        return titleText(branch);
    case KPOutlineColumns::Start:
    case KPOutlineColumns::End: {
        const auto date
            = column == KPOutlineColumns::Start ? branch->beginDate() : branch->endDate();
        if (!date)
            return QString();
        return dateFormatter(column, branch).stringForObjectValue(QVariant::fromValue(*date));
    }
    case KPOutlineColumns::Duration: {
        if (!task)
            return QString();
        const auto *project = qobject_cast<KPProjectNode *>(_document->project());
        const qint32 format = branch->durationFormat();
        // The duration is first converted to the branch's format and then written in that same
        // format. Both calls must get the same one, or the number and its unit would not belong
        // together.
        return KPTimeSpanFormatter::stringForDuration(
            KPTimeSpanFormatter::valueForDuration(branch->duration(), format, project), format);
    }
    case KPOutlineColumns::Entry:
        // The cast fixes the variant's type as LongLong, which is what data accepts for a number
        // in the display role.
        return qint64(_document->entryForBranch(branch));
    case KPOutlineColumns::Indicators: {
        QVariantList images;
        if (!task)
            return images;
        if (!task->active())
            images << rowImage(QStringLiteral("gantt_not_active"));
        // A finished task leaves here, so it shows no calendar and no lateness mark. The inactive
        // mark is added before this test and therefore stays beside the done mark.
        if (branch->complete() >= 100) {
            images << rowImage(QStringLiteral("gantt_done"));
            return images;
        }
        // The calendar's colour follows the constraint type: 4 and 6 give green, 2, 3, 5 and 7
        // red, and another type gives no calendar. The attention mark for links that are not
        // enforced is independent of the type but needs a constraint date.
        if (task->constraintDate()) {
            const qint32 type = task->constraintType();
            if (type == 4 || type == 6)
                images << rowImage(QStringLiteral("gantt_calendar_green"));
            else if (type == 2 || type == 3 || type == 5 || type == 7)
                images << rowImage(QStringLiteral("gantt_calendar_red"));
            if (!task->isLinksEnforced())
                images << rowImage(QStringLiteral("gantt_date_attention"));
        }
        // Late: the end passes the end of the deadline day's working time,
        // where the Gantt chart marks the deadline.
        if (const auto deadline = task->deadline(); deadline && branch->endDate()) {
            // Without a calendar, a day or an end of work, nothing is added and the limit is the
            // deadline itself. With an end of work of 61200 seconds (17:00) the limit lies that
            // much after the deadline's base. An end exactly on the limit is not late, one second
            // more is.
            const auto *calendar = dynamic_cast<const KPCalendarNode *>(_document->project());
            const KPWeekDayNode *day = calendar ? calendar->day(*deadline, false) : nullptr;
            const auto endOfWork = day ? day->endWorkingTime() : std::nullopt;
            const double limit
                = deadline->baseSeconds() + (endOfWork ? endOfWork->baseSeconds() : 0.0);
            if (branch->endDate()->baseSeconds() > limit)
                images << rowImage(QStringLiteral("gantt_attention"));
        }
        return images;
    }
    case KPOutlineColumns::Predecessors:
        return task ? KPPredecessorsFormatter().stringForObjectValue(task) : QString();
    case KPOutlineColumns::Cost: {
        if (!task)
            return QString();
        const auto style = _document->documentStyle();
        return KPCostFormatter::stringForCost(task->cost(), style->documentCurrencySymbols(),
            qint32(style->documentCurrencyMode()), qint32(style->documentCurrencyDecimals()));
    }
    case KPOutlineColumns::Work: {
        if (!task)
            return QString();
        // Seconds become hours: 3600 gives "1 hr", 28800 gives "8 hrs" and 5400 gives "1.50 hrs".
        // The singular needs exactly 1.0, so 3601 seconds reads "1.00 hrs".
        const double hours = task->workDuration() / 3600.0;
        const QString unit = localized(hours == 1.0 ? QStringLiteral("hr") : QStringLiteral("hrs"));
        const QString number
            = QString::asprintf(hours == std::floor(hours) ? "%.f " : "%.2f ", hours);
        return QString(number + unit);
    }
    case KPOutlineColumns::Resources:
        return resourcesText(branch);
    case KPOutlineColumns::Priority:
        // With this scale a priority is one of three names, found by rounding to the nearest 500:
        // 0 to 249 is Low, 250 to 749 Normal, 750 and above High. PopUpIndexRole uses the same
        // formula, so the text and the chosen pop-up item agree; change both together.
        if (_document->timeScaleType() == 5) {
            static const QStringList names { QStringLiteral("Low"), QStringLiteral("Normal"),
                QStringLiteral("High") };
            return localized(names.at(qBound(0, int(std::lround(branch->priority() / 500.0)), 2)));
        }
        // Elsewhere a priority of 500 shows as a blank cell, and a blank entry is written back as
        // 500.
        return branch->priority() == outlinevaluesdetail::noPriority
            ? QString()
            : QString::number(branch->priority());
    case KPOutlineColumns::Completion:
        return percentText(branch->complete());
    default:
        return {};
    }
}

// The text is also what setValueForColumn compares a typed entry with and takes apart again, so
// the semicolon between names and the brackets around a share must match its parser. Needs the
// document set once the branch has resources.
QString KPOutlineModel::resourcesText(KPBranchNode *branch) const
{
    if (!branch || branch->taskResourceReferences().isEmpty())
        return {};
    if (_document->timeScaleType() != 6)
        return branch->resources();
    QStringList texts;
    KPTaskNode *task = taskOf(branch);
    for (KPNode *resource : KPTaskResourceInfo::taskResources(branch)) {
        const QString name = KPTaskResourceInfo::nameOfTaskResource(resource);
        // The share is written as name[share] just when the resource has an assignment whose units
        // differ from 1.0. A full share, or a branch without a task, gives the plain name.
        auto *assignment
            = task ? task->resourceAssignmentForResource(resource->uniqueId()) : nullptr;
        auto *typed = qobject_cast<KPTaskResourceNode *>(resource);
        if (assignment && typed && assignment->units() != 1.0)
            texts << QStringLiteral("%1[%2]").arg(name, typed->unitAsString(assignment->units()));
        else
            texts << name;
    }
    return texts.join(QLatin1Char(';'));
}

QVariant KPOutlineModel::data(const QModelIndex &index, int role) const
{
    KPBranchNode *branch = branchForIndex(index);
    if (!branch)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant value = valueForColumn(column, branch);
        // Pictures and lists are held back here, as they reach the view through the decoration and
        // images roles.
        return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::LongLong
            ? value
            : QVariant();
    }
    case Qt::EditRole:
        // The editor gets the title without its number; otherwise committing the edit would write
        // the number into the title.
        if (column == KPOutlineColumns::Title)
            return branch->title();
        return valueForColumn(column, branch);
    case Qt::DecorationRole: {
        const QVariant value = valueForColumn(column, branch);
        return value.typeId() == QMetaType::QImage ? value : QVariant();
    }
    case ImagesRole: {
        const QVariant value = valueForColumn(column, branch);
        return value.typeId() == QMetaType::QVariantList ? value : QVariant();
    }
    case Qt::ToolTipRole:
        if (column == KPOutlineColumns::Picture && branch->picture())
            return branch->picture()->title();
        if (column == KPOutlineColumns::Comment && branch->comment())
            return branch->commentText();
        return {};
    case Qt::ForegroundRole:
        // The second lookup finds the entry the first one stored. An invalid colour yields an
        // empty variant, which leaves the choice to the view.
        return colorsFor(branch).text.isValid() ? QVariant(colorsFor(branch).text) : QVariant();
    case Qt::BackgroundRole:
        return colorsFor(branch).background.isValid() ? QVariant(colorsFor(branch).background)
                                                      : QVariant();
    case Qt::FontRole: {
        QFont font
            = branch->containSubTask() && column == KPOutlineColumns::Title ? _boldFont : _font;
        // Asks this same method for another role. That role never asks for the font, so the call
        // goes one level deep.
        if (data(index, CrossedRole).toBool())
            font.setStrikeOut(true);
        return font;
    }
    case Qt::TextAlignmentRole:
        if (column == KPOutlineColumns::Cost)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case BranchRole:
        // Stored as a QObject pointer, so readers must take it out as QObject and cast it to the
        // branch.
        return QVariant::fromValue(static_cast<QObject *>(branch));
    case CrossedRole: {
        // Inactive tasks of a project are struck through, but never their number.
        if (!_document || _document->timeScaleType() != 6 || column == KPOutlineColumns::Entry)
            return false;
        KPTaskNode *task = taskOf(branch);
        return task && !task->active();
    }
    case NotesRole: {
        if (column != KPOutlineColumns::Title || !_showTextNotes)
            return {};
        QVariantList notes;
        for (const auto &reference : branch->textnotes()) {
            auto *note = qobject_cast<KPCommentNode *>(reference.get());
            // References that are not comment nodes are passed over, so the list may be shorter
            // than the branch's notes.
            if (!note)
                continue;
            // A note read from its package holds no text until it is asked
            // for: the card reads it as every reader of a note does.
            const std::optional<platform::AttributedString> text = note->text();
            notes << QVariantMap { { QStringLiteral("text"), text ? text->string() : QString() },
                { QStringLiteral("uid"), note->uniqueId() } };
        }
        return notes;
    }
    case PopUpItemsRole:
        // Pop-up cells exist with time-scale type 5 alone; an empty answer tells that the column
        // has no items.
        if (!_document || _document->timeScaleType() != 5)
            return {};
        if (column == KPOutlineColumns::Priority)
            return QStringList { outlinevaluesdetail::localized(QStringLiteral("Low")),
                outlinevaluesdetail::localized(QStringLiteral("Normal")),
                outlinevaluesdetail::localized(QStringLiteral("High")) };
        if (column == KPOutlineColumns::Completion) {
            QStringList items;
            // Eleven items from 0 to 100 in steps of ten, so an item's position times ten is its
            // percentage. Both PopUpIndexRole and the Completion edit count on this step.
            for (int percent = 0; percent <= 100; percent += 10)
                items << outlinevaluesdetail::percentText(percent);
            return items;
        }
        return {};
    case PopUpIndexRole:
        if (column == KPOutlineColumns::Priority)
            return qBound(0, int(std::lround(branch->priority() / 500.0)), 2);
        // Picks the nearest step: 47 gives 4.7 and so item 5, the one for 50. The bounds keep a
        // value outside 0 to 100 on the list.
        if (column == KPOutlineColumns::Completion)
            return qBound(0, int(std::lround(branch->complete() * 0.1)), 10);
        return {};
    default:
        return {};
    }
}

QVariant KPOutlineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range is tested before the catalogue is asked for the section's entry.
    if (orientation != Qt::Horizontal || section < 0 || section >= KPOutlineColumns::Count)
        return {};
    const KPOutlineColumns::Spec &spec = KPOutlineColumns::spec(section);
    if (role == Qt::DisplayRole) {
        if (section == KPOutlineColumns::Title && _mode == KPOutlineColumns::Mode::Gantt)
            return outlinevaluesdetail::localized(QStringLiteral("Task Name"));
        // Without a document the type is 0, so Start and End take their headers from the catalogue
        // like the other columns.
        const qint32 type = _document ? _document->timeScaleType() : 0;
        if ((type == 5 || type == 6) && section == KPOutlineColumns::Start)
            return outlinevaluesdetail::localized(QStringLiteral("Start"));
        if ((type == 5 || type == 6) && section == KPOutlineColumns::End)
            return outlinevaluesdetail::localized(QStringLiteral("End"));
        return spec.header.isEmpty() ? QVariant() : outlinevaluesdetail::localized(spec.header);
    }
    if (role == Qt::DecorationRole && !spec.iconName.isEmpty())
        return outlinevaluesdetail::rowImage(spec.iconName);
    if (role == Qt::BackgroundRole && _headerBackground.isValid())
        return QBrush(_headerBackground);
    if (role == Qt::ForegroundRole && _headerText.isValid())
        return QBrush(_headerText);
    return {};
}

// Editing ------------------------------------------------------------------------------------

bool KPOutlineModel::isEditable(int column, KPBranchNode *branch) const
{
    // Both the item flags and setData ask here, so a cell that offers no editor also refuses a
    // value set by code through the model. setValueForColumn itself does not ask, and a direct
    // caller must do so first.
    if (!_document || !branch || _document->isStyleTemplate() || _document->isReadonly())
        return false;
    if (column < 0 || column >= KPOutlineColumns::Count || !KPOutlineColumns::spec(column).writable)
        return false;
    KPTaskNode *task = taskOf(branch);
    // An end is held against the start when it is set, so a branch gets its start first.
    if (column == KPOutlineColumns::End && !branch->beginDate())
        return false;
    // With time-scale type 6 the branch decides whether its times and completion can be typed at
    // all; with other scales this question is not asked.
    if (_document->timeScaleType() == 6
        && (column == KPOutlineColumns::Duration || column == KPOutlineColumns::Start
            || column == KPOutlineColumns::End || column == KPOutlineColumns::Completion)
        && !branch->canChangeDuration())
        return false;
    // Work can be typed just for a task that has assignments and is no summary.
    if (column == KPOutlineColumns::Work)
        return task && task->assignments() && !task->assignments()->isEmpty() && !task->isSummary();
    return true;
}

Qt::ItemFlags KPOutlineModel::flags(const QModelIndex &index) const
{
    KPBranchNode *branch = branchForIndex(index);
    // The invalid index stands for the top level: accepting drops there lets a branch be dropped
    // outside the rows.
    if (!branch)
        return _document && !_document->isStyleTemplate() ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!_document->isStyleTemplate())
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (isEditable(index.column(), branch))
        flags |= Qt::ItemIsEditable;
    // Tells the view not to look for children below this row, so it must follow the same
    // containSubTask that data uses for the bold title.
    if (!branch->containSubTask())
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

bool KPOutlineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    KPBranchNode *branch = branchForIndex(index);
    if (!branch || role != Qt::EditRole || !isEditable(index.column(), branch))
        return false;
    // No dataChanged is emitted here. The setters change the document, and the model's observers
    // turn that change into the row's signal.
    return setValueForColumn(index.column(), branch, value);
}

void KPOutlineModel::alert(const QString &title, const QString &message) const
{
    // A handler is called at once, within the edit, and takes the place of the panel.
    if (_alert) {
        _alert(title, message);
        return;
    }
    // Shown once the edit has ended: an alert's own loop run from inside the
    // cell editor's key handling would close and delete that editor under
    // the handler still using it.
    platform::RunLoop::main().perform(
        this, QStringLiteral("outlineAlert") + QString::number(++_alertCount),
        [title, message] {
            // The lambda holds copies of both strings, since the caller's may be gone by the time
            // the run loop gets here.
            QNRunCriticalAlertPanel(
                title, message, outlinevaluesdetail::localized(QStringLiteral("OK")));
        },
        0);
}

QNDateTimeFormatter KPOutlineModel::dateFormatter(int column, KPBranchNode *branch) const
{
    QNDateTimeFormatter formatter;
    formatter.setFormatType(QNDateTimeFormatter::formatTypeForScale(_document->timeScaleType()));
    qint32 resolution = column == KPOutlineColumns::Start ? branch->startFormatResolution()
                                                          : branch->endFormatResolution();
    // A negative resolution means that the cell has none of its own, so it takes the default of
    // the document's time scale.
    if (resolution < 0)
        resolution = KPDocumentNode::defaultDateResolutionForScaleType(_document->timeScaleType());
    formatter.setDateResolution(resolution);
    return formatter;
}

void KPOutlineModel::refuse(const QString &reason) const
{
    alert(outlinevaluesdetail::localized(QStringLiteral("Invalid value")), reason);
}

// Expects a document and a branch that isEditable has accepted. An entry that cannot be read
// returns false before a setter is called. The type of the value matters: with time-scale type 5
// an int is the index of a pop-up item, while text is parsed.
bool KPOutlineModel::setValueForColumn(int column, KPBranchNode *branch, const QVariant &value)
{
    using namespace outlinevaluesdetail;
    KPTaskNode *task = taskOf(branch);
    const qint32 type = _document->timeScaleType();
    switch (column) {
    case KPOutlineColumns::Title: {
        const QString title = value.toString();
        // Compared with the bare title, the same text the editor was given.
        if (title == branch->title())
            return false;
        branch->setTitle(title);
        return true;
    }
    case KPOutlineColumns::Start:
    case KPOutlineColumns::End: {
        // Read at the resolution the cell shows, so a shown time can be typed.
        const QNDateTimeFormatter formatter = dateFormatter(column, branch);
        QVariant date;
        QString error;
        // Text is kept out even if QVariant could convert it to a date, because only the formatter
        // yields an error message and the detail the date was typed with.
        if (value.canConvert<QNDateTime>() && value.typeId() != QMetaType::QString) {
            date = value;
        } else if (!formatter.getObjectValue(&date, value.toString(), &error) || !date.isValid()) {
            // Text that is no date is refused aloud; an emptied cell keeps its date.
            if (!value.toString().trimmed().isEmpty())
                refuse(error.isEmpty() ? localized(QStringLiteral("The value is not a date."))
                                       : error);
            return false;
        }
        if (!date.canConvert<QNDateTime>())
            return false;
        const QNDateTime when = date.value<QNDateTime>();
        // A typed date keeps the detail it was typed with ("2026", "March
        // 2026", a day, a time) as the cell's resolution from now on.
        const qint32 typed = value.typeId() == QMetaType::QString ? when.dateResolution() : -1;
        if (column == KPOutlineColumns::Start) {
            const bool sameDate = branch->beginDate() && *branch->beginDate() == when;
            // A picked date carries -1 and never touches the resolution. Typing the same date with
            // another detail changes the resolution and leaves the date alone.
            const bool sameResolution = typed < 0 || typed == branch->startFormatResolution();
            if (sameDate && sameResolution)
                return false;
            if (!sameResolution)
                branch->setStartFormatResolution(typed);
            if (!sameDate)
                branch->setBeginDate(when);
            return true;
        }
        const qint32 endResolution = typed >= 0 ? typed : branch->endFormatResolution();
        const auto begin = branch->beginDate();
        // Non-null just when the scale is type 6 and the document's project is a KPProjectNode;
        // otherwise the End edit follows the plain path below.
        auto *project = type == projectManagement
            ? qobject_cast<KPProjectNode *>(_document->project())
            : nullptr;
        if (project) {
            // A scheduled task's finish is the day picked, when its working time ends.
            if (project->refusesFinish(when, begin)) {
                alert(localized(QStringLiteral("The value can not be applied")),
                    localized(QStringLiteral("The date is invalid or out of range.")));
                return false;
            }
            const QNDateTime finish = project->finishOfDay(when);
            // Compared after moving to the end of the working day, not with the date as picked. If
            // 4 March ends at 17:00 and the task already ends then, picking 4 March again changes
            // nothing. The typed resolution is not stored on this path.
            if (branch->endDate() && *branch->endDate() == finish)
                return false;
            branch->setEndDate(finish);
            return true;
        }
        if (begin && when < *begin) {
            // A coarser end than start (a year typed against a day) ends
            // where the end-time definitions put it, and the start follows.
            if (type != 5 && endResolution < branch->startFormatResolution()) {
                // A smaller resolution number is coarser. Typing "2026" against a start on 14 May
                // 2026 gives a date before the start; the end is then worked out for that
                // resolution, and start and end both take this date and the typed detail.
                const QNDateTime end
                    = KPDocumentNode::applyEndTimeDefinitionsForDate(when, endResolution);
                branch->setEndFormatResolution(endResolution);
                branch->setBeginDate(end);
                branch->setEndDate(end);
                branch->setStartFormatResolution(endResolution);
                return true;
            }
            // An end before the start that is not coarser is refused, and both dates stay as they
            // were.
            alert(localized(QStringLiteral("The value can not be applied")),
                localized(QStringLiteral("The date is invalid or out of range.")));
            return false;
        }
        const bool sameDate = branch->endDate() && *branch->endDate() == when;
        const bool sameResolution = typed < 0 || typed == branch->endFormatResolution();
        if (sameDate && sameResolution)
            return false;
        if (!sameResolution)
            branch->setEndFormatResolution(typed);
        if (!sameDate)
            branch->setEndDate(when);
        return true;
    }
    case KPOutlineColumns::Duration: {
        QString error;
        const auto typed
            = KPTaskNode::typedDurationForBranches(value.toString(), { branch }, &error);
        // A failure without a message is dropped in silence; with one, the reason is shown. Either
        // way the duration stays.
        if (!typed) {
            if (!error.isEmpty())
                refuse(error);
            return false;
        }
        // The format that was typed becomes the branch's own, so the cell shows the duration back
        // in it.
        if (typed->format != branch->durationFormat())
            branch->setDurationFormat(typed->format);
        branch->setDuration(typed->seconds);
        return true;
    }
    case KPOutlineColumns::Work: {
        if (!task)
            return false;
        QString error;
        const std::optional<double> hours = KPTypedTaskValues::workHours(value.toString(), &error);
        if (!hours) {
            if (!error.isEmpty())
                refuse(error);
            return false;
        }
        // Whole minutes, the seconds cut off; the small allowance keeps a
        // binary fraction just under its decimal (1.7 hours is 1:42, not 1:41).
        const qint64 total = qint64(std::floor(*hours * 60.0 + 1e-6));
        // Minutes are split into hours and minutes: 102 gives 1 and 42. Days stay 0, so 30 hours
        // is passed on as 30 hours and not as a day and a rest that would depend on a day's
        // length.
        task->setWork(QNTimeSpanTask::timeSpanTaskWithDays(0, total / 60, total % 60, 0));
        return true;
    }
    case KPOutlineColumns::Completion: {
        qint64 complete = 0;
        // An int is the pop-up's item index: 7 becomes 70 percent, and an index outside the list
        // is held to its ends. Other values go through the text reader.
        if (type == 5 && value.typeId() == QMetaType::Int) {
            complete = qBound(0, value.toInt(), 10) * 10;
        } else {
            // Refused out of 0 to 100, not held to it: 250 % would mark the
            // task done.
            QString error;
            const std::optional<qint64> percent
                = KPTypedTaskValues::completion(value.toString(), &error);
            if (!percent) {
                if (!error.isEmpty())
                    refuse(error);
                return false;
            }
            complete = *percent;
        }
        if (complete == branch->complete())
            return false;
        branch->setComplete(complete);
        return true;
    }
    case KPOutlineColumns::Priority: {
        qint64 priority = 0;
        if (type == 5 && value.typeId() == QMetaType::Int) {
            // The reverse of the rounding used for display: items 0, 1 and 2 become 0, 500 and
            // 1000.
            priority = qBound(0, value.toInt(), 2) * 500;
        } else if (value.toString().trimmed().isEmpty()) {
            priority = outlinevaluesdetail::noPriority;
        } else {
            QString error;
            const std::optional<qint64> number
                = KPTypedTaskValues::priority(value.toString(), &error);
            if (!number) {
                // Told without testing for a message, as a blank entry was already taken above as
                // no priority.
                refuse(error);
                return false;
            }
            priority = *number;
        }
        if (priority == branch->priority())
            return false;
        branch->setPriority(priority);
        return true;
    }
    case KPOutlineColumns::Predecessors: {
        // An invalid variant is no entry at all, whereas empty text goes on to the formatter; if
        // that yields no links, the present ones are removed.
        if (!task || !value.isValid())
            return false;
        KPPredecessorsFormatter formatter;
        // An entry equal to the shown text ends here, so leaving the cell untouched neither
        // rewrites links nor starts an update.
        if (formatter.stringForObjectValue(task) == value.toString().trimmed())
            return false;
        formatter.setBranch(branch);
        QList<QVariantMap> links;
        QString error;
        // A lag that does not read is said, as every refused entry is; the
        // links stay as they were.
        if (!formatter.getObjectValue(&links, value.toString(), &error)) {
            refuse(error);
            return false;
        }
        QList<Relation> relations;
        for (const QVariantMap &link : links) {
            // A link without a format gets 21, the default of Relation, which applyNewRelations
            // takes as a sign to leave the link's format alone.
            relations << Relation { link.value(KPPredecessorsFormatter::KPEntryItem).toLongLong(),
                link.value(KPPredecessorsFormatter::KPTypeItem).toUInt(),
                link.value(KPPredecessorsFormatter::KPValueItem).toDouble(),
                link.value(KPPredecessorsFormatter::KPFormatItem, 21).toUInt() };
        }
        applyNewRelations(relations, task);
        return true;
    }
    case KPOutlineColumns::Resources: {
        const QString text = value.toString();
        if (text == resourcesText(branch))
            return false;
        QStringList names;
        QHash<QString, QString> units;
        for (QString part : text.split(QLatin1Char(';'))) {
            part = part.trimmed();
            QString name = part;
            // The last bracket starts the share, so "Team [A][50%]" splits into the name "Team
            // [A]" and the share "50%".
            const qsizetype open = part.lastIndexOf(QLatin1Char('['));
            if (part.endsWith(QLatin1Char(']')) && open >= 0) {
                name = part.left(open).trimmed();
                QString unit = part.mid(open);
                unit.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
                units.insert(name, unit.trimmed());
            }
            // Repeated and empty names are dropped while the typed order is kept: "Ann[50%];
            // Bob;;Ann" gives Ann and Bob. If a name comes twice with a share, the later share
            // replaces the earlier one.
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
        // Every share is read, whole, before anything changes: one that does
        // not read leaves the task's resources as they were. A material's
        // share is the number it shows ("2.50 kg"), a person's a percentage.
        QHash<QString, double> shares;
        for (auto it = units.cbegin(); it != units.cend(); ++it) {
            // Null for a name the document does not know yet; its share is then read as a
            // person's.
            auto *resource
                = qobject_cast<KPTaskResourceNode *>(_document->taskResourceForName(it.key()));
            const bool material = resource && resource->type() == KPTaskResourceNode::TypeMaterial;
            QString error;
            const std::optional<double> share = KPTypedTaskValues::assignmentUnits(
                *it, !material, resource ? resource->materialLabel() : QString(), &error);
            if (share) {
                shares.insert(it.key(), *share);
            } else if (!error.isEmpty()) {
                refuse(error);
                return false;
            }
        }
        // Taken once before anything is added. That is enough because the names are already
        // distinct, so a resource added in the loop is not asked for again.
        const QStringList known = KPTaskResourceInfo::allNamesOfTaskResources(_document);
        QList<KPNode *> resources;
        for (const QString &name : names) {
            KPNode *resource = known.contains(name) ? _document->taskResourceForName(name)
                                                    : _document->addTaskResourceForName(name);
            if (resource)
                resources << resource;
        }
        // The comparison counts the order too, so the same resources typed in another order are
        // written.
        if (resources != KPTaskResourceInfo::taskResources(branch))
            branch->setTaskReferencesForResources(resources);
        // Shares come after the resources are set, since an assignment has to exist before its
        // units can be changed. The task is asked for anew because the one from the top may have
        // been null or may have been replaced meanwhile.
        for (auto it = shares.cbegin(); it != shares.cend(); ++it) {
            KPNode *resource = _document->taskResourceForName(it.key());
            KPTaskNode *taskNow = taskOf(branch);
            auto *assignment = resource && taskNow
                ? taskNow->resourceAssignmentForResource(resource->uniqueId())
                : nullptr;
            if (assignment)
                assignment->setUnits(*it);
        }
        return true;
    }
    default:
        return false;
    }
}

// Predecessor links --------------------------------------------------------------------------

KPOutlineModel::RelationDiff KPOutlineModel::diffRelations(
    const QList<Relation> &current, QList<Relation> wanted)
{
    // Of two new links to one entry the first counts.
    QSet<qint64> seen;
    // The index moves on only when a link is kept; after a removal the next link has slid into the
    // same place. Afterwards seen holds exactly the wanted entries.
    for (qsizetype i = 0; i < wanted.size();) {
        if (seen.contains(wanted.at(i).entry)) {
            wanted.removeAt(i);
            continue;
        }
        seen.insert(wanted.at(i).entry);
        ++i;
    }
    QSet<qint64> currentEntries;
    for (const Relation &relation : current)
        currentEntries.insert(relation.entry);
    // With current links to entries 2 and 5 and wanted links to 5 (another lag) and 7, entry 2 is
    // removed, 5 changed and 7 added. An unchanged link appears in none of the lists.
    RelationDiff diff;
    for (const Relation &relation : current) {
        if (!seen.contains(relation.entry)) {
            diff.removed << relation;
            continue;
        }
        for (const Relation &next : std::as_const(wanted)) {
            if (next.entry == relation.entry) {
                // The new record is reported, not the old one, as it holds the values to write.
                if (!(next == relation))
                    diff.changed << next;
                break;
            }
        }
    }
    for (const Relation &relation : std::as_const(wanted)) {
        if (!currentEntries.contains(relation.entry))
            diff.added << relation;
    }
    return diff;
}

// Works in the order changed, removed, added, and identifies a link by the entry number of its
// predecessor's branch. One refused link does not stop the others.
void KPOutlineModel::applyNewRelations(const QList<Relation> &relations, KPTaskNode *task)
{
    if (!task || !_document)
        return;
    // A link without a predecessor gets 0, a number no branch has, since entries start at 1.
    // Unless 0 was asked for, such a link ends up among the removed ones.
    const auto entryOf = [this](const KPTaskRelationNode *relation) -> qint64 {
        KPTaskNode *predecessor = relation->predecessorTask();
        return predecessor ? _document->entryForBranch(predecessor->parentBranch()) : 0;
    };
    QList<Relation> current;
    // A copy of the list, so that removing relations from the task does not disturb the loops that
    // run over it.
    const KPTaskNode::RelationList links = task->relations();
    for (const auto &link : links) {
        current << Relation { entryOf(link.get()), quint32(link->linkType()), link->duration(),
            quint32(link->durationFormat()) };
    }
    const RelationDiff diff = diffRelations(current, relations);
    for (const Relation &record : diff.changed) {
        for (const auto &link : links) {
            if (entryOf(link.get()) != record.entry)
                continue;
            if (quint32(link->linkType()) != record.type)
                link->setLinkType(qint32(record.type));
            // The lag loses its fraction towards zero: 2.7 becomes 2 and -2.7 becomes -2. A typed
            // 2.7 against a stored 2 counts as changed in the diff, but is found equal here and
            // not written.
            const double lag = std::trunc(record.value);
            if (link->duration() != lag || quint32(link->durationFormat()) != record.format) {
                link->setDuration(lag);
                // 21 leaves the link the format it has; another value is written if it differs.
                if (record.format != 21 && quint32(link->durationFormat()) != record.format)
                    link->setDurationFormat(qint32(record.format));
            }
        }
    }
    // Removals come before additions, so a new link is judged against the links that remain and
    // not against those being dropped.
    for (const Relation &record : diff.removed) {
        for (const auto &link : links) {
            if (entryOf(link.get()) == record.entry)
                task->removeTaskRelation(link.get());
        }
    }
    // Entries run from 1 to this count: with 12 branches, 12 is looked up, while 0 and 13 are
    // refused with a message.
    const qint64 count = _document->allBranches().size();
    for (const Relation &record : diff.added) {
        // An entry that names no branch is refused like a link the task
        // refuses; the links applied before it stay.
        KPBranchNode *branch = record.entry >= 1 && record.entry <= count
            ? _document->branchAtEntry(record.entry)
            : nullptr;
        KPTaskNode *predecessor = branch ? taskOf(branch) : nullptr;
        // A branch that is no task yet is given a task node so that it can be a predecessor.
        if (!predecessor && branch) {
            branch->ensuredTaskNode();
            predecessor = taskOf(branch);
        }
        if (!predecessor) {
            alert(outlinevaluesdetail::localized(QStringLiteral("The value can not be applied")),
                outlinevaluesdetail::localized(QStringLiteral("There is no task number %1."))
                    .arg(record.entry));
            continue;
        }
        // Fresh for each record, so the error of one refused link is not taken for the next one's.
        platform::Error error;
        const auto link = task->addPredecessorTask(predecessor, &error);
        if (!link || !error.isNull()) {
            alert(outlinevaluesdetail::localized(QStringLiteral("The value can not be applied")),
                error.localizedFailureReason.isEmpty() ? error.localizedDescription
                                                       : error.localizedFailureReason);
            continue;
        }
        // A new link is created first and then given its type and lag, with the lag cut to a whole
        // number as for changed links.
        link->setLinkType(qint32(record.type));
        link->setDuration(std::trunc(record.value));
        if (record.format != 21)
            link->setDurationFormat(qint32(record.format));
    }
    // Asked for once after the whole batch rather than per link, and also when some links were
    // refused. A document without an engine just keeps the new links.
    if (KPPMEngine *engine = KPPMEngine::ofDocument(_document))
        engine->dispatchAsyncUpdateTaskDependencies();
}
