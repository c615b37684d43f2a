// Saving and reading the task data of a project of 10,000 tasks joined by
// 20,000 links (each task follows the two before it), as the document's
// writer and reader do for every branch.
#include "BenchMain.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int taskCount = 10000;

class BenchDocument : public KPDocumentNode
{
public:
    BenchDocument() { _timeScaleType = 6; }
};

// A project document with one root branch holding a branch per task.
struct Project
{
    std::shared_ptr<BenchDocument> document = std::make_shared<BenchDocument>();
    std::shared_ptr<KPProjectNode> project = std::make_shared<KPProjectNode>();
    std::shared_ptr<KPBranchNode> root = std::make_shared<KPBranchNode>();
    QList<std::shared_ptr<KPBranchNode>> branches;
    QList<std::shared_ptr<KPTaskNode>> tasks;

    Project()
    {
        project->setParentNode(document.get());
        document->addRootBranch(root);
        for (int i = 0; i < taskCount; ++i) {
            auto branch = std::make_shared<KPBranchNode>();
            root->insertBranch(branch, -1);
            branches.append(branch);
        }
    }
    // A task per branch, each following the two before it.
    void linkTasks()
    {
        for (int i = 0; i < taskCount; ++i) {
            auto task = std::static_pointer_cast<KPTaskNode>(KPTaskNode::newTaskNode());
            task->setParentNode(branches[i].get());
            tasks.append(task);
            for (int back = 1; back <= 2 && i - back >= 0; ++back)
                task->addPredecessorTask(tasks[i - back].get());
        }
    }
    ~Project()
    {
        document->setLoading(true);
        for (const auto &task : tasks)
            task->setParentNode(nullptr);
        project->setParentNode(nullptr);
        document->destroy();
    }
};

// Each element is written on its own, as its branch's element holds it: one
// parent of 10,000 children would measure the XML tree's child list instead.
QByteArray writeTasks(const QList<std::shared_ptr<KPTaskNode>> &tasks)
{
    QByteArray xml = "<tasks>";
    for (const auto &task : tasks)
        xml += task->XMLElement()->XMLString().toUtf8();
    return xml + "</tasks>";
}

void saveTasks(benchmark::State &state)
{
    Project made;
    made.linkTasks();
    for (auto _ : state) {
        const QByteArray xml = writeTasks(made.tasks);
        benchmark::DoNotOptimize(xml.size());
    }
}

void loadTasks(benchmark::State &state)
{
    QByteArray xml;
    {
        Project made;
        made.linkTasks();
        xml = writeTasks(made.tasks);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<Project>();
        target->document->setLoading(true);
        state.ResumeTiming();
        const auto parsed = platform::XMLDocument::fromData(xml);
        int index = 0;
        for (const auto &element : parsed->rootElement()->childElements()) {
            platform::Error error;
            target->tasks.append(
                std::static_pointer_cast<KPTaskNode>(KPTaskNode::taskNodeWithParentXMLElement(
                    target->branches[index++].get(), *element, &error)));
        }
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(saveTasks)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(loadTasks)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    return benchmain::runInside<QCoreApplication>(argc, argv);
}
