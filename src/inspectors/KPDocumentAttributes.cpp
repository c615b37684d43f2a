/*
 * Reads and writes the settings of one document for controls that show them, going afresh through
 * the window controller on the calls that need a document, so a changed controller takes effect at
 * the next call. Values live elsewhere: in the document style reached over the layout context, in
 * the document node, in the timeline cell, or in the checked state of application commands.
 * Setters do nothing where the object they write to is absent, while getters answer with an empty
 * optional or a fixed default. Two optional callbacks lead back to the controls: one asks for a
 * re-read, the other for a rebuild after the document type was changed.
 */
#include "inspectors/KPDocumentAttributes.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTimelineCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFillStyle.h"
#include "styles/PMOutlineStyle.h"
#include "styles/PMTaskStyle.h"
#include "views/KPOutlineMapView.h"
#include "widgets/QNDateTimePicker.h"
#include "window/KPWindowController.h"

#include <QAction>
#include <QLocale>

namespace documentattributesdetail {

// Reading goes by this key in the map and the page layouts alike, and the map's write clears and
// sets the property by it. The page layouts write through setBranchTextColor instead.
const QString textColorKey = QStringLiteral("branchtext.font.color");

// A colour a write stores as none: not a colour, or fully transparent.
bool isNoColor(const QColor &color)
{
    // Validity alone would not do: transparent white is a valid colour with alpha 0. That is also
    // what documentTextColor returns for no colour, so writing back what was read stores none
    // again.
    return !color.isValid() || color.alpha() == 0;
}

// Forces full opacity and keeps the other channels: red at alpha 128 comes back as red at 255. An
// invalid colour passes through untouched and so still means no colour to the caller.
QColor opaque(QColor color)
{
    if (color.isValid())
        color.setAlphaF(1);
    return color;
}

// Looks the key up in the MindMapInspector table. citationButtonTitle asks the bundle directly and
// names no table, so its text does not belong with these.
QString localized(const QString &key)
{
    return platform::Bundle::main().localizedString(key, {}, QStringLiteral("MindMapInspector"));
}

} // namespace documentattributesdetail

// Folds two answers into one number: -1 when the command does not validate at present, otherwise 1
// for checked and 0 for unchecked. Callers rely on the sign to tell an unavailable command from
// one that is merely off, so keep -1 below both other states.
qint32 KPValidatedActionState(const char *action)
{
    bool checked = false;
    if (!KPAppController::validateUserInterfaceItemWithSelector(QByteArray(action), &checked))
        return -1;
    return checked ? 1 : 0;
}

KPDocumentAttributes::KPDocumentAttributes(KPWindowController *controller)
    : _controller(controller)
{
}

// Only swaps the pointer; neither callback runs. Whoever changes the controller has to bring the
// controls up to date separately.
void KPDocumentAttributes::setController(KPWindowController *controller)
{
    _controller = controller;
}

KPWindowController *KPDocumentAttributes::controller() const
{
    return _controller;
}

// A non-null result implies that _controller is set. textNotesShown and setTextNotesShown depend
// on this when they use _controller without testing it again.
KPDocumentNode *KPDocumentAttributes::documentNode() const
{
    return _controller ? _controller->documentNode() : nullptr;
}

KPLayoutContext *KPDocumentAttributes::layoutContext() const
{
    return _controller ? _controller->layoutContext() : nullptr;
}

KPTimelineCell *KPDocumentAttributes::timelineCell() const
{
    KPLayoutContext *context = layoutContext();
    return context ? context->timelineCell() : nullptr;
}

// Without a timeline cell both limits are 0, while documentTimelineScale is empty. The empty
// scale, not the limits, is what tells a caller that there is no timeline.
double KPDocumentAttributes::documentTimelineScaleMin() const
{
    KPTimelineCell *cell = timelineCell();
    return cell ? double(cell->timelineLengthMin()) : 0;
}

double KPDocumentAttributes::documentTimelineScaleMax() const
{
    KPTimelineCell *cell = timelineCell();
    return cell ? double(cell->timelineLengthMax()) : 0;
}

std::optional<double> KPDocumentAttributes::documentTimelineScale() const
{
    KPTimelineCell *cell = timelineCell();
    return cell ? std::optional<double>(double(cell->timelineLength())) : std::nullopt;
}

void KPDocumentAttributes::setDocumentTimelineScale(double value)
{
    // The cell takes whole lengths, so the fraction is cut off, not rounded: 120.9 is set as 120.
    // The value is not held to the minimum and maximum here.
    if (KPTimelineCell *cell = timelineCell())
        cell->setTimelineLength(qint32(value));
}

// Turns the context's reference into a pointer, so that one null test covers a missing controller
// and a missing context. The pointer is fetched anew for each use and not kept, as the context
// behind it may change with the window.
PMDocumentStyle *KPDocumentAttributes::style() const
{
    KPLayoutContext *context = layoutContext();
    return context ? &context->documentStyle() : nullptr;
}

// The tag names the exact layout, the type derived from it in layoutType the family. Per-layout
// storage is looked up by tag, while the switches over kinds of layout go by type.
qint32 KPDocumentAttributes::layoutTag() const
{
    return _controller ? _controller->documentLayout() : KPDocumentLayoutNone;
}

qint32 KPDocumentAttributes::layoutType() const
{
    return KPDocumentLayoutTypeForTag(layoutTag());
}

void KPDocumentAttributes::requestRefresh() const
{
    if (_refresh)
        _refresh();
}

// Document information ------------------------------------------------------------------

std::optional<QString> KPDocumentAttributes::documentAuthor() const
{
    KPDocumentNode *node = documentNode();
    // An empty optional means there is no document, which differs from a document whose author is
    // an empty string.
    if (!node)
        return std::nullopt;
    return node->userName();
}

void KPDocumentAttributes::setDocumentAuthor(const QString &author)
{
    if (KPDocumentNode *node = documentNode())
        node->setUserName(author);
}

std::optional<QString> KPDocumentAttributes::documentLastModified() const
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return std::nullopt;
    // The stored moment is moved to local time before it is split, because near midnight the
    // conversion can change the day as well as the hour. The date has a fixed pattern with the
    // month name of the default locale; the time follows that locale's short format.
    const QDateTime date = node->modificationDate().toLocalTime();
    const QLocale locale;
    return locale.toString(date.date(), QStringLiteral("MMM d, yyyy")) + QLatin1Char(' ')
        + locale.toString(date.time(), QLocale::ShortFormat);
}

// Map display and spacing ---------------------------------------------------------------

std::optional<bool> KPDocumentAttributes::documentShowsBranchConnections() const
{
    if (PMDocumentStyle *s = style())
        return s->documentShowsBranchConnections();
    return std::nullopt;
}

void KPDocumentAttributes::setDocumentShowsBranchConnections(bool value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentShowsBranchConnections(value);
}

std::optional<bool> KPDocumentAttributes::documentWordWrap() const
{
    if (PMDocumentStyle *s = style())
        return s->documentWordWrap();
    return std::nullopt;
}

void KPDocumentAttributes::setDocumentWordWrap(bool value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentWordWrap(value);
}

bool KPDocumentAttributes::documentLayoutCompact() const
{
    KPLayoutContext *context = layoutContext();
    return context && context->isCompactLayout();
}

// The flag is set first and the whole layout invalidated after it, so that the new layout is
// computed with the new value. Setting the same value again still invalidates everything.
void KPDocumentAttributes::setDocumentLayoutCompact(bool value)
{
    if (KPLayoutContext *context = layoutContext()) {
        context->setCompactLayout(value);
        context->invalidateAll();
    }
}

qint32 KPDocumentAttributes::documentOrientation() const
{
    PMDocumentStyle *s = style();
    return s ? qint32(s->documentLayoutOrientation()) : 0;
}

void KPDocumentAttributes::setDocumentOrientation(qint32 value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentLayoutOrientation(value);
}

// The gap is shown as a whole number, so a stored 12.7 reads as 12. Writing that 12 back replaces
// the fraction. The horizontal gap and the minimum branch length behave the same way.
std::optional<qint64> KPDocumentAttributes::documentVerticalBranchGap() const
{
    if (PMDocumentStyle *s = style())
        return qint64(s->documentGapVertical());
    return std::nullopt;
}

void KPDocumentAttributes::setDocumentVerticalBranchGap(qint64 value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentGapVertical(float(value));
}

std::optional<qint64> KPDocumentAttributes::documentHorizontalBranchGap() const
{
    if (PMDocumentStyle *s = style())
        return qint64(s->documentGapHorizontal());
    return std::nullopt;
}

void KPDocumentAttributes::setDocumentHorizontalBranchGap(qint64 value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentGapHorizontal(float(value));
}

std::optional<qint64> KPDocumentAttributes::documentMinimumBranchLength() const
{
    if (PMDocumentStyle *s = style())
        return qint64(s->documentBranchMinLength());
    return std::nullopt;
}

void KPDocumentAttributes::setDocumentMinimumBranchLength(qint64 value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentBranchMinLength(float(value));
}

// Colours -------------------------------------------------------------------------------

QColor KPDocumentAttributes::documentPageColor() const
{
    PMDocumentStyle *s = style();
    return s ? s->documentPageColor() : QColor();
}

void KPDocumentAttributes::setDocumentPageColor(const QColor &color)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentPageColor(color);
}

// The colour sits in different storage by layout: timeline, kanban and year wheel have a part per
// layout tag, the map uses the shared style. Other layouts, a missing document and a missing part
// give transparent white, so the result is a valid QColor in every case.
QColor KPDocumentAttributes::documentTextColor() const
{
    const QColor none = QColor::fromRgbF(1, 1, 1, 0);
    KPDocumentNode *node = documentNode();
    if (!node)
        return none;
    std::shared_ptr<PMStorage> part;
    switch (layoutType()) {
    case KPDocumentLayoutTypeTimeline:
    case KPDocumentLayoutTypeKanban:
    case KPDocumentLayoutTypeYearwheel:
        part = node->layoutStyleForTag(layoutTag());
        break;
    case KPDocumentLayoutTypeMap:
        part = node->sharedStyle();
        break;
    default:
        return none;
    }
    if (!part)
        return none;
    const QColor color = PMStyle::styleWithStorage<PMBranchStyle>(part)->colorAttribute(
        documentattributesdetail::textColorKey, none);
    // The default passed above serves for an absent attribute; this test also covers an attribute
    // that comes back as an invalid colour.
    return color.isValid() ? color : none;
}

// Writes to the same storage documentTextColor reads from, chosen by the same layout types. A
// layout type added to one switch has to be added to the other, or the control would show a colour
// it cannot change.
void KPDocumentAttributes::setDocumentTextColor(const QColor &color)
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    // Transparent and invalid colours are both brought to the invalid QColor here, so the branches
    // below need to test only validity.
    const QColor stored = documentattributesdetail::isNoColor(color) ? QColor() : color;
    switch (layoutType()) {
    case KPDocumentLayoutTypeTimeline:
    case KPDocumentLayoutTypeKanban:
    case KPDocumentLayoutTypeYearwheel:
        if (const auto part = node->layoutStyleForTag(layoutTag()))
            PMStyle::styleWithStorage<PMBranchStyle>(part)->setBranchTextColor(stored);
        break;
    case KPDocumentLayoutTypeMap:
        // One colour for the whole map: no level or group keeps its own.
        if (const auto part = node->sharedStyle()) {
            // Clearing goes group by group, then the value is set once without a group. With the
            // clearing left out, a group holding its own colour would keep an entry beside the new
            // one.
            PMReference *ref = PMReference::referenceByName(documentattributesdetail::textColorKey);
            for (const QString &group : part->groups())
                part->clearProperty(ref, group);
            // No colour is written as an empty QVariant. Wrapping the invalid QColor instead would
            // give a variant that does hold a value.
            part->makeProperty(ref)->setValue(stored.isValid() ? QVariant(stored) : QVariant());
        }
        break;
    default:
        break;
    }
}

namespace documentattributesdetail {

// Views the document style as a branch style, so that the branch colours below are read from and
// written to the document as a whole and not a single branch. Null in gives null out, which the
// callers test before use.
std::shared_ptr<PMBranchStyle> branchStyleOver(PMDocumentStyle *style)
{
    return style ? PMStyle::styleWithStylePrefix<PMBranchStyle>(*style, std::nullopt) : nullptr;
}

} // namespace documentattributesdetail

std::optional<QColor> KPDocumentAttributes::documentBranchFgColor() const
{
    if (const auto branch = documentattributesdetail::branchStyleOver(style()))
        return branch->branchLineColor();
    return std::nullopt;
}

// The line colour is stored as given, including its alpha. The two fill colours below go through
// opaque first and so lose any transparency.
void KPDocumentAttributes::setDocumentBranchFgColor(const QColor &color)
{
    if (const auto branch = documentattributesdetail::branchStyleOver(style()))
        branch->setBranchLineColor(color);
}

std::optional<QColor> KPDocumentAttributes::documentBranchBgColor() const
{
    if (const auto branch = documentattributesdetail::branchStyleOver(style()))
        return branch->branchFrameFillColor();
    return std::nullopt;
}

void KPDocumentAttributes::setDocumentBranchBgColor(const QColor &color)
{
    if (const auto branch = documentattributesdetail::branchStyleOver(style()))
        branch->setBranchFrameFillColor(documentattributesdetail::opaque(color));
}

std::optional<QColor> KPDocumentAttributes::documentBranchBgColor2() const
{
    if (const auto branch = documentattributesdetail::branchStyleOver(style()))
        return branch->branchFrameFillAltColor();
    return std::nullopt;
}

void KPDocumentAttributes::setDocumentBranchBgColor2(const QColor &color)
{
    if (const auto branch = documentattributesdetail::branchStyleOver(style()))
        branch->setBranchFrameFillAltColor(documentattributesdetail::opaque(color));
}

// Outline, timeline, kanban and year wheel -----------------------------------------------

bool KPDocumentAttributes::textNotesShown() const
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return false;
    if (layoutTag() == KPDocumentLayoutOutline) {
        KPOutlineMapView *outline = _controller->outlineView();
        return outline && outline->isTextNotesShown();
    }
    switch (layoutType()) {
    case KPDocumentLayoutTypeKanban:
        return node->documentStyle()->kanbanShowTextnotes();
    case KPDocumentLayoutTypeTimeline:
        return node->documentStyle()->timelineShowTextnotes();
    default:
        return false;
    }
}

void KPDocumentAttributes::setTextNotesShown(bool value)
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    // The outline's switch is its command: it turns over whatever the box
    // asked for, so the two can never disagree for long.
    if (layoutTag() == KPDocumentLayoutOutline) {
        if (KPOutlineMapView *outline = _controller->outlineView())
            outline->toggleTextNoteInOutline(nullptr);
    } else if (layoutType() == KPDocumentLayoutTypeKanban) {
        node->documentStyle()->setKanbanShowTextnotes(value);
    } else if (layoutType() == KPDocumentLayoutTypeTimeline) {
        node->documentStyle()->setTimelineShowTextnotes(value);
    }
}

// Reads the style through the document node, so it needs a document but no layout context. With no
// document the answer is true, not false.
bool KPDocumentAttributes::timelineZigzag() const
{
    KPDocumentNode *node = documentNode();
    return node ? node->documentStyle()->timelineShowZigzag() : true;
}

void KPDocumentAttributes::setTimelineZigzag(bool value)
{
    if (KPDocumentNode *node = documentNode())
        node->documentStyle()->setTimelineShowZigzag(value);
}

// Gives one button of a group its state: 1 if the stored position equals the one the button stands
// for, otherwise 0. As one string is stored, at most one of several distinct positions can read 1.
qint32 KPDocumentAttributes::timelinePosition(const QString &position) const
{
    PMDocumentStyle *s = style();
    return s && s->timelineBranchPosition() == position ? 1 : 0;
}

void KPDocumentAttributes::setTimelinePosition(const QString &position, qint32 value)
{
    PMDocumentStyle *s = style();
    // Only switching a position on writes. Switching the current one off (value 0) would leave no
    // position chosen, so nothing is stored and the controls are asked to read again, which puts
    // the button back on.
    if (s && value == 1)
        s->setTimelineBranchPosition(position);
    else
        requestRefresh();
}

std::optional<bool> KPDocumentAttributes::documentLevelDisplay() const
{
    if (PMDocumentStyle *s = style())
        return s->documentLayoutTimelineLevelDisplay();
    return std::nullopt;
}

void KPDocumentAttributes::setDocumentLevelDisplay(bool value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentLayoutTimelineLevelDisplay(value);
}

std::optional<bool> KPDocumentAttributes::documentShowsTitle() const
{
    if (PMDocumentStyle *s = style())
        return s->documentLayoutTimelineShowTitle();
    return std::nullopt;
}

void KPDocumentAttributes::setDocumentShowsTitle(bool value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentLayoutTimelineShowTitle(value);
}

// The state is that of the page's command, not of a stored attribute. The maximum turns -1 into 0,
// so an unavailable command shows as off; the three getters after this one do the same.
qint32 KPDocumentAttributes::documentShowsDurationBars() const
{
    return qMax(0, KPValidatedActionState("webviewTimelineShowDurationBars"));
}

qint32 KPDocumentAttributes::documentShowsTimeBreaks() const
{
    return qMax(0, KPValidatedActionState("webviewTimelineShowTimeBreaks"));
}

qint32 KPDocumentAttributes::documentToggleStackTopics() const
{
    return qMax(0, KPValidatedActionState("webviewTimelineToggleStackTopics"));
}

qint32 KPDocumentAttributes::documentShowsCompressed() const
{
    return qMax(0, KPValidatedActionState("webviewTimelineShowCompressed"));
}

// Without a document style the answer is true, as in kanbanStretch. The year wheel mode and its
// precision fall back to 1 in the same way, so these getters cannot tell a caller that there is no
// document.
bool KPDocumentAttributes::kanbanSwimlaneScroll() const
{
    PMDocumentStyle *s = style();
    return s ? s->documentKanbanSwimlaneScroll() : true;
}

void KPDocumentAttributes::setKanbanSwimlaneScroll(bool value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentKanbanSwimlaneScroll(value);
}

bool KPDocumentAttributes::kanbanStretch() const
{
    PMDocumentStyle *s = style();
    return s ? s->documentKanbanStretch() : true;
}

void KPDocumentAttributes::setKanbanStretch(bool value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentKanbanStretch(value);
}

// Active and enabled are two readings of one command state: -1 is inactive and disabled, 0 is
// inactive but enabled, 1 is both active and enabled.
bool KPDocumentAttributes::yearwheelAutoRadiusActive() const
{
    return KPValidatedActionState("webviewYearwheelAuto") == 1;
}

bool KPDocumentAttributes::yearwheelAutoRadiusEnable() const
{
    return KPValidatedActionState("webviewYearwheelAuto") >= 0;
}

bool KPDocumentAttributes::yearwheelCanExpand() const
{
    return KPValidatedActionState("webviewYearwheelExpand") >= 0;
}

bool KPDocumentAttributes::yearwheelCanCompress() const
{
    return KPValidatedActionState("webviewYearwheelCompress") >= 0;
}

qint64 KPDocumentAttributes::yearwheelMode() const
{
    PMDocumentStyle *s = style();
    return s ? s->documentYearwheelMode() : 1;
}

void KPDocumentAttributes::setYearwheelMode(qint64 value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentYearwheelMode(value);
}

qint64 KPDocumentAttributes::yearwheelModePrecision() const
{
    PMDocumentStyle *s = style();
    return s ? s->documentYearwheelModePrecision() : 1;
}

void KPDocumentAttributes::setYearwheelModePrecision(qint64 value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentYearwheelModePrecision(value);
}

namespace documentattributesdetail {

// The text-size commands of the hosted pages, small to large.
constexpr const char *pageTextSizeActions[]
    = { "webviewOutlineSmallText", "webviewOutlineMediumText", "webviewOutlineLargeText" };

// These layouts have their text size set by commands; the others use the outline style. Getter and
// setter both decide by this test, so that a size is read back from where it was written.
bool isPageLayoutType(qint32 type)
{
    return type == KPDocumentLayoutTypeTimeline || type == KPDocumentLayoutTypeKanban
        || type == KPDocumentLayoutTypeYearwheel;
}

} // namespace documentattributesdetail

qint32 KPDocumentAttributes::outlineFontSize() const
{
    if (documentattributesdetail::isPageLayoutType(layoutType())) {
        for (qint32 index = 0; index < 3; ++index) {
            // Only a checked command counts: 0 and -1 are both passed over. If none is checked,
            // the small size is reported.
            if (KPValidatedActionState(documentattributesdetail::pageTextSizeActions[index]) > 0)
                return index;
        }
        return 0;
    }
    KPLayoutContext *context = layoutContext();
    KPDocumentNode *node = documentNode();
    if (!context || !node)
        return 0;
    const qint64 size = PMStyle::styleWithContext<PMOutlineStyle>(context, node)->outlineFontSize();
    // Point ranges map to an index: below 14 gives 0, 14 to 17 gives 1, 18 and above gives 2. The
    // sizes the setter writes, 11, 14 and 18, read back as 0, 1 and 2, while a size set elsewhere,
    // such as 16, shows as medium.
    return size > 17 ? 2 : size >= 14 ? 1 : 0;
}

void KPDocumentAttributes::setOutlineFontSize(qint32 value)
{
    if (documentattributesdetail::isPageLayoutType(layoutType())) {
        if (value >= 0 && value < 3) {
            // The sender lives on the stack and is gone when this block ends, so a receiver may
            // use it during the call but must not keep the pointer.
            QAction sender;
            KPActionRouter::shared().sendAction(
                documentattributesdetail::pageTextSizeActions[value], nullptr, &sender);
        }
        return;
    }
    KPLayoutContext *context = layoutContext();
    KPDocumentNode *node = documentNode();
    if (!context || !node)
        return;
    // Any value other than 1 or 2 ends up as 11, whereas the page layouts above ignore an index
    // outside 0 to 2.
    PMStyle::styleWithContext<PMOutlineStyle>(context, node)
        ->setOutlineFontSize(value == 1 ? 14
                : value == 2            ? 18
                                        : 11);
}

// Numbering and document type -----------------------------------------------------------

std::optional<qint32> KPDocumentAttributes::branchNumbering() const
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return std::nullopt;
    return node->documentNumbering();
}

void KPDocumentAttributes::setBranchNumbering(qint32 scheme)
{
    if (KPDocumentNode *node = documentNode())
        node->setDocumentNumbering(scheme);
}

// Reduces the start level to a yes or no: level 0 is yes, any other level no. Writing no stores
// level 1, so a document starting at level 2 reads as no and moves to 1 if that no is written
// back.
std::optional<bool> KPDocumentAttributes::rootNumberingStartLevel() const
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return std::nullopt;
    return node->documentNumberingStartLevel() == 0;
}

void KPDocumentAttributes::setRootNumberingStartLevel(bool value)
{
    if (KPDocumentNode *node = documentNode())
        node->setDocumentNumberingStartLevel(value ? 0 : 1);
}

std::optional<QString> KPDocumentAttributes::documentTypeName() const
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return std::nullopt;
    return documentattributesdetail::localized(
        KPDocumentTimeScaleNameFromType(node->timeScaleType()));
}

QString KPDocumentAttributes::documentTypeDescription() const
{
    // The number of the time scale is part of the key: type 2 looks up "Description time scale 2".
    // Renumbering the scales would therefore pair them with the wrong texts. Without a document
    // the standard scale is described.
    return documentattributesdetail::localized(
        QStringLiteral("Description time scale %1").arg(documentTimeScale()));
}

qint32 KPDocumentAttributes::documentTimeScale() const
{
    KPDocumentNode *node = documentNode();
    return node ? node->timeScaleType() : KPDocumentTimeScaleStandard;
}

// Choosing the type already set returns early, so no picker is closed and no rebuild runs. The
// document test is needed as well, since documentTimeScale reports the standard scale when there
// is none.
void KPDocumentAttributes::setDocumentTimeScale(qint32 type)
{
    if (!_controller || !documentNode() || type == documentTimeScale())
        return;
    // A date being picked would be read with the old scale's formatter.
    QNDateTimePicker::dismissAllPickers();
    _controller->setDocumentMode(type);
    // Whether or not the user agreed, the sections show the document's type.
    if (_rebuild)
        _rebuild();
}

// Singles out the two management types and reports all others as 0. Empty means no document, so 0
// does mean that a document is there.
std::optional<qint32> KPDocumentAttributes::documentScaleType() const
{
    if (!documentNode())
        return std::nullopt;
    const qint32 type = documentTimeScale();
    return type == KPDocumentTimeScaleTaskManagement || type == KPDocumentTimeScaleProjectManagement
        ? type
        : 0;
}

bool KPDocumentAttributes::allowDocumentScale() const
{
    const qint32 type = documentTimeScale();
    return type != KPDocumentTimeScaleTaskManagement
        && type != KPDocumentTimeScaleProjectManagement;
}

// Gantt mode is not a flag of its own but the project management type. Turning it off selects task
// management, not the type held before, and both directions run through setDocumentTimeScale with
// its early return and rebuild.
bool KPDocumentAttributes::documentGanttMode() const
{
    return documentTimeScale() == KPDocumentTimeScaleProjectManagement;
}

void KPDocumentAttributes::setDocumentGanttMode(bool value)
{
    setDocumentTimeScale(
        value ? KPDocumentTimeScaleProjectManagement : KPDocumentTimeScaleTaskManagement);
}

// Gantt chart ---------------------------------------------------------------------------

bool KPDocumentAttributes::showCriticalPath() const
{
    KPDocumentNode *node = documentNode();
    // The cast gives null when the project is missing or is not a KPProjectNode, and the path then
    // reads as not shown. The setter makes the same cast and drops the write.
    const auto *project = node ? qobject_cast<KPProjectNode *>(node->project()) : nullptr;
    return project && project->showCriticalPath();
}

void KPDocumentAttributes::setShowCriticalPath(bool value)
{
    KPDocumentNode *node = documentNode();
    if (auto *project = node ? qobject_cast<KPProjectNode *>(node->project()) : nullptr)
        project->setShowCriticalPath(value);
}

std::optional<bool> KPDocumentAttributes::showToday() const
{
    if (PMDocumentStyle *s = style())
        return s->documentGanttShowToday();
    return std::nullopt;
}

void KPDocumentAttributes::setShowToday(bool value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentGanttShowToday(value);
}

namespace documentattributesdetail {

// Does for tasks what branchStyleOver does for branches: the task name and resource switches act
// on the document style as a whole. The style is dereferenced, hence the null test before it.
std::shared_ptr<PMTaskStyle> taskStyleOver(PMDocumentStyle *style)
{
    return style ? PMStyle::styleWithStylePrefix<PMTaskStyle>(*style, std::nullopt) : nullptr;
}

} // namespace documentattributesdetail

std::optional<bool> KPDocumentAttributes::showTaskName() const
{
    if (const auto task = documentattributesdetail::taskStyleOver(style()))
        return task->taskShowTaskName();
    return std::nullopt;
}

void KPDocumentAttributes::setShowTaskName(bool value)
{
    if (const auto task = documentattributesdetail::taskStyleOver(style()))
        task->setTaskShowTaskName(value);
}

std::optional<bool> KPDocumentAttributes::showTaskResources() const
{
    if (const auto task = documentattributesdetail::taskStyleOver(style()))
        return task->taskShowResources();
    return std::nullopt;
}

void KPDocumentAttributes::setShowTaskResources(bool value)
{
    if (const auto task = documentattributesdetail::taskStyleOver(style()))
        task->setTaskShowResources(value);
}

std::optional<bool> KPDocumentAttributes::showGanttHorizontalLine() const
{
    if (PMDocumentStyle *s = style())
        return s->documentGanttHorizontalLines();
    return std::nullopt;
}

void KPDocumentAttributes::setShowGanttHorizontalLine(bool value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentGanttHorizontalLines(value);
}

std::optional<bool> KPDocumentAttributes::showGanttVerticalLine() const
{
    if (PMDocumentStyle *s = style())
        return s->documentGanttVerticalLines();
    return std::nullopt;
}

void KPDocumentAttributes::setShowGanttVerticalLine(bool value)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentGanttVerticalLines(value);
}

std::optional<QColor> KPDocumentAttributes::todayColor() const
{
    if (PMDocumentStyle *s = style())
        return s->documentGanttTodayColor();
    return std::nullopt;
}

void KPDocumentAttributes::setTodayColor(const QColor &color)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentGanttTodayColor(color);
}

std::optional<QColor> KPDocumentAttributes::criticalPathColor() const
{
    if (PMDocumentStyle *s = style())
        return s->documentGanttCriticalPathColor();
    return std::nullopt;
}

void KPDocumentAttributes::setCriticalPathColor(const QColor &color)
{
    if (PMDocumentStyle *s = style())
        s->setDocumentGanttCriticalPathColor(color);
}

QString KPDocumentAttributes::citationButtonTitle() const
{
    KPDocumentNode *node = documentNode();
    const auto citations = node ? node->citationsForOwner(node->uniqueId()) : std::nullopt;
    // No list and an empty list both give the localized "Add"; otherwise the title is the bare
    // count, so three citations show as "3".
    if (!citations || citations->isEmpty())
        return platform::Bundle::main().localizedString(QStringLiteral("Add"));
    return QString::number(citations->size());
}

// Branch data ---------------------------------------------------------------------------

const QStringList &KPDocumentAttributes::branchDataKeys()
{
    return PMInfoStyle::allInfoProperties();
}

// A selection set on this object takes precedence, and the window's own is used only when there is
// none. An empty selection set here still wins, so the result is then empty even if the window has
// branches selected.
QList<KPBranchNode *> KPDocumentAttributes::selectedBranches() const
{
    const KPSelection::Ptr selection
        = _selection ? _selection : (_controller ? _controller->selection() : nullptr);
    return selection ? selection->allBranches() : QList<KPBranchNode *>();
}

// The first selected branch speaks for the whole selection, so branches that differ are not
// reported as mixed. With no branch selected the document's own info style answers.
bool KPDocumentAttributes::branchDataProperty(const QString &key) const
{
    const QList<KPBranchNode *> branches = selectedBranches();
    if (!branches.isEmpty())
        return branches.constFirst()->infoStyle()->showInfoForProperty(key) != 0;
    KPDocumentNode *node = documentNode();
    return node && node->infoStyle()->showInfoForProperty(key) != 0;
}

void KPDocumentAttributes::setBranchData(const QString &key, bool show)
{
    const QList<KPBranchNode *> branches = selectedBranches();
    // Each selected branch gets the value, which also evens out branches that differed before. The
    // document's own setting is written only when no branch is selected, matching where
    // branchDataProperty reads.
    for (KPBranchNode *branch : branches)
        branch->infoStyle()->setShowInfoForProperty(show ? 1 : 0, key);
    if (branches.isEmpty()) {
        if (KPDocumentNode *node = documentNode())
            node->infoStyle()->setShowInfoForProperty(show ? 1 : 0, key);
    }
}
