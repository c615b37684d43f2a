#pragma once

#include "model/KPSelection.h"
#include "views/KPTool.h"

#include <QPointer>

#include "views/KPHighlightView.h"

// The rubber band: a press on empty canvas selects the document alone, a
// drag highlights every topic, floating picture and floating text whose box
// meets the band, and the release makes them the selection. Escape ends it
// with the document alone selected. It works in style templates too.
class KPSelectionTool : public KPTool
{
    Q_OBJECT

public:
    using KPTool::KPTool;
    ~KPSelectionTool() override;

    bool shouldBeActivateInContext(KPLayoutContext *context) const override
    {
        return context != nullptr;
    }
    bool activateTool() override;
    void startWithEvent(QEvent *event) override;
    bool onSendEvent(QObject *receiver, QEvent *event) override;
    bool commitTool() override;
    void discardTool() override;

    // The band in the canvas view's coordinates.
    QRectF bandRect() const;
    KPHighlightView *highlightView() const { return _highlightView; }
    // The topics, pictures and floating texts whose boxes meet the rectangle
    // (view coordinates), in drawing order; the document alone when none.
    static KPSelection::Ptr selectionInRect(KPLayoutContext *context, const QRectF &rect);

private:
    void updateView();
    void updateSelection();

    QPointer<KPHighlightView> _highlightView;
    KPSelection::Ptr _selection;
    QPointF _startPoint;
    QPointF _currentPoint;
};

// The same band in a style template document.
class KPStyleSelectionTool : public KPSelectionTool
{
    Q_OBJECT

public:
    using KPSelectionTool::KPSelectionTool;
};
