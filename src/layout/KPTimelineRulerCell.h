#pragma once

#include "layout/KPLayoutCell.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class KPTimelineCell;

// The ruler under one interval of the timeline: tick marks and date labels in
// units that follow the document's time-scale type and the current scale.
class KPTimelineRulerCell : public KPLayoutCell
{
public:
    using KPLayoutCell::KPLayoutCell;

    // The working state of one labelling pass.
    struct LabelContext
    {
        qint64 originSeconds = 0;
        qint64 intervalStartSeconds = 0;
        double secondsPerPixel = 1;
        QRectF clip;
        float tickWidth = 1;
        float lastLabelEnd = 0;
        float smallLabelEnd = 0;
        float level = 1;
        float x = 0;
        bool largeFont = true;
    };
    // One tick drawn: its x in the ruler, its level and its label (none for
    // a tick without one, or when the label did not fit).
    struct Tick
    {
        float x;
        float level;
        std::optional<QString> label;
        // The label's right end; 0 without a label.
        float labelEnd = 0;
    };

    KPTimelineCell *timelineCell() const;
    void draw(QPainter &painter) override;
    // The ticks a draw makes, without drawing; what tests read.
    std::vector<Tick> ticks();

private:
    void drawLabels(QPainter *painter, std::vector<Tick> *ticks);
    bool drawLabel(const std::optional<QString> &label, LabelContext &ctx);
    void drawLabelsStandard(LabelContext &ctx);
    void drawLabelsStandardDays(LabelContext &ctx);
    void drawLabelsHistoric(LabelContext &ctx);
    void drawLabelsGeological(LabelContext &ctx);
    void drawLabelsWeeks(LabelContext &ctx);
    void drawLabelsDays(LabelContext &ctx);
    float xOfSeconds(const LabelContext &ctx, qint64 seconds) const;

    QPainter *_painter = nullptr;
    QColor _majorTick;
    QColor _minorTick;
    QColor _textColour;
    std::vector<Tick> *_ticks = nullptr;
};
