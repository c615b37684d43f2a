#include "webhost/ZTWebPage.h"

#include "webhost/ZTHostHandler.h"
#include "webhost/ZTWebViewHost.h"
#include "widgets/KPHeapDialog.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QWebEngineView>

ZTWebPage::ZTWebPage(QWebEngineProfile *profile, ZTWebViewHost *host, QObject *parent)
    : QWebEnginePage(profile, parent)
    , _host(host)
{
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
    if (handler && !handler->configureOpenPanel(dialog)) {
        delete dialog;
        return {};
    }
    return KPHeapDialog::run(dialog, [](QFileDialog &chosen) { return chosen.selectedFiles(); });
}
