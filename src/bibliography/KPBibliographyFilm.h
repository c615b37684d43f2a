#pragma once

#include "bibliography/KPBibliographySourceNode.h"

// The source kind "Film"; its attribute lists are the base's table.
class KPBibliographyFilm : public KPBibliographySourceNode
{
    Q_OBJECT

public:
    using KPBibliographySourceNode::KPBibliographySourceNode;

    std::shared_ptr<KPNode> copy() const override { return copyAs<KPBibliographyFilm>(); }
    QString type() const override { return KPBibliographyTypeFilm; }
};
