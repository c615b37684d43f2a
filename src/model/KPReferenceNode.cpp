/*
 * Keeps a reference's target ref together with the location code derived from its prefix, and
 * resolves the target by that code through the document, the reference host, the media catalog or
 * the disk. The setters for kind, subtype, target, display mode and related link share one
 * pattern: return on an equal value, register an undo step that calls the setter with the old
 * value, change the field, then notify observers. Title and export flag sit in the property
 * storage under keys that depend on kind and subtype, so a change of either moves the stored
 * values to the new keys.
 */
#include "model/KPReferenceNode.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceMediaCatalog.h"
#include "model/KPReferenceNodeDetail.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/PropertyList.h"
#include "properties/PMStorage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

const QString KPResourceDataKey = QStringLiteral("KPResourceData");

namespace {
namespace referencetargetdetail {

    // True for a folder as well, so updateLocation() also turns the plain path of an existing
    // folder into a file ref.
    bool fileExists(const QString &path)
    {
        return !path.isEmpty() && QFileInfo::exists(path);
    }

    // A file that cannot be opened reads as empty, which callers cannot tell from a file without
    // content.
    QByteArray readFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    // LocationURL and LocationUnknown have no entry; value() then gives an empty prefix, and
    // targetRefWithLocation() returns the reference unchanged.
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

    // Stores the pointer as a QObject pointer, so readers unpack one type whatever the node's
    // class. A null node becomes an invalid variant instead of a valid one holding null.
    QVariant nodeValue(KPNode *node)
    {
        return node ? QVariant::fromValue(static_cast<QObject *>(node)) : QVariant();
    }

} // namespace referencetargetdetail
} // namespace

KPReferenceNode::KPReferenceNode()
{
    registerReferenceProperties();
}

// The way copy() makes its node, which initWithNode() then fills.
KPReferenceNode::KPReferenceNode(Uninitialised)
    : KPNode(Uninitialised {})
{
    registerReferenceProperties();
}

KPReferenceNode::~KPReferenceNode() = default;

// Called by both constructors but does its work once per program. The three keys of each group
// name the same getter, since the node's kind decides which key holds the value.
void KPReferenceNode::registerReferenceProperties()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    for (const char *key : { "attachment.export", "hyperlink.export", "ref.export" })
        PMReference::registerProperty(QString::fromUtf8(key), self, "includeInExport");
    for (const char *key : { "attachment.text", "hyperlink.text", "ref.text" })
        PMReference::registerProperty(QString::fromUtf8(key), self, "title");
}

// Matches prefixes with regard to case. "file:/a/b.pdf" gives LocationFile and a plain "/a/b.pdf"
// gives LocationUnknown, which updateLocation() then checks against the disk.
qint32 KPReferenceNode::locationForTargetRef(const QString &targetRef)
{
    // Each prefix includes its colon, so "http:" does not match an "https:" address and the order
    // of the entries does not change the answer.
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
    // Accepts a scheme with nothing after its colon: "tel:" gives LocationURL, while "tel:123"
    // does not match because the pattern ends at the colon.
    static const QRegularExpression bareScheme(QStringLiteral("^[a-zA-Z][a-zA-Z0-9+\\-.]*:$"));
    return bareScheme.match(targetRef).hasMatch() ? LocationURL : LocationUnknown;
}

// Can be applied twice without doubling the prefix: with LocationFile, "/a/b.pdf" becomes
// "file:/a/b.pdf", and that comes back as it is.
QString KPReferenceNode::targetRefWithLocation(qint32 location, const QString &reference)
{
    // A web address is kept as given: a URL made from it reads back the same.
    const QString prefix = referencetargetdetail::prefixes().value(location);
    if (prefix.isEmpty() || reference.startsWith(prefix))
        return reference;
    return prefix + reference;
}

qint32 KPReferenceNode::referenceTypeForFileType(const QString &extension)
{
    // Read once, on the first call, and kept: each key is a category name and its value a list of
    // extensions.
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
    // The map iterates in key order, so an extension listed under two categories takes the
    // alphabetically first. A category without an entry in codes counts as SubtypeFile, as does an
    // unlisted extension.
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

// Assigns the fields directly instead of calling the setters, so these assignments register no
// undo step and send no message.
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
    // The link is copied, not shared: a link has one parent, and sharing it would take it away
    // from the source node.
    if (source._relatedLink) {
        _relatedLink = std::static_pointer_cast<KPReferenceNode>(source._relatedLink->copy());
        _relatedLink->setParentNode(this);
    }
    // The citation nodes in this map are shared pointers, so copying the map alone would leave
    // both references owning the same nodes; they are replaced by deep copies before the map
    // becomes this node's backpack.
    QVariantMap kept = source.dependedResources();
    const auto citations
        = kept.value(referencedetail::citationNodesKey).value<referencedetail::NodeList>();
    if (!citations.isEmpty())
        kept.insert(referencedetail::citationNodesKey,
            QVariant::fromValue(referencedetail::deepCopies(citations)));
    backpack() = kept;
}

// Makes a plain KPReferenceNode whatever the class of the source, so a derived kind needs its own
// override to keep its class.
std::shared_ptr<KPNode> KPReferenceNode::copy() const
{
    auto reference = std::make_shared<KPReferenceNode>(Uninitialised {});
    reference->initWithNode(*this);
    return reference;
}

// The subtype decides, not the target: a node aimed at "https:" counts as an attachment until its
// subtype is SubtypeWeb or SubtypeMail.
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

// The revert calls a setter, which comes back here and registers its own inverse. Without an undo
// proxy nothing is recorded and the change still goes ahead.
void KPReferenceNode::registerUndo(
    const QString &actionName, std::function<void(KPReferenceNode &)> revert)
{
    KPUndoProxy undo = undoAction(actionName);
    if (!undo)
        return;
    // The closure keeps the node alive for as long as the step exists.
    const auto keep = std::static_pointer_cast<KPReferenceNode>(weak_from_this().lock());
    // When no shared pointer owns the node, keep is null and cannot hold it; the guard then turns
    // the step into a no-op once the node is gone.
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
    // The keys depend on _type, so they must be read before and after the assignment. Going from
    // KindReference with SubtypeFile to KindComment moves "attachment.text" to "ref.text", unless
    // a derived class chooses other keys.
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
    // For a KindReference node the keys change when the subtype enters or leaves the web and mail
    // pair: SubtypeFile to SubtypeWeb moves "attachment.text" to "hyperlink.text", while
    // SubtypeWeb to SubtypeMail moves nothing.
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
    // Must run before the assignment, while _targetRef and _location still describe the old
    // target. The matching registration below needs the new location, so it follows
    // updateLocation().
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

// Differs from afterFirstColon() when nothing follows the first colon: "branch:" comes back whole
// here, but as an empty string there.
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

// The type inside the variant follows the location: text, a URL, the catalog's item or a node.
// Passing the document lets a caller resolve the target against one this node has not joined;
// without a document, branch and resource targets give an invalid variant.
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
        // With SubtypeWeb, "file:/a/b.html" is answered as a URL with its scheme; with other
        // subtypes it is the text "/a/b.html".
        return _subtype == SubtypeWeb ? QVariant(QUrl(_targetRef)) : QVariant(value);
    case LocationURL:
        return QUrl(_targetRef);
    case LocationMediaCatalog:
        return KPReferenceMediaCatalog::shared()->itemForId(value);
    case LocationBranch:
        return referencetargetdetail::nodeValue(document ? document->branchForId(value) : nullptr);
    case LocationResource:
        return referencetargetdetail::nodeValue(
            document ? document->taskResourceForId(value) : nullptr);
    case LocationCalendar:
        return referencetargetdetail::nodeValue(host ? host->taskCalendarForId(value) : nullptr);
    case LocationTask:
        return referencetargetdetail::nodeValue(host ? host->taskForId(value) : nullptr);
    case LocationRelation:
        return referencetargetdetail::nodeValue(host ? host->taskRelationForId(value) : nullptr);
    default:
        return {};
    }
}

// Takes a plain path or a "file:" ref. A ref with another known prefix, such as "mmc:12", is
// ignored and the present target stays.
void KPReferenceNode::setFilePath(const QString &path)
{
    const qint32 location = locationForTargetRef(path);
    if (location == LocationUnknown || location == LocationFile)
        setTargetRef(targetRefWithLocation(LocationFile, path));
}

// For an existing "/a/b.pdf" this calls setTargetRef("file:/a/b.pdf"), which comes back here,
// finds LocationFile and stores it. The prefix ends the recursion after that one round, and the
// early return keeps LocationUnknown from overwriting the result.
void KPReferenceNode::updateLocation()
{
    const qint32 location = locationForTargetRef(_targetRef);
    if (location == LocationUnknown && referencetargetdetail::fileExists(_targetRef)) {
        setTargetRef(QStringLiteral("file:") + _targetRef);
        return;
    }
    _location = location;
}

// Never answers that the file is missing: when each attempt fails, the given path comes back, so
// callers must still test it, as targetData() does.
QString KPReferenceNode::locateFileWithPath(const QString &path) const
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    // Without a working path there is no folder to search from, so the path is returned as given.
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
    // Drops leading folders one at a time, so the longest matching tail wins over a file that
    // merely has the same name. With the document in "/new" and the path "/old/img/a.png", it
    // tries "/new/old/img/a.png", "/new/img/a.png" and "/new/a.png".
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString candidate
            = folder + QLatin1Char('/') + components.mid(i).join(QLatin1Char('/'));
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return path;
}

// Empty bytes can mean a missing file, an unreadable one, an empty one, or a target that has no
// bytes here, such as a web address or a branch.
QByteArray KPReferenceNode::targetData()
{
    const QString value = referencedetail::afterFirstColon(_targetRef);
    switch (_location) {
    case LocationMediaCatalog: {
        QString path = KPReferenceMediaCatalog::shared()->filePathForId(value);
        // When the catalog gives no file for the id, the path remembered in _filepath is tried
        // instead.
        if (path.isEmpty())
            path = _filepath;
        return referencedetail::isRegularFile(path) ? referencetargetdetail::readFile(path)
                                                    : QByteArray();
    }
    case LocationLocal:
        // An attached node reads from the package; a detached one has no package to ask and uses
        // the data kept in its backpack.
        if (KPDocumentNode *document = documentNode())
            return referencedetail::packageData(document, value);
        return backpack().value(KPResourceDataKey).toByteArray();
    case LocationFile: {
        const QString path = locateFileWithPath(value);
        return referencedetail::isRegularFile(path) ? referencetargetdetail::readFile(path)
                                                    : QByteArray();
    }
    default:
        return {};
    }
}

QString KPReferenceNode::title()
{
    // An untitled object answers its default and keeps none: storing it
    // would change the file of a user who only looked at the object (a pane
    // showing its name, a search passing over it), outside undo.
    const auto stored = propertyStorage()->propertyByName(p_title());
    return stored && stored->hasValue() ? stored->stringValue() : defaultTitle();
}

void KPReferenceNode::setTitle(const QString &title)
{
    setValueForPropertyName(title, p_title());
}

// Since title() does not store this value, an untitled hyperlink's title follows each change of
// its target.
QString KPReferenceNode::defaultTitle() const
{
    return isHyperlink() ? _targetRef : referencedetail::localized("(untitled)");
}

bool KPReferenceNode::includeInExport()
{
    return boolPropertyOr(p_export(), true);
}

// Inclusion is what includeInExport() assumes when nothing is stored, so true is written as an
// invalid variant and exclusion as 0.
void KPReferenceNode::setIncludeInExport(bool include)
{
    setValueForPropertyName(include ? QVariant() : QVariant(0), p_export());
}

// Hyperlinks are tested first because they are KindReference too and would otherwise get the
// attachment key. Keep the order of cases the same as in p_title(), so both values stay in one key
// group.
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

// The order is fixed, export key then title key, because migratePropertiesFromTo() pairs the old
// and new lists by position.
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
        // Equal keys must be skipped: the last step of the loop would otherwise clear the value
        // just written.
        if (oldKeys[i] == newKeys[i])
            continue;
        const auto old = storage->propertyByName(oldKeys[i]);
        // With nothing stored under the old key, whatever the new key holds is left alone.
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

// The key methods are virtual, so an override may choose by parent; comparing the keys around the
// base call covers that. With this class's own versions the lists are equal and nothing moves.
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
    // Captures both keys as well as the old mode, so undoing carries the same action name and
    // change key as the original call.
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

// One field holds the display mode, so new window and button exclude each other; false sets
// ExportLink whichever mode was there.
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
    // The undo step can keep the old link alive after it leaves this node, so its parent is
    // cleared here; otherwise it would still name this node.
    if (old)
        old->setParentNode(nullptr);
    _relatedLink = link;
    if (link)
        link->setParentNode(this);
    _subtype = SubtypeLinkedConnection;
    notifyChange(QStringLiteral("link"));
}

// An existing link is returned untouched, with no undo step or message; a new one starts without a
// target.
std::shared_ptr<KPReferenceNode> KPReferenceNode::addRelatedLink()
{
    if (!_relatedLink)
        setRelatedLink(std::make_shared<KPReferenceNode>());
    return _relatedLink;
}

QString KPReferenceNode::description()
{
    // The class name comes from the virtual metaObject(), so a derived kind with its own Q_OBJECT
    // shows its own name.
    return QStringLiteral("%1 : %2").arg(
        QStringLiteral("<%1 %2>").arg(QString::fromLatin1(metaObject()->className()), uniqueId()),
        _targetRef);
}

// Setters call this after changing the field, so observers that read the node see the new value.
// Without a broadcaster the change goes unannounced.
void KPReferenceNode::notifyChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::ReferenceNodeChange::notifiedOfReferenceNodeChange, this, key);
}
