/*
 * Edits the selected branches of a document, and their tasks, in a window-modal dialog whose
 * controls write straight into the nodes. The constructor builds the widgets; beginSheet then
 * binds document, branches and tasks, creates the resource table, registers the observers and
 * opens the dialog, so updateControls must not run before it. Values reach the widgets through
 * updateControls and return through the setters. Notifications from the nodes post a later
 * updateControls. Tasks made just for display hang on the undo manager: the first undo group
 * opened keeps them, and closing without one removes them.
 */
#include "gantt/KPTaskInfoManager.h"

#include "dates/QNDateTimeFormatter.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "gantt/KPComboBoxCell.h"
#include "gantt/KPTaskPredecessorTable.h"
#include "gantt/KPTaskResourceTable.h"
#include "inspectors/KPInspectorController.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "scheduling/KPOnlineAccount.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/formatters/KPTypedTaskValues.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "styles/PMTaskStyle.h"
#include "widgets/KPTableView.h"
#include "widgets/QNDateTimeField.h"
#include "widgets/QNPopUpButtonCell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// These names double as the object names of the tab pages: beginSheet compares them with the
// requested section, and currentSection() reads them back.
const QString KPTaskInfoManager::General = QStringLiteral("GEN");
const QString KPTaskInfoManager::Predecessors = QStringLiteral("PRE");
const QString KPTaskInfoManager::Resources = QStringLiteral("RES");

namespace {

// Values of timeScaleType(): the first makes isProject() true, the second selects the rounded
// completion in completion().
constexpr int taskInfoProjectScale = 6;
constexpr int taskInfoManagementScale = 5;
// Equals the position of "Fixed Work" among the task type titles, because that choice's index is
// stored as the scheduling mode.
constexpr int taskInfoFixedWork = 2;
constexpr int taskInfoDateResolution = 2;
// Posting and cancelling the refresh must use the same key, or a closed sheet could still be
// refreshed.
const QString taskInfoRefreshKey = QStringLiteral("refreshTaskInfo");

// Null when the branch has no task or its node is of another class.
KPTaskNode *taskInfoTaskOf(KPBranchNode *branch)
{
    return qobject_cast<KPTaskNode *>(branch->taskNode().get());
}

KPTableView *taskInfoMakeTable(QWidget *parent)
{
    auto *view = new KPTableView(parent);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// The view must already have a model, since the selection model comes with it. selectedRows()
// reports a row when all its columns are selected, which the SelectRows behaviour of
// taskInfoMakeTable provides for.
QList<int> taskInfoSelectedRows(QTableView *view)
{
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

} // namespace

KPTaskInfoManager::KPTaskInfoManager(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Task Information"));
    setWindowModality(Qt::WindowModal);
    // The dialog frees itself on closing, so it has to be created with new, and a pointer kept to
    // it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    buildPanel();
}

// Repeats the clean-up that finished() triggers, for a sheet destroyed without being closed. Both
// calls find nothing to do when they have run before.
KPTaskInfoManager::~KPTaskInfoManager()
{
    stopObservingNodes();
    dropMadeTasks();
    // A field losing its focus while the children go would call back into
    // a sheet that is no more.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

// Runs from the constructor, before any document or branch is known, so the callbacks read the
// members at the time they are called instead of capturing values here.
void KPTaskInfoManager::buildPanel()
{
    auto *layout = new QVBoxLayout(this);
    _tabs = new QTabWidget(this);
    layout->addWidget(_tabs);

    auto *general = new QWidget(_tabs);
    general->setObjectName(General);
    auto *form = new QFormLayout(general);
    _title = new QLineEdit(general);
    _title->setObjectName(QStringLiteral("taskName"));
    _duration = new QLineEdit(general);
    _duration->setObjectName(QStringLiteral("durationField"));
    form->addRow(tr("Name:"), _title);
    form->addRow(tr("Duration:"), _duration);
    auto *scale = new QComboBox(general);
    scale->setObjectName(QStringLiteral("durationFormat"));
    // The item's index is handed to setDurationScale and comes back from durationScale() as the
    // scale number, so the order of these titles must match that numbering.
    scale->addItems({ tr("Minutes"), tr("Hours"), tr("Days"), tr("Weeks"), tr("Months") });
    form->addRow(tr("Duration in:"), scale);
    // activated is sent for a user's choice and not for setCurrentIndex, so a refresh does not
    // write the scale back.
    connect(scale, &QComboBox::activated, this, &KPTaskInfoManager::setDurationScale);
    _controls.onRefresh([this, scale] {
        const QSignalBlocker block(scale);
        scale->setCurrentIndex(durationScale());
        scale->setEnabled(!_branches.isEmpty() && canChangeDuration());
        _duration->setEnabled(!_branches.isEmpty() && canChangeDuration());
    });
    form->addRow(tr("Start:"), addDateField(general, BeginDate));
    form->addRow(tr("Finish:"), addDateField(general, EndDate));
    buildTaskSection(general);
    _tabs->addTab(general, tr("General"));
    // A field also ends its editing when the user only passed through it after
    // the sheet set its text: the empty name of a mixed selection would rename
    // every task.
    connect(_title, &QLineEdit::editingFinished, this, [this] {
        if (!_title->isModified())
            return;
        // The text stays in the field after the edit, so the flag is cleared by hand; otherwise
        // the next loss of focus would write the title again.
        _title->setModified(false);
        setBranchTitle(_title->text());
    });
    // No check for typing is needed here: setDurationText ignores text equal to durationText(),
    // and for a mixed selection both are empty.
    connect(_duration, &QLineEdit::editingFinished, this,
        [this] { setDurationText(_duration->text()); });

    auto *predecessors = new QWidget(_tabs);
    predecessors->setObjectName(Predecessors);
    auto *preLayout = new QVBoxLayout(predecessors);
    _predecessors = new KPTaskPredecessorTable(this);
    connect(_predecessors, &KPTaskPredecessorTable::entryRefused, this, [this](const QString &why) {
        showMessage(why);
        QApplication::beep();
    });
    KPTableView *predecessorView = taskInfoMakeTable(predecessors);
    _predecessorView = predecessorView;
    _predecessorView->setModel(_predecessors);
    // Delete or Backspace on a selected link removes it, as Remove does.
    predecessorView->setDeleteTarget(this, "deleteRelation");
    // A link's type is chosen from the four, by name.
    QStringList linkTypes;
    // Relies on the link types being consecutive numbers from FinishToFinish to StartToStart, so
    // the names are listed in the order of their values.
    for (int type = KPTaskRelationNode::FinishToFinish; type <= KPTaskRelationNode::StartToStart;
         ++type)
        linkTypes << KPTaskRelationNode::stringFromLinkType(type, false);
    _predecessorView->setItemDelegateForColumn(
        int(KPTaskPredecessorTable::columnIdentifiers().indexOf(QStringLiteral("TYPE"))),
        new QNPopUpButtonCell(linkTypes, _predecessorView));
    // The columns share the table's width, so the lag is seen without
    // scrolling: the name takes what the others leave.
    QHeaderView *preHeader = predecessorView->horizontalHeader();
    preHeader->setStretchLastSection(false);
    preHeader->setSectionResizeMode(QHeaderView::ResizeToContents);
    preHeader->setSectionResizeMode(
        int(KPTaskPredecessorTable::columnIdentifiers().indexOf(QStringLiteral("NAME"))),
        QHeaderView::Stretch);
    _addPredecessor = new QComboBox(predecessors);
    auto *deleteLink = new QPushButton(tr("Remove"), predecessors);
    auto *preButtons = new QHBoxLayout;
    preButtons->addWidget(_addPredecessor, 1);
    preButtons->addWidget(deleteLink);
    preLayout->addWidget(_predecessorView);
    preLayout->addLayout(preButtons);
    _tabs->addTab(predecessors, tr("Predecessors"));
    connect(
        _addPredecessor, &QComboBox::activated, this, &KPTaskInfoManager::addPredecessorFromMenu);
    connect(deleteLink, &QPushButton::clicked, this, [this] { deleteRelation(); });

    auto *resources = new QWidget(_tabs);
    resources->setObjectName(Resources);
    auto *resLayout = new QVBoxLayout(resources);
    // The view gets its model in beginSheet, because the kind of table depends on the document.
    _resourceView = taskInfoMakeTable(resources);
    // The add row's name offers the document's other resources.
    _resourceView->setItemDelegateForColumn(0, new KPComboBoxCell(_resourceView));
    auto *add = new QPushButton(tr("Add Resource"), resources);
    add->setObjectName(QStringLiteral("addResource"));
    auto *remove = new QPushButton(tr("Remove Resource"), resources);
    remove->setObjectName(QStringLiteral("removeResource"));
    auto *resButtons = new QHBoxLayout;
    resButtons->addStretch(1);
    resButtons->addWidget(add);
    resButtons->addWidget(remove);
    resLayout->addWidget(_resourceView);
    resLayout->addLayout(resButtons);
    _tabs->addTab(resources, tr("Resources"));
    connect(add, &QPushButton::clicked, this, &KPTaskInfoManager::addResource);
    connect(remove, &QPushButton::clicked, this, &KPTaskInfoManager::removeResource);

    _message = new QLabel(this);
    _message->setWordWrap(true);
    layout->addWidget(_message);
    // There is no Cancel button because each edit has already reached the nodes; taking one back
    // is a matter for undo.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QLineEdit *KPTaskInfoManager::addDateField(QWidget *parent, DateField field)
{
    // Indexed by DateField, so the names must stand in the order BeginDate, EndDate, Deadline,
    // ConstraintDate.
    static const char *const names[]
        = { "beginDateField", "endDateField", "deadlineField", "constraintDateField" };
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(names[field]));
    // updateControls goes through all four entries without a null check, so each field has to be
    // built, even in a sheet that hides the task section.
    _dates[field] = edit;
    // The shared date picker pops up while the field is edited.
    auto *picker = new QNDateTimeField(edit, [this] {
        return _document ? _document->timeScaleFormatter().copy() : QNDateTimeFormatter();
    });
    // The picker may report an edit without a change; setDateText compares the text with the
    // current one before it touches a node.
    connect(picker, &QNDateTimeField::edited, this,
        [this, field, edit] { setDateText(field, edit->text()); });
    return edit;
}

// Builds two sections: one for every document and one that beginSheet hides outside projects. The
// parent's layout must be a QFormLayout, since it is cast without a check.
void KPTaskInfoManager::buildTaskSection(QWidget *general)
{
    auto *common = new KPPaneSection(general, QString());
    static_cast<QFormLayout *>(general->layout())->addRow(common);
    // A number the sheet cannot take is said in its message line, and the
    // tasks keep theirs.
    _controls.setRefusal([this](const QString &why) {
        showMessage(why);
        QApplication::beep();
    });
    _controls
        .integer(
            common, tr("Priority:"), 0, 1000, [this] { return priority(); },
            [this](qint64 value) { setPriority(value); }, KPPaneControls::typedPriority())
        ->setObjectName(QStringLiteral("priority"));
    auto *completionBox = new QComboBox(common);
    completionBox->setObjectName(QStringLiteral("completion"));
    // The list offers tens, while the edit line also takes values between them; NoInsert keeps
    // such typed values from being added to the list.
    completionBox->setEditable(true);
    completionBox->setInsertPolicy(QComboBox::NoInsert);
    for (int step = 0; step <= 10; ++step)
        completionBox->addItem(QStringLiteral("%1%").arg(step * 10));
    common->form()->addRow(tr("% Complete:"), completionBox);
    connect(completionBox, &QComboBox::textActivated, this, [this](const QString &text) {
        if (!setCompletionText(text))
            updateControls();
    });
    // A pick in the list can be followed by editingFinished when the field is left.
    // setCompletionText then finds the value already set and writes nothing.
    connect(completionBox->lineEdit(), &QLineEdit::editingFinished, this,
        [this, completionBox] { setCompletionText(completionBox->currentText()); });
    _controls.onRefresh([this, completionBox] {
        const Mixed<qint64> value = completion();
        const QSignalBlocker block(completionBox);
        completionBox->setEnabled(!value.isNoSelection() && !value.isNotApplicable());
        completionBox->setEditText(
            value.isValue() ? QStringLiteral("%1%").arg(value.value()) : QString());
    });

    // The task's own values exist in project documents only.
    auto *task = new KPPaneSection(general, QString());
    task->setObjectName(QStringLiteral("taskValues"));
    static_cast<QFormLayout *>(general->layout())->addRow(task);
    _taskSection = task;
    // The index is the scheduling mode itself: 0 for fixed units, 1 for fixed duration, 2 for
    // fixed work. Reordering the titles would store wrong modes.
    _controls.choice(
        task, tr("Task type:"), { tr("Fixed Units"), tr("Fixed Duration"), tr("Fixed Work") },
        [this] { return _tasks.isEmpty() ? Mixed<qint64>::noSelection() : Mixed<qint64>(taskType()); },
        [this](qint64 type) { setTaskType(int(type)); });
    const struct
    {
        TaskFlag flag;
        QString title;
    } flags[] = {
        { Milestone, tr("Milestone") },
        { EffortDriven, tr("Effort driven") },
        { Estimated, tr("Estimated") },
        { Active, tr("Active") },
        { HiddenTaskBar, tr("Hide task bar") },
    };
    for (const auto &entry : flags) {
        QCheckBox *box = _controls.check(
            task, entry.title, [this, flag = entry.flag] { return taskFlag(flag); },
            [this, flag = entry.flag](bool on) { setTaskFlag(flag, on); });
        // Narrows the box's current enabled state instead of setting it afresh, so it counts on
        // the check's own refresh having run before it in the same pass.
        if (entry.flag == EffortDriven)
            _controls.onRefresh([this, box] { box->setEnabled(box->isEnabled() && activeEffortDriven()); });
    }

    // Online syncing is the account's: without its task system the switch
    // shows off and cannot be changed.
    QCheckBox *online = _controls.check(
        task, tr("Sync as online task"), [this] { return activeOnlineTasks(); },
        [this](bool on) {
            // With one of two tasks online, a click that turns the box on puts both online;
            // toggling each would merely swap them. A uniform selection can be toggled, as all its
            // tasks move the same way.
            if (activeOnlineTasks().isMultiple())
                setActiveOnlineTasks(on);
            else
                toggleOnlineTasks();
        });
    online->setObjectName(QStringLiteral("onlineTask"));
    _controls.onRefresh(
        [online] { online->setEnabled(online->isEnabled() && enableTaskSystem()); });

    // Builds a row of check box and date field, used for the deadline and the constraint date. The
    // box follows the first task through get, while the field beside it may say that the tasks'
    // dates differ.
    const auto dated = [this, task](DateField field, const QString &title,
                           bool (KPTaskInfoManager::*get)() const,
                           void (KPTaskInfoManager::*set)(bool)) {
        auto *row = new QHBoxLayout;
        auto *box = new QCheckBox(title, task);
        box->setObjectName(field == Deadline ? QStringLiteral("deadlineBox")
                                             : QStringLiteral("constraintDateBox"));
        row->addWidget(box);
        row->addWidget(addDateField(task, field), 1);
        task->form()->addRow(row);
        // clicked is not sent by setChecked, so the refresh below cannot switch a date on or off.
        connect(box, &QCheckBox::clicked, this, [this, set](bool on) {
            (this->*set)(on);
            updateControls();
        });
        _controls.onRefresh([this, box, get] {
            const QSignalBlocker block(box);
            box->setEnabled(!_tasks.isEmpty());
            box->setChecked((this->*get)());
        });
    };
    dated(Deadline, tr("Deadline:"), &KPTaskInfoManager::isDeadline,
        &KPTaskInfoManager::deadlineAction);
    // The titles are fetched by a function because the allowed types depend on the first task. A
    // choice is mapped back by title, not by position: in a summary task's list the third entry is
    // type 5.
    _controls.textChoice(
        task, tr("Constraint:"),
        [this] {
            QStringList titles;
            for (int type : constraintTypesForTask(_tasks.value(0)))
                titles << constraintTypeTitle(type);
            return titles;
        },
        [this] {
            return _tasks.isEmpty() ? Mixed<QString>::noSelection()
                                    : Mixed<QString>(constraintTypeTitle(constraintType()));
        },
        [this](const QString &title) {
            for (int type : constraintTypesForTask(_tasks.value(0))) {
                if (constraintTypeTitle(type) == title)
                    setConstraintType(type);
            }
        });
    dated(ConstraintDate, tr("Constraint date:"), &KPTaskInfoManager::isConstraintDate,
        &KPTaskInfoManager::setIsConstraintDate);
}

// False without a document as well. The task list, the predecessor tab and the task section all
// depend on this answer.
bool KPTaskInfoManager::isProject() const
{
    return _document && _document->timeScaleType() == taskInfoProjectScale;
}

// Set the section before this call, since it is read here to choose the tab. Outside projects
// _tasks stays empty, which turns the setters that loop over it into no-ops.
void KPTaskInfoManager::beginSheet(KPDocumentNode *document, const QList<KPBranchNode *> &branches)
{
    _document = document;
    _branches = branches;
    _tasks.clear();
    if (isProject()) {
        // A topic without a task shows a new task's values: the sheet makes
        // the task without an undo step, and keeps it only if an edit made
        // while the sheet is open needs it (in that edit's step, which the
        // step closed here keeps apart from any edit before).
        document->undoSaveState(QString());
        document->disableUndo();
        for (KPBranchNode *branch : std::as_const(_branches)) {
            const bool had = branch->taskNode() != nullptr;
            if (auto *task = qobject_cast<KPTaskNode *>(branch->ensuredTaskNode())) {
                _tasks << task;
                // Just the branches that had no task are remembered, so dropMadeTasks leaves tasks
                // alone that were in the document before. The references are weak, as a branch may
                // be gone by the time the sheet closes.
                if (!had)
                    _madeTasks << std::static_pointer_cast<KPBranchNode>(branch->shared_from_this());
            }
        }
        document->enableUndo();
        // Registered after undo is enabled again, so that making the tasks above is not mistaken
        // for the user's first edit.
        if (platform::UndoManager *undo = _madeTasks.isEmpty() ? nullptr : document->undoManager())
            undo->notificationCenter().addObserver(this,
                platform::UndoManager::DidOpenUndoGroupNotification, undo,
                [this](const platform::Notification &) { keepMadeTasks(); });
        // The unique connection keeps a repeated call from connecting the slot twice. It is
        // connected before stopObservingNodes and so runs first on closing.
        connect(this, &QDialog::finished, this, &KPTaskInfoManager::dropMadeTasks,
            Qt::UniqueConnection);
    }
    _taskSection->setVisible(isProject());
    KPBranchNode *first = _branches.value(0);
    KPTaskNode *task = _tasks.value(0);
    _resources = new KPTaskResourceTable(
        isProject() ? KPTaskResourceTable::Assignments : KPTaskResourceTable::TaskManagement, this);
    _resources->setBranch(document, first);
    _resourceView->setModel(_resources);
    _predecessors->setTask(document, task);
    // Has to follow the loop that fills _tasks, because the tasks found or made there are observed
    // too.
    observeNodes();
    // removeTab does not delete the page, so updateControls can go on filling the predecessor
    // table and menu in a sheet that does not show them.
    if (!isProject())
        _tabs->removeTab(_tabs->indexOf(_tabs->findChild<QWidget *>(Predecessors)));
    updateControls();

    for (int tab = 0; tab < _tabs->count(); ++tab) {
        // A section that is empty, unknown or belongs to the removed tab matches no page, and the
        // current tab stays.
        if (_tabs->widget(tab)->objectName() == _section)
            _tabs->setCurrentIndex(tab);
    }
    if (_section == Predecessors && _item && isProject()) {
        // The link to _item is selected if _item2 is the task shown; a negative row from the
        // lookup becomes row 0.
        const int row = _item2 == task ? std::max(0, _predecessors->rowOfPredecessor(_item)) : 0;
        _predecessorView->selectionModel()->select(_predecessors->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    open();
}

// Drops the earlier registrations first, so a node is not observed twice after a second call. The
// nodes are kept as QPointers because one may be destroyed while the sheet is open.
void KPTaskInfoManager::observeNodes()
{
    stopObservingNodes();
    QList<KPNode *> nodes;
    for (KPBranchNode *branch : std::as_const(_branches))
        nodes << branch;
    for (KPTaskNode *task : std::as_const(_tasks))
        nodes << task;
    if (_document)
        nodes << _document;
    for (KPNode *node : std::as_const(nodes)) {
        node->addObserver(this);
        _observed << node;
    }
    connect(this, &QDialog::finished, this, &KPTaskInfoManager::stopObservingNodes,
        Qt::UniqueConnection);
}

void KPTaskInfoManager::stopObservingNodes()
{
    // The exchange empties the list before the loop runs, so a second call, from the destructor
    // after finished(), finds nothing to remove.
    for (const QPointer<KPNode> &node : std::exchange(_observed, {})) {
        if (node)
            node->removeObserver(this);
    }
    // Dropping the made tasks on closing may still have posted a refresh, which must not reach a
    // closed or destroyed sheet.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, taskInfoRefreshKey);
}

// Runs the refresh from the run loop and not inside the notification, so updateControls does not
// read the nodes while a setter is still halfway through the selection.
void KPTaskInfoManager::postUpdateControls()
{
    platform::RunLoop::main().perform(
        this, taskInfoRefreshKey, [this] { updateControls(); }, 0);
}

// Which node and which property changed does not matter to these three callbacks, as the refresh
// reads everything again.
void KPTaskInfoManager::notifiedOfBranchNodeChange(KPBranchNode *, const QString &)
{
    postUpdateControls();
}

void KPTaskInfoManager::notifiedOfTaskNodeChange(KPNode *, const QString &)
{
    postUpdateControls();
}

void KPTaskInfoManager::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &)
{
    postUpdateControls();
}

// Emptying the list is what tells dropMadeTasks on closing that the tasks are to stay.
void KPTaskInfoManager::keepMadeTasks()
{
    // The first step opened while the sheet is open is its first edit: it
    // takes the tasks made for the sheet along when undone.
    for (const std::weak_ptr<KPBranchNode> &made : std::exchange(_madeTasks, {})) {
        if (const auto branch = made.lock())
            branch->keepTaskNodeInStep();
    }
    stopObservingUndo();
}

// Called on closing and again on destruction; the first call empties the list, so the second
// returns early.
void KPTaskInfoManager::dropMadeTasks()
{
    KPDocumentNode *document = _document;
    stopObservingUndo();
    if (_madeTasks.isEmpty() || !document)
        return;
    // Only shown, never edited: the document is as it was before the sheet.
    document->disableUndo();
    for (const std::weak_ptr<KPBranchNode> &made : std::exchange(_madeTasks, {})) {
        // The branch may have been deleted or moved to another document since, and then its task
        // is left alone.
        if (const auto branch = made.lock(); branch && branch->documentNode() == document)
            branch->setTaskNode(nullptr);
    }
    document->enableUndo();
    // The list holds raw pointers, some of them to tasks just removed, so it is emptied whole.
    _tasks.clear();
}

void KPTaskInfoManager::stopObservingUndo()
{
    if (platform::UndoManager *undo = _document ? _document->undoManager() : nullptr)
        undo->notificationCenter().removeObserver(this);
}

QString KPTaskInfoManager::currentSection() const
{
    return _tabs->currentWidget() ? _tabs->currentWidget()->objectName() : QString();
}

// Start and finish belong to the branch in any kind of document. Deadline and constraint date
// belong to the task, so they are empty outside projects and for a branch without a task.
std::optional<QNDateTime> KPTaskInfoManager::branchDate(KPBranchNode *branch, DateField field) const
{
    switch (field) {
    case BeginDate:
        return branch->beginDate();
    case EndDate:
        return branch->endDate();
    default:
        break;
    }
    KPTaskNode *task = isProject() ? taskInfoTaskOf(branch) : nullptr;
    if (!task)
        return std::nullopt;
    return field == Deadline ? task->deadline() : task->constraintDate();
}

std::optional<QNDateTime> KPTaskInfoManager::firstDate(DateField field) const
{
    return _branches.isEmpty() ? std::nullopt : branchDate(_branches.first(), field);
}

// Empty both when no branch has a date and when the dates differ. If one of two tasks has a
// deadline, the text is empty, and updateControls tells the cases apart by its own comparison.
QString KPTaskInfoManager::dateText(DateField field) const
{
    if (_branches.isEmpty() || !_document)
        return {};
    const auto first = branchDate(_branches.first(), field);
    for (KPBranchNode *branch : _branches) {
        if (branchDate(branch, field) != first)
            return {};
    }
    return first ? _document->timeScaleFormatter().stringForObjectValue(QVariant::fromValue(*first))
                 : QString();
}

// Compares the unit as well as the length, so two equal lengths shown in different units count as
// different.
bool KPTaskInfoManager::durationsDiffer() const
{
    for (KPBranchNode *branch : std::as_const(_branches)) {
        if (branch->duration() != _branches.first()->duration()
            || branch->durationFormat() != _branches.first()->durationFormat())
            return true;
    }
    return false;
}

// setDurationText compares its input with exactly this text, so leaving an untouched field changes
// nothing.
QString KPTaskInfoManager::durationText() const
{
    if (_branches.isEmpty() || durationsDiffer())
        return {};
    KPBranchNode *first = _branches.first();
    const auto *project = qobject_cast<KPProjectNode *>(_document->project());
    const int format = first->durationFormat();
    return KPTimeSpanFormatter::stringForDuration(
        KPTimeSpanFormatter::valueForDuration(first->duration(), format, project), format);
}

void KPTaskInfoManager::updateControls()
{
    QString title;
    if (!_branches.isEmpty()) {
        title = _branches.first()->title();
        for (KPBranchNode *branch : std::as_const(_branches)) {
            // Titles A, A, B end up empty, and a later title cannot bring the text back.
            if (branch->title() != title)
                title.clear();
        }
    }
    // A field being typed into keeps what the user typed.
    if (!(_title->hasFocus() && _title->isModified()))
        _title->setText(title);
    if (!(_duration->hasFocus() && _duration->isModified()))
        _duration->setText(durationText());
    // Several durations show as the differing dates do.
    _duration->setPlaceholderText(durationsDiffer() ? tr("Multiple Values") : QString());
    for (DateField field : { BeginDate, EndDate, Deadline, ConstraintDate }) {
        QLineEdit *edit = _dates[field];
        const QString text = dateText(field);
        bool mixed = false;
        // An empty date differs from a set one, so a selection in which just some tasks have the
        // date counts as mixed.
        for (KPBranchNode *branch : std::as_const(_branches))
            mixed = mixed || branchDate(branch, field) != firstDate(field);
        // A focused field keeps its text whether or not it was modified, unlike title and duration
        // above.
        if (!edit->hasFocus())
            edit->setText(text);
        // A mixed value shows the placeholder instead of one of the values.
        edit->setPlaceholderText(mixed ? tr("Multiple Values") : QString());
        // The finish needs a start; the deadline and the constraint date are
        // switched on by their boxes.
        const DateField needed = field == EndDate ? BeginDate : field;
        // If just the second of two tasks has a deadline, firstDate is empty but mixed is true, so
        // the field stays usable. A task with no start and no finish has its finish field
        // disabled. The start depends on no other date.
        if (field != BeginDate)
            edit->setEnabled(mixed || firstDate(needed).has_value());
    }
    // Runs the callbacks registered in buildPanel and buildTaskSection, which set the remaining
    // values and enabled states.
    _controls.refresh();
    _predecessors->reload();
    _resources->reload();
    QStringList names;
    // The menu is rebuilt on each refresh because its items carry raw task pointers. The heading
    // added first carries none, which is how addPredecessorFromMenu recognises it.
    _addPredecessor->clear();
    _addPredecessor->addItem(tr("Add Predecessor..."));
    const bool onlyValid
        = QSettings().value(QStringLiteral("KPShowOnlyValidLinks"), false).toBool();
    for (KPTaskNode *candidate : _predecessors->candidates(onlyValid)) {
        KPBranchNode *branch = candidate->parentBranch();
        // A candidate without a branch is still listed, as number 0 with no title.
        _addPredecessor->addItem(QStringLiteral("#%1 %2")
                                     .arg(branch ? _document->entryForBranch(branch) : 0)
                                     .arg(branch ? branch->title() : QString()),
            QVariant::fromValue(static_cast<QObject *>(candidate)));
    }
}

void KPTaskInfoManager::showMessage(const QString &text)
{
    _message->setText(text);
}

QString KPTaskInfoManager::messageText() const
{
    return _message->text();
}

// Checks the text against the whole selection, then writes it. The result is false without a
// message when there is nothing to edit, true for unchanged text, and false with a message and a
// beep for a refused date.
bool KPTaskInfoManager::setDateText(DateField field, const QString &text, QString *error)
{
    if (_branches.isEmpty() || !_document)
        return false;
    if ((field == Deadline || field == ConstraintDate) && _tasks.isEmpty())
        return false;
    // Leaving the empty field of a mixed selection ends here; without this check it would clear
    // the date of every selected task.
    if (text == dateText(field))
        return true;
    QVariant value;
    QString reason;
    QNDateTimeFormatter formatter = _document->timeScaleFormatter().copy();
    // Stays empty when the formatter accepts the text but yields no value, and writing the empty
    // date below clears the old one.
    std::optional<QNDateTime> date;
    // Everything is checked before any branch changes, so a refused date
    // leaves every selected task as it was.
    if (!formatter.getObjectValue(&value, text, &reason)) {
        reason = tr("The date \"%1\" cannot be used.").arg(text);
    } else if (value.isValid()) {
        date = value.value<QNDateTime>();
        if (isProject() && !QNDateTimeKPTaskHelper::isValidTaskDate(&*date))
            reason = tr("The date \"%1\" cannot be used.").arg(text);
    }
    // Added for unreadable text as well as for a date out of range, so the user learns the limits
    // in both cases.
    if (!reason.isEmpty() && isProject())
        reason += QLatin1Char(' ') + tr("Task dates lie between the years 1984 and 2049.");
    // A finish before both the start and the project's start is refused as
    // the outline and the sidebar refuse it.
    auto *project = isProject() ? qobject_cast<KPProjectNode *>(_document->project()) : nullptr;
    if (reason.isEmpty() && field == EndDate && date && project) {
        // Each branch is tested against its own start, and one refusal stops the change for the
        // whole selection.
        for (KPBranchNode *branch : std::as_const(_branches)) {
            if (project->refusesFinish(*date, branch->beginDate()))
                reason = platform::Bundle::main().localizedString(
                    QStringLiteral("The date is invalid or out of range."));
        }
    }
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        showMessage(reason);
        QApplication::beep();
        // Puts the old date back into the field, unless the field still has the focus and so keeps
        // what was typed.
        updateControls();
        return false;
    }
    // Removes the message of an earlier refusal, which no longer applies.
    showMessage({});
    if (field == Deadline || field == ConstraintDate) {
        setTaskDate(field, date);
    } else {
        for (KPBranchNode *branch : std::as_const(_branches)) {
            if (field == BeginDate)
                branch->setBeginDate(date);
            else
                branch->setEndDate(date);
        }
    }
    updateControls();
    return true;
}

void KPTaskInfoManager::setTaskDate(DateField field, const std::optional<QNDateTime> &date)
{
    for (KPTaskNode *task : std::as_const(_tasks)) {
        // A typed day takes the project's start or finish time, whichever
        // the constraint bounds, for one task as for several.
        if (field == Deadline)
            task->setDeadline(date);
        else
            task->setConstraintDateWithInitialize(date);
    }
}

// The text is checked once for all branches before any is changed. The result is false for
// unchanged text too, so false alone does not mean a refusal.
bool KPTaskInfoManager::setDurationText(const QString &text)
{
    if (_branches.isEmpty() || text == durationText())
        return false;
    QString error;
    const auto typed = KPTaskNode::typedDurationForBranches(text, _branches, &error);
    if (!typed) {
        showMessage(error);
        // Text can be turned down without a reason; the old value then returns without a beep.
        if (!error.isEmpty())
            QApplication::beep();
        updateControls();
        return false;
    }
    // Read before the loop, whose first pass may change this branch's format. Compared with the
    // new format, the remaining branches would seem up to date and keep their old unit.
    const int oldFormat = _branches.first()->durationFormat();
    for (KPBranchNode *branch : std::as_const(_branches)) {
        branch->setDuration(typed->seconds);
        if (typed->format != oldFormat)
            branch->setDurationFormat(typed->format);
    }
    showMessage({});
    updateControls();
    return true;
}

void KPTaskInfoManager::setBranchTitle(const QString &title)
{
    for (KPBranchNode *branch : std::as_const(_branches)) {
        // Branches that already have the title are passed over, so they are not written for
        // nothing.
        if (branch->title() != title)
            branch->setTitle(title);
    }
}

void KPTaskInfoManager::addPredecessorFromMenu(int index)
{
    auto *task = qobject_cast<KPTaskNode *>(_addPredecessor->itemData(index).value<QObject *>());
    // The heading has no task behind it, so choosing it does nothing.
    if (!task)
        return;
    QString error;
    if (!_predecessors->addPredecessor(task, &error)) {
        platform::AlertRequest request;
        request.style = platform::AlertRequest::Style::Warning;
        request.messageText = error;
        platform::AlertPresenter::run(request);
    }
    // Also returns the menu to its heading, since the items are cleared and added again.
    updateControls();
}

// Reached from the Remove button and, through the name given to setDeleteTarget, from the Delete
// key. That name is a string, so renaming the method would break the key without a compile error.
void KPTaskInfoManager::deleteRelation(QObject *)
{
    if (!_predecessors->removeRelationsAtRows(taskInfoSelectedRows(_predecessorView)))
        QApplication::beep();
    updateControls();
}

void KPTaskInfoManager::addResource()
{
    // Editing starts in the add row's name, as a click there would.
    const QModelIndex name = _resources->index(_resources->addRow(), 0);
    // The table decides whether a resource can be added; if its add row cannot be edited, the
    // button does nothing.
    if (!(_resources->flags(name) & Qt::ItemIsEditable))
        return;
    _resourceView->setCurrentIndex(name);
    _resourceView->edit(name);
}

void KPTaskInfoManager::removeResource()
{
    if (!_resources->removeResourcesAtRows(taskInfoSelectedRows(_resourceView)))
        QApplication::beep();
    updateControls();
}

Mixed<qint64> KPTaskInfoManager::priority() const
{
    // Shown as the format pane shows it, so the two never seem two scales.
    return KPInspectorController::mixedPriority(_branches);
}

void KPTaskInfoManager::setPriority(qint64 priority)
{
    for (KPBranchNode *branch : std::as_const(_branches))
        branch->setPriority(priority);
}

Mixed<qint64> KPTaskInfoManager::completion() const
{
    // Under the management scale the last selected branch speaks for all, so differing values do
    // not show as mixed there. Other documents report a mixed value.
    if (!_document || _document->timeScaleType() != taskInfoManagementScale)
        return KPInspectorController::mixedAttribute<qint64>(_branches, &KPBranchNode::complete);
    if (_branches.isEmpty())
        return Mixed<qint64>::notApplicable();
    // Tens, halves to the even ten: 25 shows 20, 35 shows 40.
    return qint64(std::nearbyint(double(_branches.last()->complete()) * 0.1)) * 10;
}

void KPTaskInfoManager::setCompletion(qint64 percent)
{
    for (KPBranchNode *branch : std::as_const(_branches))
        branch->setComplete(percent);
}

bool KPTaskInfoManager::setCompletionText(const QString &text)
{
    if (_branches.isEmpty())
        return false;
    QString error;
    const std::optional<qint64> percent = KPTypedTaskValues::completion(text, &error);
    if (!percent) {
        // The tasks keep their completion, and the user hears why.
        if (!error.isEmpty()) {
            showMessage(tr("\"%1\" is not a percentage from 0 to 100.").arg(text.trimmed()));
            QApplication::beep();
        }
        updateControls();
        return false;
    }
    const Mixed<qint64> current = completion();
    // A management task at 25 shows 20, so leaving the field untouched sends 20. It equals the
    // shown value and is not written, and the task keeps its 25.
    if (!current.isValue() || current.value() != *percent)
        setCompletion(*percent);
    updateControls();
    return true;
}

// The first branch stands for the selection here, and days are shown when nothing is selected.
int KPTaskInfoManager::durationScale() const
{
    if (_branches.isEmpty())
        return KPTimeSpanFormatter::Days;
    return KPTimeSpanFormatter::scaleForFormat(_branches.first()->durationFormat());
}

// Changes the unit in which durations are shown and leaves their length alone. The estimated and
// elapsed marks come from the first branch, so estimated days turn into estimated hours, and the
// others take the same format.
void KPTaskInfoManager::setDurationScale(int scale)
{
    if (_branches.isEmpty())
        return;
    const int current = _branches.first()->durationFormat();
    const int format = KPTimeSpanFormatter::formatForScale(scale,
        KPTimeSpanFormatter::isEstimated(current), KPTimeSpanFormatter::isElapsed(current));
    for (KPBranchNode *branch : std::as_const(_branches)) {
        if (branch->durationFormat() != format)
            branch->setDurationFormat(format);
    }
    updateControls();
}

bool KPTaskInfoManager::canChangeDuration() const
{
    if (!isProject())
        return true;
    // In a project the last selected branch decides for all, whereas the scale itself is read from
    // the first.
    return !_branches.isEmpty() && _branches.last()->canChangeDuration();
}

Mixed<bool> KPTaskInfoManager::taskFlag(TaskFlag flag) const
{
    return KPInspectorController::mixedAttribute<bool>(_tasks, [flag](KPTaskNode *task) {
        switch (flag) {
        case HiddenTaskBar:
            return task->taskStyle()->taskHidden();
        case Milestone:
            return task->isMilestone();
        case EffortDriven:
            return task->effortDriven();
        case Estimated:
            return task->estimated();
        // Active leaves the switch for the return below it, which gives the lambda a result on
        // every path.
        case Active:
            break;
        }
        return task->active();
    });
}

// Writes the flag to each task, so a mixed selection becomes uniform; with no tasks it comes down
// to a refresh.
void KPTaskInfoManager::setTaskFlag(TaskFlag flag, bool on)
{
    for (KPTaskNode *task : std::as_const(_tasks)) {
        switch (flag) {
        case HiddenTaskBar:
            task->taskStyle()->setTaskHidden(on);
            break;
        case Milestone:
            task->setMilestone(on);
            break;
        case EffortDriven:
            task->setEffortDriven(on);
            break;
        case Estimated:
            task->setEstimated(on);
            break;
        case Active:
            task->setActive(on);
            break;
        }
    }
    updateControls();
}

// Fixed work rules out a choice of effort driven, so the box is disabled for that type. The first
// task decides.
bool KPTaskInfoManager::activeEffortDriven() const
{
    return _tasks.isEmpty() || _tasks.first()->schedulingMode() != taskInfoFixedWork;
}

int KPTaskInfoManager::taskType() const
{
    return _tasks.isEmpty() ? 0 : _tasks.first()->schedulingMode();
}

void KPTaskInfoManager::setTaskType(int type)
{
    for (KPTaskNode *task : std::as_const(_tasks))
        task->setSchedulingMode(type);
    updateControls();
}

bool KPTaskInfoManager::isDeadline() const
{
    return !_tasks.isEmpty() && _tasks.first()->deadline().has_value();
}

// Takes the first task's finish, cut to the date resolution, as the deadline for every selected
// task. If that task has no finish, switching on leaves them all without a deadline.
void KPTaskInfoManager::setIsDeadline(bool on)
{
    if (_tasks.isEmpty())
        return;
    std::optional<QNDateTime> deadline;
    if (on) {
        const auto end = _tasks.first()->endDate();
        deadline = end ? end->dateWithResolution(taskInfoDateResolution) : std::nullopt;
    }
    for (KPTaskNode *task : std::as_const(_tasks))
        task->setDeadline(deadline);
    updateControls();
}

// This is the setter bound to the deadline box. It starts from today, unlike setIsDeadline, which
// starts from the first task's finish.
void KPTaskInfoManager::deadlineAction(bool on)
{
    const std::optional<QNDateTime> today
        = on ? std::optional<QNDateTime>(QNDateTime::today()) : std::nullopt;
    for (KPTaskNode *task : std::as_const(_tasks))
        task->setDeadline(today);
    updateControls();
}

// Without an account the answer is false, and the online box is then disabled.
bool KPTaskInfoManager::enableTaskSystem()
{
    const KPOnlineAccount *account = KPOnlineAccount::info();
    return account && account->enableTaskSystem();
}

Mixed<bool> KPTaskInfoManager::activeOnlineTasks() const
{
    return KPInspectorController::mixedAttribute<bool>(
        _tasks, [](KPTaskNode *task) { return task->isOnlineTask(); });
}

void KPTaskInfoManager::setActiveOnlineTasks(bool online)
{
    for (KPTaskNode *task : std::as_const(_tasks))
        task->setOnlineTask(online);
    updateControls();
}

// Flips each task by its own state, so the box calls it just for a selection whose tasks agree.
void KPTaskInfoManager::toggleOnlineTasks()
{
    for (KPTaskNode *task : std::as_const(_tasks))
        task->setOnlineTask(!task->isOnlineTask());
    updateControls();
}

int KPTaskInfoManager::constraintType() const
{
    return _tasks.isEmpty() ? 0 : _tasks.first()->constraintType();
}

void KPTaskInfoManager::setConstraintType(int type)
{
    if (_tasks.isEmpty())
        return;
    // The date is chosen before the type changes: a new type reschedules
    // the tasks and so moves the begin date it may fall back on.
    std::optional<QNDateTime> date;
    // Types 0 and 1 are bound to no date, so an existing one is cleared. For the others a valid
    // date shared by all tasks is kept: going from type 4 to 2 with 10 May leaves 10 May.
    // Differing, empty or invalid dates give way to the first branch's start.
    if (type > 1) {
        const Mixed<std::optional<QNDateTime>> current = KPInspectorController::mixedAttribute(
            _tasks, [](KPTaskNode *task) { return task->constraintDate(); });
        if (current.isValue() && current.value()
            && QNDateTimeKPTaskHelper::isValidTaskDate(&*current.value()))
            date = current.value()->dateWithResolution(taskInfoDateResolution);
        else
            date = _branches.first()->beginDate();
    }
    for (KPTaskNode *task : std::as_const(_tasks))
        task->setConstraintType(type);
    // Comes after the types because the time of day given to the date depends on the constraint it
    // belongs to.
    for (KPTaskNode *task : std::as_const(_tasks))
        task->setConstraintDateWithInitialize(date);
    updateControls();
}

bool KPTaskInfoManager::isConstraintDate() const
{
    return !_tasks.isEmpty() && _tasks.first()->constraintDate().has_value();
}

// Switching on with type 0 or 1 picks 4, "Start No Earlier Than", while a type that already has a
// date stays. Switching off goes to 0, which also clears the date.
void KPTaskInfoManager::setIsConstraintDate(bool on)
{
    const int current = constraintType();
    setConstraintType(on ? (current <= 1 ? 4 : current) : 0);
}

QList<int> KPTaskInfoManager::constraintTypesForTask(KPTaskNode *task)
{
    if (!task)
        return {};
    // A summary task is limited to as soon as possible and the two constraints on its start.
    if (task->isSummary())
        return { 0, 4, 5 };
    return { 0, 1, 2, 3, 4, 5, 6, 7 };
}

// The titles must differ from one another, since the constraint choice finds the type by its
// title. Type 0 and any unknown number share the default title.
QString KPTaskInfoManager::constraintTypeTitle(int type)
{
    switch (type) {
    case 1:
        return tr("As Late As Possible");
    case 2:
        return tr("Must Start On");
    case 3:
        return tr("Must Finish On");
    case 4:
        return tr("Start No Earlier Than");
    case 5:
        return tr("Start No Later Than");
    case 6:
        return tr("Finish No Earlier Than");
    case 7:
        return tr("Finish No Later Than");
    default:
        return tr("As Soon As Possible");
    }
}
