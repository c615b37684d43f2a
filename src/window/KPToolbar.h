#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolBar>

class KPToolbar;
class QNToolbarItem;

// Who decides what a toolbar holds: the lists of item identifiers and the
// items themselves (the document window's controller).
class KPToolbarDelegate
{
public:
    virtual ~KPToolbarDelegate() = default;
    virtual QStringList toolbarDefaultItemIdentifiers(KPToolbar *toolbar) = 0;
    virtual QStringList toolbarAllowedItemIdentifiers(KPToolbar *toolbar) = 0;
    // A new item, or null for an identifier the delegate does not know.
    // `willBeInserted` is false when the item is made only to be shown in
    // a list of choices.
    virtual QNToolbarItem *toolbarItemForIdentifier(
        KPToolbar *toolbar, const QString &identifier, bool willBeInserted)
        = 0;
};

// The toolbar of a document window: a row of items named by identifiers
// (QNToolbarItem, from the toolbar table) and of separators and spaces, as
// its delegate makes them. Its identifier names the kind of toolbar; the
// items chosen are kept in the user defaults under it, so each kind keeps
// its own.
//
//     auto *toolbar = new KPToolbar(QStringLiteral("KPToolbar"));
//     toolbar->setDelegate(controller);
//     toolbar->setAutosavesConfiguration(true);
//     toolbar->loadConfiguration();      // the saved items, else the defaults
//     window->addToolBar(toolbar);
//
// validateVisibleItems() has every shown item vetted by its command's
// target, which also brings labels, pictures and states up to date.
// Items show their icons with captions, or their icons alone; there is no
// text-only or small mode.
// Main thread only.
class KPToolbar : public QToolBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPToolbar)

public:
    static const QString SeparatorItemIdentifier; // "NSToolbarSeparatorItem"
    static const QString FlexibleSpaceItemIdentifier; // "NSToolbarFlexibleSpaceItem"
    static const QString SpaceItemIdentifier; // "NSToolbarSpaceItem"
    static bool isSpacingIdentifier(const QString &identifier);
    // The user default that keeps the items of a toolbar identifier.
    static QString configurationKey(const QString &identifier);

    // How the items show (the values of the desktop's toolbars): the
    // default and 1 with captions, 2 icons only.
    enum DisplayMode { DisplayModeDefault = 0, DisplayModeIconAndLabel = 1, DisplayModeIconOnly = 2 };

    explicit KPToolbar(const QString &identifier, QWidget *parent = nullptr);
    ~KPToolbar() override;

    DisplayMode displayMode() const { return _displayMode; }
    // Also for the items inserted later.
    void setDisplayMode(DisplayMode mode);
    // The mode the user chose from the toolbar's menu, kept with its items
    // when autosaving.
    void chooseDisplayMode(DisplayMode mode);
    // The user default that keeps the chosen mode of a toolbar identifier.
    static QString displayModeKey(const QString &identifier);

    QString identifier() const { return _identifier; }
    KPToolbarDelegate *delegate() const { return _delegate; }
    void setDelegate(KPToolbarDelegate *delegate) { _delegate = delegate; }
    bool allowsUserCustomization() const { return _allowsUserCustomization; }
    void setAllowsUserCustomization(bool allows) { _allowsUserCustomization = allows; }
    bool autosavesConfiguration() const { return _autosavesConfiguration; }
    void setAutosavesConfiguration(bool autosaves) { _autosavesConfiguration = autosaves; }

    QStringList itemIdentifiers() const;
    // The items in order; separators and spaces have none.
    QList<QNToolbarItem *> items() const;
    QNToolbarItem *itemWithIdentifier(const QString &identifier) const;
    // Inserts what the delegate makes for the identifier (a separator or a
    // space itself); nothing when the delegate makes nothing. Answers
    // whether something was inserted.
    bool insertItemWithIdentifier(const QString &identifier, int index);
    void removeItemAtIndex(int index);
    // Replaces every item, as the user's choice.
    void setItemIdentifiers(const QStringList &identifiers);
    // The saved display mode and items when autosaving and some were
    // saved, else the delegate's defaults; then those no longer allowed are
    // dropped. What is saved stays as it was.
    void loadConfiguration();
    // Drops, from the last to the first, the items the delegate does not
    // allow (a saved choice may name items a skill level has taken away),
    // without forgetting them in the saved choice.
    void removeDisallowedItems();
    QStringList savedItemIdentifiers() const;

    void validateVisibleItems();

private:
    struct Entry
    {
        QString identifier;
        QNToolbarItem *item = nullptr;
        QAction *action = nullptr;
    };
    void replaceItems(const QStringList &identifiers);
    // Keeps the items under the identifier, or forgets a choice that is the
    // delegate's defaults.
    void saveConfiguration();

    QString _identifier;
    KPToolbarDelegate *_delegate = nullptr;
    bool _allowsUserCustomization = false;
    bool _autosavesConfiguration = false;
    DisplayMode _displayMode = DisplayModeDefault;
    QList<Entry> _entries;
};
