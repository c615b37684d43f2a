/*
 * Answers the engine's questions about a hosted page: navigation, permissions, dialogs and console
 * output. The host pointer becomes null through detachHost() or when the host is destroyed, so
 * code using it checks it first: navigation is then refused, console text dropped, and the file
 * chooser opens without the handler's settings. Alerts and confirmations block on a message box,
 * whereas a permission request opens a sheet and is answered from its finished signal.
 */
#include "webhost/ZTWebPage.h"

#include "webhost/ZTHostHandler.h"
#include "webhost/ZTWebViewHost.h"
#include "widgets/KPHeapDialog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWebEngineView>

ZTWebPage::ZTWebPage(QWebEngineProfile *profile, ZTWebViewHost *host, QObject *parent)
    : QWebEnginePage(profile, parent)
    , _host(host)
{
    connect(
        this, &QWebEnginePage::featurePermissionRequested, this, &ZTWebPage::askFeaturePermission);
}

void ZTWebPage::askFeaturePermission(const QUrl &origin, Feature feature)
{
    // A null text marks a feature that is not offered: a geolocation request, for example, is
    // denied at once without a sheet.
    const char *what = feature == MediaAudioCapture ? "your microphone"
        : feature == MediaVideoCapture              ? "your camera"
        : feature == MediaAudioVideoCapture         ? "your camera and microphone"
                                                    : nullptr;
    if (!what) {
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
        return;
    }
    // Not a blocking prompt: the engine waits for the answer, and the page
    // (or its window) may go while the sheet is open.
    auto *sheet
        = new QMessageBox(QMessageBox::Question, tr("Allow the page to use %1?").arg(tr(what)),
            tr("“%1” wants to use %2.")
                .arg(origin.host().isEmpty() ? origin.toString() : origin.host(), tr(what)),
            QMessageBox::NoButton, QWebEngineView::forPage(this));
    sheet->setObjectName(QStringLiteral("featurePermission"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    QPushButton *allow = sheet->addButton(tr("Allow"), QMessageBox::AcceptRole);
    QPushButton *deny = sheet->addButton(tr("Don't Allow"), QMessageBox::RejectRole);
    // Don't Allow is both the default and the escape button, so Return or Escape pressed without
    // thinking grants nothing.
    sheet->setDefaultButton(deny);
    sheet->setEscapeButton(deny);
    // The page can be destroyed while the sheet is open, hence the weak pointer. The sheet is the
    // connection's context and can still be read in the slot, because closing only schedules its
    // deletion.
    const QPointer<ZTWebPage> page(this);
    connect(sheet, &QMessageBox::finished, sheet, [page, sheet, allow, origin, feature] {
        if (page)
            page->setFeaturePermission(origin, feature,
                sheet->clickedButton() == allow ? PermissionGrantedByUser : PermissionDeniedByUser);
    });
    sheet->open();
}

bool ZTWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    return _host && _host->acceptNavigation(url, isMainFrame);
}

void ZTWebPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber, const QString &sourceID)
{
    Q_UNUSED(lineNumber);
    Q_UNUSED(sourceID);
    if (!_host || !_host->handler() || !_host->pageHasBridge())
        return;
    const char *word = level == ErrorMessageLevel ? "error: " : level == WarningMessageLevel ? "warning: " : "log: ";
    // Console output takes the same entry as messages posted over the bridge: a warning "slow"
    // arrives on the "logger" channel as "warning: slow".
    _host->handler()->receiveScriptMessage(QStringLiteral("logger"), QLatin1String(word) + message);
}

void ZTWebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    Q_UNUSED(securityOrigin);
    QMessageBox::information(QWebEngineView::forPage(this), QString(), msg);
}

bool ZTWebPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    Q_UNUSED(securityOrigin);
    return QMessageBox::question(QWebEngineView::forPage(this), QString(), msg, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

bool ZTWebPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *result)
{
    // Pages are not offered text prompts: they get no text.
    if (result)
        result->clear();
    return false;
}

QStringList ZTWebPage::chooseFiles(FileSelectionMode mode, const QStringList &, const QStringList &)
{
    // The engine waits for the answer: the chooser runs here, as a heap
    // dialog of the view, which may go with its window meanwhile.
    auto *dialog = new QFileDialog(QWebEngineView::forPage(this));
    dialog->setFileMode(
        mode == FileSelectOpenMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    ZTHostHandler *handler = _host ? _host->handler() : nullptr;
    // A false return means that no chooser is shown. The dialog has not been run yet, so it is
    // deleted here, and the empty list tells the engine that nothing was chosen.
    if (handler && !handler->configureOpenPanel(dialog)) {
        delete dialog;
        return {};
    }
    return KPHeapDialog::run(dialog, [](QFileDialog &chosen) { return chosen.selectedFiles(); });
}
