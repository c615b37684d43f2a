/*
 * Turns one captured resource into a note by a chain of requests that share one modal session of
 * ZTAServer. The capture and target are matched first, and without a match nothing is sent. Ids
 * from the replies feed later requests: the note id goes into attach and citation, the file id
 * into the byte upload and attach, the source id into the citation. A failure lands in one error
 * value, which is shown after the session has ended and copied to the caller.
 */
#include "online/ZTAResearchUpload.h"

#include "foundation/KPErrors.h"
#include "online/ZTAServer.h"
#include "platform/AlertPresenter.h"

#include <QTimer>

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace {
namespace researchuploaddetail {

    struct NoteKind
    {
        int noteType;
        const char *defaultTitle;
        const char *extension;
    };

    // Text is accepted for any target, while the other three types need their own; none means the
    // pair cannot be uploaded.
    std::optional<NoteKind> kindFor(const ZTAResearchCapture &capture, int target)
    {
        switch (capture.resourceType) {
        case ZTAResearchCapture::Text:
            return NoteKind { 1, "Untitled text", "txt" };
        case ZTAResearchCapture::Image:
            if (target == ZTAResearchCapture::PictureTarget)
                return NoteKind { 2, "Untitled picture", "jpg" };
            break;
        case ZTAResearchCapture::Video:
            if (target == ZTAResearchCapture::VideoTarget)
                return NoteKind { 3, "Untitled video", "mp4" };
            break;
        case ZTAResearchCapture::Audio:
            if (target == ZTAResearchCapture::AudioTarget)
                return NoteKind { 4, "Untitled audio", capture.audioFormat == QLatin1String("audio/m4a") ? "m4a" : "wav" };
            break;
        }
        return std::nullopt;
    }

    // One request in the session; false, with its error, when it failed.
    bool send(ZTAServerQuery &query, const QByteArray &raw, platform::Error *error)
    {
        // Empty bytes leave the query with its JSON parameters as the body; performAsync looks at
        // upload data only when there are no parameters.
        if (!raw.isEmpty())
            query.setUploadData(raw);
        ZTAServer::server().run(query);
        if (query.failed())
            *error = query.error();
        return !query.failed();
    }

    QString idOf(const ZTAServerQuery &query)
    {
        // The id may be a JSON number or a string. Seventeen digits write whole numbers up to 2^53
        // in full, so 9007199254740992 does not turn into exponent form. A missing id gives an
        // empty string, on which upload stops.
        const QJsonValue id = query.json().value(QLatin1String("id"));
        return id.isDouble() ? QString::number(id.toDouble(), 'g', 17) : id.toString();
    }

    // Shown once the session's panel is gone.
    void presentLater(const QString &text)
    {
        // A zero timer fires once control is back in the event loop, so the alert does not run
        // inside upload. The text is captured by value because the caller's error is gone by then.
        QTimer::singleShot(0, [text] {
            platform::AlertRequest request;
            request.style = platform::AlertRequest::Style::Critical;
            request.messageText = text;
            platform::AlertPresenter::run(request);
        });
    }

    QString newUniqueId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')).toUpper(); }

} // namespace researchuploaddetail
} // namespace

using namespace researchuploaddetail;

QList<int> ZTAResearchUpload::allowTargetsForType(int type)
{
    switch (type) {
    case ZTAResearchCapture::Image:
        return { ZTAResearchCapture::PictureTarget };
    case ZTAResearchCapture::Text:
        return { ZTAResearchCapture::TextTarget };
    case ZTAResearchCapture::Video:
        return { ZTAResearchCapture::VideoTarget };
    case ZTAResearchCapture::Audio:
        return { ZTAResearchCapture::AudioTarget };
    default:
        return {};
    }
}

// "#f8fd89" becomes "FFf8fd89", is read as 0xFFF8FD89 and returned as -459383. Six digits are
// taken as opaque; eight keep their own alpha.
std::optional<qint32> ZTAResearchUpload::noteColor(const QString &tag)
{
    QString text = tag;
    while (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('#')))
        text.chop(1);
    if (text.isEmpty())
        return std::nullopt;
    if (text.size() == 6)
        text.prepend(QLatin1String("FF"));
    quint64 value = 0;
    // Reading stops at the first character that is not a hex digit and keeps what came before it:
    // "12zz" gives 0x12.
    for (const QChar c : std::as_const(text)) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0)
            break;
        value = (value << 4) | quint64(digit);
    }
    return qint32(quint32(value & 0xffffffffu));
}

bool ZTAResearchUpload::upload(const ZTAResearchCapture &capture, int targetType, platform::Error *outError)
{
    platform::Error error;
    const auto kind = kindFor(capture, targetType);
    // Checked before the session opens, so an unsupported or empty capture leaves no note on the
    // service.
    if (!kind || capture.bytes.isEmpty()) {
        error = KPErrors::errorWithFailureReason(QObject::tr("Not supported research item"));
        presentLater(error.localizedFailureReason);
        if (outError)
            *outError = error;
        return false;
    }
    QVariantMap note { { QStringLiteral("noteType"), kind->noteType },
        { QStringLiteral("title"), capture.title.isEmpty() ? QString::fromLatin1(kind->defaultTitle) : capture.title } };
    if (const auto color = noteColor(capture.color))
        note.insert(QStringLiteral("color"), *color);
    const QUrl web(capture.url, QUrl::StrictMode);
    // An address needs a scheme to be cited: "example.com" parses as relative, so its note gets no
    // source.
    const bool cited = !capture.url.isEmpty() && web.isValid() && !web.isRelative();

    ZTAServer &server = ZTAServer::server();
    server.beginModalSession(QObject::tr("Uploading..."));
    // The lambda gives the early returns one way out, so the session is closed whichever request
    // stops the sequence.
    const bool done = [&] {
        ZTAServerQuery created(QStringLiteral("PUT"), QStringLiteral("note"), note);
        if (!send(created, {}, &error))
            return false;
        const QString noteId = idOf(created);
        // The request succeeded, so error is still null: upload answers false and shows no alert.
        if (noteId.isEmpty())
            return false;
        ZTAServerQuery begin(QStringLiteral("POST"), QStringLiteral("file/initupload"),
            { { QStringLiteral("fileName"), QStringLiteral("%1.%2").arg(newUniqueId(), QLatin1String(kind->extension)) },
                { QStringLiteral("fileType"), kind->noteType }, { QStringLiteral("fileSize"), capture.bytes.size() } });
        if (!send(begin, {}, &error))
            return false;
        const QString fileId = idOf(begin);
        if (fileId.isEmpty())
            return false;
        const QString uploadUrl = begin.json().value(QLatin1String("uploadUrl")).toString();
        // Without an uploadUrl the bytes go to "file/" plus the file id under the API root. A
        // whole http or https address is used as given, and gets the token only when it is on one
        // of the account's service roots.
        ZTAServerQuery bytes(QStringLiteral("PUT"), uploadUrl.isEmpty() ? QStringLiteral("file/%1").arg(fileId) : uploadUrl);
        if (!send(bytes, capture.bytes, &error))
            return false;
        ZTAServerQuery attach(QStringLiteral("POST"), QStringLiteral("file/attach"),
            { { QStringLiteral("fileId"), fileId }, { QStringLiteral("ownerId"), noteId }, { QStringLiteral("ownerType"), 1 } });
        if (!send(attach, {}, &error))
            return false;
        if (!cited)
            return true;
        QVariantMap sourceBody { { QStringLiteral("type"), QStringLiteral("web_page") },
            { QStringLiteral("websites"), QVariantList { web.toString(QUrl::FullyEncoded) } } };
        // The host names the source, with the capture's title for addresses that have none; when
        // both are empty the title is left out.
        const QString sourceTitle = web.host().isEmpty() ? capture.title : web.host();
        if (!sourceTitle.isEmpty())
            sourceBody.insert(QStringLiteral("title"), sourceTitle);
        ZTAServerQuery source(QStringLiteral("PUT"), QStringLiteral("source"), sourceBody);
        if (!send(source, {}, &error))
            return false;
        const QString sourceId = idOf(source);
        if (sourceId.isEmpty())
            return false;
        ZTAServerQuery citation(QStringLiteral("PUT"), QStringLiteral("citation"),
            { { QStringLiteral("sourceId"), sourceId }, { QStringLiteral("noteId"), noteId } });
        return send(citation, {}, &error);
    }();
    server.endModalSession();
    if (!error.isNull())
        presentLater(error.localizedDescription);
    // Written on success too, as a null error, so an old value in the caller's variable does not
    // survive.
    if (outError)
        *outError = error;
    return done;
}
