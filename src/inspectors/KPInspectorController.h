#pragma once

#include "inspectors/Mixed.h"
#include "model/KPSelection.h"
#include "platform/Assertion.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <type_traits>

namespace platform {
struct Notification;
class UndoManager;
} // namespace platform
class KPWindowContext;
class KPBranchNode;
class KPWindowController;
class QAbstractSlider;
class QWidget;

// The base of every pane that shows and edits the selection or the document
// of a document window. A pane is bound to one window controller, fixed or
// following the window that is current, and may follow that controller's
// selection, with will/did hooks around each change:
//
//     auto *pane = new KPPictureInspector;           // a sidebar pane: the manager binds it
//     pane->initWithController(controller);          // fixed to a window, following its selection
//     pane->setTracksActiveController(true);         // application-wide: follows the current
//     window
//
// A pane reads an attribute of many objects as one mixed value and writes
// one value to all of them through the model's setters, which make each edit
// one undo step:
//
//     Mixed<double> angle = mixedAttribute(pictures, &KPPictureNode::rotation);
//     setAttribute(pictures, &KPPictureNode::setRotation, 90.0);
//
// Model-change handlers call postUpdateControls(): a burst of requests ends
// in one updateControls() a tenth of a second after the last, never while a
// control tracks a drag (see ControlTracking). Main thread only.
class KPInspectorController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPInspectorController)

public:
    static const QString
        ActiveControllerChangedNotification; // "KPActiveControllerChangedNotification"
    static const QString InspectorViewUpdateNotification; // "KPInspectorViewUpdateNotification"
    static constexpr double updateControlsDelay = 0.1;

    explicit KPInspectorController(QObject *parent = nullptr);
    ~KPInspectorController() override;

    // Fixes the pane to one window, following its selection.
    void initWithController(KPWindowController *controller);

    // Binding and selection.
    virtual void setController(KPWindowController *controller);
    KPWindowController *controller() const;
    // The same window as what a pane reads and edits through (KPWindowContext).
    KPWindowContext *windowContext() const;
    void setTracksControllerSelection(bool tracks);
    bool tracksControllerSelection() const { return _tracksSelection; }
    void setTracksActiveController(bool tracks);
    void setSelection(KPSelection::Ptr selection);
    KPSelection::Ptr selection() const { return _selection; }
    // A full will/did cycle, whether or not the selection changed.
    virtual void reloadSelection();

    // The citations window of the window, for the target, else the first
    // selected object, else the document; offered once the bibliography
    // windows are installed. A document without sources gets it too: the
    // window leads on to adding the first one.
    bool canShowCitations() const;
    void showCitations(KPNode *target = nullptr) const;

    // Refresh and notices.
    void postUpdateControls();
    bool isUpdateControlsPending() const;
    virtual void updateControls() { }
    // The manager sends it to every pane when it goes away.
    virtual void invalidate() { }
    // Tells every inspector manager that this pane's set of views changed.
    void notifyInspectorViewUpdate();
    // Hears every pane's view-update notice (inspectorViewUpdateNotification).
    void notifyMeOnInspectorViewUpdates();
    virtual void inspectorViewUpdateNotification(
        KPInspectorController *inspector, const platform::Notification &notification);

    // What the sidebar asks of a pane. A pane with several tabs answers
    // parallel lists of titles and views.
    virtual bool isApplicable() const { return false; }
    virtual QString inspectorTitle() const { return {}; }
    virtual QWidget *inspectorView() { return nullptr; }
    virtual QWidget *popoverView() { return inspectorView(); }
    virtual QStringList inspectorTitles() const;
    virtual QList<QWidget *> inspectorViews();

    // Stacks the container's child widgets top down, the first on top, at
    // the widest one's width (widening those that expand horizontally), and
    // sizes the container to them.
    static void arrangeSubviewsInContainerView(QWidget *container);

    // The localized names of the fill hatch patterns, for controls to list;
    // read once from the "hatch" resource.
    static QStringList hatchPatternList();
    // At most the first 52 keys, each translated in the "hatch" table.
    static QStringList hatchPatternNames(const QStringList &keys);

    // Where the pane's edits are undone: the bound document's undo manager.
    platform::UndoManager *undoManager() const;

    // Mixed values. The getter is any callable of one object (a member
    // function pointer, a lambda) answering a value or a Mixed. An empty list
    // has no selection; the first not-applicable answer makes the whole
    // result not applicable, unless a difference came first: then the
    // objects have multiple values.
    template <class T = void, class O, class Getter>
    static auto mixedAttribute(const QList<O *> &objects, Getter getter);
    // The topics' priority as every pane shows it: none (an empty field) for
    // the 500 that means no priority, on the one scale of 0 to 1000.
    static Mixed<qint64> mixedPriority(const QList<KPBranchNode *> &branches);
    // Writes the value to every object in order; nothing while the pane loads.
    template <class O, class Setter, class V>
    void setAttribute(const QList<O *> &objects, Setter setter, const V &value) const;

    bool isLoading() const { return _loading; }

    // The class's idea of the current document window: the last document
    // window that became active; a panel or another window becoming active
    // leaves it as it is, and closing it leaves none.
    static KPWindowController *activeController();
    static QWidget *currentWindow();
    static void setCurrentWindow(QWidget *window);

    // Held while a control tracks a drag (a slider being dragged): refreshes
    // coming due meanwhile run when the last tracking ends.
    //
    //     KPInspectorController::ControlTracking::follow(slider);
    class ControlTracking
    {
        Q_DISABLE_COPY_MOVE(ControlTracking)

    public:
        ControlTracking();
        ~ControlTracking();
        static bool isActive();
        // Tracks the slider from press to release.
        static void follow(QAbstractSlider *slider);
    };

protected:
    virtual void controllerWillChange();
    virtual void controllerDidChange() { }
    virtual void selectionWillChange() { }
    virtual void selectionDidChange() { }

    // Set by a subclass around the building of its interface, so that
    // controls pushing their first values write nothing into the document.
    bool _loading = false;
    // Set by a subclass once its invalidate has run.
    bool _invalidatedController = false;

private:
    static void initializeClass();
    static void windowDidBecomeMain(QWidget *window);
    static void windowWillClose(QWidget *window);
    static void releaseHeldUpdates();
    void observeControllerSelection();
    void _selectionChanged();
    void _controllerChanged(const void *object);
    void _delayedUpdateControls();

    template <class G> static bool isNullCallable(const G &callable)
    {
        if constexpr (std::is_pointer_v<G> || std::is_member_pointer_v<G>)
            return callable == nullptr;
        else if constexpr (std::is_constructible_v<bool, const G &> && !std::is_class_v<G>)
            return !callable;
        else if constexpr (requires { callable == nullptr; })
            return callable == nullptr;
        else
            return false;
    }

    QPointer<KPWindowController> _controller;
    KPSelection::Ptr _selection;
    bool _tracksSelection = false;
    bool _tracksActiveController = false;
    bool _heldUpdate = false;
};

template <class T, class O, class Getter>
auto KPInspectorController::mixedAttribute(const QList<O *> &objects, Getter getter)
{
    using Answer = std::decay_t<std::invoke_result_t<Getter &, O *>>;
    using Value = std::conditional_t<std::is_void_v<T>, typename MixedValueType<Answer>::type, T>;
    using Result = Mixed<Value>;
    ZT_ASSERT_PARAM(!isNullCallable(getter));
    if (objects.isEmpty())
        return Result::noSelection();
    std::optional<Result> previous;
    for (O *object : objects) {
        Result current = Result(std::invoke(getter, object));
        if (current.isNotApplicable())
            return current;
        if (previous && !(current == *previous))
            return Result::multiple();
        previous = std::move(current);
    }
    return *previous;
}

template <class O, class Setter, class V>
void KPInspectorController::setAttribute(
    const QList<O *> &objects, Setter setter, const V &value) const
{
    if (_loading)
        return;
    ZT_ASSERT_PARAM(!isNullCallable(setter));
    for (O *object : objects)
        std::invoke(setter, object, value);
}
