#pragma once

#include <QPointer>
#include <QWebEnginePage>

class ZTWebViewHost;

// The page of a hosted view: navigation and interface decisions go to its host.
class ZTWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    ZTWebPage(QWebEngineProfile *profile, ZTWebViewHost *host, QObject *parent);
    void detachHost() { _host = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
        const QString &sourceID) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
        QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles, const QStringList &acceptedMimeTypes) override;

private:
    // A request for the camera or the microphone is put to the user as a
    // sheet on the view's window, answered as the user says; any other
    // feature is refused.
    void askFeaturePermission(const QUrl &origin, Feature feature);

    QPointer<ZTWebViewHost> _host;
};
