#pragma once

#include "views/KPTool.h"

#include <QPointer>

#include "model/KPNode.h"
class KPTextCell;
class QMenu;

// Shows the context menu of the object under a click: a topic, a root topic,
// a floating picture or text, a connection, or the document. The object
// becomes the selection unless it is already part of it; the window's menu
// for that kind of object pops up, its items tagged 1212 acting on the
// object. A topic with icons gets one icon-removal entry per icon. Nothing
// shows in a style template or a read-only document. A click on a misspelt
// word of a topic's title or a floating text adds the spelling entries.
//
// Menu item conventions (QAction): the property "tag" holds the item's tag;
// data() holds the represented object as a QObject pointer.
class KPContextMenuTool : public KPTool
{
    Q_OBJECT

public:
    static constexpr int objectItemTag = 1212;
    static constexpr int topicInfoItemTag = 1000;
    static constexpr int iconRemovalItemTag = 2000;

    using KPTool::KPTool;

    void setEditedObject(const Object &object) override;
    Object editedObject() const override;
    void startWithEvent(QEvent *event) override;
    bool onSendEvent(QObject *receiver, QEvent *event) override;
    void discardTool() override;

    QPointF clickPoint() const { return _clickPoint; }
    QMenu *menu() const { return _menu; }
    KPNode *node() const { return _node; }

    QMenu *documentMenu(KPNode *node);
    QMenu *pictureMenu(KPNode *node);
    QMenu *commentMenu(KPNode *node);
    QMenu *connectionMenu(KPNode *node);
    QMenu *branchMenu(KPNode *node);
    // The outline's topic menu: no spelling entries, the rows edit no words.
    QMenu *outlineBranchMenu(KPNode *node);
    // A copy with the spelling entries on top when the click lies on a
    // misspelt word of the cell; the menu itself otherwise.
    QMenu *makeSpellingMenu(QMenu *menu, KPTextCell *cell);
    // The word at the click, in the title or floating text there, becomes the guess.
    void correctSpelling(const QString &guess);

private:
    QMenu *chooseMenu();
    QMenu *withIconEntries(QMenu *menu, const QStringList &icons);

    QPointer<QMenu> _menu;
    QPointF _clickPoint;
    QPointer<KPNode> _node;
    QPoint _globalPoint;
};
