#pragma once

#include "layout/KPLayoutContext.h"

#include <QObject>

namespace viewselection {

// Turns one layout context's selection notices into a signal; lives as the
// context's child, so it goes with it (after the context's broadcaster).
// Private to KPViewSelection.
class Holder : public QObject,
               public KPLayoutContextObserving::DidChangeSelection,
               public KPLayoutContextObserving::DidChangeHighlights
{
    Q_OBJECT

public:
    explicit Holder(KPLayoutContext *context)
        : QObject(context)
    {
        context->addObserver(this);
    }
    void notifiedOfLayoutContextDidChangeSelection(
        KPLayoutContext *, const KPSelection::Ptr &) override
    {
        Q_EMIT changed(true);
    }
    void notifiedOfLayoutContextDidChangeHighlights(
        KPLayoutContext *, const KPSelection::Ptr &) override
    {
        Q_EMIT changed(false);
    }

Q_SIGNALS:
    void changed(bool selection);
};

} // namespace viewselection
