/*
 * Checks compact packing from its number type up to whole maps. The first tests write, read and
 * compare QNRangedValue objects, which hold a float for each stretch of integer offsets; a packed
 * subtree describes its outline with them. The later tests lay out a small map with packing on and
 * compare topic frames, outlines and cells once runLoop has carried out the layout.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPCompactLayout.h"
#include "layout/QNRangedValue.h"
#include "platform/Assertion.h"
#include "styles/PMDocumentStyle.h"

#include <QPainterPath>

namespace {

// A record lists start, end and value, while setValue takes value, offset and length: { 10, 20, 5
// } becomes setValue(5, 10, 10).
QNRangedValue ranged(std::initializer_list<QNRangedValue::Record> records)
{
    QNRangedValue value;
    for (const auto &record : records)
        value.setValue(record.value, record.start, record.end - record.start);
    return value;
}

TEST(RangedValueTest, WritesSplitTrimAndReplaceRanges)
{
    const struct
    {
        const char *name;
        QNRangedValue start;
        float value;
        int offset, length;
        // With 1 the new value wins where it is greater, with 0 where it is smaller. Writing 3
        // over 0 to 40 with 1 keeps the 5, replaces the 1 and fills both gaps.
        int whenGreater; // -1: plain setValue
        // Reads as the count, [first offset, end], (lowest, highest value), then start, end and
        // value of each range. Neighbours with equal values stay separate, as 10 20 3 and 20 30 3
        // do in the third case.
        const char *expected;
    } cases[] = {
        { "min inside splits in three", ranged({ { 0, 100, 10 } }), 4, 20, 10, 0,
            "3 [0 100] (4 10) | 0 20 10 | 20 30 4 | 30 100 10" },
        { "max below present keeps it", ranged({ { 0, 100, 10 } }), 4, 20, 10, 1,
            "1 [0 100] (10 10) | 0 100 10" },
        { "whenGreater fills only the gaps and the losers", ranged({ { 0, 10, 5 }, { 20, 30, 1 } }),
            3, 0, 40, 1, "4 [0 40] (3 5) | 0 10 5 | 10 20 3 | 20 30 3 | 30 40 3" },
        { "zero length changes nothing", ranged({ { 0, 10, 5 } }), 1, 3, 0, 0,
            "1 [0 10] (5 5) | 0 10 5" },
        { "plain write over several removes them",
            ranged({ { 0, 10, 5 }, { 10, 20, 9 }, { 20, 30, 7 } }), 1, 5, 20, -1,
            "3 [0 30] (1 7) | 0 5 5 | 5 25 1 | 25 30 7" },
        { "same start, shorter new range", ranged({ { 0, 10, 5 } }), 2, 0, 4, -1,
            "2 [0 10] (2 5) | 0 4 2 | 4 10 5" },
        { "exact replacement recomputes the extremes", ranged({ { 0, 10, 50 }, { 10, 20, 1 } }), 7,
            0, 10, -1, "2 [0 20] (1 7) | 0 10 7 | 10 20 1" },
    };
    for (const auto &test : cases) {
        QNRangedValue value = test.start;
        if (test.whenGreater < 0)
            value.setValue(test.value, test.offset, test.length);
        else
            value.setValue(test.value, test.offset, test.length, test.whenGreater != 0);
        EXPECT_EQ(value.description().toStdString(), test.expected) << test.name;
    }
    QNRangedValue empty;
    // A zero length throws in the plain form, whereas the comparing form in the table leaves the
    // ranges as they are.
    EXPECT_THROW(empty.setValue(1, 0, 0), platform::InternalInconsistency);
}

TEST(RangedValueTest, ReadsValuesGapsAndExtremes)
{
    QNRangedValue value = ranged({ { 10, 20, 5 }, { 30, 40, -2 } });
    float v = 0;
    int length = 99;
    // The length tells how far the value still holds: offset 12 in 10 to 20 leaves 8. In a gap the
    // call fails but still gives the distance to the next range, 30 - 25 = 5.
    EXPECT_TRUE(value.getValue(&v, 12, &length));
    EXPECT_EQ(v, 5);
    EXPECT_EQ(length, 8);
    EXPECT_FALSE(value.getValue(&v, 25, &length));
    EXPECT_EQ(length, 5);
    length = 99;
    // Ends are exclusive, so offset 40 already lies outside the range from 30 to 40.
    EXPECT_FALSE(value.getValue(&v, 40, &length));
    EXPECT_EQ(length, 99) << "past the last range the length stays as given";

    EXPECT_TRUE(value.getMaxValue(&v, 10, 40));
    EXPECT_EQ(v, 5);
    // The arguments are offset and length: 15 to 35 reaches into the range at 30, so -2 counts.
    // The span 25 to 35 below reaches it too, yet fails because nothing lies at 25.
    EXPECT_TRUE(value.getMinValue(&v, 15, 20));
    EXPECT_EQ(v, -2);
    EXPECT_FALSE(value.getMinValue(&v, 25, 10)) << "the range starts in a gap";

    EXPECT_EQ(value.minOffset(), 10);
    EXPECT_EQ(value.maxOffset(), 40);
    // Raises the values and leaves the offsets alone: -2 and 5 become 1 and 8.
    value.increment(3);
    EXPECT_EQ(value.minValue(), 1);
    EXPECT_EQ(value.maxValue(), 8);

    QNRangedValue moved;
    // Adds 100 to the offsets and 1 to the values, so 10 to 20 with value 8 arrives as 110 to 120
    // with value 9.
    moved.setMaxValues(value, 100, 1);
    EXPECT_EQ(moved.description().toStdString(), "2 [110 140] (2 9) | 110 120 9 | 130 140 2");

    value.clean();
    // An emptied object reports zero extremes, which a stored 0 could also give; the count tells
    // the two apart.
    EXPECT_EQ(value.valuesCount(), 0);
    EXPECT_EQ(value.minValue(), 0);
    EXPECT_EQ(value.maxValue(), 0);
    EXPECT_EQ(value.minOffset(), 0);
    EXPECT_EQ(value.maxOffset(), 0);
}

TEST(RangedValueTest, DistanceBetweenOutlines)
{
    const QNRangedValue flat = ranged({ { 0, 100, 10 } });
    const QNRangedValue flatHigh = ranged({ { 50, 150, 30 } });
    // A step down on the right of the upper outline, a bump up on the left of
    // the lower one: the lower may rise until the bump meets the step.
    const QNRangedValue above = ranged({ { 0, 50, 20 }, { 50, 100, 0 } });
    const QNRangedValue below = ranged({ { 0, 40, 30 }, { 40, 100, 10 } });
    // Where offsets are shared, the results fit the smallest (above - below) less (lowest above -
    // highest below). In "shared stretch" the differences are -10, 10 and -10, which gives -10 -
    // (0 - 30) = 20. With nothing shared, the two value spans add up: 20 + 20 = 40.
    const struct
    {
        const char *name;
        const QNRangedValue &below;
        int shift;
        const QNRangedValue &above;
        float expected;
    } cases[] = {
        { "flat outlines never slide", flat, 0, flatHigh, 0 },
        { "nothing shared: both ranges", above, 500, below, 40 },
        { "shared stretch", below, 0, above, 20 },
        { "the bump under the low part leaves no room", below, 60, above, 0 },
        { "the bump moved out from under the outline", below, -40, above, 20 },
    };
    for (const auto &test : cases)
        EXPECT_EQ(calcDist(test.below, test.shift, test.above), test.expected) << test.name;
    EXPECT_EQ(calcDist(QNRangedValue(), 0, above), 0);
    EXPECT_THROW(below.calcNonOverlappingDistanceWithValuesAbove(nullptr, 0),
        platform::InternalInconsistency);
}

// Compact packing of a right-hand list whose first child is deep and narrow
// and whose second child is wide and flat.
class CompactPackingTest : public LayoutDocumentTest
{
protected:
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPBranchNode *main = addChild(root, QStringLiteral("main"));
    KPBranchNode *first = addChild(main, QStringLiteral("1"));
    KPBranchNode *second = addChild(main, QStringLiteral("2"));
    KPBranchNode *third = addChild(main, QStringLiteral("3"));

    void SetUp() override
    {
        // The first child carries a tall subtree reaching far to the right;
        // the second, short one can slide up under the first topic, beside
        // the first's grandchildren.
        KPBranchNode *deep = addChild(first, QStringLiteral("x"));
        for (int i = 0; i < 4; ++i)
            addChild(deep, QStringLiteral("leaf %1").arg(i));
    }
    // Maps to canvas coordinates, because bounds are local to each cell and could not be compared
    // between topics. The cells must have been laid out first.
    QRectF canvasFrame(KPLayoutContext &context, KPBranchNode *branch)
    {
        KPBranchCell *cell = context.branchCellForNode(branch);
        return cell->transLocalToCanvas().mapRect(cell->bounds());
    }
};

TEST_F(CompactPackingTest, PackedSiblingsComeCloserWithoutOverlapping)
{
    KPLayoutContext &loose = makeContext(KPLayoutContext::LeftRight);
    runLoop();
    const double looseGap = canvasFrame(loose, first).top() - canvasFrame(loose, second).top();

    // Shows the same document as the loose context, so the packing flag is what makes the two gaps
    // differ.
    KPLayoutContext &compact = makeContext(KPLayoutContext::LeftRight);
    compact.setCompactLayout(true);
    runLoop();
    ASSERT_TRUE(compact.isCompactLayout());
    auto *mainCell = compact.branchGroupCellForNode(main);
    ASSERT_TRUE(mainCell->isCompactLayout());
    EXPECT_FALSE(compact.branchGroupCellForNode(root)->isCompactLayout()) << "roots never pack";
    const double compactGap
        = canvasFrame(compact, first).top() - canvasFrame(compact, second).top();
    EXPECT_LT(compactGap, looseGap);

    // No two topics of the packed map overlap.
    const QList<KPBranchNode *> all = document->allBranches();
    for (KPBranchNode *a : all)
        for (KPBranchNode *b : all)
            if (a != b)
                EXPECT_FALSE(canvasFrame(compact, a).intersects(canvasFrame(compact, b)))
                    << a->title().toStdString() << " / " << b->title().toStdString();

    // The outline encloses every topic of the subtree.
    const KPCompactLayout *outline = mainCell->compactLayout();
    float x = 0;
    KPBranchCell *leafCell
        = compact.branchCellForNode(first->branches().first()->branches().last().get());
    // The outline is read in the main cell's own coordinates, so the leaf's frame is converted to
    // them first.
    const QRectF leaf = mainCell->convertRectFromCell(leafCell->bounds(), leafCell);
    // Right-hand values are x positions indexed by y. The assertion matters because a lookup
    // starting in a gap fails and would leave x without a result to compare.
    ASSERT_TRUE(outline->rightValues().getMaxValue(&x, int(leaf.y()), int(leaf.height())));
    EXPECT_GE(x, leaf.right());
    QPainterPath lines;
    outline->drawLinesToPath(lines);
    EXPECT_FALSE(lines.isEmpty());
}

TEST_F(CompactPackingTest, SwitchingPackingOffDropsTheOutlines)
{
    KPLayoutContext &context = makeContext(KPLayoutContext::TopDown);
    context.setCompactLayout(true);
    runLoop();
    EXPECT_TRUE(context.branchGroupCellForNode(first)->isCompactLayout());
    // The cells are checked after another runLoop, as the switch takes effect there.
    context.setCompactLayout(false);
    runLoop();
    EXPECT_FALSE(context.branchGroupCellForNode(first)->isCompactLayout());
}

TEST_F(CompactPackingTest, AnEditRelaysOutThePathNotTheMap)
{
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    context.setCompactLayout(true);
    runLoop();
    KPBranchGroupCell *untouched = context.branchGroupCellForNode(third);
    // The edited topic lies under the first child, so its path to the root passes through main but
    // not through the third child, whose cell must stay unflagged.
    first->branches().first()->setTitle(QStringLiteral("a longer title"));
    EXPECT_FALSE(untouched->needsLayout());
    EXPECT_TRUE(context.branchGroupCellForNode(main)->needsLayout());
    runLoop();
    EXPECT_EQ(context.branchGroupCellForNode(third), untouched) << "no reload of the map";
}

} // namespace
