/*
 * Runs the window in which a captured item is edited: it picks the panel that fits the item's
 * kind, places it above the metadata fields and tells the capture controller about done, cancel
 * and close. Coordinator notifications drive it. A changed source stores the edits of the item
 * being left, makes the new one current and adapts the panel area; a changed target just switches
 * the done button. adaptViewToResource derives _currentEditor from _currentResource, so
 * setCurrentResource has to run before it. The sidebar slides by one integer offset, from which
 * layoutContent places both halves.
 */
#include "capture/editor/KPCaptureEditor.h"

#include "capture/KPCaptureCoordinator.h"
#include "capture/KPCaptureStrings.h"
#include "capture/KPDesktopCaptureController.h"
#include "capture/editor/KPCaptureImageEditor.h"
#include "capture/editor/KPCaptureMetaEditor.h"
#include "capture/editor/KPCaptureTextEditor.h"
#include "platform/Assertion.h"
#include "platform/NotificationCenter.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {
namespace captureeditordetail {

    // Serves as the sidebar's width and as the distance it slides: the offset runs from 0, fully
    // in, to -220, fully out.
    constexpr int sidebarWidth = 220;

} // namespace captureeditordetail
} // namespace

// Builds the widgets without touching the coordinator, whose view is fetched at the first
// showWindow. Widgets made here without a parent get one when they enter a layout or become the
// central widget, and the window deletes them from then on. The two panels are held by unique_ptr
// instead, as their views move in and out of the window.
KPCaptureEditor::KPCaptureEditor(KPDesktopCaptureController *delegate, QWidget *parent)
    : QMainWindow(parent)
    , _delegate(delegate)
    , _imageEditor(std::make_unique<KPCaptureImageEditor>(this))
    , _textEditor(std::make_unique<KPCaptureTextEditor>(this))
    , _content(new QWidget)
    , _sidebar(new QWidget(_content))
    , _container(new QWidget(_content))
    , _containerLayout(new QVBoxLayout(_container))
    , _doneButton(new QPushButton(KPCaptureStrings::localized(QStringLiteral("Done"))))
    , _cancelButton(new QPushButton(KPCaptureStrings::localized(QStringLiteral("Cancel"))))
    , _sideButton(new QPushButton(KPCaptureStrings::localized(QStringLiteral("Sidebar"))))
{
    // Shown below a panel once one is placed.
    _metaEditor = new KPCaptureMetaEditor(_container);
    _metaEditor->hide();
    setWindowTitle(KPCaptureStrings::localized(QStringLiteral("Capture")));
    setObjectName(QStringLiteral("KPCaptureEditor"));
    _sidebar->setObjectName(QStringLiteral("coordinatorContainer"));
    _container->setObjectName(QStringLiteral("container"));
    _containerLayout->setContentsMargins(0, 0, 0, 0);
    _containerLayout->setSpacing(0);
    _sidebar->setLayout(new QVBoxLayout);
    _sidebar->layout()->setContentsMargins(0, 0, 0, 0);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_sideButton);
    buttons->addStretch();
    buttons->addWidget(_cancelButton);
    buttons->addWidget(_doneButton);
    _doneButton->setDefault(true);
    // Stays off until a target is selected; adaptViewToResource and coordinatorTargetDidChange
    // update it.
    _doneButton->setEnabled(false);
    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 8);
    column->addWidget(_content, 1);
    auto *buttonRow = new QWidget;
    buttonRow->setLayout(buttons);
    column->addWidget(buttonRow);
    setCentralWidget(central);
    // Keeps the container's width in layoutContent from going negative: with the sidebar fully in,
    // 220 pixels are already taken.
    _content->setMinimumWidth(captureeditordetail::sidebarWidth);
    // _sidebar and _container are in no layout, so without this filter nothing would size them
    // when the window is resized.
    _content->installEventFilter(this);
    resize(900, 640);

    connect(_doneButton, &QPushButton::clicked, this, [this] { buttonAction(_doneButton); });
    connect(_cancelButton, &QPushButton::clicked, this, [this] { buttonAction(_cancelButton); });
    connect(_sideButton, &QPushButton::clicked, this, &KPCaptureEditor::toggleSidebar);
}

KPCaptureEditor::~KPCaptureEditor()
{
    // The observers registered in showWindow capture this, so they must not outlive the window.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The panels' views and toolbars may sit in this window: they go first.
    setToolbar(nullptr);
    _currentEditor = nullptr;
    _textEditor.reset();
    _imageEditor.reset();
}

// The controller passes itself as the delegate, which the editor keeps as a plain pointer and does
// not own.
void KPCaptureEditor::installFactory()
{
    KPCaptureEditing::setFactory([](KPDesktopCaptureController &controller) {
        return std::unique_ptr<KPCaptureEditing>(std::make_unique<KPCaptureEditor>(&controller));
    });
}

KPCaptureCoordinator *KPCaptureEditor::coordinator() const
{
    return _delegate ? _delegate->captureCoordinator() : nullptr;
}

QList<KPEditorPanelController *> KPCaptureEditor::availableEditors() const
{
    return { _imageEditor.get(), _textEditor.get() };
}

// Records the choice and nothing more; adaptViewToResource moves the views.
void KPCaptureEditor::setCurrentEditor(KPEditorPanelController *panel)
{
    ZT_ASSERT_PARAM(!panel || availableEditors().contains(panel));
    _currentEditor = panel;
}

// Items are compared by pointer, so setting the same one again leaves the metadata fields alone,
// including text being typed. The panel does not change until adaptViewToResource runs.
void KPCaptureEditor::setCurrentResource(const KPCaptureSourceItem::Ptr &item)
{
    if (item == _currentResource)
        return;
    _currentResource = item;
    _metaEditor->setResource(item);
}

// The first call that finds a coordinator moves its view into the sidebar and subscribes to its
// notifications; _coordinatorPlaced keeps later openings from doing so again.
void KPCaptureEditor::showWindow()
{
    KPCaptureCoordinator *coordinator = this->coordinator();
    if (coordinator && !_coordinatorPlaced) {
        _coordinatorPlaced = true;
        _sidebar->layout()->addWidget(coordinator->view());
        auto &center = platform::NotificationCenter::defaultCenter();
        center.addObserver(this, KPCaptureCoordinator::SourceDidChangeNotification, coordinator,
            [this](const platform::Notification &) { coordinatorSourceDidChange(); });
        center.addObserver(this, KPCaptureCoordinator::TargetDidChangeNotification, coordinator,
            [this](const platform::Notification &) { coordinatorTargetDidChange(); });
        // Only the first placing follows the request: a sidebar the user
        // hid stays hidden at later openings.
        if (!_showSidebar)
            hideSidebarWithAnimation(false);
    }
    setCurrentResource(coordinator ? coordinator->selectedResource() : nullptr);
    adaptViewToResource();
    show();
    raise();
    activateWindow();
    // The zero timer waits until control is back in the event loop, then the coordinator reloads
    // and the view is adapted once more.
    QTimer::singleShot(0, this, &KPCaptureEditor::updateUI);
}

void KPCaptureEditor::closeWindow()
{
    close();
}

void KPCaptureEditor::updateUI()
{
    if (KPCaptureCoordinator *coordinator = this->coordinator())
        coordinator->reload();
    adaptViewToResource();
}

// Brings the window in line with _currentResource: fill the matching panel, take out the former
// one, put in the new one, then set the toolbar and the done button. With no item, or one of
// another kind, panelView stays null and the panel in place is kept. This runs more than once per
// opening, so each step has to bear repeating.
void KPCaptureEditor::adaptViewToResource()
{
    KPEditorPanelController *former = _currentEditor;
    QWidget *panelView = nullptr;
    const KPCaptureSourceItem::Ptr &item = _currentResource;
    const int type = item ? item->resourceType() : KPCaptureSourceItem::None;
    if (type == KPCaptureSourceItem::Text) {
        setCurrentEditor(_textEditor.get());
        // Data that cannot be read here is never shown as an empty text,
        // which done would then send in its place.
        if (const std::optional<platform::AttributedString> text = item->attributedString())
            _textEditor->loadText(*text);
        else
            _textEditor->loadUnreadable();
        panelView = _textEditor->view();
    } else if (type == KPCaptureSourceItem::Image) {
        setCurrentEditor(_imageEditor.get());
        QNIKImageView *view = _imageEditor->imageView();
        const QImage image = item->image();
        // The undo history is dropped only for a different picture. Equal cache keys settle the
        // question cheaply; otherwise the pixels are compared, so an equal copy keeps the edits
        // made so far. A null image leaves the view as it is.
        if (!image.isNull() && image.cacheKey() != view->originalImage().cacheKey()
            && image != view->originalImage()) {
            view->undoStack()->clear();
            view->setOriginalImage(image);
            view->zoomImageToFit();
        }
        panelView = _imageEditor->view();
    }

    // A panel leaves only when the other one has taken over. Its view is detached, not deleted, so
    // that it can be placed again later.
    if (former && former != _currentEditor && former->view()->parentWidget() == _container) {
        former->editorViewWillRemove();
        _containerLayout->removeWidget(former->view());
        former->view()->hide();
        former->view()->setParent(nullptr);
        // Taken out as well, since it is added again beneath the new panel.
        _containerLayout->removeWidget(_metaEditor);
        former->editorViewDidRemove();
    }
    // A panel already in the container is skipped, so its hooks do not run again for every new
    // item of the same kind.
    if (panelView && panelView->parentWidget() != _container) {
        _currentEditor->editorViewWillAddToView(_container);
        panelView->setParent(_container);
        _metaEditor->setParent(_container);
        _containerLayout->addWidget(panelView, 1);
        _containerLayout->addWidget(_metaEditor);
        // Changing the parent hides a widget, so it has to be shown again.
        panelView->show();
        _metaEditor->show();
        _currentEditor->editorViewDidAddToView();
        updateMinimumSize();
    }
    setToolbar(_currentEditor ? _currentEditor->toolbar() : nullptr);
    KPCaptureCoordinator *coordinator = this->coordinator();
    _doneButton->setEnabled(coordinator && coordinator->selectedTarget());
}

// The current panel must fit the item's kind, which holds once adaptViewToResource has run for
// that item; a mismatch raises an internal inconsistency instead of storing the other panel's
// content. Without an item, or for another kind, nothing is written.
void KPCaptureEditor::prepareResult()
{
    const KPCaptureSourceItem::Ptr &item = _currentResource;
    if (!item)
        return;
    switch (item->resourceType()) {
    case KPCaptureSourceItem::Text:
        if (_currentEditor != _textEditor.get())
            platform::raiseInternalInconsistency(QStringLiteral("Wrong editor"));
        // What could not be shown goes as it was captured.
        if (!_textEditor->isShowingText())
            return;
        item->setResource(_textEditor->text());
        item->setResourceDataFormat(kTextFormat);
        break;
    case KPCaptureSourceItem::Image:
        if (_currentEditor != _imageEditor.get())
            platform::raiseInternalInconsistency(QStringLiteral("Wrong editor"));
        item->setResource(_imageEditor->imageView()->currentImage());
        break;
    default:
        break;
    }
}

// Both buttons and Escape end up here. Escape arrives without moving the focus, so editingFinished
// has not fired for the field in use and commitEditing has to write it. Edits are written into the
// item before the delegate is told, whichever button it was.
void KPCaptureEditor::buttonAction(QObject *sender)
{
    // A field being typed in keeps what was typed.
    _metaEditor->commitEditing();
    prepareResult();
    if (!_delegate)
        return;
    if (sender == _doneButton)
        _delegate->captureEditorDoneEditing();
    else
        _delegate->captureEditorCancelEditing();
}

// Lets the panel store its edits. The image panel writes into currentItem(), so call this while
// the item being left is still the current one.
bool KPCaptureEditor::shouldChangeResource()
{
    return !_currentEditor || _currentEditor->shouldChangeResource();
}

// A sidebar part way through its slide has a negative x and counts as not visible, so
// toggleSidebar then slides it in.
bool KPCaptureEditor::isSidebarVisible() const
{
    return !_sidebar->isHidden() && _sidebar->x() >= 0;
}

// An animated hide clears _showSidebar only when it ends, so the flag is still true while the
// sidebar slides out; the position in the test lets this call turn it round.
void KPCaptureEditor::showSidebarWithAnimation(bool animate)
{
    if (_showSidebar && isSidebarVisible())
        return;
    _sidebar->show();
    // An animation stopped before its end does not emit finished, so a hide cut short here cannot
    // conceal the sidebar afterwards.
    if (_animation)
        _animation->stop();
    if (!animate) {
        setSidebarOffset(0);
        _showSidebar = true;
        return;
    }
    // With no start value the slide begins at the current offset: turned round at -80, it runs
    // from -80 to 0 and not from -220.
    _animation = new QPropertyAnimation(this, "sidebarOffset", this);
    _animation->setDuration(200);
    _animation->setEndValue(0);
    connect(_animation, &QPropertyAnimation::finished, this, [this] { _showSidebar = true; });
    // The animation deletes itself once it stops, and the QPointer then turns null, so the next
    // call does not reach a deleted object.
    _animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// setShowSidebar clears the flag without moving anything, so the position is tested too; with the
// flag alone, the first showWindow would return here and leave the sidebar in view.
void KPCaptureEditor::hideSidebarWithAnimation(bool animate)
{
    if (!_showSidebar && !isSidebarVisible())
        return;
    if (_animation)
        _animation->stop();
    if (!animate) {
        setSidebarOffset(-captureeditordetail::sidebarWidth);
        _sidebar->hide();
        _showSidebar = false;
        return;
    }
    _animation = new QPropertyAnimation(this, "sidebarOffset", this);
    _animation->setDuration(200);
    _animation->setEndValue(-captureeditordetail::sidebarWidth);
    // Hidden only at the end, as the slide could not be seen otherwise.
    connect(_animation, &QPropertyAnimation::finished, this, [this] {
        _sidebar->hide();
        _showSidebar = false;
    });
    _animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void KPCaptureEditor::toggleSidebar()
{
    if (isSidebarVisible())
        hideSidebarWithAnimation(true);
    else
        showSidebarWithAnimation(true);
}

// The text goes to the controller as a capture of its own; the current item is not touched here.
void KPCaptureEditor::addRecognizedText(const QString &text, const QVariantMap &meta)
{
    if (_delegate)
        _delegate->captureText(platform::AttributedString(text), meta);
}

// Also the write function of the animated property, so each step of a slide lays out both halves
// again.
void KPCaptureEditor::setSidebarOffset(int offset)
{
    _sidebarOffset = offset;
    layoutContent();
}

// Reached from closeWindow and from the window's own close control alike. If the event is refused
// the window stays open, so the recognition goes on and the delegate is not told.
void KPCaptureEditor::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Text read from a picture of a period that has ended would open a new one.
    _imageEditor->cancelRecognition();
    if (_delegate)
        _delegate->captureEditorWillClose();
}

// Escape is the Cancel button's, as in any window with one; a panel that
// uses Escape itself (ending a selection being drawn) takes it first.
void KPCaptureEditor::keyPressEvent(QKeyEvent *event)
{
    // With a modifier held, Escape is left to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        buttonAction(_cancelButton);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool KPCaptureEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The sidebar and the panel area are placed by hand (the sidebar slides
    // out of the window), whenever the area they share changes size.
    if (watched == _content && event->type() == QEvent::Resize)
        layoutContent();
    return QMainWindow::eventFilter(watched, event);
}

// The order matters: edits are stored while the old item is still current, then the new item is
// set, and reload comes before adaptViewToResource because that reads the selected target for the
// done button.
void KPCaptureEditor::coordinatorSourceDidChange()
{
    KPCaptureCoordinator *coordinator = this->coordinator();
    const KPCaptureSourceItem::Ptr selected
        = coordinator ? coordinator->selectedResource() : nullptr;
    // However the selection moved (a new recognised text selects itself),
    // the item being left keeps its edits.
    if (_currentResource && selected != _currentResource)
        shouldChangeResource();
    setCurrentResource(selected);
    // A target type the new item's kind is not offered (a text note for a
    // picture) must not stay chosen until some later reload: done would
    // send the item as it.
    if (coordinator)
        coordinator->reload();
    adaptViewToResource();
}

void KPCaptureEditor::coordinatorTargetDidChange()
{
    KPCaptureCoordinator *coordinator = this->coordinator();
    _doneButton->setEnabled(coordinator && coordinator->selectedTarget());
}

// Places the sidebar at the offset and gives the container the rest. In an area 900 wide, offset 0
// puts the container at 220 with width 680, offset -50 at 170 with 730, and offset -220 at 0 with
// 900.
void KPCaptureEditor::layoutContent()
{
    const int width = captureeditordetail::sidebarWidth;
    const QRect area = _content->rect();
    _sidebar->setGeometry(_sidebarOffset, 0, width, area.height());
    const int left = width + _sidebarOffset;
    _container->setGeometry(left, 0, area.width() - left, area.height());
}

void KPCaptureEditor::setToolbar(QToolBar *toolbar)
{
    // A panel without tools leaves no empty strip above it.
    if (toolbar && toolbar->actions().isEmpty())
        toolbar = nullptr;
    if (toolbar == _shownToolbar)
        return;
    // removeToolBar hides the toolbar but leaves it a child of the window; clearing the parent
    // keeps the window from deleting it along with its other children.
    if (_shownToolbar) {
        removeToolBar(_shownToolbar);
        _shownToolbar->setParent(nullptr);
    }
    _shownToolbar = toolbar;
    if (toolbar) {
        addToolBar(Qt::TopToolBarArea, toolbar);
        // A toolbar that was taken out earlier is still hidden from that.
        toolbar->show();
    }
}

void KPCaptureEditor::updateMinimumSize()
{
    if (!_currentEditor)
        return;
    // The panel's own size plus whatever surrounds the panel area.
    const QSize panel = _currentEditor->view()->minimumSize().expandedTo(
        _currentEditor->view()->minimumSizeHint());
    const QSize meta = _metaEditor->minimumSizeHint();
    // In a 900 by 640 window with a container of 680 by 590, the surroundings take 220 by 50. A
    // panel of 320 by 240 above metadata fields of 300 by 130 then gives a minimum of 540 by 420.
    // A container larger than the window counts as no surroundings.
    const QSize around = size() - _container->size();
    setMinimumSize(std::max(panel.width(), meta.width()) + std::max(around.width(), 0),
        panel.height() + meta.height() + std::max(around.height(), 0));
}
