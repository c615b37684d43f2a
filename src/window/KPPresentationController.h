#pragma once

#include "app/KPPresentationPanelling.h"

#include <QObject>
#include <QPointer>

#include "window/KPSlavePanel.h"

class KPWindowController;
class QSpinBox;
class QToolButton;
class QWidget;

// The presentation's small control panel and its four options. The panel
// (Previous, Next, Stop, Options) is glued to the presenting window as an
// overlay, so it stays with that window on every desktop; it shows while
// that window is the main window and hides while another one is. The options
// open in the program's popover; closing it starts the presenting window's
// presentation again with the new options.
//
//     KPPresentationController &panel = KPPresentationController::sharedController();
//     panel.presentationBranchUpToLevel();      // 9 until changed
//
// One instance, made on first use, installed as the application's
// presentation panel. The options are kept in memory only. Main thread only.
class KPPresentationController : public QObject, public KPPresentationPanelling
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPPresentationController)

public:
    static KPPresentationController &sharedController();
    ~KPPresentationController() override;

    // 9, 1, 1 and 200.
    void setupDefaults();

    // The deepest level (roots are 0) Previous and Next stop at; also the
    // auto-collapse level when that one is below 1.
    qint32 presentationBranchUpToLevel() const { return _branchUpToLevel; }
    void setPresentationBranchUpToLevel(qint32 level) { _branchUpToLevel = level; }
    // What showing a topic opens: below 1 nothing, 1 the topic, 2 or more
    // its sub-topics as well.
    qint32 presentationExpandLevels() const { return _expandLevels; }
    void setPresentationExpandLevels(qint32 levels) { _expandLevels = levels; }
    // The level whose topics start collapsed; below 1 the up-to level.
    qint32 presentationAutocollapseLevel() const { return _autocollapseLevel; }
    void setPresentationAutocollapseLevel(qint32 level) { _autocollapseLevel = level; }
    // The focus-mode scale in percent; 0 or less presents without focus mode.
    qint32 presentationZoomLevel() const { return _zoomLevel; }
    void setPresentationZoomLevel(qint32 level) { _zoomLevel = level; }

    bool isOptionsActive() const override;
    void closeOptions() override;
    // Shows the options popover pointing at the view.
    void presentationOptions(QWidget *sender);
    // The options popover closed: the presenting window starts again.
    void optionsDidClose();

    void showPanel() override;
    void hidePanel() override;
    void startTrackingController(KPWindowControlling *controller) override;
    void stopTrackingController() override;
    KPWindowController *presentingController() const;
    // The panel; null before it is first shown.
    KPSlavePanel *panel() const { return _panel; }
    QWidget *optionsView() const { return _optionsView; }

    // Another window became main, or the presenting one stopped being it.
    void mainWindowDidChange(QWidget *window);
    void mainWindowDidResign(QWidget *window);

private:
    KPPresentationController();
    void makePanel();
    void makeOptionsView();
    void loadOptionsIntoView();

    qint32 _branchUpToLevel = 9;
    qint32 _expandLevels = 1;
    qint32 _autocollapseLevel = 1;
    qint32 _zoomLevel = 200;
    QPointer<QObject> _presentingController;
    QPointer<KPSlavePanel> _panel;
    QPointer<QToolButton> _optionsButton;
    QPointer<QWidget> _optionsView;
    QPointer<QSpinBox> _upToBox;
    QPointer<QSpinBox> _expandBox;
    QPointer<QSpinBox> _collapseBox;
    QPointer<QSpinBox> _zoomBox;
    QMetaObject::Connection _focusWatch;
    bool _optionsShown = false;
    bool _optionsClosing = false;
};
