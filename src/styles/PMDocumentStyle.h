#pragma once

#include "styles/PMStyle.h"

// The settings a document keeps as properties: its kind and layout subtypes,
// the base style of each layout family, page, map layout, timeline, kanban,
// year wheel, printing, end-time definitions, branch numbering, language,
// currency, new-task defaults and (PMDocumentStyleGantt.cpp) the Gantt chart.
// Full keys only; made over a resolver and the document node.
class PMDocumentStyle : public PMStyle
{
public:
    const char *className() const override { return "PMDocumentStyle"; }

    static QString p_documentStyleMap() { return QStringLiteral("document.style.map"); }
    static QString p_documentStyleOutline() { return QStringLiteral("document.style.outline"); }
    static QString p_documentStyleTimeline() { return QStringLiteral("document.style.timeline"); }
    static QString p_documentStyleTimeline1() { return QStringLiteral("document.style.timeline1"); }
    static QString p_documentStyleTimeline2() { return QStringLiteral("document.style.timeline2"); }
    static QString p_documentStyleGantt() { return QStringLiteral("document.style.gantt"); }
    static QString p_documentStyleYearWheel() { return QStringLiteral("document.style.yearwheel"); }
    static QString p_documentStyleKanban() { return QStringLiteral("document.style.kanban"); }
    static QString p_documentStyleTimelineweb()
    {
        return QStringLiteral("document.style.timelineweb");
    }
    static QString p_documentStyleMapLoad() { return QStringLiteral("document.style.map.load"); }
    static QString p_documentStyleOutlineLoad()
    {
        return QStringLiteral("document.style.outline.load");
    }
    static QString p_documentStyleTimelineLoad()
    {
        return QStringLiteral("document.style.timeline.load");
    }
    static QString p_documentStyleTimeline1Load()
    {
        return QStringLiteral("document.style.timeline1.load");
    }
    static QString p_documentStyleTimeline2Load()
    {
        return QStringLiteral("document.style.timeline2.load");
    }
    static QString p_documentStyleGanttLoad()
    {
        return QStringLiteral("document.style.gantt.load");
    }
    static QString p_documentStyleYearWheelLoad()
    {
        return QStringLiteral("document.style.yearwheel.load");
    }
    static QString p_documentStyleKanbanLoad()
    {
        return QStringLiteral("document.style.kanban.load");
    }
    static QString p_documentStyleTimelinewebLoad()
    {
        return QStringLiteral("document.style.timelineweb.load");
    }
    static QString p_documentType() { return QStringLiteral("document.type"); }
    static QString p_documentKanbanSubstyle() { return QStringLiteral("document.kanban.subtype"); }
    static QString p_documentYearwheelSubstyle()
    {
        return QStringLiteral("document.yearwheel.subtype");
    }
    static QString p_documentTimelinewebSubstyle()
    {
        return QStringLiteral("document.timelineweb.subtype");
    }
    static QString p_documentPageColor() { return QStringLiteral("document.bgcolor"); }
    static QString p_documentPageTile() { return QStringLiteral("document.tileimagename"); }
    static QString p_documentWordWrap() { return QStringLiteral("document.word.wrap"); }
    static QString p_documentGapVertical() { return QStringLiteral("document.vert_gap"); }
    static QString p_documentLeftrightCurrent()
    {
        return QStringLiteral("document.leftright.current");
    }
    static QString p_documentKanbanStretch() { return QStringLiteral("document.kanban.stretch"); }
    static QString p_documentKanbanSwimlaneScroll()
    {
        return QStringLiteral("document.kanban.swimlane.scroll");
    }
    static QString p_documentYearwheelMode() { return QStringLiteral("document.yearwheel.mode"); }
    static QString p_documentYearwheelModePrecision()
    {
        return QStringLiteral("document.yearwheel.modePrecision");
    }
    static QString p_documentYearwheelRadius()
    {
        return QStringLiteral("document.yearwheel.radius");
    }
    static QString p_documentYearwheelAutoRadius()
    {
        return QStringLiteral("document.yearwheel.radiusAutoExpand");
    }
    static QString p_documentNumberingscheme()
    {
        return QStringLiteral("document.numberingscheme");
    }
    // The base-style key of a layout tag.
    static QString baseStyleKeyForLayoutTag(qint32 tag);
    QString p_documentBaseStyle() const { return baseStyleKeyForLayoutTag(layoutTag()); }
    QStringList allAttributeNames() const override;

    // The layout tag of the facade's resolver.
    qint32 layoutTag() const;

    // Kind and base styles.
    QString documentType() const
    {
        return stringAttribute(p_documentType(), QStringLiteral("mindmap"));
    }
    void setDocumentType(const QString &value) const
    {
        setStringForAttribute(value, p_documentType());
    }
    QString documentKanbanSubtype() const
    {
        return stringAttribute(p_documentKanbanSubstyle(), QStringLiteral("priority"));
    }
    void setDocumentKanbanSubtype(const QString &value) const
    {
        setStringForAttribute(value, p_documentKanbanSubstyle());
    }
    QString documentYearwheelSubtype() const
    {
        return stringAttribute(p_documentYearwheelSubstyle(), QStringLiteral("yearwheel1"));
    }
    void setDocumentYearwheelSubtype(const QString &value) const
    {
        setStringForAttribute(value, p_documentYearwheelSubstyle());
    }
    QString documentTimelinewebSubtype() const
    {
        return stringAttribute(p_documentTimelinewebSubstyle(), QStringLiteral("normalview"));
    }
    void setDocumentTimelinewebSubtype(const QString &value) const
    {
        setStringForAttribute(value, p_documentTimelinewebSubstyle());
    }
    QString documentBaseStyle() const { return stringAttribute(p_documentBaseStyle(), {}); }
    void setDocumentBaseStyle(const QString &value) const
    {
        setStringForAttribute(value, p_documentBaseStyle());
    }

    // Page and map layout.
    QColor documentPageColor() const;
    // Pages are opaque: the colour is stored with alpha 1.
    void setDocumentPageColor(const QColor &value) const;
    QString documentPageTile() const;
    void setDocumentPageTile(const QString &value) const
    {
        setStringForAttribute(value, p_documentPageTile());
    }
    bool documentWordWrap() const { return boolAttribute(p_documentWordWrap(), true); }
    void setDocumentWordWrap(bool value) const { setBoolForAttribute(value, p_documentWordWrap()); }
    float documentGapVertical() const { return floatAttribute(p_documentGapVertical(), 24); }
    void setDocumentGapVertical(float value) const
    {
        setFloatForAttribute(value, p_documentGapVertical());
    }
    float documentGapHorizontal() const
    {
        return floatAttribute(QStringLiteral("document.horz_gap"), 24);
    }
    void setDocumentGapHorizontal(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("document.horz_gap"));
    }
    float documentBranchMinLength() const
    {
        return floatAttribute(QStringLiteral("branch.minwidth"), 100);
    }
    void setDocumentBranchMinLength(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branch.minwidth"));
    }
    bool documentShowsBranchConnections() const
    {
        return boolAttribute(QStringLiteral("document.connections.show"), true);
    }
    void setDocumentShowsBranchConnections(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("document.connections.show"));
    }
    // 0 right, 1 left.
    qint64 documentLayoutOrientation() const;
    void setDocumentLayoutOrientation(qint64 value) const;
    // The inverse of the stored automatic-layout switch.
    bool documentLayoutCustom() const
    {
        return !boolAttribute(QStringLiteral("document.autolayout"), true);
    }
    void setDocumentLayoutCustom(bool value) const;
    bool documentLayoutCompact() const
    {
        return boolAttribute(QStringLiteral("branch.layoutcompact"), false);
    }
    void setDocumentLayoutCompact(bool value) const;
    bool documentLegendShow() const
    {
        return boolAttribute(QStringLiteral("document.showlegend"), false);
    }
    void setDocumentLegendShow(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("document.showlegend"));
    }
    QString documentBranchFocus() const
    {
        return stringAttribute(QStringLiteral("document.drawnodeoid"), {});
    }
    void setDocumentBranchFocus(const QString &value) const
    {
        setStringForAttribute(value, QStringLiteral("document.drawnodeoid"));
    }
    QString documentFilterID() const
    {
        return stringAttribute(QStringLiteral("document.activefilter"), {});
    }
    void setDocumentFilterID(const QString &value) const
    {
        setStringForAttribute(value, QStringLiteral("document.activefilter"));
    }
    bool documentFilterIsActive() const
    {
        return boolAttribute(QStringLiteral("document.powerfilteractive"), false);
    }
    void setDocumentFilterIsActive(bool value) const;

    // Timeline, kanban and year wheel.
    bool documentLayoutTimelineLevelDisplay() const
    {
        return boolAttribute(QStringLiteral("document.layout.timeline.leveldisplay"), false);
    }
    void setDocumentLayoutTimelineLevelDisplay(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("document.layout.timeline.leveldisplay"));
    }
    qint64 documentLayoutTimelineTitlePosition() const
    {
        return integerAttribute(QStringLiteral("timeline.showtitle"), 1);
    }
    void setDocumentLayoutTimelineTitlePosition(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("timeline.showtitle"));
    }
    bool documentLayoutTimelineShowTitle() const
    {
        return documentLayoutTimelineTitlePosition() > 0;
    }
    void setDocumentLayoutTimelineShowTitle(bool value) const
    {
        setDocumentLayoutTimelineTitlePosition(value ? 1 : 0);
    }
    QString timelineBranchPosition() const
    {
        return stringAttribute(QStringLiteral("timeline.branchpositions"), QStringLiteral(""));
    }
    void setTimelineBranchPosition(const QString &value) const
    {
        setStringForAttribute(value, QStringLiteral("timeline.branchpositions"));
    }
    bool timelineShowTextnotes() const
    {
        return boolAttribute(QStringLiteral("document.timeline.showtextnotes"), true);
    }
    void setTimelineShowTextnotes(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("document.timeline.showtextnotes"));
    }
    bool timelineShowZigzag() const
    {
        return boolAttribute(QStringLiteral("timeline.zigzag"), true);
    }
    void setTimelineShowZigzag(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("timeline.zigzag"));
    }
    bool documentLayoutTimelineShowDurationBars() const
    {
        return boolAttribute(QStringLiteral("timeline.showdurationbars"), true);
    }
    void setDocumentLayoutTimelineShowDurationBars(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("timeline.showdurationbars"));
    }
    bool documentLayoutTimelineShowTimeBreaks() const
    {
        return boolAttribute(QStringLiteral("timeline.showtimebreaks"), true);
    }
    void setDocumentLayoutTimelineShowTimeBreaks(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("timeline.showtimebreaks"));
    }
    bool documentLayoutTimelineShowCompressed() const
    {
        return boolAttribute(QStringLiteral("timeline.showcompressed"), true);
    }
    void setDocumentLayoutTimelineShowCompressed(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("timeline.showcompressed"));
    }
    qint64 documentLayoutTimelineScale() const
    {
        return integerAttribute(QStringLiteral("timeline.rulerwidth"), 1);
    }
    // At least 500.
    void setDocumentLayoutTimelineScale(qint64 value) const
    {
        setIntegerForAttribute(qMax<qint64>(value, 500), QStringLiteral("timeline.rulerwidth"));
    }
    bool kanbanShowTextnotes() const
    {
        return boolAttribute(QStringLiteral("document.kanban.showtextnotes"), true);
    }
    void setKanbanShowTextnotes(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("document.kanban.showtextnotes"));
    }
    bool documentKanbanStretch() const { return boolAttribute(p_documentKanbanStretch(), true); }
    void setDocumentKanbanStretch(bool value) const
    {
        setBoolForAttribute(value, p_documentKanbanStretch());
    }
    bool documentKanbanSwimlaneScroll() const
    {
        return boolAttribute(p_documentKanbanSwimlaneScroll(), true);
    }
    void setDocumentKanbanSwimlaneScroll(bool value) const
    {
        setBoolForAttribute(value, p_documentKanbanSwimlaneScroll());
    }
    qint64 documentYearwheelMode() const { return integerAttribute(p_documentYearwheelMode(), 1); }
    void setDocumentYearwheelMode(qint64 value) const
    {
        setIntegerForAttribute(value, p_documentYearwheelMode());
    }
    qint64 documentYearwheelModePrecision() const
    {
        return integerAttribute(p_documentYearwheelModePrecision(), 1);
    }
    void setDocumentYearwheelModePrecision(qint64 value) const
    {
        setIntegerForAttribute(value, p_documentYearwheelModePrecision());
    }
    qint64 documentYearwheelRadius() const
    {
        return integerAttribute(p_documentYearwheelRadius(), 500);
    }
    void setDocumentYearwheelRadius(qint64 value) const
    {
        setIntegerForAttribute(value, p_documentYearwheelRadius());
    }
    bool documentYearwheelAutoRadius() const
    {
        return boolAttribute(p_documentYearwheelAutoRadius(), true);
    }
    void setDocumentYearwheelAutoRadius(bool value) const
    {
        setBoolForAttribute(value, p_documentYearwheelAutoRadius());
    }

    // Printing.
    qint64 printPageOrientation() const
    {
        return integerAttribute(QStringLiteral("print.page.orientation"), 0);
    }
    void setPrintPageOrientation(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("print.page.orientation"));
    }
    qint64 printPageSpreadVertical() const
    {
        return integerAttribute(QStringLiteral("print.page.vcount"), 1);
    }
    // 1 to 20 pages.
    void setPrintPageSpreadVertical(qint64 value) const
    {
        setIntegerForAttribute(
            qBound(qint64(1), value, qint64(20)), QStringLiteral("print.page.vcount"));
    }
    qint64 printPageSpreadHorizontal() const
    {
        return integerAttribute(QStringLiteral("print.page.hcount"), 1);
    }
    void setPrintPageSpreadHorizontal(qint64 value) const
    {
        setIntegerForAttribute(
            qBound(qint64(1), value, qint64(20)), QStringLiteral("print.page.hcount"));
    }
    float printMapScale() const { return floatAttribute(QStringLiteral("print.page.scale"), 1); }
    void setPrintMapScale(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("print.page.scale"));
    }
    float printMapOffsetX() const
    {
        return floatAttribute(QStringLiteral("print.page.offset.x"), 0);
    }
    void setPrintMapOffsetX(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("print.page.offset.x"));
    }
    float printMapOffsetY() const
    {
        return floatAttribute(QStringLiteral("print.page.offset.y"), 0);
    }
    void setPrintMapOffsetY(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("print.page.offset.y"));
    }
    bool printShowDocInfo() const
    {
        return boolAttribute(QStringLiteral("print.show.docinfo"), false);
    }
    void setPrintShowDocInfo(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("print.show.docinfo"));
    }
    qint64 printDocInfoAlign() const
    {
        return integerAttribute(QStringLiteral("print.docinfo.align"), 0);
    }
    void setPrintDocInfoAlign(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("print.docinfo.align"));
    }
    bool printLegendShow() const
    {
        return boolAttribute(QStringLiteral("print.legend.show"), false);
    }
    void setPrintLegendShow(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("print.legend.show"));
    }
    qint64 printLegendAlignment() const
    {
        return integerAttribute(QStringLiteral("print.legend.align"), 0);
    }
    void setPrintLegendAlignment(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("print.legend.align"));
    }
    float printLegendScale() const
    {
        return floatAttribute(QStringLiteral("print.legend.scale"), 0.5f);
    }
    void setPrintLegendScale(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("print.legend.scale"));
    }
    bool printLogoShow() const { return boolAttribute(QStringLiteral("print.logo.show"), false); }
    void setPrintLogoShow(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("print.logo.show"));
    }
    qint64 printLogoAlignment() const
    {
        return integerAttribute(QStringLiteral("print.logo.align"), 0);
    }
    void setPrintLogoAlignment(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("print.logo.align"));
    }
    float printLogoScale() const { return floatAttribute(QStringLiteral("print.logo.scale"), 1); }
    void setPrintLogoScale(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("print.logo.scale"));
    }

    // End-time definitions, numbering, language, currency, new tasks.
    bool documentEndTimeDefDay() const
    {
        return boolAttribute(QStringLiteral("document.endtimedef_includeday"), true);
    }
    void setDocumentEndTimeDefDay(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("document.endtimedef_includeday"));
    }
    bool documentEndTimeDefWeek() const
    {
        return boolAttribute(QStringLiteral("document.endtimedef_includeweek"), true);
    }
    void setDocumentEndTimeDefWeek(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("document.endtimedef_includeweek"));
    }
    bool documentEndTimeDefMonth() const
    {
        return boolAttribute(QStringLiteral("document.endtimedef_includemonth"), true);
    }
    void setDocumentEndTimeDefMonth(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("document.endtimedef_includemonth"));
    }
    bool documentEndTimeDefYear() const
    {
        return boolAttribute(QStringLiteral("document.endtimedef_includeyear"), true);
    }
    void setDocumentEndTimeDefYear(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("document.endtimedef_includeyear"));
    }
    // Schemes 1 to 7, stored as their patterns; 0 is no numbering.
    qint64 documentBranchNumbering() const;
    void setDocumentBranchNumbering(qint64 scheme) const;
    qint64 documentNumberingStartLevel() const
    {
        return integerAttribute(QStringLiteral("document.numbering.startlevel"), 1);
    }
    void setDocumentNumberingStartLevel(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("document.numbering.startlevel"));
    }
    // The label of a branch followed by a space; null when it has none.
    QString documentBranchNumberForNode(PMContextNode *branch) const;
    QString documentLanguage() const
    {
        return stringAttribute(QStringLiteral("document.language"), {});
    }
    void setDocumentLanguage(const QString &value) const
    {
        setStringForAttribute(value, QStringLiteral("document.language"));
    }
    // The language is stored as a two-letter code of an older spelling
    // engine; these read and write it as an ISO tag ("en-US"). A tag stored
    // as it was reads back as that tag.
    QString documentISOLanguage() const;
    void setDocumentISOLanguage(const QString &value) const;
    qint64 documentCurrencyDecimals() const;
    void setDocumentCurrencyDecimals(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("document.currency.decimals"));
    }
    qint64 documentCurrencyMode() const;
    void setDocumentCurrencyMode(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("document.currency.mode"));
    }
    // The document's symbol, else the user's, else the locale's, which is then
    // kept in the document (silently: a read is no edit).
    QString documentCurrencySymbols() const;
    void setDocumentCurrencySymbols(const QString &value) const
    {
        setStringForAttribute(value, QStringLiteral("document.currency.symbol"));
    }
    bool documentDefaultTaskEffortDriven() const;
    void setDocumentDefaultTaskEffortDriven(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("document.defaulttask.effortdriven"));
    }
    qint32 documentDefaultTaskSchedulingMode() const;
    void setDocumentDefaultTaskSchedulingMode(qint32 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("document.defaulttask.schedulingmode"));
    }
    bool documentDefaultTaskMode() const
    {
        return boolAttribute(QStringLiteral("document.defaulttaskmode"), false);
    }
    void setDocumentDefaultTaskMode(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("document.defaulttaskmode"));
    }

    // Gantt chart.
    QString documentGanttTopLabelId() const;
    void setDocumentGanttTopLabelId(const QString &value) const;
    QString documentGanttTopUnitId() const;
    void setDocumentGanttTopUnitId(const QString &value) const;
    QString documentGanttBottomLabelId() const;
    void setDocumentGanttBottomLabelId(const QString &value) const;
    QString documentGanttBottomUnitId() const;
    void setDocumentGanttBottomUnitId(const QString &value) const;
    bool documentGanttHorizontalLines() const;
    void setDocumentGanttHorizontalLines(bool value) const;
    bool documentGanttVerticalLines() const;
    void setDocumentGanttVerticalLines(bool value) const;
    bool documentGanttShowToday() const;
    // Stored as the integer 1 or 0.
    void setDocumentGanttShowToday(bool value) const;
    QColor documentGanttTodayColor() const;
    void setDocumentGanttTodayColor(const QColor &value) const;
    QColor documentGanttCriticalPathColor() const;
    void setDocumentGanttCriticalPathColor(const QColor &value) const;
    QColor documentGanttGridColor() const;
    void setDocumentGanttGridColor(const QColor &value) const;
    qint64 documentGanttWorkFillType() const;
    void setDocumentGanttWorkFillType(qint64 value) const;
    qint64 documentGanttNoWorkFillType() const;
    void setDocumentGanttNoWorkFillType(qint64 value) const;
    QColor documentGanttWorkColor1() const;
    void setDocumentGanttWorkColor1(const QColor &value) const;
    QColor documentGanttWorkColor2() const;
    void setDocumentGanttWorkColor2(const QColor &value) const;
    QColor documentGanttNoWorkColor1() const;
    void setDocumentGanttNoWorkColor1(const QColor &value) const;
    QColor documentGanttNoWorkColor2() const;
    void setDocumentGanttNoWorkColor2(const QColor &value) const;
    QColor documentGanttTier1WorkColor1() const;
    void setDocumentGanttTier1WorkColor1(const QColor &value) const;
    QColor documentGanttTier1WorkColor2() const;
    void setDocumentGanttTier1WorkColor2(const QColor &value) const;
    QColor documentGanttTier1WorkTextColor() const;
    void setDocumentGanttTier1WorkTextColor(const QColor &value) const;
    QColor documentGanttTier2WorkColor1() const;
    void setDocumentGanttTier2WorkColor1(const QColor &value) const;
    QColor documentGanttTier2WorkColor2() const;
    void setDocumentGanttTier2WorkColor2(const QColor &value) const;
    QColor documentGanttTier2WorkTextColor() const;
    void setDocumentGanttTier2WorkTextColor(const QColor &value) const;
    QColor documentGanttTier2NoWorkColor1() const;
    void setDocumentGanttTier2NoWorkColor1(const QColor &value) const;
    QColor documentGanttTier2NoWorkColor2() const;
    void setDocumentGanttTier2NoWorkColor2(const QColor &value) const;
    QColor documentGanttTier2NoWorkTextColor() const;
    void setDocumentGanttTier2NoWorkTextColor(const QColor &value) const;

    // The numbering label's recursive step, on a code of scheme digits.
    QString _numbering(const QString &code, PMContextNode *node) const;
    // Roman numbers with the letters for one, five and ten, and letters in
    // bijective base 26, both at most 41 characters.
    static QString _fmt_i(qint64 number, const char letters[3]);
    static QString _fmt_a(qint64 number, char first, char last);
};
