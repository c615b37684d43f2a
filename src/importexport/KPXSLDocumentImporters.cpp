/*
 * Turns mind map, outline and project files into the exchange dialect with one XSLT sheet per
 * format, and lets the inherited reader build the document from the result. The check of the
 * source data has to come first: it parses the file and stores the transformed tree in
 * _intermediateXmlDoc. The shared check also keeps the original tree in _source, from which
 * generateDocumentNode lets a format apply further details, such as FreeMind's folding and sides.
 * The MindJet check goes its own way, taking bare XML or a zip archive and leaving _source alone,
 * so no such completion follows it.
 */
#include "importexport/KPXSLDocumentImporters.h"

#include "foundation/KPErrors.h"
#include "foundation/LIBXML.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "styles/PMBranchStyle.h"

#include <utility>

// The type names are also readable text: the shared check puts them into its message when a file's
// root element is not the expected one.
const QString KPVisualMindDocumentImporter::VisualMindDocumentType
    = QStringLiteral("Visual Mind XML Document");
const QString KPOPMLDocumentImporter::OPMLDocumentType = QStringLiteral("OPML Document");
const QString KPFreeMindDocumentImporter::FreeMindDocumentType
    = QStringLiteral("FreeMind Document");
const QString KPProjectDocumentImporter::KPFormatProjectXML
    = QStringLiteral("MS Project XML Document");
const QString KPMindJetDocumentImporter::MindJetDocumentType = QStringLiteral("MindJet Document");

namespace {
namespace xslimporterdetail {

    const QString archivePrefix = QStringLiteral("mmarch://");

    platform::Error reason(const QString &text)
    {
        return KPErrors::errorWithFailureReason(platform::Bundle::main().localizedString(text));
    }

} // namespace xslimporterdetail
} // namespace

// The shared steps ---------------------------------------------------------------------

KPXSLDocumentImporter::KPXSLDocumentImporter(QString type, QString root, QString sheet, bool tidy)
    : _type(std::move(type))
    , _root(std::move(root))
    , _sheet(std::move(sheet))
    , _tidy(tidy)
{
}

// Callers take an empty result to mean that there is no such sheet, and refuse the file.
QByteArray KPXSLDocumentImporter::styleSheetNamed(const QString &name)
{
    return platform::Bundle::main().dataForResource(
        name, QStringLiteral("xsl"), QStringLiteral("XSL"));
}

bool KPXSLDocumentImporter::isValidSourceData(const QByteArray &data, platform::Error *outError)
{
    platform::Error error;
    const auto xml = platform::XMLDocument::fromData(
        data, _tidy ? platform::XMLDocument::Tidy : platform::XMLDocument::Strict, &error);
    if (!xml) {
        if (outError)
            *outError = error;
        return false;
    }
    const auto root = xml->rootElement();
    // The comparison is exact, case included: Visual Mind expects "Map" and FreeMind "map", so a
    // file of one is refused by the other's importer.
    if (!root || root->name() != _root) {
        const QString format = platform::Bundle::main().localizedString(
            QStringLiteral("The document's content does not correspond to the format of %@."));
        // replace() changes the string it is called on, hence the copy of the constant format.
        _lastError = KPErrors::errorWithFailureReason(
            QString(format).replace(QStringLiteral("%@"), _type));
        if (outError)
            *outError = _lastError;
        return false;
    }
    if (!transform(*xml, outError))
        return false;
    // Kept only after the sheet has succeeded, because generateDocumentNode takes a set _source as
    // its sign that there is an original to complete from.
    _source = xml;
    return true;
}

std::shared_ptr<KPDocumentNode> KPXSLDocumentImporter::generateDocumentNode()
{
    std::shared_ptr<KPDocumentNode> document = KPZTXMLDocumentImporter::generateDocumentNode();
    const auto root = _source ? _source->rootElement() : nullptr;
    // Completion runs once per importer, however often the document is asked for. FreeMind's step
    // pairs nodes with branches by position and then reorders the branches, so running it again on
    // the same document would pair them wrongly.
    if (document && root && !_completed) {
        _completed = true;
        completeFromSource(*document, *root);
    }
    return document;
}

// Both the shared check and MindJet's end here. _intermediateXmlDoc is replaced only on success; a
// failed transformation passes on its own error and leaves the earlier tree in place.
bool KPXSLDocumentImporter::transform(
    const platform::XMLDocument &source, platform::Error *outError)
{
    const QByteArray sheet = styleSheetNamed(_sheet);
    if (sheet.isEmpty())
        return false;
    platform::Error error;
    auto result = LIBXML::objectFromXMLLibByApplyingXSLT(source, sheet, {}, &error);
    if (!result) {
        if (outError)
            *outError = error;
        return false;
    }
    _intermediateXmlDoc = std::move(result);
    return true;
}

// The formats --------------------------------------------------------------------------

KPVisualMindDocumentImporter::KPVisualMindDocumentImporter()
    : KPXSLDocumentImporter(
        VisualMindDocumentType, QStringLiteral("Map"), QStringLiteral("VisualMindXML"), true)
{
}

KPOPMLDocumentImporter::KPOPMLDocumentImporter()
    : KPXSLDocumentImporter(OPMLDocumentType, QStringLiteral("opml"), QStringLiteral("opml_import"))
{
}

KPFreeMindDocumentImporter::KPFreeMindDocumentImporter()
    : KPXSLDocumentImporter(FreeMindDocumentType, QStringLiteral("map"), QStringLiteral("freemind"))
{
}

namespace {
namespace xslimporterdetail {

    QList<std::shared_ptr<platform::XMLElement>> freeMindNodes(const platform::XMLElement &parent)
    {
        return parent.elementsForName(QStringLiteral("node"));
    }

    // Folded nodes, below the branch and the node that made it (the sheet
    // keeps the order of nodes, so the n-th node made the n-th branch).
    void foldLikeSource(KPBranchNode &branch, const platform::XMLElement &node)
    {
        // A node without the attribute, or with any value other than exactly "true", leaves its
        // branch as the sheet made it.
        if (node.attributeValue(QStringLiteral("FOLDED")) == QStringLiteral("true"))
            branch.setCollapsedRecursive(true, false);
        const auto nodes = freeMindNodes(node);
        const auto &branches = branch.branches();
        // Stops at the shorter of the two lists, so a surplus node or branch is left untouched.
        for (qsizetype i = 0; i < nodes.size() && i < branches.size(); ++i)
            foldLikeSource(*branches[i], *nodes[i]);
    }

    // Main branches on the side the map gives them. The map view keeps the
    // right side's branches first, top to bottom, then the left side's from
    // the bottom up, so the branches are put in that order.
    void placeMainBranches(KPDocumentNode &document, KPBranchNode &root, const platform::XMLElement &node)
    {
        const auto nodes = freeMindNodes(node);
        // Branches are only collected in this loop and moved after it, since moving them here
        // could upset the pairing of nodes[i] with branches[i].
        QList<KPBranchNode *> right;
        QList<KPBranchNode *> left;
        const auto &branches = root.branches();
        for (qsizetype i = 0; i < nodes.size() && i < branches.size(); ++i) {
            const QString position = nodes[i]->attributeValue(QStringLiteral("POSITION")).value_or(QString());
            KPBranchNode *branch = branches[i].get();
            // Only a stated side sets a layout type, 3 for left and 2 for right. A node without
            // one keeps its branch's style but is still sorted in with the right side.
            if (position == QLatin1String("left") || position == QLatin1String("right"))
                PMStyle::styleWithContext<PMBranchStyle>(document.defaultContext(), branch)
                    ->setBranchLayoutType(position == QLatin1String("left") ? 3 : 2);
            if (position == QLatin1String("left"))
                left.prepend(branch);
            else
                right.append(branch);
        }
        // Prepending has already turned the left side round: R1, L1, R2, L2 in the file become R1,
        // R2, L2, L1 here.
        const QList<KPBranchNode *> order = right + left;
        // The current index is asked for at every turn because earlier moves shift the branches
        // behind them. In R1, L1, R2, L2 the second turn brings R2 from 2 to 1, and the third
        // brings L2 from 3 to 2, which leaves L1 last. Branches without a node end up behind
        // these.
        for (qsizetype i = 0; i < order.size(); ++i)
            root.moveBranchAtIndex(order[i]->branchIndex(), i);
    }

} // namespace xslimporterdetail
} // namespace

void KPFreeMindDocumentImporter::completeFromSource(KPDocumentNode &document, const platform::XMLElement &map)
{
    const auto nodes = xslimporterdetail::freeMindNodes(map);
    const auto &roots = document.rootBranches();
    for (qsizetype i = 0; i < nodes.size() && i < roots.size(); ++i) {
        // Folding first: it pairs branches and nodes by their order.
        xslimporterdetail::foldLikeSource(*roots[i], *nodes[i]);
        xslimporterdetail::placeMainBranches(document, *roots[i], *nodes[i]);
    }
}

// Names the first root branch after the source when the outline has no name of its own. With two
// outlines in the body, no head title and the source name "Plan", that branch is titled "Plan". A
// body with exactly one outline, a title that is not blank or a blank source name leaves the title
// alone.
void KPOPMLDocumentImporter::completeFromSource(KPDocumentNode &document, const platform::XMLElement &opml)
{
    const auto body = opml.firstElementForName(QStringLiteral("body"));
    if (!body || body->elementsForName(QStringLiteral("outline")).size() == 1 || document.rootBranches().isEmpty())
        return;
    const auto head = opml.firstElementForName(QStringLiteral("head"));
    const auto title = head ? head->firstElementForName(QStringLiteral("title")) : nullptr;
    if ((title && !title->stringValue().trimmed().isEmpty()) || sourceName().trimmed().isEmpty())
        return;
    document.rootBranches().first()->setTitle(sourceName());
}

KPProjectDocumentImporter::KPProjectDocumentImporter()
    : KPXSLDocumentImporter(
        KPFormatProjectXML, QStringLiteral("Project"), QStringLiteral("Project XML Import"))
{
}

bool KPProjectDocumentImporter::isValidSourceData(const QByteArray &data, platform::Error *outError)
{
    // Drops the tree of an earlier call, so that a refused file cannot leave the previous file's
    // result behind for the generating steps.
    _intermediateXmlDoc.reset();
    if (!KPXSLDocumentImporter::isValidSourceData(data, outError))
        return false;
    _preferedDocumentLayout = 200;
    return true;
}

// Mindjet ------------------------------------------------------------------------------

KPMindJetDocumentImporter::KPMindJetDocumentImporter()
    : KPXSLDocumentImporter(MindJetDocumentType, {}, QStringLiteral("MindManager XML"))
{
}

KPMindJetDocumentImporter::~KPMindJetDocumentImporter() = default;

bool KPMindJetDocumentImporter::isValidSourceData(const QByteArray &data, platform::Error *outError)
{
    // Bare XML is tried first, and its error is discarded because an archive is bound to fail as
    // XML. Data that is neither gets the general message below.
    if (isValidXMLDocument(data, nullptr))
        return true;
    // Zip archives begin with the letters PK, so other data is not even opened. Both ways of
    // failing give null and share one answer.
    _zipDoc = data.startsWith("PK") ? QNZipArchive::initWithData(data) : nullptr;
    if (!_zipDoc) {
        if (outError)
            *outError = xslimporterdetail::reason(
                QStringLiteral("Unsupported format or broken document content"));
        return false;
    }
    if (outError)
        *outError = {};
    // No map entry: refused without a reason of its own.
    if (!_zipDoc->hasItemByFilePath(QStringLiteral("Document.xml")))
        return false;
    platform::Error error;
    const QByteArray xml = _zipDoc->dataByPath(QStringLiteral("Document.xml"), &error);
    // Success is judged by the error and not by the bytes; an entry that is empty is refused by
    // isValidXMLDocument.
    if (!error.isNull()) {
        if (outError)
            *outError = error;
        return false;
    }
    return isValidXMLDocument(xml, outError);
}

// Checks bare XML and the archive's map entry alike. No root name is compared, so well-formed XML
// passes if the sheet can transform it.
bool KPMindJetDocumentImporter::isValidXMLDocument(
    const QByteArray &data, platform::Error *outError)
{
    if (data.isEmpty()) {
        if (outError)
            *outError = xslimporterdetail::reason(
                QStringLiteral("Unsupported format or broken document content"));
        return false;
    }
    platform::Error error;
    const auto xml = platform::XMLDocument::fromData(data, platform::XMLDocument::Strict, &error);
    if (!xml) {
        if (outError)
            *outError = error;
        return false;
    }
    if (!transform(*xml, outError))
        return false;
    // The layout is read from the original tree, not from the transformed one, and only once the
    // file is accepted.
    _preferedDocumentLayout = documentLayout(*xml);
    return true;
}

// The first shape that states both directions and grows to the right decides: ":UpAndDown" gives
// 2, ":Down" gives 5 and any other vertical value 0. Shapes that lack a direction or grow another
// way are passed over, and 0 is also the answer when none qualifies.
qint32 KPMindJetDocumentImporter::documentLayout(const platform::XMLDocument &map)
{
    platform::Error error;
    // Matching by local-name() finds the element whatever namespace prefix the file uses.
    const auto shapes
        = map.nodesForXPath(QStringLiteral("//*[local-name() = 'DefaultSubTopicsShape']"), &error);
    for (const auto &node : shapes) {
        const auto shape = node->asElement();
        if (!shape)
            continue;
        const auto vertical
            = shape->attributeValue(QStringLiteral("SubTopicsVerticalGrowthDirection"));
        const auto growth = shape->attributeValue(QStringLiteral("SubTopicsGrowthDirection"));
        if (!vertical || !growth || !growth->endsWith(QLatin1String(":Right")))
            continue;
        // The colon belongs to the suffix: without it, a value ending in ":UpAndDown" would match
        // "Down" as well.
        if (vertical->endsWith(QLatin1String(":UpAndDown")))
            return 2;
        return vertical->endsWith(QLatin1String(":Down")) ? 5 : 0;
    }
    return 0;
}

QString KPMindJetDocumentImporter::findLocalPath(const QString &path) const
{
    // Archive paths are served by resourceForPath; plain ones go through the
    // same folder rules as every imported path.
    if (path.startsWith(xslimporterdetail::archivePrefix, Qt::CaseInsensitive))
        return path;
    return KPXSLDocumentImporter::findLocalPath(path);
}

QByteArray KPMindJetDocumentImporter::resourceForPath(const QString &path) const
{
    // Bare XML has no archive to read from, and a path without the prefix is not an entry, so both
    // give empty bytes.
    if (!_zipDoc || !path.startsWith(xslimporterdetail::archivePrefix, Qt::CaseInsensitive))
        return {};
    return _zipDoc->dataByPath(path.mid(xslimporterdetail::archivePrefix.size()));
}
