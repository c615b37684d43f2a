#include "window/KPWindowController.h"
#include "webhost/KPHtmlLayoutView.h"
#include "webhost/ZTWebView.h"

#include "window/KPInspectorManaging.h"
#include "window/KPLegendHosting.h"
#include "window/KPMapPreview.h"
#include "window/KPPresentationState.h"
#include "window/KPPrintLayoutHosting.h"
#include "window/KPTaskSyncViewController.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPViewsLayoutManager.h"
#include "window/KPWindowFilters.h"
#include "window/KPWindowServices.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPProfileManager.h"
#include "app/KPTemplateStorage.h"
#include "foundation/KPErrors.h"
#include "foundation/QNAlertPanel.h"
#include "foundation/graphics/NSImageEx.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPSpellCheckingController.h"
#include "model/KPTextNode.h"
#include "model/KPUndoPause.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "package/KPDocumentPackage.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "properties/PMReference.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPContextMenuTool.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"
#include "views/KPViewSelection.h"
#include "widgets/FieldEditing.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <utility>

const QString KPWindowController::DocumentWillChangeNotification
    = QStringLiteral("KPDocumentWillChange");
const QString KPWindowController::DocumentDidChangeNotification
    = QStringLiteral("KPDocumentDidChange");
const QString KPWindowController::SelectionChangedNotification
    = QStringLiteral("KPSelectionChanged");

namespace windowcontrollerdetail {

const QString documentOpenKey = QStringLiteral("documentOpenDelayed");
const QString selectionNoticeKey = QStringLiteral("notifySelectionChange");
const QString layoutKey = QStringLiteral("layoutDocumentViews");
const QString savedAsTemplateNotification = QStringLiteral("KPDocumentWasSavedAsTemplate");
constexpr qint32 printLayoutTag = 1000;
int beeps = 0;

struct ActionSpec
{
    const char *name;
    const char *text;
    QKeySequence shortcut;
    const char *menu;
    // The sender's tag, for commands whose items differ by it; 0 is none.
    int tag = 0;
    // A second key for the command, where desktops differ in their habit.
    QKeySequence alternate = {};
};

// The window's commands: the object name is the command's name, so the
// action router and menu validation find the method of that name.
const QList<ActionSpec> &actionSpecs()
{
    static const QList<ActionSpec> specs {
        { "newDocument", "&New", QKeySequence::New, "&File" },
        { "newFromTemplate", "New from &Template", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N),
            "&File" },
        { "openDocument", "&Open...", QKeySequence::Open, "&File" },
        { "importDocument", "&Import...", QKeySequence(), "&File", 8899 },
        { "openQuickStartDocument", "&Quick Start", QKeySequence(), "&File" },
        { "saveDocument", "&Save", QKeySequence::Save, "&File" },
        // Spelled out: the generic desktop's key table has no Save As key.
        { "saveDocumentAs", "Save &As...", QKeySequence(QStringLiteral("Ctrl+Shift+S")), "&File" },
        { "saveAsTemplate", "Save as &Template...", QKeySequence(), "&File" },
        { "printDocument", "&Print...", QKeySequence::Print, "&File" },
        { "performClose", "&Close", QKeySequence::Close, "&File" },
        { "terminate", "&Quit", QKeySequence::Quit, "&File" },
        { "undo", "&Undo", QKeySequence::Undo, "&Edit" },
        { "redo", "&Redo", QKeySequence(QStringLiteral("Ctrl+Shift+Z")), "&Edit", 0,
            QKeySequence(QStringLiteral("Ctrl+Y")) },
        { "cut", "Cu&t", QKeySequence::Cut, "&Edit" },
        { "copy", "&Copy", QKeySequence::Copy, "&Edit" },
        { "paste", "&Paste", QKeySequence::Paste, "&Edit" },
        { "pasteWithoutStyles", "Paste Without Styles",
            QKeySequence(QStringLiteral("Ctrl+Shift+V")), "&Edit" },
        { "copyStyles", "Copy Style", QKeySequence(QStringLiteral("Ctrl+Alt+C")), "&Edit" },
        { "pasteStyles", "Paste Style", QKeySequence(QStringLiteral("Ctrl+Alt+V")), "&Edit" },
        { "deleteSelection", "&Delete", QKeySequence::Delete, "&Edit" },
        { "selectAll", "Select &All", QKeySequence(QStringLiteral("Ctrl+A")), "&Edit" },
        { "addBranch", "New &Topic", QKeySequence(Qt::Key_Return), "&Insert" },
        { "addSubbranch", "New &Subtopic", QKeySequence(Qt::Key_Tab), "&Insert" },
        { "addPrebranch", "New &Parent Topic", QKeySequence(QStringLiteral("Shift+Return")),
            "&Insert" },
        { "addRootBranch", "New &Floating Topic", QKeySequence(QStringLiteral("Ctrl+Shift+Return")),
            "&Insert" },
        { "addPicture", "Picture from &File...", QKeySequence(), "&Insert" },
        { "toggleBrainStorm", "&Brainstorm", QKeySequence(QStringLiteral("Ctrl+Shift+B")),
            "&Insert" },
        { "editTitle", "&Edit Title", QKeySequence(Qt::Key_F2), "&Topic" },
        // A key each, side by side: "<" folds in, ">" unfolds.
        { "toggleCollapser", "&Collapse Topic", QKeySequence(QStringLiteral("Ctrl+,")), "&Topic",
            2 },
        { "toggleCollapser", "E&xpand Topic", QKeySequence(QStringLiteral("Ctrl+.")), "&Topic", 1 },
        { "removeBranchSection", "Remove Topic, Keep Subtopics", QKeySequence(), "&Topic" },
        { "removePicture", "Remove Picture", QKeySequence(), "&Topic" },
        { "removeComment", "Remove Comment", QKeySequence(), "&Topic" },
        { "removeIcon", "Remove All Icons", QKeySequence(), "&Topic", -1 },
        { "detachBranch", "Detach Topic", QKeySequence(), "&Topic" },
        { "detachBranchAsDocument", "Detach Topic as New Document", QKeySequence(), "&Topic" },
        { "detachPicture", "Detach Picture", QKeySequence(), "&Topic" },
        { "detachFloatingNode", "Detach Floating Object", QKeySequence(), "&Topic" },
        { "pictureRotateRight", "Rotate Picture Right", QKeySequence(), "&Topic" },
        { "pictureRotateLeft", "Rotate Picture Left", QKeySequence(), "&Topic" },
        { "pictureFlip", "Flip Picture", QKeySequence(), "&Topic" },
    };
    return specs;
}

} // namespace windowcontrollerdetail

KPWindowController::KPWindowController(QObject *parent)
    : QObject(parent)
{
}

KPWindowController::~KPWindowController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::UserDefaults::standard().removeObserver(this);
    if (_textNoteEditor)
        _textNoteEditor->invalidate();
    forgetDocument();
    cleanup();
    _textNoteEditor.reset();
    if (_window)
        KPWindowControlling::registerWindow(_window, nullptr);
}

QMainWindow *KPWindowController::window() const
{
    return qobject_cast<QMainWindow *>(_window.data());
}

QMainWindow *KPWindowController::handOverWindow()
{
    loadWindow();
    if (QMainWindow *owned = _ownedWindow.release())
        setParent(owned);
    return window();
}

KPDocument *KPWindowController::document() const
{
    return _document;
}

KPDocumentNode *KPWindowController::documentNode() const
{
    return _document ? _document->documentNode() : nullptr;
}

void KPWindowController::beep()
{
    ++windowcontrollerdetail::beeps;
    QApplication::beep();
}

int KPWindowController::beepCount()
{
    return windowcontrollerdetail::beeps;
}

// Binding ------------------------------------------------------------------------------------

void KPWindowController::setDocument(KPDocument *document)
{
    using namespace windowcontrollerdetail;
    if (document == _document)
        return;
    // The note being typed belongs to the document the window leaves.
    commitTextNote();
    forgetDocument();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(DocumentWillChangeNotification, this);
    cleanup();
    _document = document;
    center.post(DocumentDidChangeNotification, this);
    if (!document)
        return;
    loadWindow();
    observeDocument();
    restoreUIState();
    updateToolbarForDocument();
    platform::RunLoop::main().perform(
        this, documentOpenKey, [this] { _documentOpenDelayed(); }, 0.1);
}

void KPWindowController::loadWindow()
{
    if (_window)
        return;
    _ownedWindow = std::make_unique<QMainWindow>();
    _window = _ownedWindow.get();
    _window->setAttribute(Qt::WA_DeleteOnClose, false);
    // The frame the window leaves its zoom for.
    _window->resize(1024, 720);
    ZTWebView::prepareHostWindow(_window);
    // After the surface is prepared: a window state makes the native window.
    zoom();
    KPWindowControlling::registerWindow(_window, this);
    _window->installEventFilter(this);
    // Shortcut overrides go to the focused widget, which may be any control
    // of the window: watched application-wide.
    qApp->installEventFilter(this);
    linkResponders(nullptr);
    buildActions();
    connect(&KPToolManager::sharedManager(), &KPToolManager::currentToolChanged, this, [this] {
        if (_document)
            validateActions();
    });
    // The setting the window's arrangement reads, the sidebar's side,
    // applies at once. Other settings leave the panes alone: a pass
    // rebuilds the sidebar, which would take a field being typed in away.
    platform::UserDefaults::standard().addObserver(
        this, QStringLiteral("KPLeftSideInspector"), [this](const QVariant &) {
            if (_document)
                performLayoutDocumentViews();
        });
}

bool KPWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && isBareKeyForControl(watched, event)) {
        event->accept();
        // A pop-up's list acts on the override itself (a combo box's list
        // picks its entry there); accepted, the key never reaches the map.
        return static_cast<QWidget *>(watched)->window()->windowType() != Qt::Popup;
    }
    if (watched == _window && event->type() == QEvent::Show && !_shownOnce) {
        _shownOnce = true;
        fitDocumentView();
        restoreWindowState();
    }
    if (watched == _window && event->type() == QEvent::Close) {
        if (!std::exchange(_closeAgreed, false) && !windowShouldClose()) {
            event->ignore();
            return true;
        }
        windowWillClose();
    }
    return QObject::eventFilter(watched, event);
}

// The window's commands on keys without Ctrl, Alt or Meta (Return, Tab,
// Delete, F2) belong to the document views: a control beside them (the
// sidebar's fields and lists, the note editor, the footer, a table's cell
// editor) takes such a key as typing, as it would in any other window. The
// map and the tables take the keys they answer themselves through their own
// shortcut overrides; the Gantt chart answers none.
bool KPWindowController::isBareKeyForControl(QObject *watched, QEvent *event) const
{
    // The override travels up from the focused widget: only its own counts.
    // The filter sees every object of the application, some of them private
    // objects of other libraries (the web engine's own windows): nothing is
    // asked of the watched object until it is known to be the focus widget.
    QWidget *widget = QApplication::focusWidget();
    if (!widget || static_cast<QObject *>(widget) != watched || widget == _window)
        return false;
    // A control's pop-up (a combo box's list) is a window of its own, the
    // control's: it hides on Return while the key is still looked up as a
    // shortcut of this window.
    QWidget *owner = widget->window();
    while (owner->windowType() == Qt::Popup && owner->parentWidget())
        owner = owner->parentWidget()->window();
    if (owner != _window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Function keys are commands, not typing (full screen from a field):
    // only F2, which lists take to edit a row, stays with the control.
    if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35 && key->key() != Qt::Key_F2)
        return false;
    const KPMindMapView *view = mapView();
    const QWidget *map = view ? view->scalingScrollView() : nullptr;
    if (map && (widget == map || map->isAncestorOf(widget)))
        return false;
    const bool table = qobject_cast<KPOutlineMapView *>(widget) != nullptr;
    const bool chart = _ganttView && widget->parentWidget() == _ganttView;
    return !table && !chart;
}

// The views were made before the window had its size: the first showing
// fits the map into what the user actually sees. The window's show event
// comes after its children were laid out and shown, and before anything is
// painted, so a large map is drawn once, at the scale it stays at. A view
// made later, by a switch of layout, is fitted when it is made.
void KPWindowController::fitDocumentView()
{
    KPMindMapView *view = mapView();
    KPScalingScrollView *scroll = view ? view->scalingScrollView() : nullptr;
    if (!scroll)
        return;
    scroll->tile();
    // Fitting centres the map; a small map is then shown at its own size.
    scroll->scaleToRect(view->scalingContentsRect(), false);
    if (scroll->scaleFactor() > 1.0)
        scroll->setScaleFactor(1.0, false);
    view->saveCurrentMapCenter();
    // A map so large that fitting would leave its titles unreadable opens at
    // its own size around the central topic, where the user starts reading.
    if (scroll->scaleFactor() < smallestFittingScale)
        showCentralTopicAtActualSize();
}

void KPWindowController::showCentralTopicAtActualSize()
{
    KPMindMapView *view = mapView();
    KPScalingScrollView *scroll = view ? view->scalingScrollView() : nullptr;
    KPLayoutContext *context = layoutContext();
    KPDocumentNode *node = documentNode();
    if (!scroll || !context || !node || node->rootBranches().isEmpty())
        return;
    scroll->setScaleFactor(1.0, false);
    context->performLayoutIfNeeded();
    KPLayoutCell *cell = context->cellForNode(node->rootBranches().first().get());
    if (auto *group = dynamic_cast<KPBranchGroupCell *>(cell); group && group->branchCell())
        cell = group->branchCell();
    if (cell)
        view->setMapCenter(cell->convertRectToCell(cell->bounds(), nullptr).center());
}

void KPWindowController::observeDocument()
{
    // A save while a gesture runs would write the map halfway through it;
    // editors that type commit what they hold on willSave and allow it.
    _document->setReadyForSavingCheck(
        [] { return KPToolManager::sharedManager().isReadyForSaving(); });
    _documentConnections.append(connect(_document, &KPDocument::documentNodeWillChange, this,
        &KPWindowController::documentNodeWillChange));
    _documentConnections.append(connect(_document, &KPDocument::documentNodeDidChange, this,
        &KPWindowController::documentNodeDidChange));
    bindDocumentNode();
    _documentConnections.append(
        connect(_document, &KPDocument::willSave, this, &KPWindowController::documentWillSave));
    _documentConnections.append(connect(
        _document, &KPDocument::changeCountDidChange, this, [this] { validateActions(); }));
    if (platform::UndoManager *undo = _document->undoManager()) {
        auto &center = undo->notificationCenter();
        center.addObserver(this, platform::UndoManager::DidOpenUndoGroupNotification, undo,
            [this](const platform::Notification &) { undoDidOpenGroup(); });
        const auto changed = [this](const platform::Notification &) {
            _cachedPreview.clear();
            invalidateValidationFacts(true);
            validateActions();
        };
        center.addObserver(
            this, platform::UndoManager::DidCloseUndoGroupNotification, undo, changed);
        center.addObserver(this, platform::UndoManager::DidUndoChangeNotification, undo, changed);
        center.addObserver(this, platform::UndoManager::DidRedoChangeNotification, undo, changed);
    }
    // A template saved from this window is offered with the others at once.
    platform::NotificationCenter::defaultCenter().addObserver(this,
        windowcontrollerdetail::savedAsTemplateNotification, _document.data(),
        [](const platform::Notification &) {
            KPTemplateStorage::sharedStorage().updateDynamicItems();
        });
    synchronizeWindowTitleWithDocumentName();
}

void KPWindowController::bindDocumentNode()
{
    // Every change: a title is a change of a node inside the document.
    if (KPDocumentNode *node = documentNode())
        node->addToObservers(this);
}

void KPWindowController::unbindDocumentNode()
{
    // The node gets its own undo manager back before the window lets go.
    if (_presentationState) {
        undoPresentation();
        if (KPDocumentNode *node = documentNode(); node && _document)
            node->setUndoManager(_document->undoManager());
        _presentationState.reset();
    }
    if (KPDocumentNode *node = documentNode())
        node->removeFromObservers(this);
}

void KPWindowController::documentNodeWillChange()
{
    commitTextNote();
    unbindDocumentNode();
    cleanup();
    _pendingSelectionChange = false;
}

void KPWindowController::documentNodeDidChange()
{
    if (!documentNode())
        return;
    bindDocumentNode();
    restoreUIState();
    updateToolbarForDocument();
    synchronizeWindowTitleWithDocumentName();
    validateActions();
}

void KPWindowController::updateUIForCurrentProfile()
{
    resetToolbarCache();
    setupToolbar();
    validateActions();
}

void KPWindowController::forgetDocument()
{
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    _pendingSelectionChange = false;
    for (const auto &connection : std::as_const(_documentConnections))
        disconnect(connection);
    _documentConnections.clear();
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, windowcontrollerdetail::savedAsTemplateNotification);
    if (!_document)
        return;
    unbindDocumentNode();
    if (platform::UndoManager *undo = _document->undoManager())
        undo->notificationCenter().removeObserver(this);
}

void KPWindowController::cleanup()
{
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    _documentLayout = -1;
    invalidateValidationFacts(true);
    _validationSelection.reset();
    for (const auto &view : std::as_const(_views)) {
        if (view)
            view->detachFromController();
    }
    for (const auto &web : std::as_const(_webViews)) {
        if (web)
            web->detachFromController();
    }
    if (_outlineView)
        _outlineView->detachFromController();
    if (KPPrintLayoutHosting *print = KPPrintLayoutHosting::of(_printLayoutView))
        print->detachFromController();
    releaseTextNoteEditor();
    if (_viewsManager) {
        _viewsManager->invalidate();
        delete _viewsManager;
    }
    _views.clear();
    _lastSubLayout.clear();
    _legendInspector.reset();
    _brainStorm = false;
    _brainStormActiveBranch.reset();
    Q_EMIT viewsDropped();
}

void KPWindowController::restoreUIState()
{
    KPDocumentNode *node = documentNode();
    // Showing the document as it declares itself is no edit of the user's:
    // it leaves no undo step and the document unedited.
    const KPUndoPause restoring(node);
    // Read as the document declares it, then written back in its normal form.
    const qint32 declared = node->documentLayout();
    node->updateDocumentLayout();
    // A layout without a view here opens in the map until it has one, and is
    // not replaced in the document.
    const qint32 viewed = viewedLayoutForTag(declared);
    const qint32 shown = viewed < 0 ? qint32(KPDocumentLayoutMindmap) : viewed;
    showDocumentLayout(shown, shown == declared);
    layoutDocumentViews(true);
    // A style is designed in the format panes.
    if (node->isStyleTemplate())
        if (KPInspectorManaging *inspectors = KPInspectorManaging::inspectorManager(this))
            inspectors->setActiveInspectorType(2);
}

namespace windowcontrollerdetail {

// The sheet that offers the warnings of a document read with problems. It
// waits for no answer: the questions after it are asked meanwhile.
void openWarningsSheet(KPWindowController &controller)
{
    QMainWindow *window = controller.window();
    if (!window || !window->isVisible())
        return;
    const platform::Bundle &bundle = platform::Bundle::main();
    auto *sheet = new QMessageBox(QMessageBox::Information, QString(),
        bundle.localizedString(QStringLiteral("Some warnings occured. Would you like to review them now?")),
        QMessageBox::NoButton, window);
    sheet->setObjectName(QStringLiteral("KPDocumentWarningsSheet"));
    sheet->setInformativeText(bundle.localizedString(QStringLiteral(
        "You can review warnings at any time by choosing\nTools > Show Document Warnings.")));
    QPushButton *review = sheet->addButton(
        bundle.localizedString(QStringLiteral("Review")), QMessageBox::AcceptRole);
    sheet->addButton(bundle.localizedString(QStringLiteral("Don't Review")), QMessageBox::RejectRole);
    sheet->setDefaultButton(review);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<KPWindowController> owner(&controller);
    QObject::connect(sheet, &QMessageBox::finished, &controller, [owner, sheet, review] {
        if (owner && sheet->clickedButton() == review)
            owner->showDocumentWarningsPanel(nullptr);
    });
    sheet->open();
}

} // namespace windowcontrollerdetail

void KPWindowController::_documentOpenDelayed()
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    legendFollowLayout();
    const platform::Bundle &bundle = platform::Bundle::main();
    const auto withName = [this, &bundle](const QString &key) {
        return bundle.localizedString(key).replace(QStringLiteral("%@"), _document->displayName());
    };
    KPBranchNode *focused = node->rootBranches().isEmpty() ? nullptr : node->focusedBranch();
    if (focused && _documentLayout != windowcontrollerdetail::printLayoutTag)
        selectForUser(KPSelection::selectionWithNode(focused));
    if (!node->warnings().isEmpty() && !node->viewing())
        windowcontrollerdetail::openWarningsSheet(*this);
    if (focused) {
        // A focus on the only root topic means the whole map.
        if (!focused->parentBranch() && node->rootBranches().size() == 1) {
            node->setFocusedBranch(nullptr);
        } else if (QNRunAlertPanel(withName(QStringLiteral("%@ Focused_Branch_Title")),
                       bundle.localizedString(QStringLiteral("Focused_Branch_Msg")),
                       bundle.localizedString(QStringLiteral("OK")),
                       bundle.localizedString(QStringLiteral("Focused_Branch_Action")))
            == 0) {
            // The question ran the event loop, which may have closed the document.
            if (documentNode() != node)
                return;
            node->setFocusedBranch(nullptr);
        }
        if (documentNode() != node)
            return;
    }
    if (node->isFilterActive()) {
        const long answer = QNRunAlertPanel(withName(QStringLiteral("%@ Active_Filter_Title")),
            bundle.localizedString(QStringLiteral("Active_Filter_Msg")),
            bundle.localizedString(QStringLiteral("OK")),
            bundle.localizedString(QStringLiteral("Active_Filter_Action")));
        if (documentNode() != node)
            return;
        KPLayoutContext *context = layoutContext();
        if (answer == 1 && context) {
            context->performFilter();
            context->performLayout();
        } else if (answer != 1) {
            // Every topic shows again, also one the saved focus kept aside.
            if (context)
                context->setFilter(nullptr);
            node->setCurrentFilter(nullptr);
            node->setFocusedBranch(nullptr);
        }
    }
    if (!KPProfileManager::sharedManager().isDisabledFeaturesUsedForDocument(node))
        return;
    // The skill-level chooser is offered once the application has one.
    KPActionRouter &router = KPActionRouter::shared();
    const bool canChoose = router.targetForAction("chooseSkillLevel");
    if (QNRunAlertPanel(
            bundle.localizedString(QStringLiteral("Consider changing your Skill Level.")),
            bundle.localizedString(
                QStringLiteral("Some features used in this document are currently hidden.")),
            bundle.localizedString(QStringLiteral("OK")),
            canChoose ? bundle.localizedString(QStringLiteral("Skill Level")) : QString())
            == 0
        && canChoose)
        router.sendAction("chooseSkillLevel", nullptr, nullptr);
}

void KPWindowController::documentWillSave()
{
    // The file never holds what the presentation collapsed or expanded.
    endPresentation();
    // A title or a note being typed is part of what the user wants saved,
    // and so is a field or a cell being typed in, here or in a sheet.
    KPToolManager::sharedManager().finalizeCurrentTool();
    FieldEditing::endTypingIn(window());
    if (_textNoteEditor)
        _textNoteEditor->documentWillSave();
    if (KPDocumentNode *node = documentNode()) {
        KPSpellCheckingController::sharedController().flushIgnoredWords(node);
        node->saveIgnoredWords();
    }
    if (layoutContext())
        savePreviewImages();
}

void KPWindowController::savePreviewImages()
{
    KPDocumentNode *node = documentNode();
    if (!node || QThread::currentThread() != thread())
        return;
    const QString key = KPMapPreview::previewCacheKey(QStringLiteral("data_"), _documentLayout);
    if (const auto cached = _cachedPreview.constFind(key); cached != _cachedPreview.cend()) {
        KPDocumentPackage::setPreviewData(*node, cached->toByteArray(), 3);
        return;
    }
    const auto png = [](const QImage &image) {
        QByteArray bytes;
        if (image.isNull())
            return bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    const QImage preview = KPMapPreview::fastDocumentPreview(*this);
    if (preview.isNull()) {
        // No picture of the document can be made here (a fishbone, a page
        // not drawn yet): the layout's own picture stands in, where the
        // program has one, never a picture of another layout or an earlier
        // state.
        _cachedPreview.remove(key);
        KPDocumentPackage::setPreviewData(*node,
            png(NSImageEx::imageNamedInDirectory(
                QStringLiteral("preview_") + KPDocumentLayoutNameForTag(_documentLayout),
                QStringLiteral("Images"))),
            3);
        return;
    }
    const QByteArray bytes = png(preview);
    KPDocumentPackage::setPreviewData(*node, bytes, 3);
    _cachedPreview.insert(key, bytes);
}

void KPWindowController::currentToolDiscardedWithKeyCode(int key)
{
    validateActions();
    brainStormAfterKey(key);
}

// Model notices ------------------------------------------------------------------------------

void KPWindowController::notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key)
{
    invalidateValidationFacts(true);
    if (document != documentNode() || !_document)
        return;
    if (key == QStringLiteral("documentLayout")) {
        followDocumentLayout();
        return;
    }
    if (key == QStringLiteral("rootBranches")) {
        synchronizeWindowTitleWithDocumentName();
        return;
    }
    if (key == QStringLiteral("activefilter")) {
        for (KPLayoutContext *context : KPWindowFilters::shownContexts(*this))
            context->performFilter();
        return;
    }
    if (key == QLatin1String("timeScaleType")) {
        // The chart mirrors the project's schedule, which went with the
        // project: it is made anew when the document is a project again.
        if (document->timeScaleType() != KPDocumentTimeScaleProjectManagement)
            cleanupGanttView();
        return;
    }
    if (key == QLatin1String("tasksyncin") || key == QLatin1String("task.syncenable")) {
        setHasTaskSyncPendingChanges(true);
        return;
    }
    if (KPTaskSyncViewController::isTaskSyncChange(key)) {
        if (_taskSyncController)
            _taskSyncController->updateUI();
        return;
    }
    // These also change with the undo history off, which then counts
    // nothing; a change the history records it counts itself, so a note
    // typed and undone leaves the document unedited again.
    const platform::UndoManager *undo = document->undoManager();
    if ((key == QStringLiteral("textnote") || key == QStringLiteral("externalResource")
            || key == QStringLiteral("embeddedResource"))
        && !(undo && undo->isUndoRegistrationEnabled()))
        _document->updateChangeCount();
}

void KPWindowController::cleanupGanttView()
{
    if (!_ganttView)
        return;
    if (_documentLayout == KPDocumentLayoutGantt)
        setDocumentLayout(KPDocumentLayoutOutline);
    _ganttView->hide();
    _ganttView->deleteLater();
    _ganttView = nullptr;
}

namespace windowcontrollerdetail {
bool isFirstRootBranch(KPDocumentNode *document, const KPNode *node)
{
    return document && node && !document->rootBranches().isEmpty()
        && document->rootBranches().first().get() == node;
}
} // namespace windowcontrollerdetail

void KPWindowController::notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key)
{
    invalidateValidationFacts(true);
    if (key == QStringLiteral("title")
        && windowcontrollerdetail::isFirstRootBranch(documentNode(), branch))
        synchronizeWindowTitleWithDocumentName();
}

// The window follows the document's layout, also when it is undone (which
// tells of the document type alone); the document holds it already. A
// layout without a view keeps the view shown.
void KPWindowController::followDocumentLayout()
{
    // A window being closed lets its document go by undoing what its
    // presentation changed, the layout among it: with no main window left
    // there is nothing to show that layout in.
    if (!window())
        return;
    const qint32 tag = viewedLayoutForTag(documentNode()->documentLayout());
    // The document stores the classic timeline as the web timeline: showing
    // the classic one is not a change of layout.
    if (tag == KPDocumentLayoutTimelineWeb && _documentLayout == KPDocumentLayoutTimeline)
        return;
    if (tag >= 0 && tag != _documentLayout)
        showDocumentLayout(tag, false);
}

void KPWindowController::notifiedOfPropertyNodeDidChangeOldValue(
    PMReference *ref, KPNode *node, const std::shared_ptr<PMProperty> &, const QVariant &)
{
    invalidateValidationFacts(true);
    if (ref && *ref == PMDocumentStyle::p_documentType() && node == documentNode()) {
        followDocumentLayout();
        return;
    }
    // A title is a text node under its branch.
    if (qobject_cast<KPTextNode *>(node)
        && windowcontrollerdetail::isFirstRootBranch(documentNode(), node->parentNode()))
        synchronizeWindowTitleWithDocumentName();
}

void KPWindowController::undoDidOpenGroup()
{
    platform::UndoManager *undo = _document ? _document->undoManager() : nullptr;
    if (!undo)
        return;
    // Undoing a change also brings back the selection from before it.
    QPointer<KPWindowController> self(this);
    const KPSelection::Ptr before = selection();
    undo->registerUndo(this, [self, before] {
        if (self)
            self->selectForUser(before);
    });
}

// Commands of the window ---------------------------------------------------------------------

void KPWindowController::buildActions()
{
    using namespace windowcontrollerdetail;
    QHash<QString, QMenu *> menus;
    for (const ActionSpec &spec : actionSpecs()) {
        const QString menuTitle = QString::fromUtf8(spec.menu);
        QMenu *&menu = menus[menuTitle];
        if (!menu)
            menu = window()->menuBar()->addMenu(menuTitle);
        auto *action = menu->addAction(QString::fromUtf8(spec.text));
        action->setObjectName(QString::fromUtf8(spec.name));
        if (spec.alternate.isEmpty())
            action->setShortcut(spec.shortcut);
        else
            action->setShortcuts({ spec.shortcut, spec.alternate });
        action->setShortcutContext(Qt::WindowShortcut);
        if (spec.tag)
            action->setProperty("tag", spec.tag);
        _actions.append(action);
    }
    QMenu *viewMenu = buildViewMenu();
    window()->menuBar()->insertMenu(menus.value(QStringLiteral("&Insert"))->menuAction(), viewMenu);
    menus.insert(viewMenu->title(), viewMenu);
    // The router sends each command to whoever answers it first: the
    // title being edited takes copy and paste, the window the rest.
    KPActionRouter &router = KPActionRouter::shared();
    KPActionRouter::setWindowDelegate(_window, this);
    observePasteboard();
    for (QMenu *menu : std::as_const(menus))
        router.addMenu(menu);

    const auto contextMenu = [this](const QStringList &names) {
        auto *menu = new QMenu(_window);
        for (const QString &name : names) {
            if (QAction *action = actionNamed(name))
                menu->addAction(action);
        }
        KPActionRouter::shared().addMenu(menu);
        return menu;
    };
    _branchMenu = contextMenu({ QStringLiteral("addBranch"), QStringLiteral("addSubbranch"),
        QStringLiteral("addPrebranch"), QStringLiteral("editTitle"), QStringLiteral("cut"),
        QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("deleteSelection"),
        QStringLiteral("removeBranchSection"), QStringLiteral("detachBranch") });
    _rootMenu = contextMenu({ QStringLiteral("addSubbranch"), QStringLiteral("editTitle"),
        QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("deleteSelection") });
    _outlineContextMenu = contextMenu({ QStringLiteral("addBranch"), QStringLiteral("addSubbranch"),
        QStringLiteral("addPrebranch"), QStringLiteral("editTitle"), QStringLiteral("cut"),
        QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("deleteSelection") });
    // What a topic holds, in a submenu the context menu tool finds by its
    // tag; the tool adds an entry per icon of the clicked topic to its
    // submenu of icon removals.
    for (QMenu *menu : { _branchMenu, _outlineContextMenu }) {
        menu->addSeparator();
        QMenu *topic = menu->addMenu(tr("Remove && De&tach"));
        topic->menuAction()->setProperty("tag", KPContextMenuTool::topicInfoItemTag);
        for (const char *name : { "removeComment", "removePicture", "detachPicture" })
            topic->addAction(actionNamed(QString::fromLatin1(name)));
        QMenu *icons = topic->addMenu(tr("Remove &Icon"));
        icons->menuAction()->setProperty("tag", KPContextMenuTool::iconRemovalItemTag);
        icons->addAction(actionNamed(QStringLiteral("removeIcon")));
        KPActionRouter::shared().addMenu(menu);
    }
    // A topic's own citations item carries the topic its menu was opened on;
    // the menu bar's cites the document.
    for (QMenu *menu : { _branchMenu, _rootMenu, _outlineContextMenu }) {
        menu->addSeparator();
        QAction *cite = menu->addAction(tr("C&itations..."));
        cite->setObjectName(QStringLiteral("showCitations"));
        cite->setProperty("tag", KPContextMenuTool::objectItemTag);
        KPActionRouter::shared().addMenu(menu);
    }
    _documentMenu = contextMenu(
        { QStringLiteral("addRootBranch"), QStringLiteral("paste"), QStringLiteral("addPicture") });
    _attachmentMenu = contextMenu(
        { QStringLiteral("cut"), QStringLiteral("copy"), QStringLiteral("deleteSelection"),
            QStringLiteral("detachFloatingNode"), QStringLiteral("pictureRotateRight"),
            QStringLiteral("pictureRotateLeft"), QStringLiteral("pictureFlip") });
    addCommandItems(menus);
    // Each window has the menu bar the program starts with elsewhere: the
    // application cleans it as it would clean that one.
    KPAppController::cleanupMenuItems(window()->menuBar());
}

void KPWindowController::adoptContextMenu(QMenu *menu)
{
    if (menu)
        KPActionRouter::shared().addMenu(menu);
}

QAction *KPWindowController::actionNamed(const QString &name) const
{
    for (QAction *action : _actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void KPWindowController::validateActions()
{
    invalidateValidationFacts(false);
    KPActionRouter::shared().setNeedsValidation();
    if (_window && _document)
        _window->setWindowModified(_document->isDocumentEdited());
}

void KPWindowController::selectAll(QObject *sender)
{
    if (KPMindMapView *view = mapView(); view && view->isVisible()) {
        view->selectAll(sender);
        return;
    }
    KPDocumentNode *node = documentNode();
    if (!node || !layoutContext())
        return;
    QList<KPNode *> topics;
    for (KPBranchNode *branch : node->allBranches())
        topics.append(branch);
    selectForUser(KPSelection::selectionWithArray(topics));
}

void KPWindowController::autolayoutBranches(QObject *)
{
    if (KPMindMapView *view = mapView(); view && view->isVisible())
        view->autolayoutBranches();
}

void KPWindowController::undo(QObject *)
{
    if (isPresentationMode()) {
        beep();
        return;
    }
    KPToolManager::sharedManager().finalizeCurrentTool();
    // A note being typed is a step of its own, the one undone now.
    commitTextNote();
    platform::UndoManager *undo = _document ? _document->undoManager() : nullptr;
    if (!undo)
        return;
    documentNode()->undoSaveState({});
    if (undo->canUndo())
        undo->undo();
    validateActions();
}

void KPWindowController::redo(QObject *)
{
    if (isPresentationMode()) {
        beep();
        return;
    }
    KPToolManager::sharedManager().finalizeCurrentTool();
    // Typing stored now is a new step: it leaves nothing to redo, as Redo's
    // disabled item said.
    commitTextNote();
    platform::UndoManager *undo = _document ? _document->undoManager() : nullptr;
    if (undo && undo->canRedo())
        undo->redo();
    validateActions();
}

void KPWindowController::saveDocument(QObject *sender)
{
    if (!_document)
        return;
    if (_document->fileName().isEmpty()) {
        saveDocumentAs(sender);
        return;
    }
    platform::Error error;
    if (!_document->save(&error)) {
        reportSaveFailure(error);
        return;
    }
    validateActions();
}

void KPWindowController::saveDocumentAs(QObject *)
{
    if (!_document)
        return;
    // Where Save As writes: the window services' chooser, else the save dialog.
    const auto &choose = KPWindowServices::current().chooseSavePath;
    const QString path
        = choose ? choose(_document, _window) : KPAppController::askForSavePath(_document, _window);
    if (path.isEmpty())
        return;
    // Two windows on one file would each save over the other's work unseen.
    // The controller that holds this document knows every other one open.
    const auto *documents = qobject_cast<KPDocumentController *>(_document->parent());
    const KPDocument *open = documents ? documents->documentForFileName(path) : nullptr;
    if (open && open != _document) {
        reportSaveFailure(KPErrors::errorWithFailureReason(
            tr("“%1” is open in another window. Close that window first, or save under another "
               "name.")
                .arg(QFileInfo(path).fileName())));
        return;
    }
    platform::Error error;
    if (!_document->saveAs(path, &error)) {
        reportSaveFailure(error);
        return;
    }
    synchronizeWindowTitleWithDocumentName();
    validateActions();
}

void KPWindowController::reportSaveFailure(const platform::Error &error)
{
    // A save refused during a gesture is silent: the user goes on with it.
    if (error.code == KPDocument::userCancelledCode)
        return;
    if (!error.isNull() && _window)
        QMessageBox::warning(
            _window, tr("The document could not be saved"), error.localizedFailureReason);
}
