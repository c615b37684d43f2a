#pragma once

#include <QPointer>
#include <QAbstractTableModel>
#include <QList>
#include <optional>

class KPDocumentNode;
class KPTaskResourceNode;

// The document's task resources as a table, in document order, then the add
// row where typing a name creates a resource. The full table (project
// documents) shows name, label, rate and type; the task-management list
// name and e-mail address. Every edit goes through the resource's setters,
// which register their own undo.
//
//     KPProjectResourceTable table(KPProjectResourceTable::Full);
//     table.setDocument(document);
//     table.setData(table.index(table.addRow(), 0), "Painter");
//     table.setData(table.index(0, 2), "45/d");   // 45 a day
//
// Main thread only.
class KPProjectResourceTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Kind { Full, TaskManagement };
    static QStringList columnIdentifiers(Kind kind);

    explicit KPProjectResourceTable(Kind kind, QObject *parent = nullptr);

    Kind kind() const { return _kind; }
    void setDocument(KPDocumentNode *document);
    void reload();
    QList<KPTaskResourceNode *> resources() const { return _resources; }
    int addRow() const { return int(_resources.size()); }
    // Removes the resources at the rows in one call; false (nothing removed)
    // for no rows or a selection holding the add row.
    bool removeResourcesAtRows(const QList<int> &rows);

    // A rate typed, read whole: the amount (0 or more), with the document's
    // currency symbol or a currency sign before or after it or not, then "/"
    // and a rate unit or nothing ("45", "$400/d", "12.50 EUR/h"). A work
    // resource's rate is per hour unless a unit follows; a material
    // resource's is always per unit. None, with the reason, for anything
    // else; none and no reason for empty text.
    struct TypedRate
    {
        double amount = 0;
        qint64 format = 0;
    };
    static std::optional<TypedRate> typedRate(
        const QString &text, const QString &symbol, bool workResource, QString *error);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QString column(int index) const;
    bool labelIsAddress(const KPTaskResourceNode *resource) const;

    Kind _kind;
    QPointer<KPDocumentNode> _document;
    QList<KPTaskResourceNode *> _resources;
};
