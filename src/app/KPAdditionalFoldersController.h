#pragma once

#include <QDialog>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>

class KPDocumentNode;
class QPushButton;
class QTableWidget;

// A document's additional folders: the folders of its linked files and
// those the user adds, each ticked when exports copy it. The list is the
// document node's own dictionary, changed in place, so it is saved with the
// document. A folder holding files the document links cannot be removed;
// one that is there but unreadable is drawn in red.
//
//     auto *sheet = new KPAdditionalFoldersController(*document, window);
//     sheet->setAttribute(Qt::WA_DeleteOnClose);
//     sheet->openSheet();
class KPAdditionalFoldersController : public QDialog
{
    Q_OBJECT

public:
    static const QString KPAdditionalFoldersListKey; // "//folders//"
    static const QString kLastFolderPathKey; // "@LastFolderPathKey"

    KPAdditionalFoldersController(KPDocumentNode &document, QWidget *parent = nullptr);

    // Refreshes the access state and the table, then opens as a sheet of
    // the parent window and returns.
    void openSheet();
    void updateAccess();
    const QSet<QString> &blocked() const { return _blocked; }
    QStringList foldersList() const;

    void addAction();
    void removeAction();
    void doubleAction();
    void doneAction();

    // The folder the add panel answers; empty cancels. By default a folder
    // dialog that starts in the last folder chosen.
    using FolderChooser = std::function<QString(const QString &startFolder)>;
    void setFolderChooser(FolderChooser chooser) { _chooser = std::move(chooser); }
    // Where a folder opens; by default the desktop's file manager.
    using FolderOpener = std::function<bool(const QString &path)>;
    void setFolderOpener(FolderOpener opener) { _opener = std::move(opener); }
    // The folder a double click opens for the row: the path, else the path
    // taken from the document's folder.
    QString openablePath(int row) const;

    QTableWidget *tableView() const { return _table; }
    QPushButton *removeButton() const { return _remove; }
    QPushButton *doneButton() const { return _done; }
    void reloadTable();

Q_SIGNALS:
    // A folder was ticked, unticked, added or removed: the document holds
    // what was not saved yet.
    void foldersChanged();

private:
    QVariantMap &folders() const;
    QVariantMap entry(const QString &key) const;
    void tableViewSelectionDidChange();

    KPDocumentNode &_document;
    QSet<QString> _blocked;
    QTableWidget *_table = nullptr;
    QPushButton *_remove = nullptr;
    QPushButton *_done = nullptr;
    FolderChooser _chooser;
    FolderOpener _opener;
    bool _reloading = false;
};
