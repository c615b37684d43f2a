#pragma once

#include "layout/KPTextCell.h"

// The outline number in front of a topic's title, in the title's font, when
// the document numbers its branches. Its node is the branch. An empty number
// measures 0 by 0; any other is at least the minimum branch length wide.
class KPNumberingCell : public KPLayoutCell
{
public:
    using KPLayoutCell::KPLayoutCell;

    QString number();
    QSizeF cellTextSize();
    QSizeF cellSize();
    void invalidateLayout() override;
    void draw(QPainter &painter) override;

protected:
    void layout() override;

private:
    KPTextLines _lines;
    QSizeF _textSize;
    bool _validTextLayout = false;
};
