/*
 * Writes attributed text as RTF, reads it back and compares the two, and also reads RTF laid out
 * as other programs write it. Small helpers build images and fonts and compare texts character by
 * character. RTF measures lengths in twips, twenty to a point, and font sizes in half-points, so
 * many expected numbers are conversions. Links become fields, and a codec passed to both the
 * writer and the reader adds further kinds of field. The last test takes a note with lists, a
 * table and a picture through a text document and through RTF.
 */
#include "platform/RichTextRTF.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <gtest/gtest.h>
#include <tuple>

using platform::AttributedString;
using platform::RichTextRTF;

namespace {

// Encodes a plain one-colour image in memory. The default of 6 by 4 pixels matters, as the picture
// tests derive their expected sizes from it.
QByteArray imageBytes(const char *format, QSize size = { 6, 4 })
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QFont font(const QString &family, qreal size, bool bold = false, bool italic = false)
{
    QFont result;
    result.setFamily(family);
    result.setPointSizeF(size);
    result.setBold(bold);
    result.setItalic(italic);
    return result;
}

// Fonts compare by what RTF keeps of them.
void expectSameText(const AttributedString &actual, const AttributedString &expected)
{
    // A fatal check leaves this helper at once, so the loop below never indexes into a string of
    // another length.
    ASSERT_EQ(actual.string(), expected.string());
    // Going by character instead of by run accepts texts whose runs are divided differently but
    // give each character the same attributes.
    for (qsizetype i = 0; i < expected.length(); ++i) {
        auto a = actual.attributesAtIndex(i);
        auto e = expected.attributesAtIndex(i);
        // Taking the font out of both maps lets the last check compare all the other attributes
        // exactly. Where neither side has a font, both values are default fonts and agree.
        const QFont fa = a.take(AttributedString::Font).value<QFont>();
        const QFont fe = e.take(AttributedString::Font).value<QFont>();
        EXPECT_EQ(fa.family(), fe.family()) << "at " << i;
        EXPECT_EQ(fa.pointSizeF(), fe.pointSizeF()) << "at " << i;
        EXPECT_EQ(fa.bold(), fe.bold()) << "at " << i;
        EXPECT_EQ(fa.italic(), fe.italic()) << "at " << i;
        EXPECT_EQ(a, e) << "at " << i;
    }
}

} // namespace

TEST(RichTextRTFTest, RichTextReadsBackAsWritten)
{
    platform::ParagraphStyle centred;
    centred.alignment = Qt::AlignHCenter;
    // Both indents are measured from the margin. RTF stores the first line relative to the left
    // indent instead, so 36 against 18 has to be written as a difference of 18 points and added up
    // again by the reader.
    centred.headIndent = 18;
    centred.firstLineHeadIndent = 36;
    centred.tailIndent = -9;
    centred.paragraphSpacingBefore = 3;
    centred.paragraphSpacing = 6;
    const auto paragraph = QVariant::fromValue(centred);

    // Braces and backslashes are RTF syntax, so the writer must escape them for the title to come
    // back whole.
    AttributedString text(QStringLiteral("Title {with} \\braces\\\n"),
        { { AttributedString::Font, font(QStringLiteral("Georgia"), 18, true) },
            { AttributedString::Paragraph, paragraph } });
    text.append(QStringLiteral("Plain, then "));
    // The size of 10.5 points comes to 21 half-points and so survives exactly. The emoji lies
    // outside the 16-bit range and needs two Unicode escapes, one for each half of its surrogate
    // pair.
    text.append(QStringLiteral("coloured é ☃ 😀"),
        { { AttributedString::Font, font(QStringLiteral("Courier"), 10.5, false, true) },
            { AttributedString::ForegroundColor, QColor(10, 120, 250) },
            { AttributedString::BackgroundColor, QColor(255, 255, 0) },
            { AttributedString::Underline, 1 }, { AttributedString::Strikethrough, 1 } });
    text.append(QStringLiteral(" and "));
    text.append(QStringLiteral("a link"),
        { { AttributedString::Link, QUrl(QStringLiteral("https://example.com/a?b=1&c=\"2\"")) } });
    // The link is the same as in the run before and only the underline is new, so both runs belong
    // in a single field.
    text.append(QStringLiteral(" split"),
        { { AttributedString::Link, QUrl(QStringLiteral("https://example.com/a?b=1&c=\"2\"")) },
            { AttributedString::Underline, 1 } });
    // U+2028 breaks a line within a paragraph and must not come back as a newline, which would
    // start a new one.
    text.append(QStringLiteral("\n\ttab\u2028line"));

    const QByteArray rtf = RichTextRTF::rtfFromAttributedString(text);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_EQ(rtf.count("HYPERLINK"), 1) << "one link, one field, across its runs";
    // Characters outside ASCII have to be written as escapes. The cast is needed because where
    // char is signed, a byte above 127 would be negative and pass the comparison.
    for (const char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 128u);

    expectSameText(RichTextRTF::attributedStringFromRTF(rtf), text);
}

// A run's font writes what it names and no more: a word made bold alone
// takes no family or size of the application's; the font table classes each
// family as the font rules do, or as the font's own style hint says.
TEST(RichTextRTFTest, FontsWriteWhatTheyNameWithTheirFamilysClass)
{
    // Only the weight is set. The font still answers with the application's default family and
    // size when asked, so the writer has to look at which properties were set, not at the values
    // alone.
    QFont bold;
    bold.setBold(true);
    AttributedString text(QStringLiteral("plain "));
    text.append(QStringLiteral("bold"), { { AttributedString::Font, bold } });
    const QByteArray onlyBold = RichTextRTF::rtfFromAttributedString(text);
    EXPECT_FALSE(onlyBold.contains("\\fonttbl")) << onlyBold.toStdString();
    EXPECT_TRUE(onlyBold.contains("{\\b bold}")) << onlyBold.toStdString();
    const AttributedString back = RichTextRTF::attributedStringFromRTF(onlyBold);
    // Index 6 is the first letter of the bold word, after the six characters of "plain ".
    const QFont read = back.attributesAtIndex(6).value(AttributedString::Font).value<QFont>();
    EXPECT_TRUE(read.bold());
    EXPECT_FALSE(AttributedString::namesFamily(read));
    EXPECT_FALSE(AttributedString::namesSize(read));

    const struct
    {
        QFont font;
        const char *table;
    } cases[] = {
        { QFont(QStringLiteral("DejaVu Sans"), 11), "\\fswiss\\fcharset0 DejaVu Sans;" },
        { QFont(QStringLiteral("DejaVu Serif"), 11), "\\froman\\fcharset0 DejaVu Serif;" },
        { QFont(QStringLiteral("DejaVu Sans Mono"), 11), "\\fmodern\\fcharset0 DejaVu Sans Mono;" },
    };
    for (const auto &test : cases) {
        const QByteArray rtf = RichTextRTF::rtfFromAttributedString(
            AttributedString(QStringLiteral("x"), { { AttributedString::Font, test.font } }));
        EXPECT_TRUE(rtf.contains(test.table)) << rtf.toStdString();
        // Eleven points are 22 half-points. The space after the number ends the control word and
        // is not part of the text.
        EXPECT_TRUE(rtf.contains("\\fs22 x")) << rtf.toStdString();
    }
    // The hint has to decide here: the family name gives no sign of its class, yet the entry must
    // be written as a roman face.
    QFont hinted(QStringLiteral("Some Face"), 10);
    hinted.setStyleHint(QFont::Serif);
    EXPECT_TRUE(RichTextRTF::rtfFromAttributedString(
        AttributedString(QStringLiteral("x"), { { AttributedString::Font, hinted } }))
                    .contains("\\froman\\fcharset0 Some Face;"));
}

TEST(RichTextRTFTest, PicturesTravelAsPNGPictureGroups)
{
    const QByteArray png = imageBytes("PNG");
    // Passing {} makes an invalid QSize, which stands for a picture with no display size of its
    // own; the writer then derives one from the pixels.
    const auto withPicture = [&](QSize twips) {
        AttributedString text(QStringLiteral("before "));
        text.append(QString(AttributedString::AttachmentCharacter),
            { { AttributedString::Attachment,
                QVariant::fromValue(
                    platform::TextAttachment { QStringLiteral("x.png"), png, twips }) } });
        text.append(QStringLiteral(" after"));
        return text;
    };
    // The word before the picture and its space take up indexes 0 to 6, so the attachment
    // character is at 7. The check inside is an EXPECT because a fatal one can't be used in a
    // lambda that returns a value.
    const auto pictureOf = [](const AttributedString &text) {
        EXPECT_EQ(text.string(), QStringLiteral("before \uFFFC after"));
        return text.attributesAtIndex(7)
            .value(AttributedString::Attachment)
            .value<platform::TextAttachment>();
    };

    const QByteArray rtf = RichTextRTF::rtfFromAttributedString(withPicture({}));
    // The image has 6 by 4 pixels, and a pixel counts as a point of 20 twips, which gives 120 by
    // 80.
    EXPECT_TRUE(rtf.contains(
        QByteArray("{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0"
                   "\\piccropb0\\picw120\\pich80\\picwgoal120\\pichgoal80\\pngblip "
            + png.toHex() + "}")));
    const auto attachment = pictureOf(RichTextRTF::attributedStringFromRTF(rtf));
    // RTF has no place for the original name x.png, so the reader makes one up from the picture's
    // number.
    EXPECT_EQ(attachment.fileName, QStringLiteral("Picture0.png"));
    EXPECT_EQ(attachment.contents, png);
    EXPECT_EQ(attachment.twips, QSize(120, 80)) << "a pixel to a point";

    // The size a picture is shown at survives reading and writing again.
    const auto shown = pictureOf(RichTextRTF::attributedStringFromRTF(
        RichTextRTF::rtfFromAttributedString(withPicture({ 3000, 1500 }))));
    EXPECT_EQ(shown.twips, QSize(3000, 1500));
    // The size that was read goes into the second write, so an error that builds up with each save
    // would show here.
    const auto again = pictureOf(RichTextRTF::attributedStringFromRTF(
        RichTextRTF::rtfFromAttributedString(withPicture(shown.twips))));
    EXPECT_EQ(again.twips, QSize(3000, 1500));
    EXPECT_EQ(again.contents, png);

    // Other writers scale the goal by percentages.
    const auto scaled = pictureOf(RichTextRTF::attributedStringFromRTF(
        "{\\rtf1 before {\\pict\\picscalex50\\picscaley200\\picwgoal2000\\pichgoal600\\pngblip "
        + png.toHex() + "} after}"));
    // The width is 2000 at 50 percent and the height 600 at 200 percent.
    EXPECT_EQ(scaled.twips, QSize(1000, 1200));
}

TEST(RichTextRTFTest, ReadsWhatAWordProcessorWrites)
{
    const QByteArray jpeg = imageBytes("JPEG");
    // The escape \'e9 is é in code page 1252. The picture comes twice, as a JPEG in the shppict
    // group and as a metafile in the nonshppict group for older readers, and only one of them may
    // appear in the text. A second metafile stands alone.
    const QByteArray rtf
        = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}"
          "{\\f1\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
          "{\\*\\generator Word;}\\pard\\plain\\f0\\fs24 Caf\\'e9 "
          "{\\field{\\*\\fldinst {HYPERLINK \"https://example.com/\"}}"
          "{\\fldrslt {\\cf1\\ul site}}} "
          "{\\*\\shppict{\\pict\\jpegblip\\picw10\\pich10 "
        + jpeg.toHex()
        + "}}{\\nonshppict{\\pict\\wmetafile8 0102}} "
          "{\\pict\\wmetafile8 01020304} "
          "{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}\\par\n"
          "\\pard\\qr\\li720\\fi-360{\\f1\\fs20\\b bold\\b0  \\u8364?}\\par}";
    const AttributedString text = RichTextRTF::attributedStringFromRTF(rtf);
    // The two spaces after the picture are those on either side of the lone metafile, which leaves
    // no character behind. After bold, the first space only ends the control word \b0 and the
    // second is text.
    EXPECT_EQ(text.string(), QStringLiteral("Café site \uFFFC  7\nbold €\n"));

    const auto link = text.attributesAtIndex(5);
    EXPECT_EQ(
        link.value(AttributedString::Link).toUrl(), QUrl(QStringLiteral("https://example.com/")));
    // The colour table begins with an empty entry for the default colour, so \cf1 means the red
    // one.
    EXPECT_EQ(link.value(AttributedString::ForegroundColor).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(link.value(AttributedString::Underline), 1);
    EXPECT_EQ(link.value(AttributedString::Font).value<QFont>().family(), "Times New Roman");

    // A JPEG picture comes back as a PNG attachment; the metafiles do not.
    const auto picture = text.attributesAtIndex(10)
                             .value(AttributedString::Attachment)
                             .value<platform::TextAttachment>();
    EXPECT_EQ(picture.fileName, QStringLiteral("Picture0.png"));
    // The first byte of a PNG signature is 0x89; the escape ends there because P is not a
    // hexadecimal digit.
    EXPECT_TRUE(picture.contents.startsWith("\x89PNG"));

    EXPECT_FALSE(text.attributesAtIndex(13).contains(AttributedString::Link))
        << "a field of no link keeps its visible text only";

    // The text up to and including the newline has 15 characters, so index 15 is the b of bold in
    // the second paragraph.
    const auto bold = text.attributesAtIndex(15);
    const QFont boldFont = bold.value(AttributedString::Font).value<QFont>();
    EXPECT_EQ(boldFont.family(), "Arial");
    EXPECT_EQ(boldFont.pointSizeF(), 10);
    EXPECT_TRUE(boldFont.bold());
    const auto style = bold.value(AttributedString::Paragraph).value<platform::ParagraphStyle>();
    EXPECT_EQ(style.alignment, Qt::AlignRight);
    // The left indent of 720 twips is 36 points, and the first line starts 360 twips to the left
    // of it, at 18.
    EXPECT_EQ(style.headIndent, 36);
    EXPECT_EQ(style.firstLineHeadIndent, 18);
}

TEST(RichTextRTFTest, FieldsOfOtherKindsGoThroughTheCodec)
{
    // The codec is a pair of functions that must undo each other: one turns a field instruction
    // into a link value, the other turns such a link into an instruction.
    platform::RTFFieldCodec codec;
    codec.linkForInstruction = [](const QString &instruction) -> QVariant {
        const QStringList words = RichTextRTF::fieldArguments(instruction);
        if (words.size() == 2 && words.at(0) == u"NOTE")
            return QString(QStringLiteral("note:") + words.at(1));
        // An invalid value tells the reader that the instruction isn't one the codec knows.
        return {};
    };
    codec.fieldForLink = [](const QVariant &link) -> std::optional<platform::RTFField> {
        const QString text = link.toString();
        // Links without the prefix are left to the writer's own handling, so ordinary web links
        // still work with a codec in place.
        if (!text.startsWith(u"note:"))
            return std::nullopt;
        // The five characters of the prefix are cut off and the rest is quoted, since the argument
        // may contain spaces. The second member is true, and the field below is expected to carry
        // \fldlock.
        return platform::RTFField {
            QStringLiteral("NOTE ") + RichTextRTF::quotedFieldArgument(text.mid(5)), true
        };
    };
    const QString id = QStringLiteral("Ann's \"book\" v1.2 Ünïcode \\x");
    AttributedString text(QStringLiteral("see "));
    text.append(QStringLiteral("(Ann)"),
        { { AttributedString::Link, QString(QStringLiteral("note:") + id) } });

    const QByteArray rtf = RichTextRTF::rtfFromAttributedString(text, codec);
    // The quotation marks are escaped twice. As part of a field argument each gets a backslash,
    // and that backslash is then doubled because it is special in RTF itself.
    EXPECT_TRUE(
        rtf.contains("{\\field\\fldlock{\\*\\fldinst {NOTE \"Ann's \\\\\"book\\\\\" v1.2 "));
    expectSameText(RichTextRTF::attributedStringFromRTF(rtf, codec), text);

    // Without the codec the field is only its visible text.
    EXPECT_EQ(
        RichTextRTF::attributedStringFromRTF(rtf), AttributedString(QStringLiteral("see (Ann)")));
}

TEST(RichTextRTFTest, BadDataGivesAnErrorOrWhatCanBeRead)
{
    platform::Error error;
    EXPECT_TRUE(RichTextRTF::attributedStringFromRTF({}, {}, &error).isEmpty());
    EXPECT_FALSE(error.isNull());

    // Only an orderly return is asked for here, so the results are dropped. In the last input,
    // -10179 is 55357 written as a signed 16-bit number, the first half of a surrogate pair that
    // 56832 completes, and \bin99999 announces far more bytes than follow.
    for (const QByteArray &data : { QByteArray("{\\rtf1 unclosed {\\b group"),
             QByteArray("}}}{\\rtf1 x}"), QByteArray("{\\rtf1{\\pict\\pngblip 89504e47zz}}"),
             QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt t}}}"),
             QByteArray("{\\rtf1 \\u-10179?\\u56832? \\bin99999 x}") })
        RichTextRTF::attributedStringFromRTF(data);
    // A hyperlink without a target still keeps its visible text.
    EXPECT_EQ(RichTextRTF::attributedStringFromRTF(
                  "{\\rtf1{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt t}}}")
                  .string(),
        QStringLiteral("t"));
}

TEST(RichTextRTFTest, FieldArgumentsQuoteWhatNeedsIt)
{
    EXPECT_EQ(RichTextRTF::quotedFieldArgument(QStringLiteral("S1-2")), "S1-2");
    EXPECT_EQ(RichTextRTF::quotedFieldArgument(QStringLiteral("a \"b\"")), "\"a \\\"b\\\"\"");
    // Spaces around and between the words only separate them. Inside quotes \" stands for a
    // quotation mark, while outside them the backslash of the switch \p is kept.
    EXPECT_EQ(RichTextRTF::fieldArguments(QStringLiteral(" CITATION  \"a \\\"b\\\"\" \\p 12 ")),
        (QStringList { "CITATION", "a \"b\"", "\\p", "12" }));
}

namespace {

// A note as an editor makes it: a heading with a tab stop, a nested list,
// a two-by-two table with a two-paragraph cell, raised and lowered text and a
// picture, read out of a text document.
AttributedString structuredNote()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat heading;
    heading.setTabPositions({ QTextOption::Tab(72, QTextOption::LeftTab) });
    cursor.setBlockFormat(heading);
    cursor.insertText(QStringLiteral("Plan\tnow"));
    // The empty format is passed on purpose: without an argument the new block would copy the
    // heading's format, tab stop included.
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("first"));
    // This block starts out as another item of the bullet list, and creating the numbered list
    // then moves it there.
    cursor.insertBlock();
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(2);
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("nested"));
    // A fresh block format takes the paragraph out of the list, so the text that follows is
    // ordinary again.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("after"));
    QTextTable *table = cursor.insertTable(2, 2);
    // Cell (1, 0) is never filled, so an empty cell has to survive the conversions as well.
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    cell.insertText(QStringLiteral("b1"));
    cell.insertBlock();
    cell.insertText(QStringLiteral("b2"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("z9"));
    // The last position is still inside the bottom right cell; the block after it is the first one
    // below the table.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    QTextCharFormat raised;
    raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    cursor.insertText(QStringLiteral("x"));
    cursor.insertText(QStringLiteral("2"), raised);
    QTextCharFormat lowered;
    lowered.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    cursor.insertText(QStringLiteral("n"), lowered);
    AttributedString text = AttributedString::fromTextDocument(document);
    // Added after the document has been read. The name and size are the ones the RTF reader gives
    // a first picture of 6 by 4 pixels, so the note can compare equal after its round trip.
    text.append(QString(AttributedString::AttachmentCharacter),
        { { AttributedString::Attachment,
            QVariant::fromValue(platform::TextAttachment {
                QStringLiteral("Picture0.png"), imageBytes("PNG"), QSize(120, 80) }) } });
    return text;
}

// Finds a paragraph by the first occurrence of a word, so that word must be in the text and must
// not turn up earlier in another paragraph.
platform::ParagraphStyle paragraphAt(const AttributedString &text, const QString &word)
{
    return text.attributesAtIndex(text.string().indexOf(word))
        .value(AttributedString::Paragraph)
        .value<platform::ParagraphStyle>();
}

} // namespace

// Lists, tables, tab stops, scripts and pictures survive a text document and
// RTF alike, and the RTF is what word processors read as lists and tables.
TEST(RichTextRTFTest, ListsTablesAndScriptsTravel)
{
    const AttributedString note = structuredNote();
    ASSERT_EQ(paragraphAt(note, QStringLiteral("nested")).listLevel, 2);
    const platform::ParagraphStyle b2 = paragraphAt(note, QStringLiteral("b2"));
    // Tables are numbered from 1, but rows and columns count from 0, so b2 is in the first row and
    // second column of a two-by-two table.
    EXPECT_EQ(std::tuple(b2.table, b2.tableRow, b2.tableColumn, b2.tableRows, b2.tableColumns),
        std::tuple(1, 0, 1, 2, 2));

    const auto document = note.toTextDocument();
    EXPECT_EQ(AttributedString::fromTextDocument(*document).string(), note.string());
    EXPECT_EQ(AttributedString::fromTextDocument(*document), note);

    const QByteArray rtf = RichTextRTF::rtfFromAttributedString(note);
    // The nested item has list level 2 in the paragraph style but \ilvl1 in RTF, which counts
    // levels from 0. The tab stop at 72 points becomes 72 * 20 = 1440 twips.
    for (const char *word : { "\\ls1", "\\ls4\\ilvl1", "\\trowd", "\\intbl", "\\cell", "\\row",
             "\\super", "\\sub", "\\tx1440", "\\listtable" })
        EXPECT_TRUE(rtf.contains(word)) << word;
    const AttributedString read = RichTextRTF::attributedStringFromRTF(rtf);
    expectSameText(read, note);
    EXPECT_EQ(paragraphAt(read, QStringLiteral("first")).listStyle, int(QTextListFormat::ListDisc));
    EXPECT_EQ(paragraphAt(read, QStringLiteral("z9")).tableRow, 1);
}
