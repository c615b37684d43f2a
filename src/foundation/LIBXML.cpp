/*
 * Applies an XSLT stylesheet to a document and gives back the result as a document, skipping the
 * round trip through text where the trees allow it. The source tree goes to libxslt directly when
 * rereading its text would change nothing; otherwise it is written out and parsed again. The
 * result is likewise either adopted as a tree or saved to text and parsed. Transformation failures
 * come back as null with an error in the "XSLT" domain, while the final parse is handed outError
 * itself.
 */
#include "foundation/LIBXML.h"

#include "core/XMLInputPolicy.h"
#include "core/XSLTTransformation.h"
#include "platform/Assertion.h"
#include "platform/Error.h"

#include <libxslt/xsltutils.h>

namespace LIBXML {

namespace {
    namespace xsltdetail {

        void fail(platform::Error *outError, int code, const QString &reason)
        {
            platform::setError(outError, QStringLiteral("XSLT"), code, reason);
        }

        // Lets a unique_ptr release a libxml2 document, which must go through xmlFreeDoc to free
        // its nodes as well.
        struct DocumentFree
        {
            void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
        };

        QString reasonFor(XSLTTransformation::Failure failure)
        {
            switch (failure) {
            case XSLTTransformation::Failure::NotXML:
                return QStringLiteral("The stylesheet is not well-formed XML.");
            case XSLTTransformation::Failure::ImportsFiles:
                return QStringLiteral("The stylesheet imports or includes other files.");
            case XSLTTransformation::Failure::NotCompiled:
                return QStringLiteral("The stylesheet cannot be compiled.");
            case XSLTTransformation::Failure::NotPrepared:
                return QStringLiteral("The transformation cannot be prepared.");
            case XSLTTransformation::Failure::BadParameters:
                return QStringLiteral("The transformation parameters are invalid.");
            // Both take the general text below. Leaving out a default label lets the compiler warn
            // when a new Failure has no case.
            case XSLTTransformation::Failure::Failed:
            case XSLTTransformation::Failure::None:
                break;
            }
            return QStringLiteral("The transformation failed.");
        }

        // Whether writing the tree out and reading it back would give the same
        // tree: the writer leaves out empty texts and the reader joins
        // neighbouring ones, expands entity references and, when blanks are
        // dropped, loses texts of blanks alone.
        bool readsBackTheSame(const xmlNode *top, bool blanksDropped)
        {
            // Walks the tree in document order by its links instead of recursing, so deep nesting
            // uses no extra stack.
            const xmlNode *node = top->children;
            while (node) {
                switch (node->type) {
                case XML_TEXT_NODE:
                    // Neighbouring texts "a" and "b" would be read back as the single text "ab",
                    // so the first of them already settles the answer.
                    if (!node->content || !*node->content
                        || (node->next && node->next->type == XML_TEXT_NODE)
                        || (blanksDropped && xmlIsBlankNode(node)))
                        return false;
                    break;
                case XML_ELEMENT_NODE:
                case XML_COMMENT_NODE:
                case XML_PI_NODE:
                case XML_CDATA_SECTION_NODE:
                    break;
                // Besides entity references this catches the DTD node that libxml2 keeps among a
                // document's children, so a document with an internal subset takes the text route.
                default:
                    return false;
                }
                if (node->type == XML_ELEMENT_NODE && node->children) {
                    node = node->children;
                    continue;
                }
                // Climbs to the nearest ancestor with a next sibling, but no higher than the
                // children of top. The last of those has a null next, which ends the outer loop.
                while (!node->next && node->parent != top)
                    node = node->parent;
                node = node->next;
            }
            return true;
        }

        // Without a method libxslt writes XML unless the result is a web page,
        // which it makes an HTML document.
        bool writtenAsXML(xsltStylesheetPtr stylesheet, xmlDocPtr result)
        {
            // An explicit "html" or "text" method fails here even when the result is an ordinary
            // XML tree, because its written form follows other rules.
            return result->type == XML_DOCUMENT_NODE
                && (!stylesheet->method || xmlStrEqual(stylesheet->method, BAD_CAST "xml"));
        }

    } // namespace xsltdetail
} // namespace

std::shared_ptr<platform::XMLDocument> objectFromXMLLibByApplyingXSLT(
    const platform::XMLDocument &document, const QByteArray &xslt, const QVariantMap &arguments,
    platform::Error *outError)
{
    ZT_ASSERT_PARAM(!xslt.isEmpty());
    using namespace xsltdetail;

    XSLTTransformation transformation(xslt.constData(), size_t(xslt.size()));
    // A large document costs more to write out and read back than to
    // transform: the tree is used as it is wherever that gives the same
    // result as reading its text.
    auto *tree = reinterpret_cast<xmlDocPtr>(document.xmlNodePointer());
    // Stripping space makes libxslt remove nodes from the source, so such a stylesheet gets a
    // reread copy and the caller's document stays untouched. Blank texts do not count as a
    // difference on this side, hence the false.
    const bool inPlace
        = !transformation.stripsSpace() && readsBackTheSame(reinterpret_cast<xmlNodePtr>(tree), false);
    // Stays empty when the tree is used in place, so the caller's document is not freed here.
    std::unique_ptr<xmlDoc, DocumentFree> reread;
    if (!inPlace) {
        const QByteArray sourceBytes = document.XMLData();
        reread.reset(XMLInputPolicy::parseMemory(sourceBytes.constData(), size_t(sourceBytes.size())));
        if (!reread) {
            fail(outError, 1, reasonFor(XSLTTransformation::Failure::NotXML));
            return nullptr;
        }
    }
    xmlDocPtr source = inPlace ? tree : reread.get();

    XSLTTransformation::Parameters parameters;
    parameters.reserve(size_t(arguments.size()));
    // Values travel in QVariant's string form; one without such a form, for example a map, arrives
    // as an empty string.
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
        parameters.emplace_back(it.key().toStdString(), it.value().toString().toStdString());
    xmlDocPtr result = transformation.apply(source, parameters);
    if (!result) {
        // The error code is the numeric value of the Failure, so reordering that enum changes the
        // codes callers see.
        fail(outError, int(transformation.failure()), reasonFor(transformation.failure()));
        return nullptr;
    }
    // A result without a root element, such as plain text, goes through the writer. Blank texts do
    // count here, unlike for the source: an element holding one space is written and reread,
    // because that reading drops the space.
    if (writtenAsXML(transformation.stylesheet(), result) && xmlDocGetRootElement(result)
        && readsBackTheSame(reinterpret_cast<xmlNodePtr>(result), true)) {
        // The declaration the written result would carry.
        result->standalone = transformation.stylesheet()->standalone;
        return platform::XMLDocument::adopt(transformation.takeResult());
    }
    xmlChar *output = nullptr;
    int length = 0;
    // libxslt reports success but leaves the output null when the result has no children, hence
    // the second test.
    if (xsltSaveResultToString(&output, &length, result, transformation.stylesheet()) != 0
        || !output) {
        xmlFree(output);
        fail(outError, 7, QStringLiteral("The transformation produced no document."));
        return nullptr;
    }
    // QByteArray copies the bytes, so libxml2's buffer can be released before parsing starts.
    const QByteArray bytes(reinterpret_cast<const char *>(output), length);
    xmlFree(output);
    return platform::XMLDocument::fromData(bytes, platform::XMLDocument::Tidy, outError);
}

// Empty text becomes empty bytes, which trip the assertion in the function called.
std::shared_ptr<platform::XMLDocument> objectFromXMLLibByApplyingXSLTString(
    const platform::XMLDocument &document, const QString &xslt, const QVariantMap &arguments,
    platform::Error *outError)
{
    return objectFromXMLLibByApplyingXSLT(document, xslt.toUtf8(), arguments, outError);
}

} // namespace LIBXML
