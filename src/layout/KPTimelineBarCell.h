#pragma once

#include "layout/KPLayoutCell.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

class KPBranchNode;
class QTimer;

// The duration bar of one branch with a begin and an end date: filled, framed,
// showing the title over the date range; a click selects the branch and a
// pause over it shows both texts as a tooltip.
class KPTimelineBarCell : public KPLayoutCell
{
public:
    KPTimelineBarCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node);
    ~KPTimelineBarCell() override;

    KPBranchNode *branch() const;
    // By begin date, then by end date.
    static bool lessThan(const KPTimelineBarCell *a, const KPTimelineBarCell *b);

    void draw(QPainter &painter) override;
    bool trackMouse(const KPMouseEvent &event) override;
    bool acceptsMouseMoves(const KPMouseEvent &) override { return true; }
    void mouseEntered(const KPMouseEvent &event) override;
    void mouseExited(const KPMouseEvent &event) override;
    void invalidateLayout() override;
    void invalidate() override;

    // The two texts as drawn; none before the first draw.
    std::optional<QString> titleText() const { return _titleText; }
    std::optional<QString> datesText() const { return _datesText; }
    // The texts made on the first draw, kept until the layout is invalidated.
    void makeTexts();
    // A branch's begin date, and " — " and its end date when it has one, in
    // the document's time-scale form at the branch's resolutions.
    static QString datesTextOfBranch(KPBranchNode &branch);
    // The tooltip's text, none while the bar was never drawn.
    std::optional<QString> tooltipText() const;
    bool showTooltipPosted() const { return _showTooltipPosted; }
    // The delayed step of a pause over the bar (mouse location in view
    // coordinates): shows the tooltip, unless the bar was never drawn or
    // lies outside what its view shows.
    void showTooltip(QPointF viewLocation);
    // Where tooltips are shown (text, location in the view coordinates of
    // the bar's layout context; an empty text hides it): the widget layers
    // install it at start-up.
    using TooltipPresenter = std::function<void(const QString &, QPointF, KPLayoutContext *)>;
    static void setTooltipPresenter(TooltipPresenter presenter);

private:
    void cleanupDelayedShows();

    std::optional<QString> _titleText;
    std::optional<QString> _datesText;
    bool _showTooltipPosted = false;
    QTimer *_tooltipTimer = nullptr;
};
