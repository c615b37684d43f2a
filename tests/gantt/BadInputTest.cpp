// Text typed into every field that reads a number, a date or a duration:
// the outline's and the Gantt table's cells, the task and project sheets and
// the sidebar's panes. Whatever bad text is typed, the program goes on, the
// entry is refused aloud (an alert, or the sheet's message) and the document
// is as it was: its XML and its undo stack. An entry that makes the program
// ask asks once, after the cell's editor has let go; and what is being typed
// when the document is saved is in the file.
#include "app/KPApplication.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "gantt/KPCalendarGridView.h"
#include "gantt/KPGanttSetup.h"
#include "gantt/KPProjectInfoManager.h"
#include "gantt/KPProjectInfoSheet.h"
#include "gantt/KPTaskInfoManager.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "model/KPDocumentLayout.h"
#include "model/KPSelection.h"
#include "package/KPDocumentPackage.h"
#include "package/KPPackageSetup.h"
#include "platform/AlertPresenter.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "views/KPOutlineColumns.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "widgets/QNCustomButton.h"
#include "widgets/QNDateTimePicker.h"
#include "widgets/QNDateTimePickerWindow.h"
#include "window/KPWindowServices.h"
#include "window/WindowTestSupport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using windowtest::turnRunLoop;

struct Bad
{
    const char *label;
    QString text;
};

// A task's own entry number is added where links are typed.
QList<Bad> badTexts()
{
    return { { "letters only", QStringLiteral("days") }, { "empty", QString() },
        { "negative", QStringLiteral("-5") }, { "beyond a double", QStringLiteral("1e400") },
        { "ten thousand digits", QString(10000, QLatin1Char('9')) },
        { "no such day", QStringLiteral("3/35/2024") },
        { "two hundred and fifty", QStringLiteral("250") },
        { "250 percent", QStringLiteral("250%") }, { "a minus percent", QStringLiteral("-5%") },
        { "no unit", QStringLiteral("1.5x") },
        { "a number after the unit", QStringLiteral("3 days 4") },
        { "less than a second", QStringLiteral("0.0000001d") },
        { "a minus with a unit", QStringLiteral("-3d") } };
}

class BadInputTest : public windowtest::WindowTest
{
protected:
    KPWindowServicesScope services;
    QStringList alerts;
    const int failedBefore = KPApplication::failedEventCount();

    void SetUp() override
    {
        // As the program starts: the package keeps the tables' settings.
        KPPackageSetup::install();
        KPInspectorsSetup::install(services.services());
        KPGanttSetup::install(services.services());
        WindowTest::SetUp();
        node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
        const double day = 8 * 3600;
        taskOf(a1.get())->setDuration(QNTimeSpanTask::initWithDuration(2 * day));
        taskOf(b.get())->setDuration(QNTimeSpanTask::initWithDuration(3 * day));
        b->addReferenceForTaskResource(node()->addTaskResourceForName(QStringLiteral("Ann")));
        turnRunLoop();
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &r) {
            alerts << r.messageText + QStringLiteral(": ") + r.informativeText;
            return 0;
        });
        QMainWindow *window = controller->window();
        window->resize(1500, 800);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        select({ b.get() });
        settle();
    }
    void TearDown() override
    {
        EXPECT_EQ(KPApplication::failedEventCount(), failedBefore)
            << "an exception left an event handler";
        platform::AlertPresenter::setScriptedResponder({});
        WindowTest::TearDown();
    }

    static KPTaskNode *taskOf(KPBranchNode *branch)
    {
        return qobject_cast<KPTaskNode *>(branch->ensuredTaskNode());
    }
    // The schedule recalculated and the undo step closed: what the user finds
    // a moment after an entry.
    void settle()
    {
        turnRunLoop();
        windowtest::pauseBetweenEdits();
        node()->undoManager()->removeAllActions();
        baseline = state();
    }
    // The document's main part as saving writes it, but for the ids its icon
    // list and a plain map's calendar are given anew at each writing.
    QString state() const
    {
        static const QRegularExpression iconIds(
            QStringLiteral("(icons|timetype|standard|daily|weekly|historic|geological)"
                           "(\\.ref=| OId=)\"[^\"]*\""));
        return KPDocumentPackage::XMLElement(*node())->XMLString().remove(iconIds);
    }

    QString baseline;
    // A sheet tells of a refused entry in its message line.
    std::function<QString()> sheetMessage;

    // One entry judged: nothing changed, or (when given) exactly the change
    // the column makes of that text, which one undo takes back.
    void expectRefused(const std::string &where, const Bad &bad, const QString &alertsBefore,
        const std::function<bool()> &acceptedChange = {})
    {
        const QString message = sheetMessage ? sheetMessage() : QString();
        turnRunLoop();
        const QString now = state();
        const bool changed = now != baseline;
        if (acceptedChange && acceptedChange()) {
            // A change kept outside the main part (a topic's font) leaves
            // only its undo step.
            if (!changed) {
                undoEverything();
                return;
            }
            windowtest::pauseBetweenEdits();
            node()->undoManager()->undo();
            turnRunLoop();
            EXPECT_NE(state(), now) << where << ", " << bad.label << ": undo kept it";
            node()->undoManager()->removeAllActions();
            // The summary keeps the completion it rolled up, now written.
            baseline = state();
            return;
        }
        EXPECT_FALSE(changed) << where << ", " << bad.label << ": the document changed";
        EXPECT_FALSE(node()->undoManager()->canUndo())
            << where << ", " << bad.label << ": an undo step \""
            << node()->undoManager()->undoActionName().toStdString() << "\"";
        if (changed || node()->undoManager()->canUndo())
            undoEverything();
        if (!bad.text.isEmpty() && alertsBefore == alerts.join('\n') && message.isEmpty())
            ADD_FAILURE() << where << ", " << bad.label << ": refused without a word";
    }

    // Back to the document before the entry, which is the baseline from now
    // on: a summary keeps the completion it rolled up, now written.
    void undoEverything()
    {
        windowtest::pauseBetweenEdits();
        while (node()->undoManager()->canUndo())
            node()->undoManager()->undo();
        turnRunLoop();
        node()->undoManager()->removeAllActions();
        baseline = state();
    }

    // The editor a cell has just opened: the one a previous entry closed is
    // hidden and may still wait for its deletion.
    static QLineEdit *openEditorIn(QWidget *viewport)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QLineEdit *line : viewport->findChildren<QLineEdit *>())
            if (line->isVisible())
                return line;
        return nullptr;
    }

    // Types (or, for the long text, pastes) the text over what a line holds
    // and ends the entry with Return, as a user does; in a sheet, whose
    // Return is its OK button, by going on to another control.
    static void enter(QWidget *line, const QString &text, QWidget *next = nullptr)
    {
        // The offscreen platform gives the activation to the date picker's
        // window as it shows, which no window manager does: the user's
        // window is the active one again.
        if (QApplication::activeWindow() != line->window()) {
            QApplication::setActiveWindow(line->window());
            QTest::qWaitForWindowActive(line->window());
        }
        if (!line->hasFocus())
            line->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        if (text.size() > 100) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(line, text);
        }
        if (next)
            next->setFocus(Qt::TabFocusReason);
        else
            QTest::keyClick(line, Qt::Key_Return);
    }

    // Some of the texts are values where the columns read them so: a lone
    // number is a month in a date ("-5", the minus a separator, is May), a
    // lone number of a duration counts days, of work hours. Nothing else is
    // read out of the text: a completion outside 0 to 100 is refused, not
    // held to it, and so is a priority outside 0 to 1000.
    bool readAsTheColumnReads(int column, const Bad &bad) const
    {
        const QString &text = bad.text;
        const double day = 8 * 3600;
        KPTaskNode *task = taskOf(b.get());
        switch (column) {
        case KPOutlineColumns::Start: {
            // The start the user gave is the task's constraint; its link may
            // keep the task later.
            const auto given = task->constraintDate();
            return text == QLatin1String("-5") && given && given->month() == 5 && given->day() == 1;
        }
        case KPOutlineColumns::Duration:
            return text == QLatin1String("250") && b->duration() == 250 * day;
        case KPOutlineColumns::Work:
            return text == QLatin1String("250") && task->workDuration() == 250 * 3600;
        case KPOutlineColumns::Priority:
            return text == QLatin1String("250") && b->priority() == 250;
        case projectStart: {
            const auto *project = qobject_cast<KPProjectNode *>(node()->project());
            const auto start = project ? project->projectStartDate() : std::nullopt;
            return text == QLatin1String("-5") && start && start->month() == 5 && start->day() == 1;
        }
        case workingPeriod:
            // An emptied period field takes the period away.
            return text.isEmpty();
        case fontSize:
            // 250 points is a size the box holds.
            return text == QLatin1String("250");
        default:
            return false;
        }
    }

    // Each bad text typed into the first row's cell of a sheet's table (the
    // tab named `tab`, the column titled `column`), as the user edits it: F2
    // on the cell, the text, Return.
    void typeIntoSheetTable(QWidget *sheet, const QString &tab, const QString &column,
        const std::string &where, const std::function<bool(const Bad &)> &acceptedChange)
    {
        auto *tabs = sheet->findChild<QTabWidget *>();
        QWidget *page = sheet->findChild<QWidget *>(tab);
        ASSERT_TRUE(tabs && page) << where;
        tabs->setCurrentWidget(page);
        turnRunLoop();
        auto *table = page->findChild<QTableView *>();
        ASSERT_TRUE(table) << where;
        int at = 0;
        while (at < table->model()->columnCount()
            && table->model()->headerData(at, Qt::Horizontal).toString() != column)
            ++at;
        for (const Bad &bad : badTexts()) {
            const QModelIndex cell = table->model()->index(0, at);
            ASSERT_TRUE(cell.flags() & Qt::ItemIsEditable) << where;
            table->scrollTo(cell);
            // F2 edits the current cell (a click reloads the table's rows first).
            table->setFocus();
            table->setCurrentIndex(cell);
            QTest::keyClick(table, Qt::Key_F2);
            auto *editor = openEditorIn(table->viewport());
            ASSERT_TRUE(editor) << where;
            const QString before = alerts.join('\n');
            enter(editor, bad.text);
            expectRefused(where, bad, before, [&] { return acceptedChange(bad); });
        }
    }

    // Fields of the project sheet, beside the columns.
    static constexpr int projectStart = 100;
    static constexpr int workingPeriod = 101;
    static constexpr int fontSize = 102;

    // The column whose values a sidebar field shows.
    static int columnOfField(const QLineEdit *field)
    {
        const QString name = field->objectName();
        if (name == QLatin1String("beginDateField"))
            return field->window()->objectName() == QLatin1String("ProjectInfo")
                ? projectStart
                : KPOutlineColumns::Start;
        if (name == QLatin1String("endDateField"))
            return KPOutlineColumns::End;
        if (name == QLatin1String("durationField"))
            return KPOutlineColumns::Duration;
        if (name.startsWith(QLatin1String("periodField")))
            return workingPeriod;
        for (const QWidget *up = field; up; up = up->parentWidget()) {
            if (up->objectName() == QLatin1String("completion"))
                return KPOutlineColumns::Completion;
            if (up->objectName() == QLatin1String("priority"))
                return KPOutlineColumns::Priority;
            if (up->objectName() == QLatin1String("section11"))
                return fontSize;
            if (up->objectName() == QLatin1String("section7")
                || up->objectName() == QLatin1String("section9"))
                return KPOutlineColumns::Duration;
        }
        return -1;
    }

    // The task table of a layout, every column shown.
    KPOutlineMapView *showTable(qint32 layout)
    {
        controller->setDocumentLayout(layout);
        turnRunLoop();
        auto *table = controller->documentView()->findChild<KPOutlineMapView *>();
        if (!table)
            table = qobject_cast<KPOutlineMapView *>(controller->documentView());
        if (!table)
            return nullptr;
        table->setAutoHideEmptyColumns(false);
        table->setDisabledColumns({});
        table->loadColumns();
        return table;
    }

    // The editor that a click and a double click open in B's cell, as the
    // user opens it.
    QLineEdit *editCellOfB(KPOutlineMapView *table, int column)
    {
        const QModelIndex cell = table->outlineModel()->indexForBranch(b.get(), column);
        table->scrollTo(cell);
        const QPoint at = table->visualRect(cell).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        // Straight on: the offscreen platform hands the activation to the
        // date picker's window when events run, which a window manager
        // never does, and the editor would close.
        return openEditorIn(table->viewport());
    }

    // Types into B's cell, B selected, as the Predecessors and Resources
    // cells are edited: a click on the selected row's cell edits it once no
    // double click follows (a double click opens the task sheet).
    void typeIntoSelectedRow(KPOutlineMapView *table, int column, const QString &text)
    {
        const QModelIndex cell = table->outlineModel()->indexForBranch(b.get(), column);
        ASSERT_TRUE(cell.flags() & Qt::ItemIsEditable);
        table->scrollTo(cell);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        auto *editor = openEditorIn(table->viewport());
        ASSERT_TRUE(editor && table->isEditing()) << text.toStdString();
        enter(editor, text);
        turnRunLoop();
    }

    // The sidebar's Duration field, showing B's.
    QLineEdit *sidebarDurationOfB() { return sidebarFieldOfB(KPOutlineColumns::Duration); }
    // The sidebar's field of a column (Start: Begin), showing B's.
    QLineEdit *sidebarFieldOfB(int column)
    {
        controller->activateInspector(0);
        turnRunLoop();
        select({ a1.get() });
        turnRunLoop();
        select({ b.get() });
        turnRunLoop();
        return sidebarField(column);
    }
    // The sidebar's field of a column as it shows now.
    QLineEdit *sidebarField(int column)
    {
        QLineEdit *field = nullptr;
        for (QLineEdit *line : controller->window()->findChildren<QLineEdit *>()) {
            if (line->isVisible() && line->isEnabled() && columnOfField(line) == column)
                field = line;
        }
        return field;
    }

    // Every cell of the table's row for B that takes an entry.
    void typeIntoTable(const char *layoutName, qint32 layout)
    {
        KPOutlineMapView *table = showTable(layout);
        ASSERT_TRUE(table) << layoutName;
        select({ b.get() });
        settle();
        // Links and resources are typed in the task sheet: a double click
        // on their cells opens it.
        const int columns[] = { KPOutlineColumns::Start, KPOutlineColumns::End,
            KPOutlineColumns::Duration, KPOutlineColumns::Work, KPOutlineColumns::Completion,
            KPOutlineColumns::Priority };
        for (const int column : columns) {
            for (const Bad &bad : badTexts()) {
                const std::string where = std::string(layoutName) + " column "
                    + KPOutlineColumns::spec(column).identifier.toStdString();
                const QModelIndex cell = table->outlineModel()->indexForBranch(b.get(), column);
                ASSERT_TRUE(cell.isValid()) << where;
                ASSERT_TRUE(cell.flags() & Qt::ItemIsEditable) << where;
                ASSERT_FALSE(table->isColumnHidden(column)) << where;
                auto *editor = editCellOfB(table, column);
                ASSERT_TRUE(editor && table->isEditing()) << where << ": no editor";
                const QString before = alerts.join('\n');
                enter(editor, bad.text);
                expectRefused(
                    where, bad, before, [&] { return readAsTheColumnReads(column, bad); });
                table->setFocus();
            }
        }
    }

    // The fields of a sheet or pane that read numbers, dates and durations:
    // every visible line that takes typing, but for names and free text.
    static QList<QLineEdit *> entryFields(QWidget *within, const QSet<QString> &freeText)
    {
        QList<QLineEdit *> fields;
        for (QLineEdit *line : within->findChildren<QLineEdit *>()) {
            if (!line->isVisible() || !line->isEnabled() || line->isReadOnly())
                continue;
            bool free = freeText.contains(line->objectName());
            for (QWidget *up = line->parentWidget(); up && up != within; up = up->parentWidget())
                free = free || freeText.contains(up->objectName());
            if (!free)
                fields << line;
        }
        return fields;
    }

    static std::string nameOf(QLineEdit *line)
    {
        QString name = line->objectName();
        QWidget *holder = line->parentWidget();
        if (qobject_cast<QAbstractSpinBox *>(holder) || qobject_cast<QComboBox *>(holder))
            line = nullptr;
        for (QWidget *up = holder; up && (name.isEmpty() || name.startsWith(QLatin1String("qt_")));
             up = up->parentWidget())
            name = up->objectName();
        if (auto *label = holder ? holder->findChild<QLabel *>() : nullptr)
            name += QLatin1Char('/') + label->text();
        return name.toStdString();
    }

    // A spin box takes every key as a line does, and judges the whole entry.
    void typeIntoFields(const std::string &surface, const std::function<QList<QLineEdit *>()> &find,
        const std::function<void()> &reopen, QWidget *next = nullptr)
    {
        const QList<QLineEdit *> fields = find();
        ASSERT_FALSE(fields.isEmpty()) << surface;
        for (int i = 0; i < fields.size(); ++i) {
            for (const Bad &bad : badTexts()) {
                const QList<QLineEdit *> now = find();
                ASSERT_EQ(now.size(), fields.size()) << surface;
                QLineEdit *field = now.at(i);
                const std::string where = surface + " field " + nameOf(field);
                const QString before = alerts.join('\n');
                enter(field, bad.text, next);
                const int column = columnOfField(field);
                expectRefused(
                    where, bad, before, [&] { return readAsTheColumnReads(column, bad); });
                reopen();
            }
        }
    }
};

TEST_F(BadInputTest, TheOutlinesCellsRefuseBadText)
{
    typeIntoTable("outline", KPDocumentLayoutOutline);
}

// A real alert runs its own loop and takes the keyboard, as a window of its
// own: the refused cell's editor loses its focus and goes meanwhile. The
// refusal of the table's cell must survive that (it once ended the program).
TEST_F(BadInputTest, ARefusalsAlertTakingTheKeyboardEndsNothing)
{
    platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &r) {
        alerts << r.messageText;
        QWidget alert;
        alert.show();
        QApplication::setActiveWindow(&alert);
        QTest::qWait(50);
        return 0;
    });
    KPOutlineMapView *table = showTable(KPDocumentLayoutGantt);
    ASSERT_TRUE(table);
    const double before = b->duration();
    auto *editor = editCellOfB(table, KPOutlineColumns::Duration);
    ASSERT_TRUE(editor);
    enter(editor, QStringLiteral("days"));
    turnRunLoop();
    EXPECT_EQ(alerts, QStringList { QStringLiteral("Invalid value") });
    EXPECT_EQ(b->duration(), before);
    EXPECT_FALSE(table->isEditing());
}

// A plain map's dates, in each of its calendars, typed into the outline's
// Start cell and the sidebar's Begin field: what follows the date is read or
// the date is refused ("1.5x" was the first of May, "12 x" week 12).
TEST_F(BadInputTest, APlainMapsDatesAreReadToTheirEnd)
{
    const QList<Bad> junk { { "a word after the number", QStringLiteral("1.5x") },
        { "a word between numbers", QStringLiteral("3 days 4") },
        { "a word after the date", QStringLiteral("12 x") } };
    for (const qint32 scale : { KPDocumentTimeScaleStandard, KPDocumentTimeScaleDaily,
             KPDocumentTimeScaleWeekly, KPDocumentTimeScaleHistoric,
             KPDocumentTimeScaleGeological }) {
        const std::string calendar = KPDocumentTimeScaleNameFromType(scale).toStdString();
        node()->setTimeScaleType(scale);
        KPOutlineMapView *table = showTable(KPDocumentLayoutOutline);
        ASSERT_TRUE(table) << calendar;
        select({ b.get() });
        settle();
        for (const Bad &bad : junk) {
            auto *editor = editCellOfB(table, KPOutlineColumns::Start);
            ASSERT_TRUE(editor && table->isEditing()) << calendar;
            const QString before = alerts.join('\n');
            enter(editor, bad.text);
            expectRefused(calendar + " outline Start", bad, before);
            table->setFocus();
        }

        controller->setDocumentLayout(KPDocumentLayoutMindmap);
        QLineEdit *begin = sidebarFieldOfB(KPOutlineColumns::Start);
        ASSERT_TRUE(begin) << calendar;
        settle();
        for (const Bad &bad : junk) {
            const QString before = alerts.join('\n');
            enter(begin, bad.text);
            expectRefused(calendar + " sidebar Begin", bad, before);
        }
    }
}

// The cost is worked out, never typed: a double click on its cell opens
// nothing, and what is typed then retitles the row, as on any row; Return
// ends the title and adds no topic.
TEST_F(BadInputTest, TypingOnTheCostCellRetitlesTheRow)
{
    KPOutlineMapView *table = showTable(KPDocumentLayoutGantt);
    ASSERT_TRUE(table);
    select({ b.get() });
    settle();
    const qsizetype topics = node()->allBranches().size();
    const double cost = taskOf(b.get())->cost();
    const QModelIndex cell = table->outlineModel()->indexForBranch(b.get(), KPOutlineColumns::Cost);
    ASSERT_FALSE(cell.flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(editCellOfB(table, KPOutlineColumns::Cost));
    // Each key goes where the keyboard is: the first one opens the editor.
    for (const QChar digit : QStringLiteral("250"))
        QTest::keyClicks(QApplication::focusWidget(), digit);
    ASSERT_TRUE(table->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    turnRunLoop();
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(b->title(), QStringLiteral("250"));
    EXPECT_EQ(taskOf(b.get())->cost(), cost);
    EXPECT_EQ(node()->allBranches().size(), topics);
    EXPECT_EQ(controller->selectedBranch(), b.get());
}

// The share typed in brackets after a name in the Resources cell is read
// whole: one that does not read, or is negative, is refused aloud and the
// task keeps its resources and shares; a person's share is a percentage, a
// material's the number the cell shows of it.
TEST_F(BadInputTest, TheResourcesCellReadsEachShareWhole)
{
    auto *steel = qobject_cast<KPTaskResourceNode *>(
        node()->addTaskResourceForName(QStringLiteral("Steel")));
    ASSERT_TRUE(steel);
    steel->setType(KPTaskResourceNode::TypeMaterial);
    steel->setMaterialLabel(QStringLiteral("t"));
    b->addReferenceForTaskResource(steel);
    KPOutlineMapView *table = showTable(KPDocumentLayoutGantt);
    ASSERT_TRUE(table);
    select({ b.get() });
    settle();
    const QModelIndex cell
        = table->outlineModel()->indexForBranch(b.get(), KPOutlineColumns::Resources);
    ASSERT_TRUE(cell.flags() & Qt::ItemIsEditable);
    const auto type = [&](const QString &text) {
        typeIntoSelectedRow(table, KPOutlineColumns::Resources, text);
    };
    const Bad shares[] = { { "letters", QStringLiteral("Ann[days];Steel") },
        { "negative", QStringLiteral("Ann[-5%];Steel") },
        { "a number after the percent", QStringLiteral("Ann[50% 4];Steel") },
        { "beyond a double", QStringLiteral("Ann[1e400];Steel") },
        { "a material in percent", QStringLiteral("Ann;Steel[250%]") },
        { "another label", QStringLiteral("Ann;Steel[2 kg]") },
        { "refused beside a new name", QStringLiteral("Ann[x];Steel;Cleo") } };
    for (const Bad &bad : shares) {
        const QString before = alerts.join('\n');
        type(bad.text);
        expectRefused("Resources cell", bad, before);
    }
    EXPECT_FALSE(node()->taskResourceForName(QStringLiteral("Cleo")));

    type(QStringLiteral("Ann[50%];Steel[2.5 t]"));
    const auto unitsOf = [&](KPNode *resource) {
        auto *assignment = taskOf(b.get())->resourceAssignmentForResource(resource->uniqueId());
        return assignment ? assignment->units() : -1.0;
    };
    EXPECT_DOUBLE_EQ(unitsOf(node()->taskResourceForName(QStringLiteral("Ann"))), 0.5);
    EXPECT_DOUBLE_EQ(unitsOf(steel), 2.5);
    // The cell shows each share as it reads it back.
    const QString shown = cell.data().toString();
    type(shown + QStringLiteral(";Cleo"));
    EXPECT_DOUBLE_EQ(unitsOf(steel), 2.5) << shown.toStdString();
    EXPECT_TRUE(node()->taskResourceForName(QStringLiteral("Cleo")));
}

// A predecessor list typed into its cell is read whole: an item that does
// not read is refused aloud and B keeps its link ("abc" once took every link
// away without a word, "7+2d" a link without its lag).
TEST_F(BadInputTest, ThePredecessorsCellReadsEveryItemWhole)
{
    ASSERT_TRUE(taskOf(b.get())->addPredecessorTask(taskOf(a1.get())));
    KPOutlineMapView *table = showTable(KPDocumentLayoutGantt);
    ASSERT_TRUE(table);
    select({ b.get() });
    settle();
    const QString entry = QString::number(node()->entryForBranch(a1.get()));
    const Bad items[] = { { "letters", QStringLiteral("abc") },
        { "a lag without a link type", entry + QStringLiteral("+2d") },
        { "a space before the type", entry + QStringLiteral(" SS") },
        { "a negative entry", QStringLiteral("-") + entry },
        { "one bad item of two", entry + QStringLiteral(";x") } };
    for (const Bad &bad : items) {
        const QString before = alerts.join('\n');
        typeIntoSelectedRow(table, KPOutlineColumns::Predecessors, bad.text);
        expectRefused("Predecessors cell", bad, before);
    }
    typeIntoSelectedRow(table, KPOutlineColumns::Predecessors, entry + QStringLiteral("SS+1d"));
    const auto links = taskOf(b.get())->relations();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first()->linkType(), KPTaskRelationNode::StartToStart);
    EXPECT_EQ(links.first()->duration(), 8 * 3600);
}
TEST_F(BadInputTest, TheGanttTablesCellsRefuseBadText)
{
    typeIntoTable("Gantt table", KPDocumentLayoutGantt);
}

TEST_F(BadInputTest, TheSidebarsFieldsRefuseBadText)
{
    for (const qint32 type : { 0, 2 }) {
        controller->activateInspector(type);
        turnRunLoop();
        select({ a.get() });
        turnRunLoop();
        select({ b.get() });
        turnRunLoop();
        // The comment and the resources' names are free text.
        const QSet<QString> freeText { QStringLiteral("section2"), QStringLiteral("section32"),
            QStringLiteral("resourcesField") };
        QWidget *window = controller->window();
        typeIntoFields(
            "sidebar " + std::to_string(type), [&] { return entryFields(window, freeText); },
            [&] {
                select({ a.get() });
                turnRunLoop();
                select({ b.get() });
                turnRunLoop();
            });
    }
}

TEST_F(BadInputTest, TheTaskSheetRefusesBadText)
{
    ASSERT_TRUE(taskOf(b.get())->addPredecessorTask(taskOf(a1.get())));
    settle();
    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("showTaskInfo")));
    auto *sheet = controller->window()->findChild<KPTaskInfoManager *>();
    ASSERT_TRUE(sheet && sheet->isVisible());
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    sheetMessage = [sheet] { return sheet->messageText(); };
    QWidget *general = sheet->findChild<QWidget *>(KPTaskInfoManager::General);
    ASSERT_TRUE(general);
    typeIntoFields(
        "task sheet", [&] { return entryFields(general, { QStringLiteral("taskName") }); },
        [&] { sheet->updateControls(); }, sheet->findChild<QTabBar *>());

    // The lag of B's link to A1, and the units of B's resource.
    typeIntoSheetTable(sheet, KPTaskInfoManager::Predecessors, QStringLiteral("Lag"),
        "task sheet lag", [&](const Bad &bad) {
            const auto relations = taskOf(b.get())->relations();
            if (relations.isEmpty())
                return false;
            // A lead is a negative lag, and a lag may be a percentage.
            KPTaskRelationNode *link = relations.first().get();
            const double lagDays = link->duration() / (8 * 3600);
            const bool percent = link->durationFormat() == 19;
            return (!percent && bad.text == QLatin1String("-5") && lagDays == -5)
                || (!percent && bad.text == QLatin1String("-3d") && lagDays == -3)
                || (!percent && bad.text == QLatin1String("250") && lagDays == 250)
                || (percent && bad.text == QLatin1String("250%") && link->duration() == 250)
                || (percent && bad.text == QLatin1String("-5%") && link->duration() == -5);
        });
    typeIntoSheetTable(sheet, KPTaskInfoManager::Resources, QStringLiteral("Units"),
        "task sheet units", [&](const Bad &bad) {
            // A person's units are a percentage.
            auto *assignment = taskOf(b.get())->resourceAssignmentForResource(
                node()->taskResourceForName(QStringLiteral("Ann"))->uniqueId());
            return (bad.text == QLatin1String("250") || bad.text == QLatin1String("250%"))
                && assignment && assignment->units() == 2.5;
        });

    // No task can be made its own predecessor here: the sheet offers B
    // every task but B and its predecessors.
    auto *add
        = sheet->findChild<QWidget *>(KPTaskInfoManager::Predecessors)->findChild<QComboBox *>();
    ASSERT_TRUE(add);
    for (int item = 0; item < add->count(); ++item)
        EXPECT_FALSE(add->itemText(item).endsWith(QLatin1String(" B"))) << "B offered to itself";
    sheet->close();
    delete sheet;
}

TEST_F(BadInputTest, TheProjectSheetRefusesBadText)
{
    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("showProjectSettings")));
    turnRunLoop();
    auto *sheet = controller->window()->findChild<KPProjectInfoSheet *>();
    ASSERT_TRUE(sheet && sheet->isVisible());
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    sheetMessage = [sheet] { return sheet->messageText(); };
    auto *tabs = sheet->findChild<QTabWidget *>();
    ASSERT_TRUE(tabs);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        turnRunLoop();
        QWidget *page = tabs->currentWidget();
        if (page->objectName() == QLatin1String("CAL")) {
            // The working times of Mondays, once their column is chosen.
            KPCalendarGridView *grid = sheet->calendarGrid();
            QTest::mouseClick(grid->cell(0, 0), Qt::LeftButton);
            turnRunLoop();
        }
        const QList<QLineEdit *> fields = entryFields(page, { QStringLiteral("currencySymbol") });
        if (fields.isEmpty())
            continue;
        typeIntoFields(
            "project sheet " + page->objectName().toStdString(),
            [&] { return entryFields(page, { QStringLiteral("currencySymbol") }); },
            [&] { sheet->updateControls(); }, tabs->tabBar());
    }
    // The rate of the document's resource.
    typeIntoSheetTable(sheet, KPProjectInfoManager::resources, QStringLiteral("Rate"),
        "project sheet rate", [&](const Bad &bad) {
            auto *ann = qobject_cast<KPTaskResourceNode *>(
                node()->taskResourceForName(QStringLiteral("Ann")));
            return bad.text == QLatin1String("250") && ann && ann->standardRateUsingFormat() == 250;
        });
    sheet->close();
    delete sheet;
}

// A real alert runs its own loop and takes the keyboard, as a window of its
// own would; the answer is the place of the button pressed.
platform::AlertPresenter::Responder modalAlerts(QStringList *asked, int answer)
{
    return [asked, answer](const platform::AlertRequest &r) -> int {
        *asked << r.messageText + QStringLiteral(": ") + r.informativeText;
        QWidget alert;
        alert.show();
        QApplication::setActiveWindow(&alert);
        QTest::qWait(50);
        return answer;
    };
}

// The program asks before a task moves before its project's start. Asked
// from inside the cell's commit, the alert's loop took the editor away from
// under the commit still using it, and OK or Cancel ended the program.
TEST_F(BadInputTest, AStartBeforeTheProjectsAsksOnceAfterTheCellsEditorLetGo)
{
    KPOutlineMapView *table = showTable(KPDocumentLayoutGantt);
    ASSERT_TRUE(table);
    auto *project = qobject_cast<KPProjectNode *>(node()->project());
    ASSERT_TRUE(project && project->projectStartDate());
    const QNDateTime earlier = QNDateTime::dateTimeWithBaseSeconds(
        project->projectStartDate()->baseSeconds() - 7 * 86400);
    const QString typed = table->outlineModel()
                              ->dateFormatter(KPOutlineColumns::Start, b.get())
                              .editingStringForObjectValue(QVariant::fromValue(earlier));
    // Cancel, then OK.
    for (const int answer : { 1, 0 }) {
        SCOPED_TRACE(answer ? "Cancel" : "OK");
        QStringList asked;
        platform::AlertPresenter::setScriptedResponder(modalAlerts(&asked, answer));
        const auto before = b->beginDate();
        auto *editor = editCellOfB(table, KPOutlineColumns::Start);
        ASSERT_TRUE(editor);
        enter(editor, typed);
        for (int turn = 0; turn < 5; ++turn)
            turnRunLoop();
        ASSERT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
        EXPECT_TRUE(asked.first().startsWith(
            QStringLiteral("You are trying to move the task before the project start date")));
        EXPECT_FALSE(table->isEditing());
        if (answer)
            EXPECT_EQ(b->beginDate(), before);
        else
            EXPECT_NE(b->beginDate(), before);
        QApplication::setActiveWindow(controller->window());
        table->setFocus();
    }
}

// A start the scheduler cannot hold is refused once, saying why, and the
// date picker closes with the editor: once three alerts stacked (two of the
// picker's, one of the cell's), the picker stayed open, and the next Return
// ended the program.
TEST_F(BadInputTest, AStartOutOfTheSchedulingRangeIsRefusedOnce)
{
    QStringList asked;
    platform::AlertPresenter::setScriptedResponder(modalAlerts(&asked, 0));
    KPOutlineMapView *table = showTable(KPDocumentLayoutGantt);
    ASSERT_TRUE(table);
    const auto before = b->beginDate();
    auto *editor = editCellOfB(table, KPOutlineColumns::Start);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QNDateTimePicker::sharedPicker()->isAttached());
    enter(editor, QStringLiteral("1 Jan 1900"));
    for (int turn = 0; turn < 5; ++turn)
        turnRunLoop();
    EXPECT_EQ(asked,
        QStringList {
            QStringLiteral("Invalid value: ") + QNDateTimeKPTaskHelper::taskRangeMessage() });
    EXPECT_FALSE(QNDateTimePicker::sharedPicker()->isAttached());
    EXPECT_FALSE(QNDateTimePicker::sharedPicker()->pickerWindow()->isVisible());
    EXPECT_EQ(b->beginDate(), before);
    QApplication::setActiveWindow(controller->window());
    QTest::keyClick(table, Qt::Key_Return);
    turnRunLoop();
}

// What is being typed when the document is saved is in the file: a cell of
// the outline or of the Gantt table, a field of the sidebar. The title's
// editor did so; the other cells kept their value in the editor, and the
// file held the old one.
TEST_F(BadInputTest, SavingKeepsWhatIsBeingTyped)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("typed.ztdx"));
    services->chooseSavePath = [path](KPDocument *, QWidget *) { return path; };
    const auto saved = [&path](const std::function<void(KPBranchNode *)> &check) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        platform::Error error;
        auto saved = KPDocumentPackage::initWithZipData(file.readAll(), &error);
        ASSERT_TRUE(saved);
        KPBranchNode *typed = nullptr;
        for (KPBranchNode *branch : saved->allBranches())
            typed = branch->title() == QLatin1String("B") ? branch : typed;
        ASSERT_TRUE(typed);
        check(typed);
        saved->destroy();
    };
    const auto typeAndSave = [this](QWidget *field, const QString &text) {
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        turnRunLoop();
    };
    QLineEdit *completion
        = editCellOfB(showTable(KPDocumentLayoutOutline), KPOutlineColumns::Completion);
    ASSERT_TRUE(completion);
    typeAndSave(completion, QStringLiteral("3"));
    saved([](KPBranchNode *typed) { EXPECT_EQ(typed->complete(), 3); });
    EXPECT_EQ(b->complete(), 3);
    EXPECT_FALSE(document.isDocumentEdited());

    QLineEdit *priority
        = editCellOfB(showTable(KPDocumentLayoutGantt), KPOutlineColumns::Priority);
    ASSERT_TRUE(priority);
    typeAndSave(priority, QStringLiteral("700"));
    saved([](KPBranchNode *typed) { EXPECT_EQ(typed->priority(), 700); });

    controller->setDocumentLayout(KPDocumentLayoutMindmap);
    QLineEdit *duration = sidebarFieldOfB(KPOutlineColumns::Duration);
    ASSERT_TRUE(duration);
    typeAndSave(duration, QStringLiteral("6 days"));
    saved([](KPBranchNode *typed) { EXPECT_EQ(typed->duration(), 6 * 8 * 3600); });
}

// An emptied Duration field of the sidebar is no duration: it says so and
// shows the duration again (it was left empty without a word, the task
// keeping its duration unseen).
TEST_F(BadInputTest, AnEmptiedDurationInTheSidebarIsRefusedAloud)
{
    QLineEdit *duration = sidebarFieldOfB(KPOutlineColumns::Duration);
    ASSERT_TRUE(duration);
    const QString shown = duration->text();
    ASSERT_FALSE(shown.isEmpty());
    QStringList asked;
    platform::AlertPresenter::setScriptedResponder(modalAlerts(&asked, 0));
    enter(duration, QString());
    // The pane refreshes a moment later.
    QTest::qWait(200);
    EXPECT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
    EXPECT_EQ(duration->text(), shown);
    EXPECT_EQ(state(), baseline);
}

// Escape in a date field of the sidebar gives the entry up and closes its
// picker, the focus staying in the field: the picker left open took the
// next click, meant for the field under it, as a day, and moved the task.
TEST_F(BadInputTest, EscapeInASidebarDateFieldClosesItsPicker)
{
    QLineEdit *begin = sidebarFieldOfB(KPOutlineColumns::Start);
    ASSERT_TRUE(begin);
    settle();
    const QString shown = begin->text();
    const auto beginDate = b->beginDate();
    const auto endDate = b->endDate();
    // Straight on, as editCellOfB does: the offscreen platform would hand the
    // activation to the picker's window.
    QTest::mouseClick(begin, Qt::LeftButton, {}, begin->rect().center());
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    ASSERT_TRUE(picker->isAttached());
    ASSERT_TRUE(picker->pickerWindow()->isVisible());
    // A day of the calendar other than the task's, where the user clicks next.
    auto *days = picker->currentView()->findChild<QTableView *>(
        QStringLiteral("qt_calendar_calendarview"));
    ASSERT_TRUE(days && days->isVisible());
    QModelIndex day = days->model()->index(5, 6);
    if (day.data().toInt() == int(beginDate->day()))
        day = days->model()->index(5, 5);
    const QPoint where = days->viewport()->mapToGlobal(days->visualRect(day).center());
    QTest::keyClick(begin, Qt::Key_Escape);
    EXPECT_FALSE(picker->isAttached());
    EXPECT_FALSE(picker->pickerWindow()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), begin);
    EXPECT_EQ(begin->text(), shown);
    if (QWidget *under = QApplication::widgetAt(where))
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(where));
    QTest::qWait(200);
    EXPECT_EQ(b->beginDate(), beginDate);
    EXPECT_EQ(b->endDate(), endDate);
    EXPECT_EQ(state(), baseline);
}

// A box that shows no value (tasks of different values, or no priority)
// rests on its lowest; typing that lowest value there sets it all the same,
// as any other value typed there does.
TEST_F(BadInputTest, TheLowestValueTypedOverMixedValuesSetsEveryTask)
{
    a1->setComplete(30);
    b->setComplete(60);
    a1->setPriority(200);
    b->setPriority(700);
    settle();
    controller->activateInspector(0);
    turnRunLoop();
    select({ a1.get(), b.get() });
    turnRunLoop();
    QLineEdit *completion = sidebarField(KPOutlineColumns::Completion);
    QLineEdit *priority = sidebarField(KPOutlineColumns::Priority);
    ASSERT_TRUE(completion && priority);
    enter(completion, QStringLiteral("0"));
    turnRunLoop();
    EXPECT_EQ(a1->complete(), 0);
    EXPECT_EQ(b->complete(), 0);
    enter(priority, QStringLiteral("0"));
    turnRunLoop();
    EXPECT_EQ(a1->priority(), 0);
    EXPECT_EQ(b->priority(), 0);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

// A task keeps its dates: the emptied Start or End of the sidebar shows the
// task's date again once the entry is done (it stayed empty with the focus
// in it, the task keeping its date unseen).
TEST_F(BadInputTest, AnEmptiedTaskDateInTheSidebarShowsTheDateAgain)
{
    for (const int column : { int(KPOutlineColumns::Start), int(KPOutlineColumns::End) }) {
        SCOPED_TRACE(column);
        QLineEdit *field = sidebarFieldOfB(column);
        ASSERT_TRUE(field);
        const QString shown = field->text();
        ASSERT_FALSE(shown.isEmpty());
        // The click into the field shows the picker first; the entry is
        // typed with the user's window active again.
        field->setFocus(Qt::MouseFocusReason);
        turnRunLoop();
        enter(field, QString());
        // The pane refreshes a moment later. A window manager never hands
        // the activation to the hidden picker, which the offscreen platform
        // does: the user's window keeps it here.
        QTest::qWaitFor(
            [&] {
                if (QApplication::activeWindow() != field->window())
                    QApplication::setActiveWindow(field->window());
                return false;
            },
            200);
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(field->text(), shown);
        EXPECT_EQ(state(), baseline);
    }
}

// A field of the sidebar left with Tab commits from inside the focus change
// that Tab started: a refusal asked there ran its own loop while the pane's
// focus chain was still being walked, and the window could change under it
// (the walk over the program ended in a crash in the pane's scroll area).
// The refusal is asked once the focus has moved on, and once.
TEST_F(BadInputTest, ASidebarRefusalLeftWithTabIsAskedOnceTheFocusMovedOn)
{
    QLineEdit *duration = sidebarDurationOfB();
    ASSERT_TRUE(duration);
    QLineEdit *begin = sidebarField(KPOutlineColumns::Start);
    ASSERT_TRUE(begin);
    for (QLineEdit *field : { duration, begin }) {
        SCOPED_TRACE(field->objectName().toStdString());
        const QString shown = field->text();
        bool tabbing = false;
        QList<bool> askedWhileTabbing;
        QStringList asked;
        platform::AlertPresenter::setScriptedResponder(
            [&, alert = modalAlerts(&asked, 0)](const platform::AlertRequest &r) {
                askedWhileTabbing << tabbing;
                return alert(r);
            });
        if (QApplication::activeWindow() != field->window())
            QApplication::setActiveWindow(field->window());
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("3 days 4"));
        tabbing = true;
        QTest::keyClick(field, Qt::Key_Tab);
        tabbing = false;
        QTest::qWait(200);
        platform::AlertPresenter::setScriptedResponder({});
        EXPECT_EQ(askedWhileTabbing, QList<bool> { false }) << asked.join('\n').toStdString();
        EXPECT_FALSE(field->hasFocus());
        EXPECT_EQ(field->text(), shown);
        EXPECT_EQ(state(), baseline);
    }
}

} // namespace
