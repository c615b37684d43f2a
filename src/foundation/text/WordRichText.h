#pragma once

#include "platform/AttributedString.h"

#include <QByteArray>

// Rich text as a Word document of one part: the text goes through Word RTF
// and the core's conversion of RTF into WordprocessingML paragraphs, whose
// main part is wrapped into a complete .docx package. Pictures of the text
// are left out (the package holds no media part).
//
//     const QByteArray docx = WordRichText::wordParagraphsFromAttributtedString(note);
//
// Empty when the text cannot be converted.
namespace WordRichText {

QByteArray wordParagraphsFromAttributtedString(const platform::AttributedString &text);

} // namespace WordRichText
