/*
 * Lets the user edit a copy of a toolbar's item list in two list widgets and hands it back on
 * accept. The identifiers travel as user-role data of the rows, so the chosen list widget itself
 * is the working copy. Ordinary items can be chosen once and then leave the available list, while
 * separators and spaces stay there. addItem() and removeItemAt() rebuild the available list as
 * needed, and the toolbar is left alone until accept(), so cancelling has nothing to undo.
 */
#include "window/KPToolbarCustomizationDialog.h"

#include "window/KPToolbar.h"
#include "window/QNToolbarItem.h"
#include "window/QNToolbarTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QStringList &spacingIdentifiers()
{
    static const QStringList list { KPToolbar::SeparatorItemIdentifier,
        KPToolbar::SpaceItemIdentifier, KPToolbar::FlexibleSpaceItemIdentifier };
    return list;
}

} // namespace

// Finds out what can be offered first, because filling the chosen list at the end goes through
// addItem(), which consults _offered.
KPToolbarCustomizationDialog::KPToolbarCustomizationDialog(KPToolbar *toolbar, QWidget *parent)
    : QDialog(parent)
    , _toolbar(toolbar)
{
    setWindowTitle(tr("Customize Toolbar"));
    setWindowModality(Qt::WindowModal);
    // Only what the delegate can make is offered: an item it refuses would
    // vanish from the toolbar the moment it is chosen.
    KPToolbarDelegate *delegate = toolbar ? toolbar->delegate() : nullptr;
    if (delegate) {
        for (const QString &identifier : delegate->toolbarAllowedItemIdentifiers(toolbar)) {
            if (KPToolbar::isSpacingIdentifier(identifier))
                continue;
            // The delegate is asked for a real item just to see whether it can make one; false
            // tells it that the item will not be inserted, and it is deleted at once.
            if (QNToolbarItem *item
                = delegate->toolbarItemForIdentifier(toolbar, identifier, false)) {
                delete item;
                _offered << identifier;
            }
        }
    }

    _available = new QListWidget(this);
    _chosen = new QListWidget(this);
    auto *add = new QPushButton(tr("Add"), this);
    auto *remove = new QPushButton(tr("Remove"), this);
    auto *up = new QPushButton(tr("Move Up"), this);
    auto *down = new QPushButton(tr("Move Down"), this);
    auto *defaults = new QPushButton(tr("Use Default Set"), this);
    connect(add, &QPushButton::clicked, this, [this] {
        // The new item goes below the current row, so with row 2 current it lands in row 3; with
        // none current, -1 puts it at the end. The identifier is copied out first because
        // addItem() may rebuild the list that owns this row.
        if (QListWidgetItem *item = _available->currentItem())
            addItem(item->data(Qt::UserRole).toString(),
                _chosen->currentRow() < 0 ? -1 : _chosen->currentRow() + 1);
    });
    connect(remove, &QPushButton::clicked, this, [this] { removeItemAt(_chosen->currentRow()); });
    // Without a current row, or at either end of the list, the rows passed are out of range and
    // moveItem() ignores them.
    connect(up, &QPushButton::clicked, this, [this] {
        const int row = _chosen->currentRow();
        moveItem(row, row - 1);
    });
    connect(down, &QPushButton::clicked, this, [this] {
        const int row = _chosen->currentRow();
        moveItem(row, row + 1);
    });
    connect(defaults, &QPushButton::clicked, this, &KPToolbarCustomizationDialog::useDefaultSet);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : { add, remove, up, down, defaults })
        buttons->addWidget(button);
    buttons->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Available items"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Toolbar items"), this), 0, 2);
    grid->addWidget(_available, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(_chosen, 1, 2);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(box);

    // Identifiers on the toolbar that are not offered are refused here, so they are missing from
    // the list and accepting takes them off the toolbar.
    setChosen(toolbar ? toolbar->itemIdentifiers() : QStringList());
}

KPToolbarCustomizationDialog::~KPToolbarCustomizationDialog() = default;

QString KPToolbarCustomizationDialog::titleFor(const QString &identifier) const
{
    if (identifier == KPToolbar::SeparatorItemIdentifier)
        return tr("Separator");
    if (identifier == KPToolbar::SpaceItemIdentifier)
        return tr("Space");
    if (identifier == KPToolbar::FlexibleSpaceItemIdentifier)
        return tr("Flexible Space");
    return QNToolbarTable::shared().caption(identifier);
}

QStringList KPToolbarCustomizationDialog::chosenIdentifiers() const
{
    QStringList list;
    for (int row = 0; row < _chosen->count(); ++row)
        list << _chosen->item(row)->data(Qt::UserRole).toString();
    return list;
}

QStringList KPToolbarCustomizationDialog::availableIdentifiers() const
{
    QStringList list;
    for (int row = 0; row < _available->count(); ++row)
        list << _available->item(row)->data(Qt::UserRole).toString();
    return list;
}

void KPToolbarCustomizationDialog::setChosen(const QStringList &identifiers)
{
    _chosen->clear();
    for (const QString &identifier : identifiers)
        addItem(identifier);
    // Needed even though addItem() refreshes too: that happens only for ordinary items, so an
    // empty list or one of spacings alone would leave the old available items standing.
    refreshAvailable();
}

void KPToolbarCustomizationDialog::refreshAvailable()
{
    const QStringList chosen = chosenIdentifiers();
    // The rows are rebuilt from _offered, so an item taken off the toolbar returns to its place in
    // the delegate's order instead of the end.
    _available->clear();
    QStringList offered = _offered;
    offered.removeIf([&chosen](const QString &identifier) { return chosen.contains(identifier); });
    for (const QString &identifier : offered + spacingIdentifiers()) {
        auto *item = new QListWidgetItem(QNToolbarTable::shared().imageForIdentifier(identifier),
            titleFor(identifier), _available);
        item->setData(Qt::UserRole, identifier);
    }
}

bool KPToolbarCustomizationDialog::addItem(const QString &identifier, int row)
{
    const bool spacing = KPToolbar::isSpacingIdentifier(identifier);
    // Spacings skip both checks and can repeat; another identifier has to be offered and not yet
    // chosen.
    if (!spacing && (!_offered.contains(identifier) || chosenIdentifiers().contains(identifier)))
        return false;
    auto *item = new QListWidgetItem(
        QNToolbarTable::shared().imageForIdentifier(identifier), titleFor(identifier));
    item->setData(Qt::UserRole, identifier);
    // A row past the end also means the end: row 5 in a list of 3 becomes 3.
    _chosen->insertItem(row < 0 || row > _chosen->count() ? _chosen->count() : row, item);
    if (!spacing)
        refreshAvailable();
    return true;
}

void KPToolbarCustomizationDialog::removeItemAt(int row)
{
    if (row < 0 || row >= _chosen->count())
        return;
    // takeItem() hands the row over to the caller, so it has to be deleted here.
    delete _chosen->takeItem(row);
    refreshAvailable();
}

void KPToolbarCustomizationDialog::moveItem(int from, int to)
{
    if (from < 0 || from >= _chosen->count() || to < 0 || to >= _chosen->count())
        return;
    // The row is taken out before it goes in again, so the target is its final place: moving B
    // from 1 to 3 in A B C D gives A C D B.
    _chosen->insertItem(to, _chosen->takeItem(from));
    // Keeping the moved row current lets repeated clicks carry the same item further.
    _chosen->setCurrentRow(to);
}

// Changes only the dialog's list. If it is accepted unchanged, the toolbar finds its defaults and
// drops the saved choice.
void KPToolbarCustomizationDialog::useDefaultSet()
{
    KPToolbarDelegate *delegate = _toolbar ? _toolbar->delegate() : nullptr;
    if (delegate)
        setChosen(delegate->toolbarDefaultItemIdentifiers(_toolbar));
}

void KPToolbarCustomizationDialog::accept()
{
    // The toolbar may have been destroyed while the dialog was open; the guarded pointer is then
    // null and the dialog simply closes.
    if (_toolbar) {
        _toolbar->setItemIdentifiers(chosenIdentifiers());
        // The items have just been made anew, so they are validated at once to show their present
        // state.
        _toolbar->validateVisibleItems();
    }
    QDialog::accept();
}
