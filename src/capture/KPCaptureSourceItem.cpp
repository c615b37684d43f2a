/*
 * Holds a captured resource in the form it arrived in and converts it on demand for editors,
 * exporters and capture clients. Conversions go by the type derived from the format name, by the
 * alternative the variant holds, or by both; the two are set independently, so readers test the
 * alternative before using it. Edits return through setImage and setAttributedString, the latter
 * writing the item's own format so that attributedString can read the result again.
 */
#include "capture/KPCaptureSourceItem.h"

#include "foundation/QNLogger.h"
#include "platform/Error.h"
#include "platform/RichTextRTF.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextDocument>
#include <QUrl>

namespace {
namespace captureitemdetail {

    // Captured HTML names pictures and style sheets on other machines and
    // on this one; none of them is fetched or read.
    class DetachedHtmlDocument : public QTextDocument
    {
    protected:
        QVariant loadResource(int, const QUrl &) override { return {}; }
    };

    QString decodedHtml(const QByteArray &data)
    {
        // A byte-order mark or the charset in a meta tag decides; a charset the converter does not
        // support falls back to UTF-8.
        QStringDecoder decoder(
            QStringConverter::encodingForHtml(data).value_or(QStringConverter::Utf8));
        return decoder.decode(data);
    }

    // Text data without a byte-order mark is taken as little-endian, the
    // order of the desktops this runs on.
    QString decodedUtf16(const QByteArray &data)
    {
        // The bytes FF FE 48 00 and FE FF 00 48 both read as "H" through Utf16, which takes the
        // order from the mark and drops it; a bare 48 00 reads the same through Utf16LE.
        const bool marked = data.startsWith("\xff\xfe") || data.startsWith("\xfe\xff");
        QStringDecoder decoder(marked ? QStringConverter::Utf16 : QStringConverter::Utf16LE);
        return decoder.decode(data);
    }

} // namespace captureitemdetail
} // namespace

using namespace captureitemdetail;

KPCaptureSourceItem::KPCaptureSourceItem(
    Resource resource, const QString &format, const QVariantMap &metadata)
    : _resource(std::move(resource))
    , _resourceDataFormat(format)
    , _metadata(metadata)
{
}

KPCaptureSourceItem::KPCaptureSourceItem(const QImage &image, const QVariantMap &metadata)
    : KPCaptureSourceItem(image, kImageFormat, metadata)
{
}

// Names must match exactly, case included; no format yields Video.
int KPCaptureSourceItem::resourceTypeForFormat(const QString &format)
{
    if (format == kImageFormat)
        return Image;
    if (format == kTextFormat || format == kRTFDataFormat || format == kRTFDDataFormat
        || format == kHTMLDataFormat || format == kUTF8DataFormat || format == kUTF16DataFormat)
        return Text;
    if (format == kAudioM4ADataFormat || format == kAudioWAVDataFormat)
        return Audio;
    return None;
}

int KPCaptureSourceItem::resourceType() const
{
    // An item of unknown format asks again on each call, so a later setResourceDataFormat("text")
    // still makes it Text; after that call has been answered, changing to "image" leaves it Text.
    if (_resourceType == None)
        _resourceType = resourceTypeForFormat(_resourceDataFormat);
    return _resourceType;
}

bool KPCaptureSourceItem::setImage(const QImage &image)
{
    // The type is tested, not the held value, so an image item that holds nothing yet accepts a
    // picture.
    if (resourceType() != Image)
        return false;
    _resource = image;
    return true;
}

bool KPCaptureSourceItem::setAttributedString(const platform::AttributedString *text)
{
    if (!text || resourceType() != Text)
        return false;
    QByteArray data;
    if (_resourceDataFormat == kRTFDataFormat) {
        data = platform::RichTextRTF::rtfFromAttributedString(*text);
    } else if (_resourceDataFormat == kHTMLDataFormat) {
        data = text->toTextDocument()->toHtml().toUtf8();
    } else if (_resourceDataFormat == kUTF8DataFormat) {
        data = text->string().toUtf8();
    } else if (_resourceDataFormat == kUTF16DataFormat) {
        // The mark lets decodedUtf16 recognise the order on reading back: "Hi" is stored as FF FE
        // 48 00 69 00.
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        data = encoder.encode(text->string());
    } else if (_resourceDataFormat == kTextFormat) {
        // Returns ahead of the empty check, so an empty text is stored here, while an empty UTF-8
        // export is refused.
        _resource = *text;
        return true;
    }
    // RTFD has no writer here: the item keeps what it holds.
    if (data.isEmpty())
        return false;
    _resource = data;
    return true;
}

// Goes by the held alternative alone: after setAttributedString on a UTF-8 item the text is bytes,
// and only attributedString reads it.
QByteArray KPCaptureSourceItem::plainTextUTF8Data() const
{
    if (const auto *rich = std::get_if<platform::AttributedString>(&_resource))
        return rich->string().toUtf8();
    if (const auto *plain = std::get_if<QString>(&_resource))
        return plain->toUtf8();
    return {};
}

QByteArray KPCaptureSourceItem::imageJpegData() const
{
    const auto *image = std::get_if<QImage>(&_resource);
    if (!image) {
        // Indexed by the variant's alternative, so the names must keep the order and number of the
        // types in Resource; a QString has index 3 and logs "NSString".
        static const char *const kinds[]
            = { "nil", "NSImage", "NSAttributedString", "NSString", "NSData" };
        QNLogger::logger(QStringLiteral("app"))
            ->error(QStringLiteral("INVALID CAST OF %1 TO %2")
                        .arg(QLatin1String(kinds[_resource.index()]), QLatin1String("NSImage")));
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image->save(&buffer, "JPG");
    return bytes;
}

QByteArray KPCaptureSourceItem::audioData() const
{
    // Tests the current format rather than the kept type, so a changed format counts at once.
    if (_resourceDataFormat != kAudioM4ADataFormat && _resourceDataFormat != kAudioWAVDataFormat)
        return {};
    const auto *data = std::get_if<QByteArray>(&_resource);
    return data ? *data : QByteArray();
}

KPCaptureSourceItem::Ptr KPCaptureSourceItem::copy() const
{
    // The kept type is not passed on; the copy derives its own from the current format.
    return std::make_shared<KPCaptureSourceItem>(_resource, _resourceDataFormat, _metadata);
}

QImage KPCaptureSourceItem::image() const
{
    const auto *image = std::get_if<QImage>(&_resource);
    return image ? *image : QImage();
}

std::optional<platform::AttributedString> KPCaptureSourceItem::attributedString() const
{
    if (resourceType() != Text)
        return std::nullopt;
    // Rich and plain strings are returned whatever the text format says; the format matters only
    // for bytes.
    if (const auto *rich = std::get_if<platform::AttributedString>(&_resource))
        return *rich;
    if (const auto *plain = std::get_if<QString>(&_resource))
        return platform::AttributedString(*plain);
    const auto *data = std::get_if<QByteArray>(&_resource);
    if (!data)
        return std::nullopt;
    if (_resourceDataFormat == kUTF8DataFormat)
        return platform::AttributedString(QString::fromUtf8(*data));
    if (_resourceDataFormat == kUTF16DataFormat)
        return platform::AttributedString(decodedUtf16(*data));
    if (_resourceDataFormat == kRTFDataFormat) {
        platform::Error error;
        platform::AttributedString text
            = platform::RichTextRTF::attributedStringFromRTF(*data, {}, &error);
        // A reported error discards whatever the parser returned.
        if (!error.isNull())
            return std::nullopt;
        return text;
    }
    if (_resourceDataFormat == kHTMLDataFormat) {
        DetachedHtmlDocument document;
        document.setHtml(decodedHtml(*data));
        return platform::AttributedString::fromTextDocument(document);
    }
    // Reached by bytes in RTFD or under the "text" format, which name no encoding to decode.
    return std::nullopt;
}

KPCapturedResource KPCaptureSourceItem::capturedResource() const
{
    KPCapturedResource result;
    result.resourceType = resourceType();
    // Text still held as data goes over as the text it reads as.
    if (std::holds_alternative<QByteArray>(_resource) && result.resourceType == Text) {
        // When the text cannot be read, the resource keeps its default value though the type still
        // says Text.
        if (const std::optional<platform::AttributedString> text = attributedString())
            result.resource = *text;
    } else {
        // Audio bytes take this branch and go over unchanged.
        std::visit([&result](const auto &value) { result.resource = value; }, _resource);
    }
    result.metadata = _metadata;
    return result;
}
