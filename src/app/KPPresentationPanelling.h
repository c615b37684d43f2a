#pragma once

class KPWindowControlling;

// The small floating panel that follows the presenting window (Previous,
// Next, Stop and the options), as the application's presentation drives it.
// The document window layer makes the panel and installs it once:
//
//     KPPresentationPanelling::setShared(&myPanelController);
//     KPPresentationPanelling::shared()->startTrackingController(window);
//
// Without one a presentation runs without a panel. Main thread only.
class KPPresentationPanelling
{
public:
    virtual ~KPPresentationPanelling();

    // Whether the options popover is shown; closing it restarts nothing.
    virtual bool isOptionsActive() const = 0;
    virtual void closeOptions() = 0;
    virtual void showPanel() = 0;
    virtual void hidePanel() = 0;
    // Follows the window: the panel shows while it is the main window.
    virtual void startTrackingController(KPWindowControlling *controller) = 0;
    virtual void stopTrackingController() = 0;

    static KPPresentationPanelling *shared();
    // Not owned; null forgets it.
    static void setShared(KPPresentationPanelling *panel);
};
