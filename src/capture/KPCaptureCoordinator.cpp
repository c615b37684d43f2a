/*
 * Keeps the captured sources, the window clients that can receive them and the user's choice of
 * each, and shows both as two outlines. The chosen resource's type decides which target types each
 * client offers, so choosing another resource drops the cached entries and rebuilds the targets.
 * Both top-level lists are cached and built on demand. The outlines are always rebuilt whole, and
 * a reloading flag keeps those rebuilds from being taken for user clicks. User actions that would
 * rebuild an outline from within its own signal are queued.
 */
#include "capture/KPCaptureCoordinator.h"

#include "app/KPAppController.h"
#include "capture/KPCaptureEditing.h"
#include "capture/KPCaptureStrings.h"
#include "capture/KPCaptureTargetTypes.h"
#include "capture/KPDesktopCaptureController.h"
#include "foundation/graphics/NSImageEx.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "platform/NotificationCenter.h"
#include "window/KPCaptureClientInterface.h"
#include "window/KPWindowController.h"

#include <QHeaderView>
#include <QIcon>
#include <QSplitter>
#include <QTreeWidget>

namespace {
namespace capturecoordinatordetail {

    // Holds different things in the two outlines: the address of the source item in one, the index
    // into targetsTopLevel() in the other. Headings carry neither, which is how the handlers tell
    // them from real rows.
    constexpr int itemRole = Qt::UserRole + 1;
    constexpr int typeRole = Qt::UserRole + 2;
    constexpr int minimumPaneHeight = 150;

    struct FormatLook
    {
        const char *text;
        const char *icon;
    };

    // Any format not listed, an empty one included, is shown as plain text.
    FormatLook lookOf(const QString &format)
    {
        if (format == kImageFormat)
            return { "Image", "capture_format_image" };
        if (format == kRTFDataFormat)
            return { "RTF", "capture_format_rtf" };
        if (format == kRTFDDataFormat)
            return { "RTFD", "capture_format_rtf" };
        if (format == kHTMLDataFormat)
            return { "HTML", "capture_format_html" };
        return { "Text", "capture_format_text" };
    }

    // The program's own pictures: a desktop without an icon theme shows them too.
    QIcon picture(const QString &name)
    {
        return QIcon(
            QPixmap::fromImage(NSImageEx::imageNamedInDirectory(name, QStringLiteral("Images"))));
    }

    // Rows counted as they show, headings included, as the outline numbers them.
    QList<QTreeWidgetItem *> rowsOf(const QTreeWidget *outline)
    {
        QList<QTreeWidgetItem *> rows;
        for (int top = 0; outline && top < outline->topLevelItemCount(); ++top) {
            QTreeWidgetItem *heading = outline->topLevelItem(top);
            rows.append(heading);
            for (int child = 0; child < heading->childCount(); ++child)
                rows.append(heading->child(child));
        }
        return rows;
    }

    // Gives -1 for a missing outline and also when no row is current.
    int selectedRow(const QTreeWidget *outline)
    {
        return outline ? int(rowsOf(outline).indexOf(outline->currentItem())) : -1;
    }

    void selectRow(QTreeWidget *outline, int row)
    {
        // value() returns null for a row outside the list, so a row number kept from a longer
        // outline changes nothing.
        if (QTreeWidgetItem *item = rowsOf(outline).value(row))
            outline->setCurrentItem(item);
    }

    // One provider for the whole program, created at first use and empty until set, which is why
    // defaultClients() tests it before calling.
    KPCaptureCoordinator::SharedClientProvider &sharedClientProvider()
    {
        static KPCaptureCoordinator::SharedClientProvider provider;
        return provider;
    }

    // Items cannot be folded by the user, so each reload has to expand them all. The outline has
    // no parent until it is added to the splitter, which then owns it.
    QTreeWidget *makeOutline()
    {
        auto *outline = new QTreeWidget;
        outline->setHeaderHidden(true);
        outline->setRootIsDecorated(false);
        outline->setItemsExpandable(false);
        outline->setMinimumHeight(minimumPaneHeight);
        return outline;
    }

} // namespace capturecoordinatordetail
} // namespace

using namespace capturecoordinatordetail;

const QString KPCaptureCoordinator::SourceDidChangeNotification
    = QStringLiteral("KPCaptureCoordinatorSourceDidChangeNotificationName");
const QString KPCaptureCoordinator::TargetDidChangeNotification
    = QStringLiteral("KPCaptureCoordinatorTargetDidChangeNotificationName");
// The group keys are also the localization keys of the headings, and their sort order puts images
// above text, since the groups live in a QMap.
const QString KPCaptureCoordinator::imageGroupKey = QStringLiteral("image");
const QString KPCaptureCoordinator::textGroupKey = QStringLiteral("text");

KPCaptureCoordinator::KPCaptureCoordinator(QObject *parent)
    : QObject(parent)
    , _clientsProvider(&KPCaptureCoordinator::defaultClients)
{
}

// A view placed in a window belongs to its parent widget, so it is deleted here only while it has
// none.
KPCaptureCoordinator::~KPCaptureCoordinator()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (_view && !_view->parent())
        delete _view;
}

void KPCaptureCoordinator::setClientsProvider(ClientsProvider provider)
{
    _clientsProvider = std::move(provider);
    // The cached targets came from the old provider and must not outlive it.
    dropCaches();
}

// Documents without a window are left out, as are windows whose controller is not a
// KPWindowController.
QList<KPCaptureClientInterface *> KPCaptureCoordinator::documentWindowClients()
{
    QList<KPCaptureClientInterface *> clients;
    KPAppController &application = KPAppController::sharedController();
    const QList<KPDocument *> documents = application.documentController().documents();
    for (KPDocument *document : documents) {
        QWidget *window = application.windowForDocument(document);
        auto *controller = window
            ? dynamic_cast<KPWindowController *>(KPWindowControlling::controllerForWidget(window))
            : nullptr;
        if (controller)
            clients.append(controller);
    }
    return clients;
}

void KPCaptureCoordinator::setSharedClientProvider(SharedClientProvider provider)
{
    sharedClientProvider() = std::move(provider);
}

QList<KPCaptureClientInterface *> KPCaptureCoordinator::defaultClients()
{
    QList<KPCaptureClientInterface *> clients = documentWindowClients();
    if (sharedClientProvider()) {
        if (KPCaptureClientInterface *shared = sharedClientProvider()())
            clients.append(shared);
    }
    return clients;
}

// The same item is added only once, compared by pointer. Only the sources cache is dropped,
// because targets depend on the selected resource and not on the list. The outline shows the item
// at its next reload.
void KPCaptureCoordinator::addSourceResource(const KPCaptureSourceItem::Ptr &item)
{
    if (!item || _sources.contains(item))
        return;
    _sources.append(item);
    _sourcesCache.reset();
}

// Null clears the choice and posts nothing. An item that was never added is ignored, so call
// addSourceResource() first.
void KPCaptureCoordinator::setSelectedResource(const KPCaptureSourceItem::Ptr &item)
{
    if (!item) {
        _selectedResource.reset();
        return;
    }
    if (item == _selectedResource || !_sources.contains(item))
        return;
    _selectedResource = item;
    // Has to come before the notification and the reload, or both would work with target types
    // offered for the previous resource.
    dropCaches();
    platform::NotificationCenter::defaultCenter().post(SourceDidChangeNotification, this);
    reloadTargetsView();
}

// A client that is also a QObject reads as no target once that object is gone. For other clients
// there is nothing to watch, and the pointer is returned as stored.
KPCaptureClientInterface *KPCaptureCoordinator::selectedTarget() const
{
    if (_selectedTargetIsObject && !_selectedTargetObject)
        return nullptr;
    return _selectedTarget;
}

void KPCaptureCoordinator::setSelectedTarget(KPCaptureClientInterface *client)
{
    if (!client) {
        _selectedTarget = nullptr;
        _selectedTargetObject.clear();
        _selectedTargetIsObject = false;
        return;
    }
    // Clients outside the current list are ignored. Null is handled above, so clearing the target
    // does not ask the provider for clients.
    if (!allClients().contains(client))
        return;
    _selectedTarget = client;
    auto *object = dynamic_cast<QObject *>(client);
    _selectedTargetObject = object;
    // Remembers that there was an object to watch, so that a null object pointer can be told from
    // a client that never was a QObject.
    _selectedTargetIsObject = object != nullptr;
    platform::NotificationCenter::defaultCenter().post(TargetDidChangeNotification, this);
}

QList<KPCaptureClientInterface *> KPCaptureCoordinator::allClients()
{
    QList<KPCaptureClientInterface *> clients;
    for (const TargetEntry &entry : targetsTopLevel())
        clients.append(entry.client);
    return clients;
}

// Groups the items by type in the order they were added. A type without items gets no group, and
// items that are neither image nor text appear in no group.
QMap<QString, QList<KPCaptureSourceItem::Ptr>> KPCaptureCoordinator::sourcesTopLevel()
{
    if (!_sourcesCache) {
        QMap<QString, QList<KPCaptureSourceItem::Ptr>> groups;
        for (const KPCaptureSourceItem::Ptr &item : std::as_const(_sources)) {
            if (item->resourceType() == KPCaptureSourceItem::Image)
                groups[imageGroupKey].append(item);
            else if (item->resourceType() == KPCaptureSourceItem::Text)
                groups[textGroupKey].append(item);
        }
        _sourcesCache = groups;
    }
    return *_sourcesCache;
}

// Asks every client what it offers for the selected resource's type, or for None without one. A
// client that returns no value keeps its entry with an empty type list, so it shows as a heading
// without rows.
QList<KPCaptureCoordinator::TargetEntry> KPCaptureCoordinator::targetsTopLevel()
{
    if (!_targetsCache) {
        QList<TargetEntry> entries;
        const int type = _selectedResource ? _selectedResource->resourceType()
                                           : int(KPCaptureSourceItem::None);
        const QList<KPCaptureClientInterface *> clients
            = _clientsProvider ? _clientsProvider() : QList<KPCaptureClientInterface *>();
        for (KPCaptureClientInterface *client : clients) {
            if (!client)
                continue;
            const std::optional<QList<int>> offered = client->allowTargetsForType(type);
            entries.append({ client, offered.value_or(QList<int>()) });
        }
        _targetsCache = entries;
    }
    return *_targetsCache;
}

// Observers are added once, however often this is called, and stay until the destructor removes
// them.
void KPCaptureCoordinator::activateCoordinator()
{
    if (_observing)
        return;
    _observing = true;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : { KPWindowController::DocumentDidChangeNotification,
             KPWindowController::SelectionChangedNotification })
        center.addObserver(
            this, name, nullptr, [this](const platform::Notification &) { reload(); });
}

// Fills the gaps in the selection before rebuilding the outlines: first the resource, then the
// target, then the type, since each depends on the one before. The flag stays set throughout, so
// selecting rows here does not count as the user's choice.
void KPCaptureCoordinator::reload()
{
    _reloading = true;
    dropCaches();
    if (!_selectedResource && !_sources.isEmpty())
        setSelectedResource(_sources.first());
    if (!selectedTarget()) {
        const QList<TargetEntry> entries = targetsTopLevel();
        setSelectedTarget(entries.isEmpty() ? nullptr : entries.first().client);
    }
    KPCaptureClientInterface *target = selectedTarget();
    const int type
        = _selectedResource ? _selectedResource->resourceType() : int(KPCaptureSourceItem::None);
    const QList<int> offered
        = target ? target->allowTargetsForType(type).value_or(QList<int>()) : QList<int>();
    // Keeps the user's type if it is still offered. With 2 and 5 on offer, 5 stays and 3 becomes
    // 2; with nothing on offer the type becomes -1, which means none is chosen.
    if (offered.isEmpty())
        _selectedTargetType = -1;
    else if (!offered.contains(_selectedTargetType))
        _selectedTargetType = offered.first();
    // The rows the user had: a reload keeps their place.
    const int sourceRow = selectedRow(_sourcesView);
    // Read before the rebuild, because clearing an outline also loses its current row.
    const int targetRow = selectedRow(_targetsView);
    reloadSourcesView();
    if (!_selectedResource)
        selectRow(_sourcesView, sourceRow < 0 ? 1 : sourceRow);
    reloadTargetsView();
    // Restores by row number, not by client. A former row of -1 or 0 gives row 0, the first
    // client's heading.
    if (_targetsView)
        selectRow(_targetsView, targetRow < 1 ? 0 : targetRow);
    _reloading = false;
}

// Returns to the empty state and shows it in both outlines. Observers stay registered, so later
// window notifications still reload.
void KPCaptureCoordinator::resetCoordinator()
{
    _sources.clear();
    _selectedResource.reset();
    setSelectedTarget(nullptr);
    _selectedTargetType = -1;
    dropCaches();
    _captureController = nullptr;
    reloadSourcesView();
    reloadTargetsView();
}

// The client is checked against the list again because the call may arrive queued, after the click
// that caused it.
void KPCaptureCoordinator::targetAction(KPCaptureClientInterface *client, int type)
{
    if (!client || !allClients().contains(client))
        return;
    if (client != selectedTarget())
        setSelectedTarget(client);
    _selectedTargetType = type;
    reloadTargetsView();
}

// Returns false when the item is unknown or the open editor refuses to let go of its resource; the
// selection is then unchanged. Choosing the current item succeeds without asking the editor.
bool KPCaptureCoordinator::chooseResource(const KPCaptureSourceItem::Ptr &item)
{
    if (!item || !_sources.contains(item))
        return false;
    if (item == _selectedResource)
        return true;
    KPCaptureEditing *editor
        = _captureController ? _captureController->existingCaptureEditor() : nullptr;
    if (editor && !editor->shouldChangeResource())
        return false;
    setSelectedResource(item);
    return true;
}

void KPCaptureCoordinator::dropCaches()
{
    _sourcesCache.reset();
    _targetsCache.reset();
}

// Builds the splitter at the first call and returns the same one afterwards. Until then the reload
// methods do nothing, so the coordinator can work without a view.
QSplitter *KPCaptureCoordinator::view()
{
    if (_view)
        return _view;
    _view = new QSplitter(Qt::Vertical);
    _view->setChildrenCollapsible(false);
    _sourcesView = makeOutline();
    _targetsView = makeOutline();
    _view->addWidget(_sourcesView);
    _view->addWidget(_targetsView);
    connect(_sourcesView, &QTreeWidget::itemSelectionChanged, this,
        &KPCaptureCoordinator::sourcesSelectionChanged);
    connect(
        _targetsView, &QTreeWidget::itemChanged, this, &KPCaptureCoordinator::targetItemChanged);
    reloadSourcesView();
    reloadTargetsView();
    return _view;
}

void KPCaptureCoordinator::reloadSourcesView()
{
    if (!_sourcesView)
        return;
    // The old value is put back at the end instead of plain false, so a call from within reload()
    // leaves the flag set for the rest of it.
    const bool reloading = std::exchange(_reloading, true);
    _sourcesView->clear();
    // Within this function the name hides the selectedRow() helper.
    QTreeWidgetItem *selectedRow = nullptr;
    const QMap<QString, QList<KPCaptureSourceItem::Ptr>> groups = sourcesTopLevel();
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        auto *header
            = new QTreeWidgetItem(_sourcesView, { KPCaptureStrings::localized(group.key()) });
        // Enabled but not selectable, so a heading cannot be picked as a source.
        header->setFlags(Qt::ItemIsEnabled);
        QFont bold = header->font(0);
        bold.setBold(true);
        header->setFont(0, bold);
        for (const KPCaptureSourceItem::Ptr &item : group.value()) {
            const FormatLook look = lookOf(item->resourceDataFormat());
            auto *row = new QTreeWidgetItem(
                header, { KPCaptureStrings::localized(QLatin1String(look.text)) });
            row->setIcon(0, picture(QLatin1String(look.icon)));
            const QString title = item->metadata().value(kMetaKeyTitle).toString();
            if (!title.isEmpty())
                row->setToolTip(0, title);
            // The address is only compared with the items in _sources and never followed, so a row
            // does not keep its item alive.
            row->setData(0, itemRole, QVariant::fromValue(static_cast<void *>(item.get())));
            if (item == _selectedResource)
                selectedRow = row;
        }
    }
    _sourcesView->expandAll();
    if (selectedRow)
        _sourcesView->setCurrentItem(selectedRow);
    _reloading = reloading;
}

void KPCaptureCoordinator::reloadTargetsView()
{
    if (!_targetsView)
        return;
    const bool reloading = std::exchange(_reloading, true);
    // Setting a check state emits itemChanged, which would otherwise report every new row as a
    // click.
    const QSignalBlocker blocker(_targetsView);
    _targetsView->clear();
    const QList<TargetEntry> entries = targetsTopLevel();
    KPCaptureClientInterface *selected = selectedTarget();
    QTreeWidgetItem *checkedRow = nullptr;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const TargetEntry &entry = entries[index];
        auto *header = new QTreeWidgetItem(_targetsView, { entry.client->targetName() });
        header->setFlags(Qt::ItemIsEnabled);
        header->setIcon(0,
            picture(entry.client->targetType() == 1 ? QStringLiteral("capture_project_zt")
                                                    : QStringLiteral("capture_document_zt")));
        for (int type : entry.types) {
            auto *row = new QTreeWidgetItem(header, { KPCaptureTargetTypes::title(type) });
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // Both client and type must match, so at most one row per client entry and type is
            // checked even when several clients offer the same type.
            const bool checked = entry.client == selected && type == _selectedTargetType;
            row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
            row->setData(0, itemRole, qlonglong(index));
            row->setData(0, typeRole, type);
            if (checked)
                checkedRow = row;
        }
    }
    _targetsView->expandAll();
    if (checkedRow)
        _targetsView->setCurrentItem(checkedRow);
    _reloading = reloading;
}

// Finds the item for the clicked row by address. Headings hold no address and are passed over, as
// is the row of the resource already selected.
void KPCaptureCoordinator::sourcesSelectionChanged()
{
    if (_reloading || !_sourcesView)
        return;
    QTreeWidgetItem *row = _sourcesView->currentItem();
    const void *chosen = row ? row->data(0, itemRole).value<void *>() : nullptr;
    if (!chosen)
        return;
    for (const KPCaptureSourceItem::Ptr &item : std::as_const(_sources)) {
        if (item.get() != chosen || item == _selectedResource)
            continue;
        // After a refusal the outline still highlights the clicked row, and the reload moves the
        // highlight back to the selected resource. It is queued because it clears the tree whose
        // signal is being handled.
        if (!chooseResource(item))
            QMetaObject::invokeMethod(
                this, &KPCaptureCoordinator::reloadSourcesView, Qt::QueuedConnection);
        return;
    }
}

// Makes the check boxes act as one choice. Unchecking the checked row sends the same client and
// type again, and the rebuild checks it once more.
void KPCaptureCoordinator::targetItemChanged(QTreeWidgetItem *row)
{
    if (_reloading || !row || !row->data(0, typeRole).isValid())
        return;
    const QList<TargetEntry> entries = targetsTopLevel();
    const qsizetype index = row->data(0, itemRole).toLongLong();
    // The index refers to the cached entries, which may have been rebuilt since the row was made,
    // so it is checked before use.
    if (index < 0 || index >= entries.size())
        return;
    const int type = row->data(0, typeRole).toInt();
    // Acting on the row rebuilds the outline it belongs to: later.
    QMetaObject::invokeMethod(
        this, [this, client = entries[index].client, type] { targetAction(client, type); },
        Qt::QueuedConnection);
}
