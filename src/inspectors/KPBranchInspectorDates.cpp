// The begin and end dates of the topic format pane, in the three forms of
// the time scales: standard, task management (5) and project management (6).
#include "inspectors/KPBranchInspector.h"

#include "dates/QNDateTimeFormatter.h"
#include "foundation/QNAlertPanel.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/RunLoop.h"
#include "scheduling/nodes/KPProjectNode.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace branchdatesdetail {

// timeScale() is compared with these two codes to choose how dates are read, shown and stored; any
// other value takes the standard path. Both scales fix the date fields at day resolution, and task
// management adds a separate clock for the time.
constexpr qint32 taskManagement = 5;
constexpr qint32 projectManagement = 6;
// Resolutions are ordered numbers, and fillDates relies on that: from 3 upwards a date counts as
// having a time. A stored 2 therefore leaves the clock off, and a stored 5 turns it on.
constexpr int dayResolution = 2;
constexpr int minuteResolution = 5;

QString localized(const char *key)
{
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("BranchInspector"));
}

// The two task scales have format types of their own and are caught first; every other scale code
// is passed on to the formatter's own mapping.
int formatTypeForScale(qint32 scale)
{
    if (scale == taskManagement)
        return QNDateTimeFormatter::TaskManagementDate;
    if (scale == projectManagement)
        return QNDateTimeFormatter::TaskDate;
    return QNDateTimeFormatter::formatTypeForScale(scale);
}

// Two absent dates count as equal, and an absent one differs from any present one. So a selection
// without dates shows an empty field, while a mix of dated and undated topics shows the multiple
// values text.
bool sameDate(const std::optional<QNDateTime> &a, const std::optional<QNDateTime> &b)
{
    if (!a || !b)
        return !a && !b;
    return a->isEqual(&*b);
}

// A missing date on either side gives false, so the callers never push the other end of a range
// against a date that is not there.
bool later(const std::optional<QNDateTime> &a, const std::optional<QNDateTime> &b)
{
    return a && b && a->compare(&*b) == std::weak_ordering::greater;
}

// Works on its own copy and replaces just the hour and minute. A date of 12 May 00:00 with a time
// source of 3 May 14:30 gives 12 May 14:30; without a source the time becomes 00:00.
QNDateTime withTimeOf(QNDateTime date, const std::optional<QNDateTime> &time)
{
    date.setHour(time ? time->hour() : 0);
    date.setMinute(time ? time->minute() : 0);
    return date;
}

} // namespace branchdatesdetail

// Outside the task scales the answer is what the last fillDates stored, so fillDates has to run
// before a formatter is built for reading or showing a date.
int KPBranchInspector::fieldResolution(bool end) const
{
    const qint32 scale = timeScale();
    if (scale == branchdatesdetail::taskManagement || scale == branchdatesdetail::projectManagement)
        return branchdatesdetail::dayResolution;
    return end ? _endResolution : _beginResolution;
}

// Chooses the resolution to store with an entry. A negative value means the entry did not say, and
// the field's own resolution is used. An entered 5 is kept as 5 on a standard scale but becomes 2
// on either task scale.
int KPBranchInspector::entryResolution(bool end, int entered) const
{
    const qint32 scale = timeScale();
    if (entered < 0 || scale == branchdatesdetail::taskManagement
        || scale == branchdatesdetail::projectManagement)
        return fieldResolution(end);
    return entered;
}

QNDateTimeFormatter KPBranchInspector::dateFieldFormatter(bool end) const
{
    QNDateTimeFormatter formatter;
    formatter.setFormatType(branchdatesdetail::formatTypeForScale(timeScale()));
    formatter.setDateResolution(fieldResolution(end));
    return formatter;
}

// Turns field text into a date, an empty value or an error. Blank text fails to parse but still
// counts as readable, with no date in it, and that is how the callers come to clear a date. Other
// text that fails is unreadable and carries the formatter's message, or a general one if the
// formatter gave none.
KPBranchInspector::DateInput KPBranchInspector::readDate(const QString &text, bool end) const
{
    QNDateTimeFormatter formatter = dateFieldFormatter(end);
    QVariant value;
    QString error;
    DateInput input;
    if (!formatter.getObjectValue(&value, text.trimmed(), &error) || !value.isValid()) {
        input.readable = text.trimmed().isEmpty();
        input.error = error.isEmpty() ? localized("The value is not a date.") : error;
        return input;
    }
    input.value = value.value<QNDateTime>();
    return input;
}

// Writes nothing to the topics. The alert is only queued, and the posted control update lets the
// field go back to the date the topics still hold.
void KPBranchInspector::refuseEntry(const QString &reason)
{
    using namespace branchdatesdetail;
    alertOnceLater(localized("Invalid value"), reason);
    postUpdateControls();
}

// A field commits as the focus leaves it, from inside the focus change: an
// alert's own loop run there lets the window change under the focus chain
// still walking it (a pane rebuilt, a window closed). It is asked once the
// field has let go, and once however many fields refuse meanwhile.
void KPBranchInspector::alertOnceLater(const QString &title, const QString &message)
{
    // The callback takes copies of both texts, because it runs after this call has returned and
    // the caller's strings may be gone by then.
    platform::RunLoop::main().perform(
        this, QStringLiteral("dateRefusal"),
        [title, message] {
            QNRunCriticalAlertPanel(title, message, branchdatesdetail::localized("OK"));
        },
        0, {}, platform::RunLoop::Coalescing::KeepPending);
}

// Reads the selection into the field states, resolutions and current dates that the other date
// methods work from. The first topic supplies the values, and the rest are compared with it merely
// to find out whether they differ. The edit actions call this before using the current dates, so
// that they do not act on an older selection.
void KPBranchInspector::fillDates()
{
    using namespace branchdatesdetail;
    const qint32 scale = timeScale();
    std::optional<QNDateTime> b;
    std::optional<QNDateTime> e;
    int rs = 0;
    int re = 0;
    bool beginDiffers = false;
    bool endDiffers = false;
    const qsizetype n = _branches.size();
    if (n > 0) {
        KPBranchNode *first = _branches.first();
        rs = first->startFormatResolution();
        b = first->beginDate();
        re = first->endFormatResolution();
        e = first->endDate();
        // The walk stops as soon as both dates are known to differ, since further topics cannot
        // change the result.
        for (qsizetype i = 1; i < n && !(beginDiffers && endDiffers); ++i) {
            beginDiffers = beginDiffers || !sameDate(_branches.at(i)->beginDate(), b);
            endDiffers = endDiffers || !sameDate(_branches.at(i)->endDate(), e);
        }
        // A stored -1 means no resolution was chosen. The begin falls back to the scale's default,
        // and the end then falls back to the begin, so this order matters: with 5 and -1 both
        // become 5.
        if (rs == -1)
            rs = KPDocumentNode::defaultDateResolutionForScaleType(scale);
        if (re == -1)
            re = rs;
    }
    const bool taskScale = scale == taskManagement || scale == projectManagement;
    _beginResolution = taskScale ? dayResolution : rs;
    _endResolution = taskScale ? dayResolution : re;

    QNDateTimeFormatter formatter;
    formatter.setFormatType(formatTypeForScale(scale));
    const auto textOf = [&formatter](const std::optional<QNDateTime> &date, int resolution) {
        if (!date)
            return QString();
        formatter.setDateResolution(resolution);
        return formatter.stringForObjectValue(QVariant::fromValue(*date));
    };
    const QString multiple = localized("Multiple Values");
    if (!beginDiffers)
        _beginField = { textOf(b, _beginResolution), QString(), n > 0, true };
    else
        _beginField = { QString(), multiple, true, true };
    if (!endDiffers) {
        // In task management the end has its own check box, so its field is enabled by an existing
        // end date. On other scales it depends on a begin date: with a begin and no end the field
        // is enabled and empty, ready for an entry.
        const bool enabled = scale == taskManagement ? e.has_value() : b.has_value();
        _endField = { textOf(e, _endResolution), QString(), n > 0 && b.has_value(), enabled };
    } else {
        _endField = { QString(), multiple, true, true };
    }
    // Tests the topic's resolution and not the field's, because on a task scale the field
    // resolution is fixed at 2 and would never reach 3.
    _beginTimeOn = b && rs >= 3;
    _endTimeOn = e && re >= 3;
    _currentBeginDate = b;
    _currentEndDate = e;
}

void KPBranchInspector::refreshDateControls()
{
    const auto show = [](const QList<QLineEdit *> &fields, const DateFieldState &state) {
        for (QLineEdit *field : fields) {
            // Typing in progress stays. A field whose entry is done shows
            // what the topics hold, also when the focus stays in it after
            // Return and they kept their dates.
            if (field->hasFocus() && field->isModified())
                continue;
            // Setting the text here must not look like an edit to whatever listens to the field.
            const QSignalBlocker block(field);
            field->setText(state.text);
            field->setPlaceholderText(state.placeholder);
            field->setReadOnly(!state.editable);
            field->setEnabled(state.enabled);
        }
    };
    show(_beginDateFields, _beginField);
    show(_endDateFields, _endField);
    // The check boxes and clocks exist once the task management section is built; until then the
    // plain fields are all there is to show.
    if (!_beginDateChkTM)
        return;
    const QSignalBlocker b1(_beginDateChkTM), b2(_endDateChkTM), b3(_beginTimeChkTM),
        b4(_endTimeChkTM), b5(_beginTimeViewTM), b6(_endTimeViewTM);
    _beginDateChkTM->setChecked(_currentBeginDate.has_value());
    _endDateChkTM->setChecked(_currentEndDate.has_value());
    _beginTimeChkTM->setChecked(_beginTimeOn);
    _endTimeChkTM->setChecked(_endTimeOn);
    _beginTimeViewTM->setEnabled(_beginTimeOn);
    _endTimeViewTM->setEnabled(_endTimeOn);
    // Without a date the clock keeps the time it last showed, as there is no hour or minute to
    // give it.
    if (_currentBeginDate)
        _beginTimeViewTM->setTime(
            QTime(int(_currentBeginDate->hour()), _currentBeginDate->minute()));
    if (_currentEndDate)
        _endTimeViewTM->setTime(QTime(int(_currentEndDate->hour()), _currentEndDate->minute()));
}

// The flags are needed because an empty date is a real value here: with its flag set it clears the
// date, and with the flag unset that side is left alone. Nothing is written while the pane is
// loading.
void KPBranchInspector::setDates(const std::optional<QNDateTime> &begin, bool setBegin,
    const std::optional<QNDateTime> &end, bool setEnd)
{
    if (_loading)
        return;
    for (KPBranchNode *branch : std::as_const(_branches)) {
        if (setBegin)
            branch->setBeginDate(begin);
        if (setEnd)
            branch->setEndDate(end);
    }
}

// Commits the begin field: refresh the current dates, read the text, work out date and resolution,
// then write them to all selected topics. Blank text goes through as an empty date and clears the
// begin.
void KPBranchInspector::beginDateAction(const QString &text, int entered)
{
    using namespace branchdatesdetail;
    fillDates();
    const DateInput input = readDate(text, false);
    if (!input.readable) {
        refuseEntry(input.error);
        return;
    }
    std::optional<QNDateTime> value = input.value;
    int resolution = entryResolution(false, entered);
    bool moveEnd = false;
    if (timeScale() == taskManagement) {
        // The field shows a day alone, so with the time switched on the old hour and minute are
        // carried over to the new day. If that lands after the current end, the end moves along:
        // with an end of 10 May 09:00, a begin of 12 May 08:00 makes both 12 May 08:00.
        if (_beginTimeOn && value) {
            value = withTimeOf(*value, _currentBeginDate);
            resolution = minuteResolution;
            moveEnd = later(value, _currentEndDate);
        } else {
            resolution = dayResolution;
        }
    }
    if (_loading)
        return;
    for (KPBranchNode *branch : std::as_const(_branches)) {
        if (moveEnd)
            branch->setEndDate(value);
        branch->setBeginDate(value);
        branch->setStartFormatResolution(resolution);
    }
    postUpdateControls();
}

// Mirrors beginDateAction for the end, with one more case: in project management the project may
// refuse the finish, and otherwise turns it into the one to store.
void KPBranchInspector::endDateAction(const QString &text, int entered)
{
    using namespace branchdatesdetail;
    fillDates();
    const DateInput input = readDate(text, true);
    if (!input.readable) {
        refuseEntry(input.error);
        return;
    }
    std::optional<QNDateTime> value = input.value;
    std::optional<QNDateTime> end = value;
    int resolution = entryResolution(true, entered);
    bool moveBegin = false;
    const qint32 scale = timeScale();
    if (scale == taskManagement) {
        resolution = _endTimeOn ? minuteResolution : dayResolution;
        // An end earlier than the current begin pulls the begin back to the same moment. With a
        // begin of 10 May 09:00, an end of 8 May 17:00 sets both to 8 May 17:00.
        if (value) {
            value = withTimeOf(*value, _currentEndDate);
            moveBegin = later(_currentBeginDate, value);
            end = value;
        }
    } else if (scale == projectManagement && value) {
        KPDocumentNode *node = documentNode();
        if (auto *project = node ? qobject_cast<KPProjectNode *>(node->project()) : nullptr) {
            // The check comes before the write loop, so a refused finish leaves all topics
            // untouched.
            if (project->refusesFinish(*value, _currentBeginDate)) {
                alertOnceLater(localized("The value can not be applied"),
                    localized("The date is invalid or out of range."));
                return;
            }
            end = project->finishOfDay(*value);
        }
    }
    if (_loading)
        return;
    for (KPBranchNode *branch : std::as_const(_branches)) {
        if (moveBegin)
            branch->setBeginDate(value);
        branch->setEndDate(end);
        branch->setEndFormatResolution(resolution);
    }
    postUpdateControls();
}

// Puts the new time on the first topic's begin date and writes the whole date, day included, to
// all selected topics. Callers should therefore call it for a real change of time only.
void KPBranchInspector::beginTimeAction(int hour, int minute)
{
    if (timeScale() != branchdatesdetail::taskManagement)
        return;
    fillDates();
    if (!_currentBeginDate)
        return;
    QNDateTime date = *_currentBeginDate;
    date.setHour(hour);
    date.setMinute(minute);
    setDates(date, true, std::nullopt, false);
}

void KPBranchInspector::endTimeAction(int hour, int minute)
{
    if (timeScale() != branchdatesdetail::taskManagement)
        return;
    fillDates();
    if (!_currentEndDate)
        return;
    QNDateTime date = *_currentEndDate;
    date.setHour(hour);
    date.setMinute(minute);
    setDates(std::nullopt, false, date, true);
}

bool KPBranchInspector::beginDateActive() const
{
    return !_branches.isEmpty() && _branches.last()->beginDate().has_value();
}

bool KPBranchInspector::endDateActive() const
{
    return !_branches.isEmpty() && _branches.last()->endDate().has_value();
}

// Switching on gives each topic a begin equal to its own end, or today if it has none, at day
// resolution. Switching off clears the date and stores -1, which fillDates reads as no chosen
// resolution.
void KPBranchInspector::setBeginDateActive(bool active)
{
    if (_loading)
        return;
    for (KPBranchNode *branch : std::as_const(_branches)) {
        std::optional<QNDateTime> date;
        if (active)
            date = branch->endDate() ? branch->endDate() : QNDateTime::today();
        branch->setBeginDate(date);
        branch->setStartFormatResolution(active ? branchdatesdetail::dayResolution : -1);
    }
}

void KPBranchInspector::setEndDateActive(bool active)
{
    if (_loading)
        return;
    for (KPBranchNode *branch : std::as_const(_branches)) {
        std::optional<QNDateTime> date;
        if (active)
            date = branch->beginDate() ? branch->beginDate() : QNDateTime::today();
        branch->setEndDate(date);
        branch->setEndFormatResolution(active ? branchdatesdetail::dayResolution : -1);
    }
}

bool KPBranchInspector::beginTimeResolution() const
{
    return !_branches.isEmpty() && _branches.last()->startFormatResolution() > 3;
}

bool KPBranchInspector::endTimeResolution() const
{
    return !_branches.isEmpty() && _branches.last()->endFormatResolution() > 3;
}

// Changes the resolution alone and leaves the dates as they are, so an hour and minute already
// stored survive switching the time off and on.
void KPBranchInspector::setBeginTimeResolution(bool time)
{
    setAttribute(_branches, &KPBranchNode::setStartFormatResolution,
        time ? branchdatesdetail::minuteResolution : branchdatesdetail::dayResolution);
}

void KPBranchInspector::setEndTimeResolution(bool time)
{
    setAttribute(_branches, &KPBranchNode::setEndFormatResolution,
        time ? branchdatesdetail::minuteResolution : branchdatesdetail::dayResolution);
}

// Clears both dates entirely, not just their times; the stored resolutions stay.
void KPBranchInspector::deleteTimes()
{
    setDates(std::nullopt, false, std::nullopt, true);
    setDates(std::nullopt, true, std::nullopt, false);
}

// One topic with either date is enough; an empty selection gives false, which disables the button
// that removes dates.
bool KPBranchInspector::canResetTime() const
{
    for (KPBranchNode *branch : _branches) {
        if (branch->endDate() || branch->beginDate())
            return true;
    }
    return false;
}
