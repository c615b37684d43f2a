/*
 * Pins down how a capture item derives its resource type from its data format, and how reads,
 * edits and copies depend on that type. The tests build an item from bytes, a string, rich text or
 * an image, then look at which alternative of the resource() variant it holds; a std::get of the
 * wrong one throws and fails the test. Text edits go in through setAttributedString and come back
 * through attributedString, while capturedResource gives the form handed to clients. The last test
 * covers target titles and image names.
 */
#include "capture/KPCaptureSourceItem.h"
#include "capture/KPCaptureStrings.h"
#include "capture/KPCaptureTargetTypes.h"
#include "platform/RichTextRTF.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

namespace {

using Item = KPCaptureSourceItem;

QImage redImage()
{
    // The fill below is needed: a QImage built from a size and a format has uninitialised pixels.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

TEST(CaptureSourceItem, FormatsGiveTheirResourceTypes)
{
    const struct
    {
        QString format;
        int type;
    } cases[] = {
        { kImageFormat, Item::Image },
        { kTextFormat, Item::Text },
        { kRTFDataFormat, Item::Text },
        { kRTFDDataFormat, Item::Text },
        { kHTMLDataFormat, Item::Text },
        { kUTF8DataFormat, Item::Text },
        { kUTF16DataFormat, Item::Text },
        { kAudioM4ADataFormat, Item::Audio },
        { kAudioWAVDataFormat, Item::Audio },
        { QStringLiteral("video/mp4"), Item::None },
        { QString(), Item::None },
    };
    for (const auto &entry : cases) {
        Item item(QByteArray("x"), entry.format);
        EXPECT_EQ(item.resourceType(), entry.type) << entry.format.toStdString();
    }
}

TEST(CaptureSourceItem, TypeIsKeptOnceDerivedButNoneIsDerivedAgain)
{
    Item text(QStringLiteral("a"), kHTMLDataFormat);
    // The type has to be read here, before the format changes; otherwise the next check would say
    // nothing about a type already derived.
    ASSERT_EQ(text.resourceType(), Item::Text);
    text.setResourceDataFormat(QStringLiteral("unknown"));
    EXPECT_EQ(text.resourceType(), Item::Text);

    Item unknown(QByteArray("a"), QStringLiteral("unknown"));
    ASSERT_EQ(unknown.resourceType(), Item::None);
    // None does not stick: the same item becomes an image once its format names one, though its
    // content is still a single letter.
    unknown.setResourceDataFormat(kImageFormat);
    EXPECT_EQ(unknown.resourceType(), Item::Image);
}

TEST(CaptureSourceItem, SettersRefuseItemsOfTheWrongKind)
{
    Item text(QStringLiteral("keep"), kTextFormat);
    EXPECT_FALSE(text.setImage(redImage()));
    // A refusal must leave the content as it was, so the string is read back after both calls. The
    // null pointer is refused although a text item does take rich text.
    EXPECT_EQ(std::get<QString>(text.resource()), QStringLiteral("keep"));
    EXPECT_FALSE(text.setAttributedString(nullptr));
    EXPECT_EQ(std::get<QString>(text.resource()), QStringLiteral("keep"));

    Item image(redImage());
    const platform::AttributedString words(QStringLiteral("words"));
    EXPECT_FALSE(image.setAttributedString(&words));
    EXPECT_TRUE(image.setImage(QImage(2, 2, QImage::Format_RGB32)));
    EXPECT_EQ(image.image().size(), QSize(2, 2));

    // RTFD has no writer here: the item keeps its data rather than lose it.
    Item rtfd(QByteArray("rtfd bytes"), kRTFDDataFormat);
    EXPECT_FALSE(rtfd.setAttributedString(&words));
    EXPECT_EQ(std::get<QByteArray>(rtfd.resource()), QByteArray("rtfd bytes"));
    EXPECT_FALSE(rtfd.attributedString().has_value());
}

TEST(CaptureSourceItem, EditedTextIsStoredInTheItemsOwnFormatAndReadsBack)
{
    const platform::AttributedString abc(QStringLiteral("abc"));
    Item utf8(QByteArray("old"), kUTF8DataFormat);
    ASSERT_TRUE(utf8.setAttributedString(&abc));
    EXPECT_EQ(std::get<QByteArray>(utf8.resource()), QByteArray("abc"));

    Item utf16(QByteArray(), kUTF16DataFormat);
    ASSERT_TRUE(utf16.setAttributedString(&abc));
    // A byte order mark and three little-endian units make 2 + 3 * 2 = 8 bytes. The length is
    // given because the zeros would end a C string early, and the literal is split because the
    // letter a right after \xfe would be read as one more hex digit.
    EXPECT_EQ(std::get<QByteArray>(utf16.resource()),
        QByteArray("\xff\xfe"
                   "a\0b\0c\0",
            8));

    Item text(QStringLiteral("old"), kTextFormat);
    ASSERT_TRUE(text.setAttributedString(&abc));
    // In the plain text format the rich text itself replaces the old string, with no conversion to
    // bytes.
    EXPECT_EQ(std::get<platform::AttributedString>(text.resource()), abc);

    // Characters beyond ASCII and beyond Latin-1 expose an encoding that cannot hold them.
    const platform::AttributedString accented(QStringLiteral("Grüße, 東京"));
    for (const QString &format :
        { kRTFDataFormat, kHTMLDataFormat, kUTF8DataFormat, kUTF16DataFormat }) {
        Item item(QByteArray(), format);
        ASSERT_TRUE(item.setAttributedString(&accented)) << format.toStdString();
        ASSERT_TRUE(std::holds_alternative<QByteArray>(item.resource())) << format.toStdString();
        const std::optional<platform::AttributedString> again = item.attributedString();
        ASSERT_TRUE(again.has_value()) << format.toStdString();
        // Trimming lets a format add white space at the ends, such as a closing paragraph break.
        EXPECT_EQ(again->string().trimmed(), accented.string()) << format.toStdString();
    }
}

TEST(CaptureSourceItem, TextDataWithoutAMarkAndHtmlNamingOtherFilesRead)
{
    // Without a mark the bytes are read as little-endian: 68 00 and 69 00 give h and i.
    Item utf16(QByteArray("h\0i\0", 4), kUTF16DataFormat);
    EXPECT_EQ(utf16.attributedString()->string(), QStringLiteral("hi"));

    // The picture it names is neither fetched nor read from the disk.
    const QByteArray html = "<html><body><p>Seen <img src=\"file:///etc/hostname\">"
                            "<img src=\"http://example.invalid/a.png\"></p></body></html>";
    Item page(html, kHTMLDataFormat);
    const std::optional<platform::AttributedString> text = page.attributedString();
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->string().startsWith(QStringLiteral("Seen")));
}

TEST(CaptureSourceItem, DataAccessorsAnswerOnlyForTheirResources)
{
    Item html(QByteArray("<b>x</b>"), kHTMLDataFormat);
    // The HTML item is of the text type, yet its markup is not turned into plain text: the answer
    // is a null array.
    EXPECT_TRUE(html.plainTextUTF8Data().isNull());
    Item rich(platform::AttributedString(QStringLiteral("é")), kTextFormat);
    EXPECT_EQ(rich.plainTextUTF8Data(), QByteArray("\xc3\xa9"));
    Item plain(QStringLiteral("p"), kTextFormat);
    EXPECT_EQ(plain.plainTextUTF8Data(), QByteArray("p"));

    EXPECT_TRUE(plain.imageJpegData().isNull());
    const QByteArray jpeg = Item(redImage()).imageJpegData();
    QBuffer buffer;
    // setData has to come before the reader opens the buffer, as it does nothing on an open one.
    // The reader then recognises the format from the bytes themselves.
    buffer.setData(jpeg);
    EXPECT_EQ(QImageReader(&buffer).format(), QByteArray("jpeg"));

    // Four bytes are no playable sound, yet they come back unchanged.
    Item wav(QByteArray("RIFF"), kAudioWAVDataFormat);
    EXPECT_EQ(wav.audioData(), QByteArray("RIFF"));
    EXPECT_TRUE(html.audioData().isNull());
    EXPECT_TRUE(wav.movieMP4Data().isNull());
}

TEST(CaptureSourceItem, CopyHasMetadataOfItsOwn)
{
    auto item = std::make_shared<Item>(
        QStringLiteral("t"), kTextFormat, QVariantMap { { kMetaKeyTitle, "T" } });
    const Item::Ptr copy = item->copy();
    // Compares pointers, so a copy() that returned the item itself fails here. The insert below
    // would show up in the item if the two shared one map.
    EXPECT_NE(copy, item);
    copy->metadata().insert(kMetaKeyURL, QStringLiteral("https://example.org"));
    EXPECT_FALSE(item->metadata().contains(kMetaKeyURL));
    EXPECT_EQ(copy->metadata().value(kMetaKeyTitle), QStringLiteral("T"));
    EXPECT_EQ(copy->resourceType(), Item::Text);
}

TEST(CaptureSourceItem, ClientsReceiveTextDataAsText)
{
    const QByteArray rtf = platform::RichTextRTF::rtfFromAttributedString(
        platform::AttributedString(QStringLiteral("rich")));
    // The item is a temporary that is gone by the next statement, so the handed resource must hold
    // its own content and metadata.
    const KPCapturedResource handed
        = Item(rtf, kRTFDataFormat, { { kMetaKeyTitle, "A" } }).capturedResource();
    EXPECT_EQ(handed.resourceType, Item::Text);
    ASSERT_TRUE(std::holds_alternative<platform::AttributedString>(handed.resource));
    EXPECT_EQ(std::get<platform::AttributedString>(handed.resource).string().trimmed(),
        QStringLiteral("rich"));
    EXPECT_EQ(handed.metadata.value(kMetaKeyTitle), QStringLiteral("A"));
    EXPECT_TRUE(std::holds_alternative<QImage>(Item(redImage()).capturedResource().resource));
}

TEST(CaptureTargetTypes, TitlesAndCaptureNames)
{
    EXPECT_EQ(KPCaptureTargetTypes::title(0), QStringLiteral("Text Note"));
    EXPECT_EQ(KPCaptureTargetTypes::title(5), QStringLiteral("Attachment"));
    EXPECT_EQ(KPCaptureTargetTypes::title(7), QStringLiteral("Plain Text Note"));
    EXPECT_TRUE(KPCaptureTargetTypes::title(KPCaptureTargetTypes::AudioNote).isEmpty());
    EXPECT_TRUE(KPCaptureTargetTypes::title(-1).isEmpty());

    // 2024-12-30 lies in the first ISO week of 2025: the name keeps 2024.
    const QDateTime moment(QDate(2024, 12, 30), QTime(15, 4, 5));
    // Screen 0 goes without a number, while 2 is written out. The hour 15 becomes 03 with PM.
    EXPECT_EQ(KPCaptureStrings::screenImageName(0, moment),
        QStringLiteral("Screen - 2024 12 30 03:04:05 PM"));
    EXPECT_EQ(KPCaptureStrings::screenImageName(2, moment),
        QStringLiteral("Screen 2 - 2024 12 30 03:04:05 PM"));
    EXPECT_EQ(KPCaptureStrings::regionImageName(moment),
        QStringLiteral("Screen Shot - 2024 12 30 03:04:05 PM"));
}

} // namespace
