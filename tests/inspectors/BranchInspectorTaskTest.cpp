/*
 * Drives the branch inspector's date, completion, priority, duration and resource controls and
 * checks what ends up in the topics. A test sets the document's time scale where it matters,
 * selects the fixture's topics a and b, acts on the pane or on its real widgets, and then reads
 * the topics or the pane again. Where real widgets are used, leaving a field is what commits its
 * value, so focus changes and turns of the event loop are part of the steps. Typed dates are made
 * by the same formatter class the fields use, and moments are compared through their base seconds.
 */
#include "BranchInspectorTestSupport.h"

#include "dates/QNDateTimeFormatter.h"
#include "model/KPDocumentLayout.h"
#include "platform/AlertPresenter.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "scheduling/nodes/KPWeekDayNode.h"
#include "widgets/QNDateTimeField.h"
#include "widgets/QNDateTimePicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>
#include <QTimeEdit>

namespace {

using branchinspectortest::BranchInspectorTest;

// What a user types into a date field for the date.
QString typed(const QNDateTime &date, int formatType)
{
    // The caller passes the format type of the field under test, so the text has the form which
    // that field expects in its document type.
    QNDateTimeFormatter formatter;
    formatter.setFormatType(formatType);
    formatter.setDateResolution(2);
    return formatter.editingStringForObjectValue(QVariant::fromValue(date));
}

::testing::AssertionResult sameMoment(
    const std::optional<QNDateTime> &date, const QNDateTime &expected)
{
    // The date has to be checked first, since reading an empty optional is undefined. A missing
    // date then fails with a message of its own.
    if (!date)
        return ::testing::AssertionFailure() << "no date";
    if (date->baseSeconds() != expected.baseSeconds())
        return ::testing::AssertionFailure() << date->description().toStdString() << " is not "
                                             << expected.description().toStdString();
    return ::testing::AssertionSuccess();
}

QNDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QNDateTime::initWithYears(year, month, day, hour, minute, 0);
}

// Topic a ends on 3 March at 10:00 and b is given no end. Moving both begins to 5 March passes a's
// end, so the end is set to the new begin, and b has the same end afterwards.
TEST_F(BranchInspectorTest, TaskManagementBeginAfterTheEndMovesTheEnd)
{
    node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    a->setBeginDate(at(2026, 3, 2, 9, 30));
    a->setStartFormatResolution(5);
    a->setEndDate(at(2026, 3, 3, 10, 0));
    a->setEndFormatResolution(5);
    b->setBeginDate(at(2026, 3, 2, 9, 30));
    b->setStartFormatResolution(5);
    selectNodes({ a.get(), b.get() });

    // The time box is on: the typed day takes the current time of day.
    pane->beginDateAction(typed(at(2026, 3, 5), QNDateTimeFormatter::TaskManagementDate));
    for (KPBranchNode *branch : { a.get(), b.get() }) {
        ASSERT_TRUE(branch->beginDate());
        EXPECT_TRUE(sameMoment(branch->beginDate(), at(2026, 3, 5, 9, 30)));
        ASSERT_TRUE(branch->endDate());
        EXPECT_TRUE(sameMoment(branch->endDate(), at(2026, 3, 5, 9, 30)));
    }

    // An end before the begin moves the begin, keeping the end's time of day.
    pane->endDateAction(typed(at(2026, 3, 1), QNDateTimeFormatter::TaskManagementDate));
    // The end stood at 5 March 9:30 after the first step, so the typed 1 March becomes 1 March
    // 9:30. That lies before the begin, which is pulled back to the same moment.
    EXPECT_TRUE(sameMoment(a->endDate(), at(2026, 3, 1, 9, 30)));
    EXPECT_TRUE(sameMoment(a->beginDate(), at(2026, 3, 1, 9, 30)));

    // An entry that cannot be read changes nothing.
    pane->beginDateAction(QStringLiteral("not a date"));
    EXPECT_TRUE(sameMoment(a->beginDate(), at(2026, 3, 1, 9, 30)));
}

// Tabbing or clicking through a time box of a task-management document ends
// its editing, whether or not the time was touched.
TEST_F(BranchInspectorTest, PassingThroughATimeBoxChangesNoDate)
{
    node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    // The two topics differ in all their days and times. A value written from one topic to the
    // other would therefore show up in the comparisons below.
    const QNDateTime dates[2][2] = { { at(2026, 3, 2, 9, 30), at(2026, 3, 6, 17, 0) },
        { at(2026, 3, 4, 14, 0), at(2026, 3, 9, 12, 0) } };
    for (int i = 0; i < 2; ++i) {
        KPBranchNode *branch = i == 0 ? a.get() : b.get();
        branch->setBeginDate(dates[i][0]);
        branch->setStartFormatResolution(5);
        branch->setEndDate(dates[i][1]);
        branch->setEndFormatResolution(5);
    }
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->window()->activateWindow();
    manager->setActiveInspectorType(0);
    windowtest::pauseBetweenEdits();
    // Setting up the dates may have recorded undo steps. With the stack emptied after the pause, a
    // step found later must come from passing through the boxes.
    node()->undoManager()->removeAllActions();
    const auto timeBox = [](const char *name) -> QTimeEdit * {
        for (QWidget *widget : QApplication::allWidgets()) {
            // Takes the visible widget of that name, because a hidden one may carry the same name.
            // The result is null if none is shown or if the match is no QTimeEdit.
            if (widget->objectName() == QLatin1String(name) && widget->isVisible())
                return qobject_cast<QTimeEdit *>(widget);
        }
        return nullptr;
    };
    QWidget *map = controller->window()->centralWidget();

    // The second round is the harder one: the box shows a's 9:30 while b begins at 14:00, so
    // committing the untouched box would overwrite b's time.
    for (const QList<KPNode *> &selection :
        { QList<KPNode *> { a.get() }, QList<KPNode *> { a.get(), b.get() } }) {
        SCOPED_TRACE(selection.size());
        selectNodes(selection);
        // Gives the event loop time to bring the pane up to date with the selection before its
        // widgets are looked up.
        QTest::qWait(200);
        // Both show the first topic's times.
        for (const auto &[name, shown] : { std::pair("beginTimeField", QTime(9, 30)),
                 std::pair("endTimeField", QTime(17, 0)) }) {
            QTimeEdit *time = timeBox(name);
            ASSERT_TRUE(time && time->isEnabled()) << name;
            EXPECT_EQ(time->time(), shown) << name;
            time->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(time->hasFocus());
            // Moving the focus to the map ends the editing of the time box, which is the moment
            // when a value would be applied.
            map->setFocus(Qt::TabFocusReason);
        }
        windowtest::pauseBetweenEdits();
        for (int i = 0; i < 2; ++i) {
            KPBranchNode *branch = i == 0 ? a.get() : b.get();
            EXPECT_TRUE(sameMoment(branch->beginDate(), dates[i][0]));
            EXPECT_TRUE(sameMoment(branch->endDate(), dates[i][1]));
        }
        // Writing the same date again would pass the comparisons above but could leave an undo
        // step, so the stack is checked as well.
        EXPECT_FALSE(node()->undoManager()->canUndo());
    }

    // A time the user sets is applied.
    selectNodes({ a.get() });
    QTest::qWait(200);
    QTimeEdit *begin = timeBox("beginTimeField");
    ASSERT_TRUE(begin);
    begin->setFocus(Qt::TabFocusReason);
    // The time is changed while the box has the focus and applied when the map takes it. The day
    // stays: 2 March 9:30 becomes 2 March 11:15.
    begin->setTime(QTime(11, 15));
    map->setFocus(Qt::TabFocusReason);
    windowtest::pauseBetweenEdits();
    EXPECT_TRUE(sameMoment(a->beginDate(), at(2026, 3, 2, 11, 15)));
    EXPECT_TRUE(node()->undoManager()->canUndo());
}

// A task-management topic given a start or due date by its box gets the
// user's today, not GMT's.
TEST_F(BranchInspectorTest, ADateBoxTickedGivesTheUsersToday)
{
    node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->window()->activateWindow();
    manager->setActiveInspectorType(0);
    selectNodes({ a.get() });
    QTest::qWait(200);
    const QDate local = QDate::currentDate();
    for (const char *title : { "Start date", "Due date" }) {
        SCOPED_TRACE(title);
        QCheckBox *box = nullptr;
        // Keeps the visible check box whose text is the title and passes over hidden ones. If
        // there is none, box stays null and the assertion stops the round.
        for (QCheckBox *each : controller->window()->findChildren<QCheckBox *>())
            box = each->isVisible() && each->text() == QLatin1String(title) ? each : box;
        ASSERT_TRUE(box);
        box->click();
        const auto date
            = QLatin1String(title) == QLatin1String("Start date") ? a->beginDate() : a->endDate();
        ASSERT_TRUE(date);
        // Compares the calendar day alone, as the time of day given to the topic is not what this
        // test is about.
        EXPECT_EQ(QDate(int(date->year()), int(date->month()), int(date->day())), local);
        QTest::qWait(200);
    }
}

TEST_F(BranchInspectorTest, DateFieldsShowMultipleValues)
{
    // Just a gets a date, so the selection mixes a dated topic with an undated one, and that
    // counts as multiple values.
    a->setBeginDate(at(2026, 3, 2));
    selectNodes({ a.get(), b.get() });
    EXPECT_EQ(pane->beginDateField().placeholder, QStringLiteral("Multiple Values"));
    EXPECT_TRUE(pane->beginDateField().editable);
    EXPECT_TRUE(pane->beginDateField().text.isEmpty());

    selectNodes({ b.get() });
    EXPECT_TRUE(pane->beginDateField().placeholder.isEmpty());
    EXPECT_FALSE(pane->endDateField().editable);
}

TEST_F(BranchInspectorTest, DateFieldsTakeTheDateThePickerWrites)
{
    selectNodes({ b.get() });
    // The pane keeps the sections it does not show in a hidden holder.
    QLineEdit *field = nullptr;
    // allWidgets() is used because it also returns widgets that are not shown, which a search
    // limited to visible ones would miss.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1String("beginDateField"))
            field = qobject_cast<QLineEdit *>(widget);
    }
    ASSERT_NE(field, nullptr);
    auto *date = field->findChild<QNDateTimeField *>();
    ASSERT_NE(date, nullptr);
    // Passing through the empty field of an undated topic dates nothing,
    // though the picker opens on today.
    date->beginEditing();
    date->endEditing();
    EXPECT_FALSE(b->beginDate());
    // Passing through must not create task data either, so the topic is asked for its task node as
    // well as for its date.
    EXPECT_FALSE(b->taskNode());

    // What the field's focus does when the pane shows its dates.
    date->beginEditing();
    // One picker is shared by the date fields and attaches to the field being edited. The
    // assertion comes first because currentCell() is used right after it.
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    ASSERT_TRUE(picker->isAttached());
    EXPECT_EQ(picker->currentCell()->dateFormatter().formatType(),
        pane->dateFieldFormatter(false).formatType());

    // A control of the picker writes the date; ending the editing applies it.
    picker->updateEditorWithDate(at(2026, 5, 14));
    date->endEditing();
    EXPECT_FALSE(picker->isAttached());
    ASSERT_TRUE(b->beginDate());
    EXPECT_EQ(b->beginDate()->year(), 2026);
    EXPECT_EQ(b->beginDate()->month(), 5);
    EXPECT_EQ(b->beginDate()->day(), 14);
    // The picker's panel is made on first use; it goes with the test.
    delete picker->pickerWindow();
}

// A weekly document's topic date is picked with the weekly controls: the
// day and the time of day the picker adds are the topic's.
TEST_F(BranchInspectorTest, WeeklyDatesTakeTheDayAndTimeOfThePickersSliders)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    node()->setTimeScaleType(KPDocumentTimeScaleWeekly);
    // Starts in week 3 with a resolution of 0. The picker adds a day and a time of day, and the
    // week must come through unchanged.
    b->setBeginDate(QNDateTime::initWithWeeks(3, 0));
    b->setStartFormatResolution(0);
    manager->setActiveInspectorType(0);
    selectNodes({ b.get() });
    ASSERT_TRUE(pane->isApplicable());
    QWidget *view = pane->inspectorView();
    ASSERT_TRUE(view);
    pane->updateControls();
    QNDateTimeField *date = nullptr;
    for (QLineEdit *field : view->findChildren<QLineEdit *>(QStringLiteral("beginDateField"))) {
        // isVisibleTo() asks whether the field would show if the view did, so it picks the field
        // of the section in use even where the view itself is not on screen.
        if (field->isVisibleTo(view))
            date = field->findChild<QNDateTimeField *>();
    }
    ASSERT_NE(date, nullptr);
    date->beginEditing();
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    ASSERT_TRUE(picker->isAttached());
    QWidget *controls = picker->currentView();
    auto *dayBox = controls->findChild<QCheckBox *>(QStringLiteral("wkDayCheckBox"));
    auto *day = controls->findChild<QSlider *>(QStringLiteral("wkDaySlider"));
    auto *timeBox = controls->findChild<QCheckBox *>(QStringLiteral("wkTimeCheckBox"));
    auto *hour = controls->findChild<QSlider *>(QStringLiteral("wkHourSlider"));
    ASSERT_TRUE(dayBox && day && timeBox && hour);
    EXPECT_TRUE(picker->pickerWindow()->isVisible());
    // Each box is ticked before its slider is moved, as a user would do it: first the day, then
    // the time of day. The topic is not read until endEditing() has applied the result.
    dayBox->click();
    day->setValue(4);
    timeBox->click();
    hour->setValue(14);
    date->endEditing();
    EXPECT_FALSE(picker->isAttached());
    ASSERT_TRUE(b->beginDate());
    EXPECT_EQ(b->beginDate()->week(), 3);
    EXPECT_EQ(b->beginDate()->day(), 4);
    EXPECT_EQ(b->beginDate()->hour(), 14);
    // The topic keeps the day and time it was given, and the field shows them.
    EXPECT_EQ(b->startFormatResolution(), 2);
    pane->updateControls();
    EXPECT_EQ(date->field()->text(), pane->beginDateField().text);
    EXPECT_TRUE(date->field()->text().contains(QStringLiteral("14:00")))
        << date->field()->text().toStdString();
    // The panel belongs to the shared picker and not to this window, so it is removed here rather
    // than left for the next test.
    delete picker->pickerWindow();
}

TEST_F(BranchInspectorTest, ProjectEndSnapsToTheWorkingEndOrIsRefused)
{
    // An end typed as a bare day is moved to the end of that day's working time. An end before the
    // begin is turned down with an alert, and the topic keeps the end it had.
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    auto *project = qobject_cast<KPProjectNode *>(node()->project());
    ASSERT_TRUE(project);
    project->setProjectStartDate(at(2026, 3, 2, 8, 0));
    b->setBeginDate(at(2026, 3, 4, 8, 0));
    selectNodes({ b.get() });
    int alerts = 0;
    // Answers alerts in place of a user and counts them, so the test does not wait on a dialog.
    platform::AlertPresenter::setScriptedResponder(
        [&alerts](const platform::AlertRequest &request) {
            ++alerts;
            EXPECT_EQ(request.messageText, QStringLiteral("The value can not be applied"));
            return 0;
        });

    // Wednesday 11 March 2026, a working day.
    const QNDateTime day = at(2026, 3, 11);
    KPWeekDayNode *weekDay = project->day(day, false);
    ASSERT_TRUE(weekDay && weekDay->endWorkingTime());
    // The project's own week day gives the working end as seconds after midnight, which are added
    // to the start of the day. A day ending at 17:00, for example, would add 61200.
    const qint64 expected = day.baseSeconds() + weekDay->endWorkingTime()->baseSeconds();
    // With an offset of 0 the expected end would equal the typed midnight, and the test could not
    // tell whether anything was moved.
    ASSERT_GT(weekDay->endWorkingTime()->baseSeconds(), 0);
    pane->endDateAction(typed(day, QNDateTimeFormatter::TaskDate));
    ASSERT_TRUE(b->endDate());
    EXPECT_EQ(b->endDate()->baseSeconds(), expected);
    EXPECT_EQ(alerts, 0);

    // Before both the begin and the project start: refused with the alert,
    // asked once the field's commit has returned.
    pane->endDateAction(typed(at(2026, 2, 20), QNDateTimeFormatter::TaskDate));
    // Without this turn of the run loop the count would still be 0, because the alert has not been
    // shown when endDateAction() returns.
    windowtest::turnRunLoop();
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(b->endDate()->baseSeconds(), expected);
    // The responder refers to the local counter, so it is taken out before the function returns.
    platform::AlertPresenter::setScriptedResponder({});
}

TEST_F(BranchInspectorTest, TaskManagementCompletionReadsInTens)
{
    node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    selectNodes({ a.get(), b.get() });
    // Values are rounded to the nearest ten, and those halfway go to the even ten: 15 and 25 both
    // read 20, 5 reads 0 and 95 reads 100.
    const std::pair<qint64, qint64> cases[]
        = { { 5, 0 }, { 15, 20 }, { 25, 20 }, { 35, 40 }, { 95, 100 }, { 60, 60 } };
    for (const auto &[stored, read] : cases) {
        // Just b is changed while a is selected too, yet a single value is read. After the switch
        // to the standard scale below, the same selection reads as multiple.
        b->setComplete(stored);
        EXPECT_EQ(pane->completion(), Mixed<qint64>(read)) << stored;
    }
    // Elsewhere the value is mixed over the topics.
    node()->setTimeScaleType(KPDocumentTimeScaleStandard);
    EXPECT_TRUE(pane->completion().isMultiple());
    pane->setCompletionText(QStringLiteral("30%"));
    // Entering "30%" writes to both selected topics, which is why the value is single again.
    EXPECT_EQ(pane->completion(), Mixed<qint64>(30));
}

// A topic without a priority shows an empty field that sets one.
TEST_F(BranchInspectorTest, APriorityIsShownOnlyWhereOneIsSet)
{
    selectNodes({ a.get(), b.get() });
    EXPECT_TRUE(pane->priority().isUnset());
    b->setPriority(7);
    // One topic with a priority and one without count as multiple values, not as 7.
    EXPECT_TRUE(pane->priority().isMultiple());
    pane->setPriority(3);
    EXPECT_EQ(pane->priority(), Mixed<qint64>(3));
    EXPECT_EQ(a->priority(), 3);
}

TEST_F(BranchInspectorTest, DurationUnitKeepsTheNumber)
{
    selectNodes({ a.get(), b.get() });
    pane->setDuration(QStringLiteral("3 days"));
    EXPECT_EQ(pane->durationFormat(), KPTimeSpanFormatter::Days);
    // The expected text is built with format 7 for days, and further down with format 9 for weeks.
    // The number is 3 in both.
    EXPECT_EQ(pane->duration(), Mixed<QString>(KPTimeSpanFormatter::stringForDuration(3, 7)));
    const double threeDays = a->duration();
    EXPECT_EQ(b->duration(), threeDays);

    // Changing the unit keeps the number shown and not the length of time: 3 days become 3 weeks,
    // so the stored duration grows, as the later comparison with threeDays checks.
    pane->setDurationFormat(KPTimeSpanFormatter::Weeks);
    EXPECT_EQ(pane->durationFormat(), KPTimeSpanFormatter::Weeks);
    EXPECT_EQ(pane->duration(), Mixed<QString>(KPTimeSpanFormatter::stringForDuration(3, 9)));
    for (KPBranchNode *branch : { a.get(), b.get() }) {
        // The stored format is translated to its unit before comparing, since the topic's format
        // and the pane's unit are different kinds of value.
        EXPECT_EQ(KPTimeSpanFormatter::scaleForFormat(branch->durationFormat()),
            KPTimeSpanFormatter::Weeks);
        EXPECT_DOUBLE_EQ(
            KPTimeSpanFormatter::valueForDuration(branch->duration(), branch->durationFormat()), 3);
    }
    EXPECT_GT(a->duration(), threeDays);
    // Text without a number changes nothing.
    pane->setDuration(QStringLiteral("days"));
    EXPECT_EQ(pane->durationFormat(), KPTimeSpanFormatter::Weeks);
}

TEST_F(BranchInspectorTest, ResourcesCompleteFoldedAndAreMadeOnlyWhenCommitted)
{
    node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    for (const char *name : { "Zoë", "Émile", "Ann" })
        node()->addTaskResource(KPTaskResourceNode::taskResourceWithName(QString::fromUtf8(name)));
    selectNodes({ a.get(), b.get() });

    // Case and accents are ignored and names are matched from their start: "e" finds Émile but not
    // Zoë, which merely ends in that letter, and "ZOE" finds Zoë.
    const std::pair<const char *, QStringList> completions[] = {
        { "e", { QString::fromUtf8("Émile") } },
        { "ZOE", { QString::fromUtf8("Zoë") } },
        { "an", { QStringLiteral("Ann") } },
        { "x", {} },
    };
    for (const auto &[prefix, expected] : completions)
        EXPECT_EQ(pane->resourceCompletions(QString::fromUtf8(prefix)), expected) << prefix;

    // Typing an unknown name offers nothing and makes nothing.
    pane->resourceCompletions(QStringLiteral("Bea"));
    EXPECT_EQ(node()->taskResources().size(), 3);

    // The text is split at the comma. Ann exists and is used again, while Bea is made on commit,
    // which brings the three resources to four.
    pane->resourcesEdited(QStringLiteral("Ann, Bea"));
    EXPECT_EQ(node()->taskResources().size(), 4);
    // Two topics receive the edit, but Bea must stand once in each topic's text and not be added a
    // second time.
    for (KPBranchNode *branch : { a.get(), b.get() })
        EXPECT_EQ(branch->resources().count(QStringLiteral("Bea")), 1)
            << branch->resources().toStdString();
    QStringList shown;
    for (KPNode *resource : pane->selectedTaskResources())
        shown << qobject_cast<KPTaskResourceNode *>(resource)->name();
    // The list names each resource once although both topics have it.
    EXPECT_EQ(shown, (QStringList { QStringLiteral("Ann"), QStringLiteral("Bea") }));
    // What is selected is no longer offered.
    EXPECT_TRUE(pane->resourceCompletions(QStringLiteral("a")).isEmpty());
}

} // namespace
