#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// Attachment kinds by file name extension, from the list "RefFileTypes"
// that ships with the program (the reference node's referenceTypeForFileType
// reads the same list), and choosing a file of a kind.
//
//     KPReferenceTypeManager::fileTypesForReferenceType(KPReferenceNode::SubtypePicture);
//     const QString path = KPReferenceTypeManager::choosePathForType(subtype, {});
namespace KPReferenceTypeManager {

// The extensions of subtypes 5 to 9 (text, picture, video, sound, flash);
// empty for any other subtype or when the list is missing.
QStringList fileTypesForReferenceType(qint32 subtype);

// What the open panel is asked: its message, the allowed extensions (none
// restricts nothing) and the folder to start in (empty: its own choice).
struct ChooserRequest
{
    QString message;
    QStringList allowedTypes;
    QString startFolder;
};
struct ChooserAnswer
{
    QString path;
    // The folder the panel showed at the end.
    QString folder;
};
// Runs the panel modally; nothing when the user cancels. The interface
// layer installs it.
using FileChooser = std::function<std::optional<ChooserAnswer>(const ChooserRequest &)>;
void setFileChooser(FileChooser chooser);

// Asks for a file of the kind, starting in the folder (or the one last used
// for the kind) and remembering where the user ended; null when cancelled.
QString choosePathForType(qint32 subtype, const QString &folder);

} // namespace KPReferenceTypeManager

// A pasteboard item that carries an index under one type name.
class KPPasteboardItem
{
public:
    explicit KPPasteboardItem(qint64 index)
        : _index(index)
    {
    }

    qint64 index() const { return _index; }
    const QString &indexType() const { return _indexType; }
    void setIndexType(const QString &type) { _indexType = type; }

    QStringList writableTypes() const { return { _indexType }; }
    // The index under the item's type; nothing under any other.
    QVariant propertyListForType(const QString &type) const;

private:
    qint64 _index;
    QString _indexType;
};
