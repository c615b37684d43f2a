#pragma once

#include "model/KPInstalledSupport.h"

#include <QString>
#include <QVariant>
#include <memory>

class KPNode;

// What the document's citation and source lists ask of citation and source
// nodes, which the bibliography library above the model defines; that library
// installs its implementation once at start-up. Without one, the lists hold
// what they are given but find nothing by source, owner or attribute.
class KPBibliographySupport : public KPInstalledSupport<KPBibliographySupport>
{
public:
    virtual ~KPBibliographySupport() = default;

    // Citations.
    virtual QString citationSource(KPNode *citation) const = 0;
    virtual QString citationOwner(KPNode *citation) const = 0;
    // Sources.
    virtual std::shared_ptr<KPNode> newSource(const QString &sourceId) const = 0;
    virtual QString sourceId(KPNode *source) const = 0;
    virtual QString sourceType(KPNode *source) const = 0;
    virtual QVariant sourceAttribute(KPNode *source, const QString &name) const = 0;
    virtual QVariantMap sourceAttributes(KPNode *source) const = 0;
};
