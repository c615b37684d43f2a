#pragma once

#include <QStyledItemDelegate>

// A text cell that centres its text vertically and can strike it through;
// the date cells (QNDateTimeCell) build on it, while the outline's cells are
// drawn by the outline's own delegate. Its editor draws a white background.
class QNMiddleTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit QNMiddleTextFieldCell(QObject *parent = nullptr);

    bool centered() const { return _centered; }
    void setCentered(bool centered) { _centered = centered; }
    bool crossed() const { return _crossed; }
    void setCrossed(bool crossed) { _crossed = crossed; }

    // The text's rectangle in `bounds`: centred on the height the text needs
    // at that width (last line elided) when that is less than the bounds'.
    QRectF titleRectForBounds(const QRectF &bounds, const QString &text, const QFont &font) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    bool _centered = true;
    bool _crossed = false;
};
