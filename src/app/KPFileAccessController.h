#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class KPReferenceNode;
class QLabel;
class QTreeWidget;

// Whether a folder or file is there but cannot be read by this program.
// Both folder sheets ask it; tests install a check of their own, as a run
// with every right reads every folder.
namespace KPFolderAccess {
bool isBlocked(const QString &path);
using Check = std::function<bool(const QString &path)>;
// None restores the file system's answer.
void setCheck(Check check);
}

// Before a document's linked files are packed or opened: the folders of
// those files that exist but cannot be read, listed for the user, who may
// go on (the caller checks the files again and reports what is still
// unreadable), cancel, or check again after changing the folders' rights
// elsewhere. Nothing here grants access, and nothing is remembered.
//
//     KPFileAccessController access;
//     if (!access.showModalPaneIfNeedForResources(KPDocument::blokedResources(linked)))
//         return;
class KPFileAccessController : public QDialog
{
    Q_OBJECT

public:
    enum Result { Cancelled = 0, Continue = 1 };

    explicit KPFileAccessController(QWidget *parent = nullptr);

    // 1 at once when no folder is blocked; otherwise the dialog's answer.
    int showModalPaneIfNeedForResources(const QList<KPReferenceNode *> &resources);
    int showModalPaneIfNeedForPaths(const QStringList &targetPaths);

    // Groups the files by folder. Each folder's access is tested before
    // folders inside others are merged into them, so a blocked folder
    // inside a readable one is still listed; a folder inside a blocked one
    // goes with it.
    void setResourcePaths(const QStringList &targetPaths);
    // folder path → the target paths in or below it.
    const QMap<QString, QStringList> &folders() const { return _folders; }
    const QSet<QString> &blocked() const { return _blocked; }
    void updateAccess();

    // The explanation above the list; a default text while none is set.
    void setDescription(const QString &text);

    // How the dialog runs; by default modally. Tests answer for the user.
    using Runner = std::function<int(KPFileAccessController &controller)>;
    static void setModalRunner(Runner runner);

    QTreeWidget *outline() const { return _outline; }
    // Rebuilds the list from the folders and their state.
    void reloadOutline();
    // "Check again".
    void checkAgain();

private:
    QMap<QString, QStringList> _folders;
    QSet<QString> _blocked;
    QTreeWidget *_outline = nullptr;
    QLabel *_description = nullptr;
    QString _descriptionText;
};
