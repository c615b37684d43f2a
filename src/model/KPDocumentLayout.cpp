/*
 * Maps layout tags to names, subtypes, style parts and layout types through one constant table,
 * and time scales through a list of names. Tag lookups go through rowForTag(), and an unknown tag
 * yields a null string or the None type. Names return to tags through a separate hash, since
 * several tags share one name. A new layout therefore needs a row, usually a hash entry, and a
 * place in AllDocumentLayoutTags() if menus should offer it.
 */
#include "model/KPDocumentLayout.h"

#include "properties/PMDefinition.h"

#include <QHash>
#include <array>

namespace {
namespace layoutdetail {

    // The fixed data of one tag. A null subtype means the name alone describes the layout; a null
    // stylePart means it has no style part file, so both must be tested before conversion to
    // QString.
    struct LayoutRow
    {
        qint32 tag;
        const char *name;
        const char *subtype;
        const char *stylePart;
        qint32 type;
    };

    // The size is written out: surplus rows do not compile, but missing ones would leave zeroed
    // rows with tag 0 and a null name. Each tag occurs once, so the order of the rows does not
    // affect lookups.
    constexpr std::array<LayoutRow, 17> layoutRows { {
        { KPDocumentLayoutMindmap, "mindmap", nullptr, "mindmap.styles", KPDocumentLayoutTypeMap },
        { KPDocumentLayoutTopdown, "topdown", nullptr, "topdown.styles", KPDocumentLayoutTypeMap },
        { KPDocumentLayoutRight, "right", nullptr, "right.styles", KPDocumentLayoutTypeMap },
        { KPDocumentLayoutTimeline, "timeline", nullptr, "timeline.styles",
            KPDocumentLayoutTypeTimeline },
        { KPDocumentLayoutTopdown1, "topdown1", nullptr, "topdown1.styles",
            KPDocumentLayoutTypeMap },
        { KPDocumentLayoutLeft, "left", nullptr, "left.styles", KPDocumentLayoutTypeMap },
        { KPDocumentLayoutTimeline1, "timeline1", nullptr, "timeline1.styles",
            KPDocumentLayoutTypeTimeline },
        { KPDocumentLayoutTimeline2, "timeline2", nullptr, "timeline2.styles",
            KPDocumentLayoutTypeTimeline },
        { KPDocumentLayoutOutline, "outline", nullptr, "outline.styles",
            KPDocumentLayoutTypeOutline },
        { KPDocumentLayoutGantt, "gantt", nullptr, "gantt.styles", KPDocumentLayoutTypeGantt },
        { KPDocumentLayoutTimelineWeb, "timelineweb", nullptr, "timelineweb.styles",
            KPDocumentLayoutTypeTimeline },
        { KPDocumentLayoutKanbanPriority, "kanban", "priority", "kanban.styles",
            KPDocumentLayoutTypeKanban },
        { KPDocumentLayoutKanbanCompletion, "kanban", "completion", "kanban.styles",
            KPDocumentLayoutTypeKanban },
        { KPDocumentLayoutKanbanResources, "kanban", "resources", "kanban.styles",
            KPDocumentLayoutTypeKanban },
        { KPDocumentLayoutYearwheel1, "yearwheel", "yearwheel1", "yearwheel.styles",
            KPDocumentLayoutTypeYearwheel },
        { KPDocumentLayoutYearwheel2, "yearwheel", "yearwheel2", "yearwheel.styles",
            KPDocumentLayoutTypeYearwheel },
        { KPDocumentLayoutFishbone, "fishbone", nullptr, nullptr, KPDocumentLayoutTypeFishbone },
    } };

    // The position is the time-scale type: index 3, "historic", is KPDocumentTimeScaleHistoric.
    // Reordering the names would change what a given number means, so the order must follow the
    // enum.
    constexpr std::array<const char *, 7> timeScaleNames {
        "standard",
        "daily",
        "weekly",
        "historic",
        "geological",
        "taskmanagement",
        "projectmanagement",
    };

    // The pointer leads into the constant table and stays valid; it is null for a number without a
    // row, such as 3 or 7.
    const LayoutRow *rowForTag(qint32 tag)
    {
        for (const LayoutRow &row : layoutRows) {
            if (row.tag == tag)
                return &row;
        }
        return nullptr;
    }

    // Names map back to the first tag of their family; subtypes have no entry.
    // "fishbone" has one, or a fishbone layout would read back as a mind map.
    const QHash<QString, qint32> &tagsByName()
    {
        // The way back loses the subtype: tag 401 gives "kanban", and "kanban" gives 400. Code
        // that must restore the exact tag needs the subtype as well.
        static const QHash<QString, qint32> table {
            { QStringLiteral("mindmap"), KPDocumentLayoutMindmap },
            { QStringLiteral("topdown"), KPDocumentLayoutTopdown },
            { QStringLiteral("right"), KPDocumentLayoutRight },
            { QStringLiteral("outline"), KPDocumentLayoutOutline },
            { QStringLiteral("timeline"), KPDocumentLayoutTimeline },
            { QStringLiteral("topdown1"), KPDocumentLayoutTopdown1 },
            { QStringLiteral("left"), KPDocumentLayoutLeft },
            { QStringLiteral("gantt"), KPDocumentLayoutGantt },
            { QStringLiteral("timeline1"), KPDocumentLayoutTimeline1 },
            { QStringLiteral("timeline2"), KPDocumentLayoutTimeline2 },
            { QStringLiteral("kanban"), KPDocumentLayoutKanbanPriority },
            { QStringLiteral("yearwheel"), KPDocumentLayoutYearwheel1 },
            { QStringLiteral("timelineweb"), KPDocumentLayoutTimelineWeb },
            { QStringLiteral("fishbone"), KPDocumentLayoutFishbone },
        };
        return table;
    }

} // namespace layoutdetail
} // namespace

QString KPDocumentLayoutNameAndSubtypeForTag(qint32 tag, QString *subtype)
{
    const layoutdetail::LayoutRow *row = layoutdetail::rowForTag(tag);
    if (!row)
        return {};
    // A caller that reuses one variable keeps the earlier text: after 401 and then 0 it still
    // holds "completion". Clear it before each call.
    if (subtype && row->subtype)
        *subtype = QString::fromLatin1(row->subtype);
    return QString::fromLatin1(row->name);
}

QString KPDocumentLayoutNameForTag(qint32 tag)
{
    return KPDocumentLayoutNameAndSubtypeForTag(tag);
}

bool KPDocumentLayoutTagValid(qint32 tag)
{
    return layoutdetail::rowForTag(tag) != nullptr;
}

QString KPDocumentLayoutStyleForTag(qint32 tag)
{
    const layoutdetail::LayoutRow *row = layoutdetail::rowForTag(tag);
    if (!row || !row->stylePart)
        return {};
    return QString::fromLatin1(row->stylePart);
}

QStringList AllDocumentStyles()
{
    // The definitions table loads one defaults file per style part, so it
    // owns the list.
    return PMDefinition::stylePartNames();
}

const QList<qint32> &AllDocumentLayoutTags()
{
    // The tags 4, 8 and 9 are left out here although they have rows, so KPDocumentLayoutTagValid()
    // accepts them but KPDocumentTagsForType() does not list them.
    static const QList<qint32> tags {
        KPDocumentLayoutMindmap,
        KPDocumentLayoutTopdown,
        KPDocumentLayoutTopdown1,
        KPDocumentLayoutRight,
        KPDocumentLayoutLeft,
        KPDocumentLayoutOutline,
        KPDocumentLayoutGantt,
        KPDocumentLayoutKanbanPriority,
        KPDocumentLayoutKanbanCompletion,
        KPDocumentLayoutKanbanResources,
        KPDocumentLayoutYearwheel1,
        KPDocumentLayoutYearwheel2,
        KPDocumentLayoutTimelineWeb,
        KPDocumentLayoutFishbone,
    };
    return tags;
}

qint32 KPDocumentLayoutTagForName(const QString &name)
{
    // The match is exact and case-sensitive, so "Kanban" gives KPDocumentLayoutNone.
    return layoutdetail::tagsByName().value(name, KPDocumentLayoutNone);
}

qint32 KPDocumentLayoutTypeForTag(qint32 tag)
{
    const layoutdetail::LayoutRow *row = layoutdetail::rowForTag(tag);
    return row ? row->type : KPDocumentLayoutTypeNone;
}

// Each default is the first tag of its type in AllDocumentLayoutTags(), so the two should change
// together. For timelines that is 300, whereas the name "timeline" maps to 4.
qint32 KPDocumentDefaultTagForType(qint32 layoutType)
{
    switch (layoutType) {
    case KPDocumentLayoutTypeMap:
        return KPDocumentLayoutMindmap;
    case KPDocumentLayoutTypeOutline:
        return KPDocumentLayoutOutline;
    case KPDocumentLayoutTypeGantt:
        return KPDocumentLayoutGantt;
    case KPDocumentLayoutTypeTimeline:
        return KPDocumentLayoutTimelineWeb;
    case KPDocumentLayoutTypeKanban:
        return KPDocumentLayoutKanbanPriority;
    case KPDocumentLayoutTypeYearwheel:
        return KPDocumentLayoutYearwheel1;
    case KPDocumentLayoutTypeFishbone:
        return KPDocumentLayoutFishbone;
    default:
        return KPDocumentLayoutNone;
    }
}

QList<qint32> KPDocumentTagsForType(qint32 layoutType)
{
    QList<qint32> tags;
    // Filtering the menu list keeps its order: the map type gives 0, 1, 5, 2, 6. An unknown type
    // gives an empty list.
    for (qint32 tag : AllDocumentLayoutTags()) {
        if (KPDocumentLayoutTypeForTag(tag) == layoutType)
            tags.append(tag);
    }
    return tags;
}

QString KPDocumentTimeScaleNameFromType(qint32 type)
{
    // Both bounds are checked before the cast to size_t, which would turn a negative type into a
    // huge index.
    if (type < 0 || type >= qint32(layoutdetail::timeScaleNames.size()))
        return {};
    return QString::fromLatin1(layoutdetail::timeScaleNames[size_t(type)]);
}

qint32 KPDocumentTimeScaleTypeFromName(const QString &name)
{
    for (size_t type = 0; type < layoutdetail::timeScaleNames.size(); ++type) {
        if (name == QLatin1String(layoutdetail::timeScaleNames[type]))
            return qint32(type);
    }
    // The result 0 does not tell an unknown name from "standard"; a caller that needs the
    // difference must check the name itself.
    return KPDocumentTimeScaleStandard;
}
