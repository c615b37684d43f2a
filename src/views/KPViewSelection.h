#pragma once

#include "model/KPSelection.h"

#include <QMetaObject>
#include <functional>

class KPLayoutContext;
class QObject;

// The selection and the highlights of one layout context, set through here
// so that the views hear of the change. The highlights are what a rubber band
// covers before it becomes the selection; the context draws both.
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
// Null while nothing is highlighted.
KPSelection::Ptr highlights(KPLayoutContext *context);
void setHighlights(KPLayoutContext *context, KPSelection::Ptr highlights);
// Calls back after every change while the receiver lives: true for the
// selection, false for the highlights.
QMetaObject::Connection observe(
    KPLayoutContext *context, QObject *receiver, std::function<void(bool selection)> callback);
} // namespace KPViewSelection
