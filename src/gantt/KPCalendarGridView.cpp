/*
 * Shows a month page as seven rows of seven checkable buttons and turns clicks on them into
 * selections in a KPCalendarPicker. The picker holds the state: updateCells copies its dates,
 * colours and selection into the buttons, and runs on the picker's signals, after a click and
 * before painting. Mouse presses are caught by eventFilter, other activations arrive through the
 * buttons' clicked signal, and both end in calendarAction. The list of cells is in row order, and
 * the index arithmetic in cell and eventFilter depends on that.
 */
#include "gantt/KPCalendarGridView.h"

#include "dates/QNDateTimeKPTaskHelper.h"
#include "gantt/KPCalendarPicker.h"
#include "widgets/QNCustomButton.h"

#include <QDate>
#include <QMouseEvent>

namespace {

constexpr int calendarGridColumns = 7;
constexpr int calendarGridRows = 1 + KPCalendarPicker::weeks;

} // namespace

KPCalendarGridView::KPCalendarGridView(KPCalendarPicker *picker, QWidget *parent)
    : QNMatrix(parent)
    , _picker(picker)
{
    setObjectName(QStringLiteral("calendarGrid"));
    setIntercellSpacing(spacing);
    // The prototype's settings for every cell: a borderless toggle without
    // a mixed state, its title right-aligned.
    for (int row = 0; row < calendarGridRows; ++row) {
        for (int column = 0; column < calendarGridColumns; ++column) {
            auto *cell = new QNCustomButton(QStringLiteral("00"), this);
            cell->setCheckable(true);
            cell->setFlat(true);
            cell->setFocusPolicy(Qt::NoFocus);
            cell->setFixedSize(cellWidth, cellHeight);
            cell->setTitleAlignment(row == 0 ? Qt::AlignCenter : Qt::AlignRight);
            // Header tags run from 0 to 6 and day tags from 10 to 66, so no two cells share one:
            // row 2, column 3 gives 23.
            cell->setProperty("tag", row == 0 ? column : 10 * row + column);
            // The filter sees mouse events before the button does, which lets it keep a press from
            // toggling the cell.
            cell->installEventFilter(this);
            // A press by the keyboard or accessibility adds nothing to the selection.
            connect(cell, &QAbstractButton::clicked, this,
                [this, row, column] { calendarAction(row, column, {}); });
            addCell(cell, row, column);
            _cells.append(cell);
        }
    }
    setFixedSize(sizeHint());
    connect(picker, &KPCalendarPicker::changed, this, &KPCalendarGridView::updateCells);
    connect(picker, &KPCalendarPicker::selectionDidChange, this, &KPCalendarGridView::updateCells);
    // Must follow the loops: updateCells uses all 49 cells without checking for null.
    updateCells();
}

QSize KPCalendarGridView::sizeHint() const
{
    // Spacing counts only between cells: 7 * 19 + 6 * 1 = 139 wide and 7 * 18 + 6 * 1 = 132 high.
    return { calendarGridColumns * cellWidth + (calendarGridColumns - 1) * spacing,
        calendarGridRows * cellHeight + (calendarGridRows - 1) * spacing };
}

QNCustomButton *KPCalendarGridView::cell(int row, int column) const
{
    if (row < 0 || row >= calendarGridRows || column < 0 || column >= calendarGridColumns)
        return nullptr;
    // Row 2, column 3 is index 2 * 7 + 3 = 17, the order in which the constructor appended the
    // cells.
    return _cells.at(row * calendarGridColumns + column);
}

QRect KPCalendarGridView::cellRect(int row, int column) const
{
    // Row 2, column 3 starts at x = 3 * 20 = 60 and y = 2 * 19 = 38.
    return { column * (cellWidth + spacing), row * (cellHeight + spacing), cellWidth, cellHeight };
}

void KPCalendarGridView::updateCells()
{
    // Without a calendar there is nothing to show: the grid stays as it was.
    if (!_picker || !_picker->workCalendar())
        return;
    const KPCalendarNode *calendar = _picker->workCalendar();
    const QList<int> weekdays = _picker->selectedWeekdays();
    const QList<QNDateTime> dates = _picker->selectedDates();
    const QNDateTime now = QNDateTime::today();
    const QDate today(int(now.year()), int(now.month()), int(now.day()));
    const QColor exception = _picker->exceptionColor();
    const auto paint = [](QNCustomButton *cell, QFont font, const QColor &text) {
        // The page is measured in points of the screen, and so are its numbers:
        // a 12-point day number is 12 pixels high, as the 19-point cells are 19 wide.
        if (font.pointSizeF() > 0)
            font.setPixelSize(qRound(font.pointSizeF()));
        // Font and palette are set only when they differ. Setting them asks for a repaint, and
        // this code itself runs from paintEvent, so unconditional calls would keep the page
        // redrawing.
        if (cell->font() != font)
            cell->setFont(font);
        if (cell->palette().color(QPalette::ButtonText) != text) {
            QPalette colors = cell->palette();
            colors.setColor(QPalette::ButtonText, text);
            cell->setPalette(colors);
        }
    };

    QFont header = font();
    header.setBold(true);
    header.setPointSizeF(9);
    for (int column = 0; column < calendarGridColumns; ++column) {
        QNCustomButton *day = cell(0, column);
        // weekdayName is asked for 1 to 7, while the picker numbers the same week days 0 to 6.
        day->setText(QNDateTimeKPTaskHelper::weekdayName(column + 1).left(2).toUpper());
        paint(day, header, Qt::gray);
        day->setChecked(weekdays.contains(column));
        day->setMarkerColor(calendar && !_picker->isDefaultWeekDay(column) ? exception : QColor());
    }
    for (int week = 0; week < KPCalendarPicker::weeks; ++week) {
        for (int column = 0; column < calendarGridColumns; ++column) {
            QNCustomButton *day = cell(week + 1, column);
            const QNDateTime date = _picker->dateAt(week, column);
            const bool shownMonth
                = date.month() == _picker->currentMonth() && date.year() == _picker->currentYear();
            // Today falling among a neighbouring month's days on this page gets the grey
            // attributes, not the highlight.
            const bool isToday = shownMonth && date.year() == today.year()
                && date.month() == today.month() && date.day() == today.day();
            day->setProperty("date", QVariant::fromValue(date));
            // Padded to two digits: day 5 shows as 05.
            day->setText(QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')));
            day->setBackgroundColor(
                calendar && !calendar->isWorkingDay(date) ? _picker->noWorkColor() : QColor());
            const KPCalendarTextAttributes &text = isToday ? _picker->todayTextAttributes()
                : shownMonth                               ? _picker->textAttributes()
                                                           : _picker->altTextAttributes();
            paint(day, text.font, text.foreground);
            day->setTitleAlignment(text.alignment);
            day->setTitleBackground(text.background);
            // Dates selected through a click came from dateAt too, so they compare with the cell's
            // date like for like.
            day->setChecked(dates.contains(date));
            // Either difference is enough for the marker: the week day's default periods or the
            // periods of this one date.
            day->setMarkerColor(
                calendar && (!_picker->isDefaultWeekDay(column) || !_picker->isDefaultDay(date))
                    ? exception
                    : QColor());
        }
    }
}

void KPCalendarGridView::paintEvent(QPaintEvent *event)
{
    // The picker's colours are read as the page is drawn: a new one shows
    // with the next drawing.
    updateCells();
    QNMatrix::paintEvent(event);
}

bool KPCalendarGridView::eventFilter(QObject *watched, QEvent *event)
{
    const auto *day = qobject_cast<QNCustomButton *>(watched);
    const int index = day ? int(_cells.indexOf(day)) : -1;
    // Objects other than the grid's own cells have no index and get the base class's handling.
    if (index < 0)
        return QNMatrix::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click, so it has to choose as well.
    // Index 17 gives row 17 / 7 = 2 and column 17 % 7 = 3.
    case QEvent::MouseButtonDblClick: {
        // A click chooses at once, as the picker's selection says, not as
        // the cell would toggle itself.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            calendarAction(index / calendarGridColumns, index % calendarGridColumns,
                mouse->modifiers());
        // Swallowed for the other mouse buttons too. As the cell sees neither press nor release,
        // the mouse does not make it emit clicked, and calendarAction runs once per press.
        return true;
    }
    case QEvent::MouseButtonRelease:
        return true;
    default:
        return QNMatrix::eventFilter(watched, event);
    }
}

void KPCalendarGridView::calendarAction(int row, int column, Qt::KeyboardModifiers modifiers)
{
    if (!_picker)
        return;
    // A plain click replaces the selection, so the old one is dropped first. With Ctrl or Shift it
    // stays and the click adds to it; clicking a selected date again does not remove it.
    if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier)))
        _picker->clean();
    // Grid row 1 is the picker's week row 0, because the header takes row 0.
    if (row == 0)
        _picker->selectWeekday(column);
    else
        _picker->selectDate(_picker->dateAt(row - 1, column));
    // The cells show the picker's selection, whatever a press did to them.
    updateCells();
    // Also sent when a click with Ctrl or Shift hit a date that was already selected.
    Q_EMIT clicked();
}
