#include "bibliographyui/KPBibliographyOnlineReferencing.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace {

KPBibliographyOnlineReferencing::PageFactory &pageFactory()
{
    static KPBibliographyOnlineReferencing::PageFactory factory;
    return factory;
}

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
    if (_page && _page->parentWidget() == view)
        return _page;
    removeFromView();
    _page = pageFactory()(*this, view);
    if (!_page)
        return nullptr;
    if (!view->layout()) {
        auto *layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    view->layout()->addWidget(_page);
    _page->show();
    return _page;
}

void KPBibliographyOnlineReferencing::removeFromView(QWidget *view)
{
    if (!_page || (view && _page->parentWidget() != view))
        return;
    // The page is made again for the next view: it belongs to the view's window.
    // It goes later, since its own message may be what closes it.
    QWidget *page = _page;
    _page = nullptr;
    page->hide();
    page->deleteLater();
}

void KPBibliographyOnlineReferencing::postMessage(const QString &message)
{
    if (message == QLatin1String("CANCEL")) {
        Q_EMIT referencingComplete(QVariantList {}, true);
        return;
    }
    const QJsonDocument json = QJsonDocument::fromJson(message.toUtf8());
    if (json.isObject() || json.isArray())
        Q_EMIT referencingComplete(json.toVariant(), true);
    else
        Q_EMIT referencingComplete({}, false);
}
