/*
 * Shows a document's additional folders in a three-column table and edits them directly in the
 * document's own dictionary. That dictionary holds an ordered list of keys plus one map per key,
 * and a table row is simply an index into the list. Each change follows the same path: write to
 * the dictionary, refresh the set of blocked keys, rebuild the table, then emit foldersChanged.
 * Ticking a box skips the refresh and rebuild, as the table already shows the new state.
 */
#include "app/KPAdditionalFoldersController.h"

#include "app/KPFileAccessController.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "package/KPDocumentPackage.h"
#include "platform/Bundle.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

// Both keys live in the same map as the folder entries, so a folder's key must never equal either
// of them.
const QString KPAdditionalFoldersController::KPAdditionalFoldersListKey = QStringLiteral("//folders//");
const QString KPAdditionalFoldersController::kLastFolderPathKey = QStringLiteral("@LastFolderPathKey");

namespace {
namespace addfoldersdetail {

    QString afTr(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    // Fields of one folder's map, as opposed to the keys of the dictionary that holds these maps.
    const QString pathKey = QStringLiteral("path");
    const QString selectedKey = QStringLiteral("selected");
    const QString sizeKey = QStringLiteral("size");
    const QString filesKey = QStringLiteral("files");

} // namespace addfoldersdetail
} // namespace

using namespace addfoldersdetail;

// Keeps a reference to the document, which must therefore outlive the dialog.
KPAdditionalFoldersController::KPAdditionalFoldersController(KPDocumentNode &document, QWidget *parent)
    : QDialog(parent)
    , _document(document)
{
    setObjectName(QStringLiteral("AdditionalFolders"));
    setWindowTitle(afTr("Additional Folders"));
    setWindowModality(Qt::WindowModal);
    // Adds the empty list without emitting foldersChanged, since no folder has changed.
    if (!folders().contains(KPAdditionalFoldersListKey))
        folders().insert(KPAdditionalFoldersListKey, QStringList());

    _table = new QTableWidget(0, 3, this);
    _table->setObjectName(QStringLiteral("tableView"));
    _table->setHorizontalHeaderLabels({ QString(), afTr("Folder"), afTr("Size") });
    _table->verticalHeader()->hide();
    _table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    _table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    _table->horizontalHeader()->setStretchLastSection(true);
    _table->setSelectionBehavior(QAbstractItemView::SelectRows);
    _table->setSelectionMode(QAbstractItemView::SingleSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Filling the table also emits itemChanged; without the flag, a rebuild would write back
        // to the dictionary and report changes the user never made.
        if (_reloading || item->column() != 0)
            return;
        const QStringList keys = foldersList();
        if (item->row() >= keys.size())
            return;
        // entry() returns a copy, so the map is changed and inserted again whole, which keeps its
        // path, size and files.
        QVariantMap folder = entry(keys[item->row()]);
        folder.insert(selectedKey, item->checkState() == Qt::Checked);
        folders().insert(keys[item->row()], folder);
        Q_EMIT foldersChanged();
    });
    connect(_table, &QTableWidget::itemSelectionChanged, this,
        &KPAdditionalFoldersController::tableViewSelectionDidChange);
    connect(_table, &QTableWidget::cellDoubleClicked, this, [this] { doubleAction(); });

    auto *add = new QPushButton(QIcon::fromTheme(QStringLiteral("list-add")), afTr("Add..."), this);
    add->setObjectName(QStringLiteral("addButton"));
    _remove = new QPushButton(QIcon::fromTheme(QStringLiteral("list-remove")), afTr("Remove"), this);
    _remove->setObjectName(QStringLiteral("removeButton"));
    _done = new QPushButton(afTr("Done"), this);
    _done->setObjectName(QStringLiteral("doneButton"));
    _done->setDefault(true);
    connect(add, &QPushButton::clicked, this, &KPAdditionalFoldersController::addAction);
    connect(_remove, &QPushButton::clicked, this, &KPAdditionalFoldersController::removeAction);
    connect(_done, &QPushButton::clicked, this, &KPAdditionalFoldersController::doneAction);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(_remove);
    buttons->addStretch();
    buttons->addWidget(_done);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_table, 1);
    layout->addLayout(buttons);
    updateAccess();
    reloadTable();
}

// Const, yet it hands out the live dictionary for writing: inserting through the result changes
// the document at once.
QVariantMap &KPAdditionalFoldersController::folders() const
{
    return KPDocumentPackage::additionalFolders(_document);
}

// A key without a map gives an empty one, so callers read blank fields instead of having to test
// for the key.
QVariantMap KPAdditionalFoldersController::entry(const QString &key) const
{
    return folders().value(key).toMap();
}

// The order of this list is the order of the rows; code that turns a row into a key relies on it
// and checks the range first.
QStringList KPAdditionalFoldersController::foldersList() const
{
    return folders().value(KPAdditionalFoldersListKey).toStringList();
}

void KPAdditionalFoldersController::openSheet()
{
    updateAccess();
    reloadTable();
    open();
}

// Rebuilds the set from nothing, by key and not by path. It must run before reloadTable(), which
// only reads the set to choose the colour.
void KPAdditionalFoldersController::updateAccess()
{
    _blocked.clear();
    for (const QString &key : foldersList()) {
        if (KPFolderAccess::isBlocked(entry(key).value(pathKey).toString()))
            _blocked.insert(key);
    }
}

void KPAdditionalFoldersController::reloadTable()
{
    _reloading = true;
    const QStringList keys = foldersList();
    // Read before the row count changes, because removing rows can move the current one. If row 2
    // of three was current and two folders remain, 2 >= 2 clears the selection below.
    const int selected = _table->currentRow();
    _table->setRowCount(int(keys.size()));
    for (int row = 0; row < keys.size(); ++row) {
        const QVariantMap folder = entry(keys[row]);
        auto *check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        check->setCheckState(folder.value(selectedKey).toBool() ? Qt::Checked : Qt::Unchecked);
        _table->setItem(row, 0, check);
        const QString path = folder.value(pathKey).toString();
        auto *pathItem = new QTableWidgetItem(path);
        pathItem->setToolTip(path);
        if (_blocked.contains(keys[row]))
            pathItem->setForeground(QColor(Qt::red));
        _table->setItem(row, 1, pathItem);
        const QVariant size = folder.value(sizeKey);
        _table->setItem(row, 2, new QTableWidgetItem(size.isValid() ? size.toString() : QStringLiteral("-")));
    }
    if (selected >= keys.size())
        _table->clearSelection();
    _reloading = false;
    // Called directly because a rebuild may leave the selection as it was and emit nothing, while
    // the files that decide on Remove may have changed.
    tableViewSelectionDidChange();
}

void KPAdditionalFoldersController::tableViewSelectionDidChange()
{
    const QStringList keys = foldersList();
    // A table can keep a current row with nothing selected, so the selection is tested first and
    // -1 stands for none.
    const int row = _table->selectedItems().isEmpty() ? -1 : _table->currentRow();
    _remove->setEnabled(row >= 0 && row < keys.size()
        && entry(keys[row]).value(filesKey).toList().isEmpty());
}

void KPAdditionalFoldersController::addAction()
{
    const QString start = folders().value(kLastFolderPathKey).toString();
    const QString chosen = _chooser
        ? _chooser(start)
        : QFileDialog::getExistingDirectory(this, afTr("Add Folder"), start);
    // A cancelled choice leaves the dictionary untouched, including the remembered start folder.
    if (chosen.isEmpty())
        return;
    const QString key = KPDocumentNode::addAdditionalFolder(QDir::cleanPath(chosen), folders());
    QVariantMap folder = entry(key);
    folder.insert(selectedKey, true);
    folders().insert(key, folder);
    // Remembers the parent of the chosen folder, so its siblings are at hand next time:
    // "/home/u/pics/" is cleaned to "/home/u/pics" and stores "/home/u". Uncleaned, the trailing
    // slash would make absolutePath() answer the folder itself.
    folders().insert(kLastFolderPathKey, QFileInfo(QDir::cleanPath(chosen)).absolutePath());
    updateAccess();
    reloadTable();
    _table->selectRow(_table->rowCount() - 1);
    Q_EMIT foldersChanged();
}

void KPAdditionalFoldersController::removeAction()
{
    const QStringList keys = foldersList();
    const int row = _table->selectedItems().isEmpty() ? -1 : _table->currentRow();
    // Checked here too, as the method is public and can be called while the button is disabled.
    if (row < 0 || row >= keys.size()) {
        QApplication::beep();
        return;
    }
    // A folder whose files the document links stays.
    if (!entry(keys[row]).value(filesKey).toList().isEmpty())
        return;
    KPDocumentNode::removeAdditionalFolder(keys[row], folders());
    updateAccess();
    reloadTable();
    Q_EMIT foldersChanged();
}

QString KPAdditionalFoldersController::openablePath(int row) const
{
    const QStringList keys = foldersList();
    if (row < 0 || row >= keys.size())
        return {};
    const QString path = entry(keys[row]).value(pathKey).toString();
    if (QFileInfo::exists(path))
        return path;
    // A path not found as it stands is taken from the folder of the working path: with
    // "/home/u/map.ztdx", "../pics" becomes "/home/pics". An absolute path passes through
    // filePath() unchanged, and the result is not tested for existence.
    const KPReferenceHost *host = KPReferenceHost::of(&_document);
    const QString working = host ? host->workingPath() : QString();
    if (working.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(working).absoluteDir().filePath(path));
}

void KPAdditionalFoldersController::doubleAction()
{
    // With no current row the index is -1, openablePath() answers an empty string and nothing
    // opens.
    const QString path = openablePath(_table->currentRow());
    if (path.isEmpty())
        return;
    if (_opener)
        _opener(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Has nothing to commit, since every edit is already in the dictionary; closing the dialog another
// way does not undo them either.
void KPAdditionalFoldersController::doneAction()
{
    accept();
}
