/*
 * Builds the ordered section list in one pass over plain input values, keeping no state between
 * calls. Small lambdas append the groups that several layouts share, and one branch for list-like,
 * Gantt or other layouts decides which groups run and in what order. Pictures, comment and
 * bibliography are appended after that branch, so they come last. The order of the appends is the
 * order of the result.
 */
#include "inspectors/KPBranchInspectorSections.h"

#include "model/KPDocumentLayout.h"

namespace branchsectionsdetail {

using Section = KPBranchInspectorSections::Section;

constexpr qint32 outlineTag = 100;
constexpr qint32 ganttTag = 200;
constexpr qint32 overviewType = 0;
constexpr qint32 formatType = 2;

// The fill set of a fill type: a mixed or missing type shows the first set,
// an unknown single type none.
void addFillSet(QList<Section> &out, const Mixed<qint64> &mode, Section first)
{
    if (!mode.isValue()) {
        out << first;
        return;
    }
    const qint64 type = mode.value();
    // Counts on from the first set, so the three sets of a family must stay adjacent and in order
    // in Section: type 2 from FrameFillSet1 gives FrameFillSet3.
    if (type >= 0 && type <= 2)
        out << Section(qint32(first) + qint32(type));
}

} // namespace branchsectionsdetail

// For example, a layout that is neither list-like nor Gantt, with type 2 and the other inputs at
// their defaults, gives BranchShapeGallery, Font, BranchLine, BoundarySwitch.
QList<KPBranchInspectorSections::Section> KPBranchInspectorSections::choose(const Inputs &in)
{
    using namespace branchsectionsdetail;
    const qint32 layoutType = KPDocumentLayoutTypeForTag(in.layoutTag);
    const qint32 type = in.inspectorType;
    QList<Section> out;

    const auto dateSection = [&] {
        out << (in.timeScale == 5   ? Section::DateTimeTM
                : in.timeScale == 6 ? Section::DateTimePM
                                    : Section::DateTime);
    };
    const auto onlineCheck = [&] {
        if (in.selectedBranches > 0 && in.taskSystem && (in.timeScale == 5 || in.timeScale == 6)
            && in.taskSync)
            out << Section::OnlineTask;
    };
    const auto taskSections = [&] {
        // In time scale 6 with ganttView these two replace Task and do not depend on taskPanel;
        // without ganttView the same scale falls back to Task.
        if (in.timeScale == 6 && in.ganttView)
            out << Section::Duration << Section::Project;
        else if (in.taskPanel)
            out << Section::Task;
        onlineCheck();
    };
    const auto frameSections = [&] {
        if (!in.hasFrame)
            return;
        out << Section::Frame << Section::FrameFill;
        addFillSet(out, in.fillMode, Section::FrameFillSet1);
    };
    const auto boundarySections = [&] {
        // The switch is listed even without a boundary; the fill and line sections need one.
        out << Section::BoundarySwitch;
        if (!in.hasBoundary)
            return;
        out << Section::BoundaryFill;
        addFillSet(out, in.boundaryFillMode, Section::BoundaryFillSet1);
        out << Section::BoundaryLine;
    };

    // Tested before the Gantt tag, so a layout matching here never reaches the branches below.
    const bool listLike = in.layoutTag == outlineTag || layoutType == KPDocumentLayoutTypeTimeline
        || layoutType == KPDocumentLayoutTypeKanban || layoutType == KPDocumentLayoutTypeYearwheel;
    if (listLike) {
        if (type == overviewType) {
            if (!in.styleEditor)
                out << Section::Options;
            if (in.taskPanel)
                dateSection();
            out << Section::Outline;
            taskSections();
        } else if (type == formatType) {
            out << Section::Font;
            frameSections();
            if (layoutType == KPDocumentLayoutTypeTimeline && !in.hasRootBranches)
                out << Section::BranchLine;
        }
    } else if (in.layoutTag == ganttTag) {
        if (type == overviewType) {
            // Gantt uses the PM dates whatever the time scale, so dateSection() is not called
            // here.
            out << Section::DateTimePM;
            if (in.timeScale == 6)
                out << Section::Duration << Section::Project;
            onlineCheck();
        } else if (type == formatType) {
            if (in.selectedBranches > 0 && in.firstTaskSummaryOrStandard)
                out << Section::TaskShapeGallery;
            out << Section::TaskBar << Section::TaskFill;
            // With no selected branch kind is 0, which shows TaskFillSet1; a kind outside 0 to 2
            // adds no set.
            const qint64 kind = in.selectedBranches > 0 ? in.taskFillKind : 0;
            if (kind >= 0 && kind <= 2)
                out << Section(qint32(Section::TaskFillSet1) + qint32(kind));
        }
    } else if (type == formatType) {
        out << Section::BranchShapeGallery << Section::Font;
        frameSections();
        if (in.styleEditor && in.hasFrame) {
            // Only a single value of 0 counts as no shadow; mixed or missing types show the full
            // Shadow section.
            const bool none = in.shadowType.isValue() && in.shadowType.value() == 0;
            out << (none ? Section::ShadowNone : Section::Shadow);
        }
        if (!in.hasRootBranches) {
            out << Section::BranchLine;
            boundarySections();
        }
    } else if (type == overviewType && !in.styleEditor) {
        out << Section::Options;
        if (in.taskPanel)
            dateSection();
        taskSections();
    }

    // Independent of layout and type, so for a type other than 0 or 2 this is the only section
    // that can appear.
    if (in.branchPictures)
        out << Section::Pictures;
    if (type == overviewType && !in.styleEditor) {
        if (layoutType != KPDocumentLayoutTypeTimeline && layoutType != KPDocumentLayoutTypeKanban
            && layoutType != KPDocumentLayoutTypeYearwheel)
            out << Section::Comment;
        out << Section::Bibliography;
    }
    return out;
}
