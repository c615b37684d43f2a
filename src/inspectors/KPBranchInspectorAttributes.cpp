// The format attributes of the topic format pane: tables of typed getter
// and setter pairs over the selected topics' style facades.
#include "inspectors/KPBranchInspector.h"

#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPTextNode.h"
#include "platform/Bundle.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMTaskStyle.h"
#include "window/KPWindowContext.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace branchattributesdetail {

// One row of an attribute table. The lambdas in the tables capture nothing, so they convert to
// plain function pointers. Both functions take the facade by const reference, the setter too,
// since a write goes through the facade to the topic. A row that leaves out the third value gets
// needsFrame false.
template <class T> struct StyleAttribute
{
    T (*get)(const PMBranchStyle &style);
    void (*set)(const PMBranchStyle &style, const T &value);
    // Not applicable when no selected topic has a frame.
    bool needsFrame = false;
};

// Compared with the low 32 bits of the stored number, so a stored -1 and a stored 4294967295 both
// count as natural.
constexpr quint32 naturalAlignmentCode = 0xFFFFFFFFu;

// How the picture sits in the topic's frame (0 to 3): a key of its own, so
// that setting it never moves the picture, whose position keeps only 4, 8 or 12.
QString pictureFrameLayoutKey()
{
    return QStringLiteral("branch.layout.picture.framelayout");
}

using Color = KPBranchInspector::ColorAttribute;
using Number = KPBranchInspector::NumberAttribute;
using Flag = KPBranchInspector::FlagAttribute;

// The enumerator's value is the row index, so the rows must stand in the order of ColorAttribute:
// Line is 5 and picks the sixth row, branchLineColor. A new enumerator needs its row at the same
// place, or the attributes after it read and write their neighbour's colour. The table is static,
// so callers may keep the returned reference inside their lambdas.
const StyleAttribute<QColor> &colorAttribute(Color which)
{
    static const std::array<StyleAttribute<QColor>, 10> table { {
        { [](const PMBranchStyle &s) { return s.branchTextColor(); },
            [](const PMBranchStyle &s, const QColor &v) { s.setBranchTextColor(v); } },
        { [](const PMBranchStyle &s) { return s.branchTextBackgroundColor(); },
            [](const PMBranchStyle &s, const QColor &v) { s.setBranchTextBackgroundColor(v); } },
        { [](const PMBranchStyle &s) { return s.branchFrameLineColor(); },
            [](const PMBranchStyle &s, const QColor &v) { s.setBranchFrameLineColor(v); }, true },
        { [](const PMBranchStyle &s) { return s.branchFrameFillColor(); },
            [](const PMBranchStyle &s, const QColor &v) { s.setBranchFrameFillColor(v); } },
        { [](const PMBranchStyle &s) { return s.branchFrameFillAltColor(); },
            [](const PMBranchStyle &s, const QColor &v) { s.setBranchFrameFillAltColor(v); },
            true },
        { [](const PMBranchStyle &s) { return s.branchLineColor(); },
            [](const PMBranchStyle &s, const QColor &v) { s.setBranchLineColor(v); } },
        { [](const PMBranchStyle &s) { return s.boundaryStyle()->boundaryFillColor(); },
            [](const PMBranchStyle &s, const QColor &v) {
                s.boundaryStyle()->setBoundaryFillColor(v);
            } },
        { [](const PMBranchStyle &s) { return s.boundaryStyle()->boundaryFillAltColor(); },
            [](const PMBranchStyle &s, const QColor &v) {
                s.boundaryStyle()->setBoundaryFillAltColor(v);
            } },
        { [](const PMBranchStyle &s) { return s.boundaryStyle()->boundaryLineColor(); },
            [](const PMBranchStyle &s, const QColor &v) {
                s.boundaryStyle()->setBoundaryLineColor(v);
            } },
        { [](const PMBranchStyle &s) { return s.branchFrameShadowColor(); },
            [](const PMBranchStyle &s, const QColor &v) { s.setBranchFrameShadowColor(v); } },
    } };
    // at() throws for a value beyond the table. A row left out at the end would still compile,
    // though, and leave null functions there, so the array size and the enum have to grow
    // together.
    return table.at(size_t(which));
}

// Widths, kinds, patterns and angles all travel as double, so one pair of methods serves them. The
// setters convert back to the type the facade takes. Rows follow the order of NumberAttribute, as
// with the colours: ShadowType is 9 and picks the tenth row.
const StyleAttribute<double> &numberAttribute(Number which)
{
    static const std::array<StyleAttribute<double>, 14> table { {
        { [](const PMBranchStyle &s) { return double(s.branchFrameLineWidth()); },
            [](const PMBranchStyle &s, const double &v) { s.setBranchFrameLineWidth(float(v)); } },
        { [](const PMBranchStyle &s) { return double(s.branchFillType()); },
            [](const PMBranchStyle &s, const double &v) { s.setBranchFillType(qint64(v)); } },
        { [](const PMBranchStyle &s) { return double(s.branchFillPattern()); },
            [](const PMBranchStyle &s, const double &v) { s.setBranchFillPattern(qint64(v)); } },
        { [](const PMBranchStyle &s) { return double(s.branchLineWidth()); },
            [](const PMBranchStyle &s, const double &v) { s.setBranchLineWidth(float(v)); } },
        { [](const PMBranchStyle &s) { return double(s.boundaryStyle()->boundaryFillType()); },
            [](const PMBranchStyle &s, const double &v) {
                s.boundaryStyle()->setBoundaryFillType(qint64(v));
            } },
        { [](const PMBranchStyle &s) { return double(s.boundaryStyle()->boundaryFillPattern()); },
            [](const PMBranchStyle &s, const double &v) {
                s.boundaryStyle()->setBoundaryFillPattern(qint64(v));
            } },
        { [](const PMBranchStyle &s) { return double(s.boundaryStyle()->boundaryLineDash()); },
            [](const PMBranchStyle &s, const double &v) {
                s.boundaryStyle()->setBoundaryLineDash(qint64(v));
            } },
        { [](const PMBranchStyle &s) { return double(s.boundaryStyle()->boundaryLineWidth()); },
            [](const PMBranchStyle &s, const double &v) {
                s.boundaryStyle()->setBoundaryLineWidth(float(v));
            } },
        { [](const PMBranchStyle &s) { return double(s.boundaryStyle()->boundaryLineRoundness()); },
            [](const PMBranchStyle &s, const double &v) {
                s.boundaryStyle()->setBoundaryLineRoundness(float(v));
            } },
        { [](const PMBranchStyle &s) { return double(s.branchShadowType()); },
            [](const PMBranchStyle &s, const double &v) { s.setBranchShadowType(qint64(v)); } },
        { [](const PMBranchStyle &s) { return double(s.branchFrameShadowWidth()); },
            [](const PMBranchStyle &s, const double &v) {
                // The conversion drops the fraction instead of rounding: 2.9 is written as 2. The
                // same holds for the other rows that convert to qint64.
                s.setBranchFrameShadowWidth(qint64(v));
            } },
        { [](const PMBranchStyle &s) { return double(s.branchFrameShadowOffset()); },
            [](const PMBranchStyle &s, const double &v) {
                s.setBranchFrameShadowOffset(qint64(v));
            } },
        { [](const PMBranchStyle &s) { return double(s.branchFrameShadowAngle()); },
            [](const PMBranchStyle &s, const double &v) {
                s.setBranchFrameShadowAngle(float(v));
            } },
        { [](const PMBranchStyle &s) { return double(s.branchTextFontSize()); }, nullptr },
    } };
    // The last row, TitleFontSize, can be read but has a null setter. setNumber() must divert that
    // attribute before it calls set.
    return table.at(size_t(which));
}

const StyleAttribute<bool> &flagAttribute(Flag which)
{
    static const std::array<StyleAttribute<bool>, 2> table { {
        { [](const PMBranchStyle &s) { return s.branchCollapsed(); },
            [](const PMBranchStyle &s, const bool &v) { s.setBranchCollapsed(v); } },
        { [](const PMBranchStyle &s) { return s.boundaryStyle()->boundaryShow(); },
            [](const PMBranchStyle &s, const bool &v) { s.boundaryStyle()->setBoundaryShow(v); } },
    } };
    return table.at(size_t(which));
}

QString localizedTitle(const char *key)
{
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("BranchInspector"));
}

} // namespace branchattributesdetail

// Reads one attribute of all selected topics, calling the getter in full only where a topic may
// differ from its level. With 500 plain topics on level 2, the first is read and recorded, and
// those holding none of the recorded keys take over its answer. The getter may be a lambda or a
// pointer to member, hence std::invoke throughout.
template <class T, class Getter> Mixed<T> KPBranchInspector::styleAttribute(Getter getter) const
{
    KPLayoutContext *context = controller() ? controller()->layoutContext() : nullptr;
    // Without a layout context there is no values generation to check against. During an outer
    // recording each topic has to be read for real: an answer taken from another topic would never
    // reach the getter, and the recorder would miss the keys behind it.
    if (!context || PMStyle::ReadRecorder::isRecording())
        return mixedAttribute<T>(styles(), getter);
    // A select-all of a large map asks every topic the same question, and
    // most topics answer with their level's value. As the layout shares its
    // level's values, a topic of a level already read, holding none of the
    // keys that read looked at, answers what that read found.
    using Answer = std::decay_t<std::invoke_result_t<Getter &, PMBranchStyle *>>;
    // What the first shareable read on a level found, with the keys the getter looked at on the
    // way. A later topic is checked against exactly these keys.
    struct LevelRead
    {
        qint32 level;
        Answer answer;
        QList<PMReference *> references;
    };
    // Lives for one call only, as the answers belong to one attribute. It holds at most one entry
    // per level, so a linear search is enough. The keys in _ownKeys, by contrast, are kept for the
    // attributes read next.
    std::vector<LevelRead> levels;
    if (_ownKeysGeneration != context->styleValuesGeneration()
        || _ownKeys.size() != size_t(_styles.size())) {
        // Resets each entry to not gathered; holdsOwnKeys() fills an entry when it first needs it.
        // The size must match the selection because entries are found by position.
        _ownKeys.assign(size_t(_styles.size()), {});
        _ownKeysGeneration = context->styleValuesGeneration();
    }
    // The styles are asked in order, each once.
    qsizetype index = -1;
    const auto read = [&](PMBranchStyle *style) -> Answer {
        // Counted before any return, so a topic that is read directly still moves the index on and
        // the next topic finds its own entry. Starting from -1, the first call gives 0.
        ++index;
        PMContextNode *node = style->node();
        // A detached branch's level (the largest number) is no level to share.
        const qint32 level = node ? node->branchLevel() : -1;
        // The cut is half the qint32 range, 1073741823: an ordinary level such as 3 lies far below
        // it, the number of a detached branch above. A topic without a node has nothing to compare
        // and is asked directly too.
        if (!node || level >= std::numeric_limits<qint32>::max() / 2)
            return std::invoke(getter, style);
        const auto known = std::find_if(levels.cbegin(), levels.cend(),
            [level](const LevelRead &entry) { return entry.level == level; });
        if (known != levels.cend()) {
            // Erring towards yes costs only one full read, while a wrong no would show another
            // topic's value for this one.
            if (!holdsOwnKeys(index, node, known->references, context->styleValuesGroups()))
                return known->answer;
            return std::invoke(getter, style);
        }
        // Taken before the getter runs, so that comparing it afterwards reveals any property write
        // the read caused.
        const quint64 writes = PMProperty::valueWrites();
        std::optional<Answer> answer;
        bool levelWide = false;
        QList<PMReference *> references;
        {
            // The block limits the recording to this one getter call. The findings are copied out
            // while the recorder still exists, and the holdsOwnValues() check below runs after it
            // has ended.
            const PMStyle::ReadRecorder recorder;
            answer.emplace(std::invoke(getter, style));
            levelWide = recorder.levelWide();
            references = recorder.nodeReferences();
        }
        // A read that wrote (a user default taken into the document) is no
        // level's.
        if (levelWide && writes == PMProperty::valueWrites()
            && !PMStyle::holdsOwnValues(node, references, context->styleValuesGroups()))
            levels.push_back({ level, *answer, std::move(references) });
        // The answer is returned even when it was not fit to share. The level then stays unknown
        // and the next topic on it is read in full: if the first topic of level 2 has its own
        // colour, the second may become the level's entry.
        return std::move(*answer);
    };
    return mixedAttribute<T>(styles(), read);
}

// Tells whether a topic might answer other than its level for the given keys. For a plain topic it
// searches a key list gathered once per topic, which serves one attribute after another; other
// cases go to PMStyle::holdsOwnValues().
bool KPBranchInspector::holdsOwnKeys(qsizetype index, PMContextNode *node,
    const QList<PMReference *> &sortedReferences, const QSet<QString> &styleGroups) const
{
    // A plain topic keeps the keys of its own class itself and those of its
    // title's class in its title: its holders are itself and its title. Keys
    // of any other class (a task's, say) are asked in full.
    const bool ownClassKeys = std::all_of(
        sortedReferences.cbegin(), sortedReferences.cend(), [](const PMReference *ref) {
            // The test asks whether KPBranchNode or KPTextNode is the target class or derives from
            // it, so keys declared for a base class pass while those of a subclass do not. A key
            // without a target class passes as well.
            const QMetaObject *target = ref->targetClass();
            return !target || KPBranchNode::staticMetaObject.inherits(target)
                || KPTextNode::staticMetaObject.inherits(target);
        });
    // The class is compared exactly, not with inherits(): an object of a class derived from
    // KPBranchNode takes the full check, since the two holders assumed here may not be all it has.
    QObject *object = node->contextObject();
    if (!ownClassKeys || index < 0 || size_t(index) >= _ownKeys.size() || !object
        || object->metaObject() != &KPBranchNode::staticMetaObject)
        return PMStyle::holdsOwnValues(node, sortedReferences, styleGroups);
    // Refers to the kept entry, not a copy, so what is gathered below remains for the next
    // attribute until styleAttribute() resets the list.
    OwnKeys &own = _ownKeys[size_t(index)];
    if (!own.gathered) {
        own.gathered = true;
        // The topic and its title share one list, because a value held by either makes the topic
        // differ. A topic may have no title node, which is skipped.
        for (PMContextNode *holder : { node, node->contextTitleNode() }) {
            if (!holder)
                continue;
            // A holder without storage adds no keys.
            if (const std::shared_ptr<PMStorage> &storage = holder->propertyStorage())
                storage->appendReferencesWithValues(own.held);
            own.grouped = own.grouped
                || (!styleGroups.isEmpty() && styleGroups.contains(holder->uniqueId()));
        }
        // Sorted by address, once both holders have added their keys, as the binary search below
        // depends on it. The same key from both holders does no harm.
        std::sort(own.held.begin(), own.held.end());
    }
    // When the id of the topic or of its title is among the style groups, the answer is yes for
    // every key, whatever the list holds.
    if (own.grouped)
        return true;
    return std::any_of(sortedReferences.cbegin(), sortedReferences.cend(),
        [&own](const PMReference *ref) {
            return std::binary_search(own.held.cbegin(), own.held.cend(), ref);
        });
}

// Passes the style facades as targets, where the topic fields further down pass _branches. The
// setter may be a lambda over a table row or a pointer to a PMBranchStyle member.
template <class Setter, class V>
void KPBranchInspector::setStyleAttribute(Setter setter, const V &value)
{
    setAttribute(styles(), setter, value);
}

// Looks in _colorReads first and walks the selection only for an attribute not read since the last
// forgetReads(). "Not applicable" is kept like any colour, so a change of frame type has to clear
// the reads too.
Mixed<QColor> KPBranchInspector::color(ColorAttribute attribute) const
{
    const auto cached = _colorReads.find(attribute);
    if (cached != _colorReads.end())
        return cached->second;
    return _colorReads.emplace(attribute, readColor(attribute)).first->second;
}

Mixed<QColor> KPBranchInspector::readColor(ColorAttribute attribute) const
{
    const auto &entry = branchattributesdetail::colorAttribute(attribute);
    // Decided for the selection as a whole. With three topics and no frame, the frame colour is
    // not applicable; with one framed topic all three are read, the frameless ones included.
    if (entry.needsFrame && !branchHasFrame())
        return Mixed<QColor>::notApplicable();
    return styleAttribute<QColor>([&entry](PMBranchStyle *style) { return entry.get(*style); });
}

// needsFrame is not asked here: the colour is written to every selected topic, with or without a
// frame.
void KPBranchInspector::setColor(ColorAttribute attribute, const QColor &value)
{
    const auto &entry = branchattributesdetail::colorAttribute(attribute);
    setStyleAttribute(
        [&entry](PMBranchStyle *style, const QColor &v) { entry.set(*style, v); }, value);
}

Mixed<double> KPBranchInspector::number(NumberAttribute attribute) const
{
    const auto cached = _numberReads.find(attribute);
    if (cached != _numberReads.end())
        return cached->second;
    // No row of the number table sets needsFrame, so a number is read without the frame check that
    // colours get.
    const auto &entry = branchattributesdetail::numberAttribute(attribute);
    const Mixed<double> read
        = styleAttribute<double>([&entry](PMBranchStyle *style) { return entry.get(*style); });
    return _numberReads.emplace(attribute, read).first->second;
}

void KPBranchInspector::setNumber(NumberAttribute attribute, double value)
{
    // Has to come before the table is used, because calling this row's null setter would crash.
    // The size is applied by building a font instead.
    if (attribute == NumberAttribute::TitleFontSize) {
        fontSizeAction(value);
        return;
    }
    const auto &entry = branchattributesdetail::numberAttribute(attribute);
    setStyleAttribute([&entry](PMBranchStyle *style, double v) { entry.set(*style, v); }, value);
}

Mixed<bool> KPBranchInspector::flag(FlagAttribute attribute) const
{
    // Flags are not kept between calls as colours and numbers are, so each call goes through the
    // selection again.
    const auto &entry = branchattributesdetail::flagAttribute(attribute);
    return styleAttribute<bool>([&entry](PMBranchStyle *style) { return entry.get(*style); });
}

void KPBranchInspector::setFlag(FlagAttribute attribute, bool value)
{
    const auto &entry = branchattributesdetail::flagAttribute(attribute);
    setStyleAttribute([&entry](PMBranchStyle *style, bool v) { entry.set(*style, v); }, value);
}

quint32 KPBranchInspector::branchTextAlignment() const
{
    using branchattributesdetail::naturalAlignmentCode;
    // The facade reads a stored natural alignment as its default; the pane
    // tells it apart, since it has no code. One lookup per topic.
    const Mixed<PMTextAlignment> alignment
        = styleAttribute<PMTextAlignment>([](PMBranchStyle *style) {
              // The lowest qint64 is no alignment code, so an attribute that is not set can be
              // told from a stored 0, which means left. An unset one counts as centred and
              // therefore agrees with a topic that stores centre.
              constexpr qint64 missing = std::numeric_limits<qint64>::min();
              const qint64 stored
                  = style->integerAttribute(QStringLiteral("branch.text.alignment"), missing);
              if (stored == missing)
                  return PMTextAlignment::Center;
              const auto code = quint32(quint64(stored) & 0xFFFFFFFFu);
              return code == naturalAlignmentCode ? PMTextAlignment::Natural
                                                  : PMStyle::textAlignmentFromZTAlignment(code);
          });
    // Callers cannot tell this 0 from left: a selection of mixed alignments and one with no shared
    // value both end here.
    if (!alignment.isValue())
        return 0;
    return PMStyle::ZTAlignmentFromTextAlignment(alignment.value());
}

void KPBranchInspector::setBranchTextAlignment(quint32 code)
{
    setStyleAttribute(
        &PMBranchStyle::setBranchTextAlignment, PMStyle::textAlignmentFromZTAlignment(code));
}

bool KPBranchInspector::isAvailableBranchTextAlignment() const
{
    // The tag is reduced to its layout type first, so the answer covers whichever tags map to
    // Kanban or Yearwheel.
    const qint32 type = KPDocumentLayoutTypeForTag(layoutTag());
    return type != KPDocumentLayoutTypeKanban && type != KPDocumentLayoutTypeYearwheel;
}

bool KPBranchInspector::branchHasFrame() const
{
    // Yes for a single frame type other than 0 and for multiple types: so
    // as soon as one topic has a frame.
    for (const auto &style : _styles) {
        // Stops at the first framed topic. An empty selection yields false, which makes the frame
        // colours that need a frame not applicable.
        if (style->branchFrameType() != 0)
            return true;
    }
    return false;
}

Mixed<std::optional<QFont>> KPBranchInspector::branchTitleFont() const
{
    // An empty optional is itself a value the topics can share, apart from the multiple state of
    // Mixed.
    return styleAttribute<std::optional<QFont>>(&PMBranchStyle::branchTextFont);
}

void KPBranchInspector::setBranchTitleFont(const std::optional<QFont> &font)
{
    // No font (a face the family lacks) changes nothing.
    if (!font)
        return;
    setStyleAttribute(&PMBranchStyle::setBranchTextFont, font);
}

namespace branchattributesdetail {

// Only a type shared by all topics counts. Types 1 and 2 selected together are not plain, so the
// pane shows Blur and Distance with the limits of the other shadows. The two titles and two limits
// all ask this, and therefore switch together.
bool isPlainShadow(const Mixed<double> &type)
{
    return type.isValue() && type.value() == 2;
}

} // namespace branchattributesdetail

QString KPBranchInspector::branchFrameShadowTitle1() const
{
    return branchattributesdetail::isPlainShadow(number(NumberAttribute::ShadowType))
        ? branchattributesdetail::localizedTitle("Width")
        : branchattributesdetail::localizedTitle("Blur");
}

QString KPBranchInspector::branchFrameShadowTitle2() const
{
    return branchattributesdetail::isPlainShadow(number(NumberAttribute::ShadowType))
        ? branchattributesdetail::localizedTitle("Offset")
        : branchattributesdetail::localizedTitle("Distance");
}

double KPBranchInspector::branchFrameShadowMaxOffset() const
{
    // The limits trade places with those for the width: a plain shadow allows an offset of 10 and
    // a width of 20, any other an offset of 20 and a width of 10.
    return branchattributesdetail::isPlainShadow(number(NumberAttribute::ShadowType)) ? 10 : 20;
}

double KPBranchInspector::branchFrameShadowMaxWidth() const
{
    return branchattributesdetail::isPlainShadow(number(NumberAttribute::ShadowType)) ? 20 : 10;
}

// Topic fields -------------------------------------------------------------------------------

Mixed<QString> KPBranchInspector::branchTitle() const
{
    // Title, comment and export flag belong to the topic node, so they are read from _branches
    // without facades, shared level answers or kept reads.
    return mixedAttribute<QString>(_branches, &KPBranchNode::title);
}

void KPBranchInspector::setBranchTitle(const QString &title)
{
    setAttribute(_branches, &KPBranchNode::setTitle, title);
}

Mixed<QString> KPBranchInspector::branchComment() const
{
    return mixedAttribute<QString>(_branches, &KPBranchNode::commentText);
}

void KPBranchInspector::setBranchComment(const QString &comment)
{
    setAttribute(_branches, &KPBranchNode::setCommentText, comment);
}

Mixed<bool> KPBranchInspector::branchIncludeInExport() const
{
    return mixedAttribute<bool>(_branches, &KPBranchNode::includeInExport);
}

void KPBranchInspector::setBranchIncludeInExport(bool include)
{
    setAttribute(_branches, &KPBranchNode::setIncludeInExport, include);
}

// Single-topic attributes ------------------------------------------------------------------

qint64 KPBranchInspector::picturePosition() const
{
    return _styles.isEmpty() ? 4 : _styles.last()->branchPicturePosition();
}

// Writes to the last selected topic alone, the one picturePosition() reads. Nothing is written
// while _loading is set, so filling the controls cannot write their values back.
void KPBranchInspector::setPicturePosition(qint64 position)
{
    if (!_styles.isEmpty() && !_loading)
        _styles.last()->setBranchPicturePosition(position);
}

qint64 KPBranchInspector::pictureFrameLayout() const
{
    // A topic without a stored layout reads 0. The 4 for an empty selection lies outside what the
    // setter can store.
    return _styles.isEmpty()
        ? 4
        : _styles.last()->integerAttribute(branchattributesdetail::pictureFrameLayoutKey(), 0);
}

void KPBranchInspector::setPictureFrameLayout(qint64 layout)
{
    // The mask keeps the two lowest bits, so the stored value is within 0 to 3: 5 becomes 1, and
    // the 4 read without a selection would become 0.
    if (!_styles.isEmpty() && !_loading)
        _styles.last()->setIntegerForAttribute(
            layout & 3, branchattributesdetail::pictureFrameLayoutKey());
}

qint64 KPBranchInspector::timelineTopicPosition() const
{
    if (_branches.isEmpty() || !controller() || !windowContext()->layoutContext())
        return 1;
    // The position belongs to the task style, which _styles does not hold, so a facade is obtained
    // for this one read.
    return PMStyle::styleWithContext<PMTaskStyle>(
        windowContext()->layoutContext(), _branches.last())
        ->taskTimelinePosition();
}

void KPBranchInspector::setTimelineTopicPosition(qint64 position)
{
    KPLayoutContext *context = windowContext() ? windowContext()->layoutContext() : nullptr;
    if (!context || _loading)
        return;
    // Each topic gets the value through a task facade of its own; as_const keeps the loop from
    // detaching the shared list.
    for (KPBranchNode *branch : std::as_const(_branches))
        PMStyle::styleWithContext<PMTaskStyle>(context, branch)->setTaskTimelinePosition(position);
}

void KPBranchInspector::swapBranchColors()
{
    // Swapped topic by topic, so differing pairs stay different: red/blue and green/white become
    // blue/red and white/green. Both colours are copied before the first write; otherwise the
    // second setter would put back the colour just written.
    for (const auto &style : std::as_const(_styles)) {
        const QColor first = style->branchFrameFillColor();
        const QColor second = style->branchFrameFillAltColor();
        style->setBranchFrameFillColor(second);
        style->setBranchFrameFillAltColor(first);
    }
}

void KPBranchInspector::swapBoundaryColors()
{
    for (const auto &style : std::as_const(_styles)) {
        // One boundary style serves both reads and both writes. Whether the boundary is shown is
        // not asked, so the colours of a hidden one are swapped as well.
        const auto &boundary = style->boundaryStyle();
        const QColor first = boundary->boundaryFillColor();
        const QColor second = boundary->boundaryFillAltColor();
        boundary->setBoundaryFillColor(second);
        boundary->setBoundaryFillAltColor(first);
    }
}
