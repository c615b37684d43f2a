#pragma once

#include "model/KPSelection.h"

#include <QObject>

namespace viewselection {

// The selection state of one layout context; lives as the context's child,
// so it goes with it. Private to KPViewSelection.
class Holder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    KPSelection::Ptr selection = KPSelection::selection();
    KPSelection::Ptr highlights;

Q_SIGNALS:
    void changed(bool selection);
};

} // namespace viewselection
