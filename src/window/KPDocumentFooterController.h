#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class KPWindowController;

// The bar along the bottom of a document window. The views layout manager
// puts the current layout's small controls into it (the zoom control) on the
// left, in the centre or on the right; each keeps the size it had when it
// first entered the bar, and the centre group stays centred whatever the
// widths beside it.
//
//     footer->addSubController(zoom, KPDocumentFooterController::Left);
//
// A sub-controller is a widget; one with an `updateUI` slot or invokable is
// told to update whenever the bar lays out. Main thread only.
class KPDocumentFooterController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPDocumentFooterController)

public:
    enum Alignment { Left = 0, Center = 1, Right = 2 };
    static constexpr int spacing = 4;

    explicit KPDocumentFooterController(KPWindowController *controller, QObject *parent = nullptr);
    ~KPDocumentFooterController() override;

    KPWindowController *controller() const { return _controller; }
    void setController(KPWindowController *controller);

    QWidget *view();
    // Nothing when the group holds it already or the alignment is none of the three.
    void addSubController(QWidget *subController, int alignment);
    // None for an alignment that is none of the three.
    const QList<QPointer<QWidget>> *controllersForAlignment(int alignment) const;
    // From the first group that holds it (left, centre, right).
    bool removeSubController(QWidget *subController);
    void removeSubControllers();
    QList<QWidget *> allSubControllers() const;
    void updateUI();
    // Where each group stands in the bar; tests read them.
    QWidget *stackForAlignment(int alignment) const;

private:
    void layoutControllers(const QList<QPointer<QWidget>> &controllers, QWidget *stack);
    void placeStacks();
    void sendHome(QWidget *subController);
    bool isInStack(QWidget *subController) const;

    QPointer<KPWindowController> _controller;
    QPointer<QWidget> _view;
    QList<QPointer<QWidget>> _groups[3];
    QWidget *_stacks[3] = { nullptr, nullptr, nullptr };
    QHash<QWidget *, QPointer<QWidget>> _homes;
};

// A small page indicator: one dot per segment, the selected one in the
// highlight colour. Clicking a dot selects it.
class KPPagingControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal dotSize = 6;
    static constexpr int segmentWidth = 14;

    explicit KPPagingControl(QWidget *parent = nullptr);

    int segmentCount() const { return _segmentCount; }
    void setSegmentCount(int count);
    int selectedSegment() const { return _selectedSegment; }
    void setSelectedSegment(int segment);
    int widthForSegment(int) const { return segmentWidth; }
    // The dot of a segment, in the control's coordinates.
    QRectF dotRectForSegment(int segment) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void segmentSelected(int segment);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int _segmentCount = 0;
    int _selectedSegment = -1;
};
