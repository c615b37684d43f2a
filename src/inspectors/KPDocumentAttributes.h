#pragma once

#include "model/KPSelection.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class KPDocumentNode;
class KPLayoutContext;
class KPWindowController;
class PMDocumentStyle;

// The document-wide values the document pane shows and edits, read and
// written through the document style of the window's current layout context,
// the document node or the window controller. Every edit goes through the
// model, which makes it one undo step:
//
//     KPDocumentAttributes attributes(controller);
//     attributes.documentVerticalBranchGap();        // 24 for a stored 24.9
//     attributes.setDocumentVerticalBranchGap(30);   // stores 30.0
//
// An empty optional is the no-selection marker: the pane has no window (or
// the window no layout context), and the control shows its empty state;
// setters then do nothing. Main thread only.
class KPTimelineCell;

class KPDocumentAttributes
{
public:
    explicit KPDocumentAttributes(KPWindowController *controller = nullptr);

    void setController(KPWindowController *controller);
    KPWindowController *controller() const;
    // The nodes the branch-data switches apply to; none means the window's.
    void setSelection(KPSelection::Ptr selection) { _selection = std::move(selection); }
    // Asked for when a write leaves the value as it was, so the control
    // shows the stored value again.
    void setRefreshRequest(std::function<void()> request) { _refresh = std::move(request); }
    // Asked for when a write changes which sections the panes show.
    void setRebuildRequest(std::function<void()> request) { _rebuild = std::move(request); }

    KPDocumentNode *documentNode() const;
    KPLayoutContext *layoutContext() const;
    // The classic timeline's cell in the window's context; null elsewhere.
    KPTimelineCell *timelineCell() const;
    // The layout context's document style; null without one.
    PMDocumentStyle *style() const;
    qint32 layoutTag() const;
    qint32 layoutType() const;

    // Document information.
    std::optional<QString> documentAuthor() const;
    void setDocumentAuthor(const QString &author);
    std::optional<QString> documentLastModified() const;

    // Map display and spacing.
    std::optional<bool> documentShowsBranchConnections() const;
    void setDocumentShowsBranchConnections(bool value);
    std::optional<bool> documentWordWrap() const;
    void setDocumentWordWrap(bool value);
    bool documentLayoutCompact() const;
    void setDocumentLayoutCompact(bool value);
    // 0 right, 1 left.
    qint32 documentOrientation() const;
    void setDocumentOrientation(qint32 value);
    // Whole points: a stored 24.9 reads as 24.
    std::optional<qint64> documentVerticalBranchGap() const;
    void setDocumentVerticalBranchGap(qint64 value);
    std::optional<qint64> documentHorizontalBranchGap() const;
    void setDocumentHorizontalBranchGap(qint64 value);
    std::optional<qint64> documentMinimumBranchLength() const;
    void setDocumentMinimumBranchLength(qint64 value);

    // Colours.
    QColor documentPageColor() const;
    void setDocumentPageColor(const QColor &color);
    // By layout type: the layout's own style part for the timeline, kanban
    // and year wheel, the shared style part for the map layouts, none
    // (transparent white) otherwise. A transparent colour removes it.
    QColor documentTextColor() const;
    void setDocumentTextColor(const QColor &color);
    std::optional<QColor> documentBranchFgColor() const;
    void setDocumentBranchFgColor(const QColor &color);
    std::optional<QColor> documentBranchBgColor() const;
    void setDocumentBranchBgColor(const QColor &color);
    std::optional<QColor> documentBranchBgColor2() const;
    void setDocumentBranchBgColor2(const QColor &color);

    // Outline, timeline, kanban and year wheel.
    bool textNotesShown() const;
    void setTextNotesShown(bool value);
    bool timelineZigzag() const;
    void setTimelineZigzag(bool value);
    // Radio buttons over "timeline.branchpositions": a setter given 1 stores
    // its position, given anything else only refreshes the controls.
    qint32 timelineTopicAbove() const { return timelinePosition(QStringLiteral("above")); }
    void setTimelineTopicAbove(qint32 value)
    {
        setTimelinePosition(QStringLiteral("above"), value);
    }
    qint32 timelineTopicBelow() const { return timelinePosition(QStringLiteral("below")); }
    void setTimelineTopicBelow(qint32 value)
    {
        setTimelinePosition(QStringLiteral("below"), value);
    }
    qint32 timelineTopicAlternate() const { return timelinePosition(QStringLiteral("alternate")); }
    void setTimelineTopicAlternate(qint32 value)
    {
        setTimelinePosition(QStringLiteral("alternate"), value);
    }
    std::optional<bool> documentLevelDisplay() const;
    void setDocumentLevelDisplay(bool value);
    std::optional<bool> documentShowsTitle() const;
    void setDocumentShowsTitle(bool value);
    // The length of the classic timeline's axis and its bounds, as its
    // layout found them; 0 and the marker outside a timeline.
    double documentTimelineScaleMin() const;
    double documentTimelineScaleMax() const;
    std::optional<double> documentTimelineScale() const;
    void setDocumentTimelineScale(double value);
    // The states of the hosted pages' actions, as the responder chain
    // validates them; off when nothing answers.
    qint32 documentShowsDurationBars() const;
    qint32 documentShowsTimeBreaks() const;
    qint32 documentToggleStackTopics() const;
    qint32 documentShowsCompressed() const;
    bool kanbanSwimlaneScroll() const;
    void setKanbanSwimlaneScroll(bool value);
    bool kanbanStretch() const;
    void setKanbanStretch(bool value);
    bool yearwheelAutoRadiusActive() const;
    bool yearwheelAutoRadiusEnable() const;
    bool yearwheelCanExpand() const;
    bool yearwheelCanCompress() const;
    qint64 yearwheelMode() const;
    void setYearwheelMode(qint64 value);
    qint64 yearwheelModePrecision() const;
    void setYearwheelModePrecision(qint64 value);
    // 0 small, 1 medium, 2 large: outline sizes up to 13, 14 to 17, 18 and up.
    qint32 outlineFontSize() const;
    void setOutlineFontSize(qint32 value);

    // Numbering and document type.
    std::optional<qint32> branchNumbering() const;
    void setBranchNumbering(qint32 scheme);
    // On when the central topic is numbered too (start level 0).
    std::optional<bool> rootNumberingStartLevel() const;
    void setRootNumberingStartLevel(bool value);
    std::optional<QString> documentTypeName() const;
    QString documentTypeDescription() const;
    qint32 documentTimeScale() const;
    // Asks the window to convert the document (it confirms first); the same
    // type again does nothing.
    void setDocumentTimeScale(qint32 type);
    std::optional<qint32> documentScaleType() const;
    void setDocumentScaleType(qint32 type) { setDocumentTimeScale(type); }
    bool allowDocumentScale() const;
    bool documentGanttMode() const;
    void setDocumentGanttMode(bool value);

    // Gantt chart.
    bool showCriticalPath() const;
    void setShowCriticalPath(bool value);
    std::optional<bool> showToday() const;
    void setShowToday(bool value);
    std::optional<bool> showTaskName() const;
    void setShowTaskName(bool value);
    std::optional<bool> showTaskResources() const;
    void setShowTaskResources(bool value);
    std::optional<bool> showGanttHorizontalLine() const;
    void setShowGanttHorizontalLine(bool value);
    std::optional<bool> showGanttVerticalLine() const;
    void setShowGanttVerticalLine(bool value);
    std::optional<QColor> todayColor() const;
    void setTodayColor(const QColor &color);
    std::optional<QColor> criticalPathColor() const;
    void setCriticalPathColor(const QColor &color);

    // The count of the document's own citations, "Add" without any.
    QString citationButtonTitle() const;

    // Branch data: the eleven information keys ("startend", "duration" ...).
    // Read from the first selected branch, written to every selected one;
    // without branches, the document's information style.
    static const QStringList &branchDataKeys();
    bool branchDataProperty(const QString &key) const;
    void setBranchData(const QString &key, bool show);

private:
    qint32 timelinePosition(const QString &position) const;
    void setTimelinePosition(const QString &position, qint32 value);
    QList<class KPBranchNode *> selectedBranches() const;
    void requestRefresh() const;

    QPointer<KPWindowController> _controller;
    KPSelection::Ptr _selection;
    std::function<void()> _refresh;
    std::function<void()> _rebuild;
};

// The state of a command as the responder chain validates it: -1 when no
// one handles it or it is disabled, else its check state (0 or 1).
qint32 KPValidatedActionState(const char *action);
