#pragma once

#include "app/KPInfoPanel.h"

#include <QUrl>

class QWebEngineView;

// The service-pack information window: the maker's page about the
// program's service packs in a web view. A page that cannot be loaded shows
// the web view's own error page.
class KPInfoController : public KPInfoPanel
{
    Q_OBJECT

public:
    // The page of the "urls" table under its default address.
    static QUrl servicePackURL();

    explicit KPInfoController(const QUrl &page = servicePackURL(), QWidget *parent = nullptr);
    ~KPInfoController() override;

    void openPanel() override;
    QWebEngineView *webView() const { return _webView; }

private:
    void windowDidLoad();

    QUrl _page;
    QWebEngineView *_webView = nullptr;
};
