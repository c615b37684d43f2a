#pragma once

#include "webhost/ZTHostHandler.h"
#include "webhost/document/ZTHostChanges.h"
#include "webhost/document/ZTHostObjects.h"

#include "foundation/QNBroadcaster.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"

#include <QHash>
#include <QPointer>
#include <QVariantMap>
#include <memory>

class PMProperty;
class PMReference;
class QMimeData;
class QWidget;
class ZTHostAPI;

// The state of one of the page's commands as the page last answered it.
class ZTHostAPIButtonState
{
public:
    explicit ZTHostAPIButtonState(const QString &name = {})
        : _name(name)
    {
    }

    const QString &name() const { return _name; }
    bool enabled() const { return _enabled; }
    bool checked() const { return _checked; }
    // False until the page first answered for the command.
    bool isUpdated() const { return _isUpdated; }
    // Applies the page's answer {"enable", "check"}: true when either changed.
    bool update(const QVariant &answer);

private:
    QString _name;
    bool _enabled = true;
    bool _checked = false;
    bool _isUpdated = false;
};

// What the owner of a hosted page (the web layout view) hears from its page.
namespace ZTHostAPIObserving {
// The page has drawn itself; the message carries its "width" and "height".
struct WebViewReady : virtual QNBroadcastObserver
{
    virtual void notifiedOfWebViewReady(ZTHostAPI *api, const QVariantMap &size) = 0;
};
struct ZoomFactor : virtual QNBroadcastObserver
{
    virtual void notifiedOfZoomFactor(ZTHostAPI *api, float factor) = 0;
};
struct WebButtonState : virtual QNBroadcastObserver
{
    virtual void notifiedOfWebButtonState(ZTHostAPI *api, const ZTHostAPIButtonState &state) = 0;
};
} // namespace ZTHostAPIObserving

// The handler of every hosted page that works with a document: it offers the
// page the document's objects and properties, applies the page's edits
// through the document model (so each registers its undo and every other
// view follows), tells the page of changes made elsewhere, and keeps the
// page's environment, data store, zoom and command states.
//
//     auto api = new ZTHostAPI;
//     api->setDocumentNode(document);
//     api->setLayoutContext(context);
//     api->attachToHost(page);            // starts observing the document
//     api->addObserver(view);             // ready, zoom and command states
//     ...
//     api->detachFromHost();              // stops observing; drops the page's state
//
// The page names its functions in its comspec; each gesture it makes ends
// with "saveState", which closes the document's open undo step under the
// page's name. Main thread only.
class ZTHostAPI : public ZTHostHandler,
                  public KPNodeObserving::PropertyNodeDidChange,
                  public KPNodeObserving::NodeAttach,
                  public KPNodeObserving::NodeDetach,
                  public KPLayoutContextObserving::DidChangeSelection
{
    Q_OBJECT

public:
    static constexpr float minimumZoom = 0.1f;
    static constexpr float maximumZoom = 4.0f;
    static constexpr float zoomStep = 0.2f;

    explicit ZTHostAPI(QObject *parent = nullptr);
    ~ZTHostAPI() override;

    KPDocumentNode *documentNode() const { return _documentNode; }
    void setDocumentNode(KPDocumentNode *document);
    KPLayoutContext *layoutContext() const { return _layoutContext; }
    void setLayoutContext(KPLayoutContext *context);
    bool disableHostEvent() const { return _disableHostEvent; }
    void setDisableHostEvent(bool disable) { _disableHostEvent = disable; }

    void attachToHost(ZTHostPage *host) override;
    void detachFromHost() override;
    // Drops the page's data store, its registrations and what it has not fetched.
    virtual void cleanup();
    // The base scripts and the page side of the document interface.
    QStringList userScripts() const override;
    void willStartNavigation() override;
    bool viewReady() const { return _viewReady; }

    // The owner's observers (ZTHostAPIObserving).
    void addObserver(QNBroadcastObserver *observer) { _observers.addObserver(observer); }
    void removeObserver(QNBroadcastObserver *observer) { _observers.removeObserver(observer); }
    QNBroadcaster &observers() { return _observers; }

    // Events to the page: "window.hostEvent(name, argument)".
    void hostEvent(const QString &name, const QString &argument);
    void hostEvent(const QString &name, const QString &argument, ScriptDone done);
    void hostEventAsync(const QString &name, const QString &argument, ScriptDone done);

    // Runs a page command, then refreshes the states of the listed commands.
    void buttonEvent(const QString &command, const QStringList &thenUpdate);
    void buttonUpdate(const QString &command);
    // None before the page first answered for the command.
    const ZTHostAPIButtonState *buttonState(const QString &command) const;

    Q_INVOKABLE float zoomFactor();
    Q_INVOKABLE void setZoomFactor(float factor);
    void zoomToFit();
    void zoomTo(float factor);
    void zoomIn();
    void zoomOut();
    void zoomCenter() { zoomTo(1.0f); }

    QVariant dataForKey(const QString &key) override;
    void setDataForKey(const QVariant &value, const QString &key) override;
    QByteArray dataForUrl(const QUrl &url, QString &mimeType) override;

    // Property access as pages see it (the layout context's styles take part).
    PMReference *referenceByName(const QString &name);
    std::shared_ptr<PMProperty> getProperty(const QString &name, KPNode *node);
    std::shared_ptr<PMProperty> setProperty(
        const QString &name, const QVariant &value, KPNode *node);

    // The settings object pages read at start.
    QVariantMap settings() const;
    // The window the page's sheets go on; none when the page is not shown.
    QWidget *documentWindow() const;
    // The signed-in account as pages see it: who, the service addresses, the
    // switches and the token's expiry; never the token.
    static QVariantMap accountInfo();

    void notifiedOfPropertyNodeDidChangeOldValue(PMReference *ref, KPNode *node,
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override;
    void notifiedOfNodeAttach(KPNode *node) override;
    void notifiedOfNodeDetach(KPNode *node) override;
    void notifiedOfLayoutContextDidChangeSelection(
        KPLayoutContext *context, const KPSelection::Ptr &selection) override;

private:
    void bindEnvironmentFunctions();
    void bindObjectFunctions();
    void bindChangeFunctions();
    void stopObserving();
    PMContext *propertyContext() const;
    // The texts of a page's array argument.
    static QStringList stringList(const QVariant &value);
    void sendZoom(float smallest, float largest);
    QVariant dropItems(ZTHostMsg &msg);
    QVariant showMessageBox(ZTHostMsg &msg);
    void showContextMenu(QPointF point);

    QPointer<KPDocumentNode> _documentNode;
    QPointer<KPLayoutContext> _layoutContext;
    bool _observing = false;
    QVariantMap _data;
    ZTHostChanges _changes;
    bool _viewReady = false;
    bool _changingSelection = false;
    float _zoomValue = 0;
    QHash<QString, ZTHostAPIButtonState> _uistate;
    bool _disableHostEvent = false;
    QNBroadcaster _observers;
};
