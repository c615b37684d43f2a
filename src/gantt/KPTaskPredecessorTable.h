#pragma once

#include <QPointer>
#include <QAbstractTableModel>

class KPDocumentNode;
class KPTaskNode;
class KPTaskRelationNode;

// The predecessor links of one task as a table (entry, name, type, lag), then
// the add row, whose name offers the tasks that may still become predecessors.
//
//     KPTaskPredecessorTable table;
//     table.setTask(document, task);
//     QString error;
//     table.addPredecessor(other, &error);   // a Finish To Start link
//
// Main thread only.
class KPTaskPredecessorTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Identifiers of the columns, in column order.
    static QStringList columnIdentifiers();

    explicit KPTaskPredecessorTable(QObject *parent = nullptr);

    void setTask(KPDocumentNode *document, KPTaskNode *task);
    KPTaskNode *task() const { return _task; }
    void reload();
    QList<KPTaskRelationNode *> relations() const { return _relations; }
    int addRow() const { return int(_relations.size()); }
    // The row of the link from predecessor; -1 without one.
    int rowOfPredecessor(KPTaskNode *predecessor) const;

    // Every task of the document but the task and its predecessors; with
    // onlyValidLinks, only those the engine would link without a cycle.
    QList<KPTaskNode *> candidates(bool onlyValidLinks) const;
    // A Finish To Start link from predecessor; false with the engine's
    // reason in error when it is refused.
    bool addPredecessor(KPTaskNode *predecessor, QString *error);
    // False (nothing removed) when rows is empty or holds the add row.
    bool removeRelationsAtRows(const QList<int> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // "TYPE" takes a link type (0 to 3), "LAG" a typed duration (a lead is
    // negative; a percentage counts as typed). A lag that does not read is
    // refused with entryRefused().
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void entryRefused(const QString &reason);

private:
    QPointer<KPDocumentNode> _document;
    KPTaskNode *_task = nullptr;
    QList<KPTaskRelationNode *> _relations;
};
