#include "package/KPDocumentPackage.h"

#include "converter/ZT3Writer.h"
#include "foundation/KPErrors.h"
#include "foundation/QNLogger.h"
#include "foundation/system/KPStringPathExtension.h"
#include "foundation/text/UniqueIds.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPWarning.h"
#include "package/ZTSettingsContainerNode.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/PropertyList.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "properties/PMContext.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"

#include <QFileInfo>
#include <QRegularExpression>

const QString KPDocumentPackage::mainPartName = QStringLiteral("ZentalyData");
const QString KPDocumentPackage::rootElementName = QStringLiteral("TQDocument3");
const QString KPDocumentPackage::resourcesFolder = QStringLiteral("Resources");
const QString KPDocumentPackage::settingsFolder = QStringLiteral("ztsettings");
const QString KPDocumentPackage::mainLegendId
    = QStringLiteral("{13971535-48B5-444A-866B-A087A5C12FDE}");
const QString KPDocumentPackage::mainStyleId
    = QStringLiteral("{0354EE5D-B3E2-4560-A200-28C375DADF21}");
const QString KPDocumentPackage::mainContainerId
    = QStringLiteral("{FA0C884B-D744-419A-A9D6-2FC18508FC28}");
// Our own identifier must not begin with "zto" (the other writer's mark) and
// our builds stay at 800 or above, below which old documents get their base
// style re-applied on opening.
const QString KPDocumentPackage::applicationIdentifier = QString::fromLatin1(zt3WriterOrigin);
const QString KPDocumentPackage::applicationBuild = QString::fromLatin1(zt3WriterBuild);

namespace {
namespace packagedetail {

    QNLogger *logger()
    {
        return QNLogger::logger(QStringLiteral("app"));
    }

    void fail(platform::Error *outError, const QString &reason)
    {
        if (outError)
            *outError = KPErrors::errorWithFailureReason(reason);
    }

    QString localized(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    QString reasonOf(const platform::Error &error)
    {
        return error.localizedFailureReason.isEmpty() ? error.localizedDescription
                                                      : error.localizedFailureReason;
    }

    void warnContents(KPDocumentNode &node, const QString &message, const QVariantMap &info = {})
    {
        node.addWarning(
            KPWarning::warningWithTitle(QStringLiteral("Contents"), message, &node, info));
    }

    // Side parts that the package reads as XML, so opening can tell the user
    // which of them are damaged.
    bool isXMLSidePart(const QString &name)
    {
        const QString lower = name.toLower();
        return lower.endsWith(QLatin1String(".styles")) || lower == QLatin1String("legend")
            || lower == QLatin1String("citations") || lower == QLatin1String("bibliographysources")
            || lower.startsWith(QLatin1String("ztsettings/"));
    }

    // Removed entries stay in the container's list until it is written out;
    // the document's lookups must not find them.
    bool isLiveEntry(const QNZipArchive &archive, const QString &name)
    {
        if (!archive.hasItemByFilePath(name))
            return false;
        for (const QNZipArchiveItem &item : archive.items()) {
            if (item.name().compare(name, Qt::CaseInsensitive) == 0)
                return !item.isDeleted();
        }
        return false;
    }

} // namespace packagedetail
} // namespace

// Containers ----------------------------------------------------------------------------

std::shared_ptr<platform::XMLDocument> KPDocumentPackage::loadXMLData(
    const QByteArray &data, platform::Error *outError)
{
    if (data.isEmpty()) {
        packagedetail::fail(outError, QStringLiteral("failed to load XML"));
        return nullptr;
    }
    platform::Error parseError;
    if (auto document
        = platform::XMLDocument::fromData(data, platform::XMLDocument::Strict, &parseError))
        return document;
    // Repaired markup comes with the complaint about the original.
    auto document = platform::XMLDocument::fromData(data, platform::XMLDocument::Tidy);
    if (!document || !document->rootElement()) {
        packagedetail::fail(outError, QStringLiteral("failed to load XML"));
        return nullptr;
    }
    if (outError)
        *outError = parseError;
    return document;
}

std::shared_ptr<platform::XMLDocument> KPDocumentPackage::XMLDocument()
{
    return platform::XMLDocument::createWithRootElement(
        platform::XMLElement::create(rootElementName));
}

bool KPDocumentPackage::hasDataNamed(const KPDocumentNode &node, const QString &name)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    return node._zipArchive && packagedetail::isLiveEntry(*node._zipArchive, name);
}

QByteArray KPDocumentPackage::dataNamed(
    const KPDocumentNode &node, const QString &name, bool match, QString *matchedName)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    if (!node._zipArchive)
        return {};
    QString entry = name;
    if (match) {
        entry = node._zipArchive->firstFileMatch(name);
        if (entry.isEmpty() || entry == name)
            return {};
        if (matchedName)
            *matchedName = entry;
    }
    if (!packagedetail::isLiveEntry(*node._zipArchive, entry))
        return {};
    return node._zipArchive->dataByPath(entry);
}

void KPDocumentPackage::removeDataNamed(KPDocumentNode &node, const QString &name)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    if (node._zipArchive)
        node._zipArchive->removeFilePath(name);
}

void KPDocumentPackage::setDataNamed(
    KPDocumentNode &node, const QByteArray &data, const QString &name)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    if (data.isNull()) {
        removeDataNamed(node, name);
        return;
    }
    node.resourceArchive().setDataForFilePath(data, name);
}

std::shared_ptr<platform::XMLDocument> KPDocumentPackage::xmlNamed(
    const KPDocumentNode &node, const QString &name, platform::Error *outError)
{
    const QByteArray data = dataNamed(node, name);
    return data.isNull() ? nullptr : loadXMLData(data, outError);
}

bool KPDocumentPackage::setXmlNamed(KPDocumentNode &node, const platform::XMLDocument &document,
    const QString &name, platform::Error *outError)
{
    ZT_ASSERT_PARAM(outError);
    if (!outError->isNull())
        return false;
    const QByteArray data = document.XMLData();
    if (data.isEmpty()) {
        packagedetail::fail(outError, QStringLiteral("failed to produce XML text"));
        return false;
    }
    setDataNamed(node, data, name);
    return true;
}

QVariantMap KPDocumentPackage::plistNamed(
    const KPDocumentNode &node, const QString &name, platform::Error *outError)
{
    const QByteArray data = dataNamed(node, name + QStringLiteral(".plist"));
    if (data.isNull())
        return {};
    platform::Error error;
    const QVariant value = platform::PropertyList::read(data, &error);
    if (value.typeId() != QMetaType::QVariantMap) {
        packagedetail::fail(outError, QStringLiteral("invalid content"));
        return {};
    }
    return value.toMap();
}

bool KPDocumentPackage::setPlistNamed(
    KPDocumentNode &node, const QVariantMap &plist, const QString &name, platform::Error *outError)
{
    const QByteArray data = platform::PropertyList::write(plist);
    if (data.isEmpty()) {
        packagedetail::fail(outError, QStringLiteral("failed to generate plist"));
        return false;
    }
    setDataNamed(node, data, name + QStringLiteral(".plist"));
    return true;
}

// Opening -------------------------------------------------------------------------------

QString KPDocumentPackage::emptyFileReason()
{
    return packagedetail::localized("EmptyFileReason");
}

std::shared_ptr<KPDocumentNode> KPDocumentPackage::initWithZipData(
    const QByteArray &data, platform::Error *outError)
{
    if (data.isEmpty()) {
        packagedetail::fail(outError, emptyFileReason());
        return nullptr;
    }
    auto archive = QNZipArchive::initWithData(data);
    if (!archive) {
        if (!outError || outError->isNull())
            packagedetail::fail(outError, QStringLiteral("failed to load document data"));
        return nullptr;
    }
    // The reasons below go further than a bare failure: the user learns
    // whether the file is no package at all or a damaged one.
    if (archive->items().isEmpty()) {
        packagedetail::fail(outError,
            archive->isTruncated() ? packagedetail::localized("TruncatedBeforeMainPartReason")
                                   : QStringLiteral("the file is not a document package"));
        return nullptr;
    }
    if (!archive->hasItemByFilePath(mainPartName)) {
        packagedetail::fail(outError,
            archive->isTruncated()
                ? packagedetail::localized("TruncatedBeforeMainPartReason")
                : QStringLiteral("the package has no main part \"%1\"").arg(mainPartName));
        return nullptr;
    }
    platform::Error xmlError;
    std::shared_ptr<platform::XMLDocument> document;
    {
        // The part's bytes go before any node is read: freeing a block this
        // large makes the allocator first merge every small block freed so
        // far, and reading the nodes frees them by the million.
        platform::Error partError;
        const QByteArray main = archive->dataByPath(mainPartName, &partError);
        if (main.isNull() && !partError.isNull()) {
            packagedetail::fail(outError,
                QStringLiteral("the main part \"%1\" is damaged: %2")
                    .arg(mainPartName, packagedetail::reasonOf(partError)));
            return nullptr;
        }
        document = loadXMLData(main, &xmlError);
    }
    if (!document) {
        packagedetail::fail(outError,
            xmlError.isNull() ? QStringLiteral("failed to load ZentalyData")
                              : packagedetail::reasonOf(xmlError));
        return nullptr;
    }
    const auto root = document->rootElement();
    const auto documentElement = root->name() == rootElementName
        ? root->firstElementForName(QStringLiteral("document"))
        : nullptr;
    if (!documentElement) {
        packagedetail::fail(outError,
            QStringLiteral("the main part \"%1\" holds no document of this program")
                .arg(mainPartName));
        return nullptr;
    }

    // The node's id is the "docnode" element's; the "document" element
    // carries the fixed main document id.
    if (const auto docnode = documentElement->firstElementForName(QStringLiteral("docnode"))) {
        const QString uid = docnode->attributeValue(QStringLiteral("OId")).value_or(QString());
        if (!uid.isEmpty())
            documentElement->setAttribute(QStringLiteral("OId"), uid);
    }
    auto node = std::make_shared<KPDocumentNode>(KPNode::Uninitialised {});
    node->initWithParentXMLElement(nullptr, *documentElement, nullptr);
    node->_zipArchive = std::move(archive);
    node->setLoading(true);
    if (!xmlError.isNull()) {
        noteDamagedPart(*node, mainPartName);
        packagedetail::warnContents(*node,
            QStringLiteral("The main part was damaged and has been repaired; some content may be "
                           "missing. %1")
                .arg(packagedetail::reasonOf(xmlError))
                .trimmed());
    }
    embeddedResources(*node);
    platform::Error loadError;
    if (!loadXML(*node, *root, &loadError)) {
        node->setLoading(false);
        node->destroy();
        packagedetail::fail(outError,
            loadError.isNull() ? QStringLiteral("failed to load ZentalyData")
                               : packagedetail::reasonOf(loadError));
        return nullptr;
    }
    // The style files the document names give it their look now.
    node->disableUndo();
    node->_loadStyles();
    node->enableUndo();
    loadSideParts(*node);
    // Opening only tells of icons the library lacks; it embeds nothing.
    if (KPDocumentIconsStorage::installed())
        internalResources(*node, false);
    reportUnusedResources(*node);
    reportDamagedParts(*node);
    // The document's type names its layout; the old timeline layouts were
    // replaced by the web timeline.
    QString type = storedDocumentType(*node);
    if (type.startsWith(QLatin1String("timeline")) && type.size() <= 9) {
        type = QStringLiteral("timelineweb");
        node->disableUndo();
        node->setValueForPropertyName(type, QStringLiteral("document.type"));
        node->enableUndo();
    }
    if (KPDocumentLayoutTagValid(KPDocumentLayoutTagForName(type)))
        node->_documentLayout = KPDocumentLayoutTagForName(type);
    node->setLoading(false);
    return node;
}

void KPDocumentPackage::reportUnusedResources(KPDocumentNode &node)
{
    if (node.isDocumentPacked())
        return;
    const QSet<QString> used = internalResourcePaths(node);
    QStringList unused;
    for (const QString &entry : node._embeddedResources) {
        if (!used.contains(entry))
            unused.append(entry);
    }
    unused.sort();
    for (const QString &entry : unused) {
        packagedetail::logger()->warning(
            QStringLiteral("UNPACKED DOCUMENT contains resource: '%1'").arg(entry));
        packagedetail::warnContents(node,
            KPWarningMessage(QStringLiteral("UnpackedDocumentContainsResource"))
                .replace(QLatin1String("%@"), entry),
            { { QStringLiteral("embeddedResource"), entry } });
    }
}

void KPDocumentPackage::noteDamagedPart(KPDocumentNode &node, const QString &name)
{
    if (!node._damagedParts.contains(name))
        node._damagedParts.append(name);
}

KPDocumentPackage::Damage KPDocumentPackage::damage(const KPDocumentNode &node)
{
    Damage damage;
    damage.parts = node._damagedParts;
    damage.truncated = node._zipArchive && node._zipArchive->isTruncated();
    return damage;
}

void KPDocumentPackage::reportDamagedParts(KPDocumentNode &node)
{
    QNZipArchive &archive = *node._zipArchive;
    if (archive.isTruncated()) {
        const QString cut = archive.truncatedEntryName();
        if (!cut.isEmpty())
            noteDamagedPart(node, cut);
        packagedetail::warnContents(node,
            cut.isEmpty() ? KPWarningMessage(QStringLiteral("TruncatedPackageWarning"))
                          : KPWarningMessage(QStringLiteral("TruncatedPartWarning"))
                                .replace(QLatin1String("%@"), cut),
            { { QStringLiteral("part"), cut } });
    }
    // Parts are read on first use, long after opening; a damaged one is
    // reported now, while the user can still go back to a copy.
    QStringList unreadable;
    for (const QNZipArchiveItem &item : archive.items()) {
        const QString name = item.name();
        if (item.isDeleted() || item.isFolder()
            || name.compare(mainPartName, Qt::CaseInsensitive) == 0)
            continue;
        platform::Error error;
        const QByteArray data = archive.dataByPath(name, &error);
        if (data.isNull() && !error.isNull()) {
            unreadable.append(name);
            noteDamagedPart(node, name);
            packagedetail::warnContents(node,
                QStringLiteral("The part \"%1\" is damaged and could not be read: %2")
                    .arg(name, packagedetail::reasonOf(error)),
                { { QStringLiteral("part"), name } });
            continue;
        }
        if (!packagedetail::isXMLSidePart(name) || data.isEmpty())
            continue;
        platform::Error xmlError;
        if (platform::XMLDocument::fromData(data, platform::XMLDocument::Strict, &xmlError))
            continue;
        noteDamagedPart(node, name);
        packagedetail::warnContents(node,
            QStringLiteral("The part \"%1\" is damaged; what could be read of it is used: %2")
                .arg(name, packagedetail::reasonOf(xmlError)),
            { { QStringLiteral("part"), name } });
    }
    // A copy saved from what was read holds no bytes that cannot be read;
    // the damaged file itself is never written.
    for (const QString &name : std::as_const(unreadable))
        archive.removeFilePath(name);
}

QString KPDocumentPackage::storedDocumentType(KPDocumentNode &node)
{
    // Read where it is stored without resolving through the style chain,
    // which would make style groups (and so parts) the document never had.
    const QString key = QStringLiteral("document.type");
    if (const auto own = node.propertyStorage()->propertyByName(key))
        return own->value().toString();
    for (const QString &name : { QStringLiteral("user.styles"), QStringLiteral("common.styles") }) {
        const auto group = node._styles.value(name);
        if (const auto held = group ? group->propertyByName(key) : nullptr)
            return held->value().toString();
    }
    return {};
}

// Saving --------------------------------------------------------------------------------

KPNode *KPDocumentPackage::embedLibraryIconUnrecorded(KPDocumentNode &node, const QString &icon)
{
    // The package carries the pictures of the icons it uses, so that it
    // shows them where the icon library lacks them (another user's custom
    // icons). Embedding one is no edit: every save does it, and nothing of
    // it can be undone.
    platform::UndoManager *undo = node.undoManager();
    if (undo)
        undo->disableUndoRegistration();
    KPNode *item = node.embedLibraryIcon(icon);
    if (undo)
        undo->enableUndoRegistration();
    return item;
}

void KPDocumentPackage::refreshEmbeddedIcons(KPDocumentNode &node)
{
    // The package carries the icons in use and no others: items of icons
    // nothing uses any more go, with their pictures. Like embedding, the
    // refresh is no edit.
    platform::UndoManager *undo = node.undoManager();
    if (undo)
        undo->disableUndoRegistration();
    node.updateEmbeddedIcons();
    if (undo)
        undo->enableUndoRegistration();
}

QByteArray KPDocumentPackage::zipData(KPDocumentNode &node, platform::Error *outError)
{
    // Parts are compressed as they are stored. Saving (and autosaving)
    // large maps is bound by it: the fastest level costs a tenth more bytes
    // for twice the speed.
    node.resourceArchive().setDeflateLevel(1);
    refreshEmbeddedIcons(node);
    platform::Error error;
    if (const auto main = XMLDocument(node)) {
        if (!setXmlNamed(node, *main, mainPartName, &error) && error.isNull())
            packagedetail::fail(&error, QStringLiteral("cannot save document ZTXML"));
    } else {
        packagedetail::fail(&error, QStringLiteral("failed to create document ZTXML"));
    }
    for (auto it = node._styles.cbegin(); it != node._styles.cend(); ++it) {
        if (const auto part = styleXMLDocumentForStyleName(node, it.key()))
            setXmlNamed(node, *part, it.key(), &error);
        if (!error.isNull())
            packagedetail::logger()->error(
                QStringLiteral("Style saving error: %1").arg(packagedetail::reasonOf(error)));
    }
    for (auto it = node._ztsettings.cbegin(); it != node._ztsettings.cend(); ++it) {
        auto *settings = qobject_cast<ZTSettingsContainerNode *>(it.value().get());
        if (!settings)
            continue;
        if (const auto part = settings->XMLDocument())
            setXmlNamed(node, *part, settingsFolder + QLatin1Char('/') + it.key(), &error);
    }
    // The option sets (export choices, window state) go back where they were
    // read from; an emptied set overwrites its old part. A set that cannot be
    // written keeps its old part and costs the save nothing else.
    for (auto it = node._plists.cbegin(); it != node._plists.cend(); ++it) {
        platform::Error optionsError;
        if ((!it.value().isEmpty() || hasDataNamed(node, it.key() + QStringLiteral(".plist")))
            && !setPlistNamed(node, it.value(), it.key(), &optionsError))
            packagedetail::logger()->error(
                QStringLiteral("Option set %1 not saved: %2")
                    .arg(it.key(), packagedetail::reasonOf(optionsError)));
    }
    saveSideParts(node, &error);
    if (error.isNull()) {
        if (QNBroadcaster *broadcaster = node.observers())
            broadcaster->send(
                &KPNodeObserving::DocumentNodeWillSave::notifiedOfDocumentNodeWillSaveOutError,
                &node, node._zipArchive.get(), &error);
    }
    QByteArray bytes;
    if (error.isNull())
        bytes = node.resourceArchive().getZipData(&error);
    if (!error.isNull()) {
        if (outError)
            *outError = error;
        return {};
    }
    return bytes;
}

// Settings containers -------------------------------------------------------------------

QStringList KPDocumentPackage::knownSettingsNames()
{
    return { QStringLiteral("ganttoutline"), QStringLiteral("setoutlinepm"),
        QStringLiteral("setoutlinetask"), QStringLiteral("setoutline"),
        QStringLiteral("taskdistribution") };
}

void KPDocumentPackage::loadZTSettings(KPDocumentNode &node)
{
    for (const QString &name : knownSettingsNames()) {
        if (auto settings = readZTSettings(node, name))
            node._ztsettings.insert(name, settings);
    }
}

std::shared_ptr<KPNode> KPDocumentPackage::readZTSettings(KPDocumentNode &node, const QString &name)
{
    // A damaged or foreign part is dropped: the views fall back on their
    // defaults and the container is made anew when asked for.
    const auto document = xmlNamed(node, settingsFolder + QLatin1Char('/') + name, nullptr);
    if (!document)
        return nullptr;
    auto settings = std::make_shared<ZTSettingsContainerNode>(KPNode::Uninitialised {});
    if (!settings->initWithParentXMLDocument(&node, *document, nullptr)) {
        settings->setParentNode(nullptr);
        return nullptr;
    }
    return settings;
}

std::shared_ptr<KPNode> KPDocumentPackage::ztSettingsContainer(
    KPDocumentNode &node, const QString &name)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    if (auto read = readZTSettings(node, name))
        return read;
    auto settings = std::make_shared<ZTSettingsContainerNode>(name);
    settings->setParentNode(&node);
    return settings;
}

// Side parts ----------------------------------------------------------------------------

std::shared_ptr<platform::XMLDocument> KPDocumentPackage::styleXMLDocumentForStyleName(
    KPDocumentNode &node, const QString &name)
{
    const auto storage = node._styles.value(name);
    if (!storage)
        return nullptr;
    if (PMContext *context = node.defaultContext())
        context->beforeSavingStorage(*storage);
    auto document = XMLDocument();
    auto group = storage->stylegroupXMLElement();
    if (!group)
        group = platform::XMLElement::create(QStringLiteral("stylegroup"));
    const auto fillIn = [&](const QString &attribute, const QString &value) {
        if (group->attributeValue(attribute).value_or(QString()).isEmpty())
            group->setAttribute(attribute, value);
    };
    // In the order a part read back writes its attributes, so that a part
    // made new is written alike once it has been read.
    fillIn(QStringLiteral("OId"), UniqueIds::bracketedUUID());
    fillIn(QStringLiteral("Owner.ref"), mainStyleId);
    fillIn(QStringLiteral("n"), name);
    document->rootElement()->addChild(group);
    return document;
}

void KPDocumentPackage::setPreviewData(KPDocumentNode &node, const QByteArray &data, qint32 type)
{
    const QString name = type == 2 ? QStringLiteral("preview.jpg")
        : type == 3                ? QStringLiteral("preview.png")
                                   : QStringLiteral("preview");
    setDataNamed(node, data, name);
}

QByteArray KPDocumentPackage::previewData(const KPDocumentNode &node)
{
    for (const QString &name : { QStringLiteral("preview.png"), QStringLiteral("preview.jpg"),
             QStringLiteral("preview") }) {
        if (hasDataNamed(node, name))
            return dataNamed(node, name);
    }
    return {};
}

QByteArray KPDocumentPackage::thumbnailData(const KPDocumentNode &node)
{
    for (const QString &name : { QStringLiteral("thumbnail"), QStringLiteral("thumbnail.png") }) {
        if (hasDataNamed(node, name))
            return dataNamed(node, name);
    }
    return {};
}
