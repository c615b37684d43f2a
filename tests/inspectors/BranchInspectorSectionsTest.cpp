/*
 * Runs a table of cases through KPBranchInspectorSections::choose, which maps a description of the
 * selection to the list of inspector sections to show. No window or document is needed, as
 * everything the choice depends on is in the Inputs value. Cases are collected first and compared
 * in one loop at the end.
 */
#include "inspectors/KPBranchInspectorSections.h"

#include <gtest/gtest.h>

namespace {

using Section = KPBranchInspectorSections::Section;
using Inputs = KPBranchInspectorSections::Inputs;

// The name is printed when a case fails. The expected list is compared as a whole, so the order of
// the sections counts as much as their presence.
struct SectionCase
{
    const char *name;
    Inputs in;
    QList<Section> expected;
};

// Fills in one selected branch and leaves the rest at the defaults of Inputs, so a case sets just
// what makes it different. Going by the case names, type 0 is overview, 1 pictures and 2 format.
Inputs inputs(qint32 tag, qint32 type, qint32 scale = 0)
{
    Inputs in;
    in.layoutTag = tag;
    in.inspectorType = type;
    in.timeScale = scale;
    in.selectedBranches = 1;
    return in;
}

TEST(BranchInspectorSectionsTest, ChoiceFollowsLayoutScaleTypeAndSelection)
{
    QList<SectionCase> cases;
    {
        Inputs in = inputs(0, 2);
        cases.append({ "map, format, a plain topic", in,
            { Section::BranchShapeGallery, Section::Font, Section::BranchLine,
                Section::BoundarySwitch } });
    }
    {
        // Fill types 0 and 2 together show the controls of type 0.
        Inputs in = inputs(0, 2);
        // Compared with the plain topic above, a root branch loses the BranchLine and
        // BoundarySwitch sections.
        in.hasRootBranches = true;
        in.hasFrame = true;
        in.fillMode = Mixed<qint64>::multiple();
        cases.append({ "map, format, central topic with mixed fills", in,
            { Section::BranchShapeGallery, Section::Font, Section::Frame, Section::FrameFill,
                Section::FrameFillSet1 } });
    }
    {
        Inputs in = inputs(1, 2);
        in.hasBoundary = true;
        in.hasFrame = true;
        // Mode 7 has no controls of its own, so FrameFill stands without a set after it. The
        // boundary's mode 2 is known and brings BoundaryFillSet3.
        in.fillMode = 7;
        in.boundaryFillMode = 2;
        cases.append({ "map, format, boundary with gradient, unknown frame fill", in,
            { Section::BranchShapeGallery, Section::Font, Section::Frame, Section::FrameFill,
                Section::BranchLine, Section::BoundarySwitch, Section::BoundaryFill,
                Section::BoundaryFillSet3, Section::BoundaryLine } });
    }
    // Shadow type 0 gives ShadowNone, while type 2 and a mixture of types both give Shadow.
    for (const auto &[type, shadow] : { std::pair { Mixed<qint64>(0), Section::ShadowNone },
             std::pair { Mixed<qint64>(2), Section::Shadow },
             std::pair { Mixed<qint64>::multiple(), Section::Shadow } }) {
        Inputs in = inputs(0, 2);
        in.styleEditor = true;
        in.hasFrame = true;
        in.fillMode = 1;
        in.shadowType = type;
        in.hasRootBranches = true;
        cases.append({ "style editor shadows", in,
            { Section::BranchShapeGallery, Section::Font, Section::Frame, Section::FrameFill,
                Section::FrameFillSet2, shadow } });
    }
    cases.append({ "outline, overview, task management", inputs(100, 0, 5),
        { Section::Options, Section::DateTimeTM, Section::Outline, Section::Task, Section::Comment,
            Section::Bibliography } });
    cases.append({ "timeline, format, a plain topic", inputs(4, 2),
        { Section::Font, Section::BranchLine } });
    cases.append({ "kanban, overview: no comment", inputs(400, 0),
        { Section::Options, Section::DateTime, Section::Outline, Section::Task,
            Section::Bibliography } });
    {
        Inputs in = inputs(200, 0, 6);
        in.taskSystem = true;
        cases.append({ "gantt, overview, project with online tasks", in,
            { Section::DateTimePM, Section::Duration, Section::Project, Section::OnlineTask,
                Section::Comment, Section::Bibliography } });
    }
    {
        Inputs in = inputs(200, 2, 6);
        in.firstTaskSummaryOrStandard = true;
        in.taskFillKind = 1;
        cases.append({ "gantt, format, a task with pattern fill", in,
            { Section::TaskShapeGallery, Section::TaskBar, Section::TaskFill,
                Section::TaskFillSet2 } });
        // The inputs are reused with the selection emptied. The shape gallery goes, and the fill
        // falls back to TaskFillSet1 although taskFillKind is still 1.
        in.selectedBranches = 0;
        cases.append({ "gantt, format, nothing selected", in,
            { Section::TaskBar, Section::TaskFill, Section::TaskFillSet1 } });
    }
    {
        Inputs in = inputs(0, 0, 6);
        // The scale is 6 and taskSystem is set, as in the gantt overview, but no Duration, Project
        // or OnlineTask section is expected here.
        in.ganttView = false;
        in.taskSync = false;
        in.taskSystem = true;
        cases.append({ "map, overview, project without the Gantt feature", in,
            { Section::Options, Section::DateTimePM, Section::Task, Section::Comment,
                Section::Bibliography } });
        // With the style editor on, the same overview shrinks to the Pictures section alone.
        in.styleEditor = true;
        in.branchPictures = true;
        cases.append({ "map, overview, style editor with a picture", in, { Section::Pictures } });
    }
    cases.append({ "pictures type", inputs(0, 1), {} });

    for (const SectionCase &c : cases)
        EXPECT_EQ(KPBranchInspectorSections::choose(c.in), c.expected) << c.name;
}

} // namespace
