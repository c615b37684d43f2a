/*
 * Runs a document attributes object against the document of a live test window and checks both
 * directions: what its getters read from the styles and what its setters leave there. The fixture
 * connects the object to the window's controller and counts its refresh requests. The tests then
 * write through one path and read through another, such as the node, a style object or the layout
 * context, so a value that the object merely remembered would not pass. Confirmation questions are
 * answered by a scripted responder, which is set for the whole process and must be taken away
 * again.
 */
#include "window/WindowTestSupport.h"

#include "inspectors/KPDocumentAttributes.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentLayout.h"
#include "platform/AlertPresenter.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMOutlineStyle.h"
#include "styles/PMTaskStyle.h"

namespace {

using windowtest::WindowTest;

class DocumentAttributesTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next line takes the controller from the
        // base class.
        WindowTest::SetUp();
        attributes.setController(controller.get());
        // Requests are only counted, so a test can tell a write that was carried out from one that
        // made the controls read again.
        attributes.setRefreshRequest([this] { ++refreshes; });
    }
    // Fetched from the layout context on each call, so a check sees the style the map is laid out
    // with and not an earlier copy held by the test.
    PMDocumentStyle &style() { return controller->layoutContext()->documentStyle(); }

    KPDocumentAttributes attributes;
    int refreshes = 0;
};

TEST_F(DocumentAttributesTest, WithoutAWindowEveryStyleValueIsTheMarkerAndWritesNothing)
{
    // This object never gets a controller. Its results are tested as conditions, which for a
    // missing value gives false; the same getters compare equal to plain values once a window is
    // there.
    KPDocumentAttributes detached;
    EXPECT_FALSE(detached.documentAuthor());
    EXPECT_FALSE(detached.documentVerticalBranchGap());
    EXPECT_FALSE(detached.documentWordWrap());
    EXPECT_FALSE(detached.branchNumbering());
    EXPECT_FALSE(detached.documentBranchFgColor());
    EXPECT_FALSE(detached.showToday());
    // Both writes must be dropped without a crash. The gap is then read from the fixture's
    // document, where 70 must not have arrived and 24 still stands.
    detached.setDocumentVerticalBranchGap(70);
    detached.setDocumentTimeScale(KPDocumentTimeScaleProjectManagement);
    EXPECT_EQ(style().documentGapVertical(), 24.0f);
}

TEST_F(DocumentAttributesTest, GapsReadAsWholePointsAndStoreWholeValues)
{
    // The fraction is cut off and not rounded: 24.9 reads as 24, where rounding would give 25.
    node()->documentStyle()->setDocumentGapVertical(24.9f);
    EXPECT_EQ(attributes.documentVerticalBranchGap(), 24);
    attributes.setDocumentVerticalBranchGap(30);
    EXPECT_EQ(style().documentGapVertical(), 30.0f);
    EXPECT_EQ(attributes.documentHorizontalBranchGap(), 24);
    EXPECT_EQ(attributes.documentMinimumBranchLength(), 100);
    attributes.setDocumentMinimumBranchLength(120);
    EXPECT_EQ(style().documentBranchMinLength(), 120.0f);
}

TEST_F(DocumentAttributesTest, OutlineTextSizeHasThreeSteps)
{
    const auto outline
        = PMStyle::styleWithContext<PMOutlineStyle>(controller->layoutContext(), node());
    // Stored size and the step it reads as. Sizes below 14 give step 0, 14 to 17 give step 1, and
    // 18 or more give step 2; 13/14 and 17/18 are the edges. The last pair shows that -18 counts
    // like 18, which a plain "less than 14" test would put in step 0.
    const QList<std::pair<qint64, qint32>> reads
        = { { 11, 0 }, { 13, 0 }, { 14, 1 }, { 17, 1 }, { 18, 2 }, { 24, 2 }, { -18, 2 } };
    for (const auto &[stored, index] : reads) {
        outline->setOutlineFontSize(stored);
        EXPECT_EQ(attributes.outlineFontSize(), index) << stored;
    }
    // Writing is not the exact reverse of reading: 13 reads as step 0, but step 0 stores 11. An
    // index outside the three steps, here 7, also stores 11.
    const QList<std::pair<qint32, qint64>> writes = { { 0, 11 }, { 1, 14 }, { 2, 18 }, { 7, 11 } };
    for (const auto &[index, stored] : writes) {
        attributes.setOutlineFontSize(index);
        EXPECT_EQ(outline->outlineFontSize(), stored) << index;
    }
}

TEST_F(DocumentAttributesTest, TimelinePositionsActAsRadioButtons)
{
    // The three states add up to 0, so no button is on before a position has been chosen.
    EXPECT_EQ(attributes.timelineTopicAbove() + attributes.timelineTopicBelow()
            + attributes.timelineTopicAlternate(),
        0);
    // One stored word stands behind all three buttons, so choosing "below" is enough to make the
    // "above" button read 0.
    attributes.setTimelineTopicBelow(1);
    EXPECT_EQ(style().timelineBranchPosition(), QStringLiteral("below"));
    EXPECT_EQ(attributes.timelineTopicBelow(), 1);
    EXPECT_EQ(attributes.timelineTopicAbove(), 0);

    // Switching the chosen button off cannot be done: the controls re-read.
    attributes.setTimelineTopicBelow(0);
    EXPECT_EQ(style().timelineBranchPosition(), QStringLiteral("below"));
    // The count is exactly 1, which also shows that the accepted choice above made no request;
    // only the refused one did.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(DocumentAttributesTest, MapTextColourIsOneColourForTheWholeSharedPart)
{
    const auto shared = node()->sharedStyle();
    PMReference *ref = PMReference::referenceByName(QStringLiteral("branchtext.font.color"));
    // A colour of its own for one level is planted first, to see whether the general write removes
    // it.
    shared->makeProperty(ref, QStringLiteral("Level1"))->setValue(QColor(Qt::green));

    attributes.setDocumentTextColor(QColor(Qt::red));
    EXPECT_EQ(attributes.documentTextColor(), QColor(Qt::red));
    // The property is still there but its value is invalid, so the level no longer holds a green
    // that differs from the red just set.
    EXPECT_FALSE(shared->property(ref, QStringLiteral("Level1"))->value().isValid());

    shared->makeProperty(ref, QStringLiteral("Level1"))->setValue(QColor(Qt::green));
    // A fully transparent colour loses its hue: blue with alpha 0 reads back as white with alpha
    // 0. The green is planted again above because this kind of write must clear the level as well.
    attributes.setDocumentTextColor(QColor::fromRgbF(0, 0, 1, 0));
    EXPECT_EQ(attributes.documentTextColor(), QColor::fromRgbF(1, 1, 1, 0));
    EXPECT_FALSE(shared->property(ref, QStringLiteral("Level1"))->value().isValid());
}

TEST_F(DocumentAttributesTest, BranchColoursOverTheDocumentStyleAreStoredOpaque)
{
    // The alpha of 40 is dropped on the way in. The expected QColor(10, 20, 30) has the default
    // alpha of 255.
    attributes.setDocumentBranchBgColor(QColor(10, 20, 30, 40));
    EXPECT_EQ(attributes.documentBranchBgColor(), QColor(10, 20, 30));
    attributes.setDocumentBranchFgColor(QColor(Qt::blue));
    EXPECT_EQ(attributes.documentBranchFgColor(), QColor(Qt::blue));
    // The same blue is looked up through a branch style over the document style with no prefix, so
    // the foreground write is seen to end up as the branch line colour.
    EXPECT_EQ(
        PMStyle::styleWithStylePrefix<PMBranchStyle>(style(), std::nullopt)->branchLineColor(),
        QColor(Qt::blue));
}

TEST_F(DocumentAttributesTest, NumberingAndStartLevelGoToTheDocument)
{
    attributes.setBranchNumbering(3);
    EXPECT_EQ(node()->documentNumbering(), 3);
    EXPECT_EQ(attributes.rootNumberingStartLevel(), false);
    // The switch and the stored level run opposite ways: true stores level 0 and false stores
    // level 1.
    attributes.setRootNumberingStartLevel(true);
    EXPECT_EQ(node()->documentNumberingStartLevel(), 0);
    attributes.setRootNumberingStartLevel(false);
    EXPECT_EQ(node()->documentNumberingStartLevel(), 1);
}

TEST_F(DocumentAttributesTest, DocumentTypeChangesGoThroughTheWindowsConfirmation)
{
    QStringList asked;
    int rebuilds = 0;
    attributes.setRebuildRequest([&rebuilds] { ++rebuilds; });
    // Each question is noted and answered with 0, the answer that lets the change go ahead here.
    platform::AlertPresenter::setScriptedResponder([&asked](const platform::AlertRequest &request) {
        asked << request.messageText;
        return 0;
    });

    // The document already has this type, so there must be neither a question nor a rebuild.
    attributes.setDocumentTimeScale(KPDocumentTimeScaleStandard);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(rebuilds, 0);

    attributes.setDocumentGanttMode(true);
    EXPECT_EQ(node()->timeScaleType(), KPDocumentTimeScaleProjectManagement);
    EXPECT_TRUE(attributes.documentGanttMode());
    EXPECT_FALSE(attributes.allowDocumentScale());
    // Turning Gantt mode off leads to task management, not back to the standard type the document
    // had at the start.
    attributes.setDocumentGanttMode(false);
    EXPECT_EQ(node()->timeScaleType(), KPDocumentTimeScaleTaskManagement);
    EXPECT_EQ(attributes.documentScaleType(), KPDocumentTimeScaleTaskManagement);
    // Two real changes gave two questions and two rebuilds, so the pane is rebuilt once for each
    // confirmed change.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last(), QStringLiteral("Turn this document into a task list?"));
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(attributes.documentTypeName(), QStringLiteral("Task Management"));
    // The responder holds a reference to the local list and would outlive it, so it is removed
    // before the test returns.
    platform::AlertPresenter::setScriptedResponder({});
}

TEST_F(DocumentAttributesTest, BranchDataReadsTheFirstBranchAndWritesEverySelectedOne)
{
    const QString duration = QStringLiteral("duration");
    ASSERT_TRUE(KPDocumentAttributes::branchDataKeys().contains(duration));
    ASSERT_EQ(KPDocumentAttributes::branchDataKeys().size(), 11);

    attributes.setSelection(KPSelection::selectionWithArray(QList<KPNode *> { a.get(), b.get() }));
    attributes.setBranchData(duration, true);
    EXPECT_EQ(a->infoStyle()->showInfoForProperty(duration), 1);
    EXPECT_EQ(b->infoStyle()->showInfoForProperty(duration), 1);
    EXPECT_TRUE(attributes.branchDataProperty(duration));
    // Only the second topic is switched off, and the reading stays true because it comes from the
    // first one. Once the first is off too, it turns false.
    b->infoStyle()->setShowInfoForProperty(0, duration);
    EXPECT_TRUE(attributes.branchDataProperty(duration));
    a->infoStyle()->setShowInfoForProperty(0, duration);
    EXPECT_FALSE(attributes.branchDataProperty(duration));

    // The document selected: the document's own switches.
    attributes.setSelection(KPSelection::selectionWithNode(node()));
    attributes.setBranchData(QStringLiteral("startend"), true);
    EXPECT_EQ(node()->infoStyle()->showInfoForProperty(QStringLiteral("startend")), 1);
    // A topic without a switch of its own follows the document's; its own wins.
    EXPECT_EQ(root->infoStyle()->showInfoForProperty(QStringLiteral("startend")), 1);
    root->infoStyle()->setShowInfoForProperty(0, QStringLiteral("startend"));
    EXPECT_EQ(root->infoStyle()->showInfoForProperty(QStringLiteral("startend")), 0);
    // Writing the topic's own switch must leave the document's switch as it was.
    EXPECT_EQ(node()->infoStyle()->showInfoForProperty(QStringLiteral("startend")), 1);
}

TEST_F(DocumentAttributesTest, EachEditIsOneUndoStep)
{
    // Separates the coming edits from whatever the set-up recorded, so the undo below cannot reach
    // back into it.
    windowtest::pauseBetweenEdits();
    attributes.setDocumentVerticalBranchGap(40);
    attributes.setDocumentWordWrap(false);
    windowtest::pauseBetweenEdits();
    ASSERT_TRUE(node()->undoManager()->canUndo());
    // The two edits above were made with no pause between them, and this single undo takes back
    // both: the gap goes from 40 to 24 and word wrap is on again.
    node()->undoManager()->undo();
    EXPECT_EQ(attributes.documentVerticalBranchGap(), 24);
    EXPECT_EQ(attributes.documentWordWrap(), true);
}

} // namespace
