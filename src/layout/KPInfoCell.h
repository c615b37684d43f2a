#pragma once

#include "layout/KPLabelCell.h"
#include "layout/KPLayoutCell.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class KPBranchNode;
class KPDocumentNode;
class PMInfoStyle;
class KPInfoCell;

// What style expressions read of a task table ("info.height", "info.width",
// "info.xpos", "info.ypos").
class KPInfoCellProperties : public QObject
{
    Q_OBJECT

public:
    explicit KPInfoCellProperties(KPInfoCell *cell)
        : _cell(cell)
    {
    }
    Q_INVOKABLE double propInfoHeight() const;
    Q_INVOKABLE double propInfoWidth() const;
    Q_INVOKABLE double propInfoXpos() const;
    Q_INVOKABLE double propInfoYpos() const;

private:
    KPInfoCell *_cell;
};

// The framed table of task information under a topic: dates, duration,
// work, costs, priority, completion and resources, each row shown when the
// branch's information style asks for it and the document offers it; then
// the branch's custom properties that are to show on topics. A row
// is one centred label or a name on the left and a value on the right. The
// table is rebuilt at every layout and has no size when no row shows.
class KPInfoCell : public KPLayoutCell
{
public:
    static constexpr double tableWidth = 180;
    static constexpr double defaultRowHeight = 16;

    KPInfoCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node);
    ~KPInfoCell() override;

    // Where style expressions read the table's measures; made on first use.
    QObject *propertyObject();
    const std::shared_ptr<PMInfoStyle> &infoStyle();
    void reload();
    double rowHeight() const { return _rowHeight > 0 ? _rowHeight : defaultRowHeight; }
    void setRowHeight(double height) { _rowHeight = height; }
    // The shown rows' keys, top to bottom.
    const QStringList &orderList() const { return _orderList; }
    std::vector<KPLabelCell *> allSubcells() const;
    std::vector<KPLabelCell *> cellsForKey(const QString &key) const;
    // None when the index is out of range.
    std::vector<KPLabelCell *> cellsForRow(qsizetype index) const;
    std::vector<KPLayoutCell *> subcells() const override;

    // The value text of the priority row for a stored priority.
    static QString priorityText(qint64 priority);

    bool hitTest(QPointF point) override;
    void invalidateLayout() override;
    void invalidate() override;
    void display(QPainter &painter) override;
    void draw(QPainter &painter) override;

protected:
    void layout() override;
    void transformDidInvalidate() override;

private:
    struct Row
    {
        QString key;
        std::vector<std::unique_ptr<KPLabelCell>> cells;
    };
    void dropRows();
    KPLabelCell::Attributes attributesFor(
        const QString &property, const QString &column, Qt::Alignment alignment);
    std::unique_ptr<KPLabelCell> makeLabel(const QString &text, const KPLabelCell::Attributes &attributes);
    void addRow(const QString &key, const QString &value);
    void addNamedRow(const QString &key, const QString &value);
    void addNamedRow(const QString &key, const QString &name, const QString &value);
    // One named row for each custom property the branch shows.
    void addCustomPropertyRows(KPBranchNode &branch, KPDocumentNode &document);
    QString datesText();

    std::vector<Row> _rows;
    QStringList _orderList;
    double _rowHeight = 0;
    std::shared_ptr<PMInfoStyle> _branchInfoStyle;
    std::unique_ptr<KPInfoCellProperties> _propertyObject;
};
