#pragma once

#include "platform/AttributedString.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <functional>

class KPBranchNode;
class KPDocumentNode;
class KPWindowController;

namespace platform {
struct Error;
}

// A branch and its sub-branches as one rich text: the title, the map's
// picture, then every branch in tree order as a numbered heading with its
// picture, notes, links, linked floating objects, comment and "See section"
// lines for its connections. What goes in follows the document's "export.rtf"
// option set.
//
//     const auto text = KPRTFExport::attributedStringForWindowController(
//         controller, branch, {}, resourcesFolder);
//     KPRTFExport::writeToPath(text, path, KPRTFExport::OutputWordRTF, &error);
//
// Pictures travel as attachments named "image<n>.png", the map's and the
// notes' alike, numbered from 1 in each export. Embedded ("local:")
// attachments are copied into the resources folder under names no file there
// has yet. Main thread only.
class KPRTFExport
{
public:
    // "RTFExport_OutputFormat": a folder with "TXT.rtf" and the pictures as
    // files, or one self-contained RTF file.
    enum OutputFormat { OutputRTFD = 0, OutputWordRTF = 1 };

    // The document's stored RTF set, filled from the defaults when empty.
    static QVariantMap &exportOptionsForWindowController(KPWindowController *controller);

    // The map picture at the top of the text: JPEG bytes of at most 2048
    // pixels a side, empty when none can be made. Installed at start-up by
    // whoever draws map previews; unset, the text has no map picture.
    using MapPreviewSource = std::function<QByteArray(KPWindowController *controller)>;
    static void setMapPreviewSource(MapPreviewSource source);

    // The text of the branch with the window's stored RTF set (`exportOptions`
    // is not read). Without a resources folder (empty) embedded attachments
    // keep their "local:" targets.
    static platform::AttributedString attributedStringForWindowController(
        KPWindowController *controller, KPBranchNode *branchToExport,
        const QVariantMap &exportOptions, const QString &externalResourcesPath);
    // The same for a branch of a document, with the options given and the
    // map picture as JPEG (or no) bytes.
    static platform::AttributedString attributedStringForBranch(KPBranchNode &branchToExport,
        const QVariantMap &exportOptions, const QString &externalResourcesPath,
        const QByteArray &mapPicture = {});

    // Writes the text to the path in the format. A failed write leaves what
    // was at the path as it was and fills outError.
    static bool writeToPath(const platform::AttributedString &text, const QString &path,
        int outputFormat, platform::Error *outError = nullptr);
    // The RTF of an RTF package: attachments as "NeXTGraphic" references to
    // files of their names beside it.
    static QByteArray rtfdTextFromAttributedString(const platform::AttributedString &text);

    // The paragraph end every part of the text closes with.
    static platform::AttributedString endParagraphString();
};
