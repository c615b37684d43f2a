#pragma once

#include "app/KPAppController.h"

// Shows a document's map in a plain main window until the document window
// layer provides the real one.
class StandInWindowFactory : public KPDocumentWindowFactory
{
public:
    QWidget *makeWindowForDocument(KPDocument *document) override;
};
