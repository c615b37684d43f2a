#include "window/KPExportPanels.h"

#include "widgets/KPDesktopLauncher.h"
#include "widgets/KPHeapDialog.h"
#include "widgets/QNProgressPanel.h"
#include "window/KPWindowServices.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace exportpanelsdetail {

QString filterFor(const KPExportPanels::Format &format)
{
    return QStringLiteral("%1 (*.%2)").arg(format.title, format.extension);
}

// A file panel of the filters, starting in the directory (or where panels
// start when it is empty).
// The name field's completion list stays open above the dialog's own
// "replace it?" question and above a dialog that has finished, and a Return
// there accepts the dialog again: inside the question, the second answer
// closes the dialog, whose deletion then runs in the question's loop and
// frees the question still being asked. A dialog takes one answer at a time,
// and none once closed.
class FilePanel final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        if (_accepting || !isVisible())
            return;
        _accepting = true;
        const QPointer<FilePanel> self(this);
        QFileDialog::accept();
        if (self)
            _accepting = false;
    }

private:
    bool _accepting = false;
};

QFileDialog *fileDialog(QWidget *window, const QStringList &filters, const QString &directory,
    QFileDialog::AcceptMode mode)
{
    auto *dialog = new FilePanel(window);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(
        mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilters(filters);
    dialog->setDirectory(KPExportPanels::startingFolder(directory));
    return dialog;
}

QString firstFile(QFileDialog &dialog)
{
    return dialog.selectedFiles().value(0);
}

// A window-modal panel of the request's formats that deletes itself.
QFileDialog *fileDialog(
    QWidget *window, const KPExportPanels::SaveRequest &request, QFileDialog::AcceptMode mode)
{
    QStringList filters;
    for (const KPExportPanels::Format &format : request.formats)
        filters << filterFor(format);
    QFileDialog *dialog = fileDialog(window, filters, request.directory, mode);
    dialog->setOption(QFileDialog::ReadOnly, !request.createsFolders);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog;
}

// The answer of a panel runs once the panel has finished closing: what it
// starts (an export with its own panels and alerts) turns the event loop,
// which would delete the panel while it is still inside its own done().
void afterPanel(const KPExportPanels::SaveDone &done, const QString &path, qint32 tag)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [done, path, tag] { done(path, tag); });
}

class WidgetPanels final : public KPExportPanels
{
public:
    void chooseSavePath(QWidget *window, const SaveRequest &request, SaveDone done) override
    {
        QFileDialog *dialog = fileDialog(window, request, QFileDialog::AcceptSave);
        for (const Format &format : request.formats) {
            if (format.tag == request.selectedTag)
                dialog->selectNameFilter(filterFor(format));
        }
        const auto extensionOf = [request](const QString &filter) {
            for (const Format &format : request.formats) {
                if (filterFor(format) == filter)
                    return format;
            }
            return request.formats.value(0);
        };
        dialog->setDefaultSuffix(extensionOf(dialog->selectedNameFilter()).extension);
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
            [dialog, extensionOf](const QString &filter) {
                dialog->setDefaultSuffix(extensionOf(filter).extension);
            });
        dialog->selectFile(request.name);
        // A closed dialog can finish again (a Return reaching its name
        // field through a completion list still open): only the first
        // answer counts.
        QObject::connect(
            dialog, &QFileDialog::finished, dialog,
            [dialog, extensionOf, done = std::move(done)](int result) {
                const QStringList files = dialog->selectedFiles();
                const Format format = extensionOf(dialog->selectedNameFilter());
                if (result != QDialog::Accepted || files.isEmpty()) {
                    afterPanel(done, {}, format.tag);
                    return;
                }
                QString path = files.first();
                if (!format.extension.isEmpty()
                    && QFileInfo(path).suffix().compare(format.extension, Qt::CaseInsensitive) != 0)
                    path += QLatin1Char('.') + format.extension;
                afterPanel(done, path, format.tag);
            },
            Qt::SingleShotConnection);
        dialog->open();
    }

    void chooseOpenPath(QWidget *window, const SaveRequest &request, SaveDone done) override
    {
        QFileDialog *dialog = fileDialog(window, request, QFileDialog::AcceptOpen);
        QObject::connect(
            dialog, &QFileDialog::finished, dialog,
            [dialog, tag = request.selectedTag, done = std::move(done)](int result) {
                const QStringList files = dialog->selectedFiles();
                afterPanel(done,
                    result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString(),
                    tag);
            },
            Qt::SingleShotConnection);
        dialog->open();
    }

    QString chooseFolder(QWidget *window, const QString &message, const QString &directory,
        const QString &prompt) override
    {
        auto *dialog = new QFileDialog(window, message, KPExportPanels::startingFolder(directory));
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        if (!prompt.isEmpty())
            dialog->setLabelText(QFileDialog::Accept, prompt);
        return KPHeapDialog::run(dialog, firstFile);
    }

    QString chooseFile(
        QWidget *window, const QString &directory, const QStringList &extensions) override
    {
        QStringList patterns;
        for (const QString &extension : extensions)
            patterns << QStringLiteral("*.") + extension;
        return KPHeapDialog::run(
            fileDialog(window, { QObject::tr("Templates (%1)").arg(patterns.join(u' ')) },
                directory, QFileDialog::AcceptOpen),
            firstFile);
    }

    void beginProgress(const QString &label, const QString &imageName) override
    {
        _progress = std::make_unique<QNProgressPanel>();
        _progress->labelTextField()->setText(label);
        _progress->setImageNamed(imageName);
        _progress->progressIndicator()->setRange(0, 0);
        _progress->showModal();
    }

    void setProgressLabel(const QString &label) override
    {
        if (_progress)
            _progress->labelTextField()->setText(label);
    }

    bool stepProgress() override
    {
        QApplication::processEvents();
        return !_progress || !_progress->wasCancelled();
    }

    void endProgress() override { _progress.reset(); }

private:
    std::unique_ptr<QNProgressPanel> _progress;
};

} // namespace exportpanelsdetail

void KPExportPanels::revealFile(const QString &path)
{
    KPDesktopLauncher::showFile(path);
}

void KPExportPanels::openFile(const QString &path)
{
    KPDesktopLauncher::openOrShowFile(path);
}

QString KPExportPanels::startingFolder(const QString &stored, const QString &documentPath)
{
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    if (!documentPath.isEmpty()) {
        const QString folder = QFileInfo(documentPath).absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

KPExportPanels &KPExportPanels::current()
{
    static exportpanelsdetail::WidgetPanels widgets;
    KPExportPanels *panels = KPWindowServices::current().exportPanels;
    return panels ? *panels : widgets;
}
