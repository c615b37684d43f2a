#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class KPNode;
class QLineEdit;
class QToolButton;

// One row of the legend: the item's marker, its label and, at the right
// end, three small buttons that brush the item onto the selected topics,
// filter the map by it and remove it. The buttons show while the row is
// selected (active controls) or under the pointer; the filter button also
// stays on the row whose filter is active. A read-only row (printing) has
// no buttons and its label takes the width.
//
//     auto *row = new KPLegendItemCellView;
//     row->setObjectValue(item);
//     row->setActiveControls(selected);
//     connect(row, &KPLegendItemCellView::actionTriggered, pane, ...);
//
// The buttons report through actionTriggered with their tag: 1 apply,
// 2 filter, 3 marker, 4 remove. Main thread only.
class KPLegendItemCellView : public QWidget
{
    Q_OBJECT

public:
    enum Tag { ApplyTag = 1, FilterTag = 2, MarkerTag = 3, RemoveTag = 4 };
    static constexpr int rowHeight = 24;

    explicit KPLegendItemCellView(QWidget *parent = nullptr);
    ~KPLegendItemCellView() override;

    QToolButton *iconButton() const { return _iconButton; }
    QToolButton *applyButton() const { return _applyButton; }
    QToolButton *filterButton() const { return _filterButton; }
    QToolButton *removeButton() const { return _removeButton; }
    QLineEdit *textField() const { return _textField; }

    KPNode *objectValue() const { return _objectValue; }
    void setObjectValue(KPNode *item) { _objectValue = item; }

    bool activeControls() const { return _activeControls; }
    void setActiveControls(bool active);
    bool activeFilter() const { return _activeFilter; }
    void setActiveFilter(bool active);
    bool viewerMode() const { return _viewerMode; }
    void setViewerMode(bool viewer);
    bool isMouseOver() const { return _mouseOver; }
    // Which button shows its highlighted image.
    bool isHovered(Tag button) const;

    // Places the buttons from the right end and shows the ones the state
    // asks for, then their images.
    void updateUI();
    void updateButtons();
    // What the row needs: its label's full text and, unless read-only, the
    // three buttons with their gaps.
    QSize fittingSize() const;

    // The pointer moved over the row or one of its buttons; the events
    // call these.
    void pointerEntered();
    void pointerExited();
    void pointerOverButton(Tag button, bool over);

Q_SIGNALS:
    void actionTriggered(KPLegendItemCellView *row, int tag);
    void titleEdited(KPLegendItemCellView *row);
    // The label took the keyboard: the row should be the selected one.
    void rowActivated(KPLegendItemCellView *row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *makeButton(Tag tag);

    QToolButton *_iconButton = nullptr;
    QToolButton *_applyButton = nullptr;
    QToolButton *_filterButton = nullptr;
    QToolButton *_removeButton = nullptr;
    QLineEdit *_textField = nullptr;
    QPointer<KPNode> _objectValue;
    bool _activeControls = false;
    bool _activeFilter = false;
    bool _viewerMode = false;
    bool _mouseOver = false;
    bool _rhover = false;
    bool _fhover = false;
    bool _ahover = false;
};
