#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A captured resource on its way to the research service, where it becomes
// a new note with the bytes as its file and, when the capture has a web
// address, a web-page source and a citation.
struct ZTAResearchCapture
{
    enum ResourceType { Image = 1, Text = 2, Video = 3, Audio = 4 };
    enum TargetType { PictureTarget = 6, TextTarget = 7, AudioTarget = 8, VideoTarget = 9 };

    int resourceType = 0;
    QString title;
    QString url;
    QString color; // "#rrggbb" or "#aarrggbb"
    QByteArray bytes; // UTF-8 text, JPEG, MP4 or the audio file
    QString audioFormat; // "audio/m4a" or "audio/wav"
};

// Uploads captures through the research client, request by request in its
// modal session: note, begin upload, bytes, attach, then source and
// citation when there is a web address. The first failure (or Cancel)
// stops it; a reply without an id a later request needs stops it without
// an error. Nothing made before a failure is undone. Main thread only.
namespace ZTAResearchUpload {

// The target types a resource type may go to; none for others.
QList<int> allowTargetsForType(int resourceType);
// "#f8fd89" → the signed 32-bit value of 0xFFF8FD89; none without a tag.
std::optional<qint32> noteColor(const QString &tag);
// True when the sequence completed; the error (a null one when the sequence
// stopped on a reply without id) otherwise.
bool upload(const ZTAResearchCapture &capture, int targetType, platform::Error *outError);

} // namespace ZTAResearchUpload
