#pragma once

#include "platform/XMLNode.h"

struct _xmlDoc;

namespace platform {

class XMLElement;

// An XML document over libxml2.
//
// Parsing never touches the network, loads no DTD and expands no external
// entity; references to internal entities are replaced by the entity's
// declared text, so no input can grow without bound. `Tidy` lets libxml2
// recover from malformed input instead of failing.
//
//     platform::Error error;
//     auto doc = XMLDocument::fromData(bytes, XMLDocument::Tidy, &error);
//     if (!doc)
//         return fail(error);
//     for (const auto &p : doc->rootElement()->elementsForName(QStringLiteral("p"))) ...
class XMLDocument : public XMLNode
{
public:
    enum ParseOption { Strict = 0, Tidy = 1 };

    // Parses bytes; null and *outError filled ("XML" domain, libxml2's code,
    // the message with its line) when they are not a document.
    static std::shared_ptr<XMLDocument> fromData(
        const QByteArray &data, ParseOption option = Strict, Error *outError = nullptr);
    // An empty document, or one with the given (detached or moved) root element.
    static std::shared_ptr<XMLDocument> create();
    static std::shared_ptr<XMLDocument> createWithRootElement(
        const std::shared_ptr<XMLElement> &root);
    // Takes over a libxml2 document that has a root element and no handles.
    static std::shared_ptr<XMLDocument> adopt(_xmlDoc *doc);

    std::shared_ptr<XMLElement> rootElement() const;
    // Replaces the root element; the old root becomes detached. Null removes it.
    void setRootElement(const std::shared_ptr<XMLElement> &root);

    // The document as UTF-8 bytes with the XML declaration.
    QByteArray XMLData(Option option = Compact) const;

    void setStandalone(bool standalone);

protected:
    using XMLNode::XMLNode;
    friend class XMLTree;
};

using XMLDocumentPtr = std::shared_ptr<XMLDocument>;

} // namespace platform
