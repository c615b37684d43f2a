/*
 * Checks the statistics list, which counts branches, words and characters for the whole document
 * and for the current selection, and the popover that shows it. Some tests build a
 * KPStatisticController straight on the fixture's controller and call update() to fill it, while
 * the others open it through showStatistic() and reach the list by way of the popover controller.
 * Numbers are read back from the outline's model, where group rows hold one child row per count.
 * Counts are taken when the list is updated or the popover is opened, so a test changes the topics
 * or the selection first.
 */
#include "WindowTestSupport.h"

#include "model/KPCommentNode.h"
#include "window/KPStatisticController.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>

using namespace windowtest;

namespace {

class StatisticsTest : public WindowTest
{
protected:
    // Attaches the comment to node() and only points it at the target topic. The shared pointer is
    // returned so that a test can also select the comment itself.
    std::shared_ptr<KPCommentNode> floatingOn(KPNode *target, const QString &text)
    {
        auto note = std::make_shared<KPCommentNode>();
        note->setPlainText(true);
        note->setTitle(text);
        note->setFloatingTargetNode(target);
        node()->addComment(note);
        return note;
    }

    // Flattens the two-level model into key and number: the key sits in column 0 under
    // Qt::UserRole + 1, the number is the display text of column 1. Keys carry their group as a
    // prefix, so "document.words" and "selection.words" don't overwrite each other.
    QMap<QString, qint64> shown(KPStatisticController &list)
    {
        QMap<QString, qint64> values;
        QAbstractItemModel *model = list.outline()->model();
        for (int group = 0; group < model->rowCount(); ++group) {
            const QModelIndex parent = model->index(group, 0);
            for (int row = 0; row < model->rowCount(parent); ++row)
                values[model->index(row, 0, parent).data(Qt::UserRole + 1).toString()]
                    = model->index(row, 1, parent).data().toLongLong();
        }
        return values;
    }
};

TEST_F(StatisticsTest, DocumentAndSelectionRowsCountTheirTexts)
{
    // The comma and the space tell the counts apart: this title has 2 words, 10 letters within
    // them and 12 characters in all. Likewise "on a" gives 3 and 4, while the line break in
    // "ab\ncd" separates two words but adds no character.
    root->setTitle(QStringLiteral("Hello, world"));
    a1->addTextnote()->setTextString(QStringLiteral("ab\ncd"));
    const auto onA = floatingOn(a.get(), QStringLiteral("on a"));
    const auto onB = floatingOn(b.get(), QStringLiteral("x"));

    KPStatisticController list(controller.get());
    select({ root.get() });
    list.update(nullptr);
    // Hello, world / A / A1 + its note / B / and the two floating comments.
    const QMap<QString, qint64> expected {
        { "document.branches", 4 },
        { "document.words", 2 + 1 + 1 + 2 + 1 + 2 + 1 },
        // "chars" counts the letters of the words only, "charsNoSpace" every
        // character but line breaks.
        { "document.chars", 10 + 1 + 2 + 4 + 1 + 3 + 1 },
        { "document.charsNoSpace", 12 + 1 + 2 + 4 + 1 + 4 + 1 },
        { "selection.words", 2 },
        { "selection.chars", 10 },
        { "selection.charsNoSpace", 12 },
    };
    // Comparing whole maps also catches a missing or an extra row, which a lookup by key would
    // turn into 0.
    EXPECT_EQ(shown(list), expected);

    // A floating comment counts once with its selected topic, and on its own
    // when its topic is not selected.
    select({ a.get(), onA.get(), onB.get() });
    list.update(nullptr);
    // "A" gives 1 and "on a" gives 2, though that comment is selected both itself and through its
    // topic; "x" adds 1 because B is not selected.
    EXPECT_EQ(list.valueForItem(QStringLiteral("selection.words")).toLongLong(), 1 + 2 + 1);
    EXPECT_EQ(shown(list).value(QStringLiteral("selection.words")), 1 + 2 + 1);

    // Selecting node(), which holds the floating comments, counts none of their text. Keys that
    // are unknown, lack a group or are empty must also read as 0.
    select({ node() });
    for (const char *key : { "selection.words", "selection.chars", "nothing.here", "words", "" })
        EXPECT_EQ(list.valueForItem(QString::fromLatin1(key)).toLongLong(), 0) << key;
}

// Shown in its popover, each number stands beside the label of its row.
TEST_F(StatisticsTest, TheShownRowsCarryTheirLabels)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    controller->showStatistic(nullptr);
    turnRunLoop();
    QTreeView *outline = controller->statisticController()->statisticInspector()->outline();
    ASSERT_TRUE(outline->isVisible());
    // Row 1 of group 0 is the words row of the document group.
    const QModelIndex words = outline->model()->index(1, 0, outline->model()->index(0, 0));
    ASSERT_EQ(words.data().toString(), QStringLiteral("Words"));
    const QRect label = outline->visualRect(words);
    const QRect number = outline->visualRect(words.siblingAtColumn(1));
    // A narrower column would cut the label short.
    EXPECT_GE(label.width(), outline->fontMetrics().horizontalAdvance(QStringLiteral("Words")));
    EXPECT_TRUE(outline->viewport()->rect().contains(label.center()));
    EXPECT_TRUE(outline->viewport()->rect().contains(number.center()));
}

TEST_F(StatisticsTest, GroupsCannotBePickedAndARowTellsWhatItCounts)
{
    KPStatisticController list(controller.get());
    list.update(nullptr);
    QTreeView *outline = list.outline();
    QAbstractItemModel *model = outline->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 4);
    EXPECT_EQ(model->rowCount(model->index(1, 0)), 3);
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("Document"));

    list.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.view()));
    const auto click = [&](const QModelIndex &index) {
        // visualRect() is in viewport coordinates, so the click must go to the viewport and not to
        // the outline itself.
        QTest::mouseClick(
            outline->viewport(), Qt::LeftButton, {}, outline->visualRect(index).center());
    };
    // This is the header of the second group, not a count.
    click(model->index(1, 0));
    EXPECT_FALSE(outline->selectionModel()->hasSelection());
    EXPECT_TRUE(list.info()->text().isEmpty());

    click(model->index(1, 0, model->index(0, 0)));
    EXPECT_EQ(
        list.info()->text(), KPStatisticController::infoForItem(QStringLiteral("document.words")));
    // The comparison above would also hold if both sides were empty or a bare key, so both cases
    // are ruled out here.
    EXPECT_FALSE(list.info()->text().isEmpty());
    EXPECT_NE(list.info()->text(), QStringLiteral("document.words.info"));
    // The description has to vanish along with the selection it belongs to.
    outline->selectionModel()->clearSelection();
    EXPECT_TRUE(list.info()->text().isEmpty());
}

TEST_F(StatisticsTest, TheWindowShowsTheCountsOfTheMomentInAPopover)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    select({ a.get() });
    controller->showStatistic(nullptr);
    KPStatisticPopoverController *popover = controller->statisticController();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isActive());
    EXPECT_EQ(shown(*popover->statisticInspector()).value(QStringLiteral("document.branches")), 4);
    // The popover is as large as its list: every row shows, with no room to spare.
    KPStatisticController *list = popover->statisticInspector();
    EXPECT_EQ(list->view()->size(), list->view()->sizeHint());
    QTreeView *outline = list->outline();
    // Holds the second group first, then serves as the parent for finding that group's last row,
    // the lowest one in the list.
    QModelIndex last = outline->model()->index(1, 0);
    last = outline->model()->index(outline->model()->rowCount(last) - 1, 0, last);
    EXPECT_TRUE(outline->viewport()->rect().contains(outline->visualRect(last)));
    popover->close(nullptr);

    // Opening again counts again, and keeps the one popover.
    a1->insertBranch(branchTitled(QStringLiteral("A2")), -1);
    // The added topic raises the branch count from 4 to 5, which shows that the numbers of the
    // first opening were not kept.
    controller->showStatistic(nullptr);
    EXPECT_EQ(controller->statisticController(), popover);
    EXPECT_EQ(shown(*popover->statisticInspector()).value(QStringLiteral("document.branches")), 5);
    popover->close(nullptr);
}

} // namespace
