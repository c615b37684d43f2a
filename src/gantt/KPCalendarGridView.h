#pragma once

#include "widgets/QNMatrix.h"

#include <QList>
#include <QPointer>

class KPCalendarPicker;
class QNCustomButton;

// A KPCalendarPicker's month page as a matrix of custom buttons: a header
// row of week days and six weeks of day numbers. Non-working days are
// shaded, days that differ from the default calendar carry the marker,
// neighbouring months' days are grey and today is highlighted on its own
// month's page; the selected week days and dates are the cells that are on.
// A click selects a date or, on the header, a week-day column; with Ctrl or
// Shift it adds to the selection.
class KPCalendarGridView : public QNMatrix
{
    Q_OBJECT

public:
    static constexpr int cellWidth = 19;
    static constexpr int cellHeight = 18;
    static constexpr int spacing = 1;

    explicit KPCalendarGridView(KPCalendarPicker *picker, QWidget *parent = nullptr);

    KPCalendarPicker *picker() const { return _picker; }
    // Row 0 is the header, rows 1 to 6 the weeks.
    QNCustomButton *cell(int row, int column) const;
    QRect cellRect(int row, int column) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    // After every click, once the selection changed.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateCells();
    void calendarAction(int row, int column, Qt::KeyboardModifiers modifiers);

    QPointer<KPCalendarPicker> _picker;
    QList<QNCustomButton *> _cells;
};
