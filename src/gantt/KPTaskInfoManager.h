#pragma once

#include <QPointer>
#include <QDialog>
#include <QList>
#include <optional>

#include "dates/QNDateTime.h"
#include "inspectors/KPPaneControls.h"
#include "model/KPNodeObserving.h"

class KPBranchNode;
class KPDocumentNode;
class KPTaskNode;
class KPTaskPredecessorTable;
class KPTaskResourceTable;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QComboBox;

// The task information sheet: edits the task values of the selected
// branches, the first task's predecessors and the first branch's resources.
// Every edit goes at once through the node setters, which record their own
// undo steps; the sheet records none.
//
//     auto *sheet = new KPTaskInfoManager(window);
//     sheet->setSection(KPTaskInfoManager::Predecessors);
//     sheet->beginSheet(document, selectedBranches);
//
// Project documents (time-scale type 6) get the general, predecessors and
// resources tabs; other documents the general values and the resource list.
// The sheet observes the shown branches, their tasks and the document, so
// what the schedule moves afterwards (a lag changed on one tab moves the
// dates on another) shows at once. Main thread only.
class KPTaskInfoManager : public QDialog,
                          public KPNodeObserving::BranchNodeChange,
                          public KPNodeObserving::TaskNodeChange,
                          public KPNodeObserving::DocumentNodeChange
{
    Q_OBJECT

public:
    static const QString General; // "GEN"
    static const QString Predecessors; // "PRE"
    static const QString Resources; // "RES"
    // The begin and end dates go to the branches, the deadline and the
    // constraint date to their tasks.
    enum DateField { BeginDate, EndDate, Deadline, ConstraintDate };
    // The task switches of the general tab.
    enum TaskFlag { HiddenTaskBar, Milestone, EffortDriven, Estimated, Active };

    explicit KPTaskInfoManager(QWidget *parent = nullptr);
    ~KPTaskInfoManager() override;

    void setSection(const QString &section) { _section = section; }
    // For the predecessors section: the link from item to item2 is selected.
    void setItem(KPTaskNode *predecessor) { _item = predecessor; }
    void setItem2(KPTaskNode *successor) { _item2 = successor; }
    // Shows the sheet window-modal on its parent.
    void beginSheet(KPDocumentNode *document, const QList<KPBranchNode *> &branches);

    // Re-reads every value from the nodes.
    void updateControls();

    QString currentSection() const;
    KPTaskPredecessorTable *predecessorTable() const { return _predecessors; }
    KPTaskResourceTable *resourceTable() const { return _resources; }
    QTableView *predecessorView() const { return _predecessorView; }
    QTableView *resourceView() const { return _resourceView; }

    // The predecessors table's delete action: removes the selected links;
    // a beep with none selected or with the add row among them.
    Q_INVOKABLE void deleteRelation(QObject *sender = nullptr);
    // Starts typing a name into the resource table's add row.
    void addResource();

    // Typed values, as the fields send them. A date that does not read, or
    // lies outside the years the scheduler handles, is refused with a message
    // and no branch changes; the empty text clears the date.
    bool setDateText(DateField field, const QString &text, QString *error = nullptr);
    // A duration text without a number leaves the durations as they are.
    bool setDurationText(const QString &text);
    void setBranchTitle(const QString &title);
    QString messageText() const;

    // The date field's text: empty when the selected branches differ.
    QString dateText(DateField field) const;
    // The duration's text: empty when the selected branches' durations
    // differ (the field then shows "Multiple Values").
    QString durationText() const;
    bool durationsDiffer() const;

    // General values of the selected branches, and of their tasks in project
    // documents; each setter writes every selected branch or task.
    Mixed<qint64> priority() const;
    void setPriority(qint64 priority);
    // Task-management documents show the last branch's completion in tens.
    Mixed<qint64> completion() const;
    void setCompletion(qint64 percent);
    // A number, with or without its "%"; false for text without one.
    bool setCompletionText(const QString &text);
    // 0 minutes, 1 hours, 2 days, 3 weeks, 4 months; a new scale keeps the
    // first duration's estimated and elapsed marks.
    int durationScale() const;
    void setDurationScale(int scale);
    bool canChangeDuration() const;
    Mixed<bool> taskFlag(TaskFlag flag) const;
    void setTaskFlag(TaskFlag flag, bool on);
    // Effort driven means nothing for fixed-work tasks.
    bool activeEffortDriven() const;
    // 0 fixed units, 1 fixed duration, 2 fixed work: the first task's.
    int taskType() const;
    void setTaskType(int type);
    bool isDeadline() const;
    // On: every task's deadline becomes the first task's finish day.
    void setIsDeadline(bool on);
    // The Deadline box: on gives every task today's date as deadline, off
    // takes every deadline away.
    void deadlineAction(bool on);
    // Whether the signed-in account syncs tasks online; without it the
    // online switch is off and cannot be changed.
    static bool enableTaskSystem();
    // The tasks' online switch: no selection without tasks, mixed when they
    // differ; setting it sets every task's.
    Mixed<bool> activeOnlineTasks() const;
    void setActiveOnlineTasks(bool online);
    // Flips each task's online switch, each from its own state.
    void toggleOnlineTasks();
    int constraintType() const;
    // Types 0 and 1 drop the constraint date; the others keep a valid one,
    // else take the first branch's begin date.
    void setConstraintType(int type);
    bool isConstraintDate() const;
    void setIsConstraintDate(bool on);
    // The constraint types a task may take, in menu order: three for a
    // summary task, all eight else, none without a task.
    static QList<int> constraintTypesForTask(KPTaskNode *task);
    static QString constraintTypeTitle(int type);

    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfTaskNodeChange(KPNode *task, const QString &key) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;

private:
    void buildPanel();
    void observeNodes();
    void stopObservingNodes();
    // Refreshes once the run loop turns, after the change's other effects.
    void postUpdateControls();
    void buildTaskSection(QWidget *general);
    QLineEdit *addDateField(QWidget *parent, DateField field);
    void setTaskDate(DateField field, const std::optional<QNDateTime> &date);
    void showMessage(const QString &text);
    void addPredecessorFromMenu(int index);
    void removeResource();
    std::optional<QNDateTime> branchDate(KPBranchNode *branch, DateField field) const;
    std::optional<QNDateTime> firstDate(DateField field) const;
    bool isProject() const;
    void keepMadeTasks();
    void dropMadeTasks();
    void stopObservingUndo();

    QPointer<KPDocumentNode> _document;
    QList<KPBranchNode *> _branches;
    // The branches' tasks, in project documents only.
    QList<KPTaskNode *> _tasks;
    // The branches whose tasks the sheet made only to show them.
    QList<std::weak_ptr<KPBranchNode>> _madeTasks;
    QList<QPointer<KPNode>> _observed;
    QString _section;
    KPTaskNode *_item = nullptr;
    KPTaskNode *_item2 = nullptr;

    QTabWidget *_tabs = nullptr;
    QLineEdit *_title = nullptr;
    QLineEdit *_duration = nullptr;
    QLineEdit *_dates[4] = {};
    QWidget *_taskSection = nullptr;
    KPPaneControls _controls;
    QLabel *_message = nullptr;
    QComboBox *_addPredecessor = nullptr;
    QTableView *_predecessorView = nullptr;
    QTableView *_resourceView = nullptr;
    KPTaskPredecessorTable *_predecessors = nullptr;
    KPTaskResourceTable *_resources = nullptr;
};
