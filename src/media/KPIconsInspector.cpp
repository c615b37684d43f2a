/*
 * Builds the grid of icon sections from the icon library, the document and the selection, and
 * writes a click back to the selected nodes. Notices from the storage, the document, its branches
 * and the window's layout all ask for a refresh with postUpdateControls(), and updateControls()
 * rebuilds the sections through reconstruct() once a view exists. Pictures come from the document
 * when there is one, otherwise from the shared storage. observeDocument() and observeLayout() keep
 * the registrations paired, so both must be released before the controller changes or the pane is
 * destroyed.
 */
#include "media/KPIconsInspector.h"

#include "app/KPAppController.h"
#include "inspectors/KPInspectorView.h"
#include "inspectors/KPPaneControls.h"
#include "media/KPIconsGridView.h"
#include "media/KPIconsStorage.h"
#include "media/KPIconsStorageManager.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterNode.h"
#include "model/KPIconNode.h"
#include "model/KPLegendNode.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "window/KPWindowContext.h"

#include <QMenu>

namespace iconsinspector_cpp {

// A static inside the function is built on first use, so setGroupEditor() may be called early
// without depending on the initialization order of other statics. While it is empty, editGroup()
// opens the modal manager.
KPIconsInspector::GroupEditor &groupEditor()
{
    static KPIconsInspector::GroupEditor editor;
    return editor;
}

// Compared with the window's documentLayout() in isApplicable(): a window in this layout does not
// offer the pane.
constexpr qint32 printLayoutTag = 1000;

} // namespace iconsinspector_cpp

void KPIconsInspector::setGroupEditor(GroupEditor editor)
{
    iconsinspector_cpp::groupEditor() = std::move(editor);
}

// The reload and change notices are taken from the shared storage only. The recents live in the
// user defaults, which storages have in common, so that notice is heard whichever storage posts
// it.
KPIconsInspector::KPIconsInspector(QObject *parent)
    : KPInspectorController(parent)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    const auto rebuild = [this](const platform::Notification &) { postUpdateControls(); };
    center.addObserver(this, KPIconsStorage::DidReloadedNotification, &storage(), rebuild);
    center.addObserver(this, KPIconsStorage::DidChangeNotification, &storage(), rebuild);
    center.addObserver(this, KPIconsStorage::DidChangeRecentNotification, nullptr, rebuild);
}

KPIconsInspector::~KPIconsInspector()
{
    // The registered callbacks capture this, so they have to go before the object does.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    observeDocument(nullptr);
    observeLayout(nullptr);
    _inspectorView.reset();
}

KPIconsStorage &KPIconsInspector::storage() const
{
    return KPSharedIconsStorage::sharedStorage();
}

// The window's document wins. Without a controller, or when its window has no document, the first
// selected node that belongs to one decides. The result may be null, and callers have to check it.
KPDocumentNode *KPIconsInspector::document() const
{
    if (controller() && windowContext()->documentNode())
        return windowContext()->documentNode();
    const KPSelection::Ptr selected = selection();
    if (selected) {
        for (const auto &node : selected->nodes()) {
            if (KPDocumentNode *document = node->documentNode())
                return document;
        }
    }
    return nullptr;
}

// --- The document's view of the library ------------------------------------

QStringList KPIconsInspector::groups() const
{
    QStringList groups = storage().groups();
    // Added only when the storage does not list the group itself, so this step creates no second
    // document section.
    if (!groups.contains(KPIconsStorage::DocumentGroup))
        groups.prepend(KPIconsStorage::DocumentGroup);
    return groups;
}

QStringList KPIconsInspector::namesForGroup(const QString &group) const
{
    // The document group's names are asked of the document at each call, so the section follows
    // the icons in use. Without a document it is empty, as is a group the storage does not know.
    if (group == KPIconsStorage::DocumentGroup) {
        KPDocumentNode *node = document();
        return node ? node->allIcons() : QStringList();
    }
    return storage().namesForGroup(group).value_or(QStringList());
}

QString KPIconsInspector::titleForGroup(const QString &group) const
{
    return storage().titleForGroup(group);
}

QImage KPIconsInspector::iconForName(const QString &name) const
{
    KPDocumentNode *node = document();
    return node ? node->iconImageForId(name) : storage().iconForName(name);
}

QString KPIconsInspector::toolTipForName(const QString &name) const
{
    const QString tip = storage().toolTipForName(name);
    // A tip that merely repeats the name tells the user nothing, so the title of the document's
    // icon item takes its place. An untitled item leaves the tip as it was.
    if (tip == name) {
        if (auto *item
            = document() ? qobject_cast<KPIconNode *>(document()->iconItemForId(name)) : nullptr) {
            if (!item->title().isEmpty())
                return item->title();
        }
    }
    return tip;
}

// Names are collected node by node and may repeat when several nodes carry the same icon. That
// does no harm, as reconstruct() only asks whether a name is contained.
QStringList KPIconsInspector::carriedIconNames() const
{
    QStringList names;
    const KPSelection::Ptr selected = selection();
    if (!selected)
        return names;
    for (const auto &node : selected->nodes()) {
        if (auto *branch = qobject_cast<KPBranchNode *>(node.get()))
            names << branch->icons();
        else if (auto *legend = qobject_cast<KPLegendNode *>(node.get())) {
            if (legend->type() == KPLegendNode::IconItem && !legend->icon().isEmpty())
                names << legend->icon();
        } else if (auto *filter = qobject_cast<KPFilterNode *>(node.get()))
            names << filter->iconNames();
    }
    return names;
}

// --- Toggling --------------------------------------------------------------

void KPIconsInspector::toggleIcon(const QString &name, const QString &group)
{
    if (name.isEmpty())
        return;
    KPIconsStorage &library = storage();
    // The clicked group, else the first exclusive group holding the icon.
    QString exclusiveGroup = group;
    // Tells whether exclusivity applies at all. An icon clicked in a section that is not
    // exclusive, such as the document's, still falls under the rule when some exclusive group of
    // the library holds it.
    bool rule = library.isExclusiveGroup(group);
    if (!rule) {
        for (const QString &candidate : library.groups()) {
            if (library.isExclusiveGroup(candidate)
                && library.namesForGroup(candidate).value_or(QStringList()).contains(name)) {
                exclusiveGroup = candidate;
                rule = true;
                break;
            }
        }
    }
    bool changed = false;
    const KPSelection::Ptr selected = selection();
    // The loop runs over its own copy of the node list, so a change of the selection caused by an
    // edit cannot disturb it.
    const auto nodes = selected ? selected->nodes() : KPSelection::NodeList();
    for (const auto &node : nodes) {
        if (auto *branch = qobject_cast<KPBranchNode *>(node.get())) {
            // Decided for each topic alone: in a mixed selection, topics that have the icon lose
            // it and the others receive it. The continue leaves the changed flag untouched, so a
            // click that only removes does not enter the recents.
            if (branch->hasIcon(name)) {
                branch->removeIcon(name);
                continue;
            }
            QStringList icons = branch->icons();
            if (!rule || _skipExclusive || icons.isEmpty()) {
                branch->appendIcon(name);
            } else {
                // Only the first icon of the group makes room; others stay.
                const auto same
                    = std::find_if(icons.begin(), icons.end(), [&](const QString &icon) {
                          // An icon counts as a member of the first group that lists it, in the
                          // order of the library's groups.
                          return library.parentGroupForIcon(icon) == exclusiveGroup;
                      });
                // With icons {flag, star} and star in the exclusive group, choosing moon stores
                // {flag, moon}, so the position is kept. If neither belongs to the group, the
                // result is {flag, star, moon}. The list is a local copy until setIcons() stores
                // it.
                if (same != icons.end())
                    *same = name;
                else
                    icons.append(name);
                branch->setIcons(icons);
            }
            changed = true;
        } else if (auto *legend = qobject_cast<KPLegendNode *>(node.get())) {
            // A legend item holds a single icon, so the click replaces it and does not toggle it
            // off.
            if (legend->type() == KPLegendNode::IconItem) {
                legend->setIcon(name);
                changed = true;
            }
        } else if (auto *filter = qobject_cast<KPFilterNode *>(node.get())) {
            filter->addIconName(name);
            changed = false;
        }
    }
    if (changed)
        library.addToRecent(name);
    // Not now: the clicked button is one of the views a rebuild replaces.
    platform::RunLoop::main().perform(
        this, QStringLiteral("reconstruct"), [this] { reconstruct(); }, 0);
}

void KPIconsInspector::editGroup(const QString &group)
{
    // Open documents keep the pictures of the icons they use, whatever the
    // editing removes.
    for (KPDocument *open : KPAppController::sharedController().documentController().documents()) {
        if (KPDocumentNode *node = open->documentNode())
            node->updateEmbeddedIcons();
    }
    // Asked only after the documents have updated their embedded icons, so a replacement editor
    // starts from the same state as the modal manager.
    if (const GroupEditor &editor = iconsinspector_cpp::groupEditor()) {
        editor(group);
        return;
    }
    KPIconsStorageManager manager;
    manager.beginModalWithGroup(group);
}

// --- The pane --------------------------------------------------------------

bool KPIconsInspector::isApplicable() const
{
    // A single topic or icon legend item among the selected nodes is enough. Filter conditions do
    // not count here although toggleIcon() handles them: they are shown through the popover, whose
    // loadView() takes popoverView() without asking this method.
    KPDocumentNode *node = document();
    if (!node || node->isStyleTemplate())
        return false;
    if (controller() && windowContext()->documentLayout() == iconsinspector_cpp::printLayoutTag)
        return false;
    if (KPPaneControls::activeInspectorType(controller()) != 0)
        return false;
    const KPSelection::Ptr selected = selection();
    if (!selected)
        return false;
    for (const auto &item : selected->nodes()) {
        if (qobject_cast<KPBranchNode *>(item.get()))
            return true;
        if (auto *legend = qobject_cast<KPLegendNode *>(item.get());
            legend && legend->type() == KPLegendNode::IconItem)
            return true;
    }
    return false;
}

QString KPIconsInspector::inspectorTitle() const
{
    return platform::Bundle::main().localizedString(QStringLiteral("Icons"));
}

void KPIconsInspector::makeViews()
{
    // Later calls stop here, so the signals are connected once and the grid stays the same widget
    // across rebuilds.
    if (_inspectorView)
        return;
    _inspectorView.reset(new KPInspectorView);
    _inspectorView->resize(270, 100);
    _collectionView = new KPIconsGridView(_inspectorView);
    _collectionView->setObjectName(QStringLiteral("iconsCollectionView"));
    connect(_collectionView, &KPIconsGridView::iconClicked, this, &KPIconsInspector::toggleIcon);
    // The editor runs modally: not inside the click of a button that a
    // rebuild of the grid may replace.
    connect(_collectionView, &KPIconsGridView::settingsClicked, this, &KPIconsInspector::editGroup,
        Qt::QueuedConnection);
    // An item's menu carries the item, not a group: the editor opens on no
    // group in particular. It belongs to the grid: the pane's view shows and
    // lays out every widget directly under it, which would pop the menu up.
    auto *menu = new QMenu(_collectionView);
    QAction *edit = menu->addAction(
        platform::Bundle::main().localizedString(QStringLiteral("Edit Icon Library…")));
    connect(
        edit, &QAction::triggered, this, [this] { editGroup(QString()); }, Qt::QueuedConnection);
    _collectionView->setItemMenu(menu);
}

// Rebuilds all sections instead of patching the old ones. The order matters: the views must exist
// before setSections(), and tile() comes last because the height of the pane depends on the new
// sections.
void KPIconsInspector::reconstruct()
{
    makeViews();
    // Read once for the whole rebuild. An icon listed in several sections, such as the recents and
    // its own group, is marked in each of them.
    const QStringList carried = carriedIconNames();
    QList<KPIconsGridView::Section> sections;
    KPIconsStorage &library = storage();
    for (const QString &group : groups()) {
        KPIconsGridView::Section section;
        section.group = group;
        section.title = titleForGroup(group);
        section.showsSettings = library.isCustomGroup(group);
        for (const QString &name : namesForGroup(group)) {
            section.items.append(
                { name, iconForName(name), toolTipForName(name), carried.contains(name) });
        }
        sections.append(section);
    }
    _collectionView->setSections(sections);
    _inspectorView->tile();
}

QWidget *KPIconsInspector::inspectorView()
{
    reconstruct();
    return _inspectorView;
}

QWidget *KPIconsInspector::popoverView()
{
    // Not taken back anywhere, so a pane once asked for its popover view answers isInPopover()
    // with true from then on.
    _popover = true;
    return inspectorView();
}

void KPIconsInspector::updateControls()
{
    // A notice that arrives before the pane was ever shown builds nothing, as inspectorView()
    // reconstructs anyway.
    if (_inspectorView)
        reconstruct();
}

void KPIconsInspector::invalidate()
{
    observeDocument(nullptr);
    observeLayout(nullptr);
}

void KPIconsInspector::observeLayout(KPLayoutContext *context)
{
    // Passing the current context again does nothing, which prevents a second registration, and
    // null only unregisters. The member is a raw pointer that does not clear itself, so it has to
    // be released before the context goes away.
    if (_observedLayout == context)
        return;
    if (_observedLayout)
        _observedLayout->removeObserver(this);
    _observedLayout = context;
    if (_observedLayout)
        _observedLayout->addObserver(this);
}

void KPIconsInspector::observeDocument(KPDocumentNode *document)
{
    // Same exchange as in observeLayout(), but the QPointer turns null when the document is
    // deleted, so a dead document is not called.
    if (_observed == document)
        return;
    if (_observed)
        _observed->removeFromObservers(this);
    _observed = document;
    if (_observed)
        _observed->addToObservers(this);
}

void KPIconsInspector::controllerWillChange()
{
    // Both registrations are dropped before the base class goes on with the change.
    // controllerDidChange() sets up the new ones.
    observeDocument(nullptr);
    observeLayout(nullptr);
    KPInspectorController::controllerWillChange();
}

void KPIconsInspector::controllerDidChange()
{
    observeDocument(windowContext() ? windowContext()->documentNode() : nullptr);
    observeLayout(windowContext() ? windowContext()->layoutContext() : nullptr);
    postUpdateControls();
}

void KPIconsInspector::selectionDidChange()
{
    // With a controller the observed document was chosen in controllerDidChange(). Without one the
    // selection is the only source of a document, so the observation has to follow it.
    if (!controller())
        observeDocument(document());
    postUpdateControls();
}

void KPIconsInspector::notifiedOfBranchNodeChange(KPBranchNode *, const QString &key)
{
    // Other keys do not alter the marks, and a rebuild of the whole grid for each of them would be
    // wasted.
    if (key == QLatin1String("icons"))
        postUpdateControls();
}

void KPIconsInspector::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    if (key == QLatin1String("iconItems") || key == QLatin1String("legend")
        || key == QLatin1String("branches"))
        postUpdateControls();
}

void KPIconsInspector::notifiedOfLayoutContextDidLayout(KPLayoutContext *context)
{
    if (context == _observedLayout)
        postUpdateControls();
}

void KPIconsInspector::notifiedOfLayoutContextWillInvalidate(KPLayoutContext *context)
{
    // Lets go of the raw pointer while the context can still take the removeObserver() call.
    if (context == _observedLayout)
        observeLayout(nullptr);
}
