#include "model/KPReferenceNode.h"

#include "foundation/HTML.h"
#include "foundation/KPCustomXMLAttributes.h"
#include "foundation/NSStingUUID.h"
#include "foundation/QNAlertPanel.h"
#include "foundation/QNLogger.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceMediaCatalog.h"
#include "model/KPWarning.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/PropertyList.h"
#include "platform/XMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

const QString KPResourceDataKey = QStringLiteral("KPResourceData");

namespace {
namespace referencedetail {

    const QString citationNodesKey = QStringLiteral("KPCitationNodes");

    QString localized(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromLatin1(key));
    }

    // Fills the first "%@" or "%ld" of a localized format.
    QString localizedFormat(const char *key, const QString &argument)
    {
        QString text = localized(key);
        for (const QLatin1String directive : { QLatin1String("%@"), QLatin1String("%ld") }) {
            const qsizetype at = text.indexOf(directive);
            if (at >= 0)
                return text.replace(at, directive.size(), argument);
        }
        return text;
    }

    QString afterFirstColon(const QString &text)
    {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        return colon < 0 ? text : text.mid(colon + 1);
    }

    QString lastPathComponent(const QString &path)
    {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? path : path.mid(slash + 1);
    }

    QString windowsSeparators(QString path)
    {
        return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }

    QString posixSeparators(QString path)
    {
        return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    }

    bool fileExists(const QString &path)
    {
        return !path.isEmpty() && QFileInfo::exists(path);
    }

    bool isRegularFile(const QString &path)
    {
        const QFileInfo info(path);
        return !path.isEmpty() && info.exists() && !info.isDir();
    }

    QByteArray readFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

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
        const QByteArray bytes = text.toUtf8();
        QByteArray decoded;
        decoded.reserve(bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] != '%') {
                decoded.append(bytes[i]);
                continue;
            }
            if (i + 2 >= bytes.size() || !isxdigit(uchar(bytes[i + 1]))
                || !isxdigit(uchar(bytes[i + 2])))
                return {};
            decoded.append(char(QByteArray::fromHex(bytes.mid(i + 1, 2)).at(0)));
            i += 2;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString result = utf8.decode(decoded);
        return utf8.hasError() ? QString() : result;
    }

    // Escaped with the characters a URL fragment allows.
    QString fragmentEscaped(const QString &text)
    {
        return QString::fromLatin1(
            QUrl::toPercentEncoding(text, QByteArrayLiteral("!$&'()*+,-./:;=?@_~")));
    }

    const QHash<qint32, QString> &prefixes()
    {
        static const QHash<qint32, QString> table {
            { KPReferenceNode::LocationFile, QStringLiteral("file:") },
            { KPReferenceNode::LocationMail, QStringLiteral("mailto:") },
            { KPReferenceNode::LocationLocal, QStringLiteral("local:") },
            { KPReferenceNode::LocationMediaCatalog, QStringLiteral("mmc:") },
            { KPReferenceNode::LocationBranch, QStringLiteral("branch:") },
            { KPReferenceNode::LocationResource, QStringLiteral("resource:") },
            { KPReferenceNode::LocationCalendar, QStringLiteral("calendar:") },
            { KPReferenceNode::LocationTask, QStringLiteral("task:") },
            { KPReferenceNode::LocationRelation, QStringLiteral("relation:") },
        };
        return table;
    }

    bool isFileLikeSubtype(qint32 subtype)
    {
        return subtype == KPReferenceNode::SubtypeFile
            || (subtype >= KPReferenceNode::SubtypeText
                && subtype <= KPReferenceNode::SubtypeFlash);
    }

    QVariant nodeValue(KPNode *node)
    {
        return node ? QVariant::fromValue(static_cast<QObject *>(node)) : QVariant();
    }

    using NodeList = QList<std::shared_ptr<KPNode>>;

    // A part of the document's package, as the reference host sees it.
    QByteArray packageData(KPDocumentNode *document, const QString &path)
    {
        KPReferenceHost *host = KPReferenceHost::of(document);
        return host ? host->packageData(path) : document->dataNamed(path);
    }

    NodeList deepCopies(const NodeList &nodes)
    {
        NodeList copies;
        copies.reserve(nodes.size());
        for (const auto &node : nodes)
            copies.append(node->copy());
        return copies;
    }

    // Writes a value the save itself produces: no undo step, no message.
    void storeQuietly(PMStorage &storage, const QString &key, const QVariant &value)
    {
        storage.suspendNotify();
        storage.makePropertyWithName(key)->setValue(value);
        storage.resumeNotify();
    }

} // namespace referencedetail
} // namespace

KPReferenceNode::KPReferenceNode()
{
    registerReferenceProperties();
}

KPReferenceNode::KPReferenceNode(Uninitialised)
    : KPNode(Uninitialised {})
{
    registerReferenceProperties();
}

KPReferenceNode::~KPReferenceNode() = default;

void KPReferenceNode::registerReferenceProperties()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    for (const char *key : { "attachment.export", "hyperlink.export", "ref.export" })
        PMReference::registerProperty(QString::fromLatin1(key), self, "includeInExport");
    for (const char *key : { "attachment.text", "hyperlink.text", "ref.text" })
        PMReference::registerProperty(QString::fromLatin1(key), self, "title");
}

qint32 KPReferenceNode::locationForTargetRef(const QString &targetRef)
{
    static const QList<std::pair<QString, qint32>> ordered {
        { QStringLiteral("file:"), LocationFile },
        { QStringLiteral("local:"), LocationLocal },
        { QStringLiteral("mmc:"), LocationMediaCatalog },
        { QStringLiteral("branch:"), LocationBranch },
        { QStringLiteral("mailto:"), LocationMail },
        { QStringLiteral("resource:"), LocationResource },
        { QStringLiteral("calendar:"), LocationCalendar },
        { QStringLiteral("task:"), LocationTask },
        { QStringLiteral("relation:"), LocationRelation },
        { QStringLiteral("http:"), LocationURL },
        { QStringLiteral("https:"), LocationURL },
        { QStringLiteral("ftp:"), LocationURL },
    };
    for (const auto &[prefix, location] : ordered) {
        if (targetRef.startsWith(prefix))
            return location;
    }
    static const QRegularExpression bareScheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+\\-.]*:$"));
    return bareScheme.match(targetRef).hasMatch() ? LocationURL : LocationUnknown;
}

QString KPReferenceNode::targetRefWithLocation(qint32 location, const QString &reference)
{
    // A web address is kept as given: a URL made from it reads back the same.
    const QString prefix = referencedetail::prefixes().value(location);
    if (prefix.isEmpty() || reference.startsWith(prefix))
        return reference;
    return prefix + reference;
}

qint32 KPReferenceNode::referenceTypeForFileType(const QString &extension)
{
    static const QVariantMap categories = platform::PropertyList::readFile(
        platform::Bundle::main().pathForResource(
            QStringLiteral("RefFileTypes"), QStringLiteral("plist")))
                                              .toMap();
    static const QHash<QString, qint32> codes {
        { QStringLiteral("IMAGE"), SubtypePicture },
        { QStringLiteral("VIDEO"), SubtypeVideo },
        { QStringLiteral("SOUND"), SubtypeSound },
        { QStringLiteral("FLASH"), SubtypeFlash },
        { QStringLiteral("TEXT"), SubtypeText },
    };
    for (auto it = categories.cbegin(); it != categories.cend(); ++it) {
        const QVariantList extensions = it.value().toList();
        const bool listed = std::any_of(
            extensions.cbegin(), extensions.cend(), [&extension](const QVariant &listedExtension) {
                return listedExtension.toString().compare(extension, Qt::CaseInsensitive) == 0;
            });
        if (listed)
            return codes.value(it.key(), SubtypeFile);
    }
    return SubtypeFile;
}

void KPReferenceNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    // The base checked the class, so the source is a reference.
    auto &source = const_cast<KPReferenceNode &>(static_cast<const KPReferenceNode &>(node));
    _type = source._type;
    _subtype = source._subtype;
    _targetRef = source._targetRef;
    _location = source._location;
    _htmlShowAs = source._htmlShowAs;
    if (source._relatedLink) {
        _relatedLink = std::static_pointer_cast<KPReferenceNode>(source._relatedLink->copy());
        _relatedLink->setParentNode(this);
    }
    QVariantMap kept = source.dependedResources();
    const auto citations
        = kept.value(referencedetail::citationNodesKey).value<referencedetail::NodeList>();
    if (!citations.isEmpty())
        kept.insert(referencedetail::citationNodesKey,
            QVariant::fromValue(referencedetail::deepCopies(citations)));
    backpack() = kept;
}

std::shared_ptr<KPNode> KPReferenceNode::copy() const
{
    auto reference = std::make_shared<KPReferenceNode>(Uninitialised {});
    reference->initWithNode(*this);
    return reference;
}

bool KPReferenceNode::isHyperlink() const
{
    return _type == KindReference && (_subtype == SubtypeWeb || _subtype == SubtypeMail);
}

QString KPReferenceNode::referenceName() const
{
    if (_type != KindReference)
        return {};
    return isHyperlink() ? QStringLiteral("hyperlink") : QStringLiteral("attachment");
}

void KPReferenceNode::registerUndo(
    const QString &actionName, std::function<void(KPReferenceNode &)> revert)
{
    KPUndoProxy undo = undoAction(actionName);
    if (!undo)
        return;
    // The closure keeps the node alive for as long as the step exists.
    const auto keep = std::static_pointer_cast<KPReferenceNode>(weak_from_this().lock());
    const QPointer<KPReferenceNode> guard(this);
    undo.registerUndo([keep, guard, revert = std::move(revert)] {
        if (guard)
            revert(*guard);
    });
}

void KPReferenceNode::setType(qint32 type)
{
    if (type == _type)
        return;
    const qint32 old = _type;
    registerUndo(
        QStringLiteral("_reference_type"), [old](KPReferenceNode &node) { node.setType(old); });
    const QStringList before = migrationProps();
    _type = type;
    migratePropertiesFromTo(before, migrationProps());
    notifyChange(QStringLiteral("type"));
}

void KPReferenceNode::setSubtype(qint32 subtype)
{
    if (subtype == _subtype)
        return;
    const qint32 old = _subtype;
    registerUndo(QStringLiteral("_reference_subtype"),
        [old](KPReferenceNode &node) { node.setSubtype(old); });
    const QStringList before = migrationProps();
    _subtype = subtype;
    migratePropertiesFromTo(before, migrationProps());
    notifyChange(QStringLiteral("subtype"));
}

void KPReferenceNode::setTargetRef(const QString &targetRef)
{
    if (targetRef == _targetRef)
        return;
    const QString old = _targetRef;
    registerUndo(referencedetail::localized("Target Path"),
        [old](KPReferenceNode &node) { node.setTargetRef(old); });
    removeReferenceFromDocument();
    _targetRef = targetRef;
    updateLocation();
    // A plain path of an existing file was made a file ref, which registered
    // and announced itself.
    if (_targetRef != targetRef)
        return;
    addReferenceToDocument();
    notifyChange(QStringLiteral("targetRef"));
}

QString KPReferenceNode::targetReferenceId() const
{
    const qsizetype colon = _targetRef.indexOf(QLatin1Char(':'));
    if (colon < 0 || colon + 1 >= _targetRef.size())
        return _targetRef;
    return _targetRef.mid(colon + 1);
}

QVariant KPReferenceNode::targetValue()
{
    return targetValueWithDocumentNode(documentNode());
}

QVariant KPReferenceNode::targetValueWithDocumentNode(KPDocumentNode *document)
{
    const QString value = referencedetail::afterFirstColon(_targetRef);
    KPReferenceHost *host = KPReferenceHost::of(document);
    switch (_location) {
    case LocationUnknown:
    case LocationMail:
    case LocationLocal:
        return value;
    case LocationFile:
        return _subtype == SubtypeWeb ? QVariant(QUrl(_targetRef)) : QVariant(value);
    case LocationURL:
        return QUrl(_targetRef);
    case LocationMediaCatalog:
        return KPReferenceMediaCatalog::shared()->itemForId(value);
    case LocationBranch:
        return referencedetail::nodeValue(document ? document->branchForId(value) : nullptr);
    case LocationResource:
        return referencedetail::nodeValue(document ? document->taskResourceForId(value) : nullptr);
    case LocationCalendar:
        return referencedetail::nodeValue(host ? host->taskCalendarForId(value) : nullptr);
    case LocationTask:
        return referencedetail::nodeValue(host ? host->taskForId(value) : nullptr);
    case LocationRelation:
        return referencedetail::nodeValue(host ? host->taskRelationForId(value) : nullptr);
    default:
        return {};
    }
}

void KPReferenceNode::setFilePath(const QString &path)
{
    const qint32 location = locationForTargetRef(path);
    if (location == LocationUnknown || location == LocationFile)
        setTargetRef(targetRefWithLocation(LocationFile, path));
}

void KPReferenceNode::updateLocation()
{
    const qint32 location = locationForTargetRef(_targetRef);
    if (location == LocationUnknown && referencedetail::fileExists(_targetRef)) {
        setTargetRef(QStringLiteral("file:") + _targetRef);
        return;
    }
    _location = location;
}

QString KPReferenceNode::locateFileWithPath(const QString &path) const
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    const QString workingPath = host ? host->workingPath() : QString();
    if (workingPath.isEmpty())
        return path;
    const QString folder = QFileInfo(workingPath).path();
    if (!path.startsWith(QLatin1Char('/'))) {
        const QString candidate = folder + QLatin1Char('/') + path;
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // A document moved together with the files beside it finds them again at
    // the same place relative to its new folder.
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString candidate
            = folder + QLatin1Char('/') + components.mid(i).join(QLatin1Char('/'));
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return path;
}

QByteArray KPReferenceNode::targetData()
{
    const QString value = referencedetail::afterFirstColon(_targetRef);
    switch (_location) {
    case LocationMediaCatalog: {
        QString path = KPReferenceMediaCatalog::shared()->filePathForId(value);
        if (path.isEmpty())
            path = _filepath;
        return referencedetail::isRegularFile(path) ? referencedetail::readFile(path)
                                                    : QByteArray();
    }
    case LocationLocal:
        if (KPDocumentNode *document = documentNode())
            return referencedetail::packageData(document, value);
        return backpack().value(KPResourceDataKey).toByteArray();
    case LocationFile: {
        const QString path = locateFileWithPath(value);
        return referencedetail::isRegularFile(path) ? referencedetail::readFile(path)
                                                    : QByteArray();
    }
    default:
        return {};
    }
}

QString KPReferenceNode::title()
{
    const QString key = p_title();
    std::shared_ptr<PMStorage> storage = propertyStorage();
    if (auto stored = storage->propertyByName(key); stored && stored->hasValue())
        return stored->stringValue();
    // The default becomes the title; a read is no edit, so it leaves no undo
    // step and sends no message.
    const QString fallback = defaultTitle();
    referencedetail::storeQuietly(*storage, key, fallback);
    return fallback;
}

void KPReferenceNode::setTitle(const QString &title)
{
    setValueForPropertyName(title, p_title());
}

QString KPReferenceNode::defaultTitle() const
{
    return isHyperlink() ? _targetRef : referencedetail::localized("(untitled)");
}

bool KPReferenceNode::includeInExport()
{
    return boolPropertyOr(p_export(), true);
}

void KPReferenceNode::setIncludeInExport(bool include)
{
    setValueForPropertyName(include ? QVariant() : QVariant(0), p_export());
}

QString KPReferenceNode::p_export() const
{
    if (isHyperlink())
        return QStringLiteral("hyperlink.export");
    return _type == KindReference ? QStringLiteral("attachment.export")
                                  : QStringLiteral("ref.export");
}

QString KPReferenceNode::p_title() const
{
    if (isHyperlink())
        return QStringLiteral("hyperlink.text");
    return _type == KindReference ? QStringLiteral("attachment.text") : QStringLiteral("ref.text");
}

QStringList KPReferenceNode::migrationProps() const
{
    const QString exportKey = p_export();
    const QString titleKey = p_title();
    if (exportKey.isEmpty() || titleKey.isEmpty())
        platform::failedParameterAssertion("ref", __FILE__, __LINE__);
    return { exportKey, titleKey };
}

void KPReferenceNode::migratePropertiesFromTo(
    const QStringList &oldKeys, const QStringList &newKeys)
{
    if (oldKeys.size() != newKeys.size())
        platform::failedParameterAssertion("oldrefs.count == newrefs.count", __FILE__, __LINE__);
    const std::shared_ptr<PMStorage> &storage = propertyStorage();
    for (qsizetype i = 0; i < oldKeys.size(); ++i) {
        if (oldKeys[i] == newKeys[i])
            continue;
        const auto old = storage->propertyByName(oldKeys[i]);
        if (!old || !old->hasValue())
            continue;
        const QVariant value = old->value();
        const auto current = storage->propertyByName(newKeys[i]);
        if (current && current->hasValue() && current->value() == value)
            continue;
        setValueForPropertyName(value, newKeys[i]);
        setValueForPropertyName(QVariant(), oldKeys[i]);
    }
}

void KPReferenceNode::setParentNode(KPNode *parent)
{
    const QStringList before = migrationProps();
    KPNode::setParentNode(parent);
    migratePropertiesFromTo(before, migrationProps());
}

void KPReferenceNode::setExportMode(qint32 mode, const QString &actionKey, const QString &changeKey)
{
    if (mode == _htmlShowAs)
        return;
    const qint32 old = _htmlShowAs;
    registerUndo(actionKey, [old, actionKey, changeKey](KPReferenceNode &node) {
        node.setExportMode(old, actionKey, changeKey);
    });
    _htmlShowAs = mode;
    notifyChange(changeKey);
}

void KPReferenceNode::setExportAs(qint32 mode)
{
    setExportMode(mode, referencedetail::localized("Show as"), QStringLiteral("htmlShowAs"));
}

void KPReferenceNode::setHtmlOpenInNewWindow(bool open)
{
    setExportMode(open ? ExportNewWindow : ExportLink,
        referencedetail::localized("Open in New Window"), QStringLiteral("htmlOpenInNewWindow"));
}

void KPReferenceNode::setHtmlShowAsButton(bool button)
{
    setExportMode(button ? ExportButton : ExportLink, referencedetail::localized("Show as button"),
        QStringLiteral("htmlShowAsButton"));
}

void KPReferenceNode::setRelatedLink(const std::shared_ptr<KPReferenceNode> &link)
{
    if (link == _relatedLink)
        return;
    const std::shared_ptr<KPReferenceNode> old = _relatedLink;
    registerUndo(QStringLiteral("_referenceLink"),
        [old](KPReferenceNode &node) { node.setRelatedLink(old); });
    if (old)
        old->setParentNode(nullptr);
    _relatedLink = link;
    if (link)
        link->setParentNode(this);
    _subtype = SubtypeLinkedConnection;
    notifyChange(QStringLiteral("link"));
}

std::shared_ptr<KPReferenceNode> KPReferenceNode::addRelatedLink()
{
    if (!_relatedLink)
        setRelatedLink(std::make_shared<KPReferenceNode>());
    return _relatedLink;
}

QString KPReferenceNode::description()
{
    return QStringLiteral("%1 : %2").arg(
        QStringLiteral("<%1 %2>").arg(QString::fromLatin1(metaObject()->className()), uniqueId()),
        _targetRef);
}

void KPReferenceNode::notifyChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::ReferenceNodeChange::notifiedOfReferenceNodeChange, this, key);
}

void KPReferenceNode::addReferenceToDocument()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    if (!host || _location != LocationFile || _subtype == SubtypeWeb)
        return;
    const QString id = uniqueId();
    host->removeAdditionalFolderForReferenceId(id);
    host->addAdditionalFolderForFilePath(
        locateFileWithPath(referencedetail::afterFirstColon(_targetRef)), id);
}

void KPReferenceNode::removeReferenceFromDocument()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    if (host && _location == LocationFile)
        host->removeAdditionalFolderForReferenceId(uniqueId());
}

QVariantMap KPReferenceNode::dependedResources()
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return KPNode::dependedResources();
    if (!KPReferenceHost::isInternalResource(_targetRef))
        return {};
    QVariantMap resources { { KPResourceDataKey,
        referencedetail::packageData(document, targetReferenceId()) } };
    if (KPReferenceHost *host = KPReferenceHost::of(document)) {
        const auto citations = host->citationsOwnedBy(uniqueId());
        if (!citations.isEmpty())
            resources.insert(referencedetail::citationNodesKey,
                QVariant::fromValue(referencedetail::deepCopies(citations)));
    }
    return resources;
}

void KPReferenceNode::detachFromDocumentNode()
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return;
    KPReferenceHost *host = KPReferenceHost::of(document);
    if (host && KPReferenceHost::isInternalResource(_targetRef)) {
        backpack() = dependedResources();
        host->removeCitations(host->citationsOwnedBy(uniqueId()));
        host->removeInternalResourceForName(referencedetail::lastPathComponent(_targetRef));
    }
    document->removeFromObservers(this);
    removeReferenceFromDocument();
    if (_relatedLink)
        _relatedLink->detachFromDocumentNode();
    KPNode::detachFromDocumentNode();
}

void KPReferenceNode::attachToDocumentNode(KPDocumentNode *document)
{
    if (document == documentNode())
        return;
    KPNode::attachToDocumentNode(document);
    if (!document)
        return;
    addReferenceToDocument();
    if (_relatedLink)
        _relatedLink->attachToDocumentNode(document);
    KPReferenceHost *host = KPReferenceHost::of(document);
    QVariantMap &kept = backpack();
    if (host) {
        const auto citations
            = kept.take(referencedetail::citationNodesKey).value<referencedetail::NodeList>();
        const QString id = uniqueId();
        referencedetail::NodeList owned;
        for (const auto &citation : citations) {
            if (citation->stringPropertyOr("citation.owner", {}) == id)
                owned.append(citation);
        }
        if (!owned.isEmpty())
            host->addCitations(owned);
    }
    document->addToObservers(this);
    if (!host || !kept.contains(KPResourceDataKey))
        return;
    // The kept data always gets an entry of its own: an entry of the same
    // name may hold other data, or belong to the reference this one was
    // copied from, which removes it when it leaves.
    const QString name = referencedetail::lastPathComponent(_targetRef);
    const QString target
        = host->addInternalResource(kept.value(KPResourceDataKey).toByteArray(), name);
    setTargetRef(target);
    kept.remove(KPResourceDataKey);
}

void KPReferenceNode::validateContent()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    if (host)
        host->removeAdditionalFolderForReferenceId(uniqueId());
    if (_location == LocationFile && _subtype != SubtypeWeb) {
        const QString path = referencedetail::afterFirstColon(_targetRef);
        if (!QFileInfo::exists(path)) {
            const QString located = locateFileWithPath(path);
            if (located != path && QFileInfo::exists(located))
                _targetRef = QStringLiteral("file:") + located;
        }
        addReferenceToDocument();
    }
    if (_relatedLink)
        _relatedLink->validateContent();
}

// ---- XML and packing

void KPReferenceNode::saveAllProperties()
{
    const QString name = referenceName();
    if (name.isEmpty())
        return;
    PMStorage &storage = *propertyStorage();
    referencedetail::storeQuietly(
        storage, name + QStringLiteral(".exporttype"), quint32(_htmlShowAs));
    QString url = _targetRef;
    if (referencedetail::removingPercentEncoding(url) == url)
        url = referencedetail::fragmentEscaped(url);
    referencedetail::storeQuietly(
        storage, name + QStringLiteral(".url"), _targetRef.isEmpty() ? QVariant() : QVariant(url));
}

void KPReferenceNode::loadAllProperties()
{
    const QString name = referenceName();
    if (!name.isEmpty())
        _htmlShowAs = qint32(integerPropertyOr(QString(name + QStringLiteral(".exporttype")), 0));
}

void KPReferenceNode::takeBackExternalEdit()
{
    if (_externalPath.isEmpty())
        return;
    const QDateTime modified = QFileInfo(_externalPath).lastModified();
    if (!modified.isValid() || modified == _externalModifiedDate)
        return;
    KPDocumentNode *document = documentNode();
    KPReferenceHost *host = KPReferenceHost::of(document);
    QFile file(_externalPath);
    if (!host || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    document->disableUndo();
    host->setInternalResource(data, referencedetail::lastPathComponent(_targetRef));
    document->enableUndo();
    _externalModifiedDate = modified;
}

QString KPReferenceNode::valueToWrite()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    const bool packed = host && host->isDocumentPacked();
    const quint32 options = host ? host->saveOptions() : 0;
    const bool extract = !packed && (options & KPReferenceHost::SaveOptionExtractResources);
    // Catalog items of file-like attachments are written as catalog paths
    // below, which the reader turns back into catalog items.
    if (_type == KindReference && referencedetail::isFileLikeSubtype(_subtype)
        && _location != LocationMediaCatalog) {
        if (packed && _location == LocationFile)
            packResource();
        else if (extract && _location == LocationLocal)
            unpackResource();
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
    if (_location == LocationMediaCatalog
        && (options & KPReferenceHost::SaveOptionMediaCatalogAsFolders)) {
        const QString id = uniqueId();
        host->removeAdditionalFolderForReferenceId(id);
        const QString path
            = host->addAdditionalFolderForFilePath(catalog->filePathForId(targetReferenceId()), id);
        if (!path.isEmpty())
            return QStringLiteral("file:") + path;
    }
    if (_location == LocationBranch)
        return targetReferenceId();
    if (_location == LocationURL || _location == LocationMail || _subtype == SubtypeWeb)
        return _targetRef;
    if (_location == LocationMediaCatalog) {
        const QString path = catalog->pcPathFromKPUID(targetReferenceId());
        return path.isEmpty() ? QString() : path;
    }
    return targetReferenceId();
}

QString KPReferenceNode::filehandleRelativePath(const QString &value) const
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    const QString workingPath = host ? host->workingPath() : QString();
    const QString folder = workingPath.isEmpty() ? QString() : QFileInfo(workingPath).path();
    QString relative;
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
    return referencedetail::windowsSeparators(relative);
}

std::shared_ptr<platform::XMLElement> KPReferenceNode::XMLElement()
{
    takeBackExternalEdit();
    const QString name = referenceName();
    auto element
        = platform::XMLElement::create(name.isEmpty() ? QStringLiteral("reference") : name);
    element->setAttribute(QStringLiteral("OId"), uniqueId());
    QString value = valueToWrite();
    if (!value.isNull() && _subtype != SubtypeWeb && _subtype != SubtypeMail) {
        QString oid;
        qint32 location = _location;
        if (_subtype == SubtypeLinkedConnection) {
            if (_relatedLink) {
                oid = _relatedLink->uniqueId();
                location = _relatedLink->targetLocation();
                value = _relatedLink->targetReferenceId();
            }
        } else {
            oid = NSStingUUID::bracketedUUID();
        }
        if (!oid.isEmpty()) {
            auto filehandle = platform::XMLElement::create(QStringLiteral("filehandle"));
            filehandle->setAttribute(QStringLiteral("OId"), oid);
            if (location == LocationLocal) {
                filehandle->setAttribute(
                    QStringLiteral("rel_filepath"), referencedetail::lastPathComponent(value));
                filehandle->setAttribute(
                    QStringLiteral("streamname"), referencedetail::windowsSeparators(value));
                filehandle->setAttribute(QStringLiteral("embed"), QStringLiteral("-1"));
            } else {
                filehandle->setAttribute(
                    QStringLiteral("rel_filepath"), filehandleRelativePath(value));
                filehandle->setAttribute(
                    QStringLiteral("filepath"), referencedetail::windowsSeparators(value));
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

void KPReferenceNode::readFilehandle(const platform::XMLElement &filehandle)
{
    using referencedetail::posixSeparators;
    const auto attribute = [&filehandle](const char *name) {
        return filehandle.attributeValue(QString::fromLatin1(name)).value_or(QString());
    };
    _filepath = attribute("filepath");
    _rel_filepath = attribute("rel_filepath");
    _streamname = attribute("streamname");
    const bool embedded
        = KPCustomXMLAttributes::boolValueForAttribute(filehandle, QStringLiteral("embed"), false);
    if (embedded) {
        const QString stream = _streamname.isEmpty() ? _rel_filepath : _streamname;
        if (!stream.isEmpty())
            _targetRef = QStringLiteral("local:") + posixSeparators(stream);
        _location = LocationLocal;
        return;
    }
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
    if (_filepath.startsWith(QLatin1Char('~'))) {
        _targetRef
            = QStringLiteral("file:") + referencedetail::expandTilde(posixSeparators(_filepath));
        _location = LocationFile;
        _subtype = SubtypeFile;
        return;
    }
    if (_filepath.isEmpty())
        return;
    if (_filepath.startsWith(QLatin1String("$MMCDIR"))) {
        const QString item = KPReferenceMediaCatalog::shared()->mmcPathFromWindowsPath(
            _filepath, QStringLiteral("\\"));
        if (item.isEmpty())
            return;
        _targetRef = targetRefWithLocation(LocationMediaCatalog, item);
        _location = LocationMediaCatalog;
        _subtype = SubtypeFile;
        return;
    }
    const QString path = posixSeparators(_filepath);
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
    if (broken || repaired) {
        const QString message = KPWarningMessage(broken ? QStringLiteral("AttachedURLMayBeBroken")
                                                        : QStringLiteral("AttachedURLWasRepared"));
        auto warning = KPWarning::warningWithTitle(QStringLiteral("Loading"),
            QString(message).replace(QLatin1String("%@"), ref), this,
            { { QStringLiteral("Link"), ref } });
        KPDocumentNode *document = documentNode();
        if (document)
            document->addWarning(warning);
        else
            addWarning(warning);
    }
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
    if (elementName == QLatin1String("filehandle"))
        readFilehandle(element);
    else if (auto filehandle = element.firstElementForName(QStringLiteral("filehandle")))
        readFilehandle(*filehandle);
    if (elementName == QLatin1String("hyperlink"))
        readHyperlink();
    if (elementName == QLatin1String("attachment"))
        _subtype = referenceTypeForFileType(QFileInfo(targetReferenceId()).suffix());
    updateLocation();
    // The display mode sits under the keys of the kind, known only now.
    loadAllProperties();
    return true;
}

void KPReferenceNode::packResource()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    if (!host)
        return;
    QString path;
    if (_location == LocationFile) {
        if (_packAsReference)
            return;
        path = locateFileWithPath(referencedetail::afterFirstColon(_targetRef));
        if (!referencedetail::isRegularFile(path))
            return;
        if (QFileInfo(path).size() > maximumPackedFileSize) {
            QNRunAlertPanel(referencedetail::localizedFormat(
                                "Attachment %@ can not be stored within the document.",
                                QFileInfo(path).fileName()),
                referencedetail::localizedFormat(
                    "Exceeded the limit on file size (%@) that can be packaged.",
                    referencedetail::localizedFormat(
                        "%ld Mb", QString::number(maximumPackedFileSize >> 20))),
                referencedetail::localized("OK"));
            // Offered once: the file stays a reference from now on.
            _packAsReference = true;
            return;
        }
    } else if (_location == LocationMediaCatalog) {
        path = KPReferenceMediaCatalog::shared()->filePathForId(targetReferenceId());
        if (!referencedetail::isRegularFile(path))
            return;
    } else {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return;
    setTargetRef(host->addInternalResource(data, QFileInfo(path).fileName()));
}

void KPReferenceNode::unpackResource()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    if (!host || host->isDocumentPacked() || _location != LocationLocal)
        return;
    if (KPReferenceHost::isInternalResource(_targetRef)) {
        const QString folder = host->pathForExtractingInternalResources();
        if (folder.isEmpty())
            platform::failedParameterAssertion("Path for extracting not found", __FILE__, __LINE__);
        // Only a plain file name is taken from the document, so the file
        // lands in the folder whatever the ref holds.
        const QString name = referencedetail::lastPathComponent(_targetRef);
        if (host->hasInternalResourceForName(name)) {
            const QString path = QDir(folder).filePath(name);
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly)
                && file.write(host->internalResourceForName(name)) >= 0 && file.commit()) {
                setTargetRef(QStringLiteral("file:") + path);
                host->removeInternalResourceForName(name);
            }
        }
    }
    if (!_externalPath.isEmpty())
        setExternalPath({});
}

void KPReferenceNode::setExternalPath(const QString &path)
{
    _externalPath = path;
    _externalModifiedDate = path.isEmpty() ? QDateTime() : QFileInfo(path).lastModified();
    if (!path.isEmpty())
        notifyChange(QStringLiteral("externalPath"));
}
