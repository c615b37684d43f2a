/*
 * Converts between RTF data and AttributedString in both directions. Reading lets an RTFReader
 * split the data into plain text and an array of attr records; RunReader turns each record into
 * attributes, TableNumbering gives table paragraphs their place, and a last pass adds the table
 * sizes, known only at the end. Writing walks the runs paragraph by paragraph: Writer pushes
 * control words and types text into an RTFWriter, and adds the list definitions last, once the
 * styles in use are known. The RTFFieldCodec has the first say on links when writing, but when
 * reading is asked only about fields other than HYPERLINK.
 */
#include "platform/RichTextRTF.h"

#include "platform/Error.h"

#include "core/CLAutoreleasePoolScope.h"
#include "core/CLData.h"
#include "core/CLMutableData.h"
#include "core/CLMutableString.h"
#include "core/CLString.h"
#include "core/RTFReader.h"
#include "core/RTFWriter.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <limits>

namespace platform {

namespace {
    namespace richtextrtfdetail {

        // RTF measures indents, spacing, tab stops and picture goals in twips.
        constexpr int twipsPerPoint = 20;

        // Clamps before the cast so that the value always fits int16_t: 36 points give 720, while
        // 2000 points would be 40000 and are held at 32767.
        int16_t twips(qreal points)
        {
            const qreal value = std::clamp(points * twipsPerPoint, qreal(-32767), qreal(32767));
            return static_cast<int16_t>(qRound(value));
        }

        // The size a picture group asks to be shown at: its goal scaled by
        // its percentages (none given: 100); empty without a goal.
        QSize shownTwips(const pict_def &picture)
        {
            // One goal without the other counts as none. pictureGroupForImageData() answers an
            // empty size by working one out from the pixels.
            if (picture.goalWidth <= 0 || picture.goalHeight <= 0)
                return {};
            // A goal of 1440 at 50 percent gives 720; a percentage of zero or less leaves the goal
            // as it is.
            const auto scaled = [](int goal, int percent) {
                return percent > 0 ? qRound(goal * percent / 100.0) : goal;
            };
            return { scaled(picture.goalWidth, picture.scaleX),
                scaled(picture.goalHeight, picture.scaleY) };
        }

        bool isParagraphBreak(QChar c)
        {
            return c == u'\n' || c == QChar::ParagraphSeparator;
        }

        // The lists of our RTF: one list definition per marker style, numbered
        // from 1 in this order (the values of QTextListFormat::Style).
        constexpr int listStyles[] = { -1, -2, -3, -4, -5, -6, -7, -8 };
        constexpr int listStyleCount = int(std::size(listStyles));

        // Number 4 gives style -4. Numbers outside 1 to 8 give 0, which addParagraph() takes as no
        // list.
        int listStyleForNumber(int number)
        {
            return number >= 1 && number <= listStyleCount ? listStyles[number - 1] : 0;
        }

        // The inverse of listStyleForNumber(). 0 means that the style has no definition here, and
        // writeParagraphStart() then writes no list codes.
        int listNumberForStyle(int style)
        {
            for (int i = 0; i < listStyleCount; ++i) {
                if (listStyles[i] == style)
                    return i + 1;
            }
            return 0;
        }

        // Word's level format (\\levelnfc) and the marker text of a style.
        struct ListMarker
        {
            int numberFormat; // 23 bullet, 0 decimal, 4 lower letter ...
            const char *levelText; // the \\leveltext group's contents
            const char *plainText; // what readers without lists show
        };

        // The first \' code of a level text is the length of what follows: \'01o is one character,
        // and \'02\'00. is two, the number's placeholder and a full stop. Numbered styles have an
        // empty plain text, as their marker would depend on the item's position, which is not
        // worked out here.
        ListMarker listMarker(int style)
        {
            switch (style) {
            case -2:
                return { 23, "\\'01o", "o" };
            case -3:
                return { 23, "\\'01\\u9642 ?", "\\u9642 ?" };
            case -4:
                return { 0, "\\'02\\'00.", "" };
            case -5:
                return { 4, "\\'02\\'00.", "" };
            case -6:
                return { 3, "\\'02\\'00.", "" };
            case -7:
                return { 2, "\\'02\\'00.", "" };
            case -8:
                return { 1, "\\'02\\'00.", "" };
            default:
                return { 23, "\\'01\\u8226 ?", "\\u8226 ?" };
            }
        }

        // The definitions of the lists used, numbers from 1.
        std::string listTable(const QSet<int> &used)
        {
            std::string table = "{\\*\\listtable";
            // Walks the fixed style order, not the set, so the output does not depend on the order
            // of a QSet. List id and override number are both i + 1, so the \ls number that
            // writeParagraphStart() puts into a paragraph leads to the right style.
            for (int i = 0; i < listStyleCount; ++i) {
                if (!used.contains(i + 1))
                    continue;
                const ListMarker marker = listMarker(listStyles[i]);
                table += "{\\list\\listtemplateid" + std::to_string(i + 1) + "\\listsimple";
                // Each level lies 720 twips further in than the one before, with the marker
                // hanging 360 to the left. writeParagraphStart() writes the same figures into the
                // paragraph itself, so change both together.
                for (int level = 0; level < 9; ++level) {
                    // \levelnumbers gives the position of the number's placeholder in the level
                    // text: the first character for numbered styles, none for bullets.
                    table += "{\\listlevel\\levelnfc" + std::to_string(marker.numberFormat)
                        + "\\leveljc0\\levelstartat1{\\leveltext " + marker.levelText
                        + ";}{\\levelnumbers" + (marker.numberFormat == 23 ? "" : "\\'01")
                        + ";}\\fi-360\\li" + std::to_string(720 * (level + 1)) + "}";
                }
                table += "\\listid" + std::to_string(i + 1) + "}";
            }
            table += "}{\\*\\listoverridetable";
            for (int i = 0; i < listStyleCount; ++i)
                if (used.contains(i + 1))
                    table += "{\\listoverride\\listid" + std::to_string(i + 1)
                        + "\\listoverridecount0\\ls" + std::to_string(i + 1) + "}";
            return table + "}";
        }

        // PNG bytes of any picture the decoders read; empty otherwise.
        QByteArray pngData(const QByteArray &imageData, QSize *pixelSize)
        {
            QBuffer buffer;
            buffer.setData(imageData);
            QImageReader reader(&buffer);
            reader.setAutoTransform(false);
            // Asked before read(), as the reader may no longer tell the format once the image has
            // been taken.
            const QByteArray format = reader.format();
            const QImage image = reader.read();
            // Undecodable data leaves *pixelSize as it was, so callers test the returned bytes
            // first.
            if (image.isNull())
                return {};
            if (pixelSize)
                *pixelSize = image.size();
            // PNG input is returned byte for byte and not compressed anew. It has been decoded
            // above all the same, so broken PNG data gives an empty result like any other.
            if (format == "png")
                return imageData;
            QByteArray png;
            QBuffer out(&png);
            out.open(QIODevice::WriteOnly);
            image.save(&out, "PNG");
            return png;
        }

        // Reading: one RTF document's tables and fields while its runs become
        // attributes.
        class RunReader
        {
        public:
            // Keeps the pointer and the reference without owning either; both must outlive this
            // object.
            RunReader(RTFReader *reader, const RTFFieldCodec &codec)
                : _reader(reader)
                , _codec(codec)
            {
            }

            // Builds the attributes of one run from its record alone; nothing carries over from
            // the run before except the cached links.
            AttributedString::Attributes attributes(const attr &run)
            {
                AttributedString::Attributes result;
                addFont(result, run.chp);
                addColor(result, AttributedString::ForegroundColor, run.chp.foregroundColor);
                addColor(result, AttributedString::BackgroundColor, run.chp.backgroundColor);
                if (run.chp.underline > 0)
                    result.insert(AttributedString::Underline, 1);
                if (run.chp.strike)
                    result.insert(AttributedString::Strikethrough, 1);
                // One attribute holds both: 1 is raised, -1 lowered, and superscript wins if a run
                // has both flags. writePiece() turns the sign back into \super or \sub.
                if (run.chp.superscript)
                    result.insert(AttributedString::Superscript, 1);
                else if (run.chp.subscript)
                    result.insert(AttributedString::Superscript, -1);
                // Field id 0 means that the run is in no field. A field that gives no link leaves
                // its text without the attribute.
                if (run.tbl.fieldId != 0) {
                    if (const QVariant link = linkForField(run.tbl.fieldId); link.isValid())
                        result.insert(AttributedString::Link, link);
                }
                addParagraph(result, run.pap, run.tbl);
                return result;
            }

        private:
            void addFont(AttributedString::Attributes &result, const char_prop &chp)
            {
                // A run with neither size, bold nor italic gets no Font attribute, whatever its
                // font number.
                if (chp.fontSize <= 0 && !chp.bold && !chp.italic)
                    return;
                QFont font;
                font_def entry {};
                // A number missing from the font table leaves the family unset. Sizes come in half
                // points, so 24 gives 12 points.
                if (_reader->fontByIndex(static_cast<unsigned long>(chp.fontNumber), entry))
                    font.setFamily(QString::fromUtf8(entry.name).trimmed());
                // A run that gives no size keeps that of the text around it.
                if (chp.fontSize > 0)
                    font.setPointSizeF(chp.fontSize / 2.0);
                font.setBold(chp.bold);
                font.setItalic(chp.italic);
                result.insert(AttributedString::Font, font);
            }

            // Colour 0 is the document's automatic colour: no attribute.
            void addColor(AttributedString::Attributes &result, const QString &name, int16_t index)
            {
                color_def entry {};
                // The sign is tested before the cast, which would turn a negative number into a
                // huge index. A number that the colour table lacks adds nothing either.
                if (index <= 0 || !_reader->colorByIndex(static_cast<unsigned long>(index), entry))
                    return;
                // Clamped because QColor is invalid when a component lies outside 0 to 255.
                result.insert(name,
                    QColor(std::clamp<int>(entry.red, 0, 255), std::clamp<int>(entry.green, 0, 255),
                        std::clamp<int>(entry.blue, 0, 255)));
            }

            static void addParagraph(
                AttributedString::Attributes &result, const para_prop &pap, const table_state &tbl)
            {
                ParagraphStyle style;
                switch (pap.justification) {
                case 1:
                    style.alignment = Qt::AlignRight;
                    break;
                case 2:
                    style.alignment = Qt::AlignHCenter;
                    break;
                case 3:
                    style.alignment = Qt::AlignJustify;
                    break;
                default:
                    break;
                }
                // RTF gives the first line relative to the left indent, the style gives both from
                // the same edge: a left indent of 720 with a first line of -360 becomes 36 and 18
                // points. The right indent becomes a negative tail indent. writeParagraphStart()
                // reverses both steps.
                style.headIndent = pap.leftIndent / qreal(twipsPerPoint);
                style.firstLineHeadIndent
                    = (pap.leftIndent + pap.firstLineIndent) / qreal(twipsPerPoint);
                style.tailIndent = -pap.rightIndent / qreal(twipsPerPoint);
                style.paragraphSpacingBefore = pap.spaceBefore / qreal(twipsPerPoint);
                style.paragraphSpacing = pap.spaceAfter / qreal(twipsPerPoint);
                // The count is capped at RTFMaxTabStops before it indexes the array.
                for (int i = 0; i < std::min<int>(pap.tabCount, RTFMaxTabStops); ++i)
                    style.tabStops.append(pap.tabStops[i] / qreal(twipsPerPoint));
                if (const auto list = listStyleForNumber(pap.listNumber)) {
                    style.listStyle = list;
                    // Levels count from 0 in RTF and from 1 in the style.
                    style.listLevel = pap.listLevel + 1;
                    // The list's own indent is the list's, not the paragraph's.
                    style.headIndent = style.firstLineHeadIndent = 0;
                }
                // Cells are numbered once the whole text is read.
                if (tbl.inTable)
                    style.table = -1;
                // A style equal to the default is not stored, so plain paragraphs carry no
                // Paragraph attribute.
                if (style != ParagraphStyle {})
                    result.insert(AttributedString::Paragraph, QVariant::fromValue(style));
            }

            QVariant linkForField(int fieldId)
            {
                // A field's text may span several runs, so the answer is kept by field id. Invalid
                // answers are kept too, and the codec is asked no more than once for a field.
                const auto cached = _links.constFind(fieldId);
                if (cached != _links.constEnd())
                    return *cached;
                QVariant link;
                field_def field {};
                if (_reader->fieldById(fieldId, field) && field.instruction) {
                    const QString instruction
                        = QString::fromUtf8(field.instruction->UTF8String()).trimmed();
                    link = linkForInstruction(instruction);
                }
                _links.insert(fieldId, link);
                return link;
            }

            QVariant linkForInstruction(const QString &instruction) const
            {
                const QStringList words = RichTextRTF::fieldArguments(instruction);
                if (!words.isEmpty()
                    && words.constFirst().compare(u"HYPERLINK", Qt::CaseInsensitive) == 0) {
                    // "\l" names a place inside the document; other switches
                    // only say how to open the target.
                    for (qsizetype i = 1; i < words.size(); ++i) {
                        // The first word that is no switch is the target: HYPERLINK \o "Tip"
                        // "page" passes over the switch and its tip and gives page. HYPERLINK \l
                        // "top" gives #top.
                        const QString &word = words.at(i);
                        if (word == u"\\l" && i + 1 < words.size())
                            return QUrl(QLatin1Char('#') + words.at(i + 1));
                        if (word.startsWith(u'\\')) {
                            // These two switches take an argument. It has to be skipped with them,
                            // or it would be taken for the target.
                            if (word == u"\\o" || word == u"\\t")
                                ++i;
                            continue;
                        }
                        return QUrl(word);
                    }
                    return {};
                }
                // The codec may leave this function unset; fields other than HYPERLINK then give
                // no link.
                return _codec.linkForInstruction ? _codec.linkForInstruction(instruction)
                                                 : QVariant();
            }

            RTFReader *_reader;
            const RTFFieldCodec &_codec;
            QHash<int, QVariant> _links;
        };

        // Numbers the table paragraphs read (marked by a table number of -1)
        // with their table, row and column, and the tables with their size
        // once each is complete.
        class TableNumbering
        {
        public:
            // Call it for the runs in text order, and before endCell() for the same run, so that
            // the run is counted in the cell it ends.
            void place(AttributedString::Attributes &attributes)
            {
                ParagraphStyle style
                    = attributes.value(AttributedString::Paragraph).value<ParagraphStyle>();
                // A run outside any table ends the current one, and the next table run opens
                // another. Table runs with nothing between them belong to one table.
                if (style.table != -1) {
                    finishTable();
                    return;
                }
                if (!_inTable) {
                    _inTable = true;
                    _sizes.append({ 0, 0 });
                    _row = _column = 0;
                }
                // Table numbers are the list's length after the append, so they start at 1;
                // applySizes() takes 1 off again to find the size.
                style.table = int(_sizes.size());
                style.tableRow = _row;
                style.tableColumn = _column;
                attributes.insert(AttributedString::Paragraph, QVariant::fromValue(style));
                // The size grows to hold the current cell: a run in row 0, column 1 makes it at
                // least two columns by one row.
                QSize &size = _sizes.last();
                size
                    = QSize(std::max(size.width(), _column + 1), std::max(size.height(), _row + 1));
            }

            void endCell() { ++_column; }
            void endRow()
            {
                // Moving on does not enlarge the table, as only place() does that; the step past
                // the last row therefore adds no empty row.
                ++_row;
                _column = 0;
            }

            void applySizes(AttributedString &text) const
            {
                // The runs are held in a list of their own, because addAttribute() below changes
                // the text while the loop goes over them.
                const QList<AttributedString::Run> runs = text.runs();
                for (const AttributedString::Run &run : runs) {
                    auto style
                        = run.attributes.value(AttributedString::Paragraph).value<ParagraphStyle>();
                    if (style.table <= 0 || style.table > _sizes.size())
                        continue;
                    // Every run of the table gets the final size, since Writer reads the column
                    // count from whichever paragraph starts a row.
                    const QSize size = _sizes.at(style.table - 1);
                    style.tableRows = size.height();
                    style.tableColumns = size.width();
                    text.addAttribute(AttributedString::Paragraph, QVariant::fromValue(style),
                        run.location, run.length);
                }
            }

        private:
            void finishTable() { _inTable = false; }

            QList<QSize> _sizes; // columns by rows, per table
            bool _inTable = false;
            int _row = 0;
            int _column = 0;
        };

        // Writing.
        class Writer
        {
        public:
            Writer(RTFWriter *writer, const RTFFieldCodec &codec)
                : _writer(writer)
                , _codec(codec)
            {
            }

            void write(const AttributedString &text)
            {
                const QString &string = text.string();
                bool paragraphStart = true;
                // A run may hold several paragraphs and a paragraph may span several runs. Each
                // run is cut at its breaks, and paragraphStart carries the state from one run to
                // the next: one run of "ab", a break and "cd" gives two paragraph starts.
                for (const AttributedString::Run &run : text.runs()) {
                    qsizetype position = run.location;
                    const qsizetype runEnd = run.location + run.length;
                    while (position < runEnd) {
                        qsizetype end = position;
                        while (end < runEnd && !isParagraphBreak(string.at(end)))
                            ++end;
                        const bool hasBreak = end < runEnd;
                        // The paragraph's style is that of its first run. This stands before the
                        // test for text, so that an empty paragraph gets its codes too.
                        if (paragraphStart)
                            writeParagraphStart(run.attributes);
                        paragraphStart = false;
                        const QVariant link = run.attributes.value(AttributedString::Link);
                        if (end > position) {
                            // A field stays open across runs with an equal link, so a link that
                            // changes font halfway is still one field. A different link, or none,
                            // closes it.
                            if (_fieldOpen && !(link == _fieldLink))
                                closeField();
                            if (link.isValid() && !_fieldOpen)
                                openField(link);
                            writePiece(string.mid(position, end - position), run.attributes);
                        }
                        if (hasBreak) {
                            // The field's braces must close before the break or cell codes go out.
                            // A link that runs on into the next paragraph is opened there as a
                            // second field.
                            closeField();
                            const ParagraphStyle next = end + 1 < text.length()
                                ? styleOf(text.attributesAtIndex(end + 1))
                                : ParagraphStyle {};
                            // At the end of a cell \cell takes the place of the break; in all
                            // other cases the break is written, in the style of its run. The end
                            // of the text counts as lying outside the table.
                            if (!endCell(next))
                                writePiece(QStringLiteral("\n"), run.attributes);
                            paragraphStart = true;
                            ++end;
                        }
                        position = end;
                    }
                }
                closeField();
                // Ends the cell and row of a text whose last paragraph has no break. After a final
                // break _cell is already cleared and this does nothing.
                endCell(ParagraphStyle {});
                if (!_lists.isEmpty())
                    _writer->pushHeader(listTable(_lists));
            }

        private:
            void openField(const QVariant &link)
            {
                RTFField field;
                // The codec has three answers: no value asks for the usual HYPERLINK, an empty
                // instruction leaves the text without a field, and anything else is written as
                // given.
                if (const auto answer
                    = _codec.fieldForLink ? _codec.fieldForLink(link) : std::nullopt) {
                    // _fieldOpen stays false here, so closeField() writes no braces for this link
                    // and write() asks again at its next piece.
                    if (answer->instruction.isEmpty())
                        return;
                    field = *answer;
                } else {
                    const QString target = link.typeId() == QMetaType::QUrl
                        ? link.toUrl().toString(QUrl::FullyEncoded)
                        : link.toString();
                    field.instruction
                        = QStringLiteral("HYPERLINK ") + RichTextRTF::quotedFieldArgument(target);
                }
                // Three groups open here. Two close after the instruction and the result group
                // opens, which leaves exactly two for closeField() to end.
                _writer->push(
                    field.locked ? "{\\field\\fldlock{\\*\\fldinst {" : "{\\field{\\*\\fldinst {");
                _writer->typeText(field.instruction.toStdString());
                // The instruction in a group of its own, as word processors write it
                // and some readers require.
                _writer->push("}}{\\fldrslt ");
                _fieldLink = link;
                _fieldOpen = true;
            }

            void closeField()
            {
                // Without an open field this writes nothing, so write() can call it at every break
                // and at the end.
                if (_fieldOpen)
                    _writer->push("}}");
                _fieldOpen = false;
                _fieldLink = QVariant();
            }

            static ParagraphStyle styleOf(const AttributedString::Attributes &attributes)
            {
                return attributes.value(AttributedString::Paragraph).value<ParagraphStyle>();
            }

            static bool sameCell(const ParagraphStyle &a, const ParagraphStyle &b)
            {
                return a.table == b.table && a.tableRow == b.tableRow
                    && a.tableColumn == b.tableColumn;
            }

            // Ends the cell of the paragraph just written when the next
            // paragraph lies elsewhere, and its row with it; true when it did.
            bool endCell(const ParagraphStyle &next)
            {
                // The next paragraph decides: in the same cell nothing ends, in another column of
                // the same row only \cell is written, and in another row or table, or outside,
                // \row follows.
                if (!_cell.isInTable() || (next.isInTable() && sameCell(_cell, next)))
                    return false;
                _writer->push("\\cell ");
                if (!next.isInTable() || next.table != _cell.table
                    || next.tableRow != _cell.tableRow)
                    _writer->push("\\row ");
                // Cleared so that the same cell cannot be ended twice; writeParagraphStart() sets
                // it again.
                _cell = {};
                return true;
            }

            void writeRowDefinition(const ParagraphStyle &style)
            {
                std::string code = "\\trowd\\trgaph108";
                // At least one column, which also keeps the division from failing when the style
                // has no column count. \cellx takes each cell's right edge, so three columns give
                // 2880, 5760 and 8640.
                const int columns = std::max(1, style.tableColumns);
                const int width = 8640 / columns;
                for (int column = 1; column <= columns; ++column)
                    code += "\\cellx" + std::to_string(width * column);
                _writer->push(code);
            }

            void writeParagraphStart(const AttributedString::Attributes &attributes)
            {
                const ParagraphStyle paragraph = styleOf(attributes);
                // Due once for each row, before its first paragraph; further cells and paragraphs
                // of the row find _row unchanged. The comparison has to come before _row is
                // overwritten below.
                if (paragraph.isInTable()
                    && (paragraph.table != _row.table || paragraph.tableRow != _row.tableRow
                        || !_row.isInTable()))
                    writeRowDefinition(paragraph);
                _row = paragraph;
                _cell = paragraph;
                // \pard drops all settings of the paragraph before. That is why \intbl is repeated
                // for each table paragraph and why values of zero can be left out below.
                std::string code = "\\pard";
                if (paragraph.isInTable())
                    code += "\\intbl";
                std::string marker;
                if (const int number = listNumberForStyle(paragraph.listStyle)) {
                    // Noted here so that write() adds the definition this number refers to.
                    _lists.insert(number);
                    // Held to the nine levels that listTable() defines. \ilvl counts from 0, so
                    // level 2 gives \ilvl1 and \li1440.
                    const int level = std::clamp(paragraph.listLevel, 1, 9);
                    code += "\\ls" + std::to_string(number) + "\\ilvl" + std::to_string(level - 1)
                        + "\\fi-360\\li" + std::to_string(720 * level);
                    marker = std::string("{\\listtext ") + listMarker(paragraph.listStyle).plainText
                        + "\\tab}";
                }
                const QVariant value = attributes.value(AttributedString::Paragraph);
                if (value.canConvert<ParagraphStyle>()) {
                    const auto style = value.value<ParagraphStyle>();
                    if (style.alignment & Qt::AlignHCenter)
                        code += "\\qc";
                    else if (style.alignment & Qt::AlignJustify)
                        code += "\\qj";
                    else if (style.alignment & Qt::AlignRight)
                        code += "\\qr";
                    const auto number = [&code](const char *word, int16_t value) {
                        if (value != 0)
                            code += std::string("\\") + word + std::to_string(value);
                    };
                    // A list item already has its indents from the level above; a second \li or
                    // \fi would override them.
                    if (!style.isListItem()) {
                        number("li", twips(style.headIndent));
                        // Relative to the left indent: 18 points with a head indent of 36 give
                        // \fi-360.
                        number("fi", twips(style.firstLineHeadIndent - style.headIndent));
                    }
                    // Only a negative tail indent is written: -18 points give \ri360, a positive
                    // one gives nothing.
                    number("ri", twips(style.tailIndent < 0 ? -style.tailIndent : 0));
                    number("sb", twips(style.paragraphSpacingBefore));
                    number("sa", twips(style.paragraphSpacing));
                    for (const qreal stop : style.tabStops)
                        number("tx", twips(stop));
                }
                _writer->push(code + " " + marker);
            }

            void writePiece(const QString &piece, const AttributedString::Attributes &attributes)
            {
                // Each piece is a group of its own, so its character codes end with the closing
                // brace and none has to be switched off for the next.
                std::string code = "{";
                if (const QVariant value = attributes.value(AttributedString::Font);
                    value.isValid()) {
                    const QFont font = value.value<QFont>();
                    if (AttributedString::namesFamily(font))
                        code += "\\f"
                            + std::to_string(_writer->fontNumber(
                                font.family().toStdString(), familyClass(font).constData()));
                    if (AttributedString::namesSize(font)) {
                        // QFont reports -1 as the point size of a font set in pixels; 12 points
                        // are written then.
                        const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
                        // \fs counts half points, so 10.5 points give \fs21.
                        code += "\\fs" + std::to_string(qRound(size * 2));
                    }
                    if (font.bold())
                        code += "\\b";
                    if (font.italic())
                        code += "\\i";
                }
                const auto color = [&](const QString &name, const char *word) {
                    const QVariant value = attributes.value(name);
                    if (!value.isValid())
                        return;
                    // Only red, green and blue go into the colour table; alpha is dropped.
                    const QColor c = value.value<QColor>().toRgb();
                    code += std::string(word)
                        + std::to_string(_writer->colorNumber(c.red(), c.green(), c.blue()));
                };
                color(AttributedString::ForegroundColor, "\\cf");
                color(AttributedString::BackgroundColor, "\\cb");
                if (attributes.value(AttributedString::Underline).toInt() != 0)
                    code += "\\ul";
                if (attributes.value(AttributedString::Strikethrough).toInt() != 0)
                    code += "\\strike";
                if (const int script = attributes.value(AttributedString::Superscript).toInt())
                    code += script > 0 ? "\\super" : "\\sub";
                // The space ends the last control word; after a bare brace it
                // would be text.
                _writer->push(code.size() > 1 ? code + " " : code);
                // Characters are gathered and converted together. Converting them one by one would
                // tear surrogate pairs apart and lose characters beyond the first 65536.
                QString plain;
                const auto flush = [&] {
                    if (!plain.isEmpty())
                        _writer->typeText(plain.toStdString());
                    plain.clear();
                };
                for (const QChar c : piece) {
                    if (c == AttributedString::AttachmentCharacter) {
                        // The text gathered so far has to go out first, or it would land behind
                        // the picture.
                        flush();
                        const auto attachment = attributes.value(AttributedString::Attachment)
                                                    .value<TextAttachment>();
                        // Contents that do not decode give an empty group, so nothing is written
                        // in place of the character.
                        _writer->push(RichTextRTF::pictureGroupForImageData(
                            attachment.contents, attachment.twips)
                                          .toStdString());
                    } else {
                        plain += c == QChar::ParagraphSeparator ? QChar(u'\n') : c;
                    }
                }
                flush();
                _writer->push("}");
            }

            // The class the font table gives a family: the font's own style
            // hint when it has one, else the generic family the system's font
            // rules file it under (what a reader without it falls back to).
            QByteArray familyClass(const QFont &font)
            {
                switch (font.styleHint()) {
                case QFont::SansSerif:
                    return "swiss";
                case QFont::Serif:
                    return "roman";
                case QFont::TypeWriter:
                case QFont::Monospace:
                    return "modern";
                case QFont::Cursive:
                    return "script";
                case QFont::Decorative:
                case QFont::Fantasy:
                    return "decor";
                default:
                    break;
                }
                const QString family = font.family();
                // Remembered by family, because this runs for every piece of text and the
                // fontconfig lookup is far more work than a hash lookup.
                auto known = _familyClasses.constFind(family);
                if (known == _familyClasses.cend())
                    known = _familyClasses.insert(family, genericFamilyClass(family));
                return *known;
            }

            static QByteArray genericFamilyClass(const QString &family)
            {
                static const std::pair<const char *, const char *> generics[]
                    = { { "sans-serif", "swiss" }, { "serif", "roman" }, { "monospace", "modern" },
                          { "cursive", "script" }, { "fantasy", "decor" } };
                FcPattern *pattern = FcPatternCreate();
                if (!pattern)
                    return "nil";
                // fontconfig keeps its own copy of the string, so the temporary UTF-8 bytes need
                // to last only for this call.
                FcPatternAddString(pattern, FC_FAMILY,
                    reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
                // Adds the fallback families from the configured rules to the pattern, the generic
                // names among them.
                FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
                QByteArray found = "nil";
                FcChar8 *name = nullptr;
                // Goes through the families in order of preference and stops at the first generic
                // one: a list of "Foo", "DejaVu Sans", "sans-serif" gives swiss. With no generic
                // name in the list the answer stays nil.
                for (int i = 0; found == "nil"
                     && FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch;
                     ++i) {
                    for (const auto &[generic, rtf] : generics) {
                        if (qstrcmp(reinterpret_cast<const char *>(name), generic) == 0)
                            found = rtf;
                    }
                }
                // name points into the pattern and is of no use after this; found has its own
                // bytes.
                FcPatternDestroy(pattern);
                return found;
            }

            RTFWriter *_writer;
            QHash<QString, QByteArray> _familyClasses;
            const RTFFieldCodec &_codec;
            // Has a meaning only while _fieldOpen is true.
            QVariant _fieldLink;
            bool _fieldOpen = false;
            // Numbers, from 1, of the lists met so far; listTable() defines exactly these.
            QSet<int> _lists;
            // The paragraph style of the table row and cell being written.
            ParagraphStyle _row;
            ParagraphStyle _cell;
        };

    } // namespace richtextrtfdetail
} // namespace

using namespace richtextrtfdetail;

AttributedString RichTextRTF::attributedStringFromRTF(
    const QByteArray &rtf, const RTFFieldCodec &codec, Error *outError)
{
    // The pool lasts to the end of the function, so the autoreleased reader can be used
    // throughout. What is returned has been copied into Qt types by then.
    CLAutoreleasePoolScope pool;
    RTFReader *reader = RTFReader::alloc();
    reader->initWithRTFData(CLData::dataWithBytesLength(rtf.constData(), size_t(rtf.size())));
    reader->autorelease();
    CLString *plain = nullptr;
    CLData *records = nullptr;
    // Empty input fails here without reaching the parser. The caller gets an empty string and the
    // error.
    if (rtf.isEmpty() || !reader->processRTF(&plain, &records)) {
        setError(outError, QStringLiteral("RichTextRTF"), 1,
            QStringLiteral("The rich text cannot be read."),
            QStringLiteral("The data is not RTF the reader understands."));
        return {};
    }
    const QString text = QString::fromUtf8(plain->UTF8String());
    // The records are read in place as an array of attr, so runs is valid only as long as records
    // is.
    const auto *runs = static_cast<const attr *>(records->bytes());
    const size_t runCount = records->length() / sizeof(attr);

    RunReader runReader(reader, codec);
    AttributedString result;
    TableNumbering tables;
    int pictureIndex = 0;
    qsizetype position = 0;
    for (size_t i = 0; i < runCount && position < text.size(); ++i) {
        const attr &run = runs[i];
        // Counts are in code points; the text is UTF-16.
        qsizetype end = position;
        // A surrogate pair counts as one: a count of 2 over a letter and an emoji moves end by 3.
        // The text's length limits the walk, even if the counts add up to more.
        for (int64_t left = run.count; left > 0 && end < text.size(); --left)
            end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        AttributedString::Attributes attributes = runReader.attributes(run);
        // The break that ends a table row is no paragraph of the text.
        if (run.tbl.rowEnd) {
            // Nothing is appended for this run, but position still has to move past it to stay in
            // step with the records.
            tables.endRow();
            position = end;
            continue;
        }
        tables.place(attributes);
        if (run.picture) {
            // The picture stands on one character of its own.
            const pict_def &picture = *run.picture;
            QByteArray bytes;
            if (picture.data)
                bytes = QByteArray(static_cast<const char *>(picture.data->bytes()),
                    qsizetype(picture.data->length()));
            // A picture that does not decode is left out together with its character. It uses up
            // no number, so the names run Picture0.png, Picture1.png without gaps.
            const QByteArray png = pngData(bytes, nullptr);
            if (!png.isEmpty()) {
                attributes.insert(AttributedString::Attachment,
                    QVariant::fromValue(
                        TextAttachment { QStringLiteral("Picture%1.png").arg(pictureIndex++), png,
                            shownTwips(picture) }));
                result.append(QString(AttributedString::AttachmentCharacter), attributes);
            }
        } else {
            result.append(text.mid(position, end - position), attributes);
        }
        // Comes after place(), so that the run itself still belongs to the cell it ends. It also
        // holds for a picture that was left out, or the later cells would shift.
        if (run.tbl.cellEnd)
            tables.endCell();
        position = end;
    }
    tables.applySizes(result);
    return result;
}

QByteArray RichTextRTF::rtfFromAttributedString(
    const AttributedString &text, const RTFFieldCodec &codec)
{
    // The pool must outlive data, whose bytes are copied into the QByteArray on return.
    CLAutoreleasePoolScope pool;
    RTFWriter *writer = RTFWriter::alloc()->init()->autorelease();
    Writer(writer, codec).write(text);
    CLData *data = writer->rtfData();
    return QByteArray(static_cast<const char *>(data->bytes()), qsizetype(data->length()));
}

QByteArray RichTextRTF::pictureGroupForImageData(const QByteArray &imageData, QSize twips)
{
    QSize pixels;
    const QByteArray png = pngData(imageData, &pixels);
    if (png.isEmpty())
        return {};
    // Without a size a pixel counts as a point: 100 by 50 pixels become 2000 by 1000 twips.
    if (twips.isEmpty())
        twips = pixels * twipsPerPoint;
    // arg() fills every place where its marker stands, so each measure goes into both the picture
    // size and the goal. With the scales at 100 the goal is the size shown, and shownTwips() gets
    // the same figures back.
    return QStringLiteral("{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0"
                          "\\piccropb0\\picw%1\\pich%2\\picwgoal%1\\pichgoal%2\\pngblip ")
               .arg(twips.width())
               .arg(twips.height())
               .toLatin1()
        + png.toHex() + '}';
}

// Splits at white space, with quotes holding a word together: HYPERLINK "a b" \t x gives
// HYPERLINK, a b, \t and x. An empty pair of quotes gives an empty word.
QStringList RichTextRTF::fieldArguments(const QString &instruction)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = instruction.size();
    while (i < n) {
        while (i < n && instruction.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        QString word;
        if (instruction.at(i) == u'"') {
            for (++i; i < n && instruction.at(i) != u'"'; ++i) {
                // Inside quotes a backslash makes the next character literal, so \" is a quote and
                // not the end. A backslash that ends the instruction stands for itself.
                if (instruction.at(i) == u'\\' && i + 1 < n)
                    ++i;
                word += instruction.at(i);
            }
            // Steps over the closing quote. If it is missing, the word runs to the end and i
            // passes n, which the loop conditions allow for.
            ++i;
        } else {
            // Outside quotes backslashes are kept; linkForInstruction() knows switches such as \l
            // by them.
            for (; i < n && !instruction.at(i).isSpace(); ++i)
                word += instruction.at(i);
        }
        words.append(word);
    }
    return words;
}

QString RichTextRTF::quotedFieldArgument(const QString &word)
{
    // Only ASCII letters, digits and hyphens go without quotes. An empty word is quoted as well,
    // or fieldArguments() would find no word at all.
    const bool plain = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-';
    });
    if (plain)
        return word;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : word) {
        // Escapes the two characters that fieldArguments() treats specially inside quotes, so a"b
        // is written as "a\"b" and read back unchanged.
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

} // namespace platform
