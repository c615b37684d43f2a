#include "online/KPInfoController.h"

#include "platform/Bundle.h"
#include "webhost/ZTWebProfile.h"

#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
namespace infocontrollerdetail {

    const char *const defaultAddress = "https://zentaly.org/servicepack";

} // namespace infocontrollerdetail
} // namespace

QUrl KPInfoController::servicePackURL()
{
    const QString address = QString::fromLatin1(infocontrollerdetail::defaultAddress);
    return QUrl(platform::Bundle::main().localizedString(address, address, QStringLiteral("urls")));
}

KPInfoController::KPInfoController(const QUrl &page, QWidget *parent)
    : KPInfoPanel(parent)
    , _page(page)
{
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("KPInfoController"));
    setWindowTitle(platform::Bundle::main().localizedString(QStringLiteral("Service Pack")));
    // Off the record: the maker's page leaves no cookies or caches behind.
    auto *profile = new QWebEngineProfile(this);
    ZTWebProfile::setProgramUserAgent(profile);
    _webView = new QWebEngineView(profile, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_webView);
    resize(640, 480);
    windowDidLoad();
}

KPInfoController::~KPInfoController()
{
    // The page goes before its profile.
    delete _webView;
}

void KPInfoController::windowDidLoad()
{
    _webView->load(_page);
}

void KPInfoController::openPanel()
{
    showCentred(this);
}
