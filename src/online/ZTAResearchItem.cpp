/*
 * Reads research notes handed over as text, a "ztresearch:" prefix followed by JSON, and turns
 * them into content a drop can insert. An item keeps the parsed JSON, and its accessors look
 * values up there on each call. Pictures, texts and files are fetched through ZTAServer when
 * needed and remembered in the item by address. dropContents chooses the form to insert, source()
 * builds the bibliography entry, and installDropReader offers both to the drop tool.
 */
#include "online/ZTAResearchItem.h"

#include "bibliography/KPBibliographySourceNode.h"
#include "online/ZTAServer.h"
#include "platform/RichTextRTF.h"
#include "platform/SaveFile.h"
#include "views/KPDropTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocument>

namespace {
namespace researchitemdetail {

    const QString prefix = QStringLiteral("ztresearch:");

    bool isHexDigit(char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    // Every "%" that starts no escape stands for itself.
    QByteArray repairedPercents(const QByteArray &text)
    {
        QByteArray out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            out += text[i];
            // "100% of %41" becomes "100%25 of %41", which decodes to "100% of A". A "%" among the
            // last two characters has no room for two digits and is repaired as well.
            if (text[i] == '%' && !(i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])))
                out += "25";
        }
        return out;
    }

    std::optional<QJsonObject> parseObject(const QByteArray &bytes)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        // Valid JSON that is not an object, such as an array, is refused like a parse error.
        return document.isObject() ? std::optional(document.object()) : std::nullopt;
    }

} // namespace researchitemdetail
} // namespace

using namespace researchitemdetail;

const QStringList &ZTAResearchItem::itemColorCodes()
{
    static const QStringList codes { QStringLiteral("#f8fd89"), QStringLiteral("#a5f7e1"), QStringLiteral("#e0a6aa"),
        QStringLiteral("#c59ce2"), QStringLiteral("#edd1b0"), QStringLiteral("#eddd6e"), QStringLiteral("#a8f29a"),
        QStringLiteral("#96adfc") };
    return codes;
}

bool ZTAResearchItem::isResearchText(const QString &text) { return text.startsWith(prefix); }

std::optional<ZTAResearchItem> ZTAResearchItem::itemWithMimeData(const QMimeData *mime)
{
    if (!mime || !mime->hasText() || !isResearchText(mime->text()))
        return std::nullopt;
    return itemWithString(mime->text().mid(prefix.size()));
}

std::optional<ZTAResearchItem> ZTAResearchItem::itemWithString(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The text is tried as it stands first, because decoding would change valid JSON: a title of
    // "%41" would turn into "A". Only text that does not parse is percent-decoded and tried again;
    // text that parses but is no object gets no second attempt.
    bool parses = false;
    {
        QJsonParseError error;
        QJsonDocument::fromJson(bytes, &error);
        parses = error.error == QJsonParseError::NoError;
    }
    std::optional<QJsonObject> object = parses ? parseObject(bytes)
                                               : parseObject(QByteArray::fromPercentEncoding(repairedPercents(bytes)));
    if (!object)
        return std::nullopt;
    // Null members are dropped so that they count as absent, but only at the top level; nulls in
    // nested objects stay. keys() returns its own list, so removing inside the loop does not
    // disturb it.
    for (const QString &key : object->keys()) {
        if (object->value(key).isNull())
            object->remove(key);
    }
    return ZTAResearchItem(*object);
}

ZTAResearchItem::ZTAResearchItem(const QJsonObject &props)
    : _props(props)
{
}

// A missing value or one of another kind reads as 0, an empty string or an empty object in these
// accessors, so a malformed note needs no error path here.
int ZTAResearchItem::noteType() const { return _props.value(QLatin1String("noteType")).toInt(); }
QString ZTAResearchItem::title() const { return _props.value(QLatin1String("title")).toString(); }
QJsonObject ZTAResearchItem::sourceInfo() const { return _props.value(QLatin1String("jsonSource")).toObject(); }
QJsonObject ZTAResearchItem::citationInfo() const { return _props.value(QLatin1String("jsonCitation")).toObject(); }

QString ZTAResearchItem::sourceId() const
{
    // The id may be a number or a string. Seventeen significant digits keep 12345678 as
    // "12345678", where the default six would give "1.23457e+07".
    const QJsonValue id = sourceInfo().value(QLatin1String("id"));
    return id.isDouble() ? QString::number(id.toDouble(), 'g', 17) : id.toString();
}

bool ZTAResearchItem::hasPicture() const { return noteType() == PictureNote && !pictureURL().isEmpty(); }

bool ZTAResearchItem::hasFiles() const
{
    const int type = noteType();
    return type == FilesNote || type == VideoNote || type == AudioNote;
}

QJsonObject ZTAResearchItem::fileWithType(int type) const
{
    const QJsonArray files = _props.value(QLatin1String("files")).toArray();
    for (const QJsonValue &file : files) {
        const QJsonValue fileType = file.toObject().value(QLatin1String("fileType"));
        // The kind is checked first because toInt() turns a non-number into 0, which could pass
        // for a type. The first matching file wins, and no match gives an empty object.
        if (fileType.isDouble() && fileType.toInt() == type)
            return file.toObject();
    }
    return {};
}

QUrl ZTAResearchItem::pictureURL() const
{
    return QUrl(fileWithType(PictureNote).value(QLatin1String("url")).toString());
}

std::optional<QByteArray> ZTAResearchItem::dataByURL(const QUrl &address)
{
    if (address.isEmpty())
        return std::nullopt;
    // Repeated requests for one address within an item are answered from here. Failures are not
    // stored, so a later request tries the download again.
    if (const auto found = _downloads.constFind(address); found != _downloads.constEnd())
        return *found;
    ZTAServer &server = ZTAServer::server();
    // The query is read right after run, so the caller waits for the download. The session is
    // ended before the result is examined, which closes it after a failure too.
    server.beginModalSession(QObject::tr("Downloading..."));
    ZTAServerQuery query(address);
    server.run(query);
    server.endModalSession();
    if (query.failed())
        return std::nullopt;
    _downloads.insert(address, query.bytes());
    return query.bytes();
}

QImage ZTAResearchItem::pictureImage()
{
    const auto bytes = dataByURL(pictureURL());
    // A failed download and bytes that are no readable picture both end as a null image.
    return bytes ? QImage::fromData(*bytes) : QImage();
}

QString ZTAResearchItem::noteText()
{
    const QJsonObject file = fileWithType(TextNote);
    const QString url = file.value(QLatin1String("url")).toString();
    if (url.isEmpty())
        return {};
    const auto bytes = dataByURL(QUrl(url));
    if (!bytes)
        return {};
    // Only the end of the extension is compared, in upper case, so "html", ".HTML" and "htm" all
    // take the first branch.
    const QString extension = file.value(QLatin1String("extension")).toString().toUpper();
    QString text;
    if (extension.endsWith(QLatin1String("HTML")) || extension.endsWith(QLatin1String("HTM"))) {
        QTextDocument document;
        document.setHtml(QString::fromUtf8(*bytes));
        text = document.toPlainText();
    } else if (extension.endsWith(QLatin1String("RTF"))) {
        text = platform::RichTextRTF::attributedStringFromRTF(*bytes).string();
    }
    // Other extensions, and conversions that yield no text, fall back to the bytes read as UTF-8.
    return text.isEmpty() ? QString::fromUtf8(*bytes) : text;
}

std::vector<ZTAResearchItem::File> ZTAResearchItem::noteFiles()
{
    QJsonArray list;
    const int type = noteType();
    // An audio or video note offers just the file whose type matches the note; other notes offer
    // their whole list.
    if (type == AudioNote || type == VideoNote) {
        const QJsonObject file = fileWithType(type);
        if (!file.isEmpty())
            list.append(file);
    } else {
        list = _props.value(QLatin1String("files")).toArray();
    }
    std::vector<File> files;
    for (const QJsonValue &value : std::as_const(list)) {
        const QJsonObject file = value.toObject();
        const QString url = file.value(QLatin1String("url")).toString();
        QString name = file.value(QLatin1String("fileName")).toString();
        // Without a file name the last part of the address serves: "/get?filename=a.pdf" first
        // gives "get?filename=a.pdf", then "a.pdf". The 9 is the length of "filename=".
        if (name.isEmpty()) {
            name = url.section(QLatin1Char('/'), -1);
            const qsizetype at = name.indexOf(QLatin1String("filename="));
            if (at >= 0)
                name = name.mid(at + 9);
        }
        const auto bytes = dataByURL(QUrl(url));
        // A file that cannot be fetched is left out and the others still go through.
        if (!bytes)
            continue;
        QString wrapped;
        // With the title "Plan", a single file at "/x/a.pdf" is named "Plan.pdf", and one of
        // several "Plan - a.pdf". The count is of listed files, so a failed download does not
        // switch the others to the short form. Passing both values to one arg call keeps a "%2"
        // inside the title from being replaced.
        if (list.size() == 1) {
            const QString extension = QFileInfo(QUrl(url).path()).suffix();
            wrapped = extension.isEmpty() ? title() : title() + QLatin1Char('.') + extension;
        } else {
            wrapped = QStringLiteral("%1 - %2").arg(title(), name);
        }
        files.push_back({ wrapped, *bytes });
    }
    return files;
}

// Reduces a name to its last path component, with backslashes counted as separators: "a\b/c.txt"
// gives "c.txt". A title containing "/" is cut the same way. An empty result means no usable name
// remained, and noteFilesSaved then skips the file.
QString ZTAResearchItem::safeFileName(const QString &name)
{
    QString base = name;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.section(QLatin1Char('/'), -1).trimmed();
    base.remove(QChar(0));
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return {};
    return base;
}

QString ZTAResearchItem::uniqueFileName(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return name;
    const QFileInfo info(name);
    // Only the last suffix is split off, so "a.tar.gz" becomes "a.tar-2.gz". A name such as
    // ".profile" has an empty base name and is kept whole, giving ".profile-2".
    const QString stem = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix = info.completeBaseName().isEmpty() || info.suffix().isEmpty() ? QString()
                                                                                        : QLatin1Char('.') + info.suffix();
    // Numbering starts at 2 because the plain name counts as the first. The result is free only at
    // the moment of the check; nothing reserves it.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix);
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}

QStringList ZTAResearchItem::noteFilesSaved()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString folder = documents.isEmpty() ? QString() : QDir(documents).filePath(QStringLiteral("Zentaly/ResearchPanel"));
    // mkpath also succeeds when the folder already exists. With no documents folder, or one that
    // cannot be created, the files go to the temporary folder.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    QStringList paths;
    for (const File &file : noteFiles()) {
        const QString name = safeFileName(file.name);
        if (name.isEmpty())
            continue;
        // The free name is looked up after the previous file was committed, so two files both
        // called "Plan.pdf" end as "Plan.pdf" and "Plan-2.pdf".
        const QString path = QDir(folder).filePath(uniqueFileName(folder, name));
        QSaveFile out(path);
        // QSaveFile writes to a temporary file until the commit, so a short write leaves no
        // partial file under the final name. Only paths that passed all three steps are returned.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size()
            || !platform::commitSaveFile(out))
            continue;
        paths.append(path);
    }
    return paths;
}

QString ZTAResearchItem::biblioraphyKeySyn(const QString &key)
{
    // Eight spellings share one bibliography key. The comparison is case-sensitive, so "Isbn"
    // passes through unchanged.
    static const QStringList standard { QStringLiteral("isbn"), QStringLiteral("ISBN"), QStringLiteral("issn"),
        QStringLiteral("ISSN"), QStringLiteral("oclc"), QStringLiteral("OCLC"), QStringLiteral("upc"),
        QStringLiteral("UPC") };
    return standard.contains(key) ? KPB_standardnumber : key;
}

std::shared_ptr<KPBibliographySourceNode> ZTAResearchItem::source() const
{
    // The raw value is tested because sourceInfo() would return an empty object for a missing
    // source. A note without a source object, or with a type that maps to nothing, yields null.
    const QJsonValue value = _props.value(QLatin1String("jsonSource"));
    if (!value.isObject())
        return nullptr;
    const QJsonObject info = value.toObject();
    const QString type = researchType2BibliographyType(info.value(QLatin1String("type")).toString());
    if (type.isEmpty())
        return nullptr;
    QVariantMap attributes;
    const QJsonValue websites = info.value(QLatin1String("websites"));
    if (websites.isString())
        attributes.insert(KPB_url, websites.toString());
    else if (websites.isArray() && websites.toArray().at(0).isString())
        attributes.insert(KPB_url, websites.toArray().at(0).toString());
    const QJsonValue authors = info.value(QLatin1String("authors"));
    if (authors.isArray()) {
        KPPersonList persons;
        for (const QJsonValue &author : authors.toArray()) {
            if (!author.isObject())
                continue;
            const QJsonObject names = author.toObject();
            persons.append(KPPersonItem::personWithNames(names.value(QLatin1String("firstname")).toString(),
                names.value(QLatin1String("lastname")).toString(), names.value(QLatin1String("middlename")).toString()));
        }
        if (!persons.isEmpty())
            attributes.insert(KPB_Author, QVariant::fromValue(persons));
    }
    // The first value for a key stays. The address and persons set above are therefore not
    // overwritten, and since QJsonObject iterates in key order, a source with both "isbn" and
    // "issn" keeps the "isbn" value. Numbers become text, 2019 giving "2019"; arrays, objects,
    // booleans and nulls are skipped.
    for (auto it = info.constBegin(); it != info.constEnd(); ++it) {
        const QString name = biblioraphyKeySyn(it.key());
        if (attributes.contains(name))
            continue;
        if (it->isString())
            attributes.insert(name, it->toString());
        else if (it->isDouble())
            attributes.insert(name, QString::number(it->toDouble(), 'g', 17));
    }
    return KPBibliographySourceNode::sourceWithTypeAttributes(type, attributes);
}

// Builds the data to insert, trying picture, then text, then files. Null means that nothing could
// be obtained. There is no fallback between the forms: a picture note whose download fails is not
// tried as text or files.
std::unique_ptr<QMimeData> ZTAResearchItem::dropContents()
{
    auto mime = std::make_unique<QMimeData>();
    if (hasPicture()) {
        const QImage image = pictureImage();
        if (image.isNull())
            return nullptr;
        mime->setImageData(image);
        if (!title().isEmpty())
            mime->setText(title());
        return mime;
    }
    if (hasText()) {
        const QString text = noteText();
        if (text.isEmpty())
            return nullptr;
        mime->setText(text);
        return mime;
    }
    QList<QUrl> files;
    for (const QString &path : noteFilesSaved())
        files.append(QUrl::fromLocalFile(path));
    // Files that could not be fetched or saved are simply absent from the list; the drop fails
    // only when none is left.
    if (files.isEmpty())
        return nullptr;
    mime->setUrls(files);
    return mime;
}

void ZTAResearchItem::installDropReader()
{
    KPDropTool::setResearchReader({
        [](const QMimeData *mime) {
            // At most one of the three flags is set, in the same order of preference as
            // dropContents. Text that is no research note leaves the kind as it was constructed.
            KPDropTool::ResearchKind kind;
            if (const auto item = itemWithMimeData(mime)) {
                kind.picture = item->hasPicture();
                kind.files = !kind.picture && item->hasFiles();
                kind.text = !kind.picture && !kind.files && item->hasText();
            }
            return kind;
        },
        [](const QMimeData *mime) {
            KPDropTool::ResearchNote note;
            // The note is parsed again for each call, so its downloads are remembered only until
            // this reader returns.
            auto item = itemWithMimeData(mime);
            if (!item)
                return note;
            note.contents = item->dropContents();
            const QJsonValue citation = item->props().value(QLatin1String("jsonCitation"));
            // The citation does not depend on the contents: it is filled in even when dropContents
            // returned null. The source may itself be null while cites is true.
            if (citation.isObject()) {
                note.cites = true;
                note.sourceId = item->sourceId();
                note.source = item->source();
                const QJsonValue pages = citation.toObject().value(QLatin1String("pages"));
                // Pages may arrive as a number or a string; going through QVariant turns 12 and
                // "12" into the same text.
                if (!pages.isUndefined() && !pages.isNull())
                    note.pages = pages.toVariant().toString();
            }
            return note;
        },
    });
}
