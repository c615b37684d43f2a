#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <optional>

class KPBranchNode;
class KPDocumentNode;
class KPNode;
class KPTaskResourceNode;

// The resources of one branch as a table: one row per resource the branch
// refers to, then the add row, where typing or choosing a name assigns a
// resource. Rows, values, the add row and edits all come from the one list of
// the branch's resource references, so a row never shows or edits another
// resource than the one it names.
//
//     KPTaskResourceTable table(KPTaskResourceTable::Assignments);
//     table.setBranch(document, branch);
//     table.setData(table.index(table.addRow(), 0), "Painter");   // assigns
//
// The task-management list shows only the name and label columns and refuses
// an empty e-mail address; the assignment table ignores it. Main thread only.
class KPTaskResourceTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Kind { Assignments, TaskManagement };
    // Identifiers of the columns, in column order.
    static QStringList columnIdentifiers(Kind kind);

    explicit KPTaskResourceTable(Kind kind, QObject *parent = nullptr);

    Kind kind() const { return _kind; }
    void setBranch(KPDocumentNode *document, KPBranchNode *branch);
    KPBranchNode *branch() const { return _branch; }
    // Rebuilds the rows from the branch's references.
    void reload();

    QList<KPTaskResourceNode *> resources() const { return _resources; }
    int addRow() const { return int(_resources.size()); }
    // The document's resources the branch does not have yet, by name.
    QStringList addCandidates() const;
    // Removes the resources at the rows; false (nothing removed) when rows is
    // empty or holds the add row.
    bool removeResourcesAtRows(const QList<int> &rows);

    // Assignment units from a typed or given value, read whole: a number
    // from 0 to 1,000,000,000, followed by "%" for a work resource (which
    // takes the percentage as a fraction) or by the material's label; none,
    // with the reason, for anything else (none and no reason for empty text).
    static std::optional<double> unitsForValue(
        const QVariant &value, bool workResource, const QString &label, QString *error);
    // Beeps and tells why a typed value is refused, once the cell's editor
    // has let go: the alert's own loop must not run inside the commit.
    static void refuseEntry(const QString &why);
    // Beeps and tells that a typed e-mail address is not one.
    static void refuseAddress();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QString column(int index) const;
    KPNode *assignmentAt(int row) const;
    bool setLabel(KPTaskResourceNode *resource, const QString &text);
    bool assignNamed(const QVariant &value);

    Kind _kind;
    QPointer<KPDocumentNode> _document;
    KPBranchNode *_branch = nullptr;
    QList<KPTaskResourceNode *> _resources;
};
