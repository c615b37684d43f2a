#include "gantt/KPCalendarGridView.h"
#include "widgets/QNCustomButton.h"
#include "gantt/KPCalendarPicker.h"
#include "gantt/KPGanttSetup.h"
#include "gantt/KPProjectInfoManager.h"
#include "gantt/KPProjectInfoSheet.h"
#include "gantt/KPProjectResourceTable.h"

#include "dates/QNDateTimeFormatter.h"
#include "model/KPDocumentLayout.h"
#include "platform/AlertPresenter.h"
#include "scheduling/EngineTestSupport.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/formatters/KPWorkingTimeFormatter.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "scheduling/nodes/KPWeekDayNode.h"
#include "scheduling/nodes/KPWorkingTimeNode.h"
#include "widgets/QNDateTimeField.h"
#include "window/KPExportPanels.h"
#include "window/KPProjectSheetOpening.h"
#include "window/KPWindowServices.h"
#include "window/WindowTestSupport.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using schedulingtest::at;

namespace {

// The sheet on a project of two tasks of two working days each, the second
// after the first, from Monday 2024-03-04 08:00 on the standard week.
class ProjectSheetDialogTest : public schedulingtest::EngineDocumentTest
{
protected:
    QList<KPTaskNode *> t;
    QPointer<KPProjectInfoSheet> sheet;
    QList<platform::AlertRequest> alerts;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        EngineDocumentTest::SetUp();
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &r) {
            alerts << r;
            return 0;
        });
        t << addTask(QStringLiteral("A"), 2) << addTask(QStringLiteral("B"), 2);
        ASSERT_TRUE(t[1]->addPredecessorTask(t[0]));
        schedule();
    }
    void TearDown() override
    {
        platform::AlertPresenter::setScriptedResponder({});
        delete sheet;
        EngineDocumentTest::TearDown();
    }
    void open(const QString &section)
    {
        sheet = new KPProjectInfoSheet;
        sheet->setSection(section);
        sheet->beginSheet(document.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }
    void reschedule()
    {
        QCoreApplication::processEvents();
        QTest::qWait(15);
        schedule();
    }
    void click(int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(sheet->calendarGrid()->cell(row, column), Qt::LeftButton, modifiers);
    }
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(ProjectSheetDialogTest, GridClicksAndPeriodFieldsEditTheCalendarAndTheScheduleFollows)
{
    open(KPProjectInfoManager::calendars);
    EXPECT_EQ(sheet->currentSection(), KPProjectInfoManager::calendars);
    KPCalendarPicker *picker = sheet->manager()->picker();
    picker->setCurrentDate(at(2024, 3, 1));
    ASSERT_EQ(t[1]->endDate(), at(2024, 3, 7, 17));

    // Monday to Friday by their column headers; the fields show the
    // periods of Monday and leave one more open.
    click(0, 0);
    for (int column = 1; column < 5; ++column)
        click(0, column, Qt::ControlModifier);
    EXPECT_EQ(picker->selectedWeekdays(), (QList<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(sheet->periodField(0)->text(), QStringLiteral("08:00 - 12:00"));
    EXPECT_EQ(sheet->periodField(1)->text(), QStringLiteral("13:00 - 17:00"));
    EXPECT_TRUE(sheet->periodField(2)->isEnabled());
    EXPECT_FALSE(sheet->periodField(3)->isEnabled());

    // Afternoons off: each task takes four mornings.
    type(sheet->periodField(1), QString());
    EXPECT_EQ(sheet->manager()->selectedPeriods().size(), 1);
    reschedule();
    EXPECT_EQ(t[0]->endDate(), at(2024, 3, 7, 12));

    // Tuesday 5 March, in the second week row, becomes a holiday.
    click(2, 1);
    EXPECT_EQ(picker->selectedDates(), QList<QNDateTime> { at(2024, 3, 5) });
    QTest::mouseClick(sheet->button(KPProjectInfoSheet::NonWorking), Qt::LeftButton);
    EXPECT_FALSE(project->isWorkingDay(at(2024, 3, 5)));
    reschedule();
    EXPECT_EQ(t[0]->endDate(), at(2024, 3, 8, 12));

    // Overlapping periods typed on a date are pushed apart; a text that is
    // no period changes nothing.
    click(3, 2);
    type(sheet->periodField(0), QStringLiteral("8 - 12"));
    type(sheet->periodField(1), QStringLiteral("11 - 13"));
    EXPECT_EQ(sheet->periodField(1)->text(), QStringLiteral("12:01 - 13:00"));
    const auto before = sheet->manager()->selectedPeriods();
    type(sheet->periodField(2), QStringLiteral("lunch"));
    EXPECT_EQ(sheet->manager()->selectedPeriods(), before);
}

// A period typed with its end before its start takes the default length
// from its start, with the beep the program installs (it was corrected in
// silence: nothing installed the formatter's beep).
TEST_F(ProjectSheetDialogTest, APeriodEndingBeforeItStartsIsCorrectedWithABeep)
{
    KPWindowServicesScope services;
    KPWorkingTimeFormatter::setBeepHandler({});
    KPGanttSetup::install(services.services());
    const KPWorkingTimeFormatter::BeepHandler installed = KPWorkingTimeFormatter::beepHandler();
    ASSERT_TRUE(installed) << "the program installs no beep";
    // Counted on its way to the program's beep.
    int beeps = 0;
    KPWorkingTimeFormatter::setBeepHandler([&beeps, installed] {
        ++beeps;
        installed();
    });
    open(KPProjectInfoManager::calendars);
    sheet->manager()->picker()->setCurrentDate(at(2024, 3, 1));
    // Saturdays, which have no periods yet.
    click(0, 5);
    type(sheet->periodField(0), QStringLiteral("14 - 9"));
    EXPECT_EQ(sheet->periodField(0)->text(), QStringLiteral("14:00 - 18:00"));
    EXPECT_EQ(beeps, 1);
    KPWorkingTimeFormatter::setBeepHandler({});
}

// A period is read to its end, every time within the day: one the sheet
// cannot read so is refused in its message line and Monday keeps its
// periods ("11:30x" was 11:30, "9:30 PM" 9:30 in the morning, "25:00"
// 23:00, and a third time was dropped).
TEST_F(ProjectSheetDialogTest, APeriodIsReadWholeOrRefused)
{
    open(KPProjectInfoManager::calendars);
    sheet->manager()->picker()->setCurrentDate(at(2024, 3, 1));
    click(0, 0);
    const auto before = sheet->manager()->selectedPeriods();
    ASSERT_EQ(sheet->periodField(0)->text(), QStringLiteral("08:00 - 12:00"));
    for (const QString &typed : { QStringLiteral("8:00 - 11:30x"), QStringLiteral("9:30 PM"),
             QStringLiteral("25:00 - 26:00"), QStringLiteral("8:75"), QStringLiteral("8 - 10 - 12"),
             QStringLiteral("8:00 - noon"), QStringLiteral("-8:00 - 12:00") }) {
        SCOPED_TRACE(typed.toStdString());
        type(sheet->periodField(0), typed);
        EXPECT_EQ(sheet->manager()->selectedPeriods(), before);
        EXPECT_EQ(sheet->periodField(0)->text(), QStringLiteral("08:00 - 12:00"));
        EXPECT_FALSE(sheet->messageText().isEmpty());
    }
    type(sheet->periodField(0), QStringLiteral("7:30 - 11:30"));
    EXPECT_EQ(sheet->periodField(0)->text(), QStringLiteral("07:30 - 11:30"));
    EXPECT_TRUE(sheet->messageText().isEmpty());
}

// The month page is a matrix of day cells, read by accessibility as a
// table; the cells that are on are the selection, a column header taking
// its six days with it.
TEST_F(ProjectSheetDialogTest, TheGridIsAMatrixOfDayCellsThatShowTheSelection)
{
    open(KPProjectInfoManager::calendars);
    sheet->manager()->picker()->setCurrentDate(at(2024, 3, 1));
    KPCalendarGridView *grid = sheet->calendarGrid();
    EXPECT_EQ(grid->cell(0, 2)->text(), QStringLiteral("WE"));
    // 1 March 2024 is a Friday: the page starts on Monday 26 February.
    EXPECT_EQ(grid->cell(1, 0)->text(), QStringLiteral("26"));
    EXPECT_EQ(grid->cell(1, 4)->text(), QStringLiteral("01"));
    EXPECT_TRUE(grid->cell(2, 1)->titleAlignment() & Qt::AlignRight);
    EXPECT_EQ(grid->cell(6, 6)->property("tag").toInt(), 66);

    click(0, 2);
    for (int row = 0; row <= KPCalendarPicker::weeks; ++row)
        EXPECT_TRUE(grid->cell(row, 2)->isChecked()) << row;
    EXPECT_EQ(grid->cell(0, 2)->state(), QNCustomButton::On);
    EXPECT_FALSE(grid->cell(1, 0)->isChecked());
    click(1, 0, Qt::ControlModifier);
    EXPECT_TRUE(grid->cell(1, 0)->isChecked());
    EXPECT_TRUE(grid->cell(3, 2)->isChecked());
    click(1, 0);
    EXPECT_FALSE(grid->cell(3, 2)->isChecked()) << "a plain click starts afresh";

    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(table && table->tableInterface());
    EXPECT_EQ(table->tableInterface()->rowCount(), 7);
    EXPECT_EQ(table->tableInterface()->columnCount(), 7);
    EXPECT_EQ(table->tableInterface()->cellAt(1, 4)->object(), grid->cell(1, 4));
}

// The grid draws in the picker's colours and is redrawn when the calendar
// shown changes by any way (an undo, the engine), not only by the sheet.
TEST_F(ProjectSheetDialogTest, TheGridDrawsInItsColoursAndFollowsTheCalendarShown)
{
    open(KPProjectInfoManager::calendars);
    KPCalendarPicker *picker = sheet->manager()->picker();
    picker->setCurrentDate(at(2024, 3, 1));
    KPCalendarGridView *grid = sheet->calendarGrid();
    // Saturday 9 March, in the second week row, is not a working day.
    const auto saturday = [&] {
        return grid->grab().toImage().pixelColor(grid->cellRect(2, 5).topLeft() + QPoint(1, 1));
    };
    EXPECT_EQ(saturday(), picker->noWorkColor());
    picker->setNoWorkColor(QColor(200, 40, 40));
    EXPECT_EQ(saturday(), QColor(200, 40, 40));

    // A new text or today colour gives the day numbers new attributes.
    picker->setTextColor(QColor(20, 120, 20));
    EXPECT_EQ(picker->textAttributes().foreground, QColor(20, 120, 20));
    picker->setTodayColor(QColor(90, 0, 90));
    EXPECT_EQ(picker->todayTextAttributes().background, QColor(90, 0, 90));
    EXPECT_EQ(picker->currentDay(), 1);

    QSignalSpy redrawn(picker, &KPCalendarPicker::changed);
    auto saturdayWork = std::make_shared<KPWeekDayNode>();
    saturdayWork->setDayType(5);
    saturdayWork->setWorkingTimes({ KPWorkingTimeNode::workingTimeWithStart(
        QNDateTime::dateTimeWithBaseSeconds(9 * 3600),
        QNDateTime::dateTimeWithBaseSeconds(12 * 3600)) });
    ASSERT_TRUE(project->setDefaultDay(saturdayWork));
    EXPECT_EQ(redrawn.count(), 1) << "the project's week days";
    EXPECT_NE(saturday(), QColor(200, 40, 40));
    project->setCalendars({});
    EXPECT_EQ(redrawn.count(), 1) << "the project's other changes draw nothing new";
}

// The period fields show the periods of the chosen day and nothing that
// looks like one where there is none: before a choice, and after the two
// periods of a Friday.
TEST_F(ProjectSheetDialogTest, PeriodFieldsShowOnlyTheChosenDaysPeriods)
{
    open(KPProjectInfoManager::calendars);
    sheet->manager()->picker()->setCurrentDate(at(2024, 3, 1));
    const auto shown = [this] {
        QStringList texts;
        for (int index = 0; index < 5; ++index) {
            const QLineEdit *field = sheet->periodField(index);
            texts << (field->text().isEmpty() ? field->placeholderText() : field->text());
        }
        return texts;
    };
    EXPECT_EQ(shown(), QStringList({ "", "", "", "", "" }));
    click(1, 4);
    ASSERT_EQ(sheet->manager()->picker()->selectedDates(), QList<QNDateTime> { at(2024, 3, 1) });
    EXPECT_EQ(shown(), QStringList({ "08:00 - 12:00", "13:00 - 17:00", "", "", "" }));
}

TEST_F(ProjectSheetDialogTest, DateFieldsUseThePickerAndRefuseYearsTheSchedulerCannotHold)
{
    open(KPProjectInfoManager::generals);
    QLineEdit *start = sheet->dateField(false);
    const QNDateTime before = *project->projectStartDate();
    start->setFocus();
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    ASSERT_TRUE(picker->isAttached());
    EXPECT_EQ(
        picker->currentCell()->dateFormatter().formatType(), sheet->manager()->dateFormatType());

    QNDateTimeFormatter formatter;
    formatter.setFormatType(sheet->manager()->dateFormatType());
    const auto typed = [&formatter](const QNDateTime &date) {
        return formatter.editingStringForObjectValue(QVariant::fromValue(date));
    };
    type(start, typed(at(2024, 1, 3, 8)).replace(QStringLiteral("2024"), QStringLiteral("2050")));
    EXPECT_FALSE(picker->isAttached());
    EXPECT_EQ(project->projectStartDate(), before);
    EXPECT_TRUE(sheet->messageText().contains(QStringLiteral("1984")));
    EXPECT_EQ(start->text(), sheet->manager()->beginDateText());

    type(start, typed(at(2024, 3, 11, 8)));
    EXPECT_EQ(project->projectStartDate(), at(2024, 3, 11, 8));
    EXPECT_TRUE(sheet->messageText().isEmpty());
    sheet->setFocus();
}

// The date fields show the project's dates as task dates, the form of the
// document's time scale: a weekly, daily or geological form, once offered by
// a date-format control of the sheet, has no text for them and blanked both.
TEST_F(ProjectSheetDialogTest, TheDateFieldsShowTheProjectsDatesAsTaskDates)
{
    open(KPProjectInfoManager::generals);
    EXPECT_FALSE(sheet->findChild<QPushButton *>(QStringLiteral("timeScaleButton")));
    QNDateTimeFormatter formatter;
    formatter.setFormatType(QNDateTimeFormatter::formatTypeForScale(6));
    ASSERT_TRUE(project->projectStartDate());
    EXPECT_EQ(sheet->dateField(false)->text(),
        formatter.stringForObjectValue(QVariant::fromValue(*project->projectStartDate())));
    EXPECT_FALSE(sheet->dateField(true)->text().isEmpty());
}

TEST_F(ProjectSheetDialogTest, ResourceTableAddsEditsAndDeletesTheDocumentsResources)
{
    open(KPProjectInfoManager::resources);
    KPProjectResourceTable *table = sheet->resourceTable();
    ASSERT_EQ(table->rowCount(), 1);
    ASSERT_TRUE(table->setData(table->index(table->addRow(), 0), QStringLiteral("Painter")));
    ASSERT_TRUE(table->setData(table->index(table->addRow(), 0), QStringLiteral("Painter")));
    ASSERT_EQ(table->resources().size(), 1);
    KPTaskResourceNode *painter = table->resources().first();

    const struct
    {
        const char *typed;
        bool stored;
        double rate;
        qint64 format;
    } rates[] = {
        { "45", true, 45, KPTaskResourceNode::RateHour },
        { "$400/d", true, 400, KPTaskResourceNode::RateDay },
        { "per hour", false, 400, KPTaskResourceNode::RateDay },
        { "3/35/2024", false, 400, KPTaskResourceNode::RateDay },
    };
    for (const auto &row : rates) {
        EXPECT_EQ(table->setData(table->index(0, 2), QString::fromUtf8(row.typed)), row.stored)
            << row.typed;
        EXPECT_DOUBLE_EQ(painter->standardRateUsingFormat(), row.rate) << row.typed;
        EXPECT_EQ(painter->standardRateFormat(), row.format) << row.typed;
    }
    // Said once the cell's editor has let go.
    EXPECT_TRUE(alerts.isEmpty());
    windowtest::turnRunLoop();
    ASSERT_EQ(alerts.size(), 1) << "a rate that reads not whole is refused aloud";
    EXPECT_EQ(alerts.first().informativeText, QStringLiteral("\"per hour\" holds no rate."));
    EXPECT_FALSE(table->setData(table->index(0, 1), QStringLiteral("not an address")));
    windowtest::turnRunLoop();
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_TRUE(table->setData(table->index(0, 1), QStringLiteral("ann@example.com")));
    EXPECT_EQ(painter->address(), QStringLiteral("ann@example.com"));
    // A material resource's label is its unit label, its rate per unit.
    ASSERT_TRUE(table->setData(table->index(0, 3), 0));
    EXPECT_TRUE(table->setData(table->index(0, 1), QStringLiteral("litres")));
    EXPECT_EQ(painter->materialLabel(), QStringLiteral("litres"));
    EXPECT_TRUE(table->setData(table->index(0, 2), QStringLiteral("12/h")));
    EXPECT_EQ(painter->standardRateFormat(), KPTaskResourceNode::RatePerUnit);

    // Escape in the table clears its selection and leaves the sheet open.
    QTableView *rows = sheet->resourceView();
    rows->selectRow(1);
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Escape);
    EXPECT_TRUE(rows->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(sheet->isVisible());

    sheet->resourceView()->selectRow(1);
    sheet->buttonsAction(KPProjectInfoSheet::DeleteResource);
    EXPECT_EQ(document->countOfTaskResources(), 1);
    sheet->resourceView()->selectRow(0);
    sheet->buttonsAction(KPProjectInfoSheet::DeleteResource);
    EXPECT_EQ(document->countOfTaskResources(), 0);
}

// The Calendars tab lists a resource's calendar as soon as the Resources tab
// made the resource, under its name as it is renamed, and drops it when the
// resource becomes a material, which has no calendar.
TEST_F(ProjectSheetDialogTest, TheCalendarListFollowsTheResourcesTable)
{
    open(KPProjectInfoManager::resources);
    auto *list = sheet->findChild<QComboBox *>(QStringLiteral("calendarList"));
    ASSERT_TRUE(list);
    const auto listed = [list] {
        QStringList names;
        for (int index = 0; index < list->count(); ++index)
            names << list->itemText(index);
        return names;
    };
    const QString projectName = listed().value(0);
    KPProjectResourceTable *table = sheet->resourceTable();
    ASSERT_TRUE(table->setData(table->index(table->addRow(), 0), QStringLiteral("Painter")));
    EXPECT_EQ(listed(), (QStringList { projectName, QStringLiteral("Painter") }));
    ASSERT_TRUE(table->setData(table->index(0, 0), QStringLiteral("Decorator")));
    EXPECT_EQ(listed(), (QStringList { projectName, QStringLiteral("Decorator") }));
    ASSERT_TRUE(table->setData(table->index(0, 3), 0));
    EXPECT_EQ(listed(), QStringList { projectName });
}

// Shown on a resource's calendar, the grid keeps what it shows once the
// resource is no longer a worker and its calendar is gone: a step to the
// next month changes neither the month nor a day.
TEST_F(ProjectSheetDialogTest, WithoutItsCalendarTheGridChangesNothing)
{
    open(KPProjectInfoManager::resources);
    KPProjectResourceTable *table = sheet->resourceTable();
    ASSERT_TRUE(table->setData(table->index(table->addRow(), 0), QStringLiteral("Painter")));
    auto *list = sheet->findChild<QComboBox *>(QStringLiteral("calendarList"));
    auto *month = sheet->findChild<QLabel *>(QStringLiteral("monthTitle"));
    ASSERT_TRUE(list && month);
    ASSERT_EQ(list->count(), 2);
    list->setCurrentIndex(1);
    Q_EMIT list->activated(1);
    const auto shown = [&] {
        QStringList texts { month->text() };
        for (int row = 0; row <= KPCalendarPicker::weeks; ++row) {
            for (int column = 0; column < 7; ++column)
                texts << sheet->calendarGrid()->cell(row, column)->text();
        }
        return texts;
    };
    const QStringList before = shown();
    ASSERT_TRUE(table->setData(table->index(0, 3), 0));
    ASSERT_EQ(list->count(), 1);
    QToolButton *next = nullptr;
    for (QToolButton *button : sheet->findChildren<QToolButton *>()) {
        if (button->text() == QStringLiteral("›"))
            next = button;
    }
    ASSERT_TRUE(next);
    QTest::mouseClick(next, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), before);
}

// The save and open panels answer with `path` at once; an empty path is a
// cancel.
class ScriptedFilePanels : public KPExportPanels
{
public:
    QString path;
    QList<SaveRequest> requests;

    KPWindowServicesScope services;
    ScriptedFilePanels() { services->exportPanels = this; }
    void chooseSavePath(QWidget *, const SaveRequest &request, SaveDone done) override
    {
        requests << request;
        done(path, 0);
    }
    void chooseOpenPath(QWidget *window, const SaveRequest &request, SaveDone done) override
    {
        chooseSavePath(window, request, std::move(done));
    }
    QString chooseFolder(QWidget *, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString chooseFile(QWidget *, const QString &, const QStringList &) override
    {
        return {};
    }
    void beginProgress(const QString &, const QString &) override { }
    void setProgressLabel(const QString &) override { }
    bool stepProgress() override { return true; }
    void endProgress() override { }
    void revealFile(const QString &) override { }
    void openFile(const QString &) override { }
};

TEST_F(ProjectSheetDialogTest, ResourcesGoToAFileAndComeBackWhileABadFileChangesNothing)
{
    QTemporaryDir folder;
    ScriptedFilePanels panels;
    auto *painter = qobject_cast<KPTaskResourceNode *>(
        document->addTaskResourceForName(QStringLiteral("Painter")));
    painter->setType(KPTaskResourceNode::TypeWork);
    painter->setAddress(QStringLiteral("ann@example.com"));
    auto *paint
        = qobject_cast<KPTaskResourceNode *>(document->addTaskResourceForName(QStringLiteral("Paint")));
    paint->setType(KPTaskResourceNode::TypeMaterial);
    open(KPProjectInfoManager::resources);

    panels.path = folder.filePath(QStringLiteral("team/resources.xml"));
    sheet->buttonsAction(KPProjectInfoSheet::ExportResources);
    ASSERT_TRUE(alerts.isEmpty()) << alerts.value(0).messageText.toStdString();
    EXPECT_EQ(panels.requests.value(0).name, QStringLiteral("resources.xml"));
    QFile file(panels.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    file.close();

    // The next panel starts in the folder last used.
    document->removeTaskResources(document->taskResources());
    ASSERT_EQ(document->countOfTaskResources(), 0);
    sheet->buttonsAction(KPProjectInfoSheet::ImportResources);
    EXPECT_EQ(panels.requests.value(1).directory, folder.filePath(QStringLiteral("team")));
    ASSERT_EQ(sheet->resourceTable()->resources().size(), 2);
    auto *back = qobject_cast<KPTaskResourceNode *>(
        document->taskResourceForName(QStringLiteral("Painter")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->address(), QStringLiteral("ann@example.com"));
    EXPECT_TRUE(alerts.isEmpty());

    // A file whose second resource has a type no program writes is refused
    // whole, as is a file that is no XML; a cancelled panel does nothing.
    back->setName(QStringLiteral("Decorator"));
    QByteArray broken = exported;
    const qsizetype second = broken.indexOf("Paint\"");
    ASSERT_GT(second, 0);
    const qsizetype type = broken.indexOf("Type=\"", second);
    const qsizetype from = type > 0 ? type : broken.lastIndexOf("Type=\"", second);
    ASSERT_GT(from, 0);
    broken.replace(from, 7, "Type=\"9");
    const struct
    {
        const char *name;
        QByteArray data;
    } files[] = { { "unknown type", broken }, { "no XML", "resources" } };
    for (const auto &row : files) {
        alerts.clear();
        QFile bad(folder.filePath(QString::fromLatin1(row.name)));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(row.data);
        bad.close();
        panels.path = bad.fileName();
        sheet->buttonsAction(KPProjectInfoSheet::ImportResources);
        ASSERT_EQ(alerts.size(), 1) << row.name;
        EXPECT_EQ(alerts.first().messageText, QStringLiteral("Failed to import resources"));
        EXPECT_EQ(document->countOfTaskResources(), 2) << row.name;
        EXPECT_EQ(document->taskResourceForName(QStringLiteral("Painter")), nullptr) << row.name;
    }
    alerts.clear();
    panels.path.clear();
    sheet->buttonsAction(KPProjectInfoSheet::ImportResources);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ProjectSheetDialogTest, CalendarGoesToAFileAndComesBackWhileAnotherFileIsRefused)
{
    QTemporaryDir folder;
    ScriptedFilePanels panels;
    open(KPProjectInfoManager::calendars);
    KPProjectInfoManager *manager = sheet->manager();
    // Saturday mornings are worked.
    manager->picker()->setSelection({ 5 }, {});
    ASSERT_TRUE(manager->setPeriod(0, 8 * 3600, 12 * 3600));
    panels.path = folder.filePath(QStringLiteral("calendar.xml"));
    sheet->buttonsAction(KPProjectInfoSheet::ExportCalendar);
    ASSERT_TRUE(alerts.isEmpty());
    EXPECT_EQ(panels.requests.value(0).name, QStringLiteral("calendar.xml"));
    ASSERT_TRUE(manager->clearSelectedWorkingDays());
    ASSERT_FALSE(project->isWorkingDay(at(2024, 3, 9)));

    sheet->buttonsAction(KPProjectInfoSheet::ImportCalendar);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(project->isWorkingDay(at(2024, 3, 9)));
    EXPECT_EQ(manager->selectedPeriods(),
        (QList<KPProjectInfoManager::Period> { { 8 * 3600, 12 * 3600 } }));

    // An exchange file with no calendar in it would leave no week day: it
    // is refused and the calendar stays.
    document->addTaskResourceForName(QStringLiteral("Painter"));
    panels.path = folder.filePath(QStringLiteral("resources.xml"));
    sheet->buttonsAction(KPProjectInfoSheet::ExportResources);
    ASSERT_TRUE(alerts.isEmpty());
    sheet->buttonsAction(KPProjectInfoSheet::ImportCalendar);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Invalid calendar document"));
    EXPECT_EQ(alerts.first().informativeText,
        QStringLiteral("The selected file is not a valid calendar document."));
    EXPECT_TRUE(project->isWorkingDay(at(2024, 3, 9)));
    EXPECT_TRUE(project->isWorkingDay(at(2024, 3, 11)));

    // A write that cannot be made is told.
    alerts.clear();
    panels.path = folder.filePath(QStringLiteral("resources.xml/calendar.xml"));
    sheet->buttonsAction(KPProjectInfoSheet::ExportCalendar);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Failed to export calendar"));
}

TEST(ProjectSheetCurrencyTest, PlacementSamplesFollowSymbolAndDecimals)
{
    EXPECT_EQ(KPProjectInfoManager::currencyPlacements(QStringLiteral("$"), 2),
        (QStringList { QStringLiteral("$1.00"), QStringLiteral("1.00$"), QStringLiteral("$ 1.00"),
            QStringLiteral("1.00 $") }));
    EXPECT_EQ(KPProjectInfoManager::currencyPlacements(QStringLiteral("€"), 0).value(3),
        QStringLiteral("1 €"));
}

using windowtest::branchTitled;

class ProjectSheetWindowTest : public windowtest::WindowTest
{
};

TEST_F(ProjectSheetWindowTest, ProjectCommandsOpenTheSheetOnceInstalled)
{
    KPWindowServicesScope services;
    services->openProjectSheet = {};
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    windowtest::turnRunLoop();
    EXPECT_FALSE(controller->validateAction(QStringLiteral("showProjectSettings")));
    KPGanttSetup::install(services.services());

    const struct
    {
        const char *command;
        const char *section;
    } cases[] = { { "showProjectSettings", "GEN" }, { "showProjectResources", "RES" },
        { "showProjectCalendars", "CAL" } };
    for (const auto &row : cases) {
        const QString command = QLatin1String(row.command);
        EXPECT_TRUE(controller->validateAction(command)) << row.command;
        ASSERT_TRUE(controller->performWindowCommand(command)) << row.command;
        auto *sheet = controller->window()->findChild<KPProjectInfoSheet *>();
        ASSERT_NE(sheet, nullptr) << row.command;
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_FALSE(sheet->isTaskManagementPanel());
        EXPECT_EQ(sheet->currentSection(), QLatin1String(row.section));
        delete sheet;
    }

    // A task-management document has resources but no project settings.
    node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    windowtest::turnRunLoop();
    EXPECT_FALSE(controller->validateAction(QStringLiteral("showProjectSettings")));
    EXPECT_FALSE(controller->validateAction(QStringLiteral("showProjectCalendars")));
    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("showProjectResources")));
    auto *sheet = controller->window()->findChild<KPProjectInfoSheet *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isTaskManagementPanel());
    EXPECT_EQ(sheet->resourceTable()->kind(), KPProjectResourceTable::TaskManagement);
    delete sheet;
}

} // namespace

namespace {

// A document the user turns into a project is one at once, whichever way
// (the document mode, or showing the Gantt chart): the project sheet opened
// next shows the project's start date, the finish of its schedule (not the
// week a new project is first given) and working hours, and a value typed
// into it is kept.
class NewProjectSheetTest : public ProjectSheetWindowTest
{
protected:
    KPWindowServicesScope services;
    void SetUp() override
    {
        KPSchedulingSetup::install();
        KPGanttSetup::install(services.services());
        ProjectSheetWindowTest::SetUp();
        platform::AlertPresenter::setScriptedResponder(
            [](const platform::AlertRequest &) { return 0; });
    }
    void TearDown() override
    {
        platform::AlertPresenter::setScriptedResponder({});
        ProjectSheetWindowTest::TearDown();
    }
    void expectTheSheetShowsTheProject()
    {
        windowtest::turnRunLoop();
        ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("showProjectSettings")));
        auto *sheet = controller->window()->findChild<KPProjectInfoSheet *>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_FALSE(sheet->isTaskManagementPanel());
        EXPECT_FALSE(sheet->dateField(false)->text().isEmpty()) << "the project's start";
        std::optional<QNDateTime> latest;
        for (KPBranchNode *branch : node()->allBranches()) {
            auto *task = dynamic_cast<KPTaskNode *>(branch->taskNode().get());
            if (task && task->endDate() && (!latest || *latest < *task->endDate()))
                latest = task->endDate();
        }
        ASSERT_TRUE(latest);
        auto *project = dynamic_cast<KPProjectNode *>(node()->project());
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->projectFinishDate(), latest);
        QNDateTimeFormatter formatter;
        formatter.setFormatType(QNDateTimeFormatter::formatTypeForScale(6));
        EXPECT_EQ(sheet->dateField(true)->text(),
            formatter.stringForObjectValue(QVariant::fromValue(*latest)));
        EXPECT_GT(sheet->manager()->hoursPerDay(), 0);
        sheet->manager()->setHoursPerDay(6);
        EXPECT_EQ(sheet->manager()->hoursPerDay(), 6);
        delete sheet;
    }
};

TEST_F(NewProjectSheetTest, ADocumentTurnedIntoAProjectShowsItsProjectSettings)
{
    ASSERT_TRUE(controller->setDocumentMode(KPDocumentTimeScaleProjectManagement));
    expectTheSheetShowsTheProject();
}

TEST_F(NewProjectSheetTest, ADocumentShownAsAGanttChartShowsItsProjectSettings)
{
    controller->switchToViewWithTag(KPDocumentLayoutGantt);
    ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);
    ASSERT_EQ(node()->timeScaleType(), KPDocumentTimeScaleProjectManagement);
    expectTheSheetShowsTheProject();
}

} // namespace
