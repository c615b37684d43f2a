#include "gantt/KPTaskInfoManager.h"
#include "gantt/KPTaskPredecessorTable.h"
#include "gantt/KPTaskResourceTable.h"

#include "dates/QNDateTimeFormatter.h"
#include "platform/AlertPresenter.h"
#include "platform/RunLoop.h"
#include "scheduling/EngineTestSupport.h"
#include "scheduling/KPOnlineAccount.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "widgets/QNDateTimeField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using schedulingtest::at;

namespace {

// Units are read whole: a number with "%" for a person or the material's
// label, within range; anything else is refused (once read as the number in
// it, or 100, or held to the range).
TEST(TaskResourceTableTest, UnitsAreReadWholeAndRefusedOutOfRange)
{
    const struct
    {
        QVariant value;
        bool work;
        std::optional<double> units;
    } cases[] = {
        { QStringLiteral("50%"), true, 0.5 },
        { QStringLiteral("75"), true, 0.75 },
        { QStringLiteral("7 kg"), false, 7.0 },
        { QVariant(2.5), false, 2.5 },
        { QStringLiteral("none"), true, std::nullopt },
        { QStringLiteral("x250"), true, std::nullopt },
        { QStringLiteral("-20 %"), true, std::nullopt },
        { QStringLiteral("3e12"), false, std::nullopt },
        { QStringLiteral("7 l"), false, std::nullopt },
        { QVariant(-5.0), false, std::nullopt },
    };
    for (const auto &row : cases) {
        QString error;
        const auto units
            = KPTaskResourceTable::unitsForValue(row.value, row.work, QStringLiteral("kg"), &error);
        EXPECT_EQ(units, row.units) << row.value.toString().toStdString();
        EXPECT_EQ(error.isEmpty(), row.units.has_value()) << row.value.toString().toStdString();
    }
}

// Three tasks A, B, C of two, one and one working days on a project starting
// Monday 2024-03-04 08:00.
class TaskInfoSheetTest : public schedulingtest::EngineDocumentTest
{
protected:
    QList<KPTaskNode *> t;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        EngineDocumentTest::SetUp();
        for (const auto &[title, days] : { std::pair { "A", 2.0 }, { "B", 1.0 }, { "C", 1.0 } })
            t << addTask(QLatin1String(title), days);
        schedule();
        settle();
        undo.removeAllActions();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The edit made exactly one undo step; undoing it restores the state.
    void expectOneUndoStep(const std::function<void()> &restored)
    {
        settle();
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        EXPECT_FALSE(undo.canUndo());
        schedule();
        restored();
        undo.removeAllActions();
    }

    KPTaskResourceNode *resource(const QString &name, qint32 type)
    {
        auto *node = qobject_cast<KPTaskResourceNode *>(document->addTaskResourceForName(name));
        node->setType(type);
        return node;
    }

    // The sheet at a section over one branch, shown on a shown window.
    KPTaskInfoManager *shownSheet(QWidget &window, const QString &section, KPBranchNode *branch)
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return nullptr;
        auto *sheet = new KPTaskInfoManager(&window);
        sheet->setSection(section);
        sheet->beginSheet(document.get(), { branch });
        return QTest::qWaitForWindowExposed(sheet) ? sheet : nullptr;
    }

    QString dateText(const QNDateTime &date)
    {
        return document->timeScaleFormatter().stringForObjectValue(QVariant::fromValue(date));
    }
};

TEST_F(TaskInfoSheetTest, EditsTaskPredecessorsAndResourcesEachAsOneUndoStep)
{
    QWidget window;
    auto *sheet = new KPTaskInfoManager(&window);
    sheet->setSection(KPTaskInfoManager::Predecessors);
    sheet->beginSheet(document.get(), { branches[1].get() });
    EXPECT_EQ(sheet->currentSection(), QStringLiteral("PRE"));

    // Three days for B: the engine moves its finish to Wednesday evening.
    ASSERT_TRUE(sheet->setDurationText(QStringLiteral("3 days")));
    schedule();
    EXPECT_EQ(*t[1]->endDate(), at(2024, 3, 6, 17));
    expectOneUndoStep([&] { EXPECT_EQ(*t[1]->endDate(), at(2024, 3, 4, 17)); });

    // A as predecessor of B: B begins after A's two days.
    KPTaskPredecessorTable *links = sheet->predecessorTable();
    QString error;
    ASSERT_TRUE(links->addPredecessor(t[0], &error)) << error.toStdString();
    schedule();
    EXPECT_EQ(links->rowCount(), 2);
    EXPECT_EQ(links->index(0, 1).data().toString(), QStringLiteral("A"));
    EXPECT_EQ(links->index(0, 2).data().toString(), QStringLiteral("Finish To Start"));
    EXPECT_EQ(*t[1]->beginDate(), at(2024, 3, 6, 8));
    settle();
    undo.removeAllActions();

    // A lag of one day moves B a day later; a text without a number keeps it.
    ASSERT_TRUE(links->setData(links->index(0, 3), QStringLiteral("1 day")));
    schedule();
    EXPECT_EQ(*t[1]->beginDate(), at(2024, 3, 7, 8));
    EXPECT_FALSE(links->setData(links->index(0, 3), QStringLiteral("soon")));
    expectOneUndoStep([&] { EXPECT_EQ(*t[1]->beginDate(), at(2024, 3, 6, 8)); });

    // A new resource typed into the add row is made and assigned at once.
    KPTaskResourceTable *resources = sheet->resourceTable();
    const int addRow = resources->addRow();
    ASSERT_TRUE(resources->setData(resources->index(addRow, 0), QStringLiteral("Painter")));
    ASSERT_EQ(resources->resources().size(), 1);
    EXPECT_EQ(resources->index(0, 0).data().toString(), QStringLiteral("Painter"));
    EXPECT_EQ(resources->index(0, 2).data().toString(), QStringLiteral("100%"));
    expectOneUndoStep([&] { EXPECT_TRUE(branches[1]->taskResourceReferences().isEmpty()); });
    sheet->close();
}

// A topic added to a project is a task at once; a sheet that only showed
// it leaves nothing to undo, and an edit made through the sheet is one step.
TEST_F(TaskInfoSheetTest, ASheetOnANewTopicChangesNothingUnlessEdited)
{
    auto plain = std::make_shared<KPBranchNode>();
    plain->setTitle(QStringLiteral("Plain"));
    document->addRootBranch(plain);
    settle();
    undo.removeAllActions();
    ASSERT_TRUE(plain->taskNode()) << "a task as it is added";
    auto *task = qobject_cast<KPTaskNode *>(plain->taskNode().get());
    ASSERT_TRUE(task);
    QWidget window;
    for (const bool edit : { false, true }) {
        SCOPED_TRACE(edit);
        auto *sheet = new KPTaskInfoManager(&window);
        sheet->beginSheet(document.get(), { plain.get() });
        if (edit)
            ASSERT_TRUE(sheet->setDurationText(QStringLiteral("3 days")));
        sheet->reject();
        delete sheet;
        settle();
        EXPECT_EQ(plain->taskNode().get(), task);
        EXPECT_EQ(undo.canUndo(), edit);
    }
    EXPECT_EQ(task->duration()->duration(), 3 * schedulingtest::workingDay);
    expectOneUndoStep([&] {
        EXPECT_EQ(plain->taskNode().get(), task);
        EXPECT_NE(task->duration()->duration(), 3 * schedulingtest::workingDay);
    });
    plain->setParentNode(nullptr);
}

// Tabbing through the fields of a sheet over tasks of different names and
// durations renames and changes none of them.
TEST_F(TaskInfoSheetTest, PassingThroughTheFieldsOfAMixedSelectionChangesNoTask)
{
    t[2]->setDurationWithoutEvaluation(QNTimeSpanTask::initWithDuration(3 * schedulingtest::workingDay));
    schedule();
    settle();
    undo.removeAllActions();
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *sheet = new KPTaskInfoManager(&window);
    sheet->beginSheet(document.get(), { branches[1].get(), branches[2].get() });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    sheet->activateWindow();
    const QList<QLineEdit *> fields = sheet->findChildren<QLineEdit *>();
    ASSERT_FALSE(fields.isEmpty());
    QList<QLineEdit *> open;
    for (QLineEdit *field : fields) {
        if (field->isVisible() && field->isEnabled())
            open << field;
    }
    ASSERT_GE(open.size(), 2);
    for (QLineEdit *field : open + QList<QLineEdit *> { open.first() }) {
        field->setFocus(Qt::TabFocusReason);
        settle();
    }
    EXPECT_EQ(branches[1]->title(), QStringLiteral("B"));
    EXPECT_EQ(branches[2]->title(), QStringLiteral("C"));
    EXPECT_FALSE(undo.canUndo());

    // A name typed there names both.
    auto *name = sheet->findChild<QLineEdit *>(QStringLiteral("taskName"));
    ASSERT_TRUE(name);
    name->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(name, QStringLiteral("Both"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(branches[1]->title(), QStringLiteral("Both"));
    EXPECT_EQ(branches[2]->title(), QStringLiteral("Both"));
    sheet->close();
}

TEST_F(TaskInfoSheetTest, ResourceRowsShowAndEditTheResourceTheyName)
{
    KPTaskResourceNode *painter = resource(QStringLiteral("Painter"), KPTaskResourceNode::TypeWork);
    KPTaskResourceNode *paint = resource(QStringLiteral("Paint"), KPTaskResourceNode::TypeMaterial);
    KPTaskResourceNode *mason = resource(QStringLiteral("Mason"), KPTaskResourceNode::TypeWork);
    branches[0]->addReferenceForTaskResource(painter);
    branches[0]->addReferenceForTaskResource(paint);
    // An assignment the branch has no reference for: the task's list is
    // longer than the branch's and ordered differently.
    t[0]->addResourceAssignmentForResource(mason->uniqueId());
    auto assignments = *t[0]->assignments();
    std::reverse(assignments.begin(), assignments.end());
    t[0]->setResourceAssignments(assignments);

    KPTaskResourceTable table(KPTaskResourceTable::Assignments);
    table.setBranch(document.get(), branches[0].get());
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.addRow(), 2);
    EXPECT_EQ(table.index(0, 0).data().toString(), QStringLiteral("Painter"));
    EXPECT_EQ(table.index(1, 0).data().toString(), QStringLiteral("Paint"));
    EXPECT_EQ(table.index(1, 4).data().toString(), QStringLiteral("0"));
    EXPECT_FALSE(table.index(2, 0).data().isValid());
    EXPECT_TRUE(table.flags(table.index(2, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(table.flags(table.index(1, 0)) & Qt::ItemIsEditable);

    ASSERT_TRUE(table.setData(table.index(0, 2), QStringLiteral("50%")));
    paint->setMaterialLabel(QStringLiteral("l"));
    ASSERT_TRUE(table.setData(table.index(1, 2), QStringLiteral("3 l")));
    // Less than none of a material is refused, not taken as none.
    EXPECT_FALSE(table.setData(table.index(1, 2), QStringLiteral("-20 l")));
    auto units = [&](KPTaskResourceNode *resource) {
        return t[0]->resourceAssignmentForResource(resource->uniqueId())->units();
    };
    EXPECT_DOUBLE_EQ(units(painter), 0.5);
    EXPECT_DOUBLE_EQ(units(paint), 3.0);
    EXPECT_DOUBLE_EQ(units(mason), 1.0);

    // Choosing a known name assigns it without making another; blanks add nothing.
    const qint64 before = document->countOfTaskResources();
    EXPECT_FALSE(table.setData(table.index(2, 0), QStringLiteral("  ")));
    ASSERT_TRUE(table.setData(table.index(2, 0), QStringLiteral("Mason")));
    EXPECT_EQ(document->countOfTaskResources(), before);
    EXPECT_EQ(table.index(2, 0).data().toString(), QStringLiteral("Mason"));
    EXPECT_DOUBLE_EQ(units(mason), 1.0);
}

TEST_F(TaskInfoSheetTest, WorkResourceAddressIsCheckedPerTable)
{
    KPTaskResourceNode *painter = resource(QStringLiteral("Painter"), KPTaskResourceNode::TypeWork);
    painter->setAddress(QStringLiteral("ann@example.com"));
    branches[0]->addReferenceForTaskResource(painter);
    int alerts = 0;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        EXPECT_EQ(request.messageText, QStringLiteral("Invalid format."));
        ++alerts;
        return 0;
    });
    const struct
    {
        KPTaskResourceTable::Kind kind;
        QString text;
        bool taken;
        int alerts;
    } cases[] = {
        { KPTaskResourceTable::Assignments, QString(), false, 0 },
        { KPTaskResourceTable::TaskManagement, QString(), false, 1 },
        { KPTaskResourceTable::Assignments, QStringLiteral("not an address"), false, 1 },
        { KPTaskResourceTable::TaskManagement, QStringLiteral("bob@site.org"), true, 0 },
    };
    for (const auto &row : cases) {
        alerts = 0;
        KPTaskResourceTable table(row.kind);
        table.setBranch(document.get(), branches[0].get());
        const QString old = painter->address();
        EXPECT_EQ(table.setData(table.index(0, 1), row.text), row.taken);
        EXPECT_EQ(painter->address(), row.taken ? row.text : old);
        // Said once the cell's editor has let go.
        platform::RunLoop::runFor(0.01);
        EXPECT_EQ(alerts, row.alerts) << row.text.toStdString();
    }
    platform::AlertPresenter::setScriptedResponder({});
}

TEST_F(TaskInfoSheetTest, DateFieldsEditThroughTheSharedPicker)
{
    QWidget window;
    auto *sheet = new KPTaskInfoManager(&window);
    sheet->beginSheet(document.get(), { branches[0].get() });
    auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("beginDateField"));
    ASSERT_NE(field, nullptr);
    auto *date = field->findChild<QNDateTimeField *>();
    ASSERT_NE(date, nullptr);
    // What the field's focus does.
    date->beginEditing();
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    ASSERT_TRUE(picker->isAttached());
    EXPECT_EQ(picker->currentCell()->dateFormatter().formatType(),
        document->timeScaleFormatter().formatType());

    // A control of the picker writes the date; ending the editing applies it.
    picker->updateEditorWithDate(at(2024, 3, 6, 8));
    date->endEditing();
    EXPECT_FALSE(picker->isAttached());
    schedule();
    EXPECT_EQ(*t[0]->beginDate(), at(2024, 3, 6, 8));
    sheet->close();
}

TEST_F(TaskInfoSheetTest, DatesOutsideTheSchedulersYearsAreRefusedForEveryBranch)
{
    QWidget window;
    auto *sheet = new KPTaskInfoManager(&window);
    sheet->beginSheet(document.get(), { branches[0].get(), branches[1].get() });
    // The texts of dates the formatter would not even write.
    const QString inRange = dateText(at(2024, 3, 6, 8));
    ASSERT_TRUE(inRange.contains(QStringLiteral("2024"))) << inRange.toStdString();
    const QString texts[]
        = { QString(inRange).replace(QStringLiteral("2024"), QStringLiteral("1983")),
              QString(inRange).replace(QStringLiteral("2024"), QStringLiteral("2050")),
              QStringLiteral("the day after") };
    for (const QString &text : texts) {
        for (auto field : { KPTaskInfoManager::BeginDate, KPTaskInfoManager::EndDate }) {
            QString error;
            EXPECT_FALSE(sheet->setDateText(field, text, &error)) << text.toStdString();
            EXPECT_TRUE(error.contains(text)) << error.toStdString();
            EXPECT_EQ(sheet->messageText(), error);
            for (int i : { 0, 1 })
                EXPECT_EQ(*t[i]->beginDate(), at(2024, 3, 4, 8)) << text.toStdString();
            EXPECT_EQ(*t[0]->endDate(), at(2024, 3, 5, 17));
        }
    }
    settle();
    EXPECT_FALSE(undo.canUndo());

    // A date in range goes to both branches.
    ASSERT_TRUE(sheet->setDateText(KPTaskInfoManager::BeginDate, inRange));
    schedule();
    EXPECT_EQ(*t[0]->beginDate(), at(2024, 3, 6, 8));
    EXPECT_EQ(*t[1]->beginDate(), at(2024, 3, 6, 8));
    EXPECT_TRUE(sheet->messageText().isEmpty());
    sheet->close();
}

TEST_F(TaskInfoSheetTest, PredecessorRowsCandidatesAndOpeningAtALink)
{
    link(t[0], t[1]);
    link(t[1], t[2]);
    schedule();
    KPTaskPredecessorTable table;
    table.setTask(document.get(), t[0]);
    // C follows B which follows A: linking C before A would close a cycle.
    EXPECT_EQ(table.candidates(false), (QList<KPTaskNode *> { t[1], t[2] }));
    EXPECT_TRUE(table.candidates(true).isEmpty());
    table.setTask(document.get(), t[2]);
    EXPECT_EQ(table.candidates(false), (QList<KPTaskNode *> { t[0] }));
    EXPECT_FALSE(table.removeRelationsAtRows({}));
    EXPECT_FALSE(table.removeRelationsAtRows({ table.addRow() }));

    // Opened from the link B to C, the sheet shows that link's row.
    QWidget window;
    auto *sheet = new KPTaskInfoManager(&window);
    sheet->setSection(KPTaskInfoManager::Predecessors);
    sheet->setItem(t[1]);
    sheet->setItem2(t[2]);
    sheet->beginSheet(document.get(), { branches[2].get() });
    const auto selected = sheet->predecessorView()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 0);
    sheet->close();
}

// In the shown sheet a link's type is picked by name from a pop-up, and
// Delete removes the selected link but not the add row.
TEST_F(TaskInfoSheetTest, ALinksTypeIsPickedByNameAndDeleteRemovesTheLink)
{
    link(t[0], t[1]);
    schedule();
    settle();
    undo.removeAllActions();
    QWidget window;
    KPTaskInfoManager *sheet = shownSheet(window, KPTaskInfoManager::Predecessors, branches[1].get());
    ASSERT_NE(sheet, nullptr);
    QTableView *view = sheet->predecessorView();
    KPTaskPredecessorTable *table = sheet->predecessorTable();
    ASSERT_EQ(table->rowCount(), 2);

    const QModelIndex type = table->index(0, 2);
    view->setCurrentIndex(type);
    view->edit(type);
    auto *popUp = view->findChild<QComboBox *>();
    ASSERT_NE(popUp, nullptr) << "the type is edited as a number";
    EXPECT_EQ(popUp->count(), 4);
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Finish To Start"));
    EXPECT_EQ(popUp->itemText(3), QStringLiteral("Start To Start"));
    popUp->setCurrentIndex(3);
    Q_EMIT popUp->activated(3);
    settle();
    EXPECT_EQ(table->relations().first()->linkType(), KPTaskRelationNode::StartToStart);
    EXPECT_EQ(type.data().toString(), QStringLiteral("Start To Start"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChild<QComboBox *>(), nullptr) << "the pop-up closes once chosen";
    expectOneUndoStep([&] {
        EXPECT_EQ(t[1]->relations().front()->linkType(), KPTaskRelationNode::FinishToStart);
    });

    // Delete with the add row selected removes nothing; on the link's row
    // it removes the link.
    const auto press = [&](int row) {
        view->selectionModel()->select(
            table->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Delete);
        settle();
    };
    press(table->addRow());
    EXPECT_EQ(t[1]->relations().size(), 1u);
    press(0);
    EXPECT_TRUE(t[1]->relations().empty());
    EXPECT_EQ(table->rowCount(), 1);
    sheet->close();
}

// The add row's name offers the document's resources the branch lacks: one
// chosen there is assigned, none is made; with none left it takes a typed
// name, which makes the resource.
TEST_F(TaskInfoSheetTest, TheAddRowOffersTheOtherResourcesByName)
{
    KPTaskResourceNode *painter = resource(QStringLiteral("Painter"), KPTaskResourceNode::TypeWork);
    resource(QStringLiteral("Mason"), KPTaskResourceNode::TypeWork);
    branches[0]->addReferenceForTaskResource(painter);
    QWidget window;
    KPTaskInfoManager *sheet = shownSheet(window, KPTaskInfoManager::Resources, branches[0].get());
    ASSERT_NE(sheet, nullptr);
    QTableView *view = sheet->resourceView();
    KPTaskResourceTable *table = sheet->resourceTable();

    // The sheet's Add Resource starts editing the add row's name.
    auto *add = sheet->findChild<QPushButton *>(QStringLiteral("addResource"));
    ASSERT_NE(add, nullptr);
    add->click();
    auto *names = view->findChild<QComboBox *>(QStringLiteral("resourceNames"));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(view->currentIndex(), table->index(table->addRow(), 0));
    ASSERT_EQ(names->count(), 1);
    EXPECT_EQ(names->itemText(0), QStringLiteral("Mason"));
    const qint64 before = document->countOfTaskResources();
    names->setCurrentIndex(0);
    Q_EMIT names->activated(0);
    settle();
    EXPECT_EQ(document->countOfTaskResources(), before);
    ASSERT_EQ(table->resources().size(), 2);
    EXPECT_EQ(table->index(1, 0).data().toString(), QStringLiteral("Mason"));

    // Every resource assigned: the add row is a plain text cell.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    add->click();
    EXPECT_EQ(view->findChild<QComboBox *>(QStringLiteral("resourceNames")), nullptr);
    auto *typed = view->findChild<QLineEdit *>();
    ASSERT_NE(typed, nullptr);
    QTest::keyClicks(typed, QStringLiteral("Roofer"));
    QTest::keyClick(typed, Qt::Key_Return);
    settle();
    EXPECT_EQ(document->countOfTaskResources(), before + 1);
    EXPECT_EQ(table->index(2, 0).data().toString(), QStringLiteral("Roofer"));
    sheet->close();
}

TEST_F(TaskInfoSheetTest, GeneralTaskValuesEditEverySelectedTaskAsOneUndoStep)
{
    QWidget window;
    auto *sheet = new KPTaskInfoManager(&window);
    sheet->beginSheet(document.get(), { branches[1].get(), branches[2].get() });

    // Tasks without a priority show none, as the format pane and the task
    // table do: not the 500 that stands for it.
    EXPECT_TRUE(sheet->priority().isUnset());
    sheet->setPriority(800);
    EXPECT_EQ(branches[2]->priority(), 800);
    EXPECT_EQ(sheet->priority().value(), 800);
    expectOneUndoStep([&] { EXPECT_EQ(branches[1]->priority(), 500); });

    // Fixed work takes the effort-driven switch away.
    EXPECT_TRUE(sheet->activeEffortDriven());
    sheet->setTaskType(2);
    EXPECT_EQ(t[2]->schedulingMode(), 2);
    EXPECT_FALSE(sheet->activeEffortDriven());
    expectOneUndoStep([&] { EXPECT_NE(t[1]->schedulingMode(), 2); });


    // Start No Earlier Than without a date of its own takes B's begin; the
    // engine keeps it there.
    sheet->setConstraintType(4);
    schedule();
    EXPECT_EQ(t[1]->constraintType(), 4);
    ASSERT_TRUE(t[1]->constraintDate());
    EXPECT_EQ(t[1]->constraintDate()->dateWithResolution(2), at(2024, 3, 4, 0));
    expectOneUndoStep([&] {
        EXPECT_EQ(t[1]->constraintType(), 0);
        EXPECT_FALSE(t[1]->constraintDate());
    });

    // A constraint date a week later moves both tasks.
    sheet->setIsConstraintDate(true);
    EXPECT_EQ(t[2]->constraintType(), 4);
    ASSERT_TRUE(sheet->setDateText(KPTaskInfoManager::ConstraintDate, dateText(at(2024, 3, 11, 8))));
    schedule();
    EXPECT_EQ(*t[1]->beginDate(), at(2024, 3, 11, 8));
    EXPECT_EQ(*t[2]->beginDate(), at(2024, 3, 11, 8));
    sheet->setIsConstraintDate(false);
    schedule();
    EXPECT_EQ(t[1]->constraintType(), 0);
    EXPECT_FALSE(t[1]->constraintDate());
    EXPECT_EQ(*t[1]->beginDate(), at(2024, 3, 4, 8));
    settle();
    undo.removeAllActions();
    schedule();

    // The deadline key gives both the first task's finish day; the Deadline
    // box ticked gives both today.
    sheet->setIsDeadline(true);
    ASSERT_TRUE(t[2]->deadline());
    EXPECT_EQ(*t[2]->deadline(), at(2024, 3, 4, 0));
    expectOneUndoStep([&] { EXPECT_FALSE(t[2]->deadline()); });
    sheet->updateControls();
    auto *deadline = sheet->findChild<QCheckBox *>(QStringLiteral("deadlineBox"));
    ASSERT_NE(deadline, nullptr);
    ASSERT_FALSE(deadline->isChecked());
    deadline->click();
    const QDate today = QDate::currentDate();
    for (KPTaskNode *task : { t[1], t[2] }) {
        ASSERT_TRUE(task->deadline());
        EXPECT_EQ(QDate(int(task->deadline()->year()), int(task->deadline()->month()),
                      int(task->deadline()->day())),
            today);
    }
    EXPECT_TRUE(deadline->isChecked());
    deadline->click();
    EXPECT_FALSE(t[1]->deadline());
    EXPECT_FALSE(t[2]->deadline());

    sheet->setTaskFlag(KPTaskInfoManager::Estimated, true);
    EXPECT_TRUE(sheet->taskFlag(KPTaskInfoManager::Estimated).value());
    t[2]->setEstimated(false);
    EXPECT_TRUE(sheet->taskFlag(KPTaskInfoManager::Estimated).isMultiple());
    sheet->close();
}

// The online switch follows the account's task system: off and fixed
// without it; with it, a click turns mixed tasks all on, and then flips them.
TEST_F(TaskInfoSheetTest, TheOnlineSwitchNeedsTheAccountsTaskSystem)
{
    class TaskSystemAccount : public KPOnlineAccount
    {
    public:
        bool enableTaskSystem() const override { return true; }
        QString userName() const override { return QStringLiteral("Ann"); }
        QString userEmail() const override { return QStringLiteral("ann@example.org"); }
    } account;
    QWidget window;
    for (const bool signedIn : { false, true }) {
        SCOPED_TRACE(signedIn);
        KPOnlineAccount::install(signedIn ? &account : nullptr);
        if (signedIn)
            t[1]->setOnlineTask(true);
        auto *sheet = new KPTaskInfoManager(&window);
        sheet->beginSheet(document.get(), { branches[1].get(), branches[2].get() });
        auto *online = sheet->findChild<QCheckBox *>(QStringLiteral("onlineTask"));
        ASSERT_NE(online, nullptr);
        EXPECT_EQ(KPTaskInfoManager::enableTaskSystem(), signedIn);
        EXPECT_EQ(online->isEnabled(), signedIn);
        if (signedIn) {
            EXPECT_EQ(online->checkState(), Qt::PartiallyChecked);
            online->click();
            EXPECT_TRUE(t[1]->isOnlineTask());
            EXPECT_TRUE(t[2]->isOnlineTask());
            EXPECT_EQ(online->checkState(), Qt::Checked);
            t[2]->setOnlineTask(false);
            sheet->toggleOnlineTasks();
            EXPECT_FALSE(t[1]->isOnlineTask());
            EXPECT_TRUE(t[2]->isOnlineTask());
        } else {
            EXPECT_EQ(online->checkState(), Qt::Unchecked);
            EXPECT_FALSE(sheet->activeOnlineTasks().value());
        }
        sheet->close();
    }
    KPOnlineAccount::install(nullptr);
}

TEST_F(TaskInfoSheetTest, TaskDatesOutsideTheSchedulersYearsChangeNoTask)
{
    QWidget window;
    auto *sheet = new KPTaskInfoManager(&window);
    sheet->beginSheet(document.get(), { branches[0].get(), branches[1].get() });
    sheet->setIsDeadline(true);
    sheet->setIsConstraintDate(true);
    settle();
    undo.removeAllActions();
    const QString inRange = dateText(at(2024, 3, 8, 8));
    for (auto field : { KPTaskInfoManager::Deadline, KPTaskInfoManager::ConstraintDate }) {
        for (const QString &year : { QStringLiteral("1983"), QStringLiteral("2050") }) {
            const QString text = QString(inRange).replace(QStringLiteral("2024"), year);
            QString error;
            EXPECT_FALSE(sheet->setDateText(field, text, &error)) << text.toStdString();
            EXPECT_TRUE(error.contains(text)) << error.toStdString();
        }
    }
    for (int i : { 0, 1 }) {
        EXPECT_EQ(*t[i]->deadline(), at(2024, 3, 5, 0));
        EXPECT_EQ(t[i]->constraintDate()->dateWithResolution(2), at(2024, 3, 4, 0));
    }
    settle();
    EXPECT_FALSE(undo.canUndo());

    // An emptied field removes the deadline.
    ASSERT_TRUE(sheet->setDateText(KPTaskInfoManager::Deadline, QString()));
    EXPECT_FALSE(t[0]->deadline());
    EXPECT_FALSE(t[1]->deadline());
    sheet->close();
}

TEST_F(TaskInfoSheetTest, ConstraintMenuDurationScaleAndCompletion)
{
    KPTaskNode *child = addTask(QStringLiteral("D"), 1, t[0]);
    schedule();
    EXPECT_EQ(KPTaskInfoManager::constraintTypesForTask(t[0]), (QList<int> { 0, 4, 5 }));
    EXPECT_EQ(KPTaskInfoManager::constraintTypesForTask(child).size(), 8);
    EXPECT_TRUE(KPTaskInfoManager::constraintTypesForTask(nullptr).isEmpty());
    EXPECT_EQ(KPTaskInfoManager::constraintTypeTitle(5), QStringLiteral("Start No Later Than"));

    QWidget window;
    auto *sheet = new KPTaskInfoManager(&window);
    sheet->beginSheet(document.get(), { branches[1].get() });
    // An estimated, elapsed duration stays so in hours.
    const int format = KPTimeSpanFormatter::formatForScale(KPTimeSpanFormatter::Days, true, true);
    branches[1]->setDurationFormat(format);
    sheet->setDurationScale(KPTimeSpanFormatter::Hours);
    EXPECT_EQ(branches[1]->durationFormat(),
        KPTimeSpanFormatter::formatForScale(KPTimeSpanFormatter::Hours, true, true));

    EXPECT_TRUE(sheet->setCompletionText(QStringLiteral("45%")));
    EXPECT_EQ(branches[1]->complete(), 45);
    EXPECT_FALSE(sheet->setCompletionText(QStringLiteral("half")));
    EXPECT_EQ(branches[1]->complete(), 45);
    // Typed into the box, a completion that is no number is refused aloud,
    // and the box shows the task's again.
    auto *box = sheet->findChild<QComboBox *>(QStringLiteral("completion"));
    ASSERT_TRUE(box && box->lineEdit());
    box->lineEdit()->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), QStringLiteral("most"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(sheet->messageText(), QStringLiteral("\"most\" is not a percentage from 0 to 100."));
    EXPECT_EQ(branches[1]->complete(), 45);
    EXPECT_EQ(box->currentText(), QStringLiteral("45%"));
    sheet->close();

    // Task management shows the last branch's completion in tens, halves
    // to the even ten.
    document->setScale(5);
    const struct
    {
        qint64 complete;
        qint64 shown;
    } cases[] = { { 45, 40 }, { 55, 60 }, { 25, 20 }, { 35, 40 } };
    for (const auto &row : cases) {
        branches[2]->setComplete(row.complete);
        auto *management = new KPTaskInfoManager(&window);
        management->beginSheet(document.get(), { branches[1].get(), branches[2].get() });
        EXPECT_EQ(management->completion().value(), row.shown) << row.complete;
        management->close();
    }
}

} // namespace

namespace {

// A lag changed on the predecessors tab moves the task once the schedule
// runs; the general tab shows the new dates without being reopened.
TEST_F(TaskInfoSheetTest, TheGeneralTabFollowsTheScheduleAfterALagChange)
{
    ASSERT_TRUE(t[1]->addPredecessorTask(t[0]));
    schedule();
    settle();
    QWidget window;
    auto *sheet = new KPTaskInfoManager(&window);
    sheet->setSection(KPTaskInfoManager::Predecessors);
    sheet->beginSheet(document.get(), { branches[1].get() });
    auto *begin = sheet->findChild<QLineEdit *>(QStringLiteral("beginDateField"));
    ASSERT_TRUE(begin);
    EXPECT_EQ(begin->text(), dateText(at(2024, 3, 6, 8)));

    KPTaskPredecessorTable *links = sheet->predecessorTable();
    ASSERT_TRUE(links->setData(links->index(0, 3), QStringLiteral("1 day")));
    schedule();
    settle();
    ASSERT_EQ(*t[1]->beginDate(), at(2024, 3, 7, 8));
    EXPECT_EQ(begin->text(), dateText(at(2024, 3, 7, 8)));
    sheet->close();
}

} // namespace
