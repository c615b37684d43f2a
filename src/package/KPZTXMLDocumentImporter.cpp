/*
 * Builds a document from an XML exchange format in two steps. isValidSourceData() parses the bytes
 * and keeps the XML; generateDocumentNode() then walks it, from root settings to branches,
 * recursing through importChildNodes() and importNode(), and on to floating items. Links between
 * topics wait in a list until the branches are in, because the file's ids are translated to the
 * document's ids as branches are read. Missing optional elements count as success; a failed branch
 * stops the walk over branches with a warning. Picture files are taken only from the folders given
 * by the user or from the media catalog.
 */
#include "package/KPZTXMLDocumentImporter.h"

#include "foundation/KPErrors.h"
#include "foundation/graphics/ColorStrings.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceMediaCatalog.h"
#include "model/KPWarning.h"
#include "package/KPZTXMLNames.h"
#include "platform/Bundle.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMutexLocker>
#include <QUrl>
#include <algorithm>
#include <cmath>

const QString KPZTXMLDocumentImporter::KPFormatZTXML = QStringLiteral("Zentaly XML Document");
const QString KPZTXMLDocumentImporter::KPXMLDocument = QStringLiteral("XML Document");

namespace ztxmlimporterdetail {

const QString prefix = QStringLiteral("tqzt:");

// A picture's size: the given one, else the image's natural size brought
// into 16 to 100 points.
QSizeF pictureSize(double width, double height, const QSize &natural)
{
    // Either figure alone is enough to take the pair as given. Without them a 400 x 200 image
    // becomes 100 x 50, an 8 x 4 one 16 x 8, and an unreadable one 100 x 100.
    if (width != 0 || height != 0)
        return { width, height };
    QSizeF size = natural.isValid() ? QSizeF(natural) : QSizeF(100, 100);
    if (size.width() > 100 || size.height() > 100)
        size.scale(100, 100, Qt::KeepAspectRatio);
    else if (size.width() < 16 || size.height() < 16)
        size.scale(16, 16, Qt::KeepAspectRatio);
    return size;
}

QSize naturalSize(const QString &path, const QByteArray &data)
{
    if (!data.isEmpty()) {
        // QBuffer wants a byte array it may write to, hence the copy, which shares its data until
        // changed. An unknown image format gives an invalid size, which pictureSize() replaces.
        QByteArray copy = data;
        QBuffer buffer(&copy);
        return QImageReader(&buffer).size();
    }
    return QImageReader(path).size();
}

QColor hexColor(const QString &text)
{
    return NSColorFromHexRGB(text);
}

// A path as this platform names it: file addresses and the other
// platform's separators turned into plain paths.
QString portablePath(const QString &path)
{
    QString portable = path;
    // File addresses go first, as QUrl has to see the text as written; then "Pictures\sun.png"
    // becomes "Pictures/sun.png".
    if (portable.startsWith(QLatin1String("file:")))
        portable = QUrl(portable).toLocalFile();
    portable.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return portable;
}

} // namespace ztxmlimporterdetail

KPZTXMLDocumentImporter::KPZTXMLDocumentImporter() = default;

KPZTXMLDocumentImporter::~KPZTXMLDocumentImporter()
{
    // Until generation has finished, the half-built document belongs to the importer and is taken
    // down here; afterwards the caller may hold it, so it is left alone.
    if (_documentNode && !_generated)
        _documentNode->destroy();
}

// Names and attributes ----------------------------------------------------------------

bool KPZTXMLDocumentImporter::isNameOfElement(
    const platform::XMLElement &element, const QString &name) const
{
    // Names are compared whole, prefix included, so callers pass the bare name.
    return element.name() == getFullElementName(name);
}

QString KPZTXMLDocumentImporter::getFullElementName(const QString &name) const
{
    return ztxmlimporterdetail::prefix + name;
}

// Looks at direct children only and returns the first match; later elements of the same name are
// not seen.
std::shared_ptr<platform::XMLElement> KPZTXMLDocumentImporter::findChildFrom(
    const platform::XMLElement &element, const QString &name) const
{
    for (const auto &child : element.childElements()) {
        if (isNameOfElement(*child, name))
            return child;
    }
    return nullptr;
}

std::optional<QString> KPZTXMLDocumentImporter::attribute(
    const platform::XMLElement &element, const QString &name)
{
    return element.attributeValue(name);
}

qint64 KPZTXMLDocumentImporter::leadingInteger(const QString &text)
{
    // The bound is 2^40, about 1.1e12. Taking at most 15 characters, sign included, keeps
    // toLongLong() from overflowing before the bound is applied. "12pt" gives 12, "-7" gives -7
    // and a text with no leading digits gives 0.
    constexpr qint64 largest = qint64(1) << 40;
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size()
        && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit() && end < 15)
        ++end;
    return qBound(-largest, trimmed.left(end).toLongLong(), largest);
}

// Keeps an absent attribute apart from an unreadable one: the first gives nothing, so callers
// leave the default or supply their own, the second gives 0.
std::optional<qint64> KPZTXMLDocumentImporter::integerAttribute(
    const platform::XMLElement &element, const QString &name)
{
    const auto text = element.attributeValue(name);
    if (!text)
        return std::nullopt;
    return leadingInteger(*text);
}

std::optional<double> KPZTXMLDocumentImporter::decimalAttribute(
    const platform::XMLElement &element, const QString &name)
{
    const auto text = element.attributeValue(name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// "Yes" and "TRUE" count in any case, and so does a whole number other than zero; other words,
// "no" among them, read as 0 and give false.
std::optional<bool> KPZTXMLDocumentImporter::flagAttribute(
    const platform::XMLElement &element, const QString &name)
{
    const auto text = element.attributeValue(name);
    if (!text)
        return std::nullopt;
    const QString value = text->trimmed().toLower();
    if (value == QLatin1String("yes") || value == QLatin1String("true"))
        return true;
    return value.toLongLong() != 0;
}

// Notations ---------------------------------------------------------------------------

QColor KPZTXMLDocumentImporter::colorFromString(const QString &text)
{
    // Reads blue, green, red from left to right, with alpha in front when there are eight digits:
    // "#0000FF" is red, "#800000FF" is red with alpha 128. Six digits need the "#", eight do
    // without it as well. Anything else gives an invalid colour.
    if (text.size() < 7)
        return {};
    const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    if (digits.size() != 6 && digits.size() != 8)
        return {};
    bool ok = false;
    const quint32 value = digits.toUInt(&ok, 16);
    if (!ok)
        return {};
    const int alpha = digits.size() == 8 ? int(value >> 24) : 255;
    // Byte over 255, so that a colour written and read again keeps its bytes.
    return QColor::fromRgb(
        int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff), alpha);
}

// The form is name, size, style: "Arial,12,3" is bold and italic at 12 points, as 1 in the style
// stands for bold and 2 for italic. The form with spaces works only for a one-word name, since
// "Times New Roman 12 1" splits into five parts.
std::optional<QFont> KPZTXMLDocumentImporter::fontFromXMLString(const QString &text)
{
    QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        parts = text.split(QLatin1Char(' '));
    if (parts.size() != 3)
        return std::nullopt;
    bool ok = false;
    const double size = parts[1].trimmed().toDouble(&ok);
    // Written as !(size > 0) so that NaN is refused too; setPointSizeF() takes only sizes above
    // zero.
    if (!ok || !(size > 0) || size > 10000)
        return std::nullopt;
    QFont font(parts[0].trimmed());
    font.setPointSizeF(size);
    const qint64 style = parts[2].trimmed().toLongLong();
    font.setBold(style & 1);
    font.setItalic(style & 2);
    return font;
}

// Checking and generating -------------------------------------------------------------

bool KPZTXMLDocumentImporter::isValidSourceData(const QByteArray &data, platform::Error *outError)
{
    platform::Error error;
    // Strict parsing refuses malformed XML here, before a document is built from it. The error
    // goes to _lastError even when the caller passes no outError.
    auto xml = platform::XMLDocument::fromData(data, platform::XMLDocument::Strict, &error);
    if (!xml) {
        _lastError = error;
        if (outError)
            *outError = error;
        return false;
    }
    const auto root = xml->rootElement();
    if (root && isNameOfElement(*root, ztxml::Zentaly)) {
        // The parsed tree is kept for generateDocumentNode(), which does not parse again; so this
        // check has to succeed first.
        _intermediateXmlDoc = xml;
        return true;
    }
    const QString format = platform::Bundle::main().localizedString(
        QStringLiteral("The document's content does not correspond to the format of %@."));
    _lastError = KPErrors::errorWithFailureReason(
        QString(format).replace(QStringLiteral("%@"), KPFormatZTXML));
    if (outError)
        *outError = _lastError;
    return false;
}

bool KPZTXMLDocumentImporter::hasIntermediateRoot() const
{
    const auto root = _intermediateXmlDoc ? _intermediateXmlDoc->rootElement() : nullptr;
    return root && isNameOfElement(*root, ztxml::Zentaly);
}

// Lets another thread ask for the result: null comes back until loading has ended, so a half-built
// document is not handed out.
std::shared_ptr<KPDocumentNode> KPZTXMLDocumentImporter::documentNode()
{
    QMutexLocker locker(&_lock);
    return _documentNode && !_documentNode->loading() ? _documentNode : nullptr;
}

// Builds the document once; later calls return the same one. The order matters: settings decide
// whether a project is made, branches fill the id table, and connections are resolved from it.
std::shared_ptr<KPDocumentNode> KPZTXMLDocumentImporter::generateDocumentNode()
{
    if (!hasIntermediateRoot()) {
        _lastError = KPErrors::errorWithFailureReason(platform::Bundle::main().localizedString(
            QStringLiteral("Format cannot be converted.")));
        _status = -1;
        return nullptr;
    }
    if (_generated)
        return _documentNode;

    _progress = 0;
    auto document = std::make_shared<KPDocumentNode>();
    // Marked as loading before it is published under the lock, or documentNode() could return it
    // empty.
    document->setLoading(true);
    {
        QMutexLocker locker(&_lock);
        _documentNode = document;
    }
    const auto root = _intermediateXmlDoc->rootElement();
    readRootSettings(*root);

    importTaskResources(*root, *document);
    _progress = 0.2;
    // readRootSettings() has already set the time scale, on which this test depends; a Project
    // element in a document of another scale is passed over.
    if (document->timeScaleType() == KPDocumentTimeScaleProjectManagement) {
        auto project = std::make_shared<KPProjectNode>();
        document->setProject(project);
        if (const auto element = findChildFrom(*root, ztxml::Project))
            importProject(*project, *element);
    }
    _progress = 0.4;

    // Null as parent makes these root branches. A failure does not discard the document: the
    // branches read so far stay, and the user gets a warning.
    if (!importChildNodes(*root, nullptr, ztxml::Roots)) {
        document->addWarning(KPWarning::warningWithMessage(
            platform::Bundle::main().localizedString(QStringLiteral("DOCXImportGeneral"),
                QStringLiteral("Part of the document could not be read."),
                QStringLiteral("Warnings")),
            document.get(), {}));
    }
    importExternal(*root, *document, ztxml::DocumentResources);
    // Only now are the ids of the branches that were read all in the table, so a connection may
    // point to a topic further down the file.
    resolveConnections();
    _progress = 0.9;
    resolveTaskLinks();
    _progress = 1;

    document->setLoading(false);
    _generated = true;
    return document;
}

// Attributes that are absent leave the document style as it is. An unreadable number still counts
// as present and sets 0.
void KPZTXMLDocumentImporter::readRootSettings(const platform::XMLElement &root)
{
    const auto style = PMStyle::styleWithContext<PMDocumentStyle>(
        _documentNode->defaultContext(), _documentNode.get());
    // The page colour is written as a reversed colour string.
    if (const auto page = attribute(root, ztxml::PageColor))
        style->setDocumentPageColor(colorFromString(*page));
    if (const auto wrap = flagAttribute(root, ztxml::WordWrapText))
        style->setDocumentWordWrap(*wrap);
    if (const auto gap = decimalAttribute(root, ztxml::HorizontalGap))
        style->setDocumentGapHorizontal(float(*gap));
    if (const auto gap = decimalAttribute(root, ztxml::VerticalGap))
        style->setDocumentGapVertical(float(*gap));
    if (const auto length = decimalAttribute(root, ztxml::MinimumBranchLength))
        style->setDocumentBranchMinLength(float(*length));
    if (const auto show = flagAttribute(root, ztxml::ShowBranchConnections))
        style->setDocumentShowsBranchConnections(*show);
    if (const auto time = attribute(root, ztxml::Time)) {
        // Any other word, also an unknown one, means the historic scale; with no attribute the
        // scale is not touched.
        qint32 type = KPDocumentTimeScaleHistoric;
        if (*time == ztxml::TaskManagement)
            type = KPDocumentTimeScaleTaskManagement;
        else if (*time == ztxml::ProjectManagement)
            type = KPDocumentTimeScaleProjectManagement;
        _documentNode->setTimeScaleTypeWithoutCreatingPMEngine(type);
    }
}

// Branches ----------------------------------------------------------------------------

bool KPZTXMLDocumentImporter::importChildNodes(
    const platform::XMLElement &element, KPBranchNode *parent, const QString &elementName)
{
    // A missing list just means no children. The first branch that fails ends the loop, and false
    // passes up through each importNode() to generateDocumentNode(), so later siblings are not
    // read at any level.
    const auto list = findChildFrom(element, elementName);
    if (!list)
        return true;
    for (const auto &child : list->childElements()) {
        if (isNameOfElement(*child, ztxml::Branch) && !importNode(*child, parent))
            return false;
    }
    return true;
}

bool KPZTXMLDocumentImporter::importNode(const platform::XMLElement &element, KPBranchNode *parent)
{
    // The branch joins the tree before its content is read, so a branch that then fails for lack
    // of text stays in the document.
    auto branch = std::make_shared<KPBranchNode>();
    if (parent)
        parent->insertBranch(branch, -1);
    else
        _documentNode->addRootBranch(branch);

    if (!importBrunchText(element, *branch))
        return false;
    importBranchPicture(element, *branch);
    importBranchBoundary(element, *branch);
    importTimeInfo(element, *branch);
    importComment(element, *branch);

    // Translates the file's id to the one the new branch got; resolveConnections() looks targets
    // up here. When an id is used twice, the later branch takes it.
    if (const auto id = attribute(element, ztxml::Id))
        _intermediateXmlNodeNames.insert(*id, branch->uniqueId());
    if (const auto include = integerAttribute(element, ztxml::IncludeInExport))
        branch->setValueForPropertyName(*include != 0, QStringLiteral("branch.export"));
    // The value is held to 0 to 1000, the percentage below to 0 to 100: a PercentComplete of 250
    // is stored as 100. Clamping in 64 bits comes before the cast, which would otherwise cut high
    // bits.
    if (const auto priority = integerAttribute(element, ztxml::Priority))
        branch->setValueForPropertyName(
            qint32(std::clamp<qint64>(*priority, 0, 1000)), QStringLiteral("branch.priority"));
    if (const auto complete = integerAttribute(element, ztxml::PercentComplete))
        branch->setValueForPropertyName(qint32(std::clamp<qint64>(*complete, 0, 100)),
            QStringLiteral("branch.percentcomplete"));
    if (const auto icons = attribute(element, ztxml::Icons)) {
        // Empty names are dropped: "a;;b" becomes "a;b", and ";" sets nothing.
        const QStringList names = icons->split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (!names.isEmpty())
            branch->setValueForPropertyName(
                names.join(QLatin1Char(';')), QStringLiteral("branch.icons"));
    }

    importExternal(element, *branch, ztxml::BranchResources);
    importResources(element, *branch);
    importBranchResourceAssignments(element, *branch);
    return importChildNodes(element, branch.get(), ztxml::SubBranches);
}

bool KPZTXMLDocumentImporter::importBrunchText(
    const platform::XMLElement &element, KPBranchNode &branch)
{
    // The text element is the one part a branch cannot do without; even an empty one will do, but
    // its absence stops the import of branches.
    const auto text = findChildFrom(element, ztxml::BranchText);
    if (!text)
        return false;
    branch.setTitle(text->stringValue());
    const auto style
        = PMStyle::styleWithContext<PMBranchStyle>(_documentNode->defaultContext(), &branch);
    if (const auto alignment = integerAttribute(*text, ztxml::Alignment))
        style->setBranchTextAlignment(PMStyle::textAlignmentFromZTAlignment(quint32(*alignment)));
    if (const auto font = attribute(*text, ztxml::Font)) {
        // A font that cannot be parsed leaves the style's own font.
        if (const auto parsed = fontFromXMLString(*font))
            style->setBranchTextFont(parsed);
    }
    return true;
}

bool KPZTXMLDocumentImporter::importBranchPicture(
    const platform::XMLElement &element, KPBranchNode &branch)
{
    const auto item = findChildFrom(element, ztxml::BranchPicture);
    if (!item)
        return true;
    const QString path = attribute(*item, ztxml::Path).value_or(QString());
    const QString name = attribute(*item, ztxml::Name)
                             .value_or(path.isEmpty() ? QStringLiteral("branch picture")
                                                      : QFileInfo(path).completeBaseName());
    // An empty local path means that no file was found in a place that may be read;
    // resourceForPath() is asked for bytes only when there is one.
    const QString local = path.isEmpty() ? QString() : findLocalPath(path);
    const QByteArray data = local.isEmpty() ? QByteArray() : resourceForPath(local);
    // No bytes and no file to show. An empty path, a result that is no file and an address with
    // "://" end here silently; another path becomes an attachment link if the file exists, or a
    // warning if not.
    if (data.isEmpty() && (local.isEmpty() || !QFileInfo(local).isFile())) {
        if (path.isEmpty() || !local.isEmpty() || path.contains(QLatin1String("://")))
            return true;
        // A file outside the folders read from is kept as a link; a link to
        // no file would only look like the picture, so the user is told.
        if (!isFileAt(path)) {
            warnMissingPicture(path, branch);
            return true;
        }
        const auto link = branch.addAttachmentWithType(KPReferenceNode::SubtypeFile);
        link->setTitle(name);
        link->setFilePath(path);
        return true;
    }

    const auto picture = branch.addPicture();
    // Bytes are stored inside the document and referred to; a plain file is only referred to by
    // its path.
    if (!data.isEmpty()) {
        if (KPReferenceHost *host = KPReferenceHost::of(_documentNode.get()))
            picture->setTargetRef(host->addInternalResource(data, QFileInfo(local).fileName()));
    } else {
        picture->setFilePath(local);
    }
    picture->setTitle(name);
    // Pictures are exported unless the file says 0.
    picture->setIncludeInExport(integerAttribute(*item, ztxml::IncludeInExport).value_or(1) != 0);
    applyPictureStyle(*picture, *item, ztxmlimporterdetail::naturalSize(local, data));
    return true;
}

void KPZTXMLDocumentImporter::applyPictureStyle(
    KPPictureNode &picture, const platform::XMLElement &element, const QSize &natural)
{
    // Absent width and height count as 0, which sends pictureSize() to the natural size; absent
    // opacity counts as 1.
    const auto style
        = PMStyle::styleWithContext<PMPictureStyle>(_documentNode->defaultContext(), &picture);
    style->setPictureSize(
        ztxmlimporterdetail::pictureSize(decimalAttribute(element, ztxml::Width).value_or(0),
            decimalAttribute(element, ztxml::Height).value_or(0), natural));
    style->setPictureOpacity(
        float(decimalAttribute(element, QStringLiteral("Opacity")).value_or(1)));
}

bool KPZTXMLDocumentImporter::importBranchBoundary(
    const platform::XMLElement &element, KPBranchNode &branch)
{
    // The element's presence alone turns the boundary on; its colours are optional.
    const auto boundary = findChildFrom(element, QStringLiteral("Boundary"));
    if (!boundary)
        return true;
    const auto style
        = PMStyle::styleWithContext<PMBranchStyle>(_documentNode->defaultContext(), &branch);
    const auto &boundaryStyle = style->boundaryStyle();
    boundaryStyle->setBoundaryShow(true);
    if (const auto color = attribute(*boundary, ztxml::Color))
        boundaryStyle->setBoundaryLineColor(ztxmlimporterdetail::hexColor(*color));
    if (const auto color = attribute(*boundary, ztxml::BackgroundColor))
        boundaryStyle->setBoundaryFillColor(ztxmlimporterdetail::hexColor(*color));
    return true;
}

bool KPZTXMLDocumentImporter::importComment(
    const platform::XMLElement &element, KPBranchNode &branch)
{
    const auto comment = findChildFrom(element, ztxml::Comment);
    if (!comment)
        return true;
    branch.addComment()->setTitle(comment->stringValue());
    return true;
}

// Floating items and connections ------------------------------------------------------

bool KPZTXMLDocumentImporter::importExternal(
    const platform::XMLElement &element, KPNode &node, const QString &elementName)
{
    // Serves both the document and its branches. An item is known by its first child element;
    // empty items and unknown kinds are skipped, not treated as errors.
    const auto list = findChildFrom(element, elementName);
    if (!list)
        return true;
    for (const auto &item : list->childElements()) {
        if (!isNameOfElement(*item, ztxml::ResourceItem))
            continue;
        const auto children = item->childElements();
        if (children.isEmpty())
            continue;
        const auto &first = children.first();
        bool goOn = true;
        if (isNameOfElement(*first, QStringLiteral("FloatingPicture")))
            goOn = importFloatingPicture(*first, node);
        else if (isNameOfElement(*first, ztxml::FloatingComment))
            goOn = importFloatingComment(*first, node);
        if (!goOn)
            return false;
    }
    return true;
}

bool KPZTXMLDocumentImporter::importFloatingPicture(
    const platform::XMLElement &element, KPNode &node)
{
    const QString path = attribute(element, ztxml::Path).value_or(QString());
    const QString local = path.isEmpty() ? QString() : findLocalPath(path);
    // A picture that cannot be read is left out without stopping the import; a warning comes only
    // if the path leads to no file at all.
    if (local.isEmpty() || !QFileInfo(local).isFile()) {
        if (!path.isEmpty() && !isFileAt(path))
            warnMissingPicture(path, node);
        return true;
    }
    auto picture = std::make_shared<KPPictureNode>();
    picture->setFilePath(local);
    picture->setTitle(attribute(element, ztxml::Name).value_or(QFileInfo(path).fileName()));
    picture->setIncludeInExport(integerAttribute(element, ztxml::IncludeInExport).value_or(1) != 0);
    // A picture under the document itself has no topic to point at and stays without a target.
    if (node.isBranch())
        picture->setFloatingTargetNode(&node);
    _documentNode->addPicture(picture);

    const auto floating = PMStyle::styleWithContext<PMFloatingStyle>(
        _documentNode->defaultContext(), picture.get(), QStringLiteral("floatingpicture"));
    floating->setFloatingTargetOffset(QPointF(0, -256));
    floating->setFloatingLineWidth(
        float(integerAttribute(element, QStringLiteral("LineWidth")).value_or(1)));
    if (const auto color = attribute(element, ztxml::LineColor))
        floating->setFloatingLineColor(NSColorFromString(*color));
    // The bytes are passed empty, so the size is taken from the file.
    applyPictureStyle(*picture, element, ztxmlimporterdetail::naturalSize(local, {}));
    return true;
}

bool KPZTXMLDocumentImporter::importFloatingComment(
    const platform::XMLElement &element, KPNode &node)
{
    auto comment = std::make_shared<KPCommentNode>();
    comment->setPlainText(true);
    comment->setTitle(element.stringValue());
    comment->setFloatingTargetNode(&node);
    _documentNode->addComment(comment);

    const auto style = PMStyle::styleWithContext<PMFloatingStyle>(
        _documentNode->defaultContext(), comment.get(), QStringLiteral("floatingtext"));
    if (const auto color = attribute(element, ztxml::LineColor))
        style->setFloatingLineColor(NSColorFromString(*color));
    if (const auto color = attribute(element, QStringLiteral("TextColor")))
        style->setFloatingTextColor(NSColorFromString(*color));
    if (const auto color = attribute(element, ztxml::BackgroundColor))
        style->setFloatingFrameBackgroundColor(NSColorFromString(*color));
    if (const auto color = attribute(element, ztxml::BorderColor))
        style->setFloatingFrameColor(NSColorFromString(*color));
    style->setFloatingLineWidth(
        float(integerAttribute(element, QStringLiteral("LineWidth")).value_or(1)));
    style->setFloatingFrameWidth(
        float(integerAttribute(element, QStringLiteral("BorderWidth")).value_or(1)));
    if (const auto alignment = integerAttribute(element, ztxml::Alignment))
        style->setFloatingTextAlignment(PMStyle::textAlignmentFromZTAlignment(quint32(*alignment)));
    if (const auto font = attribute(element, ztxml::Font)) {
        if (const auto parsed = fontFromXMLString(*font))
            style->setFloatingTextFont(parsed);
    }
    // A text of no topic takes Left and Top as its place on the map.
    const auto [xKey, yKey] = style->placeKeys();
    comment->setValueForPropertyName(
        qint32(integerAttribute(element, ztxml::Left).value_or(0)), xKey);
    comment->setValueForPropertyName(
        qint32(integerAttribute(element, ztxml::Top).value_or(0)), yKey);
    return true;
}

// Only records the relation, since its target may not have been read yet; resolveConnections()
// makes the connection later.
bool KPZTXMLDocumentImporter::importRelation(
    const platform::XMLElement &element, KPBranchNode &branch)
{
    QVariantMap record;
    record.insert(
        QStringLiteral("Target"), attribute(element, QStringLiteral("Target")).value_or(QString()));
    record.insert(QStringLiteral("LineWidth"),
        integerAttribute(element, QStringLiteral("LineWidth")).value_or(1));
    if (const auto color = attribute(element, ztxml::LineColor))
        record.insert(ztxml::LineColor, NSColorFromString(*color));
    if (const auto color = attribute(element, QStringLiteral("HoverColor")))
        record.insert(QStringLiteral("HoverColor"), NSColorFromString(*color));
    const QString id = branch.uniqueId();
    // Each source is listed once, at its first relation, so connections are made in the order in
    // which the sources were met.
    if (!_lostConnections.contains(id))
        _lostConnectionOrder.append(id);
    _lostConnections[id].append(record);
    return true;
}

// Turns the kept relations into connections. A source or target that is not in the document is
// skipped without a warning.
void KPZTXMLDocumentImporter::resolveConnections()
{
    for (const QString &sourceId : std::as_const(_lostConnectionOrder)) {
        KPBranchNode *source = _documentNode->branchForId(sourceId);
        if (!source)
            continue;
        for (const QVariantMap &record : _lostConnections.value(sourceId)) {
            const QString targetId = _intermediateXmlNodeNames.value(
                record.value(QStringLiteral("Target")).toString());
            KPBranchNode *target
                = targetId.isEmpty() ? nullptr : _documentNode->branchForId(targetId);
            if (!target)
                continue;
            // A second relation to the same target is dropped, so the colours and width of the
            // first one count.
            const bool known = std::any_of(source->connections().cbegin(),
                source->connections().cend(), [&](const std::shared_ptr<KPReferenceNode> &held) {
                    return held->targetReferenceId() == targetId;
                });
            if (known)
                continue;
            const auto connection = source->addConnection();
            connection->setTargetNode(target);
            connection->setTitle(target->title());
            const auto style = PMStyle::styleWithContext<PMConnectionStyle>(
                _documentNode->defaultContext(), connection.get());
            if (record.contains(ztxml::LineColor))
                style->setConnectionColor(record.value(ztxml::LineColor).value<QColor>());
            if (record.contains(QStringLiteral("HoverColor")))
                style->setConnectionHoverColor(
                    record.value(QStringLiteral("HoverColor")).value<QColor>());
            style->setConnectionLineWidth(record.value(QStringLiteral("LineWidth")).toFloat());
        }
    }
}

// Local files -------------------------------------------------------------------------

bool KPZTXMLDocumentImporter::isFileAt(const QString &path) const
{
    // Tells only whether the path leads to a file, wherever it lies; nothing is read from it.
    // Relative paths start at the source folder, or at the working directory when there is none.
    const QString portable = ztxmlimporterdetail::portablePath(path);
    if (portable.isEmpty())
        return false;
    const QString folder = sourceFolder();
    return QFileInfo(QDir::isRelativePath(portable) && !folder.isEmpty()
            ? QDir(folder).filePath(portable)
            : portable)
        .isFile();
}

void KPZTXMLDocumentImporter::warnMissingPicture(const QString &path, KPNode &owner) const
{
    // The exchange file names its pictures by path only; a file exported
    // from a document keeps its embedded pictures in the document.
    const QString text
        = platform::Bundle::main().localizedString(QStringLiteral("ZTXMLMissingPicture"),
            QStringLiteral("Missing picture: no file was found at \"%@\"."),
            QStringLiteral("Warnings"));
    // Kept with the document, as its other reading problems, so the warnings
    // panel lists it with the topic it belongs to.
    _documentNode->addWarning(KPWarning::warningWithMessage(
        QString(text).replace(QLatin1String("%@"), path), &owner, {}));
}

QString KPZTXMLDocumentImporter::findLocalPath(const QString &path) const
{
    // Only the folders the user gave are read from: the source file's
    // folder (relative paths start there) and the resource folder. Any other
    // file a document names stays a link; reading it would copy a private
    // file into a document that may be shared.
    const auto inFolder = [](const QString &candidate, const QString &folder) -> QString {
        if (folder.isEmpty())
            return {};
        // Canonical paths have links and ".." resolved, so the comparison sees where the file
        // really lies, and they are empty for what does not exist. With the root /data/map,
        // "../x.png" is refused.
        const QString root = QFileInfo(folder).canonicalFilePath();
        const QString file = QFileInfo(QDir(folder).filePath(candidate)).canonicalFilePath();
        if (root.isEmpty() || file.isEmpty() || !QFileInfo(file).isFile())
            return {};
        // The added slash keeps /data/map from matching /data/map-old/x.png.
        return file.startsWith(root + QLatin1Char('/')) ? file : QString();
    };
    const QString portable = ztxmlimporterdetail::portablePath(path);
    if (portable.isEmpty())
        return {};
    // The first place that has the file wins: source folder, then catalog, then resource folder by
    // the given path, by bare name and by decoded name.
    if (QString found = inFolder(portable, sourceFolder()); !found.isEmpty())
        return found;
    // The clip art of the other platform's edition is named by its place in
    // the media catalog, which holds the same pictures here.
    if (path.contains(QLatin1String("mmc\\01.Clipart"))) {
        KPReferenceMediaCatalog *catalog = KPReferenceMediaCatalog::shared();
        const QString reference = catalog->mmcPathFromWindowsPath(path, QStringLiteral("\\"));
        if (reference.startsWith(QLatin1String("mmc:"))) {
            if (QString file = catalog->filePathForId(reference); !file.isEmpty())
                return file;
        }
    }
    if (QString found = inFolder(portable, externalResourcePath()); !found.isEmpty())
        return found;
    // The folders of the path may not exist here, so the bare name is tried; then "my%20sun.png"
    // is also tried as "my sun.png".
    const QString name = QFileInfo(portable).fileName();
    if (QString found = inFolder(name, externalResourcePath()); !found.isEmpty())
        return found;
    return inFolder(QUrl::fromPercentEncoding(name.toUtf8()), externalResourcePath());
}

// Gives no bytes here, which makes importBranchPicture() refer to the local file by its path
// instead of embedding it.
QByteArray KPZTXMLDocumentImporter::resourceForPath(const QString &) const
{
    return {};
}
