#pragma once

#include "foundation/QNBroadcaster.h"
#include "layout/KPLayoutCell.h"
#include "model/KPNodeObserving.h"
#include "model/KPSelection.h"
#include "properties/PMContext.h"

#include <QBrush>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QTransform>
#include <vector>

class QImage;
class QPainter;
#include <functional>
#include <memory>
#include <optional>

class KPBranchCell;
class KPBranchGroupCell;
class KPBranchStyleValues;
class KPBranchNode;
class KPTextCell;
class KPTimelineCell;
class KPDocumentNode;
class KPMapInteraction;
class KPFilterNode;
class PMBranchStyle;
struct KPMouseEvent;
class PMDocumentStyle;
class PMStyle;
class PMReference;
class PMStorage;

// The notices a layout context sends to its view and other listeners; a
// listener derives from those it wants.
namespace KPLayoutContextObserving {
struct DidInit : virtual QNBroadcastObserver
{
    virtual void notifiedOfLayoutContextDidInit(KPLayoutContext *context) = 0;
};
struct WillInvalidate : virtual QNBroadcastObserver
{
    virtual void notifiedOfLayoutContextWillInvalidate(KPLayoutContext *context) = 0;
};
struct DidLayout : virtual QNBroadcastObserver
{
    virtual void notifiedOfLayoutContextDidLayout(KPLayoutContext *context) = 0;
};
// The old selection; then the new one.
struct WillChangeSelection : virtual QNBroadcastObserver
{
    virtual void notifiedOfLayoutContextWillChangeSelection(
        KPLayoutContext *context, const KPSelection::Ptr &selection)
        = 0;
};
struct DidChangeSelection : virtual QNBroadcastObserver
{
    virtual void notifiedOfLayoutContextDidChangeSelection(
        KPLayoutContext *context, const KPSelection::Ptr &selection)
        = 0;
};
// The highlights before and after the change.
struct WillChangeHighlights : virtual QNBroadcastObserver
{
    virtual void notifiedOfLayoutContextWillChangeHighlights(
        KPLayoutContext *context, const KPSelection::Ptr &highlights)
        = 0;
};
struct DidChangeHighlights : virtual QNBroadcastObserver
{
    virtual void notifiedOfLayoutContextDidChangeHighlights(
        KPLayoutContext *context, const KPSelection::Ptr &highlights)
        = 0;
};
// The filter before the change, and the filter after it.
struct WillChangeFilter : virtual QNBroadcastObserver
{
    virtual void notifiedOfLayoutContextWillChangeFilter(
        KPLayoutContext *context, KPFilterNode *filter)
        = 0;
};
struct DidChangeFilter : virtual QNBroadcastObserver
{
    virtual void notifiedOfLayoutContextDidChangeFilter(
        KPLayoutContext *context, KPFilterNode *filter)
        = 0;
};
} // namespace KPLayoutContextObserving

// Where a point P lies around a reference point R: 1 when P is right of and
// below R, 2 right and above, 3 left and above, 0 otherwise (also on an axis).
int KPQuadrant(double x, double y, double rx, double ry);

// What the context asks of the view that shows it.
class KPDocumentViewing
{
public:
    virtual ~KPDocumentViewing() = default;
    // Canvas to view coordinates (both y-up); none: the identity.
    virtual std::optional<QTransform> documentViewTransform() const = 0;
    // Something drawn changed without a new layout.
    virtual void setNeedsDisplay() { }
    // Whether the view takes the keys: it has the focus of the active window.
    virtual bool isFirstResponderOfKeyWindow() const { return false; }
    // The part of the view its scroll view shows, in view coordinates; none
    // when all of it shows.
    virtual std::optional<QRectF> documentVisibleRect() const { return std::nullopt; }
};

// Where the canvas sizing learns the main screen's size; tests give their own.
class KPScreenSource
{
public:
    virtual ~KPScreenSource() = default;
    // The main screen's frame size; empty without a screen.
    virtual QSizeF mainScreenSize() const;
    static KPScreenSource &system();
};

// Everything one view needs to show a document as a map: the cells built from
// the nodes in four layers (branches, floating objects, connections,
// selection), their lazy layout, the canvas and the view transforms.
//
//     KPLayoutContext context(document, KPLayoutContext::MindMap);
//     context.performLayoutIfNeeded();
//     QRectF all = context.cellsBounds();
//     ...
//     context.invalidate();
//
// Reloads and layout passes asked for within one turn of the run loop are
// done once, on the next turn. The context resolves styles for its own layout
// tag and answers topic cells to style expressions that read measured sizes.
// invalidate() tears it down; the destructor does it when nobody did. Main
// thread only.
class KPLayoutContext : public QObject,
                        public PMContext,
                        public KPNodeObserving::BranchNodeChange,
                        public KPNodeObserving::DocumentNodeChange,
                        public KPNodeObserving::PropertyNodeDidChange,
                        public KPNodeObserving::NodeDetach,
                        public KPNodeObserving::TaskNodeChange,
                        public KPNodeObserving::ReferenceNodeChange,
                        public KPNodeObserving::PictureNodeChange,
                        public KPNodeObserving::CommentNodeChange,
                        public KPNodeObserving::ConnectionNodeChange,
                        public KPNodeObserving::FilterNodeChange
{
    Q_OBJECT

public:
    enum LayoutTag : qint32 {
        MindMap = 0,
        TopDown = 1,
        LeftRight = 2,
        Timeline = 4,
        TopDownRight = 5,
        RightLeft = 6,
        Outline = 100,
        Gantt = 200,
        Kanban = 400,
        Yearwheel = 500,
    };

    KPLayoutContext(KPDocumentNode *document, qint32 layoutTag, QNBroadcastObserver *view = nullptr,
        KPScreenSource *screen = nullptr);
    ~KPLayoutContext() override;

    // Lets go of the document and every cell; runs once, from the owner, the
    // destructor, or when the document node itself goes.
    void invalidate();
    bool isValid() const { return !_invalidated; }
    void cellWillInvalidate(KPLayoutCell *cell);

    KPDocumentNode *document() const;
    QNBroadcastObserver *view() const { return _view; }
    KPDocumentViewing *documentView() const { return _documentView; }
    void addObserver(QNBroadcastObserver *observer);
    void removeObserver(QNBroadcastObserver *observer);

    bool isMapViewLayout() const;
    // Whether the view shows this context to a user typing into it; never
    // for a document shown read-only as an older version.
    bool hasKeyFocus() const;
    bool hasNonClassicLayout() const { return !isMapViewLayout(); }
    // Whether the context builds and lays out cells itself: the map layouts
    // and the timeline.
    bool buildsCells() const { return isMapViewLayout() || isTimelineLayout(); }
    // The timeline layout's one cell in the branch layer; null before the
    // first reload and in every other layout (KPLayoutContextTimeline.cpp).
    KPTimelineCell *timelineCell() const { return _timelineCell; }
    bool isMindMapLayout() const { return layoutTag() == MindMap; }
    bool isTopDownLayout() const { return layoutTag() == TopDown; }
    bool isLeftRightLayout() const { return layoutTag() == LeftRight; }
    bool isTopDownRightLayout() const { return layoutTag() == TopDownRight; }
    bool isRightLeftLayout() const { return layoutTag() == RightLeft; }
    bool isTimelineLayout() const { return layoutTag() == Timeline; }
    bool isOutlineLayout() const { return layoutTag() == Outline; }
    bool isGanttLayout() const { return layoutTag() == Gantt; }

    bool isCompactLayout();
    void setCompactLayout(bool compact);
    bool isWindowsCompatibleLayout() const { return _windowsCompatible; }
    void setWindowsCompatibleLayout(bool value) { _windowsCompatible = value; }
    bool showSpelling() const { return _showSpelling; }
    void setShowSpelling(bool value) { _showSpelling = value; }
    // Text cells that check spelling hear through their context of words
    // the user ignores: one registration for the whole map
    // (KPLayoutContextSpelling.cpp).
    void addSpellingCell(KPTextCell *cell);
    void removeSpellingCell(KPTextCell *cell);
    // Asks the view to draw again.
    void setNeedsDisplay();

    // Styles and the node-to-cell registry.
    PMDocumentStyle &documentStyle();
    std::shared_ptr<PMStyle> styleForNode(KPNode *node);
    std::shared_ptr<PMBranchStyle> styleForBranch(KPNode *node);
    // The values of a branch's style that the layout (KPBranchStyleValues)
    // or the drawing (KPBranchAppearance) reads, read through the facade
    // given for it, or its level's when they cannot differ (see
    // KPBranchStyleValues).
    template <class Values>
    std::shared_ptr<const Values> levelValuesForBranch(KPNode *node, const PMBranchStyle &style);
    // The document settings every topic reads, once per generation.
    struct DocumentLayoutValues
    {
        bool wordWrap;
        qint64 branchNumbering;
        bool compact;
        bool custom;
        float gapVertical;
        float gapHorizontal;
    };
    const DocumentLayoutValues &documentLayoutValues();
    // Runs a write of the node's own values (the side the first layout gives
    // a main branch) that leaves every other topic's values standing.
    void writeOwnValuesOfNode(KPNode *node, const std::function<void()> &write);
    // Moves on with every layout pass, every value written to any property and
    // every change notice: values handed out under another number are stale.
    quint64 styleValuesGeneration();
    // The groups of the style parts that hold some node's own values (the
    // level groups and the document's left out), for the current generation.
    const QSet<QString> &styleValuesGroups();
    void setCellForNode(KPLayoutCell *cell, KPNode *node);
    KPLayoutCell *cellForNode(KPNode *node) const;
    KPBranchGroupCell *branchGroupCellForNode(KPNode *node) const;
    KPBranchCell *branchCellForNode(KPNode *node) const;
    QObject *contextObjectForNode(PMContextNode *node, PMReference *ref) override;
    // Where a view keeps objects of its own that answer getter-backed
    // properties of a node (the Gantt chart's bar cells); none by default.
    using ContextObjectSource = std::function<QObject *(PMContextNode *, PMReference *)>;
    void setContextObjectSource(ContextObjectSource source)
    {
        _contextObjectSource = std::move(source);
    }

    // The view's selection and its highlights (a hovered connection, filter
    // matches), never null: a null one sets the empty selection. Setting
    // another selection object sends the will/did notices
    // (KPLayoutContextChanges.cpp).
    const KPSelection::Ptr &selection() const { return _selection; }
    void setSelection(KPSelection::Ptr selection);
    const KPSelection::Ptr &highlights() const { return _highlights; }
    void setHighlights(KPSelection::Ptr highlights);

    // Filter, focus and detail level (KPLayoutContextFilter.cpp). The filter
    // hides every branch without a match in its subtree; a filter that tests
    // nothing shows the branches by their stored filter-visible flags.
    KPFilterNode *filter() const { return _filter.get(); }
    void setFilter(const std::shared_ptr<KPFilterNode> &filter);
    // Recomputes the hidden and matched branches and marks the branches for
    // reload; the next layout pass rebuilds them.
    void performFilter();
    bool isBranchHidden(KPNode *branch) const;
    bool isBranchMatched(KPNode *branch) const;
    // Copies of the sets; none when there is no set.
    using NodeSet = QSet<KPNode *>;
    std::optional<NodeSet> filterHiddenNodes() const { return _filterHiddenNodes; }
    std::optional<NodeSet> filterMatchedNodes() const { return _filterMatchedNodes; }
    void setFilterHiddenNodes(const std::optional<NodeSet> &nodes) { _filterHiddenNodes = nodes; }
    void setFilterMatchedNodes(const std::optional<NodeSet> &nodes) { _filterMatchedNodes = nodes; }
    void setFilterHiddenBranches(const std::optional<QList<KPBranchNode *>> &branches);
    // Marks each branch filter-visible when it or a branch below it carries
    // the icon, else not; answers whether any of them does. Nothing in the
    // program asks it: the document filters by icon itself.
    bool performFilterIconForNodes(const QString &icon, const QList<KPBranchNode *> &branches);
    void setFilterMatchedBranches(const std::optional<QList<KPBranchNode *>> &branches);
    // The document's focused branch; only its subtree is drawn.
    KPBranchNode *focusedBranch() const;
    void setFocusedBranch(KPBranchNode *branch);
    // A picture of one branch focuses it in its own context only: the
    // document's focus, which every window shows, stays as the user left it.
    void setOwnFocusedBranch(KPBranchNode *branch);
    // True for nodes that are not branches and when nothing is focused.
    bool inFocus(KPNode *node) const;
    // Percent, clamped to 50...400; below 1 the last scale (first 200).
    // Selects one topic.
    void setFocusModeWithScale(qint32 scale);
    void leaveFocusMode() { _focusMode = false; }
    // Focus mode keeps a topic selected at all times.
    bool focusMode() const { return _focusMode; }
    qint32 focusModeScale() const { return _focusModeScale; }
    // Collapses the focused branch, else every root branch, below the level
    // (1: the branch with its children collapsed); 0 expands everything.
    void setDetailLevel(qint32 level);
    void setDetailLevelForBranch(qint32 level, KPBranchNode *branch);

    // The layers.
    KPLayoutGroupCell *branchLayer() const { return _branchLayer.get(); }
    KPLayoutGroupCell *floatingLayer() const { return _floatingLayer.get(); }
    KPLayoutGroupCell *connectionLayer() const { return _connectionLayer.get(); }
    KPLayoutGroupCell *selectionLayer() const { return _selectionLayer.get(); }

    // Reload and layout.
    void reloadBranches();
    void dropCellsOfRemovedBranches();
    void reloadTimelineView();
    // The timeline's cells in drawing order, only those meeting the rectangle
    // when one is given; hit: only the cells that can be clicked.
    std::vector<KPLayoutCell *> timelineStack(const QRectF *meeting, bool hit = false);
    void reloadFloatings();
    void reloadConnections();
    void reloadSelection();
    void postReloadBranches();
    void postReloadFloatings();
    void postReloadConnections();
    void postReloadSelection();
    void invalidateAll();
    void postReload();
    void postPerformLayout();
    void performLayout();
    bool needsLayout() const;
    void performLayoutIfNeeded();
    void layoutGroupDidLayout(KPLayoutGroupCell *group);
    // How many layout passes ran; what tests and benchmarks count.
    quint64 layoutPassCount() const { return _layoutPasses; }
    // A pass that measures at least this many titles shapes them on worker
    // threads first; 0 never does. The frames are the same either way. Below
    // the default the threads' start and their fonts cost about what they
    // save on a busy machine.
    static constexpr qsizetype defaultWorkerThreadTitles = 10000;
    void setWorkerThreadTitles(qsizetype fewest) { _workerThreadTitles = fewest; }

    // Canvas.
    // Where a new floating object goes so that it hides nothing: the frame,
    // when it covers any obstacle widened by the gap, moved just past them to
    // the nearest corner. A frame of no size is a point.
    static QRectF frameOutside(QRectF frame, const QList<QRectF> &obstacles, double gap = 20);
    // The offset a new floating picture keeps, from the middle of its target
    // topic or, without one, on the canvas, so that it covers no topic.
    QPointF floatingOffsetClearOfTopics(QPointF offset, QSizeF size, KPNode *target);
    QRectF cellsBounds();
    void autosizeCanvas();
    QRectF canvasBounds() const { return _canvasBounds; }
    void disableCanvasAutosize() { ++_canvasAutosizeDisableCount; }
    void enableCanvasAutosize();
    bool isDisabledCanvasAutosize() const { return _canvasAutosizeDisableCount > 0; }

    // Drawing. The draw stack holds every cell to paint, back to front; the
    // hit stack the cells that can be hit.
    enum DrawMask : qint32 {
        DrawPageBackground = 0x01,
        DrawFloatingPictures = 0x02,
        DrawBranchConnections = 0x04,
        DrawAttachmentMarks = 0x08,
        DrawNoteMarks = 0x10,
        DrawSelection = 0x20,
        DrawFloatingComments = 0x40,
        DrawEverything = 0x7FFFFFFF,
    };
    qint32 drawMask() const { return _drawMask; }
    void setDrawMask(qint32 mask);
    const std::vector<KPLayoutCell *> &drawStack();
    const std::vector<KPLayoutCell *> &hitStack();
    void reloadStacks();
    void invalidateDrawStack();
    // Draws the cells that meet the canvas rectangle into the painter, which
    // is set up for canvas coordinates (y up).
    void drawRect(QPainter &painter, const QRectF &rect);
    // The same background over the rectangle, and only the cells that meet
    // the part of it: inside that part the drawing is drawRect's.
    void drawRect(QPainter &painter, const QRectF &rect, const QRectF &cellsMeeting);
    // Draws into the view while it paints: the painter is set up for view
    // coordinates (y up) and only the cells that meet the exposed rectangle
    // (view coordinates) are drawn. A context without a view has no display.
    void display(QPainter &painter, const QRectF &exposed);
    void drawBackgroundInRect(QPainter &painter, const QRectF &rect);
    // Sets the painter up for canvas coordinates — the one place where y is
    // turned to point up — and draws the canvas rectangle into the image.
    // Cells place themselves through the view's transform, so a context a
    // view shows draws them where the view has them, mostly outside the
    // image: picture a context of its own, or grab the view.
    void drawIntoImage(QImage &image, const QRectF &rect);
    QRectF visibleCellsBounds();
    bool fixAntialiasing() const { return _fixAntialiasing; }
    void setFixAntialiasing(bool value) { _fixAntialiasing = value; }

    // Hit testing; points are in view coordinates and the front-most cell wins.
    KPTextCell *textCellAtPoint(QPointF point);
    KPBranchCell *branchCellAtPoint(QPointF point, const std::vector<KPLayoutCell *> &skip = {});
    KPBranchNode *branchNodeAtPoint(QPointF point);
    KPNode *nodeAtPoint(QPointF point);
    // Keyboard navigation: the nearest object in a direction, y up.
    struct Neighbour
    {
        KPLayoutCell *object;
        QRectF rect;
    };
    struct Transitions
    {
        std::vector<Neighbour> top, bottom, right, left;
    };
    const Transitions &transitionsForCell(KPLayoutCell *cell);
    KPLayoutCell *cellAboveCell(KPLayoutCell *cell);
    KPLayoutCell *cellBelowCell(KPLayoutCell *cell);
    KPLayoutCell *cellOnLeft(KPLayoutCell *cell);
    KPLayoutCell *cellOnRight(KPLayoutCell *cell);
    void setSourceBranch(KPBranchNode *branch) { _sourceBranch = branch; }
    KPBranchNode *sourceBranch() const { return _sourceBranch; }

    // Mouse tracking, driven by the view (KPLayoutContextTracking.cpp). The
    // view sends every press and move here; a cell that takes a press may go
    // on tracking, and then receives the drags, the release and the timeout
    // of its wait, until it stops.
    bool trackMouse(const KPMouseEvent &event);
    void mouseMoved(const KPMouseEvent &event);
    KPLayoutCell *cellUnderMouse() const { return _cellUnderMouse; }
    // A cell waits for the next drag or release of the mouse, at most the
    // given time; without either it is sent mouseTrackingTimedOut().
    void beginMouseTracking(KPLayoutCell *cell, int milliseconds);
    void endMouseTracking(KPLayoutCell *cell);
    KPLayoutCell *trackingCell() const { return _trackingCell; }
    // The topic under which a dragged topic would land, with the child index
    // (-1: after the last); null when no topic would take it.
    KPBranchCell *parentForBranchCell(KPBranchCell *dragged, QPointF point, qint64 *parentIndex);
    KPMapInteraction *interaction() const { return _interaction; }
    void setInteraction(KPMapInteraction *interaction) { _interaction = interaction; }

    // The selection a focus-mode view takes instead of one without a branch.
    KPSelection::Ptr selectionKeepingTopic(const KPSelection::Ptr &selection);

    // View transforms and conversions; a null cell is the canvas.
    const QTransform &transCanvasToView();
    const QTransform &transViewToCanvas();
    void invalidateTransform();
    QPointF convertPointToCell(QPointF point, KPLayoutCell *cell);
    QSizeF convertSizeToCell(QSizeF size, KPLayoutCell *cell);
    QRectF convertRectToCell(const QRectF &rect, KPLayoutCell *cell);
    QPointF convertPointFromCell(QPointF point, KPLayoutCell *cell);
    QSizeF convertSizeFromCell(QSizeF size, KPLayoutCell *cell);
    QRectF convertRectFromCell(const QRectF &rect, KPLayoutCell *cell);

    // Model changes: each reloads, invalidates or posts no more than what it
    // touches (KPLayoutContextChanges.cpp).
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfPropertyNodeDidChangeOldValue(PMReference *ref, KPNode *node,
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override;
    void notifiedOfNodeDetach(KPNode *node) override;
    void notifiedOfTaskNodeChange(KPNode *task, const QString &key) override;
    void notifiedOfReferenceNodeChange(KPReferenceNode *reference, const QString &key) override;
    void notifiedOfPictureNodeChange(KPNode *picture, const QString &key) override;
    void notifiedOfCommentNodeChange(KPNode *comment, const QString &key) override;
    void notifiedOfConnectionNodeChange(KPNode *connection, const QString &key) override;
    void notifiedOfFilterNodeChange(KPNode *filter, const QString &key) override;

private:
    std::unique_ptr<KPLayoutGroupCell> makeLayer();
    void emptyLayer(std::unique_ptr<KPLayoutGroupCell> &layer);
    void postOnce(bool &pending, const QString &key, void (KPLayoutContext::*run)());
    static void invalidateLayerLayouts(std::initializer_list<KPLayoutGroupCell *> layers);
    enum class Direction { Above, Below, Left, Right };
    KPLayoutCell *nearestCell(KPLayoutCell *cell, Direction direction);
    template <class Accept> KPLayoutCell *frontMostHit(QPointF point, Accept &&accept);
    struct Buckets
    {
        std::vector<KPLayoutCell *> boundaries, subtrees, topics;
    };
    void collectSubtreesMeeting(
        KPBranchGroupCell *cell, const QRectF &rect, const KPNode *focused, Buckets &buckets);
    // Announces the filter change around storing the filter and recomputing.
    void changeFilter(const std::shared_ptr<KPFilterNode> &filter);
    // The filter's matches while it hides something in a map layout.
    KPSelection::Ptr matchedHighlights() const;
    bool showsBranchConnections();
    std::vector<KPLayoutCell *> shownConnections(const QRectF *meeting);
    void displayCellsMeeting(QPainter &painter, const QRectF &rect);
    void invalidateCellOfNode(KPNode *node);
    void stopObservingSpelling();
    void mouseTrackingTimedOut();
    // The document's page tile by name from the "Backgrounds" folder, each
    // read once; null when there is none.
    QImage backgroundForName(const QString &name);
    std::vector<KPLayoutCell *> shownFloatings(const QRectF *meeting);
    // KPLayoutContextMeasuring.cpp.
    void measureTitlesAhead();
    void placeFreeTopicsWithoutPosition();

    // Weak: a context never keeps its document alive, and one whose document
    // went finds it null rather than freed.
    QPointer<KPDocumentNode> _document;
    bool _invalidated = false;
    QNBroadcastObserver *_view;
    KPDocumentViewing *_documentView;
    KPScreenSource *_screen;
    std::unique_ptr<QNBroadcaster> _broadcaster = std::make_unique<QNBroadcaster>();
    bool _windowsCompatible = false;
    bool _showSpelling = false;
    QSet<KPLayoutCell *> _spellingCells;
    bool _observingSpelling = false;
    std::shared_ptr<PMDocumentStyle> _documentStyle;
    struct LevelStyleValues
    {
        // A KPBranchStyleValues or a KPBranchAppearance, as the key says.
        std::shared_ptr<const void> values;
        // The keys read for them: a topic holding any of them itself reads its own.
        QList<PMReference *> references;
    };
    // Per branch level and kind of values, for the current generation.
    QHash<qint32, LevelStyleValues> _levelStyleValues;
    // The group names of the style parts, once read.
    std::optional<QSet<QString>> _styleValuesGroups;
    quint64 _styleValuesGeneration = 0;
    quint64 _styleValuesWrites = 0;
    bool _readingStyleValues = false;
    // The node of a write in writeOwnValuesOfNode, and where the values
    // stood when it began.
    KPNode *_ownValuesWriter = nullptr;
    quint64 _ownValuesWrites = 0;
    quint64 _ownValuesGeneration = 0;
    void keepStyleValuesOfOthers(KPBranchGroupCell *writer, const QString &group);
    std::optional<DocumentLayoutValues> _documentLayoutValues;
    quint64 _documentLayoutValuesGeneration = 0;
    void dropStyleValues();
    std::unique_ptr<KPLayoutGroupCell> _branchLayer;
    KPTimelineCell *_timelineCell = nullptr;
    std::unique_ptr<KPLayoutGroupCell> _floatingLayer;
    std::unique_ptr<KPLayoutGroupCell> _connectionLayer;
    std::unique_ptr<KPLayoutGroupCell> _selectionLayer;
    // By node, not by the node's id: hashing a pointer is much cheaper than
    // an id string, and every topic is registered at each full reload.
    QHash<const KPNode *, KPLayoutCell *> _namedCells;
    bool _performLayoutPosted = false;
    bool _reloadPosted = false;
    bool _needsReloadBranches = false;
    bool _needsReloadFloatings = false;
    bool _needsReloadConnections = false;
    bool _needsReloadSelection = false;
    qint32 _canvasAutosizeDisableCount = 0;
    QRectF _canvasBounds;
    std::optional<QTransform> _transCanvasToView;
    std::optional<QTransform> _transViewToCanvas;
    quint64 _layoutPasses = 0;
    qsizetype _workerThreadTitles = defaultWorkerThreadTitles;
    qint32 _drawMask = DrawEverything;
    bool _fixAntialiasing = false;
    std::optional<std::vector<KPLayoutCell *>> _drawStack;
    std::vector<KPLayoutCell *> _hitStack;
    QHash<QString, std::shared_ptr<Transitions>> _transitionsGraph;
    KPBranchNode *_sourceBranch = nullptr;
    KPLayoutCell *_cellUnderMouse = nullptr;
    KPLayoutCell *_trackingCell = nullptr;
    KPMapInteraction *_interaction = nullptr;
    ContextObjectSource _contextObjectSource;
    KPSelection::Ptr _selection = KPSelection::selection();
    KPSelection::Ptr _highlights = KPSelection::selection();
    bool _focusMode = false;
    std::optional<QString> _ownFocusId;
    std::optional<QBrush> _currentTilePattern;
    QHash<QString, QImage> _cachedTile;
    std::shared_ptr<KPFilterNode> _filter;
    std::optional<NodeSet> _filterHiddenNodes;
    std::optional<NodeSet> _filterMatchedNodes;
    qint32 _focusModeScale = 0;
};
