#include "gantt/KPCalendarGridView.h"

#include "dates/QNDateTimeKPTaskHelper.h"
#include "gantt/KPCalendarPicker.h"

#include <QDate>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int calendarGridColumns = 7;
constexpr int calendarGridRows = 1 + KPCalendarPicker::weeks;

} // namespace

KPCalendarGridView::KPCalendarGridView(KPCalendarPicker *picker, QWidget *parent)
    : QWidget(parent)
    , _picker(picker)
{
    setObjectName(QStringLiteral("calendarGrid"));
    setFixedSize(sizeHint());
    const auto redraw = [this] { update(); };
    connect(picker, &KPCalendarPicker::changed, this, redraw);
    connect(picker, &KPCalendarPicker::selectionDidChange, this, redraw);
}

QSize KPCalendarGridView::sizeHint() const
{
    return { calendarGridColumns * cellWidth + 1, calendarGridRows * cellHeight + 1 };
}

QRect KPCalendarGridView::cellRect(int row, int column) const
{
    return { column * cellWidth, row * cellHeight, cellWidth, cellHeight };
}

void KPCalendarGridView::paintEvent(QPaintEvent *)
{
    if (!_picker)
        return;
    QPainter painter(this);
    const QPalette &colors = palette();
    painter.fillRect(rect(), colors.base());
    const KPCalendarNode *calendar = _picker->workCalendar();
    const QList<int> weekdays = _picker->selectedWeekdays();
    const QList<QNDateTime> dates = _picker->selectedDates();
    const QDate today = QDate::currentDate();
    const QColor exception = _picker->exceptionColor();
    const auto mark = [&](const QRect &cell) {
        painter.fillRect(QRect(cell.left() + 2, cell.bottom() - 2, cell.width() - 4, 2), exception);
    };

    QFont header = font();
    header.setBold(true);
    header.setPointSizeF(header.pointSizeF() * 0.8);
    for (int column = 0; column < calendarGridColumns; ++column) {
        const QRect cell = cellRect(0, column);
        if (weekdays.contains(column))
            painter.fillRect(cell, colors.highlight());
        painter.setFont(header);
        painter.setPen(weekdays.contains(column) ? colors.highlightedText().color() : Qt::gray);
        painter.drawText(cell, Qt::AlignCenter,
            QNDateTimeKPTaskHelper::weekdayName(column + 1).left(2).toUpper());
        if (calendar && !_picker->isDefaultWeekDay(column))
            mark(cell);
    }
    for (int week = 0; week < KPCalendarPicker::weeks; ++week) {
        for (int column = 0; column < calendarGridColumns; ++column) {
            const QRect cell = cellRect(week + 1, column).adjusted(0, 0, -1, -1);
            const QNDateTime date = _picker->dateAt(week, column);
            const bool selected = dates.contains(date);
            const bool shownMonth
                = date.month() == _picker->currentMonth() && date.year() == _picker->currentYear();
            const bool isToday = shownMonth && date.year() == today.year()
                && date.month() == today.month() && date.day() == today.day();
            if (calendar && !calendar->isWorkingDay(date))
                painter.fillRect(cell, _picker->noWorkColor());
            if (selected)
                painter.fillRect(cell, colors.highlight());
            const KPCalendarTextAttributes &text = isToday ? _picker->todayTextAttributes()
                : shownMonth                               ? _picker->textAttributes()
                                                           : _picker->altTextAttributes();
            if (text.background.isValid())
                painter.fillRect(cell.adjusted(4, 3, -4, -3), text.background);
            painter.setFont(text.font);
            painter.setPen(selected && !isToday ? colors.highlightedText().color() : text.foreground);
            painter.drawText(cell.adjusted(0, 0, -5, 0), int(text.alignment | Qt::AlignVCenter),
                QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')));
            if (calendar && (!_picker->isDefaultWeekDay(column) || !_picker->isDefaultDay(date)))
                mark(cell);
        }
    }
}

void KPCalendarGridView::mousePressEvent(QMouseEvent *event)
{
    if (!_picker || event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const int column = at.x() / cellWidth;
    const int row = at.y() / cellHeight;
    if (column < 0 || column >= calendarGridColumns || row < 0 || row >= calendarGridRows)
        return;
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        _picker->clean();
    if (row == 0)
        _picker->selectWeekday(column);
    else
        _picker->selectDate(_picker->dateAt(row - 1, column));
    Q_EMIT clicked();
}
