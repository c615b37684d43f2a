#pragma once

#include "views/KPTool.h"

#include <QPointer>
#include <optional>

class KPBranchNode;
class KPMindMapView;
class QAction;

// Draws a connection between two topics: a click on the first, a click on
// the second. The second may lie in another document's window; the
// connection then names that document's file. While current the tool takes
// the mouse over every map and leaves other widgets alone; Escape or the
// connection command again ends it. With Alt held on the second click a new
// connection starts at once.
class KPConnectionTool : public KPTool
{
    Q_OBJECT

public:
    explicit KPConnectionTool(KPToolManager *manager);
    ~KPConnectionTool() override;

    KPBranchNode *firstBranch() const { return _branch1; }
    KPLayoutContext *firstContext() const { return _context1; }

    bool activateTool() override;
    bool onSendEvent(QObject *receiver, QEvent *event) override;
    bool commitTool() override;
    void discardTool() override;
    // The command that started the tool ends it while it is current.
    Q_INVOKABLE void makeBranchConnection(QObject *sender);

    // The pointer entered another map: the tool follows it there once a
    // first topic is chosen, and ends otherwise.
    void switchToContext(KPLayoutContext *context);

    // Where both control points of a new connection go: the normal of the
    // line between the topics' centres, as long as the largest of the two
    // half diagonals and 0.3 of the distance; none when the centres meet.
    static std::optional<QPointF> initialCurveOffset(
        QPointF centre1, QSizeF size1, QPointF centre2, QSizeF size2);

private:
    void setHighlights(KPLayoutContext *context, KPBranchNode *a, KPBranchNode *b);
    void setPointer(Qt::CursorShape shape);
    // Why the other document cannot hold a connection's link; empty when it can.
    static QString linkRefusal(KPDocument *document);

    QPointer<KPBranchNode> _branch1;
    QPointer<KPLayoutContext> _context1;
    QPointer<KPBranchNode> _branch2;
    bool _cursorSet = false;
};
