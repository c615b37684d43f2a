#pragma once

#include <QByteArray>
#include <QString>
#include <QStringConverter>

namespace platform {
class AttributedString;
}

// Rich text written as HTML: for the HTML form of text notes and the notes
// of published web sites.
//
// The writer emits no style element (formatting goes into the elements'
// own style attributes), indents nested elements by two spaces, writes
// XHTML only when asked, and under strict rules none of the elements that
// HTML 4 deprecates (U, S, STRIKE, FONT, CENTER …): underlining and
// striking then become CSS text decorations.
namespace HTMLConverter {

// The whole HTML document in the encoding; characters the encoding cannot
// hold are written as character references.
QByteArray htmlWithEncoding(const platform::AttributedString &text,
    QStringConverter::Encoding encoding, bool useXHTML, bool useStrictRules);

// The text between "<body>" and "</body>" of that document.
QString htmlStringWithEncoding(const platform::AttributedString &text,
    QStringConverter::Encoding encoding, bool useXHTML, bool useStrictRules);

} // namespace HTMLConverter
