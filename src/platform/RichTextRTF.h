#pragma once

#include "platform/AttributedString.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

struct Error;

// A field of RTF as this layer writes it: the instruction text (as the user
// would read it, unescaped) and whether Word must not refresh its result.
struct RTFField
{
    QString instruction;
    bool locked = false;
};

// How links other than plain hyperlinks travel as RTF fields. Reading asks
// linkForInstruction for every field that is no HYPERLINK; an invalid answer
// keeps only the field's visible text. Writing asks fieldForLink for every
// link; no answer writes the link as a HYPERLINK field, an answer without
// instruction only the link's text.
struct RTFFieldCodec
{
    std::function<QVariant(const QString &instruction)> linkForInstruction;
    std::function<std::optional<RTFField>(const QVariant &link)> fieldForLink;
};

// Rich text to RTF and back through the core library's RTF reader and
// writer, the one RTF engine of the code base:
//
//     const QByteArray rtf = RichTextRTF::rtfFromAttributedString(note);
//     const AttributedString again = RichTextRTF::attributedStringFromRTF(rtf);
//
// Fonts, colours, underline, strike-through, paragraph alignment, indents
// and spacing, links and pictures survive. Pictures are written as PNG
// picture groups; any picture the image decoders read comes back as an
// attachment "Picture<n>.png" holding PNG bytes, others are left out.
// Safe on any thread that may use QImage.
class RichTextRTF
{
public:
    // Empty, with outError filled, for data the reader refuses.
    static AttributedString attributedStringFromRTF(
        const QByteArray &rtf, const RTFFieldCodec &codec = {}, Error *outError = nullptr);
    // A Windows-1252 RTF document; characters beyond it are written as \u.
    static QByteArray rtfFromAttributedString(
        const AttributedString &text, const RTFFieldCodec &codec = {});

    // The picture group of PNG bytes at a size in twips; empty for bytes
    // that are not a picture. An empty size takes the picture's own size
    // (a pixel counts as a point, 20 twips).
    static QByteArray pictureGroupForImageData(const QByteArray &imageData, QSize twips = {});
    // The instruction's words: quoted words lose their quotes, and a
    // backslash inside quotes takes the next character literally.
    static QStringList fieldArguments(const QString &instruction);
    // A word as a field argument: quoted when it holds anything but letters,
    // digits and hyphens.
    static QString quotedFieldArgument(const QString &word);
};

} // namespace platform
