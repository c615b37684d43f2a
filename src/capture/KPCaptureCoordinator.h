#pragma once

#include "capture/KPCaptureSourceItem.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class KPCaptureClientInterface;
class KPDesktopCaptureController;
class QSplitter;
#include <QTreeWidget>
class QTreeWidgetItem;

// The captured items of one editing period and the user's choice among
// them: the item being edited (the selected resource), the client that
// receives it (the selected target: an open document window, or any other
// installed client) and as what (the selected target type, -1 for none).
// Its view shows two outlines: the items grouped by kind, and the clients
// with the target types each offers for the selected item, as check boxes.
//
//     coordinator.addSourceResource(item);
//     coordinator.reload();                  // selects the first item and client
//     client->addCapturedResource(item->capturedResource(), coordinator.selectedTargetType());
//
// Main thread only.
class KPCaptureCoordinator : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPCaptureCoordinator)

public:
    // Posted on the default notification centre with the coordinator as object.
    static const QString
        SourceDidChangeNotification; // "KPCaptureCoordinatorSourceDidChangeNotificationName"
    static const QString
        TargetDidChangeNotification; // "KPCaptureCoordinatorTargetDidChangeNotificationName"
    static const QString imageGroupKey; // "image"
    static const QString textGroupKey; // "text"

    using ClientsProvider = std::function<QList<KPCaptureClientInterface *>()>;

    explicit KPCaptureCoordinator(QObject *parent = nullptr);
    ~KPCaptureCoordinator() override;

    // A client beside the document windows (the research service), asked
    // each time the clients are listed; null while it is not offered.
    using SharedClientProvider = std::function<KPCaptureClientInterface *()>;

    // Where the clients come from; by default the document windows of the
    // open documents, in the document controller's order, then the shared
    // client when there is one.
    void setClientsProvider(ClientsProvider provider);
    static QList<KPCaptureClientInterface *> documentWindowClients();
    static void setSharedClientProvider(SharedClientProvider provider);
    static QList<KPCaptureClientInterface *> defaultClients();

    // Appends the item unless the very same one is listed; the outlines
    // show it at the next reload.
    void addSourceResource(const KPCaptureSourceItem::Ptr &item);
    const QList<KPCaptureSourceItem::Ptr> &sources() const { return _sources; }

    KPCaptureSourceItem::Ptr selectedResource() const { return _selectedResource; }
    // Null clears; an item not listed, or the one selected, changes nothing.
    void setSelectedResource(const KPCaptureSourceItem::Ptr &item);
    // Null once the selected client has gone.
    KPCaptureClientInterface *selectedTarget() const;
    // Null clears; a client that is not among allClients() changes nothing.
    void setSelectedTarget(KPCaptureClientInterface *client);
    int selectedTargetType() const { return _selectedTargetType; }
    void setSelectedTargetType(int type) { _selectedTargetType = type; }
    QList<KPCaptureClientInterface *> allClients();

    // The items shown per group ("image", "text"); other kinds are not shown
    // and a group without items is absent.
    QMap<QString, QList<KPCaptureSourceItem::Ptr>> sourcesTopLevel();
    struct TargetEntry
    {
        KPCaptureClientInterface *client = nullptr;
        QList<int> types;
    };
    QList<TargetEntry> targetsTopLevel();

    // From now on a window's change of document or selection reloads.
    void activateCoordinator();
    // Chooses the defaults still missing and rebuilds both outlines.
    void reload();
    // Ends an editing period: no items, nothing selected.
    void resetCoordinator();
    void setCaptureController(KPDesktopCaptureController *controller)
    {
        _captureController = controller;
    }
    KPDesktopCaptureController *captureController() const { return _captureController; }

    // The check box of a client's target type: selects both in one step.
    void targetAction(KPCaptureClientInterface *client, int type);
    // The user's choice of another item: the editor keeps its edits in the
    // item being left first, and may refuse.
    bool chooseResource(const KPCaptureSourceItem::Ptr &item);

    // The two outlines in a splitter, made on first use and owned by the
    // caller that places it (else by the coordinator).
    QSplitter *view();
    QTreeWidget *sourcesView() const { return _sourcesView; }
    QTreeWidget *targetsView() const { return _targetsView; }

private:
    void dropCaches();
    void reloadSourcesView();
    void reloadTargetsView();
    void sourcesSelectionChanged();
    void targetItemChanged(QTreeWidgetItem *item);

    ClientsProvider _clientsProvider;
    QList<KPCaptureSourceItem::Ptr> _sources;
    KPCaptureSourceItem::Ptr _selectedResource;
    KPCaptureClientInterface *_selectedTarget = nullptr;
    // The client's object when it is one, so a closed window is not used.
    QPointer<QObject> _selectedTargetObject;
    bool _selectedTargetIsObject = false;
    int _selectedTargetType = -1;
    KPDesktopCaptureController *_captureController = nullptr;
    std::optional<QMap<QString, QList<KPCaptureSourceItem::Ptr>>> _sourcesCache;
    std::optional<QList<TargetEntry>> _targetsCache;
    bool _reloading = false;
    bool _observing = false;
    QPointer<QSplitter> _view;
    QPointer<QTreeWidget> _sourcesView;
    QPointer<QTreeWidget> _targetsView;
};
