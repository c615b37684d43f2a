#pragma once

#include "dates/QNDateTime.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

#include "scheduling/nodes/KPCalendarNode.h"

// The month grid of a work calendar: which dates a six-week page shows, what
// the user selected (whole week-day columns and single dates), and how a day
// compares with the default calendar. It draws nothing; the project sheet's
// grid widget shows what it answers.
//
//     KPCalendarPicker picker;
//     picker.setWorkCalendar(project);
//     picker.setCurrentDate(QNDateTime::initWithYears(2024, 5, 1));
//     picker.selectWeekday(0); // every Monday
class KPCalendarPicker : public QObject
{
    Q_OBJECT

public:
    static constexpr int weeks = 6;

    explicit KPCalendarPicker(QObject *parent = nullptr);
    ~KPCalendarPicker() override;

    // The shown month is the one of the current date (today until set).
    QNDateTime currentDate() const { return _currentDate; }
    void setCurrentDate(const QNDateTime &date);
    qint64 currentYear() const { return _currentDate.year(); }
    qint64 currentMonth() const { return _currentDate.month(); }
    // The date of the grid's top-left cell: the Monday on or before the 1st.
    QNDateTime firstShownDate() const;
    // Week row 0..5, column 0..6 (Monday first).
    QNDateTime dateAt(int row, int column) const;

    KPCalendarNode *workCalendar() const { return _workCalendar; }
    void setWorkCalendar(KPCalendarNode *calendar);
    KPCalendarNode *defaultCalendar() const { return _defaultCalendar.get(); }
    void setDefaultCalendar(const std::shared_ptr<KPCalendarNode> &calendar);

    QList<int> selectedWeekdays() const { return _weekdays; }
    QList<QNDateTime> selectedDates() const { return _dates; }
    void setSelection(const QList<int> &weekdays, const QList<QNDateTime> &dates);
    // A column click selects the week day and the column's six dates with it.
    void selectWeekday(int type);
    void selectDate(const QNDateTime &date);
    void clean();

    // Whether the week day or the date has the same working periods as in
    // the default calendar (true without a default calendar).
    bool isDefaultWeekDay(int type) const;
    bool isDefaultDay(const QNDateTime &date) const;

    // Navigation between January 1984 and December 2049; a step past either
    // end changes nothing and answers false.
    void goToday();
    bool goToNextMonth();
    bool goToPreviousMonth();
    bool goToNextYear();
    bool goToPreviousYear();

Q_SIGNALS:
    void selectionWillChange();
    void selectionDidChange();
    // The shown month, calendar or marks changed: the grid redraws.
    void changed();

private:
    bool showMonth(qint64 year, qint64 month);

    QNDateTime _currentDate;
    QPointer<KPCalendarNode> _workCalendar;
    std::shared_ptr<KPCalendarNode> _defaultCalendar;
    QList<int> _weekdays;
    QList<QNDateTime> _dates;
};
