#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class KPBibliographySourceNode;
class KPDocumentNode;
class KPNode;

// What moving a document's whole source list to and from a file needs
// without a window: the file formats and their recognition, CSL-JSON, and
// the merge of the sources read into the document with its counts.
namespace KPBibliographyExchange {

// Codes of the formats; also the tags of the format choice in the panels.
enum Format : int {
    UnknownFormat = 0,
    ProgramXML = 8891, // "TQDocument3" > "bibliographysources"
    WordXML = 8892, // the Office Open XML bibliography sources part, "b:Sources"
    CSLJSON = 8893, // written; recognised but not read
    RIS = 8894,
    AnyFormat = 8898, // import only: recognised from the contents
};

// The extensions a format's files carry, first the one proposed.
QStringList extensionsForFormat(int format);

// The format an export to `path` writes: the chosen one when the file's
// extension is one of its own (or there is none), else the one the extension
// names ("xml" the program's own, "ris", "json"), so "refs.ris" is never
// written as XML because the choice was left at its first entry.
int exportFormatForPath(int chosen, const QString &path);

// ProgramXML, WordXML, CSLJSON, RIS or UnknownFormat. XML is parsed
// leniently; a byte-order mark in front of any of them is allowed. RIS is
// recognised only when its first line is a tag line.
int detectFormat(const QByteArray &data);

// The sources as a CSL-JSON array, each with its source id as "id".
QByteArray CSLJSONData(const QList<std::shared_ptr<KPBibliographySourceNode>> &sources);

struct ImportCounts
{
    int added = 0;
    int duplicates = 0;
    // Items that are no source (records of a kind we do not know).
    int skipped = 0;
    // Citations of sources that Replace dropped and no imported source took over.
    int citationsRemoved = 0;
};

// Appends each item read that is a source not yet in the list (by source
// id; items read earlier count) to the document's sources, or to none of
// them when `replace`. One undo step: the list is set, and with `replace`
// every citation whose source is no longer listed is removed, so none is
// left pointing at nothing; a citation of a dropped source stays when an
// imported source has its id.
ImportCounts mergeSources(
    KPDocumentNode &document, const QList<std::shared_ptr<KPNode>> &read, bool replace);

// "Sources added : 2\n..." as the import reports it.
QString countsMessage(const ImportCounts &counts);

} // namespace KPBibliographyExchange
