/*
 * Shows a topic's references as rows in the shared popover and carries out the commands chosen on
 * them. The topic comes either from setEditedObject before activation or from the point under the
 * event in startWithEvent; either way installAttachmentsView builds the list and presents it.
 * Commands find their reference through the current row, so they read it before the list is taken
 * down. Change notices for the topic refill or close the list. Closing goes through discardTool,
 * which clears the topic, the views and the observers together.
 */
#include "views/KPAttachmentsTool.h"

#include "layout/KPBranchCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Assertion.h"
#include "platform/NotificationCenter.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"
#include "widgets/QNPopoverController.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

namespace attachmentstool {

// One set for the whole program, made on first use. Its functions stay empty until setServices
// fills them, so commands test a function before calling it.
KPAttachmentsTool::Services &services()
{
    static KPAttachmentsTool::Services installed;
    return installed;
}

QString rowTitle(KPReferenceNode *reference)
{
    const QString title = reference->title();
    return title.isEmpty() ? QCoreApplication::translate("KPAttachmentsTool", "(untitled)") : title;
}

// Where the list's frame sits in the popover's content.
constexpr int frameX = 7;
constexpr int frameY = 2;

} // namespace attachmentstool

using namespace attachmentstool;

// The list ---------------------------------------------------------------------------------

KPAttachmentsMatrix::KPAttachmentsMatrix(QWidget *parent)
    : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSpacing(rowSpacing / 2);
    setUniformItemSizes(true);
    setIconSize(QSize(16, 16));
    setTextElideMode(Qt::ElideRight);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

// Rows are equal slices of the height: with 4 rows in 88 pixels a slice is 22, so y 50 gives row
// 2. Heights above or below the list are clamped to the first or last row, so y 100 gives row 3.
// Only an empty list or a height of zero or less gives -1.
int KPAttachmentsMatrix::rowAtHeight(double y, double height, int rows)
{
    if (rows <= 0 || height <= 0)
        return -1;
    const int row = int(y / (height / rows));
    return std::clamp(row, 0, rows - 1);
}

// The scroll offset is added because the point is relative to the visible part while the rows
// divide the whole contents. An empty list leaves the current row alone.
void KPAttachmentsMatrix::selectRowAtPoint(QPoint point)
{
    const int row
        = rowAtHeight(point.y() + verticalOffset(), std::max(1, contentsSize().height()), count());
    if (row >= 0 && row != currentRow())
        setCurrentRow(row);
}

// Three rows need 3 * 22 = 66 pixels. Ten would need 220 and are held at 200, where the vertical
// scroll bar takes over. An empty list still gets the height of one row.
QSize KPAttachmentsMatrix::fittingSize() const
{
    const int rows = std::max(1, count());
    return { 210, std::min(200, rows * (rowHeight + rowSpacing)) };
}

// The menu runs on its own: its commands close the list, and this list with it.
void KPAttachmentsMatrix::contextMenuEvent(QContextMenuEvent *event)
{
    selectRowAtPoint(event->pos());
    if (_menu)
        _menu->popup(event->globalPos());
}

// The tool ---------------------------------------------------------------------------------

void KPAttachmentsTool::setServices(Services installed)
{
    services() = std::move(installed);
}

KPAttachmentsTool::KPAttachmentsTool(KPToolManager *manager)
    : KPTool(manager)
{
}

KPAttachmentsTool::~KPAttachmentsTool()
{
    observe(false);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    delete _attachmentsView;
    delete _menu;
}

// A reference is replaced by its parent topic. An empty object or a null node changes nothing,
// which leaves the topic to be found later in startWithEvent.
void KPAttachmentsTool::setEditedObject(const Object &object)
{
    KPNode *const *edited = std::get_if<KPNode *>(&object);
    if (!edited || !*edited)
        return;
    KPNode *node = *edited;
    if (node->isReference())
        node = node->parentNode();
    ZT_ASSERT_PARAM(node && node->isBranch());
    ZT_ASSERT_PARAM(!_node);
    _node = qobject_cast<KPBranchNode *>(node);
    observe(true);
}

KPTool::Object KPAttachmentsTool::editedObject() const
{
    if (_node)
        return static_cast<KPNode *>(_node.data());
    return {};
}

// Works on the document of the current _node, so it must be called after _node is set and, when
// switching off, before _node is cleared.
void KPAttachmentsTool::observe(bool on)
{
    observeDocumentOf(_node, on, _observing);
}

// A topic known to have no references refuses activation, but having no topic yet does not:
// startWithEvent may still find one. Observers are added only once the base class has agreed, so a
// refused activation leaves none behind.
bool KPAttachmentsTool::activateTool()
{
    if (!context() || !documentNode() || documentNode()->isStyleTemplate())
        return false;
    if (_node && _node->allReferences().isEmpty())
        return false;
    if (!KPTool::activateTool())
        return false;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    auto *map = qobject_cast<KPMindMapView *>(canvasView());
    if (KPScalingScrollView *scroll = map ? map->scalingScrollView() : nullptr)
        center.addObserver(this, KPScalingScrollView::reflectScrolledClipViewNotification, scroll,
            [this](const platform::Notification &) {
                if (isActive())
                    discardTool();
            });
    else if (auto *list = qobject_cast<QAbstractScrollArea *>(canvasView()))
        KPTool::onScrolled(list, this, [this] {
            if (isActive())
                discardTool();
        });
    // A click outside or Escape hides the pop-up window itself.
    center.addObserver(this, QNPopoverController::DidHideNotification, nullptr,
        [this](const platform::Notification &) {
            // _shown is set last in installAttachmentsView, so a popover that hides before this
            // list is up does not end the tool.
            if (isActive() && _shown)
                discardTool();
        });
    if (_node)
        installAttachmentsView();
    return true;
}

// The topic under the pointer is looked up only when none was given. If activateTool already
// opened the list, _shown keeps it from being built twice; a topic without references, or no topic
// at all, ends the tool.
void KPAttachmentsTool::startWithEvent(QEvent *event)
{
    if (!_node && event && context()) {
        if (KPBranchNode *under = context()->branchNodeAtPoint(viewPointOfEvent(event))) {
            _node = under;
            observe(true);
        }
    }
    if (_node && !_node->allReferences().isEmpty()) {
        if (!_shown)
            installAttachmentsView();
    } else {
        discardTool();
    }
}

void KPAttachmentsTool::installAttachmentsView()
{
    QWidget *canvas = canvasView();
    if (!_node || !canvas)
        return;
    // On the map the popover points at the far corner of the attachments
    // mark; in an outline beside the row; elsewhere where it pointed before.
    auto *map = qobject_cast<KPMindMapView *>(canvas);
    KPBranchCell *cell = map ? context()->branchCellForNode(_node) : nullptr;
    auto *outline = qobject_cast<KPOutlineMapView *>(canvas);
    const auto row
        = outline ? outline->rowRectForBranch(_node, KPOutlineColumns::Attachment) : std::nullopt;
    // A cell at x 300, y 40 that is 24 wide and 20 high gives the point (324, 50).
    if (row) {
        // In an outline: the right edge of the row's attachment cell.
        _activationPoint = QPoint(row->x() + row->width(), row->y() + row->height() / 2);
    } else if (KPLayoutCell *mark = cell ? cell->attachmentsCell() : nullptr) {
        const QRectF inView = context()->convertRectFromCell(mark->bounds(), mark);
        _activationPoint = map->widgetRectFromView(inView).topRight().toPoint();
    } else if (_activationPoint.isNull()) {
        _activationPoint = canvas->rect().center();
    }

    // The menu is built once and outlives the list. Whether an item is enabled is settled here, so
    // the services must be installed before the first list opens.
    if (!_menu) {
        _menu = new QMenu;
        auto add = [this](const char *title, void (KPAttachmentsTool::*command)(QObject *)) {
            QAction *item = _menu->addAction(tr(title));
            connect(
                item, &QAction::triggered, this, [this, command, item] { (this->*command)(item); });
            return item;
        };
        add("Delete", &KPAttachmentsTool::removeAttachment);
        _menu->addSeparator();
        add("Copy", &KPAttachmentsTool::copyAttachment)->setEnabled(bool(services().copyReference));
        _menu->addSeparator();
        add("Execute", &KPAttachmentsTool::executeAttachment);
        add("Edit...", &KPAttachmentsTool::editAttachment)
            ->setEnabled(bool(services().editReference));
        _menu->addSeparator();
        add("Citations...", &KPAttachmentsTool::attachmentCitations)
            ->setEnabled(bool(services().citeReference));
    }
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("KPAttachmentsView"));
    _matrixView = new KPAttachmentsMatrix(container);
    _matrixView->setContextMenu(_menu);
    connect(_matrixView, &QListWidget::itemClicked, this, [this] { executeAttachment(); });
    _attachmentsView = container;
    // The rows come first because the size is worked out from their number, and both come before
    // the popover takes the content. _shown is still false, so adjustPopover leaves the popover's
    // window alone.
    reloadReferences();
    adjustPopover();
    QNPopoverController *popover = QNPopoverController::sharedInstance();
    popover->setContentView(container);
    // To the right of the mark where the screen has room.
    popover->presentPopoverFromRect(
        QRect(_activationPoint, QSize(1, 1)), canvas, QNPopoverArrow::Left);
    _shown = true;
}

void KPAttachmentsTool::reloadReferences()
{
    if (!_matrixView || !_node)
        return;
    const KPBranchNode::ReferenceList references = _node->allReferences();
    _matrixView->clear();
    for (const auto &reference : references) {
        auto *item = new QListWidgetItem(reference->referenceIcon(), rowTitle(reference.get()));
        // The row keeps a plain pointer, not a share in the reference, so the rows have to be
        // rebuilt whenever the topic's references change.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<QObject *>(reference.get())));
        item->setSizeHint(QSize(200, KPAttachmentsMatrix::rowHeight));
        _matrixView->addItem(item);
    }
    // No row is chosen after a refill, so a command finds no reference until the user picks a row
    // again.
    _matrixView->clearSelection();
    _matrixView->setCurrentRow(-1);
}

void KPAttachmentsTool::adjustPopover()
{
    if (!_matrixView || !_attachmentsView)
        return;
    const QSize list = _matrixView->fittingSize();
    // Three rows make a list of 210 by 66: the frame becomes 210 by 68 at (7, 2), and the content
    // 224 by 72.
    _matrixView->setGeometry(frameX, frameY, list.width(), list.height() + 2);
    const QSize content(list.width() + 2 * frameX, list.height() + 2 * frameY + 2);
    _attachmentsView->resize(content);
    if (!_shown)
        return;
    QNPopoverController *popover = QNPopoverController::sharedInstance();
    // The popover is shared, so it is resized only while it holds this list.
    if (popover->contentView() != _attachmentsView)
        return;
    const int margin = 2 * QNPopoverController::contentInset;
    popover->window()->resize(content.width() + margin, content.height() + margin);
    popover->frameView()->setGeometry(0, 0, content.width() + margin, content.height() + margin);
}

bool KPAttachmentsTool::onSendEvent(QObject *receiver, QEvent *event)
{
    Q_UNUSED(receiver)
    if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        discardTool();
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress || !_attachmentsView)
        return false;
    // The receiver can be any widget, so the position is compared in screen coordinates and not in
    // the receiver's own.
    const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    if (_attachmentsView->rect().contains(_attachmentsView->mapFromGlobal(global)))
        _attachmentsView->update();
    else
        // The click still does what it does; the list just closes first.
        discardTool();
    return false;
}

// Null as soon as discardTool has cleared the list, so a command that closes the list must call
// this first.
KPReferenceNode *KPAttachmentsTool::chosenReference() const
{
    QListWidgetItem *item = _matrixView ? _matrixView->currentItem() : nullptr;
    return item ? qobject_cast<KPReferenceNode *>(item->data(Qt::UserRole).value<QObject *>())
                : nullptr;
}

void KPAttachmentsTool::selectTopic()
{
    if (_node && context())
        KPViewSelection::setSelection(context(), KPSelection::selectionWithNode(_node));
}

void KPAttachmentsTool::executeAttachment(QObject *)
{
    // The reference may be deleted before the timer fires; the guarded pointer and the timer's
    // context object then keep it from being opened.
    QPointer<KPReferenceNode> reference = chosenReference();
    if (!reference)
        return;
    // Must come before discardTool, which clears the topic to select. The new selection contains
    // the topic, so it does not close the list by itself.
    selectTopic();
    // Opened on the next turn, once the list has closed.
    QTimer::singleShot(0, reference, [reference] {
        if (reference)
            reference->execute();
    });
    discardTool();
}

void KPAttachmentsTool::editAttachment(QObject *)
{
    KPReferenceNode *reference = chosenReference();
    if (!reference || !services().editReference)
        return;
    selectTopic();
    // Window and reference are both fetched while the tool is still active; the editor is called
    // only after the list has gone.
    KPWindowControlling *window = controller();
    discardTool();
    services().editReference(window, reference);
}

void KPAttachmentsTool::attachmentCitations(QObject *)
{
    if (KPReferenceNode *reference = chosenReference(); reference && services().citeReference)
        services().citeReference(controller(), reference);
}

void KPAttachmentsTool::copyAttachment(QObject *)
{
    KPReferenceNode *reference = chosenReference();
    if (!reference || !services().copyReference)
        return;
    services().copyReference(reference, documentNode());
    // The reference itself stays on the program's own pasteboard; the
    // clipboard only says where to find it.
    auto *data = new QMimeData;
    data->setData(
        KPPasteboardTypes::KPAttachmentsPboardType, QByteArrayLiteral("Local pasteboard"));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void KPAttachmentsTool::removeAttachment(QObject *)
{
    KPReferenceNode *reference = chosenReference();
    if (!reference || !_node)
        return;
    // The row has only a plain pointer, while removeReference wants the topic's own handle, so
    // that is searched for.
    for (const auto &held : _node->allReferences())
        if (held.get() == reference) {
            // The change notice reloads the rows, or closes the list with the last one.
            _node->removeReference(held);
            // The loop must end here: the removal can lead to discardTool, which clears _node.
            break;
        }
}

// A null selection, or one in another layout context, leaves the list open.
void KPAttachmentsTool::notifiedOfLayoutContextDidChangeSelection(
    KPLayoutContext *layoutContext, const KPSelection::Ptr &selection)
{
    if (isActive() && layoutContext == context() && _node && selection
        && !selection->containsNode(_node))
        discardTool();
}

void KPAttachmentsTool::notifiedOfNodeDetach(KPNode *node)
{
    if (isActive() && node && node == _node)
        discardTool();
}

void KPAttachmentsTool::notifiedOfBranchNodeChange(KPBranchNode *changed, const QString &)
{
    if (!isActive() || changed != _node)
        return;
    if (_node->allReferences().isEmpty()) {
        discardTool();
        return;
    }
    reloadReferences();
    adjustPopover();
}

// Observers go first, so that dismissing the popover does not call back into this method through
// its hide notice. The topic is cleared only after observe(false), which needs it. The menu and
// the activation point are kept.
void KPAttachmentsTool::discardTool()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    observe(false);
    _node = nullptr;
    if (QWidget *view = _attachmentsView) {
        // Both pointers are cleared before the popover is dismissed, so nothing called from there
        // can reach a list that is going away.
        _attachmentsView = nullptr;
        _matrixView = nullptr;
        QNPopoverController *popover = QNPopoverController::sharedInstance();
        if (_shown && popover->contentView() == view)
            popover->dismissPopover();
        view->hide();
        // Deleted later, not at once, because a click on one of the list's own rows can lead here
        // while the list is still handling it.
        view->deleteLater();
    }
    _shown = false;
    KPTool::discardTool();
}
