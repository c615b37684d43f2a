#pragma once

#include "bibliography/KPBibliographySourceNode.h"

// The source kind "InternetSite"; its attribute lists are the base's table.
class KPBibliographyInternetSite : public KPBibliographySourceNode
{
    Q_OBJECT

public:
    using KPBibliographySourceNode::KPBibliographySourceNode;

    std::shared_ptr<KPNode> copy() const override { return copyAs<KPBibliographyInternetSite>(); }
    QString type() const override { return KPBibliographyTypeInternetSite; }
    // Older files keep the address as a person list named "URL".
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;
};
