#pragma once

#include "model/KPDocumentNode.h"
#include "window/KPPopoverController.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <memory>

class KPCitationNode;
class KPTableView;

// One owner's citations, one a row: the description of the cited source
// and, for books, the pages. Sources are looked up in the document's list;
// a citation of a missing source shows an empty row and adds no source.
class KPCitationsListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { TitleColumn = 0, PageColumn = 1 };

    using QAbstractTableModel::QAbstractTableModel;

    void setOwner(KPDocumentNode *document, const QString &ownerUID);
    void reload();
    std::shared_ptr<KPCitationNode> citationAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool citesBook(int row) const;

    QPointer<KPDocumentNode> _document;
    QString _ownerUID;
    QList<std::shared_ptr<KPCitationNode>> _citations;
};

// The citations of one object with their pages, in the program's popover.
// Whoever shows it names the document and the owner first:
//
//     auto *list = new KPCitationsListController(parent);
//     list->setDocument(document);
//     list->setOwnerUID(branch->uniqueId());
//     list->showWithPositioningView(button);
//
// The list is read when its view is made and each time it shows. Books'
// pages are typed in place; the context menu's "Remove" and the Delete key
// remove the row's citation. Each change is an undo step of the document's.
class KPCitationsListController : public KPPopoverController
{
    Q_OBJECT

public:
    explicit KPCitationsListController(QObject *parent = nullptr);

    KPDocumentNode *document() const { return _document; }
    void setDocument(KPDocumentNode *document);
    QString ownerUID() const { return _ownerUID; }
    void setOwnerUID(const QString &ownerUID);
    // The list, made with the view.
    KPTableView *tableList();
    KPCitationsListModel *model() const { return _model; }
    void reload();

public Q_SLOTS:
    // Removes the citation of the selected row.
    void deleteItem(QObject *sender = nullptr);

protected:
    QWidget *loadView() override;
    void popoverDidShow() override;

private:
    QPointer<KPDocumentNode> _document;
    QString _ownerUID;
    KPCitationsListModel *_model = nullptr;
    QPointer<KPTableView> _tableList;
};
