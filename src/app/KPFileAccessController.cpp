/*
 * Sorts target paths by parent folder, tests each folder's access and shows a dialog only if a
 * blocked one remains. setResourcePaths fills _folders and _blocked, and reloadOutline draws the
 * tree from them, so they must be current before it runs. Checking again repeats the test on the
 * same groups and leaves the dialog open, while the other two buttons end it with a Result. The
 * check and the runner are process-wide and can replace the file system test and the modal loop.
 */
#include "app/KPFileAccessController.h"

#include "app/KPAppController.h"
#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <unistd.h>

namespace {
namespace fileaccessdetail {

    KPFolderAccess::Check &installedCheck()
    {
        static KPFolderAccess::Check check;
        return check;
    }

    KPFileAccessController::Runner &installedRunner()
    {
        static KPFileAccessController::Runner runner;
        return runner;
    }

    QString faTr(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    QString parentFolder(const QString &path)
    {
        const QString clean = QDir::cleanPath(path);
        const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
        // A slash at position 0 is the root itself: "/a.pdf" gives "/", where cutting there would
        // give an empty string. "/docs//a.pdf" is cleaned first and gives "/docs".
        return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
    }

    bool lies(const QString &inner, const QString &outer)
    {
        // The added slash makes the match end at a whole folder name, so "/a/bc" does not lie in
        // "/a/b". The root already ends in one, and "//" would match nothing.
        return inner.startsWith(outer == QLatin1String("/") ? outer : outer + QLatin1Char('/'))
            && inner != outer;
    }

} // namespace fileaccessdetail
} // namespace

using namespace fileaccessdetail;

bool KPFolderAccess::isBlocked(const QString &path)
{
    if (installedCheck())
        return installedCheck()(path);
    const QFileInfo info(path);
    // A path that is not found counts as not blocked, since changing rights would not bring it
    // back.
    if (!info.exists())
        return false;
    // A folder is read through its listing and entered through its search
    // right; either missing keeps its files out of reach.
    const int mode = info.isDir() ? (R_OK | X_OK) : R_OK;
    // access() returns 0 only when all the rights in mode are granted, so one missing right is
    // enough to block.
    return ::access(QFile::encodeName(path).constData(), mode) != 0;
}

void KPFolderAccess::setCheck(Check check) { installedCheck() = std::move(check); }

void KPFileAccessController::setModalRunner(Runner runner) { installedRunner() = std::move(runner); }

KPFileAccessController::KPFileAccessController(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("KPFileAccessController"));
    setWindowTitle(faTr("Folder Access"));
    _description = new QLabel(this);
    _description->setWordWrap(true);
    _outline = new QTreeWidget(this);
    _outline->setObjectName(QStringLiteral("outline"));
    _outline->setColumnCount(2);
    _outline->setHeaderLabels({ faTr("Access"), faTr("Folder") });
    _outline->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *again = buttons->addButton(faTr("Check again"), QDialogButtonBox::ActionRole);
    again->setObjectName(QStringLiteral("checkAgain"));
    QPushButton *cancel = buttons->addButton(faTr("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton *go = buttons->addButton(faTr("Continue"), QDialogButtonBox::AcceptRole);
    go->setDefault(true);
    connect(again, &QPushButton::clicked, this, &KPFileAccessController::checkAgain);
    connect(cancel, &QPushButton::clicked, this, [this] { done(Cancelled); });
    connect(go, &QPushButton::clicked, this, [this] { done(Continue); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(_description);
    layout->addWidget(_outline, 1);
    layout->addWidget(buttons);
    // Runs after _description is created, because it writes the default text into that label.
    setDescription({});
}

void KPFileAccessController::setDescription(const QString &text)
{
    _descriptionText = text;
    _description->setText(!text.isEmpty() ? text
            : faTr("%1 cannot read the folders marked below. Change their rights in your file "
                   "manager and check again, or continue without their files.")
                  .arg(KPAppController::productName()));
}

void KPFileAccessController::setResourcePaths(const QStringList &targetPaths)
{
    QMap<QString, QStringList> folders;
    for (const QString &target : targetPaths) {
        // Empty targets are skipped, as they would otherwise be grouped under "/". A path given
        // twice is kept twice.
        if (!target.isEmpty())
            folders[parentFolder(target)].append(target);
    }
    QSet<QString> blocked;
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        if (KPFolderAccess::isBlocked(it.key()))
            blocked.insert(it.key());
    }
    // Outer folders come first in the map's order: each inner folder goes
    // into the first folder holding it, unless that would hide it.
    const QStringList paths = folders.keys();
    // The loops walk a copy of the keys because folders shrinks as groups are merged; the contains
    // tests skip keys already taken out. With "/a", "/a/b" and "/a/b/c" all readable, "/a/b" goes
    // into "/a" first and "/a/b/c" then follows it, leaving one group.
    for (const QString &inner : paths) {
        for (const QString &outer : paths) {
            if (!folders.contains(outer) || !folders.contains(inner) || !lies(inner, outer))
                continue;
            // With "/a" readable and "/a/b" blocked, "/a/b" keeps its own entry; merged, it would
            // vanish behind an accessible folder.
            if (blocked.contains(inner) && !blocked.contains(outer))
                continue;
            folders[outer].append(folders.take(inner));
            // The outer folder is blocked too if the inner one was, so one mark stands for both.
            // It also keeps _blocked a subset of the keys of _folders.
            blocked.remove(inner);
            break;
        }
    }
    _folders = folders;
    _blocked = blocked;
}

void KPFileAccessController::updateAccess()
{
    _blocked.clear();
    // Only the groups left after merging are tested again; folders merged into an outer one are
    // not split off.
    for (auto it = _folders.cbegin(); it != _folders.cend(); ++it) {
        if (KPFolderAccess::isBlocked(it.key()))
            _blocked.insert(it.key());
    }
}

void KPFileAccessController::reloadOutline()
{
    _outline->clear();
    for (auto it = _folders.cbegin(); it != _folders.cend(); ++it) {
        const bool blocked = _blocked.contains(it.key());
        auto *folder = new QTreeWidgetItem(_outline,
            { blocked ? faTr("Not readable") : faTr("Accessible"), it.key() });
        if (!blocked)
            folder->setIcon(0, QIcon::fromTheme(QStringLiteral("emblem-default")));
        for (const QString &file : it.value()) {
            auto *child = new QTreeWidgetItem(folder, { QString(), QFileInfo(file).fileName() });
            // Without flags the file rows can be neither selected nor activated; they only show
            // what the folder holds.
            child->setFlags(Qt::NoItemFlags);
        }
        folder->setExpanded(blocked);
    }
}

void KPFileAccessController::checkAgain()
{
    updateAccess();
    reloadOutline();
}

int KPFileAccessController::showModalPaneIfNeedForPaths(const QStringList &targetPaths)
{
    setResourcePaths(targetPaths);
    // Tests the state setResourcePaths has just found, so the tree is not filled when there is
    // nothing to ask.
    if (_blocked.isEmpty())
        return Continue;
    reloadOutline();
    if (installedRunner())
        return installedRunner()(*this);
    // Closing with Escape gives QDialog's Rejected, which is 0 and so equals Cancelled.
    const int answer = exec();
    hide();
    return answer;
}

int KPFileAccessController::showModalPaneIfNeedForResources(const QList<KPReferenceNode *> &resources)
{
    QStringList paths;
    for (KPReferenceNode *resource : resources) {
        // Null entries are left out, and a target that does not convert to text becomes an empty
        // path, which setResourcePaths drops.
        if (resource)
            paths << resource->targetValue().toString();
    }
    return showModalPaneIfNeedForPaths(paths);
}
