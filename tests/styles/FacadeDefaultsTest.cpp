/*
 * Checks that style facades fall back to fixed default values, and that the property keys they use
 * are known to the shared definitions. The row functions turn a facade into a list of deferred
 * getter calls paired with expected values. One test runs such lists over a storage with nothing
 * in it and compares every value. Another runs most of them against a real document and ignores
 * the values, because there a read matters only for the key it asks for. A third takes keys
 * straight from two .def tables. Reads have to come before the closing checks, which look at what
 * the reads left behind.
 */
#include "StylesTestSupport.h"

#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include "styles/PMFontStyle.h"
#include "styles/PMOutlineStyle.h"
#include "styles/PMTaskStyle.h"

#include "properties/PMStorage.h"

#include <cmath>

namespace {
namespace facadedefaults {

    // One getter call and the value it should give. The call is held back in read, so making a
    // list of rows calls no getter; the test that walks the list decides when keys are asked for,
    // and whether the expected value matters at all.
    struct Row
    {
        // Label for failure messages only; nothing is looked up by it. It can differ from the
        // call, as with rows that go through a nested facade such as boundaryStyle() or
        // fillStyle().
        QString getter;
        // Refers to the facade instead of owning it, so the facade has to live until the last
        // call. The row functions take the facade by reference, so a captured s still points at
        // the caller's object after the function has returned.
        std::function<QVariant()> read;
        // Its type selects the comparison made in same(). Write 0.0f for a tolerant number, true
        // or false for a strict boolean, a QColor for an exact colour; a plain 0 or a string is
        // compared as text.
        QVariant expected;
    };

    // Fully transparent but still a valid colour. It is not equal to none below, so a row has to
    // say which of the two a getter gives.
    const QColor clear(0, 0, 0, 0);
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // Built from fractions because QColor compares its 16-bit channels exactly. Here 0.5 is stored
    // as 32768, while an 8-bit 128 is widened to 32896, so QColor(128, 128, 128) would not be
    // equal to this one.
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    // An invalid colour, for getters that report no colour at all. Its channels read as black, and
    // only the validity sets it apart from black.
    const QColor none;

    // Turns a font into text such as "Helvetica 14", so that family and point size are what a row
    // compares. Weight, slant and the like do not enter the result. A font sized in pixels would
    // show -1, which is what pointSizeF() gives for it.
    QVariant font(const std::optional<QFont> &font)
    {
        // An empty optional must not be dereferenced below, and it needs a text of its own because
        // having no font is the expected answer for floatingTextFont.
        if (!font)
            return QStringLiteral("no font");
        // The default number format drops trailing zeros, so 14.0 is written as 14 and expected
        // strings have to leave out the decimals.
        return QStringLiteral("%1 %2").arg(font->family()).arg(font->pointSizeF());
    }

    // Points are compared as text, for instance "24,-48". A QPointF kept in the variant has no
    // string form, so the last branch of same() would see two empty strings and take any two
    // points as equal.
    QVariant point(QPointF p)
    {
        return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    }
    // Written as text for the same reason as point(). The separator is the letter x, so 200 by 150
    // gives "200x150".
    QVariant size(QSizeF s)
    {
        return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
    }
    // Rows pass both the value read and the expected enumerator through this cast, so they keep
    // working if the numbers behind PMTextAlignment change.
    QVariant alignment(PMTextAlignment a)
    {
        return int(a);
    }

    // The rule follows the type of the expected value, not that of the value read. The order of
    // arguments therefore matters: swapping them could select another rule.
    bool same(const QVariant &actual, const QVariant &expected)
    {
        // Floats and doubles may differ in their last digits after conversion. With 5.497787
        // expected, 5.49779 passes because it is 0.000003 away, and 5.4978 fails because it is
        // 0.000013 away. Only the number counts, so an int 0 also meets an expected 0.0f.
        if (expected.typeId() == QMetaType::Float || expected.typeId() == QMetaType::Double)
            return std::fabs(actual.toDouble() - expected.toDouble()) < 1e-5;
        // Compared as colours because text would lose information: an invalid colour and opaque
        // black have the same name, yet they are different defaults.
        if (expected.typeId() == QMetaType::QColor)
            return actual.value<QColor>() == expected.value<QColor>();
        // The type is checked too, since toBool() turns any non-zero number into true. A getter
        // that gives the integer 1 does not meet an expected true.
        if (expected.typeId() == QMetaType::Bool)
            return actual.typeId() == QMetaType::Bool && actual.toBool() == expected.toBool();
        // Integers and strings end up here and have to match exactly as text. An unset variant and
        // an empty string both give empty text, so the null flags are compared as well to keep
        // them apart.
        return actual.toString() == expected.toString() && actual.isNull() == expected.isNull();
    }

    // Makes values readable in failure messages; it has no part in the comparison.
    QString text(const QVariant &value)
    {
        // The alpha comes first in this format, so clear prints as #00000000 and black as
        // #ff000000. An invalid colour would print just like black, hence the added mark.
        if (value.typeId() == QMetaType::QColor)
            return value.value<QColor>().name(QColor::HexArgb)
                + (value.value<QColor>().isValid() ? "" : " (none)");
        return value.toString();
    }

    // Each facade's getters with nothing stored anywhere.
    QList<Row> branchRows(const PMBranchStyle &s)
    {
        // The text attributes row compares with a default-constructed PMTextAttributes and expects
        // true, so a failure prints only false and not the field that differs. The colour at index
        // 2 is asked for while the colour count is 0, which covers an index past the end: it
        // should give an invalid colour. The boundary rows at the end go through the nested
        // boundaryStyle(). Comment size and comment width state the same 200, so a changed default
        // needs both rows edited.
        return {
            { "branchLayoutType", [&] { return QVariant(s.branchLayoutType()); }, 0 },
            { "branchLayout", [&] { return QVariant(s.branchLayout()); }, 0 },
            { "branchPicturePosition", [&] { return QVariant(s.branchPicturePosition()); }, 4 },
            { "branchParentOffset", [&] { return point(s.branchParentOffset()); }, "0,0" },
            { "branchBaseline", [&] { return QVariant(s.branchBaseline()); }, 1 },
            { "branchTopGap", [&] { return QVariant(s.branchTopGap()); }, 0.0f },
            { "branchBottomGap", [&] { return QVariant(s.branchBottomGap()); }, 0.0f },
            { "branchLeftGap", [&] { return QVariant(s.branchLeftGap()); }, 0.0f },
            { "branchRightGap", [&] { return QVariant(s.branchRightGap()); }, 0.0f },
            { "branchMinWidth", [&] { return QVariant(s.branchMinWidth()); }, 40.0f },
            { "branchFilterVisible", [&] { return QVariant(s.branchFilterVisible()); }, true },
            { "branchVisible", [&] { return QVariant(s.branchVisible()); }, true },
            { "branchViewhidden", [&] { return QVariant(s.branchViewhidden()); }, false },
            { "branchCollapsed", [&] { return QVariant(s.branchCollapsed()); }, false },
            { "branchLineTypeName", [&] { return QVariant(s.branchLineTypeName()); },
                "roundbranchline" },
            { "branchLineType", [&] { return QVariant(s.branchLineType()); }, 4 },
            { "branchLineWidth", [&] { return QVariant(s.branchLineWidth()); }, 1.0f },
            { "branchLineMaxRadius", [&] { return QVariant(s.branchLineMaxRadius()); }, 7.0f },
            { "branchLineStartoffsetX", [&] { return QVariant(s.branchLineStartoffsetX()); },
                0.0f },
            { "branchLineStartoffsetY", [&] { return QVariant(s.branchLineStartoffsetY()); },
                0.0f },
            { "branchLineEndoffsetX", [&] { return QVariant(s.branchLineEndoffsetX()); }, 0.0f },
            { "branchLineEndoffsetY", [&] { return QVariant(s.branchLineEndoffsetY()); }, 0.0f },
            { "branchLineDash", [&] { return QVariant(s.branchLineDash()); }, 0 },
            { "branchLineColor", [&] { return QVariant(s.branchLineColor()); }, black },
            { "branchLineDrawthrough", [&] { return QVariant(s.branchLineDrawthrough()); }, false },
            { "branchConnectionCap", [&] { return QVariant(s.branchConnectionCap()); }, 0 },
            { "branchBorderType", [&] { return QVariant(s.branchBorderType()); }, 0 },
            { "branchFrameType", [&] { return QVariant(s.branchFrameType()); }, 1 },
            { "branchFrameLineWidth", [&] { return QVariant(s.branchFrameLineWidth()); }, 1.0f },
            { "branchFrameLineColor", [&] { return QVariant(s.branchFrameLineColor()); }, clear },
            { "branchFrameLineRoundness", [&] { return QVariant(s.branchFrameLineRoundness()); },
                0.0f },
            { "branchFrameInnerColor", [&] { return QVariant(s.branchFrameInnerColor()); }, clear },
            { "branchFrameInnerWidth", [&] { return QVariant(s.branchFrameInnerWidth()); }, 1.0f },
            { "branchFillType", [&] { return QVariant(s.branchFillType()); }, 0 },
            { "branchFillPattern", [&] { return QVariant(s.branchFillPattern()); }, 0 },
            { "branchFrameFillAngle", [&] { return QVariant(s.branchFrameFillAngle()); }, 0.0f },
            { "branchFrameFillColor", [&] { return QVariant(s.branchFrameFillColor()); }, clear },
            { "branchFrameFillAltColor", [&] { return QVariant(s.branchFrameFillAltColor()); },
                none },
            { "branchFrameFillBgColor1", [&] { return QVariant(s.branchFrameFillBgColor1()); },
                none },
            { "branchFrameFillColorCount", [&] { return QVariant(s.branchFrameFillColorCount()); },
                0 },
            { "branchFrameFillColorAtIndex",
                [&] { return QVariant(s.branchFrameFillColorAtIndex(2)); }, none },
            { "branchShadowType", [&] { return QVariant(s.branchShadowType()); }, 0 },
            { "branchFrameShadowColor", [&] { return QVariant(s.branchFrameShadowColor()); },
                clear },
            { "branchFrameShadowWidth", [&] { return QVariant(s.branchFrameShadowWidth()); }, 0 },
            { "branchFrameShadowOffset", [&] { return QVariant(s.branchFrameShadowOffset()); }, 0 },
            { "branchFrameShadowAngle", [&] { return QVariant(s.branchFrameShadowAngle()); },
                5.497787f },
            { "branchTextAttributes",
                [&] { return QVariant(s.branchTextAttributes() == PMTextAttributes {}); }, true },
            { "branchTextFont", [&] { return font(s.branchTextFont()); }, "Helvetica 14" },
            { "branchTextColor", [&] { return QVariant(s.branchTextColor()); }, black },
            { "branchTextBackgroundColor", [&] { return QVariant(s.branchTextBackgroundColor()); },
                white },
            { "branchTextAlignment", [&] { return alignment(s.branchTextAlignment()); },
                alignment(PMTextAlignment::Center) },
            { "branchCollapserType", [&] { return QVariant(s.branchCollapserType()); }, 2 },
            { "branchCollapserColor", [&] { return QVariant(s.branchCollapserColor()); }, black },
            { "branchCollapserFillColor", [&] { return QVariant(s.branchCollapserFillColor()); },
                clear },
            { "branchCollapserFillAltColor",
                [&] { return QVariant(s.branchCollapserFillAltColor()); }, none },
            { "branchCollapserLineColor", [&] { return QVariant(s.branchCollapserLineColor()); },
                clear },
            { "branchCommentSize", [&] { return size(s.branchCommentSize()); }, "200x150" },
            { "branchCommentWidth", [&] { return QVariant(s.branchCommentWidth()); }, 200.0f },
            { "branchCommentOffset", [&] { return point(s.branchCommentOffset()); }, "100,-50" },
            { "timelineBorderColor", [&] { return QVariant(s.timelineBorderColor()); }, grey },
            { "timelineFillColor", [&] { return QVariant(s.timelineFillColor()); }, grey },
            { "timelineFillColor2", [&] { return QVariant(s.timelineFillColor2()); }, grey },
            { "timelineFillColorGrade", [&] { return QVariant(s.timelineFillColorGrade()); },
                grey },
            { "timelineFillColor2Grade", [&] { return QVariant(s.timelineFillColor2Grade()); },
                grey },
            { "timelineFontColor", [&] { return QVariant(s.timelineFontColor()); }, black },
            { "timelineFontColor2", [&] { return QVariant(s.timelineFontColor2()); }, black },
            { "boundaryShow", [&] { return QVariant(s.boundaryStyle()->boundaryShow()); }, false },
            { "boundaryLineColor", [&] { return QVariant(s.boundaryStyle()->boundaryLineColor()); },
                clear },
            { "boundaryLineWidth", [&] { return QVariant(s.boundaryStyle()->boundaryLineWidth()); },
                1.0f },
            { "boundaryLineRoundness",
                [&] { return QVariant(s.boundaryStyle()->boundaryLineRoundness()); }, 0.0f },
            { "boundaryLineDash", [&] { return QVariant(s.boundaryStyle()->boundaryLineDash()); },
                0 },
            { "boundaryFillType", [&] { return QVariant(s.boundaryStyle()->boundaryFillType()); },
                0 },
            { "boundaryFillPattern",
                [&] { return QVariant(s.boundaryStyle()->boundaryFillPattern()); }, 0 },
            { "boundaryFillColor", [&] { return QVariant(s.boundaryStyle()->boundaryFillColor()); },
                clear },
            { "boundaryFillAltColor",
                [&] { return QVariant(s.boundaryStyle()->boundaryFillAltColor()); }, none },
        };
    }

    // Rows for the settings of a whole document, from layout and printing to the Gantt colours. A
    // getter added to PMDocumentStyle is covered by the value test and the key test only once it
    // has a row here.
    QList<Row> documentRows(const PMDocumentStyle &s)
    {
        // Integer rows such as the radius of 500 are matched as text and allow no tolerance,
        // unlike the gaps written as 24.0f. The first no-work colour is grey with an alpha of 0.5,
        // so the opaque grey constant would not match it. Several tier colours do use that
        // constant, and changing it moves all of those expectations at once.
        return {
            { "documentType", [&] { return QVariant(s.documentType()); }, "mindmap" },
            { "documentKanbanSubtype", [&] { return QVariant(s.documentKanbanSubtype()); },
                "priority" },
            { "documentYearwheelSubtype", [&] { return QVariant(s.documentYearwheelSubtype()); },
                "yearwheel1" },
            { "documentTimelinewebSubtype",
                [&] { return QVariant(s.documentTimelinewebSubtype()); }, "normalview" },
            { "documentPageColor", [&] { return QVariant(s.documentPageColor()); }, white },
            { "documentPageTile", [&] { return QVariant(s.documentPageTile()); },
                QVariant(QString()) },
            { "documentWordWrap", [&] { return QVariant(s.documentWordWrap()); }, true },
            { "documentGapVertical", [&] { return QVariant(s.documentGapVertical()); }, 24.0f },
            { "documentGapHorizontal", [&] { return QVariant(s.documentGapHorizontal()); }, 24.0f },
            { "documentBranchMinLength", [&] { return QVariant(s.documentBranchMinLength()); },
                100.0f },
            { "documentShowsBranchConnections",
                [&] { return QVariant(s.documentShowsBranchConnections()); }, true },
            { "documentLayoutOrientation", [&] { return QVariant(s.documentLayoutOrientation()); },
                0 },
            { "documentLayoutCustom", [&] { return QVariant(s.documentLayoutCustom()); }, false },
            { "documentLayoutCompact", [&] { return QVariant(s.documentLayoutCompact()); }, false },
            { "documentLegendShow", [&] { return QVariant(s.documentLegendShow()); }, false },
            { "documentBranchFocus", [&] { return QVariant(s.documentBranchFocus()); },
                QVariant(QString()) },
            { "documentFilterID", [&] { return QVariant(s.documentFilterID()); },
                QVariant(QString()) },
            { "documentFilterIsActive", [&] { return QVariant(s.documentFilterIsActive()); },
                false },
            { "documentLayoutTimelineLevelDisplay",
                [&] { return QVariant(s.documentLayoutTimelineLevelDisplay()); }, false },
            { "documentLayoutTimelineTitlePosition",
                [&] { return QVariant(s.documentLayoutTimelineTitlePosition()); }, 1 },
            { "documentLayoutTimelineShowTitle",
                [&] { return QVariant(s.documentLayoutTimelineShowTitle()); }, true },
            { "timelineBranchPosition", [&] { return QVariant(s.timelineBranchPosition()); }, "" },
            { "timelineShowTextnotes", [&] { return QVariant(s.timelineShowTextnotes()); }, true },
            { "timelineShowZigzag", [&] { return QVariant(s.timelineShowZigzag()); }, true },
            { "documentLayoutTimelineShowDurationBars",
                [&] { return QVariant(s.documentLayoutTimelineShowDurationBars()); }, true },
            { "documentLayoutTimelineShowTimeBreaks",
                [&] { return QVariant(s.documentLayoutTimelineShowTimeBreaks()); }, true },
            { "documentLayoutTimelineShowCompressed",
                [&] { return QVariant(s.documentLayoutTimelineShowCompressed()); }, true },
            { "documentLayoutTimelineScale",
                [&] { return QVariant(s.documentLayoutTimelineScale()); }, 1 },
            { "kanbanShowTextnotes", [&] { return QVariant(s.kanbanShowTextnotes()); }, true },
            { "documentKanbanStretch", [&] { return QVariant(s.documentKanbanStretch()); }, true },
            { "documentKanbanSwimlaneScroll",
                [&] { return QVariant(s.documentKanbanSwimlaneScroll()); }, true },
            { "documentYearwheelMode", [&] { return QVariant(s.documentYearwheelMode()); }, 1 },
            { "documentYearwheelModePrecision",
                [&] { return QVariant(s.documentYearwheelModePrecision()); }, 1 },
            { "documentYearwheelRadius", [&] { return QVariant(s.documentYearwheelRadius()); },
                500 },
            { "documentYearwheelAutoRadius",
                [&] { return QVariant(s.documentYearwheelAutoRadius()); }, true },
            { "printPageOrientation", [&] { return QVariant(s.printPageOrientation()); }, 0 },
            { "printPageSpreadVertical", [&] { return QVariant(s.printPageSpreadVertical()); }, 1 },
            { "printPageSpreadHorizontal", [&] { return QVariant(s.printPageSpreadHorizontal()); },
                1 },
            { "printMapScale", [&] { return QVariant(s.printMapScale()); }, 1.0f },
            { "printMapOffsetX", [&] { return QVariant(s.printMapOffsetX()); }, 0.0f },
            { "printMapOffsetY", [&] { return QVariant(s.printMapOffsetY()); }, 0.0f },
            { "printShowDocInfo", [&] { return QVariant(s.printShowDocInfo()); }, false },
            { "printDocInfoAlign", [&] { return QVariant(s.printDocInfoAlign()); }, 0 },
            { "printLegendShow", [&] { return QVariant(s.printLegendShow()); }, false },
            { "printLegendAlignment", [&] { return QVariant(s.printLegendAlignment()); }, 0 },
            { "printLegendScale", [&] { return QVariant(s.printLegendScale()); }, 0.5f },
            { "printLogoShow", [&] { return QVariant(s.printLogoShow()); }, false },
            { "printLogoAlignment", [&] { return QVariant(s.printLogoAlignment()); }, 0 },
            { "printLogoScale", [&] { return QVariant(s.printLogoScale()); }, 1.0f },
            { "documentEndTimeDefDay", [&] { return QVariant(s.documentEndTimeDefDay()); }, true },
            { "documentEndTimeDefWeek", [&] { return QVariant(s.documentEndTimeDefWeek()); },
                true },
            { "documentEndTimeDefMonth", [&] { return QVariant(s.documentEndTimeDefMonth()); },
                true },
            { "documentEndTimeDefYear", [&] { return QVariant(s.documentEndTimeDefYear()); },
                true },
            { "documentBranchNumbering", [&] { return QVariant(s.documentBranchNumbering()); }, 0 },
            { "documentNumberingStartLevel",
                [&] { return QVariant(s.documentNumberingStartLevel()); }, 1 },
            { "documentLanguage", [&] { return QVariant(s.documentLanguage()); },
                QVariant(QString()) },
            { "documentISOLanguage", [&] { return QVariant(s.documentISOLanguage()); },
                QVariant(QString()) },
            { "documentCurrencyDecimals", [&] { return QVariant(s.documentCurrencyDecimals()); },
                0 },
            { "documentCurrencyMode", [&] { return QVariant(s.documentCurrencyMode()); }, 0 },
            { "documentDefaultTaskEffortDriven",
                [&] { return QVariant(s.documentDefaultTaskEffortDriven()); }, false },
            { "documentDefaultTaskSchedulingMode",
                [&] { return QVariant(s.documentDefaultTaskSchedulingMode()); }, 0 },
            { "documentDefaultTaskMode", [&] { return QVariant(s.documentDefaultTaskMode()); },
                false },
            { "documentGanttTopLabelId", [&] { return QVariant(s.documentGanttTopLabelId()); },
                "L5" },
            { "documentGanttTopUnitId", [&] { return QVariant(s.documentGanttTopUnitId()); },
                "Weeks" },
            { "documentGanttBottomLabelId",
                [&] { return QVariant(s.documentGanttBottomLabelId()); }, "L24" },
            { "documentGanttBottomUnitId", [&] { return QVariant(s.documentGanttBottomUnitId()); },
                "Days" },
            { "documentGanttHorizontalLines",
                [&] { return QVariant(s.documentGanttHorizontalLines()); }, true },
            { "documentGanttVerticalLines",
                [&] { return QVariant(s.documentGanttVerticalLines()); }, true },
            { "documentGanttShowToday", [&] { return QVariant(s.documentGanttShowToday()); },
                true },
            { "documentGanttTodayColor", [&] { return QVariant(s.documentGanttTodayColor()); },
                QColor(255, 0, 0) },
            { "documentGanttCriticalPathColor",
                [&] { return QVariant(s.documentGanttCriticalPathColor()); }, QColor(255, 0, 0) },
            { "documentGanttGridColor", [&] { return QVariant(s.documentGanttGridColor()); },
                QColor::fromRgbF(0.8f, 0.8f, 0.8f) },
            { "documentGanttWorkFillType", [&] { return QVariant(s.documentGanttWorkFillType()); },
                0 },
            { "documentGanttNoWorkFillType",
                [&] { return QVariant(s.documentGanttNoWorkFillType()); }, 2 },
            { "documentGanttWorkColor1", [&] { return QVariant(s.documentGanttWorkColor1()); },
                white },
            { "documentGanttWorkColor2", [&] { return QVariant(s.documentGanttWorkColor2()); },
                white },
            { "documentGanttNoWorkColor1", [&] { return QVariant(s.documentGanttNoWorkColor1()); },
                QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f) },
            { "documentGanttNoWorkColor2", [&] { return QVariant(s.documentGanttNoWorkColor2()); },
                white },
            { "documentGanttTier1WorkColor1",
                [&] { return QVariant(s.documentGanttTier1WorkColor1()); }, white },
            { "documentGanttTier1WorkColor2",
                [&] { return QVariant(s.documentGanttTier1WorkColor2()); }, white },
            { "documentGanttTier1WorkTextColor",
                [&] { return QVariant(s.documentGanttTier1WorkTextColor()); }, black },
            { "documentGanttTier2WorkColor1",
                [&] { return QVariant(s.documentGanttTier2WorkColor1()); }, white },
            { "documentGanttTier2WorkColor2",
                [&] { return QVariant(s.documentGanttTier2WorkColor2()); }, grey },
            { "documentGanttTier2WorkTextColor",
                [&] { return QVariant(s.documentGanttTier2WorkTextColor()); }, black },
            { "documentGanttTier2NoWorkColor1",
                [&] { return QVariant(s.documentGanttTier2NoWorkColor1()); }, white },
            { "documentGanttTier2NoWorkColor2",
                [&] { return QVariant(s.documentGanttTier2NoWorkColor2()); }, grey },
            { "documentGanttTier2NoWorkTextColor",
                [&] { return QVariant(s.documentGanttTier2NoWorkTextColor()); }, black },
        };
    }

    // The caller picks the prefix when it builds the facade. The expected values are compared for
    // "floatingtext" only; under the other prefixes these rows are just read, so their expected
    // column says nothing about those.
    QList<Row> floatingRows(const PMFloatingStyle &s)
    {
        // The size "40x22" repeats the 40 and 22 of the two rows before it, and the three have to
        // be changed together. With nothing stored this facade gives no font at all, while the
        // connection facade below falls back to a named one.
        return {
            { "floatingLineColor", [&] { return QVariant(s.floatingLineColor()); }, grey },
            { "floatingLineWidth", [&] { return QVariant(s.floatingLineWidth()); }, 1.0f },
            { "floatingFrameColor", [&] { return QVariant(s.floatingFrameColor()); }, black },
            { "floatingFrameBackgroundColor",
                [&] { return QVariant(s.floatingFrameBackgroundColor()); }, clear },
            { "floatingFrameBackgroundAltColor",
                [&] { return QVariant(s.floatingFrameBackgroundAltColor()); }, clear },
            { "floatingFrameWidth", [&] { return QVariant(s.floatingFrameWidth()); }, 1.0f },
            { "commentTextWidth", [&] { return QVariant(s.commentTextWidth()); }, 40.0f },
            { "commentTextHeight", [&] { return QVariant(s.commentTextHeight()); }, 22.0f },
            { "commentTextSize", [&] { return size(s.commentTextSize()); }, "40x22" },
            { "floatingTargetOffset", [&] { return point(s.floatingTargetOffset()); }, "24,-48" },
            { "floatingFillType", [&] { return QVariant(s.floatingFillType()); }, 0 },
            { "floatingFillPattern", [&] { return QVariant(s.floatingFillPattern()); }, 0 },
            { "floatingFrameFillAngle", [&] { return QVariant(s.floatingFrameFillAngle()); },
                0.0f },
            { "floatingTextAttributes",
                [&] { return QVariant(s.floatingTextAttributes() == PMTextAttributes {}); }, true },
            { "floatingTextFont", [&] { return font(s.floatingTextFont()); }, "no font" },
            { "floatingTextColor", [&] { return QVariant(s.floatingTextColor()); }, black },
            { "floatingTextBackgroundColor",
                [&] { return QVariant(s.floatingTextBackgroundColor()); }, black },
            { "floatingTextAlignment", [&] { return alignment(s.floatingTextAlignment()); },
                alignment(PMTextAlignment::Center) },
            { "floatingTextIconShow", [&] { return QVariant(s.floatingTextIconShow()); }, true },
        };
    }

    // The width and height rows repeat the "0x0" of the size row, so the combined getter and the
    // two single ones are held to the same default.
    QList<Row> pictureRows(const PMPictureStyle &s)
    {
        return {
            { "pictureSize", [&] { return size(s.pictureSize()); }, "0x0" },
            { "pictureSizeWidth", [&] { return QVariant(s.pictureSizeWidth()); }, 0.0f },
            { "pictureSizeHeight", [&] { return QVariant(s.pictureSizeHeight()); }, 0.0f },
            { "pictureKeepAspect", [&] { return QVariant(s.pictureKeepAspect()); }, true },
            { "pictureOpacity", [&] { return QVariant(s.pictureOpacity()); }, 1.0f },
            { "pictureRotateFlip", [&] { return QVariant(s.pictureRotateFlip()); }, 0 },
        };
    }

    // The attributes row looks only at the font inside the struct, since these attributes are not
    // the default-constructed ones: they carry Helvetica 13, the same font that
    // connectionTextFont() is expected to give. The last row goes through floatingStyle(), so
    // walking this list also asks for a key of the nested facade.
    QList<Row> connectionRows(const PMConnectionStyle &s)
    {
        return {
            { "connectionColor", [&] { return QVariant(s.connectionColor()); }, QColor(0, 0, 255) },
            { "connectionHoverColor", [&] { return QVariant(s.connectionHoverColor()); },
                QColor(0, 0, 255) },
            { "connectionLineWidth", [&] { return QVariant(s.connectionLineWidth()); }, 1.0f },
            { "connectionLineDash", [&] { return QVariant(s.connectionLineDash()); }, 0 },
            { "connectionLabelActive", [&] { return QVariant(s.connectionLabelActive()); }, false },
            { "connectionArrowTypeStart", [&] { return QVariant(s.connectionArrowTypeStart()); },
                4 },
            { "connectionArrowTypeEnd", [&] { return QVariant(s.connectionArrowTypeEnd()); }, 1 },
            { "connectionOffset1", [&] { return point(s.connectionOffset1()); }, "50,-50" },
            { "connectionOffset2", [&] { return point(s.connectionOffset2()); }, "50,-50" },
            { "connectionTextAttributes", [&] { return font(s.connectionTextAttributes().font); },
                "Helvetica 13" },
            { "connectionTextFont", [&] { return font(s.connectionTextFont()); }, "Helvetica 13" },
            { "connectionTextColor", [&] { return QVariant(s.connectionTextColor()); }, black },
            { "connectionTextBackgroundColor",
                [&] { return QVariant(s.connectionTextBackgroundColor()); }, white },
            { "connectionTextAlignment", [&] { return alignment(s.connectionTextAlignment()); },
                alignment(PMTextAlignment::Center) },
            { "floatingLineColor", [&] { return QVariant(s.floatingStyle()->floatingLineColor()); },
                grey },
        };
    }

    // The keys behind these getters depend on the prefix the facade has when read is called, not
    // when the list is made. The last four rows reach the fill settings through the nested
    // fillStyle().
    QList<Row> taskRows(const PMTaskStyle &s)
    {
        return {
            { "taskBorderColor", [&] { return QVariant(s.taskBorderColor()); }, clear },
            { "taskInnerborderColor", [&] { return QVariant(s.taskInnerborderColor()); }, clear },
            { "taskBorderWidth", [&] { return QVariant(s.taskBorderWidth()); }, 1.0f },
            { "taskInnerBorderWidth", [&] { return QVariant(s.taskInnerBorderWidth()); }, 1.0f },
            { "taskBorderType", [&] { return QVariant(s.taskBorderType()); }, 1 },
            { "taskBorderDash", [&] { return QVariant(s.taskBorderDash()); }, 0 },
            { "taskBorderCornerWidth", [&] { return QVariant(s.taskBorderCornerWidth()); }, 0.0f },
            { "taskBorderCornerHeight", [&] { return QVariant(s.taskBorderCornerHeight()); },
                0.0f },
            { "taskCompletionColor", [&] { return QVariant(s.taskCompletionColor()); }, black },
            { "taskBarHeight", [&] { return QVariant(s.taskBarHeight()); }, 10.0f },
            { "taskCompletionHeight", [&] { return QVariant(s.taskCompletionHeight()); }, 4.0f },
            { "taskCompletionYPos", [&] { return QVariant(s.taskCompletionYPos()); }, 2.0f },
            { "taskHidden", [&] { return QVariant(s.taskHidden()); }, false },
            { "taskResourceColor", [&] { return QVariant(s.taskResourceColor()); }, black },
            { "taskTextColor", [&] { return QVariant(s.taskTextColor()); }, black },
            { "taskShowResources", [&] { return QVariant(s.taskShowResources()); }, false },
            { "taskShowTaskName", [&] { return QVariant(s.taskShowTaskName()); }, false },
            { "taskShowTaskNames", [&] { return QVariant(s.taskShowTaskNames()); }, false },
            { "taskTimelinePosition", [&] { return QVariant(s.taskTimelinePosition()); }, 1 },
            { "fillKind", [&] { return QVariant(s.fillStyle()->fillKind()); }, 0 },
            { "fillMode", [&] { return QVariant(s.fillStyle()->fillMode()); }, 0 },
            { "fillColor", [&] { return QVariant(s.fillStyle()->fillColor()); }, clear },
            { "fillAltColor", [&] { return QVariant(s.fillStyle()->fillAltColor()); }, none },
        };
    }

    // Unlike its neighbours, this function builds its list in two steps: a fixed part, then rows
    // made for each name that PMInfoStyle reports.
    QList<Row> infoRows(const PMInfoStyle &s)
    {
        // Some fixed rows go through shadowStyle() and borderStyle(). The shadow offset and width
        // are whole numbers here and matched as text, while the angle is a float and gets the
        // tolerance.
        QList<Row> rows {
            { "infoFrameColor", [&] { return QVariant(s.infoFrameColor()); }, clear },
            { "infoFrameFillColor", [&] { return QVariant(s.infoFrameFillColor()); }, clear },
            { "infoFrameFillAltColor", [&] { return QVariant(s.infoFrameFillAltColor()); }, none },
            { "infoFillType", [&] { return QVariant(s.infoFillType()); }, 0 },
            { "infoFillPattern", [&] { return QVariant(s.infoFillPattern()); }, 0 },
            { "fillPattern", [&] { return QVariant(s.fillPattern()); }, 0 },
            { "infoTextFont", [&] { return font(s.infoTextFont()); }, "Helvetica 10" },
            { "infoFontColor", [&] { return QVariant(s.infoFontColor()); }, black },
            { "infoXPos", [&] { return QVariant(s.infoXPos()); }, 0.0f },
            { "infoYPos", [&] { return QVariant(s.infoYPos()); }, 0.0f },
            { "infoExpandbranchwidth", [&] { return QVariant(s.infoExpandbranchwidth()); }, true },
            { "infoExpandbranchheight", [&] { return QVariant(s.infoExpandbranchheight()); },
                false },
            { "shadowType", [&] { return QVariant(s.shadowStyle()->shadowType()); }, 0 },
            { "shadowOffset", [&] { return QVariant(s.shadowStyle()->shadowOffset()); }, 0 },
            { "shadowWidth", [&] { return QVariant(s.shadowStyle()->shadowWidth()); }, 0 },
            { "shadowAngle", [&] { return QVariant(s.shadowStyle()->shadowAngle()); }, 5.497787f },
            { "shadowColor", [&] { return QVariant(s.shadowStyle()->shadowColor()); }, clear },
            { "innerBorderWidth", [&] { return QVariant(s.borderStyle()->innerBorderWidth()); },
                1.0f },
            { "borderCornerHeight", [&] { return QVariant(s.borderStyle()->borderCornerHeight()); },
                0.0f },
        };
        // Each property name adds two rows, so three names would add six. A property added to
        // allInfoProperties() is covered with no change here, provided that its defaults are also
        // 0 and black.
        for (const QString &name : PMInfoStyle::allInfoProperties()) {
            // The name is copied into the lambda because read runs after the loop has ended, when
            // the loop's own reference must no longer be used. The expected 0 is an integer
            // matched as text, so a getter that gave false would not pass.
            rows.append({ "showInfoForProperty " + name,
                [&s, name] { return QVariant(s.showInfoForProperty(name)); }, 0 });
            // The label is shorter than the method called, infoFontColorForPropertyColumn, which
            // is the name to search for when this row fails.
            rows.append({ "infoFontColorForProperty " + name,
                [&s, name] { return QVariant(s.infoFontColorForPropertyColumn(name)); }, black });
        }
        return rows;
    }

    // All colours here are expected to be invalid, not transparent or black, so callers have to be
    // ready for a colour that is not set. The font size is a whole number and must match exactly;
    // the two heights are floats.
    QList<Row> outlineRows(const PMOutlineStyle &s)
    {
        return {
            { "outlineShowTextNotes", [&] { return QVariant(s.outlineShowTextNotes()); }, false },
            { "outlineTitleRowColor", [&] { return QVariant(s.outlineTitleRowColor()); }, none },
            { "outlineTitleRowTextColor", [&] { return QVariant(s.outlineTitleRowTextColor()); },
                none },
            { "outlineLevelColor", [&] { return QVariant(s.outlineLevelColor()); }, none },
            { "outlineLevelTextColor", [&] { return QVariant(s.outlineLevelTextColor()); }, none },
            { "outlineGridlineColor", [&] { return QVariant(s.outlineGridlineColor()); }, none },
            { "outlineFontBold", [&] { return QVariant(s.outlineFontBold()); }, false },
            { "outlineFontSize", [&] { return QVariant(s.outlineFontSize()); }, 11 },
            { "outlineHeaderHeight", [&] { return QVariant(s.outlineHeaderHeight()); }, 28.0f },
            { "outlineRowHeight", [&] { return QVariant(s.outlineRowHeight()); }, 20.0f },
        };
    }

    // Calls for a facade built with a prefix of the caller's choice. Size and name are separate
    // rows here, so the size is compared as a float and not as part of a text as in font().
    QList<Row> fontRows(const PMFontStyle &s)
    {
        return {
            { "fontName", [&] { return QVariant(s.fontName()); }, "Helvetica" },
            { "fontSize", [&] { return QVariant(s.fontSize()); }, 10.0f },
            { "fontBold", [&] { return QVariant(s.fontBold()); }, false },
            { "fontItalic", [&] { return QVariant(s.fontItalic()); }, false },
            { "fontUnderline", [&] { return QVariant(s.fontUnderline()); }, false },
            { "fontStrike", [&] { return QVariant(s.fontStrike()); }, false },
            { "fontColor", [&] { return QVariant(s.fontColor()); }, none },
            { "fontAltColor", [&] { return QVariant(s.fontAltColor()); }, none },
        };
    }

    // Reads each row once, in list order, and reports every mismatch. The facade argument is only
    // a label for the message.
    void expectDefaults(const QString &facade, const QList<Row> &rows)
    {
        for (const Row &row : rows) {
            // Kept in a variable so that the value judged and the value printed come from one and
            // the same call.
            const QVariant actual = row.read();
            // A failed EXPECT does not stop the loop, so one run shows all wrong defaults of a
            // facade. A message looks like this: branch::branchMinWidth read 0, expected 40.
            EXPECT_TRUE(same(actual, row.expected))
                << facade.toStdString() << "::" << row.getter.toStdString() << " read "
                << text(actual).toStdString() << ", expected " << text(row.expected).toStdString();
        }
    }

    // Every dynamic key but those tests make on purpose ("zz.").
    QStringList undefinedKeys()
    {
        // Gathers names from the shared definitions and not from one facade, so a key counts no
        // matter which code asked for it. It shows only what has been asked for so far and must
        // therefore be called after the reads it is to judge.
        QStringList keys;
        for (PMReference *ref : PMDefinition::shared().references()) {
            const QString &name = ref->propertyName();
            // Indexed fill colours come from other programs' files and are
            // read only; they stay dynamic keys.
            if (name.contains(QLatin1Char('[')))
                continue;
            // A name is listed only if it is flagged as runtime and starts with neither an
            // underscore nor "zz.". New test keys need that "zz." start, or they would turn up
            // here as undefined.
            if (ref->f_runtime() && !name.startsWith(QLatin1Char('_'))
                && !name.startsWith(QLatin1String("zz.")))
                keys << name;
        }
        // Gives the list a fixed order whatever order the references come in, so failure output
        // can be compared between runs.
        keys.sort();
        return keys;
    }

} // namespace facadedefaults
} // namespace

using namespace facadedefaults;

// Adds nothing to its base class and only gives these tests a suite name. The document, main, root
// and recorder members used below are inherited.
class FacadeDefaultsTest : public StyledDocumentTest
{
};

// Every getter of every facade, over a bare storage (so no style part or
// built-in default answers): each gives its own default, and reading writes
// nothing.
TEST_F(FacadeDefaultsTest, EveryGetterGivesItsOwnDefault)
{
    // One storage serves all the facades below, so the check at the end covers every read made in
    // between.
    auto storage = PMStorage::storage();
    // The facade is a temporary that lives until the end of this statement, which is long enough
    // because the rows are read inside the call. Keeping the row list in a variable for a later
    // statement would leave its lambdas without a facade to refer to.
    expectDefaults("branch", branchRows(*PMStyle::styleWithStorage<PMBranchStyle>(storage)));
    expectDefaults("document", documentRows(*PMStyle::styleWithStorage<PMDocumentStyle>(storage)));
    // This facade is given its prefix explicitly, and the expected values in floatingRows() belong
    // to this one.
    expectDefaults("floating",
        floatingRows(*PMStyle::styleWithStorage<PMFloatingStyle>(storage, "floatingtext")));
    expectDefaults("picture", pictureRows(*PMStyle::styleWithStorage<PMPictureStyle>(storage)));
    expectDefaults(
        "connection", connectionRows(*PMStyle::styleWithStorage<PMConnectionStyle>(storage)));
    expectDefaults("task", taskRows(*PMStyle::styleWithStorage<PMTaskStyle>(storage)));
    expectDefaults("info", infoRows(*PMStyle::styleWithStorage<PMInfoStyle>(storage)));
    expectDefaults("outline", outlineRows(*PMStyle::styleWithStorage<PMOutlineStyle>(storage)));
    // The prefix starts with "zz." so that keys made up under it are left out by undefinedKeys().
    expectDefaults("font", fontRows(*PMStyle::styleWithStorage<PMFontStyle>(storage, "zz.text")));
    // Has to stay last. A getter that stored its default while reading would leave a property
    // here, and could also change what a later facade reads from the same storage.
    EXPECT_TRUE(storage->properties().isEmpty());
}

// The keys of the facades' tables, setter-only and hand-read ones too: each
// names a definition (else its values would never be saved) and is spelled in
// one row only, so no two rows of a table can drift apart on one key.
TEST_F(FacadeDefaultsTest, EveryKeyOfAFacadeTableIsDefinedInOneRow)
{
    // The macro is defined before each include and makes the .def file expand to bare key strings,
    // which fill the QStringList around it. As the keys come from the table source itself, a row
    // added there is checked without a change here.
    const QList<QPair<const char *, QStringList>> tables = {
        { "document",
            {
#define PM_STYLE_TABLE_KEYS
#include "styles/PMDocumentStyle.def"
            } },
        { "branch",
            {
#define PM_STYLE_TABLE_KEYS
#include "styles/PMBranchStyle.def"
            } },
    };
    // Both tables go through the same three checks: enough keys, no key twice, and no key without
    // a definition.
    for (const auto &table : tables) {
        // Adds the table's name to any failure in this turn of the loop, as the checks below do
        // not mention it themselves.
        SCOPED_TRACE(table.first);
        // Guards against a table that expands to little or nothing. An empty list would pass both
        // checks that follow, since it has no duplicates and no undefined keys.
        EXPECT_GT(table.second.size(), 40);
        // A set keeps one copy of each key, so a repeated key makes it smaller than the list: 41
        // rows with one key used twice give a set of 40.
        EXPECT_EQ(
            QSet<QString>(table.second.begin(), table.second.end()).size(), table.second.size());
        // Asking the definitions for a key is all that is needed, so the returned reference is
        // dropped. The expected result is an empty list.
        EXPECT_EQ(undefinedKeysUsedBy([&] {
            for (const QString &key : table.second)
                PMDefinition::shared().reference(key);
        }),
            QStringList());
    }
}

// The same getters through a document's resolver, over every prefix a facade
// can take: every key read is one the definitions table names (else its
// values would never be saved), and reading sends no message.
TEST_F(FacadeDefaultsTest, EveryKeyAFacadeReadsIsDefined)
{
    // Drops the values on purpose. Over a real document a style may answer in place of the
    // built-in default, so the expected column does not apply; what counts is that every getter
    // runs and asks for its keys.
    const auto read = [](const QList<Row> &rows) {
        for (const Row &row : rows)
            row.read();
    };
    // The branch rows are read for both main and root, so a key that is asked for in only one of
    // the two cases is noticed too.
    read(branchRows(*styleOf<PMBranchStyle>(main.get())));
    read(branchRows(*styleOf<PMBranchStyle>(root.get())));
    read(documentRows(*styleOf<PMDocumentStyle>(document.get())));
    // This getter has no row in documentRows(), so it is called by hand to have its key asked for
    // as well. The comparison does not tell a null string from an empty one, as Qt treats them as
    // equal.
    EXPECT_EQ(styleOf<PMDocumentStyle>(document.get())->documentBaseStyle(), QString());
    // The same 19 getters run once per prefix, 76 calls in all, because the keys they ask for
    // change with the prefix. A new prefix for this facade has to be added here, or its keys go
    // unchecked.
    for (const char *prefix :
        { "floatingtext", "floatingpicture", "branchpicture", "branchrelation" })
        read(floatingRows(*PMStyle::styleWithContext<PMFloatingStyle>(
            document->defaultContext(), main.get(), prefix)));
    read(pictureRows(*styleOf<PMPictureStyle>(main.get())));
    read(connectionRows(*styleOf<PMConnectionStyle>(main.get())));
    // The 23 task rows are read once for each kind. The strings are handed over as they stand, so
    // their spelling has to agree with the names in the definitions.
    for (const char *kind : { "", "task.summery", "task.milestone", "task.standard" }) {
        auto task = styleOf<PMTaskStyle>(main.get());
        // Tests the first character, so setPrefix() is called only for a kind that has text.
        // Otherwise the facade is read with the prefix it came with. The call has to come before
        // the rows are read, since they use the prefix in force at that moment.
        if (*kind)
            task->setPrefix(kind);
        read(taskRows(*task));
    }
    // The info facade is read for a branch and then for the document, so keys asked for in either
    // role are covered.
    read(infoRows(*styleOf<PMInfoStyle>(main.get())));
    read(infoRows(*styleOf<PMInfoStyle>(document.get())));
    read(outlineRows(*styleOf<PMOutlineStyle>(document.get())));

    // Comes after all the reads because it reports what they left in the shared definitions. A key
    // with no definition shows up here by name, which leads back to the getter that asked for it.
    EXPECT_EQ(undefinedKeys(), QStringList());
    // Covers everything done above, the setPrefix() calls included: changing a facade's prefix
    // must be as silent as reading from it.
    EXPECT_EQ(recorder.take(), QStringList());
}
