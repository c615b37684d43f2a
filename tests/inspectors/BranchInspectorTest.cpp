/*
 * Exercises a topic-format pane from two sides: through its getters and setters, and through the
 * widgets it puts in a sidebar. A typical test selects topics with the fixture's selectNodes,
 * changes either the topics' styles or the pane, and reads the result from the other side. Tests
 * that click or look for visible controls first show a window and choose an inspector type, then
 * search the pane's widget tree by text, label or object name. Pane, topics, controller and
 * document come from the fixture, while the colour palette and font panel are shared objects that
 * outlive a single click.
 */
#include "BranchInspectorTestSupport.h"

#include "foundation/text/FontList.h"
#include "inspectors/KPPaneControls.h"
#include "layout/KPBranchCell.h"
#include "layout/KPTextCell.h"
#include "model/KPPictureNode.h"
#include "model/KPTextNode.h"
#include "platform/UndoManager.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"
#include "views/KPViewsSetup.h"
#include "views/KPYellowNoteTool.h"
#include "widgets/QNPaletteColorWell.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>

namespace {

using branchinspectortest::BranchInspectorTest;
using Color = KPBranchInspector::ColorAttribute;
using Number = KPBranchInspector::NumberAttribute;

// Frame shape codes: 14 draws no frame, 0 a plain one.
constexpr qint64 noFrame = 14;
constexpr qint64 plainFrame = 0;

// The first colour well of the pane a user could click.
QNPaletteColorWell *firstShownWell(QWidget *view)
{
    // isVisible() is true only when the window and all its parents are shown, so callers call
    // showWindowOn and choose the inspector type first. Otherwise this returns null and their
    // ASSERT_TRUE on the well ends the test.
    for (QNPaletteColorWell *candidate : view->findChildren<QNPaletteColorWell *>()) {
        if (candidate->isVisible() && candidate->isEnabled())
            return candidate;
    }
    return nullptr;
}

TEST_F(BranchInspectorTest, MixedColoursAndAlignments)
{
    selectNodes({ a.get(), b.get() });
    ASSERT_EQ(pane->branches().size(), 2);

    // Setting through the pane writes to every selected topic, so the two agree and read as red.
    // The next change goes to b's style alone, and the same getter must then report a mixed value
    // although nothing was selected again.
    pane->setColor(Color::TextFg, Qt::red);
    EXPECT_EQ(pane->color(Color::TextFg), Mixed<QColor>(QColor(Qt::red)));
    style(b.get())->setBranchTextColor(Qt::blue);
    EXPECT_TRUE(pane->color(Color::TextFg).isMultiple());

    struct AlignmentCase
    {
        PMTextAlignment first;
        PMTextAlignment second;
        quint32 read;
    };
    // The last column is the numeric code the pane returns, not the enum's own value. Natural
    // gives 4294967295, the largest quint32 and what -1 becomes in that type.
    const AlignmentCase cases[] = {
        { PMTextAlignment::Right, PMTextAlignment::Right, 2 },
        { PMTextAlignment::Justified, PMTextAlignment::Justified, 3 },
        // Mixed alignments read as left, not as a marker.
        { PMTextAlignment::Left, PMTextAlignment::Right, 0 },
        { PMTextAlignment::Center, PMTextAlignment::Right, 0 },
        // A natural alignment has no code.
        { PMTextAlignment::Natural, PMTextAlignment::Natural, 4294967295u },
    };
    // The styles change under an unchanged selection, so the pane has to read the topics afresh at
    // each call. A value remembered from the time of selection would fail from one row to the
    // next.
    for (const AlignmentCase &c : cases) {
        style(a.get())->setBranchTextAlignment(c.first);
        style(b.get())->setBranchTextAlignment(c.second);
        EXPECT_EQ(pane->branchTextAlignment(), c.read) << int(c.first) << " " << int(c.second);
    }
    // The opposite direction: code 1 given to the pane is stored as Center in the style and reads
    // back as 1.
    pane->setBranchTextAlignment(1);
    EXPECT_EQ(style(a.get())->branchTextAlignment(), PMTextAlignment::Center);
    EXPECT_EQ(pane->branchTextAlignment(), 1u);
}

// What the pane shows for several topics, against what it shows for each
// alone: the one value when they agree, else mixed (an attribute not
// applicable to one topic alone is left out).
struct ShownValues
{
    // Position is what ties the lists together: entry i of colors belongs to Color(i), entry i of
    // numbers to Number(i), and flags holds Collapsed, then BoundaryShow. Lists from different
    // selections can be compared only because shownValues fills them in the same order each time.
    QList<Mixed<QColor>> colors;
    QList<Mixed<double>> numbers;
    QList<Mixed<bool>> flags;
    // A placeholder until shownValues assigns the pane's answer. The alignment beside it is a
    // plain code, with no way to say "mixed", and so is compared by a rule of its own.
    Mixed<std::optional<QFont>> font = Mixed<std::optional<QFont>>::noSelection();
    quint32 alignment = 0;
};

ShownValues shownValues(const KPBranchInspector &pane)
{
    ShownValues shown;
    // The two loops cast integers to the enums, so they rely on the values running without gaps
    // from 0 and on Shadow and TitleFontSize being the last ones. An attribute added after either
    // is not compared until the bound here moves too.
    for (int which = 0; which <= int(Color::Shadow); ++which)
        shown.colors << pane.color(Color(which));
    for (int which = 0; which <= int(Number::TitleFontSize); ++which)
        shown.numbers << pane.number(Number(which));
    for (const auto which : { KPBranchInspector::FlagAttribute::Collapsed,
             KPBranchInspector::FlagAttribute::BoundaryShow })
        shown.flags << pane.flag(which);
    shown.font = pane.branchTitleFont();
    shown.alignment = pane.branchTextAlignment();
    return shown;
}

template <class T>
void expectCombined(const Mixed<T> &together, const QList<Mixed<T>> &alone, const char *what)
{
    // Starts from the first topic's value and turns to mixed at the first topic that differs:
    // blue, blue, red ends as mixed, blue three times stays blue. The list must not be empty,
    // since first() needs an element.
    Mixed<T> expected = alone.first();
    for (const Mixed<T> &one : alone) {
        // One topic to which the attribute does not apply ends the whole check without an
        // expectation, even when earlier topics already differed.
        if (one.isNotApplicable())
            return;
        if (!(one == alone.first()))
            expected = Mixed<T>::multiple();
    }
    EXPECT_TRUE(together == expected) << what;
}

TEST_F(BranchInspectorTest, ASelectionShowsWhatItsTopicsShowAlone)
{
    // The lambda returns nothing so that ASSERT_EQ can be used in it. A failed assertion leaves
    // only this call, and the other selections are still compared.
    const auto compare = [this](const QList<KPNode *> &topics, const char *step) {
        QList<ShownValues> alone;
        for (KPNode *topic : topics) {
            // Each topic is selected by itself and read before the joint selection is made,
            // because the pane answers for the current selection only.
            selectNodes({ topic });
            alone << shownValues(*pane);
        }
        selectNodes(topics);
        // Were a topic dropped from the selection, the comparisons below would set the joint
        // values against the wrong group, so the count is checked first.
        ASSERT_EQ(pane->branches().size(), topics.size()) << step;
        const ShownValues together = shownValues(*pane);
        // Turns the data round: alone holds one record per topic, while expectCombined wants one
        // attribute across all topics. For three topics, index i yields a list of three colours.
        // The numbers and flags below are handled in the same way.
        for (qsizetype i = 0; i < together.colors.size(); ++i) {
            QList<Mixed<QColor>> each;
            for (const ShownValues &one : alone)
                each << one.colors.at(i);
            expectCombined(together.colors.at(i), each, step);
        }
        for (qsizetype i = 0; i < together.numbers.size(); ++i) {
            QList<Mixed<double>> each;
            for (const ShownValues &one : alone)
                each << one.numbers.at(i);
            expectCombined(together.numbers.at(i), each, step);
        }
        for (qsizetype i = 0; i < together.flags.size(); ++i) {
            QList<Mixed<bool>> each;
            for (const ShownValues &one : alone)
                each << one.flags.at(i);
            expectCombined(together.flags.at(i), each, step);
        }
        QList<Mixed<std::optional<QFont>>> fonts;
        // Agreement is tracked by hand because expectCombined works on Mixed values. With codes 2,
        // 2, 2 the joint reading must be 2; with 0, 2, 0 it must be 0.
        bool sameAlignment = true;
        for (const ShownValues &one : alone) {
            fonts << one.font;
            sameAlignment = sameAlignment && one.alignment == alone.first().alignment;
        }
        expectCombined(together.font, fonts, step);
        // Mixed alignments read as left.
        EXPECT_EQ(together.alignment, sameAlignment ? alone.first().alignment : 0u) << step;
    };
    // Topics of one level, beside the main topics (which hold their sides).
    const auto a2 = windowtest::branchTitled(QStringLiteral("A2"));
    a->insertBranch(a2, -1);
    const auto b1 = windowtest::branchTitled(QStringLiteral("B1"));
    b->insertBranch(b1, -1);
    windowtest::turnRunLoop();
    // The first two selections hold the same three topics in a different order, so a result that
    // leaned on the first or last topic would show up in one of them. The last one crosses levels,
    // from the root down to the topics under a and b.
    const QList<QList<KPNode *>> selections { { a1.get(), a2.get(), b1.get() },
        { a2.get(), a1.get(), b1.get() }, { a.get(), b.get() },
        { root.get(), a.get(), b.get(), a1.get(), a2.get(), b1.get() } };
    const auto compareAll = [&](const char *step) {
        for (const QList<KPNode *> &topics : selections)
            compare(topics, step);
    };
    // The baseline, before the test gives any topic a value of its own. Each later step adds to
    // the changes of the steps before it, as nothing is reset in between.
    compareAll("as styled");
    // One topic of a level with values of its own, the others with their level's.
    style(a2.get())->setBranchTextColor(Qt::blue);
    style(a2.get())->setBranchLineWidth(3);
    style(a2.get())->setBranchTextAlignment(PMTextAlignment::Right);
    style(b.get())->setBranchTextColor(Qt::blue);
    // Values kept in the topic's and its title's own storage (as an older
    // file has them).
    b1->propertyStorage()
        ->makeProperty(PMReference::referenceByName(QStringLiteral("branch.frame.line.width")))
        ->setValue(4.0);
    b1->titleNode()
        ->propertyStorage()
        ->makeProperty(PMReference::referenceByName(QStringLiteral("branchtext.font.size")))
        ->setValue(30.0);
    compareAll("one topic's own values");
    // Own values the same as another topic's own.
    for (KPBranchNode *topic : { a1.get(), b1.get(), a.get() }) {
        // a2 and b are left out because they were made blue above, so now all topics but the root
        // carry the same text colour. The line width of 3 is set on a1, a2, b1 and a, but not on
        // b.
        style(topic)->setBranchTextColor(Qt::blue);
        style(topic)->setBranchLineWidth(3);
    }
    compareAll("own values that agree");
    // Built from a1's own font, so that what a2 receives differs from a1 in size alone. The
    // boundary goes to b1, which puts a differing font and a differing boundary flag into the same
    // selection of three.
    QFont larger = *style(a1.get())->branchTextFont();
    larger.setPointSize(larger.pointSize() + 7);
    style(a2.get())->setBranchTextFont(larger);
    style(b1.get())->boundaryStyle()->setBoundaryShow(true);
    compareAll("a font and a boundary of their own");
}

TEST_F(BranchInspectorTest, FrameRules)
{
    // Both topics get a fill together with the frameless shape, which separates the two rules: the
    // first fill colour still reads as yellow, while the frame's line colour and the second fill
    // do not apply.
    style(a.get())->setBranchBorderType(noFrame);
    style(b.get())->setBranchBorderType(noFrame);
    style(a.get())->setBranchFrameFillColor(Qt::yellow);
    style(b.get())->setBranchFrameFillColor(Qt::yellow);
    selectNodes({ a.get(), b.get() });

    // Without any frame the frame's colours do not apply; the first fill does.
    EXPECT_FALSE(pane->branchHasFrame());
    EXPECT_TRUE(pane->color(Color::Frame).isNotApplicable());
    EXPECT_TRUE(pane->color(Color::FrameFill2).isNotApplicable());
    EXPECT_EQ(pane->color(Color::FrameFill1), Mixed<QColor>(QColor(Qt::yellow)));
    EXPECT_FALSE(pane->shownSections().contains(KPBranchInspector::Section::Frame));

    // A frame on one of them: frames are mixed, so the frame's colour reads
    // across all, frameless ones included.
    style(a.get())->setBranchBorderType(plainFrame);
    style(a.get())->setBranchFrameLineColor(Qt::green);
    // One framed topic out of two is enough for branchHasFrame. The line colour is then mixed
    // while only a is green, and becomes a single green once b has it too, although b still draws
    // no frame.
    EXPECT_TRUE(pane->branchHasFrame());
    EXPECT_TRUE(pane->color(Color::Frame).isMultiple());
    style(b.get())->setBranchFrameLineColor(Qt::green);
    EXPECT_EQ(pane->color(Color::Frame), Mixed<QColor>(QColor(Qt::green)));
    // Called for its effect, with the returned widget dropped: the list of shown sections is read
    // after the pane has been asked for its view with a frame present.
    pane->inspectorView();
    EXPECT_TRUE(pane->shownSections().contains(KPBranchInspector::Section::Frame));
}

TEST_F(BranchInspectorTest, BoundaryWidthAndRoundnessAreLimited)
{
    selectNodes({ a.get(), b.get() });
    // Both numbers lie above their limits: a width of 9 is stored as 6 and a roundness of 70 as
    // 50. The cut happens on the way into the styles, so the topics themselves are checked as well
    // as the pane's reading.
    pane->setNumber(Number::BoundaryLineWidth, 9);
    pane->setNumber(Number::BoundaryLineRoundness, 70);
    for (KPBranchNode *branch : { a.get(), b.get() }) {
        const auto boundary = style(branch)->boundaryStyle();
        EXPECT_EQ(boundary->boundaryLineWidth(), 6.0f);
        // The pane has one roundness, but the boundary style keeps a corner width and a corner
        // height. The one value has to reach both.
        EXPECT_EQ(
            boundary->floatAttribute(QStringLiteral("boundary.border.cornerwidth"), 0), 50.0f);
        EXPECT_EQ(
            boundary->floatAttribute(QStringLiteral("boundary.border.cornerheight"), 0), 50.0f);
    }
    EXPECT_EQ(pane->number(Number::BoundaryLineWidth), Mixed<double>(6));
    EXPECT_EQ(pane->number(Number::BoundaryLineRoundness), Mixed<double>(50));
}

TEST_F(BranchInspectorTest, ShadowTitlesAndLimitsFollowThePlainShadow)
{
    selectNodes({ a.get(), b.get() });
    struct ShadowCase
    {
        qint64 first;
        qint64 second;
        const char *title1;
        const char *title2;
        double maxWidth;
        double maxOffset;
    };
    // Only type 2 on both topics gives Width and Offset, with limits 20 and 10. The third row
    // mixes 2 and 1 and gets the same answer as 1 on both, and so does type 0. The two limits
    // trade places together with the titles.
    const ShadowCase cases[] = {
        { 2, 2, "Width", "Offset", 20, 10 },
        { 1, 1, "Blur", "Distance", 10, 20 },
        { 2, 1, "Blur", "Distance", 10, 20 },
        { 0, 0, "Blur", "Distance", 10, 20 },
    };
    for (const ShadowCase &c : cases) {
        style(a.get())->setBranchShadowType(c.first);
        style(b.get())->setBranchShadowType(c.second);
        EXPECT_EQ(pane->branchFrameShadowTitle1(), QLatin1String(c.title1)) << c.first << c.second;
        EXPECT_EQ(pane->branchFrameShadowTitle2(), QLatin1String(c.title2)) << c.first << c.second;
        EXPECT_EQ(pane->branchFrameShadowMaxWidth(), c.maxWidth);
        EXPECT_EQ(pane->branchFrameShadowMaxOffset(), c.maxOffset);
    }
}

TEST_F(BranchInspectorTest, SwappingFillColoursWithoutASecondColour)
{
    style(a.get())->setBranchFrameFillColor(Qt::red);
    selectNodes({ a.get() });
    // This is the starting state the test is about: with a second colour already set, the swap
    // would be an ordinary exchange.
    ASSERT_FALSE(style(a.get())->branchFrameFillAltColor().isValid());
    pane->swapBranchColors();
    EXPECT_EQ(style(a.get())->branchFrameFillAltColor(), QColor(Qt::red));
    // Asks only that the first fill is no longer the red that moved to the second place. It may be
    // invalid or some other colour, so the test does not fix what a swap with an unset colour
    // leaves behind.
    EXPECT_FALSE(style(a.get())->branchFrameFillColor().isValid()
        && style(a.get())->branchFrameFillColor() == QColor(Qt::red));
}

TEST_F(BranchInspectorTest, PictureFrameLayoutLeavesThePositionAlone)
{
    a->addPicture();
    selectNodes({ a.get() });
    // The two settings are tried in both orders. Position 12 must survive a layout of 2, in the
    // pane and in the style, and the later position 8 must leave that layout at 2.
    pane->setPicturePosition(12);
    pane->setPictureFrameLayout(2);
    EXPECT_EQ(pane->picturePosition(), 12);
    EXPECT_EQ(style(a.get())->branchPicturePosition(), 12);
    EXPECT_EQ(pane->pictureFrameLayout(), 2);
    pane->setPicturePosition(8);
    EXPECT_EQ(pane->pictureFrameLayout(), 2);
    EXPECT_EQ(pane->picturePosition(), 8);
}

TEST_F(BranchInspectorTest, AFamilyWithoutTheCurrentFaceTakesItsFirstFace)
{
    // A family with an italic face, and one with only its regular faces.
    QString withItalic;
    QString withoutItalic;
    // Takes the first family of each kind that the machine has, so the test does not depend on
    // particular font names. A face named Oblique counts as italic too, and families that list no
    // faces are passed over.
    for (const QString &family : FontList::availableFontFamilyNames()) {
        const QStringList faces = FontList::fontFacesForFamilyName(family);
        if (faces.isEmpty())
            continue;
        const bool italic = faces.filter(QStringLiteral("Italic")).size()
            + faces.filter(QStringLiteral("Oblique")).size();
        if (italic && withItalic.isEmpty())
            withItalic = family;
        else if (!italic && withoutItalic.isEmpty())
            withoutItalic = family;
    }
    if (withItalic.isEmpty() || withoutItalic.isEmpty())
        GTEST_SKIP() << "the test fonts lack a family without an italic face";
    // The first face with "Italic" in its name. A family that has only oblique faces gives an
    // empty filter result, and value() then falls back to the last face of the family.
    const QString italicFace = FontList::fontFacesForFamilyName(withItalic)
                                   .filter(QStringLiteral("Italic"))
                                   .value(0, FontList::fontFacesForFamilyName(withItalic).last());
    const auto start = KPFont::fontWithFamilyFaceSize(QFont(), withItalic, italicFace, 17);
    ASSERT_TRUE(start);
    // The topics start with different sizes, 11 for a and 17 for b. As b is selected last, its 17
    // is the size both should have after the family changes, which tells it apart from each topic
    // keeping its own.
    style(a.get())->setBranchTextFont(QFont(withItalic, 11));
    style(b.get())->setBranchTextFont(start);
    selectNodes({ a.get(), b.get() });

    // Both topics take the last topic's size in the new family's first face.
    pane->fontListAction(withoutItalic);
    const QString first = FontList::fontFacesForFamilyName(withoutItalic).first();
    for (KPBranchNode *branch : { a.get(), b.get() }) {
        const std::optional<QFont> font = style(branch)->branchTextFont();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->family(), withoutItalic);
        EXPECT_EQ(KPFont::faceName(*font), first);
        EXPECT_EQ(font->pointSizeF(), 17);
    }

    // The size the last topic already has changes nothing.
    style(a.get())->setBranchTextFont(QFont(withItalic, 11));
    pane->fontSizeAction(17);
    EXPECT_EQ(style(a.get())->branchTextFont()->pointSizeF(), 11);
}

TEST_F(BranchInspectorTest, AMissingFamilyShowsASimilarInstalledOne)
{
    const QFont missing(QStringLiteral("No Such Family Anywhere"), 12);
    const QString shown = KPBranchInspector::shownFamilyForFont(missing);
    // Which family stands in depends on the installed fonts, so only its being an installed one is
    // checked. The name found is printed on failure.
    EXPECT_TRUE(FontList::availableFontFamilyNames().contains(shown)) << shown.toStdString();
}

// Through the shown sidebar: the palette well of the Format tab opens the
// palette with the document's colours, and a swatch clicked there recolours
// both selected topics in one undo step.
TEST_F(BranchInspectorTest, RecolouringTwoTopicsFromTheSidebarIsOneUndoStep)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    // A colour the document uses, which the palette offers.
    controller->layoutContext()->documentStyle().setDocumentPageColor(QColor(10, 120, 30));
    manager->setActiveInspectorType(2);
    selectNodes({ a.get(), b.get() });
    // Read from a alone but compared with both topics after the undo, so the test relies on a and
    // b starting with the same text colour.
    const QColor before = style(a.get())->branchTextColor();
    ASSERT_TRUE(pane->isApplicable());
    QWidget *view = pane->inspectorView();
    ASSERT_TRUE(view);
    windowtest::pauseBetweenEdits();
    platform::UndoManager *undo = node()->undoManager();
    // Drops the steps left by the setup above. With an empty stack, canUndo() being false after a
    // single undo proves that the recolouring made one step and not one for each topic.
    undo->removeAllActions();

    QNPaletteColorWell *well = firstShownWell(view);
    ASSERT_TRUE(well);
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(10, 10));
    KPColorsGridController *grid = KPColorsGridController::sharedColorController();
    ASSERT_TRUE(grid->isActive());
    ASSERT_EQ(grid->items().size(), 2);
    EXPECT_EQ(grid->items()[1].toMap().value(QStringLiteral("Name")).toString(),
        QStringLiteral("Document"));
    // The expected colours are worked out with the well's own function from the document's
    // colours. The page colour set at the start must be among them, and the palette's Document
    // section must have the same number of entries.
    const QList<QColor> used = QNPaletteColorWell::paletteFromUsedColors(node()->documentColors());
    EXPECT_TRUE(used.contains(QColor(10, 120, 30)));
    EXPECT_EQ(grid->items()[1].toMap().value(QStringLiteral("Items")).toList().size(), used.size());

    ASSERT_FALSE(grid->sectionViews().isEmpty());
    KPCollectionView *swatches = grid->sectionViews().first();
    // Row 2 serves both for reading the colour and for finding where to click, so the two must
    // stay equal. The colour also has to differ from the present one, or the checks after the
    // click would pass without any change.
    const QModelIndex index = swatches->model()->index(2, 0);
    const QColor chosen = swatches->itemAt(2).value(QStringLiteral("Color")).value<QColor>();
    ASSERT_NE(chosen, before);
    QTest::mouseClick(
        swatches->viewport(), Qt::LeftButton, {}, swatches->visualRect(index).center());
    // The palette need not be closed when the click returns. This polls every 50 ms for at most
    // 100 rounds, about 5 seconds, and goes on as soon as it is closed.
    for (int wait = 0; wait < 100 && grid->isActive(); ++wait)
        QTest::qWait(50);
    EXPECT_FALSE(grid->isActive());
    EXPECT_EQ(style(a.get())->branchTextColor(), chosen);
    EXPECT_EQ(style(b.get())->branchTextColor(), chosen);
    EXPECT_EQ(well->color(), chosen);
    // Separates the recolouring from whatever follows, just as the pause before the click
    // separated it from the setup, before the undo steps are examined.
    windowtest::pauseBetweenEdits();

    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(style(a.get())->branchTextColor(), before);
    EXPECT_EQ(style(b.get())->branchTextColor(), before);
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(pane->color(Color::TextFg), Mixed<QColor>(before));

    // The tab as the user sees it once refreshed, kept next to the test program.
    pane->updateControls();
    auto *scroll = manager->scrollView();
    ASSERT_TRUE(scroll);
    const QString path
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("format-pane.png"));
    // save() returns false when the file cannot be written, so the test needs a program directory
    // it may write to.
    EXPECT_TRUE(manager->targetView()->grab().save(path));
}

// Escape dismisses the open palette, as a click outside does, choosing
// nothing; the next opening starts again from what the well gives.
TEST_F(BranchInspectorTest, EscapeClosesThePaletteWithoutChoosing)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    manager->setActiveInspectorType(2);
    selectNodes({ a.get() });
    const QColor before = style(a.get())->branchTextColor();
    QWidget *view = pane->inspectorView();
    ASSERT_TRUE(view);
    QNPaletteColorWell *well = firstShownWell(view);
    ASSERT_TRUE(well);
    KPColorsGridController *grid = KPColorsGridController::sharedColorController();
    // Two rounds on the same palette object: the second opening shows that the first Escape left
    // nothing behind that would keep the palette from opening again.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(grid->isActive());
        ASSERT_FALSE(grid->sectionViews().isEmpty());
        KPCollectionView *swatches = grid->sectionViews().first();
        // The keyboard, which the swatches have, moves over them first.
        QTest::keyClick(swatches, Qt::Key_Right);
        QTest::keyClick(swatches, Qt::Key_Escape);
        // Closing has to clear the popover, the items and the delegate as well as the active
        // state, since the same object serves the next opening. The topic's colour must be what it
        // was before, despite the arrow key having moved over the swatches.
        EXPECT_FALSE(grid->isActive());
        EXPECT_FALSE(grid->popover());
        EXPECT_TRUE(grid->items().isEmpty());
        EXPECT_FALSE(grid->delegate());
        EXPECT_EQ(style(a.get())->branchTextColor(), before);
    }
}

// The pane's Fonts button opens the font panel on the selected topic's font,
// and what is chosen there changes the topic, though the click put the
// keyboard on the button. The style's default family, which the machine
// lacks, shows in the panel as in the pane: as the family it is drawn with.
TEST_F(BranchInspectorTest, TheFontsButtonOpensThePanelOnTheSelectedTopics)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    QFont own = QApplication::font();
    // A size chosen to stand out, so that 31 in the panel can hardly come from anywhere but the
    // topic's own font.
    own.setPointSize(31);
    style(a.get())->setBranchTextFont(own);
    manager->setActiveInspectorType(2);
    selectNodes({ a.get() });
    QWidget *view = pane->inspectorView();
    ASSERT_TRUE(view);
    pane->updateControls();
    QPushButton *fonts = nullptr;
    // The button has to be found by its text, so a changed caption makes the search return null
    // and the assertion below stop the test.
    for (QPushButton *button : view->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Fonts..."))
            fonts = button;
    }
    ASSERT_TRUE(fonts);
    ASSERT_TRUE(fonts->isEnabled());
    fonts->setFocus();
    QTest::mouseClick(fonts, Qt::LeftButton);
    windowtest::turnRunLoop();
    QFontDialog *panel = KPWindowController::sharedFontPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->currentFont().pointSize(), 31);
    QFont chosen = panel->currentFont();
    chosen.setPointSize(24);
    // Setting the current font stands for a choice made in the panel. The topic has to follow at
    // once, without the dialog being accepted.
    panel->setCurrentFont(chosen);
    EXPECT_EQ(style(a.get())->branchTextFont()->pointSize(), 24);

    // The style stores Helvetica, and the test expects the machine to draw it as Liberation Sans.
    // It therefore depends on the font setup of the test machine. Both the pop-up and the panel
    // must name the drawn family, not the stored one.
    ASSERT_EQ(style(b.get())->branchTextFont()->family(), QStringLiteral("Helvetica"));
    selectNodes({ b.get() });
    pane->updateControls();
    // Back in the document window, as a click there would do.
    QApplication::setActiveWindow(fonts->window());
    windowtest::turnRunLoop();
    QTest::mouseClick(fonts, Qt::LeftButton);
    windowtest::turnRunLoop();
    auto *families = view->findChild<QComboBox *>(QStringLiteral("fontsList"));
    ASSERT_TRUE(families);
    EXPECT_EQ(families->currentText(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(panel->currentFont().family(), families->currentText());
    EXPECT_EQ(panel->currentFont().pointSize(), style(b.get())->branchTextFont()->pointSize());
    // The panel is shared and would otherwise stay open on the screen after this test.
    panel->hide();
}

// The pane's family and face pop-ups write each name in its own typeface,
// and the faces follow the selected topic's family.
TEST_F(BranchInspectorTest, FontPopUpsShowEachFamilyAndFaceInItsOwnTypeface)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    const QString family = QStringLiteral("DejaVu Sans");
    style(a.get())->setBranchTextFont(QFontDatabase::font(family, QStringLiteral("Bold"), 14));
    manager->setActiveInspectorType(2);
    selectNodes({ a.get() });
    QWidget *view = pane->inspectorView();
    ASSERT_TRUE(view);
    pane->updateControls();
    auto *families = view->findChild<QComboBox *>(QStringLiteral("fontsList"));
    auto *faces = view->findChild<QComboBox *>(QStringLiteral("fontFaces"));
    ASSERT_TRUE(families && faces);
    ASSERT_EQ(families->currentText(), family);
    // Samples the first, the current and the last row instead of the whole list, which can be long
    // on a machine with many fonts.
    for (int row : { 0, families->currentIndex(), families->count() - 1 })
        EXPECT_EQ(
            families->itemData(row, Qt::FontRole).value<QFont>().family(), families->itemText(row));
    ASSERT_EQ(faces->count(), FontList::fontFacesForFamilyName(family).size());
    EXPECT_EQ(faces->currentText(), QStringLiteral("Bold"));
    for (int row = 0; row < faces->count(); ++row) {
        const QFont font = faces->itemData(row, Qt::FontRole).value<QFont>();
        EXPECT_EQ(font.family(), family);
        // QFontInfo describes the font that is really used, not the one asked for. A face called
        // "Bold Oblique" must therefore come out bold, and one without "Bold" in its name must
        // not.
        EXPECT_EQ(QFontInfo(font).bold(), faces->itemText(row).contains(QLatin1String("Bold")))
            << faces->itemText(row).toStdString();
    }

    style(a.get())->setBranchTextFont(QFont(QStringLiteral("Liberation Serif"), 14));
    // The topic stays selected while its font changes, so refreshing the controls alone has to
    // refill the faces. Row 0 must then be written in the new family.
    pane->updateControls();
    EXPECT_EQ(faces->itemData(0, Qt::FontRole).value<QFont>().family(),
        QStringLiteral("Liberation Serif"));
}

// Whether the pane applies follows the selection: not for an empty one, but for a single topic.
// The last step removes the selected topic from the map without a call to selectNodes, so the pane
// must notice the removal by itself.
TEST_F(BranchInspectorTest, NothingSelectedOrPrintLayout)
{
    selectNodes({});
    EXPECT_FALSE(pane->isApplicable());
    selectNodes({ b.get() });
    EXPECT_TRUE(pane->isApplicable());
    EXPECT_EQ(pane->inspectorTitle(), QStringLiteral("Topic"));
    // Removing the shown topic empties the pane.
    root->removeBranch(b);
    EXPECT_TRUE(pane->branches().isEmpty());
}

// A topic renamed on the map while it stays selected: the sidebar's title
// field shows the new title, not the one it showed when it was selected.
TEST_F(BranchInspectorTest, TheTitleFieldFollowsARenameOnTheMap)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    manager->setActiveInspectorType(0);
    selectNodes({ a.get() });
    // Lets pending events run for 200 ms so that the sidebar is filled before its field is looked
    // for. The same wait follows the rename below.
    QTest::qWait(200);
    // Searches all widgets of the application for a visible line edit showing either title. The
    // field found before the rename is kept and read again afterwards, so the check is that this
    // very widget changes its text.
    const auto titleField = []() -> QLineEdit * {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *field = qobject_cast<QLineEdit *>(widget); field && field->isVisible()
                && (field->text() == QStringLiteral("A")
                    || field->text() == QStringLiteral("Atlas")))
                return field;
        return nullptr;
    };
    QLineEdit *field = titleField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("A"));
    // The title is set on the topic itself, not typed into the field, and the selection is left
    // alone.
    a->setTitle(QStringLiteral("Atlas"));
    QTest::qWait(200);
    EXPECT_EQ(field->text(), QStringLiteral("Atlas"));
}

} // namespace

// The fill type reads as the map draws it (0 a colour, 1 a gradient, 2 a
// hatch pattern) and shows the controls of that kind of fill.
TEST_F(BranchInspectorTest, TheFillTypeIsNamedAsTheMapDrawsIt)
{
    // Each row gives a stored fill type, the name the pop-up must show for it, and one label that
    // must be visible while that type is chosen.
    const struct
    {
        qint64 type;
        const char *name;
        const char *control;
    } cases[] = { { 0, "Colour", "Colour" }, { 1, "Gradient", "Direction" },
        { 2, "Pattern", "Pattern colour" } };
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    manager->setActiveInspectorType(2);
    style(a.get())->setBranchBorderType(plainFrame);
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        style(a.get())->setBranchFillType(test.type);
        // Selecting b and then a again makes the pane take up the topic anew after its fill type
        // was changed directly in the style.
        selectNodes({ b.get() });
        selectNodes({ a.get() });
        QWidget *view = pane->inspectorView();
        ASSERT_TRUE(view);
        pane->updateControls();
        QComboBox *type = nullptr;
        for (QComboBox *box : view->findChildren<QComboBox *>()) {
            // The pop-up is recognised by its entries: three of them, one being Gradient.
            // isVisibleTo(view) asks whether it would show inside the pane, which leaves out
            // controls hidden for the current fill.
            if (box->isVisibleTo(view) && box->count() == 3 && box->findText("Gradient") >= 0)
                type = box;
        }
        ASSERT_TRUE(type);
        EXPECT_EQ(type->currentText(), test.name);
        QStringList labels;
        for (QLabel *label : view->findChildren<QLabel *>()) {
            if (label->isVisibleTo(view))
                labels << label->text();
        }
        EXPECT_TRUE(labels.contains(test.control)) << labels.join(", ").toStdString();
    }
}

// In the layouts that list topics the sidebar offers each control once:
// the outline's section repeats none of the topic section's.
TEST_F(BranchInspectorTest, TheListLayoutsOfferCollapsedOnce)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    node()->setTimeScaleType(5);
    controller->switchToViewWithTag(KPLayoutContext::Outline);
    windowtest::turnRunLoop();
    manager->setActiveInspectorType(0);
    selectNodes({ a.get() });
    QWidget *view = pane->inspectorView();
    ASSERT_TRUE(view);
    QStringList shown;
    // A control's caption may be a check box's own text or a label in a form row, so both kinds
    // are collected into one list before counting.
    for (const QCheckBox *box : view->findChildren<QCheckBox *>()) {
        if (box->isVisibleTo(view))
            shown << box->text();
    }
    for (QFormLayout *form : view->findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            // A form row need not have a label, and a label item need not hold a QLabel, so each
            // step is tested for null.
            QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
            auto *text = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
            if (text && text->isVisibleTo(view))
                shown << text->text();
        }
    }
    // Exactly one is wanted: two would be the repeated control, and none would mean that the
    // sidebar lost it.
    EXPECT_EQ(shown.count(QStringLiteral("Collapsed")), 1) << shown.join(u'|').toStdString();
}

namespace {

// Two topics in Liberation Sans Regular of 11 and 17 points: the size field
// shows the last topic's 17, and DejaVu Serif chosen in the family pop-up
// gives both its upright face of normal weight (it has no "Regular"), not
// the face fontconfig happens to list first.
TEST_F(BranchInspectorTest, ChoosingAFamilyTakesItsUprightFaceAndTheSizeIsTheLastTopics)
{
    const QString from = QStringLiteral("Liberation Sans");
    const QString to = QStringLiteral("DejaVu Serif");
    if (!FontList::availableFontFamilyNames().contains(to)
        || !FontList::availableFontFamilyNames().contains(from))
        GTEST_SKIP() << "the test fonts lack Liberation Sans or DejaVu Serif";
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    style(a.get())->setBranchTextFont(QFontDatabase::font(from, QStringLiteral("Regular"), 11));
    style(b.get())->setBranchTextFont(QFontDatabase::font(from, QStringLiteral("Regular"), 17));
    manager->setActiveInspectorType(2);
    selectNodes({ a.get(), b.get() });
    pane->updateControls();
    QWidget *view = pane->inspectorView();
    ASSERT_TRUE(view);
    auto *families = view->findChild<QComboBox *>(QStringLiteral("fontsList"));
    ASSERT_TRUE(families);
    QDoubleSpinBox *size = nullptr;
    // The size box is identified as the spin box that shares its parent widget with the family
    // pop-up, so moving either into another container breaks this search.
    for (auto *box : view->findChildren<QDoubleSpinBox *>()) {
        if (box->parentWidget() == families->parentWidget())
            size = box;
    }
    ASSERT_TRUE(size);
    EXPECT_EQ(size->value(), 17);

    const int index = families->findText(to);
    ASSERT_GE(index, 0);
    // setCurrentIndex changes the pop-up but does not emit activated, which Qt keeps for a choice
    // made by the user. The signal is therefore sent by hand, as other tests here do too.
    families->setCurrentIndex(index);
    Q_EMIT families->activated(index);
    windowtest::turnRunLoop();
    for (KPBranchNode *branch : { a.get(), b.get() }) {
        const std::optional<QFont> font = style(branch)->branchTextFont();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->family(), to);
        // Judged by the font actually drawn, since the face's name varies between families. Topic
        // a also goes from 11 to 17 points, because the last topic's size is applied to both.
        const QFontInfo drawn(*font);
        EXPECT_FALSE(drawn.italic()) << KPFont::faceName(*font).toStdString();
        EXPECT_EQ(drawn.weight(), QFont::Normal) << KPFont::faceName(*font).toStdString();
        EXPECT_EQ(font->pointSizeF(), 17);
    }
}

} // namespace

namespace {

// Ctrl+Shift+M gives the selected topic a comment; what is typed there and
// kept with Escape shows in the sidebar's comment field at once.
TEST_F(BranchInspectorTest, TheCommentFieldFollowsACommentTypedOnTheMap)
{
    KPViewsSetup::install();
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->activateInspector(0);
    selectNodes({ a.get() });
    windowtest::turnRunLoop();
    QLineEdit *field = nullptr;
    for (QLineEdit *line : controller->window()->findChildren<QLineEdit *>()) {
        // Several line edits can be visible in the window, so the field is picked by the object
        // name of the section around it.
        if (line->isVisible() && line->parentWidget()->objectName() == QLatin1String("section32"))
            field = line;
    }
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QString());

    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("addComment")));
    windowtest::turnRunLoop();
    // The command has to leave the note tool as the current tool. Any other tool turns the cast
    // into null and the assertion ends the test before keys are sent.
    auto *note = qobject_cast<KPYellowNoteTool *>(KPToolManager::sharedManager().currentTool());
    ASSERT_TRUE(note);
    auto *editor = qobject_cast<QTextEdit *>(note->textView());
    ASSERT_TRUE(editor);
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("Call the printer"));
    QTest::keyClick(editor, Qt::Key_Escape);
    windowtest::turnRunLoop();
    QTest::qWait(200);
    // The topic is checked first, with an assertion, so that a comment that was never stored is
    // not mistaken for a sidebar that failed to follow.
    ASSERT_EQ(a->commentText(), QStringLiteral("Call the printer"));
    EXPECT_EQ(field->text(), QStringLiteral("Call the printer"));
}

} // namespace

// Format ▸ Topic ▸ Alignment moves the lines of a title on the map against
// one another: a short second line under a long first one starts under its
// start, stands under its middle or ends under its end.
TEST_F(BranchInspectorTest, TheAlignmentChoiceAlignsTheTitlesLinesOnTheMap)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    manager->setActiveInspectorType(2);
    // The second line is kept far shorter than the first, so that left, centre and right put it in
    // clearly different places.
    a->setTitle(QStringLiteral("A rather long first line\nab"));
    selectNodes({ a.get() });
    QWidget *view = pane->inspectorView();
    ASSERT_TRUE(view);
    pane->updateControls();
    QComboBox *choice = nullptr;
    for (QComboBox *box : view->findChildren<QComboBox *>())
        if (box->findText(QStringLiteral("Centre")) >= 0
            && box->findText(QStringLiteral("Justified")) >= 0)
            choice = box;
    ASSERT_TRUE(choice);

    KPLayoutContext *context = controller->layoutContext();
    KPMindMapView *map = controller->mapView();
    ASSERT_TRUE(map);
    // The ink of each line of the title as the map shows it: its left and
    // right edge in the map's pixels.
    const auto lineInk = [&] {
        // The layout must be up to date before the cell's bounds are asked for, as choosing an
        // alignment may have changed it. The bounds then go from the cell to the view and on to
        // widget pixels, which is what the grabbed image is measured in.
        context->performLayoutIfNeeded();
        KPTextCell *title = context->branchCellForNode(a.get())->titleCell();
        const QRect area
            = map->widgetRectFromView(context->convertRectFromCell(title->bounds(), title))
                  .toAlignedRect();
        const QImage image = map->grab().toImage().copy(area);
        QList<std::pair<int, int>> lines;
        // Takes the upper half of the picture as the first line and the lower half as the second,
        // which holds for exactly two lines of about equal height. In an image 40 pixels high
        // these are rows 0 to 19 and 20 to 39.
        for (int half = 0; half < 2; ++half) {
            // The edges start the wrong way round, left at the width and right at -1. A half
            // without dark pixels keeps them so, and the check that left is not beyond right then
            // reports a missing line.
            int left = image.width();
            int right = -1;
            for (int y = half * image.height() / 2; y < (half + 1) * image.height() / 2; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).lightness() < 128) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            lines.append({ left, right });
        }
        return lines;
    };
    const struct
    {
        const char *choice;
        PMTextAlignment stored;
    } cases[] = { { "Left", PMTextAlignment::Left }, { "Centre", PMTextAlignment::Center },
        { "Right", PMTextAlignment::Right } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        const int index = choice->findText(QString::fromLatin1(c.choice));
        choice->setCurrentIndex(index);
        Q_EMIT choice->activated(index);
        windowtest::turnRunLoop();
        EXPECT_EQ(style(a.get())->branchTextAlignment(), c.stored);
        const auto ink = lineInk();
        const auto [firstLeft, firstRight] = ink[0];
        const auto [secondLeft, secondRight] = ink[1];
        ASSERT_LE(firstLeft, firstRight) << "the first line shows on the map";
        ASSERT_LE(secondLeft, secondRight) << "the second line shows on the map";
        // If the short line took up half the width or more, the positions could lie too close
        // together for the tolerances below to tell the alignments apart.
        ASSERT_LT(secondRight - secondLeft, (firstRight - firstLeft) / 2);
        switch (c.stored) {
        case PMTextAlignment::Left:
            EXPECT_NEAR(secondLeft, firstLeft, 2);
            break;
        case PMTextAlignment::Center:
            // The sum of the two edges is twice the middle, which avoids halving. A first line
            // from 10 to 90 and a second from 40 to 60 both give 100, and the tolerance of 4 means
            // the middles may differ by 2 pixels.
            EXPECT_NEAR(secondLeft + secondRight, firstLeft + firstRight, 4);
            break;
        default:
            EXPECT_NEAR(secondRight, firstRight, 2);
            break;
        }
    }
}

// Choosing a pattern fill with nothing else set must leave the topic
// readable, and the two colour wells say which colour draws the lines.
TEST_F(BranchInspectorTest, APatternFillDrawsItsLinesInThePatternColour)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    manager->setActiveInspectorType(2);
    style(a.get())->setBranchBorderType(plainFrame);
    a->setTitle(QStringLiteral("Pattern"));
    selectNodes({ a.get() });
    QWidget *view = pane->inspectorView();
    ASSERT_TRUE(view);
    pane->updateControls();
    QComboBox *type = nullptr;
    for (QComboBox *box : view->findChildren<QComboBox *>())
        if (box->isVisibleTo(view) && box->count() == 3 && box->findText("Gradient") >= 0)
            type = box;
    ASSERT_TRUE(type);
    const int pattern = type->findText(QStringLiteral("Pattern"));
    type->setCurrentIndex(pattern);
    Q_EMIT type->activated(pattern);
    windowtest::turnRunLoop();
    // Guards the rest of the test: the pixel shares mean nothing unless the choice in the pop-up
    // really stored the pattern type.
    ASSERT_EQ(style(a.get())->branchFillType(), 2);

    KPLayoutContext *context = controller->layoutContext();
    KPMindMapView *map = controller->mapView();
    ASSERT_TRUE(map);
    // Shares of the topic's pixels on the screen that are nearly black and red.
    const auto inks = [&] {
        context->performLayoutIfNeeded();
        KPLayoutCell *topic = context->branchCellForNode(a.get())->titleCell();
        const QRect area
            = map->widgetRectFromView(context->convertRectFromCell(topic->bounds(), topic))
                  .toAlignedRect();
        const QImage shown = map->grab().toImage().copy(area);
        int dark = 0, red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                // Each comparison adds 0 or 1, so these are pixel counts. Nearly black means a
                // lightness below 64, and red needs a strong red part with little green and blue,
                // so blended edge pixels are mostly left out of both.
                dark += pixel.lightness() < 64;
                red += pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80;
            }
        // At least 1, so that an empty area gives shares of 0 instead of a division by zero. The
        // later demand for more than 5 percent red would still fail in that case.
        const double all = std::max(1, shown.width() * shown.height());
        return std::pair(dark / all, red / all);
    };
    // The title's own letters are dark too, so some black is expected. Under 30 percent of the
    // area still rules out a pattern that covers the topic in black.
    EXPECT_LT(inks().first, 0.3);

    pane->updateControls();
    // The wells of the pattern's section, by their labels.
    const auto wellLabelled = [&](const QWidget *in, const char *label) -> QNPaletteColorWell * {
        // A well has no caption of its own, so its name comes from the form of the section it sits
        // in. Wells whose parent is not such a section get no name and are passed over, and so are
        // those hidden in the pane.
        for (QNPaletteColorWell *well : in->findChildren<QNPaletteColorWell *>()) {
            auto *section = dynamic_cast<KPPaneSection *>(well->parentWidget());
            auto *name
                = section ? qobject_cast<QLabel *>(section->form()->labelForField(well)) : nullptr;
            if (well->isVisibleTo(view) && name && name->text() == QLatin1String(label))
                return well;
        }
        return nullptr;
    };
    QNPaletteColorWell *lines = wellLabelled(view, "Pattern colour");
    ASSERT_TRUE(lines);
    // Searched for only within the section that holds the pattern colour, so that a "Background"
    // label in another part of the pane cannot be picked by mistake.
    QNPaletteColorWell *background = wellLabelled(lines->parentWidget(), "Background");
    ASSERT_TRUE(background);
    // No background has been chosen, and the well shows this as an invalid colour.
    EXPECT_FALSE(background->color().isValid());
    // Emitting the signal stands for a pick from the palette, which is not opened here.
    Q_EMIT lines->colorChanged(QColor(Qt::red));
    windowtest::turnRunLoop();
    EXPECT_EQ(style(a.get())->branchFrameFillColor(), QColor(Qt::red));
    // The pattern colour is stored as the topic's first fill colour, and the map must now draw
    // with it: more than 5 percent of the area is red, while the dark share stays below the same
    // limit as before.
    const auto [dark, red] = inks();
    EXPECT_LT(dark, 0.3);
    EXPECT_GT(red, 0.05);
}
