#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <memory>

class QTextDocument;

namespace platform {

// How a paragraph is laid out; the value of AttributedString::ParagraphStyle.
// Indents and spacings are in points.
struct ParagraphStyle
{
    Qt::Alignment alignment = Qt::AlignLeft;
    qreal firstLineHeadIndent = 0;
    qreal headIndent = 0;
    qreal tailIndent = 0;
    qreal paragraphSpacingBefore = 0;
    qreal paragraphSpacing = 0;
    // Tab stops from the paragraph's start, in points, ascending.
    QList<qreal> tabStops;
    // A list item: the marker (a QTextListFormat::Style, 0 for none) and the
    // nesting level from 1.
    int listStyle = 0;
    int listLevel = 0;
    // A paragraph in a table cell: the table's number in the text from 1 (0
    // outside tables), the cell's row and column from 0 and the table's size.
    // Paragraphs of one cell follow each other, cells go row by row.
    int table = 0;
    int tableRow = 0;
    int tableColumn = 0;
    int tableRows = 0;
    int tableColumns = 0;

    bool isInTable() const { return table > 0; }
    bool isListItem() const { return listStyle != 0; }

    friend bool operator==(const ParagraphStyle &, const ParagraphStyle &) = default;
};

// A picture inside rich text: the file it came from or goes to, by name,
// and that file's bytes. It stands on one U+FFFC character of the text.
struct TextAttachment
{
    QString fileName;
    QByteArray contents;
    // The size the picture is shown at, in twips (a twentieth of a point);
    // empty: the picture's own size, a pixel to a point.
    QSize twips;

    friend bool operator==(const TextAttachment &, const TextAttachment &) = default;
};

// Rich text: a text and runs of attributes covering it without gaps. Each
// run maps attribute names to values:
//
//     name              value
//     Font              QFont (family, point size, bold, italic); a font
//                       that names no family or size (see namesFamily)
//                       shows in those of the text around it
//     ForegroundColor   QColor
//     BackgroundColor   QColor
//     Underline         int, 0 none, 1 single
//     Strikethrough     int, 0 none, 1 single
//     Link              QUrl or QString
//     Superscript       int, above 0 raised, below 0 lowered
//     Paragraph         ParagraphStyle (read from a paragraph's first character)
//     Attachment        TextAttachment, on an AttachmentCharacter
//
// Paragraphs end at "\n" or U+2029; U+2028 breaks a line inside one.
// Adjacent runs with equal attributes are kept as one.
class AttributedString
{
public:
    using Attributes = QVariantMap;

    static const QString Font;
    static const QString ForegroundColor;
    static const QString BackgroundColor;
    static const QString Underline;
    static const QString Strikethrough;
    static const QString Superscript;
    static const QString Link;
    static const QString Paragraph;
    static const QString Attachment;
    static constexpr QChar AttachmentCharacter = QChar(0xFFFC);

    struct Run
    {
        qsizetype location = 0;
        qsizetype length = 0;
        Attributes attributes;

        friend bool operator==(const Run &, const Run &) = default;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text, const Attributes &attributes = {});

    // Whether a run's font was given a family or a size of its own; a font
    // made bold or italic alone was not, and a writer leaves them to the
    // text around it rather than write the application's font.
    static bool namesFamily(const QFont &font);
    static bool namesSize(const QFont &font);

    const QString &string() const { return _string; }
    qsizetype length() const { return _string.size(); }
    bool isEmpty() const { return _string.isEmpty(); }

    // The runs in text order; none for the empty text.
    const QList<Run> &runs() const { return _runs; }
    // The attributes of the character at `index` (0 <= index < length()).
    Attributes attributesAtIndex(qsizetype index) const;

    void append(const QString &text, const Attributes &attributes = {});
    void append(const AttributedString &other);

    // The part of the text in a range, with its attributes.
    AttributedString attributedSubstring(qsizetype location, qsizetype length) const;
    // The range must lie inside the text; insertion may be at its end.
    void deleteCharacters(qsizetype location, qsizetype length);
    void insert(const AttributedString &text, qsizetype location);

    // Replace, add to or remove from the attributes of a range of the text.
    void setAttributes(const Attributes &attributes, qsizetype location, qsizetype length);
    void addAttribute(
        const QString &name, const QVariant &value, qsizetype location, qsizetype length);
    void removeAttribute(const QString &name, qsizetype location, qsizetype length);

    // A document of the text, one block per paragraph; lists become text
    // lists, table paragraphs table cells and attachments pictures, held as
    // the document's image resources.
    std::unique_ptr<QTextDocument> toTextDocument() const;
    // The same into an empty document of the caller's.
    void fillTextDocument(QTextDocument &document) const;
    static AttributedString fromTextDocument(const QTextDocument &document);

    friend bool operator==(const AttributedString &, const AttributedString &) = default;

private:
    // Splits the run that holds `position` so that a run starts there;
    // answers that run's index.
    qsizetype splitAt(qsizetype position);
    void mergeRuns();
    template <typename Change>
    void changeRange(qsizetype location, qsizetype length, Change change);

    QString _string;
    QList<Run> _runs;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::ParagraphStyle)
Q_DECLARE_METATYPE(platform::TextAttachment)
