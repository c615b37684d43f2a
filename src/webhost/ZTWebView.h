#pragma once

#include <QMimeData>
#include <QWebEngineView>
#include <memory>

class ZTHostHandler;
class ZTWebViewHost;

// The web view of every hosted page: Escape can end a modal page instead of
// reaching it, and the data of the last drop the page accepted is kept for
// the page to ask for.
class ZTWebView : public QWebEngineView
{
    Q_OBJECT

public:
    explicit ZTWebView(ZTWebViewHost *host, QWidget *parent = nullptr);
    ~ZTWebView() override;

    ZTWebViewHost *host() const { return _host; }
    bool bypassEscapeKey() const { return _bypassEscapeKey; }
    void setBypassEscapeKey(bool bypass) { _bypassEscapeKey = bypass; }
    // What the last drop on the view carried, read by the page's "dropItems".
    const QMimeData *draggedPasteboard() const { return _draggedPasteboard.get(); }
    void detachHost() { _host = nullptr; }

    // Makes a window that will hold web views keep its native window when
    // the first one enters it. Call before the window is first shown.
    static void prepareHostWindow(QWidget *window);

Q_SIGNALS:
    // Escape went to the page (not sent when it is bypassed).
    void escapePressed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepDrop(const QMimeData *source);

    ZTWebViewHost *_host;
    bool _bypassEscapeKey = false;
    std::unique_ptr<QMimeData> _draggedPasteboard;
};
