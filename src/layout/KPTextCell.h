#pragma once

#include "layout/KPLayoutCell.h"

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>

// The title of a topic, measured with wrapping and drawn line by line from
// the top edge down (y grows upwards in the cell).
class KPTextCell : public KPLayoutCell
{
public:
    using KPLayoutCell::KPLayoutCell;

    // The measured size of the text at the layout width, each side rounded up.
    QSizeF cellTextSize();
    QSizeF cellSize();
    QSizeF boxSize() const { return _boxSize; }
    // Rounds both sides up; a new box lays the cell out again.
    void setBoxSize(QSizeF size);
    QString text();
    QFont font();

    void invalidateLayout() override;
    void draw(QPainter &painter) override;

protected:
    void layout() override;

private:
    void recalculate();

    std::unique_ptr<QTextLayout> _textLayout;
    QSizeF _textSize;
    QSizeF _boxSize;
    bool _textLayoutValid = false;
};
