/*
 * Writes a reference node to the document's XML and reads it back. On saving, valueToWrite chooses
 * between a package entry, an outside path, a catalog path and an address, and may pack or extract
 * the data on the way; XMLElement then puts the result into a filehandle child with backslash
 * paths. On loading, readFilehandle and readHyperlink rebuild the target ref, location and
 * subtype. Since saving can change the ref and the location, XMLElement has to call valueToWrite
 * before it reads them.
 */
#include "model/KPReferenceNode.h"

#include "model/KPIconNode.h"

#include "foundation/text/HTML.h"
#include "foundation/KPCustomXMLAttributes.h"
#include "foundation/text/UniqueIds.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceMediaCatalog.h"
#include "model/KPReferenceNodeDetail.h"
#include "model/KPWarning.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"
#include "properties/PMStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace {
namespace referencexmldetail {

    QString windowsSeparators(QString path)
    {
        return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }

    // The counterpart of windowsSeparators: file handles store "a\b.png" where refs in memory hold
    // "a/b.png".
    QString posixSeparators(QString path)
    {
        return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    }

    // The catalog item a stored clip-art path names ("mmc:" and its id);
    // empty for any other path and for one the catalog does not know.
    QString catalogReferenceForPath(const QString &path)
    {
        if (!path.startsWith(QLatin1String("$MMCDIR")))
            return {};
        return KPReferenceMediaCatalog::shared()->mmcPathFromWindowsPath(
            path, QStringLiteral("\\"));
    }

    // Only "~" alone and "~/" at the start are expanded; "~name/x" comes back unchanged. For
    // "~/a.txt", mid(1) keeps the slash, which joins the home path to "a.txt".
    QString expandTilde(const QString &path)
    {
        if (path == QLatin1String("~"))
            return QDir::homePath();
        if (path.startsWith(QLatin1String("~/")))
            return QDir::homePath() + path.mid(1);
        return path;
    }

    // The text with its percent escapes decoded; null when an escape is
    // malformed or the bytes are no UTF-8.
    QString removingPercentEncoding(const QString &text)
    {
        // Decoding works on bytes because one escape stands for one byte and a character may take
        // several: "%C3%A9" gives two bytes that form a single letter only together.
        const QByteArray bytes = text.toUtf8();
        QByteArray decoded;
        decoded.reserve(bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '%') {
                decoded.append(bytes[i]);
                continue;
            }
            // Both digits have to lie inside the text: in "a%4" the sign is at 1 and the size is
            // 3, so 1 + 2 >= 3 and the result is null. The casts matter because isxdigit is
            // undefined for negative values.
            if (i + 2 >= bytes.size() || !isxdigit(uchar(bytes[i + 1]))
                || !isxdigit(uchar(bytes[i + 2])))
                return {};
            decoded.append(char(QByteArray::fromHex(bytes.mid(i + 1, 2)).at(0)));
            // Skips the two digits; the loop's own step moves past the last of them.
            i += 2;
        }
        // Stateless makes a sequence cut off at the end count as an error, where the decoder would
        // otherwise wait for more bytes.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString result = utf8.decode(decoded);
        return utf8.hasError() ? QString() : result;
    }

    // Escaped with the characters a URL fragment allows.
    QString fragmentEscaped(const QString &text)
    {
        // "%" and "#" are not in the list, so they become "%25" and "%23". The encoded result is
        // plain ASCII, so the Latin-1 conversion loses nothing.
        return QString::fromLatin1(
            QUrl::toPercentEncoding(text, QByteArrayLiteral("!$&'()*+,-./:;=?@_~")));
    }

    bool isFileLikeSubtype(qint32 subtype)
    {
        // The range test relies on the subtypes from Text to Flash having consecutive values with
        // only file-like kinds between them.
        return subtype == KPReferenceNode::SubtypeFile
            || (subtype >= KPReferenceNode::SubtypeText
                && subtype <= KPReferenceNode::SubtypeFlash);
    }

} // namespace referencexmldetail
} // namespace

// ---- XML

void KPReferenceNode::saveAllProperties()
{
    // The property keys start with this name, so a node without one has nowhere to store its
    // values.
    const QString name = referenceName();
    if (name.isEmpty())
        return;
    PMStorage &storage = *propertyStorage();
    referencedetail::storeQuietly(
        storage, name + QStringLiteral(".exporttype"), quint32(_htmlShowAs));
    QString url = _targetRef;
    // Equal text means there were no escapes, so "a b" is stored as "a%20b". A different result
    // means the ref is already escaped, and a null one, as for "100%", that its escapes are
    // malformed; both are stored as they are, so nothing is escaped twice.
    if (referencexmldetail::removingPercentEncoding(url) == url)
        url = referencexmldetail::fragmentEscaped(url);
    // An empty ref is stored as an invalid QVariant rather than as an empty string.
    referencedetail::storeQuietly(
        storage, name + QStringLiteral(".url"), _targetRef.isEmpty() ? QVariant() : QVariant(url));
}

void KPReferenceNode::loadAllProperties()
{
    const QString name = referenceName();
    // For the name "hyperlink" the key is "hyperlink.exporttype"; 0 stands in when it is missing.
    // The address is not read here but in readHyperlink.
    if (!name.isEmpty())
        _htmlShowAs = qint32(integerPropertyOr(QString(name + QStringLiteral(".exporttype")), 0));
}

// Returns the text for the file handle, or null when none is to be written. This is no plain
// getter: packing or extracting moves the data and changes the ref and location, so callers have
// to read those afterwards.
QString KPReferenceNode::valueToWrite()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    const bool packed = host && host->isDocumentPacked();
    const quint32 options = host ? host->saveOptions() : 0;
    // An icon's picture stays in the package: the exports draw it from
    // there and leave no file of it beside what they write.
    const bool extract = !packed && (options & KPReferenceHost::SaveOptionExtractResources)
        && !qobject_cast<const KPIconNode *>(this);
    // Catalog items of file-like attachments are written as catalog paths
    // below, which the reader turns back into catalog items.
    if (_type == KindReference && referencexmldetail::isFileLikeSubtype(_subtype)
        && _location != LocationMediaCatalog) {
        // The result of packing is not checked: if it fails, the ref still names the outside file
        // and that path is written.
        if (packed && _location == LocationFile)
            packResource();
        else if (extract && _location == LocationLocal)
            unpackResource();
        // A file-like reference returns here whatever its location, so a web file's address does
        // not reach the address case below. Only an empty ref goes on.
        if (!_targetRef.isEmpty())
            return targetReferenceId();
    }
    if (_targetRef.isEmpty())
        return {};
    if (packed && (_location == LocationFile || _location == LocationMediaCatalog)
        && _subtype != SubtypeWeb) {
        packResource();
        return targetReferenceId();
    }
    if (extract && _location == LocationLocal) {
        unpackResource();
        return targetReferenceId();
    }
    KPReferenceMediaCatalog *catalog = KPReferenceMediaCatalog::shared();
    // The options are 0 without a host, so the host exists inside this branch.
    if (_location == LocationMediaCatalog
        && (options & KPReferenceHost::SaveOptionMediaCatalogAsFolders)) {
        const QString id = uniqueId();
        host->removeAdditionalFolderForReferenceId(id);
        const QString path
            = host->addAdditionalFolderForFilePath(catalog->filePathForId(targetReferenceId()), id);
        // An empty path means no folder was registered; the item then goes on to the catalog case
        // below.
        if (!path.isEmpty())
            return QStringLiteral("file:") + path;
    }
    if (_location == LocationBranch)
        return targetReferenceId();
    // Addresses are returned as the whole ref, scheme included, unlike the other cases, which
    // return only the id part or a path.
    if (_location == LocationURL || _location == LocationMail || _subtype == SubtypeWeb)
        return _targetRef;
    if (_location == LocationMediaCatalog) {
        // The catalog path is kept only when the reader finds this same item
        // by it again; any other item goes into the package, so the document
        // never reopens with a path that leads nowhere.
        const QString path = catalog->pcPathFromKPUID(targetReferenceId());
        const QString reference = targetRefWithLocation(LocationMediaCatalog, targetReferenceId());
        if (!path.isEmpty() && referencexmldetail::catalogReferenceForPath(path) == reference)
            return path;
        packResource();
        // The location tells whether packing worked. If it did not, the null result makes
        // XMLElement leave out the file handle.
        return _location == LocationLocal ? targetReferenceId() : QString();
    }
    return targetReferenceId();
}

QString KPReferenceNode::filehandleRelativePath(const QString &value) const
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    const QString workingPath = host ? host->workingPath() : QString();
    const QString folder = workingPath.isEmpty() ? QString() : QFileInfo(workingPath).path();
    QString relative;
    // Without a working path there is no folder to be relative to, and a value no longer than the
    // folder cannot lie inside it.
    if (folder.isEmpty() || value.size() <= folder.size())
        relative = referencedetail::lastPathComponent(value);
    else if (value.startsWith(folder + QLatin1Char('/')))
        relative = value.mid(folder.size());
    else
        // Outside the document's folder: the file name, where a reader
        // looking beside the document would find a copy.
        relative = referencedetail::lastPathComponent(value);
    relative.prepend(
        relative.startsWith(QLatin1Char('/')) ? QStringLiteral(".") : QStringLiteral("./"));
    return referencexmldetail::windowsSeparators(relative);
}

QString KPReferenceNode::filehandleId()
{
    // Each call makes a new id, so a file handle does not keep its id from one save to the next.
    return UniqueIds::bracketedUUID();
}

std::shared_ptr<platform::XMLElement> KPReferenceNode::XMLElement()
{
    // Edits in the external copy have to reach the package first, since valueToWrite may extract
    // the entry and clear the external path.
    takeBackExternalEdit();
    const QString name = referenceName();
    auto element
        = platform::XMLElement::create(name.isEmpty() ? QStringLiteral("reference") : name);
    element->setAttribute(QStringLiteral("OId"), uniqueId());
    QString value = valueToWrite();
    // Web and mail references carry their address in the ".url" property, so they get no file
    // handle. The test is for null, not for empty, because null is how valueToWrite reports that
    // there is nothing to write.
    if (!value.isNull() && _subtype != SubtypeWeb && _subtype != SubtypeMail) {
        QString oid;
        qint32 location = _location;
        // A linked connection writes its related link's id, location and target. Without a related
        // link the oid stays empty and no file handle is added.
        if (_subtype == SubtypeLinkedConnection) {
            if (_relatedLink) {
                oid = _relatedLink->uniqueId();
                location = _relatedLink->targetLocation();
                value = _relatedLink->targetReferenceId();
            }
        } else {
            oid = filehandleId();
        }
        if (!oid.isEmpty()) {
            auto filehandle = platform::XMLElement::create(QStringLiteral("filehandle"));
            filehandle->setAttribute(QStringLiteral("OId"), oid);
            // The location picks the attributes that readFilehandle expects: a package entry is
            // found again by streamname, an outside file by filepath or its relative form.
            if (location == LocationLocal) {
                filehandle->setAttribute(
                    QStringLiteral("rel_filepath"), referencedetail::lastPathComponent(value));
                filehandle->setAttribute(
                    QStringLiteral("streamname"), referencexmldetail::windowsSeparators(value));
                filehandle->setAttribute(QStringLiteral("embed"), QStringLiteral("-1"));
            } else {
                filehandle->setAttribute(
                    QStringLiteral("rel_filepath"), filehandleRelativePath(value));
                filehandle->setAttribute(
                    QStringLiteral("filepath"), referencexmldetail::windowsSeparators(value));
                filehandle->setAttribute(QStringLiteral("embed"), QStringLiteral("0"));
            }
            element->setAttribute(QStringLiteral("filehandle.ref"), oid);
            element->addChild(filehandle);
        }
    }
    if (!name.isEmpty())
        addPropertyListToXMLElement(element);
    return element;
}

// The cases are tried in a fixed order and the first match ends the reading: embedded, drive path,
// home path, no path, catalog item, web address, and last a plain path. A missing attribute reads
// as an empty string.
void KPReferenceNode::readFilehandle(const platform::XMLElement &filehandle)
{
    using referencexmldetail::posixSeparators;
    const auto attribute = [&filehandle](const char *name) {
        return filehandle.attributeValue(QString::fromLatin1(name)).value_or(QString());
    };
    _filepath = attribute("filepath");
    _rel_filepath = attribute("rel_filepath");
    _streamname = attribute("streamname");
    const bool embedded
        = KPCustomXMLAttributes::boolValueForAttribute(filehandle, QStringLiteral("embed"), false);
    if (embedded) {
        // The stream name wins; the relative path serves only when there is none.
        const QString stream = _streamname.isEmpty() ? _rel_filepath : _streamname;
        if (!stream.isEmpty())
            _targetRef = QStringLiteral("local:") + posixSeparators(stream);
        _location = LocationLocal;
        return;
    }
    // A path such as "C:\a\p.png" has ":\" at positions 1 and 2. If a relative path was stored
    // with it, that one is used: ".\img\p.png" becomes "file:img/p.png".
    const bool drivePath
        = _filepath.size() > 3 && QStringView(_filepath).mid(1, 2) == QLatin1String(":\\");
    if (drivePath && !_rel_filepath.isEmpty()) {
        QString relative = _rel_filepath;
        if (relative.size() > 2 && relative.startsWith(QLatin1String(".\\")))
            relative.remove(0, 2);
        _targetRef = QStringLiteral("file:") + posixSeparators(relative);
        _location = LocationFile;
        _subtype = SubtypeFile;
        return;
    }
    // Separators are converted before the tilde is expanded, because expandTilde recognises "~/"
    // but not "~\".
    if (_filepath.startsWith(QLatin1Char('~'))) {
        _targetRef
            = QStringLiteral("file:") + referencexmldetail::expandTilde(posixSeparators(_filepath));
        _location = LocationFile;
        _subtype = SubtypeFile;
        return;
    }
    if (_filepath.isEmpty())
        return;
    if (_filepath.startsWith(QLatin1String("$MMCDIR"))) {
        const QString item = referencexmldetail::catalogReferenceForPath(_filepath);
        // An item the catalog does not know leaves the ref, location and subtype as they were.
        if (item.isEmpty())
            return;
        _targetRef = targetRefWithLocation(LocationMediaCatalog, item);
        _location = LocationMediaCatalog;
        _subtype = SubtypeFile;
        return;
    }
    const QString path = posixSeparators(_filepath);
    // An attachment may name a file on the web: its address is no path
    // inside the package.
    static const QRegularExpression address(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+\\-.]*://"));
    // This has to precede the test for an absolute path: an address does not start with a slash
    // and would otherwise become a "local:" ref.
    if (address.match(path).hasMatch()) {
        _targetRef = path;
        _location = LocationURL;
        _subtype = SubtypeFile;
        return;
    }
    // A leading slash decides: "/a/b.png" becomes "file:/a/b.png", while "a/b.png" becomes
    // "local:a/b.png" and is looked for in the package.
    const bool absolute = path.startsWith(QLatin1Char('/'));
    _targetRef = (absolute ? QStringLiteral("file:") : QStringLiteral("local:")) + path;
    _location = absolute ? LocationFile : LocationLocal;
    _subtype = SubtypeFile;
}

void KPReferenceNode::readHyperlink()
{
    QString address = stringPropertyOr("hyperlink.url", {});
    if (address.isEmpty())
        return;
    if (!address.contains(QLatin1String("://")) && !address.startsWith(QLatin1String("mailto:")))
        address.prepend(QStringLiteral("https://"));
    const qint32 location = address.startsWith(QLatin1String("file://"))
        ? qint32(LocationURL)
        : locationForTargetRef(address);
    const QString ref = targetRefWithLocation(location, address);
    bool repaired = false;
    platform::Error error;
    const QString fixed = HTML::fixOverEncodedURLFixed(ref, &repaired, &error);
    const bool broken = !error.isNull();
    // A broken address takes precedence over a repaired one in the choice of message. Either way
    // loading goes on with the text that the check returned.
    if (broken || repaired) {
        const QString message = KPWarningMessage(broken ? QStringLiteral("AttachedURLMayBeBroken")
                                                        : QStringLiteral("AttachedURLWasRepared"));
        auto warning = KPWarning::warningWithTitle(QStringLiteral("Loading"),
            QString(message).replace(QLatin1String("%@"), ref), this,
            { { QStringLiteral("Link"), ref } });
        // A node that has no document at this point keeps the warning itself.
        KPDocumentNode *document = documentNode();
        if (document)
            document->addWarning(warning);
        else
            addWarning(warning);
    }
    // The subtype follows the location found before the repair, while the location is worked out
    // again from the repaired text.
    _subtype = location == LocationMail ? SubtypeMail : SubtypeWeb;
    _targetRef = fixed;
    _location = locationForTargetRef(fixed);
}

bool KPReferenceNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPNode::initWithParentXMLElement(parent, element, outError))
        return false;
    const QString elementName = element.name();
    // The element may be the file handle itself or hold it as a child; of several children only
    // the first is read.
    if (elementName == QLatin1String("filehandle"))
        readFilehandle(element);
    else if (auto filehandle = element.firstElementForName(QStringLiteral("filehandle")))
        readFilehandle(*filehandle);
    if (elementName == QLatin1String("hyperlink"))
        readHyperlink();
    // This has to follow readFilehandle, which sets SubtypeFile for an outside file: the target's
    // extension, "png" for "photo.png", then gives the more exact subtype.
    if (elementName == QLatin1String("attachment"))
        _subtype = referenceTypeForFileType(QFileInfo(targetReferenceId()).suffix());
    // Runs after both readers, when the target ref has been filled in.
    updateLocation();
    // The display mode sits under the keys of the kind, known only now.
    loadAllProperties();
    return true;
}
