#pragma once

#include "window/KPIconsPicking.h"
#include "window/KPPopoverController.h"

#include <QPointer>

class KPIconsInspector;
class KPWindowController;

// The icons pane in a popover, next to a topic or a legend item. It closes
// when the window's selection moves away from what it shows.
//
//     auto *icons = new KPIconsPopoverController(windowController);
//     icons->iconsInspector()->setSelection(KPSelection::selectionWithNode(condition));
//     icons->iconsInspector()->setSkipExclusive(true);
//     icons->showWithPositioningView(view, rect);
//
// Main thread only.
class KPIconsPopoverController : public KPPopoverController, public KPIconsPicking
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPIconsPopoverController)

public:
    static const QString WillShowNotification; // "KPIconInspectorWillShowPopover"
    static const QString DidShowNotification; // "KPIconInspectorDidShowPopover"
    static const QString WillCloseNotification; // "KPIconInspectorWillClosePopover"
    static const QString DidCloseNotification; // "KPIconInspectorDidClosePopover"

    explicit KPIconsPopoverController(KPWindowController *controller, QObject *parent = nullptr);
    ~KPIconsPopoverController() override;

    KPIconsInspector *iconsInspector() const { return _iconsInspector; }
    void showIconsForView(
        QWidget *view, const QRect &rect, KPSelection::Ptr selection, bool skipExclusive) override;

protected:
    QWidget *loadView() override;
    void popoverDidShow() override;
    void popoverDidClose() override;

private:
    QPointer<KPWindowController> _controller;
    KPIconsInspector *_iconsInspector;
    // The context of the selection observer, apart from the notices the
    // base class and the pane register and drop.
    QObject *_selectionWatch;
};
