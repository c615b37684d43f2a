#pragma once

#include "model/KPInstalledSupport.h"

#include <QString>
#include <QVariantMap>
#include <memory>

class KPDocumentNode;
class KPNode;

// What the document node asks of the package it was read from: its settings
// containers and its option lists. The package library sits above the model
// and installs its implementation at start-up (KPPackageSetup::install).
// Without one a document keeps only the lists it is given and has no
// settings containers.
class KPDocumentPackageSupport : public KPInstalledSupport<KPDocumentPackageSupport>
{
public:
    virtual ~KPDocumentPackageSupport() = default;

    // The settings container of that name: read from the package's part when
    // the document has one, else a new empty one; either has the document as
    // parent. The document holds it from then on.
    virtual std::shared_ptr<KPNode> settingsContainer(
        KPDocumentNode &document, const QString &name) const
        = 0;
    // The package's option list "<name>.plist"; empty when it has none.
    virtual QVariantMap options(const KPDocumentNode &document, const QString &name) const = 0;
};
