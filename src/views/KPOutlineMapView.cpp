/*
 * Shows a document's branches as the rows of a tree and keeps four things in step: the rows, the
 * branch styles that record which rows are closed, the selection held by the layout context, and
 * the document's column settings. Attaching to a window controller creates the context and hands
 * it to the model; detaching takes both apart again. Changes from the model, the context or the
 * delegate arrive as signals and notices, and costly answers to them are posted to the run loop
 * under a key. The shared _syncing flag marks changes the view makes itself, so that they are not
 * taken for the user's.
 */
#include "views/KPOutlineMapView.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/RunLoop.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMOutlineStyle.h"
#include "views/KPOutlineItemDelegate.h"
#include "views/KPOutlineModel.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"
#include "widgets/QNInfoTag.h"
#include "widgets/QNTableHeaderView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

namespace outlineviewdetail {

// Posted work is named by key, so one kind of request can be cancelled while the view's other
// requests stay pending.
const QString reloadKey = QStringLiteral("outlineReloadData");
const QString collapseKey = QStringLiteral("outlineUpdateCollapse");
constexpr double reloadRetryDelay = 0.01;

// Null without a document, so callers test the result before they read or write the style.
std::shared_ptr<PMOutlineStyle> outlineStyleOf(KPDocumentNode *document)
{
    return document ? PMStyle::styleWithStyle<PMOutlineStyle>(document->style()) : nullptr;
}

} // namespace outlineviewdetail

KPOutlineMapView::KPOutlineMapView(QWidget *parent)
    : QTreeView(parent)
    , _model(new KPOutlineModel(this))
    , _delegate(new KPOutlineItemDelegate(this))
    , _clickEdit(new QTimer(this))
{
    resize(100, 100);
    _clickEdit->setSingleShot(true);
    connect(_clickEdit, &QTimer::timeout, this, &KPOutlineMapView::editClickedCell);
    setModel(_model);
    setItemDelegate(_delegate);
    // The delegate keeps a pointer to the set, not a copy: an id inserted or removed later counts
    // at the next layout or paint without another call.
    _delegate->setExpandedNotes(&_expandedTextNote);
    // Top-level rows cannot collapse and show no disclosure triangle.
    setRootIsDecorated(false);
    setItemsExpandable(true);
    // Holds only while no notes are shown. Notes make title rows taller than the rest, so
    // reloadData() sets this again from isTextNotesShown().
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Which keys and clicks edit is decided here (keyPressEvent,
    // mouseDoubleClickEvent); the triggers only let those edits through.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    // A negative delay keeps a drag that hovers over a closed row from opening it; userExpanded()
    // would otherwise record that opening in the branch's style.
    setAutoExpandDelay(-1);
    setExpandsOnDoubleClick(false);
    // Hover cells show their tags as the pointer comes in, buttons up.
    viewport()->setMouseTracking(true);
    // Indentation and disclosure triangles belong to the title, which is column 6; by default the
    // tree would draw them in the first column.
    setTreePosition(KPOutlineColumns::Title);
    setHeader(new QNTableHeaderView(Qt::Horizontal, this));
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    // Needs the model and the header in place, because a section can be sized only once it exists.
    // Every column starts hidden at its initial width, and the title alone is shown again
    // afterwards.
    for (int column = 0; column < KPOutlineColumns::Count; ++column) {
        header()->resizeSection(column, KPOutlineColumns::spec(column).initialWidth);
        if (!KPOutlineColumns::isUserResizable(column))
            header()->setSectionResizeMode(column, QHeaderView::Fixed);
        setColumnHidden(column, true);
    }
    setColumnHidden(KPOutlineColumns::Title, false);
    // Connected after the loop above, so the initial widths and the hiding of columns do not reach
    // columnResized() as if the user had dragged them.
    connect(header(), &QHeaderView::sectionResized, this, &KPOutlineMapView::columnResized);
    connect(this, &QTreeView::expanded, this,
        [this](const QModelIndex &index) { userExpanded(index, true); });
    connect(this, &QTreeView::collapsed, this,
        [this](const QModelIndex &index) { userExpanded(index, false); });
    // Unlike userExpanded(), this does not look at _syncing: rows that the view opens or closes
    // through expand() and collapse() change the visible icons just as much.
    for (const auto signal : { &QTreeView::expanded, &QTreeView::collapsed })
        connect(this, signal, this, [this] {
            resizeIconsColumn();
            resizeIndicatorsColumn();
        });
    connect(_model, &KPOutlineModel::branchesChanged, this, &KPOutlineMapView::branchesChanged);
    // The open rows and the selection are restored from the branch styles and the context.
    // Collapsing comes first: scrollTo() in updateSelection() opens the closed parents of the row
    // it shows, and a later updateCollapse() would close them again.
    connect(_model, &KPOutlineModel::reloaded, this, [this] {
        updateCollapse();
        updateSelection();
        resizeIconsColumn();
        resizeIndicatorsColumn();
        widenEntryColumn();
    });
    connect(_model, &KPOutlineModel::emptyColumnsChanged, this, &KPOutlineMapView::postLoadColumns);
    // The key carries the column: several changes of Start (8) share the request
    // "outlineFitColumn8", while End (9) has one of its own.
    connect(_model, &KPOutlineModel::columnContentChanged, this, [this](int column) {
        // A project's schedule moves many dates at once: fitted once per turn.
        platform::RunLoop::main().perform(
            this, QStringLiteral("outlineFitColumn%1").arg(column),
            [this, column] { sizeToFitWidthOfColumn(column); }, 0, {},
            platform::RunLoop::Coalescing::KeepPending);
    });
    // A repaint is enough for colours and texts in rows of fixed height. With notes shown the row
    // heights may differ too, so the rows are laid out again.
    connect(_model, &KPOutlineModel::displayChanged, this, [this] {
        applyStyleColors();
        if (isTextNotesShown())
            scheduleDelayedItemsLayout();
        viewport()->update();
    });
    connect(_delegate, &KPOutlineItemDelegate::titleEditingStarted, this,
        [this](
            const QModelIndex &index) { _model->setEditedBranch(_model->branchForIndex(index)); });
    connect(_delegate, &KPOutlineItemDelegate::titleEditingEnded, this,
        [this] { _model->setEditedBranch(nullptr); });
    // Written on the next turn, when the editor has let go; a save or an
    // explicit commit writes it at once.
    connect(_delegate, &KPOutlineItemDelegate::valueEntered, this, [this] {
        platform::RunLoop::main().perform(
            this, QStringLiteral("outlineWriteEnteredValues"), [this] { writeEnteredValues(); }, 0,
            {}, platform::RunLoop::Coalescing::KeepPending);
    });
}

KPOutlineMapView::~KPOutlineMapView()
{
    // Cancelled here as well, because detachFromController() returns early without a context and a
    // posted request would still refer to this view.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    detachFromController();
}

bool KPOutlineMapView::isGanttMode() const
{
    return _context && _context->layoutTag() == KPLayoutContext::Gantt;
}

bool KPOutlineMapView::isTimelineMode() const
{
    // Without a context the tag is -1, which matches none of the three values; isGanttMode() is
    // false then too, and columns() falls back to the outline mode.
    const qint32 tag = _context ? _context->layoutTag() : -1;
    return tag == 4 || tag == 8 || tag == 9;
}

KPDocumentNode *KPOutlineMapView::documentNode() const
{
    return _documentNode;
}

// Built anew for each call from the current document and layout tag. The object holds no more than
// these two, so there is nothing to refresh when either changes; the settings themselves stay in
// the document.
KPOutlineColumns KPOutlineMapView::columns() const
{
    const KPOutlineColumns::Mode mode = isGanttMode() ? KPOutlineColumns::Mode::Gantt
        : isTimelineMode()                            ? KPOutlineColumns::Mode::Timeline
                                                      : KPOutlineColumns::Mode::Outline;
    return KPOutlineColumns(_documentNode, mode);
}

// Attaching ----------------------------------------------------------------------------------

void KPOutlineMapView::attachToController(KPWindowControlling *controller)
{
    ZT_ASSERT_PARAM(controller);
    // Attaching again to the same controller only refreshes widths and rows. Another controller is
    // refused until detachFromController() has cleared the context.
    if (_context && _controller == controller) {
        restoreWidthForOfAllColumns();
        reloadData();
        return;
    }
    if (_context)
        platform::raiseInternalInconsistency(QStringLiteral("Cannot switch layout contexts"));
    _controller = controller;
    _documentNode = controller->documentNode();
    _context = std::make_unique<KPLayoutContext>(_documentNode, _layoutTag, this);
    // What a cell holds is part of what the user saves.
    if (KPDocument *document = controller->document())
        _willSave = connect(document, &KPDocument::willSave, this, [this] { commitEditing(); });
    // "No branch selected" is expressed as the document node being selected; selectionChanged()
    // stores the same when the last row is deselected.
    KPViewSelection::setSelection(
        _context.get(), KPSelection::selectionWithNode(_documentNode.data()));
    // Comes after the context is set, since columns() reads the mode from the context's layout
    // tag.
    _model->setContext(_context.get(), columns().mode());
    adjustHeightForStyle();
    // A style template neither accepts drops nor starts drags, so its topics cannot be rearranged
    // with the pointer.
    const bool template_ = _documentNode && _documentNode->isStyleTemplate();
    setAcceptDrops(!template_);
    setDragEnabled(!template_);
    loadColumns();
    reloadData();
    controller->viewDidAttachLayoutContext(_context.get());
}

void KPOutlineMapView::detachFromController()
{
    if (!_context)
        return;
    // The editor goes first, while the model still has the context and document its index belongs
    // to.
    if (isEditing())
        discardEditing();
    disconnect(_willSave);
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    // These flags say that a request is pending, so they must fall together with the cancelled
    // requests. Were _postUpdateCollapse left true, branchesChanged() would return at its first
    // test and post no further walk.
    _reloadPosted = _postedLoadColumns = _postUpdateCollapse = false;
    _model->setContext(nullptr, KPOutlineColumns::Mode::Outline);
    _documentNode = nullptr;
    _controller = nullptr;
    // Moved out before invalidate(), so _context is already null if the context calls back:
    // notifiedOfLayoutContextWillInvalidate() then sees a context that is not its own and returns.
    // The local pointer deletes it at the end of this method.
    std::unique_ptr<KPLayoutContext> context = std::move(_context);
    context->invalidate();
}

void KPOutlineMapView::notifiedOfLayoutContextWillInvalidate(KPLayoutContext *context)
{
    if (context != _context.get())
        return;
    // The document went; the context is deleted once its teardown returned.
    disconnect(_willSave);
    // Taken and dropped: the document these values were entered for is going away.
    _delegate->takeEnteredValues();
    _model->setContext(nullptr, KPOutlineColumns::Mode::Outline);
    _documentNode = nullptr;
    _controller = nullptr;
    // _context is null from here on, so the next time the view is shown viewDidEnterWindow() can
    // attach it afresh.
    KPLayoutContext *retired = _context.release();
    platform::RunLoop::main().perform(
        this, QStringLiteral("outlineRetireContext"), [retired] { delete retired; }, 0);
}

void KPOutlineMapView::setNeededForPrinting(bool needed)
{
    // Lets go only when a need for printing ends and the window is not visible. A view in a
    // visible window stays attached after printing.
    if (!needed && _neededForPrinting && !window()->isVisible())
        detachFromController();
    _neededForPrinting = needed;
}

bool KPOutlineMapView::event(QEvent *event)
{
    // Spontaneous show events come from the window system, as when a minimized window is restored;
    // the view has not entered a window then.
    if (event->type() == QEvent::Show && !event->spontaneous())
        viewDidEnterWindow();
    else if (event->type() == QEvent::WindowDeactivate)
        commitEditing();
    else if (event->type() == QEvent::ShortcutOverride
        && isOwnShortcutKey(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key to this view as an ordinary key press
        // instead of triggering a shortcut bound to it.
        event->accept();
        return true;
    }
    return QTreeView::event(event);
}

void KPOutlineMapView::viewDidEnterWindow()
{
    if (!_context) {
        if (KPWindowControlling *controller = KPWindowControlling::controllerForWidget(this)) {
            attachToController(controller);
            // Rows and scroll bars settle while the view is being shown: left
            // to the first paint, the rows' layout shows the scroll bar only
            // then, and the frame and the bar are laid out and drawn a second
            // time after it, on the first change the user makes.
            executeDelayedItemsLayout();
            QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
        }
        return;
    }
    if (_widthStorage)
        restoreWidthForOfAllColumns();
}

QObject *KPOutlineMapView::controllerObject() const
{
    // A cast across from the controller interface. It gives null without a controller or when the
    // controller is no QObject, and performCommand() then takes the window's route.
    return dynamic_cast<QObject *>(_controller);
}

bool KPOutlineMapView::performCommand(const char *name)
{
    if (!_controller)
        return false;
    QObject *target = controllerObject();
    // Commands the window leaves to its responders (the task sheet's) are
    // found along its chain, without this view as their sender.
    const QByteArray signature = QByteArray(name) + QByteArrayLiteral("(QObject*)");
    // The lookup needs the exact normalized signature: "editStartDate" is searched as
    // "editStartDate(QObject*)". When the controller has such a method it is called directly with
    // this view as the sender.
    if (!target || target->metaObject()->indexOfMethod(signature.constData()) < 0)
        return _controller->performWindowCommand(QString::fromLatin1(name));
    return QMetaObject::invokeMethod(
        target, name, Qt::DirectConnection, Q_ARG(QObject *, static_cast<QObject *>(this)));
}

// Reload -------------------------------------------------------------------------------------

void KPOutlineMapView::unlockReload()
{
    // Locks nest, and an unlock without a lock leaves the count at 0. Unlocking does not reload by
    // itself: a reload that was put off finds the lock gone at its next retry.
    if (_lockReload > 0)
        --_lockReload;
}

// Brings rows, open branches and selection up to date. In a window, a lock or an open editor puts
// the work off: the call posts itself again every 0.01 seconds until both are gone, so the typed
// text is not disturbed.
void KPOutlineMapView::reloadData()
{
    // Outside any window nothing can be edited: reload at once, never retry.
    const bool inWindow = isVisible() || window()->isVisible();
    if (inWindow && (isReloadLocked() || isEditing())) {
        if (_documentNode && _context) {
            _reloadPosted = true;
            platform::RunLoop::main().perform(
                this, outlineviewdetail::reloadKey,
                [this] {
                    _reloadPosted = false;
                    reloadData();
                },
                outlineviewdetail::reloadRetryDelay);
        }
        return;
    }
    // This pass does what a waiting retry would do, so the retry is dropped.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, outlineviewdetail::reloadKey);
    _reloadPosted = false;
    // Held during the pass, so a reloadData() reached from inside it in a window is posted rather
    // than run recursively.
    lockReload();
    ++_reloads;
    setUniformRowHeights(!isTextNotesShown());
    _model->setShowTextNotes(isTextNotesShown());
    scheduleDelayedItemsLayout();
    updateCollapse();
    updateSelection();
    viewport()->update();
    unlockReload();
}

void KPOutlineMapView::updateCollapse()
{
    // A walk posted by a change before this one has nothing left to do.
    if (std::exchange(_postUpdateCollapse, false))
        platform::RunLoop::main().cancelPreviousPerformRequests(
            this, outlineviewdetail::collapseKey);
    if (!_documentNode)
        return;
    // The former value is put back rather than false, since a caller may hold the flag already.
    // While it is set, userExpanded() ignores the signals of the rows opened and closed below,
    // which would otherwise be written to the styles.
    const bool wasSyncing = _syncing;
    _syncing = true;
    // Most maps close no branch: then the tree opens every row in the one
    // pass that lays them out, instead of a walk noting each row first.
    if (opensEveryBranch()) {
        expandAll();
        _syncing = wasSyncing;
        return;
    }
    // Expanding row by row lays the rows out each time; with a layout pending
    // the tree only notes what is expanded.
    scheduleDelayedItemsLayout();
    // Descends from the top rows and skips everything below a closed branch, as none of it shows.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        const int rows = _model->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = _model->index(row, 0, parent);
            KPBranchNode *branch = _model->branchForIndex(index);
            if (!branch || !branch->containSubTask())
                continue;
            // Top-level rows never collapse.
            const bool collapsed = parent.isValid() && branch->branchStyle()->branchCollapsed();
            if (collapsed) {
                if (isExpanded(index))
                    collapse(index);
                continue;
            }
            if (!isExpanded(index))
                expand(index);
            walk(index);
        }
    };
    walk(QModelIndex());
    _syncing = wasSyncing;
}

bool KPOutlineMapView::opensEveryBranch() const
{
    // A filter can leave a branch without rows to open: the walk decides.
    if (_documentNode->isFilterActive())
        return false;
    QList<KPBranchNode *> parents;
    // Top-level rows never collapse.
    for (KPBranchNode *top : _model->visibleChildren(nullptr)) {
        // Reading the branches directly instead of the model's rows is possible because an active
        // filter was ruled out above.
        for (const auto &child : top->branches())
            parents << child.get();
    }
    while (!parents.isEmpty()) {
        KPBranchNode *branch = parents.takeLast();
        // A collapsed flag on a branch without sub-topics closes nothing, so it does not force the
        // row-by-row walk.
        if (!branch->containSubTask())
            continue;
        if (branch->branchStyle()->branchCollapsed())
            return false;
        for (const auto &child : branch->branches())
            parents << child.get();
    }
    return true;
}

void KPOutlineMapView::branchesChanged()
{
    // One walk serves all changes that arrive before it runs: fifty added topics post one request.
    // Changes made under _syncing come from the view itself and need none.
    if (_postUpdateCollapse || _syncing)
        return;
    _postUpdateCollapse = true;
    platform::RunLoop::main().perform(
        this, outlineviewdetail::collapseKey,
        [this] {
            updateCollapse();
            widenEntryColumn();
        },
        0);
}

// Records in the branch's style that the user opened or closed a row, so that updateCollapse() can
// restore it later.
void KPOutlineMapView::userExpanded(const QModelIndex &index, bool expanded)
{
    if (_syncing)
        return;
    KPBranchNode *branch = _model->branchForIndex(index);
    if (!branch)
        return;
    if (!expanded && !index.parent().isValid()) {
        // A top-level row stays open.
        const QScopedValueRollback<bool> quiet(_syncing, true);
        expand(index);
        return;
    }
    const auto style = branch->branchStyle();
    // The row is already as the flag will say: the change notice asks for no walk.
    const QScopedValueRollback<bool> own(_syncing, true);
    // The two values are opposites, so equal means out of step: a row just opened (true) whose
    // flag still says collapsed (true) gets the flag false. If they already agree, nothing is
    // written to the style.
    if (style->branchCollapsed() == expanded)
        style->setBranchCollapsed(!expanded);
}

void KPOutlineMapView::updateSelection()
{
    if (!_context)
        return;
    // Keeps selectionChanged() from sending this selection back to the context, and userExpanded()
    // from recording the parents that scrollTo() opens.
    const QScopedValueRollback<bool> quiet(_syncing, true);
    QItemSelection rows;
    QModelIndex last;
    for (const auto &node : KPViewSelection::selection(_context.get())->nodes()) {
        // Nodes other than branches have no row. With the document node selected the range stays
        // empty, and the rows are deselected.
        if (!node->isBranch())
            continue;
        const QModelIndex index = _model->indexForBranch(static_cast<KPBranchNode *>(node.get()));
        if (!index.isValid())
            continue;
        // The range runs to the last column, index 15, to compare equal with a selection of whole
        // rows when nothing changed.
        rows.select(index, index.siblingAtColumn(KPOutlineColumns::Count - 1));
        last = index;
    }
    if (selectionModel()->selection() != rows) {
        selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current row for the keyboard without altering the rows just selected.
        if (last.isValid())
            selectionModel()->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    }
    if (last.isValid())
        scrollTo(last);
}

void KPOutlineMapView::selectionChanged(
    const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    if (_syncing || !_context)
        return;
    QList<KPNode *> nodes;
    QModelIndexList rows = selectionModel()->selectedRows();
    // selectedRows() promises no order, so the rows are sorted by their place on screen and the
    // context receives the branches from top to bottom.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex &a, const QModelIndex &b) {
        return visualRect(a).top() < visualRect(b).top();
    });
    for (const QModelIndex &row : std::as_const(rows)) {
        if (KPBranchNode *branch = _model->branchForIndex(row))
            nodes << branch;
    }
    // The context's notice of this change would otherwise come back through
    // notifiedOfLayoutContextDidChangeSelection() and select the rows again.
    const QScopedValueRollback<bool> quiet(_syncing, true);
    KPViewSelection::setSelection(_context.get(),
        nodes.isEmpty() ? KPSelection::selectionWithNode(_documentNode.data())
                        : KPSelection::selectionWithArray(nodes));
}

void KPOutlineMapView::notifiedOfLayoutContextDidChangeSelection(
    KPLayoutContext *context, const KPSelection::Ptr &)
{
    if (context != _context.get() || _syncing)
        return;
    branchesChanged();
    updateSelection();
}

void KPOutlineMapView::notifiedOfLayoutContextDidChangeFilter(
    KPLayoutContext *context, KPFilterNode *)
{
    if (context != _context.get())
        return;
    _model->reload();
}

void KPOutlineMapView::selectBranch(KPBranchNode *branch)
{
    // The selection is set in the context, not in the tree; the rows follow through the context's
    // notice and updateSelection().
    if (_context && branch)
        KPViewSelection::setSelection(_context.get(), KPSelection::selectionWithNode(branch));
}

// Rows ---------------------------------------------------------------------------------------

qint64 KPOutlineMapView::rowForBranch(KPBranchNode *branch) const
{
    // Counts open rows from the top. With A open over B and C, and B closed over D, the rows are A
    // 0, B 1 and C 2, while D gives -1. The walk takes time in proportion to the row number.
    const QModelIndex target = _model->indexForBranch(branch);
    if (!target.isValid())
        return -1;
    qint64 row = 0;
    for (QModelIndex index = _model->index(0, 0); index.isValid();
         index = indexBelow(index), ++row) {
        if (index == target)
            return row;
    }
    return -1;
}

KPBranchNode *KPOutlineMapView::branchAtRow(qint64 row) const
{
    // The reverse of rowForBranch(), by the same walk. The -1 that selectedRow() returns for no
    // selection gives null here.
    if (row < 0)
        return nullptr;
    QModelIndex index = _model->index(0, 0);
    for (qint64 i = 0; index.isValid() && i < row; ++i)
        index = indexBelow(index);
    return _model->branchForIndex(index);
}

KPBranchNode *KPOutlineMapView::branchAtViewportPoint(QPoint point) const
{
    return _model->branchForIndex(indexAt(point));
}

qint64 KPOutlineMapView::selectedRow() const
{
    // The current row can be unselected, for instance after a Ctrl-click took it out of the
    // selection. It counts only while selected; otherwise the last of the selected rows stands in,
    // or -1 when there is none.
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), current.parent()))
        return rowForBranch(_model->branchForIndex(current));
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rowForBranch(_model->branchForIndex(rows.last()));
}

// Text notes ---------------------------------------------------------------------------------

bool KPOutlineMapView::isTextNotesShown() const
{
    // The setting lives in the document's style and may be on while a Gantt or timeline layout is
    // shown; these layouts show no notes regardless.
    if (isGanttMode() || isTimelineMode())
        return false;
    const auto style = outlineviewdetail::outlineStyleOf(_documentNode);
    return style && style->outlineShowTextNotes();
}

void KPOutlineMapView::setShowTextNotes(bool show)
{
    if (const auto style = outlineviewdetail::outlineStyleOf(_documentNode))
        style->setOutlineShowTextNotes(show);
    reloadData();
}

void KPOutlineMapView::toggleTextNoteInOutline(QObject *)
{
    setShowTextNotes(!isTextNotesShown());
}

void KPOutlineMapView::expandTextNote(bool expand, const QString &uid)
{
    if (expand)
        _expandedTextNote.insert(uid);
    else
        _expandedTextNote.remove(uid);
    // With an editor open this may merely post a retry, so the new layout is requested separately
    // below.
    reloadData();
    // Rows with notes change height.
    scheduleDelayedItemsLayout();
}

void KPOutlineMapView::collapsAllTextNotes()
{
    _expandedTextNote.clear();
    reloadData();
    scheduleDelayedItemsLayout();
}

// Menu validation ----------------------------------------------------------------------------

bool KPOutlineMapView::validateUserInterfaceItem(QAction *item) const
{
    // The action's object name is the command's name. A null action has an empty name, matches no
    // case and ends at the final return.
    const QString name = item ? item->objectName() : QString();
    if (name == QLatin1String("toggleTextNoteInOutline")) {
        const bool outlineLayout = _context && _context->layoutTag() == KPLayoutContext::Outline;
        item->setCheckable(true);
        // The mark is cleared outside the outline layout, where the command is disabled too.
        item->setChecked(outlineLayout && isTextNotesShown());
        return outlineLayout;
    }
    if (name == QLatin1String("editStartDate"))
        return selectedRow() >= 0;
    if (name == QLatin1String("editEndDate")) {
        // An end date can be edited only for a branch that has a start date; without a selection
        // the branch is null and the command is disabled.
        KPBranchNode *branch = branchAtRow(selectedRow());
        return branch && branch->beginDate();
    }
    if (name == QLatin1String("removeSelectedBranches"))
        return selectedRow() >= 0;
    return true;
}
