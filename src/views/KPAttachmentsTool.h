#pragma once

#include "model/KPNodeObserving.h"
#include "views/KPTool.h"

#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <functional>

class KPBranchNode;
class KPReferenceNode;

// The list of a topic's references in the attachments popover: one row of
// icon and title per reference. A right click first chooses the row under
// the pointer, so the menu's commands act on it.
class KPAttachmentsMatrix : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 20;
    static constexpr int rowSpacing = 2;

    explicit KPAttachmentsMatrix(QWidget *parent = nullptr);

    void setContextMenu(QMenu *menu) { _menu = menu; }
    // The row at a height in the list: the rows share the height evenly.
    static int rowAtHeight(double y, double height, int rows);
    void selectRowAtPoint(QPoint point);
    // The size that shows every row.
    QSize fittingSize() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<QMenu> _menu;
};

// Lists a topic's text notes, connections and attachments in a popover
// beside its attachments mark; a click on a row opens that reference, the
// row's menu deletes, copies, opens, edits or cites it. The tool edits
// nothing itself and never stands in the way of saving. Escape, a click
// outside, scrolling the map, a selection without the topic, the topic
// leaving and its last reference going all close the list.
class KPAttachmentsTool : public KPTool,
                          public KPLayoutContextObserving::DidChangeSelection,
                          public KPNodeObserving::NodeDetach,
                          public KPNodeObserving::BranchNodeChange
{
    Q_OBJECT

public:
    // What the list's commands need from the layers above: the program's
    // own pasteboard, the objects pane and the citations sheet. A missing
    // one leaves its command disabled.
    struct Services
    {
        std::function<void(KPReferenceNode *reference, KPDocumentNode *document)> copyReference;
        std::function<void(KPWindowControlling *window, KPReferenceNode *reference)> editReference;
        std::function<void(KPWindowControlling *window, KPReferenceNode *reference)> citeReference;
    };
    static void setServices(Services services);

    explicit KPAttachmentsTool(KPToolManager *manager);
    ~KPAttachmentsTool() override;

    // A topic, or a reference standing for its topic; once.
    void setEditedObject(const Object &object) override;
    Object editedObject() const override;
    KPBranchNode *branch() const { return _node; }
    KPAttachmentsMatrix *matrix() const { return _matrixView; }
    QMenu *contextMenu() const { return _menu; }
    // Where the popover points, in the canvas widget's pixels.
    QPoint activationPoint() const { return _activationPoint; }

    bool activateTool() override;
    void startWithEvent(QEvent *event) override;
    bool onSendEvent(QObject *receiver, QEvent *event) override;
    void discardTool() override;
    bool allowsSaving() const override { return true; }

    // The row chosen in the list; null when none.
    KPReferenceNode *chosenReference() const;
    Q_INVOKABLE void executeAttachment(QObject *sender = nullptr);
    Q_INVOKABLE void copyAttachment(QObject *sender = nullptr);
    Q_INVOKABLE void removeAttachment(QObject *sender = nullptr);
    Q_INVOKABLE void editAttachment(QObject *sender = nullptr);
    Q_INVOKABLE void attachmentCitations(QObject *sender = nullptr);

    void notifiedOfLayoutContextDidChangeSelection(
        KPLayoutContext *context, const KPSelection::Ptr &selection) override;
    void notifiedOfNodeDetach(KPNode *node) override;
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;

private:
    void installAttachmentsView();
    void reloadReferences();
    void adjustPopover();
    void observe(bool on);
    void selectTopic();

    QPointer<KPBranchNode> _node;
    QPointer<QWidget> _attachmentsView;
    KPAttachmentsMatrix *_matrixView = nullptr;
    QPointer<QMenu> _menu;
    QPoint _activationPoint;
    bool _observing = false;
    bool _shown = false;
};
