/*
 * Pins the fixed tables that tie a layout tag to its name, subtype, style part and type, and the
 * lookups that run the other way. Tags are sparse integers, and several can share a name or a
 * type, so going from tag to name and back can lose detail. The tests also fix the answers for
 * unknown input, which differ by function: a null string, -1, an empty list or, for time scales,
 * 0.
 */
#include "model/KPDocumentLayout.h"

#include <gtest/gtest.h>

namespace {

// Expected answers for one tag. A null subtype means the lookup must leave the caller's string
// alone; a null style means the tag has no style part.
struct TagRow
{
    qint32 tag;
    const char *name;
    const char *subtype;
    const char *style;
    qint32 type;
};

} // namespace

TEST(DocumentLayout, EveryTagHasItsNameSubtypeStylePartAndType)
{
    const TagRow rows[] = {
        { 0, "mindmap", nullptr, "mindmap.styles", 0 },
        { 1, "topdown", nullptr, "topdown.styles", 0 },
        { 2, "right", nullptr, "right.styles", 0 },
        { 4, "timeline", nullptr, "timeline.styles", 3 },
        { 5, "topdown1", nullptr, "topdown1.styles", 0 },
        { 6, "left", nullptr, "left.styles", 0 },
        { 8, "timeline1", nullptr, "timeline1.styles", 3 },
        { 9, "timeline2", nullptr, "timeline2.styles", 3 },
        { 100, "outline", nullptr, "outline.styles", 1 },
        { 200, "gantt", nullptr, "gantt.styles", 2 },
        { 300, "timelineweb", nullptr, "timelineweb.styles", 3 },
        { 400, "kanban", "priority", "kanban.styles", 4 },
        { 401, "kanban", "completion", "kanban.styles", 4 },
        { 402, "kanban", "resources", "kanban.styles", 4 },
        { 500, "yearwheel", "yearwheel1", "yearwheel.styles", 5 },
        { 501, "yearwheel", "yearwheel2", "yearwheel.styles", 5 },
        { 600, "fishbone", nullptr, nullptr, 6 },
    };
    for (const TagRow &row : rows) {
        SCOPED_TRACE(row.tag);
        // The marker text shows whether the lookup wrote to the output: tag 401 turns it into
        // "completion", tag 0 leaves "kept".
        QString subtype = QStringLiteral("kept");
        EXPECT_EQ(KPDocumentLayoutNameAndSubtypeForTag(row.tag, &subtype), QLatin1String(row.name));
        EXPECT_EQ(subtype, row.subtype ? QLatin1String(row.subtype) : QLatin1String("kept"));
        EXPECT_TRUE(KPDocumentLayoutTagValid(row.tag));
        // A null QString compares equal to an empty one, so only isNull() proves that there is no
        // style.
        if (row.style)
            EXPECT_EQ(KPDocumentLayoutStyleForTag(row.tag), QLatin1String(row.style));
        else
            EXPECT_TRUE(KPDocumentLayoutStyleForTag(row.tag).isNull());
        EXPECT_EQ(KPDocumentLayoutTypeForTag(row.tag), row.type);
    }
}

TEST(DocumentLayout, ValuesOutsideTheTableAreNoTags)
{
    // 3 and 7 are gaps between valid tags; 403 and 502 lie just past the kanban and yearwheel
    // runs.
    for (qint32 tag : { -1, 3, 7, 10, 403, 502, 1000 }) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(KPDocumentLayoutNameForTag(tag).isNull());
        EXPECT_FALSE(KPDocumentLayoutTagValid(tag));
        EXPECT_TRUE(KPDocumentLayoutStyleForTag(tag).isNull());
        // 0 is a real type, so an unknown tag has to answer -1.
        EXPECT_EQ(KPDocumentLayoutTypeForTag(tag), -1);
    }
    QString subtype = QStringLiteral("kept");
    EXPECT_TRUE(KPDocumentLayoutNameAndSubtypeForTag(3, &subtype).isNull());
    EXPECT_EQ(subtype, QStringLiteral("kept"));
}

TEST(DocumentLayout, NamesMapBackToTheFirstTagOfTheirFamily)
{
    // Tags 400 to 402 share one name, so 402 gives "kanban" and "kanban" gives 400. Subtypes such
    // as "completion" are not accepted as names, and matching is case-sensitive, as "Mindmap"
    // shows.
    const std::pair<QString, qint32> cases[] = {
        { QStringLiteral("mindmap"), 0 },
        { QStringLiteral("topdown"), 1 },
        { QStringLiteral("right"), 2 },
        { QStringLiteral("timeline"), 4 },
        { QStringLiteral("topdown1"), 5 },
        { QStringLiteral("left"), 6 },
        { QStringLiteral("timeline1"), 8 },
        { QStringLiteral("timeline2"), 9 },
        { QStringLiteral("outline"), 100 },
        { QStringLiteral("gantt"), 200 },
        { QStringLiteral("timelineweb"), 300 },
        { QStringLiteral("kanban"), 400 },
        { QStringLiteral("yearwheel"), 500 },
        { QStringLiteral("fishbone"), 600 },
        { QStringLiteral("completion"), -1 },
        { QStringLiteral("yearwheel2"), -1 },
        { QStringLiteral("Mindmap"), -1 },
        { QString(), -1 },
        { QStringLiteral(""), -1 },
    };
    for (const auto &[name, tag] : cases)
        EXPECT_EQ(KPDocumentLayoutTagForName(name), tag) << name.toStdString();
}

TEST(DocumentLayout, MenuOrderAndTagsPerType)
{
    // The order is not numeric: 5 follows 1, and 300 comes after 501. Tags 4, 8 and 9 are valid
    // but not listed here.
    const QList<qint32> menu { 0, 1, 5, 2, 6, 100, 200, 400, 401, 402, 500, 501, 300, 600 };
    EXPECT_EQ(AllDocumentLayoutTags(), menu);
    // Equal addresses mean that both calls return a reference to the same list, not a fresh copy.
    EXPECT_EQ(&AllDocumentLayoutTags(), &AllDocumentLayoutTags());

    EXPECT_EQ(KPDocumentTagsForType(0), (QList<qint32> { 0, 1, 5, 2, 6 }));
    // Tags 4, 8 and 9 also report type 3, yet only the listed 300 is returned.
    EXPECT_EQ(KPDocumentTagsForType(3), QList<qint32> { 300 });
    EXPECT_EQ(KPDocumentTagsForType(4), (QList<qint32> { 400, 401, 402 }));
    EXPECT_TRUE(KPDocumentTagsForType(-1).isEmpty());
    EXPECT_TRUE(KPDocumentTagsForType(7).isEmpty());

    // For types 0 to 6 the default is the first tag listed for the type, so type 4 gives 400.
    // Other values give -1, including -1 itself.
    const std::pair<qint32, qint32> defaults[] = {
        { -1, -1 },
        { 0, 0 },
        { 1, 100 },
        { 2, 200 },
        { 3, 300 },
        { 4, 400 },
        { 5, 500 },
        { 6, 600 },
        { 7, -1 },
        { -2, -1 },
    };
    for (const auto &[type, tag] : defaults)
        EXPECT_EQ(KPDocumentDefaultTagForType(type), tag) << type;
}

TEST(DocumentLayout, StylePartsInFixedOrderWithoutFishbone)
{
    // The order matters because the lists are compared element by element. Timeline parts appear
    // here even though their tags are not in the menu list.
    const QStringList expected {
        QStringLiteral("common.styles"),
        QStringLiteral("shared.styles"),
        QStringLiteral("mindmap.styles"),
        QStringLiteral("topdown.styles"),
        QStringLiteral("right.styles"),
        QStringLiteral("outline.styles"),
        QStringLiteral("timeline.styles"),
        QStringLiteral("topdown1.styles"),
        QStringLiteral("left.styles"),
        QStringLiteral("gantt.styles"),
        QStringLiteral("timeline1.styles"),
        QStringLiteral("timeline2.styles"),
        QStringLiteral("kanban.styles"),
        QStringLiteral("yearwheel.styles"),
        QStringLiteral("timelineweb.styles"),
    };
    EXPECT_EQ(AllDocumentStyles(), expected);
    // Every tag's style part is one of the document's parts.
    for (qint32 tag : AllDocumentLayoutTags()) {
        const QString style = KPDocumentLayoutStyleForTag(tag);
        // Tag 600 is in the menu list but has no style part, so it is skipped here.
        if (!style.isNull())
            EXPECT_TRUE(expected.contains(style)) << tag;
    }
}

TEST(DocumentLayout, TimeScaleNamesAndTypes)
{
    // The position in the array is the time scale type, so "weekly" stands for 2 and both
    // directions can be checked in one loop.
    const char *names[] = { "standard", "daily", "weekly", "historic", "geological",
        "taskmanagement", "projectmanagement" };
    for (qint32 type = 0; type < 7; ++type) {
        EXPECT_EQ(KPDocumentTimeScaleNameFromType(type), QLatin1String(names[type]));
        EXPECT_EQ(KPDocumentTimeScaleTypeFromName(QLatin1String(names[type])), type);
    }
    EXPECT_TRUE(KPDocumentTimeScaleNameFromType(7).isNull());
    EXPECT_TRUE(KPDocumentTimeScaleNameFromType(-1).isNull());
    // Unknown names fall back to 0, the type of "standard", so a caller cannot tell the two apart
    // by the result. "Daily" lands there too because case matters; "daily" would give 1.
    EXPECT_EQ(KPDocumentTimeScaleTypeFromName(QStringLiteral("Daily")), 0);
    EXPECT_EQ(KPDocumentTimeScaleTypeFromName(QString()), 0);
    EXPECT_EQ(KPDocumentTimeScaleTypeFromName(QStringLiteral("monthly")), 0);
}
