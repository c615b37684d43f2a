#pragma once

#include "media/KPIconsStorage.h"

#include <QDialog>
#include <QPointer>
#include <QTreeWidget>
#include <memory>

class QMenu;
class QMimeData;
class QPushButton;
class KPIconsStorageManager;

// The editor's outline: the custom groups with their icons, then a row that
// adds a group. Icons and groups are dragged within it; text (symbols and
// emoji) and picture files are dropped onto a group.
class KPIconsOutline : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPIconsOutline)

public:
    enum Column { InfoColumn = 0, NameColumn = 1 };
    enum Kind { GroupRow = 1, IconRow = 2, AddGroupRow = 3 };
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int NameRole = Qt::UserRole + 2;

    explicit KPIconsOutline(KPIconsStorageManager *manager);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    Qt::DropActions supportedDropActions() const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions actions) override;
    void keyPressEvent(QKeyEvent *event) override;
    // A group or icon row is selected and gets the editor's menu; the
    // add-group row and empty space get none.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    KPIconsStorageManager *_manager;
};

// The icon library editor: a modal window over a working copy of the
// library in which the user adds, renames, removes and moves custom groups
// and icons. Done writes the copy (every other storage then reloads);
// Cancel throws the edits away.
//
//     KPIconsStorageManager editor;
//     editor.beginModalWithGroup(QStringLiteral("groupcustom"));
//
// Tests drive it without the modal run: prepare(), the edits, done().
// Main thread only.
class KPIconsStorageManager : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPIconsStorageManager)

public:
    // Button tags. Done and Cancel are the dialog's own results, so Escape
    // and the title bar's close button, which reject the dialog, cancel.
    static constexpr int AddPicturesTag = 1, AddGroupTag = 0;
    static constexpr int DoneTag = QDialog::Accepted, CancelTag = QDialog::Rejected;
    // Pictures larger in either direction, or files larger, are not read.
    static constexpr int maximumPictureSide = 8192;
    static constexpr qint64 maximumPictureBytes = 64 * 1024 * 1024;

    explicit KPIconsStorageManager(QWidget *parent = nullptr);
    ~KPIconsStorageManager() override;

    void beginModalWithGroup(const QString &group);
    // The modal run's start without the run: a fresh working copy, the
    // outline showing it, the group (when custom) expanded and selected.
    void prepare(const QString &group);

    KPIconsStorage *proxyStorage() const { return _proxyStorage.get(); }
    KPIconsOutline *outline() const { return _outline; }
    // The rows' menu: Add Icons…, Add Group, Remove.
    QMenu *contextMenu() const { return _contextMenu; }
    QTreeWidgetItem *groupRow(const QString &group) const;
    QTreeWidgetItem *iconRow(const QString &group, const QString &icon) const;

    // Actions.
    void add(int tag);
    void addGroup();
    // Adds the pictures of the files after the selected icon (or at the end
    // of the selected group), skipping unreadable and too large ones.
    void addPictureFiles(const QStringList &files);
    void remove();
    // DoneTag writes the working copy; anything else throws the edits away.
    void done(int tag) override;
    void changeExclusive(const QString &group, bool exclusive);
    void changeGroupTitle(const QString &group, const QString &title);
    void changeIconTitle(const QString &icon, const QString &title);
    // Opens the desktop's character map, from which symbols and emoji are
    // dragged onto a group; says so when none is installed.
    void showSymbols();
    // Drops onto a group at a position (-1: onto the group row itself);
    // each answers whether the drop was taken.
    bool dropText(const QString &text, const QString &group, qsizetype position);
    bool dropFiles(const QStringList &files, const QString &group, qsizetype position);
    bool dropMove(const QString &draggedGroup, const QString &draggedIcon, const QString &group,
        qsizetype position);

    void reloadOutline();
    void updateUI();

    // A picture file read within the size limits; null when it cannot be.
    static QImage readPicture(const QString &path);

private:
    void storageDidChange();
    // Tells that a name is taken (the format's "%@" is the name).
    void refuseName(const QString &format, const QString &title);

    KPIconsOutline *_outline;
    QPushButton *_addButton;
    QPushButton *_addGroupButton;
    QPushButton *_removeButton;
    QPushButton *_symbolsButton;
    QMenu *_contextMenu;
    QAction *_addIconsItem = nullptr;
    QAction *_removeItem = nullptr;
    std::unique_ptr<KPIconsStorage> _proxyStorage;
    bool _reloading = false;
};
