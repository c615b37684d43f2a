#pragma once

#include "layout/KPMapInteraction.h"

#include <QPointer>

class KPMindMapView;
class QMouseEvent;

// What the cells of a map view's layout context ask of the view: its tools
// for the gestures they recognise, the window's commands, and the
// system drag of a topic's picture. The view owns one and installs it on
// its context.
class KPMapViewInteraction : public KPMapInteraction
{
public:
    explicit KPMapViewInteraction(KPMindMapView *view);

    bool isPresentationMode() const override;
    bool isEditing() const override;
    void activateTool(Tool tool, KPNode *node, KPLayoutCell *cell, KPLayoutContext *context,
        const KPMouseEvent *event) override;
    // A tool of the views by its class name, as activateTool() starts one.
    void activateToolNamed(const QString &name, KPNode *node, KPLayoutCell *cell,
        KPLayoutContext *context, const KPMouseEvent *event);
    void discardCurrentTool() override;
    void addSubbranch() override;
    void showIcons(const QRectF &rect) override;
    void dragPicture(
        KPNode *picture, const QImage &image, const QRectF &area, QPointF grabbed) override;
    void autoscrollTo(QPointF viewPoint) override;
    void setCursor(Qt::CursorShape shape) override;
    void showQuickView(const QString &path, const QImage &image, const QRectF &rect) override;

    // A widget mouse event of the view at a point in view coordinates (y up),
    // for tools that start from a cell's remembered press.
    static QMouseEvent mouseEventAt(KPMindMapView *view, const KPMouseEvent &event);

private:
    QPointer<KPMindMapView> _view;
};
