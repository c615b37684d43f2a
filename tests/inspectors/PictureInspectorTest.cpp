/*
 * Drives the picture pane through a real window controller: a test puts pictures on branches or
 * leaves them floating, selects them, changes values through the pane and reads the result from
 * each picture's style. The reverse path is covered too, with styles changed directly and the pane
 * read afterwards. Nodes, controller and selection come from the window fixture, so the pane is
 * attached after that fixture is set up and released before it is torn down.
 */
#include "window/WindowTestSupport.h"

#include "inspectors/KPPictureInspector.h"
#include "model/KPPictureNode.h"
#include "platform/UndoManager.h"
#include "styles/PMFloatingStyle.h"
#include "window/KPWindowServices.h"

#include <QPushButton>

namespace {

using windowtest::WindowTest;

class PictureInspectorTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        pane.initWithController(controller.get());
    }
    void TearDown() override
    {
        // The pane lets go of the controller while it still exists, since the base TearDown comes
        // next.
        pane.setController(nullptr);
        WindowTest::TearDown();
    }
    // A picture whose stored size is 200 x 100.
    std::shared_ptr<KPPictureNode> pictureOn(KPBranchNode *branch)
    {
        auto picture = branch->addPicture();
        picture->pictureStyle()->setPictureSize(QSizeF(200, 100));
        return picture;
    }
    // Added to node() instead of a branch, which leaves the picture without a connection until a
    // test gives it a floating target.
    std::shared_ptr<KPPictureNode> floatingPicture()
    {
        auto picture = std::make_shared<KPPictureNode>();
        node()->addPicture(picture);
        return picture;
    }
    void selectNodes(const QList<KPNode *> &nodes)
    {
        controller->setSelection(KPSelection::selectionWithArray(nodes));
        // The run loop turns once so that work queued by the selection change is done before a
        // test reads the pane.
        windowtest::turnRunLoop();
    }
    static qint64 code(KPPictureNode *picture)
    {
        return picture->pictureStyle()->pictureRotateFlip();
    }
    static QSizeF size(KPPictureNode *picture) { return picture->pictureStyle()->pictureSize(); }

    KPPictureInspector pane;
};

// One pane call changes the rotation and the size of two pictures, and a single undo has to bring
// back all four values.
TEST_F(PictureInspectorTest, RotatingTwoSelectedPicturesIsOneUndoStep)
{
    auto first = pictureOn(a.get());
    auto second = pictureOn(b.get());
    windowtest::pauseBetweenEdits();
    selectNodes({ first.get(), second.get() });
    ASSERT_EQ(pane.pictures().size(), 2);
    ASSERT_TRUE(pane.isApplicable());
    platform::UndoManager *undo = node()->undoManager();
    // Drops the steps left by adding and sizing the pictures, so whatever can be undone later
    // comes from the rotation.
    undo->removeAllActions();

    pane.setPictureRotate(90);
    EXPECT_EQ(pane.pictureRotate(), Mixed<qint64>(90));
    for (KPPictureNode *picture : { first.get(), second.get() }) {
        EXPECT_EQ(code(picture), 1);
        EXPECT_EQ(size(picture), QSizeF(100, 200));
    }
    windowtest::pauseBetweenEdits();

    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    for (KPPictureNode *picture : { first.get(), second.get() }) {
        EXPECT_EQ(code(picture), 0);
        EXPECT_EQ(size(picture), QSizeF(200, 100));
    }
    // Had each picture registered its own step, one would still be waiting here.
    EXPECT_FALSE(undo->canUndo());
}

// A code from 0 to 7 holds the quarter turns in its lower part, 0 to 3, and adds 4 when the
// picture is flipped.
TEST_F(PictureInspectorTest, RotationAndFlipCodes)
{
    auto picture = pictureOn(a.get());
    selectNodes({ picture.get() });

    struct Case
    {
        qint64 before;
        qint64 degrees;
        qint64 after;
    };
    // Degrees round up to the next quarter turn, wrap at a full turn and leave the flip alone. For
    // example 91 gives 2 turns; 271 gives 4, which wraps to 0, so the flipped code 5 becomes 4 + 0
    // = 4.
    const QList<Case> turns = {
        { 0, 90, 1 },
        { 0, 45, 1 },
        { 0, 360, 0 },
        { 2, 0, 0 },
        { 0, 91, 2 },
        { 0, 270, 3 },
        { 4, 180, 6 },
        { 7, 1, 5 },
        { 5, 271, 4 },
    };
    for (const Case &turn : turns) {
        picture->pictureStyle()->setPictureRotateFlip(turn.before);
        pane.setPictureRotate(turn.degrees);
        EXPECT_EQ(code(picture.get()), turn.after) << turn.before << " turned to " << turn.degrees;
    }

    // 6 is 4 + 2: flipped and turned by two quarters, hence 180 degrees.
    picture->pictureStyle()->setPictureRotateFlip(6);
    EXPECT_EQ(pane.pictureFlip(), Mixed<bool>(true));
    EXPECT_EQ(pane.pictureRotate(), Mixed<qint64>(180));
    picture->pictureStyle()->setPictureRotateFlip(7);
    // Taking the flip off lowers 7 to 3 and keeps the three quarter turns; setting it again adds
    // the 4 back.
    pane.setPictureFlip(false);
    EXPECT_EQ(code(picture.get()), 3);
    pane.setPictureFlip(true);
    EXPECT_EQ(code(picture.get()), 7);
}

TEST_F(PictureInspectorTest, AQuarterTurnSwapsTheSizeOnceAndMixedValuesShowAsSuch)
{
    auto first = pictureOn(a.get());
    auto second = pictureOn(b.get());
    selectNodes({ first.get() });
    pane.setPictureRotate(90);
    EXPECT_EQ(size(first.get()), QSizeF(100, 200));
    // Going from 90 to 270 degrees keeps the picture on its side, so width and height must not
    // swap a second time.
    pane.setPictureRotate(270);
    EXPECT_EQ(size(first.get()), QSizeF(100, 200));

    // The first picture now has code 3 and width 100, the second code 0 and width 200, so both
    // fields read as multiple. The opacities agree and still give one value.
    selectNodes({ first.get(), second.get() });
    EXPECT_TRUE(pane.pictureRotate().isMultiple());
    EXPECT_TRUE(pane.pictureSizeWidth().isMultiple());
    EXPECT_EQ(pane.pictureOpacity(), Mixed<double>(1.0));
    second->pictureStyle()->setPictureKeepAspect(false);
    EXPECT_TRUE(pane.pictureKeepAspect().isMultiple());

    selectNodes({ root.get() });
    EXPECT_TRUE(pane.pictureRotate().isNoSelection());
    EXPECT_FALSE(pane.isApplicable());
}

TEST_F(PictureInspectorTest, IncludeInExportAppliesUnlessEveryPictureFloatsUnconnected)
{
    auto onBranch = pictureOn(a.get());
    auto loose = floatingPicture();
    auto other = floatingPicture();
    selectNodes({ onBranch.get(), loose.get() });
    EXPECT_TRUE(pane.includeInExportEnabled());
    selectNodes({ loose.get(), other.get() });
    EXPECT_FALSE(pane.includeInExportEnabled());
    // The selection is not set again: the pane has to work out the answer from the pictures'
    // present state.
    other->setFloatingTargetNode(b.get());
    EXPECT_TRUE(pane.includeInExportEnabled());
}

TEST_F(PictureInspectorTest, ADetachedPictureClearsThePane)
{
    auto picture = pictureOn(a.get());
    selectNodes({ picture.get() });
    ASSERT_EQ(pane.pictures().size(), 1);
    // The picture goes while it is selected, and the pane must drop it with no new selection and
    // no turn of the run loop.
    a->setPicture(nullptr);
    EXPECT_TRUE(pane.pictures().isEmpty());
    EXPECT_TRUE(pane.pictureRotate().isNoSelection());
}

// The citations button of the Mind Map tab counts the last picture's
// citations and opens the citations window for that picture, a document
// without sources included.
TEST_F(PictureInspectorTest, TheCitationsButtonOpensTheLastPicturesCitations)
{
    QStringList opened;
    KPWindowServicesScope services;
    services->openSources = [](KPWindowController *) { };
    services->openCitations = [&opened](KPWindowController *, const QString &target,
                                  const QString &, std::function<void()>) { opened << target; };
    auto first = pictureOn(a.get());
    auto last = pictureOn(b.get());
    selectNodes({ first.get(), last.get() });
    QWidget *view = pane.inspectorView();
    ASSERT_TRUE(view);
    QPushButton *button = nullptr;
    for (QPushButton *candidate : view->findChildren<QPushButton *>()) {
        // The button is found by its title, so the title in the view has to match the one the pane
        // reports.
        if (candidate->text() == pane.citationButtonTitle())
            button = candidate;
    }
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled()) << "offered before the document has a source";
    button->click();
    // Comparing the whole list also proves that one click opens the window once, and not for the
    // first picture as well.
    EXPECT_EQ(opened, QStringList { last->uniqueId() });
}

} // namespace
