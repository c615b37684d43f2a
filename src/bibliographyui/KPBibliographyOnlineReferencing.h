#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

// What the browser asks of the page widget its factory makes (a web view
// in the program): the browser's navigation commands go through it. A page
// widget without it shows its page but cannot be steered.
class KPReferencingPageView
{
public:
    virtual ~KPReferencingPageView() = default;
    virtual void loadPage(const QUrl &url) = 0;
    virtual void stopLoading() = 0;
    virtual QUrl currentURL() const = 0;
    // Loads the page again from its origin, past any cache.
    virtual void reloadFromOrigin() = 0;
    // Shows the HTML text, its links read against the base address.
    virtual void loadPlaceholder(const QString &html, const QUrl &baseURL) = 0;
};

// The browser that shows the online service's referencing pages for one
// source ("CSL-Styles" for citation styles), one shared browser per source.
// The pages themselves are drawn by a page widget the web host installs;
// without one there is nothing to show, and callers offer no search.
//
//     auto *browser = KPBibliographyOnlineReferencing::initWithSource(
//         QStringLiteral("CSL-Styles"));
//     browser->setHomeURL(page);
//     browser->placeInView(panelContent);
//     connect(browser, &KPBibliographyOnlineReferencing::referencingComplete, ...);
//
// Main thread only.
class KPBibliographyOnlineReferencing : public QObject
{
    Q_OBJECT

public:
    // Makes the widget that shows the browser's home page inside the view
    // and hands the page's messages to postMessage.
    using PageFactory = std::function<QWidget *(KPBibliographyOnlineReferencing &, QWidget *view)>;
    static void setPageFactory(PageFactory factory);
    static bool hasPages();

    static KPBibliographyOnlineReferencing *initWithSource(const QString &source);

    QString sourceName() const { return _source; }
    void setSourceName(const QString &name) { _source = name; }
    QUrl homeURL() const { return _homeURL; }
    void setHomeURL(const QUrl &url);
    // Puts the page into the view, filling it; null without a page factory.
    // A view keeps its page: placed there again, the same page shows as the
    // user left it while it is on the home address's host. A new page, or
    // one that went to another host (a manager's sign-in), says that it is
    // connecting and loads the home address 0.2 s later.
    QWidget *placeInView(QWidget *view);
    // Hides the page in the view (in any view when none is given); it no
    // longer answers for the browser until it is placed again.
    void removeFromView(QWidget *view = nullptr);
    // The page widget on show, the only one whose messages count; the
    // design's web view.
    QWidget *page() const { return _page; }
    QWidget *webView() const { return _page; }

    // Navigation of the page on show, on the main thread only: the home
    // address loaded (stopping what loads), the current address loaded
    // again, the current page reloaded from its origin. Without a page that
    // can be steered (or a home address, for the first) the call is a
    // programming error.
    void navigateHomePage();
    void reload();
    void reloadCurrentPage();

    // A message of the page: JSON text. An object or an array is the result,
    // "CANCEL" an empty array; anything else completes without a result.
    void postMessage(const QString &message);

Q_SIGNALS:
    void homeURLChanged(const QUrl &url);
    // hasResult is false for a message that carried no answer.
    void referencingComplete(const QVariant &result, bool hasResult);

private:
    explicit KPBibliographyOnlineReferencing(const QString &source);
    void connectHome();

    QString _source;
    QUrl _homeURL;
    QPointer<QWidget> _page;
};
