#pragma once

#include "platform/AttributedString.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

class QImage;

namespace platform {
struct Error;
struct RTFFieldCodec;
} // namespace platform

// Text notes as Word RTF: one self-contained RTF stream with pictures as PNG
// picture groups and citation links as Word CITATION fields, the form the
// package stores and Word reads.
//
//     const QByteArray rtf = WordRTFConverter::wordRTFWithDocumentAttributes(note);
//     const auto again = WordRTFConverter::attributedStringFromWordRTFData(rtf);
//
// A citation field reads "CITATION <source id> \p <info>"; a source id or
// info holding anything but letters, digits and hyphens is quoted, so any
// id survives. It is locked (Word does not refresh it) unless the user
// setting "KPDisableCitationRTFLock" was on when first asked. A citation read
// back has its source id and info but no citation id; a field that is no
// citation, or one without a source id, keeps its visible text.
namespace WordRTFConverter {

QByteArray wordRTFWithDocumentAttributes(const platform::AttributedString &text);
// Empty, with outError filled, for data that holds no text at all.
platform::AttributedString attributedStringFromWordRTFData(
    const QByteArray &rtf, platform::Error *outError = nullptr);

// How citation links travel as fields; shared with other writers of RTF.
const platform::RTFFieldCodec &citationFieldCodec();

QString hexStringWithData(const QByteArray &data);
// Digits other than 0-9, a-f and A-F are skipped; none for an odd count.
std::optional<QByteArray> dataFromHexString(const QString &text);

// The picture group of the image at a size in twips; an empty size takes
// the image's own (a pixel counts as a point). Empty for a null image.
QByteArray WordRTFTagForImage(const QImage &image, QSize twips = {});

// Notes of older versions link pictures through INCLUDEPICTURE fields: the
// field naming the path (in any case) becomes the embedded picture, at the
// size the field gives in twips (1000 when it gives none). Line breaks are
// dropped from the text. The RTF unchanged when the path is empty, the
// image null or no such field is found.
QByteArray replaceIncludePathWithWordImage(
    const QByteArray &rtf, const QString &path, const QImage &image);

} // namespace WordRTFConverter
