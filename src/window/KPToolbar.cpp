/*
 * Keeps a toolbar's row of items in step with a list of entries, and that list in step with the
 * user defaults. Each entry pairs an identifier with the action Qt shows and, except for
 * separators and spaces, with the item the delegate made. Changes go through
 * insertItemWithIdentifier() and removeItemAtIndex(), which save after each step; bulk changes
 * switch autosaving off for their duration. The delegate and the autosave flag should be set
 * before loadConfiguration(), which reads both.
 */
#include "window/KPToolbar.h"

#include "platform/UserDefaults.h"
#include "window/QNToolbarItem.h"

#include <QAction>
#include <QScopedValueRollback>
#include <QWidget>

// These strings are written into the saved item lists, so changing one would orphan the spacings
// users have already stored.
const QString KPToolbar::SeparatorItemIdentifier = QStringLiteral("NSToolbarSeparatorItem");
const QString KPToolbar::FlexibleSpaceItemIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString KPToolbar::SpaceItemIdentifier = QStringLiteral("NSToolbarSpaceItem");

bool KPToolbar::isSpacingIdentifier(const QString &identifier)
{
    return identifier == SeparatorItemIdentifier || identifier == FlexibleSpaceItemIdentifier
        || identifier == SpaceItemIdentifier;
}

QString KPToolbar::configurationKey(const QString &identifier)
{
    return QStringLiteral("KPToolbarConfiguration ") + identifier;
}

// The mode has a key of its own, so it survives when saveConfiguration() removes a list equal to
// the defaults.
QString KPToolbar::displayModeKey(const QString &identifier)
{
    return QStringLiteral("KPToolbarDisplayMode ") + identifier;
}

KPToolbar::KPToolbar(const QString &identifier, QWidget *parent)
    : QToolBar(parent)
    , _identifier(identifier)
{
    setObjectName(identifier);
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(20, 20));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The window's menu would offer to hide the toolbar; it has none.
    toggleViewAction()->setVisible(false);
}

KPToolbar::~KPToolbar() = default;

QStringList KPToolbar::itemIdentifiers() const
{
    QStringList identifiers;
    for (const Entry &entry : _entries)
        identifiers << entry.identifier;
    return identifiers;
}

QList<QNToolbarItem *> KPToolbar::items() const
{
    QList<QNToolbarItem *> list;
    for (const Entry &entry : _entries) {
        if (entry.item)
            list << entry.item;
    }
    return list;
}

// Gives the first match, and null for a separator or space even when the toolbar holds one,
// because those entries carry no item.
QNToolbarItem *KPToolbar::itemWithIdentifier(const QString &identifier) const
{
    for (const Entry &entry : _entries) {
        if (entry.identifier == identifier && entry.item)
            return entry.item;
    }
    return nullptr;
}

// Only the icon-only mode hides captions. Nothing is saved here, so loadConfiguration() can apply
// a stored mode without writing it back.
void KPToolbar::setDisplayMode(DisplayMode mode)
{
    _displayMode = mode;
    for (const Entry &entry : std::as_const(_entries)) {
        if (entry.item)
            entry.item->setCaptionShown(mode != DisplayModeIconOnly);
    }
}

void KPToolbar::chooseDisplayMode(DisplayMode mode)
{
    setDisplayMode(mode);
    if (_autosavesConfiguration)
        platform::UserDefaults::standard().setObject(displayModeKey(_identifier), int(mode));
}

bool KPToolbar::insertItemWithIdentifier(const QString &identifier, int index)
{
    // An index out of range is pulled to the nearest end: with 3 entries, -1 becomes 0 and 9
    // becomes 3. At 3 there is no action to insert before, and Qt appends.
    index = std::clamp(index, 0, int(_entries.size()));
    QAction *before = index < _entries.size() ? _entries[index].action : nullptr;
    Entry entry { identifier };
    if (identifier == SeparatorItemIdentifier) {
        entry.action = insertSeparator(before);
    } else if (identifier == FlexibleSpaceItemIdentifier || identifier == SpaceItemIdentifier) {
        auto *space = new QWidget;
        if (identifier == FlexibleSpaceItemIdentifier)
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        else
            space->setFixedWidth(16);
        entry.action = insertWidget(before, space);
    } else {
        entry.item
            = _delegate ? _delegate->toolbarItemForIdentifier(this, identifier, true) : nullptr;
        // Leaving before the entry is stored keeps the list and the visible row alike when the
        // delegate makes nothing.
        if (!entry.item)
            return false;
        entry.item->setParent(this);
        // A new item has to be told the mode already in force, since setDisplayMode() reaches only
        // the entries present when it runs.
        entry.item->setCaptionShown(_displayMode != DisplayModeIconOnly);
        entry.action = insertWidget(before, entry.item->itemWidget());
    }
    _entries.insert(index, entry);
    saveConfiguration();
    return true;
}

void KPToolbar::removeItemAtIndex(int index)
{
    if (index < 0 || index >= _entries.size())
        return;
    const Entry entry = _entries.takeAt(index);
    // Deleting the action deletes the widget it shows.
    delete entry.action;
    delete entry.item;
    saveConfiguration();
}

void KPToolbar::setItemIdentifiers(const QStringList &identifiers)
{
    replaceItems(identifiers);
    saveConfiguration();
}

void KPToolbar::replaceItems(const QStringList &identifiers)
{
    // Each removal and insertion below would otherwise save a half-built list over the user's
    // choice. The flag gets its old value back on return.
    const QScopedValueRollback quiet(_autosavesConfiguration, false);
    while (!_entries.isEmpty())
        removeItemAtIndex(int(_entries.size()) - 1);
    // Appending at the current size, not at a running index, leaves no gap when an identifier is
    // refused.
    for (const QString &identifier : identifiers)
        insertItemWithIdentifier(identifier, int(_entries.size()));
}

QStringList KPToolbar::savedItemIdentifiers() const
{
    return platform::UserDefaults::standard().object(configurationKey(_identifier)).toStringList();
}

void KPToolbar::loadConfiguration()
{
    if (_autosavesConfiguration) {
        const QVariant mode
            = platform::UserDefaults::standard().object(displayModeKey(_identifier));
        // A stored number outside the enum is clamped, so 7 becomes icons only and -1 the default.
        // The mode is set before the items, which take it over as they are inserted.
        if (mode.isValid())
            setDisplayMode(DisplayMode(std::clamp(mode.toInt(), 0, int(DisplayModeIconOnly))));
    }
    QStringList identifiers = _autosavesConfiguration ? savedItemIdentifiers() : QStringList();
    // An empty saved list counts the same as none and brings the defaults.
    if (identifiers.isEmpty() && _delegate)
        identifiers = _delegate->toolbarDefaultItemIdentifiers(this);
    replaceItems(identifiers);
    removeDisallowedItems();
}

void KPToolbar::removeDisallowedItems()
{
    if (!_delegate)
        return;
    // Only the user's own changes are kept: an item the skill level takes
    // away stays in the saved choice and comes back with a level that has it.
    const QScopedValueRollback quiet(_autosavesConfiguration, false);
    // Separators and spaces are checked like other items, so the delegate's list has to name them
    // for them to stay.
    const QStringList allowed = _delegate->toolbarAllowedItemIdentifiers(this);
    // Going backwards keeps the indexes still to be visited valid while entries are taken out.
    for (int index = int(_entries.size()) - 1; index >= 0; --index) {
        if (!allowed.contains(_entries[index].identifier))
            removeItemAtIndex(index);
    }
}

void KPToolbar::saveConfiguration()
{
    if (!_autosavesConfiguration)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QStringList identifiers = itemIdentifiers();
    // The defaults are not kept as a choice, so that they go on following
    // the skill level.
    if (_delegate && identifiers == _delegate->toolbarDefaultItemIdentifiers(this))
        defaults.removeObject(configurationKey(_identifier));
    else
        defaults.setObject(configurationKey(_identifier), identifiers);
}

void KPToolbar::validateVisibleItems()
{
    // Hidden items are passed over, and spacings have nothing to validate.
    for (const Entry &entry : _entries) {
        if (entry.item && entry.action->isVisible())
            entry.item->validate();
    }
    update();
}
