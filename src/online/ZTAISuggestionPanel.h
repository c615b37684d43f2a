#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

class QLabel;
class ZTHostAPIDialog;
class ZTWebViewHost;

// The assistant's own page of a document window: it never shows itself but
// opens the assistant page as a hosted dialog over the window, whose sheet
// shows once the page asks to be shown. Its title line names the run and
// becomes the dialog's title. Main thread only.
class ZTAISuggestionPanel : public QWidget
{
    Q_OBJECT

public:
    // Takes the host; the panel stays hidden inside `window`.
    ZTAISuggestionPanel(ZTWebViewHost *host, QWidget *window);
    ~ZTAISuggestionPanel() override;

    // The shipped assistant page.
    static QUrl URL();

    QLabel *titleLabel() const { return _titleLabel; }
    ZTWebViewHost *host() const { return _host; }

    ZTHostAPIDialog *initWebView() { return initWebViewWithMargins({}); }
    // Opens a new dialog for the page (ending one still open); null when
    // the page cannot be loaded.
    ZTHostAPIDialog *initWebViewWithMargins(const QMargins &margins);
    void dismiss();

private:
    QLabel *_titleLabel;
    QPointer<ZTWebViewHost> _host;
};
