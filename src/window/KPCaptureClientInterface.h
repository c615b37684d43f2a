#pragma once

#include "platform/AttributedString.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <variant>

// One captured thing on its way to a target: a picture, a text, a sound or a
// video, with what is known of where it came from.
struct KPCapturedResource
{
    enum ResourceType { None = 0, Image = 1, Text = 2, Video = 3, Audio = 4 };
    static inline const QString kMetaKeyTitle = QStringLiteral("title");
    static inline const QString kMetaKeyURL = QStringLiteral("url");
    static inline const QString kMetaKeyKeywords = QStringLiteral("keywords");

    int resourceType = None;
    // A picture, a rich or a plain text, or the bytes of a recording.
    std::variant<std::monostate, QImage, platform::AttributedString, QString, QByteArray> resource;
    QVariantMap metadata;
};

// A place captured things can go: every document window is one. The capture
// panel lists the targets, offers the kinds of node a target allows for the
// captured resource (the first is the default) and hands it over.
class KPCaptureClientInterface
{
public:
    // What a window can make of a capture.
    enum TargetType {
        TextNote = 0,
        FloatingComment = 1,
        Comment = 2,
        FloatingPicture = 3,
        TopicImage = 4,
        Attachment = 5,
        ImageNote = 6,
        PlainTextNote = 7,
    };

    virtual ~KPCaptureClientInterface() = default;
    // None for a resource of no type; empty for one the target cannot take.
    virtual std::optional<QList<int>> allowTargetsForType(int resourceType) const = 0;
    virtual int targetType() const = 0;
    virtual QString targetName() const = 0;
    virtual bool addCapturedResource(const KPCapturedResource &item, int targetType) = 0;
};
