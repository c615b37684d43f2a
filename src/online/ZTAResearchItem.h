#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

class KPBibliographySourceNode;
class QMimeData;

// A research note dragged out of the research page: the plain text
// "ztresearch:" and the note's JSON (plain or percent-encoded). Answers
// what drop targets need: the note's kind, title, picture, text and files
// (downloaded from the research service on demand, each address once per
// item) and a bibliography source from the note's source information.
// Malformed input gives no item or an empty answer, never an error.
//
// Main thread only; downloads run in the research client's modal session.
class ZTAResearchItem
{
public:
    enum NoteType { FilesNote = 0, TextNote = 1, PictureNote = 2, VideoNote = 3, AudioNote = 4 };

    struct File
    {
        QString name;
        QByteArray bytes;
    };

    static const QStringList &itemColorCodes();
    static std::optional<ZTAResearchItem> itemWithMimeData(const QMimeData *mime);
    static std::optional<ZTAResearchItem> itemWithString(const QString &text);
    static bool isResearchText(const QString &text);

    explicit ZTAResearchItem(const QJsonObject &props);

    const QJsonObject &props() const { return _props; }
    int noteType() const;
    QString title() const;
    QJsonObject sourceInfo() const;
    QString sourceId() const;
    QJsonObject citationInfo() const;
    bool hasPicture() const;
    bool hasText() const { return noteType() == TextNote; }
    bool hasFiles() const;
    // The first file of the type; empty when none.
    QJsonObject fileWithType(int type) const;
    QUrl pictureURL() const;

    // The bytes of the address, downloaded once; none when it fails or is cancelled.
    std::optional<QByteArray> dataByURL(const QUrl &address);
    QImage pictureImage();
    QString noteText();
    std::vector<File> noteFiles();
    // The files written into "Zentaly/ResearchPanel" of the Documents folder
    // (the temporary folder when that cannot be made), under their base
    // names made unique; files without a usable name are left out.
    QStringList noteFilesSaved();
    // A source of one of the four mapped kinds, not in any document.
    std::shared_ptr<KPBibliographySourceNode> source() const;
    static QString biblioraphyKeySyn(const QString &key);
    // What a drop of the note holds: its picture, its text, or its saved
    // files; none when the note holds nothing that could be fetched.
    std::unique_ptr<QMimeData> dropContents();
    // Makes every drop target (map, outline, note, hosted page) read dragged
    // notes through these items: what they hold and the source they cite.
    static void installDropReader();

    // A name from outside reduced to a base name; empty for "", "." and "..".
    static QString safeFileName(const QString &name);
    // The name, or "name-2.ext", "name-3.ext"... when taken in the folder.
    static QString uniqueFileName(const QString &folder, const QString &name);

private:
    QJsonObject _props;
    QHash<QUrl, QByteArray> _downloads;
};
