/*
 * Opens a zip-based Office package from a path or from bytes, holds its parts and relationships in
 * memory, and writes the edits back into the archive on request. The catalog is checked before any
 * entry is read; then the root relationships are loaded and the part list is built from the
 * content-types entry. A part's bytes, XML and relationships are fetched on first use. The package
 * owns the archive and the parts, so a part pointer handed out lasts until that part is deleted or
 * the package is destroyed. Edits set flags and note deleted names, and getZipData turns them into
 * entries in a fixed order: relationships, content types, removals, changed bytes.
 */
#include "office/QNOfficePackage.h"

#include <unordered_set>

#include "core/OfficePartNames.h"
#include "foundation/graphics/NSImageConvenientSaving.h"
#include "foundation/graphics/NSImageMoviePoster.h"
#include "foundation/system/KPStringPathExtension.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"

#include <QDebug>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QSet>
#include <QUrl>
#include <regex.h>

namespace {
namespace packagedetail {

    const QString errorDomain = QStringLiteral("QNOfficePackage");
    // Spelled as a zip entry, without the leading "/", because it is passed straight to the
    // archive. Lookups among the parts use kContentTypesPartName instead.
    const QString contentTypesEntry = QStringLiteral("[Content_Types].xml");

    QString qs(const char *text) { return QString::fromUtf8(text); }

    // The zip entry of a part: its name without the leading "/".
    QString entryName(const QString &partName)
    {
        return partName.startsWith(QLatin1Char('/')) ? partName.mid(1) : partName;
    }

    // By the packaging convention, "/word/document.xml" gives "/word/_rels/document.xml.rels", and
    // the package itself, whose source path is "/", gives "/_rels/.rels".
    QString relationshipsPartName(const QString &sourcePath)
    {
        return QString::fromStdString(OfficePartNames::relationshipsPartName(sourcePath.toStdString()));
    }

    QString folderOf(const QString &partName)
    {
        return QString::fromStdString(OfficePartNames::folderOfPartName(partName.toStdString()));
    }

    QString extensionOf(const QString &partName)
    {
        const std::string name = partName.toStdString();
        return QString::fromStdString(std::string(OfficePartNames::extensionOfPartName(name)));
    }

    bool isValidPartName(const QString &name)
    {
        return OfficePartNames::isValidPartName(name.toStdString());
    }

    // The number that follows `prefix` at the start of text (0 when no digit
    // does), held below a bound so that no outside id can overflow it.
    quint64 leadingNumber(QStringView text)
    {
        constexpr quint64 bound = 1000000000000ULL;
        quint64 value = 0;
        for (const QChar c : text) {
            // isDigit also accepts the digits of other scripts, whose code points lie above '9';
            // subtracting '0' from those would give nonsense, so they end the number as a letter
            // does. "12a" gives 12 and "a12" gives 0.
            if (!c.isDigit() || c.unicode() > '9')
                break;
            // Clamping at every digit keeps the product small: from the bound, one more digit
            // makes at most ten times 10^12 plus 9, far inside 64 bits, and it is then cut back to
            // the bound.
            value = std::min(bound, value * 10 + quint64(c.unicode() - '0'));
        }
        return value;
    }

    // Null stands for empty bytes, for bytes that do not parse and for a document without a root,
    // so callers can use rootElement() after a single null check. It parses in Tidy mode, whereas
    // XMLPartDocument uses Strict.
    platform::XMLDocumentPtr parseLeniently(const QByteArray &data)
    {
        if (data.isEmpty())
            return nullptr;
        auto document = platform::XMLDocument::fromData(data, platform::XMLDocument::Tidy);
        if (!document || !document->rootElement())
            return nullptr;
        return document;
    }

    // The picture that stands for a movie: a frame of it, else the icon of
    // its file type, else the program's missing-picture image.
    QImage moviePoster(const QString &moviePath)
    {
        const QImage frame = ConvenientSaving::posterImageFromMovie(moviePath);
        if (!frame.isNull())
            return frame;
        const QMimeType type = QMimeDatabase().mimeTypeForFile(moviePath);
        // The icon named for the exact type is tried first; the icon of its general kind is the
        // fallback handed to the theme lookup.
        const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        if (!icon.isNull()) {
            // An icon that is not null can still yield an empty pixmap at this size, hence the
            // second check before the placeholder is used.
            const QImage image = icon.pixmap(128, 128).toImage();
            if (!image.isNull())
                return image;
        }
        return KPPictureNode::placeholderImage();
    }

    // Every refusal to open shares one code and description; the reason text is what tells the
    // cases apart.
    void failOpen(platform::Error *outError, const QString &reason)
    {
        platform::setError(outError, errorDomain, 1,
            QStringLiteral("The file is not a readable Office document."), reason);
    }

    // Whether the catalog stays within what a document ever needs.
    bool catalogIsAcceptable(const QNZipArchive &archive, platform::Error *outError)
    {
        if (archive.isTruncated()) {
            failOpen(outError, QStringLiteral("The file ends before its zip archive does."));
            return false;
        }
        const auto &items = archive.items();
        if (size_t(items.size()) > OfficePartNames::kMaximumEntries) {
            failOpen(outError, QStringLiteral("It holds more than %1 files.").arg(OfficePartNames::kMaximumEntries));
            return false;
        }
        quint64 inflated = 0;
        // The sizes come from the archive's own headers, so these limits apply before any entry is
        // inflated. The total is tested after each addition, which ends the loop at the first
        // entry that passes the limit.
        for (const QNZipArchiveItem &item : items) {
            const auto &sizes = item.fileHeader().DataDescriptor;
            inflated += sizes.UncompressedSize;
            if (inflated > OfficePartNames::kMaximumInflatedBytes) {
                failOpen(outError, QStringLiteral("Its files would fill more than 2 GB."));
                return false;
            }
            // The ratio is tested as a product, not a quotient, so an entry with a compressed size
            // of 0 needs no special case: the product is 0 and a large entry fails. Entries below
            // kRatioCheckedFrom are exempt, since short repetitive text may compress very well.
            if (sizes.UncompressedSize >= OfficePartNames::kRatioCheckedFrom
                && sizes.UncompressedSize > OfficePartNames::kMaximumRatio * quint64(sizes.CompressedSize)) {
                failOpen(outError,
                    QStringLiteral("Its file \"%1\" is compressed beyond any document's measure.").arg(item.name()));
                return false;
            }
        }
        return true;
    }

} // namespace packagedetail
} // namespace

using namespace packagedetail;

// ---------------------------------------------------------------------------
// QNOfficePackageRelationship

QString QNOfficePackageRelationship::generateNewIDForRelationships(
    const QList<QNOfficePackageRelationship> &list)
{
    // Starting from 0 makes an empty list yield "rId1". Ids of another shape are skipped and
    // "rIdabc" counts as 0, so a list of "rId2", "rId10" and "x99" yields "rId11". Gaps are not
    // filled.
    quint64 largest = 0;
    for (const QNOfficePackageRelationship &relationship : list) {
        const QString &id = relationship.relationshipID;
        if (id.size() < 3 || !id.startsWith(QLatin1String("rId")))
            continue;
        largest = std::max(largest, leadingNumber(QStringView(id).mid(3)));
    }
    return QStringLiteral("rId") + QString::number(largest + 1);
}

// Returns the first match, as a pointer into the list itself. It must not be kept across a change
// to the list, since appending or removing can move or destroy the element.
const QNOfficePackageRelationship *QNOfficePackageRelationship::relationshipByID(
    const QString &relationshipID, const QList<QNOfficePackageRelationship> &list)
{
    for (const QNOfficePackageRelationship &relationship : list) {
        if (relationship.relationshipID == relationshipID)
            return &relationship;
    }
    return nullptr;
}

QList<QNOfficePackageRelationship> QNOfficePackageRelationship::relationshipsByType(
    const QString &type, const QList<QNOfficePackageRelationship> &list)
{
    QList<QNOfficePackageRelationship> result;
    for (const QNOfficePackageRelationship &relationship : list) {
        if (relationship.type == type)
            result.append(relationship);
    }
    return result;
}

// Compares the target text exactly as stored, without resolving it. A relationship stored as
// "media/image1.png" is therefore not found by "/word/media/image1.png".
QList<QNOfficePackageRelationship> QNOfficePackageRelationship::relationshipsByTargetPath(
    const QString &target, const QList<QNOfficePackageRelationship> &list)
{
    QList<QNOfficePackageRelationship> result;
    for (const QNOfficePackageRelationship &relationship : list) {
        if (relationship.targetPath == target)
            result.append(relationship);
    }
    return result;
}

// ---------------------------------------------------------------------------
// QNOfficeRelationshipList

const QList<QNOfficePackageRelationship> &QNOfficeRelationshipList::loadedRelationships()
{
    // A separate flag records the load, because an empty list is a valid result and must not cause
    // another read. Parts created in memory have the flag set beforehand, so the archive is not
    // consulted for them.
    if (!_loaded) {
        _relationships = _package->readRelationships(_sourcePath);
        _loaded = true;
    }
    return _relationships;
}

const QNOfficePackageRelationship *QNOfficeRelationshipList::relationshipForID(
    const QString &relationshipID)
{
    return QNOfficePackageRelationship::relationshipByID(relationshipID, loadedRelationships());
}

QList<QNOfficePackageRelationship> QNOfficeRelationshipList::relationshipsForType(const QString &type)
{
    return QNOfficePackageRelationship::relationshipsByType(type, loadedRelationships());
}

QNOfficePackageRelationship QNOfficeRelationshipList::createRelationshipForTarget(
    const QString &target, qint32 targetMode, const QString &relationshipType)
{
    QNOfficePackageRelationship relationship;
    // The largest id is worked out once and then counted up, so adding many relationships does not
    // rescan the list each time. With "rId1" and "rId7" present, the generator returns "rId8",
    // mid(3) and the subtraction give 7, and the increment below issues "rId8", then "rId9". The
    // scan also loads the list, which has to happen before the append.
    if (!_largestIdKnown) {
        _largestId = QStringView(QNOfficePackageRelationship::generateNewIDForRelationships(loadedRelationships()))
                         .mid(3)
                         .toULongLong()
            - 1;
        _largestIdKnown = true;
    }
    relationship.relationshipID = QStringLiteral("rId") + QString::number(++_largestId);
    relationship.type = relationshipType;
    relationship.sourcePath = _sourcePath;
    relationship.targetPath = target;
    // Any mode other than External is stored as Internal, so the list holds just these two values.
    relationship.targetMode = targetMode == QNOfficePackageRelationship::External
        ? QNOfficePackageRelationship::External
        : QNOfficePackageRelationship::Internal;
    _relationships.append(relationship);
    _changed = true;
    return relationship;
}

void QNOfficeRelationshipList::deleteRelationshipWithID(const QString &relationshipID)
{
    // The stored list has to be read before it is edited; otherwise the search would run over an
    // empty list, and a later load would bring the relationship back.
    loadedRelationships();
    for (qsizetype i = 0; i < _relationships.size(); ++i) {
        if (_relationships.at(i).relationshipID == relationshipID) {
            _relationships.removeAt(i);
            _changed = true;
            // The removed id may have been the largest, so the next creation scans again. After
            // "rId2" is deleted from "rId1" and "rId2", the next id issued is "rId2" once more. An
            // id that is not found changes nothing.
            _largestIdKnown = false;
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// QNOfficePackagePart

QNOfficePackagePart::QNOfficePackagePart(QNOfficePackage *package, const QString &partPath,
    const QString &contentType, const QByteArray *data)
    : QNOfficeRelationshipList(package, partPath), _contentType(contentType)
{
    // A null pointer means the bytes are still in the archive and are read on demand. A pointer to
    // an empty array is different: it makes a part that is known to be empty and is due to be
    // written.
    if (data) {
        _partData = *data;
        _dataLoaded = true;
        _dataIsDirty = true;
    }
}

QByteArray QNOfficePackagePart::data()
{
    // A document set later than the bytes is serialized here, on demand, and the result is kept.
    // This comes before the archive read, and setXMLPartDocument also marks the data as loaded, so
    // the old entry cannot replace the new XML.
    if (_xmlIsNewer) {
        _partData = _partXML->XMLData();
        _xmlIsNewer = false;
    }
    if (!_dataLoaded) {
        _partData = _package->_zipArchive->dataByPath(entryName(_sourcePath));
        _dataLoaded = true;
    }
    return _partData;
}

void QNOfficePackagePart::setData(const QByteArray &data)
{
    // Handing back the very buffer the part already holds is no change: it stays unmarked for
    // saving and keeps its parsed document. The test is on shared storage, so an equal copy in
    // another buffer counts as new data.
    if (_dataLoaded && data.isSharedWith(_partData))
        return;
    _partData = data;
    _dataLoaded = true;
    _dataIsDirty = true;
    _xmlIsNewer = false;
    // The parsed document describes the former bytes; dropping it makes the next XMLPartDocument
    // call parse the new ones.
    _partXML.reset();
}

void QNOfficePackagePart::setXMLPartDocument(const platform::XMLDocumentPtr &document)
{
    if (!document)
        return;
    // The document is held, not serialized yet. Edits made to it before the next data() call are
    // still included; after that call, further edits need another setXMLPartDocument to reach the
    // bytes.
    _partXML = document;
    _xmlIsNewer = true;
    _dataLoaded = true;
    _dataIsDirty = true;
}

void QNOfficePackagePart::setData(const QByteArray &data, const QString &contentType)
{
    // The type changes even when setData returns early for a shared buffer. It reaches the
    // content-types document when the package is saved.
    setData(data);
    _contentType = contentType;
}

platform::XMLDocumentPtr QNOfficePackagePart::XMLPartDocument()
{
    // The caller gets the cached document itself. Editing it does not mark the part, so a changed
    // document must be handed to setXMLPartDocument to be saved. A failed parse is not cached:
    // each further call parses again and logs again.
    if (_partXML)
        return _partXML;
    platform::Error error;
    _partXML = platform::XMLDocument::fromData(data(), platform::XMLDocument::Strict, &error);
    if (!_partXML)
        qWarning().noquote() << QStringLiteral("XMLPartDocument error: %1")
                                    .arg(error.localizedFailureReason.isEmpty()
                                            ? error.localizedDescription
                                            : error.localizedFailureReason);
    return _partXML;
}

QNOfficePackageRelationship QNOfficePackagePart::createRelationshipForPart(
    const QNOfficePackagePart &target, qint32 targetMode, const QString &relationshipType)
{
    // The target is written relative to the folder of this part, so from "/word/document.xml" the
    // part "/word/media/image1.png" is named "media/image1.png".
    const QString relative = KPStringPathExtension::stringByGeneratingRelativePathForBasePath(
        target.partPath(), folderOf(_sourcePath));
    return createRelationshipForTarget(relative, targetMode, relationshipType);
}

QNOfficePackagePart *QNOfficePackagePart::addNumberedPart(const QString &path,
    const QString &contentType, const QByteArray &data, const QString &relationshipType,
    QNOfficePackageRelationship *outRelationship)
{
    // The part is created first because the relationship takes its target from the part's path.
    // The package owns the part; the caller gets a plain pointer and, if wanted, a copy of the
    // relationship whose id the markup must cite.
    QNOfficePackagePart *part = _package->createPartWithPath(path, contentType, data);
    const QNOfficePackageRelationship relationship =
        createRelationshipForPart(*part, QNOfficePackageRelationship::Internal, relationshipType);
    if (outRelationship)
        *outRelationship = relationship;
    return part;
}

namespace {
// One more than the largest number after `stem` among the package's parts of
// that type whose file name is stem, number, "." extension.
int nextPartNumber(const QNOfficePackage &package, const QString &contentType, const QString &stem,
    const QString &extension)
{
    quint64 largest = 0;
    // The folder plays no role, so numbers run across the whole package. With
    // "/word/media/image1.png" and "/word/media/image12.png" of the given type, the result is 13;
    // a file such as "imageA.png" counts as 0, and with no match the first number is 1.
    for (const auto &part : package.parts()) {
        if (part->contentType() != contentType)
            continue;
        const QString &path = part->partPath();
        const QString file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (!file.startsWith(stem) || extensionOf(path) != extension)
            continue;
        largest = std::max(largest, leadingNumber(QStringView(file).mid(stem.size())));
    }
    // A number read from a file name can reach 10^12, which does not fit an int, so it is clamped
    // before the conversion.
    return int(std::min<quint64>(largest + 1, std::numeric_limits<int>::max()));
}
} // namespace

QNOfficePackagePart *QNOfficePackagePart::addImagePartWithImage(
    const QImage &image, QNOfficePackageRelationship *outRelationship, const QString &contentFolder)
{
    const QString type = qs(OfficePartNames::kContentType_PNGImage);
    const int number = nextPartNumber(*_package, type, QStringLiteral("image"), QStringLiteral("png"));
    // The folder is given without slashes at either end: "word" gives "/word/media/image1.png".
    const QString path = QStringLiteral("/%1/media/image%2.png").arg(contentFolder).arg(number);
    return addNumberedPart(
        path, type, ConvenientSaving::PNGRepresentation(image), qs(OfficePartNames::kRelationshipType_Image), outRelationship);
}

QNOfficePackagePart *QNOfficePackagePart::addVideoPartWithFilePath(const QString &moviePath,
    QNOfficePackageRelationship *outVideoRelationship,
    QNOfficePackageRelationship *outPreviewRelationship, const QString &contentFolder)
{
    // The movie is not copied into the package. Its poster becomes an image part with a
    // relationship of its own, and a second, external relationship points to the file on disk. The
    // returned part is therefore the poster.
    QNOfficePackagePart *poster =
        addImagePartWithImage(moviePoster(moviePath), outPreviewRelationship, contentFolder);
    const QNOfficePackageRelationship video = createRelationshipForTarget(
        QUrl::fromLocalFile(moviePath).toString(QUrl::FullyEncoded),
        QNOfficePackageRelationship::External, qs(OfficePartNames::kRelationshipType_Video));
    if (outVideoRelationship)
        *outVideoRelationship = video;
    return poster;
}

QNOfficePackagePart *QNOfficePackagePart::addRTFPartWithRTFData(const QByteArray &rtf,
    QNOfficePackageRelationship *outRelationship, const QString &contentFolder)
{
    const QString type = qs(OfficePartNames::kContentType_RTF);
    const int number = nextPartNumber(*_package, type, QStringLiteral("note"), QStringLiteral("rtf"));
    // The note lies directly in the content folder, not under "media", for example
    // "/word/note1.rtf".
    const QString path = QStringLiteral("/%1/note%2.rtf").arg(contentFolder).arg(number);
    return addNumberedPart(path, type, rtf, qs(OfficePartNames::kRelationshipType_AFChunk), outRelationship);
}

// ---------------------------------------------------------------------------
// QNOfficePackage

QNOfficePackage::QNOfficePackage(std::unique_ptr<QNZipArchive> archive)
    : QNOfficeRelationshipList(this, QStringLiteral("/")), _zipArchive(std::move(archive))
{
}

QNOfficePackage::~QNOfficePackage() = default;

std::unique_ptr<QNOfficePackage> QNOfficePackage::officePackageWithFilePath(
    const QString &path, platform::Error *outError)
{
    auto archive = QNZipArchive::initWithFilePath(path);
    if (!archive) {
        failOpen(outError, QStringLiteral("The file \"%1\" cannot be read.").arg(path));
        return nullptr;
    }
    return openArchive(std::move(archive), outError);
}

std::unique_ptr<QNOfficePackage> QNOfficePackage::officePackageWithData(
    const QByteArray &data, platform::Error *outError)
{
    auto archive = QNZipArchive::initWithData(data);
    if (!archive) {
        failOpen(outError, QStringLiteral("The file is empty."));
        return nullptr;
    }
    return openArchive(std::move(archive), outError);
}

std::unique_ptr<QNOfficePackage> QNOfficePackage::openArchive(
    std::unique_ptr<QNZipArchive> archive, platform::Error *outError)
{
    // An archive without items is how bytes that are no zip show up here; a valid zip with no
    // entries is refused in the same way.
    if (archive->items().isEmpty()) {
        failOpen(outError, QStringLiteral("It is not a zip archive."));
        return nullptr;
    }
    if (!catalogIsAcceptable(*archive, outError))
        return nullptr;
    // From here on opening succeeds, even if the content types cannot be read: the package then
    // simply has no parts. The root relationships are loaded now, while those of each part wait
    // until they are asked for.
    std::unique_ptr<QNOfficePackage> package(new QNOfficePackage(std::move(archive)));
    package->loadedRelationships();
    package->loadParts();
    return package;
}

void QNOfficePackage::loadParts()
{
    const auto types = parseLeniently(_zipArchive->dataByPath(contentTypesEntry));
    if (!types)
        return;
    const auto root = types->rootElement();
    if (root->localName() != QLatin1String("Types"))
        return;
    const QString wordTemplate = qs(OfficePartNames::kContentType_Openxmlformats_Wordprocessingml_TemplateMain);
    const QString presentationTemplate =
        qs(OfficePartNames::kContentType_Openxmlformats_Presentationml_TemplateMain);

    // Names listed so far, so that loading stays linear in the entries.
    QSet<QString> listed;
    // Elements are taken in document order, yet an Override outranks a Default wherever it stands:
    // a Default passes over names already listed, and an Override replaces what a Default listed.
    // Of two Overrides for one name, the last wins. An Override is not compared with the archive,
    // so a part may exist without an entry.
    for (const auto &element : root->childElements()) {
        const QString kind = element->localName();
        if (kind == QLatin1String("Override")) {
            const auto name = element->attributeValue(QStringLiteral("PartName"));
            auto type = element->attributeValue(QStringLiteral("ContentType"));
            if (!name || !type || !isValidPartName(*name))
                continue;
            // A template opens as a document; the types part follows at save.
            if (*name == QLatin1String("/word/document.xml") && *type == wordTemplate)
                type = qs(OfficePartNames::kContentType_Openxmlformats_Wordprocessingml_DocumentMain);
            else if (*name == QLatin1String("/ppt/presentation.xml") && *type == presentationTemplate)
                type = qs(OfficePartNames::kContentType_Openxmlformats_Presentationml_PresentationMain);
            // The set is asked first so that the scan of all parts runs just for a repeated name.
            if (listed.contains(*name)) {
                std::erase_if(_parts, [&](const auto &part) { return part->partPath() == *name; });
            }
            _parts.emplace_back(new QNOfficePackagePart(this, *name, *type, nullptr));
            listed.insert(*name);
        } else if (kind == QLatin1String("Default")) {
            const auto extension = element->attributeValue(QStringLiteral("Extension"));
            const auto type = element->attributeValue(QStringLiteral("ContentType"));
            if (!extension || !type || extension->isEmpty())
                continue;
            // A Default names an extension, not a part, so every file entry with that extension
            // becomes a part of its type. Case is ignored: "PNG" covers "image1.png".
            for (const QNZipArchiveItem &item : _zipArchive->items()) {
                if (item.isFolder())
                    continue;
                const QString name = QLatin1Char('/') + item.name();
                if (extensionOf(name).compare(*extension, Qt::CaseInsensitive) != 0
                    || listed.contains(name) || !isValidPartName(name))
                    continue;
                _parts.emplace_back(new QNOfficePackagePart(this, name, *type, nullptr));
                listed.insert(name);
            }
        }
    }
    // The parts were added here directly and not through adopt, so the path index has to be
    // rebuilt at the next lookup.
    _partsByPathValid = false;
}

QList<QNOfficePackageRelationship> QNOfficePackage::readRelationships(const QString &sourcePath) const
{
    QList<QNOfficePackageRelationship> result;
    const auto document =
        parseLeniently(_zipArchive->dataByPath(entryName(relationshipsPartName(sourcePath))));
    if (!document)
        return result;
    const auto root = document->rootElement();
    if (root->localName() != QLatin1String("Relationships"))
        return result;
    for (const auto &element : root->childElements()) {
        if (element->localName() != QLatin1String("Relationship"))
            continue;
        const auto id = element->attributeValue(QStringLiteral("Id"));
        const auto type = element->attributeValue(QStringLiteral("Type"));
        const auto target = element->attributeValue(QStringLiteral("Target"));
        // An entry lacking any of the three attributes is dropped, while an empty value is kept.
        if (!id || !type || !target)
            continue;
        const auto mode = element->attributeValue(QStringLiteral("TargetMode"));
        // A missing mode means Internal. Any value other than exactly "Internal" counts as
        // External, so an unknown mode is not taken for a part of the package.
        result.append({ *id, *type, sourcePath, *target,
            mode && *mode != QLatin1String("Internal") ? QNOfficePackageRelationship::External
                                                        : QNOfficePackageRelationship::Internal });
    }
    return result;
}

QNOfficePackagePart *QNOfficePackage::partForPath(const QString &path) const
{
    // The index is built on the first lookup after it was invalidated. If several parts share a
    // path, the first in the list is kept: the inner value() call returns the part already
    // entered, or this one when there is none.
    if (!_partsByPathValid) {
        _partsByPath.clear();
        for (const auto &part : _parts)
            _partsByPath.insert(part->partPath(), _partsByPath.value(part->partPath(), part.get()));
        _partsByPathValid = true;
    }
    return _partsByPath.value(path);
}

QNOfficePackagePart *QNOfficePackage::adopt(QNOfficePackagePart *part)
{
    // Ownership passes to the list here. A valid index is extended rather than dropped, so
    // creating parts and looking them up in turn stays cheap, and a part already entered under
    // that path keeps its place, as in partForPath.
    _parts.emplace_back(part);
    if (_partsByPathValid && !_partsByPath.contains(part->partPath()))
        _partsByPath.insert(part->partPath(), part);
    return part;
}

QList<QNOfficePackagePart *> QNOfficePackage::partsForName(const QString &pattern) const
{
    regex_t expression;
    // The pattern is a POSIX extended expression searched anywhere in the path, so it needs ^ and
    // $ to match a whole name and a backslash before a literal dot.
    const int compiled = regcomp(&expression, pattern.toUtf8().constData(), REG_EXTENDED | REG_NOSUB);
    if (compiled != 0)
        platform::raiseInternalInconsistency(
            QStringLiteral("QNOfficePackage: regex compile error %1").arg(compiled));
    QList<QNOfficePackagePart *> result;
    for (const auto &part : _parts) {
        const int matched = regexec(&expression, part->partPath().toUtf8().constData(), 0, nullptr, 0);
        if (matched == 0) {
            result.append(part.get());
        } else if (matched != REG_NOMATCH) {
            // The expression is released before the raise, because the regfree after the loop is
            // not reached on this route. The loop relies on the raise not returning.
            regfree(&expression);
            platform::raiseInternalInconsistency(
                QStringLiteral("QNOfficePackage: regex execute error %1").arg(matched));
        }
    }
    regfree(&expression);
    return result;
}

QList<QNOfficePackagePart *> QNOfficePackage::partsForContentType(const QString &contentType) const
{
    QList<QNOfficePackagePart *> result;
    for (const auto &part : _parts) {
        if (part->contentType() == contentType)
            result.append(part.get());
    }
    return result;
}

QNOfficePackagePart *QNOfficePackage::createPartWithPath(const QString &path, const QString &contentType)
{
    // A name deleted earlier and now created again must leave this list, or the save would treat
    // it as deleted when it removes overrides.
    _deletedPartNames.removeAll(path);
    QNOfficePackagePart *part = adopt(new QNOfficePackagePart(this, path, contentType, nullptr));
    // A new part has nothing in the zip to read, whatever an old entry holds.
    part->_dataLoaded = true;
    // The relationships start empty as well; otherwise the first access would read those an
    // earlier part of the same name left in the archive.
    part->_loaded = true;
    return part;
}

QNOfficePackagePart *QNOfficePackage::createPartWithPath(
    const QString &path, const QString &contentType, const QByteArray &data)
{
    _deletedPartNames.removeAll(path);
    QNOfficePackagePart *part = adopt(new QNOfficePackagePart(this, path, contentType, &data));
    part->_loaded = true;
    return part;
}

void QNOfficePackage::deletePartWithPath(const QString &path)
{
    deletePart(partForPath(path));
}

void QNOfficePackage::deletePart(QNOfficePackagePart *part)
{
    const auto found = std::find_if(
        _parts.begin(), _parts.end(), [&](const auto &held) { return held.get() == part; });
    // A null pointer, or a part this package does not hold, ends here with nothing changed.
    if (found == _parts.end())
        return;
    // The name is copied because erasing the list element destroys the part, and the steps below
    // still need it.
    const QString name = part->partPath();
    if (_livePartsDuringSave)
        _livePartsDuringSave->erase(part);
    _parts.erase(found);
    _partsByPathValid = false;
    forgetEntry(name);
    // Its relationships describe nothing once it is gone.
    const QString relationships = relationshipsPartName(name);
    // The relationships part goes through the same deletion, so the path index and the set used
    // during a save stay correct. The recursion ends at the first name that has no part; that name
    // is just noted, as the archive may hold an entry for it that was never listed as a part.
    if (QNOfficePackagePart *own = partForPath(relationships))
        deletePart(own);
    else
        forgetEntry(relationships);
}

void QNOfficePackage::forgetEntry(const QString &partName)
{
    // Nothing leaves the archive yet: getZipData removes the noted entries, each name being held
    // once.
    if (!_deletedPartNames.contains(partName))
        _deletedPartNames.append(partName);
}

namespace {
// Registers each (type, name) in the content-types document; true when it changed.
bool registerContentTypes(
    platform::XMLElement &root, const QList<std::pair<QString, QString>> &registrations)
{
    // Index of the elements by extension and part name, so that registering
    // every part of a large package stays linear.
    QHash<QString, QString> defaults;
    QHash<QString, std::shared_ptr<platform::XMLElement>> overrides;
    for (const auto &element : root.childElements()) {
        if (element->localName() == QLatin1String("Default")) {
            const auto extension = element->attributeValue(QStringLiteral("Extension"));
            const auto type = element->attributeValue(QStringLiteral("ContentType"));
            if (extension && type && !defaults.contains(*extension))
                defaults.insert(*extension, *type);
        } else if (element->localName() == QLatin1String("Override")) {
            const auto name = element->attributeValue(QStringLiteral("PartName"));
            if (name && !overrides.contains(*name))
                overrides.insert(*name, element);
        }
    }
    bool changed = false;
    for (const auto &[type, name] : registrations) {
        const QString extension = extensionOf(name);
        const auto byDefault = defaults.constFind(extension);
        // A matching Default already covers the part, so nothing is added. For the first png part
        // in a document without a png Default, a Default is created below, and later png parts of
        // the same type stop here.
        if (byDefault != defaults.constEnd() && *byDefault == type)
            continue;
        // An override with the right type is left alone. One with another type is removed, and the
        // part then falls through to be registered again.
        if (const auto existing = overrides.value(name)) {
            if (existing->attributeValue(QStringLiteral("ContentType")) == type)
                continue;
            existing->detach();
            overrides.remove(name);
        }
        // A name without an extension can only be named by an override.
        if (byDefault != defaults.constEnd() || extension.isEmpty()) {
            auto element = root.addElement(QStringLiteral("Override"));
            element->setAttribute(QStringLiteral("PartName"), name);
            element->setAttribute(QStringLiteral("ContentType"), type);
            overrides.insert(name, element);
        } else {
            root.addChildElement(QStringLiteral("Default"),
                { { QStringLiteral("Extension"), extension }, { QStringLiteral("ContentType"), type } });
            defaults.insert(extension, type);
        }
        changed = true;
    }
    return changed;
}

// Removes the overrides of the names; true when any was there.
bool removeOverrides(platform::XMLElement &root, const QList<QString> &names)
{
    if (names.isEmpty())
        return false;
    // The names go into a set so that the cost does not grow with overrides times deletions.
    const QSet<QString> gone(names.cbegin(), names.cend());
    bool changed = false;
    for (const auto &element : root.childElements()) {
        if (element->localName() != QLatin1String("Override"))
            continue;
        const auto name = element->attributeValue(QStringLiteral("PartName"));
        if (name && gone.contains(*name)) {
            element->detach();
            changed = true;
        }
    }
    return changed;
}

// The content-types document of the package, or null when it has none that parses.
platform::XMLDocumentPtr contentTypesDocument(QNOfficePackagePart *part)
{
    if (!part)
        return nullptr;
    auto document = parseLeniently(part->data());
    if (!document || document->rootElement()->localName() != QLatin1String("Types"))
        return nullptr;
    return document;
}
} // namespace

void QNOfficePackage::registerContentType(const QString &contentType, const QString &partName)
{
    QNOfficePackagePart *part = partForPath(qs(OfficePartNames::kContentTypesPartName));
    const auto document = contentTypesDocument(part);
    if (!document)
        return;
    // The part is rewritten only on a real change, so registering a known type does not mark it
    // for saving. Without a content-types part that parses, the call has no effect.
    if (registerContentTypes(*document->rootElement(), { { contentType, partName } }))
        part->setData(document->XMLData());
}

QByteArray QNOfficePackage::relationshipsDocument(const QList<QNOfficePackageRelationship> &list) const
{
    auto root = platform::XMLElement::create(
        QStringLiteral("Relationships"), qs(OfficePartNames::kPackageRelationshipsNamespace));
    auto document = platform::XMLDocument::createWithRootElement(root);
    document->setStandalone(true);
    // An empty value is still written: an attribute left out would drop the
    // relationship on the next read.
    const auto present = [](const QString &value) { return value.isNull() ? QStringLiteral("") : value; };
    for (const QNOfficePackageRelationship &relationship : list) {
        root->addChildElement(QStringLiteral("Relationship"),
            { { QStringLiteral("Id"), present(relationship.relationshipID) },
                { QStringLiteral("Type"), present(relationship.type) },
                { QStringLiteral("Target"), present(relationship.targetPath) },
                { QStringLiteral("TargetMode"),
                    relationship.targetMode == QNOfficePackageRelationship::External
                        ? QStringLiteral("External")
                        : QStringLiteral("Internal") } });
    }
    return document->XMLData();
}

void QNOfficePackage::writeRelationships(QNOfficeRelationshipList &list)
{
    // An unchanged list is not rewritten, which leaves its existing relationships part byte for
    // byte as it was. A list that was never loaded has no changes either, so it is not mistaken
    // for an empty one.
    if (!list._changed)
        return;
    list._changed = false;
    const QString name = relationshipsPartName(list._sourcePath);
    QNOfficePackagePart *part = partForPath(name);
    if (list._relationships.isEmpty()) {
        // No relationships left: no relationships part either, rather than the old one.
        if (part)
            deletePart(part);
        else
            forgetEntry(name);
        return;
    }
    const QByteArray bytes = relationshipsDocument(list._relationships);
    // An existing part keeps its identity and gets new bytes; otherwise one is created, which also
    // takes its name off the list of deleted names.
    if (part)
        part->setData(bytes);
    else
        createPartWithPath(name, qs(OfficePartNames::kContentType_Openxmlformats_PackageRelationships), bytes);
}

QByteArray QNOfficePackage::getZipData(platform::Error *outError)
{
    // Relationships first: a relationships part made or removed here then
    // takes part in the content types and the zip like any other.
    writeRelationships(*this);
    // Writing one list may delete another part (an emptied list's
    // relationships part), so each changed list is looked up again first.
    std::vector<QNOfficePackagePart *> changed;
    // The changed parts are collected first because writeRelationships can add to _parts or erase
    // from it, and either would invalidate the iterators of a loop running over it.
    for (const auto &part : _parts) {
        if (part->_changed)
            changed.push_back(part.get());
    }
    std::unordered_set<const QNOfficePackagePart *> live;
    for (const auto &part : _parts)
        live.insert(part.get());
    // While this pointer is set, deletePart removes each deleted part from the set. That makes the
    // test below valid for pointers whose part is already destroyed, since they are compared and
    // never followed.
    _livePartsDuringSave = &live;
    for (QNOfficePackagePart *part : changed) {
        // A part deleted meanwhile (an emptied list's relationships part) is skipped.
        if (live.contains(part))
            writeRelationships(*part);
    }
    // The set is a local object, so the pointer is cleared before a later deletePart could reach
    // it.
    _livePartsDuringSave = nullptr;

    // The types are settled after the relationships parts exist or are gone, and before the bytes
    // are written, so that the types part, if changed, is itself among the parts written below.
    QNOfficePackagePart *typesPart = partForPath(qs(OfficePartNames::kContentTypesPartName));
    if (const auto types = contentTypesDocument(typesPart)) {
        QList<std::pair<QString, QString>> registrations;
        registrations.reserve(qsizetype(_parts.size()));
        for (const auto &part : _parts)
            registrations.append({ part->contentType(), part->partPath() });
        // Removal runs first and its result is kept apart. If a deleted name still has a part, the
        // registration that follows puts the needed override back, and the || cannot skip either
        // step.
        const bool removed = removeOverrides(*types->rootElement(), _deletedPartNames);
        if (registerContentTypes(*types->rootElement(), registrations) || removed)
            typesPart->setData(types->XMLData());
    }

    for (const QString &name : std::as_const(_deletedPartNames)) {
        // A name that still belongs to a part keeps its entry.
        if (!partForPath(name))
            _zipArchive->removeFilePath(entryName(name));
    }
    _deletedPartNames.clear();
    for (const auto &part : _parts) {
        if (!part->_dataIsDirty)
            continue;
        // data() serializes a newer XML document at this point. Entries of parts without changes
        // are not touched and keep the bytes the archive already has. Clearing the flag lets a
        // second save write just what changed since.
        _zipArchive->setDataForFilePath(part->data(), entryName(part->partPath()));
        part->_dataIsDirty = false;
    }
    return _zipArchive->getZipData(outError);
}

void QNOfficePackage::updateDocPropsWithDocument(KPDocumentNode *document)
{
    const QString title = document->documentName();
    const QString user = document->userName();
    const auto descendants = [](const platform::XMLDocumentPtr &xml, const QString &path) {
        return xml->nodesForXPath(path);
    };
    // Each properties part is optional, and one that is missing or does not parse is left as it
    // is. The paths use local-name() so that they match whatever namespace prefix the file uses.
    // Existing elements are filled in; none are created.
    if (QNOfficePackagePart *app = partForPath(QStringLiteral("/docProps/app.xml"))) {
        if (const auto xml = parseLeniently(app->data())) {
            for (const auto &node : descendants(xml,
                     QStringLiteral("//*[local-name()='TitlesOfParts']/*[local-name()='vector']/*[local-name()='lpstr']")))
                node->setStringValue(title);
            app->setData(xml->XMLData());
        }
    }
    if (QNOfficePackagePart *core = partForPath(QStringLiteral("/docProps/core.xml"))) {
        if (const auto xml = parseLeniently(core->data())) {
            for (const auto &node : descendants(xml, QStringLiteral("//*[local-name()='title']")))
                node->setStringValue(title);
            for (const auto &node : descendants(xml, QStringLiteral("//*[local-name()='creator']")))
                node->setStringValue(user);
            // These elements record the history of the file the package was opened from, which
            // does not hold for the new document, so they are removed instead of rewritten.
            for (const auto &node : descendants(xml,
                     QStringLiteral("//*[local-name()='lastModifiedBy' or local-name()='revision' "
                                    "or local-name()='lastPrinted' or local-name()='created' "
                                    "or local-name()='modified']")))
                node->detach();
            // The change is held in the part until getZipData writes it to the archive.
            core->setData(xml->XMLData());
        }
    }
}
