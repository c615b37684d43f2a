#pragma once

#include "platform/AttributedString.h"
#include "window/KPCaptureClientInterface.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <variant>

// The data formats of captured resources; the format decides the resource
// type and what the item holds.
inline const QString kImageFormat = QStringLiteral("image");
inline const QString kTextFormat = QStringLiteral("text");
inline const QString kRTFDataFormat = QStringLiteral("public.rtf");
inline const QString kRTFDDataFormat = QStringLiteral("com.apple.rtfd");
inline const QString kHTMLDataFormat = QStringLiteral("public.html");
inline const QString kUTF8DataFormat = QStringLiteral("public.utf8-plain-text");
inline const QString kUTF16DataFormat = QStringLiteral("public.utf16-plain-text");
inline const QString kAudioM4ADataFormat = QStringLiteral("audio/m4a");
inline const QString kAudioWAVDataFormat = QStringLiteral("audio/wav");

// Metadata keys; every value is a string.
inline const QString kMetaKeyTitle = QStringLiteral("title");
inline const QString kMetaKeyURL = QStringLiteral("url");
inline const QString kMetaKeyKeywords = QStringLiteral("keywords");
inline const QString kMetaKeyColor = QStringLiteral("color");

// One capture: a resource, the name of its data format and a little
// metadata. Items are shared and compared by identity (the capture
// coordinator lists the same item once); copy() makes a new one.
//
//     auto item = std::make_shared<KPCaptureSourceItem>(QString("Hi"), kTextFormat);
//     item->metadata().insert(kMetaKeyTitle, "Greeting");
//     platform::AttributedString edited("Hello");
//     item->setAttributedString(&edited);   // stored back in the item's own format
//
// Main thread only.
class KPCaptureSourceItem
{
public:
    enum ResourceType { None = 0, Image = 1, Text = 2, Video = 3, Audio = 4 };
    // A picture, a rich or a plain text, or data in the item's format.
    using Resource
        = std::variant<std::monostate, QImage, platform::AttributedString, QString, QByteArray>;
    using Ptr = std::shared_ptr<KPCaptureSourceItem>;

    KPCaptureSourceItem(Resource resource, const QString &format, const QVariantMap &metadata = {});
    explicit KPCaptureSourceItem(const QImage &image, const QVariantMap &metadata = {});

    // The type of a format; None for one outside the table.
    static int resourceTypeForFormat(const QString &format);

    // Derived from the format when first asked and kept (None is not kept),
    // so changing the format afterwards does not change the type.
    int resourceType() const;
    const QString &resourceDataFormat() const { return _resourceDataFormat; }
    void setResourceDataFormat(const QString &format) { _resourceDataFormat = format; }
    const Resource &resource() const { return _resource; }
    void setResource(Resource resource) { _resource = std::move(resource); }
    QVariantMap &metadata() { return _metadata; }
    const QVariantMap &metadata() const { return _metadata; }
    void setMetadata(const QVariantMap &metadata) { _metadata = metadata; }

    // Replaces the picture of an image item; false (and no change) for any
    // other item.
    bool setImage(const QImage &image);
    // Stores edited text back in the item's own data format (RTF, HTML,
    // UTF-8, UTF-16 or a copy of the rich text). False, with no change, for
    // an item that is no text, a null argument, a format that has no writer
    // here (RTFD) or an export that yields nothing.
    bool setAttributedString(const platform::AttributedString *text);

    // The characters as UTF-8 when the resource is a rich or plain string;
    // null for anything else, text data included.
    QByteArray plainTextUTF8Data() const;
    // The picture as JPEG; null, with the cast logged, for any other resource.
    QByteArray imageJpegData() const;
    QByteArray movieMP4Data() const { return {}; }
    // The recording's bytes for the audio formats; null otherwise.
    QByteArray audioData() const;

    // A new item with the same format, resource and a metadata of its own.
    Ptr copy() const;

    // The picture of an image item; null otherwise.
    QImage image() const;
    // The text an editor shows, read from whichever text format the item
    // holds (HTML and RTF without fetching anything they name); none for an
    // item that is no text or whose data cannot be read here (RTFD).
    std::optional<platform::AttributedString> attributedString() const;
    // What a capture client receives.
    KPCapturedResource capturedResource() const;

private:
    Resource _resource;
    QString _resourceDataFormat;
    QVariantMap _metadata;
    mutable int _resourceType = None;
};
