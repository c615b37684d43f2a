#pragma once

#include "dates/QNDateTime.h"
#include "model/KPNodeObserving.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "scheduling/nodes/KPCalendarNode.h"

// How the month grid draws one kind of day number.
struct KPCalendarTextAttributes
{
    QFont font;
    QColor foreground;
    // None: the day's own background shows.
    QColor background;
    Qt::Alignment alignment = Qt::AlignRight;
};

// The month grid of a work calendar: which dates a six-week page shows, what
// the user selected (whole week-day columns and single dates), and how a day
// compares with the default calendar. It draws nothing; the project sheet's
// grid widget shows what it answers.
//
//     KPCalendarPicker picker;
//     picker.setWorkCalendar(project);
//     picker.setCurrentDate(QNDateTime::initWithYears(2024, 5, 1));
//     picker.selectWeekday(0); // every Monday
//
// It observes the work calendar, that calendar's base calendar and the
// default calendar: a change made anywhere (an undo, another window) redraws
// the grid.
class KPCalendarPicker : public QObject,
                         public KPNodeObserving::CalendarNodeChange,
                         public KPNodeObserving::ProjectNodeChange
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
    qint64 currentDay() const { return _currentDate.day(); }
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

    // The grid's colours: the background of non-working days, the mark of
    // days unlike the default calendar's, today's background and the shown
    // month's numbers. A new text or today colour makes the day numbers'
    // attributes anew; the other two are read as they are drawn.
    QColor noWorkColor() const { return _noWorkColor; }
    void setNoWorkColor(const QColor &color);
    QColor exceptionColor() const { return _exceptionColor; }
    void setExceptionColor(const QColor &color);
    QColor todayColor() const { return _todayColor; }
    void setTodayColor(const QColor &color);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    // The day numbers of the shown month, of today and of the neighbouring
    // months; made on first use and kept.
    const KPCalendarTextAttributes &textAttributes();
    const KPCalendarTextAttributes &todayTextAttributes();
    const KPCalendarTextAttributes &altTextAttributes();

    void notifiedOfCalendarNodeChange(KPNode *calendar, const QString &key) override;
    void notifiedOfProjectNodeChange(KPNode *project, const QString &key) override;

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
    void observe(KPCalendarNode *calendar);
    void stopObserving(KPCalendarNode *calendar);

    QNDateTime _currentDate;
    QPointer<KPCalendarNode> _workCalendar;
    // The base calendar observed with the work calendar.
    QPointer<KPCalendarNode> _workBase;
    std::shared_ptr<KPCalendarNode> _defaultCalendar;
    QColor _noWorkColor = Qt::lightGray;
    QColor _exceptionColor = Qt::red;
    QColor _todayColor = QColor::fromRgbF(0, 0.52f, 0.95f);
    // None: the system's text colour.
    QColor _textColor;
    std::optional<KPCalendarTextAttributes> _textAttributes;
    std::optional<KPCalendarTextAttributes> _todayTextAttributes;
    std::optional<KPCalendarTextAttributes> _altTextAttributes;
    QList<int> _weekdays;
    QList<QNDateTime> _dates;
};
