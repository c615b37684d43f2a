#include "gantt/KPGanttView.h"

#include "dates/KPTaskHelper.h"
#include "foundation/graphics/NSBezierPathAdditions.h"
#include "gantt/KPGanttHeaderView.h"
#include "gantt/KPGanttTimeHolder.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/UserDefaults.h"
#include "properties/PMProperty.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFillStyle.h"
#include "styles/PMOutlineStyle.h"
#include "styles/PMTaskStyle.h"
#include "views/KPViewSelection.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

void ganttViewAppendRows(KPBranchNode *branch, QList<KPBranchNode *> *rows)
{
    rows->append(branch);
    // Only a branch with sub-branches has its style asked: a leaf's
    // collapsing hides nothing.
    if (branch->branches().empty())
        return;
    const auto style = branch->branchStyle();
    if (style && style->branchCollapsed())
        return;
    for (const auto &child : branch->branches())
        ganttViewAppendRows(child.get(), rows);
}

// The hatch pattern of non-working time when it is hatched.
constexpr int ganttNoWorkHatch = 19;

KPTaskNode *ganttViewTaskOf(KPBranchNode *branch)
{
    return branch ? dynamic_cast<KPTaskNode *>(branch->taskNode().get()) : nullptr;
}

} // namespace

KPGanttView::KPGanttView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ganttView"));
    _headerView = new KPGanttHeaderView(this);
    _reloadTimer.setSingleShot(true);
    _reloadTimer.setInterval(10);
    connect(&_reloadTimer, &QTimer::timeout, this, [this] { reloadData(); });
    _holdTimer.setSingleShot(true);
    _holdTimer.setInterval(500);
    connect(&_holdTimer, &QTimer::timeout, this, [this] { beginDrag(); });
    connect(&_tierHolder, &KPGanttTierHolderCell::scaleDidChange, this, [this] {
        _canvasKnown = false;
        _rowsKept = false;
        if (_reloaded && !_reloadTimer.isActive())
            reloadDataDeferred();
    });
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setViewportMargins(0, int(_headerHeight), 0, 0);
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    _increaseContrast = defaults.boolValue(increaseContrastKey);
    defaults.addObserver(this, increaseContrastKey, [this](const QVariant &value) {
        _increaseContrast = value.toBool();
        for (const auto &cell : _taskCells)
            cell->increaseContrast = _increaseContrast;
        viewport()->update();
    });
}

const QString KPGanttView::increaseContrastKey = QStringLiteral("KPIncreaseContrast");

KPGanttView::~KPGanttView()
{
    platform::UserDefaults::standard().removeObserver(this);
    if (_context)
        _context->setContextObjectSource({});
    if (_documentNode)
        _documentNode->removeFromObservers(this);
    invalidateCells();
}

void KPGanttView::setDocument(KPDocumentNode *document, KPLayoutContext *context)
{
    if (_documentNode)
        _documentNode->removeFromObservers(this);
    invalidateCells();
    forgetPredecessors();
    _objectsCache.reset();
    if (_context)
        _context->setContextObjectSource({});
    _documentNode = document;
    _context = context;
    if (context) {
        // A task's getter-backed properties (its bar's height) are read from
        // its bar cell.
        context->setContextObjectSource([chart = QPointer<KPGanttView>(this)](
                                            PMContextNode *node, PMReference *) {
            auto *task = dynamic_cast<KPTaskNode *>(node);
            KPGanttTaskBarCell *cell = chart && task ? chart->_cellsByTask.value(task) : nullptr;
            return cell ? cell->propertyObject() : nullptr;
        });
    }
    _tierHolder.setDocumentNode(document);
    if (document) {
        document->addToObservers(this);
        restoreScale();
    }
    _reloaded = false;
}

void KPGanttView::restoreScale()
{
    KPGanttTimeHolder *holder = _tierHolder.timeHolder();
    const auto style = _documentNode ? _documentNode->documentStyle() : nullptr;
    if (!holder || !style)
        return;
    {
        // The restored scale is not written back.
        QSignalBlocker quiet(holder);
        holder->setTopUnit(style->documentGanttTopUnitId(), style->documentGanttTopLabelId());
        holder->setBottomUnit(
            style->documentGanttBottomUnitId(), style->documentGanttBottomLabelId());
    }
    connect(holder, &KPGanttTimeHolder::didChange, this, &KPGanttView::timeHolderDidChange,
        Qt::UniqueConnection);
}

void KPGanttView::timeHolderDidChange()
{
    KPGanttTimeHolder *holder = _tierHolder.timeHolder();
    const auto style = _documentNode ? _documentNode->documentStyle() : nullptr;
    if (!holder || !style || !holder->topTierLabel() || !holder->bottomTierLabel())
        return;
    style->setDocumentGanttTopLabelId(holder->topTierLabel()->uid());
    style->setDocumentGanttBottomLabelId(holder->bottomTierLabel()->uid());
    style->setDocumentGanttTopUnitId(holder->topUnit()->uid());
    style->setDocumentGanttBottomUnitId(holder->bottomUnit()->uid());
}

bool KPGanttView::zoomIn()
{
    KPGanttTimeHolder *holder = _tierHolder.timeHolder();
    return holder && holder->zoomIn();
}

bool KPGanttView::zoomOut()
{
    KPGanttTimeHolder *holder = _tierHolder.timeHolder();
    return holder && holder->zoomOut();
}

bool KPGanttView::fitToScreen()
{
    KPGanttTimeHolder *holder = _tierHolder.timeHolder();
    const std::optional<QNDateTime> first = minTime();
    const std::optional<QNDateTime> last = maxTime();
    if (!holder || !first || !last)
        return false;
    return holder->fitToScreen(
        double(last->baseSeconds() - first->baseSeconds()), viewport()->width());
}

QList<KPBranchNode *> KPGanttView::rowsFor(
    KPDocumentNode *document, KPBranchNode *focused, const std::optional<QSet<KPNode *>> &hidden)
{
    QList<KPBranchNode *> rows;
    if (focused) {
        ganttViewAppendRows(focused, &rows);
    } else if (document) {
        for (const auto &root : document->rootBranches())
            ganttViewAppendRows(root.get(), &rows);
    }
    if (hidden)
        rows.removeIf([&hidden](KPBranchNode *branch) { return hidden->contains(branch); });
    return rows;
}

int KPGanttView::numberOfRows()
{
    if (!_objectsCache) {
        KPBranchNode *focused = _context ? _context->focusedBranch() : nullptr;
        std::optional<QSet<KPNode *>> hidden;
        if (_context && _documentNode && _documentNode->isFilterActive())
            hidden = _context->filterHiddenNodes();
        _objectsCache = rowsFor(_documentNode, focused, hidden);
    }
    return int(_objectsCache->size());
}

KPBranchNode *KPGanttView::itemAtRow(int row)
{
    return row >= 0 && row < numberOfRows() ? _objectsCache->at(row) : nullptr;
}

int KPGanttView::rowForItem(KPBranchNode *branch)
{
    if (numberOfRows() == 0)
        return -1;
    return int(_objectsCache->indexOf(branch));
}

int KPGanttView::rowAtPoint(const QPointF &point) const
{
    return point.y() > 0 ? int(point.y() / _rowHeight) : -1;
}

QRectF KPGanttView::rectOfRow(int row) const
{
    return QRectF(0, row * _rowHeight, _canvas.width(), _rowHeight);
}

QRectF KPGanttView::convertBoundsForRow(const QRectF &bounds, int row) const
{
    return bounds.translated(0, row * _rowHeight);
}

const std::vector<std::unique_ptr<KPGanttTaskBarCell>> &KPGanttView::taskCells()
{
    if (!_cellsMade)
        makeCells();
    return _taskCells;
}

const std::vector<KPGanttTaskRelationCell *> &KPGanttView::relationCells()
{
    if (!_cellsMade)
        makeCells();
    if (!_relationCells) {
        _relationCells.emplace();
        for (const auto &cell : _linkCells)
            if (!KPGanttTaskBarCell::isTaskHidden(cell->successorTask()))
                _relationCells->push_back(cell.get());
    }
    return *_relationCells;
}

KPGanttTaskBarCell *KPGanttView::cellAtRow(int row)
{
    const auto &cells = taskCells();
    return row >= 0 && row < int(cells.size()) ? cells[size_t(row)].get() : nullptr;
}

KPGanttTaskBarCell *KPGanttView::cellForTask(KPTaskNode *task)
{
    taskCells();
    return _cellsByTask.value(task);
}

int KPGanttView::rowForCell(KPGanttTaskBarCell *cell) const
{
    return _rowsByCell.value(cell, -1);
}

void KPGanttView::invalidateCells()
{
    for (const auto &cell : _taskCells)
        cell->invalidate();
    _relationCells.reset();
    _linkCells.clear();
    _linkRows.clear();
    _rowTasks.clear();
    _taskCells.clear();
    _cellsByTask.clear();
    _rowsByCell.clear();
    _cellsMade = false;
    _canvasKnown = false;
    _rowsKept = false;
    _linkBlocks.clear();
    _linkFirstBlock.clear();
    _linkBlocksMade = false;
}

QColor KPGanttView::relationColor(KPTaskRelationNode *link) const
{
    KPTaskNode *predecessor = link->predecessorTask();
    KPTaskNode *successor = link->successorTask();
    if (!predecessor)
        return {};
    const auto style = predecessor->taskStyle();
    QColor color = style ? style->taskBorderColor() : QColor();
    // As the bars: an outline without colour leaves the chart's own.
    if (color.alpha() == 0)
        color = PMTaskStyle::chartBorderColor();
    if (!(predecessor->active() && successor && successor->active()))
        color.setAlphaF(0.5f);
    return color;
}

void KPGanttView::makeCells()
{
    _cellsMade = true;
    const int rows = numberOfRows();
    _taskCells.reserve(size_t(rows));
    _cellsByTask.reserve(rows);
    _rowsByCell.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        KPBranchNode *branch = _objectsCache->at(i);
        auto cell = std::make_unique<KPGanttTaskBarCell>(branch, &_tierHolder);
        KPTaskNode *task = ganttViewTaskOf(branch);
        if (task && !_cellsByTask.contains(task))
            _cellsByTask.insert(task, cell.get());
        if (task) {
            for (const auto &link : task->relations()) {
                _linkCells.push_back(std::make_unique<KPGanttTaskRelationCell>(link.get(), this));
                _linkRows.push_back(i);
            }
        }
        _rowsByCell.insert(cell.get(), i);
        _rowTasks.push_back(task);
        prepareCell(cell.get());
        _taskCells.push_back(std::move(cell));
    }
}

bool KPGanttView::rowMatches(size_t row, size_t &link) const
{
    KPTaskNode *task = ganttViewTaskOf(_taskCells[row]->branch());
    if (task != _rowTasks[row])
        return false;
    if (!task)
        return true;
    for (const auto &relation : task->relations())
        if (link >= _linkCells.size() || _linkRows[link] != int(row)
            || _linkCells[link++]->node() != relation.get())
            return false;
    return link == _linkCells.size() || _linkRows[link] != int(row);
}

bool KPGanttView::cellsMatchRows()
{
    if (_rowTasks.size() != _taskCells.size())
        return false;
    // Only a branch or task that announced a change can have another task
    // or other links; any other notice has every row read again.
    if (_rowsKept) {
        for (size_t row = 0; row < _taskCells.size(); ++row) {
            if (!_changedNodes.contains(_taskCells[row]->branch())
                && !(_rowTasks[row] && _changedNodes.contains(_rowTasks[row])))
                continue;
            size_t link = size_t(
                std::lower_bound(_linkRows.begin(), _linkRows.end(), int(row)) - _linkRows.begin());
            if (!rowMatches(row, link))
                return false;
        }
        return true;
    }
    size_t link = 0;
    for (size_t row = 0; row < _taskCells.size(); ++row)
        if (!rowMatches(row, link))
            return false;
    return link == _linkCells.size();
}

void KPGanttView::renewCells()
{
    for (const auto &cell : _taskCells) {
        *cell = KPGanttTaskBarCell(cell->branch(), &_tierHolder);
        prepareCell(cell.get());
    }
    for (const auto &relation : _linkCells)
        *relation = KPGanttTaskRelationCell(relation->node(), this);
    _relationCells.reset();
    // The link index holds rows only: it stays while the predecessors do.
    if (_linkBlocksGeneration != _predecessorsGeneration)
        _linkBlocksMade = false;
}

void KPGanttView::prepareCell(KPGanttTaskBarCell *cell)
{
    cell->setBaseFontSize(_baseFontSize);
    cell->setRowHeight(_rowHeight);
    // Styles are costly to read: a cell takes its own when first used.
    cell->setStyler([this](KPGanttTaskBarCell *styled) { updatePropertiesForBarCell(styled); });
}

void KPGanttView::updatePropertiesForBarCell(KPGanttTaskBarCell *cell)
{
    KPTaskNode *task = cell->task();
    const auto style = task ? task->taskStyle() : nullptr;
    if (style) {
        cell->borderColor = style->shownBorderColor();
        cell->fillColor1 = style->shownFillColor();
        cell->fillColor2 = style->shownFillAltColor();
    }
    if (style && !style->drawsChartColours()) {
        cell->fillMode = int(style->fillStyle()->fillMode());
        cell->filltype = int(style->fillStyle()->fillKind());
    }
    if (style) {
        cell->borderWidth = style->taskBorderWidth();
        if (!task->isMilestone()) {
            cell->barHeight = style->taskBarHeight();
            cell->borderType = int(style->taskBorderType());
            cell->borderCornerWidth = style->taskBorderCornerWidth();
            cell->borderCornerHeight = style->taskBorderCornerHeight();
            cell->completionColor = style->taskCompletionColor();
            cell->completionHeight = style->taskCompletionHeight();
            cell->completionYPos = style->taskCompletionYPos();
        }
        cell->resourceColor = style->taskResourceColor();
        cell->textColor = style->taskTextColor();
    }
    if (const auto switches = documentTaskStyle()) {
        cell->showResources = switches->taskShowResources();
        cell->showTaskName = switches->taskShowTaskName();
    }
    cell->increaseContrast = _increaseContrast;
    cell->setBaseFontSize(_baseFontSize);
    cell->setRowHeight(_rowHeight);
    if (!task || !task->isMilestone())
        _tallestBar = std::max(_tallestBar, cell->barHeight);
    auto *project
        = _documentNode ? dynamic_cast<KPProjectNode *>(_documentNode->project()) : nullptr;
    cell->showCritical = project && project->showCriticalPath();
    cell->projectShowsCriticalPath = cell->showCritical;
    if (const auto documentStyle = _documentNode ? _documentNode->documentStyle() : nullptr)
        cell->criticalColor = documentStyle->documentGanttCriticalPathColor();
}

std::optional<QNDateTime> KPGanttView::minTime() const
{
    std::optional<QNDateTime> found;
    if (_documentNode)
        for (const auto &root : _documentNode->rootBranches())
            if (const auto begin = root->beginDate(); begin && (!found || *begin < *found))
                found = begin;
    if (!found && _documentNode)
        if (auto *project = dynamic_cast<KPProjectNode *>(_documentNode->project()))
            found = project->projectStartDate();
    if (_requestedTime && (!found || *_requestedTime <= *found))
        found = _requestedTime;
    return found;
}

std::optional<QNDateTime> KPGanttView::maxTime() const
{
    std::optional<QNDateTime> found;
    if (_documentNode)
        for (const auto &root : _documentNode->rootBranches())
            if (const auto end = root->endDate(); end && (!found || *end > *found))
                found = end;
    if (!found && _documentNode)
        if (auto *project = dynamic_cast<KPProjectNode *>(_documentNode->project()))
            found = project->projectFinishDate();
    if (_requestedTime && (!found || *_requestedTime > *found))
        found = _requestedTime;
    return found;
}

void KPGanttView::applyProperties()
{
    const auto style = _documentNode ? _documentNode->documentStyle() : nullptr;
    if (!style)
        return;
    _page.showToday = style->documentGanttShowToday();
    _page.gridStyle = (style->documentGanttVerticalLines() ? 1u : 0u)
        | (style->documentGanttHorizontalLines() ? 2u : 0u);
    _page.todayColor = style->documentGanttTodayColor();
    _page.gridColor = style->documentGanttGridColor();
    _page.noWorkColor1 = style->documentGanttNoWorkColor1();
    _page.noWorkColor2 = style->documentGanttNoWorkColor2();
    _page.workColor1 = style->documentGanttWorkColor1();
    _page.workColor2 = style->documentGanttWorkColor2();
    _page.noWorkFillType = int(style->documentGanttNoWorkFillType());
    if (const auto outline = PMStyle::styleWithStyle<PMOutlineStyle>(_documentNode->style())) {
        const double header = outline->outlineHeaderHeight();
        _rowHeight = outline->outlineRowHeight();
        _baseFontSize = int(outline->outlineFontSize());
        if (header != _headerHeight) {
            _headerHeight = header;
            setViewportMargins(0, int(_headerHeight), 0, 0);
            // A new header height starts the chart, and the table that
            // follows it, from the top-left again.
            horizontalScrollBar()->setValue(0);
            verticalScrollBar()->setValue(0);
        }
    }
}

void KPGanttView::reloadDataDeferred(bool deferred)
{
    if (!deferred) {
        reloadData();
        return;
    }
    if (!_reloadTimer.isActive())
        _reloadTimer.start();
}

void KPGanttView::reloadData()
{
    _reloadTimer.stop();
    ++_reloadCount;
    _canvasKnown = false;
    applyProperties();
    const std::optional<QNDateTime> first = minTime();
    _tierHolder.setStartTime(first);
    _tierHolder.setMinTime(first);
    _tierHolder.setMaxTime(maxTime());
    std::optional<QList<KPBranchNode *>> previousRows = std::move(_objectsCache);
    _objectsCache.reset();
    const bool timed = _tierHolder.startTime() && _tierHolder.minTime() && _tierHolder.maxTime();
    // The same rows with the same tasks and links keep their cells, each
    // made anew in place: the cells of a large chart are many to allocate.
    if (timed && _cellsMade && previousRows && numberOfRows() == int(previousRows->size())
        && *_objectsCache == *previousRows && cellsMatchRows())
        renewCells();
    else
        invalidateCells();
    if (!timed) {
        _tierHolder.destroyTiers();
        _reloaded = true;
        adjustFrame();
        return;
    }
    {
        // The scale is set up twice below; neither is a change to announce.
        QSignalBlocker quiet(&_tierHolder);
        _tierHolder.setTierHeight(_headerHeight / 2);
        _tierHolder.setTierWidth(int(viewport()->width() + 100));
        _tierHolder.destroyTiers();
        _tierHolder.addTier(QStringLiteral("tier1"));
        _tierHolder.addTier(QStringLiteral("tier2"));
        _tierHolder.updateFromTimeHolder();
        taskCells();
        // One empty interval before the earliest date.
        const double back = _tierHolder.timeIntervalForPixels(_tierHolder.minTimeSpanWidth());
        _tierHolder.setStartTime(QNDateTime::dateTimeWithBaseSeconds(
            _tierHolder.startTime()->baseSeconds() - qint64(back)));
        _tierHolder.updateTiers();
        _tierHolder.updateFromTimeHolder();
    }
    _reloaded = true;
    adjustFrame();
}

void KPGanttView::refreshData()
{
    // Every cell reads its style and computes its frames again, each when
    // next used.
    _canvasKnown = false;
    _rowsKept = false;
    for (const auto &cell : _taskCells) {
        cell->setStyler([this](KPGanttTaskBarCell *styled) { updatePropertiesForBarCell(styled); });
        cell->setNeedsConstruct();
    }
    for (const auto &relation : _linkCells) {
        relation->forgetRelationColor();
        relation->setNeedsConstruct();
    }
    viewport()->update();
}

QSizeF KPGanttView::canvasBounds()
{
    // The column of the latest time is the canvas's own: a line drawn there
    // (today's, once the chart was widened to it) is not cut off.
    double width = _tierHolder.maxTime()
        ? std::nearbyint(_tierHolder.positionForTime(*_tierHolder.maxTime())) + 1
        : 0;
    const double height = numberOfRows() * _rowHeight;
    const auto &cells = taskCells();
    const RowWidthsKey key { _tierHolder.pixelsPerSecond(), _tierHolder.timeSpan(),
        double(_baseFontSize), _rowHeight };
    const qint64 start = _tierHolder.startTime() ? _tierHolder.startTime()->baseSeconds() : 0;
    const bool kept = _rowsKept && key == _rowWidthsKey && _rowWidths.size() == cells.size();
    if (!kept)
        _rowWidths.assign(cells.size(), RowWidth());
    // Only a row whose texts could make it the widest has them measured.
    for (size_t row = 0; row < cells.size(); ++row) {
        KPGanttTaskBarCell *cell = cells[row].get();
        RowWidth &known = _rowWidths[row];
        const bool fresh = !kept || _changedNodes.contains(cell->branch())
            || (_rowTasks[row] && _changedNodes.contains(_rowTasks[row]));
        if (fresh)
            known = RowWidth { cell->widthInputs() };
        // A row reaches as far right as it draws: the last milestone's
        // diamond and its texts lie beyond the latest date.
        if (cell->rightBound(known.inputs) > width) {
            if (known.measured < 0 || known.measuredStart != start) {
                known.measured = cell->drawingRectForBounds(QRectF()).right();
                known.measuredStart = start;
            }
            width = std::max(width, known.measured);
        }
    }
    _changedNodes.clear();
    _rowWidthsKey = key;
    _rowsKept = true;
    return QSizeF(std::ceil(width), std::ceil(height));
}

void KPGanttView::adjustFrame()
{
    // The canvas follows the rows, the scale and the bars, not the window:
    // a resize keeps it. Before the first reload there is no scale to place
    // bars on, and nothing is drawn.
    if (!_canvasKnown) {
        _canvas = _reloaded ? canvasBounds() : QSizeF();
        _canvasKnown = _reloaded;
    }
    const QSize visible = viewport()->size();
    horizontalScrollBar()->setPageStep(visible.width());
    verticalScrollBar()->setPageStep(visible.height());
    horizontalScrollBar()->setRange(0, std::max(0, int(_canvas.width()) - visible.width()));
    verticalScrollBar()->setRange(0, std::max(0, int(_canvas.height()) - visible.height()));
    _headerView->setGeometry(viewport()->x(), 0, viewport()->width(), int(_headerHeight));
    _headerView->update();
    viewport()->update();
}

QPoint KPGanttView::scrollOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void KPGanttView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const bool wider = viewport()->width() > _canvas.width();
    adjustFrame();
    if (wider && _reloaded)
        reloadDataDeferred();
}

void KPGanttView::scrollContentsBy(int dx, int)
{
    // The scale above follows only horizontal scrolling.
    if (dx != 0)
        _headerView->update();
    viewport()->update();
}

void KPGanttView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // The viewport does not fill itself: the page's opaque working-time fill
    // covers the rows, and only the rest takes the base colour (filling the
    // whole viewport first was a tenth of a scroll).
    const QBrush base = viewport()->palette().brush(viewport()->backgroundRole());
    if (!_reloaded) {
        painter.fillRect(event->rect(), base);
        return;
    }
    const QPoint offset = scrollOffset();
    const double contentHeight = numberOfRows() * _rowHeight;
    QRegion bare(event->rect());
    if (_tierHolder.startTime() && !_tierHolder.timeSpan().isEmpty() && _page.workColor1.alpha() == 255
        && _page.workFillType != 1 && _page.workFillType != 2 && contentHeight == std::floor(contentHeight))
        bare -= QRect(event->rect().left(), -offset.y(), event->rect().width(), int(contentHeight));
    for (const QRect &part : bare)
        painter.fillRect(part, base);
    painter.translate(-offset);
    const QRectF visible(offset, viewport()->size());
    drawChart(&painter, QRectF(event->rect()).translated(offset), visible);
    // The drag's feedback: the link being drawn or the outline of the change.
    const QColor feedback(0x1e, 0x6f, 0xd9);
    if (_dragTool.showsLine()) {
        QPen pen(feedback, 2, Qt::DashLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(_dragTool.feedbackLine());
    } else if (_dragTool.showsFrame()) {
        painter.setPen(QPen(feedback, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(_dragTool.feedbackFrame().toAlignedRect());
    }
}

void KPGanttView::drawHeader(QPainter *painter, const QRectF &bounds, const QRectF &exposed)
{
    if (!_reloaded)
        return;
    const double dx = horizontalScrollBar()->value();
    painter->save();
    painter->translate(-dx, 0);
    _tierHolder.drawWithFrame(painter, bounds.translated(dx, 0), exposed.translated(dx, 0),
        _headerView->neededForPrinting());
    painter->restore();
}

void KPGanttView::drawChart(
    QPainter *painter, const QRectF &dirty, const QRectF &visible, bool printing)
{
    const QRectF frame(QPointF(0, 0),
        QSizeF(std::max(_canvas.width(), visible.right()),
            std::max(_canvas.height(), visible.bottom())));
    const QRectF rect = dirty.intersected(frame);
    if (!visible.adjusted(-256, -256, 256, 256).intersects(rect))
        return;
    drawPageBackground(painter, rect);
    const auto &cells = taskCells();
    if (!cells.empty() && int(cells.size()) == numberOfRows()) {
        // A bar draws only near the visible area (the cell tells exactly);
        // its text may stand a little above or below its row, so the rows
        // asked reach a few rows further.
        int first = 0;
        int last = int(cells.size()) - 1;
        if (!printing && _rowHeight > 0) {
            const double reach = 128 + 2 * _baseFontSize + _rowHeight + 32;
            const QRectF near = visible.adjusted(0, -reach, 0, reach);
            first = std::max(first, int(std::floor(near.top() / _rowHeight)));
            last = std::min(last, int(std::floor(near.bottom() / _rowHeight)));
        }
        for (int row = first; row <= last; ++row)
            cells[size_t(row)]->drawWithFrame(painter, rectOfRow(row), visible, printing);
    }
    // Links are stroked only where they can show: the painter would clip
    // the rest, after stroking every one of them.
    drawRelations(painter, printing ? frame : rect.adjusted(-2, -2, 2, 2), printing);
}

namespace {
constexpr int ganttLinkBlockRows = 32;
}

void KPGanttView::makeLinkBlocks()
{
    if (_linkBlocksMade)
        return;
    _linkBlocksMade = true;
    _linkBlocksGeneration = _predecessorsGeneration;
    _linkBlocks.clear();
    _linkFirstBlock.clear();
    taskCells();
    const auto &relations = _linkCells;
    _linkBlocks.resize(size_t(numberOfRows() / ganttLinkBlockRows + 1));
    _linkFirstBlock.assign(relations.size(), -1);
    for (size_t i = 0; i < relations.size(); ++i) {
        KPTaskRelationNode *link = relations[i]->node();
        auto known = _predecessors.constFind(link);
        if (known == _predecessors.cend())
            known = _predecessors.insert(link, relations[i]->predecessorTask());
        KPGanttTaskBarCell *before = cellForTask(*known);
        // Without both bars the link has no line; the successor's is the
        // row the link was listed from.
        if (!before)
            continue;
        const int row1 = rowForCell(before), row2 = _linkRows[i];
        if (row1 < 0 || row2 < 0)
            continue;
        const int first = std::min(row1, row2) / ganttLinkBlockRows;
        const int last = std::max(row1, row2) / ganttLinkBlockRows;
        _linkFirstBlock[i] = first;
        for (int block = first; block <= last; ++block)
            _linkBlocks[size_t(block)].push_back(int(i));
    }
}

void KPGanttView::forgetPredecessors()
{
    _predecessors.clear();
    ++_predecessorsGeneration;
}

void KPGanttView::drawRelations(QPainter *painter, const QRectF &links, bool printing)
{
    // A link whose successor is hidden draws nothing, so the links are
    // asked without reading the successors' styles.
    taskCells();
    const auto &relations = _linkCells;
    if (printing || _rowHeight <= 0) {
        for (const auto &relation : relations)
            relation->drawWithFrame(painter, links);
        return;
    }
    makeLinkBlocks();
    if (_linkBlocks.empty())
        return;
    // A line runs through its bars' middles, 2 points outside a bar's edge
    // or 10 points off a middle, with a 4-point arrow head; bars are styled
    // as they are used, so the reach allows bars of a few rows besides the
    // tallest styled.
    const double reach = std::max({ _tallestBar, 14.0, 4 * _rowHeight }) / 2 + 32;
    const int lastBlock = int(_linkBlocks.size()) - 1;
    const int from = std::clamp(
        int(std::floor((links.top() - reach) / _rowHeight)) / ganttLinkBlockRows, 0, lastBlock);
    const int to = std::clamp(
        int(std::floor((links.bottom() + reach) / _rowHeight)) / ganttLinkBlockRows, 0, lastBlock);
    std::vector<int> asked;
    for (int block = from; block <= to; ++block)
        for (const int i : _linkBlocks[size_t(block)])
            // A link of several blocks is asked once, from the first.
            if (block == from || _linkFirstBlock[size_t(i)] == block)
                asked.push_back(i);
    // In list order, so crossing lines overlap as they always do.
    std::sort(asked.begin(), asked.end());
    for (const int i : asked)
        relations[size_t(i)]->drawWithFrame(painter, links);
}

void KPGanttView::drawPageBackground(QPainter *painter, const QRectF &rect)
{
    _tierHolder.setGridColor(_page.gridColor);
    if (!_tierHolder.startTime() || _tierHolder.timeSpan().isEmpty())
        return;
    const double frameWidth = std::max(_canvas.width(), rect.right());
    if (!drawTiledBackground(painter, rect, frameWidth))
        paintPageBackground(painter, rect, frameWidth, pageColumns(rect, frameWidth));
}

std::vector<KPGanttView::PageColumn> KPGanttView::pageColumns(
    const QRectF &rect, double frameWidth)
{
    std::vector<PageColumn> columns;
    const QString span = _tierHolder.timeSpan();
    QNDateTime t = KPTaskHelper::floor(_tierHolder.timeForX(rect.left()), span);
    for (;;) {
        const double x1 = std::nearbyint(_tierHolder.positionForTime(t));
        const QNDateTime t2 = KPTaskHelper::addTime(t, span);
        const double x2 = std::nearbyint(_tierHolder.positionForTime(t2));
        if (x2 > rect.right() + 200 || t2.baseSeconds() <= t.baseSeconds())
            break;
        const bool working = x2 > frameWidth
            || _tierHolder.hasWorkingTime(
                t, QNTimeSpanTask::initWithDuration(double(t2.baseSeconds() - t.baseSeconds())));
        columns.push_back(PageColumn { x1, x2, working });
        t = t2;
        if (x2 > frameWidth)
            break;
    }
    return columns;
}

int KPGanttView::backgroundPeriod(int pixelRatio) const
{
    // In device pixels: the rows' lines and the shading's hatch repeat.
    int period = 1;
    if (_page.gridStyle & 2u) {
        const double row = _rowHeight * pixelRatio;
        int rows = 1;
        while (rows <= 16 && std::abs(row * rows - std::round(row * rows)) > 1e-9)
            ++rows;
        if (rows > 16)
            return 0;
        period = int(std::round(row * rows));
    }
    if (_page.noWorkFillType == 2) {
        const QImage hatch
            = KPFill::hatchBrush(ganttNoWorkHatch, _page.noWorkColor2, _page.noWorkColor1, pixelRatio)
                  .textureImage();
        if (!hatch.isNull()) {
            // Whether the pattern is scaled by the device or by its own
            // ratio, a whole number of either height repeats it.
            const int own = int(std::lround(hatch.height() / hatch.devicePixelRatio()));
            period = std::lcm(period, std::lcm(hatch.height(), own * pixelRatio));
        }
    }
    return period > 0 && period <= 1024 ? period : 0;
}

bool KPGanttView::drawTiledBackground(QPainter *painter, const QRectF &rect, double frameWidth)
{
    // Only the screen's drawing: unscaled, unsmoothed, on whole pixels, and
    // over an opaque working-time fill, so a copied pixel is the pixel the
    // direct drawing makes. A gradient spans the whole height: no band.
    if (painter->device() != viewport() || painter->testRenderHint(QPainter::Antialiasing)
        || _page.noWorkFillType == 1 || _page.workFillType == 1 || _page.workFillType == 2
        || _page.workColor1.alpha() != 255 || _rowHeight <= 0)
        return false;
    const QTransform &transform = painter->transform();
    const double ratioF = painter->device()->devicePixelRatioF();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx())
        || transform.dy() != std::round(transform.dy()) || ratioF != std::round(ratioF)
        || QRectF(rect.toAlignedRect()) != rect)
        return false;
    const int ratio = int(ratioF);
    const int period = backgroundPeriod(ratio);
    if (period == 0 || period % ratio != 0)
        return false;
    // The band runs from the first row, whose drawing repeats as every
    // other's does (the lines above it lie outside the content), to above
    // the bottom edge's lines; the tile is its first rows, so the top screen,
    // where bars are dragged most, is copied too.
    const int tileHeight = period / ratio * std::max(1, 192 * ratio / period);
    const double bandTop = 0;
    const double bandBottom = std::floor(numberOfRows() * _rowHeight - 2);
    if (bandBottom - bandTop < tileHeight)
        return false;
    const QRectF band
        = rect.intersected(QRectF(rect.left(), bandTop, rect.width(), bandBottom - bandTop));
    if (band.isEmpty())
        return false;

    BackgroundTileKey key;
    key.columns = QRect(int(rect.left()), int(bandTop), int(rect.width()), tileHeight);
    // Past the tile's right edge (and a line's square cap beyond it) the
    // frame's width and the intervals change nothing it shows: a moved bar
    // that widens the canvas keeps it.
    const double reach = rect.right() + 2;
    key.frameWidth = int(std::min(std::ceil(frameWidth), reach));
    key.pixelRatio = ratio;
    key.todayX = _page.showToday
        ? std::nearbyint(_tierHolder.positionForTime(QNDateTime::systemDate()))
        : -1;
    key.rowHeight = _rowHeight;
    key.renderHints = int(painter->renderHints());
    key.style = _page;
    key.intervals = pageColumns(rect, frameWidth);
    std::erase_if(key.intervals, [reach](const PageColumn &column) { return column.x1 > reach; });
    if (!(key == _tileKey) || _tile.isNull()) {
        _tile = QImage(key.columns.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        _tile.setDevicePixelRatio(ratio);
        _tile.fill(Qt::transparent);
        {
            QPainter tile(&_tile);
            tile.setRenderHints(painter->renderHints());
            tile.translate(-QPointF(key.columns.topLeft()));
            paintPageBackground(&tile, QRectF(key.columns), frameWidth, key.intervals);
        }
        // Opaque throughout (the working-time fill): copied without blending.
        _tile.reinterpretAsFormat(QImage::Format_RGB32);
        _tileKey = key;
    }

    // Above and below the band, the background is drawn as always.
    for (const QRectF &edge : { QRectF(rect.topLeft(), QPointF(rect.right(), band.top())),
             QRectF(QPointF(rect.left(), band.bottom()), rect.bottomRight()) }) {
        if (edge.height() <= 0)
            continue;
        painter->save();
        painter->setClipRect(edge, Qt::IntersectClip);
        paintPageBackground(painter, edge, frameWidth, key.intervals);
        painter->restore();
    }
    for (double y = band.top(); y < band.bottom();) {
        const double phase = std::fmod(y - bandTop, tileHeight);
        const double height = std::min(tileHeight - phase, band.bottom() - y);
        painter->drawImage(QPointF(rect.left(), y), _tile,
            QRectF(0, phase * ratio, rect.width() * ratio, height * ratio));
        y += height;
    }
    return true;
}

void KPGanttView::paintPageBackground(QPainter *painter, const QRectF &rect, double frameWidth,
    const std::vector<PageColumn> &columns)
{
    const double contentHeight = numberOfRows() * _rowHeight;
    QPainterPath working;
    working.addRect(QRectF(0, 0, frameWidth, contentHeight).intersected(rect));
    KPFill::fillType(*painter, working, _page.workFillType, 0, _page.workColor1, _page.workColor2);
    // Shading and lines run the whole content height; only the part near the
    // painted rectangle can show, so that is all that is built. A gradient
    // spans the shaded shape, which therefore keeps its full height.
    const bool whole = _page.noWorkFillType == 1;
    const double top = whole ? -1.0 : std::max(-1.0, rect.top() - 2);
    const double bottom = std::min(contentHeight, rect.bottom() + 2);
    const double shadedBottom = whole ? contentHeight - 1 : std::min(contentHeight - 1, bottom);
    QPainterPath noWork;
    QPainterPath grid;
    for (const PageColumn &column : columns) {
        const double x1 = column.x1;
        if (!column.working)
            noWork.addRect(
                QRectF(x1 + 0.5, top, column.x2 - x1 + 0.5, std::max(0.0, shadedBottom - top)));
        if (_page.gridStyle & 1u) {
            grid.moveTo(std::max(x1, 0.0) + 0.5, std::max(-0.5, top));
            grid.lineTo(std::max(x1, 0.0) + 0.5, bottom);
        }
    }
    if ((_page.gridStyle & 2u) && _rowHeight > 0) {
        const double firstRow = std::max(0.0, std::floor((top + 0.5) / _rowHeight));
        for (double y = -0.5 + firstRow * _rowHeight; y <= contentHeight && y <= bottom + 1;
             y += _rowHeight) {
            grid.moveTo(0.5, y);
            grid.lineTo(frameWidth + 0.5, y);
        }
    } else {
        grid.moveTo(0, contentHeight - 0.5);
        grid.lineTo(frameWidth, contentHeight - 0.5);
    }
    QPainterPath today;
    if (_page.showToday) {
        const double x = std::nearbyint(_tierHolder.positionForTime(QNDateTime::systemDate()));
        if (x >= 1) {
            today.moveTo(x + 0.5, -0.5);
            today.lineTo(x + 0.5, contentHeight);
        }
    }
    painter->save();
    KPFill::fillType(
        *painter, noWork, _page.noWorkFillType, ganttNoWorkHatch, _page.noWorkColor2, _page.noWorkColor1);
    painter->strokePath(grid, QPen(_page.gridColor, 1));
    painter->strokePath(today, QPen(_page.todayColor, 1));
    painter->restore();
}

// Change notices ---------------------------------------------------------------------------

void KPGanttView::heardChangeOf(KPNode *node)
{
    if (qobject_cast<KPBranchNode *>(node) || qobject_cast<KPTaskNode *>(node))
        _changedNodes.insert(node);
    else
        _rowsKept = false;
}

void KPGanttView::notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key)
{
    heardChangeOf(branch);
    if (key == QLatin1String("branches") || key == QLatin1String("title"))
        reloadDataDeferred();
}

void KPGanttView::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    _rowsKept = false;
    if (key == QLatin1String("rootBranches")) {
        reloadDataDeferred();
    } else if (key == QLatin1String("focus") || key == QLatin1String("activefilter")) {
        reloadData();
        reloadDataDeferred();
    }
}

void KPGanttView::notifiedOfNodeAttach(KPNode *)
{
    _rowsKept = false;
    forgetPredecessors();
}

void KPGanttView::notifiedOfNodeDetach(KPNode *node)
{
    _rowsKept = false;
    forgetPredecessors();
    // Cells point at branches and tasks: none may outlive its node until
    // the reload that follows.
    if (!dynamic_cast<KPBranchNode *>(node) && !dynamic_cast<KPTaskNode *>(node))
        return;
    invalidateCells();
    _objectsCache.reset();
    reloadDataDeferred();
}

void KPGanttView::notifiedOfTaskNodeChange(KPNode *task, const QString &key)
{
    heardChangeOf(task);
    if (key == QLatin1String("deadline"))
        refreshData();
    else
        reloadDataDeferred();
}

void KPGanttView::notifiedOfTaskRelationNodeChange(KPNode *, const QString &key)
{
    _rowsKept = false;
    forgetPredecessors();
    if (key == QLatin1String("linkType"))
        reloadDataDeferred();
}

void KPGanttView::notifiedOfProjectNodeChange(KPNode *, const QString &key)
{
    _rowsKept = false;
    if (key == QLatin1String("showCriticalPath"))
        refreshData();
    else if (key == QLatin1String("exceptionDays") || key == QLatin1String("defaultDays"))
        reloadDataDeferred();
}

void KPGanttView::notifiedOfCalendarNodeChange(KPNode *, const QString &)
{
    // Bars snap to the calendar's working time.
    _rowsKept = false;
}

// The shading follows the project's working time, which the axis keeps per
// interval until a reload: a day's new working times shade anew at once,
// whether or not the recalculation that follows moves a bar.
void KPGanttView::notifiedOfWeekDayNodeChange(KPNode *, const QString &)
{
    _rowsKept = false;
    reloadDataDeferred();
}

void KPGanttView::notifiedOfWorkingTimeNodeChange(KPNode *, const QString &)
{
    _rowsKept = false;
    reloadDataDeferred();
}

void KPGanttView::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &property)
{
    heardChangeOf(node);
    if (!property)
        return;
    const QString &name = property->propertyName();
    // A task's values arrive as task notices too, which tell a deadline
    // (a refresh) from the changes that move bars; what the task's style
    // keeps with it (hidden, names shown) has no notice of its own.
    if (dynamic_cast<KPTaskNode *>(node)) {
        if (name.startsWith(QLatin1String("task.")) && name != QLatin1String("task.deadline"))
            reloadDataDeferred();
        return;
    }
    if (name == QLatin1String("branch.collapsed")
        || name.startsWith(QLatin1String("document.gantt."))
        || name.startsWith(QLatin1String("task.")) || !property->group().isEmpty()
        || name == QLatin1String("outline.font.size"))
        reloadDataDeferred();
}
