/*
 * Looks up WordprocessingML elements and attributes by namespace, whatever prefix a document binds
 * to it. XPath queries use the fixed prefixes of one table, while the direct child and attribute
 * readers compare URIs first and fall back to the literal "w:" or "r:" name for nodes without a
 * resolved namespace.
 */
#include "office/QNWordNamespaces.h"

#include "platform/XMLElement.h"

namespace QNWordNamespaces {

namespace {
const QString wordURI = QString::fromLatin1(kWordprocessingML);
const QString relationshipsURI = QString::fromLatin1(kRelationships);
} // namespace

const QHash<QString, QString> &prefixes()
{
    static const QHash<QString, QString> table {
        { QStringLiteral("w"), wordURI },
        { QStringLiteral("r"), relationshipsURI },
        { QStringLiteral("a"), QString::fromLatin1(kDrawingML) },
        { QStringLiteral("pic"), QString::fromLatin1(kPicture) },
        { QStringLiteral("wp"), QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing") },
        { QStringLiteral("v"), QString::fromLatin1(kVML) },
    };
    return table;
}

QList<std::shared_ptr<platform::XMLNode>> nodes(const platform::XMLNode &context, const QString &xpath)
{
    // The null error argument means a failed expression is not reported to the caller.
    return context.nodesForXPath(xpath, nullptr, prefixes());
}

std::shared_ptr<platform::XMLElement> lastElement(const platform::XMLNode &context, const QString &xpath)
{
    const auto found = nodes(context, xpath);
    // Walks back from the end because an expression may also match nodes that are not elements;
    // those are passed over.
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        if (auto element = (*it)->asElement())
            return element;
    }
    return nullptr;
}

bool isWordElement(const platform::XMLElement &element, const QString &localName)
{
    if (element.localName() != localName)
        return false;
    // A prefix x bound to the Word namespace matches, and a prefix w bound to another one does
    // not. Only when no URI is known do the prefix or the raw name decide.
    const QString uri = element.URI();
    return uri == wordURI || (uri.isEmpty() && element.prefix() == QLatin1String("w"))
        || (uri.isEmpty() && element.name() == QLatin1String("w:") + localName);
}

QList<std::shared_ptr<platform::XMLElement>> children(const platform::XMLElement &element, const QString &localName)
{
    QList<std::shared_ptr<platform::XMLElement>> found;
    for (const auto &child : element.childElements()) {
        if (isWordElement(*child, localName))
            found.append(child);
    }
    return found;
}

std::shared_ptr<platform::XMLElement> lastChild(const platform::XMLElement &element, const QString &localName)
{
    const auto found = children(element, localName);
    return found.isEmpty() ? nullptr : found.last();
}

bool hasAttribute(const platform::XMLElement &element, const QString &localName)
{
    // Tells a missing attribute from an empty one, which the string returned by attribute()
    // cannot.
    return element.hasAttribute(localName, wordURI) || element.hasAttribute(QLatin1String("w:") + localName);
}

QString attribute(const platform::XMLElement &element, const QString &localName)
{
    // The namespaced value wins, even when empty; the literal name is tried only when it is
    // absent.
    if (const auto value = element.attributeValue(localName, wordURI))
        return *value;
    return element.attributeValue(QLatin1String("w:") + localName).value_or(QString());
}

QString relationshipAttribute(const platform::XMLElement &element, const QString &localName)
{
    if (const auto value = element.attributeValue(localName, relationshipsURI))
        return *value;
    return element.attributeValue(QLatin1String("r:") + localName).value_or(QString());
}

} // namespace QNWordNamespaces
