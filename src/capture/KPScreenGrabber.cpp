/*
 * Turns a capture request into a list of KPScreenGrab handed to a callback, by one of two routes.
 * The Qt route reads the screens in a loop and calls back before grabScreens returns. The portal
 * route sends a D-Bus call and leaves a KPPortalResponse behind, which waits for the Response
 * signal, loads the picture file named there and then deletes itself. A cancelled portal dialog
 * comes back as an empty list with an empty error.
 */
#include "capture/KPScreenGrabber.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QUrl>

namespace {
namespace screengrabberdetail {

    const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
    const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

    QString noPictureMessage()
    {
        return QCoreApplication::translate("KPScreenGrabber",
            "The screens could not be captured: the display server gave no picture of them.");
    }

} // namespace screengrabberdetail
} // namespace

using namespace screengrabberdetail;

std::unique_ptr<KPScreenGrabber> KPScreenGrabber::makeDefault()
{
    // A prefix test, because Qt also has Wayland platform plugins with longer names, such as
    // wayland-egl.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<KPPortalScreenGrabber>();
    return std::make_unique<KPQtScreenGrabber>();
}

void KPQtScreenGrabber::grabScreens(QObject *, Done done)
{
    QList<KPScreenGrab> grabs;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        const QRect geometry = screen->geometry();
        // Window 0 stands for the whole screen. On a scaled screen the image holds more pixels
        // than geometry has points.
        QImage image = screen->grabWindow(0, 0, 0, geometry.width(), geometry.height()).toImage();
        // One refused screen fails the whole grab; pictures already taken are dropped with it.
        if (KPScreenSelectionGeometry::isBlankGrab(image)) {
            done({}, noPictureMessage());
            return;
        }
        grabs.append({ geometry, image });
    }
    if (grabs.isEmpty()) {
        done({}, noPictureMessage());
        return;
    }
    done(grabs, {});
}

bool KPPortalScreenGrabber::isAvailable()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(portalService);
}

void KPPortalScreenGrabber::grabScreens(QObject *context, Done done)
{
    request(context, false, std::move(done));
}

void KPPortalScreenGrabber::grabRegion(QObject *context, Done done)
{
    request(context, true, std::move(done));
}

void KPPortalScreenGrabber::request(QObject *context, bool interactive, Done done)
{
    if (!isAvailable()) {
        done({},
            QCoreApplication::translate("KPScreenGrabber",
                "Capturing the screen on Wayland needs the desktop's screenshot portal "
                "(xdg-desktop-portal), which is not running."));
        return;
    }
    static int requests = 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The counter gives each request a path of its own, so that two running requests do not hear
    // each other's answers.
    const QString token = QStringLiteral("zentaly%1").arg(++requests);
    // The request's path follows from the token: listening before the call
    // misses no answer however fast the portal is.
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    // A unique bus name of :1.42 has become 1_42 here, the form the portal uses in its request
    // paths.
    const QString requestPath
        = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    // A child of context: when context is destroyed, the waiting response and its callback go with
    // it.
    auto *response = new KPPortalResponse(context, std::move(done), !interactive);
    bus.connect(portalService, requestPath, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"), response, SLOT(response(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath,
        QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    call << QString()
         << QVariantMap { { QStringLiteral("handle_token"), token },
                { QStringLiteral("interactive"), interactive }, { QStringLiteral("modal"), true } };
    // A successful reply just says that the request was taken; the picture comes with the Response
    // signal. After an error no answer is expected, so the response is ended here.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), response);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, response,
        [response](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            if (call->isError())
                response->fail(call->error().message());
        });
}

KPPortalResponse::KPPortalResponse(QObject *context, KPScreenGrabber::Done done, bool wholeDesktop)
    : QObject(context)
    , _done(std::move(done))
    , _wholeDesktop(wholeDesktop)
{
}

void KPPortalResponse::fail(const QString &error)
{
    // _done is emptied before it is called, so a later answer finds nothing to call.
    if (_done)
        std::exchange(_done, {})({}, error);
    deleteLater();
}

void KPPortalResponse::response(uint code, const QVariantMap &results)
{
    if (!_done)
        return;
    // 1: the user cancelled; no message is due.
    if (code == 1) {
        fail({});
        return;
    }
    const QString path = QUrl(results.value(QStringLiteral("uri")).toString()).toLocalFile();
    // A missing or unreadable file gives a null image, which the blank test below catches.
    const QImage image(path);
    if (code != 0 || KPScreenSelectionGeometry::isBlankGrab(image)) {
        fail(noPictureMessage());
        return;
    }
    QScreen *primary = QGuiApplication::primaryScreen();
    // A whole-desktop picture is one image over all screens, so it is placed on their joint
    // rectangle. A chosen region comes without its place, so it starts at 0, 0 with its own pixel
    // size.
    const QRect desktop = _wholeDesktop && primary ? primary->virtualGeometry() : QRect();
    const QRect geometry = desktop.isEmpty() ? QRect(QPoint(), image.size()) : desktop;
    std::exchange(_done, {})({ { geometry, image } }, {});
    deleteLater();
}
