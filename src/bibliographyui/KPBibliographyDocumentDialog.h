#pragma once

#include "model/KPNodeObserving.h"

#include <QPointer>
#include <QDialog>

#include <functional>

class KPBibliographySourcesModel;
class QAbstractItemModel;
class KPDocumentNode;
class KPTableView;

// The base of the bibliography windows: a window-modal dialog over one
// document that hears its messages and reloads once a turn after its
// sources or citations changed (undo and redo included), and whose Undo and
// Redo keys step through the document's changes. The document outlives the
// window.
class KPBibliographyDocumentDialog : public QDialog,
                                     public KPNodeObserving::DocumentNodeChange,
                                     public KPNodeObserving::BibliographySourceNodeChange,
                                     public KPNodeObserving::NodeDidChangeProperty
{
    Q_OBJECT

public:
    KPBibliographyDocumentDialog(KPDocumentNode *document, QWidget *parent);
    ~KPBibliographyDocumentDialog() override;

    KPDocumentNode *document() const { return _document; }

    // A list of cards, rows 48 high, one selected row at a time.
    static KPTableView *makeCardTable(QAbstractItemModel *model, QWidget *parent);
    // A card's action, by a double click, Space on the selected card (in
    // place of selecting by typing) or its "Add" button, runs `action` with
    // the card's row.
    static void onCardAction(KPTableView *table, std::function<void(int row)> action);
    // The list of source cards both windows show, dragged as the private
    // source type.
    static KPTableView *makeSourcesTable(KPBibliographySourcesModel *model, QWidget *parent);

protected:
    // Reloads the lists now; a reload scheduled before is then dropped.
    virtual void reloadFromDocument() = 0;
    void scheduleReload();
    // Undoes (back) or redoes the document's last step, as the document
    // window's Edit menu would.
    void stepThroughUndo(bool back);
    // Called by reloadFromDocument implementations first.
    void reloadStarted() { _reloadPending = false; }

    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfBibliographySourceNodeChange(KPNode *source, const QString &key) override;
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;

    QPointer<KPDocumentNode> _document;

private:
    bool _reloadPending = false;
};
