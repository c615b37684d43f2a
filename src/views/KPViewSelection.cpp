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

bool same(const KPSelection::Ptr &a, const KPSelection::Ptr &b)
{
    if (!a || !b)
        return !a && !b;
    return a->isEqual(b.get());
}

} // namespace viewselection

KPSelection::Ptr KPViewSelection::selection(KPLayoutContext *context)
{
    auto *holder = viewselection::holder(context);
    return holder ? holder->selection : KPSelection::selection();
}

void KPViewSelection::setSelection(KPLayoutContext *context, KPSelection::Ptr selection)
{
    auto *holder = viewselection::holder(context);
    if (!holder)
        return;
    if (!selection)
        selection = KPSelection::selection();
    if (viewselection::same(holder->selection, selection))
        return;
    holder->selection = std::move(selection);
    Q_EMIT holder->changed(true);
}

KPSelection::Ptr KPViewSelection::highlights(KPLayoutContext *context)
{
    auto *holder = viewselection::holder(context);
    return holder ? holder->highlights : nullptr;
}

void KPViewSelection::setHighlights(KPLayoutContext *context, KPSelection::Ptr highlights)
{
    auto *holder = viewselection::holder(context);
    if (!holder || viewselection::same(holder->highlights, highlights))
        return;
    holder->highlights = std::move(highlights);
    Q_EMIT holder->changed(false);
}

QMetaObject::Connection KPViewSelection::observe(
    KPLayoutContext *context, QObject *receiver, std::function<void(bool selection)> callback)
{
    auto *holder = viewselection::holder(context);
    if (!holder)
        return {};
    return QObject::connect(holder, &viewselection::Holder::changed, receiver, std::move(callback));
}

