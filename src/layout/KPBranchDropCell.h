#pragma once

#include "layout/KPLayoutCell.h"

#include <QPainterPath>

// The drop zones over a topic while something is dragged onto it: 1 the
// upper middle, 2 the left quarter, 3 the right quarter, 4 and 5 the lower
// middle halves (a floating object, an attachment). The drop tool makes one,
// gives it to the topic cell and highlights the zone under the pointer; what
// a zone means on drop is the tool's.
class KPBranchDropCell : public KPLayoutCell
{
public:
    using KPLayoutCell::KPLayoutCell;
    ~KPBranchDropCell() override;

    int highlightedDropZone() const { return _highlightedDropZone; }
    void setHighlightedDropZone(int zone) { _highlightedDropZone = zone; }
    // The first zone holding the point (local coordinates) becomes the
    // highlighted one; 0 when none does, leaving the highlight as it was.
    int highlightDropZoneAtPoint(QPointF point);
    // A zone's rectangle in a frame; empty for any other number.
    static QRectF frameFromFrame(const QRectF &frame, int zone);
    QPainterPath constructStrokePath();
    // The picture a zone shows what it does with: "zone_float" (a floating
    // object) and "zone_attachment"; none for the other zones.
    static QString zoneImageName(int zone);
    void draw(QPainter &painter) override;

protected:
    void layout() override;

private:
    int _highlightedDropZone = 0;
};
