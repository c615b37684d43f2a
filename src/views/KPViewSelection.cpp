/*
 * Forwards the selection and highlights of a layout context to the context itself and keeps no
 * copy here. A null context is accepted throughout: reads give an empty or null result, writes do
 * nothing and observe() returns an empty connection. Callbacks hang on one Holder per context.
 */
#include "views/KPViewSelection.h"

#include "layout/KPLayoutContext.h"
#include "model/KPDocumentNode.h"
#include "views/KPViewSelectionHolder.h"

namespace viewselection {

Holder *holder(KPLayoutContext *context)
{
    if (!context)
        return nullptr;
    // The first call for a context makes the Holder and later calls find it again, so the
    // observers of a context share one sender.
    auto *found = context->findChild<Holder *>(QString(), Qt::FindDirectChildrenOnly);
    return found ? found : new Holder(context);
}

} // namespace viewselection

KPSelection::Ptr KPViewSelection::selection(KPLayoutContext *context)
{
    KPSelection::Ptr selection = context ? context->selection() : nullptr;
    return selection ? selection : KPSelection::selection();
}

void KPViewSelection::setSelection(KPLayoutContext *context, KPSelection::Ptr selection)
{
    if (context)
        context->setSelection(std::move(selection));
}

void KPViewSelection::selectDocument(KPLayoutContext *context)
{
    // The document among other selected nodes does not count as already selected: the others are
    // dropped.
    const KPSelection::Ptr current = selection(context);
    if (current->count() <= 1 && current->isDocument())
        return;
    if (KPDocumentNode *document = context ? context->document() : nullptr)
        setSelection(context, KPSelection::selectionWithNode(document));
}

KPSelection::Ptr KPViewSelection::highlights(KPLayoutContext *context)
{
    KPSelection::Ptr highlights = context ? context->highlights() : nullptr;
    return highlights && !highlights->isEmpty() ? highlights : nullptr;
}

void KPViewSelection::setHighlights(KPLayoutContext *context, KPSelection::Ptr highlights)
{
    if (context)
        context->setHighlights(std::move(highlights));
}

QMetaObject::Connection KPViewSelection::observe(
    KPLayoutContext *context, QObject *receiver, std::function<void(bool selection)> callback)
{
    auto *holder = viewselection::holder(context);
    if (!holder)
        return {};
    return QObject::connect(holder, &viewselection::Holder::changed, receiver, std::move(callback));
}

