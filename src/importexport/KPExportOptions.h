/*
 * Carries export settings as string-keyed dictionaries, one for each format. A set is either made
 * from a struct of values by a constructor function or handed out by reference from the document,
 * and the inline accessors then read it. Each accessor binds one key to one result type and leaves
 * the lookup to the shared optionString, optionBool and optionInt. The key strings are the real
 * contract: the export panel writes the same strings directly, so a key changed here must change
 * there too. The template functions tie a stored template name to an entry of the bundle's list
 * and to the file type of the result.
 */
#pragma once

#include "model/KPPictureExportOptions.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// A forward declaration is enough, as the document is taken by reference here; code that calls
// into the node must include its own header.
class KPDocumentNode;

// The export option sets a document keeps by name ("export", "export.word",
// "export.powerpoint", "export.rtf", "export.picture"): their defaults, the
// constructors that make a set from values and the typed accessors. The
// picture set and the shared reading live with the model
// (KPPictureExportOptions.h) for the window's map previews.
//
//     QVariantMap &word = KPExportOptions::exportOptionsForDocument(node,
//     QStringLiteral("export.word")); if (KPExportOptions::wordExportOption_ExportTextNotes(word))
//     ...
//
// Sets are plain property-list dictionaries shared by reference: a change to
// the dictionary the document hands out is a change to the document's set.
namespace KPExportOptions {

// The document's set of that name, filled when empty: Word and picture sets
// with their defaults, PowerPoint and RTF sets with the bundle's
// "default.<name>" property list when there is one. "export" stays as it is.
QVariantMap &exportOptionsForDocument(KPDocumentNode &document, const QString &name);
// The PowerPoint set of a document; its writer's class takes this over.
QVariantMap &powerPointExportOptionsForDocument(KPDocumentNode &document);

// Word ----------------------------------------------------------------------------------

struct WordExportValues
{
    QString templateFile; // a missing (null) name leaves only its own key out
    // Empty but not null, which QString tells apart: nullness is what leaves out the key of the
    // template above. An empty path with useCustomTemplate set is stopped by the panel before an
    // export starts.
    QString customTemplateFile = QStringLiteral("");
    bool useCustomTemplate = false;
    bool exportTableOfContents = true;
    // The deepest topic level that gets a number: 3 numbers levels 1 to 3, and 0 is the panel's
    // "No numbering". The panel's list has entries for 0 to 9, and its index is the stored value.
    int numberingUntil = 3;
    bool exportMapView = true;
    bool exportTextNotes = true;
    bool exportTextNotesClearFormatting = true;
    bool exportBranchPictures = true;
    bool exportBranchComments = true;
    bool exportBranchFloatingComments = true;
    bool exportBranchFloatingPictures = true;
    bool exportBranchConnections = true;
    bool exportAttachedTextDocumentAsHyperlink = true;
    bool exportAttachedButtonAsHyperlink = true;
    bool exportAttachedHyperlink = true;
    bool exportAttachedFlashAsHyperlink = true;
    bool exportAttachedVideoAsHyperlink = true;
    bool exportAttachedSoundAsHyperlink = true;
    // 1 writes attached pictures as links, 2 embeds them. The panel uses the same numbers as the
    // ids of its radio buttons.
    int exportAttachedPictureType = 2;
    bool displayNamesOfObjects = false;
    bool exportBibliography = true;
    int exportBibliographyTheme = -1; // "Template defined"
    bool exportTitlePage = true;
    bool exportIcons = true;
    // The panel stores this value and the four below as WordExport_ExportDates,
    // WordExport_ExportDuration, WordExport_ExportPriority, WordExport_ExportCompletion and
    // WordExport_ExportResources. No accessor here wraps these keys, so a rename has to be
    // followed by searching for the strings.
    bool exportDates = false;
    bool exportDuration = false;
    bool exportPriority = false;
    bool exportCompletion = false;
    bool exportResources = false;
};

// The defaults, with the first Word export template.
QVariantMap wordExportOptions();
// Called with {} it gives the defaults without a template key, since templateFile is then null.
// The panel starts its Word set that way, so that every key is present, and then writes the
// template and the state of its controls over it.
QVariantMap wordExportOptionsWithTemplate(const WordExportValues &values);

inline QString wordExportOption_TemplateFile(const QVariantMap &o)
{
    return optionString(o, "WordExport_TemplateFile");
}
inline QString wordExportOption_CustomTemplateFile(const QVariantMap &o)
{
    return optionString(o, "WordExport_CustomTemplateFile");
}
inline bool wordExportOption_UseCustomTemplate(const QVariantMap &o)
{
    return optionBool(o, "WordExport_UseCustomTemplate");
}
inline bool wordExportOption_ExportTableOfContents(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportTableOfContents");
}
// Read as a level, not as a switch: 0 means no numbering. The key has no "Level" at its end,
// unlike the accessor.
inline int wordExportOption_numberingUntilLevel(const QVariantMap &o)
{
    return optionInt(o, "WordExport_NumberingUntil");
}
inline bool wordExportOption_ExportMapView(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportMapView");
}
inline bool wordExportOption_ExportTextNotes(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportTextNotes");
}
inline bool wordExportOption_ExportTextNotesClearFormatting(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportTextNotesClearFormatting");
}
inline bool wordExportOption_ExportBranchPictures(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportBranchPictures");
}
// The key is singular, "ExportBranchComment", while the accessor is plural; the floating comment
// and floating picture keys below differ in the same way. Stored sets use the singular strings, so
// making the spelling uniform would lose sight of values already saved.
inline bool wordExportOption_ExportBranchComments(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportBranchComment");
}
inline bool wordExportOption_ExportBranchFloatingComments(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportBranchFloatingComment");
}
inline bool wordExportOption_ExportBranchFloatingPictures(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportBranchFloatingPicture");
}
inline bool wordExportOption_ExportBranchConnections(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportBranchConnections");
}
inline bool wordExportOption_ExportAttachedTextDocumentAsHyperlink(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportAttachedTextDocumentAsHyperlink");
}
inline bool wordExportOption_ExportAttachedButtonAsHyperlink(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportAttachedButtonAsHyperlink");
}
inline bool wordExportOption_ExportAttachedHyperlink(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportAttachedHyperlink");
}
inline bool wordExportOption_ExportAttachedFlashAsHyperlink(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportAttachedFlashAsHyperlink");
}
inline bool wordExportOption_ExportAttachedVideoAsHyperlink(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportAttachedVideoAsHyperlink");
}
inline bool wordExportOption_ExportAttachedSoundAsHyperlink(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportAttachedSoundAsHyperlink");
}
// A choice rather than a flag: 1 for links, 2 for embedded pictures. Reading it as a bool would
// make both the same.
inline int wordExportOption_ExportAttachedPictureType(const QVariantMap &o)
{
    return optionInt(o, "WordExport_ExportAttachedPictureType");
}
inline bool wordExportOption_DisplayNameOfObjects(const QVariantMap &o)
{
    return optionBool(o, "WordExport_DisplayNameOfObjects");
}
inline bool wordExportOption_ExportBibliography(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportBibliography");
}
inline int wordExportOption_ExportBibliographyTheme(const QVariantMap &o)
{
    return optionInt(o, "WordExport_ExportBibliographyTheme");
}
// Reads the title page switch; the words of the accessor and of its key are in a different order,
// so search for the key when tracing it.
inline bool wordExportOption_TitleOfPage(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportTitlePage");
}
inline bool wordExportOption_ExportIcons(const QVariantMap &o)
{
    return optionBool(o, "WordExport_ExportIcons");
}

// PowerPoint ----------------------------------------------------------------------------

struct PowerPointExportValues
{
    QString templateFile; // a missing (null) name leaves only its own key out
    QString customTemplateFile = QStringLiteral("");
    bool useCustomTemplate = false;
    bool exportMapView = true;
    bool insertEmptySlides = true;
    bool exportTextNotes = true;
    bool exportFloatingPictures = true;
    bool exportFloatingComments = true;
    bool exportComments = true;
    bool exportBranchConnectionsAsHyperlink = true;
    // 1 for links, 2 for embedded. The panel stores the data of its list entry and not the index,
    // so the first entry gives 1 and the second 2.
    int exportBranchPictures = 2;
    // A number here, but the panel stores a bool under this key and the accessor reads it with
    // optionBool, so it works as an on/off switch and not as a level as in the Word set.
    int exportNumbering = 1;
};

// The defaults, with the first PowerPoint export template.
QVariantMap powerPointExportOptions();
// Unlike the Word set, the PowerPoint set is not rebuilt from the defaults at each export: the
// panel edits the document's stored set in place and saves it with the chosen template.
QVariantMap powerPointExportOptionsWithTemplate(const PowerPointExportValues &values);

inline QString powerPointExportOption_TemplateFile(const QVariantMap &o)
{
    return optionString(o, "PowerPointExport_TemplateFile");
}
inline QString powerPointExportOption_CustomTemplateFile(const QVariantMap &o)
{
    return optionString(o, "PowerPointExport_CustomTemplateFile");
}
inline bool powerPointExportOption_UseCustomTemplate(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExport_UseCustomTemplate");
}
inline bool powerPointExportOption_ExportMapView(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExport_ExportMapView");
}
inline bool powerPointExportOption_InsertEmptySlides(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExport_InsertEmptySlides");
}
inline bool powerPointExportOption_ExportTextNotes(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExport_ExportTextNotes");
}
// From here two prefixes are mixed: "PowerPointExport_" and "PowerPointExportOption_". The prefix
// is part of the stored key, so copy it exactly; the panel's table of check boxes carries the same
// mixture.
inline bool powerPointExportOption_ExportFloatingPictures(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExportOption_ExportFloatingPictures");
}
inline bool powerPointExportOption_ExportFloatingComments(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExportOption_ExportFloatingComments");
}
inline bool powerPointExportOption_ExportComments(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExportOption_ExportComments");
}
inline bool powerPointExportOption_ExportBranchConnectionsAsHyperlink(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExportOption_ExportBranchConnectionsAsHyperlink");
}
inline int powerPointExportOption_ExportBranchPictures(const QVariantMap &o)
{
    return optionInt(o, "PowerPointExport_ExportBranchPictures");
}
inline bool powerPointExportOption_ExportNumbering(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExport_ExportNumbering");
}
// PowerPointExportValues has no field for this key, nor for the include, method and resource path
// keys that follow, so a caller cannot give them through that struct. Of these keys the panel's
// check boxes write just IncludeHyperlinks.
inline bool powerPointExportOption_IncludeTextFiles(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExportOption_IncludeTextFiles");
}
inline bool powerPointExportOption_IncludeFlashFiles(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExportOption_IncludeFlashFiles");
}
inline bool powerPointExportOption_IncludeSoundFiles(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExportOption_IncludeSoundFiles");
}
inline bool powerPointExportOption_IncludeHyperlinks(const QVariantMap &o)
{
    return optionBool(o, "PowerPointExportOption_IncludeHyperlinks");
}
inline int powerPointExportOption_PictureExportMethod(const QVariantMap &o)
{
    return optionInt(o, "PowerPointExportOption_PictureExportMethod");
}
inline int powerPointExportOption_VideoExportMethod(const QVariantMap &o)
{
    return optionInt(o, "PowerPointExportOption_VideoExportMethod");
}
inline QString powerPointExportOption_OutputResourcePath(const QVariantMap &o)
{
    return optionString(o, "PowerPointExport_OutputResourcePath");
}

// RTF -----------------------------------------------------------------------------------

QVariantMap rtfExportOptions();
// Takes four of the values; the output format is not among them. The panel keeps that under
// RTFExport_OutputFormat, where 0 is the RTFD package and 1 a single RTF file.
QVariantMap rtfExportOptionsWithExportMapView(
    bool exportMapView, int numberingUntil, bool exportTextNotes, bool exportBranchPictures);

// The panel offers 0 to 9 and shows 3 when the set has no value under this key.
inline int rtfExportOption_NumberingUntil(const QVariantMap &o)
{
    return optionInt(o, "RTFExport_NumberingUntil");
}
// The panel overwrites this value whenever an export begins: true when the window shows a map,
// false in the outline and Gantt layouts. A value saved earlier therefore does not last into the
// next export.
inline bool rtfExportOption_ExportMapView(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_ExportMapView");
}
inline bool rtfExportOption_ExportTextNotes(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_ExportTextNotes");
}
inline bool rtfExportOption_ExportBranchPictures(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_ExportBranchPictures");
}
inline bool rtfExportOption_ExportBranchConnections(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_ExportBranchConnections");
}
inline bool rtfExportOption_ExportFloatingPictures(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_ExportFloatingPictures");
}
inline bool rtfExportOption_ExportFloatingComments(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_ExportFloatingComments");
}
inline bool rtfExportOption_ExportComments(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_ExportComments");
}
inline bool rtfExportOption_IncludeTextFiles(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_IncludeTextFiles");
}
inline bool rtfExportOption_IncludeFlashFiles(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_IncludeFlashFiles");
}
// Separate from the sound key below. The panel's box titled "Attached sounds and videos as links"
// writes the sound key and leaves this one alone.
inline bool rtfExportOption_IncludeVideoFiles(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_IncludeVideoFiles");
}
inline bool rtfExportOption_IncludeSoundFiles(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_IncludeSoundFiles");
}
inline bool rtfExportOption_IncludeButtons(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_IncludeButtons");
}
inline bool rtfExportOption_IncludeHyperlinks(const QVariantMap &o)
{
    return optionBool(o, "RTFExport_IncludeHyperlinks");
}
// 1 as a link, 2 embedded.
inline int rtfExportOption_PictureExportMethod(const QVariantMap &o)
{
    return optionInt(o, "RTFExport_PictureExportMethod");
}

// Export templates ----------------------------------------------------------------------

// The template entries of the bundle's "OfficeExport.plist", read once; the
// first of each list is the default template.
const QVariantList &wordExportTemplates();
const QVariantList &powerPointExportTemplates();
// The index of the first entry with that "FileName", else -1.
qsizetype indexOfExportTemplateByFileName(const QVariantList &templates, const QString &fileName);
// This name identifies a template throughout: the panel attaches it to each browser item, stores
// it in the set as the template file, and looks for it again to restore the selection.
QString exportTemplate_FileName(const QVariant &entry);
QString exportTemplate_TemplateName(const QVariant &entry);
QString exportTemplate_PreviewImageFileName(const QVariant &entry);
// The file type a Word export with that template writes: "docm" for a
// template with macros, else "docx"; a set that names no template stands
// for the first of the templates.
QString wordFileTypeForTemplate(
    const QString &templateFile, const QVariantList &templates = wordExportTemplates());

} // namespace KPExportOptions
