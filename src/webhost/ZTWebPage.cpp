#include "webhost/ZTWebPage.h"

#include "webhost/ZTHostHandler.h"
#include "webhost/ZTWebViewHost.h"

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
    QFileDialog dialog(QWebEngineView::forPage(this));
    dialog.setFileMode(mode == FileSelectOpenMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    ZTHostHandler *handler = _host ? _host->handler() : nullptr;
    if (handler && !handler->configureOpenPanel(&dialog))
        return {};
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}
