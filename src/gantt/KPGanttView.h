#pragma once

#include "gantt/KPDragGanttTool.h"
#include "gantt/KPGanttScaleController.h"
#include "gantt/KPGanttTaskBarCell.h"
#include "gantt/KPGanttTaskRelationCell.h"
#include "gantt/KPGanttTierHolderCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "scheduling/nodes/KPTaskRelationNode.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class PMTaskStyle;

class KPBranchNode;
class KPDocumentNode;
class KPGanttHeaderView;
class KPLayoutContext;
class KPNode;
class KPTaskNode;

// The chart half of the Gantt layout: one row per visible branch, lined up
// with the task table beside it, each with its task bar on the two-tier time
// scale, and link lines between the bars. A fixed header above the rows
// shows the scale and follows horizontal scrolling.
//
//     auto *chart = new KPGanttView(parent);
//     chart->setDocument(document, table->layoutContext());
//     chart->reloadData();
//
// Every change notice of the document asks for one deferred reload 10 ms
// later (at most one pending); a deadline or critical-path change only
// refreshes the cells. The rows, scale, bar and link geometry live in plain
// classes; this widget draws them and routes events. Main thread only.
class KPGanttView : public QAbstractScrollArea,
                    public KPNodeObserving::BranchNodeChange,
                    public KPNodeObserving::DocumentNodeChange,
                    public KPNodeObserving::NodeAttach,
                    public KPNodeObserving::NodeDetach,
                    public KPNodeObserving::TaskNodeChange,
                    public KPNodeObserving::TaskRelationNodeChange,
                    public KPNodeObserving::ProjectNodeChange,
                    public KPNodeObserving::CalendarNodeChange,
                    public KPNodeObserving::WeekDayNodeChange,
                    public KPNodeObserving::WorkingTimeNodeChange,
                    public KPNodeObserving::NodeDidChangeProperty
{
    Q_OBJECT

public:
    explicit KPGanttView(QWidget *parent = nullptr);
    ~KPGanttView() override;

    // The document to show; the context (the task table's) gives the focused
    // branch and the filter's hidden nodes.
    void setDocument(KPDocumentNode *document, KPLayoutContext *context = nullptr);
    KPDocumentNode *documentNode() const { return _documentNode; }
    KPLayoutContext *layoutContext() const { return _context; }

    // Rows: the focused branch alone or the root branches, each followed by
    // its descendants unless collapsed, less the filter's hidden nodes.
    static QList<KPBranchNode *> rowsFor(KPDocumentNode *document, KPBranchNode *focused,
        const std::optional<QSet<KPNode *>> &hidden);
    int numberOfRows();
    KPBranchNode *itemAtRow(int row);
    int rowForItem(KPBranchNode *branch);
    int rowAtPoint(const QPointF &point) const;
    QRectF rectOfRow(int row) const;
    QRectF convertBoundsForRow(const QRectF &bounds, int row) const;
    KPGanttTaskBarCell *cellAtRow(int row);
    KPGanttTaskBarCell *cellForTask(KPTaskNode *task);
    int rowForCell(KPGanttTaskBarCell *cell) const;
    const std::vector<std::unique_ptr<KPGanttTaskBarCell>> &taskCells();
    // The link cells of the links whose successor shows, in row order.
    const std::vector<KPGanttTaskRelationCell *> &relationCells();

    // The range the chart shows: the root tasks' dates, else the project's.
    std::optional<QNDateTime> minTime() const;
    std::optional<QNDateTime> maxTime() const;
    void setRequestedTime(const std::optional<QNDateTime> &time) { _requestedTime = time; }

    // Zooming walks the catalogue's zoom steps; fitting takes the widest fit
    // step whose intervals over the chart's dates fit the visible width. The
    // scale chosen is stored in the document.
    bool zoomIn();
    bool zoomOut();
    bool fitToScreen();

    // The window's commands (KPGanttViewCommands.cpp): going to a task, to
    // the selected task or to today scrolls the chart there, widening its
    // time range when the bar or today lies beyond it; the switch commands
    // ("toggleToday") set the negation of their document setting, one undo
    // step each. performCommand answers whether the chart knows command.
    void gotoTask(KPBranchNode *branch);
    void gotoSelectedTask();
    void gotoToday();
    bool performCommand(const QString &command);
    // The switch commands whose setting is on: the chart's document's, read
    // from its project and styles also while no chart shows it.
    QSet<QString> switchesOn() const { return switchesOn(_documentNode); }
    static QSet<QString> switchesOn(KPDocumentNode *document);
    const std::optional<QNDateTime> &requestedTime() const { return _requestedTime; }

    // A link's colour: its predecessor's outline colour, faded unless both
    // tasks are active.
    QColor relationColor(KPTaskRelationNode *link) const;

    void reloadData();
    void reloadDataDeferred(bool deferred = true);
    // Frames computed again in place (deadline, critical path).
    void refreshData();
    // The setting that stands in for the desktop's increase-contrast option:
    // inactive tasks' outlines at full opacity.
    static const QString increaseContrastKey; // "KPIncreaseContrast"
    void applyProperties();
    bool isReloaded() const { return _reloaded; }
    int reloadCount() const { return _reloadCount; }

    KPGanttTierHolderCell *tierHolder() { return &_tierHolder; }
    KPGanttTimeHolder *timeHolder() { return _tierHolder.timeHolder(); }
    KPGanttHeaderView *headerView() const { return _headerView; }
    double rowHeight() const { return _rowHeight; }
    double headerHeight() const { return _headerHeight; }
    QSizeF canvasBounds();

    // Mouse, menus, cursors and tooltips (KPGanttViewInteraction.cpp).
    // The window's context menus of the empty chart and of a task bar; the
    // link menu ("Edit Link...") is the chart's own.
    void setCanvasMenu(QMenu *menu) { _canvasMenu = menu; }
    QMenu *canvasMenu() const { return _canvasMenu; }
    void setTaskMenu(QMenu *menu) { _taskMenu = menu; }
    QMenu *taskMenu() const { return _taskMenu; }
    QMenu *relationMenu();
    // The menu the last context click showed; none when it showed none.
    QMenu *lastContextMenu() const { return _lastContextMenu; }
    // A context click at a chart point: links first when links, then a
    // bar (selecting its branch), else the empty chart.
    void contextClick(const QPointF &point, const QPoint &globalPoint, bool links);
    // Opens the task sheet on the predecessors of the link the item shows;
    // other items are ignored.
    void editLink(QAction *item);
    // Sent on a double click outside the rows; the window sets none.
    void setDoubleAction(std::function<void(KPGanttView *)> action)
    {
        _doubleAction = std::move(action);
    }
    // Opens the task sheet of the selection at a section; set by the window.
    void setTaskSheetOpener(std::function<void(const QString &section)> opener)
    {
        _taskSheetOpener = std::move(opener);
    }
    // The drag zone whose cursor shows over a chart point (a deadline mark
    // shows the move cursor, as Move); None where the arrow shows.
    KPDragGanttTool::Zone cursorZoneAt(const QPointF &point);
    // The tooltip of the bar area under a chart point; empty elsewhere.
    QString toolTipAt(const QPointF &point);
    KPDragGanttTool *dragTool() { return &_dragTool; }
    // Opens the scale popover under the sender (the chart without one), at
    // the rectangle of the sender given (a click's point), else below the
    // whole sender; nothing while it is shown. It is made anew for every
    // opening.
    void showScaleInspector(QWidget *sender = nullptr, const QRect &at = {});
    KPGanttScaleController *scaleController() const { return _scaleController; }
    // Whether a press waits to become a drag (held 0.5 s or moved).
    bool isPressPending() const { return _pressPending; }

    // Draws the chart's content (rows, bars, links) in content coordinates;
    // printing draws every bar, not only those near the visible area.
    void drawChart(
        QPainter *painter, const QRectF &dirty, const QRectF &visible, bool printing = false);
    void drawHeader(QPainter *painter, const QRectF &bounds, const QRectF &exposed);

    // Printing (KPGanttViewPrinting.cpp). The print layout sets the flag
    // while it renders the chart; cleared while the chart has no parent, the
    // chart lets go of its document.
    void setNeededForPrinting(bool needed);
    bool neededForPrinting() const { return _neededForPrinting; }
    // The chart's frame: its content, at least the visible area.
    QRectF chartBounds() const;
    // The printed chart is the header above the chart's bounds; a page in
    // those coordinates is drawn with its top-left corner at the painter's
    // origin.
    QSizeF printedSize();
    void drawPrintedPage(QPainter *painter, const QRectF &page);
    // The whole printed chart as one picture.
    QImage renderImage();

    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfNodeAttach(KPNode *node) override;
    void notifiedOfNodeDetach(KPNode *node) override;
    void notifiedOfTaskNodeChange(KPNode *task, const QString &key) override;
    void notifiedOfTaskRelationNodeChange(KPNode *relation, const QString &key) override;
    void notifiedOfProjectNodeChange(KPNode *project, const QString &key) override;
    void notifiedOfCalendarNodeChange(KPNode *calendar, const QString &key) override;
    void notifiedOfWeekDayNodeChange(KPNode *weekDay, const QString &key) override;
    void notifiedOfWorkingTimeNodeChange(KPNode *workingTime, const QString &key) override;
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // The page background's look, from the document's style at every reload.
    struct PageStyle
    {
        unsigned gridStyle = 3;
        QColor gridColor = Qt::lightGray;
        QColor todayColor = Qt::red;
        QColor noWorkColor1 = QColor(0, 0, 255, 77);
        QColor noWorkColor2 = Qt::white;
        QColor workColor1 = Qt::white;
        QColor workColor2 = Qt::white;
        int workFillType = 0;
        int noWorkFillType = 0;
        bool showToday = true;
        bool operator==(const PageStyle &) const = default;
    };
    // One interval of the bottom tier across the painted columns: where it
    // stands and whether the calendar has working time in it (always, past
    // the frame's width).
    struct PageColumn
    {
        double x1 = 0;
        double x2 = 0;
        bool working = true;
        bool operator==(const PageColumn &) const = default;
    };
    std::vector<PageColumn> pageColumns(const QRectF &rect, double frameWidth);
    void invalidateCells();
    void makeCells();
    void makeLinkBlocks();
    bool cellsMatchRows();
    // Whether the row's cell has its row's task and the link cells from link
    // on its links, in order; link moves past them.
    bool rowMatches(size_t row, size_t &link) const;
    void renewCells();
    void prepareCell(KPGanttTaskBarCell *cell);
    void forgetPredecessors();
    // A change of node was heard: what the chart keeps of its row, or of
    // every row unless node is a branch or a task, is stale.
    void heardChangeOf(KPNode *node);
    void drawRelations(QPainter *painter, const QRectF &links, bool printing);
    void updatePropertiesForBarCell(KPGanttTaskBarCell *cell);
    void adjustFrame();
    void restoreScale();
    void timeHolderDidChange();
    void drawPageBackground(QPainter *painter, const QRectF &rect);
    void paintPageBackground(QPainter *painter, const QRectF &rect, double frameWidth,
        const std::vector<PageColumn> &columns);
    bool drawTiledBackground(QPainter *painter, const QRectF &rect, double frameWidth);
    int backgroundPeriod(int pixelRatio) const;
    QPoint scrollOffset() const;
    QRectF visibleRect() const;
    void scrollToX(double x);
    bool toggleSwitch(const QString &command);
    // The document style seen as a task style: the chart's switches for
    // names on the bars are kept there, for every task alike.
    std::shared_ptr<PMTaskStyle> documentTaskStyle() const;
    QPointF chartPoint(const QMouseEvent *event) const;
    bool taskHiddenAtRow(int row);
    QRectF barInChart(int row);
    void selectBranch(KPBranchNode *branch);
    void leftPress(const QPointF &point, Qt::KeyboardModifiers modifiers);
    void beginDrag();
    // Scrolls toward a pointer that left the visible area while dragging.
    void autoscroll(const QPointF &viewportPoint);
    void popUp(QMenu *menu, const QPoint &globalPoint);

    QPointer<KPDocumentNode> _documentNode;
    QPointer<KPLayoutContext> _context;
    KPGanttHeaderView *_headerView = nullptr;
    KPGanttTierHolderCell _tierHolder;
    std::optional<QList<KPBranchNode *>> _objectsCache;
    std::vector<std::unique_ptr<KPGanttTaskBarCell>> _taskCells;
    bool _increaseContrast = false;
    // A cell for every link of every row's task; whether a successor is
    // hidden is a costly style read, asked only by relationCells().
    std::vector<std::unique_ptr<KPGanttTaskRelationCell>> _linkCells;
    std::vector<int> _linkRows; // each link cell's successor row
    std::optional<std::vector<KPGanttTaskRelationCell *>> _relationCells;
    // Links' predecessors, kept across reloads until a link or node changes:
    // finding one by its id is costly.
    QHash<KPTaskRelationNode *, KPTaskNode *> _predecessors;
    int _predecessorsGeneration = 0;
    int _linkBlocksGeneration = 0;
    std::vector<KPTaskNode *> _rowTasks; // each row's task when its cell was made
    QHash<KPTaskNode *, KPGanttTaskBarCell *> _cellsByTask;
    QHash<const KPGanttTaskBarCell *, int> _rowsByCell;
    bool _cellsMade = false;
    // The link cells by rows, in blocks of rows: a link is listed in every
    // block from its upper bar's row to its lower bar's, so drawing asks only
    // the links that can cross the painted rows. Made on the first drawing
    // after a reload.
    std::vector<std::vector<int>> _linkBlocks;
    std::vector<int> _linkFirstBlock;
    bool _linkBlocksMade = false;
    // The tallest bar of the cells styled since the chart was made.
    double _tallestBar = 14;
    QTimer _reloadTimer;
    bool _reloaded = false;
    int _reloadCount = 0;
    std::optional<QNDateTime> _requestedTime;
    QSizeF _canvas;
    bool _canvasKnown = false; // _canvas holds the chart's canvas bounds
    // What each row's width bound reads, kept across reloads for the rows
    // whose branch and task announced no change: a moved bar moves a few
    // rows, and reading every row's dates is most of a reload.
    struct RowWidth
    {
        KPGanttTaskBarCell::WidthInputs inputs;
        double measured = -1; // the measured width at the start below, or none
        qint64 measuredStart = 0;
    };
    // What the kept values hold for: the scale, the bars' snapping and the font.
    struct RowWidthsKey
    {
        double pixelsPerSecond = 0;
        QString span;
        double fontSize = 0;
        double rowHeight = 0;
        bool operator==(const RowWidthsKey &) const = default;
    };
    std::vector<RowWidth> _rowWidths;
    RowWidthsKey _rowWidthsKey;
    // Every change heard since the canvas was last found was announced by
    // a branch or a task of _changedNodes.
    bool _rowsKept = false;
    QSet<const KPNode *> _changedNodes;
    KPDragGanttTool _dragTool { this };
    QTimer _holdTimer;
    bool _pressPending = false;
    bool _neededForPrinting = false;
    QPointF _pressPoint;
    QPointer<QMenu> _canvasMenu;
    QPointer<QMenu> _taskMenu;
    QMenu *_relationMenu = nullptr;
    QPointer<QMenu> _lastContextMenu;
    QPointer<KPTaskRelationNode> _menuLink;
    QPointer<KPGanttScaleController> _scaleController;
    std::function<void(KPGanttView *)> _doubleAction;
    std::function<void(const QString &)> _taskSheetOpener;

    // The page background repeats down the rows below the first few and
    // above the last: one band of it, drawn for the screen's columns, is
    // copied down the screen instead of filling and stroking every row.
    // Everything the tile shows is drawn from what its key holds, so a
    // reload that moves bars keeps it and a change of scale, style, calendar
    // or columns draws it again.
    struct BackgroundTileKey
    {
        QRect columns; // content x range and the band's first row and height
        int frameWidth = 0;
        int pixelRatio = 0;
        double todayX = 0;
        double rowHeight = 0;
        int renderHints = 0;
        PageStyle style;
        std::vector<PageColumn> intervals;
        bool operator==(const BackgroundTileKey &) const = default;
    };
    BackgroundTileKey _tileKey;
    QImage _tile;

    // Drawing data, from the document at every reload.
    PageStyle _page;
    double _rowHeight = 20;
    double _headerHeight = 28;
    int _baseFontSize = 11;
};
