#pragma once

#include "bibliography/KPBibliographySourceNode.h"

// The source kind "JournalArticle"; its attribute lists are the base's table.
class KPBibliographyJournalArticle : public KPBibliographySourceNode
{
    Q_OBJECT

public:
    using KPBibliographySourceNode::KPBibliographySourceNode;

    std::shared_ptr<KPNode> copy() const override { return copyAs<KPBibliographyJournalArticle>(); }
    QString type() const override { return KPBibliographyTypeJournalArticle; }
};
