/*
 * Turns attributed text into an HTML document paragraph by paragraph, then encodes it as bytes.
 * The writer searches the string for paragraph breaks; each stretch between them becomes a p
 * element styled by its first character, and the runs that overlap it become nested inline
 * elements around escaped text. The encoding, XHTML and strict settings are fixed when the writer
 * is built and steer the doctype, the ending of empty elements, the character references and the
 * way underlining is written. The body-only form is cut out of the finished document, so both
 * forms carry the same markup.
 */
#include "foundation/text/HTMLConverter.h"

#include "platform/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>

using platform::AttributedString;

namespace HTMLConverter {

namespace {
    namespace htmlwriterdetail {

        constexpr QLatin1StringView indent("  ");

        // QChar::LineSeparator is deliberately absent here: it stays inside its paragraph and
        // becomes a br element in escapedText().
        bool isParagraphBreak(QChar c)
        {
            return c == u'\n' || c == QChar::ParagraphSeparator;
        }

        // Six significant digits without trailing zeros: 12.0 gives "12pt", 12.5 gives "12.5pt".
        QString points(qreal value)
        {
            return QString::number(value, 'g', 6) + u"pt";
        }

        // Opaque colours use "#rrggbb", which has no room for alpha. For others alpha runs from 0
        // to 1 with three digits: red with alpha 128 gives "rgba(255, 0, 0, 0.502)".
        QString cssColor(const QColor &color)
        {
            if (color.alpha() == 255)
                return color.name(QColor::HexRgb);
            return QStringLiteral("rgba(%1, %2, %3, %4)")
                .arg(color.red())
                .arg(color.green())
                .arg(color.blue())
                .arg(QString::number(color.alphaF(), 'g', 3));
        }

        // Holds settings but no state of the text being written. The one thing carried from run to
        // run, afterSpace, lives in paragraph() and is passed down by reference.
        class Writer
        {
        public:
            Writer(QStringConverter::Encoding encoding, bool xhtml, bool strict)
                : _encoding(encoding)
                , _xhtml(xhtml)
                , _strict(strict)
            {
            }

            QString document(const AttributedString &text) const
            {
                QString html = doctype() + u'\n';
                html += _xhtml ? QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">\n")
                               : QStringLiteral("<html>\n");
                html += QStringLiteral("<head>\n");
                html += indent + QStringLiteral("<meta http-equiv=\"Content-Type\" ")
                    + QStringLiteral("content=\"text/html; charset=%1\"")
                          .arg(QLatin1StringView(charsetName()))
                    + emptyElementEnd() + u'\n';
                html += indent + QStringLiteral("<title></title>\n");
                html += QStringLiteral("</head>\n<body>\n");
                const QString &string = text.string();
                qsizetype start = 0;
                // Goes one step past the last character so that text without a final break still
                // gets its last paragraph.
                for (qsizetype i = 0; i <= string.size(); ++i) {
                    if (i < string.size() && !isParagraphBreak(string.at(i)))
                        continue;
                    // A break closes a paragraph even if it is empty; the end of the string does
                    // so only when characters are left. "a\n\nb" gives a, an empty paragraph and
                    // b, while "a\n" gives just a, and empty text gives none.
                    if (i < string.size() || start < i)
                        html += indent + paragraph(text, start, i) + u'\n';
                    start = i + 1;
                }
                html += QStringLiteral("</body>\n</html>\n");
                return html;
            }

        private:
            // Has to agree with span(): the transitional types permit the u and s elements, the
            // strict ones do not.
            QString doctype() const
            {
                if (_xhtml)
                    return _strict ? QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
                                                    "Strict//EN\" \"http://www.w3.org/TR/xhtml1/"
                                                    "DTD/xhtml1-strict.dtd\">")
                                   : QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
                                                    "Transitional//EN\" \"http://www.w3.org/TR/"
                                                    "xhtml1/DTD/xhtml1-transitional.dtd\">");
                return _strict
                    ? QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                                     "\"http://www.w3.org/TR/html4/strict.dtd\">")
                    : QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 "
                                     "Transitional//EN\" \"http://www.w3.org/TR/html4/"
                                     "loose.dtd\">");
            }

            // System has no fixed charset name, so the document is labelled UTF-8. canEncode()
            // goes with this by turning all text beyond ASCII into references.
            const char *charsetName() const
            {
                if (_encoding == QStringConverter::System)
                    return "UTF-8";
                return QStringConverter::nameForEncoding(_encoding);
            }

            QString emptyElementEnd() const
            {
                return _xhtml ? QStringLiteral(" />") : QStringLiteral(">");
            }

            // Chooses between a character and its numeric reference. In Latin-1, U+00E9 is written
            // directly, while the euro sign, U+20AC, exceeds 0xFF and becomes "&#8364;".
            bool canEncode(char32_t code) const
            {
                switch (_encoding) {
                case QStringConverter::Latin1:
                    return code <= 0xFF;
                case QStringConverter::System:
                    return code <= 0x7F;
                default:
                    return true;
                }
            }

            static QString escapedAttribute(const QString &value) { return value.toHtmlEscaped(); }

            // The end is exclusive: it is the index of the break or the size of the string.
            QString paragraph(const AttributedString &text, qsizetype start, qsizetype end) const
            {
                QString html = QStringLiteral("<p");
                // The first character decides the style of the whole paragraph; in an empty one
                // that character is the break itself.
                if (start < text.length())
                    html += paragraphStyle(text.attributesAtIndex(start));
                html += u'>';
                // Browsers collapse a p element without content, so the br keeps the empty line
                // visible.
                if (start == end)
                    html += QStringLiteral("<br") + emptyElementEnd();
                // Starts as true because HTML drops plain spaces at the start of a block; a
                // leading space thus becomes "&nbsp;".
                bool afterSpace = true;
                // Run locations count from the start of the whole text, and a run may cross
                // breaks, so it is clipped to this paragraph. A run at 2 of length 10 and a
                // paragraph from 5 to 9 give 5 to 9; without overlap, from is not below to.
                for (const AttributedString::Run &run : text.runs()) {
                    const qsizetype from = std::max(start, run.location);
                    const qsizetype to = std::min(end, run.location + run.length);
                    if (from < to)
                        html
                            += span(text.string().mid(from, to - from), run.attributes, afterSpace);
                }
                return html + QStringLiteral("</p>");
            }

            QString paragraphStyle(const AttributedString::Attributes &attributes) const
            {
                const QVariant value = attributes.value(AttributedString::Paragraph);
                // An absent attribute is an invalid QVariant, which does not convert, so the
                // paragraph gets no style attribute.
                if (!value.canConvert<platform::ParagraphStyle>())
                    return {};
                const auto style = value.value<platform::ParagraphStyle>();
                QStringList css;
                if (style.alignment & Qt::AlignHCenter)
                    css << QStringLiteral("text-align: center");
                else if (style.alignment & Qt::AlignRight)
                    css << QStringLiteral("text-align: right");
                else if (style.alignment & Qt::AlignJustify)
                    css << QStringLiteral("text-align: justify");
                if (style.headIndent != 0)
                    css << QStringLiteral("margin-left: ") + points(style.headIndent);
                // CSS adds text-indent to the margin, so the difference is written. A headIndent
                // of 18 and a firstLineHeadIndent of 0 give "margin-left: 18pt" and "text-indent:
                // -18pt", a hanging indent.
                if (style.firstLineHeadIndent != style.headIndent)
                    css << QStringLiteral("text-indent: ")
                            + points(style.firstLineHeadIndent - style.headIndent);
                if (style.paragraphSpacingBefore != 0)
                    css << QStringLiteral("margin-top: ") + points(style.paragraphSpacingBefore);
                if (style.paragraphSpacing != 0)
                    css << QStringLiteral("margin-bottom: ") + points(style.paragraphSpacing);
                return styleAttribute(css);
            }

            static QString styleAttribute(const QStringList &css)
            {
                if (css.isEmpty())
                    return {};
                return QStringLiteral(" style=\"") + escapedAttribute(css.join(u"; "))
                    + QStringLiteral("\"");
            }

            // Wraps one run in its elements, outermost first: a, span, b, i, then u and s outside
            // strict mode. afterSpace is both read and updated.
            QString span(const QString &string, const AttributedString::Attributes &attributes,
                bool &afterSpace) const
            {
                QStringList open;
                QStringList close;
                // Closing tags are prepended, so elements close in reverse order and nest
                // properly.
                const auto wrap = [&](const QString &tag, const QString &attribute = {}) {
                    open << u'<' + tag + attribute + u'>';
                    close.prepend(QStringLiteral("</") + tag + u'>');
                };
                // A QUrl is written percent-encoded; a link kept as text goes out as it stands,
                // apart from HTML escaping.
                if (const QVariant link = attributes.value(AttributedString::Link);
                    link.isValid()) {
                    const QString href = link.typeId() == QMetaType::QUrl
                        ? link.toUrl().toString(QUrl::FullyEncoded)
                        : link.toString();
                    wrap(QStringLiteral("a"),
                        QStringLiteral(" href=\"") + escapedAttribute(href) + u'"');
                }
                QStringList css;
                const bool underline = attributes.value(AttributedString::Underline).toInt() != 0;
                const bool strike = attributes.value(AttributedString::Strikethrough).toInt() != 0;
                QFont font;
                const bool hasFont = attributes.contains(AttributedString::Font);
                if (hasFont) {
                    font = attributes.value(AttributedString::Font).value<QFont>();
                    if (AttributedString::namesFamily(font) && !font.family().isEmpty())
                        css << QStringLiteral("font-family: '%1'").arg(font.family());
                    // pointSizeF() is -1 for a font sized in pixels; such a font gets no
                    // font-size.
                    if (AttributedString::namesSize(font) && font.pointSizeF() > 0)
                        css << QStringLiteral("font-size: ") + points(font.pointSizeF());
                }
                if (const QVariant color = attributes.value(AttributedString::ForegroundColor);
                    color.isValid())
                    css << QStringLiteral("color: ") + cssColor(color.value<QColor>());
                if (const QVariant color = attributes.value(AttributedString::BackgroundColor);
                    color.isValid())
                    css << QStringLiteral("background-color: ") + cssColor(color.value<QColor>());
                // Must run before the span is opened, as it adds to the same list. Both values
                // share one declaration because a second text-decoration would override the first.
                if (_strict && (underline || strike)) {
                    QStringList decorations;
                    if (underline)
                        decorations << QStringLiteral("underline");
                    if (strike)
                        decorations << QStringLiteral("line-through");
                    css << QStringLiteral("text-decoration: ") + decorations.join(u' ');
                }
                if (!css.isEmpty())
                    wrap(QStringLiteral("span"), styleAttribute(css));
                // Strict HTML 4 still allows b and i, so these do not depend on _strict.
                if (hasFont && font.bold())
                    wrap(QStringLiteral("b"));
                if (hasFont && font.italic())
                    wrap(QStringLiteral("i"));
                if (!_strict && underline)
                    wrap(QStringLiteral("u"));
                if (!_strict && strike)
                    wrap(QStringLiteral("s"));
                return open.join(QString()) + escapedText(string, afterSpace)
                    + close.join(QString());
            }

            // Runs of spaces survive as non-breaking spaces after the first.
            QString escapedText(const QString &string, bool &afterSpace) const
            {
                QString html;
                // UCS-4 joins surrogate pairs, so U+1F600 in Latin-1 becomes the single reference
                // "&#128512;".
                const auto codes = string.toUcs4();
                for (const char32_t code : codes) {
                    const bool space = code == u' ';
                    if (space && afterSpace)
                        html += QStringLiteral("&nbsp;");
                    else if (code == u'&')
                        html += QStringLiteral("&amp;");
                    else if (code == u'<')
                        html += QStringLiteral("&lt;");
                    else if (code == u'>')
                        html += QStringLiteral("&gt;");
                    else if (code == QChar::LineSeparator)
                        html += QStringLiteral("<br") + emptyElementEnd();
                    else if (!canEncode(code))
                        html += QStringLiteral("&#%1;").arg(uint(code));
                    else
                        html += QString::fromUcs4(&code, 1);
                    // Stays true after "&nbsp;" too: three spaces between words give one plain
                    // space and two "&nbsp;". As the flag outlives the run, spaces split by a
                    // change of formatting are kept as well.
                    afterSpace = space || code == QChar::LineSeparator;
                }
                return html;
            }

            QStringConverter::Encoding _encoding;
            bool _xhtml;
            bool _strict;
        };

    } // namespace htmlwriterdetail
} // namespace

QByteArray htmlWithEncoding(const AttributedString &text, QStringConverter::Encoding encoding,
    bool useXHTML, bool useStrictRules)
{
    const htmlwriterdetail::Writer writer(encoding, useXHTML, useStrictRules);
    QStringEncoder encoder(encoding);
    return encoder.encode(writer.document(text));
}

QString htmlStringWithEncoding(const AttributedString &text, QStringConverter::Encoding encoding,
    bool useXHTML, bool useStrictRules)
{
    QStringDecoder decoder(encoding);
    const QString html = decoder.decode(htmlWithEncoding(text, encoding, useXHTML, useStrictRules));
    // Text cannot produce a false match, since escapedText() writes "<" as "&lt;". The result
    // keeps the line break after the opening tag; for empty text it is just that line break.
    const QLatin1StringView bodyStart("<body>");
    const qsizetype start = html.indexOf(bodyStart);
    const qsizetype end = html.indexOf(QLatin1StringView("</body>"), start);
    if (start < 0 || end < 0)
        return {};
    return html.mid(start + bodyStart.size(), end - start - bodyStart.size());
}

} // namespace HTMLConverter
