/*
 * Finds the file extensions of an attachment kind and runs a file panel to pick such a file. The
 * subtype is turned into a kind name, the key into the RefFileTypes list, and the extensions found
 * there go into the panel's request. The panel is a function handed in through setFileChooser;
 * until that has happened, choosing gives a null path. The folder of the last choice is kept in
 * the user defaults between calls.
 */
#include "model/KPReferenceTypeManager.h"

#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace {
namespace referencetypedetail {

    KPReferenceTypeManager::FileChooser &chooser()
    {
        static KPReferenceTypeManager::FileChooser installed;
        return installed;
    }

    QString kindName(qint32 subtype)
    {
        switch (subtype) {
        case KPReferenceNode::SubtypeText:
            return QStringLiteral("TEXT");
        case KPReferenceNode::SubtypePicture:
            return QStringLiteral("IMAGE");
        case KPReferenceNode::SubtypeVideo:
            return QStringLiteral("VIDEO");
        case KPReferenceNode::SubtypeSound:
            return QStringLiteral("SOUND");
        case KPReferenceNode::SubtypeFlash:
            return QStringLiteral("FLASH");
        // The null name makes fileTypesForReferenceType return an empty list before it reads the
        // property list.
        default:
            return {};
        }
    }

    // The file chooser remembers one folder for plain files and one for
    // every other kind.
    QString folderDefaultsKey(qint32 subtype)
    {
        return subtype == KPReferenceNode::SubtypeFile ? QStringLiteral("KPLastPictureFolder")
                                                       : QStringLiteral("KPLastResourceFolder");
    }

} // namespace referencetypedetail
} // namespace

QStringList KPReferenceTypeManager::fileTypesForReferenceType(qint32 subtype)
{
    const QString kind = referencetypedetail::kindName(subtype);
    if (kind.isEmpty())
        return {};
    // Read at every call: the list is small and may be replaced.
    const QVariantMap types = platform::PropertyList::readFile(
        platform::Bundle::main().pathForResource(
            QStringLiteral("RefFileTypes"), QStringLiteral("plist")))
                                  .toMap();
    // A variant that holds no map or list converts to an empty one, so the loop then adds nothing
    // and the result stays empty.
    QStringList extensions;
    for (const QVariant &extension : types.value(kind).toList())
        extensions << extension.toString();
    return extensions;
}

void KPReferenceTypeManager::setFileChooser(FileChooser chooser)
{
    referencetypedetail::chooser() = std::move(chooser);
}

QString KPReferenceTypeManager::choosePathForType(qint32 subtype, const QString &folder)
{
    const FileChooser &chooser = referencetypedetail::chooser();
    if (!chooser)
        return {};
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString key = referencetypedetail::folderDefaultsKey(subtype);
    ChooserRequest request;
    request.message = platform::Bundle::main().localizedString(QStringLiteral("Select File"));
    request.allowedTypes = fileTypesForReferenceType(subtype);
    // A folder given by the caller wins over the remembered one. Either may have vanished since,
    // so a path that is not a directory leaves startFolder empty.
    const QString start = folder.isEmpty() ? defaults.string(key) : folder;
    if (!start.isEmpty() && QFileInfo(start).isDir())
        request.startFolder = start;
    const std::optional<ChooserAnswer> answer = chooser(request);
    if (!answer || answer->path.isEmpty())
        return {};
    // Reached only after a completed choice: a cancelled panel leaves the remembered folder as it
    // was. A folder passed by the caller does not prevent the update.
    defaults.setString(key, answer->folder);
    return answer->path;
}

QVariant KPPasteboardItem::propertyListForType(const QString &type) const
{
    // The invalid variant keeps "nothing under this type" apart from a valid index of 0.
    return type == _indexType ? QVariant(_index) : QVariant();
}
