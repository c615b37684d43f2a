#include "views/KPViewSelection.h"

#include "layout/KPLayoutContext.h"
#include "views/KPViewSelectionHolder.h"

namespace viewselection {

Holder *holder(KPLayoutContext *context)
{
    if (!context)
        return nullptr;
    auto *found = context->findChild<Holder *>(QString(), Qt::FindDirectChildrenOnly);
    return found ? found : new Holder(context);
}

} // namespace viewselection

KPSelection::Ptr KPViewSelection::selection(KPLayoutContext *context)
{
    return context ? context->selection() : KPSelection::selection();
}

void KPViewSelection::setSelection(KPLayoutContext *context, KPSelection::Ptr selection)
{
    if (!context)
        return;
    const KPSelection::Ptr old = context->selection();
    context->setSelection(std::move(selection));
    if (context->selection() != old)
        Q_EMIT viewselection::holder(context)->changed(true);
}

KPSelection::Ptr KPViewSelection::highlights(KPLayoutContext *context)
{
    if (!context || context->highlights()->isEmpty())
        return nullptr;
    return context->highlights();
}

void KPViewSelection::setHighlights(KPLayoutContext *context, KPSelection::Ptr highlights)
{
    if (!context)
        return;
    const KPSelection::Ptr old = context->highlights();
    context->setHighlights(std::move(highlights));
    if (context->highlights() != old)
        Q_EMIT viewselection::holder(context)->changed(false);
}

QMetaObject::Connection KPViewSelection::observe(
    KPLayoutContext *context, QObject *receiver, std::function<void(bool selection)> callback)
{
    auto *holder = viewselection::holder(context);
    if (!holder)
        return {};
    return QObject::connect(holder, &viewselection::Holder::changed, receiver, std::move(callback));
}

