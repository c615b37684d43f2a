#pragma once

#include "layout/KPLayoutContext.h"
#include "model/KPNodeObserving.h"
#include "views/KPZoomViewController.h"
#include "webhost/document/ZTHostAPI.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>

class KPWindowControlling;
class ZTWebViewHost;

// The document view of the layouts a hosted page draws: the web timeline
// (300), the kanban boards (400-402), the year wheel (500, 501) and the
// fishbone (600). It owns a web host whose handler is the document interface
// (ZTHostAPI) over a layout context of its own, loads the layout's page,
// sends it the View menu's events and zoom, and takes from it readiness with
// the content size, the zoom factor and the command states.
//
//     auto *view = new KPHtmlLayoutView(parent);
//     view->setLayoutTag(KPDocumentLayoutKanbanPriority);
//     view->attachToController(controller);   // makes host, context, page
//     ...
//     view->detachFromController();
//
// It reloads the page when a "document.style.*" property changes, when the
// application's palette (light or dark) changes and on Ctrl+R. Main thread only.
class KPHtmlLayoutView : public QWidget,
                         public KPDocumentViewing,
                         public KPZoomViewControllerDelegate,
                         public KPNodeObserving::PropertyNodeDidChange,
                         public ZTHostAPIObserving::WebViewReady,
                         public ZTHostAPIObserving::ZoomFactor,
                         public ZTHostAPIObserving::WebButtonState
{
    Q_OBJECT

public:
    explicit KPHtmlLayoutView(QWidget *parent = nullptr);
    ~KPHtmlLayoutView() override;

    static bool isWebLayoutTag(qint32 tag);
    // The page of a layout: "timelineweb", "kanban", "yearwheel", "fishbone".
    static QString pageNameForTag(qint32 tag);
    // The View menu's page commands, by action name, with the page event each sends.
    static const QList<std::pair<QString, QString>> &eventMap();
    // Every event sharing `event`'s name up to its last ".".
    static QStringList eventGroup(const QString &event);
    // The menu title of a page command (a name of eventMap()).
    static QString commandTitle(const QString &action);
    // Whether this layout's page has the command.
    bool offersCommand(const QString &action) const;

    qint32 layoutTag() const { return _layoutTag; }
    // Before attaching only.
    void setLayoutTag(qint32 tag);
    bool printing() const { return _printing; }
    void setPrinting(bool printing) { _printing = printing; }

    void attachToController(KPWindowControlling *controller);
    void detachFromController();
    bool isAttached() const;
    KPLayoutContext *layoutContext() const { return _context.get(); }
    ZTWebViewHost *host() const;
    ZTHostAPI *api() const { return _api; }
    QWidget *webView() const;

    std::optional<QTransform> documentViewTransform() const override { return QTransform(); }
    bool isScalingSupport() const { return false; }
    void reloadAll() { reload(); }
    void reload();

    bool useZoomControls() const;
    // Made on first request; null for layouts without zoom.
    KPZoomViewController *zoomViewController();

    QSizeF contentSize() const { return _contentSize; }
    QImage snapshotImage() const { return _snapshotImage; }

    void zoomViewControllerValueDidChange(KPZoomViewController *controller) override;
    Q_INVOKABLE void scaleToFit(QObject *sender) override;
    Q_INVOKABLE void zoomIn(QObject *sender) override;
    Q_INVOKABLE void zoomOut(QObject *sender) override;
    Q_INVOKABLE void center(QObject *sender) override;
    Q_INVOKABLE void fitToScreen(QObject *sender) { scaleToFit(sender); }
    Q_INVOKABLE void actualSize(QObject *sender);

    // Sends the event of `action` (a name of eventMap()) and refreshes its group.
    void webviewEvent(const QString &action);
    Q_INVOKABLE void webviewOutlineTogglePanel(QObject *) { webviewEvent(QStringLiteral("webviewOutlineTogglePanel")); }
    Q_INVOKABLE void webviewOutlineSmallText(QObject *) { webviewEvent(QStringLiteral("webviewOutlineSmallText")); }
    Q_INVOKABLE void webviewOutlineMediumText(QObject *) { webviewEvent(QStringLiteral("webviewOutlineMediumText")); }
    Q_INVOKABLE void webviewOutlineLargeText(QObject *) { webviewEvent(QStringLiteral("webviewOutlineLargeText")); }
    Q_INVOKABLE void webviewTimelineShowCompressed(QObject *) { webviewEvent(QStringLiteral("webviewTimelineShowCompressed")); }
    Q_INVOKABLE void webviewTimelineCompressTimeline(QObject *) { webviewEvent(QStringLiteral("webviewTimelineCompressTimeline")); }
    Q_INVOKABLE void webviewTimelineExpandTimeline(QObject *) { webviewEvent(QStringLiteral("webviewTimelineExpandTimeline")); }
    Q_INVOKABLE void webviewTimelineShowTimeBreaks(QObject *) { webviewEvent(QStringLiteral("webviewTimelineShowTimeBreaks")); }
    Q_INVOKABLE void webviewTimelineShowDurationBars(QObject *) { webviewEvent(QStringLiteral("webviewTimelineShowDurationBars")); }
    Q_INVOKABLE void webviewTimelineToggleStackTopics(QObject *) { webviewEvent(QStringLiteral("webviewTimelineToggleStackTopics")); }
    Q_INVOKABLE void webviewYearwheelAuto(QObject *) { webviewEvent(QStringLiteral("webviewYearwheelAuto")); }
    Q_INVOKABLE void webviewYearwheelExpand(QObject *) { webviewEvent(QStringLiteral("webviewYearwheelExpand")); }
    Q_INVOKABLE void webviewYearwheelCompress(QObject *) { webviewEvent(QStringLiteral("webviewYearwheelCompress")); }
    Q_INVOKABLE void webviewGeneralAddTopic(QObject *) { webviewEvent(QStringLiteral("webviewGeneralAddTopic")); }
    Q_INVOKABLE void webviewGeneralEditTopic(QObject *) { webviewEvent(QStringLiteral("webviewGeneralEditTopic")); }
    // Checks and enables a page command's item as the page last said;
    // unchecked and disabled until it has.
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item);
    // The page's commands as checkable actions named as in eventMap(), kept
    // in step with the page; the window's menus may show them.
    QList<QAction *> pageActions() const { return _pageActions; }
    void updatePageActions();

    void notifiedOfWebViewReady(ZTHostAPI *api, const QVariantMap &size) override;
    void notifiedOfZoomFactor(ZTHostAPI *api, float factor) override;
    void notifiedOfWebButtonState(ZTHostAPI *api, const ZTHostAPIButtonState &state) override;
    void notifiedOfPropertyNodeDidChangeOldValue(PMReference *ref, KPNode *node,
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override;

Q_SIGNALS:
    // The page was asked for anew.
    void pageRequested(const QUrl &url);
    // A new preview (or, printing, print) image.
    void snapshotReady(const QImage &image);
    // The page's state of a command changed; menus and toolbars refresh.
    void webButtonStateChanged(const QString &event);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void makeSnapshot();

    QPointer<ZTWebViewHost> _host;
    ZTHostAPI *_api = nullptr;
    QPointer<KPDocumentNode> _documentNode;
    std::unique_ptr<KPLayoutContext> _context;
    QPointer<KPZoomViewController> _zoomViewController;
    qint32 _layoutTag = -1;
    QSizeF _contentSize;
    QImage _snapshotImage;
    bool _printing = false;
    bool _zoomFromPage = false;
    bool _darkTheme = false;
    QList<QAction *> _pageActions;
};
