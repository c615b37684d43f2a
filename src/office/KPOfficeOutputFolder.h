#pragma once

#include <QByteArray>
#include <QString>

class KPNode;

// Files the native Office readers take out of a document and write beside
// the map: each name becomes one safe path component, and a name already
// taken in the folder gets "_001", "_002", … before its extension, so no
// file is replaced and nothing lands outside the folder.
namespace KPOfficeOutputFolder {

// The last component of a name from a document, without characters no file
// name may hold; "attachment" when nothing usable is left.
QString safeComponent(const QString &name);
// The first name of the form above that no file in the folder has.
QString freeName(const QString &folder, const QString &name);
// Writes the bytes under a free name, making the folder when needed; the
// file's path, or empty when it cannot be written.
QString writeFile(const QString &folder, const QString &name, const QByteArray &bytes);
// Saves an object embedded in a document beside the map and tells the
// owner so with the warning "ImportEmbeddedObjectSaved" or
// "ImportEmbeddedObjectSkipped". The answer is the link of its attachment:
// "file://" and the file's path once a path in the folder was chosen (also
// when writing there failed: the place the user looks is the path), else
// `fallbackLink`, as for an object without bytes or without a usable folder.
QString saveEmbeddedObject(KPNode &owner, const QString &folder, const QString &name, const QByteArray &bytes,
    const QString &fallbackLink);
// The file of that name, or of one of its free-name forms, that holds the
// same bytes; else the bytes written under a free name. Empty when they
// cannot be written.
QString fileWithBytes(const QString &folder, const QString &name, const QByteArray &bytes);
// "<Documents>/Zentaly/<kind>/<safe component of name>".
QString documentsFolder(const QString &kind, const QString &name);

} // namespace KPOfficeOutputFolder
