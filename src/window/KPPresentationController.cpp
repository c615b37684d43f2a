/*
 * Runs the controls of a window's presentation: a small panel of Previous, Next, Stop and Options
 * buttons, and the options form shown in the shared popover. One tracked window controller
 * receives the button commands, and focus changes show the panel over its window or hide it when
 * another document window becomes active. Closing the options popover restarts the presentation in
 * the tracked window, which is detected in two steps through the popover's hide notifications.
 * Panel and form are built on first use, while the option values live in the controller and are
 * copied into the form.
 */
#include "window/KPPresentationController.h"

#include "window/KPSlavePanel.h"
#include "window/KPWindowController.h"

#include "app/KPAppController.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "widgets/QNPopoverController.h"

#include <QApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QSpinBox>
#include <QToolButton>
#include <QWindow>

namespace presentationcontrollerdetail {

QString presentationText(const char *key)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(key));
}

QToolButton *panelButton(QWidget *parent, const char *text, const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setText(presentationText(text));
    button->setToolTip(button->text());
    button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon)));
    // A theme without the icon yields a null one, and the button then falls back to its text
    // alone.
    button->setToolButtonStyle(
        button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // A click on the button then leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QSpinBox *optionBox(QWidget *parent, int minimum, int maximum, int step)
{
    auto *box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    return box;
}

// The gap between the panel and the bottom of the window's work area.
constexpr int panelBottomMargin = 24;

} // namespace presentationcontrollerdetail

using namespace presentationcontrollerdetail;

KPPresentationController &KPPresentationController::sharedController()
{
    // The application owns the instance, so it is deleted with the other children of qApp; the
    // guarded pointer then reads null instead of dangling, and a later call would build a new one.
    static QPointer<KPPresentationController> shared;
    if (!shared) {
        shared = new KPPresentationController;
        shared->setParent(qApp);
        KPPresentationPanelling::setShared(shared);
    }
    return *shared;
}

KPPresentationController::KPPresentationController()
{
    setupDefaults();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    QNPopoverController *popover = QNPopoverController::sharedInstance();
    // Whether the popover closing is ours is only known while it still holds
    // our view; the presentation starts again once it has gone.
    center.addObserver(this, QNPopoverController::WillHideNotification, popover,
        [this](const platform::Notification &) {
            QNPopoverController *shared = QNPopoverController::sharedInstance();
            // Only a hide of the options themselves arms the restart. When the popover holds
            // something else, another palette has taken it over, and the stale shown flag is
            // dropped instead.
            if (!_optionsShown || !_optionsView || shared->contentView() != _optionsView)
                _optionsShown = false;
            else
                _optionsClosing = true;
        });
    center.addObserver(this, QNPopoverController::DidHideNotification, popover,
        [this](const platform::Notification &) {
            if (!_optionsClosing)
                return;
            // Both flags are cleared before the restart, so whatever it triggers already sees the
            // options as closed.
            _optionsClosing = false;
            _optionsShown = false;
            optionsDidClose();
        });
}

KPPresentationController::~KPPresentationController()
{
    // Unsubscribed before the widgets go, so that deleting them can't lead back into the observers
    // set up in the constructor.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    stopTrackingController();
    delete _panel.data();
    delete _optionsView.data();
}

void KPPresentationController::setupDefaults()
{
    _branchUpToLevel = 9;
    _expandLevels = 1;
    _autocollapseLevel = 1;
    _zoomLevel = 200;
    loadOptionsIntoView();
}

// Options ------------------------------------------------------------------------------------

bool KPPresentationController::isOptionsActive() const
{
    // The flag alone isn't enough, since another palette may have replaced the content in the
    // meantime; the popover must also hold this view and be visible.
    QNPopoverController *popover = QNPopoverController::sharedInstance();
    return _optionsShown && _optionsView && popover->contentView() == _optionsView
        && popover->popoverVisible();
}

void KPPresentationController::closeOptions()
{
    if (isOptionsActive())
        QNPopoverController::sharedInstance()->dismissPopover();
}

void KPPresentationController::makeOptionsView()
{
    if (_optionsView)
        return;
    auto *view = new QWidget;
    auto *form = new QFormLayout(view);
    _upToBox = optionBox(view, 0, 20, 1);
    _expandBox = optionBox(view, 0, 5, 1);
    _collapseBox = optionBox(view, 0, 20, 1);
    _zoomBox = optionBox(view, 0, 400, 50);
    _zoomBox->setSuffix(QStringLiteral(" %"));
    // The special text stands in for the lowest value, so 0 reads Off while the default of 200
    // reads 200 %.
    _zoomBox->setSpecialValueText(presentationText("Off"));
    form->addRow(presentationText("Stop at level:"), _upToBox);
    form->addRow(presentationText("Expand levels:"), _expandBox);
    form->addRow(presentationText("Collapse from level:"), _collapseBox);
    form->addRow(presentationText("Zoom:"), _zoomBox);
    // Set before loading, because loadOptionsIntoView returns at once without a view. The boxes
    // are filled before their signals are connected, so this first fill writes nothing back into
    // the fields.
    _optionsView = view;
    loadOptionsIntoView();
    connect(_upToBox, &QSpinBox::valueChanged, this, [this](int v) { _branchUpToLevel = v; });
    connect(_expandBox, &QSpinBox::valueChanged, this, [this](int v) { _expandLevels = v; });
    connect(_collapseBox, &QSpinBox::valueChanged, this, [this](int v) { _autocollapseLevel = v; });
    connect(_zoomBox, &QSpinBox::valueChanged, this, [this](int v) { _zoomLevel = v; });
    view->adjustSize();
}

// Once the boxes are connected, a fill that changes a box also stores the value just read, which
// alters nothing as long as it lies within the box's range.
void KPPresentationController::loadOptionsIntoView()
{
    if (!_optionsView)
        return;
    _upToBox->setValue(_branchUpToLevel);
    _expandBox->setValue(_expandLevels);
    _collapseBox->setValue(_autocollapseLevel);
    _zoomBox->setValue(_zoomLevel);
}

void KPPresentationController::presentationOptions(QWidget *sender)
{
    if (!sender)
        return;
    makeOptionsView();
    loadOptionsIntoView();
    QNPopoverController *popover = QNPopoverController::sharedInstance();
    // Whatever is showing is dismissed while it still owns the content, so the observers can tell
    // whose popover is closing. The shown flag is set only afterwards, since a hide seen by them
    // would clear it.
    if (popover->popoverVisible())
        popover->dismissPopover();
    popover->setContentView(_optionsView);
    _optionsShown = true;
    popover->presentPopoverFromRect(sender->rect(), sender);
}

void KPPresentationController::optionsDidClose()
{
    // The window presenting, whichever window is active now.
    if (KPWindowController *controller = presentingController())
        controller->restartPresentationMode();
}

// The panel ----------------------------------------------------------------------------------

void KPPresentationController::makePanel()
{
    if (_panel)
        return;
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(6, 4, 6, 4);
    QToolButton *previous = panelButton(content, "Previous", "go-previous");
    QToolButton *next = panelButton(content, "Next", "go-next");
    QToolButton *stop = panelButton(content, "Stop", "media-playback-stop");
    _optionsButton = panelButton(content, "Options", "preferences-system");
    for (QToolButton *button : { previous, next, stop, _optionsButton.data() })
        row->addWidget(button);
    connect(previous, &QToolButton::clicked, this, [this] {
        // The controller is looked up at the time of the click, so one panel serves whichever
        // window is presenting, and a click with none does nothing.
        if (KPWindowController *controller = presentingController())
            controller->presentationGoPrev();
    });
    connect(next, &QToolButton::clicked, this, [this] {
        if (KPWindowController *controller = presentingController())
            controller->presentationGoNext();
    });
    connect(stop, &QToolButton::clicked, this, [this] {
        if (KPWindowController *controller = presentingController())
            KPAppController::sharedController().togglePresentationModeOfWindow(
                controller->window());
    });
    connect(_optionsButton, &QToolButton::clicked, this,
        [this] { presentationOptions(_optionsButton); });
    _panel = new KPSlavePanel(content);
    _panel->setObjectName(QStringLiteral("KPPresentationPanel"));
    content->adjustSize();
    _panel->resize(content->sizeHint() + QSize(8, 8));
}

void KPPresentationController::showPanel()
{
    KPWindowController *controller = presentingController();
    QMainWindow *window = controller ? controller->window() : nullptr;
    if (!window)
        return;
    makePanel();
    // Placement happens only when the panel goes to another window, so later calls keep the
    // position it has. With a work area 1920 wide from 0 and its bottom at 1080, a panel of 300 by
    // 60 lands at x 810, y 996.
    if (_panel->parentWindow() != window) {
        _panel->setParentWindow(window);
        // Centred near the bottom of the map, out of the way of the topics.
        const QRectF area = _panel->workAreaRect();
        _panel->move(int(area.center().x() - _panel->width() / 2.0),
            int(area.bottom() - _panel->height() - panelBottomMargin));
        _panel->slaveWindowDidMove();
    }
    _panel->show();
    _panel->raise();
}

void KPPresentationController::hidePanel()
{
    if (_panel)
        _panel->hide();
}

// Following the presenting window ------------------------------------------------------------

KPWindowController *KPPresentationController::presentingController() const
{
    return qobject_cast<KPWindowController *>(_presentingController.data());
}

void KPPresentationController::startTrackingController(KPWindowControlling *controller)
{
    // The former connection is dropped first, so at most one focus watch exists. A null
    // controller, or one of another class, therefore just ends the tracking.
    stopTrackingController();
    auto *window = dynamic_cast<KPWindowController *>(controller);
    if (!window)
        return;
    _presentingController = window;
    // The signal's own window is ignored in favour of the active top-level widget, which is null
    // when the application loses focus; the panel then stays as it is.
    _focusWatch = connect(qApp, &QGuiApplication::focusWindowChanged, this,
        [this] { mainWindowDidChange(QApplication::activeWindow()); });
}

void KPPresentationController::stopTrackingController()
{
    if (_focusWatch)
        disconnect(_focusWatch);
    _focusWatch = {};
    _presentingController = nullptr;
}

void KPPresentationController::mainWindowDidChange(QWidget *window)
{
    KPWindowController *presenting = presentingController();
    if (!presenting || !window)
        return;
    // Panels, popovers and dialogs leave the main window as it is.
    KPWindowControlling *controller = KPWindowControlling::controllerForWidget(window);
    if (!controller)
        return;
    if (controller == presenting)
        showPanel();
    else
        mainWindowDidResign(presenting->window());
}

void KPPresentationController::mainWindowDidResign(QWidget *window)
{
    // The comparison with the presenting window means that a resign reported for another window
    // leaves the panel alone.
    KPWindowController *presenting = presentingController();
    if (presenting && window && window == presenting->window())
        hidePanel();
}
