#pragma once

#include "bibliography/KPBibliographySourceNode.h"

// The source kind "Book"; its attribute lists are the base's table.
class KPBibliographyBook : public KPBibliographySourceNode
{
    Q_OBJECT

public:
    using KPBibliographySourceNode::KPBibliographySourceNode;

    std::shared_ptr<KPNode> copy() const override { return copyAs<KPBibliographyBook>(); }
    QString type() const override { return KPBibliographyTypeBook; }
};
