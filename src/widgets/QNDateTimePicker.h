#pragma once

#include "dates/QNDateTime.h"

#include <QCalendar>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimeZone>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCalendarWidget;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QSlider;
class QTimeEdit;
class QToolButton;
class QWidget;
class QNDateTimeCell;
class QNFlexibleSlider;
class QNDateTimeFormatter;
class QNDateTimePicker;
class QNDateTimePickerWindow;

// Told around the editing of a date cell by the shared picker.
class QNDateTimePickerDelegate
{
public:
    virtual ~QNDateTimePickerDelegate() = default;
    virtual void dateTimePickerWillBeginEditingForCell(QNDateTimePicker *, QNDateTimeCell *) { }
    // After the value read back was stored into the cell.
    virtual void dateTimePickerDidEndEditingForCell(QNDateTimePicker *, QNDateTimeCell *) { }
};

// The one pop-up date and time picker of the program. A date cell attaches
// it when its editing starts: the panel shows, under (or above) the field, the
// controls that suit the cell formatter's kind of date, follows the typed
// text with a preview and writes into the field whenever a control is used.
// When editing ends, the field's text is read once more and stored into the
// cell. Dates before year 1 are picked with the historic controls (year, era,
// month, day): the calendar control knows no era. Task dates outside the
// scheduling range are never stored: the preview says why while they are
// typed, and the field's owner, which reads the text, refuses them.
class QNDateTimePicker : public QObject
{
    Q_OBJECT

public:
    static QNDateTimePicker *sharedPicker();
    static void dismissAllPickers();

    void editCell(QNDateTimeCell *cell, const QRect &frame, QWidget *view, QLineEdit *editor,
        QNDateTimePickerDelegate *delegate);
    void selectCell(QNDateTimeCell *cell, const QRect &frame, QWidget *view, QLineEdit *editor,
        QNDateTimePickerDelegate *delegate);
    void endEditing();
    void closeAction();
    void showPickerPanel();

    bool isAttached() const { return _currentEditor != nullptr; }
    QNDateTimeCell *currentCell() const { return _currentCell; }
    QNDateTimePickerWindow *pickerWindow() const { return _pickerWindow; }
    // The control set on the panel now.
    QWidget *currentView() const;

    std::optional<QNDateTime> currentDate() const;
    void updateControls();
    void updateEditorWithDate(const QNDateTime &date);
    QString previewText() const;

    // Resolution switches of the check boxes: month, day, hour, minute,
    // second of common-era and historic dates.
    bool dateResolutionMonth() const { return resolution() > 0; }
    bool dateResolutionDay() const { return resolution() > 1; }
    bool dateResolutionHour() const { return resolution() > 3; }
    bool dateResolutionMin() const { return resolution() > 4; }
    bool dateResolutionSec() const { return resolution() > 5; }
    void setDateResolutionMonth(bool on) { setResolution(on ? 1 : 0); }
    void setDateResolutionDay(bool on) { setResolution(on ? 2 : 1); }
    void setDateResolutionHour(bool on) { setResolution(on ? 4 : 2); }
    void setDateResolutionMin(bool on) { setResolution(on ? 5 : 4); }
    void setDateResolutionSec(bool on) { setResolution(on ? 6 : 5); }
    // Day, hour, minute, second of weekly dates.
    bool dateResolutionWeekDay() const { return resolution() > 0; }
    bool dateResolutionWeekHour() const { return resolution() > 1; }
    bool dateResolutionWeekMin() const { return resolution() > 2; }
    bool dateResolutionWeekSec() const { return resolution() > 3; }
    void setDateResolutionWeekDay(bool on) { setResolution(on ? 1 : 0); }
    void setDateResolutionWeekHour(bool on) { setResolution(on ? 2 : 1); }
    void setDateResolutionWeekMin(bool on) { setResolution(on ? 3 : 2); }
    void setDateResolutionWeekSec(bool on) { setResolution(on ? 4 : 3); }
    // Hour, minute, second of daily dates.
    bool dateResolutionDayHour() const { return resolution() > 0; }
    bool dateResolutionDayMin() const { return resolution() > 1; }
    bool dateResolutionDaySec() const { return resolution() > 2; }
    void setDateResolutionDayHour(bool on) { setResolution(on ? 1 : 0); }
    void setDateResolutionDayMin(bool on) { setResolution(on ? 2 : 1); }
    void setDateResolutionDaySec(bool on) { setResolution(on ? 3 : 2); }

    // The power of ten the geological slider counts years in: 3 while the
    // scale choice says thousands, 6 for millions.
    qint64 glPickerScale() const;
    // Task dates and times: tag 1 shows the date alone (day resolution),
    // any other tag the date and its time (minute resolution).
    void taskSwitchViewAction(int tag);

    bool ADYear() const;
    void setADYear(bool ad);

    // Where the panel of size `panel` goes for a cell at `cell` (both in
    // screen coordinates) inside `visible`: centred 4 points under the cell,
    // above it when there is no room below, 4 points inside the sides.
    static QRect panelFrame(const QRect &cell, const QSize &panel, const QRect &visible);

    // The zone the common-era calendar shows its days in (local time by default).
    QTimeZone calendarTimeZone() const { return _calendarZone; }
    void setCalendarTimeZone(const QTimeZone &zone) { _calendarZone = zone; }
    // The date a calendar control stands for when it shows `moment` (in the
    // control's zone): read in that control's calendar and zone, so a day
    // picked east or west of GMT stays that day.
    static QNDateTime pickedDate(const QDateTime &moment, const QCalendar &calendar);

    // Controls, for the panel's owner and tests.
    QCalendarWidget *commonEraCalendar() const { return _nsDatePicker; }
    QCalendarWidget *taskCalendar() const { return _taskDatePicker; }
    QNFlexibleSlider *commonEraYearSlider() const { return _ceYearSlider; }
    QNFlexibleSlider *historicYearSlider() const { return _hsYearSlider; }
    QAbstractButton *eraBCButton() const { return _hsEraBC; }
    QAbstractButton *eraADButton() const { return _hsEraAD; }
    QCheckBox *historicMonthCheckBox() const { return _hsMonthCheckBox; }
    QCheckBox *historicDayCheckBox() const { return _hsDayCheckBox; }
    // The year, week or day slider of the control set shown. The other
    // controls carry the names of their outlets ("wkDaySlider", ...).
    QNFlexibleSlider *mainSlider() const;

private:
    QNDateTimePicker();
    void loadWindow();
    QWidget *makeCommonEraCalendarView();
    QWidget *makeCommonEraSliderView();
    QWidget *makeHistoricView();
    QWidget *makeGeologicalView();
    QWidget *makeWeeklyView();
    QWidget *makeDailyView();
    QWidget *makeTaskView();
    void makeTaskDateTimeViews();
    // The label, slider and steppers of a view's year, week or day row.
    std::pair<QToolButton *, QToolButton *> addUnitRow(
        QGridLayout *grid, const QString &title, QNFlexibleSlider *slider);
    // The time check box and the hour, minute and second sliders from `row`
    // on, named after the view's `prefix`.
    void addTimeRows(QGridLayout *grid, int row, const QString &prefix, QCheckBox *&check,
        QSlider *&hour, QSlider *&minute, QSlider *&second);
    void attach(QNDateTimeCell *cell, const QRect &frame, QWidget *view, QLineEdit *editor,
        QNDateTimePickerDelegate *delegate);
    void installPickerView(QWidget *view);
    QWidget *viewForType(int type) const;
    QLineEdit *previewField() const;
    QNDateTimeFormatter *formatter() const;
    int resolution() const;
    void setResolution(int resolution);
    void tellWillBegin();
    void closePanel();
    bool refuseOutOfRange(const QVariant &value, const QString &text, QString *message) const;
    void changeDate(const std::function<void(QNDateTime &)> &change);
    void fillControls(const std::optional<QNDateTime> &date, const QString &error);

    void nsDatePickerAction();
    void taskDatePickerAction();
    void taskTMDatePickerAction(QCalendarWidget *sender);
    void glYearSliderAction(double value);
    void glYearStepperAction(int step);
    void glScaleMatrixAction();

    QPointer<QNDateTimePickerWindow> _pickerWindow;
    QNDateTimeCell *_currentCell = nullptr;
    QPointer<QWidget> _currentView;
    QPointer<QLineEdit> _currentEditor;
    QNDateTimePickerDelegate *_currentDelegate = nullptr;
    QPointer<QWidget> _cellWindow;
    QRect _cellWindowRect;
    bool _usingStandardView = true;
    bool _filling = false;
    QTimeZone _calendarZone = QTimeZone::systemTimeZone();
    QList<QMetaObject::Connection> _editorConnections;

    QWidget *_nsPickerView = nullptr;
    QLineEdit *_nsPreviewField = nullptr;
    QCalendarWidget *_nsDatePicker = nullptr;

    QWidget *_cePickerView = nullptr;
    QLineEdit *_cePreviewField = nullptr;
    QNFlexibleSlider *_ceYearSlider = nullptr;
    QCheckBox *_ceMonthCheckBox = nullptr;
    QSlider *_ceMonthSlider = nullptr;
    QCheckBox *_ceDayCheckBox = nullptr;
    QSlider *_ceDaySlider = nullptr;
    QCheckBox *_ceTimeCheckBox = nullptr;
    QSlider *_ceHourSlider = nullptr;
    QSlider *_ceMinuteSlider = nullptr;
    QSlider *_ceSecondSlider = nullptr;

    QWidget *_historicPickerView = nullptr;
    QLineEdit *_hsPreviewField = nullptr;
    QAbstractButton *_hsEraBC = nullptr;
    QAbstractButton *_hsEraAD = nullptr;
    QNFlexibleSlider *_hsYearSlider = nullptr;
    QCheckBox *_hsMonthCheckBox = nullptr;
    QSlider *_hsMonthSlider = nullptr;
    QCheckBox *_hsDayCheckBox = nullptr;
    QSlider *_hsDaySlider = nullptr;

    QWidget *_glPickerView = nullptr;
    QLineEdit *_glPreviewField = nullptr;
    QNFlexibleSlider *_glYearSlider = nullptr;
    QButtonGroup *_glScaleMatrix = nullptr;

    QWidget *_wkPickerView = nullptr;
    QLineEdit *_wkPreviewField = nullptr;
    QNFlexibleSlider *_wkWeekSlider = nullptr;
    QCheckBox *_wkDayCheckBox = nullptr;
    QSlider *_wkDaySlider = nullptr;
    QCheckBox *_wkTimeCheckBox = nullptr;
    QSlider *_wkHourSlider = nullptr;
    QSlider *_wkMinuteSlider = nullptr;
    QSlider *_wkSecondSlider = nullptr;

    QWidget *_dlPickerView = nullptr;
    QLineEdit *_dlPreviewField = nullptr;
    QNFlexibleSlider *_dlDaySlider = nullptr;
    QCheckBox *_dlTimeCheckBox = nullptr;
    QSlider *_dlHourSlider = nullptr;
    QSlider *_dlMinuteSlider = nullptr;
    QSlider *_dlSecondSlider = nullptr;

    QWidget *_taskPickerView = nullptr;
    QCalendarWidget *_taskDatePicker = nullptr;
    QWidget *_taskTMPickerView = nullptr;
    QLineEdit *_taskTMPreviewField = nullptr;
    QCalendarWidget *_taskTMDatePicker = nullptr;
    QWidget *_taskTimeTMPickerView = nullptr;
    QLineEdit *_taskTimeTMPreviewField = nullptr;
    QCalendarWidget *_taskTimeTMDatePicker = nullptr;
    QTimeEdit *_taskTimeTMTimeEdit = nullptr;
};
