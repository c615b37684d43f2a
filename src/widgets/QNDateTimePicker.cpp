/*
 * Runs the one date panel that cells share: it attaches to a line edit, lays out the controls that
 * suit the cell's kind of date, and carries values both ways between text and controls. The
 * editor's text is the working state. A control's action reads the date from it, changes a copy
 * and writes it back through updateEditorWithDate, while typing goes through updateControls to the
 * preview and the controls. The _filling flag marks writes made by the picker itself, so that the
 * signals they raise are not taken for the user's. An editing begins in attach and must finish
 * with endEditing before another can start; endEditing stores the value in the cell, hides the
 * panel and then tells the delegate.
 */
#include "widgets/QNDateTimePicker.h"

#include "dates/QNDateTimeFormatter.h"
#include "dates/QNDateTimeInvalid.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "dates/QNGeologicalDateTime.h"
#include "widgets/QNDateTimeCell.h"
#include "widgets/QNDateTimePickerWindow.h"
#include "widgets/QNFlexibleSlider.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Null until sharedPicker first makes the picker, which is how dismissAllPickers knows there is
// nothing to close.
QNDateTimePicker *pickerInstance = nullptr;

// The value's type must match exactly: no string or QDate is converted. An invalid QVariant, such
// as a failed parse leaves, gives no date, so callers can pass a parse result on without testing
// it first.
std::optional<QNDateTime> pickerDateOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QNDateTime>())
        return value.value<QNDateTime>();
    if (value.metaType() == QMetaType::fromType<QNGeologicalDateTime>())
        return QNDateTime(value.value<QNGeologicalDateTime>());
    return std::nullopt;
}

// Dates of these two types are also checked against the scheduling range in refuseOutOfRange.
bool pickerUsesTaskDates(int type)
{
    return type == QNDateTimeFormatter::TaskDate || type == QNDateTimeFormatter::TaskManagementDate;
}

// For these types an empty cell starts with today's date written into the editor. Weekly, daily,
// geological and historic cells stay empty when attached, since no value can be presumed for them.
bool pickerOpensOnToday(int type)
{
    return type == QNDateTimeFormatter::CommonEra || pickerUsesTaskDates(type);
}

// Turns a year scale into its factor: 3 gives 1,000 and 6 gives 1,000,000. An exponent of 0 or
// less gives 1, and 18 is the highest whose result still fits a qint64.
qint64 pickerPowerOfTen(qint64 exponent)
{
    qint64 result = 1;
    for (qint64 i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// Read-only and without focus, because the text is typed in the cell's own editor; this field only
// shows how that text was understood, or why it was refused.
QLineEdit *pickerPreview(QWidget *parent, const QString &placeholder)
{
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setPlaceholderText(placeholder);
    field->setMinimumWidth(220);
    return field;
}

// The range is set before the caller connects valueChanged, so a minimum above 0 raises no signal
// that could be taken for the user's choice.
QSlider *pickerSlider(int minimum, int maximum)
{
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setFocusPolicy(Qt::NoFocus);
    return slider;
}

// Years, weeks and days span far more than a track can show one by one: the
// track stands for a window around the value that moves on with the knob.
QNFlexibleSlider *pickerFlexibleSlider(double minimum, double maximum)
{
    auto *slider = new QNFlexibleSlider;
    slider->setMinValue(minimum);
    slider->setMaxValue(maximum);
    slider->setFlexible(true);
    slider->setFocusPolicy(Qt::NoFocus);
    return slider;
}

// Callers connect clicked, which setChecked does not emit, so fillControls can set the box without
// changing the resolution.
QCheckBox *pickerCheckBox(const QString &title)
{
    auto *box = new QCheckBox(title);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QCalendarWidget *pickerCalendar(QWidget *parent)
{
    auto *calendar = new QCalendarWidget(parent);
    calendar->setFocusPolicy(Qt::NoFocus);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    return calendar;
}

// Auto-repeat sends clicked again and again while the button is held, so one long press steps
// through many units, each of them a full read and rewrite of the editor.
QToolButton *pickerStepper(const QString &title)
{
    auto *button = new QToolButton;
    button->setText(title);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    return button;
}

// The day a calendar control shows for a date whose month or day may be unset.
QDate pickerCalendarDay(const QNDateTime &date)
{
    // Unset parts count as 1, since QDate is invalid with a month or day of 0: year 2024 with
    // month 5 and day 0 shows as 1 May 2024.
    return QDate(int(date.year()), int(std::max<qint64>(date.month(), 1)),
        int(std::max<qint64>(date.day(), 1)));
}

// A time of day shows on the sliders only when the date has one; true then.
bool pickerFillTimeSliders(const QNDateTime &date, QSlider *hour, QSlider *minute, QSlider *second)
{
    // Midnight counts as having no time: at 00:00:00 the sliders stay where they are and the
    // caller hears false.
    if (!date.hour() && !date.minute() && !date.second())
        return false;
    hour->setValue(int(date.hour()));
    minute->setValue(date.minute());
    second->setValue(date.second());
    return true;
}

// The time sliders follow the resolution: a minute slider at hour
// resolution would move a value the field never shows.
void pickerEnableTimeSliders(
    std::initializer_list<QSlider *> sliders, std::initializer_list<bool> enabled)
{
    // Both lists are walked in step, so the second needs at least as many entries as the first.
    auto on = enabled.begin();
    for (QSlider *slider : sliders)
        slider->setEnabled(*on++);
}

} // namespace

QNDateTimePicker::QNDateTimePicker() = default;

// Made on first use, with no lock, so calls belong on the main thread like other widget work.
QNDateTimePicker *QNDateTimePicker::sharedPicker()
{
    if (!pickerInstance)
        pickerInstance = new QNDateTimePicker;
    return pickerInstance;
}

// Creates no picker if there is none yet. An open editing is ended through its cell, as
// closeAction does, and not merely hidden.
void QNDateTimePicker::dismissAllPickers()
{
    if (pickerInstance)
        pickerInstance->closeAction();
}

// ---- Attaching and detaching

void QNDateTimePicker::editCell(QNDateTimeCell *cell, const QRect &frame, QWidget *view,
    QLineEdit *editor, QNDateTimePickerDelegate *delegate)
{
    attach(cell, frame, view, editor, delegate);
    showPickerPanel();
}

// Unlike editCell, this leaves the panel hidden for a read-only editor, though the picker is
// attached all the same and endEditing is still owed.
void QNDateTimePicker::selectCell(QNDateTimeCell *cell, const QRect &frame, QWidget *view,
    QLineEdit *editor, QNDateTimePickerDelegate *delegate)
{
    attach(cell, frame, view, editor, delegate);
    if (editor && !editor->isReadOnly())
        showPickerPanel();
}

void QNDateTimePicker::attach(QNDateTimeCell *cell, const QRect &frame, QWidget *view,
    QLineEdit *editor, QNDateTimePickerDelegate *delegate)
{
    // Attaching over a live editing would lose its value and leave its connections in place, so
    // the previous one has to be ended first.
    Q_ASSERT_X(!_currentEditor, "QNDateTimePicker", "!_currentEditor");
    Q_ASSERT(cell && editor);
    if (!_pickerWindow)
        loadWindow();
    Q_ASSERT_X(_pickerWindow, "QNDateTimePicker", "_pickerWindow");
    // These members come first because tellWillBegin, viewForType and installPickerView below all
    // read them: the resolution comes from the current cell's formatter, and the panel's place
    // from the cell's window.
    _currentCell = cell;
    _currentView = view;
    _currentEditor = editor;
    _currentDelegate = delegate;
    _cellWindow = view ? view->window() : nullptr;
    _cellWindowRect
        = view ? QRect(view->mapTo(_cellWindow, frame.topLeft()), frame.size()) : QRect();
    // The delegate hears of it before the cell's formatter and value are read, so whatever it sets
    // on the cell during the call is what the panel opens with.
    tellWillBegin();

    QNDateTimeFormatter &format = cell->dateFormatter();
    std::optional<QNDateTime> value = pickerDateOf(cell->objectValue());
    if (!value && pickerOpensOnToday(format.formatType()))
        value = QNDateTime::today();
    // A common era cell opens on the calendar each time, even if the sliders were chosen in the
    // last editing.
    if (format.formatType() == QNDateTimeFormatter::CommonEra)
        _usingStandardView = true;
    QWidget *controls = viewForType(format.formatType());
    Q_ASSERT_X(controls, "QNDateTimePicker", "invalid date format");
    // The view has to be in place before any value is filled in, since fillControls and
    // previewField decide by the current view which widgets to write.
    installPickerView(controls);
    format.setPicker(this);
    // QLineEdit sends textEdited for the user's typing only, not for setText, so a hidden panel
    // comes back when the user types and not when the picker writes.
    _editorConnections << connect(editor, &QLineEdit::textEdited, this, [this] {
        if (_cellWindow && _currentEditor && !_currentEditor->isReadOnly()
            && !_pickerWindow->isVisible())
            showPickerPanel();
    });
    // This also hears changes made by other code through setText. The picker's own writes are left
    // out, because updateEditorWithDate refreshes the controls itself afterwards.
    _editorConnections << connect(editor, &QLineEdit::textChanged, this, [this] {
        if (!_filling)
            updateControls();
    });
    // With the editor gone there is no text to read, so the cell keeps its value; the rest of the
    // ending still runs, since endEditing tests the cell and not the editor.
    _editorConnections << connect(editor, &QObject::destroyed, this, [this] {
        _currentEditor = nullptr;
        endEditing();
    });
    // Writing the value also formats and selects the text. With no value the text is left
    // untouched, and updateControls reads whatever it holds.
    if (value)
        updateEditorWithDate(*value);
    else
        updateControls();
}

// Reads the text, stores it in the cell if it holds an acceptable value, clears the attachment and
// tells the delegate last. A second call finds no current cell and does nothing, so overlapping
// triggers such as a lost focus and a closing panel end the editing once.
void QNDateTimePicker::endEditing()
{
    if (!_currentCell)
        return;
    QNDateTimeCell *cell = _currentCell;
    QNDateTimeFormatter &format = cell->dateFormatter();
    QVariant value;
    QString error;
    // An editor whose own destructor has run (a widget being destroyed
    // gives up the focus, which ends the editing) is a line edit no more,
    // and what it held goes with it.
    auto *editor = qobject_cast<QLineEdit *>(_currentEditor.data());
    const QString text = editor ? editor->text() : QString();
    const bool read = editor && format.getObjectValue(&value, text, &error);
    // The year scale and the link to the picker belong to this editing alone. They are reset only
    // after the text has been read, as the parse above runs with the formatter still as the user
    // saw it.
    format.setYearScale(0, QString());
    format.setPicker(nullptr);
    // A task date out of the scheduling range keeps the cell's value; the
    // field's owner, which reads the text, says why (the preview said it
    // while it was typed). Asking here would ask twice, and a question's
    // loop run from the field's own key or focus handling lets the field go
    // under this call.
    QString refusal;
    // This has to run while _currentCell is still set, because refuseOutOfRange takes the type and
    // resolution from it. Unreadable text, an invalid value or a date out of range leaves the cell
    // as it was.
    if (read && value.isValid() && !refuseOutOfRange(value, text, &refusal))
        cell->setObjectValue(value);
    // Detached before the delegate hears of it: what the delegate runs may
    // attach the picker anew, or end the field and its cell.
    QNDateTimePickerDelegate *told = _currentDelegate ? _currentDelegate : cell->target();
    for (const auto &connection : std::as_const(_editorConnections))
        disconnect(connection);
    _editorConnections.clear();
    _currentEditor = nullptr;
    _currentView = nullptr;
    _currentCell = nullptr;
    _currentDelegate = nullptr;
    _cellWindow = nullptr;
    // Follows the clearing of _currentEditor, which closePanel's delayed step tests to see whether
    // the picker has been attached again in the meantime.
    closePanel();
    if (told)
        told->dateTimePickerDidEndEditingForCell(this, cell);
}

void QNDateTimePicker::closePanel()
{
    if (!_pickerWindow)
        return;
    _pickerWindow->hide();
    // Taken back from the field's window, so that closing that window does
    // not take the panel with it; on the next turn, since the panel's own
    // controls may be handling the click that closed it.
    QTimer::singleShot(0, _pickerWindow, [this] {
        // If a new editing began before this turn of the event loop, the panel is in use again and
        // keeps its parent. The flags are passed on because setParent without them would make the
        // panel an ordinary child widget.
        if (!_currentEditor && _pickerWindow && _pickerWindow->parentWidget())
            _pickerWindow->setParent(nullptr, _pickerWindow->windowFlags());
    });
}

// Goes through the cell rather than calling endEditing here, so the cell takes part in ending its
// own editing. Does nothing when no cell is attached.
void QNDateTimePicker::closeAction()
{
    if (_currentCell)
        _currentCell->endEditing(_currentEditor);
}

bool QNDateTimePicker::refuseOutOfRange(
    const QVariant &value, const QString &text, QString *message) const
{
    // Other kinds of date have no scheduling range and are never refused here. The message is
    // written only when the answer is true, so a caller's own error text survives a false.
    if (!_currentCell || !pickerUsesTaskDates(_currentCell->dateFormatter().formatType()))
        return false;
    std::optional<QNDateTime> date = pickerDateOf(value);
    if (!date && !text.isEmpty()) {
        // The task parser refuses such years without saying why: read the
        // text as any date to tell the range from a typing error.
        QNDateTimeFormatter any = _currentCell->dateFormatter().copy();
        // Set on a copy, so the cell's formatter keeps its task type while the text is read as a
        // common era date.
        any.setFormatType(QNDateTimeFormatter::CommonEra);
        any.setDateResolution(_currentCell->dateFormatter().dateResolution());
        QVariant read;
        QString error;
        if (any.getObjectValue(&read, text, &error))
            date = pickerDateOf(read);
    }
    // Text that neither reading understands is a typing error and not a range error: the answer is
    // false and the parser's message stands.
    if (!date || QNDateTimeKPTaskHelper::isValidTaskDate(&*date))
        return false;
    *message = QNDateTimeKPTaskHelper::taskRangeMessage();
    return true;
}

// The delegate given to attach goes before the cell's target; endEditing chooses in the same way,
// so both notices of an editing go to the same kind of receiver.
void QNDateTimePicker::tellWillBegin()
{
    if (QNDateTimePickerDelegate *told
        = _currentDelegate ? _currentDelegate : _currentCell->target())
        told->dateTimePickerWillBeginEditingForCell(this, _currentCell);
}

// ---- The panel

QRect QNDateTimePicker::panelFrame(const QRect &cell, const QSize &panel, const QRect &visible)
{
    // Centred under the cell with a gap of 4. A cell at x 100, y 200, 80 wide and 20 high, with a
    // panel 240 wide, gives x = 100 - 160 / 2 = 20 and y = 224.
    int x = cell.x() - (panel.width() - cell.width()) / 2;
    int y = cell.y() + cell.height() + 4;
    // Goes above the cell when it would pass the bottom of the screen: for a cell at y 900 and 20
    // high, a panel 300 high would reach 1224 on a screen of 1080, so y becomes 900 - 4 - 300 =
    // 596. An empty rectangle means the screen is unknown and skips this.
    if (!visible.isEmpty() && y + panel.height() > visible.y() + visible.height())
        y = cell.y() - 4 - panel.height();
    // Sideways the panel is moved in to leave 4 pixels at the edge. The left edge is tested first,
    // so a panel wider than the screen keeps its left side in view.
    if (x < visible.x() + 4)
        x = visible.x() + 4;
    else if (!visible.isEmpty() && x + panel.width() > visible.x() + visible.width() - 4)
        x = visible.x() + visible.width() - 4 - panel.width();
    return QRect(QPoint(x, y), panel);
}

void QNDateTimePicker::installPickerView(QWidget *view)
{
    _pickerWindow->setContentView(view);
    // The cell's rectangle is kept in window coordinates and turned into screen ones here, so a
    // switch of views made after the window has moved still lands beside the cell.
    QRect cell = _cellWindowRect;
    QRect visible;
    if (_cellWindow) {
        cell.moveTopLeft(_cellWindow->mapToGlobal(cell.topLeft()));
        if (QScreen *screen = _cellWindow->screen())
            visible = screen->availableGeometry();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        visible = screen->availableGeometry();
    }
    // Each view has its own size, so the place is worked out again for each switch; a taller view
    // may have to go above the cell where the last one fitted below.
    _pickerWindow->setGeometry(panelFrame(cell, view->size(), visible));
}

void QNDateTimePicker::showPickerPanel()
{
    if (!_pickerWindow)
        return;
    // The panel belongs to the field's window, so it stays above that window.
    if (_cellWindow && _pickerWindow->parentWidget() != _cellWindow) {
        // Changing the parent hides a widget and can move it, so the geometry is kept and set
        // again, and show comes after both.
        const QRect frame = _pickerWindow->geometry();
        _pickerWindow->setParent(_cellWindow, _pickerWindow->windowFlags());
        _pickerWindow->setGeometry(frame);
    }
    _pickerWindow->show();
    _pickerWindow->raise();
}

QWidget *QNDateTimePicker::currentView() const
{
    return _pickerWindow ? _pickerWindow->contentView() : nullptr;
}

// Depends on the cell's resolution and on _usingStandardView as well as on the type, so the answer
// can change during one editing. An unknown type gives null, which attach asserts against.
QWidget *QNDateTimePicker::viewForType(int type) const
{
    switch (type) {
    case QNDateTimeFormatter::CommonEra:
        return _usingStandardView ? _nsPickerView : _cePickerView;
    case QNDateTimeFormatter::Historic:
        return _historicPickerView;
    case QNDateTimeFormatter::Geological:
        return _glPickerView;
    case QNDateTimeFormatter::Weekly:
        return _wkPickerView;
    case QNDateTimeFormatter::Daily:
        return _dlPickerView;
    case QNDateTimeFormatter::TaskDate:
        return _taskPickerView;
    case QNDateTimeFormatter::TaskManagementDate:
        // Resolution 3 and up brings the view with the time edit; taskSwitchViewAction sets 2 or 5
        // to land on one side or the other.
        return resolution() >= 3 ? _taskTimeTMPickerView : _taskTMPickerView;
    }
    return nullptr;
}

QLineEdit *QNDateTimePicker::previewField() const
{
    const QWidget *view = currentView();
    if (view == _nsPickerView)
        return _nsPreviewField;
    if (view == _cePickerView)
        return _cePreviewField;
    if (view == _historicPickerView)
        return _hsPreviewField;
    if (view == _taskTimeTMPickerView)
        return _taskTimeTMPreviewField;
    if (view == _taskTMPickerView)
        return _taskTMPreviewField;
    if (view == _glPickerView)
        return _glPreviewField;
    if (view == _wkPickerView)
        return _wkPreviewField;
    if (view == _dlPickerView)
        return _dlPreviewField;
    // The plain task calendar has no preview, so callers must be ready for null.
    return nullptr;
}

QString QNDateTimePicker::previewText() const
{
    const QLineEdit *field = previewField();
    return field ? field->text() : QString();
}

// Null for the calendar views, which have no slider for a main unit.
QNFlexibleSlider *QNDateTimePicker::mainSlider() const
{
    const QWidget *view = currentView();
    if (view == _glPickerView)
        return _glYearSlider;
    if (view == _wkPickerView)
        return _wkWeekSlider;
    if (view == _dlPickerView)
        return _dlDaySlider;
    if (view == _historicPickerView)
        return _hsYearSlider;
    return view == _cePickerView ? _ceYearSlider : nullptr;
}

// ---- The working date and the controls

QNDateTimeFormatter *QNDateTimePicker::formatter() const
{
    return _currentCell ? &_currentCell->dateFormatter() : nullptr;
}

// Gives 0 when no cell is attached, which reads the same as a formatter whose resolution is 0.
int QNDateTimePicker::resolution() const
{
    const QNDateTimeFormatter *format = formatter();
    return format ? format->dateResolution() : 0;
}

void QNDateTimePicker::setResolution(int resolution)
{
    if (QNDateTimeFormatter *format = formatter()) {
        format->setDateResolution(resolution);
        updateControls();
    }
}

// Parses the editor's text afresh on each call and keeps no copy, so typed text and control
// changes cannot drift apart.
std::optional<QNDateTime> QNDateTimePicker::currentDate() const
{
    const QNDateTimeFormatter *format = formatter();
    if (!format || !_currentEditor)
        return std::nullopt;
    QVariant value;
    QString error;
    // The result is not tested: a parse that yields no date leaves pickerDateOf with nothing to
    // return, and the fallbacks below take over.
    format->getObjectValue(&value, _currentEditor->text(), &error);
    if (std::optional<QNDateTime> date = pickerDateOf(value))
        return date;
    // Historic dates fall back to today here although attach leaves their empty field alone: the
    // first move of a slider needs a date to start from.
    if (pickerOpensOnToday(format->formatType())
        || format->formatType() == QNDateTimeFormatter::Historic)
        return QNDateTime::today();
    return std::nullopt;
}

// The way back from control to text. The date is formatted at the current resolution, written and
// selected, then read again by updateControls, so the controls show what the text says and not
// what was passed in.
void QNDateTimePicker::updateEditorWithDate(const QNDateTime &date)
{
    QNDateTimeFormatter *format = formatter();
    if (!format || !_currentEditor)
        return;
    // The geological formatter is given its own value type, which is built from the year alone;
    // month, day and time are dropped.
    const QVariant value = format->formatType() == QNDateTimeFormatter::Geological
        ? QVariant::fromValue(QNGeologicalDateTime::initWithYears(date.year()))
        : QVariant::fromValue(date);
    // Keeps the textChanged handler quiet during setText, as the controls are refreshed once
    // below.
    _filling = true;
    _currentEditor->setText(format->editingStringForObjectValue(value));
    _currentEditor->selectAll();
    _filling = false;
    updateControls();
}

void QNDateTimePicker::updateControls()
{
    QNDateTimeFormatter *format = formatter();
    // An empty editor leaves the preview and the controls as they stand.
    if (!format || !_currentEditor || _currentEditor->text().isEmpty())
        return;
    QVariant value;
    QString error;
    // A failed parse without a reason still needs some text, or fillControls would take the empty
    // error for success.
    if (!format->getObjectValue(&value, _currentEditor->text(), &error) && error.isEmpty())
        error = tr("Invalid date entered");
    std::optional<QNDateTime> date = pickerDateOf(value);
    // A range refusal replaces the parser's message, since it tells the user more.
    refuseOutOfRange(value, _currentEditor->text(), &error);
    // Unreadable text in these types puts the calendar or sliders on today, while the preview goes
    // on showing the error.
    if (!date && pickerOpensOnToday(format->formatType()))
        date = QNDateTime::today();
    fillControls(date, error);
}

// Moves text and date into the controls of the current view only. Needs an attached cell, which
// updateControls has checked.
void QNDateTimePicker::fillControls(const std::optional<QNDateTime> &date, const QString &error)
{
    QNDateTimeFormatter &format = *formatter();
    const int type = format.formatType();
    // QSlider and QTimeEdit send their change signals for values set by code too. Without the flag
    // each setValue below would come back through changeDate and rewrite the text the user is
    // typing.
    _filling = true;
    if (QLineEdit *preview = previewField()) {
        // An error goes before the date, so a date out of range shows the reason and not the date.
        QString text = error;
        if (text.isEmpty() && date) {
            text = type == QNDateTimeFormatter::Geological
                ? format.stringForGeologicalDate(*date)
                : format.stringForObjectValue(QVariant::fromValue(*date));
        }
        preview->setText(text);
    }
    const QWidget *view = currentView();
    if (date && view == _nsPickerView) {
        _nsDatePicker->setSelectedDate(
            QDate(int(date->year()), int(std::max<qint64>(date->month(), 1)),
                int(std::max<qint64>(date->day(), 1)), _nsDatePicker->calendar()));
    } else if (date && view == _cePickerView) {
        _ceYearSlider->setDoubleValue(double(date->year()));
        _ceMonthCheckBox->setChecked(dateResolutionMonth());
        _ceDayCheckBox->setChecked(dateResolutionDay());
        _ceTimeCheckBox->setChecked(dateResolutionHour());
        if (date->month() >= 1)
            _ceMonthSlider->setValue(int(date->month()));
        if (date->day() >= 1) {
            // The maximum goes first: coming from February with a maximum of 28, setting 31 for a
            // March date would stop at 28.
            _ceDaySlider->setMaximum(date->daysInMonth());
            _ceDaySlider->setValue(int(date->day()));
        }
        pickerFillTimeSliders(*date, _ceHourSlider, _ceMinuteSlider, _ceSecondSlider);
    } else if (date && view == _historicPickerView) {
        _hsMonthCheckBox->setChecked(dateResolutionMonth());
        _hsDayCheckBox->setChecked(dateResolutionDay());
        _hsYearSlider->setDoubleValue(double(date->year()));
        if (date->month() >= 1)
            _hsMonthSlider->setValue(int(date->month()));
        if (date->day() >= 1)
            _hsDaySlider->setValue(int(date->day()));
        // The era buttons are connected to clicked, which setChecked does not send, so showing the
        // era does not call setADYear.
        _hsEraAD->setChecked(!date->isBC());
        _hsEraBC->setChecked(date->isBC());
    } else if (date && view == _glPickerView) {
        // The first date chooses the scale when none has been set: 250,000 years gives 3,
        // thousands, and 66,000,000 gives 6, millions. Once it is 3 or 6 the user's choice stands.
        if (format.yearScale() <= 2)
            format.setYearScale(std::llabs(date->year()) < 1'000'000 ? 3 : 6);
        const qint64 factor = pickerPowerOfTen(format.yearScale());
        _glScaleMatrix->button(format.yearScale() == 3 ? 1 : 2)->setChecked(true);
        // The slider counts in units of the scale, so its limits shrink by the same factor. They
        // are set again only when the scale has changed them.
        const qint64 reach = QNDateTimeFormatter::GeologicalMaxYear / factor;
        if (_glYearSlider->maxValue() != double(reach)) {
            _glYearSlider->setMinValue(double(-reach));
            _glYearSlider->setMaxValue(double(reach));
        }
        // Whole division drops the remainder on the slider alone: 1,500,000 years shows as 1 in
        // millions and as 1500 in thousands, while the text keeps the full year.
        _glYearSlider->setDoubleValue(double(date->year() / factor));
        // The preview shows the year in the scale now in force.
        if (error.isEmpty())
            _glPreviewField->setText(format.stringForGeologicalDate(*date));
    } else if (view == _wkPickerView) {
        // Boxes and enabled states follow the resolution even when the text gives no date; only
        // the values below need one.
        _wkDayCheckBox->setChecked(dateResolutionWeekDay());
        _wkTimeCheckBox->setChecked(dateResolutionWeekHour());
        _wkDaySlider->setEnabled(dateResolutionWeekDay());
        pickerEnableTimeSliders({ _wkHourSlider, _wkMinuteSlider, _wkSecondSlider },
            { dateResolutionWeekHour(), dateResolutionWeekMin(), dateResolutionWeekSec() });
        if (date) {
            _wkWeekSlider->setDoubleValue(double(date->week()));
            if (date->day() >= 1)
                _wkDaySlider->setValue(int(date->day()));
            // A date with a time other than midnight ticks the box even if the resolution does not
            // reach the hours.
            if (pickerFillTimeSliders(*date, _wkHourSlider, _wkMinuteSlider, _wkSecondSlider))
                _wkTimeCheckBox->setChecked(true);
        }
    } else if (view == _dlPickerView) {
        _dlTimeCheckBox->setChecked(dateResolutionDayHour());
        pickerEnableTimeSliders({ _dlHourSlider, _dlMinuteSlider, _dlSecondSlider },
            { dateResolutionDayHour(), dateResolutionDayMin(), dateResolutionDaySec() });
        if (date) {
            _dlDaySlider->setDoubleValue(double(date->day()));
            pickerFillTimeSliders(*date, _dlHourSlider, _dlMinuteSlider, _dlSecondSlider);
        }
    } else if (date && view == _taskPickerView) {
        _taskDatePicker->setSelectedDate(pickerCalendarDay(*date));
    } else if (date && view == _taskTMPickerView) {
        _taskTMDatePicker->setSelectedDate(pickerCalendarDay(*date));
    } else if (date && view == _taskTimeTMPickerView) {
        _taskTimeTMDatePicker->setSelectedDate(pickerCalendarDay(*date));
        _taskTimeTMTimeEdit->setTime(QTime(int(date->hour()), date->minute()));
    }
    _filling = false;
}

// The common path for slider and stepper changes: read the date, apply the change to that copy,
// write it back. It ignores signals raised while fillControls is at work, and does nothing without
// an editor.
void QNDateTimePicker::changeDate(const std::function<void(QNDateTime &)> &change)
{
    if (_filling || !_currentEditor)
        return;
    std::optional<QNDateTime> date = currentDate();
    if (!date) {
        // An empty weekly or daily field starts counting at its first unit.
        switch (formatter()->formatType()) {
        case QNDateTimeFormatter::Weekly:
            date = QNDateTime::initWithWeeks(1, 0);
            break;
        case QNDateTimeFormatter::Daily:
            date = QNDateTime::initWithDays(0);
            break;
        default:
            date = QNDateTime::initWithYears(QNDateTime::yearOfCommonEra());
        }
    }
    // The change works on a local date, so one that is refused with QNDateTimeInvalid ends in a
    // beep with the editor's text untouched.
    try {
        change(*date);
    } catch (const QNDateTimeInvalid &) {
        QApplication::beep();
        return;
    }
    updateEditorWithDate(*date);
}

// ---- Calendars

QNDateTime QNDateTimePicker::pickedDate(const QDateTime &moment, const QCalendar &calendar)
{
    // The control shows the moment in its own zone: read the day there, not
    // at GMT, or a day picked far from GMT would become its neighbour.
    const QDate day = moment.date();
    const QTime time = moment.time();
    // Takes year, month and day in the control's own calendar. Midnight on 5 May in a zone nine
    // hours ahead is still 4 May at GMT, and yet it gives 5 May here.
    return QNDateTime::initWithYears(day.year(calendar), day.month(calendar), day.day(calendar),
        time.hour(), time.minute(), time.second());
}

void QNDateTimePicker::nsDatePickerAction()
{
    if (_filling || !_currentEditor)
        return;
    // The calendar supplies only the day, so the time of day comes from the working date and
    // survives the click.
    const QNDateTime working = currentDate().value_or(QNDateTime::today());
    const QTime time(int(working.hour()), working.minute(), working.second());
    const QDateTime moment(_nsDatePicker->selectedDate(), time, _calendarZone);
    // Raises the resolution before the text is written, or the formatter could leave out the day
    // just picked. A finer resolution is kept.
    if (working.month() >= 1 && working.day() >= 1 && resolution() < 2)
        formatter()->setDateResolution(2);
    updateEditorWithDate(pickedDate(moment, _nsDatePicker->calendar()));
    // The calendar shows no time: a click on a day commits it.
    closeAction();
}

void QNDateTimePicker::taskDatePickerAction()
{
    if (_filling || !_currentEditor)
        return;
    // Plain task dates carry no time, so midnight is used and the working date is not consulted.
    const QDateTime moment(_taskDatePicker->selectedDate(), QTime(0, 0), _calendarZone);
    updateEditorWithDate(pickedDate(moment, _taskDatePicker->calendar()));
    // Comes after the text is written, because ending the editing takes the value from the text.
    closeAction();
}

// Serves both task calendars and the time edit, which passes the calendar beside it. It does not
// close the panel, so day and time can be chosen one after the other.
void QNDateTimePicker::taskTMDatePickerAction(QCalendarWidget *sender)
{
    if (_filling || !_currentEditor)
        return;
    const QNDateTime working = currentDate().value_or(QNDateTime::today());
    const bool withTime = sender == _taskTimeTMDatePicker;
    // Has to come before the write below, so that the time just chosen is part of the text.
    if (withTime && resolution() <= 4)
        formatter()->setDateResolution(5);
    // The date-only calendar keeps the working date's time of day.
    const QTime time = withTime ? _taskTimeTMTimeEdit->time()
                                : QTime(int(working.hour()), working.minute(), working.second());
    const QDateTime moment(sender->selectedDate(), time, _calendarZone);
    updateEditorWithDate(pickedDate(moment, sender->calendar()));
}

void QNDateTimePicker::taskSwitchViewAction(int tag)
{
    if (!_currentEditor)
        return;
    // The date is read before the resolution changes, so it comes through the switch as the old
    // text gave it.
    const std::optional<QNDateTime> working = currentDate();
    const bool dateOnly = tag == 1;
    formatter()->setDateResolution(dateOnly ? 2 : 5);
    // The new view goes in before the date is written, since updateControls fills whichever view
    // is current.
    installPickerView(dateOnly ? _taskTMPickerView : _taskTimeTMPickerView);
    if (working)
        updateEditorWithDate(*working);
    updateControls();
}

// ---- Geological years

qint64 QNDateTimePicker::glPickerScale() const
{
    return _glScaleMatrix && _glScaleMatrix->checkedId() == 1 ? 3 : 6;
}

void QNDateTimePicker::glYearSliderAction(double value)
{
    if (_filling || !_currentEditor)
        return;
    // The slider's value is in units of the scale: 0.25 in millions is 250,000 years. What is left
    // below a whole year is cut off toward zero.
    const double years = std::trunc(value * double(pickerPowerOfTen(glPickerScale())));
    updateEditorWithDate(QNDateTime(QNGeologicalDateTime::initWithYears(qint64(years))));
}

// One step is one unit of the formatter's scale: at scale 6, a step of 1 takes -66,000,000 to
// -65,000,000. An empty field counts from year 0.
void QNDateTimePicker::glYearStepperAction(int step)
{
    if (_filling || !_currentEditor)
        return;
    const std::optional<QNDateTime> working = currentDate();
    const qint64 year
        = (working ? working->year() : 0) + step * pickerPowerOfTen(formatter()->yearScale());
    // Beyond the limit in either direction the step is refused with a beep, not cut to the limit,
    // and the text stays.
    if (std::llabs(year) > QNDateTimeFormatter::GeologicalMaxYear) {
        QApplication::beep();
        return;
    }
    updateEditorWithDate(QNDateTime(QNGeologicalDateTime::initWithYears(year)));
}

void QNDateTimePicker::glScaleMatrixAction()
{
    if (_filling || !_currentEditor)
        return;
    // Read before the scale changes, so the same year is written back and only its unit differs.
    const std::optional<QNDateTime> working = currentDate();
    formatter()->setYearScale(glPickerScale());
    if (working)
        updateEditorWithDate(*working);
    updateControls();
}

// ---- Eras

bool QNDateTimePicker::ADYear() const
{
    const std::optional<QNDateTime> date = currentDate();
    return !date || !date->isBC();
}

// Turns the year's sign and keeps its size: 44 becomes -44 and back. Unset month and day become 1,
// and the time of day is not carried over.
void QNDateTimePicker::setADYear(bool ad)
{
    if (_filling)
        return;
    std::optional<QNDateTime> date = currentDate();
    if (!date)
        return;
    const qint64 magnitude = std::llabs(date->year());
    const qint64 month = std::max<qint64>(date->month(), 1);
    const qint64 day = std::max<qint64>(date->day(), 1);
    try {
        if (ad)
            updateEditorWithDate(QNDateTime::initWithYears(magnitude, month, day));
        else
            updateEditorWithDate(QNDateTime::dateWithTimeInterval(
                QNDateTime::calculateStdSecondsForYear(-magnitude, month, day, 0, 0, 0)));
    } catch (const QNDateTimeInvalid &) {
        // A date that does not exist in the other era raises QNDateTimeInvalid; the text then
        // stays as it was.
        QApplication::beep();
    }
}

// ---- Loading the panel

void QNDateTimePicker::loadWindow()
{
    _pickerWindow = new QNDateTimePickerWindow;
    _nsPickerView = makeCommonEraCalendarView();
    _cePickerView = makeCommonEraSliderView();
    Q_ASSERT_X(_cePickerView, "QNDateTimePicker", "_cePickerView");
    _historicPickerView = makeHistoricView();
    _glPickerView = makeGeologicalView();
    _wkPickerView = makeWeeklyView();
    _dlPickerView = makeDailyView();
    _taskPickerView = makeTaskView();
    makeTaskDateTimeViews();
    // Runs after all views exist, to catch the widgets made without a policy of their own. A click
    // on the panel must not take the keyboard focus from the field, since losing it ends the
    // editing.
    for (QWidget *view : _pickerWindow->findChildren<QWidget *>())
        view->setFocusPolicy(Qt::NoFocus);
    for (QWidget *view :
        { _nsPickerView, _cePickerView, _historicPickerView, _glPickerView, _wkPickerView,
            _dlPickerView, _taskPickerView, _taskTMPickerView, _taskTimeTMPickerView })
        view->hide();
}

QWidget *QNDateTimePicker::makeCommonEraCalendarView()
{
    auto *view = new QWidget(_pickerWindow);
    auto *layout = new QVBoxLayout(view);
    _nsPreviewField = pickerPreview(view, tr("Enter date/time or use calendar below"));
    _nsDatePicker = pickerCalendar(view);
    auto *sliders = new QPushButton(tr("Sliders"), view);
    layout->addWidget(_nsPreviewField);
    layout->addWidget(_nsDatePicker);
    layout->addWidget(sliders, 0, Qt::AlignRight);
    // QCalendarWidget sends clicked for the mouse only, so the selection set by fillControls
    // commits nothing.
    connect(_nsDatePicker, &QCalendarWidget::clicked, this, [this] { nsDatePickerAction(); });
    connect(sliders, &QPushButton::clicked, this, [this] {
        // The flag is set along with the view, so that viewForType gives the same answer as what
        // the panel shows.
        _usingStandardView = false;
        installPickerView(_cePickerView);
        updateControls();
    });
    return view;
}

QWidget *QNDateTimePicker::makeCommonEraSliderView()
{
    auto *view = new QWidget(_pickerWindow);
    auto *grid = new QGridLayout(view);
    _cePreviewField = pickerPreview(view, tr("Enter date/time or use sliders below"));
    _ceYearSlider = pickerFlexibleSlider(1, 9999);
    // The unit row takes grid row 1, with the preview above it; the other controls start from row
    // 2.
    const auto [yearDown, yearUp] = addUnitRow(grid, tr("Year"), _ceYearSlider);
    _ceMonthCheckBox = pickerCheckBox(tr("Month"));
    _ceMonthSlider = pickerSlider(1, 12);
    _ceDayCheckBox = pickerCheckBox(tr("Day"));
    _ceDaySlider = pickerSlider(1, 31);
    auto *calendar = new QPushButton(tr("Calendar"), view);
    grid->addWidget(_cePreviewField, 0, 0, 1, 4);
    grid->addWidget(_ceMonthCheckBox, 2, 0);
    grid->addWidget(_ceMonthSlider, 2, 1, 1, 3);
    grid->addWidget(_ceDayCheckBox, 3, 0);
    grid->addWidget(_ceDaySlider, 3, 1, 1, 3);
    // Fills rows 4 to 6, which is why the calendar button sits in row 7.
    addTimeRows(grid, 4, QStringLiteral("ce"), _ceTimeCheckBox, _ceHourSlider, _ceMinuteSlider,
        _ceSecondSlider);
    grid->addWidget(calendar, 7, 3);

    connect(_ceYearSlider, &QNFlexibleSlider::triggered, this, [this](double value) {
        changeDate([year = qRound64(value)](QNDateTime &d) { d.setYear(year); });
    });
    connect(yearDown, &QToolButton::clicked, this,
        [this] { changeDate([](QNDateTime &d) { d.setYear(d.year() - 1); }); });
    connect(yearUp, &QToolButton::clicked, this,
        [this] { changeDate([](QNDateTime &d) { d.setYear(d.year() + 1); }); });
    connect(_ceMonthSlider, &QSlider::valueChanged, this, [this](int month) {
        changeDate([month](QNDateTime &d) {
            d.setMonth(month);
            // Keeps the day within the new month: day 31 becomes 30 when the month turns to April.
            // An unset day becomes 1.
            if (d.day() > d.daysInMonth())
                d.setDay(d.daysInMonth());
            else if (d.day() < 1)
                d.setDay(1);
        });
    });
    connect(_ceDaySlider, &QSlider::valueChanged, this,
        [this](int day) { changeDate([day](QNDateTime &d) { d.setDay(day); }); });
    connect(_ceMonthCheckBox, &QCheckBox::clicked, this,
        [this](bool on) { setDateResolutionMonth(on); });
    connect(
        _ceDayCheckBox, &QCheckBox::clicked, this, [this](bool on) { setDateResolutionDay(on); });
    connect(
        _ceTimeCheckBox, &QCheckBox::clicked, this, [this](bool on) { setDateResolutionHour(on); });
    connect(calendar, &QPushButton::clicked, this, [this] {
        _usingStandardView = true;
        installPickerView(_nsPickerView);
        updateControls();
    });
    return view;
}

QWidget *QNDateTimePicker::makeHistoricView()
{
    auto *view = new QWidget(_pickerWindow);
    auto *grid = new QGridLayout(view);
    _hsPreviewField = pickerPreview(view, tr("Enter date or use sliders below"));
    _hsEraBC = new QRadioButton(tr("BC"), view);
    _hsEraAD = new QRadioButton(tr("AD"), view);
    auto *eras = new QButtonGroup(view);
    eras->addButton(_hsEraBC);
    eras->addButton(_hsEraAD);
    _hsYearSlider = pickerFlexibleSlider(-9'999'999, 9999);
    auto *yearDown = pickerStepper(QStringLiteral("-"));
    auto *yearUp = pickerStepper(QStringLiteral("+"));
    _hsMonthCheckBox = pickerCheckBox(tr("Month"));
    _hsMonthSlider = pickerSlider(1, 12);
    _hsDayCheckBox = pickerCheckBox(tr("Day"));
    _hsDaySlider = pickerSlider(1, 31);
    grid->addWidget(_hsPreviewField, 0, 0, 1, 3);
    grid->addWidget(new QLabel(tr("Year")), 1, 0);
    grid->addWidget(_hsYearSlider, 1, 1);
    auto *stepRow = new QHBoxLayout;
    stepRow->addWidget(yearDown);
    stepRow->addWidget(yearUp);
    grid->addLayout(stepRow, 1, 2);
    auto *eraRow = new QHBoxLayout;
    eraRow->addWidget(_hsEraBC);
    eraRow->addWidget(_hsEraAD);
    grid->addLayout(eraRow, 4, 1, 1, 2);
    grid->addWidget(_hsMonthCheckBox, 2, 0);
    grid->addWidget(_hsMonthSlider, 2, 1, 1, 2);
    grid->addWidget(_hsDayCheckBox, 3, 0);
    grid->addWidget(_hsDaySlider, 3, 1, 1, 2);

    // The era buttons say before or after: there is no year 0 to stop at.
    connect(_hsYearSlider, &QNFlexibleSlider::triggered, this, [this](double value) {
        // A knob at 0 is ignored, and the text keeps its last year until the knob reaches another.
        if (const qint64 year = qRound64(value))
            changeDate([year](QNDateTime &d) { d.setYear(year); });
    });
    const auto stepYear = [this](qint64 step) {
        changeDate([step](QNDateTime &d) {
            const qint64 year = d.year() + step;
            // Steps over year 0: from 1, a step of -1 gives 0 and so -1; from -1, a step of 1
            // gives 0 and so 1.
            d.setYear(year ? year : year + step);
        });
    };
    connect(yearDown, &QToolButton::clicked, this, [stepYear] { stepYear(-1); });
    connect(yearUp, &QToolButton::clicked, this, [stepYear] { stepYear(1); });
    connect(_hsMonthSlider, &QSlider::valueChanged, this, [this](int month) {
        changeDate([month](QNDateTime &d) {
            d.setMonth(month);
            if (d.day() > d.daysInMonth())
                d.setDay(d.daysInMonth());
        });
    });
    connect(_hsDaySlider, &QSlider::valueChanged, this, [this](int day) {
        // A date with only a year takes the month its slider shows, since a day means nothing
        // without a month.
        const int month = _hsMonthSlider->value();
        changeDate([day, month](QNDateTime &d) {
            if (d.month() < 1)
                d.setMonth(month);
            d.setDay(day);
        });
    });
    connect(_hsMonthCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        // The date is taken before the resolution changes and written back after it, so the text
        // gains or loses its month at once.
        const std::optional<QNDateTime> working = currentDate();
        setDateResolutionMonth(on);
        if (working)
            updateEditorWithDate(*working);
    });
    connect(_hsDayCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        const std::optional<QNDateTime> working = currentDate();
        // A day needs its month, so the month box is ticked too. setChecked sends no clicked, so
        // the month box's own handler does not run.
        if (on && !_hsMonthCheckBox->isChecked())
            _hsMonthCheckBox->setChecked(true);
        setDateResolutionDay(on);
        if (working)
            updateEditorWithDate(*working);
    });
    connect(
        _hsEraBC, &QAbstractButton::clicked, this, [this] { setADYear(!_hsEraBC->isChecked()); });
    connect(
        _hsEraAD, &QAbstractButton::clicked, this, [this] { setADYear(_hsEraAD->isChecked()); });
    return view;
}

// Uses the fixed grid row 1 and leaves the steppers unconnected, as only the caller knows which
// unit they move.
std::pair<QToolButton *, QToolButton *> QNDateTimePicker::addUnitRow(
    QGridLayout *grid, const QString &title, QNFlexibleSlider *slider)
{
    auto *down = pickerStepper(QStringLiteral("-"));
    auto *up = pickerStepper(QStringLiteral("+"));
    grid->addWidget(new QLabel(title), 1, 0);
    grid->addWidget(slider, 1, 1);
    grid->addWidget(down, 1, 2);
    grid->addWidget(up, 1, 3);
    return { down, up };
}

// Assigns the caller's members through the references and fills three grid rows from the one
// given. The sliders are connected here, as hour, minute and second mean the same in each view;
// the check box is left to the caller, whose resolutions differ.
void QNDateTimePicker::addTimeRows(QGridLayout *grid, int row, const QString &prefix,
    QCheckBox *&check, QSlider *&hour, QSlider *&minute, QSlider *&second)
{
    check = pickerCheckBox(tr("Time"));
    // The prefix tells apart controls that exist once per view: "wk" gives wkTimeCheckBox and
    // wkHourSlider.
    check->setObjectName(prefix + QStringLiteral("TimeCheckBox"));
    hour = pickerSlider(0, 23);
    hour->setObjectName(prefix + QStringLiteral("HourSlider"));
    minute = pickerSlider(0, 59);
    minute->setObjectName(prefix + QStringLiteral("MinuteSlider"));
    second = pickerSlider(0, 59);
    second->setObjectName(prefix + QStringLiteral("SecondSlider"));
    grid->addWidget(check, row, 0);
    grid->addWidget(hour, row, 1, 1, 3);
    grid->addWidget(minute, row + 1, 1, 1, 3);
    grid->addWidget(second, row + 2, 1, 1, 3);
    connect(hour, &QSlider::valueChanged, this,
        [this](int value) { changeDate([value](QNDateTime &d) { d.setHour(value); }); });
    connect(minute, &QSlider::valueChanged, this,
        [this](int value) { changeDate([value](QNDateTime &d) { d.setMinute(value); }); });
    connect(second, &QSlider::valueChanged, this,
        [this](int value) { changeDate([value](QNDateTime &d) { d.setSecond(value); }); });
}

QWidget *QNDateTimePicker::makeGeologicalView()
{
    auto *view = new QWidget(_pickerWindow);
    auto *grid = new QGridLayout(view);
    _glPreviewField = pickerPreview(view, tr("Enter year or use slider below"));
    // Millions of years until the first date chooses.
    const double reach = double(QNDateTimeFormatter::GeologicalMaxYear / 1'000'000);
    _glYearSlider = pickerFlexibleSlider(-reach, reach);
    _glYearSlider->setObjectName(QStringLiteral("glYearSlider"));
    auto *down = pickerStepper(QStringLiteral("-"));
    down->setObjectName(QStringLiteral("glYearStepperDown"));
    auto *up = pickerStepper(QStringLiteral("+"));
    up->setObjectName(QStringLiteral("glYearStepperUp"));
    auto *thousands = new QRadioButton(tr("Thousands of years"), view);
    thousands->setObjectName(QStringLiteral("glScaleThousands"));
    auto *millions = new QRadioButton(tr("Millions of years"), view);
    millions->setObjectName(QStringLiteral("glScaleMillions"));
    _glScaleMatrix = new QButtonGroup(view);
    // The ids have to agree with glPickerScale and fillControls, which take 1 as scale 3 and 2 as
    // scale 6.
    _glScaleMatrix->addButton(thousands, 1);
    _glScaleMatrix->addButton(millions, 2);
    millions->setChecked(true);
    grid->addWidget(_glPreviewField, 0, 0, 1, 3);
    grid->addWidget(_glYearSlider, 1, 0);
    grid->addWidget(down, 1, 1);
    grid->addWidget(up, 1, 2);
    auto *scales = new QHBoxLayout;
    scales->addWidget(thousands);
    scales->addWidget(millions);
    grid->addLayout(scales, 2, 0, 1, 3);

    connect(_glYearSlider, &QNFlexibleSlider::triggered, this,
        [this](double value) { glYearSliderAction(value); });
    connect(down, &QToolButton::clicked, this, [this] { glYearStepperAction(-1); });
    connect(up, &QToolButton::clicked, this, [this] { glYearStepperAction(1); });
    connect(_glScaleMatrix, &QButtonGroup::idClicked, this, [this] { glScaleMatrixAction(); });
    return view;
}

QWidget *QNDateTimePicker::makeWeeklyView()
{
    auto *view = new QWidget(_pickerWindow);
    auto *grid = new QGridLayout(view);
    _wkPreviewField = pickerPreview(view, tr("Enter week/day/time or use sliders below"));
    // The weeks start at 1, as does the value changeDate makes for an empty weekly field.
    _wkWeekSlider = pickerFlexibleSlider(1, 520);
    const auto [down, up] = addUnitRow(grid, tr("Week"), _wkWeekSlider);
    _wkDayCheckBox = pickerCheckBox(tr("Day"));
    _wkDayCheckBox->setObjectName(QStringLiteral("wkDayCheckBox"));
    _wkDaySlider = pickerSlider(1, 7);
    _wkDaySlider->setObjectName(QStringLiteral("wkDaySlider"));
    grid->addWidget(_wkPreviewField, 0, 0, 1, 4);
    grid->addWidget(_wkDayCheckBox, 2, 0);
    grid->addWidget(_wkDaySlider, 2, 1, 1, 3);
    addTimeRows(grid, 3, QStringLiteral("wk"), _wkTimeCheckBox, _wkHourSlider, _wkMinuteSlider,
        _wkSecondSlider);

    connect(_wkWeekSlider, &QNFlexibleSlider::triggered, this, [this](double value) {
        changeDate([week = qRound64(value)](QNDateTime &d) { d.setWeek(week); });
    });
    connect(down, &QToolButton::clicked, this,
        [this] { changeDate([](QNDateTime &d) { d.setWeek(d.week() - 1); }); });
    connect(up, &QToolButton::clicked, this,
        [this] { changeDate([](QNDateTime &d) { d.setWeek(d.week() + 1); }); });
    connect(_wkDaySlider, &QSlider::valueChanged, this,
        [this](int day) { changeDate([day](QNDateTime &d) { d.setDay(day); }); });
    connect(_wkDayCheckBox, &QCheckBox::clicked, this,
        [this](bool on) { setDateResolutionWeekDay(on); });
    connect(_wkTimeCheckBox, &QCheckBox::clicked, this,
        [this](bool on) { setDateResolutionWeekHour(on); });
    return view;
}

QWidget *QNDateTimePicker::makeDailyView()
{
    auto *view = new QWidget(_pickerWindow);
    auto *grid = new QGridLayout(view);
    _dlPreviewField = pickerPreview(view, tr("Enter day/time or use sliders below"));
    // Days start at 0, unlike weeks, and so does an empty daily field's first value in changeDate.
    _dlDaySlider = pickerFlexibleSlider(0, 3650);
    const auto [down, up] = addUnitRow(grid, tr("Day"), _dlDaySlider);
    grid->addWidget(_dlPreviewField, 0, 0, 1, 4);
    addTimeRows(grid, 2, QStringLiteral("dl"), _dlTimeCheckBox, _dlHourSlider, _dlMinuteSlider,
        _dlSecondSlider);

    connect(_dlDaySlider, &QNFlexibleSlider::triggered, this, [this](double value) {
        changeDate([day = qRound64(value)](QNDateTime &d) { d.setDay(day); });
    });
    connect(down, &QToolButton::clicked, this,
        [this] { changeDate([](QNDateTime &d) { d.setDay(d.day() - 1); }); });
    connect(up, &QToolButton::clicked, this,
        [this] { changeDate([](QNDateTime &d) { d.setDay(d.day() + 1); }); });
    connect(_dlTimeCheckBox, &QCheckBox::clicked, this,
        [this](bool on) { setDateResolutionDayHour(on); });
    return view;
}

QWidget *QNDateTimePicker::makeTaskView()
{
    auto *view = new QWidget(_pickerWindow);
    auto *layout = new QVBoxLayout(view);
    _taskDatePicker = pickerCalendar(view);
    // The calendar offers no day outside these years; typed text is held to the range by
    // refuseOutOfRange instead.
    _taskDatePicker->setDateRange(QDate(1984, 1, 1), QDate(2049, 12, 31));
    layout->addWidget(_taskDatePicker);
    connect(_taskDatePicker, &QCalendarWidget::clicked, this, [this] { taskDatePickerAction(); });
    return view;
}

void QNDateTimePicker::makeTaskDateTimeViews()
{
    // One view for the date alone and one for the date with its time; the
    // switch button of each changes to the other.
    const auto makeView = [this](QLineEdit *&preview, QCalendarWidget *&calendar,
                              const QString &switchTitle, int switchTag) {
        auto *view = new QWidget(_pickerWindow);
        auto *layout = new QVBoxLayout(view);
        preview = pickerPreview(view, QString());
        calendar = pickerCalendar(view);
        calendar->setDateRange(QDate(1984, 1, 1), QDate(2049, 12, 31));
        auto *switchButton = new QPushButton(switchTitle, view);
        switchButton->setObjectName(QStringLiteral("taskSwitchViewButton"));
        layout->addWidget(preview);
        layout->addWidget(calendar);
        layout->addWidget(switchButton, 0, Qt::AlignRight);
        // The handler needs to know which calendar was clicked, because taskTMDatePickerAction
        // decides by it whether the time edit counts.
        QCalendarWidget *sender = calendar;
        connect(calendar, &QCalendarWidget::clicked, this,
            [this, sender] { taskTMDatePickerAction(sender); });
        connect(switchButton, &QPushButton::clicked, this,
            [this, switchTag] { taskSwitchViewAction(switchTag); });
        return view;
    };
    // The tag names the view to change to: 2 leads to the one with the time, 1 to the date alone.
    _taskTMPickerView = makeView(_taskTMPreviewField, _taskTMDatePicker, tr("Show Time"), 2);
    _taskTimeTMPickerView
        = makeView(_taskTimeTMPreviewField, _taskTimeTMDatePicker, tr("Date Only"), 1);
    _taskTimeTMTimeEdit = new QTimeEdit(_taskTimeTMPickerView);
    _taskTimeTMTimeEdit->setObjectName(QStringLiteral("taskTimeTMTimeEdit"));
    _taskTimeTMTimeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    // Position 2 lies between the calendar and the switch button. The cast relies on makeView
    // giving its view a QVBoxLayout.
    static_cast<QVBoxLayout *>(_taskTimeTMPickerView->layout())
        ->insertWidget(2, _taskTimeTMTimeEdit);
    // timeChanged also comes when fillControls sets the time; the _filling test in
    // taskTMDatePickerAction keeps that from rewriting the text.
    connect(_taskTimeTMTimeEdit, &QTimeEdit::timeChanged, this,
        [this] { taskTMDatePickerAction(_taskTimeTMDatePicker); });
}
