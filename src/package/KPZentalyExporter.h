#pragma once

#include "dates/QNDateTime.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

class KPBranchNode;
class KPCalendarNode;
class KPCommentNode;
class KPDocumentNode;
class KPNode;
class KPProjectNode;
class KPReferenceNode;
class QNTimeSpanTask;

namespace platform {
class XMLDocument;
class XMLElement;
} // namespace platform

// The intermediate XML: the program's own exchange dialect for a whole map
// (root "tqzt:Zentaly"), which the XML exports write and the XML importers
// read. These functions write a document node in it:
//
//     auto xml = KPZentalyExporter::intermediateXMLDocument(*document);
//     file.write(xml->XMLData(platform::XMLNode::PrettyPrint));
//
// Writing reads the model only: a branch without task data is written
// without it instead of being given an empty task. Main thread only.
namespace KPZentalyExporter {

// The element prefix and the dialect's fixed namespace URI.
extern const QString s_namespace;
extern const QString namespaceURI;

// Branch numbers of one write, from 1 in depth-first pre-order.
using NodeNumbers = QHash<const KPBranchNode *, qint64>;

// A new XML 1.0 UTF-8 document whose root "tqzt:Zentaly" carries only the
// namespace declarations and the schema location.
std::shared_ptr<platform::XMLDocument> createXMLDocument();
// The whole document in the dialect.
std::shared_ptr<platform::XMLDocument> intermediateXMLDocument(KPDocumentNode &document);
void generateIntermediateXMLElement(KPDocumentNode &document, platform::XMLElement &root);

// An element "tqzt:<localName>" in the dialect's namespace, appended to the
// parent when one is given.
std::shared_ptr<platform::XMLElement> XMLNode(
    const QString &localName, platform::XMLElement *parent);

bool saveNode(KPBranchNode *branch, platform::XMLElement *parent, const NodeNumbers &numbers);
void saveBranchText(KPBranchNode &branch, platform::XMLElement &element);
void saveBranchPicture(KPBranchNode &branch, platform::XMLElement &element);
void saveComment(KPBranchNode &branch, platform::XMLElement &element);
void saveTextNote(KPCommentNode *note, platform::XMLElement *item);
// A web or mail link of the branch as a Hyperlink with its Url.
void saveHyperlink(KPReferenceNode &link, platform::XMLElement &item);
void saveBranchResources(KPBranchNode *branch, platform::XMLElement *element);
void saveFloatingComment(KPCommentNode *comment, platform::XMLElement &item);
void saveDocumentResources(KPDocumentNode &document, platform::XMLElement &root);
bool saveSummeryInfo(KPDocumentNode &document, platform::XMLElement &root);
// The branch number as text; empty outside a write or for a branch not numbered.
QString getNodeId(const KPBranchNode *branch, const NodeNumbers &numbers);

// Project data (KPZentalyExporterTasks.cpp).
void saveTimeInfo(KPBranchNode &branch, platform::XMLElement &element, const NodeNumbers &numbers);
void saveTask(KPBranchNode &branch, platform::XMLElement &timeInfo, const NodeNumbers &numbers);
void saveBranchTaskResources(KPBranchNode &branch, platform::XMLElement &element);
bool saveTaskResourcesInParent(KPDocumentNode &document, platform::XMLElement &parent);
bool saveProject(KPProjectNode *project, platform::XMLElement &parent);
bool saveCalendar(KPCalendarNode *calendar, platform::XMLElement &parent, bool asBaseCalendar);
std::shared_ptr<platform::XMLDocument> intermediateCalendarXMLPresentation(
    KPCalendarNode &calendar);
std::shared_ptr<platform::XMLDocument> intermediateTaskResourcesXMLPresentation(
    KPDocumentNode &document);
std::shared_ptr<platform::XMLDocument> intermediateProjectXMLPresentation(KPProjectNode &project);

// Value notations, shared with the reader.
// Text for an attribute: every line or paragraph break becomes one blank.
QString attributeText(const QString &text);
// Text for element content: U+2028 and U+2029 become line feeds.
QString contentText(const QString &text);
QString fontStringForFont(const QFont &font);
// "" for no colour or the default one, else the reversed colour string.
QString colorToHex(const QColor &color, const QColor &defaultColor);
// "#BBGGRR" or "#AABBGGRR" of the sRGB components; empty when not convertible.
QString hexadecimalValueOfAnNSColor(const QColor &color);
QString dateTimeToXMLDateTime(const std::optional<QNDateTime> &date);
QString dateToXMLDate(const std::optional<QNDateTime> &date);
QString timeToXMLTime(const std::optional<QNDateTime> &date);
QString timeSpanToXMLduration(double seconds);
QString decimalString(double value);
QString shortDecimalString(float value);
QString flagString(bool flag);

} // namespace KPZentalyExporter
