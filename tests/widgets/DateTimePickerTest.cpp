/*
 * Follows a date through its editing: a cell or field attaches the one shared picker to a line
 * edit, the picker's controls and typed text change the date, and the end of editing stores it in
 * the cell. The tests act on the picker's own calendars, sliders and boxes and compare the cell's
 * value, the field's text, the preview and the formatter's resolution. Since the picker is shared,
 * whatever a test attaches or changes on it must be undone before the next one. The fixture
 * detaches it, and answers alerts from a script so that no dialog blocks.
 */
#include "dates/QNDateTimeFormatter.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "dates/QNGeologicalDateTime.h"
#include "platform/AlertPresenter.h"
#include "widgets/QNDateTimeCell.h"
#include "widgets/QNDateTimeField.h"
#include "widgets/QNDateTimePicker.h"
#include "widgets/QNDateTimePickerWindow.h"
#include "widgets/QNFlexibleSlider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Records what the picker tells around an editing.
struct RecordingDelegate : QNDateTimePickerDelegate
{
    // One list for both callbacks, so that their order and number are checked together.
    QStringList calls;
    QString valueAtEnd;
    void dateTimePickerWillBeginEditingForCell(QNDateTimePicker *, QNDateTimeCell *) override
    {
        calls << QStringLiteral("begin");
    }
    void dateTimePickerDidEndEditingForCell(QNDateTimePicker *, QNDateTimeCell *cell) override
    {
        calls << QStringLiteral("end");
        // Read inside the callback on purpose: comparing it later with the cell shows whether the
        // value was already stored when the delegate was told.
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
        // Makes the window active without waiting for the window manager;
        // QApplication::focusWidget(), which several tests check, depends on it.
        QApplication::setActiveWindow(&window);
        field->setFocus();
        // Records the text of an alert and answers 0 at once. The lambda captures this, so
        // TearDown has to take it out before the fixture is gone.
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &r) {
            alerts << r.informativeText;
            return 0;
        });
    }
    void TearDown() override
    {
        // The picker outlives the fixture, so it has to let go of the field before the window
        // deletes it. This also covers a test that stopped early at a failed ASSERT.
        picker()->endEditing();
        platform::AlertPresenter::setScriptedResponder({});
    }
    static QNDateTimePicker *picker() { return QNDateTimePicker::sharedPicker(); }
    static QNDateTime day(int year, int month, int day)
    {
        return QNDateTime::initWithYears(year, month, day);
    }
    // The same line edit serves as the control and as its editor, so what a test types in field is
    // what the cell reads back.
    void edit(QNDateTimeCell &cell, QNDateTimePickerDelegate *delegate = nullptr)
    {
        cell.editWithFrame(field->rect(), field, field, delegate);
    }
    // Empty when the cell holds nothing that converts to a date. Tests assert on it before they
    // dereference it.
    std::optional<QNDateTime> valueOf(const QNDateTimeCell &cell)
    {
        if (!cell.objectValue().canConvert<QNDateTime>())
            return std::nullopt;
        return cell.objectValue().value<QNDateTime>();
    }

    QWidget window;
    // A child of window, which deletes it.
    QLineEdit *field = nullptr;
    QStringList alerts;
};

} // namespace

TEST_F(DateTimePickerTest, CellMakesItsFormatterOnceAndReadsTheFieldBackWhenEditingEnds)
{
    QNDateTimeCell cell;
    // The formatter is made on the first call and kept, so settings made through this reference
    // last for the life of the cell.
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
    // The text to type comes from the cell's own formatter, so the test does not depend on a
    // particular date format.
    const QString valid
        = formatter.editingStringForObjectValue(QVariant::fromValue(day(2022, 2, 3)));
    // Text that is no date, and empty text, keep the stored 15 June. The cases share one cell, so
    // the valid date has to come last: it changes the value the other two expect to find.
    for (const Case &c : { Case { QStringLiteral("not a date"), day(2021, 6, 15) },
             Case { QString(), day(2021, 6, 15) }, Case { valid, day(2022, 2, 3) } }) {
        SCOPED_TRACE(c.typed.toStdString());
        delegate.calls.clear();
        edit(cell, &delegate);
        EXPECT_TRUE(picker()->isAttached());
        // The formatter knows the picker just while editing lasts; the link is null again after
        // endEditing.
        EXPECT_EQ(formatter.picker(), picker());
        field->setText(c.typed);
        // Reads the typed text back, stores it if it is a date, and detaches the picker.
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

// A day clicked in the calendar, or Return, commits and leaves the focus in
// the field; a click in it, or a key that types, brings the picker back, and
// its preview follows the typing (it came back only when the focus left and
// returned).
TEST_F(DateTimePickerTest, AFieldTakesThePickerUpAgainWhereTheFocusStayed)
{
    auto *date = new QNDateTimeField(field);
    int edited = 0;
    QObject::connect(date, &QNDateTimeField::edited, [&edited] { ++edited; });
    date->beginEditing();
    ASSERT_TRUE(picker()->isAttached());
    QCalendarWidget *calendar = picker()->commonEraCalendar();
    calendar->setSelectedDate(QDate(2024, 3, 10));
    // Selecting a date in code does not emit clicked, and the commit hangs on that signal, so the
    // test emits it itself.
    Q_EMIT calendar->clicked(QDate(2024, 3, 10));
    EXPECT_FALSE(picker()->isAttached());
    EXPECT_EQ(edited, 1);
    // Everything below rests on the focus staying in the field: no focus event will come to bring
    // the picker back.
    ASSERT_EQ(QApplication::focusWidget(), field);
    const QString committed = field->text();
    ASSERT_FALSE(committed.isEmpty());

    // Clicks 4 pixels from the right end. The picker returns but the committed text has to stay as
    // it was.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, field->height() / 2));
    EXPECT_TRUE(picker()->isAttached());
    EXPECT_TRUE(picker()->pickerWindow()->isVisible());
    EXPECT_EQ(field->text(), committed);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(picker()->isAttached());
    // Return commits although the text is unchanged, so edited counts finished edits, not changes.
    EXPECT_EQ(edited, 2);

    const QNDateTimeFormatter formatter;
    // With the text selected, the first key replaces it, and that key alone has to attach the
    // picker again.
    field->selectAll();
    QTest::keyClicks(
        field, formatter.editingStringForObjectValue(QVariant::fromValue(day(2025, 6, 5))));
    EXPECT_TRUE(picker()->isAttached());
    // The text is typed in its editing form, while the preview shows the same date in its display
    // form.
    EXPECT_EQ(picker()->previewText(),
        formatter.stringForObjectValue(QVariant::fromValue(day(2025, 6, 5))));
    // Gone before the count it tells: the field's end would tell it again.
    delete date;
}

TEST_F(DateTimePickerTest, PanelShowsWithoutTakingTheFieldsFocusAndNotForReadOnlyFields)
{
    QNDateTimeCell cell;
    edit(cell);
    QNDateTimePickerWindow *panel = picker()->pickerWindow();
    EXPECT_TRUE(panel->isVisible());
    // These flags and the attribute work together: the panel appears beside the field without
    // becoming the active window, so typing continues in the field.
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    // As a child of the field's window the panel stays above it.
    EXPECT_EQ(panel->parentWidget(), &window);
    EXPECT_EQ(QApplication::focusWidget(), field);
    // A cell without a value opens on today, in the calendar.
    EXPECT_EQ(picker()->currentView(), picker()->commonEraCalendar()->parentWidget());
    EXPECT_EQ(picker()->commonEraCalendar()->selectedDate(), QDate::currentDate());
    cell.endEditing(field);

    field->setReadOnly(true);
    // A read-only field still attaches the picker, but the panel is not brought up for it.
    cell.selectWithFrame(field->rect(), field, field, nullptr);
    EXPECT_TRUE(picker()->isAttached());
    EXPECT_FALSE(panel->isVisible());
}

// Pure arithmetic on rectangles, without the fixture, so that the result does not depend on the
// real screen.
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
    // A cell at x 400, 100 wide, has its centre at 450, so a 200 wide panel starts at 350, and 4
    // below the cell at 300 + 20 + 4 = 324. At y 700 the panel would end at 824, past 800, so it
    // goes above: 700 - 100 - 4 = 596. At the sides the centred positions -80 and 880 are held 4
    // inside the screen, at 4 and 796.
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
    // The times lie close to midnight, where going through GMT lands on another day: 23:30 on 2
    // March in Los Angeles is 07:30 on the 3rd in GMT, and 01:15 in Tokyo is still the 1st. In Los
    // Angeles 10 March 2024 is also the day the clocks change.
    const Case cases[] = {
        { "Pacific/Auckland", 2, day(2024, 3, 2), day(2024, 3, 10) },
        { "America/Los_Angeles", 5, QNDateTime::initWithYears(2024, 3, 2, 23, 30, 0),
            QNDateTime::initWithYears(2024, 3, 10, 23, 30, 0) },
        { "Asia/Tokyo", 5, QNDateTime::initWithYears(2024, 3, 2, 1, 15, 0),
            QNDateTime::initWithYears(2024, 3, 10, 1, 15, 0) },
    };
    // The zone belongs to the shared picker, so it is kept here and put back after the loop.
    const QTimeZone local = picker()->calendarTimeZone();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone.toStdString());
        picker()->setCalendarTimeZone(QTimeZone(c.zone));
        QNDateTimeCell cell;
        // Resolution 5 holds the time down to the second; with 2 the cell holds the date alone.
        cell.dateFormatter().setDateResolution(c.resolution);
        cell.setObjectValue(QVariant::fromValue(c.before));
        edit(cell);
        QCalendarWidget *calendar = picker()->commonEraCalendar();
        calendar->setSelectedDate(QDate(2024, 3, 10));
        Q_EMIT calendar->clicked(QDate(2024, 3, 10));
        // The click has ended the editing by itself, so the loop needs no endEditing.
        EXPECT_FALSE(picker()->isAttached());
        EXPECT_EQ(valueOf(cell), c.expected);
    }
    picker()->setCalendarTimeZone(local);
}

// The preview says why; the field's owner, which reads the text, refuses
// it: the picker asks nothing itself, so nothing is asked twice.
TEST_F(DateTimePickerTest, TaskDatesOutsideTheSchedulingRangeAreNeverStored)
{
    struct Case
    {
        int type;
        QNDateTime typed;
        bool refused;
    };
    // The range runs from 1 January 1984 to 31 December 2049, both included. Three cases sit on
    // the limits or one day outside them, for both task types.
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
        // For this type the preview shows the range message exactly when the date is refused.
        if (c.type == QNDateTimeFormatter::TaskManagementDate)
            EXPECT_EQ(
                picker()->previewText() == QNDateTimeKPTaskHelper::taskRangeMessage(), c.refused);
        EXPECT_EQ(picker()->taskCalendar()->minimumDate(), QDate(1984, 1, 1));
        EXPECT_EQ(picker()->taskCalendar()->maximumDate(), QDate(2049, 12, 31));
        cell.endEditing(field);
        // A refused date leaves the 2020 value in place; an accepted one replaces it.
        EXPECT_EQ(valueOf(cell), c.refused ? day(2020, 5, 1) : c.typed);
        // The fixture's responder would have recorded an alert, so the empty list shows that the
        // picker raised none.
        EXPECT_EQ(alerts, QStringList());
    }
}

TEST_F(DateTimePickerTest, HistoricDatesTakeTheirEraFromTheEraButtons)
{
    QNDateTimeCell cell;
    cell.dateFormatter().setFormatType(QNDateTimeFormatter::Historic);
    // Without a value the controls and preview stay empty.
    edit(cell);
    EXPECT_EQ(picker()->previewText(), QString());
    // The slider always exists; being a direct child of the current view shows that the historic
    // page was chosen, even without a value.
    EXPECT_EQ(picker()->historicYearSlider()->parentWidget(), picker()->currentView());
    cell.endEditing(field);

    // A negative year gives a date before Christ, here in the year 44 BC.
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
    // Changing the era keeps the number of the year and flips its side: -44 becomes 44.
    EXPECT_EQ(picker()->currentDate()->year(), 44);
    picker()->eraBCButton()->click();
    // Going back yields the very same date, so the month and day survived both switches.
    EXPECT_EQ(picker()->currentDate(), ides);

    // Turning the day on turns the month on first.
    picker()->historicDayCheckBox()->click();
    picker()->historicMonthCheckBox()->click();
    EXPECT_FALSE(picker()->historicMonthCheckBox()->isChecked());
    // A day cannot stand without its month: this one click checks both boxes and leaves the
    // resolution at 2.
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
    // Limits and shown values are in the slider's own unit: years for historic dates, millions of
    // years for geological ones, so -65'000'000 shows as -65. Weekly and daily dates have no value
    // here, and just their limits are checked.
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
            // A fixed width of 200 puts the click at x 5 close to the start of the track, whatever
            // the layout gave the slider.
            slider->resize(200, slider->sizeHint().height());
            QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(5, slider->height() / 2));
            EXPECT_LT(slider->doubleValue(), c.shown);
            // The track spans 100, so from -44 the click lands below -44 but not below -144. Over
            // the full historic range the same pixel would jump back by millions of years.
            EXPECT_GE(slider->doubleValue(), c.shown - 100);
            // Moving the slider writes through to the field at once, before the editing ends.
            EXPECT_NE(field->text(), before);
        }
        cell.endEditing(field);
    }
}

} // namespace

namespace {

// Looks a control up by object name in the whole picker window, so it also finds those on pages
// that are not showing. The failed EXPECT does not stop the test; callers have to assert on the
// pointer before using it.
template <typename Control> Control *pickerControl(const char *name)
{
    Control *control = QNDateTimePicker::sharedPicker()->pickerWindow()->findChild<Control *>(
        QLatin1String(name));
    EXPECT_TRUE(control) << name;
    return control;
}

// Weekly and daily dates are picked down to the second: the check boxes
// set how much of the date the field holds, and the sliders of the parts it
// does not hold stay off.
TEST_F(DateTimePickerTest, WeeklyAndDailyDatesTakeADayAndATimeFromTheirSliders)
{
    QNDateTimeCell weekly;
    weekly.dateFormatter().setFormatType(QNDateTimeFormatter::Weekly);
    // For weekly dates 0 holds the week alone, 1 adds the day and 2 the hour. The boxes below
    // climb these steps one at a time.
    weekly.dateFormatter().setDateResolution(0);
    weekly.setObjectValue(QVariant::fromValue(QNDateTime::initWithWeeks(3, 0)));
    edit(weekly);
    auto *dayBox = pickerControl<QCheckBox>("wkDayCheckBox");
    auto *daySlider = pickerControl<QSlider>("wkDaySlider");
    auto *timeBox = pickerControl<QCheckBox>("wkTimeCheckBox");
    auto *hour = pickerControl<QSlider>("wkHourSlider");
    auto *minute = pickerControl<QSlider>("wkMinuteSlider");
    ASSERT_TRUE(dayBox && daySlider && timeBox && hour && minute);
    // Proves that the slider found by name is on the page now showing.
    EXPECT_EQ(daySlider->parentWidget(), picker()->currentView());
    EXPECT_FALSE(dayBox->isChecked());
    EXPECT_FALSE(daySlider->isEnabled());
    dayBox->click();
    EXPECT_EQ(weekly.dateFormatter().dateResolution(), 1);
    EXPECT_TRUE(daySlider->isEnabled());
    // The day box turns on the day slider and nothing finer.
    EXPECT_FALSE(hour->isEnabled());
    daySlider->setValue(2);
    timeBox->click();
    EXPECT_EQ(weekly.dateFormatter().dateResolution(), 2);
    EXPECT_TRUE(hour->isEnabled());
    // Resolution 2 ends at the hour, so minutes stay off and the preview below reads 09:00.
    EXPECT_FALSE(minute->isEnabled());
    hour->setValue(9);
    EXPECT_TRUE(picker()->previewText().contains(QStringLiteral("09:00")))
        << picker()->previewText().toStdString();
    weekly.endEditing(field);
    ASSERT_TRUE(valueOf(weekly));
    // Week 3 was there before the edit; day and hour came from the sliders. All three in the
    // result show that setting one part keeps the others.
    EXPECT_EQ(valueOf(weekly)->week(), 3);
    EXPECT_EQ(valueOf(weekly)->day(), 2);
    EXPECT_EQ(valueOf(weekly)->hour(), 9);

    // Opening on a date with a time shows the time box on.
    edit(weekly);
    // The controls found during the first edit are used again, so the picker's pages have to
    // survive being detached.
    EXPECT_TRUE(timeBox->isChecked());
    EXPECT_EQ(hour->value(), 9);
    timeBox->click();
    // Taking the time off goes back one step to the day, not to the week alone.
    EXPECT_EQ(weekly.dateFormatter().dateResolution(), 1);
    EXPECT_FALSE(hour->isEnabled());
    weekly.endEditing(field);

    QNDateTimeCell daily;
    daily.dateFormatter().setFormatType(QNDateTimeFormatter::Daily);
    // Daily dates have no separate step for a day within a week, so the time box leads straight
    // from 0 to 1.
    daily.dateFormatter().setDateResolution(0);
    daily.setObjectValue(QVariant::fromValue(QNDateTime::initWithDays(10)));
    edit(daily);
    auto *dailyTime = pickerControl<QCheckBox>("dlTimeCheckBox");
    auto *dailyHour = pickerControl<QSlider>("dlHourSlider");
    ASSERT_TRUE(dailyTime && dailyHour);
    EXPECT_EQ(dailyHour->parentWidget(), picker()->currentView());
    EXPECT_FALSE(dailyHour->isEnabled());
    dailyTime->click();
    EXPECT_EQ(daily.dateFormatter().dateResolution(), 1);
    dailyHour->setValue(8);
    EXPECT_TRUE(picker()->previewText().contains(QStringLiteral("08:00")))
        << picker()->previewText().toStdString();
    daily.endEditing(field);
    ASSERT_TRUE(valueOf(daily));
    EXPECT_EQ(valueOf(daily)->day(), 10);
    EXPECT_EQ(valueOf(daily)->hour(), 8);
}

// The scale of the geological slider is chosen from the date on opening and
// can be changed: the slider then counts, and the stepper steps, in it.
TEST_F(DateTimePickerTest, GeologicalYearsArePickedInThousandsOrMillions)
{
    // Stores the geological type itself, not wrapped in the general date; the cell has to accept
    // it as it is.
    const auto geological = [](qint64 years) {
        return QVariant::fromValue(QNGeologicalDateTime::initWithYears(years));
    };
    QNDateTimeCell cell;
    cell.dateFormatter().setFormatType(QNDateTimeFormatter::Geological);
    cell.setObjectValue(geological(500'000));
    edit(cell);
    auto *thousands = pickerControl<QAbstractButton>("glScaleThousands");
    auto *millions = pickerControl<QAbstractButton>("glScaleMillions");
    auto *up = pickerControl<QAbstractButton>("glYearStepperUp");
    ASSERT_TRUE(thousands && millions && up);
    EXPECT_TRUE(thousands->isChecked());
    // 500'000 years open in thousands, as 500. The limit of 20'000'000 thousands is the same span
    // as the 20'000 millions of the other scale.
    EXPECT_EQ(picker()->mainSlider()->doubleValue(), 500);
    EXPECT_EQ(picker()->mainSlider()->maxValue(), 20'000'000);
    cell.endEditing(field);

    cell.setObjectValue(geological(-65'000'000));
    edit(cell);
    EXPECT_TRUE(millions->isChecked());
    EXPECT_EQ(picker()->mainSlider()->doubleValue(), -65);
    const QString inMillions = picker()->previewText();
    // Only the unit changes: the date stays 65 million years back and the slider counts it as
    // -65'000.
    thousands->click();
    EXPECT_EQ(cell.dateFormatter().yearScale(), 3);
    EXPECT_EQ(picker()->mainSlider()->maxValue(), 20'000'000);
    EXPECT_EQ(picker()->mainSlider()->doubleValue(), -65'000);
    EXPECT_NE(picker()->previewText(), inMillions);
    up->click();
    ASSERT_TRUE(picker()->currentDate());
    // One step is one unit of the chosen scale, here 1000 years: -65'000'000 + 1000 = -64'999'000.
    // In millions the same click would have given -64'000'000.
    EXPECT_EQ(picker()->currentDate()->year(), -64'999'000);
    cell.endEditing(field);
    ASSERT_TRUE(valueOf(cell));
    EXPECT_EQ(valueOf(cell)->year(), -64'999'000);

    // No step beyond the oldest year there is.
    cell.setObjectValue(geological(QNDateTimeFormatter::GeologicalMaxYear));
    edit(cell);
    const QString before = field->text();
    up->click();
    // The value is already at the limit, so an unchanged text shows that the step was ignored.
    EXPECT_EQ(field->text(), before);
    cell.endEditing(field);
}

// A task date can be picked with or without its time of day; the switch
// button changes the calendar and what the field holds.
TEST_F(DateTimePickerTest, TaskDatesSwitchBetweenTheDateAloneAndTheDateWithItsTime)
{
    QNDateTimeCell cell;
    cell.dateFormatter().setFormatType(QNDateTimeFormatter::TaskManagementDate);
    cell.dateFormatter().setDateResolution(2);
    cell.setObjectValue(QVariant::fromValue(day(2026, 3, 2)));
    edit(cell);
    // Searches the current view anew on each call, because switching changes which view that is.
    // It needs no capture, as picker() is static.
    const auto switchButton = [] {
        return picker()->currentView()->findChild<QAbstractButton *>(
            QStringLiteral("taskSwitchViewButton"));
    };
    auto *time = pickerControl<QTimeEdit>("taskTimeTMTimeEdit");
    ASSERT_TRUE(switchButton() && time);
    // The time edit exists from the start but lies outside the view that shows the date alone, so
    // its ancestry tells which of the two views is up.
    EXPECT_FALSE(picker()->currentView()->isAncestorOf(time));
    switchButton()->click();
    EXPECT_EQ(cell.dateFormatter().dateResolution(), 5);
    EXPECT_TRUE(picker()->currentView()->isAncestorOf(time));
    // Changes the hour and minute of the picker's date at once and leaves its day at 2.
    time->setTime(QTime(9, 30));
    ASSERT_TRUE(picker()->currentDate());
    EXPECT_EQ(picker()->currentDate()->hour(), 9);
    EXPECT_EQ(picker()->currentDate()->minute(), 30);
    EXPECT_EQ(picker()->currentDate()->day(), 2);
    cell.endEditing(field);
    ASSERT_TRUE(valueOf(cell));
    EXPECT_EQ(valueOf(cell)->minute(), 30);

    // It opens with the time shown, and goes back to the date alone.
    edit(cell);
    EXPECT_TRUE(picker()->currentView()->isAncestorOf(time));
    switchButton()->click();
    EXPECT_EQ(cell.dateFormatter().dateResolution(), 2);
    EXPECT_FALSE(picker()->currentView()->isAncestorOf(time));
    cell.endEditing(field);
    ASSERT_TRUE(valueOf(cell));
    // Going back to resolution 2 drops the time, so the stored 09:30 becomes hour 0, while the day
    // is kept.
    EXPECT_EQ(valueOf(cell)->hour(), 0);
    EXPECT_EQ(valueOf(cell)->day(), 2);
}

} // namespace
