/*
 * Gives the capture tests screens, a grabber, a camera, an editor and a client that need no
 * hardware and no user. The grabber and the camera answer inside the call itself, and the fakes
 * keep their settings and records in public fields. A test therefore sets the fields, runs the
 * capture code and then reads them.
 */
#pragma once

#include "capture/KPCaptureCamera.h"
#include "capture/KPCaptureEditing.h"
#include "capture/KPScreenGrabber.h"
#include "window/KPCaptureClientInterface.h"

#include <QColor>

namespace capturetest {

// A screen of one colour at a place on the desktop.
inline KPScreenGrab screen(const QRect &geometry, QColor colour, int ratio = 1)
{
    // Geometry is in desktop units and the image in pixels: 100 x 80 at ratio 2 gives 200 x 160.
    QImage image(geometry.size() * ratio, QImage::Format_RGB32);
    image.fill(colour);
    return { geometry, image };
}

class FakeGrabber : public KPScreenGrabber
{
public:
    explicit FakeGrabber(QList<KPScreenGrab> grabs, QString error = {})
        : grabs(std::move(grabs))
        , error(std::move(error))
    {
    }
    void grabScreens(QObject *, Done done) override
    {
        // An error wins over the grabs: with one set, the caller gets an empty list.
        done(error.isEmpty() ? grabs : QList<KPScreenGrab>(), error);
    }

    QList<KPScreenGrab> grabs;
    QString error;
};

class FakeCamera : public KPCaptureCamera
{
public:
    void takePicture(Done done) override
    {
        ++opened;
        done(photo, error);
    }
    bool isOpen() const override { return false; }
    void raise() override { }

    QImage photo;
    QString error;
    int opened = 0;
};

class FakeEditor : public KPCaptureEditing
{
public:
    void setShowSidebar(bool show) override { sidebar = show; }
    void showWindow() override { ++shown; }
    void closeWindow() override { ++closed; }
    KPCaptureSourceItem::Ptr currentResource() override { return current; }
    bool shouldChangeResource() override { return allowChange; }

    bool sidebar = false;
    int shown = 0;
    int closed = 0;
    bool allowChange = true;
    KPCaptureSourceItem::Ptr current;
};

// A client that takes everything of the types it offers, and records it.
class FakeClient : public KPCaptureClientInterface
{
public:
    explicit FakeClient(QString name,
        QList<int> textTargets = { TextNote, FloatingComment, Comment },
        QList<int> imageTargets = { FloatingPicture, TopicImage, Attachment })
        : name(std::move(name))
        , textTargets(std::move(textTargets))
        , imageTargets(std::move(imageTargets))
    {
    }
    // Type 1 gets the image targets and type 2 the text targets. Having no value, as for other
    // types, differs from an empty list, which a test can still pass in.
    std::optional<QList<int>> allowTargetsForType(int type) const override
    {
        if (type == 1)
            return imageTargets;
        if (type == 2)
            return textTargets;
        return std::nullopt;
    }
    int targetType() const override { return 0; }
    QString targetName() const override { return name; }
    bool addCapturedResource(const KPCapturedResource &item, int type) override
    {
        // Recorded before the answer, so a refused resource is in the list too.
        received.append({ item, type });
        return accepts;
    }

    QString name;
    QList<int> textTargets;
    QList<int> imageTargets;
    bool accepts = true;
    QList<std::pair<KPCapturedResource, int>> received;
};

} // namespace capturetest
