/*
 * Checks citation links and the RTF that carries them to Word and back. A citation is a run of
 * text whose link is a citation URL; the writer turns it into a CITATION field and the reader
 * turns the field into a link again. Some tests make that round trip and compare text, links and
 * pictures, others feed in hand-written RTF or check one helper by itself. Where a citation cannot
 * be read or written, its visible text has to survive.
 */
#include "foundation/text/KPCitationURL.h"
#include "foundation/text/WordRTFConverter.h"
#include "platform/Assertion.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

using platform::AttributedString;

namespace {

QImage picture(QColor color, QSize size = { 6, 4 })
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The name any.png does not come back from a round trip: the reader gives pictures names of its
// own.
AttributedString::Attributes attachment(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return { { AttributedString::Attachment,
        QVariant::fromValue(platform::TextAttachment { QStringLiteral("any.png"), png }) } };
}

AttributedString::Attributes citation(const QString &source, const QString &info)
{
    return { { AttributedString::Link,
        KPCitations::citationURLForSourceUIDCitationUIDInfo(source, QStringLiteral("{1-2}"), info) } };
}

} // namespace

TEST(CitationURLTest, EncodesAndDecodesItsParts)
{
    const QString url = KPCitations::citationURLForSourceUIDCitationUIDInfo(
        QStringLiteral("ABC"), QStringLiteral("{1-2}"), QStringLiteral("12-14"));
    // The source takes the host's place, the id the path and the info the fragment; braces are
    // percent-encoded as %7B and %7D.
    EXPECT_EQ(url, "citation://ABC/%7B1-2%7D#12-14");
    QString source, citationId, info;
    ASSERT_TRUE(KPCitations::getSourceUIDCitationUIDInfo(url, &source, &citationId, &info));
    EXPECT_EQ(source, "ABC");
    EXPECT_EQ(citationId, "{1-2}");
    EXPECT_EQ(info, "12-14");

    // The slash and the hash would end the source early if they were not encoded.
    const QString odd = QStringLiteral("Müller \"1999\" v1.2/b#c");
    ASSERT_TRUE(KPCitations::getSourceUIDCitationUIDInfo(
        KPCitations::citationURLForSourceUIDCitationUIDInfo(odd, {}, QStringLiteral("p. 3 #4")),
        &source, &citationId, &info));
    EXPECT_EQ(source, odd);
    EXPECT_EQ(citationId, "");
    EXPECT_EQ(info, "p. 3 #4");

    // Without a fragment info is left untouched, so a caller that reuses its variable keeps the
    // earlier text.
    info = QStringLiteral("kept");
    EXPECT_TRUE(KPCitations::getSourceUIDCitationUIDInfo(
        QStringLiteral("citation://S//"), &source, &citationId, &info));
    EXPECT_EQ(info, "kept") << "no fragment, no info";
    EXPECT_FALSE(KPCitations::getSourceUIDCitationUIDInfo(QStringLiteral("citation:///x"), nullptr, nullptr, nullptr));
    EXPECT_FALSE(KPCitations::getSourceUIDCitationUIDInfo(QStringLiteral("https://S/x"), nullptr, nullptr, nullptr));
    // Reading a URL without a source just returns false, but building one throws.
    EXPECT_THROW(KPCitations::citationURLForSourceUIDCitationUIDInfo({}, {}, {}),
        platform::InternalInconsistency);
}

TEST(WordRTFConverterTest, CitationsBecomeLockedWordFieldsAndComeBack)
{
    AttributedString note(QStringLiteral("As shown "));
    note.append(QStringLiteral("(Smith 2020)"), citation(QStringLiteral("S1"), QStringLiteral("12")));
    note.append(QStringLiteral("."));

    const QByteArray rtf = WordRTFConverter::wordRTFWithDocumentAttributes(note);
    // A backslash is an escape in RTF, so two of them stand before the p and the field itself
    // reads CITATION S1 \p 12. The fldlock keeps Word from updating the field and replacing the
    // text shown.
    EXPECT_TRUE(rtf.contains("{\\field\\fldlock{\\*\\fldinst {CITATION S1 \\\\p 12}}{\\fldrslt "
                             "{(Smith 2020)}}}"))
        << rtf.toStdString();

    const AttributedString back = WordRTFConverter::attributedStringFromWordRTFData(rtf);
    ASSERT_EQ(back.string(), note.string());
    // Plain text, link, plain text: "As shown " is 9 characters long and "(Smith 2020)" is 12, so
    // the link returns on exactly the same characters.
    ASSERT_EQ(back.runs().size(), 3);
    EXPECT_EQ(back.runs().at(1).location, 9);
    EXPECT_EQ(back.runs().at(1).length, 12);
    QString source, citationId, info;
    ASSERT_TRUE(KPCitations::getSourceUIDCitationUIDInfo(
        back.runs().at(1).attributes.value(AttributedString::Link), &source, &citationId, &info));
    EXPECT_EQ(source, "S1");
    EXPECT_EQ(citationId, "") << "the citation id does not travel";
    EXPECT_EQ(info, "12");
}

TEST(WordRTFConverterTest, AnySourceIdSurvivesAndUnknownFieldsKeepTheirText)
{
    struct Case
    {
        QString source;
        QString info;
    };
    // These hold what could break a field: spaces, quotes, backslashes and braces that are RTF
    // syntax, characters outside ASCII, and an info that looks like the page switch itself.
    const Case cases[] = {
        { QStringLiteral("Smith and Jones"), QStringLiteral("3 ff") },
        { QStringLiteral("O'Brien \"The Book\""), QStringLiteral("12-14") },
        { QStringLiteral("v1.2.3"), QString() },
        { QStringLiteral("Ærøskøbing-Ünïcode-日本"), QStringLiteral("p. ii") },
        { QStringLiteral("back\\slash {brace}"), QStringLiteral("\\p") },
    };
    for (const Case &c : cases) {
        AttributedString note(QStringLiteral("cite "));
        note.append(QStringLiteral("(X)"), citation(c.source, c.info));
        const AttributedString back = WordRTFConverter::attributedStringFromWordRTFData(
            WordRTFConverter::wordRTFWithDocumentAttributes(note));
        ASSERT_EQ(back.string(), note.string()) << c.source.toStdString();
        QString source, info;
        // "cite " is 5 characters long, so index 6 is inside "(X)".
        ASSERT_TRUE(KPCitations::getSourceUIDCitationUIDInfo(
            back.attributesAtIndex(6).value(AttributedString::Link), &source, nullptr, &info))
            << c.source.toStdString();
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(info, c.info);
    }

    // What Word writes, old notes with bare pages, and fields that cannot be read.
    const QByteArray rtf = "{\\rtf1\\ansi "
                           "{\\field{\\*\\fldinst {CITATION Smi20 \\\\l 1033 \\\\p 3 ff}}{\\fldrslt {(Smith)}}} "
                           "{\\field\\fldlock{\\*\\fldinst CITATION }{\\fldrslt (broken)}} "
                           "{\\field{\\*\\fldinst CITATION \\\\p 4}{\\fldrslt (no id)}} "
                           "{\\field{\\*\\fldinst AUTHOR}{\\fldrslt Ann}}}";
    // The first field has a language switch before its page switch, which is passed over. The next
    // two have no source id and the last is another kind of field, so those three keep their text,
    // starting at 8, 17 and 25, and get no link.
    const AttributedString read = WordRTFConverter::attributedStringFromWordRTFData(rtf);
    EXPECT_EQ(read.string(), "(Smith) (broken) (no id) Ann");
    QString source, info;
    ASSERT_TRUE(KPCitations::getSourceUIDCitationUIDInfo(
        read.attributesAtIndex(0).value(AttributedString::Link), &source, nullptr, &info));
    EXPECT_EQ(source, "Smi20");
    EXPECT_EQ(info, "3 ff");
    for (const qsizetype at : { 8, 17, 25 })
        EXPECT_FALSE(read.attributesAtIndex(at).contains(AttributedString::Link)) << at;

    // A citation link without a source id keeps its text, without a field.
    AttributedString broken(QStringLiteral("(lost)"),
        { { AttributedString::Link, QStringLiteral("citation:///x") } });
    const QByteArray written = WordRTFConverter::wordRTFWithDocumentAttributes(broken);
    EXPECT_FALSE(written.contains("field"));
    EXPECT_EQ(WordRTFConverter::attributedStringFromWordRTFData(written).string(), "(lost)");
}

TEST(WordRTFConverterTest, PicturesAreNumberedInTextOrder)
{
    AttributedString note(QStringLiteral("a"));
    note.append(QString(AttributedString::AttachmentCharacter), attachment(picture(Qt::red)));
    note.append(QStringLiteral("b"));
    note.append(QString(AttributedString::AttachmentCharacter), attachment(picture(Qt::blue, { 3, 3 })));

    const QByteArray rtf = WordRTFConverter::wordRTFWithDocumentAttributes(note);
    EXPECT_EQ(rtf.count("\\pngblip "), 2);
    // Sizes are in twips, 20 to a pixel here, so the blue picture of 3 by 3 pixels is 60 wide and
    // high.
    EXPECT_TRUE(rtf.contains("\\picw60\\pich60\\picwgoal60\\pichgoal60\\pngblip "));

    const AttributedString back = WordRTFConverter::attributedStringFromWordRTFData(rtf);
    ASSERT_EQ(back.string(), QStringLiteral("a\uFFFCb\uFFFC"));
    const auto first = back.attributesAtIndex(1).value(AttributedString::Attachment).value<platform::TextAttachment>();
    const auto second = back.attributesAtIndex(3).value(AttributedString::Attachment).value<platform::TextAttachment>();
    // Names count up from 0 in text order; the pixel check below ties the second name to the blue
    // picture.
    EXPECT_EQ(first.fileName, "Picture0.png");
    EXPECT_EQ(second.fileName, "Picture1.png");
    EXPECT_EQ(QImage::fromData(second.contents).pixelColor(1, 1), QColor(Qt::blue));
}

TEST(WordRTFConverterTest, HexAndPictureTags)
{
    EXPECT_EQ(WordRTFConverter::hexStringWithData(QByteArray("\x4a\xff", 2)), "4aff");
    // Digits of either case are read, and blanks, line ends and braces are skipped. An odd number
    // of digits, as in abc, gives nullopt.
    EXPECT_EQ(WordRTFConverter::dataFromHexString(QStringLiteral("4a 4B\n")), QByteArray("JK"));
    EXPECT_EQ(WordRTFConverter::dataFromHexString(QStringLiteral("{4a}")), QByteArray("J"));
    EXPECT_EQ(WordRTFConverter::dataFromHexString(QStringLiteral("abc")), std::nullopt);

    EXPECT_TRUE(WordRTFConverter::WordRTFTagForImage(QImage()).isEmpty());
    // 120 by 90 pixels make 2400 by 1800 twips, and 89504e47 is how the PNG signature begins.
    EXPECT_TRUE(WordRTFConverter::WordRTFTagForImage(picture(Qt::red, { 120, 90 }))
                    .startsWith("{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0"
                                "\\piccropt0\\piccropb0\\picw2400\\pich1800\\picwgoal2400"
                                "\\pichgoal1800\\pngblip 89504e47"));
}

TEST(WordRTFConverterTest, IncludedPicturesOfOldNotesAreEmbedded)
{
    // The path's backslashes are doubled twice, once for the field and once for RTF, so the RTF
    // holds four for each one in the path.
    const QByteArray old = "{\\rtf1 before {\\sslinkpictw2400\\sslinkpicth1800{\\field{\\*\\fldinst "
                           "INCLUDEPICTURE \"C:\\\\\\\\Pics\\\\\\\\A.png\" \\\\d}{\\fldrslt}}}\r\n after}";
    const QImage image = picture(Qt::green);

    // The path given differs from the stored one in case and still matches.
    const QByteArray embedded = WordRTFConverter::replaceIncludePathWithWordImage(
        old, QStringLiteral("c:\\pics\\a.PNG"), image);
    // The whole linked group goes, and with it the line break behind it. The size comes from the
    // group's own 2400 and 1800, not from the picture, whose 6 by 4 pixels would give 120 by 80.
    EXPECT_EQ(embedded,
        "{\\rtf1 before " + WordRTFConverter::WordRTFTagForImage(image, { 2400, 1800 }) + " after}");

    // A null path, a path that does not occur and a null image each give the input back unchanged.
    EXPECT_EQ(WordRTFConverter::replaceIncludePathWithWordImage(old, {}, image), old);
    EXPECT_EQ(WordRTFConverter::replaceIncludePathWithWordImage(
                  old, QStringLiteral("c:\\other.png"), image),
        old);
    EXPECT_EQ(WordRTFConverter::replaceIncludePathWithWordImage(
                  old, QStringLiteral("c:\\pics\\a.png"), QImage()),
        old);
}
