/*
 * Keeps one browser object for each source name and puts a page widget, built by the installed
 * factory, into whichever view asks for it. The factory has to be installed and the home address
 * set before placeInView, since both are read there. A new page first gets a placeholder and then,
 * through a delayed task, the home address. Answers come back through postMessage, which turns
 * them into the referencingComplete signal. The current page is held as a weak pointer, so a page
 * destroyed with its view simply reads as null.
 */
#include "bibliographyui/KPBibliographyOnlineReferencing.h"

#include "platform/Assertion.h"
#include "platform/RunLoop.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace {

KPBibliographyOnlineReferencing::PageFactory &pageFactory()
{
    // Built on first use, so installing a factory does not depend on the order in which static
    // objects are set up.
    static KPBibliographyOnlineReferencing::PageFactory factory;
    return factory;
}

// Marks on a page left in its view: whose page it is and what it loaded.
const char *const keptSourceProperty = "referencingSource";
const char *const keptHomeProperty = "referencingHome";

} // namespace

void KPBibliographyOnlineReferencing::setPageFactory(PageFactory factory)
{
    pageFactory() = std::move(factory);
}

bool KPBibliographyOnlineReferencing::hasPages()
{
    return bool(pageFactory());
}

KPBibliographyOnlineReferencing *KPBibliographyOnlineReferencing::initWithSource(const QString &source)
{
    static QHash<QString, QPointer<KPBibliographyOnlineReferencing>> browsers;
    // The lookup inserts a null entry for a new source, and the reference lets the assignment
    // below fill it. A browser that was destroyed also reads as null here and is made anew under
    // the same name.
    QPointer<KPBibliographyOnlineReferencing> &browser = browsers[source];
    if (!browser)
        browser = new KPBibliographyOnlineReferencing(source);
    return browser;
}

KPBibliographyOnlineReferencing::KPBibliographyOnlineReferencing(const QString &source)
    : QObject(QCoreApplication::instance())
    , _source(source)
{
}

void KPBibliographyOnlineReferencing::setHomeURL(const QUrl &url)
{
    if (url == _homeURL)
        return;
    _homeURL = url;
    Q_EMIT homeURLChanged(url);
}

QWidget *KPBibliographyOnlineReferencing::placeInView(QWidget *view)
{
    if (!view || !pageFactory())
        return nullptr;
    // Asking again for the view that already shows the page changes nothing, so the page is not
    // reloaded.
    if (_page && _page->parentWidget() == view)
        return _page;
    removeFromView();
    // Each view keeps the page it was given, hidden between showings, so a
    // window shows its page again as the user left it instead of loading a
    // new one; a page made for another home address is not reused.
    QWidget *kept = nullptr;
    for (QWidget *child : view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->property(keptSourceProperty).toString() != _source)
            continue;
        if (child->property(keptHomeProperty).toUrl() == _homeURL)
            kept = child;
        else
            child->deleteLater();
    }
    if (kept) {
        _page = kept;
        auto *steered = dynamic_cast<KPReferencingPageView *>(kept);
        if (steered && steered->currentURL().host() != _homeURL.host())
            connectHome();
    } else {
        _page = pageFactory()(*this, view);
        if (!_page)
            return nullptr;
        _page->setProperty(keptSourceProperty, _source);
        _page->setProperty(keptHomeProperty, _homeURL);
        if (!view->layout()) {
            auto *layout = new QVBoxLayout(view);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        view->layout()->addWidget(_page);
        connectHome();
    }
    _page->show();
    return _page;
}

void KPBibliographyOnlineReferencing::connectHome()
{
    auto *steered = dynamic_cast<KPReferencingPageView *>(_page.data());
    if (!steered)
        return;
    // The task runs later, when _homeURL may have changed, so it carries the address this page was
    // made for.
    const QUrl home = _homeURL;
    steered->loadPlaceholder(QStringLiteral("<html><body><p align=\"center\">%1</p></body></html>")
                                 .arg(tr("Connecting %1 ...").arg(_source).toHtmlEscaped()),
        home);
    QWidget *page = _page;
    platform::RunLoop::main().perform(
        page, QStringLiteral("connectHome"),
        [this, page, steered, home] {
            // A page put away meanwhile still loads, for its next showing.
            if (_page == page)
                navigateHomePage();
            else
                steered->loadPage(home);
        },
        0.2);
}

void KPBibliographyOnlineReferencing::removeFromView(QWidget *view)
{
    // A null view matches wherever the page is; a given view must be the page's direct parent, so
    // one window cannot put away a page shown in another.
    if (!_page || (view && _page->parentWidget() != view))
        return;
    // The page stays in its view for the next showing and goes with it.
    QWidget *page = _page;
    _page = nullptr;
    page->hide();
}

namespace {
KPReferencingPageView *steered(QWidget *page)
{
    ZT_ASSERT_MAIN_THREAD();
    auto *view = dynamic_cast<KPReferencingPageView *>(page);
    ZT_ASSERT_PARAM(view);
    return view;
}
} // namespace

void KPBibliographyOnlineReferencing::navigateHomePage()
{
    KPReferencingPageView *view = steered(_page);
    ZT_ASSERT_PARAM(_homeURL.isValid());
    view->stopLoading();
    view->loadPage(_homeURL);
}

void KPBibliographyOnlineReferencing::reload()
{
    KPReferencingPageView *view = steered(_page);
    view->stopLoading();
    view->loadPage(view->currentURL());
}

void KPBibliographyOnlineReferencing::reloadCurrentPage()
{
    steered(_page)->reloadFromOrigin();
}

void KPBibliographyOnlineReferencing::postMessage(const QString &message)
{
    if (message == QLatin1String("CANCEL")) {
        Q_EMIT referencingComplete(QVariantList {}, true);
        return;
    }
    // The parser takes an object or an array at the top level; a bare text such as "12" gives a
    // null document and ends as a completion without a result.
    const QJsonDocument json = QJsonDocument::fromJson(message.toUtf8());
    if (json.isObject() || json.isArray())
        Q_EMIT referencingComplete(json.toVariant(), true);
    else
        Q_EMIT referencingComplete({}, false);
}
