#pragma once

#include "package/KPDocumentPanels.h"

#include <memory>

class QNProgressPanel;

// What a document shows while it imports or converts a file, made of
// widgets: the progress panel, application-modal for the whole run with its
// Cancel button hidden, and a folder panel. The application's controller
// installs one unless another is in place (tests put scripted ones).
//
// Main thread only.
class KPWidgetDocumentPanels : public KPDocumentPanels
{
public:
    KPWidgetDocumentPanels();
    ~KPWidgetDocumentPanels() override;

    void beginProgress(const QString &label, const QString &imageName, bool determinate) override;
    void setProgress(double value) override;
    void endProgress() override;
    QString chooseFolder(const QString &message) override;

    // The panel of the run under way; none between runs.
    QNProgressPanel *panel() const { return _panel.get(); }

private:
    std::unique_ptr<QNProgressPanel> _panel;
};
