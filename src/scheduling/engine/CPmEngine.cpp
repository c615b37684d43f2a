#include "scheduling/engine/CPmEngine.h"

#include "scheduling/KPDoubleComparer.h"
#include "scheduling/engine/KPTaskLinkValidator.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/depth_first_search.hpp>
#include <boost/graph/topological_sort.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>

namespace pmenginedetail {

using OrderGraph = boost::compressed_sparse_row_graph<boost::directedS>;
using EdgeList = std::vector<std::pair<unsigned, unsigned>>;
using EdgeSetGraph = boost::adjacency_list<boost::setS, boost::vecS, boost::directedS>;

constexpr double secondsPerDay = 86400;
constexpr int summaryKeepsOwnFormat = 53;

struct CycleFound
{
};

struct BackEdgeVisitor : boost::default_dfs_visitor
{
    template <class Edge, class Graph> void back_edge(Edge, const Graph &) { throw CycleFound {}; }
};

template <class Graph> bool graphHasCycle(const Graph &graph)
{
    try {
        boost::depth_first_search(graph, boost::visitor(BackEdgeVisitor {}));
    } catch (const CycleFound &) {
        return true;
    }
    return false;
}

// Edges from every descendant of node to target: a successor of a summary
// task follows all of the summary's sub-tasks.
template <class Add> void addDummyLinks(const CBaseNode *node, unsigned target, const Add &add)
{
    if (!node)
        return;
    for (const auto &sub : node->GetSubNodes()) {
        add(sub->GetVertexIndex(), target);
        addDummyLinks(sub.get(), target, add);
    }
}

// The tree's edges, parent to child.
template <class Add> void addTreeEdges(const CPOM &pom, const Add &add)
{
    pom.ForEachNode([&add](CBaseNode *node) { add(node->GetAdjacentVertexIndex(), node->GetVertexIndex()); });
}

// A link that can stand in the graph: both ends mirrored.
bool isValidEdge(const CTaskRelation &link)
{
    return link.GetPredecessorTask() && link.GetPredecessorTask()->GetOwner()
        && link.GetSuccessorTask() && link.GetSuccessorTask()->GetOwner();
}

template <class Add> void addLinkEdges(const CTaskRelation &link, const Add &add)
{
    const CBaseNode *from = link.GetPredecessorTask()->GetOwner();
    const unsigned to = link.GetSuccessorTask()->GetOwner()->GetVertexIndex();
    addDummyLinks(from, to, add);
    add(from->GetVertexIndex(), to);
}

template <class Graph> auto edgeAdder(Graph &graph)
{
    return [&graph](unsigned from, unsigned to) { boost::add_edge(from, to, graph); };
}

double timeOfDay(double date)
{
    return date - std::floor(date / secondsPerDay) * secondsPerDay;
}

const CTaskRelation *linkOf(const std::unique_ptr<CTaskRelation> &held)
{
    return held.get();
}

const CTaskRelation *linkOf(const CTaskRelation *link)
{
    return link;
}

// A record's values that the passes read span its first four cache lines
// (up to its answer of the finish); a link's, its first two.
void prefetchLines(const void *object, int count)
{
    if (!object)
        return;
    const char *at = static_cast<const char *>(object);
    for (int line = 0; line < count; ++line)
        __builtin_prefetch(at + 64 * line);
}

void prefetchRecord(const CTaskTimeInfo *record)
{
    prefetchLines(record, 4);
}

void prefetchLink(const CTaskRelation *link)
{
    prefetchLines(link, 2);
}

// A pass over the order follows record, its node and link list, each link,
// and the record at the link's other end: objects scattered over the heap.
// Asking for each level a step ahead of the level after it lets those loads
// overlap the work on the records before. ByPredecessors: the pass reads the
// links into each record (walking the order forward), else the links out of
// it (walking the order backward); done counts the records already passed.
template <bool ByPredecessors>
void prefetchAhead(const std::vector<CTaskTimeInfo *> &order, std::size_t done)
{
    const auto ahead = [&order, done](std::size_t steps) -> const CTaskTimeInfo * {
        const std::size_t index = done + steps;
        if (index >= order.size())
            return nullptr;
        return order[ByPredecessors ? index : order.size() - 1 - index];
    };
    const auto links = [](const CTaskTimeInfo *record) -> const auto & {
        if constexpr (ByPredecessors)
            return record->GetPredecessors();
        else
            return record->GetSuccessors();
    };
    if (const CTaskTimeInfo *record = ahead(4))
        prefetchRecord(record);
    if (const CTaskTimeInfo *record = ahead(3)) {
        __builtin_prefetch(record->GetOwner());
        __builtin_prefetch(links(record).data());
    }
    if (const CTaskTimeInfo *record = ahead(2)) {
        for (const auto &link : links(record))
            prefetchLink(linkOf(link));
    }
    if (const CTaskTimeInfo *record = ahead(1)) {
        for (const auto &link : links(record)) {
            const CTaskRelation *held = linkOf(link);
            prefetchRecord(ByPredecessors ? held->GetPredecessorTask() : held->GetSuccessorTask());
        }
    }
}

// The links in id order lie scattered, as do the records at their ends:
// each link is asked for a few steps before its records are, and those a
// few steps before the loop reads them.
void prefetchLinkEnds(const std::vector<CTaskRelation *> &links, std::size_t index)
{
    if (index + 8 < links.size())
        __builtin_prefetch(links[index + 8]);
    if (index + 4 < links.size()) {
        const CTaskRelation *link = links[index + 4];
        prefetchRecord(link->GetPredecessorTask());
        prefetchRecord(link->GetSuccessorTask());
    }
}

// A summary's roll-up reads each sub-node and its record: the summaries
// ahead in the list are asked for step by step (record, node, sub-nodes,
// their records), each sub-node list at once, so that the loads overlap.
void prefetchRollUp(const std::vector<CTaskTimeInfo *> &list, std::size_t index)
{
    if (index + 4 < list.size())
        prefetchRecord(list[index + 4]);
    if (index + 3 < list.size())
        __builtin_prefetch(list[index + 3]->GetOwner());
    if (index + 2 < list.size()) {
        for (const auto &sub : list[index + 2]->GetOwner()->GetSubNodes())
            __builtin_prefetch(sub.get());
    }
    if (index + 1 < list.size()) {
        for (const auto &sub : list[index + 1]->GetOwner()->GetSubNodes())
            prefetchRecord(sub->GetTimeInfo());
    }
}

} // namespace pmenginedetail

using namespace pmenginedetail;

// One recalculation ---------------------------------------------------------------------------------

void CPmEngine::UpdateTaskDependencies()
{
    // What the last pass reached is read right after it, never after a call
    // that made none: records may have gone since.
    m_bLastPassPartial = false;
    if (!m_bNeedUpdate || !m_pProject) {
        m_bNeedUpdate = false;
        return;
    }
    Log("CPmEngine::UpdateTaskDependencies");
    const auto heldCalendars = m_pProject->HoldCalendars();
    ClearTaskCache();
    ++m_PassStamp;
    m_bLastPassPartial = PlanPartially();
    if (m_bLastPassPartial) {
        ++m_PartialPasses;
    } else {
        m_RolledUpSummaries.clear();
        if (m_pProject->ScheduleFromStart())
            PlanFromStart();
        else
            PlanFromEnd();
    }
    m_Edited.clear();
    m_bFullPass = false;
    SaveCache();
    ClearTaskCache();
    m_bNeedUpdate = false;
}

void CPmEngine::NoteEdited(CTaskTimeInfo *record)
{
    m_bNeedUpdate = true;
    // Past a few edits at once a full pass costs about what following them does.
    if (record && m_Edited.size() < 64)
        m_Edited.push_back(record);
    else
        m_bFullPass = true;
}

void CPmEngine::RemoveLink(CTaskRelation *link, LinkRemoval reason)
{
    LinkRemoved(link, reason);
    DeleteRelation(link);
}

std::vector<CTaskTimeInfo *> CPmEngine::CreateExecutionOrderList()
{
    if (!m_pProject)
        return {};
    if (!TakeStructureChanged() && !m_Order.empty())
        return m_Order;
    Log("CPmEngine::CreateExecutionOrderList");
    for (;;) {
        // The graph is built from one list of edges: a vertex per number.
        EdgeList edges;
        edges.reserve(NodeCount() + 2 * GetRelations().size());
        const auto add = [&edges](unsigned from, unsigned to) { edges.emplace_back(from, to); };
        std::vector<CBaseNode *> byVertex(VertexCount(), nullptr);
        ForEachNode([&](CBaseNode *node) {
            byVertex[node->GetVertexIndex()] = node;
            add(node->GetAdjacentVertexIndex(), node->GetVertexIndex());
        });
        // A copy: removing a link below changes the kept list.
        const std::vector<CTaskRelation *> links = RelationsInIdOrder();
        for (std::size_t index = 0; index < links.size(); ++index) {
            prefetchLinkEnds(links, index);
            CTaskRelation *link = links[index];
            if (!isValidEdge(*link)) {
                RemoveLink(link, LinkRemoval::MissingEnd);
                continue;
            }
            CTaskTimeInfo *successor = link->GetSuccessorTask();
            const CBaseNode *from = link->GetPredecessorTask()->GetOwner();
            if (successor->GetOwner()->IsParent(from)) {
                RemoveLink(link, LinkRemoval::IntoOwnSummary);
                continue;
            }
            if (successor->IsSummary()
                && (link->m_LinkType == CTaskRelation::FinishToFinish
                    || link->m_LinkType == CTaskRelation::StartToFinish)) {
                switch (ResolveInvalidPredecessorLinkToSummary(link)) {
                case SummaryLinkRepair::Remove:
                    RemoveLink(link, LinkRemoval::ByUser);
                    continue;
                case SummaryLinkRepair::ConvertToFS:
                    link->m_LinkType = CTaskRelation::FinishToStart;
                    break;
                case SummaryLinkRepair::ConvertToSS:
                    link->m_LinkType = CTaskRelation::StartToStart;
                    break;
                }
            }
            addLinkEdges(*link, add);
        }
        std::vector<OrderGraph::vertex_descriptor> sorted;
        sorted.reserve(VertexCount());
        try {
            const OrderGraph graph(
                boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(), VertexCount());
            boost::topological_sort(graph, std::back_inserter(sorted));
        } catch (const boost::not_a_dag &) {
            if (ResolveGraph())
                continue;
            // Nothing left to delete: order what can be ordered by the tree alone.
            sorted.clear();
            EdgeList treeEdges;
            addTreeEdges(*this, [&treeEdges](unsigned from, unsigned to) { treeEdges.emplace_back(from, to); });
            const OrderGraph tree(boost::edges_are_unsorted_multi_pass, treeEdges.begin(),
                treeEdges.end(), VertexCount());
            boost::topological_sort(tree, std::back_inserter(sorted));
        }
        m_Order.clear();
        m_Order.reserve(NodeCount());
        m_bNestedSummaries = false;
        // The sort lists vertices after everything they lead to.
        for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
            CBaseNode *node = *it < byVertex.size() ? byVertex[*it] : nullptr;
            CTaskTimeInfo *record = node ? node->GetTimeInfo() : nullptr;
            if (!record)
                continue;
            record->m_OrderIndex = m_Order.size();
            m_Order.push_back(record);
            if (record->IsSummary()) {
                for (const CBaseNode *up = node->GetOwner(); up && !m_bNestedSummaries; up = up->GetOwner())
                    m_bNestedSummaries = up->GetTimeInfo() && up->GetTimeInfo()->IsSummary();
            }
        }
        // Places in the order changed: the next pass recalculates everything.
        m_bFullPass = true;
        TakeStructureChanged();
        return m_Order;
    }
}

bool CPmEngine::ResolveGraph()
{
    // The link to drop is the first, in id order, whose addition makes the
    // graph cyclic; being cyclic only grows with more links, so a binary
    // search over the prefixes finds it with a few searches instead of one
    // per link.
    std::vector<CTaskRelation *> links;
    for (const auto &entry : GetRelations()) {
        if (isValidEdge(*entry.second))
            links.push_back(entry.second);
    }
    const auto cyclicWith = [&](std::size_t count) {
        EdgeSetGraph graph(VertexCount());
        const auto add = edgeAdder(graph);
        addTreeEdges(*this, add);
        for (std::size_t i = 0; i < count; ++i)
            addLinkEdges(*links[i], add);
        return graphHasCycle(graph);
    };
    if (!cyclicWith(links.size()))
        return false;
    std::size_t low = 0;
    std::size_t high = links.size();
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        if (cyclicWith(mid))
            high = mid;
        else
            low = mid;
    }
    RemoveLink(links[high - 1], LinkRemoval::ClosesCycle);
    return true;
}

// Link checks ---------------------------------------------------------------------------------------

unsigned long CPmEngine::ValidateTaskRelation(CTaskTimeInfo *predecessor, CTaskTimeInfo *successor)
{
    if (!m_pProject || !predecessor || !successor || !predecessor->GetOwner()
        || !successor->GetOwner())
        return LinkNotFound;
    if (predecessor == successor)
        return LinkToItself;
    const CBaseNode *from = predecessor->GetOwner();
    const CBaseNode *to = successor->GetOwner();
    if (to->IsParent(from) || from->IsParent(to))
        return LinkSummaryToSubtask;
    EdgeSetGraph graph(VertexCount());
    const auto add = edgeAdder(graph);
    addTreeEdges(*this, add);
    for (const auto &entry : GetRelations()) {
        if (isValidEdge(*entry.second))
            addLinkEdges(*entry.second, add);
    }
    addDummyLinks(from, to->GetVertexIndex(), add);
    if (!boost::add_edge(from->GetVertexIndex(), to->GetVertexIndex(), graph).second)
        return LinkExists;
    return graphHasCycle(graph) ? LinkCycle : LinkValid;
}

std::string CPmEngine::GetErrorDescription(unsigned long code)
{
    const char *text
        = code <= LinkStartBeforeProject ? KPTaskLinkValidator::refusalText(int(code)) : nullptr;
    return text ? text : std::string();
}

// Link bounds ---------------------------------------------------------------------------------------

double CPmEngine::Lagged(const CTaskRelation &link, double date, bool later) const
{
    const double lag = link.GetLagTime();
    if (date == 0 || std::abs(lag) < 1e-6 || link.m_bElapsed)
        return LaggedDate(*m_pProject, date, lag, link.m_bElapsed, later);
    CCalendarAnswer &kept = later ? link.m_LaggedLater : link.m_LaggedEarlier;
    if (kept.Holds(m_CalendarEpoch, date, lag, 0))
        return kept.answer;
    return kept.Keep(m_CalendarEpoch, date, lag, 0,
        LaggedDate(*m_pProject, date, lag, link.m_bElapsed, later));
}

template <class Ask>
double CPmEngine::TaskAnswer(
    const CTaskTimeInfo &record, CCalendarAnswer &kept, double date, const Ask &ask) const
{
    // An answer kept before the task had resource calendars is the project
    // calendar's, whatever the epoch says.
    if (!KeepsAnswers(record))
        return ask();
    if (kept.Holds(m_CalendarEpoch, date, record.m_Duration, record.m_DurationFormat))
        return kept.answer;
    return kept.Keep(m_CalendarEpoch, date, record.m_Duration, record.m_DurationFormat, ask());
}

double CPmEngine::KeptWorkingTime(CCalendarAnswer &kept, double date, double span) const
{
    if (kept.Holds(m_CalendarEpoch, date, span, 0))
        return kept.answer;
    return kept.Keep(
        m_CalendarEpoch, date, span, 0, m_pProject->GetWorkingTime(date, span).value_or(0));
}

double CPmEngine::WorkingTimeUntil(
    const CTaskTimeInfo &record, const CTaskRelation &link, double date) const
{
    // An elapsed task's answer is the date; one on its resources' calendars
    // follows calendars the epoch does not count.
    if (!KeepsAnswers(record) || record.IsElapsed())
        return m_pProject->GetTaskWorkingTimeUntil(record, date);
    CCalendarAnswer &kept = link.m_WorkingUntil;
    if (kept.Holds(m_CalendarEpoch, date, 0, 0))
        return kept.answer;
    return kept.Keep(m_CalendarEpoch, date, 0, 0, m_pProject->GetTaskWorkingTimeUntil(record, date));
}

double CPmEngine::TaskFinish(const CTaskTimeInfo &record, double start) const
{
    return TaskAnswer(record, record.m_FinishAnswer, start,
        [&] { return m_pProject->GetTaskFinishDate(record, start); });
}

double CPmEngine::TaskStart(const CTaskTimeInfo &record, double finish) const
{
    return TaskAnswer(record, record.m_StartAnswer, finish,
        [&] { return m_pProject->GetTaskStartDate(record, finish); });
}

double CPmEngine::LinkedFinishBound(const CTaskTimeInfo &record, bool early) const
{
    double bound = 0;
    if (!record.m_bActive)
        return bound;
    for (const auto &link : record.GetPredecessors()) {
        const int type = link->m_LinkType;
        const CTaskTimeInfo *predecessor = link->GetPredecessorTask();
        if (!TiesSuccessorFinish(type) || !predecessor || !predecessor->m_bActive)
            continue;
        const double read = TiesPredecessorFinish(type)
            ? (early ? predecessor->m_EarlyFinish : predecessor->GetEndTime())
            : (early ? predecessor->m_EarlyStart : predecessor->GetStartTime());
        const double lagged = Lagged(*link, read, true);
        // A bound in working time is met by a finish at the end of the working
        // time before it (Friday 17:00 meets Monday 08:00). An elapsed lag
        // counts clock time: its bound holds as it falls, nights and weekends too.
        const bool clock = link->m_bElapsed && std::abs(link->GetLagTime()) >= 1e-6;
        bound = std::max(bound, clock || lagged == 0 ? lagged : WorkingTimeUntil(record, *link, lagged));
    }
    return bound;
}

bool CPmEngine::HoldFinishBound(
    const CTaskTimeInfo &record, double &start, double &finish, double bound) const
{
    if (bound == 0 || finish >= bound)
        return false;
    finish = m_pProject->GetTaskWorkingTimeFrom(record, bound);
    start = TaskStart(record, finish);
    return true;
}

double CPmEngine::LaggedDate(
    const CProjectBase &project, double date, double lag, bool elapsed, bool later)
{
    if (date == 0 || std::abs(lag) < 1e-6)
        return date;
    const double move = later ? lag : -lag;
    if (elapsed)
        return date + move;
    return move > 0 ? project.GetFinishDate(date, move, false)
                    : project.GetStartDate(date, -move, false);
}

double CPmEngine::GetValidStartTime(const CTaskRelation &link, bool usePredecessor) const
{
    const CTaskTimeInfo *predecessor = link.GetPredecessorTask();
    const CTaskTimeInfo *successor = link.GetSuccessorTask();
    if (!predecessor || !successor || !predecessor->m_bActive || !successor->m_bActive)
        return 0;
    const auto lagged = [this, &link](double date, bool later) { return Lagged(link, date, later); };
    if (usePredecessor) {
        return LinkBound(link.m_LinkType, true, predecessor->GetStartTime(),
            predecessor->GetEndTime(), lagged,
            [this, successor](double finish) { return TaskStart(*successor, finish); });
    }
    return LinkBound(link.m_LinkType, false, successor->GetStartTime(), successor->GetEndTime(),
        lagged, [this, predecessor](double finish) { return TaskStart(*predecessor, finish); });
}

double CPmEngine::GetAcceptableStart(CBaseNode *node, double date)
{
    return std::max(date, StartBound(node));
}

double CPmEngine::StartBound(CBaseNode *node)
{
    if (!node)
        return 0;
    if (m_bCacheBounds && node->m_BoundStamp == m_BoundStamp)
        return node->m_Bound;
    double bound = StartBound(node->GetOwner());
    if (CTaskTimeInfo *record = node->GetTimeInfo()) {
        for (const auto &link : record->GetPredecessors()) {
            CTaskTimeInfo *predecessor = link->GetPredecessorTask();
            if (!predecessor)
                continue;
            if (predecessor->IsSummary())
                RollUpBeforeUse(predecessor);
            if (predecessor->m_bActive || !record->m_bActive)
                bound = std::max(bound, GetValidStartTime(*link, true));
        }
    }
    if (m_bCacheBounds) {
        node->m_Bound = bound;
        node->m_BoundStamp = m_BoundStamp;
    }
    return bound;
}

void CPmEngine::RollUpBeforeUse(CTaskTimeInfo *summary)
{
    if (!m_RolledUpSummaries.insert(summary).second)
        return;
    // Every task below has stepped (the order puts them before any successor
    // of the summary), but a summary below holds until its own roll-up the
    // finish the last pass left it: it rolls up first.
    for (const auto &sub : summary->GetOwner()->GetSubNodes()) {
        if (CTaskTimeInfo *record = sub->GetTimeInfo(); record && record->IsSummary())
            RollUpBeforeUse(record);
    }
    ReCalculateSummeryTask(summary);
}

double CPmEngine::GetAcceptableFinish(CBaseNode *node, double date)
{
    if (!node)
        return date;
    date = GetAcceptableFinish(node->GetOwner(), date);
    CTaskTimeInfo *record = node->GetTimeInfo();
    if (!record || !record->m_bActive)
        return date;
    for (CTaskRelation *link : record->GetSuccessors()) {
        const double valid = GetValidStartTime(*link, false);
        if (valid == 0)
            continue;
        const double finish = TaskFinish(*record, valid);
        if (finish < date)
            date = finish;
    }
    return date;
}

// Forward pass --------------------------------------------------------------------------------------

double CPmEngine::AdjustStartToWorkingTime(const CTaskTimeInfo &record, double date) const
{
    // A task on its resources' calendars starts when the first of them works,
    // whatever the project's calendar says of that day: never on a day all of
    // them have off, and on a day only they work.
    if (!KeepsAnswers(record) && !record.IsMilestone() && !record.IsElapsed())
        return m_pProject->GetTaskWorkingTimeFrom(record, date);
    // The answer depends on the date and on whether the task is a milestone
    // or elapsed, nothing else of the task.
    const int kind = (record.IsMilestone() ? 1 : 0) | (record.IsElapsed() ? 2 : 0);
    CCalendarAnswer &kept = record.m_WorkingStartAnswer;
    if (kept.Holds(m_CalendarEpoch, date, 0, kind))
        return kept.answer;
    const double asked = date;
    CProjectBase::Day day = m_pProject->GetDay(date);
    if (!day.exists)
        return kept.Keep(m_CalendarEpoch, asked, 0, kind, date);
    if (!record.IsMilestone() && day.endOfWork && *day.endOfWork == timeOfDay(date)) {
        date = m_pProject->GetNextWorkingDay(date);
        day = m_pProject->GetDay(date);
    }
    if (!record.IsElapsed() && day.exists && !day.working)
        date = m_pProject->GetNextWorkingDay(date);
    return kept.Keep(m_CalendarEpoch, asked, 0, kind, date);
}

double CPmEngine::AdjustFinishToWorkingTime(const CTaskTimeInfo &record, double date) const
{
    if (KeepsAnswers(record) || record.IsMilestone() || record.IsElapsed())
        return date;
    return m_pProject->GetTaskWorkingTimeUntil(record, date);
}

void CPmEngine::PlanFromStart()
{
    const std::vector<CTaskTimeInfo *> order = CreateExecutionOrderList();
    m_ScheduleStart = m_ScheduleFinish = m_pProject->GetProjectStartTime();
    std::vector<CTaskTimeInfo *> late;
    std::vector<CTaskTimeInfo *> summaries;
    BeginCachedBounds();
    for (std::size_t done = 0; done < order.size(); ++done) {
        prefetchAhead<true>(order, done);
        CTaskTimeInfo *record = order[done];
        UpdateTaskFromProjectStart(record, false);
        record->m_StepStart = record->GetStartTime();
        record->m_EarlyStart = record->GetStartTime();
        record->m_EarlyFinish = record->GetEndTime();
        if (record->m_ConstraintType == CTaskTimeInfo::AsLateAsPossible)
            late.push_back(record);
        if (record->IsSummary()) {
            summaries.push_back(record);
        } else if (record->m_bActive) {
            if (record->GetStartTime() < m_ScheduleStart && CTimeTask::IsValid(record->m_EarlyStart))
                m_ScheduleStart = record->m_EarlyStart;
            if (record->GetEndTime() > m_ScheduleFinish && CTimeTask::IsValid(record->m_EarlyFinish))
                m_ScheduleFinish = record->m_EarlyFinish;
        }
    }
    m_bCacheBounds = false;
    m_PassRolledUp = m_RolledUpSummaries;
    // Later summaries first, so sub-summaries roll up before those above them.
    std::reverse(summaries.begin(), summaries.end());
    UpdateSummaryTasks(summaries);
    m_PassScheduleStart = m_ScheduleStart;
    m_PassScheduleFinish = m_ScheduleFinish;
    m_pProject->SetProjectFinishDate(m_ScheduleFinish);
    CalculateCriticalPathFromStart(order);
    m_LateTasks = std::move(late);
    m_Summaries = std::move(summaries);
    m_PassEpoch = m_CalendarEpoch;
    m_bPassFromStart = true;
    MoveLateTasks();
}

void CPmEngine::MoveLateTasks()
{
    m_BeforeMoves.clear();
    if (m_LateTasks.empty())
        return;
    Log("MoveTaskRight");
    m_MovedSummaries.clear();
    m_bKeeping = true;
    for (CTaskTimeInfo *record : m_LateTasks)
        MoveTaskRight(record, record->GetTotalSlack(), true);
    // A summary above no moved task rolls up from the sub-tasks it rolled up
    // from above, to the same values: only the others roll up again.
    std::vector<CTaskTimeInfo *> moved;
    for (CTaskTimeInfo *summary : m_Summaries) {
        if (m_MovedSummaries.contains(summary))
            moved.push_back(summary);
    }
    UpdateSummaryTasks(moved);
    m_bKeeping = false;
}

void CPmEngine::KeepBeforeMove(CTaskTimeInfo *record)
{
    if (!m_bKeeping || !record || record->m_KeptStamp == m_PassStamp)
        return;
    record->m_KeptStamp = m_PassStamp;
    m_BeforeMoves.push_back(BeforeMove::Of(record));
}

CPmEngine::BeforeMove CPmEngine::BeforeMove::Of(CTaskTimeInfo *record)
{
    const CBaseNode *node = record->GetOwner();
    return { record, record->GetStartTime(), record->GetEndTime(), record->m_EarlyStart,
        record->m_EarlyFinish, record->m_LateStart, record->m_LateFinish, record->TotalSlack(),
        record->m_Duration, record->m_DurationFormat, record->m_ConstraintType,
        node ? node->GetPercentComplete() : 0 };
}

void CPmEngine::RestoreBeforeMoves()
{
    for (auto it = m_BeforeMoves.rbegin(); it != m_BeforeMoves.rend(); ++it) {
        CTaskTimeInfo *record = it->record;
        record->LoadDates(it->start, it->end, it->slack);
        record->m_EarlyStart = it->earlyStart;
        record->m_EarlyFinish = it->earlyFinish;
        record->m_LateStart = it->lateStart;
        record->m_LateFinish = it->lateFinish;
        // A task's own duration, format and constraint are the user's; a
        // summary's are rolled up.
        if (record->IsSummary()) {
            record->m_Duration = it->duration;
            record->m_DurationFormat = it->durationFormat;
            record->m_ConstraintType = it->constraintType;
            record->GetOwner()->SetPercentComplete(it->percent);
        }
        Reach(record);
    }
    m_BeforeMoves.clear();
}

void CPmEngine::Reach(CTaskTimeInfo *record)
{
    if (record)
        m_Reached.push_back(record);
}

// A recalculation after edits of tasks' own values (a duration, a format, a
// constraint date) visits only what the edits reach. The forward pass steps
// again, in the execution order, an edited task, the successors and sub-tasks
// of a task stepped again, and the successors of a summary above a task whose
// dates came out different; the summaries above those roll up again; the
// backward pass visits, in reverse, the tasks whose late dates or slack may
// follow from one that changed. A visit is the full pass's own step, and every
// record not visited already holds what its step would give it again, because
// a step reads of other records only what the last pass left them before its
// as-late-as-possible moves: so the moves (few) are undone first and made
// again at the end, from the same state a full pass would make them from.
// Whatever a record outside that region might read differently leaves the
// work to a full pass: changed links or tree (the order is built again), a
// calendar, a constraint kind, a manual or active mark (the mirror asks for a
// full pass), a change of the schedule's span (every late date reads it),
// summaries within summaries (the partial roll-up does not follow a changed
// inner summary up to the one above it).
bool CPmEngine::PlanPartially()
{
    if (m_bFullPass || m_Edited.empty() || !m_bPassFromStart || !m_pProject->ScheduleFromStart()
        || m_bNestedSummaries || m_PassEpoch != m_CalendarEpoch || StructureChanged()
        || m_Order.empty())
        return false;
    for (const CTaskTimeInfo *record : m_Edited) {
        if (record->IsSummary() || record->m_OrderIndex >= m_Order.size()
            || m_Order[record->m_OrderIndex] != record)
            return false;
    }
    // What the moves left, put back should only a full pass do.
    std::vector<BeforeMove> moved;
    moved.reserve(m_BeforeMoves.size());
    for (const BeforeMove &kept : m_BeforeMoves)
        moved.push_back(BeforeMove::Of(kept.record));
    m_Reached.clear();
    RestoreBeforeMoves();
    m_ScheduleStart = m_PassScheduleStart;
    m_ScheduleFinish = m_PassScheduleFinish;
    m_RolledUpSummaries.clear();
    std::vector<CTaskTimeInfo *> changed;
    if (!PartialForward(changed)) {
        m_BeforeMoves = std::move(moved);
        RestoreBeforeMoves();
        return false;
    }
    Log("CPmEngine::CalculateCriticalPathFromStart");
    PartialBackward(changed);
    m_RolledUpSummaries = m_PassRolledUp;
    MoveLateTasks();
    for (const BeforeMove &kept : m_BeforeMoves)
        Reach(kept.record);
    return true;
}

bool CPmEngine::PartialForward(std::vector<CTaskTimeInfo *> &changed)
{
    ++m_PassStamp;
    const unsigned stamp = m_PassStamp;
    std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> queue;
    const auto push = [&queue, stamp](CTaskTimeInfo *record) {
        if (record && record->m_QueuedStamp != stamp) {
            record->m_QueuedStamp = stamp;
            queue.push(record->m_OrderIndex);
        }
    };
    const auto pushSuccessors = [&push](const CTaskTimeInfo *record) {
        for (const CTaskRelation *link : record->GetSuccessors())
            push(link->GetSuccessorTask());
    };
    std::vector<CTaskTimeInfo *> summaries;
    // The summary above a task that changed rolls up again, and what follows it steps again.
    const auto changedBelow = [&summaries, &pushSuccessors](const CTaskTimeInfo *record) {
        const CBaseNode *node = record->GetOwner();
        const CBaseNode *parent = node ? node->GetOwner() : nullptr;
        if (CTaskTimeInfo *summary = parent ? parent->GetTimeInfo() : nullptr) {
            summaries.push_back(summary);
            pushSuccessors(summary);
        }
    };
    for (CTaskTimeInfo *record : m_Edited) {
        push(record);
        changed.push_back(record);
        changedBelow(record);
        // A percent lag follows its predecessor's duration.
        for (const CTaskRelation *link : record->GetSuccessors()) {
            if (link->m_bPercentLag)
                push(link->GetSuccessorTask());
        }
    }
    // Whether a task's new dates may move the schedule's span.
    const auto spanMoves = [this](double oldStart, double oldEnd, double start, double end) {
        return (oldStart != start && std::min(oldStart, start) <= m_PassScheduleStart)
            || (oldEnd != end && std::max(oldEnd, end) >= m_PassScheduleFinish);
    };
    BeginCachedBounds();
    bool holds = true;
    while (holds && !queue.empty()) {
        CTaskTimeInfo *record = m_Order[queue.top()];
        queue.pop();
        Reach(record);
        const double oldStart = record->m_EarlyStart;
        const double oldEnd = record->m_EarlyFinish;
        UpdateTaskFromProjectStart(record, false);
        record->m_StepStart = record->GetStartTime();
        record->m_EarlyStart = record->GetStartTime();
        record->m_EarlyFinish = record->GetEndTime();
        if (record->IsSummary()) {
            summaries.push_back(record);
            for (const auto &sub : record->GetOwner()->GetSubNodes())
                push(sub->GetTimeInfo());
            pushSuccessors(record);
            continue;
        }
        if (record->m_bActive) {
            if (record->GetStartTime() < m_ScheduleStart && CTimeTask::IsValid(record->m_EarlyStart))
                m_ScheduleStart = record->m_EarlyStart;
            if (record->GetEndTime() > m_ScheduleFinish && CTimeTask::IsValid(record->m_EarlyFinish))
                m_ScheduleFinish = record->m_EarlyFinish;
        }
        if (oldStart == record->GetStartTime() && oldEnd == record->GetEndTime())
            continue;
        holds = !spanMoves(oldStart, oldEnd, record->GetStartTime(), record->GetEndTime());
        changed.push_back(record);
        pushSuccessors(record);
        changedBelow(record);
    }
    m_bCacheBounds = false;
    if (!holds)
        return false;
    // Later summaries first, as the full pass rolls them up.
    std::sort(summaries.begin(), summaries.end(),
        [](const CTaskTimeInfo *a, const CTaskTimeInfo *b) { return a->m_OrderIndex > b->m_OrderIndex; });
    summaries.erase(std::unique(summaries.begin(), summaries.end()), summaries.end());
    UpdateSummaryTasks(summaries);
    for (CTaskTimeInfo *summary : summaries)
        Reach(summary);
    changed.insert(changed.end(), summaries.begin(), summaries.end());
    return m_ScheduleStart == m_PassScheduleStart && m_ScheduleFinish == m_PassScheduleFinish;
}

void CPmEngine::PartialBackward(const std::vector<CTaskTimeInfo *> &seeds)
{
    ++m_PassStamp;
    const unsigned stamp = m_PassStamp;
    std::priority_queue<std::size_t> queue;
    const auto push = [&queue, stamp](CTaskTimeInfo *record) {
        if (record && record->m_QueuedStamp != stamp) {
            record->m_QueuedStamp = stamp;
            queue.push(record->m_OrderIndex);
        }
    };
    // A late date of a task bounds each predecessor and, through it, every
    // task below that predecessor.
    const std::function<void(const CBaseNode *)> pushBelow = [&push, &pushBelow](const CBaseNode *node) {
        for (const auto &sub : node->GetSubNodes()) {
            push(sub->GetTimeInfo());
            pushBelow(sub.get());
        }
    };
    for (CTaskTimeInfo *record : seeds)
        push(record);
    BeginCachedBounds();
    while (!queue.empty()) {
        CTaskTimeInfo *record = m_Order[queue.top()];
        queue.pop();
        Reach(record);
        const double oldLateStart = record->m_LateStart;
        const double oldLateFinish = record->m_LateFinish;
        const std::optional<double> oldSlack = record->TotalSlack();
        CalculateLateTimes(record);
        const bool lateMoved
            = oldLateStart != record->m_LateStart || oldLateFinish != record->m_LateFinish;
        if (lateMoved) {
            for (const auto &link : record->GetPredecessors()) {
                CTaskTimeInfo *predecessor = link->GetPredecessorTask();
                push(predecessor);
                if (predecessor && predecessor->GetOwner())
                    pushBelow(predecessor->GetOwner());
            }
        }
        // A summary reads its sub-tasks' late finishes and slack.
        if (lateMoved || oldSlack != record->TotalSlack()) {
            const CBaseNode *node = record->GetOwner();
            const CBaseNode *parent = node ? node->GetOwner() : nullptr;
            push(parent ? parent->GetTimeInfo() : nullptr);
        }
    }
    m_bCacheBounds = false;
}

void CPmEngine::NoteMoved(const CTaskTimeInfo *record)
{
    const CBaseNode *node = record->GetOwner();
    for (const CBaseNode *parent = node ? node->GetOwner() : nullptr; parent;
         parent = parent->GetOwner()) {
        // The summaries above one already noted are noted.
        if (const CTaskTimeInfo *summary = parent->GetTimeInfo();
            summary && !m_MovedSummaries.insert(summary).second)
            return;
    }
}

void CPmEngine::UpdateTaskFromProjectStart(CTaskTimeInfo *record, bool force)
{
    if (!record || (record->m_bManual && !record->IsSummary() && !force))
        return;
    if (record->m_DurationFormat == CTaskTimeInfo::nullDurationFormat)
        InitializeTask(record);
    EvaluateSummaryConstraint(record);
    CBaseNode *node = record->GetOwner();
    double date = m_pProject->GetProjectStartTime();
    if (node) {
        CTaskTimeInfo *parent = node->GetOwner() ? node->GetOwner()->GetTimeInfo() : nullptr;
        date = GetAcceptableStart(node, 0);
        if (date == 0 && record->m_ConstraintType != CTaskTimeInfo::StartNoEarlierThan) {
            if (!parent)
                date = m_pProject->GetProjectStartTime();
            else if (parent->m_bManual && parent->m_ManualStart != 0)
                date = parent->m_ManualStart;
            else
                date = parent->m_StepStart;
        }
        const double constraint = record->m_ConstraintDate;
        bool isFinish = false;
        // Whether the links still bound the task once its constraint is applied.
        bool linksHold = true;
        switch (record->m_ConstraintType) {
        case CTaskTimeInfo::MustStartOn:
            date = constraint;
            linksHold = false;
            break;
        case CTaskTimeInfo::MustFinishOn:
            date = constraint;
            isFinish = true;
            linksHold = false;
            break;
        case CTaskTimeInfo::StartNoEarlierThan:
            date = std::max(date, constraint);
            break;
        case CTaskTimeInfo::StartNoLaterThan:
            if (date > constraint) {
                date = constraint;
                linksHold = false;
            }
            break;
        case CTaskTimeInfo::FinishNoEarlierThan:
            if (constraint > TaskFinish(*record, date)) {
                date = constraint;
                isFinish = true;
            }
            break;
        case CTaskTimeInfo::FinishNoLaterThan:
            if (TaskFinish(*record, date) > constraint) {
                date = constraint;
                isFinish = true;
                linksHold = false;
            }
            break;
        default:
            break;
        }
        // A constraint without its date leaves the task at the project start.
        if (date == 0) {
            date = m_pProject->GetProjectStartTime();
            isFinish = false;
        }
        // The start bound of a finish-tied link is the start that reaches its
        // finish bound in working time; from a bound outside working time
        // that start finishes too early, so the task is placed by its finish.
        if (const double bound = linksHold ? LinkedFinishBound(*record, false) : 0) {
            double start = isFinish ? 0 : AdjustStartToWorkingTime(*record, date);
            double finish = isFinish ? date : TaskFinish(*record, start);
            if (HoldFinishBound(*record, start, finish, bound)) {
                date = finish;
                isFinish = true;
            }
        }
        if (isFinish) {
            const double start = TaskStart(*record, date);
            record->SetEndTime(date);
            record->SetStartTime(start);
            UpdateSummaryEndTime(record);
            return;
        }
    }
    date = AdjustStartToWorkingTime(*record, date);
    const double finish = TaskFinish(*record, date);
    record->SetStartTime(date);
    if (!record->IsSummary() || force)
        record->SetEndTime(finish);
    if (node)
        UpdateSummaryEndTime(record);
}

void CPmEngine::UpdateSummaryEndTime(CTaskTimeInfo *record)
{
    if (!record || !record->m_bActive)
        return;
    for (;;) {
        CBaseNode *node = record->GetOwner();
        CBaseNode *parentNode = node ? node->GetOwner() : nullptr;
        CTaskTimeInfo *parent = parentNode ? parentNode->GetTimeInfo() : nullptr;
        if (!parent)
            return;
        if (record->GetEndTime() > parent->GetEndTime())
            parent->SetEndTime(record->GetEndTime());
        if (!parent->m_bActive)
            return;
        record = parent;
    }
}

// Backward pass -------------------------------------------------------------------------------------

void CPmEngine::CalculateCriticalPathFromStart(const std::vector<CTaskTimeInfo *> &order)
{
    Log("CPmEngine::CalculateCriticalPathFromStart");
    BeginCachedBounds();
    for (std::size_t done = 0; done < order.size(); ++done) {
        prefetchAhead<false>(order, done);
        CalculateLateTimes(order[order.size() - 1 - done]);
    }
    m_bCacheBounds = false;
}

void CPmEngine::CalculateCriticalPathFromFinish(const std::vector<CTaskTimeInfo *> &order)
{
    Log("CPmEngine::CalculateCriticalPathFromFinish");
    for (std::size_t done = 0; done < order.size(); ++done) {
        prefetchAhead<true>(order, done);
        CalculateEarlyTimes(order[done]);
    }
}

void CPmEngine::PlanFromEnd()
{
    const std::vector<CTaskTimeInfo *> order = CreateExecutionOrderList();
    m_bPassFromStart = false;
    m_BeforeMoves.clear();
    m_ScheduleStart = m_ScheduleFinish = m_pProject->GetProjectFinishTime();
    std::vector<CTaskTimeInfo *> early;
    for (std::size_t done = 0; done < order.size(); ++done) {
        prefetchAhead<false>(order, done);
        CTaskTimeInfo *record = order[order.size() - 1 - done];
        UpdateTaskFromProjectFinish(record, false);
        record->m_LateStart = record->GetStartTime();
        record->m_LateFinish = record->GetEndTime();
        if (record->m_ConstraintType == CTaskTimeInfo::AsSoonAsPossible)
            early.push_back(record);
        if (record->IsSummary()) {
            ReCalculateSummeryTask(record);
        } else if (record->m_bActive) {
            m_ScheduleStart = std::min(m_ScheduleStart, record->m_LateStart);
            m_ScheduleFinish = std::max(m_ScheduleFinish, record->m_LateFinish);
        }
    }
    m_pProject->SetProjectStartDate(m_ScheduleStart);
    CalculateCriticalPathFromFinish(order);
    if (early.empty())
        return;
    Log("MoveTaskLeft");
    for (CTaskTimeInfo *record : early)
        MoveTaskLeft(record, record->GetTotalSlack(), true);
}

void CPmEngine::UpdateTaskFromProjectFinish(CTaskTimeInfo *record, bool force)
{
    if (!record || (record->m_bManual && !record->IsSummary() && !force))
        return;
    if (record->m_DurationFormat == CTaskTimeInfo::nullDurationFormat)
        InitializeTask(record);
    const double projectFinish = m_pProject->GetProjectFinishTime();
    double date = GetAcceptableFinish(record->GetOwner(), projectFinish);
    if (date == 0)
        date = projectFinish;
    const double constraint = record->m_ConstraintDate;
    bool isStart = false;
    // A finish a constraint names is the user's date.
    bool isConstraint = false;
    switch (record->m_ConstraintType) {
    case CTaskTimeInfo::MustStartOn:
        date = constraint;
        isStart = true;
        break;
    case CTaskTimeInfo::MustFinishOn:
        date = constraint;
        isConstraint = true;
        break;
    case CTaskTimeInfo::StartNoEarlierThan:
        if (constraint > TaskStart(*record, date)) {
            date = constraint;
            isStart = true;
        }
        break;
    case CTaskTimeInfo::StartNoLaterThan:
        if (TaskStart(*record, date) > constraint) {
            date = constraint;
            isStart = true;
        }
        break;
    case CTaskTimeInfo::FinishNoEarlierThan:
        if (constraint > date) {
            date = constraint;
            isConstraint = true;
        }
        break;
    case CTaskTimeInfo::FinishNoLaterThan:
        if (date > constraint) {
            date = constraint;
            isConstraint = true;
        }
        break;
    default:
        break;
    }
    if (date == 0) {
        date = projectFinish;
        isStart = isConstraint = false;
    }
    if (isStart) {
        date = AdjustStartToWorkingTime(*record, date);
        record->SetStartTime(date);
        record->SetEndTime(TaskFinish(*record, date));
        return;
    }
    // A latest finish moves back to the end of the people's working time;
    // a constraint's stays on its date, as from the start: moved back it
    // would finish a Must Finish On task off its day and a Finish No Earlier
    // Than one before its date. The start counted back from it is theirs.
    if (!isConstraint)
        date = AdjustFinishToWorkingTime(*record, date);
    const double start = TaskStart(*record, date);
    record->SetEndTime(date);
    record->SetStartTime(start);
}

// Summary roll-up -----------------------------------------------------------------------------------

void CPmEngine::UpdateSummaryTasks(const std::vector<CTaskTimeInfo *> &list)
{
    Log("CPmEngine::ReCalculateSummeryTask");
    for (std::size_t index = 0; index < list.size(); ++index) {
        prefetchRollUp(list, index);
        ReCalculateSummeryTask(list[index]);
    }
}

void CPmEngine::GetTaskCompletion(CBaseNode *node, double &total, double &done) const
{
    const CTaskTimeInfo *record = node ? node->GetTimeInfo() : nullptr;
    if (!record || !record->m_bActive)
        return;
    if (record->IsSummary()) {
        for (const auto &sub : node->GetSubNodes())
            GetTaskCompletion(sub.get(), total, done);
        return;
    }
    total += record->m_Duration;
    if (const int complete = node->GetPercentComplete())
        done += record->m_Duration * complete / 100.0;
}

void CPmEngine::EvaluateSummaryConstraint(CTaskTimeInfo *record)
{
    if (!record || !record->IsSummary())
        return;
    const bool fromStart = m_pProject->ScheduleFromStart();
    const int type = record->m_ConstraintType;
    if (type == CTaskTimeInfo::StartNoEarlierThan || type == CTaskTimeInfo::FinishNoLaterThan)
        return;
    const int allowed = fromStart ? CTaskTimeInfo::AsSoonAsPossible : CTaskTimeInfo::AsLateAsPossible;
    if (type != allowed)
        record->SetConstraintType(allowed);
}

void CPmEngine::ReCalculateSummeryTask(CTaskTimeInfo *summary)
{
    if (!summary || !summary->IsSummary())
        return;
    KeepBeforeMove(summary);
    CBaseNode *node = summary->GetOwner();
    double total = 0;
    double done = 0;
    bool estimated = false;
    double low = 0;
    double high = 0;
    for (const auto &sub : node->GetSubNodes()) {
        CTaskTimeInfo *record = sub->GetTimeInfo();
        if (!record || (summary->m_bActive && !record->m_bActive))
            continue;
        GetTaskCompletion(sub.get(), total, done);
        estimated = estimated || record->IsEstimated();
        const double start = record->GetStartTime();
        const double end = record->GetEndTime();
        if (start != 0)
            low = low == 0 ? start : std::min(low, start);
        high = std::max({ high, end, start });
        if (end != 0)
            low = low == 0 ? end : std::min(low, end);
    }
    if (low == 0)
        low = high;
    else
        high = std::max(low, high);
    if (low == 0)
        low = high = m_pProject->GetProjectStartTime();

    int percent = 0;
    if (total != 0 && done != 0) {
        percent = int(std::floor(done / total * 100 + 0.5));
    } else if (total == 0 && done == 0) {
        const auto &subs = node->GetSubNodes();
        percent = std::all_of(subs.begin(), subs.end(),
                      [](const auto &sub) { return sub->GetPercentComplete() == 100; })
            ? 100
            : 0;
    }
    EvaluateSummaryConstraint(summary);
    if (m_pProject->ScheduleFromStart()) {
        summary->m_EarlyStart = low;
        summary->m_EarlyFinish = high;
    } else {
        summary->m_LateStart = low;
        summary->m_LateFinish = high;
    }
    node->SetPercentComplete(percent);
    summary->SetStartTime(low);
    summary->SetEndTime(high);

    int format = m_pProject->GetDefaultSummaryDurationFormat();
    if (format == summaryKeepsOwnFormat)
        format = summary->m_DurationFormat & ~CTaskTimeInfo::estimatedBit;
    if (!summary->m_bManual)
        summary->SetDurationFormat(format | (estimated ? CTaskTimeInfo::estimatedBit : 0));
    // The duration always follows the rolled-up dates, so a recalculation of
    // an unchanged project gives the same schedule again.
    double span = high - low;
    if (!summary->IsElapsed())
        span = KeptWorkingTime(summary->m_SpanAnswer, low, high - low);
    span = std::max(span, 0.0);
    if (!KPDoubleComparer::doubleValueIsEqualTo(span, summary->m_Duration))
        summary->SetDuration(span);
    summary->SetDurationFormat((summary->m_DurationFormat & ~CTaskTimeInfo::estimatedBit)
        | (estimated ? CTaskTimeInfo::estimatedBit : 0));
    if (m_ScheduleStart > low || !CTimeTask::IsValid(m_ScheduleStart))
        m_ScheduleStart = low;
    if (m_ScheduleFinish < high || !CTimeTask::IsValid(m_ScheduleFinish))
        m_ScheduleFinish = high;
}

// Slack and late or early dates ---------------------------------------------------------------------

void CPmEngine::SetSlack(CTaskTimeInfo *record, double earlyFinish, double lateFinish)
{
    const double slack = lateFinish > earlyFinish
        ? KeptWorkingTime(record->m_SlackAnswer, earlyFinish, lateFinish - earlyFinish)
        : 0;
    record->SetTotalSlack(std::max(slack, 0.0));
}

CPmEngine::ConstraintBound CPmEngine::ConstrainedDates(
    const CTaskTimeInfo &record, double &start, double &finish) const
{
    switch (record.m_ConstraintType) {
    case CTaskTimeInfo::MustStartOn:
    case CTaskTimeInfo::MustFinishOn:
        return ConstraintBound::Pinned;
    case CTaskTimeInfo::StartNoLaterThan:
        start = record.m_ConstraintDate;
        finish = TaskFinish(record, start);
        return ConstraintBound::Bounded;
    case CTaskTimeInfo::FinishNoLaterThan:
        finish = record.m_ConstraintDate;
        start = TaskStart(record, finish);
        return ConstraintBound::Bounded;
    default:
        return ConstraintBound::Free;
    }
}

void CPmEngine::CalculateLateTimes(CTaskTimeInfo *record)
{
    if (!record)
        return;
    double start = 0;
    double finish = m_ScheduleFinish;
    switch (ConstrainedDates(*record, start, finish)) {
    case ConstraintBound::Pinned:
        record->SetTotalSlack(0);
        record->m_LateStart = record->GetStartTime();
        record->m_LateFinish = record->GetEndTime();
        return;
    case ConstraintBound::Bounded:
        break;
    case ConstraintBound::Free: {
        bool anyCritical = false;
        CBaseNode *node = record->GetOwner();
        if (record->IsSummary()) {
            for (const auto &sub : node->GetSubNodes()) {
                const CTaskTimeInfo *child = sub->GetTimeInfo();
                if (!child || !child->m_bActive)
                    continue;
                anyCritical = anyCritical || child->GetTotalSlack() == 0;
                if (!IsSuccessor(sub->GetTimeInfo()) && child->m_LateFinish > record->GetEndTime()
                    && child->m_LateFinish < finish)
                    finish = child->m_LateFinish;
            }
        }
        finish = GetLateFinishDate(record, finish);
        start = anyCritical ? record->GetStartTime() : TaskStart(*record, finish);
        break;
    }
    }
    record->m_LateStart = start;
    record->m_LateFinish = finish;
    SetSlack(record, record->m_EarlyFinish, record->m_LateFinish);
}

void CPmEngine::CalculateEarlyTimes(CTaskTimeInfo *record)
{
    if (!record)
        return;
    double start = m_ScheduleStart;
    double finish = 0;
    switch (ConstrainedDates(*record, start, finish)) {
    case ConstraintBound::Pinned:
        record->SetTotalSlack(0);
        record->m_EarlyStart = record->m_SlackStart = record->GetStartTime();
        record->m_EarlyFinish = record->m_SlackFinish = record->GetEndTime();
        return;
    case ConstraintBound::Bounded:
        break;
    case ConstraintBound::Free:
        if (record->IsSummary()) {
            for (const auto &sub : record->GetOwner()->GetSubNodes()) {
                const CTaskTimeInfo *child = sub->GetTimeInfo();
                if (child && child->m_bActive && child->m_EarlyStart > start)
                    start = child->m_EarlyStart;
            }
            if (start > record->GetStartTime())
                start = record->GetStartTime();
        }
        start = GetEarlyStartDate(record, start);
        // The early start its successors' links count from is the one it
        // can have: a task on its resources' calendars begins when they work.
        if (!KeepsAnswers(*record))
            start = AdjustStartToWorkingTime(*record, start);
        finish = TaskFinish(*record, start);
        HoldFinishBound(*record, start, finish, LinkedFinishBound(*record, true));
        break;
    }
    record->m_EarlyStart = record->m_SlackStart = start;
    record->m_EarlyFinish = record->m_SlackFinish = finish;
    SetSlack(record, record->m_EarlyFinish, record->m_LateFinish);
}

double CPmEngine::GetLateFinishDate(CTaskTimeInfo *record, double limit)
{
    return std::min(limit, FinishBound(record));
}

double CPmEngine::FinishBound(CTaskTimeInfo *record)
{
    constexpr double none = std::numeric_limits<double>::infinity();
    if (!record || !record->m_bActive)
        return none;
    CBaseNode *node = record->GetOwner();
    if (m_bCacheBounds && node && node->m_BoundStamp == m_BoundStamp)
        return node->m_Bound;
    CBaseNode *parent = node ? node->GetOwner() : nullptr;
    double bound = parent ? FinishBound(parent->GetTimeInfo()) : none;
    for (const CTaskRelation *link : record->GetSuccessors()) {
        const CTaskTimeInfo *successor = link->GetSuccessorTask();
        if (!successor || !successor->m_bActive)
            continue;
        const int type = link->m_LinkType;
        double date = Lagged(*link,
            TiesSuccessorFinish(type) ? successor->m_LateFinish : successor->m_LateStart, false);
        if (date && !TiesPredecessorFinish(type))
            date = TaskFinish(*record, date);
        // A successor without a date ends the search with what was found so far.
        if (date == 0)
            break;
        bound = std::min(bound, date);
    }
    if (m_bCacheBounds && node) {
        node->m_Bound = bound;
        node->m_BoundStamp = m_BoundStamp;
    }
    return bound;
}

double CPmEngine::GetEarlyStartDate(CTaskTimeInfo *record, double limit) const
{
    if (!record || !record->m_bActive)
        return limit;
    CBaseNode *parent = record->GetOwner() ? record->GetOwner()->GetOwner() : nullptr;
    if (parent)
        limit = GetEarlyStartDate(parent->GetTimeInfo(), limit);
    for (const auto &link : record->GetPredecessors()) {
        const CTaskTimeInfo *predecessor = link->GetPredecessorTask();
        if (!predecessor || !predecessor->m_bActive)
            continue;
        const int type = link->m_LinkType;
        double bound = Lagged(*link,
            TiesPredecessorFinish(type) ? predecessor->m_EarlyFinish : predecessor->m_EarlyStart,
            true);
        if (bound && TiesSuccessorFinish(type))
            bound = TaskStart(*record, bound);
        if (bound == 0)
            return limit;
        limit = std::max(limit, bound);
    }
    return limit;
}

bool CPmEngine::IsSuccessor(CTaskTimeInfo *record) const
{
    const CBaseNode *node = record ? record->GetOwner() : nullptr;
    const CBaseNode *parent = node ? node->GetOwner() : nullptr;
    if (!parent)
        return false;
    for (const CTaskRelation *link : record->GetSuccessors()) {
        const CTaskTimeInfo *successor = link->GetSuccessorTask();
        if (successor && successor != record && successor->GetOwner()
            && successor->GetOwner()->GetOwner() == parent)
            return true;
    }
    return false;
}

// Shifting within the slack -------------------------------------------------------------------------

bool CPmEngine::StaysPut(const CTaskTimeInfo *record)
{
    // A manual task keeps the dates the user gave it: moved, it would start
    // the next pass from where this one left it and move again.
    return record->m_bManual && !record->IsSummary();
}

void CPmEngine::MoveTaskRight(CTaskTimeInfo *record, double span, bool cascade)
{
    if (!record || span == 0 || StaysPut(record))
        return;
    const double slack = record->GetTotalSlack();
    if (slack == 0)
        return;
    const double shift = std::min(span, slack);
    // The moves are made again after every recalculation, mostly by the same span.
    const double end = record->GetEndTime();
    CCalendarAnswer &kept = record->m_MoveAnswer;
    double finish = kept.Holds(m_CalendarEpoch, end, shift, 0)
        ? kept.answer
        : kept.Keep(m_CalendarEpoch, end, shift, 0, m_pProject->GetFinishDate(end, shift, false));
    // Kept apart: the epoch does not count the resources' calendars.
    finish = AdjustFinishToWorkingTime(*record, finish);
    KeepBeforeMove(record);
    record->m_LateFinish = finish;
    record->SetEndTime(finish);
    const double start = TaskStart(*record, finish);
    record->m_LateStart = start;
    record->SetStartTime(start);
    record->SetTotalSlack(slack - shift);
    NoteMoved(record);
    const std::vector<CTaskRelation *> successors = record->GetSuccessors();
    for (const CTaskRelation *link : successors) {
        CTaskTimeInfo *successor = link->GetSuccessorTask();
        if (!successor)
            continue;
        const double current = successor->GetStartTime();
        const double acceptable = GetAcceptableStart(successor->GetOwner(), current);
        if (current < acceptable)
            MoveTaskRight(successor, std::min(acceptable - current, shift), true);
        double start = successor->GetStartTime();
        double finish = successor->GetEndTime();
        if (!successor->IsSummary() && !StaysPut(successor)
            && HoldFinishBound(*successor, start, finish, LinkedFinishBound(*successor, false))) {
            KeepBeforeMove(successor);
            successor->m_LateStart = start;
            successor->m_LateFinish = finish;
            successor->SetStartTime(start);
            successor->SetEndTime(finish);
            NoteMoved(successor);
        }
    }
    CBaseNode *node = record->GetOwner();
    if (!node || !record->m_bActive)
        return;
    if (record->IsSummary() && cascade) {
        for (const auto &sub : node->GetSubNodes())
            MoveTaskRight(sub->GetTimeInfo(), shift, true);
        ReCalculateSummeryTask(record);
    }
    if (CBaseNode *parent = node->GetOwner(); parent && parent->GetTimeInfo()) {
        CTaskTimeInfo *parentRecord = parent->GetTimeInfo();
        if (parentRecord->GetTotalSlack() != 0)
            MoveTaskRight(parentRecord, shift, false);
        ReCalculateSummeryTask(parentRecord);
    }
}

void CPmEngine::MoveTaskLeft(CTaskTimeInfo *record, double span, bool cascade)
{
    if (!record || span == 0 || StaysPut(record))
        return;
    const double slack = record->GetTotalSlack();
    if (!(slack > 0))
        return;
    const double shift = std::min(span, slack);
    double start = 0;
    double finish = 0;
    if (KeepsAnswers(*record)) {
        start = m_pProject->GetStartDate(record->GetStartTime(), shift, false);
        finish = TaskFinish(*record, start);
    } else {
        // The slack is the project's working time between the finishes; from
        // the start it would miss the resources' days off inside the task.
        finish = AdjustFinishToWorkingTime(
            *record, m_pProject->GetStartDate(record->GetEndTime(), shift, false));
        start = TaskStart(*record, finish);
        // All of the slack takes the task back to its early dates: the start
        // its links allow, where a task of several people begins with the
        // first of them to work, which the start counted back from the finish
        // is not. Nor does a move take it past them: a finish moved back to
        // the people's working time goes further than the slack it uses.
        if (!record->IsSummary()
            && (shift >= slack || finish < record->m_SlackFinish
                || start < record->m_SlackStart)) {
            start = record->m_SlackStart;
            finish = record->m_SlackFinish;
        }
    }
    HoldFinishBound(*record, start, finish, LinkedFinishBound(*record, true));
    record->m_EarlyStart = start;
    record->SetStartTime(start);
    record->m_EarlyFinish = finish;
    record->SetEndTime(finish);
    record->SetTotalSlack(slack - shift);
    std::vector<CTaskTimeInfo *> predecessors;
    for (const auto &link : record->GetPredecessors())
        predecessors.push_back(link->GetPredecessorTask());
    for (CTaskTimeInfo *predecessor : predecessors)
        MoveTaskLeft(predecessor, span, true);
    CBaseNode *node = record->GetOwner();
    if (!node)
        return;
    if (record->IsSummary()) {
        if (cascade) {
            for (const auto &sub : node->GetSubNodes())
                MoveTaskLeft(sub->GetTimeInfo(), shift, true);
        }
        ReCalculateSummeryTask(record);
    }
    if (CBaseNode *parent = node->GetOwner(); parent && parent->GetTimeInfo()) {
        CTaskTimeInfo *parentRecord = parent->GetTimeInfo();
        if (parentRecord->GetTotalSlack() != 0)
            MoveTaskLeft(parentRecord, shift, false);
        else
            ReCalculateSummeryTask(parentRecord);
    }
}
