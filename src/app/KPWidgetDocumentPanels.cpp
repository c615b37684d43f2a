/*
 * Shows a progress panel and asks for a folder with Qt widgets. A run goes from beginProgress
 * through setProgress to endProgress, and the panel exists just for that time, so setProgress
 * outside a run does nothing. Without a QApplication no panel is made and chooseFolder answers a
 * null string, as it does on cancel.
 */
#include "app/KPWidgetDocumentPanels.h"

#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "widgets/QNProgressPanel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {
namespace widgetdocumentpanels {
    // The indicator's steps over the run's 0 to 1.
    constexpr int steps = 1000;
} // namespace widgetdocumentpanels
} // namespace

KPWidgetDocumentPanels::KPWidgetDocumentPanels() = default;

// Defined here because unique_ptr needs the complete QNProgressPanel to delete it, and the header
// only forward-declares that type.
KPWidgetDocumentPanels::~KPWidgetDocumentPanels() = default;

void KPWidgetDocumentPanels::beginProgress(
    const QString &label, const QString &imageName, bool determinate)
{
    // Without widgets (a command-line conversion) there is nothing to show.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    _panel = std::make_unique<QNProgressPanel>();
    QPushButton *cancel = _panel->cancelButton();
    cancel->setChecked(false);
    cancel->setEnabled(false);
    cancel->hide();
    _panel->labelTextField()->setText(label);
    _panel->setImageNamed(imageName);
    // A range of 0 to 0 makes Qt show a busy indicator; setProgress recognises such a run by its
    // maximum of 0.
    _panel->progressIndicator()->setRange(0, determinate ? widgetdocumentpanels::steps : 0);
    _panel->progressIndicator()->setValue(0);
    _panel->showModal();
}

void KPWidgetDocumentPanels::setProgress(double value)
{
    if (!_panel || _panel->progressIndicator()->maximum() == 0)
        return;
    // Out-of-range values are clamped and fractions cut off: 0.25 gives 250, 1.7 gives 1000.
    _panel->progressIndicator()->setValue(
        int(std::clamp(value, 0.0, 1.0) * widgetdocumentpanels::steps));
    // Lets the panel repaint during a long run. Clicks and keys stay queued, but timers and posted
    // events may run here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void KPWidgetDocumentPanels::endProgress()
{
    _panel.reset();
}

QString KPWidgetDocumentPanels::chooseFolder(const QString &message)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    QFileDialog dialog(QApplication::activeWindow(), message,
        platform::UserDefaults::standard().string(QStringLiteral("KPLastDocumentFolder")));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept,
        platform::Bundle::main().localizedString(QStringLiteral("Choose")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::cleanPath(dialog.selectedFiles().constFirst());
}
