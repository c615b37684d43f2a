/*
 * Shows the icons pane inside a scroll area as a popover and closes it when the window's selection
 * departs from the pane's. The constructor sets up the selection watch and then attaches the pane
 * to the window, showIconsForView() passes the selection and the exclusivity on before
 * positioning, and loadView() builds the content. Showing and closing are announced with this
 * controller as the sender.
 */
#include "media/KPIconsPopoverController.h"

#include "media/KPIconsInspector.h"
#include "platform/NotificationCenter.h"
#include "window/KPWindowController.h"

#include <QScrollArea>

const QString KPIconsPopoverController::WillShowNotification
    = QStringLiteral("KPIconInspectorWillShowPopover");
const QString KPIconsPopoverController::DidShowNotification
    = QStringLiteral("KPIconInspectorDidShowPopover");
const QString KPIconsPopoverController::WillCloseNotification
    = QStringLiteral("KPIconInspectorWillClosePopover");
const QString KPIconsPopoverController::DidCloseNotification
    = QStringLiteral("KPIconInspectorDidClosePopover");

KPIconsPopoverController::KPIconsPopoverController(KPWindowController *controller, QObject *parent)
    : KPPopoverController(parent)
    , _controller(controller)
    , _iconsInspector(new KPIconsInspector(this))
    , _selectionWatch(new QObject(this))
{
    setPreferedPosition(MinXEdge);
    // Without a window the pane still exists, but it has no controller and nothing watches a
    // selection.
    if (!controller)
        return;
    // Heard before the pane takes the window's new selection: the popover
    // points at what was selected, so another selection closes it.
    platform::NotificationCenter::defaultCenter().addObserver(_selectionWatch,
        KPWindowController::SelectionChangedNotification, controller,
        [this](const platform::Notification &) {
            if (_controller && _controller->selection() != _iconsInspector->selection())
                close(nullptr);
        });
    _iconsInspector->initWithController(controller);
}

KPIconsPopoverController::~KPIconsPopoverController()
{
    // The observer was registered under the watch object, so it is removed under it too. Its
    // callback captures this.
    platform::NotificationCenter::defaultCenter().removeObserver(_selectionWatch);
    _iconsInspector->setController(nullptr);
}

void KPIconsPopoverController::showIconsForView(
    QWidget *view, const QRect &rect, KPSelection::Ptr selection, bool skipExclusive)
{
    // A null selection keeps the one the pane already has.
    if (selection)
        _iconsInspector->setSelection(std::move(selection));
    _iconsInspector->setSkipExclusive(skipExclusive);
    // An empty rectangle stands for the whole view.
    if (rect.isEmpty())
        showWithPositioningView(view);
    else
        showWithPositioningView(view, rect);
}

QWidget *KPIconsPopoverController::loadView()
{
    QWidget *content = _iconsInspector->popoverView();
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pane tiles itself to the height of all its groups; sized by the
    // scroll area it would be cut at the popover's height, with nothing to
    // scroll to.
    scroll->setWidgetResizable(false);
    scroll->setWidget(content);
    // Content 900 high gets a popover of 420 and scrolls, while content 200 high keeps its 200.
    scroll->resize(content->width() + 16, std::min(content->height(), 420));
    return scroll;
}

void KPIconsPopoverController::popoverDidShow()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(WillShowNotification, this);
    // Refreshed between the two notices, so whoever hears the second finds current sections.
    _iconsInspector->updateControls();
    KPPopoverController::popoverDidShow();
    center.post(DidShowNotification, this);
}

void KPIconsPopoverController::popoverDidClose()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(WillCloseNotification, this);
    KPPopoverController::popoverDidClose();
    center.post(DidCloseNotification, this);
}
