// The chart's commands that the document window forwards: going to a task
// or to today, and the display switches of the document.
#include "gantt/KPGanttView.h"

#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPSelection.h"
#include "properties/PMContext.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMTaskStyle.h"

#include <QScrollBar>
#include <algorithm>

namespace {

// The years the engine schedules in; a requested time outside them is not set.
bool ganttCommandsYearIsSchedulable(const QNDateTime &time)
{
    return time.year() >= 1984 && time.year() <= 2049;
}

// Gives null both for a null document and for a project that isn't a KPProjectNode, so callers
// need only one check.
KPProjectNode *ganttCommandsProject(KPDocumentNode *document)
{
    return document ? dynamic_cast<KPProjectNode *>(document->project()) : nullptr;
}

} // namespace

// The task style is looked up by prefix within the document's own style, so without a document or
// a document style the result is null.
std::shared_ptr<PMTaskStyle> KPGanttView::documentTaskStyle() const
{
    const auto style = _documentNode ? _documentNode->documentStyle() : nullptr;
    return style ? PMStyle::styleWithStylePrefix<PMTaskStyle>(*style, std::nullopt) : nullptr;
}

// The visible part in chart coordinates: the scroll offset is the top left corner, so the result
// can be compared directly with bar frames and tier positions.
QRectF KPGanttView::visibleRect() const
{
    return QRectF(scrollOffset(), viewport()->size());
}

// Rounds to whole pixels. The scroll bar clamps the value to its range, so a target beyond the end
// stops at the end without an error.
void KPGanttView::scrollToX(double x)
{
    horizontalScrollBar()->setValue(int(std::lround(x)));
}

// Brings the left edge of the branch's bar to the left edge of the view, first extending the
// chart's time range when it ends too soon for that. A null branch becomes row -1, and nothing
// happens unless a cell is found for the row.
void KPGanttView::gotoTask(KPBranchNode *branch)
{
    const int row = branch ? rowForItem(branch) : -1;
    KPGanttTaskBarCell *cell = cellAtRow(row);
    if (!cell)
        return;
    QRectF bar = cell->drawingRectForBounds(rectOfRow(row));
    const QRectF visible = visibleRect();
    // Only the start of the bar counts: a bar that begins left of the view but runs through it is
    // still scrolled to.
    if (bar.x() >= visible.left() && bar.x() < visible.right())
        return;
    const std::optional<QNDateTime> begin = branch->beginDate();
    const std::optional<QNDateTime> last = maxTime();
    if (begin && last) {
        // With a view 800 wide, the last time at x 1000 and the bar beginning at 700, distance is
        // 300. The time at 1000 + 500 = 1500 is then requested, which leaves exactly one view
        // width from the bar's start to that time.
        const double lastX = _tierHolder.positionForTime(*last);
        const double distance = lastX - _tierHolder.positionForTime(*begin);
        // The bar cannot reach the left edge: ask for room beyond the end.
        if (visible.width() > distance) {
            const QNDateTime wanted = _tierHolder.timeForX(lastX + (visible.width() - distance));
            // A time outside the years leaves the earlier request in place; the reload and the
            // scroll still go ahead, as far as the range allows.
            if (ganttCommandsYearIsSchedulable(wanted))
                _requestedTime = wanted;
            // The reload can move the rows' bars, so the cell is fetched again and its frame
            // measured anew before scrolling.
            reloadData();
            if (KPGanttTaskBarCell *again = cellAtRow(row))
                bar = again->drawingRectForBounds(rectOfRow(row));
        }
    }
    scrollToX(bar.x());
}

// Picks the earliest beginning among the selected branches, or among the root branches when none
// is selected, and passes it to gotoTask.
void KPGanttView::gotoSelectedTask()
{
    QList<KPBranchNode *> candidates;
    if (_context)
        candidates = _context->selection()->allBranches();
    if (candidates.isEmpty() && _documentNode)
        for (const auto &root : _documentNode->rootBranches())
            candidates.append(root.get());
    if (candidates.isEmpty())
        return;
    KPBranchNode *earliest = candidates.first();
    std::optional<QNDateTime> earliestBegin = earliest->beginDate();
    for (KPBranchNode *branch : std::as_const(candidates)) {
        const std::optional<QNDateTime> begin = branch->beginDate();
        // A branch without a begin date never replaces the candidate, while a dated one replaces
        // an undated first candidate. The strict comparison keeps the first of several that begin
        // together.
        if (begin && (!earliestBegin || *begin < *earliestBegin)) {
            earliest = branch;
            earliestBegin = begin;
        }
    }
    gotoTask(earliest);
}

void KPGanttView::gotoToday()
{
    // Today as the chart's dates and its today line count it, the wall clock
    // of the user's time zone. The chart is made to reach the whole day, so
    // the line, which moves on with the clock, stands inside it.
    const QNDateTime now = QNDateTime::systemDate();
    const QNDateTime dayStart = QNDateTime::initWithYears(now.year(), now.month(), now.day());
    // Midnight plus 86400 seconds, one day, so the range takes in today's last moment.
    const QNDateTime dayEnd = QNDateTime::dateTimeWithBaseSeconds(dayStart.baseSeconds() + 86400);
    const QRectF visible = visibleRect();
    const double x = _tierHolder.positionForTime(now);
    // Positions count only once the chart has been loaded; before that the method goes on to the
    // reload even if x seems visible.
    if (_reloaded && x >= visible.left() && x < visible.right())
        return;
    // The tasks' own range decides, not what an earlier press asked for.
    _requestedTime.reset();
    const std::optional<QNDateTime> first = minTime();
    const std::optional<QNDateTime> last = maxTime();
    // Both ends of the day must lie within the range. With tasks from 3 to 20 March, 10 March
    // needs no request, while on 25 March the end of that day is requested below.
    if (first && last && *first <= dayStart && dayEnd <= *last) {
        reloadData();
        // Leaves 30 points to the left of the current time; near the start, at position 20, the
        // result of -10 is raised to 0.
        scrollToX(std::max(_tierHolder.positionForTime(now) - 30, 0.0));
        return;
    }
    // Without a first time this is false, so the chart is extended to the end of today.
    const bool before = first && now < *first;
    _requestedTime = before ? dayStart : dayEnd;
    reloadData();
    // The requested day now lies at one end of the chart: the start is x 0, the end is the canvas
    // width less the view, 2000 - 800 = 1200 for example.
    scrollToX(before ? 0 : _canvas.width() - viewport()->width());
}

// Returns the command names of the switches that are on, the same strings that toggleSwitch
// accepts. A null document gives an empty set.
QSet<QString> KPGanttView::switchesOn(KPDocumentNode *document)
{
    QSet<QString> on;
    const auto add = [&on](bool value, const char *command) {
        if (value)
            on.insert(QString::fromLatin1(command));
    };
    // The critical path is kept by the project, not by a style, so it is read before the style
    // lookups that can end the method early.
    if (KPProjectNode *project = ganttCommandsProject(document))
        add(project->showCriticalPath(), "toggleCriticalPath");
    if (!document)
        return on;
    // As the chart shows them: the styles resolved for the Gantt layout,
    // whichever layout the document shows now.
    PMContext chartContext(document);
    chartContext.setLayoutTag(KPDocumentLayoutGantt);
    const auto style = PMStyle::styleWithContext<PMDocumentStyle>(&chartContext, document);
    if (!style)
        return on;
    add(style->documentGanttShowToday(), "toggleToday");
    add(style->documentGanttHorizontalLines(), "toggleGanttHorizontalLine");
    add(style->documentGanttVerticalLines(), "toggleGanttVerticalLine");
    if (const auto task = PMStyle::styleWithStylePrefix<PMTaskStyle>(*style, std::nullopt)) {
        add(task->taskShowTaskName(), "toggleTaskName");
        add(task->taskShowResources(), "toggleResourceName");
    }
    return on;
}

// Inverts the state that switchesOn reports: a command missing from the set is off and gets turned
// on. Returns false for an unknown command or when the styles are missing.
bool KPGanttView::toggleSwitch(const QString &command)
{
    const bool on = !switchesOn().contains(command);
    if (command == QLatin1String("toggleCriticalPath")) {
        if (KPProjectNode *project = ganttCommandsProject(_documentNode))
            project->setShowCriticalPath(on);
        // Counts as handled even when the document has no project to change.
        return true;
    }
    const auto style = _documentNode ? _documentNode->documentStyle() : nullptr;
    const auto task = documentTaskStyle();
    if (!style || !task)
        return false;
    if (command == QLatin1String("toggleToday"))
        style->setDocumentGanttShowToday(on);
    else if (command == QLatin1String("toggleGanttHorizontalLine"))
        style->setDocumentGanttHorizontalLines(on);
    else if (command == QLatin1String("toggleGanttVerticalLine"))
        style->setDocumentGanttVerticalLines(on);
    else if (command == QLatin1String("toggleTaskName"))
        task->setTaskShowTaskName(on);
    else if (command == QLatin1String("toggleResourceName"))
        task->setTaskShowResources(on);
    else
        return false;
    return true;
}

// Handles the zoom and navigation commands itself and leaves every other name to toggleSwitch,
// whose result tells whether the command was known and could be applied.
bool KPGanttView::performCommand(const QString &command)
{
    if (command == QLatin1String("zoomIn"))
        zoomIn();
    else if (command == QLatin1String("zoomOut"))
        zoomOut();
    else if (command == QLatin1String("fitToScreen"))
        fitToScreen();
    else if (command == QLatin1String("gotoToday"))
        gotoToday();
    else if (command == QLatin1String("gotoSelectedTask"))
        gotoSelectedTask();
    else
        return toggleSwitch(command);
    return true;
}
