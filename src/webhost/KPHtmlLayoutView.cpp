/*
 * Shows a document layout as a web page and connects that page to the window. attachToController()
 * builds the layout context, the host API and the web host, registers the observers and loads the
 * page; detachFromController() undoes this, and the layout tag has to be set before attaching.
 * Commands and zoom requests go out through the API, while readiness, zoom factor and button
 * states come back as notifications that update the controls and schedule snapshots. A change of
 * the document's style or of the light or dark palette loads the page again.
 */
#include "webhost/KPHtmlLayoutView.h"

#include "app/KPActionRouter.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "platform/RunLoop.h"
#include "properties/PMReference.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewHost.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPalette>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

bool paletteIsDark()
{
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

// An empty result means the name is not a page command; validateUserInterfaceItem() and
// offersCommand() rely on that.
QString eventFor(const QString &action)
{
    for (const auto &[name, event] : KPHtmlLayoutView::eventMap()) {
        if (name == action)
            return event;
    }
    return {};
}

} // namespace

KPHtmlLayoutView::KPHtmlLayoutView(QWidget *parent)
    : QWidget(parent)
    , _darkTheme(paletteIsDark())
{
    resize(100, 100);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *reloadKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    // Lets the shortcut work while the web view, a child of this widget, has the focus.
    reloadKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reloadKey, &QShortcut::activated, this, &KPHtmlLayoutView::reload);
    for (const auto &[name, event] : eventMap()) {
        auto *action = new QAction(commandTitle(name), this);
        // validateUserInterfaceItem() finds the event of an action by its object name, so this
        // must be a name from eventMap().
        action->setObjectName(name);
        // The init capture copies the name: before C++20 a lambda cannot capture a structured
        // binding directly.
        connect(action, &QAction::triggered, this, [this, name = name] { webviewEvent(name); });
        _pageActions.append(action);
    }
}

KPHtmlLayoutView::~KPHtmlLayoutView()
{
    // Pending calls hold this view's pointer. They are cancelled here as well because
    // detachFromController() returns early for a view that is not attached.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    // The zoom control may have no parent: a later deletion would never come
    // when no event loop runs after the view (at exit).
    if (_zoomViewController) {
        _zoomViewController->setDelegate(nullptr);
        delete _zoomViewController;
    }
    detachFromController();
}

bool KPHtmlLayoutView::isWebLayoutTag(qint32 tag)
{
    // A tag counts as a web layout exactly when it has a page, so a new layout needs just its case
    // in pageNameForTag().
    return !pageNameForTag(tag).isEmpty();
}

QString KPHtmlLayoutView::pageNameForTag(qint32 tag)
{
    switch (tag) {
    case KPDocumentLayoutTimelineWeb:
        return QStringLiteral("timelineweb");
    // The tags of one family share a page; the subtype that reload() puts in the address tells
    // them apart.
    case KPDocumentLayoutKanbanPriority:
    case KPDocumentLayoutKanbanCompletion:
    case KPDocumentLayoutKanbanResources:
        return QStringLiteral("kanban");
    case KPDocumentLayoutYearwheel1:
    case KPDocumentLayoutYearwheel2:
        return QStringLiteral("yearwheel");
    case KPDocumentLayoutFishbone:
        return QStringLiteral("fishbone");
    default:
        return {};
    }
}

const QList<std::pair<QString, QString>> &KPHtmlLayoutView::eventMap()
{
    // The spelling carries meaning. eventGroup() groups events by the part up to the last dot, and
    // offersCommand() tests the prefix of the action name. A new entry also needs a title in
    // commandTitle(), or its raw name is shown.
    static const QList<std::pair<QString, QString>> map {
        { QStringLiteral("webviewOutlineTogglePanel"), QStringLiteral("event.outline.togglepanel") },
        { QStringLiteral("webviewOutlineSmallText"), QStringLiteral("event.outline.smalltext") },
        { QStringLiteral("webviewOutlineMediumText"), QStringLiteral("event.outline.mediumtext") },
        { QStringLiteral("webviewOutlineLargeText"), QStringLiteral("event.outline.largetext") },
        { QStringLiteral("webviewTimelineShowCompressed"), QStringLiteral("event.timeline.showcompressed") },
        { QStringLiteral("webviewTimelineCompressTimeline"), QStringLiteral("event.timeline.compresstimeline") },
        { QStringLiteral("webviewTimelineExpandTimeline"), QStringLiteral("event.timeline.expandtimeline") },
        { QStringLiteral("webviewTimelineShowTimeBreaks"), QStringLiteral("event.timeline.showtimebreaks") },
        { QStringLiteral("webviewTimelineShowDurationBars"), QStringLiteral("event.timeline.showdurationbars") },
        { QStringLiteral("webviewTimelineToggleStackTopics"), QStringLiteral("event.timeline.togglestacktopics") },
        { QStringLiteral("webviewYearwheelAuto"), QStringLiteral("event.yearwheel.auto") },
        { QStringLiteral("webviewYearwheelExpand"), QStringLiteral("event.yearwheel.expand") },
        { QStringLiteral("webviewYearwheelCompress"), QStringLiteral("event.yearwheel.compress") },
        { QStringLiteral("webviewGeneralAddTopic"), QStringLiteral("event.general.addtopic") },
        { QStringLiteral("webviewGeneralEditTopic"), QStringLiteral("event.general.edittopic") },
    };
    return map;
}

void KPHtmlLayoutView::setLayoutTag(qint32 tag)
{
    // The context is built for the tag on attaching, so changing it later would leave the two out
    // of step.
    ZT_ASSERT_PARAM(!isAttached());
    _layoutTag = tag;
}

bool KPHtmlLayoutView::isAttached() const
{
    return _host != nullptr;
}

ZTWebViewHost *KPHtmlLayoutView::host() const
{
    return _host;
}

QWidget *KPHtmlLayoutView::webView() const
{
    ZT_ASSERT_PARAM(_host != nullptr);
    return _host->webView();
}

void KPHtmlLayoutView::attachToController(KPWindowControlling *controller)
{
    ZT_ASSERT_PARAM(controller != nullptr);
    // One view serves one context at a time; detach before attaching to another controller.
    if (isAttached())
        platform::raiseInternalInconsistency(QStringLiteral("Cannot switch layout contexts"));
    _documentNode = controller->documentNode();
    // The context is created from the current tag and given to the API before the host exists, so
    // the page finds document, context and name in place.
    _context = std::make_unique<KPLayoutContext>(_documentNode.data(), _layoutTag);
    _api = new ZTHostAPI;
    _api->setDocumentNode(_documentNode);
    _api->setLayoutContext(_context.get());
    if (_printing)
        _api->setName(QStringLiteral("PRINT"));
    _host = new ZTWebViewHost(_api, this);
    // Observers are registered before reload() below, so that the page's first notifications are
    // not missed.
    _api->addObserver(this);
    if (_documentNode)
        _documentNode->addToObservers(this);
    layout()->addWidget(_host->webView());
    // Escape selects the document as in the other views; the page still
    // gets the key.
    connect(_host->view(), &ZTWebView::escapePressed, this,
        [this] { KPViewSelection::selectDocument(_context.get()); });
    // A stand-by until the page reports its own size in notifiedOfWebViewReady().
    _contentSize = size();
    reload();
    // The window follows what the page selects, as it follows the map: the
    // sidebar and the commands change with it.
    controller->viewDidAttachLayoutContext(_context.get());
}

void KPHtmlLayoutView::detachFromController()
{
    if (!isAttached())
        return;
    // A snapshot still waiting would otherwise run for a page that is gone.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    if (_documentNode)
        _documentNode->removeFromObservers(this);
    if (_api)
        _api->removeObserver(this);
    if (_zoomViewController) {
        // The control lives on until the event loop deletes it, and without this it could still
        // call back into this view.
        _zoomViewController->setDelegate(nullptr);
        _zoomViewController->deleteLater();
    }
    ZTWebViewHost *host = _host;
    // The members are cleared before the host is destroyed, so a call arriving during the teardown
    // finds the view detached and does nothing. The context goes last, since the API was given a
    // pointer to it.
    _host = nullptr;
    _api = nullptr;
    host->destroy();
    host->deleteLater();
    if (_context)
        _context->invalidate();
    _context.reset();
    _documentNode = nullptr;
}

void KPHtmlLayoutView::keyPressEvent(QKeyEvent *event)
{
    // Handles Escape when this widget receives the key itself; a press inside the page arrives
    // through the signal connected in attachToController().
    if (event->key() == Qt::Key_Escape)
        KPViewSelection::selectDocument(_context.get());
    QWidget::keyPressEvent(event);
}

void KPHtmlLayoutView::reload()
{
    if (!_host)
        return;
    // A picture still to be taken of the page going away would be blank.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, QStringLiteral("makeSnapshot"));
    // The address carries what the page must know from the start: whether it is drawn for print
    // and which variant of its family to show.
    QVariantMap params;
    if (_printing)
        params.insert(QStringLiteral("preview"), 1);
    // A family's page draws the variant of this view's own tag: the
    // document's subtype follows the layout shown only once the switch is
    // done, and a page loading meanwhile would draw the one left.
    QString subtype;
    KPDocumentLayoutNameAndSubtypeForTag(_layoutTag, &subtype);
    if (!subtype.isEmpty())
        params.insert(QStringLiteral("subtype"), subtype);
    const QUrl url = ZTWebViewHost::urlForView(pageNameForTag(_layoutTag), params);
    _host->load(url);
    Q_EMIT pageRequested(url);
}

bool KPHtmlLayoutView::useZoomControls() const
{
    // Kanban and fishbone pages have no zoom control; zoomViewController() returns null for them,
    // so callers must check.
    return _layoutTag == KPDocumentLayoutTimelineWeb || _layoutTag == KPDocumentLayoutYearwheel1
        || _layoutTag == KPDocumentLayoutYearwheel2;
}

KPZoomViewController *KPHtmlLayoutView::zoomViewController()
{
    if (!useZoomControls())
        return nullptr;
    if (!_zoomViewController) {
        // Made on first request and without a parent, which is why this view has to delete it.
        _zoomViewController = new KPZoomViewController;
        _zoomViewController->setMinZoomValue(10);
        _zoomViewController->setMaxZoomValue(400);
        _zoomFromPage = true;
        _zoomViewController->setZoomValue(100);
        _zoomFromPage = false;
        // Set last, so that preparing the control sends nothing to the page.
        _zoomViewController->setDelegate(this);
    }
    return _zoomViewController;
}

void KPHtmlLayoutView::zoomViewControllerValueDidChange(KPZoomViewController *controller)
{
    // While the page's own factor is being shown, the change must not be sent back as a new
    // request. Otherwise the control's 150 % goes out as factor 1.5.
    if (_zoomFromPage || !_api)
        return;
    _api->zoomTo(float(controller->zoomValue() / 100.0));
}

void KPHtmlLayoutView::scaleToFit(QObject *)
{
    // Here and in the zoom methods below the control is left alone; its number changes when the
    // page reports the new factor to notifiedOfZoomFactor().
    if (_api)
        _api->zoomToFit();
}

void KPHtmlLayoutView::zoomIn(QObject *)
{
    if (_api)
        _api->zoomIn();
}

void KPHtmlLayoutView::zoomOut(QObject *)
{
    if (_api)
        _api->zoomOut();
}

void KPHtmlLayoutView::center(QObject *)
{
    if (_api)
        _api->zoomCenter();
}

void KPHtmlLayoutView::actualSize(QObject *)
{
    if (_api)
        _api->zoomTo(1.0f);
}

void KPHtmlLayoutView::webviewEvent(const QString &action)
{
    const QString event = eventFor(action);
    // An unknown name is a programming error even while detached, so it is checked before the API.
    ZT_ASSERT_PARAM(!event.isEmpty());
    if (!_api)
        return;
    // The event is sent along with all events of its group, itself included.
    _api->buttonEvent(event, eventGroup(event));
}

QString KPHtmlLayoutView::commandTitle(const QString &action)
{
    // Holds the untranslated texts, marked for the translation tools; tr() runs at each call, so
    // the title follows the language in use then. An unknown action gets its own name back.
    static const QHash<QString, const char *> titles {
        { QStringLiteral("webviewOutlineTogglePanel"), QT_TR_NOOP("Outline Panel") },
        { QStringLiteral("webviewOutlineSmallText"), QT_TR_NOOP("Small Text") },
        { QStringLiteral("webviewOutlineMediumText"), QT_TR_NOOP("Medium Text") },
        { QStringLiteral("webviewOutlineLargeText"), QT_TR_NOOP("Large Text") },
        { QStringLiteral("webviewTimelineShowCompressed"), QT_TR_NOOP("Show Compressed") },
        { QStringLiteral("webviewTimelineCompressTimeline"), QT_TR_NOOP("Compress Timeline") },
        { QStringLiteral("webviewTimelineExpandTimeline"), QT_TR_NOOP("Expand Timeline") },
        { QStringLiteral("webviewTimelineShowTimeBreaks"), QT_TR_NOOP("Show Time Breaks") },
        { QStringLiteral("webviewTimelineShowDurationBars"), QT_TR_NOOP("Show Duration Bars") },
        { QStringLiteral("webviewTimelineToggleStackTopics"), QT_TR_NOOP("Stack Topics") },
        { QStringLiteral("webviewYearwheelAuto"), QT_TR_NOOP("Automatic Size") },
        { QStringLiteral("webviewYearwheelExpand"), QT_TR_NOOP("Expand Year Wheel") },
        { QStringLiteral("webviewYearwheelCompress"), QT_TR_NOOP("Compress Year Wheel") },
        { QStringLiteral("webviewGeneralAddTopic"), QT_TR_NOOP("Add Topic...") },
        { QStringLiteral("webviewGeneralEditTopic"), QT_TR_NOOP("Edit Topic...") },
    };
    const char *title = titles.value(action);
    return title ? tr(title) : action;
}

bool KPHtmlLayoutView::offersCommand(const QString &action) const
{
    // The timeline's and the year wheel's commands mean nothing to the other pages.
    if (action.startsWith(QLatin1String("webviewTimeline")))
        return _layoutTag == KPDocumentLayoutTimelineWeb;
    if (action.startsWith(QLatin1String("webviewYearwheel")))
        return _layoutTag == KPDocumentLayoutYearwheel1 || _layoutTag == KPDocumentLayoutYearwheel2;
    // What remains, the outline and general commands, is offered for every layout as long as the
    // name is in the map.
    return !eventFor(action).isEmpty();
}

QStringList KPHtmlLayoutView::eventGroup(const QString &event)
{
    // The dot is kept: "event.yearwheel.auto" gives "event.yearwheel.", which matches the three
    // year wheel events and no group whose name merely begins alike.
    const QString group = event.left(event.lastIndexOf(QLatin1Char('.')) + 1);
    QStringList members;
    for (const auto &entry : eventMap()) {
        if (entry.second.startsWith(group))
            members.append(entry.second);
    }
    return members;
}

bool KPHtmlLayoutView::validateUserInterfaceItem(QAction *item)
{
    const QString event = item ? eventFor(item->objectName()) : QString();
    // Items that are not page commands, and a null item, are not judged here and stay enabled.
    if (event.isEmpty())
        return true;
    const ZTHostAPIButtonState *state = _api ? _api->buttonState(event) : nullptr;
    // Only a command the page says is on carries a mark: one drawn as a
    // box to tick ("Add Topic...") reads as a setting.
    if (state && state->isUpdated()) {
        item->setCheckable(state->checked());
        item->setChecked(state->checked());
        return state->enabled();
    }
    // The state is not known yet, so a mark left from an earlier answer is taken off.
    item->setChecked(false);
    item->setCheckable(false);
    // Asks the page for the state. When one comes in, notifiedOfWebButtonState() validates the
    // actions again, and the item can then become enabled.
    if (_api && _api->isViewReady())
        _api->buttonUpdate(event);
    // Until the page says what a command does it does nothing: a page that
    // answers for no command (the fishbone's) would offer dead items.
    return false;
}

void KPHtmlLayoutView::updatePageActions()
{
    for (QAction *action : std::as_const(_pageActions))
        action->setEnabled(validateUserInterfaceItem(action));
}

void KPHtmlLayoutView::notifiedOfWebViewReady(ZTHostAPI *, const QVariantMap &size)
{
    const double width = size.value(QStringLiteral("width")).toDouble();
    const double height = size.value(QStringLiteral("height")).toDouble();
    // A missing or zero size keeps the previous one. A reported 790 × 600 is stored as 800 × 600.
    if (width > 0 && height > 0)
        _contentSize = QSizeF(width + 10, height);
    // The page says it is ready once it has drawn; the engine shows that
    // drawing a frame or two later.
    platform::RunLoop::main().perform(this, QStringLiteral("makeSnapshot"), [this] { makeSnapshot(); }, 0.25);
}

void KPHtmlLayoutView::notifiedOfZoomFactor(ZTHostAPI *, float factor)
{
    if (!_zoomViewController)
        return;
    // Marks the change as the page's own, so zoomViewControllerValueDidChange() ignores it. A
    // factor of 1.5 shows as 150; a factor of 5 is shown as the limit 400 without the page being
    // told to shrink.
    _zoomFromPage = true;
    _zoomViewController->setZoomValue(double(factor) * 100.0);
    _zoomFromPage = false;
}

void KPHtmlLayoutView::notifiedOfWebButtonState(ZTHostAPI *, const ZTHostAPIButtonState &state)
{
    Q_EMIT webButtonStateChanged(state.name());
    // The view's own actions are refreshed first, then the router checks the rest of the
    // application's commands.
    updatePageActions();
    KPActionRouter::shared().validateActions();
}

void KPHtmlLayoutView::notifiedOfPropertyNodeDidChangeOldValue(
    PMReference *ref, KPNode *node, const std::shared_ptr<PMProperty> &, const QVariant &)
{
    // The page draws with the document's layout styles: a new style is a new page.
    if (ref && node == _documentNode.data() && ref->propertyName().startsWith(QLatin1String("document.style")))
        reload();
}

void KPHtmlLayoutView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) {
        const bool dark = paletteIsDark();
        // One theme change can bring several palette events, and some leave the brightness class
        // as it was. Reloading on a real flip between light and dark avoids needless page loads.
        if (dark != _darkTheme) {
            _darkTheme = dark;
            reload();
        }
    }
    QWidget::changeEvent(event);
}

void KPHtmlLayoutView::makeSnapshot()
{
    // The host may be gone by the time a delayed call runs.
    QWidget *view = _host ? _host->webView() : nullptr;
    if (!view)
        return;
    QImage image;
    if (_printing) {
        // The page at its content size, whatever part of it the view shows.
        const QSize content = _contentSize.toSize().expandedTo(QSize(1, 1));
        if (view->size() != content) {
            view->resize(content);
            // The page lays itself out anew for its new size a frame or two
            // later; taken now, a page grown since it was last taken would
            // show its old size with a scroll bar.
            if (view->size() == content) {
                // Scheduled under the same name, so reload() and detaching cancel this second
                // attempt too. It finds the sizes equal and takes the picture. If the widget
                // refused the size, the code goes on at once instead of retrying forever.
                platform::RunLoop::main().perform(this, QStringLiteral("makeSnapshot"), [this] { makeSnapshot(); }, 0.25);
                return;
            }
        }
        image = view->grab(QRect(QPoint(), content)).toImage();
    } else {
        image = view->grab().toImage();
        // Screen snapshots are brought to a width of 800 with their proportions kept: 1600 × 1000
        // becomes 800 × 500. Printed pages keep their full size.
        if (!image.isNull() && image.width() != 800)
            image = image.scaledToWidth(800, Qt::SmoothTransformation);
    }
    // Stored before the signal, so a receiver that reads it from the view gets the new picture.
    _snapshotImage = image;
    Q_EMIT snapshotReady(_snapshotImage);
}
