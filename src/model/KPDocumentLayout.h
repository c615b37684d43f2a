#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Layout tags and document time scales.
//
// A layout tag is the integer under which documents and settings store the
// layout of a view; each tag has a name, a style part file and a layout type.
// The numbers and names are stored in files, so they never change:
//
//     QString subtype;
//     KPDocumentLayoutNameAndSubtypeForTag(401, &subtype); // "kanban", "completion"
//     KPDocumentLayoutStyleForTag(401);                     // "kanban.styles"
//
// Main thread only (the cached tables are built without a lock).

enum KPDocumentLayoutTag : qint32 {
    KPDocumentLayoutNone = -1,
    KPDocumentLayoutMindmap = 0,
    KPDocumentLayoutTopdown = 1,
    KPDocumentLayoutRight = 2,
    KPDocumentLayoutTimeline = 4,
    KPDocumentLayoutTopdown1 = 5,
    KPDocumentLayoutLeft = 6,
    KPDocumentLayoutTimeline1 = 8,
    KPDocumentLayoutTimeline2 = 9,
    KPDocumentLayoutOutline = 100,
    KPDocumentLayoutGantt = 200,
    KPDocumentLayoutTimelineWeb = 300,
    KPDocumentLayoutKanbanPriority = 400,
    KPDocumentLayoutKanbanCompletion = 401,
    KPDocumentLayoutKanbanResources = 402,
    KPDocumentLayoutYearwheel1 = 500,
    KPDocumentLayoutYearwheel2 = 501,
    KPDocumentLayoutFishbone = 600,
};

enum KPDocumentLayoutType : qint32 {
    KPDocumentLayoutTypeNone = -1,
    KPDocumentLayoutTypeMap = 0,
    KPDocumentLayoutTypeOutline = 1,
    KPDocumentLayoutTypeGantt = 2,
    KPDocumentLayoutTypeTimeline = 3,
    KPDocumentLayoutTypeKanban = 4,
    KPDocumentLayoutTypeYearwheel = 5,
    KPDocumentLayoutTypeFishbone = 6,
};

enum KPDocumentTimeScaleType : qint32 {
    KPDocumentTimeScaleStandard = 0,
    KPDocumentTimeScaleDaily = 1,
    KPDocumentTimeScaleWeekly = 2,
    KPDocumentTimeScaleHistoric = 3,
    KPDocumentTimeScaleGeological = 4,
    KPDocumentTimeScaleTaskManagement = 5,
    KPDocumentTimeScaleProjectManagement = 6,
};

// The layout name of the tag, null for a value that is no tag. The subtype is
// written only for the kanban and year-wheel tags; otherwise it is left alone.
QString KPDocumentLayoutNameAndSubtypeForTag(qint32 tag, QString *subtype = nullptr);
QString KPDocumentLayoutNameForTag(qint32 tag);
bool KPDocumentLayoutTagValid(qint32 tag);
// The style part file of the tag; null for the fishbone layout and for non-tags.
QString KPDocumentLayoutStyleForTag(qint32 tag);
// Every style part of a document, in their fixed order.
QStringList AllDocumentStyles();
// The tags offered in menus, in menu order.
const QList<qint32> &AllDocumentLayoutTags();
// The tag of a layout name; -1 for an empty or unknown name. Subtype names are
// unknown; "kanban" and "yearwheel" give their first tag.
qint32 KPDocumentLayoutTagForName(const QString &name);
qint32 KPDocumentLayoutTypeForTag(qint32 tag);
qint32 KPDocumentDefaultTagForType(qint32 layoutType);
// The menu tags of that layout type, in menu order.
QList<qint32> KPDocumentTagsForType(qint32 layoutType);

// The name of a time-scale type; null for a value outside 0 to 6.
QString KPDocumentTimeScaleNameFromType(qint32 type);
// The type of a time-scale name; 0 for an empty or unknown name.
qint32 KPDocumentTimeScaleTypeFromName(const QString &name);
