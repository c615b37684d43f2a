#pragma once

#include "layout/KPLayoutCell.h"
#include "layout/KPTextCell.h"

#include <QColor>
#include <QFont>

// A non-editable piece of text on the canvas: one string in one font,
// colour and alignment, measured in a container 1000 wide and drawn in the
// cell's bounds. The rows of a topic's task information are made of them.
class KPLabelCell : public KPLayoutCell
{
public:
    struct Attributes
    {
        QFont font;
        QColor color = Qt::black;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    using KPLayoutCell::KPLayoutCell;

    // Replaces the whole text; a null string empties it.
    void setContentsString(const QString &string, const Attributes &attributes);
    const QString &contents() const { return _text; }
    const Attributes &attributes() const { return _attributes; }

    // Zero sizes without text. The open side of the fitting sizes is
    // unbounded.
    QSizeF cellSize() const;
    QSizeF sizeToFitWidth(double width) const;
    QSizeF sizeToFitHeight(double height) const;
    QSizeF sizeWithWidth(double width) const;

    void setDrawsText(bool draws) { _disableDrawing = !draws; }
    bool drawsText() const { return !_disableDrawing; }

    // Labels take no clicks; their owner answers for them.
    bool hitTest(QPointF) override { return false; }
    void draw(QPainter &painter) override;

protected:
    void layout() override;

private:
    QSizeF measure(double width) const;

    QString _text;
    Attributes _attributes;
    bool _disableDrawing = false;
};
