/*
 * Reads style groups from a file, from bytes or from an open document into one map, _sheets, keyed
 * by part name, and writes the fitting ones back as XML. Both reading constructors end in
 * _loadData(), which reports through the error argument. For writing, saveToURL() goes through
 * XMLDocument() to document(), which asks layoutOfStyle() for the layout and drops the parts that
 * do not belong to it. That layout comes from "user.styles", so this part must be in the map
 * before saving, although it is not written itself.
 */
#include "styles/ZTStyleDocument.h"

#include "styles/PMDocumentStyle.h"

#include "foundation/KPErrors.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/SaveFile.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "properties/PMContext.h"
#include "properties/PMContextNode.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>
#include <optional>

namespace {
namespace ztstyledocument {

    // The dot is part of it, so the same text serves for building part names and for cutting them
    // back to layout names.
    const QString suffix = QStringLiteral(".styles");

    const QStringList &mapParts()
    {
        static const QStringList parts { QStringLiteral("shared.styles"),
            QStringLiteral("mindmap.styles"), QStringLiteral("topdown.styles"),
            QStringLiteral("topdown1.styles"), QStringLiteral("left.styles"),
            QStringLiteral("right.styles") };
        return parts;
    }

    // The parts a style of each layout family carries; the map layouts share theirs.
    QStringList partsOfLayout(const QString &layout)
    {
        // "right" therefore gives all six map parts, "gantt" gives "gantt.styles" and
        // "outline.styles", and "kanban" only "kanban.styles".
        static const QStringList mapLayouts { QStringLiteral("mindmap"), QStringLiteral("topdown"),
            QStringLiteral("right"), QStringLiteral("topdown1"), QStringLiteral("left") };
        if (mapLayouts.contains(layout))
            return mapParts();
        const QString own = layout + suffix;
        if (layout == QLatin1String("timeline") || layout == QLatin1String("timeline1")
            || layout == QLatin1String("timeline2") || layout == QLatin1String("gantt"))
            return { own, QStringLiteral("outline.styles") };
        if (layout == QLatin1String("outline") || layout == QLatin1String("timelineweb")
            || layout == QLatin1String("kanban") || layout == QLatin1String("yearwheel"))
            return { own };
        // An unknown or empty layout owns no parts, so nothing is written for it and saving fails.
        return {};
    }

    platform::Error failure(const QString &reason)
    {
        return KPErrors::errorWithFailureReason(reason);
    }

} // namespace ztstyledocument
} // namespace

QString ZTStyleDocument::type()
{
    return QStringLiteral("styles");
}

QVariantList ZTStyleDocument::defaultColorStyles()
{
    static QVariantList schemes;
    // Only a list with entries ends the search: after a missing or empty file the next call tries
    // again.
    if (!schemes.isEmpty())
        return schemes;
    const QString path
        = platform::Bundle::main().pathForResource(QStringLiteral("colorschemecolors"),
            QStringLiteral("plist"), QStringLiteral("ColorStyles"));
    if (path.isEmpty())
        return {};
    schemes = platform::PropertyList::readFile(path).toList();
    return schemes;
}

ZTStyleDocument::ZTStyleDocument(
    const QString &path, const QString &typeName, platform::Error *outError)
{
    // Returns without setting an error, so a caller that passes an empty path or type sees an
    // empty document and an untouched error.
    if (path.isEmpty() || typeName.isEmpty())
        return;
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (outError)
            *outError = ztstyledocument::failure(
                QStringLiteral("Style Document is not found at path %1").arg(path));
        return;
    }
    // Set before the file is opened, because _loadData() puts the name into its warning and into
    // the info of each storage. It stays set when reading fails.
    _styleName = info.fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (outError)
            *outError = ztstyledocument::failure(
                QStringLiteral("Style Document is not found at path %1").arg(path));
        return;
    }
    // The path is kept once the file could be opened, even if its content then turns out to be
    // unusable.
    _documentURL = path;
    _loadData(file.readAll(), typeName, outError);
}

ZTStyleDocument::ZTStyleDocument(
    const QByteArray &data, const QString &typeName, platform::Error *outError)
{
    // There is no file here, so the path and the style name stay empty.
    _loadData(data, typeName, outError);
}

ZTStyleDocument::ZTStyleDocument(PMContextNode *document)
{
    if (!document)
        return;
    const std::pair<qint32, const char *> ownParts[] = { { PMLocationCommonStyle, "common.styles" },
        { PMLocationUserStyle, "user.styles" }, { PMLocationSharedStyle, "shared.styles" } };
    for (const auto &[location, name] : ownParts)
        setStyleForName(document->documentStylePart(location, 0), QString::fromLatin1(name));
    // Each layout part is rebuilt from its XML element, which makes it independent of the
    // document. "mindmap" is filed under "mindmap.styles"; if two tags share a layout name, the
    // later one replaces the earlier.
    for (qint32 tag : document->documentLayoutTags()) {
        const QString layout = document->documentLayoutName(tag);
        const auto part = document->documentStylePart(PMLocationLayoutStyle, tag);
        const auto element = part ? part->stylegroupXMLElement() : nullptr;
        if (!layout.isEmpty() && element)
            setStyleForName(
                std::make_shared<PMStorage>(*element), layout + ztstyledocument::suffix);
    }
}

// The checks run in a fixed order: root, root name, then type name. Data with a wrong root
// therefore reports the wrong format even if the type is unsupported too. _sheets is filled only
// after all of them have passed.
bool ZTStyleDocument::_loadData(
    const QByteArray &data, const QString &typeName, platform::Error *outError)
{
    if (data.isNull() || typeName.isEmpty())
        platform::failedParameterAssertion("data != nil && typeName != nil", __FILE__, __LINE__);
    platform::Error parseError;
    const auto xml
        = platform::XMLDocument::fromData(data, platform::XMLDocument::Tidy, &parseError);
    const auto root = xml ? xml->rootElement() : nullptr;
    // A parse error alone does not stop loading. If a root element came out all the same, the
    // error is only logged and outError stays as it was.
    if (!parseError.isNull())
        qWarning().noquote() << QStringLiteral("ERROR LOADING %1\n%2")
                                    .arg(_styleName, parseError.localizedFailureReason);
    if (!root) {
        // The parser's own error says more than the general text, so it is passed on when there is
        // one.
        if (outError)
            *outError = parseError.isNull()
                ? ztstyledocument::failure(QStringLiteral("Error: wrong file format"))
                : parseError;
        return false;
    }
    if (root->name() != QLatin1String("TQDocument3")) {
        if (outError)
            *outError = ztstyledocument::failure(QStringLiteral("Error: wrong file format"));
        return false;
    }
    if (!styleFileTypes().contains(typeName)) {
        if (outError)
            *outError
                = ztstyledocument::failure(QStringLiteral("Style Document type is not supported."));
        return false;
    }
    // A group without a name could not be found again and is skipped; of two groups with the same
    // name the later one wins. A file without any groups still loads successfully, as an empty
    // style.
    for (const auto &element : root->elementsForName(QStringLiteral("stylegroup"))) {
        const std::optional<QString> name = element->attributeValue(QStringLiteral("n"));
        if (!name)
            continue;
        auto storage = std::make_shared<PMStorage>(*element);
        storage->setInfo(QStringLiteral("ZTStyleDocument:%1").arg(_styleName));
        // The defaults are chosen by part name, so values a group does not store can come from the
        // definitions for that same part.
        storage->setDefaults(PMDefinition::shared().globalDefaultsForName(*name));
        _sheets.insert(*name, storage);
    }
    return true;
}

void ZTStyleDocument::setStyleForName(const std::shared_ptr<PMStorage> &style, const QString &name)
{
    if (style)
        _sheets.insert(name, style);
    else
        _sheets.remove(name);
}

// The extension is compared without regard to case, but the lookup is exact: "mindmap.STYLES"
// passes the check and still does not find "mindmap.styles". An unknown name gives null.
std::shared_ptr<PMStorage> ZTStyleDocument::styleForName(const QString &name) const
{
    if (QFileInfo(name).suffix().toLower() != type())
        platform::failedParameterAssertion(
            "[[name pathExtension].lowercaseString isEqualToString:ZTStyleDocumentType]", __FILE__,
            __LINE__);
    return _sheets.value(name);
}

QStringList ZTStyleDocument::layouts() const
{
    QStringList names;
    // QMap hands out its keys sorted, so the names come in that order, with "common", "user" and
    // "shared" among them when present. A key without the suffix is listed unchanged.
    for (const QString &name : _sheets.keys())
        names << (name.endsWith(ztstyledocument::suffix)
                ? name.chopped(ztstyledocument::suffix.size())
                : name);
    return names;
}

QString ZTStyleDocument::layoutOfStyle() const
{
    const auto user = _sheets.value(QStringLiteral("user.styles"));
    if (!user)
        return {};
    // A document keeps its type in its own group of the part.
    PMReference *ref = PMReference::referenceByName(PMDocumentStyle::p_documentType());
    const auto own = user->property(ref, PMContext::documentGroup());
    if (own && own->hasValue())
        return own->stringValue();
    // Without a value in the document's own group, the type is read through a style on the whole
    // part.
    return PMStyle::styleWithStorage<PMDocumentStyle>(user)->documentType();
}

bool ZTStyleDocument::needInXMLRepresentationStyleWithName(
    const QString &part, const QString &layout)
{
    return ztstyledocument::partsOfLayout(layout).contains(part);
}

std::shared_ptr<platform::XMLDocument> ZTStyleDocument::document(bool PSE) const
{
    auto xml = platform::XMLDocument::createWithRootElement(
        platform::XMLElement::create(QStringLiteral("TQDocument3")));
    const QString layout = layoutOfStyle();
    for (auto it = _sheets.cbegin(); it != _sheets.cend(); ++it) {
        // The filter drops common and user parts for any layout, and "shared.styles" for layouts
        // outside the map family.
        if (!needInXMLRepresentationStyleWithName(it.key(), layout))
            continue;
        auto element = it.value()->stylegroupXMLElementPSE(PSE);
        if (!element)
            continue;
        // _loadData() skips groups without "n", so a storage that does not bring its name along
        // gets the map key; otherwise the part would be lost on the next read.
        if (!element->hasAttribute(QStringLiteral("n")))
            element->setAttribute(QStringLiteral("n"), it.key());
        xml->rootElement()->addChild(element);
    }
    return xml;
}

std::shared_ptr<platform::XMLDocument> ZTStyleDocument::XMLDocument() const
{
    return document(false);
}

std::shared_ptr<platform::XMLDocument> ZTStyleDocument::ZTXMLPSEDocument() const
{
    // Chooses the same parts in the same order as XMLDocument(); only the flag passed to each
    // storage differs.
    return document(true);
}

bool ZTStyleDocument::saveToURL(
    const QString &path, const QString &typeName, platform::Error *outError) const
{
    // Arguments and content are both checked before the file is opened, so a refused save does not
    // touch the disk.
    if (path.isEmpty() || !styleFileTypes().contains(typeName)) {
        if (outError)
            *outError
                = ztstyledocument::failure(QStringLiteral("Style Document type is not supported."));
        return false;
    }
    const auto xml = XMLDocument();
    if (xml->rootElement()->childElements().isEmpty()) {
        // An empty root is no style: saving it would only look like success.
        if (outError)
            *outError = ztstyledocument::failure(
                QStringLiteral("The style has no layout style to save."));
        return false;
    }
    QSaveFile file(path);
    // QSaveFile collects the data in a temporary file and replaces the target only on commit. The
    // conditions run in order, so a failed open or write never reaches the commit, and the old
    // file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml->XMLData()) < 0
        || !platform::commitSaveFile(file)) {
        if (outError)
            *outError = ztstyledocument::failure(
                QStringLiteral("The style could not be saved at path %1: %2")
                    .arg(path, file.errorString()));
        return false;
    }
    return true;
}
