#include "platform/XMLDocument.h"

#include "core/XMLInputPolicy.h"
#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"
#include "platform/XMLTree.h"

#include <libxml/entities.h>
#include <libxml/parser.h>

namespace platform {

namespace {
    namespace xmldocumentdetail {

        void replaceEntityReferences(xmlDocPtr doc, xmlNodePtr node);

        void replaceInList(xmlDocPtr doc, xmlNodePtr node)
        {
            while (node) {
                xmlNodePtr next = node->next;
                replaceEntityReferences(doc, node);
                node = next;
            }
        }

        // A reference to an internal entity becomes a text of the entity's declared
        // replacement text, unexpanded: nested references stay text, so no document
        // can grow without bound when read (the "billion laughs").
        void replaceEntityReferences(xmlDocPtr doc, xmlNodePtr node)
        {
            if (node->type == XML_ENTITY_REF_NODE) {
                xmlEntityPtr entity = xmlGetDocEntity(doc, node->name);
                xmlNodePtr text
                    = xmlNewDocText(doc, entity && entity->content ? entity->content : BAD_CAST "");
                xmlReplaceNode(node, text);
                xmlFreeNode(node);
                return;
            }
            if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE)
                return;
            if (node->type == XML_ELEMENT_NODE) {
                for (xmlAttrPtr attr = node->properties; attr; attr = attr->next)
                    replaceInList(doc, attr->children);
            }
            replaceInList(doc, node->children);
        }

        QString describe(const xmlError *error)
        {
            if (!error || !error->message)
                return QStringLiteral("The data is not an XML document.");
            return QStringLiteral("Line %1: %2")
                .arg(error->line)
                .arg(QString::fromUtf8(error->message).trimmed());
        }

    } // namespace xmldocumentdetail
} // namespace

std::shared_ptr<XMLDocument> XMLDocument::fromData(
    const QByteArray &data, ParseOption option, Error *outError)
{
    XMLInputPolicy::initializeLibraries();
    const QString domain = QStringLiteral("XML");
    if (data.isEmpty() || size_t(data.size()) > XMLInputPolicy::maximumBytes) {
        setError(outError, domain, XML_ERR_DOCUMENT_EMPTY,
            QStringLiteral("The data is not an XML document."));
        return nullptr;
    }
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        setError(outError, domain, XML_ERR_NO_MEMORY, QStringLiteral("Out of memory."));
        return nullptr;
    }
    // Blank formatting text between elements is dropped so that documents print cleanly.
    const int options = XML_PARSE_NOBLANKS | (option == Tidy ? XML_PARSE_RECOVER : 0);
    // Names repeat in every element: one copy each, which moving a node copies out.
    xmlDocPtr doc = XMLInputPolicy::parseMemory(
        data.constData(), size_t(data.size()), options, context, true);
    const bool wellFormed = context->wellFormed;
    const QString message = xmldocumentdetail::describe(xmlCtxtGetLastError(context));
    const int code = context->lastError.code ? context->lastError.code : XML_ERR_DOCUMENT_EMPTY;
    xmlFreeParserCtxt(context);

    if (doc && (!wellFormed && option != Tidy)) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    if (doc && !xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    if (!doc) {
        setError(outError, domain, code, message);
        return nullptr;
    }
    // Entity references come only with a document type declaration; without
    // one the parser leaves none, and most documents are spared the walk.
    if (doc->intSubset || doc->extSubset)
        xmldocumentdetail::replaceEntityReferences(doc, reinterpret_cast<xmlNodePtr>(doc));
    return adopt(doc);
}

std::shared_ptr<XMLDocument> XMLDocument::adopt(xmlDocPtr doc)
{
    auto tree = XMLTree::forDocument(doc);
    return std::static_pointer_cast<XMLDocument>(XMLTree::wrap(reinterpret_cast<xmlNodePtr>(doc)));
}

std::shared_ptr<XMLDocument> XMLDocument::create()
{
    XMLInputPolicy::initializeLibraries();
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    doc->encoding = xmlStrdup(BAD_CAST "UTF-8");
    return adopt(doc);
}

std::shared_ptr<XMLDocument> XMLDocument::createWithRootElement(
    const std::shared_ptr<XMLElement> &root)
{
    auto document = create();
    document->setRootElement(root);
    return document;
}

std::shared_ptr<XMLElement> XMLDocument::rootElement() const
{
    auto *doc = reinterpret_cast<xmlDocPtr>(xmlNodePointer());
    return std::static_pointer_cast<XMLElement>(XMLTree::wrap(xmlDocGetRootElement(doc)));
}

void XMLDocument::setRootElement(const std::shared_ptr<XMLElement> &root)
{
    auto *doc = reinterpret_cast<xmlDocPtr>(xmlNodePointer());
    xmlNodePtr old = xmlDocGetRootElement(doc);
    if (root && old == root->xmlNodePointer())
        return;
    // The old root keeps its place until the new one is in, so that comments
    // before and after it stay where they were.
    if (root)
        XMLTree::moveNode(root->xmlNodePointer(), xmlNodePointer(), old);
    if (old)
        XMLTree::detachNode(old);
}

QByteArray XMLDocument::XMLData(Option option) const
{
    auto *doc = reinterpret_cast<xmlDocPtr>(xmlNodePointer());
    xmlChar *memory = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &memory, &size, "UTF-8", option == PrettyPrint ? 1 : 0);
    QByteArray result(reinterpret_cast<const char *>(memory), size);
    xmlFree(memory);
    return result;
}

void XMLDocument::setStandalone(bool standalone)
{
    reinterpret_cast<xmlDocPtr>(xmlNodePointer())->standalone = standalone ? 1 : 0;
}

} // namespace platform
