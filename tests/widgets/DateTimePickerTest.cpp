#include "dates/QNDateTimeFormatter.h"
#include "dates/QNGeologicalDateTime.h"
#include "platform/AlertPresenter.h"
#include "widgets/QNDateTimeCell.h"
#include "widgets/QNDateTimePicker.h"
#include "widgets/QNDateTimePickerWindow.h"
#include "widgets/QNFlexibleSlider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Records what the picker tells around an editing.
struct RecordingDelegate : QNDateTimePickerDelegate
{
    QStringList calls;
    QString valueAtEnd;
    void dateTimePickerWillBeginEditingForCell(QNDateTimePicker *, QNDateTimeCell *) override
    {
        calls << QStringLiteral("begin");
    }
    void dateTimePickerDidEndEditingForCell(QNDateTimePicker *, QNDateTimeCell *cell) override
    {
        calls << QStringLiteral("end");
        valueAtEnd = cell->stringValue();
    }
};

// A window with one date field, and the picker detached again afterwards.
class DateTimePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        window.resize(300, 60);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &r) {
            alerts << r.informativeText;
            return 0;
        });
    }
    void TearDown() override
    {
        picker()->endEditing();
        platform::AlertPresenter::setScriptedResponder({});
    }
    static QNDateTimePicker *picker() { return QNDateTimePicker::sharedPicker(); }
    static QNDateTime day(int year, int month, int day)
    {
        return QNDateTime::initWithYears(year, month, day);
    }
    void edit(QNDateTimeCell &cell, QNDateTimePickerDelegate *delegate = nullptr)
    {
        cell.editWithFrame(field->rect(), field, field, delegate);
    }
    std::optional<QNDateTime> valueOf(const QNDateTimeCell &cell)
    {
        if (!cell.objectValue().canConvert<QNDateTime>())
            return std::nullopt;
        return cell.objectValue().value<QNDateTime>();
    }

    QWidget window;
    QLineEdit *field = nullptr;
    QStringList alerts;
};

} // namespace

TEST_F(DateTimePickerTest, CellMakesItsFormatterOnceAndReadsTheFieldBackWhenEditingEnds)
{
    QNDateTimeCell cell;
    QNDateTimeFormatter &formatter = cell.dateFormatter();
    EXPECT_EQ(&formatter, &cell.dateFormatter());
    EXPECT_EQ(formatter.formatType(), QNDateTimeFormatter::CommonEra);
    EXPECT_EQ(formatter.dateResolution(), 2);

    cell.setObjectValue(QVariant::fromValue(day(2021, 6, 15)));
    RecordingDelegate delegate;
    struct Case
    {
        QString typed;
        QNDateTime expected;
    };
    const QString valid
        = formatter.editingStringForObjectValue(QVariant::fromValue(day(2022, 2, 3)));
    for (const Case &c : { Case { QStringLiteral("not a date"), day(2021, 6, 15) },
             Case { QString(), day(2021, 6, 15) }, Case { valid, day(2022, 2, 3) } }) {
        SCOPED_TRACE(c.typed.toStdString());
        delegate.calls.clear();
        edit(cell, &delegate);
        EXPECT_TRUE(picker()->isAttached());
        EXPECT_EQ(formatter.picker(), picker());
        field->setText(c.typed);
        cell.endEditing(field);
        EXPECT_FALSE(picker()->isAttached());
        EXPECT_EQ(formatter.picker(), nullptr);
        EXPECT_EQ(valueOf(cell), c.expected);
        // The delegate hears the end after the value was stored.
        EXPECT_EQ(delegate.calls, QStringList({ "begin", "end" }));
        EXPECT_EQ(delegate.valueAtEnd, cell.stringValue());
        EXPECT_FALSE(picker()->pickerWindow()->isVisible());
    }
}

TEST_F(DateTimePickerTest, PanelShowsWithoutTakingTheFieldsFocusAndNotForReadOnlyFields)
{
    QNDateTimeCell cell;
    edit(cell);
    QNDateTimePickerWindow *panel = picker()->pickerWindow();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(panel->parentWidget(), &window);
    EXPECT_EQ(QApplication::focusWidget(), field);
    // A cell without a value opens on today, in the calendar.
    EXPECT_EQ(picker()->currentView(), picker()->commonEraCalendar()->parentWidget());
    EXPECT_EQ(picker()->commonEraCalendar()->selectedDate(), QDate::currentDate());
    cell.endEditing(field);

    field->setReadOnly(true);
    cell.selectWithFrame(field->rect(), field, field, nullptr);
    EXPECT_TRUE(picker()->isAttached());
    EXPECT_FALSE(panel->isVisible());
}

TEST(DateTimePickerPlacementTest, CentresUnderTheCellFlipsAboveAndKeepsInside)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize panel(200, 100);
    struct Case
    {
        const char *name;
        QRect cell;
        QPoint origin;
    };
    const Case cases[] = {
        { "below, centred", QRect(400, 300, 100, 20), QPoint(350, 324) },
        { "no room below", QRect(400, 700, 100, 20), QPoint(350, 596) },
        { "left edge", QRect(0, 300, 40, 20), QPoint(4, 324) },
        { "right edge", QRect(960, 300, 40, 20), QPoint(796, 324) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QNDateTimePicker::panelFrame(c.cell, panel, screen), QRect(c.origin, panel));
    }
}

// A click on a day commits that day whatever the distance of the calendar's
// zone from GMT, with the time of day the date had.
TEST_F(DateTimePickerTest, ClickedDayIsTheDayShownEastAndWestOfGmt)
{
    struct Case
    {
        QByteArray zone;
        int resolution;
        QNDateTime before;
        QNDateTime expected;
    };
    const Case cases[] = {
        { "Pacific/Auckland", 2, day(2024, 3, 2), day(2024, 3, 10) },
        { "America/Los_Angeles", 5, QNDateTime::initWithYears(2024, 3, 2, 23, 30, 0),
            QNDateTime::initWithYears(2024, 3, 10, 23, 30, 0) },
        { "Asia/Tokyo", 5, QNDateTime::initWithYears(2024, 3, 2, 1, 15, 0),
            QNDateTime::initWithYears(2024, 3, 10, 1, 15, 0) },
    };
    const QTimeZone local = picker()->calendarTimeZone();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone.toStdString());
        picker()->setCalendarTimeZone(QTimeZone(c.zone));
        QNDateTimeCell cell;
        cell.dateFormatter().setDateResolution(c.resolution);
        cell.setObjectValue(QVariant::fromValue(c.before));
        edit(cell);
        QCalendarWidget *calendar = picker()->commonEraCalendar();
        calendar->setSelectedDate(QDate(2024, 3, 10));
        Q_EMIT calendar->clicked(QDate(2024, 3, 10));
        EXPECT_FALSE(picker()->isAttached());
        EXPECT_EQ(valueOf(cell), c.expected);
    }
    picker()->setCalendarTimeZone(local);
}

TEST_F(DateTimePickerTest, TaskDatesOutsideTheSchedulingRangeAreRefusedWithAMessage)
{
    struct Case
    {
        int type;
        QNDateTime typed;
        bool refused;
    };
    const Case cases[] = {
        { QNDateTimeFormatter::TaskDate, day(1983, 12, 31), true },
        { QNDateTimeFormatter::TaskDate, day(2050, 1, 1), true },
        { QNDateTimeFormatter::TaskDate, day(1984, 1, 1), false },
        { QNDateTimeFormatter::TaskManagementDate, day(2049, 12, 31), false },
        { QNDateTimeFormatter::TaskManagementDate, day(1900, 7, 1), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.description().toStdString());
        alerts.clear();
        QNDateTimeCell cell;
        cell.dateFormatter().setFormatType(c.type);
        cell.setObjectValue(QVariant::fromValue(day(2020, 5, 1)));
        edit(cell);
        // Typed as any date: the task formatter has no text for dates out of range.
        field->setText(
            QNDateTimeFormatter().editingStringForObjectValue(QVariant::fromValue(c.typed)));
        if (c.type == QNDateTimeFormatter::TaskManagementDate)
            EXPECT_EQ(picker()->previewText() == QNDateTimePicker::taskRangeMessage(), c.refused);
        EXPECT_EQ(picker()->taskCalendar()->minimumDate(), QDate(1984, 1, 1));
        EXPECT_EQ(picker()->taskCalendar()->maximumDate(), QDate(2049, 12, 31));
        cell.endEditing(field);
        EXPECT_EQ(valueOf(cell), c.refused ? day(2020, 5, 1) : c.typed);
        EXPECT_EQ(alerts,
            c.refused ? QStringList { QNDateTimePicker::taskRangeMessage() } : QStringList());
    }
}

TEST_F(DateTimePickerTest, HistoricDatesTakeTheirEraFromTheEraButtons)
{
    QNDateTimeCell cell;
    cell.dateFormatter().setFormatType(QNDateTimeFormatter::Historic);
    // Without a value the controls and preview stay empty.
    edit(cell);
    EXPECT_EQ(picker()->previewText(), QString());
    EXPECT_EQ(picker()->historicYearSlider()->parentWidget(), picker()->currentView());
    cell.endEditing(field);

    const QNDateTime ides = QNDateTime::dateWithTimeInterval(
        QNDateTime::calculateStdSecondsForYear(-44, 3, 15, 0, 0, 0));
    ASSERT_TRUE(ides.isBC());
    cell.setObjectValue(QVariant::fromValue(ides));
    edit(cell);
    EXPECT_TRUE(picker()->eraBCButton()->isChecked());
    // The era the date has already keeps its year.
    picker()->eraBCButton()->click();
    EXPECT_EQ(picker()->currentDate(), ides);
    picker()->eraADButton()->click();
    ASSERT_TRUE(picker()->currentDate());
    EXPECT_FALSE(picker()->currentDate()->isBC());
    EXPECT_EQ(picker()->currentDate()->year(), 44);
    picker()->eraBCButton()->click();
    EXPECT_EQ(picker()->currentDate(), ides);

    // Turning the day on turns the month on first.
    picker()->historicDayCheckBox()->click();
    picker()->historicMonthCheckBox()->click();
    EXPECT_FALSE(picker()->historicMonthCheckBox()->isChecked());
    picker()->historicDayCheckBox()->click();
    EXPECT_TRUE(picker()->historicMonthCheckBox()->isChecked());
    EXPECT_EQ(cell.dateFormatter().dateResolution(), 2);
}

namespace {

// Years, weeks and days are picked with flexible sliders: the track stands
// for a window of 100 around the value, so a click at its start moves the
// value back by less than that, whatever the whole range.
TEST_F(DateTimePickerTest, YearWeekAndDaySlidersMoveWithinAWindowAroundTheValue)
{
    const QNDateTime ides = QNDateTime::dateWithTimeInterval(
        QNDateTime::calculateStdSecondsForYear(-44, 3, 15, 0, 0, 0));
    const struct
    {
        QNDateTimeFormatter::FormatType type;
        double min, max;
        std::optional<QNDateTime> value;
        double shown;
    } cases[] = {
        { QNDateTimeFormatter::Historic, -9'999'999, 9999, ides, -44 },
        // Millions of years.
        { QNDateTimeFormatter::Geological, -20'000, 20'000,
            QNDateTime(QNGeologicalDateTime::initWithYears(-65'000'000)), -65 },
        { QNDateTimeFormatter::Weekly, 1, 520, std::nullopt, 0 },
        { QNDateTimeFormatter::Daily, 0, 3650, std::nullopt, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.type));
        QNDateTimeCell cell;
        cell.dateFormatter().setFormatType(c.type);
        if (c.value)
            cell.setObjectValue(QVariant::fromValue(*c.value));
        edit(cell);
        QNFlexibleSlider *slider = picker()->mainSlider();
        ASSERT_TRUE(slider);
        EXPECT_TRUE(slider->isFlexible());
        EXPECT_EQ(slider->minValue(), c.min);
        EXPECT_EQ(slider->maxValue(), c.max);
        if (c.value) {
            EXPECT_EQ(slider->doubleValue(), c.shown);
            const QString before = field->text();
            slider->resize(200, slider->sizeHint().height());
            QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(5, slider->height() / 2));
            EXPECT_LT(slider->doubleValue(), c.shown);
            EXPECT_GE(slider->doubleValue(), c.shown - 100);
            EXPECT_NE(field->text(), before);
        }
        cell.endEditing(field);
    }
}

} // namespace
