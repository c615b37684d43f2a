/*
 * Shows a library of icon groups as a two-level outline and lets the user edit it in a modal
 * dialog. Edits go to a working copy, _proxyStorage, which prepare() creates and
 * beginModalWithGroup() drops once the dialog has closed; methods that edit it return early when
 * it is null. The copy's change notification queues a rebuild of the rows, so the outline mirrors
 * the storage and keeps nothing of its own beyond selection and expansion. The outline turns
 * drags, keys and right clicks into calls on the manager. On closing, done() either flushes the
 * working copy or reloads it.
 */
#include "media/KPIconsStorageManager.h"

#include "foundation/QNAlertPanel.h"
#include "foundation/graphics/NSImageEx.h"
#include "foundation/system/QNDesktopTool.h"
#include "foundation/text/Emoji.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "views/KPLocalPasteboardTypes.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <QtDebug>

namespace iconsstoragemanager_cpp {

QString localized(const QString &key)
{
    return platform::Bundle::main().localizedString(key);
}

// Gives 0 for a null item, so the results of itemAt() and currentItem() can be passed in
// unchecked.
int kindOf(const QTreeWidgetItem *item)
{
    return item ? item->data(KPIconsOutline::NameColumn, KPIconsOutline::KindRole).toInt() : 0;
}

// Reads the name the storage knows the row by, not the text on screen. The two differ when a
// group's title is translated or while a row has just been renamed, so storage calls must use this
// one.
QString nameOf(const QTreeWidgetItem *item)
{
    return item ? item->data(KPIconsOutline::NameColumn, KPIconsOutline::NameRole).toString()
                : QString();
}

// The rows in the order they show, children under their expanded parents.
QList<QTreeWidgetItem *> visibleRows(QTreeWidget *tree)
{
    // The outline has two levels, groups and their icons, so one nested loop reaches every row. A
    // collapsed group adds just itself.
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        rows.append(top);
        if (top->isExpanded()) {
            for (int c = 0; c < top->childCount(); ++c)
                rows.append(top->child(c));
        }
    }
    return rows;
}

} // namespace iconsstoragemanager_cpp

// --- The outline -----------------------------------------------------------

KPIconsOutline::KPIconsOutline(KPIconsStorageManager *manager)
    : QTreeWidget(manager)
    , _manager(manager)
{
    setObjectName(QStringLiteral("iconsOutline"));
    setColumnCount(2);
    header()->hide();
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(InfoColumn, QHeaderView::ResizeToContents);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setIconSize(KPIconsStorage::iconSize());
}

// The two private types mark drags that start in this outline; URLs and plain text come from other
// programs.
QStringList KPIconsOutline::mimeTypes() const
{
    return { KPPasteboardTypes::KPIconNamePboardType, KPPasteboardTypes::KPIconGroupPboardType,
        QStringLiteral("text/uri-list"), QStringLiteral("text/plain") };
}

// An icon carries both private types, its own name and its group's; a group carries the group type
// alone. The drop side relies on this: the group type means the drag began here, and the name type
// beside it means an icon. Returning null for other rows makes the view start no drag at all.
QMimeData *KPIconsOutline::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    using namespace iconsstoragemanager_cpp;
    if (items.size() != 1)
        return nullptr;
    const int kind = kindOf(items.first());
    if (kind != GroupRow && kind != IconRow)
        return nullptr;
    auto *data = new QMimeData;
    if (kind == GroupRow) {
        data->setData(KPPasteboardTypes::KPIconGroupPboardType, nameOf(items.first()).toUtf8());
    } else {
        data->setData(KPPasteboardTypes::KPIconNamePboardType, nameOf(items.first()).toUtf8());
        data->setData(
            KPPasteboardTypes::KPIconGroupPboardType, nameOf(items.first()->parent()).toUtf8());
    }
    return data;
}

Qt::DropActions KPIconsOutline::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

// The base call runs the whole drag and returns after the drop, so the reload queued below sees
// its result.
void KPIconsOutline::startDrag(Qt::DropActions actions)
{
    QTreeWidget::startDrag(actions);
    // The drop has changed the working copy (or not): show what it holds.
    platform::RunLoop::main().perform(
        this, QStringLiteral("reload"), [this] { _manager->reloadOutline(); }, 0);
}

// Judges the kind of data alone. Whether the row under the pointer can take it is decided on each
// move, in dragMoveEvent().
void KPIconsOutline::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data->hasFormat(KPPasteboardTypes::KPIconGroupPboardType) || data->hasUrls()
        || data->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void KPIconsOutline::dragMoveEvent(QDragMoveEvent *event)
{
    using namespace iconsstoragemanager_cpp;
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    const int kind = kindOf(target);
    const QMimeData *data = event->mimeData();
    // Both icon and group drags from this outline carry the group type, so it tells inner drags
    // from outside ones.
    const bool inside = data->hasFormat(KPPasteboardTypes::KPIconGroupPboardType);
    // Icons, files and text may land on a group or on an icon, which stands for a place in its
    // group. Empty space and the Add Group row take nothing.
    bool accepted = kind == GroupRow || kind == IconRow;
    if (inside && !data->hasFormat(KPPasteboardTypes::KPIconNamePboardType))
        accepted = kind == GroupRow; // a group goes to another group's place
    if (!accepted) {
        event->ignore();
        return;
    }
    // The cursor shows a move for rows of this outline and a copy for data from outside.
    event->setDropAction(inside ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

// Turns the drop into a group name and a position, then hands it to the manager, which changes the
// storage. The event is not passed to the base class, whose own handling would insert or move rows
// without the storage knowing.
void KPIconsOutline::dropEvent(QDropEvent *event)
{
    using namespace iconsstoragemanager_cpp;
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    const int kind = kindOf(target);
    if (kind != GroupRow && kind != IconRow) {
        event->ignore();
        return;
    }
    // A group, or an icon standing for its group and its place in it.
    const QString group = kind == GroupRow ? nameOf(target) : nameOf(target->parent());
    // A drop on the group row itself has no place among the icons, so it is passed as -1. The
    // handlers read that differently: dropMove() puts the icon last, while dropText() and
    // dropFiles() start at 0.
    qsizetype position = kind == GroupRow ? -1 : target->parent()->indexOfChild(target);
    if (kind == IconRow && dropIndicatorPosition() == QAbstractItemView::BelowItem)
        ++position;
    const QMimeData *data = event->mimeData();
    bool taken = false;
    // Inner drags are tested first. For a dragged group the name type is absent, its data is
    // empty, and dropMove() takes the empty icon name as the sign that a whole group moves.
    if (data->hasFormat(KPPasteboardTypes::KPIconGroupPboardType)) {
        taken = _manager->dropMove(
            QString::fromUtf8(data->data(KPPasteboardTypes::KPIconGroupPboardType)),
            QString::fromUtf8(data->data(KPPasteboardTypes::KPIconNamePboardType)), group,
            position);
    } else if (data->hasUrls()) {
        // Remote URLs are left out. If no local file remains, the drop is refused and the manager
        // isn't called.
        QStringList files;
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile())
                files.append(url.toLocalFile());
        }
        taken = !files.isEmpty() && _manager->dropFiles(files, group, position);
    } else if (data->hasText()) {
        taken = _manager->dropText(data->text(), group, position);
    }
    if (taken) {
        // Copy is reported even when rows were moved. After a drag that ends as a move, Qt's item
        // view removes the dragged rows itself; here the storage has already made the change and
        // the reload shows it.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KPIconsOutline::keyPressEvent(QKeyEvent *event)
{
    // While a name is being edited these keys belong to the text, so they must not remove the row.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && state() != QAbstractItemView::EditingState) {
        _manager->remove();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void KPIconsOutline::contextMenuEvent(QContextMenuEvent *event)
{
    using namespace iconsstoragemanager_cpp;
    QTreeWidgetItem *row = itemAt(event->pos());
    const int kind = kindOf(row);
    if (kind != GroupRow && kind != IconRow) {
        event->ignore();
        return;
    }
    // The menu's commands act on the selected row: the one clicked.
    setCurrentItem(row, NameColumn);
    _manager->updateUI();
    _manager->contextMenu()->popup(event->globalPos());
    event->accept();
}

// --- The editor ------------------------------------------------------------

KPIconsStorageManager::KPIconsStorageManager(QWidget *parent)
    : QDialog(parent)
    , _outline(new KPIconsOutline(this))
    , _addButton(new QPushButton(iconsstoragemanager_cpp::localized(QStringLiteral("Add Icons…"))))
    , _addGroupButton(
          new QPushButton(iconsstoragemanager_cpp::localized(QStringLiteral("Add Group"))))
    , _removeButton(new QPushButton(iconsstoragemanager_cpp::localized(QStringLiteral("Remove"))))
    , _symbolsButton(
          new QPushButton(iconsstoragemanager_cpp::localized(QStringLiteral("Symbols…"))))
    , _contextMenu(new QMenu(this))
{
    using iconsstoragemanager_cpp::localized;
    setWindowTitle(localized(QStringLiteral("Icon Library")));
    setObjectName(QStringLiteral("KPIconsStorageManager"));
    resize(420, 480);
    auto *buttons = new QHBoxLayout;
    _outline->setToolTip(
        localized(QStringLiteral("Drag symbols, emoji or picture files onto a group.")));
    buttons->addWidget(_addButton);
    buttons->addWidget(_addGroupButton);
    buttons->addWidget(_removeButton);
    buttons->addStretch();
    _symbolsButton->setObjectName(QStringLiteral("showSymbols"));
    buttons->addWidget(_symbolsButton);
    auto *box = new QDialogButtonBox;
    QPushButton *done
        = box->addButton(localized(QStringLiteral("Done")), QDialogButtonBox::AcceptRole);
    QPushButton *cancel
        = box->addButton(localized(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_outline);
    layout->addLayout(buttons);
    layout->addWidget(box);
    _contextMenu->setObjectName(QStringLiteral("contextMenu"));
    _addIconsItem = _contextMenu->addAction(_addButton->text());
    QAction *addGroupItem = _contextMenu->addAction(_addGroupButton->text());
    _removeItem = _contextMenu->addAction(_removeButton->text());
    // The buttons and the menu items lead to the same slots, so both routes behave alike.
    connect(_addIconsItem, &QAction::triggered, this, [this] { add(AddPicturesTag); });
    connect(addGroupItem, &QAction::triggered, this, [this] { add(AddGroupTag); });
    connect(_removeItem, &QAction::triggered, this, &KPIconsStorageManager::remove);
    connect(_addButton, &QPushButton::clicked, this, [this] { add(AddPicturesTag); });
    connect(_addGroupButton, &QPushButton::clicked, this, [this] { add(AddGroupTag); });
    connect(_removeButton, &QPushButton::clicked, this, &KPIconsStorageManager::remove);
    connect(_symbolsButton, &QPushButton::clicked, this, &KPIconsStorageManager::showSymbols);
    connect(done, &QPushButton::clicked, this, [this] { this->done(DoneTag); });
    connect(cancel, &QPushButton::clicked, this, [this] { this->done(CancelTag); });
    connect(_outline, &QTreeWidget::itemSelectionChanged, this, &KPIconsStorageManager::updateUI);
    // Receives what the user typed or ticked in a row. The NameRole still holds the old name at
    // this point, and it serves as the key under which the storage finds the group or icon to
    // change.
    connect(_outline, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        using namespace iconsstoragemanager_cpp;
        // Filling the rows in reloadOutline() sends this signal too. Without the guard, building
        // the outline would be taken for edits by the user.
        if (_reloading)
            return;
        const int kind = kindOf(item);
        if (kind == KPIconsOutline::GroupRow && column == KPIconsOutline::InfoColumn)
            changeExclusive(nameOf(item), item->checkState(column) == Qt::Checked);
        else if (kind == KPIconsOutline::GroupRow && column == KPIconsOutline::NameColumn)
            changeGroupTitle(nameOf(item), item->text(column));
        else if (kind == KPIconsOutline::IconRow && column == KPIconsOutline::NameColumn)
            changeIconTitle(nameOf(item), item->text(column));
    });
    updateUI();
}

KPIconsStorageManager::~KPIconsStorageManager() = default;

// Must run before any editing. The working copy has to exist before the observer, which listens to
// that object alone, and the rows must be built before the wanted group can be looked up. An
// unknown group name just leaves nothing preselected.
void KPIconsStorageManager::prepare(const QString &group)
{
    KPIconsStorage &shared = KPSharedIconsStorage::sharedStorage();
    _proxyStorage = std::make_unique<KPIconsStorage>(shared.folders());
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPIconsStorage::DidChangeNotification, _proxyStorage.get(),
        [this](const platform::Notification &) { storageDidChange(); });
    reloadOutline();
    if (QTreeWidgetItem *row = groupRow(group)) {
        row->setExpanded(true);
        _outline->setCurrentItem(row, KPIconsOutline::NameColumn);
    }
    updateUI();
}

void KPIconsStorageManager::beginModalWithGroup(const QString &group)
{
    prepare(group);
    exec();
    // exec() returns after done() has flushed or reloaded the copy, so it can go now. The observer
    // is removed first because it is tied to that object. A reload still queued does no harm:
    // reloadOutline() returns when there is no copy.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    _proxyStorage.reset();
    hide();
}

// Searches by storage name and kind. The pointer holds until the next reloadOutline(), which
// deletes the rows, so look the row up again after a reload.
QTreeWidgetItem *KPIconsStorageManager::groupRow(const QString &group) const
{
    using namespace iconsstoragemanager_cpp;
    for (int i = 0; i < _outline->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = _outline->topLevelItem(i);
        if (kindOf(item) == KPIconsOutline::GroupRow && nameOf(item) == group)
            return item;
    }
    return nullptr;
}

// Returns null for an unknown group as well as for an unknown icon, since the loop doesn't start
// without a parent.
QTreeWidgetItem *KPIconsStorageManager::iconRow(const QString &group, const QString &icon) const
{
    QTreeWidgetItem *parent = groupRow(group);
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (iconsstoragemanager_cpp::nameOf(parent->child(i)) == icon)
            return parent->child(i);
    }
    return nullptr;
}

void KPIconsStorageManager::storageDidChange()
{
    // Not now: the edit may come from a row's own signal (a check box, a
    // name typed), and reloading replaces every row.
    platform::RunLoop::main().perform(
        this, QStringLiteral("reload"), [this] { reloadOutline(); }, 0);
}

void KPIconsStorageManager::reloadOutline()
{
    using namespace iconsstoragemanager_cpp;
    if (!_proxyStorage)
        return;
    // What a notice asked to show is shown now: a reload left pending would
    // replace the rows again, and with them a name just put into editing.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, QStringLiteral("reload"));
    // Rows are about to be deleted, so expansion, selection and place are copied out as plain
    // values before clear(). Nothing below may touch the old item pointers.
    QSet<QString> expanded;
    for (int i = 0; i < _outline->topLevelItemCount(); ++i) {
        if (_outline->topLevelItem(i)->isExpanded())
            expanded.insert(nameOf(_outline->topLevelItem(i)));
    }
    QTreeWidgetItem *current = _outline->currentItem();
    const int selectedKind = kindOf(current);
    const QString selectedName = nameOf(current);
    // Where the chosen row stood: a row renamed keeps its place, not its name.
    QTreeWidgetItem *currentParent = current ? current->parent() : nullptr;
    // The place is kept as two indexes. For the third icon of the second group, selectedGroup is 1
    // and selectedIcon is 2; for the second group itself they are 1 and -1. With no current row
    // both are -1.
    const int selectedGroup = current
        ? _outline->indexOfTopLevelItem(currentParent ? currentParent : current)
        : -1;
    const int selectedIcon = currentParent ? currentParent->indexOfChild(current) : -1;
    _reloading = true;
    _outline->clear();
    QTreeWidgetItem *selected = nullptr;
    const QString exclusiveTip = localized(
        QStringLiteral("Meaning that a particular topic can only contain one icon from the set."));
    for (const QString &group : _proxyStorage->customGroups()) {
        auto *row = new QTreeWidgetItem(_outline);
        row->setData(
            KPIconsOutline::NameColumn, KPIconsOutline::KindRole, KPIconsOutline::GroupRow);
        row->setData(KPIconsOutline::NameColumn, KPIconsOutline::NameRole, group);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
            | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        row->setCheckState(KPIconsOutline::InfoColumn,
            _proxyStorage->isExclusiveGroup(group) ? Qt::Checked : Qt::Unchecked);
        row->setToolTip(KPIconsOutline::InfoColumn, exclusiveTip);
        // The title shown is translated, while NameRole above keeps the untranslated name for
        // storage calls.
        row->setText(KPIconsOutline::NameColumn, localized(group));
        QFont bold = row->font(KPIconsOutline::NameColumn);
        bold.setBold(true);
        row->setFont(KPIconsOutline::NameColumn, bold);
        for (const QString &icon : _proxyStorage->customGroupIcons(group).value_or(QStringList())) {
            auto *child = new QTreeWidgetItem(row);
            child->setData(
                KPIconsOutline::NameColumn, KPIconsOutline::KindRole, KPIconsOutline::IconRow);
            child->setData(KPIconsOutline::NameColumn, KPIconsOutline::NameRole, icon);
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
            child->setIcon(KPIconsOutline::NameColumn,
                QIcon(QPixmap::fromImage(_proxyStorage->iconForName(icon))));
            child->setText(KPIconsOutline::NameColumn, icon);
            if (selectedKind == KPIconsOutline::IconRow && selectedName == icon)
                selected = child;
        }
        row->setExpanded(expanded.contains(group));
        if (selectedKind == KPIconsOutline::GroupRow && selectedName == group)
            selected = row;
    }
    auto *addRow = new QTreeWidgetItem(_outline);
    addRow->setData(
        KPIconsOutline::NameColumn, KPIconsOutline::KindRole, KPIconsOutline::AddGroupRow);
    // Without the selectable, editable and drag flags this row can't be chosen, renamed or moved.
    // It is always the last top-level row, and remove() counts on that.
    addRow->setFlags(Qt::ItemIsEnabled);
    addRow->setText(KPIconsOutline::NameColumn, localized(QStringLiteral("Add Group")));
    // No row has the old name, as after a rename, so the one at the old place is taken. The kind
    // must match: when the last group has gone, its index now belongs to the Add Group row, which
    // must not be selected.
    if (!selected && selectedGroup >= 0) {
        QTreeWidgetItem *group = _outline->topLevelItem(selectedGroup);
        QTreeWidgetItem *placed = group && selectedIcon >= 0 ? group->child(selectedIcon) : group;
        if (placed && kindOf(placed) == selectedKind)
            selected = placed;
    }
    if (selected)
        _outline->setCurrentItem(selected, KPIconsOutline::NameColumn);
    _reloading = false;
    updateUI();
}

// Needs both tests: a row can stay current with nothing selected, for example after
// clearSelection(). Adding a group stays enabled, since it needs no selected row.
void KPIconsStorageManager::updateUI()
{
    using namespace iconsstoragemanager_cpp;
    const int kind = kindOf(_outline->currentItem());
    const bool row = !_outline->selectedItems().isEmpty()
        && (kind == KPIconsOutline::GroupRow || kind == KPIconsOutline::IconRow);
    _addButton->setEnabled(row);
    _removeButton->setEnabled(row);
    _addIconsItem->setEnabled(row);
    _removeItem->setEnabled(row);
}

// --- Actions ---------------------------------------------------------------

void KPIconsStorageManager::add(int tag)
{
    // Any tag other than AddPicturesTag adds a group.
    if (tag != AddPicturesTag) {
        addGroup();
        return;
    }
    auto *dialog
        = new QFileDialog(this, iconsstoragemanager_cpp::localized(QStringLiteral("Add Icons")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    QStringList patterns;
    // Builds one pattern per format Qt can read here, such as "*.png", joined by spaces as a name
    // filter expects.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    dialog->setNameFilter(tr("Images (%1)").arg(patterns.join(u' ')));
    const QString folder
        = platform::UserDefaults::standard().string(QStringLiteral("KPLastIconsFolder"));
    // The remembered folder may have been deleted or unmounted since, so it is used only if it is
    // still a directory.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog->setDirectory(folder);
    connect(dialog, &QFileDialog::filesSelected, this, [this, dialog](const QStringList &files) {
        platform::UserDefaults::standard().setString(
            QStringLiteral("KPLastIconsFolder"), dialog->directory().absolutePath());
        addPictureFiles(files);
    });
    // open() returns at once. The chosen files arrive later through the signal, and the dialog
    // deletes itself on closing.
    dialog->open();
}

void KPIconsStorageManager::addGroup()
{
    if (!_proxyStorage)
        return;
    const QString name = _proxyStorage->makeUniquGroupName(
        iconsstoragemanager_cpp::localized(QStringLiteral("New Icon Group")));
    if (!_proxyStorage->addGroup(name, -1))
        return;
    // Rebuilds now instead of waiting for the queued reload, because the new row must exist before
    // it can be selected and put into editing.
    reloadOutline();
    if (QTreeWidgetItem *row = groupRow(name)) {
        _outline->setCurrentItem(row, KPIconsOutline::NameColumn);
        if (isVisible())
            _outline->editItem(row, KPIconsOutline::NameColumn);
    }
}

// Returns a null image for anything that isn't a file, is too large or can't be decoded; callers
// skip those.
QImage KPIconsStorageManager::readPicture(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumPictureBytes)
        return {};
    QImageReader reader(path);
    // The size comes from the picture's header where the format gives one, so an oversized picture
    // is turned away before memory is spent on decoding it. Where the size isn't known beforehand,
    // the check after read() applies the same limit.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maximumPictureSide || size.height() > maximumPictureSide))
        return {};
    const QImage image = reader.read();
    if (image.width() > maximumPictureSide || image.height() > maximumPictureSide)
        return {};
    return image;
}

void KPIconsStorageManager::addPictureFiles(const QStringList &files)
{
    using namespace iconsstoragemanager_cpp;
    if (!_proxyStorage)
        return;
    // Every addition rebuilds the outline: nothing of its rows is kept.
    QTreeWidgetItem *selected = _outline->currentItem();
    const bool groupSelected = kindOf(selected) == KPIconsOutline::GroupRow;
    QString group;
    // With a group selected, position stays -1 and is passed on as it is. With an icon selected,
    // new icons go after it: if it has index 2, two usable files are added at 3 and 4.
    qsizetype position = -1;
    if (kindOf(selected) == KPIconsOutline::IconRow) {
        group = nameOf(selected->parent());
        position = selected->parent()->indexOfChild(selected);
    } else if (kindOf(selected) == KPIconsOutline::GroupRow) {
        group = nameOf(selected);
    }
    for (const QString &file : files) {
        const QImage image = readPicture(file);
        if (image.isNull() || !KPIconsStorage::canUseAsIcon(image))
            continue;
        // The complete base name drops just the last suffix, so "star.big.png" gives "star.big"
        // before it is made unique.
        const QString name = _proxyStorage->makeUniquIconName(QFileInfo(file).completeBaseName());
        if (position >= 0)
            ++position;
        if (_proxyStorage->addImage(image, name, group, position).isEmpty())
            qWarning().noquote() << QStringLiteral("%1 wasn't added").arg(file);
    }
    reloadOutline();
    if (groupSelected) {
        if (QTreeWidgetItem *row = groupRow(group))
            row->setExpanded(true);
    }
}

void KPIconsStorageManager::remove()
{
    using namespace iconsstoragemanager_cpp;
    if (!_proxyStorage)
        return;
    QTreeWidgetItem *selected = _outline->currentItem();
    const int kind = kindOf(selected);
    // Taken before the removal, because the reload deletes the row that is being looked for.
    const qsizetype rowNumber = visibleRows(_outline).indexOf(selected);
    bool removed = false;
    if (kind == KPIconsOutline::GroupRow)
        removed = _proxyStorage->removeGroup(nameOf(selected));
    else if (kind == KPIconsOutline::IconRow)
        removed = _proxyStorage->removeIconAtIndex(
            selected->parent()->indexOfChild(selected), nameOf(selected->parent()));
    if (removed) {
        reloadOutline();
        const QList<QTreeWidgetItem *> rows = visibleRows(_outline);
        // The last visible row is Add Group, so the selection must stay above it. With rows A, a,
        // b, Add Group, removing b (row 2) leaves addRow at 2, and next becomes 1, which is a.
        // When the last group goes, addRow is 0 and next is -1, so the selection is cleared.
        const qsizetype addRow = rows.size() - 1;
        const qsizetype next = rowNumber < addRow ? rowNumber : addRow - 1;
        if (next >= 0)
            _outline->setCurrentItem(rows.at(next), KPIconsOutline::NameColumn);
        else
            _outline->clearSelection();
    }
    platform::RunLoop::main().perform(
        this, QStringLiteral("reload"), [this] { reloadOutline(); }, 0);
}

void KPIconsStorageManager::done(int tag)
{
    // A name being typed is committed first.
    if (QWidget *editor = _outline->focusWidget(); editor && editor != _outline)
        _outline->setFocus();
    if (_proxyStorage) {
        // Any tag but DoneTag, including one from closing the dialog in another way, takes the
        // reload branch.
        if (tag == DoneTag)
            _proxyStorage->flushCustomStorage();
        else
            _proxyStorage->reloadStorage();
    }
    QDialog::done(tag);
}

void KPIconsStorageManager::changeExclusive(const QString &group, bool exclusive)
{
    if (_proxyStorage)
        _proxyStorage->setExclusiveForGroup(exclusive, group);
}

void KPIconsStorageManager::changeGroupTitle(const QString &group, const QString &title)
{
    // An unchanged title is skipped, so leaving the editor without typing doesn't bring up the
    // alert.
    if (_proxyStorage && title != group && !_proxyStorage->setNameForGroup(title, group))
        refuseName(QStringLiteral("%@ group name cannot be applied."), title);
}

void KPIconsStorageManager::changeIconTitle(const QString &icon, const QString &title)
{
    if (_proxyStorage && title != icon && !_proxyStorage->setNameForIcon(title, icon))
        refuseName(QStringLiteral("%@ icon name cannot be applied."), title);
}

void KPIconsStorageManager::showSymbols()
{
    using iconsstoragemanager_cpp::localized;
    const QString title = localized(QStringLiteral("The character map cannot be opened."));
    const QString remedy = localized(QStringLiteral(
        "Install a character map such as GNOME Characters (gnome-characters), gucharmap or "
        "KCharSelect (kcharselect), then drag symbols and emoji from it onto a group."));
    // Tries the programs in this order and stops at the first that is installed and starts. One
    // that fails to start doesn't end the search.
    for (const QString &program : { QStringLiteral("gnome-characters"), QStringLiteral("gucharmap"),
             QStringLiteral("kcharselect") })
        if (!QStandardPaths::findExecutable(program).isEmpty()
            && QNDesktopTool::start(program, {}, title, remedy))
            return;
    QNRunAlertPanel(title, remedy, localized(QStringLiteral("OK")));
}

void KPIconsStorageManager::refuseName(const QString &format, const QString &title)
{
    using iconsstoragemanager_cpp::localized;
    // The text is translated with its placeholder still in it, as that is the lookup key, and the
    // name is put in afterwards.
    QNRunAlertPanel(localized(format).replace(QLatin1String("%@"), title),
        localized(QStringLiteral("Names must not be repeated in the library.")),
        localized(QStringLiteral("OK")));
    // The row shows the name it keeps.
    storageDidChange();
}

// --- Drops -----------------------------------------------------------------

bool KPIconsStorageManager::dropText(const QString &text, const QString &group, qsizetype position)
{
    // An unknown group yields no icon list at all, which differs from an empty group, and the drop
    // is refused.
    if (!_proxyStorage || text.isEmpty() || !_proxyStorage->customGroupIcons(group))
        return false;
    qsizetype at = std::max<qsizetype>(position, 0);
    bool added = false;
    // Splits by grapheme so that a symbol made of several code units, such as an emoji, stays
    // whole. For "A" followed by a two-unit emoji the boundaries are 1 and 3, giving units 0 to 1
    // and 1 to 3. The finder returns -1 past the end, which stops the loop.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QString character = text.mid(start, end - start);
        // Advanced before the checks below, so a skipped character isn't joined to the next one.
        start = end;
        if (character.trimmed().isEmpty())
            continue;
        QImage image = NSImageEx::imageFromSymbol(character);
        if (image.isNull())
            continue;
        image = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QString name = Emoji::isEmoji(character) ? Emoji::symbolDescription(character) : character;
        // A single character that isn't renamed as an emoji equals the whole text and gets a name
        // from its first code unit: "A" becomes "symbol 65". Within "AB" the names are "A" and
        // "B".
        if (name == text)
            name = QStringLiteral("symbol %1").arg(text.at(0).unicode());
        // A symbol whose name is already taken is skipped, unlike a picture file, whose name is
        // made unique.
        if (_proxyStorage->isPresentIconName(name) || _proxyStorage->hasIconForName(name))
            continue;
        if (!_proxyStorage->addImage(image, name, group, at).isEmpty()) {
            ++at;
            added = true;
        }
    }
    return added;
}

bool KPIconsStorageManager::dropFiles(
    const QStringList &files, const QString &group, qsizetype position)
{
    if (!_proxyStorage || !_proxyStorage->customGroupIcons(group))
        return false;
    qsizetype at = std::max<qsizetype>(position, 0);
    for (const QString &file : files) {
        const QImage image = readPicture(file);
        if (image.isNull())
            continue;
        const QString name = _proxyStorage->makeUniquIconName(QFileInfo(file).completeBaseName());
        // The position advances after a successful addition, so the icons keep the order of the
        // files and an unreadable one leaves no gap.
        if (!_proxyStorage->addImage(image, name, group, at).isEmpty())
            ++at;
    }
    return true;
}

bool KPIconsStorageManager::dropMove(const QString &draggedGroup, const QString &draggedIcon,
    const QString &group, qsizetype position)
{
    if (!_proxyStorage)
        return false;
    const QStringList groups = _proxyStorage->customGroups();
    // A group moves to the index of the group it was dropped on. Either name missing from the list
    // gives -1 and refuses the move.
    if (draggedIcon.isEmpty()) {
        const qsizetype from = groups.indexOf(draggedGroup);
        const qsizetype to = groups.indexOf(group);
        return from >= 0 && to >= 0 && _proxyStorage->moveGroupAtIndex(from, to);
    }
    // The icon's present group is looked up in the storage, so draggedGroup isn't used for icons.
    const QString source = _proxyStorage->parentCustomGroupForIcon(draggedIcon);
    const auto icons = _proxyStorage->customGroupIcons(source);
    const auto target = _proxyStorage->customGroupIcons(group);
    if (!icons || !target)
        return false;
    // Onto the group row itself: the icon goes last.
    const qsizetype to = position < 0 ? target->size() : position;
    return _proxyStorage->moveIconFromIndex(icons->indexOf(draggedIcon), source, to, group);
}
