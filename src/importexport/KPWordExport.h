#pragma once

#include "foundation/text/WordRichText.h"
#include "importexport/KPConverterExport.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

class KPBranchNode;
class KPDocumentNode;
class KPWindowController;

// A branch of a map as a Word document, written without the converter:
// a Word template, the body made from the document's XML by the sheet
// "kp_to_wordxml.xsl", then the sheet's placeholders replaced by pictures,
// notes (as RTF chunks), comments, floating items, connection fields and
// hyperlinks. What it writes carries the bookmarks that the native Word
// reader (KPWORDDocumentImporter) rebuilds the map from. No menu or export
// type leads here; the export sheet keeps the converter.
//
//     const QByteArray docx = KPWordExport::exportToWordForWindowController(
//         controller, branch, KPExportOptions::exportOptionsForDocument(*node,
//         QStringLiteral("export.word")));
//
// Main thread only: it reads the live document.
//
// Rich text as a .docx is answered here too, though it lives in
// foundation/text/WordRichText.h, because the converter host below this
// layer needs it.
namespace KPWordExport {

using WordRichText::wordParagraphsFromAttributtedString;

// The built-in template's file name. When the bundle has no such file, the
// converter's Word template stands in, its sample body left out.
QString defaultTemplateFile();

// The .docx bytes, or empty: after an alert when the template cannot be
// opened, silently when the sheet fails. The map preview is drawn by
// mapPicture; files embedded in the document that hyperlinks lead to are
// written into resourcesFolder (an equal file there is reused, another
// name is never replaced), and without a folder such links are left out.
QByteArray exportToWord(KPDocumentNode &document, KPBranchNode *branchToExport,
    const QVariantMap &exportOptions, const KPConverterExport::MapPicture &mapPicture = {},
    const QString &resourcesFolder = {});
// The same with the window's document and its map pictures.
QByteArray exportToWordForWindowController(KPWindowController *controller,
    KPBranchNode *branchToExport, const QVariantMap &exportOptions,
    const QString &resourcesFolder = {});

// Word text is never read back into rich text here: always nothing.
std::optional<platform::AttributedString> attributtedStringFromWordParagraphs(
    const QByteArray &data);

} // namespace KPWordExport
