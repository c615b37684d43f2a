#pragma once

#include "layout/KPTextCell.h"

// The outline number in front of a topic's title, in the title's font, when
// the document numbers its branches. Its node is the branch. An empty number
// measures 0 by 0; any other is as wide as it is written, so that the title
// follows after the number's own blank.
//
// Like the other text cells it takes a box from its owner and can hide its
// text, and it answers the selection's knobs through its branch's floating
// style (its text width and offset), though no selection marks it.
class KPNumberingCell : public KPLayoutCell, public KPSelectionCell_Resizing
{
public:
    using KPLayoutCell::KPLayoutCell;

    QString number();
    QSizeF cellTextSize();
    QSizeF cellSize();
    // The box given, else 200 by 1000.
    QSizeF cellBoxSize() const;
    // Rounds both sides up; a new box lays the cell out again.
    void setBoxSize(QSizeF size);
    void setDrawsText(bool draws);
    bool drawsText() const { return !_disableDrawing; }
    void invalidateLayout() override;
    void draw(QPainter &painter) override;

    // The branch's keys of a floating text ("floatingtext…"), made once: a
    // floating style takes its keys from its node's kind, and a branch is
    // none of the floating kinds.
    const std::shared_ptr<PMFloatingStyle> &floatingStyle();
    // "targetOffset" and "textWidth" of the branch's floating style.
    QVariantMap resizing_state() override;
    void resizing_setState(const QVariantMap &state) override;
    // The text width follows the proposed width (at least 30); a moved low
    // edge moves the offset with it.
    void resizing_setFrame(const QRectF &frame, int tracksX, int tracksY) override;

protected:
    void layout() override;

private:
    KPTextLines _lines;
    QSizeF _textSize;
    QSizeF _boxSize;
    bool _validTextLayout = false;
    bool _disableDrawing = false;
    std::shared_ptr<PMFloatingStyle> _floatingStyle;
};
