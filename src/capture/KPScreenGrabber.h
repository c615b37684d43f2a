#pragma once

#include "capture/KPScreenSelectionGeometry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Takes pictures of the screens. On X11 each screen is read at once; on
// Wayland only the desktop's screenshot portal may, and it answers later.
// `done` is called once on the main thread, with the screens' pictures in
// the desktop's order, or with none and a message saying why; it is dropped
// when `context` goes first.
class KPScreenGrabber
{
public:
    using Done = std::function<void(const QList<KPScreenGrab> &grabs, const QString &error)>;

    virtual ~KPScreenGrabber() = default;
    virtual void grabScreens(QObject *context, Done done) = 0;
    // Whether the grabber lets the user choose a region itself (the portal
    // does), so the program shows no selection of its own.
    virtual bool choosesRegion() const { return false; }
    // The region the user chose, through the grabber's own selection.
    virtual void grabRegion(QObject *context, Done done) { grabScreens(context, std::move(done)); }

    // The grabber for the running display server.
    static std::unique_ptr<KPScreenGrabber> makeDefault();
};

// Every screen read through QScreen::grabWindow (X11, Xvfb, offscreen).
class KPQtScreenGrabber : public KPScreenGrabber
{
public:
    void grabScreens(QObject *context, Done done) override;
};

// The desktop portal's Screenshot call over D-Bus, for Wayland.
class KPPortalScreenGrabber : public KPScreenGrabber
{
public:
    void grabScreens(QObject *context, Done done) override;
    bool choosesRegion() const override { return true; }
    void grabRegion(QObject *context, Done done) override;
    // Whether a portal answers on the session bus.
    static bool isAvailable();

private:
    void request(QObject *context, bool interactive, Done done);
};

// Waits for one answer of the portal to one request.
class KPPortalResponse : public QObject
{
    Q_OBJECT

public:
    KPPortalResponse(QObject *context, KPScreenGrabber::Done done, bool wholeDesktop);
    void fail(const QString &error);

public Q_SLOTS:
    void response(uint code, const QVariantMap &results);

private:
    KPScreenGrabber::Done _done;
    bool _wholeDesktop;
};
