// Power filter files: a named filter exported from one document and
// imported into another.
#include "inspectors/KPFilterInspector.h"

#include "inspectors/KPPowerFilterFile.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterSetNode.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"
#include "widgets/KPDesktopLauncher.h"
#include "window/KPWindowController.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>

namespace filterexchangedetail {

// The English text is itself the key into the FilterInspector table, so rewording a string passed
// here also changes which entry is looked up.
QString exchangeText(const char *key)
{
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("FilterInspector"));
}

// Gives an empty string when no folder is stored or the stored one no longer exists, so callers
// must cope with an empty result; exportFilter falls back to the home folder.
QString lastFolder()
{
    const QString folder
        = platform::UserDefaults::standard().string(KPFilterInspector::lastFolderKey);
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QString();
}

// The parentheses and the "*." pattern are what the Qt file dialog parses. With an extension of
// "abc" the result would be "Power Filters (*.abc)".
QString typesFilter()
{
    return exchangeText("Power Filters") + QStringLiteral(" (*.") + KPPowerFilterFile::fileExtension
        + QLatin1Char(')');
}

// Buttons are tagged in list order, counting up from FirstButtonReturn, and the caller tells them
// apart by that tag. For { Yes, No }, Yes is FirstButtonReturn and No is FirstButtonReturn + 1, so
// reordering a list changes what an answer means.
long alert(platform::AlertRequest::Style style, const QString &message, const QString &informative,
    const QStringList &buttons)
{
    platform::AlertRequest request;
    request.style = style;
    request.messageText = message;
    request.informativeText = informative;
    long tag = platform::AlertPresenter::FirstButtonReturn;
    for (const QString &title : buttons)
        request.buttons.append({ title, tag++ });
    return platform::AlertPresenter::run(request);
}

} // namespace filterexchangedetail

using namespace filterexchangedetail;

void KPFilterInspector::importFilter()
{
    KPWindowController *window = controller();
    if (!window || !window->documentNode())
        return;
    const QString path = QFileDialog::getOpenFileName(
        window->window(), exchangeText("Import Filter"), lastFolder(), typesFilter());
    if (!path.isEmpty())
        importFilterFromFile(path);
}

// Looks the document up itself rather than relying on the check in importFilter. Returns true once
// the filter has been added and selected.
bool KPFilterInspector::importFilterFromFile(const QString &path)
{
    KPDocumentNode *node = controller() ? controller()->documentNode() : nullptr;
    if (!node)
        return false;
    // Stored before the file is read, so the next dialog opens in this folder even after a failed
    // import.
    platform::UserDefaults::standard().setString(lastFolderKey, QFileInfo(path).absolutePath());
    platform::Error error;
    const std::shared_ptr<KPFilterNode> filter = KPPowerFilterFile::readFile(path, &error);
    if (!filter) {
        reportImportFailure(error.localizedDescription);
        return false;
    }
    // The filter joins the document's set first, then becomes the selection, and the controls are
    // refreshed last so that they show both changes.
    node->filterSet()->addFilter(filter);
    setSelectedFilter(filter.get());
    updateControls();
    return true;
}

void KPFilterInspector::reportImportFailure(const QString &description)
{
    alert(platform::AlertRequest::Style::Warning, exchangeText("Filter file was not imported"),
        description, { exchangeText("OK") });
}

// Without a window or a selected filter the command just beeps; a cancelled dialog gives an empty
// path and ends it silently.
void KPFilterInspector::exportFilter()
{
    KPWindowController *window = controller();
    // The filter is the one chosen when the dialog opens, whatever happens
    // while it is open.
    const std::shared_ptr<KPFilterNode> filter = _selectedFilter;
    if (!window || !filter) {
        KPWindowController::beep();
        return;
    }
    const QString start = lastFolder().isEmpty() ? QDir::homePath() : lastFolder();
    QString path = QFileDialog::getSaveFileName(window->window(), exchangeText("Export Filter"),
        QDir(start).filePath(filter->name() + QLatin1Char('.') + KPPowerFilterFile::fileExtension),
        typesFilter());
    if (path.isEmpty())
        return;
    // suffix() is the text after the last dot, so a name such as "plan.v2" still gets the
    // extension appended, while one that already ends in it is left alone.
    if (QFileInfo(path).suffix() != KPPowerFilterFile::fileExtension)
        path += QLatin1Char('.') + KPPowerFilterFile::fileExtension;
    exportFilterToFile(filter.get(), path);
}

bool KPFilterInspector::exportFilterToFile(KPFilterNode *filter, const QString &path)
{
    if (!filter)
        return false;
    platform::UserDefaults::standard().setString(lastFolderKey, QFileInfo(path).absolutePath());
    QString failure;
    // The detailed reason goes to the log; the user sees a general alert without it.
    if (!KPPowerFilterFile::writeFile(*filter, path, &failure)) {
        qWarning().noquote()
            << QStringLiteral("The filter was not written to %1: %2").arg(path, failure);
        alert(platform::AlertRequest::Style::Warning, exchangeText("Failed to export a filter"),
            QString(), { exchangeText("OK") });
        return false;
    }
    const long answer = alert(platform::AlertRequest::Style::Informational,
        exchangeText("Filter export has completed successfully"),
        exchangeText("Do you want to open the folder?"),
        { exchangeText("Yes"), exchangeText("No") });
    // The answer decides just whether the written file is shown on the desktop. The export counts
    // as successful either way.
    if (answer == platform::AlertPresenter::FirstButtonReturn)
        KPDesktopLauncher::showFile(path);
    return true;
}
