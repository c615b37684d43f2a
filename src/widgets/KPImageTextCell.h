#pragma once

#include <QStyledItemDelegate>

// A table or outline cell of text after an indent and an optional small
// image (the item's decoration). The text starts indent + image width + 4
// points in; the editor opens over the text part.
class KPImageTextCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit KPImageTextCell(QObject *parent = nullptr);

    int indent() const { return _indent; }
    void setIndent(int indent) { _indent = indent; }
    // Kept for callers that set it; no drawing or sizing reads it.
    float vertTextOffset() const { return _vertTextOffset; }
    void setVertTextOffset(float offset) { _vertTextOffset = offset; }

    // The indent plus, with an image, its width and a 4-point gap.
    qreal nonTextSpace(const QSize &imageSize) const;
    // Where the text goes in a cell frame.
    QRect textRect(const QRect &frame, const QSize &imageSize) const;
    // Where the image goes in a cell frame.
    QRect imageRect(const QRect &frame, const QSize &imageSize) const;
    // Where the editor goes: over the text, 1 point in from top and bottom.
    QRect editorRect(const QRect &frame, const QSize &imageSize) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The size the item needs within the bounds: its text wrapped in what
    // the indent, the image and 3 more points leave of the width, then as
    // wide as that text plus the indent and the image's room.
    QSize cellSizeForBounds(
        const QStyleOptionViewItem &option, const QModelIndex &index, const QRect &bounds) const;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    static QPixmap image(const QStyleOptionViewItem &option, const QModelIndex &index);

    int _indent = 0;
    float _vertTextOffset = 0;
};
