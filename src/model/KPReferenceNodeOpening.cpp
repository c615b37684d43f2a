/*
 * Opens what a reference node points at and picks the icon that stands for it. execute() chooses
 * by type, subtype and location: files go through openFile, which checks that they exist, refuses
 * programs and asks the user, while web and mail targets go to openURL. Embedded data is first
 * written to a copy in a temporary folder, so that the desktop has a path to open. The callbacks
 * installed through setOpening sit in one process-wide object and can replace the URL opener or
 * supply the note editor, the folder access question and the branch selection.
 */
#include "model/KPReferenceNode.h"

#include "foundation/QNAlertPanel.h"
#include "foundation/graphics/NSImageEx.h"
#include "foundation/system/KPStringPathExtension.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "platform/Bundle.h"
#include "platform/RunLoop.h"
#include "platform/SaveFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPixmap>
#include <QSaveFile>

namespace referenceopeningdetail {

// Built on first use and shared by the whole process. setOpening replaces the value as a whole, so
// a callback left out of the new value is no longer installed.
KPReferenceNode::Opening &opening()
{
    static KPReferenceNode::Opening installed;
    return installed;
}

QString localized(const QString &key)
{
    return platform::Bundle::main().localizedString(key);
}

void alert(const char *titleKey, const char *messageKey)
{
    QNRunAlertPanel(localized(QString::fromLatin1(titleKey)),
        localized(QString::fromLatin1(messageKey)), localized(QStringLiteral("OK")));
}

// Whatever the desktop would run rather than show: a document must never be
// a way to start a program on the reader's machine.
bool isRunnable(const QFileInfo &file)
{
    static const QStringList runnableSuffixes = { QStringLiteral("desktop"), QStringLiteral("sh"),
        QStringLiteral("run"), QStringLiteral("bin"), QStringLiteral("appimage"),
        QStringLiteral("exe"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("com"),
        QStringLiteral("jar"), QStringLiteral("command"), QStringLiteral("py"), QStringLiteral("pl") };
    // Folders usually carry the execute bit, which means search permission there. They have to
    // leave before the isExecutable test, or they would be refused as programs.
    if (file.isDir())
        return false;
    // The suffix test catches scripts that lack the execute bit. It compares in lower case and
    // looks after the last dot, so "Setup.EXE" matches "exe" and "a.tar.sh" matches "sh".
    if (file.isExecutable() || runnableSuffixes.contains(file.suffix().toLower()))
        return true;
    static const QStringList runnableTypes = { QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-sharedlib"), QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-pie-executable") };
    // inherits() also accepts types derived from a listed one, so a more specific script type is
    // caught through its parent.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    return std::any_of(runnableTypes.cbegin(), runnableTypes.cend(),
        [&type](const QString &name) { return type.inherits(name); });
}

bool openURL(const QUrl &url)
{
    // An installed opener replaces the desktop service completely: its result is the result, with
    // no second try through QDesktopServices.
    const auto &open = opening().openURL;
    return open ? open(url) : QDesktopServices::openUrl(url);
}

// Opens a file after the user agreed; programs are refused.
void openFile(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) {
        alert("AttachedFileNotFoundTitle", "AttachedFileNotFoundMsg");
        return;
    }
    if (isRunnable(file)) {
        alert("AttachedFileIsProgramTitle", "AttachedFileIsProgramMsg");
        return;
    }
    // With no callback installed, access counts as granted. A callback that returns false ends the
    // opening without a further alert.
    if (const auto &ask = opening().askFolderAccess; ask && !ask(file.absoluteFilePath()))
        return;
    const long answer = QNRunAlertPanel(localized(QStringLiteral("OpenAttachedFileTitle")),
        file.fileName(), localized(QStringLiteral("Open")), localized(QStringLiteral("Cancel")));
    // Only the answer 1 goes on to open the file.
    if (answer != 1)
        return;
    if (!openURL(QUrl::fromLocalFile(file.absoluteFilePath())))
        alert("ApplicationNotFoundTitle", "ApplicationNotFoundMsg");
}

// A copy readable and writable by the owner only: never executable.
bool writePrivateCopy(const QString &path, const QByteArray &data)
{
    // The bytes go to a temporary file and reach the path only on commit, so a short write does
    // not replace an earlier copy. Permissions are set on the finished file; if that last step
    // fails, the result is false although the file exists.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()
        || !platform::commitSaveFile(file))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace referenceopeningdetail

void KPReferenceNode::setOpening(Opening opening)
{
    referenceopeningdetail::opening() = std::move(opening);
}

QString KPReferenceNode::temporaryDirectory()
{
    // A folder named after the node's id keeps equal file names of different nodes apart. If it
    // cannot be created, the general temporary folder is used instead.
    const QString folder = QDir(QDir::tempPath()).filePath(uniqueId());
    return QDir().mkpath(folder) ? folder : QDir::tempPath();
}

QString KPReferenceNode::iconNameForType(qint32 kind)
{
    switch (kind) {
    case KindReference:
        return QStringLiteral("object_link_textfile");
    case KindComment:
        return QStringLiteral("object_text_note");
    case KindPicture:
        return QStringLiteral("object_picture");
    case KindConnection:
        return QStringLiteral("object_branch_connection");
    default:
        return {};
    }
}

QString KPReferenceNode::iconNameForAttachmentType(qint32 subtype)
{
    // The position in the list is the subtype's value, so 0 gives "object_nolink" and 3 gives
    // "object_link_web". Inserting a name anywhere but at its subtype's index shifts the icons
    // after it.
    static const QStringList names = { QStringLiteral("object_nolink"),
        QStringLiteral("object_link_folder"), QStringLiteral("object_link_file"),
        QStringLiteral("object_link_web"), QStringLiteral("object_link_mail"),
        QStringLiteral("object_link_textfile"), QStringLiteral("object_link_picture"),
        QStringLiteral("object_link_video"), QStringLiteral("object_link_sound"),
        QStringLiteral("object_link_flash") };
    if (subtype == SubtypeLinkedConnection)
        return QStringLiteral("object_link_ztdx");
    // A value outside the list gives a null string, which iconNamed turns into an empty icon.
    return subtype >= 0 && subtype < names.size() ? names.at(subtype) : QString();
}

QString KPReferenceNode::referenceIconName()
{
    // A connection takes its icon from the attachment names only for the linked subtype; with any
    // other subtype it shows the icon of its kind.
    if (_type == KindConnection && _subtype == SubtypeLinkedConnection)
        return iconNameForAttachmentType(_subtype);
    if (_type != KindReference)
        return iconNameForType(_type);
    return iconNameForAttachmentType(_subtype);
}

QIcon KPReferenceNode::referenceIcon()
{
    if (_type == KindReference && _subtype == SubtypeFile) {
        // A file shows the catalogue's picture of it, else its type's icon.
        const QVariant target = targetValue();
        // targetValue() may hold a map or a plain string. A string converts to an empty map, so
        // the picture branch is skipped and the string itself serves as the path below.
        const QVariantMap item = target.toMap();
        if (item.value(QStringLiteral("isImage")).toBool()) {
            const QImage image(item.value(QStringLiteral("filePath")).toString());
            if (!image.isNull())
                return QIcon(QPixmap::fromImage(image));
        }
        const QString path = target.typeId() == QMetaType::QString
            ? target.toString()
            : item.value(QStringLiteral("filePath")).toString();
        // Matching by extension alone means the file is not read and need not exist. An unknown
        // extension yields the default type, which is passed over in favour of the subtype's icon.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        if (!path.isEmpty() && !type.isDefault()) {
            const QIcon icon
                = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
            if (!icon.isNull())
                return icon;
        }
    }
    return iconNamed(referenceIconName());
}

QIcon KPReferenceNode::iconNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    // A picture from the Images directory wins over a theme icon of the same name.
    const QImage image = NSImageEx::imageNamedInDirectory(name, QStringLiteral("Images"));
    return image.isNull() ? QIcon::fromTheme(name) : QIcon(QPixmap::fromImage(image));
}

namespace referenceopeningdetail {

// The external copy of an embedded file: the one written before while it
// exists, else a new one in the node's temporary folder.
QString embeddedCopy(KPReferenceNode &node, const QString &fallback)
{
    // A copy still on disk is reused, so edits made in it are kept. A recorded path whose file is
    // gone is cleared first, and a new copy is written below.
    if (!node.externalPath().isEmpty()) {
        if (QFileInfo::exists(node.externalPath()))
            return node.externalPath();
        node.setExternalPath(QString());
    }
    KPReferenceHost *host = KPReferenceHost::of(node.documentNode());
    // Only the last path component counts: for "a/b/plan.pdf" both the lookup and the copy use
    // "plan.pdf".
    const QString name = QFileInfo(node.targetReferenceId()).fileName();
    const QString path = QDir(node.temporaryDirectory()).filePath(name);
    if (host && !name.isEmpty() && host->hasInternalResourceForName(name)
        && writePrivateCopy(path, host->internalResourceForName(name))) {
        // This follows the write because setExternalPath also records the file's modification
        // time, which takeBackExternalEdit later compares to notice an edit.
        node.setExternalPath(path);
        return path;
    }
    return fallback;
}

} // namespace referenceopeningdetail

void KPReferenceNode::execute()
{
    using namespace referenceopeningdetail;
    const bool embedded = KPReferenceHost::isInternalResource(_targetRef);
    // Pictures are settled before the location is looked at: an embedded one is opened through its
    // external copy, any other by its target as it stands.
    if (_type == KindReference && _subtype == SubtypePicture) {
        const QString target = targetValue().toString();
        openFile(embedded ? embeddedCopy(*this, locateFileWithPath(target)) : target);
        return;
    }
    // Without an installed editor, a comment node goes on to the location switch below like any
    // other node.
    if (_type == KindComment && opening().openTextNoteEditor) {
        platform::RunLoop::main().perform(this, QStringLiteral("openTextNoteEditor"),
            [this] { opening().openTextNoteEditor(this); }, 0);
        return;
    }
    if (_location == LocationUnknown)
        updateLocation();
    switch (_location) {
    case LocationFile:
        // A web reference with a file location is opened by its ref as an address, in the URL case
        // below.
        if (_subtype != SubtypeWeb) {
            openFile(locateFileWithPath(targetValue().toString()));
            return;
        }
        [[fallthrough]];
    case LocationURL: {
        const QString ref = _targetRef;
        // If decoding changes nothing, the ref holds no escapes and is encoded here, so "a b"
        // becomes "a%20b". The listed characters stay as they are because they separate the parts
        // of a URL. A ref that already has escapes is used unchanged.
        const QUrl url = QUrl::fromPercentEncoding(ref.toUtf8()) == ref
            ? QUrl(QString::fromUtf8(QUrl::toPercentEncoding(ref, "/:?&=#@%+;,~!$'()*[]")))
            : QUrl(ref);
        openURL(url);
        return;
    }
    case LocationMail:
        if (KPStringPathExtension::isValidAsEmail(targetReferenceId()))
            openURL(QUrl(_targetRef));
        return;
    case LocationLocal: {
        if (embedded) {
            openFile(embeddedCopy(*this, locateFileWithPath(targetValue().toString())));
            return;
        }
        // Local data outside the package comes from targetData() and is written under the target's
        // file name. If the copy fails, the ref itself goes to openFile, whose existence check
        // then decides what the user sees.
        const QString path = QDir(temporaryDirectory()).filePath(QFileInfo(targetValue().toString()).fileName());
        openFile(writePrivateCopy(path, targetData()) ? path : _targetRef);
        return;
    }
    case LocationBranch:
        if (opening().selectBranch) {
            if (KPDocumentNode *document = documentNode())
                opening().selectBranch(document->branchForId(targetReferenceId()));
        }
        return;
    default:
        return;
    }
}
