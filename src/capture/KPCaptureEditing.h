#pragma once

#include "capture/KPCaptureSourceItem.h"

#include <functional>
#include <memory>

class KPDesktopCaptureController;

// The capture editor as the capture controller sees it. The editor's
// library installs a factory at start-up; the controller makes one editor
// on first use and keeps it. The editor shows the controller's coordinator
// in its sidebar and tells the controller when the user is done, cancels
// or closes the window (captureEditorDoneEditing, captureEditorCancelEditing,
// captureEditorWillClose).
class KPCaptureEditing
{
public:
    using Factory
        = std::function<std::unique_ptr<KPCaptureEditing>(KPDesktopCaptureController &controller)>;

    virtual ~KPCaptureEditing() = default;

    virtual void setShowSidebar(bool show) = 0;
    // Shows the window, or brings it to the front.
    virtual void showWindow() = 0;
    // Closes the window; the editor then tells captureEditorWillClose.
    virtual void closeWindow() = 0;
    // The item being edited with the edits written into it: a text as rich
    // text in the format "text", a picture as edited. Null when none.
    virtual KPCaptureSourceItem::Ptr currentResource() = 0;
    // Keeps the pending edits in the item being left; false refuses the switch.
    virtual bool shouldChangeResource() = 0;

    // Process-wide; an empty factory removes it.
    static void setFactory(Factory factory);
    static bool hasFactory();
    static std::unique_ptr<KPCaptureEditing> make(KPDesktopCaptureController &controller);
};
