/*
 * Shows the splash picture at startup, fades it out and then lets the rest of the startup run.
 * Control passes along a chain: showSplash() schedules hideSplash(), whose animation ends in
 * splashDidHide(), which runs the startup tail and then decides about the news page. The steps
 * share _splashWindow, which is set while a splash exists and cleared just before it closes.
 */
#include "app/KPAppController.h"

#include "foundation/graphics/NSImageEx.h"
#include "platform/Bundle.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <cmath>

namespace appcontrollersplash {

// Holds the highest build for which the news page was scheduled; the second key must be above zero
// for the page to appear at all.
const QString lastWhatsNewKey = QStringLiteral("KPLastWhatsNewBuildNumber");
const QString showWhatsNewKey = QStringLiteral("KPShowWhatsNew");

// The splash picture with rounded corners and the copyright line over it.
class SplashWindow : public QWidget
{
public:
    explicit SplashWindow(const QImage &image)
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , _image(image)
    {
        setObjectName(QStringLiteral("SplashWindow"));
        // Without a translucent background the corners cut off by the clip in paintEvent() would
        // be filled instead of showing what lies behind.
        setAttribute(Qt::WA_TranslucentBackground);
        // close() in splashDidHide() also frees the window, so nothing deletes it explicitly.
        setAttribute(Qt::WA_DeleteOnClose);
        // Pixels become points: a 1200 x 800 picture with ratio 2 gives a 600 x 400 window. Ratios
        // below 1 count as 1.
        setFixedSize(image.size() / std::max(1.0, image.devicePixelRatio()));
        auto *copyright = new QLabel(this);
        QString text = platform::Bundle::main()
                           .objectForInfoDictionaryKey(QStringLiteral("NSHumanReadableCopyright"))
                           .toString();
        text.remove(QLatin1Char('\n'));
        copyright->setText(text);
        copyright->setAlignment(Qt::AlignCenter);
        QFont small = copyright->font();
        small.setPointSize(8);
        copyright->setFont(small);
        QPalette colours = copyright->palette();
        colours.setColor(QPalette::WindowText, Qt::white);
        copyright->setPalette(colours);
        // 12 points above the bottom edge, 14 high, the whole width.
        copyright->setGeometry(0, height() - 12 - 14, width(), 14);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), 20, 20);
        // The clip has to be set before the picture is drawn, as it affects only later drawing.
        painter.setClipPath(rounded);
        painter.drawImage(rect(), _image);
    }

private:
    QImage _image;
};

} // namespace appcontrollersplash

using namespace appcontrollersplash;

void KPAppController::showSplash()
{
    // A call while a splash exists shows the same window again instead of making a second one.
    if (!_splashWindow) {
        auto *splash = new SplashWindow(
            NSImageEx::imageNamedInDirectory(QStringLiteral("kp_splash"), QStringLiteral("Images")));
        // Centred across, seven tenths of the free height above it.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect visible = screen->availableGeometry();
            const int x = int(std::ceil(0.5 * (visible.width() - splash->width())));
            // The gap below the splash. With 1000 of available height and a splash 400 high it is
            // 0.7 * 600 = 420, which leaves 180 above.
            const int fromBottom = int(std::ceil(0.7 * (visible.height() - splash->height())));
            splash->move(visible.left() + x,
                visible.top() + visible.height() - fromBottom - splash->height());
        }
        _splashWindow = splash;
    }
    _splashWindow->show();
    _splashWindow->raise();
    platform::RunLoop::main().perform(
        this, QStringLiteral("hideSplash"), [this] { hideSplash(); }, splashSeconds);
}

void KPAppController::hideSplash()
{
    if (!_splashWindow)
        return;
    // The animation is a child of the splash and is freed together with it.
    auto *fade = new QPropertyAnimation(_splashWindow, "windowOpacity", _splashWindow);
    fade->setDuration(int(splashFadeSeconds * 1000));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] { splashDidHide(); });
    fade->start();
}

void KPAppController::splashDidHide()
{
    if (QWidget *splash = _splashWindow) {
        // Cleared before close(), so that _splashWindow never refers to a window that is being
        // deleted.
        _splashWindow = nullptr;
        splash->close();
    }
    runStartupTail();
    showWhatsNewAfterUpdate();
}

void KPAppController::showWhatsNewAfterUpdate()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const qint64 build = platform::Bundle::main()
                             .objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion"))
                             .toLongLong();
    // With 120 stored and build 125 running the page is due; at the next start 125 >= 125 ends it
    // here. When the second setting stops it, the build is not recorded, so the page can still
    // appear for this build later.
    if (defaults.integer(lastWhatsNewKey) >= build || defaults.integer(showWhatsNewKey) <= 0)
        return;
    platform::RunLoop::main().perform(
        this, QStringLiteral("showWhatsNew"), [this] { showWhatsNew(this); }, 1.0);
    // Recorded when the page is scheduled, not when it has been shown, so the same build does not
    // schedule it again.
    defaults.setInteger(lastWhatsNewKey, build);
}
