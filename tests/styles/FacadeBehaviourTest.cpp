/*
 * Exercises the style facades, which turn typed calls into properties of a storage, and checks
 * what is written, what is read back and which calls are refused. Tests build a facade either over
 * the fixture's bare storage or over a node of the inherited document, write through it, then
 * compare the getter or the raw stored value. Looking at the raw value matters where the setter
 * and getter convert in opposite directions, since a round trip alone would not show the stored
 * form. Facades over the same storage see each other's keys, so values set early in a test stay in
 * force and the order of statements matters.
 */
#include "StylesTestSupport.h"

#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include "styles/PMOutlineStyle.h"
#include "styles/PMTaskStyle.h"

#include "platform/UserDefaults.h"
#include "properties/PMContext.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"

#include <QLocale>
#include <cmath>

namespace {
namespace facadebehaviour {

    // Bypasses the facade's conversions and defaults. A missing property comes back as an invalid
    // QVariant, which converts to 0 with toInt() or toFloat(), so absence must be tested with
    // isValid() and not by comparing with zero.
    QVariant stored(const std::shared_ptr<PMStorage> &storage, const char *key)
    {
        const auto property = storage->property(QString::fromLatin1(key));
        return property ? property->value() : QVariant();
    }

    // GoogleTest creates a new fixture object for each test, so the storage member is initialized
    // again every time.
    class FacadeBehaviourTest : public StyledDocumentTest
    {
    protected:
        std::shared_ptr<PMStorage> storage = PMStorage::storage();
        // With no prefix given, the facade type decides: PMPictureStyle then answers
        // "floatingpicture", while a plain PMStyle has none and cannot resolve names that begin
        // with a dot.
        template <class T> std::shared_ptr<T> over(const QString &prefix = {})
        {
            return PMStyle::styleWithStorage<T>(storage, prefix);
        }
    };

} // namespace facadebehaviour
} // namespace

using namespace facadebehaviour;

TEST_F(FacadeBehaviourTest, NamesArePrefixedAndDerivedFacadesCombinePrefixes)
{
    auto plain = over<PMStyle>(QStringLiteral("branch"));
    // A leading dot marks a name as relative and joins it to the prefix. Without the dot the name
    // counts as complete, so "branch.line.color" does not become "branch.branch.line.color".
    EXPECT_EQ(plain->p(QStringLiteral(".fillcolor1")), "branch.fillcolor1");
    EXPECT_EQ(plain->p(QStringLiteral("branch.line.color")), "branch.line.color");
    // Deriving a facade follows the same dot rule: ".collapser" extends "branch", whereas
    // "branchshape" replaces it.
    EXPECT_EQ(
        PMStyle::styleWithStylePrefix<PMStyle>(*plain, QStringLiteral(".collapser"))->prefix(),
        "branch.collapser");
    EXPECT_EQ(
        PMStyle::styleWithStylePrefix<PMStyle>(*plain, QStringLiteral("branchshape"))->prefix(),
        "branchshape");
    EXPECT_EQ(PMStyle::styleWithStylePrefix<PMStyle>(*plain, QString(""))->prefix(), QString());
    // std::nullopt means that no new prefix is requested, so the source's prefix carries over.
    EXPECT_EQ(PMStyle::styleWithStylePrefix<PMStyle>(*plain, std::nullopt)->prefix(), "branch");

    std::shared_ptr<PMStyle> branch = over<PMBranchStyle>();
    // The pointer is typed as the base class, so the object's real type decides. Asking for that
    // exact type returns the same object; asking for the base PMStyle yields a different one, even
    // though a PMBranchStyle is also a PMStyle.
    EXPECT_EQ(PMStyle::styleWithStyle<PMBranchStyle>(branch).get(), branch.get());
    EXPECT_NE(PMStyle::styleWithStyle<PMStyle>(branch).get(), branch.get());
    EXPECT_EQ(branch->styleName(), "PMBranchStyle");
    EXPECT_EQ(plain->styleName(), "PMStyle.branch");

    // Relative names need something to attach to. Both resolving one and deriving a facade from
    // one fail when there is no prefix, each with its own message.
    auto bare = over<PMStyle>();
    EXPECT_EQ(failureOf([&] { bare->p(QStringLiteral(".x")); }),
        "Invalid parameter not satisfying: _prefix != nil");
    EXPECT_EQ(
        failureOf([&] { PMStyle::styleWithStylePrefix<PMStyle>(*bare, QStringLiteral(".x")); }),
        "Invalid parameter not satisfying: extraPrefix == NO");
    EXPECT_EQ(failureOf([&] { PMStyle::styleWithStorage<PMStyle>(nullptr); }),
        "Invalid parameter not satisfying: storage != nil");
    // A null context is refused for a branch, but accepted for the document node in the next
    // check.
    EXPECT_EQ(failureOf([&] { PMStyle::styleWithContext<PMStyle>(nullptr, main.get()); }),
        "Invalid parameter not satisfying: context != nil");
    // A document node answers its own resolver.
    EXPECT_EQ(PMStyle::styleWithContext<PMStyle>(nullptr, document.get())->context(),
        document->defaultContext());

    // A facade from style() retains nothing: the 5 written here is lost and the read returns its
    // default, 7.
    auto nothing = PMStyle::style();
    nothing->setIntegerForAttribute(5, QStringLiteral("branch.x"));
    EXPECT_EQ(nothing->integerAttribute(QStringLiteral("branch.x"), 7), 7);
}

TEST_F(FacadeBehaviourTest, FontsAlignmentsAndTextStylesRoundTrip)
{
    auto style = over<PMStyle>();
    const QFont fallback = QFont(QStringLiteral("DejaVu Sans"), 9);
    // A stored size of 3.5 does not count, so the fallback comes back unchanged at 9 points.
    style->setFloatForAttribute(3.5f, QStringLiteral("branchtext.font.size"));
    EXPECT_EQ(style->fontAttribute(QStringLiteral("branchtext.font"), fallback), fallback);

    // A size alone resizes the default, which keeps its traits.
    QFont boldFallback = fallback;
    boldFallback.setBold(true);
    style->setFloatForAttribute(16, QStringLiteral("branchtext.font.size"));
    const QFont resized = *style->fontAttribute(QStringLiteral("branchtext.font"), boldFallback);
    EXPECT_EQ(resized.pointSizeF(), 16);
    EXPECT_TRUE(resized.bold());
    // A stored false is a real value and overrides the bold trait of the default. In the read
    // before it the key was absent, and the trait survived.
    style->setBoolForAttribute(false, QStringLiteral("branchtext.font.bold"));
    EXPECT_FALSE(style->fontAttribute(QStringLiteral("branchtext.font"), boldFallback)->bold());

    style->setFloatForAttribute(20, QStringLiteral("branchtext.font.size"));
    style->setStringForAttribute(
        QStringLiteral("Calibri Light"), QStringLiteral("branchtext.font.name"));
    style->setBoolForAttribute(true, QStringLiteral("branchtext.font.bold"));
    // The stored family name is replaced on the way to the result, while the stored size and bold
    // flag are kept. Bold now comes from storage, as this fallback is not bold.
    const QFont similar = *style->fontAttribute(QStringLiteral("branchtext.font"), fallback);
    EXPECT_EQ(similar.family(), "Liberation Sans");
    EXPECT_EQ(similar.pointSizeF(), 20);
    EXPECT_TRUE(similar.bold());
    EXPECT_FALSE(similar.italic());

    QFont dejavu(QStringLiteral("DejaVu Serif"));
    dejavu.setPointSizeF(11);
    dejavu.setItalic(true);
    style->setFontForAttribute(dejavu, QStringLiteral("branchtext.font"));
    // Without a default, everything in this font must have come from storage.
    const QFont read = *style->fontAttribute(QStringLiteral("branchtext.font"), std::nullopt);
    EXPECT_EQ(read.family(), "DejaVu Serif");
    EXPECT_TRUE(read.italic());
    // Clearing has to remove the separate name, size and trait entries too. A leftover size of 11,
    // for example, would resize the fallback and break the equality.
    style->setFontForAttribute(std::nullopt, QStringLiteral("branchtext.font"));
    EXPECT_EQ(style->fontAttribute(QStringLiteral("branchtext.font"), fallback), fallback);

    const QString key = QStringLiteral("branch.text.alignment");
    style->setAlignmentForAttribute(PMTextAlignment::Center, key);
    EXPECT_EQ(stored(storage, "branch.text.alignment").toLongLong(), 1);
    EXPECT_EQ(style->alignmentAttribute(key, PMTextAlignment::Left), PMTextAlignment::Center);
    // Natural counts as no choice: the read returns the default it is given, Right, and the Center
    // written before no longer shows.
    style->setAlignmentForAttribute(PMTextAlignment::Natural, key);
    EXPECT_EQ(style->alignmentAttribute(key, PMTextAlignment::Right), PMTextAlignment::Right);

    PMTextAttributes attributes;
    // An alpha of 0.05 is below what the text style keeps. Only this colour is lost; the other
    // attributes written with it still come back.
    attributes.foregroundColor = QColor::fromRgbF(1, 0, 0, 0.05f);
    attributes.backgroundColor = QColor(0, 255, 0);
    attributes.alignment = PMTextAlignment::Justified;
    attributes.underline = true;
    style->setTextStyleForAttribute(attributes, QStringLiteral("branchtext"));
    const PMTextAttributes back = style->textStyleAttribute(QStringLiteral("branchtext"), {});
    EXPECT_FALSE(back.foregroundColor) << "too faint to count";
    EXPECT_EQ(back.backgroundColor, QColor(0, 255, 0));
    EXPECT_EQ(back.alignment, PMTextAlignment::Justified);
    EXPECT_TRUE(back.underline);
    EXPECT_FALSE(back.strikethrough);
}

// A read that copies the user's preference into the document is no edit: no
// undo step, no message; the copy then stays the document's own.
TEST_F(FacadeBehaviourTest, ReadingAUserDefaultStoresItSilently)
{
    // These defaults are shared beyond this test, so the key is removed again after use to keep it
    // from affecting others.
    auto &defaults = platform::UserDefaults::standard();
    defaults.setBool(QStringLiteral("KPEffortDriven"), true);
    auto style = styleOf<PMDocumentStyle>(document.get());
    EXPECT_TRUE(style->documentDefaultTaskEffortDriven());
    // The preference is flipped after the first read. Still getting true shows that the second
    // read uses the document's copy.
    defaults.setBool(QStringLiteral("KPEffortDriven"), false);
    EXPECT_TRUE(style->documentDefaultTaskEffortDriven());
    defaults.removeObject(QStringLiteral("KPEffortDriven"));

    // With no preference set, the symbol comes from the current locale. The undo and message
    // checks below therefore cover both sources of a default.
    defaults.removeObject(QStringLiteral("KPCurrencySymbol"));
    EXPECT_EQ(style->documentCurrencySymbols(), QLocale().currencySymbol());
    closeStep();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(recorder.take(), QStringList());
}

TEST_F(FacadeBehaviourTest, SuspendedWritesSendNoMessage)
{
    auto style = styleOf<PMBranchStyle>(main.get());
    // Suspension holds back only the message. The width of 3 still reaches the storage, as the
    // read after resuming shows.
    style->suspendNotify();
    style->setBranchLineWidth(3);
    EXPECT_EQ(recorder.take(), QStringList());
    style->resumeNotify();
    EXPECT_EQ(style->branchLineWidth(), 3);
    // Suspend and resume must be paired. The one suspension has already been released, so another
    // resume fails, and the write below shows that messages still flow afterwards.
    EXPECT_EQ(failureOf([&] { style->resumeNotify(); }),
        "Invalid parameter not satisfying: _notifyDisabled > 0");
    style->setBranchLineWidth(4);
    EXPECT_FALSE(recorder.take().isEmpty());
}

TEST_F(FacadeBehaviourTest, RectanglesFlipBetweenStoredAndDrawnCoordinates)
{
    // The y axis is mirrored, so the opposite edge becomes the origin: -(20 + 50) = -70. Going
    // back gives -(-70 + 50) = 20. A point has no height, so its y merely changes sign.
    const QRectF drawn = convertFromZTRect(QRectF(10, 20, 100, 50));
    EXPECT_EQ(drawn, QRectF(10, -70, 100, 50));
    EXPECT_EQ(convertFromKPRect(drawn), QRectF(10, 20, 100, 50));
    EXPECT_EQ(convertFromZTPoint(QPointF(3, 30)), QPointF(3, -30));
}

TEST_F(FacadeBehaviourTest, FillKindsAnglesOutlineAndBoundary)
{
    auto fill = over<PMFillStyle>(QStringLiteral("branchshape"));
    // Reading an angle does not invert writing one: mode 7 reads as 270, yet the table below
    // expects writing 270 to give mode 1.
    fill->setFillMode(7);
    EXPECT_EQ(fill->fillAngle(), 270);
    // Choosing kind 2 resets mode 7 to 0 but leaves mode 3 alone, so the mode must be set before
    // the kind to see either effect.
    fill->setFillKind(2);
    EXPECT_EQ(fill->fillMode(), 0);
    fill->setFillMode(3);
    fill->setFillKind(2);
    EXPECT_EQ(fill->fillMode(), 3);
    EXPECT_EQ(stored(storage, "branchshape.filltype").toInt(), 2);
    // The positive angles repeat every 180 degrees: 225 and 405 both leave 45 and give mode 3, 270
    // leaves 90 and gives 1, and 315 leaves 135 and gives 2. A negative angle is not wrapped, so
    // -45 gives 0 although 315 is the same direction.
    const std::pair<float, qint64> angles[] = { { 45, 3 }, { 22, 0 }, { 200, 0 }, { 315, 2 },
        { 405, 3 }, { -45, 0 }, { 90, 1 }, { 270, 1 }, { 225, 3 } };
    for (const auto &[angle, mode] : angles) {
        fill->setFillAngle(angle);
        EXPECT_EQ(fill->fillMode(), mode) << angle;
    }
    fill->setFillAngle(45);
    EXPECT_EQ(fill->fillAngle(), 45);

    auto outline = over<PMOutlineStyle>();
    // The sign of a font size is dropped.
    outline->setOutlineFontSize(-14);
    EXPECT_EQ(outline->outlineFontSize(), 14);
    EXPECT_EQ(outline->outlineRowHeight(), 24);
    EXPECT_EQ(outline->outlineHeaderHeight(), 28);

    // The type adds its own part after a given prefix instead of being replaced by it.
    auto boundary = over<PMBoundaryStyle>(QStringLiteral("zz"));
    EXPECT_EQ(boundary->prefix(), "zz.boundary");
    EXPECT_EQ(over<PMBoundaryStyle>()->prefix(), "boundary");
    // Line width is capped at 6. Roundness is capped at 50 and written to both corner keys, which
    // keeps the corners symmetrical.
    boundary->setBoundaryLineWidth(9);
    EXPECT_EQ(stored(storage, "zz.boundary.border.width").toFloat(), 6);
    boundary->setBoundaryLineRoundness(80);
    EXPECT_EQ(stored(storage, "zz.boundary.border.cornerwidth").toFloat(), 50);
    EXPECT_EQ(stored(storage, "zz.boundary.border.cornerheight").toFloat(), 50);
    // The cap also holds for corners set through the nested border style: 70 by 20 still reads as
    // a roundness of 50.
    boundary->borderStyle()->setBorderCornerWidth(70);
    boundary->borderStyle()->setBorderCornerHeight(20);
    EXPECT_EQ(boundary->boundaryLineRoundness(), 50);
}

TEST_F(FacadeBehaviourTest, BranchCodesAndNamesConvert)
{
    auto branch = over<PMBranchStyle>();
    // Pairs of border code and resulting frame type. Several codes share a frame, such as 0 and
    // 10, or have none and give 0, so the code cannot be recovered from the frame type.
    const std::pair<qint64, qint64> frames[] = { { 0, 1 }, { 10, 1 }, { 11, 4 }, { 12, 11 },
        { 13, 12 }, { 14, 0 }, { 15, 8 }, { 16, 7 }, { 17, 10 }, { 18, 14 }, { 19, 0 }, { 20, 17 },
        { 21, 18 }, { 22, 22 }, { 23, 0 }, { 24, 24 }, { 25, 25 }, { 26, 0 } };
    for (const auto &[code, frame] : frames) {
        branch->setBranchBorderType(code);
        EXPECT_EQ(branch->branchFrameType(), frame) << code;
    }
    branch->setBranchBorderType(14);
    EXPECT_EQ(branch->branchBaseline(), 0);
    // The frame type follows from the border type; trying to set it directly fails.
    EXPECT_EQ(failureOf([&] { branch->setBranchFrameType(1); }),
        "Invalid parameter not satisfying: FALSE");

    EXPECT_EQ(KPBranchLineTypeFromString(QStringLiteral("CArrowBranchView1")), 6);
    EXPECT_EQ(KPBranchLineTypeFromString(QStringLiteral("CMZTMainBranch2")), 7);
    EXPECT_EQ(KPBranchLineTypeFromString(QStringLiteral("branchline")), 1);
    // An unknown name and a null string both fall back to type 4.
    EXPECT_EQ(KPBranchLineTypeFromString(QStringLiteral("zigzag")), 4);
    EXPECT_EQ(KPBranchLineTypeFromString(QString()), 4);
    // The setter writes the key the getters read.
    for (qint64 type : { 0, 1, 2, 3, 6, 7, 8 }) {
        branch->setBranchLineType(type);
        EXPECT_EQ(branch->branchLineType(), type);
    }
    // The type is stored as a name, not a number. The loop ended on 8, so this is the name for 8.
    EXPECT_EQ(stored(storage, "branchline.type").toString(), "roundbranchline");

    EXPECT_EQ(KPBranchCollapserTypeFromString(QStringLiteral("CDiamondCollapsedBig")), 3);
    // Setting 7 leaves nothing under this key, and the getter answers 2.
    branch->setBranchCollapserType(7);
    EXPECT_EQ(branch->branchCollapserType(), 2);
    EXPECT_FALSE(stored(storage, "branch.collapsertype").isValid());

    // Only the hidden state is stored; showing the filter again removes the key.
    branch->setBranchFilterVisible(false);
    EXPECT_EQ(stored(storage, "branch.filtervisible"), QVariant(false));
    branch->setBranchFilterVisible(true);
    EXPECT_FALSE(stored(storage, "branch.filtervisible").isValid());
    branch->setBranchCollapsed(true);
    EXPECT_EQ(stored(storage, "branch.collapsed").toLongLong(), 1);

    branch->setColorForAttribute(QColor(1, 2, 3), QStringLiteral("branch.frame.fill.bgcolor.[2]"));
    branch->setColorForAttribute(QColor(4, 5, 6), QStringLiteral("branch.frame.fill.bgcolor.[5]"));
    EXPECT_EQ(branch->branchFrameFillColorAtIndex(5), QColor(4, 5, 6));
    // Once a count of 3 exists, valid entries are 0 to 2, and index 5 lands on entry 2. Before
    // that, index 5 was read as it stood.
    branch->setIntegerForAttribute(3, QStringLiteral("branch.frame.fill.bgcolor.count"));
    EXPECT_EQ(branch->branchFrameFillColorAtIndex(5), QColor(1, 2, 3));

    // The position is stored under a different number, 32 for 12, and translated back on reading.
    branch->setBranchPicturePosition(12);
    EXPECT_EQ(stored(storage, "branch.layout.picture.pos").toInt(), 32);
    EXPECT_EQ(branch->branchPicturePosition(), 12);

    // Angles are in radians and a full turn is taken off: 7 - 6.2831853 = 0.7168147. The 6.0 below
    // is less than a turn and stays exact.
    branch->setBranchFrameShadowAngle(7.0f);
    EXPECT_NEAR(branch->branchFrameShadowAngle(), 0.7168147f, 1e-5);
    branch->setBranchFrameShadowAngle(6.0f);
    EXPECT_EQ(branch->branchFrameShadowAngle(), 6.0f);

    // With corners of 3 and 5 the roundness reads 5, so the width alone does not decide it.
    branch->branchshapeBorderStyle()->setBorderCornerWidth(3);
    branch->branchshapeBorderStyle()->setBorderCornerHeight(5);
    EXPECT_EQ(branch->branchFrameLineRoundness(), 5);
    branch->setBranchFrameLineRoundness(4);
    EXPECT_EQ(stored(storage, "branchshape.border.cornerwidth").toFloat(), 4);

    branch->setIntegerForAttribute(1, QStringLiteral("branchline.showendarrow"));
    EXPECT_EQ(branch->branchConnectionCap(), 2);

    // Order matters here: setting the type afterwards resets a pattern of 7 to 0, as setFillKind
    // does above.
    branch->setBranchFillPattern(7);
    branch->setBranchFillType(2);
    EXPECT_EQ(branch->branchFillPattern(), 0);
}

TEST_F(FacadeBehaviourTest, RootsKeepPositionsAndSubBranchesOffsets)
{
    auto rootStyle = styleOf<PMBranchStyle>(root.get());
    auto mainStyle = styleOf<PMBranchStyle>(main.get());
    // The same call writes different keys: a root stores a position in branch.y, a sub-branch
    // stores an offset from its parent. Both store y with its sign reversed, and the getter
    // reverses it again.
    rootStyle->setBranchParentOffset(QPointF(5, -30));
    mainStyle->setBranchParentOffset(QPointF(7, 8));
    EXPECT_EQ(root->propertyStorage()->property(QStringLiteral("branch.y"))->floatValue(), 30);
    EXPECT_EQ(
        main->propertyStorage()->property(QStringLiteral("branch.parentoffsetx"))->floatValue(), 7);
    EXPECT_EQ(
        main->propertyStorage()->property(QStringLiteral("branch.parentoffsety"))->floatValue(),
        -8);
    EXPECT_EQ(rootStyle->branchParentOffset(), QPointF(5, -30));
    EXPECT_EQ(mainStyle->branchParentOffset(), QPointF(7, 8));

    // Nothing has been stored yet, so this is the default offset.
    EXPECT_EQ(mainStyle->branchCommentOffset(), QPointF(100, -50));
    mainStyle->setBranchCommentOffset(QPointF(10, -200));
    EXPECT_EQ(mainStyle->branchCommentOffset(), QPointF(10, -200));
}

TEST_F(FacadeBehaviourTest, DocumentSettingsClampAndConvert)
{
    auto style = styleOf<PMDocumentStyle>(document.get());
    const std::pair<qint32, const char *> tags[]
        = { { 401, "document.style.kanban" }, { 600, "document.style.map" },
              { 4, "document.style.timeline" }, { 100, "document.style.outline" },
              { 500, "document.style.yearwheel" }, { 300, "document.style.timelineweb" } };
    for (const auto &[tag, key] : tags) {
        // A new context for each tag keeps layouts from carrying over. The facade is a temporary,
        // gone at the end of its statement, while the context it points to is still alive.
        PMContext context(document.get());
        context.setLayoutTag(tag);
        EXPECT_EQ(PMStyle::styleWithContext<PMDocumentStyle>(&context, document.get())
                      ->p_documentBaseStyle(),
            key);
    }
    // A facade built over storage alone has no document node to take the base style from, so the
    // call is refused.
    EXPECT_EQ(failureOf([] {
        PMStyle::styleWithStorage<PMDocumentStyle>(PMStorage::storage())->documentBaseStyle();
    }),
        "Invalid parameter not satisfying: _context.documentNode != nil");

    // Scales below 500 are raised to it, and page spreads are held between 1 and 20.
    style->setDocumentLayoutTimelineScale(120);
    EXPECT_EQ(style->documentLayoutTimelineScale(), 500);
    style->setDocumentLayoutTimelineScale(800);
    EXPECT_EQ(style->documentLayoutTimelineScale(), 800);
    style->setPrintPageSpreadVertical(0);
    EXPECT_EQ(style->printPageSpreadVertical(), 1);
    style->setPrintPageSpreadVertical(35);
    EXPECT_EQ(style->printPageSpreadVertical(), 20);
    // A page colour is made opaque; the alpha of 128 is dropped.
    style->setDocumentPageColor(QColor(255, 0, 0, 128));
    EXPECT_EQ(style->documentPageColor(), QColor(255, 0, 0));
    // The custom flag is stored inverted, as autolayout 0. The default of 9 in this read proves
    // that the 0 is really stored; the Gantt check below uses the same trick.
    style->setDocumentLayoutCustom(true);
    EXPECT_TRUE(style->documentLayoutCustom());
    EXPECT_EQ(style->integerAttribute(QStringLiteral("document.autolayout"), 9), 0);
    style->setDocumentLayoutOrientation(1);
    EXPECT_EQ(style->stringAttribute(QStringLiteral("document.leftright.current"), {}), "left");
    EXPECT_EQ(style->documentLayoutOrientation(), 1);
    style->setDocumentGanttShowToday(false);
    EXPECT_FALSE(style->documentGanttShowToday());
    EXPECT_EQ(style->integerAttribute(QStringLiteral("document.gantt.showtoday"), 9), 0);
}

TEST_F(FacadeBehaviourTest, BranchNumbersFollowTheScheme)
{
    // The tree is only scaffolding, so it is built with undo off. Inserting at -1 appends, which
    // makes children[i] the branch numbered i + 1, and 27 children are enough to run past the
    // letter z.
    document->disableUndo();
    KPBranchNode::BranchList children;
    for (int i = 0; i < 27; ++i) {
        children << makeBranch(QStringLiteral("c%1").arg(i));
        main->insertBranch(children.last(), -1);
    }
    auto grandchild = makeBranch(QStringLiteral("g"));
    children[1]->insertBranch(grandchild, -1);
    auto deeper = makeBranch(QStringLiteral("d"));
    grandchild->insertBranch(deeper, -1);
    auto deepest = makeBranch(QStringLiteral("e"));
    deeper->insertBranch(deepest, -1);
    document->enableUndo();

    auto style = styleOf<PMDocumentStyle>(document.get());
    EXPECT_EQ(style->documentBranchNumberForNode(main.get()), QString());
    style->setDocumentBranchNumbering(1);
    // The root gets no number. A single-part number ends in a dot and a space, a longer one in a
    // space alone.
    EXPECT_EQ(style->documentBranchNumberForNode(root.get()), QString());
    EXPECT_EQ(style->documentBranchNumberForNode(main.get()), "1. ");
    EXPECT_EQ(style->documentBranchNumberForNode(children[1].get()), "1.2 ");
    EXPECT_EQ(style->documentBranchNumberForNode(grandchild.get()), "1.2.1 ");
    // Scheme 7 gives each level its own format and starts over after four: the fifth level is a
    // capital Roman numeral again.
    style->setDocumentBranchNumbering(7);
    EXPECT_EQ(style->documentBranchNumberForNode(grandchild.get()), "I.B.1 ");
    EXPECT_EQ(style->documentBranchNumberForNode(deepest.get()), "I.B.1.a.I ");
    // Numbering now starts one level lower, so main has no number and its part also disappears
    // from its children: the fourteenth is just "xiv. ".
    style->setDocumentNumberingStartLevel(2);
    style->setDocumentBranchNumbering(2);
    EXPECT_EQ(style->documentBranchNumberForNode(main.get()), QString());
    EXPECT_EQ(style->documentBranchNumberForNode(children[13].get()), "xiv. ");
    style->setDocumentBranchNumbering(4);
    EXPECT_EQ(style->documentBranchNumberForNode(children[26].get()), "aa. ");
    style->setDocumentBranchNumbering(0);
    EXPECT_EQ(style->documentBranchNumbering(), 0);

    // With only i, v and x available, tens are repeated: 40 takes four x and 49 adds "ix". The
    // length is limited as well, since 420 would need 42 x and yields 41.
    EXPECT_EQ(PMDocumentStyle::_fmt_i(40, "ivx"), "xxxx");
    EXPECT_EQ(PMDocumentStyle::_fmt_i(49, "ivx"), "xxxxix");
    EXPECT_EQ(PMDocumentStyle::_fmt_i(420, "ivx"), QString(41, QLatin1Char('x')));
    // Letters count from zero. One and two letters cover 26 + 676 = 702 values, 0 to 701, so 702
    // is the first to need three. A negative index gives an empty string.
    EXPECT_EQ(PMDocumentStyle::_fmt_a(25, 'a', 'z'), "z");
    EXPECT_EQ(PMDocumentStyle::_fmt_a(701, 'a', 'z'), "zz");
    EXPECT_EQ(PMDocumentStyle::_fmt_a(702, 'a', 'z'), "aaa");
    EXPECT_EQ(PMDocumentStyle::_fmt_a(-1, 'a', 'z'), QString());
}

TEST_F(FacadeBehaviourTest, FloatingPicturesAndConnectionsPlaceAndScale)
{
    auto comment = over<PMFloatingStyle>(QStringLiteral("floatingtext"));
    EXPECT_EQ(comment->floatingTargetOffset(), QPointF(24, -48));
    // The height must be set first because it enters the stored y: 20.2 - 22 = -1.8, cut towards
    // zero to -1. In the same way x goes from 10.7 to 10.
    comment->setCommentTextHeight(22);
    comment->setFloatingTargetOffset(QPointF(10.7, -20.2));
    EXPECT_EQ(stored(storage, "floatingtext.x").toFloat(), 10);
    EXPECT_EQ(stored(storage, "floatingtext.y").toFloat(), -1);

    auto picture = over<PMPictureStyle>();
    EXPECT_EQ(picture->prefix(), "floatingpicture");
    picture->setPictureOpacity(1.5f);
    EXPECT_EQ(picture->pictureOpacity(), 1.0f);
    picture->setPictureOpacity(-0.2f);
    EXPECT_EQ(picture->pictureOpacity(), 0.0f);
    picture->setPictureSize(QSizeF(40, 10));
    // The flip part, 4, is kept and quarter turns are added: 90 gives 5 and 270 gives 7. Turning
    // from upright to sideways swaps width and height, but going from 90 to 270 stays sideways, so
    // the size does not swap again.
    picture->setPictureRotateFlip(4);
    picture->setPictureRotate(90);
    EXPECT_EQ(picture->pictureRotateFlip(), 5);
    EXPECT_EQ(picture->pictureSize(), QSizeF(10, 40));
    picture->setPictureRotate(270);
    EXPECT_EQ(picture->pictureRotateFlip(), 7);
    EXPECT_EQ(picture->pictureSize(), QSizeF(10, 40));
    // Setting the width keeps the proportions: 10 by 40 becomes 20 by 80.
    picture->setPictureSizeWidth(20);
    EXPECT_EQ(picture->pictureSize(), QSizeF(20, 80));

    auto connection = over<PMConnectionStyle>();
    // The first offset is held under the ctrloffset2 keys, so the second still answers its
    // default. Values are rounded down after y is negated: 10.5 gives 10 and -20.5 gives -21.
    connection->setConnectionOffset1(QPointF(10.5, 20.5));
    EXPECT_EQ(stored(storage, "branchrelation.ctrloffset2_x").toFloat(), 10);
    EXPECT_EQ(stored(storage, "branchrelation.ctrloffset2_y").toFloat(), -21);
    EXPECT_EQ(connection->connectionOffset2(), QPointF(50, -50));
    EXPECT_EQ(connection->floatingStyle()->prefix(), "branchrelation");

    // A branch node supplies no prefix for a floating style, and building the facade fails at
    // once.
    EXPECT_EQ(failureOf([&] { styleOf<PMFloatingStyle>(main.get()); }),
        "Invalid parameter not satisfying: self.prefix != nil");
}

TEST_F(FacadeBehaviourTest, TaskAndInfoKeysFollowTheirPrefixes)
{
    auto task = over<PMTaskStyle>();
    EXPECT_EQ(task->prefix(), "task");
    // Here a name without a dot does not end up as the whole prefix, because the task type appends
    // its own part.
    EXPECT_EQ(PMStyle::styleWithStylePrefix<PMTaskStyle>(*task, QStringLiteral("gantt"))->prefix(),
        "gantt.task");
    task->setTaskInnerborderColor(QColor(1, 2, 3));
    EXPECT_EQ(task->taskInnerborderColor(), QColor(1, 2, 3));
    // The inner border and the border have separate keys, so the latter still reads as its
    // transparent default. Corner width and height are likewise independent.
    EXPECT_EQ(task->taskBorderColor(), QColor(0, 0, 0, 0));
    task->setTaskBorderCornerHeight(6);
    EXPECT_EQ(task->taskBorderCornerHeight(), 6);
    EXPECT_EQ(task->taskBorderCornerWidth(), 0);
    task->setTaskBarHeight(12);
    EXPECT_EQ(stored(storage, "task.barheight").toFloat(), 12);

    auto info = styleOf<PMInfoStyle>(main.get());
    EXPECT_EQ(info->prefix(), "info");
    // The prefix depends on the node: the document keeps its info settings under "document.info",
    // apart from those of a branch.
    auto documentInfo = styleOf<PMInfoStyle>(document.get());
    EXPECT_EQ(documentInfo->prefix(), "document.info");
    documentInfo->setInfoFontColorForPropertyColumn(QColor(9, 9, 9), QStringLiteral("duration"));
    EXPECT_EQ(documentInfo->colorAttribute(QStringLiteral("document.info.duration.font.color"), {}),
        QColor(9, 9, 9));

    info->setShowInfoForProperty(2, QStringLiteral("priority"));
    EXPECT_EQ(info->showInfoForProperty(QStringLiteral("priority")), 2);
    // A value of -1 removes the node's own setting instead of storing a number.
    info->setShowInfoForProperty(-1, QStringLiteral("priority"));
    EXPECT_FALSE(main->propertyStorage()->property(QStringLiteral("info.showpriority")));
    // A text of more than three characters names the property that decides.
    styleOf<PMBranchStyle>(main.get())->setBranchLineDash(3);
    info->setValueForAttribute(QStringLiteral("branch.line.dash"), QStringLiteral(".showduration"));
    EXPECT_EQ(info->showInfoForProperty(QStringLiteral("duration")), 3);
    // Three characters are too few to name a property, so the text is taken as a value itself and
    // reads as 0.
    info->setValueForAttribute(QStringLiteral("abc"), QStringLiteral(".showduration"));
    EXPECT_EQ(info->showInfoForProperty(QStringLiteral("duration")), 0);

    // Both arguments shape the list: for a first argument of 6, a second of 1 gives nothing, 0
    // gives all properties, and 3 gives a list headed by "duration".
    EXPECT_TRUE(PMInfoStyle::infoPropertiesForTimeScale(6, 1).isEmpty());
    EXPECT_EQ(PMInfoStyle::infoPropertiesForTimeScale(0, 0),
        QStringList({ "startend", "priority", "completion", "resources" }));
    EXPECT_EQ(PMInfoStyle::infoPropertiesForTimeScale(6, 0), PMInfoStyle::allInfoProperties());
    EXPECT_EQ(PMInfoStyle::infoPropertiesForTimeScale(6, 3).first(), "duration");
}
