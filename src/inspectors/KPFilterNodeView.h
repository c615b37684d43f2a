#pragma once

#include "dates/QNDateTimeFormatter.h"
#include "inspectors/KPInspectorBoxView.h"
#include "model/KPNodeObserving.h"

#include <QPointer>
#include <QSize>
#include <memory>

class KPDocumentNode;
class KPFilterInspector;
class KPFilterNode;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QNCustomButton;
class QNMatrix;
class QToolButton;

// One row of the filter pane's editor: shows and edits one condition of
// the selected filter, its type, operator, AND/OR link to the conditions
// before it and its value, and adds a condition after it or removes it.
// The row's controls depend on the kind of condition it was made for:
//
//     auto *row = new KPFilterNodeView(KPFilterNodeView::kindForType(condition->type()));
//     row->setInspector(pane);
//     row->setFilter(condition);       // observes it and shows it
//
// A condition whose type has no row of its own (a group inside a named
// filter) gets a placeholder row that says so. Every edit goes through the
// condition's setters, which record the undo steps. Showing a row never
// changes the document. Main thread only.
class KPFilterNodeView : public KPInspectorBoxView, public KPNodeObserving::FilterNodeChange
{
    Q_OBJECT

public:
    enum Kind { TextKind, DateKind, IconsKind, PlaceholderKind };
    // The icon grid: cells of 22 pixels, 3 apart, 7 to a row of 190.
    static constexpr int iconsMatrixWidth = 190;
    static constexpr int iconCellSize = 22;
    static constexpr int iconCellGap = 3;
    static constexpr int iconImageSize = 19;
    static constexpr int iconsColumns = (iconsMatrixWidth - 9) / (iconCellSize + iconCellGap);

    static Kind kindForType(qint32 type);
    // Rows and size of the icon grid for a number of icons.
    static int iconsMatrixRows(int count);
    static QSize iconsMatrixSize(int count);

    explicit KPFilterNodeView(Kind kind, QWidget *parent = nullptr);
    ~KPFilterNodeView() override;

    Kind kind() const { return _kind; }
    void setInspector(KPFilterInspector *inspector);
    KPFilterInspector *inspector() const { return _inspector; }
    // Binds the row to a condition; none unbinds.
    void setFilter(const std::shared_ptr<KPFilterNode> &filter);
    KPFilterNode *filter() const { return _filter.get(); }
    // The condition's type when it was bound.
    qint32 type() const { return _type; }
    bool isMainFilter() const { return _mainFilter; }
    void setMainFilter(bool mainFilter);

    void updateControls();

    // Actions.
    void addFilter();
    void removeFilter();
    void changeFilterType(qint32 type);
    void changeFilterOperator(qint32 op);
    void changeFilterLogic(bool logicalAnd);
    // A text, a date (a QNDateTime) or icon names (a QStringList); values
    // the row's kind does not take are ignored.
    void changeFilterValue(const QVariant &value);
    void addIconToFilter();
    void cleanAllAction();

    // The controls, for the pane's layout and for tests; a row has only
    // those of its kind.
    QAbstractButton *addButton() const { return _addButton; }
    QAbstractButton *deleteButton() const { return _deleteButton; }
    QCheckBox *logicButton() const { return _logicButton; }
    QComboBox *typePopUp() const { return _typePopUp; }
    QComboBox *operatorPopUp() const { return _operatorPopUp; }
    QLineEdit *valueControl() const { return _valueControl; }
    QLineEdit *dateField() const { return _dateField; }
    QNMatrix *iconsMatrix() const { return _iconsMatrix; }
    QList<QNCustomButton *> iconCells() const { return _iconCells; }
    QLabel *placeholderLabel() const { return _placeholder; }

    void notifiedOfFilterNodeChange(KPNode *filter, const QString &key) override;

private:
    void buildControls();
    void observe(bool observe);
    KPDocumentNode *document() const;
    // The condition's date as the field shows it; empty without one.
    QString conditionDateText() const;
    void setupTimescale();
    void constructIconsMatrix();
    void commitDate();
    void fillOperators();

    Kind _kind;
    QPointer<KPFilterInspector> _inspector;
    std::shared_ptr<KPFilterNode> _filter;
    QPointer<KPDocumentNode> _observed;
    qint32 _type = -1;
    bool _mainFilter = false;
    bool _updating = false;
    QNDateTimeFormatter _formatter;

    QAbstractButton *_addButton = nullptr;
    QAbstractButton *_deleteButton = nullptr;
    QCheckBox *_logicButton = nullptr;
    QComboBox *_typePopUp = nullptr;
    QComboBox *_operatorPopUp = nullptr;
    QLineEdit *_valueControl = nullptr;
    QLineEdit *_dateField = nullptr;
    QNMatrix *_iconsMatrix = nullptr;
    QList<QNCustomButton *> _iconCells;
    QAbstractButton *_addIconButton = nullptr;
    QAbstractButton *_clearValueButton = nullptr;
    QLabel *_placeholder = nullptr;
};
