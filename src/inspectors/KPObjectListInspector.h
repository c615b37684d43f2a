#pragma once

#include "inspectors/KPCellListView.h"
#include "inspectors/KPInspectorController.h"
#include "model/KPBranchNode.h"
#include "model/KPNodeObserving.h"
#include "widgets/KPOwnedWidget.h"

#include <QHash>
#include <QPointer>

class KPInspectorView;
class KPObjectItemCellView;
class KPReferenceNode;
class QCheckBox;
class QLabel;

// The objects pane: the text notes, connections and attachments of the
// selected topics, one row each (a link cell in the pane's cell list), to
// rename, include in export, choose how to export, re-point, open and
// delete. Rows are kept by object id for the pane's life:
//
//     auto *pane = new KPObjectListInspector;
//     pane->initWithController(controller);
//     pane->inspectorView();        // header, rows, the include-all check box
//
// Opening an object is the object's own guarded execute(). Main thread only.
class KPObjectListInspector : public KPInspectorController,
                              public KPNodeObserving::DocumentNodeChange,
                              public KPNodeObserving::BranchNodeChange,
                              public KPNodeObserving::NodeDidChangeProperty
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPObjectListInspector)

public:
    static const QString name; // "KPObjectListInspector"

    // Registers the pane with the sidebar and makes attachments' file
    // choices ask through the objects' open panel.
    static void install();

    explicit KPObjectListInspector(QObject *parent = nullptr);
    ~KPObjectListInspector() override;

    bool isApplicable() const override;
    QString inspectorTitle() const override;
    QWidget *inspectorView() override;
    void updateControls() override;
    void reconstruct();

    // The notes, connections and attachments of the selected branches, in
    // branch order.
    KPBranchNode::ReferenceList listOfObjects();
    // The object's row, made on first request; null for a node of no kind.
    KPObjectItemCellView *viewForObject(KPReferenceNode *object);
    KPReferenceNode *objectForView(const QObject *control) const;
    static QString viewIdentifierForObject(KPReferenceNode *object);
    void updateView(QWidget *view, KPReferenceNode *object);
    // Scrolls the object's row into view; an object not listed is ignored.
    void activateViewForReference(KPReferenceNode *object, bool startEditing);
    void updateIncludeInExport();
    QCheckBox *includeAllButton() const { return _includeAllButton; }
    KPCellListView *rowsView() const { return _rowsView; }

    // A typed link as stored: "https://" in front unless it names a scheme
    // ("://") or is a mail address ("mailto:").
    static QString linkForTypedText(const QString &text);
    // Asks for a connected document, starting beside the current one.
    QString choosePathForDocument(const QString &currentPath);

    // Row actions; the object is the sender's represented object, else the
    // one whose row holds the sender.
    Q_INVOKABLE void deleteObject(QObject *sender);
    Q_INVOKABLE void executeObject(QObject *sender);
    Q_INVOKABLE void titleAction(QObject *sender);
    Q_INVOKABLE void exportAction(QObject *sender);
    Q_INVOKABLE void exportAsAction(QObject *sender);
    Q_INVOKABLE void pathAction(QObject *sender);
    Q_INVOKABLE void linkAction(QObject *sender);
    Q_INVOKABLE void pathConnectionAction(QObject *sender);
    Q_INVOKABLE void includeAllInExportAction(QObject *sender);
    // The citations button: a click opens the citations window for the
    // object; its context menu shows the object's citations beside it.
    Q_INVOKABLE void citationAction(QObject *sender);
    Q_INVOKABLE void citationsListAction(QObject *sender);

    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;

protected:
    void selectionWillChange() override;
    void selectionDidChange() override;
    void controllerWillChange() override;

private:
    void makeSections();
    KPObjectItemCellView *_makeViewForObject(KPReferenceNode *object);
    void connectRow(KPObjectItemCellView *row);
    void placeRows(const KPBranchNode::ReferenceList &objects);
    KPReferenceNode *objectOf(QObject *sender) const;
    void packWhenDocumentPacked(KPReferenceNode *object);
    void stopObserving();
    KPDocumentNode *documentNode() const;
    // The type the window's sidebar shows.
    qint32 activeInspectorType() const;

    QList<QPointer<KPBranchNode>> _branches;
    bool _hasBranches = false;
    KPBranchNode::ReferenceList _references;
    bool _referencesValid = false;
    QHash<QString, QPointer<KPObjectItemCellView>> _propertyViews;
    KPOwnedWidget<KPInspectorView> _containerView;
    QPointer<QWidget> _attachView;
    QPointer<KPCellListView> _rowsView;
    QPointer<QWidget> _exportView;
    QPointer<QCheckBox> _includeAllButton;
    QPointer<KPDocumentNode> _observedDocument;
    bool _constructed = false;
    bool _dontUpdateIncludeInExport = false;
};
