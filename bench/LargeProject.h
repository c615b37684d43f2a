/*
 * Builds a plan of linked tasks in memory from a seeded generator and can write the same plan as
 * TaskJuggler text. The constructor fills the calendar, then creates the branches and tasks, and
 * last draws the links, which name their tasks by index. Parallel containers record what was
 * generated, and the export reads those records rather than the nodes, so a change made directly
 * on a node does not show in the text.
 */
#pragma once

// The engine bench's generated project, shared with the Gantt chart's bench:
// 10,000 tasks (summaries of nineteen sub-tasks), 20,000 links (mostly
// finish-to-start, some start-to-start and finish-to-finish; lags in working
// days, elapsed hours, percent and leads), a calendar with holidays, a few
// constraints.
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/UndoManager.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"

#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace largeproject {

// Seconds in an eight-hour day, 28800. Task lengths are multiples of it, and the export divides
// working-time lags by it to get days back.
constexpr double workingDay = 8 * 3600;
constexpr int tasksPerSummary = 20;

class BenchDocument : public KPDocumentNode
{
public:
    void setScale(qint32 scale) { _timeScaleType = scale; }
};

// The two ends are indexes into Project::tasks. The lag is in seconds, except under format 19,
// where 50 means a percentage; a negative lag is a lead.
struct LinkSpec
{
    int from;
    int to;
    qint32 type;
    double lag;
    qint32 format;
};

// A generated project; the document and its nodes live as long as it does.
struct Project
{
    // Declared before the document, which is given its address: members are destroyed in reverse
    // order, so the manager outlives the document's own reference.
    platform::UndoManager undo;
    std::shared_ptr<BenchDocument> document = std::make_shared<BenchDocument>();
    std::shared_ptr<KPProjectNode> project = std::make_shared<KPProjectNode>();
    std::vector<std::shared_ptr<KPBranchNode>> branches;
    std::vector<std::shared_ptr<KPTaskNode>> tasks;
    std::vector<int> parentOf; // -1 for a summary
    // Lengths in working days, kept for summaries too so that one index fits tasks, branches,
    // parentOf and days; the export prints only those of sub-tasks.
    std::vector<double> days;
    std::vector<LinkSpec> links;
    std::set<std::pair<int, int>> linked;
    std::vector<QNDateTime> holidays;

    explicit Project(int taskCount)
    {
        document->setUndoManager(&undo);
        document->setScale(6);
        KPCalendarNode::DayList week;
        for (int type = 0; type < 7; ++type) {
            auto day = std::make_shared<KPWeekDayNode>();
            day->setDayType(type);
            week << KPCalendarNode::_initializeWeekDay(day);
        }
        project->setDefaultDays(week);
        project->setParentNode(document.get());
        project->setProjectStartDate(QNDateTime::initWithYears(2024, 1, 8, 8, 0, 0));
        for (int year = 2024; year <= 2030; ++year) {
            for (const auto &[month, dayOfMonth] :
                { std::pair { 1, 1 }, { 5, 1 }, { 7, 4 }, { 12, 25 }, { 12, 26 } }) {
                auto holiday = std::make_shared<KPWeekDayNode>();
                // Recorded as well as set on the node, because the export writes its holidays from
                // this list: five a year over seven years, 35 in all.
                holidays.push_back(QNDateTime::initWithYears(year, month, dayOfMonth));
                holiday->setDate(holidays.back());
                project->addDay(holiday);
            }
        }
        // The fixed seed gives the same project on each run. Every draw comes from this one
        // sequence, so adding, removing or reordering a draw changes all that is generated after
        // it.
        QRandomGenerator random(7);
        KPBranchNode *summary = nullptr;
        int summaryIndex = -1;
        for (int i = 0; i < taskCount; ++i) {
            auto branch = std::make_shared<KPBranchNode>();
            const bool isSummary = i % tasksPerSummary == 0;
            if (isSummary) {
                document->addRootBranch(branch);
                summary = branch.get();
                summaryIndex = i;
            } else {
                // Index 0 is a summary, so the pointer is set before the first sub-task needs it.
                summary->insertBranch(branch, -1);
            }
            auto task = std::static_pointer_cast<KPTaskNode>(KPTaskNode::newTaskNode());
            branch->setTaskNode(task);
            const double length = 1 + random.bounded(5);
            task->setDurationFormat(7);
            task->setDurationWithoutEvaluation(
                QNTimeSpanTask::initWithDuration(length * workingDay));
            // Summaries draw nothing here. A sub-task has a 1 in 200 chance of the first
            // constraint, and only if that misses, a 1 in 300 chance of the second.
            if (!isSummary && random.bounded(200) == 0) {
                task->setConstraintType(KPTaskNode::AsLateAsPossible);
            } else if (!isSummary && random.bounded(300) == 0) {
                task->setConstraintType(KPTaskNode::StartNoEarlierThan);
                task->setConstraintDate(QNDateTime::initWithYears(2024, 3, 4, 8, 0, 0));
            }
            branches.push_back(branch);
            tasks.push_back(task);
            parentOf.push_back(isSummary ? -1 : summaryIndex);
            days.push_back(length);
        }
        // Two links into most tasks, from tasks a little earlier in the plan;
        // never between a summary and its own sub-tasks, never FF into a summary.
        for (int to = 1; to < taskCount && int(links.size()) < 2 * taskCount; ++to) {
            for (int k = 0; k < 2 && int(links.size()) < 2 * taskCount; ++k) {
                // Picks one of the 60 tasks before this one, or fewer near the start: task 100
                // draws from 40 to 99, task 1 can only draw 0. A link thus runs from a lower index
                // to a higher one, and links alone cannot form a cycle. A refused pair is not
                // drawn again, so task 1, whose only candidate is its own summary, gets no link.
                const int from = to - 1 - int(random.bounded(std::min(to, 60)));
                if (parentOf[to] == from || parentOf[from] == to || from == to)
                    continue;
                // Out of 20, rolls 0 to 2 give start-to-start and 3 to 4 finish-to-finish; the
                // rest, and 3 to 4 into a summary, stay finish-to-start.
                const int roll = int(random.bounded(20));
                LinkSpec spec { from, to, KPTaskRelationNode::FinishToStart, 0, 7 };
                if (roll < 3)
                    spec.type = KPTaskRelationNode::StartToStart;
                else if (roll < 5 && parentOf[to] != -1)
                    spec.type = KPTaskRelationNode::FinishToFinish;
                // Six rolls in ten leave the lag at zero. The others give one to three working
                // days, 4 to 43 elapsed hours, 50 percent, or a lead of one working day.
                const int lagRoll = int(random.bounded(10));
                if (lagRoll == 0) {
                    spec.lag = workingDay * (1 + random.bounded(3));
                } else if (lagRoll == 1) {
                    spec.lag = 3600.0 * (4 + random.bounded(40));
                    spec.format = 6;
                } else if (lagRoll == 2) {
                    spec.lag = 50;
                    spec.format = 19;
                } else if (lagRoll == 3) {
                    spec.lag = -workingDay;
                }
                addLink(spec);
            }
        }
    }
    // Runs while the shared pointers below still hold the nodes, so tasks and project are detached
    // from their parents before the document is torn down.
    ~Project()
    {
        for (const auto &task : tasks)
            task->setParentNode(nullptr);
        project->setParentNode(nullptr);
        document->destroy();
    }

    void addLink(const LinkSpec &spec)
    {
        // The pair alone is the key: a second link between the same two tasks is dropped even if
        // its type or lag differs. Only links really made reach the list the export reads.
        if (!linked.insert({ spec.from, spec.to }).second)
            return;
        auto relation = std::make_shared<KPTaskRelationNode>();
        relation->setLinkType(spec.type);
        relation->setDurationFormat(spec.format);
        relation->setDuration(spec.lag);
        KPTaskNode *from = tasks[std::size_t(spec.from)].get();
        relation->linkTaskToTask(tasks[std::size_t(spec.to)].get(), from);
        from->addSuccessor(relation.get());
        links.push_back(spec);
    }

    // The same project in TaskJuggler's language; finish-to-finish links and
    // percent lags become finish-to-start links with working-time gaps.
    QString taskJuggler() const
    {
        QString text;
        QTextStream out(&text);
        // The two four-hour shifts add up to workingDay; if one changes without the other,
        // exported lengths and gaps no longer match the project.
        out << "project bench \"Bench\" 2024-01-08 +20y {\n"
               "  timingresolution 60min\n  dailyworkinghours 8\n"
               "  workinghours mon - fri 8:00 - 12:00, 13:00 - 17:00\n"
               "  workinghours sat, sun off\n}\n";
        for (const QNDateTime &day : holidays)
            out << QStringLiteral("leaves holiday \"h\" %1-%2-%3\n")
                       .arg(day.year())
                       .arg(day.month(), 2, 10, QLatin1Char('0'))
                       .arg(day.day(), 2, 10, QLatin1Char('0'));
        // Groups the links by the task they lead into. The pointers stay valid because the list of
        // links does not change during the export.
        std::multimap<int, const LinkSpec *> into;
        for (const LinkSpec &link : links)
            into.emplace(link.to, &link);
        // Sub-tasks are nested in the text, so they need their full path: task 25 is t20.t25, task
        // 20 just t20.
        const auto path = [this](int i) {
            return parentOf[std::size_t(i)] < 0
                ? QStringLiteral("t%1").arg(i)
                : QStringLiteral("t%1.t%2").arg(parentOf[std::size_t(i)]).arg(i);
        };
        // A summary's block stays open around its sub-tasks and is closed when the next summary
        // begins, the last one after the loop. This relies on each summary coming directly before
        // its sub-tasks.
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            const bool isSummary = parentOf[i] < 0;
            if (isSummary && i > 0)
                out << "}\n";
            out << QStringLiteral("task t%1 \"t%1\" {\n").arg(i);
            const auto [first, last] = into.equal_range(int(i));
            if (isSummary && first == last)
                out << "  start 2024-01-08-08:00\n";
            if (!isSummary)
                out << QStringLiteral("  length %1d\n").arg(days[i]);
            for (auto it = first; it != last; ++it) {
                const LinkSpec &link = *it->second;
                // TaskJuggler takes a predecessor once along a branch of the tree.
                const int parent = parentOf[i];
                // A link is left out when the summary already depends on the same task: if 12
                // leads into both 20 and 25, only t20 names it. For a summary the parent is -1, a
                // key no link has.
                const auto [up, upEnd] = into.equal_range(parent);
                if (parent >= 0 && std::any_of(up, upEnd, [&](const auto &entry) {
                        return entry.second->from == link.from;
                    }))
                    continue;
                out << "  depends " << path(link.from) << " {";
                if (link.type == KPTaskRelationNode::StartToStart)
                    out << " onstart";
                // Only a positive lag writes a gap: 36000 seconds in format 6 become 10h of
                // elapsed time, 57600 in format 7 become 2d of working time.
                if (link.format == 6 && link.lag > 0)
                    out << QStringLiteral(" gapduration %1h").arg(link.lag / 3600);
                else if (link.format == 7 && link.lag > 0)
                    out << QStringLiteral(" gaplength %1d").arg(link.lag / workingDay);
                out << " }\n";
            }
            if (!isSummary)
                out << "}\n";
        }
        out << "}\ntaskreport out \"out\" { formats csv columns id, start, end }\n";
        return text;
    }
};

} // namespace largeproject
