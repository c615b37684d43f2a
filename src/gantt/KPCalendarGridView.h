#pragma once

#include <QPointer>
#include <QWidget>

class KPCalendarPicker;

// Draws a KPCalendarPicker's month page: a header row of week days and six
// weeks. Non-working days are shaded, days that differ from the default
// calendar carry a red mark, neighbouring months' days are grey and today
// is highlighted on its own month's page. A click selects a date or, on the
// header, a week-day column; with Ctrl or Shift it adds to the selection.
class KPCalendarGridView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cellWidth = 30;
    static constexpr int cellHeight = 22;

    explicit KPCalendarGridView(KPCalendarPicker *picker, QWidget *parent = nullptr);

    KPCalendarPicker *picker() const { return _picker; }
    // Row 0 is the header, rows 1 to 6 the weeks.
    QRect cellRect(int row, int column) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    // After every click, once the selection changed.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<KPCalendarPicker> _picker;
};
