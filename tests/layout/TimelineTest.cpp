/*
 * Lays a document out on a timeline and checks where dated topics, their bars and the ruler land,
 * which branches are collected, and how labels, clicks, tooltips and colours behave. The fixture
 * holds one root branch and one timeline context; a test adds dated children, sets style values,
 * then reloads and lays out before it measures cells. Coordinates are y-up with the ruler's top
 * edge at 0, so topics have positive y and bars negative. Tests that need a view make a second
 * timeline context with it, and invalidate that context before the local view is destroyed.
 */
#include "LayoutTestSupport.h"
#include "support/FilterBuilding.h"

#include "dates/QNDateTime.h"
#include "dates/QNGeologicalDateTime.h"
#include "layout/KPBranchCell.h"
#include "layout/KPInfoCell.h"
#include "layout/KPMouseEvent.h"
#include "layout/KPSelectionCell.h"
#include "layout/KPTextCell.h"
#include "layout/KPTimelineBarCell.h"
#include "layout/KPTimelineBranchCell.h"
#include "layout/KPTimelineCell.h"
#include "layout/KPTimelineRulerCell.h"
#include "model/KPFilterSetNode.h"
#include "model/KPSelection.h"
#include "scheduling/KPSchedulingSetup.h"
#include "styles/PMDocumentStyle.h"

#include <QDir>
#include <QImage>

namespace {

// The members are initialised in declaration order, so the root branch already exists when the
// timeline context is made. Keep that order if a member is added that depends on either.
class TimelineTest : public LayoutDocumentTest
{
protected:
    // Runs after the member initialisers below, so the root and the context are made before the
    // scheduling setup is installed.
    TimelineTest() { KPSchedulingSetup::install(); }

    KPBranchNode *root = addRoot(QStringLiteral("Project"));
    KPLayoutContext &context = makeContext(KPLayoutContext::Timeline);

    // Adds a child with a begin date and, if given, an end date. The distinction matters to the
    // tests: a begin date alone yields a topic over the ruler, while a bar needs the end date too.
    KPBranchNode *dated(KPBranchNode *parent, const QString &title, QNDateTime begin,
        std::optional<QNDateTime> end = std::nullopt)
    {
        KPBranchNode *branch = addChild(parent, title);
        branch->setBeginDate(begin);
        if (end)
            branch->setEndDate(end);
        return branch;
    }
    static QNDateTime day(int year, int month, int day)
    {
        return QNDateTime::initWithYears(year, month, day);
    }
    // Brings the timeline up to date after a change to branches or style. The cell is fetched
    // after the context's layout, since it may be missing before that, and then laid out itself.
    // The result can be null; a test that dereferences it at once relies on the context having a
    // timeline.
    KPTimelineCell *timeline()
    {
        context.postReloadBranches();
        context.performLayoutIfNeeded();
        KPTimelineCell *cell = context.timelineCell();
        if (cell)
            cell->performLayoutIfNeeded();
        return cell;
    }
    PMDocumentStyle &style() { return context.documentStyle(); }
};

TEST_F(TimelineTest, DatedBranchesStandOverTheRulerAndBarsUnderIt)
{
    // The ranges of Design and Build overlap, which forces stacking on both sides of the ruler.
    // Launch has a begin date only and the last child has none, so four children give three groups
    // and two bars.
    KPBranchNode *a = dated(root, QStringLiteral("Design"), day(2026, 3, 2), day(2026, 3, 20));
    KPBranchNode *b = dated(root, QStringLiteral("Build"), day(2026, 3, 4), day(2026, 3, 9));
    dated(root, QStringLiteral("Launch"), day(2026, 4, 1));
    addChild(root, QStringLiteral("Undated"));
    // The context builds and lays out the timeline on its own.
    runLoop();
    KPTimelineCell *cell = context.timelineCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(context.cellsBounds().isEmpty());
    ASSERT_EQ(cell->branchGroupCells().size(), 3u);
    ASSERT_TRUE(cell->bandsCells());
    const auto bars = *cell->bandsCells();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->node(), a);
    EXPECT_EQ(bars[1]->node(), b);
    // Overlapping topics stack upward 8 points apart, bars downward 28 apart.
    const auto groups = cell->branchGroupCells();
    // In y-up coordinates a frame's y() is its low edge and bottom() its high edge. The second
    // topic therefore starts 8 above the first one's bottom().
    EXPECT_EQ(groups[0]->frame().y(), 20);
    EXPECT_EQ(groups[1]->frame().y(), groups[0]->frame().bottom() + 8);
    EXPECT_EQ(bars[0]->frame().y(), -70);
    // One bar step below the first: -70 - 28 = -98.
    EXPECT_EQ(bars[1]->frame().y(), -98);
    // Build lasts only five days, so its bar is held to a minimum width instead of shrinking to
    // its dates.
    EXPECT_GE(bars[1]->frame().width(), 100);
    // A bar starts 2 points right of its begin date's position, after that position is rounded
    // down to a whole point.
    EXPECT_EQ(bars[0]->frame().x(),
        std::floor(cell->originAtBaseSeconds(day(2026, 3, 2).baseSeconds())) + 2);
    // The axis is drawn by one ruler cell per interval, so this must hold whether or not the axis
    // is cut.
    EXPECT_EQ(cell->rulerCells().size(), cell->intervals().size());
    EXPECT_EQ(cell->rulerCells().front()->frame().y(), -32);
    ASSERT_NE(cell->rootBranchCell(), nullptr);
    EXPECT_EQ(cell->rootBranchCell()->node(), root);
}

TEST_F(TimelineTest, TopicsShowNoDatesBesideTheAxisThatDrawsThem)
{
    KPBranchNode *a = dated(root, QStringLiteral("Design"), day(2026, 3, 2), day(2026, 3, 20));
    a->setShowInfoForProperty(true, QStringLiteral("startend"));
    a->setShowInfoForProperty(true, QStringLiteral("priority"));
    // A second context over the same document. The show-info flags sit on the shared branch, so
    // any difference between the two views comes from the kind of layout.
    KPLayoutContext &map = makeContext(KPLayoutContext::MindMap);
    runLoop();
    map.performLayoutIfNeeded();
    // Gives an empty list when the topic or its info cell is missing, so a missing table fails the
    // comparison instead of crashing.
    const auto rows = [a](KPLayoutContext &view) {
        KPBranchCell *topic = view.branchCellForNode(a);
        return topic && topic->taskInfoCell() ? topic->taskInfoCell()->orderList() : QStringList();
    };
    EXPECT_EQ(rows(map), QStringList({ QStringLiteral("startend"), QStringLiteral("priority") }));
    timeline();
    // The branch still asks for "startend"; the timeline leaves that row out and keeps the other
    // one.
    EXPECT_EQ(rows(context), QStringList { QStringLiteral("priority") });
}

// Over the timeline the central topic shows the dates it spans under its
// title; on a map it shows its title alone.
TEST_F(TimelineTest, TheCentralTopicShowsItsDatesUnderItsTitle)
{
    dated(root, QStringLiteral("Design"), day(2026, 3, 2), day(2026, 3, 20));
    // The root gets dates of its own, wider than those of its child, and the expected text is
    // built from the root after these are set.
    root->setBeginDate(day(2026, 3, 1));
    root->setEndDate(day(2026, 4, 30));
    KPLayoutContext &map = makeContext(KPLayoutContext::MindMap);
    runLoop();
    map.performLayoutIfNeeded();
    timeline();
    const auto title = [this](KPLayoutContext &view) {
        KPBranchCell *topic = view.branchCellForNode(root);
        return topic && topic->titleCell() ? topic->titleCell()->text() : QString();
    };
    // The expected text comes from the same function the bars use, so the test does not depend on
    // a particular date format; the next check makes sure that it really holds a range.
    const QString dates = KPTimelineBarCell::datesTextOfBranch(*root);
    ASSERT_TRUE(dates.contains(QStringLiteral(" — ")));
    EXPECT_EQ(title(context), QStringLiteral("Project\n") + dates);
    EXPECT_EQ(title(map), QStringLiteral("Project"));
}

TEST_F(TimelineTest, LongEmptyStretchesAreCutOutOfTheAxis)
{
    dated(root, QStringLiteral("Old"), day(2010, 5, 1));
    dated(root, QStringLiteral("New"), day(2026, 5, 1));
    // The same document is laid out twice, first with one unbroken axis, then with the empty years
    // removed. Only the style changes between the passes.
    for (const bool breaks : { false, true }) {
        style().setDocumentLayoutTimelineShowTimeBreaks(breaks);
        style().setDocumentLayoutTimelineScale(2000);
        KPTimelineCell *cell = timeline();
        const auto &intervals = cell->intervals();
        ASSERT_EQ(intervals.size(), breaks ? 2u : 1u) << breaks;
        EXPECT_EQ(cell->rulerCells().size(), intervals.size());
        EXPECT_EQ(intervals.front().leftX, 100);
        for (size_t i = 0; i < intervals.size(); ++i) {
            // Intervals touch: each one begins where the one before it ends, so a cut leaves no
            // gap on the axis.
            if (i > 0)
                EXPECT_EQ(intervals[i].leftX, intervals[i - 1].rightX);
            // Dates are not placed from an interval's left edge but from an origin 100 points
            // further right. The first interval starts at 100, so its origin is at 200.
            EXPECT_EQ(intervals[i].originX, intervals[i].leftX + 100);
        }
        // Both topics stay at their dates on either side of the cut.
        const auto groups = cell->branchGroupCells();
        // Converting a date to a position has to pick the interval that holds it. Comparing each
        // topic with originAtBaseSeconds() checks that for both sides of the cut.
        for (KPTimelineBranchCell *group : groups)
            EXPECT_FLOAT_EQ(group->frame().x(),
                cell->originAtBaseSeconds(group->branchNode()->beginDate()->baseSeconds()));
        if (breaks) {
            // The cut leaves each side one time step long.
            EXPECT_EQ(intervals[0].endSeconds, day(2010, 5, 2).baseSeconds());
            // The later side starts at the topic's own date, while the earlier side ends one day
            // after its topic: 1 May 2010 gives an end of 2 May.
            EXPECT_EQ(intervals[1].startSeconds, day(2026, 5, 1).baseSeconds());
            // With the years between them removed, the topics come closer together than the scale
            // of 2000.
            EXPECT_LT(groups[1]->frame().x() - groups[0]->frame().x(), 2000);
        }
    }
}

TEST_F(TimelineTest, OneDateIsBracketedByWholeYears)
{
    dated(root, QStringLiteral("Only"), day(2026, 3, 2));
    KPTimelineCell *cell = timeline();
    const auto &dates = cell->dates();
    // The list holds the year before the date, the date itself and the following year. A month of
    // 0 belongs to a date given as a year alone, unlike the 3 passed for March.
    ASSERT_EQ(dates.size(), 3u);
    EXPECT_EQ(dates[0].year(), 2026);
    EXPECT_EQ(dates[0].month(), 0);
    EXPECT_EQ(dates[2].year(), 2027);
    EXPECT_EQ(dates[2].month(), 0);
    // Below 200 the length counts as 200; the inspector is offered 500 and 8000.
    EXPECT_EQ(cell->timelineLength(), 1);
    EXPECT_EQ(cell->timelineLengthMin(), 500);
    EXPECT_EQ(cell->timelineLengthMax(), 8000);
    EXPECT_EQ(cell->intervals().front().rightX, cell->intervals().front().leftX + 300 + 200);
}

TEST_F(TimelineTest, LevelDisplayFocusAndFilterDecideWhatIsCollected)
{
    // A and its child A1 are dated, while B is not but has the dated child B1. This shows that an
    // undated branch gets no group of its own and yet does not hide what lies below it.
    KPBranchNode *a = dated(root, QStringLiteral("A"), day(2026, 1, 5));
    KPBranchNode *a1 = dated(a, QStringLiteral("A1"), day(2026, 2, 5));
    KPBranchNode *b = addChild(root, QStringLiteral("B"));
    KPBranchNode *b1 = dated(b, QStringLiteral("B1"), day(2026, 3, 5));
    // With level display on, one level is collected: of A and B only A has a date, so A stands
    // alone. With it off, the whole tree is walked and A, A1 and B1 appear in tree order.
    const struct
    {
        bool levelDisplay;
        KPBranchNode *focused;
        QString filter;
        QList<KPNode *> shown;
    } cases[] = {
        { false, nullptr, {}, { a, a1, b1 } },
        { true, nullptr, {}, { a } },
        // Focus collects every level below the focused branch.
        { true, a, {}, { a1 } },
        // A branch the filter does not match leaves, its sub-branches stay;
        // a hidden one takes its subtree along.
        { false, nullptr, QStringLiteral("A1"), { a1 } },
        { false, nullptr, QStringLiteral("B1"), { b1 } },
    };
    for (const auto &c : cases) {
        // The document and context are shared by all cases, so every pass sets the level display,
        // the focus and the filter again; nothing may leak from the case before.
        style().setDocumentLayoutTimelineLevelDisplay(c.levelDisplay);
        context.setFocusedBranch(c.focused);
        // Stays null for a case without a filter, and is still passed to setFilter() so that no
        // filter is in force.
        std::shared_ptr<KPFilterNode> filter;
        if (!c.filter.isEmpty()) {
            filter = filterbuilding::group(
                { filterbuilding::condition(KPFilterNode::BranchTextType, c.filter, 3) });
            filter->setName(c.filter);
            // The filter is also added to the document's own set before the context uses it, under
            // the text it looks for as its name.
            document->filterSet()->addFilter(filter);
        }
        context.setFilter(filter);
        QList<KPNode *> shown;
        for (KPTimelineBranchCell *group : timeline()->branchGroupCells())
            shown << group->node();
        // List equality compares the order as well, so this also fixes the order in which groups
        // are collected.
        EXPECT_EQ(shown, c.shown) << c.levelDisplay << " " << (c.focused != nullptr) << " "
                                  << c.filter.toStdString();
    }
}

TEST_F(TimelineTest, SampleRendersToPng)
{
    dated(root, QStringLiteral("Survey"), day(2025, 9, 1), day(2025, 10, 15));
    dated(root, QStringLiteral("Design"), day(2025, 10, 1), day(2025, 12, 20));
    KPBranchNode *build = dated(root, QStringLiteral("Build"), day(2026, 1, 10), day(2026, 4, 30));
    dated(build, QStringLiteral("Alpha"), day(2026, 3, 1));
    dated(root, QStringLiteral("Launch"), day(2029, 6, 1));
    style().setDocumentLayoutTimelineScale(1400);
    // Build is selected, so the picture shows a selected bar too. The grey is sampled on the first
    // bar, Survey, which is not selected.
    context.setSelection(KPSelection::selectionWithNode(build));
    KPTimelineCell *cell = timeline();
    // Taken after the layout, because the bounds depend on where the cells ended up. The same
    // rectangle must go to renderArea() and pixelAt(), or the sampled pixel would be another one.
    const QRectF area = context.cellsBounds();
    ASSERT_FALSE(area.isEmpty());
    const QImage image = renderArea(context, area);
    QDir().mkpath(QStringLiteral("timeline-renders"));
    image.save(QStringLiteral("timeline-renders/sample.png"));
    // The bars' grey shading and the break between 2026 and 2029.
    const auto bars = *cell->bandsCells();
    // The point is given in the bar's own coordinates, 60 in from the left and 3 up.
    EXPECT_EQ(pixelAt(image, area, bars[0], QPointF(60, 3)), QColor(211, 211, 211));
    EXPECT_EQ(cell->intervals().size(), 2u);
}

// A dated topic is filled with its group's grey shading unless its style
// gives the frame a background of its own.
TEST_F(TimelineTest, TopicsTakeTheGroupsShadingUnlessTheirStyleFillsThem)
{
    KPBranchNode *plain = dated(root, QStringLiteral("Survey"), day(2025, 9, 1));
    KPBranchNode *filled = dated(root, QStringLiteral("Design"), day(2026, 3, 1));
    // The fill is stored under two property names, and both are set so that the frame counts as
    // filled by the style.
    filled->setValueForPropertyName(
        QColor(40, 160, 60), QStringLiteral("branch.frame.fill.bgcolor1"));
    filled->setValueForPropertyName(QColor(40, 160, 60), QStringLiteral("branchshape.fillcolor1"));
    timeline();
    const QRectF area = context.cellsBounds();
    const QImage image = renderArea(context, area);
    const auto body = [&](KPBranchNode *branch) {
        KPBranchCell *topic = context.branchCellForNode(branch);
        // ASSERT_NE cannot be used here: it returns without a value, and this lambda returns a
        // colour. The invalid colour returned instead makes the comparison below fail.
        EXPECT_NE(topic, nullptr);
        if (!topic)
            return QColor();
        const QRectF box = topic->bodyFrame();
        // Inside the frame, below the title.
        return pixelAt(image, area, topic, QPointF(box.center().x(), box.top() + 2));
    };
    EXPECT_EQ(body(plain), QColor(211, 211, 211));
    EXPECT_EQ(body(filled), QColor(40, 160, 60));
}

TEST_F(TimelineTest, RulerLabelsFollowTheTimeScale)
{
    // Each case gives the document one time scale and two dates in the matching form: calendar
    // dates for 0 and 3, days for 1, weeks for 2 and geological years for 4. The listed labels
    // must appear among the large ones; others may appear too.
    const struct
    {
        qint32 scaleType;
        QNDateTime first;
        QNDateTime last;
        qint64 length;
        QStringList some;
    } cases[] = {
        // Under a month per 60 points: the first label and a new year get the
        // full pattern, later months of the same year their name alone.
        { 0, day(2025, 9, 1), day(2026, 4, 1), 800,
            { QStringLiteral("Aug 2025"), QStringLiteral("September"), QStringLiteral("2026") } },
        // Years before the common era are marked and grouped; stepping never
        // makes a year 0.
        { 3, QNDateTime::initWithYears(-3), QNDateTime::initWithYears(3), 600,
            { QStringLiteral("1 BC"), QStringLiteral("1 AD") } },
        { 3, QNDateTime::initWithYears(-12000), QNDateTime::initWithYears(-8000), 600,
            { QStringLiteral("12,001 BC") } },
        // Weeks, days and geological years each have their own walk.
        { 2, QNDateTime::initWithWeeks(2, 1), QNDateTime::initWithWeeks(6, 1), 800,
            { QStringLiteral("week 3"), QStringLiteral("week 5") } },
        { 1, QNDateTime::initWithDays(2), QNDateTime::initWithDays(6), 800,
            { QStringLiteral("day 3"), QStringLiteral("day 5") } },
        { 4, QNGeologicalDateTime::initWithYears(-50000),
            QNGeologicalDateTime::initWithYears(-10000), 800,
            { QStringLiteral("-40,001"), QStringLiteral("-20,001") } },
    };
    // The two branches are reused; each case only moves their begin dates, which mark the ends of
    // the axis.
    KPBranchNode *a = addChild(root, QStringLiteral("first"));
    KPBranchNode *b = addChild(root, QStringLiteral("last"));
    for (const auto &c : cases) {
        document->setTimeScaleTypeWithoutCreatingPMEngine(c.scaleType);
        // Without breaks the axis is one interval, so a single ruler cell holds every tick the
        // case has to look at.
        style().setDocumentLayoutTimelineShowTimeBreaks(false);
        style().setDocumentLayoutTimelineScale(c.length);
        a->setBeginDate(c.first);
        b->setBeginDate(c.last);
        KPTimelineCell *cell = timeline();
        ASSERT_EQ(cell->rulerCells().size(), 1u);
        const auto ticks = cell->rulerCells().front()->ticks();
        QStringList labels;
        // Far left of any real position, so the first tick and the first label pass their
        // comparisons.
        float previousEnd = -1e9f;
        float previousX = -1e9f;
        for (const auto &tick : ticks) {
            EXPECT_GE(tick.x, previousX);
            previousX = tick.x;
            // Ticks without a label, and small labels below level 1, are left out of both the list
            // and the overlap check.
            if (!tick.label || tick.level < 1)
                continue;
            labels << *tick.label;
            // Large labels never overlap: each starts right of the last one's end.
            EXPECT_GT(tick.x - (tick.labelEnd - tick.x), previousEnd) << tick.label->toStdString();
            previousEnd = tick.labelEnd;
        }
        for (const QString &label : c.some)
            EXPECT_TRUE(labels.contains(label))
                << label.toStdString() << " in " << labels.join('|').toStdString();
    }
}

TEST_F(TimelineTest, BarClicksSelectTheBranch)
{
    KPBranchNode *a = dated(root, QStringLiteral("A"), day(2026, 3, 2), day(2026, 3, 20));
    KPBranchNode *b = dated(root, QStringLiteral("B"), day(2026, 3, 4), day(2026, 3, 9));
    KPTimelineCell *cell = timeline();
    const auto bars = *cell->bandsCells();
    context.setSelection(KPSelection::selectionWithNode(a));
    // The cases are steps of one sequence and their order matters. From A selected, Shift adds B,
    // Shift again takes B out, Control and Alt are not handled and change nothing, and a plain
    // click replaces A with B.
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        bool handled;
        QList<KPNode *> selected;
    } cases[] = {
        { Qt::ShiftModifier, true, { a, b } },
        { Qt::ShiftModifier, true, { a } },
        { Qt::ControlModifier, false, { a } },
        { Qt::AltModifier, false, { a } },
        { Qt::NoModifier, true, { b } },
    };
    for (const auto &c : cases) {
        KPMouseEvent event;
        event.modifiers = c.modifiers;
        // The click goes straight to B's bar, so no position is needed and no hit testing takes
        // part.
        EXPECT_EQ(bars[1]->trackMouse(event), c.handled) << c.modifiers;
        QList<KPNode *> selected;
        for (const auto &node : context.selection()->nodes())
            selected << node.get();
        EXPECT_EQ(selected, c.selected) << c.modifiers;
    }
    // The bar's texts, made on its first draw, make its tooltip.
    EXPECT_FALSE(bars[1]->tooltipText());
    bars[1]->makeTexts();
    ASSERT_TRUE(bars[1]->tooltipText());
    EXPECT_TRUE(bars[1]->tooltipText()->startsWith(QStringLiteral("B (")));
    EXPECT_TRUE(bars[1]->datesText()->contains(QStringLiteral(" — ")));
}

// A pause over a bar shows its tooltip only while its view shows the bar:
// never drawn, or scrolled out of view, it shows nothing.
TEST_F(TimelineTest, ABarsTooltipShowsOnlyWhileTheBarIsInView)
{
    // Stands in for a scrolled view: the test moves the visible rectangle by assigning to it. No
    // transform is given.
    class ScrolledView : public KPDocumentViewing, public QNBroadcastObserver
    {
    public:
        std::optional<QTransform> documentViewTransform() const override { return std::nullopt; }
        std::optional<QRectF> documentVisibleRect() const override { return visible; }
        QRectF visible;
    } view;
    KPLayoutContext &shown = makeContext(KPLayoutContext::Timeline, &view);
    dated(root, QStringLiteral("A"), day(2026, 3, 2), day(2026, 3, 20));
    shown.postReloadBranches();
    shown.performLayoutIfNeeded();
    KPTimelineCell *cell = shown.timelineCell();
    ASSERT_NE(cell, nullptr);
    cell->performLayoutIfNeeded();
    KPTimelineBarCell *bar = (*cell->bandsCells()).front();
    QStringList shownTexts;
    // The presenter is set for the whole class, not for one bar, and this one refers to a local
    // list. It has to be cleared before the test returns, or a later tooltip would write to a list
    // that is gone.
    KPTimelineBarCell::setTooltipPresenter(
        [&](const QString &text, QPointF, KPLayoutContext *) { shownTexts << text; });
    const QRectF barInView = shown.convertRectFromCell(bar->bounds(), bar);
    view.visible = barInView.adjusted(-50, -50, 50, 50);
    bar->showTooltip(barInView.center());
    EXPECT_TRUE(shownTexts.isEmpty()) << "never drawn";
    bar->makeTexts();
    bar->showTooltip(barInView.center());
    ASSERT_EQ(shownTexts.size(), 1);
    EXPECT_TRUE(shownTexts.first().startsWith(QStringLiteral("A (")));
    // Moves the visible rectangle past the bar's right edge by 10 points, so the two no longer
    // meet. The texts have been made by now, so only visibility can hold the tooltip back.
    view.visible = barInView.translated(barInView.width() + 10, 0);
    bar->showTooltip(barInView.center());
    EXPECT_EQ(shownTexts.size(), 1) << "scrolled out of view";
    KPTimelineBarCell::setTooltipPresenter({});
    // The view goes before the fixture's contexts do.
    shown.invalidate();
}

// A selected group's diamond and a selected bar's lines and band take the
// highlight while the view has the keys, the secondary selection colour and
// the page's shade without them; the group arrows take the timeline's own
// line colour, whatever a group's style says.
TEST_F(TimelineTest, SelectionColoursFollowTheKeyFocus)
{
    // A view whose key focus the test can switch. It reports no visible rectangle.
    class FocusedView : public KPDocumentViewing, public QNBroadcastObserver
    {
    public:
        std::optional<QTransform> documentViewTransform() const override { return std::nullopt; }
        std::optional<QRectF> documentVisibleRect() const override { return std::nullopt; }
        bool isFirstResponderOfKeyWindow() const override { return focused; }
        bool focused = false;
    } view;
    KPLayoutContext &shown = makeContext(KPLayoutContext::Timeline, &view);
    KPBranchNode *a = dated(root, QStringLiteral("A"), day(2026, 3, 2), day(2026, 3, 20));
    // A strong red that the timeline must not use for the group's stem; it is looked for while
    // drawing below.
    a->setValueForPropertyName(QColor(200, 30, 30), QStringLiteral("branch.line.color"));
    shown.setSelection(KPSelection::selectionWithNode(a));
    shown.postReloadBranches();
    shown.performLayoutIfNeeded();
    KPTimelineCell *cell = shown.timelineCell();
    ASSERT_NE(cell, nullptr);
    cell->performLayoutIfNeeded();
    ASSERT_EQ(cell->branchGroupCells().size(), 1u);
    // The stem runs along the group's left edge, so half a point in lies within its line.
    const double x = cell->branchGroupCells().front()->frame().left() + 0.5;
    // The bar's line stands at the begin date itself, left of the bar, which starts about 2 points
    // further on.
    const double lineX = cell->originAtBaseSeconds(a->beginDate()->baseSeconds()) + 0.75;
    // Sums the differences of the three channels and asks for less than the limit. The default of
    // 40 forgives blending at edges; the filled diamond is held to 6.
    const auto near = [](const QColor &one, const QColor &other, int by = 40) {
        return std::abs(one.red() - other.red()) + std::abs(one.green() - other.green())
            + std::abs(one.blue() - other.blue())
            < by;
    };
    const QColor highlight = KPSelectionCell::alternateSelectedControlColor();
    const QColor secondary = KPSelectionCell::secondarySelectedControlColor();
    // If the platform gave both the same colour, the two passes could not be told apart.
    ASSERT_NE(highlight, secondary);
    // Only the view's answer changes between the passes, and the test asks for no new layout, so
    // the colours have to be chosen when drawing.
    for (const bool focused : { true, false }) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        view.focused = focused;
        const QRectF area = shown.cellsBounds();
        const QImage image = renderArea(shown, area);
        // The diamond on the ruler's top edge, filled.
        EXPECT_TRUE(
            near(pixelAt(image, area, cell, QPointF(x, -0.5)), focused ? highlight : secondary, 6));
        // The group's stem above it, in the timeline's line colour.
        EXPECT_FALSE(near(pixelAt(image, area, cell, QPointF(x, 10)), QColor(200, 30, 30)));
        // The bar's line between the bar and the ruler.
        EXPECT_EQ(near(pixelAt(image, area, cell, QPointF(lineX, -40)), highlight), focused);
    }
    // The view goes before the fixture's contexts do.
    shown.invalidate();
}

} // namespace
