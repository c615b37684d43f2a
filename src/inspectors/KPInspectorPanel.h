#pragma once

#include "inspectors/KPInspectorPanelGeometry.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class KPInspectorController;
class KPInspectorManager;
class KPInspectorPanel;
class QToolButton;

// A pane in a floating panel: a titled header over the pane's view, which a
// click on the header collapses and expands and a drag of the header moves
// (its panel, or, for a view below the first, a new panel of it and the
// views after it). Made by the inspector manager's floating mode.
class KPInspectorPanelView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPInspectorPanelView)

public:
    static constexpr int headerHeight = 20;
    static constexpr int emptyWidth = 200;

    KPInspectorPanelView(KPInspectorManager *manager, KPInspectorController *controller);
    ~KPInspectorPanelView() override;

    KPInspectorController *controller() const { return _controller; }
    // The pane's registry name unless set.
    QString name() const;
    void setName(const QString &name) { _name = name; }
    QWidget *currentView() const { return _currentView; }
    KPInspectorPanel *panel() const;

    bool isCollapsed() const { return _collapsed; }
    void setCollapsed(bool collapsed);
    bool isClosable() const { return _closeButton != nullptr; }
    void setClosable(bool closable);

    // Takes the pane's view when the pane applies, and sizes itself to it.
    void updateInspectorView();
    void sizeToFitContent();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect headerRect() const;
    QList<KPInspectorPanel *> otherPanels() const;
    KPInspectorPanelGeometry::Snap snapDragged(
        const QRect &proposed, const QList<KPInspectorPanel *> &others) const;

    QPointer<KPInspectorManager> _manager;
    QPointer<KPInspectorController> _controller;
    QPointer<QWidget> _currentView;
    QString _name;
    QToolButton *_closeButton = nullptr;
    bool _collapsed = false;
    bool _pressed = false;
    bool _dragging = false;
    QPoint _downGlobal;
    QPoint _panelOrigin;
    QPointer<KPInspectorPanel> _dragged;
};

// A frameless floating panel stacking panel views top down. Qt places
// top-level windows itself only on X11; elsewhere the window system does.
class KPInspectorPanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPInspectorPanel)

public:
    explicit KPInspectorPanel(QWidget *parent = nullptr);
    ~KPInspectorPanel() override;

    bool inspectorVisible() const { return _inspectorVisible; }
    void setInspectorVisible(bool visible) { _inspectorVisible = visible; }
    // Shown only when inspectorVisible is set.
    void showPanel();
    void hidePanel() { hide(); }

    QList<KPInspectorPanelView *> panelViews() const;
    void addPanelView(KPInspectorPanelView *view);
    // Stacks the views at the widest width, the first one closable, and
    // resizes the panel to them keeping its top edge.
    void arrangePanelViews();

    static bool placesWindows();
    void placeAt(const QPoint &topLeft);

private:
    bool _inspectorVisible = true;
};
