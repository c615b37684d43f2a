/*
 * Shows the research page as a sidebar pane and turns captures into research uploads. Instances
 * made by the registered factory are panes, which create their page host when first filled; the
 * one kept in shared() serves captures and is refused a host. Filling a pane puts either the page
 * or a notice into its container, and an event filter on the surrounding scroll area then keeps
 * the page at the visible height. Captures and recorded sound notes both become a
 * ZTAResearchCapture before ZTAResearchUpload takes them.
 */
#include "online/ZTAPanelController.h"

#include "capture/KPCaptureCoordinator.h"
#include "capture/KPCaptureSourceItem.h"
#include "capture/KPCaptureStrings.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorView.h"
#include "inspectors/KPPaneControls.h"
#include "online/KPOnline.h"
#include "online/KPOnlineSettings.h"
#include "online/ZTAResearchPanel.h"
#include "online/ZTAResearchUpload.h"
#include "online/ZTHostResearchAPI.h"
#include "platform/NotificationCenter.h"
#include "webhost/ZTWebViewHost.h"

#include <QBuffer>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>

namespace {
namespace researchpaneldetail {

    constexpr int paneWidth = 272;
    constexpr int minimumPageHeight = 400;

    // The QPointer turns null when the instance is deleted, so a later sharedController() makes a
    // new one instead of returning a dangling pointer.
    QPointer<ZTAPanelController> &shared()
    {
        static QPointer<ZTAPanelController> instance;
        return instance;
    }

    QString audioFormatOf(const KPCapturedResource &item, const QByteArray &bytes)
    {
        // A format named in the metadata wins if it is one of the two known ones. Otherwise the
        // bytes decide: WAV data starts with "RIFF", and anything else is taken as M4A.
        const QString named = item.metadata.value(QStringLiteral("format")).toString();
        if (named == kAudioM4ADataFormat || named == kAudioWAVDataFormat)
            return named;
        return bytes.startsWith("RIFF") ? kAudioWAVDataFormat : kAudioM4ADataFormat;
    }

} // namespace researchpaneldetail
} // namespace

using namespace researchpaneldetail;

ZTAPanelController::ZTAPanelController() = default;

ZTAPanelController::~ZTAPanelController()
{
    // The observer's callback captures this, so it is removed before the members it reaches are
    // torn down. The host is then ended before the container that holds its page is reset.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    dismiss();
    _containerView.reset();
}

void ZTAPanelController::install()
{
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("ZTAPanelController"), [] { return new ZTAPanelController; },
        KPInspectorManager::researchPlace);
    KPCaptureCoordinator::setSharedClientProvider(&ZTAPanelController::sharedCaptureClient);
}

void ZTAPanelController::uninstall()
{
    // The provider goes before the instance is deleted; otherwise a request through it could
    // create the shared instance again. Deleting a null pointer does nothing, so this also works
    // when no capture client was ever made.
    KPCaptureCoordinator::setSharedClientProvider({});
    KPInspectorManager::unregisterInspectorClass(QStringLiteral("ZTAPanelController"));
    delete shared().data();
}

bool ZTAPanelController::isResearchAvailable()
{
    KPOnline *online = KPOnline::shared();
    return ZTAResearchPanel::isResearchAvailable(online ? &online->account() : nullptr);
}

ZTAPanelController *ZTAPanelController::sharedController()
{
    if (!shared())
        shared() = new ZTAPanelController;
    return shared();
}

KPCaptureClientInterface *ZTAPanelController::sharedCaptureClient()
{
    // Availability is checked on each call, and no instance is created while research is off.
    return isResearchAvailable() ? sharedController() : nullptr;
}

// The pane ----------------------------------------------------------------------------------------

bool ZTAPanelController::isApplicable() const
{
    return isResearchAvailable() && KPPaneControls::activeInspectorType(controller()) == ResearchInspectorType;
}

QStringList ZTAPanelController::inspectorTitles() const
{
    return { KPInspectorManager::titleForInspectorType(ResearchInspectorType) };
}

QList<QWidget *> ZTAPanelController::inspectorViews()
{
    return { inspectorView() };
}

QWidget *ZTAPanelController::inspectorView()
{
    // The container is made on first use. It may not yet sit inside the sidebar's scroll area, so
    // the size is fitted again when the container reports a move to a window.
    if (!_containerView) {
        _containerView.reset(new KPInspectorView);
        _containerView->setDrawHeader(false);
        platform::NotificationCenter::defaultCenter().addObserver(this, KPInspectorView::DidMoveToWindowNotification,
            _containerView.get(), [this](const platform::Notification &) { fitToSidebar(); });
    }
    // Runs on each request, not just the first, so that a notice can give way to the page once a
    // host can be made.
    fillContainer();
    return _containerView;
}

void ZTAPanelController::fillContainer()
{
    if (_host)
        return;
    // The address may have been set since the notice was shown.
    if (host()) {
        // _notice is a QPointer, so it becomes null with this delete, and deleting it when no
        // notice was shown does nothing.
        delete _notice;
        QWidget *page = _host->webView();
        page->setParent(_containerView);
        page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        page->resize(paneWidth, minimumPageHeight);
        page->show();
    } else if (!_notice) {
        // No host could be made. An empty address means the page is not configured; a non-empty
        // one is reported as refused. The label is kept until a host exists, so repeated calls do
        // not stack notices.
        const QUrl address = ZTAResearchPanel::defaultURL(KPOnline::shared() ? &KPOnline::shared()->account() : nullptr);
        _notice = new QLabel(address.isEmpty()
                ? KPOnlineSettings::notConfigured(tr("research page"))
                : tr("The research page is not shown: its address must use https."),
            _containerView);
        _notice->setWordWrap(true);
        _notice->setMargin(12);
        _notice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        _notice->resize(paneWidth, _notice->heightForWidth(paneWidth));
        _notice->show();
    }
    fitToSidebar();
}

// Finds the nearest enclosing scroll area and fits the page to its viewport, but never below
// minimumPageHeight. A viewport of 300 by 900 gives a page of 300 by 900; one of 300 by 250 gives
// 300 by 400, which the sidebar then scrolls.
void ZTAPanelController::fitToSidebar()
{
    if (!_containerView)
        return;
    QScrollArea *scroll = nullptr;
    for (QWidget *up = _containerView->parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea *>(up);
    QWidget *viewport = scroll ? scroll->viewport() : nullptr;
    // The filter moves only when the viewport changes. Without removing it from the old one, a
    // pane moved elsewhere would still react to the sidebar it left.
    if (viewport != _viewport) {
        if (_viewport)
            _viewport->removeEventFilter(this);
        _viewport = viewport;
        if (viewport)
            viewport->installEventFilter(this);
    }
    // The page fills the sidebar's visible height, following it.
    if (_host && _host->webView() && viewport)
        _host->webView()->resize(viewport->width(), std::max(minimumPageHeight, viewport->height()));
    _containerView->tile();
}

bool ZTAPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _viewport && event->type() == QEvent::Resize)
        fitToSidebar();
    // The resize is only observed; the event still goes on to the base class.
    return KPInspectorController::eventFilter(watched, event);
}

ZTWebViewHost *ZTAPanelController::host()
{
    // The shared instance is never given a page. For a pane, a null result is not remembered, so
    // the next call tries again.
    if (!_host && this != shared())
        _host = ZTHostResearchAPI::makeHost(this);
    return _host;
}

QWidget *ZTAPanelController::webView()
{
    return _host ? _host->webView() : nullptr;
}

void ZTAPanelController::dismiss()
{
    if (ZTWebViewHost *host = _host.data()) {
        // The member is cleared before the host is destroyed, so code that calls back into this
        // pane during the teardown finds no host.
        _host = nullptr;
        host->destroy();
        host->deleteLater();
    }
}

// The capture target ------------------------------------------------------------------------------

std::optional<QList<int>> ZTAPanelController::allowTargetsForType(int resourceType) const
{
    // An unknown type gives no answer at all, which the caller can tell apart from a list of
    // targets.
    if (!isValidType(resourceType))
        return std::nullopt;
    return ZTAResearchUpload::allowTargetsForType(resourceType);
}

QString ZTAPanelController::targetName() const
{
    return KPCaptureStrings::localized(QStringLiteral("Research"));
}

ZTAResearchCapture ZTAPanelController::researchCapture(const KPCapturedResource &item)
{
    ZTAResearchCapture capture;
    capture.resourceType = item.resourceType;
    capture.title = item.metadata.value(kMetaKeyTitle).toString();
    capture.url = item.metadata.value(kMetaKeyURL).toString();
    capture.color = item.metadata.value(kMetaKeyColor).toString();
    // The resource becomes plain bytes according to the kind it holds. A null image leaves the
    // bytes empty, and formatted text keeps its characters but loses its styling.
    if (const auto *image = std::get_if<QImage>(&item.resource)) {
        QBuffer buffer(&capture.bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image->isNull())
            image->save(&buffer, "JPG");
    } else if (const auto *rich = std::get_if<platform::AttributedString>(&item.resource)) {
        capture.bytes = rich->string().toUtf8();
    } else if (const auto *text = std::get_if<QString>(&item.resource)) {
        capture.bytes = text->toUtf8();
    } else if (const auto *data = std::get_if<QByteArray>(&item.resource)) {
        capture.bytes = *data;
    }
    // Done after the bytes are filled, because the format may have to be read from their start.
    if (capture.resourceType == ZTAResearchCapture::Audio)
        capture.audioFormat = audioFormatOf(item, capture.bytes);
    return capture;
}

void ZTAPanelController::uploadSoundNote(const QByteArray &data, const QString &format, const QVariantMap &metadata)
{
    KPCapturedResource item { KPCapturedResource::Audio, data, metadata };
    // The format passed in replaces a "format" entry the metadata may already carry, so
    // audioFormatOf sees this one.
    item.metadata.insert(QStringLiteral("format"), format);
    ZTAResearchUpload::upload(researchCapture(item), ZTAResearchCapture::AudioTarget, nullptr);
}

bool ZTAPanelController::addCapturedResource(const KPCapturedResource &item, int targetType)
{
    return ZTAResearchUpload::upload(researchCapture(item), targetType, nullptr);
}
