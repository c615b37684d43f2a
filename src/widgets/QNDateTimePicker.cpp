#include "widgets/QNDateTimePicker.h"

#include "dates/QNDateTimeFormatter.h"
#include "dates/QNDateTimeInvalid.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "dates/QNGeologicalDateTime.h"
#include "platform/AlertPresenter.h"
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
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

QNDateTimePicker *pickerInstance = nullptr;

std::optional<QNDateTime> pickerDateOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QNDateTime>())
        return value.value<QNDateTime>();
    if (value.metaType() == QMetaType::fromType<QNGeologicalDateTime>())
        return QNDateTime(value.value<QNGeologicalDateTime>());
    return std::nullopt;
}

// Today as the local wall clock has it, not at GMT.
std::optional<QNDateTime> pickerToday()
{
    const QNDateTime now = QNDateTime::systemDate();
    return QNDateTime::initWithYears(now.year(), now.month(), now.day());
}

bool pickerUsesTaskDates(int type)
{
    return type == QNDateTimeFormatter::TaskDate || type == QNDateTimeFormatter::TaskManagementDate;
}

bool pickerOpensOnToday(int type)
{
    return type == QNDateTimeFormatter::CommonEra || pickerUsesTaskDates(type);
}

qint64 pickerPowerOfTen(qint64 exponent)
{
    qint64 result = 1;
    for (qint64 i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

QLineEdit *pickerPreview(QWidget *parent, const QString &placeholder)
{
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setPlaceholderText(placeholder);
    field->setMinimumWidth(220);
    return field;
}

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

QToolButton *pickerStepper(const QString &title)
{
    auto *button = new QToolButton;
    button->setText(title);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    return button;
}

} // namespace

QNDateTimePicker::QNDateTimePicker() = default;

QNDateTimePicker *QNDateTimePicker::sharedPicker()
{
    if (!pickerInstance)
        pickerInstance = new QNDateTimePicker;
    return pickerInstance;
}

void QNDateTimePicker::dismissAllPickers()
{
    if (pickerInstance)
        pickerInstance->closeAction();
}

QString QNDateTimePicker::taskRangeMessage()
{
    return tr("Task dates must lie between 1 January 1984 and 31 December 2049.");
}

// ---- Attaching and detaching

void QNDateTimePicker::editCell(QNDateTimeCell *cell, const QRect &frame, QWidget *view,
    QLineEdit *editor, QNDateTimePickerDelegate *delegate)
{
    attach(cell, frame, view, editor, delegate);
    showPickerPanel();
}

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
    Q_ASSERT_X(!_currentEditor, "QNDateTimePicker", "!_currentEditor");
    Q_ASSERT(cell && editor);
    if (!_pickerWindow)
        loadWindow();
    Q_ASSERT_X(_pickerWindow, "QNDateTimePicker", "_pickerWindow");
    _currentCell = cell;
    _currentView = view;
    _currentEditor = editor;
    _currentDelegate = delegate;
    _cellWindow = view ? view->window() : nullptr;
    _cellWindowRect
        = view ? QRect(view->mapTo(_cellWindow, frame.topLeft()), frame.size()) : QRect();
    tellWillBegin();

    QNDateTimeFormatter &format = cell->dateFormatter();
    std::optional<QNDateTime> value = pickerDateOf(cell->objectValue());
    if (!value && pickerOpensOnToday(format.formatType()))
        value = pickerToday();
    if (format.formatType() == QNDateTimeFormatter::CommonEra)
        _usingStandardView = true;
    QWidget *controls = viewForType(format.formatType());
    Q_ASSERT_X(controls, "QNDateTimePicker", "invalid date format");
    installPickerView(controls);
    format.setPicker(this);
    _editorConnections << connect(editor, &QLineEdit::textEdited, this, [this] {
        if (_cellWindow && _currentEditor && !_currentEditor->isReadOnly()
            && !_pickerWindow->isVisible())
            showPickerPanel();
    });
    _editorConnections << connect(editor, &QLineEdit::textChanged, this, [this] {
        if (!_filling)
            updateControls();
    });
    _editorConnections << connect(editor, &QObject::destroyed, this, [this] {
        _currentEditor = nullptr;
        endEditing();
    });
    if (value)
        updateEditorWithDate(*value);
    else
        updateControls();
}

void QNDateTimePicker::endEditing()
{
    if (!_currentCell)
        return;
    QNDateTimeCell *cell = _currentCell;
    QNDateTimeFormatter &format = cell->dateFormatter();
    QVariant value;
    QString error;
    const QString text = _currentEditor ? _currentEditor->text() : QString();
    const bool read = _currentEditor && format.getObjectValue(&value, text, &error);
    format.setYearScale(0, QString());
    format.setPicker(nullptr);
    QString refusal;
    if (refuseOutOfRange(value, text, &refusal)) {
        platform::AlertRequest request;
        request.style = platform::AlertRequest::Style::Warning;
        request.messageText = tr("The date was not changed.");
        request.informativeText = refusal;
        platform::AlertPresenter::run(request);
    } else if (read && value.isValid()) {
        cell->setObjectValue(value);
    }
    tellDidEnd();
    for (const auto &connection : std::as_const(_editorConnections))
        disconnect(connection);
    _editorConnections.clear();
    _currentEditor = nullptr;
    if (_pickerWindow) {
        // Taken back from the field's window, so that closing that window
        // does not take the panel with it.
        _pickerWindow->hide();
        _pickerWindow->setParent(nullptr, _pickerWindow->windowFlags());
    }
    _currentView = nullptr;
    _currentCell = nullptr;
    _currentDelegate = nullptr;
    _cellWindow = nullptr;
}

void QNDateTimePicker::closeAction()
{
    if (_currentCell)
        _currentCell->endEditing(_currentEditor);
}

bool QNDateTimePicker::refuseOutOfRange(
    const QVariant &value, const QString &text, QString *message) const
{
    if (!_currentCell || !pickerUsesTaskDates(_currentCell->dateFormatter().formatType()))
        return false;
    std::optional<QNDateTime> date = pickerDateOf(value);
    if (!date && !text.isEmpty()) {
        // The task parser refuses such years without saying why: read the
        // text as any date to tell the range from a typing error.
        QNDateTimeFormatter any = _currentCell->dateFormatter().copy();
        any.setFormatType(QNDateTimeFormatter::CommonEra);
        any.setDateResolution(_currentCell->dateFormatter().dateResolution());
        QVariant read;
        QString error;
        if (any.getObjectValue(&read, text, &error))
            date = pickerDateOf(read);
    }
    if (!date || QNDateTimeKPTaskHelper::isValidTaskDate(&*date))
        return false;
    *message = taskRangeMessage();
    return true;
}

void QNDateTimePicker::tellWillBegin()
{
    if (QNDateTimePickerDelegate *told
        = _currentDelegate ? _currentDelegate : _currentCell->target())
        told->dateTimePickerWillBeginEditingForCell(this, _currentCell);
}

void QNDateTimePicker::tellDidEnd()
{
    if (QNDateTimePickerDelegate *told
        = _currentDelegate ? _currentDelegate : _currentCell->target())
        told->dateTimePickerDidEndEditingForCell(this, _currentCell);
}

// ---- The panel

QRect QNDateTimePicker::panelFrame(const QRect &cell, const QSize &panel, const QRect &visible)
{
    int x = cell.x() - (panel.width() - cell.width()) / 2;
    int y = cell.y() + cell.height() + 4;
    if (!visible.isEmpty() && y + panel.height() > visible.y() + visible.height())
        y = cell.y() - 4 - panel.height();
    if (x < visible.x() + 4)
        x = visible.x() + 4;
    else if (!visible.isEmpty() && x + panel.width() > visible.x() + visible.width() - 4)
        x = visible.x() + visible.width() - 4 - panel.width();
    return QRect(QPoint(x, y), panel);
}

void QNDateTimePicker::installPickerView(QWidget *view)
{
    _pickerWindow->setContentView(view);
    QRect cell = _cellWindowRect;
    QRect visible;
    if (_cellWindow) {
        cell.moveTopLeft(_cellWindow->mapToGlobal(cell.topLeft()));
        if (QScreen *screen = _cellWindow->screen())
            visible = screen->availableGeometry();
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        visible = screen->availableGeometry();
    }
    _pickerWindow->setGeometry(panelFrame(cell, view->size(), visible));
}

void QNDateTimePicker::showPickerPanel()
{
    if (!_pickerWindow)
        return;
    // The panel belongs to the field's window, so it stays above that window.
    if (_cellWindow && _pickerWindow->parentWidget() != _cellWindow) {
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

QWidget *QNDateTimePicker::viewForType(int type) const
{
    switch (type) {
    case QNDateTimeFormatter::CommonEra:
        return _usingStandardView ? _nsPickerView : _cePickerView;
    case QNDateTimeFormatter::Historic:
        return _historicPickerView;
    case QNDateTimeFormatter::Geological:
    case QNDateTimeFormatter::Weekly:
    case QNDateTimeFormatter::Daily:
        return _unitViews[type - QNDateTimeFormatter::Geological];
    case QNDateTimeFormatter::TaskDate:
        return _taskPickerView;
    case QNDateTimeFormatter::TaskManagementDate:
        return _taskTimeTMPickerView;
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
    for (int i = 0; i < 3; ++i)
        if (view == _unitViews[i])
            return _unitPreviews[i];
    return nullptr;
}

QString QNDateTimePicker::previewText() const
{
    const QLineEdit *field = previewField();
    return field ? field->text() : QString();
}

QNFlexibleSlider *QNDateTimePicker::mainSlider() const
{
    const QWidget *view = currentView();
    for (int i = 0; i < 3; ++i)
        if (view == _unitViews[i])
            return _unitSliders[i];
    if (view == _historicPickerView)
        return _hsYearSlider;
    return view == _cePickerView ? _ceYearSlider : nullptr;
}

// ---- The working date and the controls

QNDateTimeFormatter *QNDateTimePicker::formatter() const
{
    return _currentCell ? &_currentCell->dateFormatter() : nullptr;
}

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

std::optional<QNDateTime> QNDateTimePicker::currentDate() const
{
    const QNDateTimeFormatter *format = formatter();
    if (!format || !_currentEditor)
        return std::nullopt;
    QVariant value;
    QString error;
    format->getObjectValue(&value, _currentEditor->text(), &error);
    if (std::optional<QNDateTime> date = pickerDateOf(value))
        return date;
    if (pickerOpensOnToday(format->formatType())
        || format->formatType() == QNDateTimeFormatter::Historic)
        return pickerToday();
    return std::nullopt;
}

void QNDateTimePicker::updateEditorWithDate(const QNDateTime &date)
{
    QNDateTimeFormatter *format = formatter();
    if (!format || !_currentEditor)
        return;
    const QVariant value = format->formatType() == QNDateTimeFormatter::Geological
        ? QVariant::fromValue(QNGeologicalDateTime::initWithYears(date.year()))
        : QVariant::fromValue(date);
    _filling = true;
    _currentEditor->setText(format->editingStringForObjectValue(value));
    _currentEditor->selectAll();
    _filling = false;
    updateControls();
}

void QNDateTimePicker::updateControls()
{
    QNDateTimeFormatter *format = formatter();
    if (!format || !_currentEditor || _currentEditor->text().isEmpty())
        return;
    QVariant value;
    QString error;
    if (!format->getObjectValue(&value, _currentEditor->text(), &error) && error.isEmpty())
        error = tr("Invalid date entered");
    std::optional<QNDateTime> date = pickerDateOf(value);
    refuseOutOfRange(value, _currentEditor->text(), &error);
    if (!date && pickerOpensOnToday(format->formatType()))
        date = pickerToday();
    fillControls(date, error);
}

void QNDateTimePicker::fillControls(const std::optional<QNDateTime> &date, const QString &error)
{
    QNDateTimeFormatter &format = *formatter();
    const int type = format.formatType();
    _filling = true;
    if (QLineEdit *preview = previewField()) {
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
            _ceDaySlider->setMaximum(date->daysInMonth());
            _ceDaySlider->setValue(int(date->day()));
        }
        if (date->hour() || date->minute() || date->second()) {
            _ceHourSlider->setValue(int(date->hour()));
            _ceMinuteSlider->setValue(date->minute());
            _ceSecondSlider->setValue(date->second());
        }
    } else if (date && view == _historicPickerView) {
        _hsMonthCheckBox->setChecked(dateResolutionMonth());
        _hsDayCheckBox->setChecked(dateResolutionDay());
        _hsYearSlider->setDoubleValue(double(date->year()));
        if (date->month() >= 1)
            _hsMonthSlider->setValue(int(date->month()));
        if (date->day() >= 1)
            _hsDaySlider->setValue(int(date->day()));
        _hsEraAD->setChecked(!date->isBC());
        _hsEraBC->setChecked(date->isBC());
    } else if (date && view == _unitViews[0]) {
        if (format.yearScale() <= 2)
            format.setYearScale(std::llabs(date->year()) < 1'000'000 ? 3 : 6);
        const qint64 factor = pickerPowerOfTen(format.yearScale());
        const qint64 reach = QNDateTimeFormatter::GeologicalMaxYear / factor;
        if (_unitSliders[0]->maxValue() != double(reach)) {
            _unitSliders[0]->setMinValue(double(-reach));
            _unitSliders[0]->setMaxValue(double(reach));
        }
        _unitSliders[0]->setDoubleValue(double(date->year() / factor));
    } else if (date && view == _unitViews[1]) {
        _unitSliders[1]->setDoubleValue(double(date->week()));
    } else if (date && view == _unitViews[2]) {
        _unitSliders[2]->setDoubleValue(double(date->day()));
    } else if (date && view == _taskPickerView) {
        _taskDatePicker->setSelectedDate(QDate(int(date->year()),
            int(std::max<qint64>(date->month(), 1)), int(std::max<qint64>(date->day(), 1))));
    } else if (date && view == _taskTimeTMPickerView) {
        _taskTimeTMTimeEdit->setVisible(resolution() >= 3);
        _taskTimeTMDatePicker->setSelectedDate(QDate(int(date->year()),
            int(std::max<qint64>(date->month(), 1)), int(std::max<qint64>(date->day(), 1))));
        if (resolution() >= 3)
            _taskTimeTMTimeEdit->setTime(QTime(int(date->hour()), date->minute()));
    }
    _filling = false;
}

void QNDateTimePicker::changeDate(const std::function<void(QNDateTime &)> &change)
{
    if (_filling || !_currentEditor)
        return;
    std::optional<QNDateTime> date = currentDate();
    if (!date)
        date = QNDateTime::initWithYears(QNDateTime::yearOfCommonEra());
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
    return QNDateTime::initWithYears(day.year(calendar), day.month(calendar), day.day(calendar),
        time.hour(), time.minute(), time.second());
}

void QNDateTimePicker::nsDatePickerAction()
{
    if (_filling || !_currentEditor)
        return;
    const QNDateTime working = currentDate().value_or(QNDateTime::currentDate());
    const QTime time(int(working.hour()), working.minute(), working.second());
    const QDateTime moment(_nsDatePicker->selectedDate(), time, _calendarZone);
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
    const QDateTime moment(_taskDatePicker->selectedDate(), QTime(0, 0), _calendarZone);
    updateEditorWithDate(pickedDate(moment, _taskDatePicker->calendar()));
    closeAction();
}

void QNDateTimePicker::taskTimeAction()
{
    if (_filling || !_currentEditor)
        return;
    const bool withTime = _taskTimeTMTimeEdit->isVisibleTo(_taskTimeTMPickerView);
    if (withTime && resolution() <= 4)
        formatter()->setDateResolution(5);
    const QTime time = withTime ? _taskTimeTMTimeEdit->time() : QTime(0, 0);
    const QDateTime moment(_taskTimeTMDatePicker->selectedDate(), time, _calendarZone);
    updateEditorWithDate(pickedDate(moment, _taskTimeTMDatePicker->calendar()));
}

// ---- Eras

bool QNDateTimePicker::ADYear() const
{
    const std::optional<QNDateTime> date = currentDate();
    return !date || !date->isBC();
}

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
    for (int type = QNDateTimeFormatter::Geological; type <= QNDateTimeFormatter::Daily; ++type)
        _unitViews[type - QNDateTimeFormatter::Geological] = makeUnitView(type);
    _taskPickerView = makeTaskView();
    _taskTimeTMPickerView = makeTaskTimeView();
    for (QWidget *view : _pickerWindow->findChildren<QWidget *>())
        view->setFocusPolicy(Qt::NoFocus);
    for (QWidget *view : { _nsPickerView, _cePickerView, _historicPickerView, _unitViews[0],
             _unitViews[1], _unitViews[2], _taskPickerView, _taskTimeTMPickerView })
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
    connect(_nsDatePicker, &QCalendarWidget::clicked, this, [this] { nsDatePickerAction(); });
    connect(sliders, &QPushButton::clicked, this, [this] {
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
    auto *yearDown = pickerStepper(QStringLiteral("-"));
    auto *yearUp = pickerStepper(QStringLiteral("+"));
    _ceMonthCheckBox = pickerCheckBox(tr("Month"));
    _ceMonthSlider = pickerSlider(1, 12);
    _ceDayCheckBox = pickerCheckBox(tr("Day"));
    _ceDaySlider = pickerSlider(1, 31);
    _ceTimeCheckBox = pickerCheckBox(tr("Time"));
    _ceHourSlider = pickerSlider(0, 23);
    _ceMinuteSlider = pickerSlider(0, 59);
    _ceSecondSlider = pickerSlider(0, 59);
    auto *calendar = new QPushButton(tr("Calendar"), view);
    grid->addWidget(_cePreviewField, 0, 0, 1, 4);
    grid->addWidget(new QLabel(tr("Year")), 1, 0);
    grid->addWidget(_ceYearSlider, 1, 1);
    grid->addWidget(yearDown, 1, 2);
    grid->addWidget(yearUp, 1, 3);
    grid->addWidget(_ceMonthCheckBox, 2, 0);
    grid->addWidget(_ceMonthSlider, 2, 1, 1, 3);
    grid->addWidget(_ceDayCheckBox, 3, 0);
    grid->addWidget(_ceDaySlider, 3, 1, 1, 3);
    grid->addWidget(_ceTimeCheckBox, 4, 0);
    grid->addWidget(_ceHourSlider, 4, 1, 1, 3);
    grid->addWidget(_ceMinuteSlider, 5, 1, 1, 3);
    grid->addWidget(_ceSecondSlider, 6, 1, 1, 3);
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
            if (d.day() > d.daysInMonth())
                d.setDay(d.daysInMonth());
            else if (d.day() < 1)
                d.setDay(1);
        });
    });
    connect(_ceDaySlider, &QSlider::valueChanged, this,
        [this](int day) { changeDate([day](QNDateTime &d) { d.setDay(day); }); });
    connect(_ceHourSlider, &QSlider::valueChanged, this,
        [this](int hour) { changeDate([hour](QNDateTime &d) { d.setHour(hour); }); });
    connect(_ceMinuteSlider, &QSlider::valueChanged, this,
        [this](int minute) { changeDate([minute](QNDateTime &d) { d.setMinute(minute); }); });
    connect(_ceSecondSlider, &QSlider::valueChanged, this,
        [this](int second) { changeDate([second](QNDateTime &d) { d.setSecond(second); }); });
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
        if (const qint64 year = qRound64(value))
            changeDate([year](QNDateTime &d) { d.setYear(year); });
    });
    const auto stepYear = [this](qint64 step) {
        changeDate([step](QNDateTime &d) {
            const qint64 year = d.year() + step;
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
        const int month = _hsMonthSlider->value();
        changeDate([day, month](QNDateTime &d) {
            if (d.month() < 1)
                d.setMonth(month);
            d.setDay(day);
        });
    });
    connect(_hsMonthCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        const std::optional<QNDateTime> working = currentDate();
        setDateResolutionMonth(on);
        if (working)
            updateEditorWithDate(*working);
    });
    connect(_hsDayCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        const std::optional<QNDateTime> working = currentDate();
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

QWidget *QNDateTimePicker::makeUnitView(int type)
{
    const int index = type - QNDateTimeFormatter::Geological;
    static const char *const placeholders[] = { QT_TR_NOOP("Enter year or use slider below"),
        QT_TR_NOOP("Enter week/day/time or use sliders below"),
        QT_TR_NOOP("Enter day/time or use sliders below") };
    auto *view = new QWidget(_pickerWindow);
    auto *grid = new QGridLayout(view);
    QLineEdit *preview = pickerPreview(view, tr(placeholders[index]));
    QNFlexibleSlider *slider = pickerFlexibleSlider(type == QNDateTimeFormatter::Weekly ? 1 : 0,
        type == QNDateTimeFormatter::Weekly ? 520 : 3650);
    auto *down = pickerStepper(QStringLiteral("-"));
    auto *up = pickerStepper(QStringLiteral("+"));
    grid->addWidget(preview, 0, 0, 1, 3);
    grid->addWidget(slider, 1, 0);
    grid->addWidget(down, 1, 1);
    grid->addWidget(up, 1, 2);
    _unitPreviews[index] = preview;
    _unitSliders[index] = slider;

    // Sets the date's unit (thousands or millions of years, weeks or days).
    const auto setUnit = [this, type](qint64 value) {
        if (type == QNDateTimeFormatter::Geological) {
            const qint64 years = value * pickerPowerOfTen(formatter()->yearScale());
            if (std::llabs(years) > QNDateTimeFormatter::GeologicalMaxYear) {
                QApplication::beep();
                return;
            }
            if (!_filling && _currentEditor)
                updateEditorWithDate(QNDateTime(QNGeologicalDateTime::initWithYears(years)));
        } else if (type == QNDateTimeFormatter::Weekly) {
            changeDate([value](QNDateTime &d) { d.setWeek(value); });
        } else {
            changeDate([value](QNDateTime &d) { d.setDay(value); });
        }
    };
    connect(slider, &QNFlexibleSlider::triggered, this,
        [setUnit](double value) { setUnit(qRound64(value)); });
    connect(down, &QToolButton::clicked, this,
        [slider, setUnit] { setUnit(qRound64(slider->doubleValue()) - 1); });
    connect(up, &QToolButton::clicked, this,
        [slider, setUnit] { setUnit(qRound64(slider->doubleValue()) + 1); });
    return view;
}

QWidget *QNDateTimePicker::makeTaskView()
{
    auto *view = new QWidget(_pickerWindow);
    auto *layout = new QVBoxLayout(view);
    _taskDatePicker = pickerCalendar(view);
    _taskDatePicker->setDateRange(QDate(1984, 1, 1), QDate(2049, 12, 31));
    layout->addWidget(_taskDatePicker);
    connect(_taskDatePicker, &QCalendarWidget::clicked, this, [this] { taskDatePickerAction(); });
    return view;
}

QWidget *QNDateTimePicker::makeTaskTimeView()
{
    auto *view = new QWidget(_pickerWindow);
    auto *layout = new QVBoxLayout(view);
    _taskTimeTMPreviewField = pickerPreview(view, QString());
    _taskTimeTMDatePicker = pickerCalendar(view);
    _taskTimeTMDatePicker->setDateRange(QDate(1984, 1, 1), QDate(2049, 12, 31));
    _taskTimeTMTimeEdit = new QTimeEdit(view);
    _taskTimeTMTimeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    layout->addWidget(_taskTimeTMPreviewField);
    layout->addWidget(_taskTimeTMDatePicker);
    layout->addWidget(_taskTimeTMTimeEdit);
    connect(_taskTimeTMDatePicker, &QCalendarWidget::clicked, this, [this] { taskTimeAction(); });
    connect(_taskTimeTMTimeEdit, &QTimeEdit::timeChanged, this, [this] { taskTimeAction(); });
    return view;
}
