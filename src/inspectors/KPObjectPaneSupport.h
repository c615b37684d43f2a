#pragma once

#include "model/KPSelection.h"

#include <QList>
#include <memory>

class KPWindowController;

// What the panes of map objects without topics (floating comments,
// connections) share.
namespace KPObjectPaneSupport {

// Whether such a pane shows: never beside a topic; on the map tab unless
// the document is a style template, on the format and debug tabs; and only
// with objects of its kind.
bool isApplicable(
    KPWindowController *controller, const KPSelection::Ptr &selection, bool hasObjects);

// The facades' plain pointers, in order, for the base's mixed access.
template <class S> QList<S *> plain(const QList<std::shared_ptr<S>> &styles)
{
    QList<S *> list;
    list.reserve(styles.size());
    for (const auto &style : styles)
        list << style.get();
    return list;
}

} // namespace KPObjectPaneSupport
