/*
 * Reads a source through the base class, then moves a value stored under "URL" to KPB_url,
 * replacing what was there.
 */
#include "bibliography/KPBibliographyInternetSite.h"

bool KPBibliographyInternetSite::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPBibliographySourceNode::initWithParentXMLElement(parent, element, outError))
        return false;
    const QString oldName = QStringLiteral("URL");
    if (_attributes.contains(oldName))
        _attributes.insert(KPB_url, _attributes.take(oldName));
    return true;
}
