#pragma once

#include "platform/AttributedString.h"

#include <QString>
#include <functional>

namespace platform {
class XMLElement;
}

// Rich text to and from DrawingML text paragraphs ("a:p" with runs "a:r",
// their properties "a:rPr" and text "a:t"), as slides and shapes hold them.
//
// Links live in the relationships of the package part that holds the text,
// which this code does not know: the writer asks `makeLink` for the id of a
// new hyperlink relationship to a target, the reader asks `resolveLink` for
// the target of an id. Without one, links are neither written nor read.
//
// Underlines keep the text system's style values (pattern in the high byte,
// thickness in the low bits), which any non-zero reader takes as underlined.
namespace DrawingMLText {

using LinkMaker = std::function<QString(const QString &target)>;
using LinkResolver = std::function<QString(const QString &relationshipID)>;

// One "a:p" per paragraph appended to parent (a "p:txBody"); paragraphs end
// at a line feed, a carriage return, CR LF or U+2029.
void appendParagraphs(const QString &text, platform::XMLElement &parent);
void appendParagraphs(const platform::AttributedString &text, platform::XMLElement &parent,
    const LinkMaker &makeLink = {});

// Appends the paragraph and "\n"; a bulleted one starts with a tab, its
// marker and a tab, and the whole paragraph carries a list paragraph style.
void appendParagraph(const platform::XMLElement &paragraph, platform::AttributedString &output,
    const LinkResolver &resolveLink = {});
// Every direct "a:p" child of element, read in order.
platform::AttributedString paragraphsToText(
    const platform::XMLElement &element, const LinkResolver &resolveLink = {});
// The text of every direct "a:p" child, joined with "\n".
QString paragraphsToString(const platform::XMLElement &element);

// The "u" value for an underline style and back; "none" and 0 for the rest.
QString underlineName(int style);
int underlineStyle(const QString &name);

// The marker the text system shows for a circle-bulleted list item.
inline constexpr QChar circleBullet = QChar(0x25E6);

// A bullet character as a reader shows it: a symbol font's character (a
// private-use code point, or any character of a font such as Wingdings or
// Symbol) means nothing in another font and reads as a plain bullet "•".
QString readableBullet(const QString &character, const QString &typeface);

} // namespace DrawingMLText
