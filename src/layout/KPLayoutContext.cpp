#include "layout/KPLayoutContext.h"

#include "foundation/graphics/NSImageEx.h"
#include "layout/KPBranchAppearance.h"
#include "layout/KPBranchBoundaryCell.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPBranchStyleValues.h"
#include "layout/KPInfoCell.h"
#include "layout/KPSelectionCell.h"
#include "layout/KPTimelineCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "platform/RunLoop.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>

namespace layoutcontext_cpp {

const QString reloadKey = QStringLiteral("doReload");
const QString layoutKey = QStringLiteral("_delayedLayout");

// The canvas grows with a margin of 400 and shrinks only when it is more than
// 1600 too large, so the scrollable area does not change with every edit.
double canvasExtent(double current, double needed)
{
    if (needed > current)
        return needed + 400;
    if (current > needed + 1600)
        return needed + 1200;
    return current;
}

// Rounded outwards to whole units; empty stays empty.
QRectF integralRect(const QRectF &rect)
{
    if (rect.isEmpty())
        return {};
    const double left = std::floor(rect.left());
    const double bottom = std::floor(rect.top());
    return QRectF(left, bottom, std::ceil(rect.right()) - left, std::ceil(rect.bottom()) - bottom);
}

} // namespace layoutcontext_cpp

using namespace layoutcontext_cpp;

QSizeF KPScreenSource::mainScreenSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->geometry().size()) : QSizeF();
}

KPScreenSource &KPScreenSource::system()
{
    static KPScreenSource source;
    return source;
}

KPLayoutContext::KPLayoutContext(
    KPDocumentNode *document, qint32 layoutTag, QNBroadcastObserver *view, KPScreenSource *screen)
    : PMContext(document)
    , _document(document)
    , _view(view)
    , _documentView(dynamic_cast<KPDocumentViewing *>(view))
    , _screen(screen ? screen : &KPScreenSource::system())
{
    ZT_ASSERT_PARAM(document);
    // The document's own resolver learns its layout now: until then it reads
    // no layout part, and a value stored here for that layout (the side of a
    // main branch) would read back through the node as unset.
    document->documentLayout();
    setLayoutTag(layoutTag);
    document->addToObservers(this);
    // A document node that goes while the context still shows it tears the
    // context down, so that no cell keeps naming one of its freed nodes.
    connect(document, &QObject::destroyed, this, &KPLayoutContext::invalidate);
    if (view)
        _broadcaster->addObserver(view);
    postReloadBranches();
    _broadcaster->send(&KPLayoutContextObserving::DidInit::notifiedOfLayoutContextDidInit, this);
}

KPDocumentNode *KPLayoutContext::document() const
{
    return _document;
}

KPLayoutContext::~KPLayoutContext()
{
    invalidate();
}

void KPLayoutContext::invalidate()
{
    if (_invalidated)
        return;
    _invalidated = true;
    if (_document)
        _document->removeFromObservers(this);
    setDocumentNode(nullptr);
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    stopObservingSpelling();
    _reloadPosted = false;
    _performLayoutPosted = false;
    _broadcaster->send(
        &KPLayoutContextObserving::WillInvalidate::notifiedOfLayoutContextWillInvalidate, this);
    _broadcaster.reset();
    _documentView = nullptr;
    for (auto *layer : { _branchLayer.get(), _floatingLayer.get(), _connectionLayer.get(),
             _selectionLayer.get() }) {
        if (layer)
            layer->invalidate();
    }
    const auto remaining = _namedCells.values();
    for (KPLayoutCell *cell : remaining)
        cell->invalidate();
    _namedCells.clear();
    invalidateDrawStack();
    _currentTilePattern.reset();
    _cachedTile.clear();
    _document = nullptr;
}

void KPLayoutContext::cellWillInvalidate(KPLayoutCell *cell)
{
    if (_drawStack)
        invalidateDrawStack();
    if (cell == _cellUnderMouse)
        _cellUnderMouse = nullptr;
    if (_timelineCell && cell == static_cast<KPLayoutCell *>(_timelineCell))
        _timelineCell = nullptr;
    _spellingCells.remove(cell);
    endMouseTracking(cell);
    if (!cell->node())
        return;
    const auto found = _namedCells.constFind(cell->node());
    if (found != _namedCells.cend() && found.value() == cell)
        _namedCells.erase(found);
}

void KPLayoutContext::addObserver(QNBroadcastObserver *observer)
{
    if (_broadcaster)
        _broadcaster->addObserver(observer);
}

void KPLayoutContext::removeObserver(QNBroadcastObserver *observer)
{
    if (_broadcaster)
        _broadcaster->removeObserver(observer);
}

bool KPLayoutContext::hasKeyFocus() const
{
    if (KPDocumentNode *node = document(); node && node->viewing())
        return false;
    return _documentView && _documentView->isFirstResponderOfKeyWindow();
}

bool KPLayoutContext::isMapViewLayout() const
{
    switch (layoutTag()) {
    case MindMap:
    case TopDown:
    case LeftRight:
    case TopDownRight:
    case RightLeft:
        return true;
    default:
        return false;
    }
}

bool KPLayoutContext::isCompactLayout()
{
    return documentLayoutValues().compact;
}

void KPLayoutContext::setCompactLayout(bool compact)
{
    if (compact == isCompactLayout())
        return;
    documentStyle().setDocumentLayoutCompact(compact);
    invalidateAll();
}

PMDocumentStyle &KPLayoutContext::documentStyle()
{
    if (!_documentStyle)
        _documentStyle = PMStyle::styleWithContext<PMDocumentStyle>(this, documentNode());
    return *_documentStyle;
}

std::shared_ptr<PMStyle> KPLayoutContext::styleForNode(KPNode *node)
{
    return PMStyle::styleWithContext(this, node);
}

quint64 KPLayoutContext::styleValuesGeneration()
{
    if (_styleValuesWrites != PMProperty::valueWrites())
        dropStyleValues();
    return _styleValuesGeneration;
}

const KPLayoutContext::DocumentLayoutValues &KPLayoutContext::documentLayoutValues()
{
    const quint64 generation = styleValuesGeneration();
    if (!_documentLayoutValues || _documentLayoutValuesGeneration != generation) {
        const PMDocumentStyle &style = documentStyle();
        _documentLayoutValues = DocumentLayoutValues { style.documentWordWrap(),
            style.documentBranchNumbering(), style.documentLayoutCompact(),
            style.documentLayoutCustom(), style.documentGapVertical(),
            style.documentGapHorizontal() };
        _documentLayoutValuesGeneration = styleValuesGeneration();
    }
    return *_documentLayoutValues;
}

void KPLayoutContext::writeOwnValuesOfNode(KPNode *node, const std::function<void()> &write)
{
    // Storing the sides of a thousand main branches dropped every topic's
    // values a thousand times, and the first layout read them all twice.
    // The change notice, when it comes, keeps the others' values.
    styleValuesGeneration();
    _ownValuesWriter = node;
    _ownValuesWrites = _styleValuesWrites;
    _ownValuesGeneration = _styleValuesGeneration;
    const auto done = qScopeGuard([this] { _ownValuesWriter = nullptr; });
    write();
}

void KPLayoutContext::keepStyleValuesOfOthers(KPBranchGroupCell *writer, const QString &group)
{
    writer->forgetStyleValues();
    if (_styleValuesGroups && !group.isEmpty())
        _styleValuesGroups->insert(group);
    // The writes are taken as seen at once, before the branch arranges
    // itself anew and asks for values, but only when nothing else dropped
    // the values since the write began.
    if (_styleValuesWrites == _ownValuesWrites && _styleValuesGeneration == _ownValuesGeneration)
        _styleValuesWrites = PMProperty::valueWrites();
}

void KPLayoutContext::dropStyleValues()
{
    ++_styleValuesGeneration;
    _styleValuesWrites = PMProperty::valueWrites();
    _levelStyleValues.clear();
    _styleValuesGroups.reset();
}

namespace {

template <class Values>
constexpr qint32 levelValuesKind();
template <>
constexpr qint32 levelValuesKind<KPBranchStyleValues>() { return 0; }
template <>
constexpr qint32 levelValuesKind<KPBranchAppearance>() { return 1; }

} // namespace

const QSet<QString> &KPLayoutContext::styleValuesGroups()
{
    styleValuesGeneration();
    if (!_styleValuesGroups) {
        _styleValuesGroups.emplace();
        for (const qint32 location : { PMLocationCommonStyle, PMLocationLayoutStyle,
                 PMLocationUserStyle, PMLocationSharedStyle }) {
            const auto part = documentNode() ? documentNode()->documentStylePart(location, layoutTag())
                                             : nullptr;
            if (!part)
                continue;
            for (const QString &group : part->groups())
                _styleValuesGroups->insert(group);
        }
        // The level groups and the document's are every topic's.
        _styleValuesGroups->remove(documentGroup());
        for (qint64 level = LevelCanvas; level <= LevelSubSubSubBranch; ++level)
            _styleValuesGroups->remove(Level(level));
    }
    return *_styleValuesGroups;
}

template <class Values>
std::shared_ptr<const Values> KPLayoutContext::levelValuesForBranch(
    KPNode *node, const PMBranchStyle &style)
{
    styleValuesGeneration();
    const auto read = [&style] { return std::make_shared<const Values>(style); };
    // Values read while others are being read are nobody's level's.
    if (!node || _readingStyleValues)
        return read();
    const QSet<QString> &groups = styleValuesGroups();
    // A detached branch's level (the largest number) is no level to share.
    const qint32 level = node->branchLevel();
    if (level >= std::numeric_limits<qint32>::max() / 2)
        return read();
    const qint32 key = level * 2 + levelValuesKind<Values>();
    if (const auto shared = _levelStyleValues.constFind(key); shared != _levelStyleValues.cend()
        && !PMStyle::holdsOwnValues(node, shared->references, groups))
        return std::static_pointer_cast<const Values>(shared->values);

    std::shared_ptr<const Values> values;
    QList<PMReference *> references;
    bool levelWide = false;
    {
        _readingStyleValues = true;
        const auto reading = qScopeGuard([this] { _readingStyleValues = false; });
        const PMStyle::ReadRecorder recorder;
        values = read();
        levelWide = recorder.levelWide();
        references = recorder.nodeReferences();
    }
    // A read that wrote (a user default taken into the document) left
    // nothing to share.
    if (_styleValuesWrites != PMProperty::valueWrites() || !levelWide
        || _levelStyleValues.contains(key))
        return values;
    if (!PMStyle::holdsOwnValues(node, references, styleValuesGroups()))
        _levelStyleValues.insert(key, { values, references });
    return values;
}

template std::shared_ptr<const KPBranchStyleValues> KPLayoutContext::levelValuesForBranch(
    KPNode *, const PMBranchStyle &);
template std::shared_ptr<const KPBranchAppearance> KPLayoutContext::levelValuesForBranch(
    KPNode *, const PMBranchStyle &);

std::shared_ptr<PMBranchStyle> KPLayoutContext::styleForBranch(KPNode *node)
{
    if (KPBranchCell *cell = branchCellForNode(node))
        return cell->style();
    if (node && node->isBranch())
        return PMStyle::styleWithContext<PMBranchStyle>(this, node);
    return nullptr;
}

void KPLayoutContext::setCellForNode(KPLayoutCell *cell, KPNode *node)
{
    ZT_ASSERT_PARAM(node);
    _namedCells.insert(node, cell);
}

KPLayoutCell *KPLayoutContext::cellForNode(KPNode *node) const
{
    return node ? _namedCells.value(node) : nullptr;
}

KPBranchGroupCell *KPLayoutContext::branchGroupCellForNode(KPNode *node) const
{
    return dynamic_cast<KPBranchGroupCell *>(cellForNode(node));
}

KPBranchCell *KPLayoutContext::branchCellForNode(KPNode *node) const
{
    KPBranchGroupCell *group = branchGroupCellForNode(node);
    return group ? group->branchCell() : nullptr;
}

QObject *KPLayoutContext::contextObjectForNode(PMContextNode *node, PMReference *ref)
{
    if (_contextObjectSource) {
        if (QObject *object = _contextObjectSource(node, ref))
            return object;
    }
    // A topic's measures are read from its cells.
    const QMetaObject *wanted = ref ? ref->targetClass() : nullptr;
    KPBranchCell *topic = wanted ? branchCellForNode(dynamic_cast<KPNode *>(node)) : nullptr;
    if (topic && wanted == &KPBranchCellProperties::staticMetaObject)
        return topic->propertyObject();
    if (topic && topic->taskInfoCell() && wanted == &KPInfoCellProperties::staticMetaObject)
        return topic->taskInfoCell()->propertyObject();
    return PMContext::contextObjectForNode(node, ref);
}

std::unique_ptr<KPLayoutGroupCell> KPLayoutContext::makeLayer()
{
    return std::make_unique<KPLayoutGroupCell>(this, nullptr, nullptr);
}

void KPLayoutContext::emptyLayer(std::unique_ptr<KPLayoutGroupCell> &layer)
{
    if (!layer)
        layer = makeLayer();
    layer->removeAllCells();
}

void KPLayoutContext::reloadBranches()
{
    if (!buildsCells() || !_document)
        return;
    if (isTimelineLayout()) {
        reloadTimelineView();
        return;
    }
    emptyLayer(_branchLayer);
    for (const auto &root : _document->rootBranches()) {
        if (isBranchHidden(root.get()))
            continue;
        auto cell = std::make_unique<KPBranchGroupCell>(this, _branchLayer.get(), root.get());
        cell->setLayoutType(cell->layoutType());
        auto *added = static_cast<KPBranchGroupCell *>(_branchLayer->addCell(std::move(cell)));
        setCellForNode(added, root.get());
        added->reloadBranches();
    }
    _branchLayer->invalidateLayout();
}

void KPLayoutContext::postReloadBranches()
{
    _needsReloadBranches = _needsReloadFloatings = _needsReloadConnections = true;
    postReload();
}

void KPLayoutContext::postReloadFloatings()
{
    _needsReloadFloatings = true;
    postReload();
}

void KPLayoutContext::postReloadConnections()
{
    _needsReloadConnections = true;
    postReload();
}

void KPLayoutContext::postReloadSelection()
{
    _needsReloadSelection = true;
    postReload();
}

void KPLayoutContext::invalidateAll()
{
    // A torn-down context keeps its cells for whoever still names them, but
    // builds, lays out and draws nothing any more.
    if (_invalidated)
        return;
    _needsReloadBranches = _needsReloadFloatings = _needsReloadConnections = _needsReloadSelection
        = true;
    postReload();
}

void KPLayoutContext::postOnce(bool &pending, const QString &key, void (KPLayoutContext::*run)())
{
    if (pending || !_document)
        return;
    pending = true;
    platform::RunLoop::main().perform(
        this, key,
        [this, &pending, run] {
            pending = false;
            (this->*run)();
        },
        0);
}

void KPLayoutContext::postReload()
{
    // A layout pass posted for the same turn may have done the reload already.
    postOnce(_reloadPosted, reloadKey, &KPLayoutContext::performLayoutIfNeeded);
}

void KPLayoutContext::postPerformLayout()
{
    postOnce(_performLayoutPosted, layoutKey, &KPLayoutContext::performLayoutIfNeeded);
}

void KPLayoutContext::invalidateLayerLayouts(std::initializer_list<KPLayoutGroupCell *> layers)
{
    for (KPLayoutGroupCell *layer : layers)
        if (layer)
            layer->invalidateLayout();
}

void KPLayoutContext::performLayout()
{
    if (!buildsCells() || !_document)
        return;
    ++_layoutPasses;
    clearEvaluationsCache();
    // Computed values may read what the last pass measured.
    dropStyleValues();
    const RememberingDefaults remembering(*this);
    if (_needsReloadBranches) {
        _needsReloadBranches = false;
        _needsReloadSelection = true;
        reloadBranches();
    }
    if (_branchLayer && _branchLayer->needsLayout()) {
        measureTitlesAhead();
        _branchLayer->performLayoutIfNeeded();
        // A window's map places them; a picture of the document drawn
        // without one shows them where they are.
        if (_view && isMapViewLayout())
            placeFreeTopicsWithoutPosition();
        invalidateLayerLayouts(
            { _floatingLayer.get(), _connectionLayer.get(), _selectionLayer.get() });
    }
    if (_needsReloadFloatings) {
        _needsReloadFloatings = false;
        _needsReloadConnections = _needsReloadSelection = true;
        reloadFloatings();
    }
    if (_floatingLayer && _floatingLayer->needsLayout()) {
        _floatingLayer->performLayoutIfNeeded();
        invalidateLayerLayouts({ _connectionLayer.get(), _selectionLayer.get() });
    }
    if (_needsReloadConnections) {
        _needsReloadConnections = false;
        _needsReloadSelection = true;
        reloadConnections();
    }
    if (_connectionLayer && _connectionLayer->needsLayout()) {
        _connectionLayer->performLayoutIfNeeded();
        invalidateLayerLayouts({ _selectionLayer.get() });
    }
    if (_needsReloadSelection) {
        _needsReloadSelection = false;
        reloadSelection();
    }
    if (_selectionLayer && _selectionLayer->needsLayout())
        _selectionLayer->performLayoutIfNeeded();
    invalidateDrawStack();
    autosizeCanvas();
    if (_broadcaster)
        _broadcaster->send(
            &KPLayoutContextObserving::DidLayout::notifiedOfLayoutContextDidLayout, this);
}

// A package without its layout part, or the part of a damaged one that could
// be read, gives its free topics no position: all of them would sit on the
// central topic. Each gets a place of its own below what is placed already,
// stored as a dragged topic's, so the next pass and the next save keep it.
void KPLayoutContext::placeFreeTopicsWithoutPosition()
{
    const auto &roots = _document->rootBranches();
    QRectF placed;
    QList<KPBranchGroupCell *> unplaced;
    for (qsizetype i = 0; i < roots.size(); ++i) {
        auto *cell = dynamic_cast<KPBranchGroupCell *>(cellForNode(roots[i].get()));
        if (!cell)
            continue;
        if (i > 0 && cell->branchStyle()->branchParentOffset().isNull())
            unplaced << cell;
        else
            placed |= cell->convertRectToCell(cell->bounds(), nullptr);
    }
    if (unplaced.isEmpty())
        return;
    constexpr double gap = 20;
    _document->disableUndo();
    const auto enable = qScopeGuard([this] { _document->enableUndo(); });
    for (KPBranchGroupCell *cell : unplaced) {
        const QRectF own = cell->convertRectToCell(cell->bounds(), nullptr);
        // y grows upward: below is towards the smaller y.
        const double dy = placed.isNull() ? 0 : std::floor(placed.top() - gap - own.bottom());
        // Read before the write: storing the offset can move the cell by it
        // already, and adding it again drew the topic twice as far down as
        // the next pass puts it.
        const QPointF origin = cell->frame().topLeft();
        writeOwnValuesOfNode(
            cell->node(), [cell, dy] { cell->branchStyle()->setBranchParentOffset({ 0, dy }); });
        cell->setOrigin(origin + QPointF(0, dy));
        placed |= own.translated(0, dy);
    }
}

QRectF KPLayoutContext::frameOutside(QRectF frame, const QList<QRectF> &obstacles, double gap)
{
    // Each pass steps past everything covered so far, so a frame pushed off
    // one obstacle onto another ends beside both; it never walks back.
    QRectF covered;
    for (qsizetype pass = 0; pass <= obstacles.size(); ++pass) {
        QRectF hit = covered;
        for (const QRectF &obstacle : obstacles) {
            const QRectF widened = obstacle.adjusted(-gap, -gap, gap, gap);
            const bool overlaps = frame.left() < widened.right() && widened.left() < frame.right()
                && frame.top() < widened.bottom() && widened.top() < frame.bottom();
            // A point (a frame of no size) is covered by what holds it.
            if (overlaps || (frame.isEmpty() && widened.contains(frame.center())))
                hit |= widened;
        }
        if (hit == covered)
            break;
        covered = hit;
        // To the nearest corner; on a tie the edge with the larger coordinate.
        const QPointF middle = frame.center();
        if (middle.x() - covered.left() < covered.right() - middle.x())
            frame.moveRight(covered.left());
        else
            frame.moveLeft(covered.right());
        if (middle.y() - covered.top() < covered.bottom() - middle.y())
            frame.moveBottom(covered.top());
        else
            frame.moveTop(covered.bottom());
    }
    return frame;
}

QPointF KPLayoutContext::floatingOffsetClearOfTopics(QPointF offset, QSizeF size, KPNode *target)
{
    if (!_document || !isMapViewLayout())
        return offset;
    performLayoutIfNeeded();
    QList<QRectF> topics;
    for (KPBranchNode *branch : _document->allBranches()) {
        if (KPBranchCell *topic = branchCellForNode(branch))
            topics << topic->convertRectToCell(topic->boxFrame(), nullptr);
    }
    // A tied object's offset counts from the middle of its topic's box.
    KPBranchCell *tied = target ? branchCellForNode(target) : nullptr;
    const QPointF base
        = tied ? tied->convertRectToCell(tied->boxFrame(), nullptr).center() : QPointF();
    // A gap of a point: the offsets beside a topic keep their pictures close
    // to it, and the offset stored, rounded down, still clears a topic's edge.
    const QRectF placed = frameOutside(QRectF(base + offset, size), topics, 1);
    return { std::floor(placed.x() - base.x()), std::floor(placed.y() - base.y()) };
}

bool KPLayoutContext::needsLayout() const
{
    if (_needsReloadBranches || _needsReloadFloatings || _needsReloadConnections
        || _needsReloadSelection)
        return true;
    if (!buildsCells())
        return false;
    for (auto *layer :
        { _branchLayer.get(), _floatingLayer.get(), _connectionLayer.get(), _selectionLayer.get() })
        if (layer && layer->needsLayout())
            return true;
    return false;
}

void KPLayoutContext::performLayoutIfNeeded()
{
    if (!_invalidated && needsLayout())
        performLayout();
}

void KPLayoutContext::layoutGroupDidLayout(KPLayoutGroupCell *group)
{
    if (group == _branchLayer.get()) {
        invalidateLayerLayouts(
            { _floatingLayer.get(), _connectionLayer.get(), _selectionLayer.get() });
    } else if (group == _floatingLayer.get()) {
        invalidateLayerLayouts({ _connectionLayer.get(), _selectionLayer.get() });
    } else if (group == _connectionLayer.get()) {
        if (_floatingLayer)
            _floatingLayer->calculateBounds();
        invalidateLayerLayouts({ _selectionLayer.get() });
    }
}

QRectF KPLayoutContext::cellsBounds()
{
    performLayoutIfNeeded();
    QRectF bounds;
    for (auto *layer : { _branchLayer.get(), _floatingLayer.get(), _connectionLayer.get() }) {
        if (!layer)
            continue;
        const QRectF rect = layer->bounds();
        if (rect.width() <= 0 || rect.height() <= 0)
            continue;
        bounds = bounds.isEmpty() ? rect : bounds.united(rect);
    }
    return integralRect(bounds);
}

void KPLayoutContext::autosizeCanvas()
{
    if (isDisabledCanvasAutosize())
        return;
    disableCanvasAutosize();
    const QRectF cells = cellsBounds();
    const QSizeF screen = _screen->mainScreenSize() * 0.8;
    const double screenW = std::max(0.0, std::floor(screen.width()));
    const double screenH = std::max(0.0, std::floor(screen.height()));
    const double width = std::ceil(canvasExtent(_canvasBounds.width(), cells.width() + screenW));
    const double height = std::ceil(canvasExtent(_canvasBounds.height(), cells.height() + screenH));
    const double x = std::floor(cells.x() - std::ceil((width - cells.width()) * 0.5));
    const double y = std::floor(cells.y() - std::ceil((height - cells.height()) * 0.5));
    const QRectF canvas(x, y, width, height);
    --_canvasAutosizeDisableCount;
    if (canvas == _canvasBounds)
        return;
    _canvasBounds = canvas;
    invalidateTransform();
}

void KPLayoutContext::enableCanvasAutosize()
{
    if (_canvasAutosizeDisableCount <= 0)
        return;
    if (--_canvasAutosizeDisableCount == 0)
        performLayout();
}

const QTransform &KPLayoutContext::transCanvasToView()
{
    if (!_transCanvasToView) {
        std::optional<QTransform> fromView
            = _documentView ? _documentView->documentViewTransform() : std::nullopt;
        _transCanvasToView = fromView.value_or(QTransform());
    }
    return *_transCanvasToView;
}

const QTransform &KPLayoutContext::transViewToCanvas()
{
    if (!_transViewToCanvas)
        _transViewToCanvas = transCanvasToView().inverted();
    return *_transViewToCanvas;
}

void KPLayoutContext::invalidateTransform()
{
    _transCanvasToView.reset();
    _transViewToCanvas.reset();
}

QPointF KPLayoutContext::convertPointToCell(QPointF point, KPLayoutCell *cell)
{
    const QPointF canvas = transViewToCanvas().map(point);
    return cell ? cell->transCanvasToLocal().map(canvas) : canvas;
}

QSizeF KPLayoutContext::convertSizeToCell(QSizeF size, KPLayoutCell *cell)
{
    const QRectF unit = transViewToCanvas().mapRect(QRectF(QPointF(), size));
    const QSizeF canvas = unit.size();
    if (!cell)
        return canvas;
    return cell->transCanvasToLocal().mapRect(QRectF(QPointF(), canvas)).size();
}

QRectF KPLayoutContext::convertRectToCell(const QRectF &rect, KPLayoutCell *cell)
{
    return QRectF(convertPointToCell(rect.topLeft(), cell), convertSizeToCell(rect.size(), cell));
}

QPointF KPLayoutContext::convertPointFromCell(QPointF point, KPLayoutCell *cell)
{
    const QPointF canvas = cell ? cell->transLocalToCanvas().map(point) : point;
    return transCanvasToView().map(canvas);
}

QSizeF KPLayoutContext::convertSizeFromCell(QSizeF size, KPLayoutCell *cell)
{
    QSizeF canvas = size;
    if (cell)
        canvas = cell->transLocalToCanvas().mapRect(QRectF(QPointF(), size)).size();
    return transCanvasToView().mapRect(QRectF(QPointF(), canvas)).size();
}

QRectF KPLayoutContext::convertRectFromCell(const QRectF &rect, KPLayoutCell *cell)
{
    return QRectF(
        convertPointFromCell(rect.topLeft(), cell), convertSizeFromCell(rect.size(), cell));
}

void KPLayoutContext::setDrawMask(qint32 mask)
{
    if (mask == _drawMask)
        return;
    _drawMask = mask;
    postReloadBranches();
}

const std::vector<KPLayoutCell *> &KPLayoutContext::drawStack()
{
    if (!_drawStack)
        reloadStacks();
    return *_drawStack;
}

const std::vector<KPLayoutCell *> &KPLayoutContext::hitStack()
{
    if (!_drawStack)
        reloadStacks();
    return _hitStack;
}

namespace layoutcontext_cpp {
// Topics in bucket 1 and subtree cells in bucket 2, collapsed subtrees
// skipped. With a focused branch only its subtree is stacked: the cells
// above it are walked through without being stacked.
void loadSubtree(KPBranchGroupCell *cell, const KPNode *focused, std::vector<KPLayoutCell *> &topics,
    std::vector<KPLayoutCell *> &subtrees, std::vector<KPLayoutCell *> &boundaries)
{
    if (!cell->isVisible())
        return;
    if (!focused || cell->node() == focused) {
        focused = nullptr;
        if (cell->branchCell())
            topics.push_back(cell->branchCell());
        subtrees.push_back(cell);
        if (cell->boundaryCell())
            boundaries.push_back(cell->boundaryCell());
    }
    if (cell->wasCollapsedAtReload())
        return;
    for (const auto &child : cell->cells())
        loadSubtree(static_cast<KPBranchGroupCell *>(child.get()), focused, topics, subtrees,
            boundaries);
}
} // namespace layoutcontext_cpp

void KPLayoutContext::reloadStacks()
{
    std::vector<KPLayoutCell *> topics;
    std::vector<KPLayoutCell *> subtrees;
    std::vector<KPLayoutCell *> boundaries;
    if (_branchLayer) {
        const KPNode *focused = focusedBranch();
        for (const auto &cell : _branchLayer->cells())
            if (auto *subtree = dynamic_cast<KPBranchGroupCell *>(cell.get()))
                loadSubtree(subtree, focused, topics, subtrees, boundaries);
    }
    // Boundaries are drawn at the back and never hit; connections lie
    // under the lines and topics.
    std::vector<KPLayoutCell *> stack = shownConnections(nullptr);
    if (_timelineCell) {
        _drawStack = timelineStack(nullptr);
        _hitStack = timelineStack(nullptr, true);
        return;
    }
    const std::vector<KPLayoutCell *> floatings = shownFloatings(nullptr);
    stack.insert(stack.end(), floatings.begin(), floatings.end());
    stack.reserve(stack.size() + topics.size() + subtrees.size());
    stack.insert(stack.end(), subtrees.begin(), subtrees.end());
    stack.insert(stack.end(), topics.begin(), topics.end());
    if ((_drawMask & DrawSelection) && _selectionLayer)
        for (const auto &cell : _selectionLayer->cells())
            stack.push_back(cell.get());
    _hitStack = stack;
    stack.insert(stack.begin(), boundaries.begin(), boundaries.end());
    _drawStack = std::move(stack);
}

void KPLayoutContext::invalidateDrawStack()
{
    _drawStack.reset();
    _hitStack.clear();
    _transitionsGraph.clear();
}

void KPLayoutContext::drawBackgroundInRect(QPainter &painter, const QRectF &rect)
{
    if (_drawMask & DrawPageBackground) {
        const QColor page = documentStyle().documentPageColor();
        if (page.isValid())
            painter.fillRect(rect, page);
    }
    if (!_currentTilePattern) {
        const QImage tile = backgroundForName(documentStyle().documentPageTile());
        if (tile.isNull())
            return;
        // The pattern keeps the zoom it was made at until the document's
        // page settings change.
        const QSizeF size = convertSizeFromCell(tile.size(), nullptr);
        const QSize pixels(int(std::ceil(size.width())), int(std::ceil(size.height())));
        _currentTilePattern = QBrush(tile.scaled(
            pixels.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(rect, *_currentTilePattern);
    painter.restore();
}

QImage KPLayoutContext::backgroundForName(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (auto found = _cachedTile.constFind(name); found != _cachedTile.cend())
        return *found;
    const QImage image = NSImageEx::imageNamedInDirectory(name, QStringLiteral("Backgrounds"));
    _cachedTile.insert(name, image);
    return image;
}

void KPLayoutContext::collectSubtreesMeeting(
    KPBranchGroupCell *cell, const QRectF &rect, const KPNode *focused, Buckets &buckets)
{
    // A subtree whose extent misses the rectangle has nothing to draw in it,
    // so large maps cost what their visible part costs.
    if (!cell->isVisible())
        return;
    const QRectF extent = cell->transLocalToCanvas().mapRect(cell->bounds());
    if (!extent.intersects(rect))
        return;
    // Above a focused branch the walk only looks for it, as the stack does.
    if (!focused || cell->node() == focused) {
        focused = nullptr;
        if (KPLayoutCell *boundary = cell->boundaryCell())
            buckets.boundaries.push_back(boundary);
        buckets.subtrees.push_back(cell);
        if (KPBranchCell *topic = cell->branchCell()) {
            const QRectF frame = topic->transLocalToCanvas().mapRect(topic->bounds());
            if (frame.intersects(rect))
                buckets.topics.push_back(topic);
        }
    }
    if (cell->wasCollapsedAtReload())
        return;
    for (const auto &child : cell->cells())
        collectSubtreesMeeting(static_cast<KPBranchGroupCell *>(child.get()), rect, focused, buckets);
}

void KPLayoutContext::drawRect(QPainter &painter, const QRectF &rect)
{
    drawRect(painter, rect, rect);
}

void KPLayoutContext::drawRect(QPainter &painter, const QRectF &rect, const QRectF &cellsMeeting)
{
    if (_invalidated)
        return;
    performLayoutIfNeeded();
    drawBackgroundInRect(painter, rect);
    displayCellsMeeting(painter, cellsMeeting);
}

void KPLayoutContext::display(QPainter &painter, const QRectF &exposed)
{
    ZT_ASSERT_PARAM(_view);
    if (_invalidated)
        return;
    performLayoutIfNeeded();
    drawBackgroundInRect(painter, convertRectFromCell(_canvasBounds, nullptr).intersected(exposed));
    displayCellsMeeting(painter, transViewToCanvas().mapRect(exposed));
}

void KPLayoutContext::displayCellsMeeting(QPainter &painter, const QRectF &rect)
{
    // The draw stack's order: boundaries at the back, then every subtree's
    // lines, then every topic.
    if (_timelineCell) {
        for (KPLayoutCell *cell : timelineStack(&rect))
            cell->display(painter);
        return;
    }
    Buckets buckets;
    if (_branchLayer) {
        const KPNode *focused = focusedBranch();
        for (const auto &cell : _branchLayer->cells())
            if (auto *subtree = dynamic_cast<KPBranchGroupCell *>(cell.get()))
                collectSubtreesMeeting(subtree, rect, focused, buckets);
    }
    std::vector<KPLayoutCell *> connections = shownConnections(&rect);
    std::vector<KPLayoutCell *> floatings = shownFloatings(&rect);
    for (const auto *bucket :
        { &buckets.boundaries, &connections, &floatings, &buckets.subtrees, &buckets.topics })
        for (KPLayoutCell *cell : *bucket)
            cell->display(painter);
    if ((_drawMask & DrawSelection) && _selectionLayer)
        for (const auto &cell : _selectionLayer->cells())
            if (cell->frame().intersects(rect))
                cell->display(painter);
}

void KPLayoutContext::drawIntoImage(QImage &image, const QRectF &rect)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(image.width() / rect.width(), image.height() / rect.height());
    painter.translate(0, rect.height());
    painter.scale(1, -1);
    painter.translate(-rect.x(), -rect.y());
    drawRect(painter, rect);
}

QRectF KPLayoutContext::visibleCellsBounds()
{
    performLayoutIfNeeded();
    QRectF bounds;
    for (KPLayoutCell *cell : drawStack()) {
        if (dynamic_cast<KPSelectionCell *>(cell))
            continue;
        const QRectF rect = cell->transLocalToCanvas().mapRect(cell->bounds());
        if (rect.isEmpty())
            continue;
        bounds = bounds.isEmpty() ? rect : bounds.united(rect);
    }
    return integralRect(bounds);
}
