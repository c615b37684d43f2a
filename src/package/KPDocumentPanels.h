#pragma once

#include <QString>

// The panels a document shows while it imports or converts a file: a
// progress panel kept up for the whole run and an open panel for a folder.
// The application controller installs one made of widgets; tests install a
// scripted one. Without one nothing is shown and no folder is chosen.
//
//     KPDocumentPanels::setCurrent(&panels); // not owned
//
// Process-wide, main thread only.
class KPDocumentPanels
{
public:
    virtual ~KPDocumentPanels() = default;

    // Shows the panel modally with its cancel button hidden: determinate
    // from 0 to 1, or a running indicator.
    virtual void beginProgress(const QString &label, const QString &imageName, bool determinate) = 0;
    virtual void setProgress(double value) = 0;
    virtual void endProgress() = 0;
    // An open panel for one folder, which may create folders; empty when
    // the user cancels.
    virtual QString chooseFolder(const QString &message) = 0;

    static void setCurrent(KPDocumentPanels *panels);
    static KPDocumentPanels *current();
};
