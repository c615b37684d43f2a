#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class KPDocumentNode;
class KPNode;
class QWidget;

// A document's whole source list written to and read from files in the
// formats of KPBibliographyExchange, with the panels and alerts of the
// sources window's Import and Export commands.
//
//     KPBibliographyFiles::runImport(window, document);   // asks for a file
//
// Main thread only.
namespace KPBibliographyFiles {

// Largest file an import reads: far above any real bibliography, it keeps a
// wrong choice from filling the memory.
constexpr qint64 maximumImportBytes = qint64(64) << 20;

// The file's contents in that format; empty with *failureReason set when it
// cannot be made (a format we do not write, a style sheet that fails).
QByteArray exportData(KPDocumentNode &document, int format, QString *failureReason = nullptr);
// The items of the file: sources, and null for records of a kind we do not
// know. Empty with *failureReason set when nothing was read.
QList<std::shared_ptr<KPNode>> readSources(
    const QByteArray &data, int format, QString *failureReason);

// Writes atomically; false with the reason otherwise.
bool writeFile(KPDocumentNode &document, const QString &path, int format, QString *failureReason);
// Reads the file, asks Add or Replace when the document has sources, merges
// in one undo step and reports the counts; every failure is an alert.
// False when nothing changed.
bool importFile(KPDocumentNode &document, const QString &path, int format);

// The panels: a non-native file dialog with a format choice, starting in the
// folder last used and remembering the format chosen; the window's sheet,
// which returns at once and writes or reads once it is answered (nothing
// while the window or the document is gone).
void runExport(QWidget *window, KPDocumentNode &document);
void runImport(QWidget *window, KPDocumentNode &document);

} // namespace KPBibliographyFiles
