#pragma once

#include "platform/XMLDocument.h"

#include <QVariantMap>

namespace platform {
struct Error;
}

// XSL transformations of whole documents through libxslt.
//
// The transformation may not read or write files, make folders or use the
// network, and xsl:import / xsl:include are refused. Parameters are passed as
// literal strings, so their text cannot change an XPath expression.
namespace LIBXML {

// The transformed document; null when the stylesheet cannot be parsed or
// applied (*outError filled), or when its output is not XML.
std::shared_ptr<platform::XMLDocument> objectFromXMLLibByApplyingXSLT(
    const platform::XMLDocument &document, const QByteArray &xslt, const QVariantMap &arguments,
    platform::Error *outError = nullptr);
std::shared_ptr<platform::XMLDocument> objectFromXMLLibByApplyingXSLTString(
    const platform::XMLDocument &document, const QString &xslt, const QVariantMap &arguments,
    platform::Error *outError = nullptr);

} // namespace LIBXML
