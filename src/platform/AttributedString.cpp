/*
 * Keeps a string with a list of attribute runs that tile it, edits ranges of it, and converts it
 * to and from a QTextDocument. Both append overloads extend the last run when attributes match;
 * cutting, deleting and inserting are built from attributedSubstring and append, so they inherit
 * that merging. Attribute changes go through changeRange, which splits runs at the range's ends,
 * edits those between and merges again. Going out, fillTextDocument writes paragraph by paragraph
 * through blockFormat, charFormat and imageFormat; coming back, fromTextDocument walks blocks and
 * fragments and maps their formats to attributes again.
 */
#include "platform/AttributedString.h"

#include "platform/Assertion.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <optional>

namespace platform {

// The keys of a run's attribute map. An absent key reads as an invalid QVariant, whose toInt() is
// 0, so charFormat treats a missing Underline like one set to 0.
const QString AttributedString::Font = QStringLiteral("Font");
const QString AttributedString::ForegroundColor = QStringLiteral("ForegroundColor");
const QString AttributedString::BackgroundColor = QStringLiteral("BackgroundColor");
const QString AttributedString::Underline = QStringLiteral("Underline");
const QString AttributedString::Strikethrough = QStringLiteral("Strikethrough");
const QString AttributedString::Superscript = QStringLiteral("Superscript");
const QString AttributedString::Link = QStringLiteral("Link");
const QString AttributedString::Paragraph = QStringLiteral("Paragraph");
const QString AttributedString::Attachment = QStringLiteral("Attachment");

namespace {
    namespace attributeddetail {

        // Either character ends a paragraph on the way into a document; fromTextDocument writes
        // "\n" alone, so a U+2029 comes back as "\n".
        bool isParagraphBreak(QChar c)
        {
            return c == u'\n' || c == QChar::ParagraphSeparator;
        }

        // Sets only the properties that the attributes name, so whatever is unset falls to the
        // document's defaults. attributes() is the reverse mapping: a property added to one needs
        // its counterpart in the other to survive a round trip.
        QTextCharFormat charFormat(const AttributedString::Attributes &attributes)
        {
            QTextCharFormat format;
            if (const QVariant font = attributes.value(AttributedString::Font); font.isValid()) {
                const QFont f = font.value<QFont>();
                if (AttributedString::namesFamily(f))
                    format.setFontFamilies(QStringList { f.family() });
                // A font sized in pixels counts as naming a size, but its pointSizeF() is -1,
                // which is no point size to write.
                if (AttributedString::namesSize(f) && f.pointSizeF() > 0)
                    format.setFontPointSize(f.pointSizeF());
                format.setFontWeight(f.weight());
                format.setFontItalic(f.italic());
            }
            if (const QVariant color = attributes.value(AttributedString::ForegroundColor);
                color.isValid())
                format.setForeground(color.value<QColor>());
            if (const QVariant color = attributes.value(AttributedString::BackgroundColor);
                color.isValid())
                format.setBackground(color.value<QColor>());
            if (attributes.value(AttributedString::Underline).toInt() != 0)
                format.setFontUnderline(true);
            if (attributes.value(AttributedString::Strikethrough).toInt() != 0)
                format.setFontStrikeOut(true);
            // Only the sign counts: 2 raises the text just as 1 does, and attributes() reads both
            // back as 1.
            if (const int script = attributes.value(AttributedString::Superscript).toInt())
                format.setVerticalAlignment(script > 0 ? QTextCharFormat::AlignSuperScript
                                                       : QTextCharFormat::AlignSubScript);
            if (const QVariant link = attributes.value(AttributedString::Link); link.isValid()) {
                format.setAnchor(true);
                format.setAnchorHref(link.typeId() == QMetaType::QUrl
                        ? link.toUrl().toString(QUrl::FullyEncoded)
                        : link.toString());
            }
            return format;
        }

        AttributedString::Attributes attributes(const QTextCharFormat &format)
        {
            AttributedString::Attributes result;
            if (format.hasProperty(QTextFormat::FontFamilies)
                || format.hasProperty(QTextFormat::FontPointSize)
                || format.hasProperty(QTextFormat::FontWeight)
                || format.hasProperty(QTextFormat::FontItalic)) {
                // A default QFont has an empty resolve mask, and only the setters called here add
                // to it. A format with bold alone therefore gives a font for which namesFamily and
                // namesSize stay false.
                QFont font;
                const QStringList families = format.fontFamilies().toStringList();
                if (!families.isEmpty())
                    font.setFamily(families.constFirst());
                if (format.hasProperty(QTextFormat::FontPointSize))
                    font.setPointSizeF(format.fontPointSize());
                font.setWeight(QFont::Weight(format.fontWeight()));
                font.setItalic(format.fontItalic());
                result.insert(AttributedString::Font, font);
            }
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                result.insert(AttributedString::ForegroundColor, format.foreground().color());
            if (format.hasProperty(QTextFormat::BackgroundBrush))
                result.insert(AttributedString::BackgroundColor, format.background().color());
            if (format.fontUnderline())
                result.insert(AttributedString::Underline, 1);
            if (format.fontStrikeOut())
                result.insert(AttributedString::Strikethrough, 1);
            if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                result.insert(AttributedString::Superscript, 1);
            else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
                result.insert(AttributedString::Superscript, -1);
            // Citation links stay text, as their source id is no host name.
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                const QString href = format.anchorHref();
                result.insert(AttributedString::Link,
                    href.startsWith(QLatin1String("citation:"), Qt::CaseInsensitive)
                        ? QVariant(href)
                        : QVariant(QUrl(href)));
            }
            return result;
        }

        // Without a ParagraphStyle among the attributes the format stays empty. List and table
        // fields are not handled here, as fillTextDocument builds those structures itself.
        QTextBlockFormat blockFormat(const AttributedString::Attributes &attributes)
        {
            QTextBlockFormat format;
            const QVariant value = attributes.value(AttributedString::Paragraph);
            if (!value.canConvert<ParagraphStyle>())
                return format;
            const auto style = value.value<ParagraphStyle>();
            format.setAlignment(style.alignment);
            format.setLeftMargin(style.headIndent);
            // Qt measures the first line from the left margin, while ParagraphStyle measures both
            // indents from the same edge. A headIndent of 36 with a firstLineHeadIndent of 18
            // gives margin 36 and text indent -18, a hanging first line.
            format.setTextIndent(style.firstLineHeadIndent - style.headIndent);
            format.setTopMargin(style.paragraphSpacingBefore);
            format.setBottomMargin(style.paragraphSpacing);
            if (!style.tabStops.isEmpty()) {
                QList<QTextOption::Tab> tabs;
                for (const qreal stop : style.tabStops)
                    tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
                format.setTabPositions(tabs);
            }
            return format;
        }

        // A missing Paragraph yields a default ParagraphStyle, in no table and no list, so callers
        // need no separate check.
        ParagraphStyle paragraphStyle(const AttributedString::Attributes &attributes)
        {
            return attributes.value(AttributedString::Paragraph).value<ParagraphStyle>();
        }

        // The attachment of a picture is kept on its image format, so that
        // its file name and bytes come back as they went in.
        constexpr int attachmentProperty = QTextFormat::UserProperty + 0x4B50;

        QTextImageFormat imageFormat(
            const AttributedString::Attributes &attributes, QTextDocument &document)
        {
            QTextImageFormat format;
            // Merging adds colours, link and the like while the format keeps its image object
            // type.
            format.merge(charFormat(attributes));
            const auto attachment
                = attributes.value(AttributedString::Attachment).value<TextAttachment>();
            QImage image;
            image.loadFromData(attachment.contents);
            // Named by its bytes, so that pictures put together from several
            // texts never share a name.
            const QString digest = QString::fromLatin1(
                QCryptographicHash::hash(attachment.contents, QCryptographicHash::Md5).toHex());
            const QString name
                = QStringLiteral("attachment:%1/%2").arg(digest, attachment.fileName);
            format.setName(name);
            document.addResource(QTextDocument::ImageResource, QUrl(name), image);
            // QSize counts as empty when either side is zero or less; no size is set then and the
            // picture shows at its own. Otherwise 1440 by 720 twips become 72 by 36.
            if (!attachment.twips.isEmpty()) {
                format.setWidth(attachment.twips.width() / 20.0);
                format.setHeight(attachment.twips.height() / 20.0);
            }
            // Carrying the whole attachment lets attachmentOf return the given bytes without
            // encoding the picture again, even when they could not be decoded as an image above.
            format.setProperty(attachmentProperty, QVariant::fromValue(attachment));
            return format;
        }

        // The picture of an image format: the attachment it came with, else the
        // image the document holds under its name (never loaded from outside:
        // the document's own resource loading decides that).
        std::optional<TextAttachment> attachmentOf(
            const QTextImageFormat &format, const QTextDocument &document)
        {
            const QVariant kept = format.property(attachmentProperty);
            if (kept.canConvert<TextAttachment>())
                return kept.value<TextAttachment>();
            const QVariant resource
                = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
            QImage image = resource.value<QImage>();
            // An image resource may be held as encoded bytes rather than as a QImage, so those are
            // decoded before giving up.
            if (image.isNull() && resource.typeId() == QMetaType::QByteArray)
                image.loadFromData(resource.toByteArray());
            if (image.isNull())
                return std::nullopt;
            TextAttachment attachment;
            QBuffer buffer(&attachment.contents);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            QString fileName = QUrl(format.name()).fileName();
            if (fileName.isEmpty())
                fileName = QStringLiteral("Picture.png");
            attachment.fileName = fileName;
            // Reverses the scaling in imageFormat: 72 by 36 gives 1440 by 720 twips. If either
            // side is unset, twips stays empty, which stands for the picture's own size.
            if (format.width() > 0 && format.height() > 0)
                attachment.twips = QSize(qRound(format.width() * 20), qRound(format.height() * 20));
            return attachment;
        }

        void insertParagraphStyle(
            AttributedString::Attributes &attributes, const QTextBlockFormat &format)
        {
            ParagraphStyle style;
            if (format.hasProperty(QTextFormat::BlockAlignment))
                style.alignment = format.alignment();
            style.headIndent = format.leftMargin();
            // Undoes the subtraction in blockFormat: margin 36 and text indent -18 give a first
            // line at 18 again.
            style.firstLineHeadIndent = format.leftMargin() + format.textIndent();
            style.paragraphSpacingBefore = format.topMargin();
            style.paragraphSpacing = format.bottomMargin();
            for (const QTextOption::Tab &tab : format.tabPositions())
                style.tabStops.append(tab.position);
            // A default style is not stored, so plain paragraphs carry no Paragraph key.
            if (style != ParagraphStyle {})
                attributes.insert(AttributedString::Paragraph, QVariant::fromValue(style));
        }

    } // namespace attributeddetail
} // namespace

// Empty text adds no run, so the attributes given with it are dropped.
AttributedString::AttributedString(const QString &text, const Attributes &attributes)
{
    append(text, attributes);
}

AttributedString::Attributes AttributedString::attributesAtIndex(qsizetype index) const
{
    ZT_ASSERT_PARAM(index >= 0 && index < length());
    // Finds the first run that starts after the index; the one before it holds the character. With
    // runs starting at 0, 4 and 9, index 4 finds the run at 9 and steps back to the one at 4.
    // Stepping back is valid because the first run starts at 0 and the index was checked to lie in
    // the text.
    const auto run = std::upper_bound(_runs.cbegin(), _runs.cend(), index,
        [](qsizetype position, const Run &r) { return position < r.location; });
    return std::prev(run)->attributes;
}

void AttributedString::append(const QString &text, const Attributes &attributes)
{
    if (text.isEmpty())
        return;
    // The runs before are merged already: only the seam can merge, which keeps
    // building a long text run by run linear.
    if (!_runs.isEmpty() && _runs.constLast().attributes == attributes)
        _runs.last().length += text.size();
    else
        _runs.append(Run { _string.size(), text.size(), attributes });
    // Extended last, because the new run's location above is the string's length before the text
    // is added.
    _string += text;
}

void AttributedString::append(const AttributedString &other)
{
    // The other text's runs shift by the length held before joining: appended to 5 characters,
    // runs at 0 and 3 land at 5 and 8. A first run that matches the last one here only lengthens
    // it.
    const qsizetype offset = _string.size();
    for (const Run &run : other._runs) {
        if (!_runs.isEmpty() && _runs.constLast().attributes == run.attributes)
            _runs.last().length += run.length;
        else
            _runs.append(Run { run.location + offset, run.length, run.attributes });
    }
    _string += other._string;
}

AttributedString AttributedString::attributedSubstring(qsizetype location, qsizetype length) const
{
    ZT_ASSERT_PARAM(location >= 0 && length >= 0 && location + length <= this->length());
    AttributedString result;
    const qsizetype end = location + length;
    for (const Run &run : _runs) {
        // Clips each run to the range and skips those outside it. append gives the pieces new
        // locations counted from the result's own start.
        const qsizetype from = std::max(run.location, location);
        const qsizetype to = std::min(run.location + run.length, end);
        if (from < to)
            result.append(_string.mid(from, to - from), run.attributes);
    }
    return result;
}

void AttributedString::deleteCharacters(qsizetype location, qsizetype length)
{
    ZT_ASSERT_PARAM(location >= 0 && length >= 0 && location + length <= this->length());
    // Joins what lies before the range to what lies after it. Deleting 2 characters at 2 from
    // "abcdef" joins "ab" and "ef", and append merges the seam if the attributes match.
    AttributedString result = attributedSubstring(0, location);
    result.append(attributedSubstring(location + length, this->length() - location - length));
    *this = std::move(result);
}

void AttributedString::insert(const AttributedString &text, qsizetype location)
{
    ZT_ASSERT_PARAM(location >= 0 && location <= length());
    AttributedString result = attributedSubstring(0, location);
    result.append(text);
    result.append(attributedSubstring(location, length() - location));
    *this = std::move(result);
}

// Leaves two neighbours with equal attributes when it cuts inside a run, so the caller must call
// mergeRuns afterwards. A position at the text's end cuts nothing and answers the number of runs,
// which serves as an end index.
qsizetype AttributedString::splitAt(qsizetype position)
{
    for (qsizetype i = 0; i < _runs.size(); ++i) {
        Run &run = _runs[i];
        if (run.location == position)
            return i;
        if (position < run.location + run.length) {
            // The tail is copied and the head shortened before the insertion, since inserting may
            // move the list's storage and leave the reference dangling.
            Run tail { position, run.location + run.length - position, run.attributes };
            run.length = position - run.location;
            _runs.insert(i + 1, tail);
            return i + 1;
        }
    }
    return _runs.size();
}

// Restores the rule that neighbours differ. The defaulted operator== compares the run lists, so a
// leftover split would make two equal texts compare unequal.
void AttributedString::mergeRuns()
{
    // Going backwards, a removal shifts only runs that were already visited.
    for (qsizetype i = _runs.size() - 1; i > 0; --i) {
        if (_runs.at(i - 1).attributes == _runs.at(i).attributes) {
            _runs[i - 1].length += _runs.at(i).length;
            _runs.removeAt(i);
        }
    }
}

template <typename Change>
void AttributedString::changeRange(qsizetype location, qsizetype length, Change change)
{
    ZT_ASSERT_PARAM(location >= 0 && length >= 0 && location + length <= this->length());
    if (length == 0)
        return;
    // The start is split first: the second split lies further on and inserts behind it, so this
    // index stays valid. For one run of 10 characters and the range 3 to 5, the splits answer 1
    // and 2, and only the run covering 3 to 5 is changed.
    const qsizetype first = splitAt(location);
    const qsizetype end = splitAt(location + length);
    for (qsizetype i = first; i < end; ++i)
        change(_runs[i].attributes);
    mergeRuns();
}

void AttributedString::setAttributes(
    const Attributes &attributes, qsizetype location, qsizetype length)
{
    // Replaces the whole map: names missing from the new attributes are lost, whereas addAttribute
    // touches one name alone.
    changeRange(location, length, [&](Attributes &current) { current = attributes; });
}

void AttributedString::addAttribute(
    const QString &name, const QVariant &value, qsizetype location, qsizetype length)
{
    changeRange(location, length, [&](Attributes &current) { current.insert(name, value); });
}

void AttributedString::removeAttribute(const QString &name, qsizetype location, qsizetype length)
{
    changeRange(location, length, [&](Attributes &current) { current.remove(name); });
}

bool AttributedString::namesFamily(const QFont &font)
{
    // The resolve mask records which properties were set explicitly on the font; family() alone
    // would also answer the default font's family.
    return font.resolveMask() & (QFont::FamilyResolved | QFont::FamiliesResolved);
}

bool AttributedString::namesSize(const QFont &font)
{
    return font.resolveMask() & QFont::SizeResolved;
}

std::unique_ptr<QTextDocument> AttributedString::toTextDocument() const
{
    auto document = std::make_unique<QTextDocument>();
    fillTextDocument(*document);
    return document;
}

void AttributedString::fillTextDocument(QTextDocument &document) const
{
    using namespace attributeddetail;
    QTextCursor cursor(&document);
    QTextTable *table = nullptr;
    int tableNumber = 0;
    QSet<int> startedCells;
    // The lists of the list paragraphs just written, by level.
    QHash<int, QTextList *> lists;
    bool firstParagraph = true;
    QTextCharFormat breakFormat;

    qsizetype start = 0;
    // The bound includes length(), so a text ending in a break gets its last, empty paragraph:
    // "a\n" has a second pass with start at 2. The empty text gets one pass.
    while (start <= length()) {
        qsizetype end = start;
        while (end < length() && !isParagraphBreak(_string.at(end)))
            ++end;
        const bool hasBreak = end < length();
        // An empty paragraph in the middle takes its style from its own break character; at the
        // text's end there is no character left to ask.
        const Attributes first = start < length() ? attributesAtIndex(start) : Attributes {};
        const ParagraphStyle style = paragraphStyle(first);
        // A row or column at or past the stated size makes this an ordinary paragraph instead of
        // addressing a cell outside the grid.
        const bool inTable = style.isInTable() && style.tableRows > 0 && style.tableColumns > 0
            && style.tableRow < style.tableRows && style.tableColumn < style.tableColumns;

        // Where the paragraph goes.
        if (inTable) {
            if (!table || style.table != tableNumber) {
                // A table goes after the paragraph before it, whose break it
                // takes.
                if (table) {
                    // Leaves the finished table for the block behind it, or the new table would be
                    // nested in the old one's last cell.
                    cursor = table->lastCursorPosition();
                    cursor.movePosition(QTextCursor::NextBlock);
                }
                table = cursor.insertTable(style.tableRows, style.tableColumns);
                tableNumber = style.table;
                startedCells.clear();
            }
            const QTextTableCell cell = table->cellAt(style.tableRow, style.tableColumn);
            // Numbers the cells row by row: in a table 3 columns wide, row 1 and column 2 give 5.
            // The numbers repeat between tables, hence the clearing above.
            const int key = style.tableRow * style.tableColumns + style.tableColumn;
            if (startedCells.contains(key)) {
                cursor = cell.lastCursorPosition();
                cursor.insertBlock(blockFormat(first), breakFormat);
            } else {
                startedCells.insert(key);
                // A new cell already holds one empty block, which its first paragraph takes over;
                // only later paragraphs of the cell insert blocks.
                cursor = cell.firstCursorPosition();
                cursor.setBlockFormat(blockFormat(first));
            }
        } else if (table) {
            // Inserting a table leaves a block behind it. The first paragraph after the table uses
            // that block, as inserting another would add an empty line.
            cursor = table->lastCursorPosition();
            cursor.movePosition(QTextCursor::NextBlock);
            cursor.setBlockFormat(blockFormat(first));
            table = nullptr;
        } else if (firstParagraph) {
            // An empty document already has one block, and the first paragraph takes it.
            cursor.setBlockFormat(blockFormat(first));
        } else {
            // The format of the preceding break becomes the new block's character format, where
            // fromTextDocument looks for it.
            cursor.insertBlock(blockFormat(first), breakFormat);
        }
        firstParagraph = false;

        if (style.isListItem()) {
            const int level = std::max(1, style.listLevel);
            // Returning to a shallower level ends the deeper lists. With levels 1, 2, 1, 2 the
            // third paragraph continues the first list, but the fourth starts a new one, so its
            // numbering begins again.
            for (auto it = lists.begin(); it != lists.end();)
                it = it.key() > level ? lists.erase(it) : std::next(it);
            QTextList *list = lists.value(level);
            // A different marker at the same level starts a list of its own, which replaces the
            // earlier one for the items that follow.
            if (list && list->format().style() == QTextListFormat::Style(style.listStyle)) {
                list->add(cursor.block());
            } else {
                QTextListFormat format;
                format.setStyle(QTextListFormat::Style(style.listStyle));
                format.setIndent(level);
                lists.insert(level, cursor.createList(format));
            }
        } else {
            // An ordinary paragraph ends the lists at every level; a list item after it starts
            // afresh.
            lists.clear();
        }

        // The paragraph's text, run by run, pictures as images.
        for (const Run &run : _runs) {
            // Runs may span several paragraphs, so each is clipped to this one; the break at end
            // is left out.
            const qsizetype from = std::max(run.location, start);
            const qsizetype to = std::min(run.location + run.length, end);
            if (from >= to)
                continue;
            const QTextCharFormat format = charFormat(run.attributes);
            qsizetype piece = from;
            for (qsizetype i = from; i < to; ++i) {
                // An attachment character without an attachment stays in the text as it is.
                // Otherwise the text gathered so far goes in first: with a picture at index 2 of a
                // five-character run starting at 0, characters 0 and 1 are inserted, then the
                // image, and piece moves to 3.
                if (_string.at(i) != AttachmentCharacter
                    || !run.attributes.value(Attachment).canConvert<TextAttachment>())
                    continue;
                cursor.insertText(_string.mid(piece, i - piece), format);
                cursor.insertImage(imageFormat(run.attributes, document));
                piece = i + 1;
            }
            cursor.insertText(_string.mid(piece, to - piece), format);
        }
        if (!hasBreak)
            break;
        breakFormat = charFormat(attributesAtIndex(end));
        start = end + 1;
    }
}

AttributedString AttributedString::fromTextDocument(const QTextDocument &document)
{
    using namespace attributeddetail;
    AttributedString result;
    QHash<const QTextTable *, int> tables;
    // Builds the Paragraph value shared by a block's characters and its break, or an invalid
    // QVariant for a default style. The table map is captured by reference so that numbers hold
    // across blocks.
    const auto paragraphOf = [&tables](const QTextBlock &block) {
        Attributes attributes;
        insertParagraphStyle(attributes, block.blockFormat());
        ParagraphStyle style = paragraphStyle(attributes);
        if (const QTextList *list = block.textList()) {
            style.listStyle = int(list->format().style());
            style.listLevel = std::max(1, list->format().indent());
            // The list's indent is the list's, not the paragraph's.
            style.headIndent = style.firstLineHeadIndent = 0;
        }
        if (const QTextTable *table = QTextCursor(block).currentTable()) {
            const QTextTableCell cell = table->cellAt(block.position());
            if (cell.isValid()) {
                // Tables are numbered from 1 in the order they are first met, because 0 means
                // outside a table.
                if (!tables.contains(table))
                    tables.insert(table, int(tables.size()) + 1);
                style.table = tables.value(table);
                style.tableRow = cell.row();
                style.tableColumn = cell.column();
                style.tableRows = table->rows();
                style.tableColumns = table->columns();
            }
        }
        // Checked again because the list and table fields may have changed the style since
        // insertParagraphStyle: a value stored there for an indent that is now zero must go.
        if (style != ParagraphStyle {})
            attributes.insert(Paragraph, QVariant::fromValue(style));
        else
            attributes.remove(Paragraph);
        return attributes.value(Paragraph);
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QVariant paragraph = paragraphOf(block);
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            Attributes run = attributes(format);
            if (paragraph.isValid())
                run.insert(Paragraph, paragraph);
            if (format.isImageFormat()) {
                // A picture that cannot be had is left out.
                const auto attachment = attachmentOf(format.toImageFormat(), document);
                if (!attachment)
                    continue;
                run.insert(Attachment, QVariant::fromValue(*attachment));
                // Neighbouring pictures of the same format can share one fragment, so a fragment
                // of length 3 yields three attachment characters, which append keeps as one run.
                for (qsizetype i = 0; i < fragment.fragment().length(); ++i)
                    result.append(QString(AttachmentCharacter), run);
                continue;
            }
            result.append(fragment.fragment().text(), run);
        }
        // A paragraph break's own format is kept as the next block's format.
        if (const QTextBlock next = block.next(); next.isValid()) {
            // Breaks stand only between blocks, so three blocks give two. The break takes its
            // character format from the next block but its Paragraph from the block it ends, which
            // matches how fillTextDocument reads them.
            Attributes paragraphBreak = attributes(next.charFormat());
            if (paragraph.isValid())
                paragraphBreak.insert(Paragraph, paragraph);
            result.append(QStringLiteral("\n"), paragraphBreak);
        }
    }
    return result;
}

} // namespace platform
