#pragma once

#include "model/KPSelection.h"

#include <QMetaObject>
#include <functional>

class KPLayoutContext;
class QObject;

// The selection and the highlights of one layout context, and a callback on
// their changes for objects that are no broadcast observers. The highlights
// are what a rubber band covers before it becomes the selection; the context
// keeps and draws both and announces every change.
//
//     KPViewSelection::setSelection(context, KPSelection::selectionWithNode(branch));
//     KPViewSelection::observe(context, this, [this](bool selection) { update(); });
//
// Main thread only.
namespace KPViewSelection {
// Never null: the empty selection while nothing was set.
KPSelection::Ptr selection(KPLayoutContext *context);
// A null selection is the empty one; setting an equal one tells nobody.
void setSelection(KPLayoutContext *context, KPSelection::Ptr selection);
// Escape in any view: the context's document alone becomes the selection,
// unless it already is (then nobody is told).
void selectDocument(KPLayoutContext *context);
// Null while nothing is highlighted.
KPSelection::Ptr highlights(KPLayoutContext *context);
void setHighlights(KPLayoutContext *context, KPSelection::Ptr highlights);
// Calls back after every change, however made, while the receiver lives:
// true for the selection, false for the highlights.
QMetaObject::Connection observe(
    KPLayoutContext *context, QObject *receiver, std::function<void(bool selection)> callback);
} // namespace KPViewSelection
