#pragma once

#include "model/KPSelection.h"
#include "views/KPWindowControlling.h"

#include <QtGlobal>

class KPBranchNode;
class QMainWindow;

// What a pane, an exporter or a responder of a higher layer needs of its
// document window: the document and its node (whose undo manager takes
// every edit), the layout shown and its context, the selection, and the
// window widget. The document window's controller implements it; code that
// needs no more of the window includes this header, not the controller's,
// and so is not rebuilt with every change to the controller:
//
//     KPWindowContext *window = pane->windowContext();
//     if (KPDocumentNode *node = window ? window->documentNode() : nullptr)
//         node->setDocumentLayout(window->documentLayout());
//
// Main thread only.
class KPWindowContext : public KPWindowControlling
{
public:
    // The layout tag the window shows; -1 before it shows one.
    virtual qint32 documentLayout() const = 0;
    virtual KPSelection::Ptr selection() const = 0;
    // The topmost selected topic; null when no topic is selected.
    virtual KPBranchNode *selectedBranch() const = 0;
    virtual void setSelection(KPSelection::Ptr selection) = 0;
    // Null once the window's destruction has begun.
    virtual QMainWindow *window() const = 0;
};
