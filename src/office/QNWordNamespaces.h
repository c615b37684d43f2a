#pragma once

#include "platform/XMLDocument.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace platform {
class XMLElement;
class XMLNode;
} // namespace platform

// Names in Word documents, whichever prefix a producer chose: the element
// and attribute lookups match WordprocessingML names by namespace, and also
// by the "w:" spelling that elements built here (with no namespace node yet)
// carry until their document is serialized and read again.
namespace QNWordNamespaces {

inline constexpr const char *kWordprocessingML = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char *kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char *kDrawingML = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr const char *kPicture = "http://schemas.openxmlformats.org/drawingml/2006/picture";
inline constexpr const char *kVML = "urn:schemas-microsoft-com:vml";

// Prefixes w, r, a, pic, wp and v for XPath expressions.
const QHash<QString, QString> &prefixes();

QList<std::shared_ptr<platform::XMLNode>> nodes(const platform::XMLNode &context, const QString &xpath);
std::shared_ptr<platform::XMLElement> lastElement(const platform::XMLNode &context, const QString &xpath);
// Child elements with that WordprocessingML local name.
QList<std::shared_ptr<platform::XMLElement>> children(const platform::XMLElement &element, const QString &localName);
std::shared_ptr<platform::XMLElement> lastChild(const platform::XMLElement &element, const QString &localName);
bool isWordElement(const platform::XMLElement &element, const QString &localName);
// A WordprocessingML attribute ("w:val"); empty when absent.
QString attribute(const platform::XMLElement &element, const QString &localName);
bool hasAttribute(const platform::XMLElement &element, const QString &localName);
// "r:id" or "r:embed".
QString relationshipAttribute(const platform::XMLElement &element, const QString &localName);

} // namespace QNWordNamespaces
