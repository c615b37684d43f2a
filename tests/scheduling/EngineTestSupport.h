#pragma once

#include "TaskTestSupport.h"

#include "platform/XMLDocument.h"
#include "scheduling/engine/CKpBaseDocument.h"
#include "scheduling/engine/KPPMEngine.h"

namespace schedulingtest {

// Warnings written while it lives.
class WarningCapture
{
public:
    WarningCapture() : _previous(qInstallMessageHandler(&WarningCapture::handle))
    {
        lines().clear();
    }
    ~WarningCapture() { qInstallMessageHandler(_previous); }
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        lines() << text;
    }
    QtMessageHandler _previous;
};

// Counts what the engine document tells its updater.
class CountingUpdater : public KPEUpdater
{
public:
    int told = 0;
    void objectStateIsChanged(KPNode *) override { ++told; }
};

// Keeps the objects whose creation it waited for.
class Waiter : public IWaitingForObjectCreation
{
public:
    std::vector<CPersistentObject *> created;
    void ObjectCreated(CPersistentObject *object) override { created.push_back(object); }
};

constexpr double workingDay = 8 * 3600;

inline double seconds(const QNDateTime &date)
{
    return double(date.baseSeconds());
}

// A task branch of days working days under parent, a root branch without
// one; with id, the task has the id a document read from a file would give it.
inline std::pair<std::shared_ptr<KPBranchNode>, std::shared_ptr<KPTaskNode>> addTaskBranch(
    KPDocumentNode *document, const QString &title, double days, KPTaskNode *parent = nullptr,
    const QString &id = {})
{
    auto branch = std::make_shared<KPBranchNode>();
    branch->setTitle(title);
    if (parent)
        parent->parentBranch()->insertBranch(branch, -1);
    else
        document->addRootBranch(branch);
    auto task = std::static_pointer_cast<KPTaskNode>(KPTaskNode::newTaskNode());
    if (!id.isEmpty()) {
        const auto xml = platform::XMLDocument::fromData(
            QStringLiteral("<task OId=\"%1\"/>").arg(id).toUtf8());
        task = std::static_pointer_cast<KPTaskNode>(
            KPTaskNode::taskNodeWithParentXMLElement(branch.get(), *xml->rootElement(), nullptr));
    }
    branch->setTaskNode(task);
    task->setDurationFormat(7);
    task->setDurationWithoutEvaluation(QNTimeSpanTask::initWithDuration(days * workingDay));
    return { branch, task };
}

// A link made in the model directly, as a document read from a file has it.
inline KPTaskRelationNode *linkTasks(KPTaskNode *from, KPTaskNode *to,
    qint32 type = KPTaskRelationNode::FinishToStart, double lag = 0, qint32 format = 7)
{
    auto relation = std::make_shared<KPTaskRelationNode>();
    relation->setLinkType(type);
    relation->setDurationFormat(format);
    relation->setDuration(lag);
    relation->linkTaskToTask(to, from);
    from->addSuccessor(relation.get());
    return relation.get();
}

// A project-management document with the standard week, starting Monday
// 2024-03-04 08:00; tasks are added with a duration in working days, then
// the engine is made over the whole document.
class EngineDocumentTest : public ::testing::Test
{
protected:
    platform::UndoManager undo;
    std::shared_ptr<ScaledDocument> document = std::make_shared<ScaledDocument>();
    std::shared_ptr<KPProjectNode> project = standardProject();
    QList<std::shared_ptr<KPBranchNode>> branches;
    QList<std::shared_ptr<KPTaskNode>> tasks;
    std::unique_ptr<KPPMEngine> engine;

    void SetUp() override
    {
        document->setUndoManager(&undo);
        document->setScale(6);
        // The document's own project, which the chart and the writer read too.
        document->setProject(project);
        project->setProjectStartDate(at(2024, 3, 4, 8));
        project->setProjectFinishDate(at(2024, 3, 15, 17));
    }
    void TearDown() override
    {
        engine.reset();
        for (const auto &task : tasks)
            task->setParentNode(nullptr);
        project->setParentNode(nullptr);
        document->destroy();
    }

    // An empty document again, for a table of cases in one test.
    void reset()
    {
        TearDown();
        document = std::make_shared<ScaledDocument>();
        project = standardProject();
        branches.clear();
        tasks.clear();
        SetUp();
    }

    // A task of days working days under parent (a root task without one).
    KPTaskNode *addTask(
        const QString &title, double days, KPTaskNode *parent = nullptr, const QString &id = {})
    {
        const auto [branch, task] = addTaskBranch(document.get(), title, days, parent, id);
        branches.append(branch);
        tasks.append(task);
        return task.get();
    }

    KPTaskRelationNode *link(KPTaskNode *from, KPTaskNode *to,
        qint32 type = KPTaskRelationNode::FinishToStart, double lag = 0, qint32 format = 7)
    {
        return linkTasks(from, to, type, lag, format);
    }

    void schedule()
    {
        if (!engine)
            engine = std::make_unique<KPPMEngine>(document.get());
        engine->updateTaskDependencies();
    }

    CTaskTimeInfo *record(KPTaskNode *task) { return engine->baseDocument()->recordOf(task); }
};

} // namespace schedulingtest
