#pragma once

#include "inspectors/Mixed.h"

#include <QList>
#include <QtGlobal>

// Which sections the topic format pane shows, in order, for a window's
// layout, time scale, sidebar type, template mode, skill-level features and
// selection. A pure choice, so the pane and its tests share it:
//
//     KPBranchInspectorSections::Inputs in;
//     in.layoutTag = 0;
//     in.inspectorType = 2;
//     in.selectedBranches = 1;
//     QList<KPBranchInspectorSections::Section> shown = KPBranchInspectorSections::choose(in);
class KPBranchInspectorSections
{
public:
    enum class Section {
        BranchShapeGallery,
        TaskShapeGallery,
        Options,
        DateTime,
        DateTimeTM,
        DateTimePM,
        Outline,
        Duration,
        Project,
        Task,
        OnlineTask,
        Font,
        Frame,
        FrameFill,
        FrameFillSet1,
        FrameFillSet2,
        FrameFillSet3,
        Shadow,
        ShadowNone,
        BranchLine,
        BoundarySwitch,
        BoundaryFill,
        BoundaryFillSet1,
        BoundaryFillSet2,
        BoundaryFillSet3,
        BoundaryLine,
        TaskBar,
        TaskFill,
        TaskFillSet1,
        TaskFillSet2,
        TaskFillSet3,
        // The picture pane's short sections, for a topic carrying a picture.
        Pictures,
        Comment,
        Bibliography,
    };

    struct Inputs
    {
        qint32 layoutTag = 0;
        qint32 timeScale = 0;
        qint32 inspectorType = 0;
        bool styleEditor = false;
        // Skill-level features.
        bool taskPanel = true;
        bool ganttView = true;
        bool taskSync = true;
        // The online account's task system.
        bool taskSystem = false;
        qint32 selectedBranches = 0;
        bool hasRootBranches = false;
        bool hasBoundary = false;
        bool hasFrame = false;
        Mixed<qint64> fillMode = Mixed<qint64>::noSelection();
        Mixed<qint64> boundaryFillMode = Mixed<qint64>::noSelection();
        Mixed<qint64> shadowType = Mixed<qint64>::noSelection();
        // The first selected branch's task: a summary or standard task, and
        // the fill kind of its bar style (0 without a selected branch).
        bool firstTaskSummaryOrStandard = false;
        bool firstTaskSummary = false;
        qint64 taskFillKind = 0;
        // A selected topic carries a picture.
        bool branchPictures = false;
    };

    static QList<Section> choose(const Inputs &in);
};
