#include "foundation/LIBXML.h"

#include "platform/Assertion.h"
#include "platform/Error.h"

#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <vector>

namespace LIBXML {

namespace {
    namespace xsltdetail {

        constexpr int parseOptions
            = XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

        void fail(platform::Error *outError, int code, const QString &reason)
        {
            platform::setError(outError, QStringLiteral("XSLT"), code, reason);
        }

        // Imports and includes would read other files; stylesheets here are self-contained.
        bool importsOtherFiles(const xmlNode *node)
        {
            for (; node; node = node->next) {
                if (node->type != XML_ELEMENT_NODE)
                    continue;
                if (node->ns && xmlStrEqual(node->ns->href, XSLT_NAMESPACE)
                    && (xmlStrEqual(node->name, BAD_CAST "import")
                        || xmlStrEqual(node->name, BAD_CAST "include")))
                    return true;
                if (importsOtherFiles(node->children))
                    return true;
            }
            return false;
        }

        struct Resources
        {
            xmlDocPtr source = nullptr;
            xmlDocPtr stylesheetDoc = nullptr;
            xsltStylesheetPtr stylesheet = nullptr;
            xsltTransformContextPtr context = nullptr;
            xsltSecurityPrefsPtr security = nullptr;
            xmlDocPtr result = nullptr;

            ~Resources()
            {
                if (result)
                    xmlFreeDoc(result);
                if (context)
                    xsltFreeTransformContext(context);
                if (security)
                    xsltFreeSecurityPrefs(security);
                if (stylesheet)
                    xsltFreeStylesheet(stylesheet); // frees stylesheetDoc too
                else if (stylesheetDoc)
                    xmlFreeDoc(stylesheetDoc);
                if (source)
                    xmlFreeDoc(source);
            }
        };

    } // namespace xsltdetail
} // namespace

std::shared_ptr<platform::XMLDocument> objectFromXMLLibByApplyingXSLT(
    const platform::XMLDocument &document, const QByteArray &xslt, const QVariantMap &arguments,
    platform::Error *outError)
{
    const QByteArray &xsltData = xslt;
    ZT_ASSERT_PARAM(!xsltData.isEmpty());
    using namespace xsltdetail;
    Resources r;

    const QByteArray sourceBytes = document.XMLData();
    r.source = xmlReadMemory(
        sourceBytes.constData(), int(sourceBytes.size()), nullptr, nullptr, parseOptions);
    r.stylesheetDoc
        = xmlReadMemory(xsltData.constData(), int(xsltData.size()), nullptr, nullptr, parseOptions);
    if (!r.source || !r.stylesheetDoc) {
        fail(outError, 1, QStringLiteral("The stylesheet is not well-formed XML."));
        return nullptr;
    }
    if (importsOtherFiles(r.stylesheetDoc->children)) {
        fail(outError, 2, QStringLiteral("The stylesheet imports or includes other files."));
        return nullptr;
    }
    r.stylesheet = xsltParseStylesheetDoc(r.stylesheetDoc);
    if (!r.stylesheet) {
        fail(outError, 3, QStringLiteral("The stylesheet cannot be compiled."));
        return nullptr;
    }
    r.stylesheetDoc = nullptr;

    r.context = xsltNewTransformContext(r.stylesheet, r.source);
    r.security = xsltNewSecurityPrefs();
    for (xsltSecurityOption option : { XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE,
             XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK })
        xsltSetSecurityPrefs(r.security, option, xsltSecurityForbid);
    if (!r.context || xsltSetCtxtSecurityPrefs(r.security, r.context) != 0) {
        fail(outError, 4, QStringLiteral("The transformation cannot be prepared."));
        return nullptr;
    }

    // Parameters travel as literal strings, never as expressions.
    std::vector<QByteArray> texts;
    texts.reserve(size_t(arguments.size()) * 2);
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        texts.push_back(it.key().toUtf8());
        texts.push_back(it.value().toString().toUtf8());
    }
    std::vector<const char *> parameters;
    for (const QByteArray &text : texts)
        parameters.push_back(text.constData());
    parameters.push_back(nullptr);
    if (xsltQuoteUserParams(r.context, parameters.data()) != 0) {
        fail(outError, 5, QStringLiteral("The transformation parameters are invalid."));
        return nullptr;
    }

    r.result
        = xsltApplyStylesheetUser(r.stylesheet, r.source, nullptr, nullptr, nullptr, r.context);
    if (!r.result || r.context->state != XSLT_STATE_OK) {
        fail(outError, 6, QStringLiteral("The transformation failed."));
        return nullptr;
    }
    xmlChar *output = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&output, &length, r.result, r.stylesheet) != 0 || !output) {
        xmlFree(output);
        fail(outError, 7, QStringLiteral("The transformation produced no document."));
        return nullptr;
    }
    const QByteArray bytes(reinterpret_cast<const char *>(output), length);
    xmlFree(output);
    return platform::XMLDocument::fromData(bytes, platform::XMLDocument::Tidy, outError);
}

std::shared_ptr<platform::XMLDocument> objectFromXMLLibByApplyingXSLTString(
    const platform::XMLDocument &document, const QString &xslt, const QVariantMap &arguments,
    platform::Error *outError)
{
    return objectFromXMLLibByApplyingXSLT(document, xslt.toUtf8(), arguments, outError);
}

} // namespace LIBXML
