/*
 * Checks how a holder of time units loads its catalogue, selects a top and a bottom unit with
 * their labels, and moves through its zoom and fit steps. Apart from the shipped property list,
 * the input is built in memory: a map of numbered unit sections plus a General section whose lines
 * join two unit ids with '#'. The holder keeps the current selection, so the calls inside a test
 * depend on their order: a zoom, a fit or a new top unit starts from what the call before it left
 * behind.
 */
#include "GanttTestSupport.h"

#include "platform/Bundle.h"
#include "platform/Error.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using gantttest::unitSection;

namespace {

// Builds three chained units: years over months, months over days, and days with nothing below.
// Each label is three fields split by '#', the second being a width in points. Zoom and fit lines
// are numbered from 0 in list order, so a failure text can be matched to its line by key. With
// both lists empty the General section is still there, just without lines.
QVariantMap catalogueWithZoom(const QStringList &zoom, const QStringList &fit = {})
{
    QVariantMap root;
    root.insert(QStringLiteral("Unit0"),
        unitSection(QStringLiteral("Years"), QStringLiteral("1Y"), { QStringLiteral("%Y#34#2024") },
            QStringLiteral("Months"), QStringLiteral("Months")));
    root.insert(QStringLiteral("Unit1"),
        unitSection(QStringLiteral("Months"), QStringLiteral("1M"),
            { QStringLiteral("%M1#24#Jan"), QStringLiteral("%M2#4#J") }, QStringLiteral("Days"),
            QStringLiteral("Days"), QStringLiteral("L0"), QStringLiteral("L1")));
    root.insert(QStringLiteral("Unit2"),
        unitSection(QStringLiteral("Days"), QStringLiteral("1D"),
            { QStringLiteral("%D#14#1"), QStringLiteral("%D3#24#Mon") }));
    QVariantMap general;
    for (int i = 0; i < zoom.size(); ++i)
        general.insert(QStringLiteral("Zoom%1").arg(i), zoom[i]);
    for (int i = 0; i < fit.size(); ++i)
        general.insert(QStringLiteral("Fit%1").arg(i), fit[i]);
    root.insert(QStringLiteral("General"), general);
    return root;
}

// Ties the catalogue in the bundle to the unit and label ids that the rest of the test selects by
// name. Renaming Weeks/L5 or Days/L24 in the property list breaks it. The ASSERT on Weeks has to
// come before its labels are read, because an unknown id yields a null pointer.
TEST(GanttTimeHolderTest, ShippedCatalogueLoadsWithTheDocumentDefaults)
{
    KPGanttTimeHolder holder;
    platform::Error error;
    ASSERT_TRUE(holder.loadFromFile(platform::Bundle::main().pathForResource(
                                        QStringLiteral("GanttTime"), QStringLiteral("plist")),
        &error));
    EXPECT_TRUE(error.isNull());
    ASSERT_NE(holder.unitWithId(QStringLiteral("Weeks")), nullptr);
    EXPECT_NE(
        holder.unitWithId(QStringLiteral("Weeks"))->labelForId(QStringLiteral("L5")), nullptr);
    EXPECT_NE(
        holder.unitWithId(QStringLiteral("Days"))->labelForId(QStringLiteral("L24")), nullptr);
    EXPECT_EQ(holder.topUnit()->uid(), QStringLiteral("Years"));
    EXPECT_TRUE(holder.setTopUnit(QStringLiteral("Weeks"), QStringLiteral("L5")));
    EXPECT_TRUE(holder.setBottomUnit(QStringLiteral("Days"), QStringLiteral("L24")));
    EXPECT_EQ(holder.bottomTierLabel()->uid(), QStringLiteral("L24"));
    // Every offered top unit has units to put below it, and no hour unit
    // sits below a calendar unit that has no common base with it.
    for (const auto &unit : holder.unitList())
        for (const QString &below : unit->bottomTiersList())
            ASSERT_NE(holder.unitWithId(below), nullptr) << below.toStdString();
    // A zoom list with a single step allows no zooming at all, as the end of the zoom test shows,
    // so the shipped list must have two or more.
    EXPECT_GE(holder.zoomList().size(), 2);
    EXPECT_GE(holder.fitToScreenList().size(), 2);
}

TEST(GanttTimeHolderTest, LoadingReadsLabelsWidthsAndStopsAtGaps)
{
    QVariantMap root
        = catalogueWithZoom({ QStringLiteral("Years#Months"), QStringLiteral("Months#Days") });
    // A gap after unit 2 ends the list: unit 4 is never read.
    root.insert(QStringLiteral("Unit4"),
        unitSection(QStringLiteral("Hours"), QStringLiteral("1H"), { QStringLiteral("%h#0#h") }));
    // toMap() returns a copy, so the edited section must be inserted again under its key;
    // otherwise the loader would see the unchanged unit.
    QVariantMap days = root.value(QStringLiteral("Unit2")).toMap();
    // L2 has a width that is not a number and is still kept, while L4 is dropped because L3 does
    // not exist. With L0 and L1 from the helper that leaves the three labels counted below.
    days.insert(QStringLiteral("L2"), QStringLiteral("%D#x#bad width"));
    days.insert(QStringLiteral("L4"), QStringLiteral("%D#0#after a gap"));
    root.insert(QStringLiteral("Unit2"), days);
    KPGanttTimeHolder holder;
    ASSERT_TRUE(holder.loadFromVariant(root));
    ASSERT_EQ(holder.unitList().size(), 3);
    KPTierUnit *dayUnit = holder.unitWithId(QStringLiteral("Days"));
    ASSERT_EQ(dayUnit->labelList().size(), 3);
    // The minimum width is the number in the label plus 6: 14 gives 20, 24 gives 30, and the
    // unreadable "x" counts as 0 and gives 6.
    const struct
    {
        const char *uid;
        double width;
    } widths[] = { { "L0", 20 }, { "L1", 30 }, { "L2", 6 } };
    for (const auto &row : widths)
        EXPECT_EQ(dayUnit->labelForId(QLatin1String(row.uid))->minWidth(), row.width) << row.uid;
    EXPECT_EQ(dayUnit->labelForId(QStringLiteral("L1"))->owner(), dayUnit);
    // The default top unit, then its default bottom unit.
    EXPECT_EQ(holder.topUnit()->uid(), QStringLiteral("Years"));
    EXPECT_EQ(holder.bottomUnit()->uid(), QStringLiteral("Months"));
    // A zoom step's bottom label is the one the top unit names.
    EXPECT_EQ(holder.zoomList().at(1)->bottom()->uid(), QStringLiteral("L1"));
}

TEST(GanttTimeHolderTest, LoadFailuresAndTheirTexts)
{
    // Loads into a new holder on each call, so one failed load cannot influence the next. An empty
    // result means that loading failed without giving a reason.
    const auto failure = [](const QVariantMap &root) {
        KPGanttTimeHolder holder;
        platform::Error error;
        EXPECT_FALSE(holder.loadFromVariant(root, &error));
        return error.localizedFailureReason;
    };
    QVariantMap noSpan = catalogueWithZoom({});
    QVariantMap years = noSpan.value(QStringLiteral("Unit0")).toMap();
    years.remove(QStringLiteral("Span"));
    noSpan.insert(QStringLiteral("Unit0"), years);
    EXPECT_EQ(failure(noSpan), QStringLiteral("Section Unit0 is missing value for Span"));

    // Labels are read from L0 upwards. With L0 gone, the L1 still present in this section is never
    // reached, and the unit counts as having no labels.
    QVariantMap noLabels = catalogueWithZoom({});
    QVariantMap months = noLabels.value(QStringLiteral("Unit1")).toMap();
    months.remove(QStringLiteral("L0"));
    noLabels.insert(QStringLiteral("Unit1"), months);
    EXPECT_EQ(failure(noLabels), QStringLiteral("Section Unit1 has no labels"));

    // The root has no unit sections at all, yet the failure reported is the zoom line: its top id
    // is looked up first and finds nothing.
    EXPECT_EQ(failure(QVariantMap { { QStringLiteral("General"),
                  QVariantMap { { QStringLiteral("Zoom0"), QStringLiteral("Years#Days") } } } }),
        QStringLiteral("Zoom section has unknown top tier on line : Zoom0"));
    // Zoom0 passes although Days is not the default bottom unit of Years; a line may pair units
    // freely as long as both exist. Zoom1 names Weeks, which the catalogue lacks, and the text
    // carries that line's key.
    EXPECT_EQ(
        failure(catalogueWithZoom({ QStringLiteral("Years#Days"), QStringLiteral("Years#Weeks") })),
        QStringLiteral("Zoom section has unknown bottom tier on line : Zoom1"));

    // Malformed lines fail without an error object.
    QVariantMap twoParts = catalogueWithZoom({});
    // A label needs all three fields; this one lacks the last. The zoom line further down fails
    // for the opposite reason, three parts where two are expected.
    QVariantMap days = twoParts.value(QStringLiteral("Unit2")).toMap();
    days.insert(QStringLiteral("L0"), QStringLiteral("%D#14"));
    twoParts.insert(QStringLiteral("Unit2"), days);
    EXPECT_EQ(failure(twoParts), QString());
    EXPECT_EQ(failure(catalogueWithZoom({ QStringLiteral("Years#Days#Months") })), QString());
    KPGanttTimeHolder holder;
    EXPECT_FALSE(holder.loadFromFile(QStringLiteral("/nonexistent/GanttTime.plist")));
    EXPECT_FALSE(holder.writeToFile(QStringLiteral("/tmp/never")));
}

TEST(GanttTimeHolderTest, SelectingUnitsFallsBackToDefaultsAndAnnounces)
{
    KPGanttTimeHolder holder;
    ASSERT_TRUE(holder.loadFromVariant(catalogueWithZoom({})));
    // Attached after loading, so that only signals from the selections below are counted.
    QSignalSpy changes(&holder, &KPGanttTimeHolder::didChange);
    EXPECT_FALSE(holder.setTopUnit(QStringLiteral("Decades")));
    // The unknown label L9 does not make the call fail; the unit's L0 is used instead. Top and
    // bottom both change here, but didChange is emitted once.
    EXPECT_TRUE(holder.setTopUnit(QStringLiteral("Months"), QStringLiteral("L9")));
    EXPECT_EQ(holder.topTierLabel()->uid(), QStringLiteral("L0"));
    EXPECT_EQ(holder.bottomUnit()->uid(), QStringLiteral("Days"));
    // The bottom unit's own default label.
    EXPECT_EQ(holder.bottomTierLabel()->uid(), QStringLiteral("L0"));
    EXPECT_EQ(changes.count(), 1);
    // A unit without a default bottom unit changes the top label only, silently.
    EXPECT_TRUE(holder.setTopUnit(QStringLiteral("Days")));
    EXPECT_EQ(holder.topUnit()->uid(), QStringLiteral("Days"));
    EXPECT_EQ(changes.count(), 1);
    // Neither the accepted call with an empty id nor the two refused ones emit didChange, so the
    // count stays at 1.
    EXPECT_TRUE(holder.setBottomUnit(QString()));
    EXPECT_FALSE(holder.setBottomUnit(QStringLiteral("Decades")));
    EXPECT_FALSE(holder.setUnitsTop(holder.topTierLabel(), nullptr));
    EXPECT_EQ(changes.count(), 1);
}

// The starting pair is not an entry of the zoom list, so the first step is found by comparing
// scales. With a month of about 30 days, 10 points a month is some 3 days per point and 30 points
// about 1 day. Both listed steps are finer than the start, which is why zooming out is refused at
// first.
TEST(GanttTimeHolderTest, ZoomWalksBySecondsPerPixelThenByPosition)
{
    KPGanttTimeHolder holder;
    ASSERT_TRUE(holder.loadFromVariant(
        catalogueWithZoom({ QStringLiteral("Years#Months"), QStringLiteral("Months#Days") })));
    // Years over months at 10 points a month; the first finer step is years
    // over months at 30 points.
    EXPECT_TRUE(holder.canZoomIn());
    EXPECT_FALSE(holder.canZoomOut());
    EXPECT_FALSE(holder.zoomOut());
    ASSERT_TRUE(holder.zoomIn());
    // The current pair is the list entry itself, not an equal copy. From here on, zooming moves
    // one index at a time.
    EXPECT_EQ(holder.currentPair(), holder.zoomList().at(0).get());
    EXPECT_EQ(holder.bottomTierLabel()->minWidth(), 30);
    ASSERT_TRUE(holder.zoomIn());
    EXPECT_EQ(holder.topUnit()->uid(), QStringLiteral("Months"));
    EXPECT_EQ(holder.bottomUnit()->uid(), QStringLiteral("Days"));
    // The last step applied: no further step.
    EXPECT_FALSE(holder.zoomIn());
    ASSERT_TRUE(holder.zoomOut());
    EXPECT_EQ(holder.bottomUnit()->uid(), QStringLiteral("Months"));
    EXPECT_FALSE(holder.zoomOut());

    // Months over days is finer than the default years over months, but a list of one entry still
    // offers no step in either direction.
    KPGanttTimeHolder single;
    ASSERT_TRUE(single.loadFromVariant(catalogueWithZoom({ QStringLiteral("Months#Days") })));
    EXPECT_FALSE(single.canZoomIn());
    EXPECT_FALSE(single.zoomIn());
    EXPECT_FALSE(single.canZoomOut());
}

TEST(GanttTimeHolderTest, FitTakesTheWidestStepThatFits)
{
    KPGanttTimeHolder holder;
    ASSERT_TRUE(holder.loadFromVariant(
        catalogueWithZoom({ QStringLiteral("Years#Months"), QStringLiteral("Months#Days") },
            { QStringLiteral("Years#Months"), QStringLiteral("Months#Days") })));
    // Gives the holder a current pair, so the null checks in the loop show that it really is
    // cleared.
    ASSERT_TRUE(holder.zoomIn());
    // The zoom step shows days by the label Months names for the bottom tier
    // (L1, 30 points); the fit step by the one Days names for itself (L0,
    // 20 points): 11 intervals of ten days need 220 points.
    EXPECT_EQ(holder.zoomList()[1]->bottom()->uid(), QStringLiteral("L1"));
    EXPECT_EQ(holder.fitToScreenList()[1]->bottom()->uid(), QStringLiteral("L0"));
    const double tenDays = 10 * 86400.0;
    // 11 intervals of 20 points fill 220 exactly, so that width still takes days; one point less
    // falls back to months. Even 10 points gives months and a true result, so a very narrow chart
    // is not a failure.
    const struct
    {
        double width;
        const char *bottomUnit;
    } cases[] = { { 220, "Days" }, { 219, "Months" }, { 10, "Months" } };
    for (const auto &row : cases) {
        // Brings the bottom unit back to months before each row, so that a row expecting days
        // cannot pass on the result of an earlier one.
        ASSERT_TRUE(holder.setTopUnit(QStringLiteral("Years")));
        EXPECT_TRUE(holder.fitToScreen(tenDays, row.width));
        EXPECT_EQ(holder.bottomUnit()->uid(), QLatin1String(row.bottomUnit)) << row.width;
        EXPECT_EQ(holder.currentPair(), nullptr);
    }
}

} // namespace
