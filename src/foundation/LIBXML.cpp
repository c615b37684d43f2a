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
            case XSLTTransformation::Failure::Failed:
            case XSLTTransformation::Failure::None:
                break;
            }
            return QStringLiteral("The transformation failed.");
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
    const QByteArray sourceBytes = document.XMLData();
    const std::unique_ptr<xmlDoc, DocumentFree> source(
        XMLInputPolicy::parseMemory(sourceBytes.constData(), size_t(sourceBytes.size())));
    if (!source) {
        fail(outError, 1, reasonFor(XSLTTransformation::Failure::NotXML));
        return nullptr;
    }

    XSLTTransformation::Parameters parameters;
    parameters.reserve(size_t(arguments.size()));
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it)
        parameters.emplace_back(it.key().toStdString(), it.value().toString().toStdString());
    xmlDocPtr result = transformation.apply(source.get(), parameters);
    if (!result) {
        fail(outError, int(transformation.failure()), reasonFor(transformation.failure()));
        return nullptr;
    }
    xmlChar *output = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&output, &length, result, transformation.stylesheet()) != 0
        || !output) {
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
