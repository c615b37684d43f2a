#pragma once

#include "model/KPNodeObserving.h"
#include "views/KPOutlineMapView.h"
#include "views/KPTool.h"

#include <QPointer>
#include <memory>

class KPBranchNode;
class KPOutlineMapView;
class QMouseEvent;

// A small outline of one topic's sub-topics over the map, anchored at the far
// corner of the topic's cell; the timeline's outline indicator starts it.
//
//     KPToolManager::sharedManager().activateToolNamed(
//         QStringLiteral("KPInplaceOutlineTool"), branch, context, event);
//
// It ends on a click outside it (the click still acts on the map), on
// Escape, or when the topic leaves the document. A right click on a row
// shows that topic's menu of the map in its place.
class KPInplaceOutlineTool : public KPTool, public KPNodeObserving::NodeDetach
{
    Q_OBJECT

public:
    static constexpr int width = 500;
    static constexpr int maxHeight = 200;

    Q_INVOKABLE explicit KPInplaceOutlineTool(KPToolManager *manager);
    ~KPInplaceOutlineTool() override;

    void setEditedObject(const Object &object) override;
    Object editedObject() const override;
    void startWithEvent(QEvent *event) override;
    bool onSendEvent(QObject *receiver, QEvent *event) override;
    void discardTool() override;
    void notifiedOfNodeDetach(KPNode *node) override;

    KPOutlineMapView *outlineView() const { return _outlineView; }
    KPBranchNode *node() const { return _node.get(); }

private:
    bool showMenuOfRowAt(const QMouseEvent &mouse);
    void release();

    std::shared_ptr<KPBranchNode> _node;
    QPointer<KPOutlineMapView> _outlineView;
};
