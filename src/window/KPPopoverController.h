#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <optional>

class QNPopoverController;
class QWidget;

// The base of the window's small tool palettes: a controller whose view is
// shown in the program's popover, pointing at a rectangle of a view. Each
// show makes the popover anew, so nothing of a former one (size, place)
// survives; a popover never tears off into a window.
//
//     controller->setPreferedPosition(KPPopoverController::MaxYEdge);
//     controller->showFromSender(sender, window);   // a button, or the click
//
// Content taller than 600 points is cut to 600 on a screen less than 800
// points high. When the popover shows, its content takes the keyboard.
// Main thread only.
class KPPopoverController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPPopoverController)

public:
    // The edge of the target at which the popover would rather open; the
    // popover takes the first side that fits the screen, so it is a wish.
    enum Edge { MinXEdge = 0, MinYEdge = 1, MaxXEdge = 2, MaxYEdge = 3 };
    static constexpr int tallContentHeight = 600;
    static constexpr int smallScreenHeight = 800;
    static constexpr int anchorSize = 20;

    // The height the content shows at on a screen of the visible height
    // (unknown: no screen).
    static int limitedContentHeight(int contentHeight, std::optional<int> screenHeight);
    // What a popover opened from a toolbar item or menu points at: the
    // square of anchorSize centred on the click.
    static QRect anchorRectForClick(QPoint click);

    explicit KPPopoverController(QObject *parent = nullptr);
    ~KPPopoverController() override;

    // The content, made by loadView() on first use.
    QWidget *view();
    int preferedPosition() const { return _preferedPosition; }
    void setPreferedPosition(int edge) { _preferedPosition = edge; }
    // The popover while it shows this controller's view; null otherwise.
    QNPopoverController *popover() const;
    bool isActive() const { return popover() != nullptr; }

    Q_INVOKABLE void close(QObject *sender);
    void showWithPositioningView(QWidget *view, const QRect &rect);
    void showWithPositioningView(QWidget *view);
    // Points at the sender when it is a widget, else at the click (the
    // cursor) in the window.
    void showFromSender(QObject *sender, QWidget *window);

protected:
    // The controller's content; the default is an empty widget.
    virtual QWidget *loadView();
    virtual void popoverDidShow();
    virtual void popoverDidClose();

private:
    void makePopoverIfNeeded();

    int _preferedPosition = MaxYEdge;
    QPointer<QWidget> _view;
    bool _shown = false;
};
