/*
 * Draws one branch's duration bar, selects the branch on a click and shows a delayed tooltip. The
 * first draw makes the title and date texts, which stay cached until invalidateLayout drops them;
 * the tooltip is built from the same cache, so it has nothing to show before they exist. Entering
 * the bar starts a single-shot timer that ends in showTooltip, while leaving, invalidating and
 * destroying the bar go through cleanupDelayedShows, which stops the timer and hides the tooltip.
 * The function that presents tooltips is shared by all bars and may be unset.
 */
#include "layout/KPTimelineBarCell.h"

#include "dates/QNDateTime.h"
#include "dates/QNDateTimeFormatter.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPMouseEvent.h"
#include "layout/KPTimelineBranchCell.h"
#include "layout/KPTimelineCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPSelection.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMFillStyle.h"
#include "styles/PMTaskStyle.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTimer>

namespace timelinebarcell_cpp {
KPTimelineBarCell::TooltipPresenter &timelineBarPresenter()
{
    // One presenter for the whole process, empty until setTooltipPresenter installs one, so
    // callers test it before the call.
    static KPTimelineBarCell::TooltipPresenter presenter;
    return presenter;
}

QFont timelineBarFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(9);
    return font;
}
} // namespace timelinebarcell_cpp

using namespace timelinebarcell_cpp;

KPTimelineBarCell::KPTimelineBarCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node)
    : KPLayoutCell(context, parent, node)
{
}

KPTimelineBarCell::~KPTimelineBarCell()
{
    // Must come before the timer is deleted, as it stops the timer and takes down a tooltip still
    // showing. The timer has no parent, so the cell has to delete it.
    cleanupDelayedShows();
    delete _tooltipTimer;
}

void KPTimelineBarCell::setTooltipPresenter(TooltipPresenter presenter)
{
    timelineBarPresenter() = std::move(presenter);
}

KPBranchNode *KPTimelineBarCell::branch() const
{
    return qobject_cast<KPBranchNode *>(node());
}

bool KPTimelineBarCell::lessThan(const KPTimelineBarCell *a, const KPTimelineBarCell *b)
{
    const auto key = [](const KPTimelineBarCell *cell) {
        KPBranchNode *branch = cell->branch();
        const auto begin = branch ? branch->beginDate() : std::nullopt;
        const auto end = branch ? branch->endDate() : std::nullopt;
        // A missing date counts as 0 seconds. Pairs compare their first part first: (100, 300)
        // comes before (100, 400), and both before (200, 250).
        return std::pair(begin ? begin->baseSeconds() : 0, end ? end->baseSeconds() : 0);
    };
    return key(a) < key(b);
}

void KPTimelineBarCell::makeTexts()
{
    KPBranchNode *node = branch();
    // A set title marks both texts as made. Without a branch or context nothing is cached, so a
    // later call can still make them.
    if (_titleText || !node || !context())
        return;
    _titleText = node->title();
    _datesText = datesTextOfBranch(*node);
}

QString KPTimelineBarCell::datesTextOfBranch(KPBranchNode &branch)
{
    KPDocumentNode *document = branch.documentNode();
    if (!document)
        return {};
    // The formatter belongs to the document and is shared, so the resolution has to be set before
    // each use.
    QNDateTimeFormatter &formatter = document->timeScaleFormatter();
    const qint32 fallback
        = KPDocumentNode::defaultDateResolutionForScaleType(document->timeScaleType());
    const qint32 start = branch.startFormatResolution();
    // A branch resolution of -1 means none of its own, and the default of the document's time
    // scale applies.
    const qint32 startResolution = start == -1 ? fallback : start;
    QString begin;
    if (const auto date = branch.beginDate()) {
        formatter.setDateResolution(startResolution);
        begin = formatter.stringForObjectValue(QVariant::fromValue(*date));
    }
    QString end;
    if (const auto date = branch.endDate()) {
        const qint32 resolution = branch.endFormatResolution();
        // An end without its own resolution follows the one used for the begin date, so both
        // halves of the range read alike.
        formatter.setDateResolution(resolution == -1 ? startResolution : resolution);
        end = formatter.stringForObjectValue(QVariant::fromValue(*date));
    }
    return end.isEmpty() ? begin : QStringLiteral("%1 — %2").arg(begin, end);
}

void KPTimelineBarCell::draw(QPainter &painter)
{
    const QRectF bounds = storedBounds();
    // A return here also leaves the texts unmade, so such a bar has no tooltip either.
    if (bounds.width() < 1 || !context())
        return;
    const auto branchStyle = context()->styleForBranch(node());
    const auto taskStyle = PMStyle::styleWithStyle<PMTaskStyle>(context()->styleForNode(node()));
    QColor fill;
    // The style's frame fill is used outside the timeline layout when the task style has a visible
    // fill. Otherwise the node's KPTimelineBranchCell gives its grey, and the frame fill serves
    // again when the node has no such cell.
    if (taskStyle && taskStyle->fillStyle()->fillColor().alpha() > 0
        && !context()->isTimelineLayout())
        fill = branchStyle->branchFrameFillColor();
    else if (auto *group = dynamic_cast<KPTimelineBranchCell *>(context()->cellForNode(node())))
        fill = group->shadingColor();
    else
        fill = branchStyle->branchFrameFillColor();
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(bounds, fill);
    // The highlight needs both the selection and the key focus; a selected bar without focus keeps
    // its plain frame.
    if (isSelected() && context()->hasKeyFocus())
        painter.setPen(QPen(QGuiApplication::palette().color(QPalette::Highlight), 1.5));
    else
        painter.setPen(QPen(branchStyle->branchFrameLineColor(), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bounds);
    makeTexts();
    // Title above the dates, the two lines stretched to the bar's height.
    const QRectF r = bounds.adjusted(2, 1, -2, -1);
    const QFont font = timelineBarFont();
    const double line = QFontMetricsF(font).height();
    painter.translate(r.topLeft());
    // Only the height is scaled, so eliding against r.width() stays right. A bar 24 high leaves 22
    // for the text; with a line height of 14 the factor is 22 / 28, about 0.79.
    painter.scale(1, r.height() / (2 * line));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter;
    const QFontMetricsF metrics(font);
    // With y pointing up, the rectangle that starts one line higher is the upper one.
    KPTimelineCell::drawUprightText(painter, QRectF(0, line, r.width(), line),
        metrics.elidedText(_titleText.value_or(QString()), Qt::ElideRight, r.width()), font,
        Qt::black, flags);
    KPTimelineCell::drawUprightText(painter, QRectF(0, 0, r.width(), line),
        metrics.elidedText(_datesText.value_or(QString()), Qt::ElideRight, r.width()), font,
        Qt::black, flags);
    painter.restore();
}

bool KPTimelineBarCell::trackMouse(const KPMouseEvent &event)
{
    // Returning false leaves the press unhandled, as for a click with the command modifier.
    if (storedBounds().width() < 1 || !event.isLeftDown() || event.hasCommandModifier()
        || !context())
        return false;
    // With Shift the node is triggered within the current selection; a plain click replaces the
    // selection by this node alone.
    KPSelection::Ptr selection = (event.modifiers & Qt::ShiftModifier)
        ? context()->selection()->selectionByTriggeringNode(node())
        : KPSelection::selectionWithNode(node());
    context()->setSelection(selection);
    return true;
}

std::optional<QString> KPTimelineBarCell::tooltipText() const
{
    if (!_titleText)
        return std::nullopt;
    // Both values go into one arg() call, so a title that itself contains %2 is not filled in a
    // second time.
    return QStringLiteral("%1 (%2)").arg(*_titleText, _datesText.value_or(QString()));
}

void KPTimelineBarCell::mouseEntered(const KPMouseEvent &event)
{
    cleanupDelayedShows();
    // Set while the tooltip is still pending, so that leaving early goes through the same hiding
    // path as leaving late.
    _showTooltipPosted = true;
    if (!_tooltipTimer) {
        _tooltipTimer = new QTimer;
        _tooltipTimer->setSingleShot(true);
    }
    // Without this, every entry would add a further connection, and one timeout would show the
    // tooltip at old locations too.
    _tooltipTimer->disconnect();
    const QPointF location = event.location;
    // The connection captures this and has no receiver object; it ends with the timer, which the
    // destructor deletes.
    QObject::connect(_tooltipTimer, &QTimer::timeout, [this, location] { showTooltip(location); });
    _tooltipTimer->start(500);
}

void KPTimelineBarCell::mouseExited(const KPMouseEvent &)
{
    cleanupDelayedShows();
}

void KPTimelineBarCell::showTooltip(QPointF viewLocation)
{
    _showTooltipPosted = true;
    const std::optional<QString> text = tooltipText();
    if (!text || !timelineBarPresenter() || !context())
        return;
    // A bar scrolled out of view (the pointer left it while the view moved)
    // has no tooltip.
    const KPDocumentViewing *view = context()->documentView();
    // Without a view, or a visible rectangle from it, the test is skipped and the tooltip is
    // shown.
    const std::optional<QRectF> visible = view ? view->documentVisibleRect() : std::nullopt;
    if (visible && !context()->convertRectFromCell(storedBounds(), this).intersects(*visible))
        return;
    timelineBarPresenter()(*text, viewLocation + QPointF(8, 0), context());
}

void KPTimelineBarCell::cleanupDelayedShows()
{
    // Read before it is cleared, so the presenter gets its hiding call once for each posting and
    // repeated cleanups do nothing.
    const bool shown = _showTooltipPosted;
    _showTooltipPosted = false;
    if (_tooltipTimer)
        _tooltipTimer->stop();
    if (shown && timelineBarPresenter())
        timelineBarPresenter()(QString(), QPointF(), context());
}

void KPTimelineBarCell::invalidateLayout()
{
    _titleText.reset();
    _datesText.reset();
    // A tooltip on screen would still show the texts just dropped.
    cleanupDelayedShows();
    KPLayoutCell::invalidateLayout();
}

void KPTimelineBarCell::invalidate()
{
    cleanupDelayedShows();
    KPLayoutCell::invalidate();
}
