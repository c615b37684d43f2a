/*
 * Lays out real maps and checks how text cells find, mark, answer for and correct misspelt words,
 * then how a timeline topic's outline mark is placed and clicked. An edit to a node or a style
 * shows in the cells only after the run loop has run and the context has laid out again, which
 * settle() does for the fixture's main context. Relayout can replace cells, so tests ask title()
 * for the cell again instead of keeping a pointer. Points are in the cell's own y-up space, where
 * QRectF's top() is the lowest edge on screen.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPMapInteraction.h"
#include "layout/KPMouseEvent.h"
#include "layout/KPTextCell.h"
#include "model/KPCommentNode.h"
#include "model/KPSpellCheckingController.h"
#include "styles/PMDocumentStyle.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace {
namespace spellingtest {

    // A view that counts the redraws its context asks for.
    class RedrawCounter : public QNBroadcastObserver, public KPDocumentViewing
    {
    public:
        int redraws = 0;
        std::optional<QTransform> documentViewTransform() const override { return std::nullopt; }
        void setNeedsDisplay() override { ++redraws; }
    };

    // Topics with misspelt titles in a map that shows spelling.
    class SpellingTest : public LayoutDocumentTest
    {
    protected:
        // The topics are built by the member initialisers, so they are in the document before
        // SetUp makes a context and lays it out.
        KPBranchNode *root = addRoot(QStringLiteral("Centre"));
        KPBranchNode *child = addChild(root, QStringLiteral("A mispeled topic"));
        RedrawCounter view;
        KPLayoutContext *context = nullptr;

        void SetUp() override
        {
            // GTEST_FAIL returns from SetUp at once, leaving context null. Google Test then skips
            // the test body, so nothing dereferences it.
            if (!QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
                GTEST_FAIL() << "no en_US dictionary installed (tools/packages.txt: hunspell-en-us)";
            context = &makeContext(KPLayoutContext::LeftRight, &view);
            // Spelling and language are both set before the first settle(), so the first layout
            // already checks the titles against the en-US dictionary.
            context->setShowSpelling(true);
            context->documentStyle().setDocumentISOLanguage(QStringLiteral("en-US"));
            settle();
        }
        void settle()
        {
            // The order matters: pending notifications from edits are delivered first, so that the
            // layout after them sees what they invalidated. Other contexts a test makes must be
            // laid out by the test itself.
            runLoop();
            context->performLayoutIfNeeded();
        }
        // Looks in the main context unless another is given. The node must have a branch cell
        // there, since the result is used without a null check.
        KPTextCell *title(KPBranchNode *branch, KPLayoutContext *in = nullptr)
        {
            return (in ? in : context)->branchCellForNode(branch)->titleCell();
        }
        // The words the cell answers along a line across its middle, with
        // the span of x each covers.
        static QMap<QString, std::pair<double, double>> wordsAcross(KPTextCell *cell, double y)
        {
            QMap<QString, std::pair<double, double>> words;
            const QRectF bounds = cell->bounds();
            // Samples every half unit, from 5 before the cell to 5 past it, so a span's ends are
            // exact to about 0.5 and an answer outside the bounds would show up too.
            for (double x = bounds.left() - 5; x < bounds.right() + 5; x += 0.5) {
                const QString word = cell->misspellWordAtPoint(QPointF(x, y));
                if (word.isNull())
                    continue;
                // The first hit sets both ends of the span and later hits move only the second. A
                // word that stood twice on the line would therefore give one span covering both
                // places.
                auto found = words.find(word);
                if (found == words.end())
                    words.insert(word, { x, x });
                else
                    found->second = x;
            }
            return words;
        }
        static double middle(KPTextCell *cell) { return cell->bounds().center().y(); }
    };

} // namespace spellingtest
} // namespace

using namespace spellingtest;

TEST_F(SpellingTest, TheWordUnderAPointIsTheOneACorrectionReplaces)
{
    KPTextCell *cell = title(child);
    // Ranges are start and length: in "A mispeled topic" the word begins at index 2, after "A" and
    // a space, and has 8 letters.
    ASSERT_EQ(cell->misspellRanges(), (QList<platform::TextRange> { { 2, 8 } }));
    const auto words = wordsAcross(cell, middle(cell));
    ASSERT_EQ(words.keys(), QStringList { QStringLiteral("mispeled") });
    // The word is the second of three: neither at the left edge nor the right.
    const auto [from, to] = words.first();
    EXPECT_GT(from, cell->bounds().left() + 5);
    EXPECT_LT(to, cell->bounds().right() - 20);
    // Above and below the text, and outside the cell, there is no word.
    const double x = (from + to) / 2;
    EXPECT_TRUE(cell->misspellWordAtPoint(QPointF(x, cell->bounds().top() - 1)).isNull());
    EXPECT_TRUE(cell->misspellWordAtPoint(QPointF(x, cell->bounds().bottom() + 1)).isNull());

    // Neither call may change the title: the first has a word under the point but an empty
    // correction, the second has a correction but a point 5 past the right edge.
    cell->correctSpelling(QString(), QPointF(x, middle(cell)));
    cell->correctSpelling(
        QStringLiteral("nothing"), QPointF(cell->bounds().right() + 5, middle(cell)));
    EXPECT_EQ(child->title(), QStringLiteral("A mispeled topic"));
    // Only the 8 characters under the point are replaced, so "A " and " topic" stay as they were.
    cell->correctSpelling(QStringLiteral("misspelled"), QPointF(x, middle(cell)));
    EXPECT_EQ(child->title(), QStringLiteral("A misspelled topic"));
    settle();
    EXPECT_TRUE(title(child)->misspellRanges().isEmpty());
    // Putting the misspelling back shows that a cell found correct is checked again when its title
    // changes.
    child->setTitle(QStringLiteral("A mispeled topic"));
    settle();
    EXPECT_EQ(title(child)->misspellRanges().size(), 1);
}

TEST_F(SpellingTest, AFloatingTextAnswersAndTakesItsCorrectionInItsTitle)
{
    auto note = std::make_shared<KPCommentNode>();
    note->setPlainText(true);
    document->addComment(note);
    note->setTextString(QStringLiteral("Plain wrnog"));
    // Narrow enough to break the text between its two words, which the position checks below
    // depend on.
    note->setWrapwidth(40);
    settle();
    auto *cell = dynamic_cast<KPTextCell *>(context->cellForNode(note.get()));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->isFloating());
    // "Plain" and the space take indexes 0 to 5, so the word starts at 6 and is 5 letters long.
    EXPECT_EQ(cell->misspellRanges(), (QList<platform::TextRange> { { 6, 5 } }));
    // Wrapped at the note's narrow width, the word stands on the second
    // line, right of the icon: the only place that answers it.
    std::optional<QPointF> found;
    QStringList answered;
    // Going up from the smallest y means going up from the bottom on screen, so the first hit is
    // on the lowest row that answers. Every row is still scanned to the end, to catch a wrong word
    // answered higher up.
    for (double y = cell->bounds().top(); y < cell->bounds().bottom(); y += 1) {
        const auto words = wordsAcross(cell, y);
        answered << words.keys();
        if (!words.isEmpty() && !found)
            found = QPointF(words.first().first, y);
    }
    // Many rows cross the same word, so the list is reduced to distinct words before it is
    // compared.
    answered.removeDuplicates();
    EXPECT_EQ(answered, QStringList { QStringLiteral("wrnog") });
    ASSERT_TRUE(found);
    EXPECT_GT(found->x(), cell->bounds().left() + 18);
    EXPECT_LT(found->y(), cell->bounds().bottom() - 6 - cell->cellTextSize().height());
    cell->correctSpelling(QStringLiteral("wrong"), *found);
    EXPECT_EQ(note->title(), QStringLiteral("Plain wrong"));
}

TEST_F(SpellingTest, MisspeltWordsAreUnderlinedInRedDots)
{
    // Draws the cell on white and returns, in ascending order, the image columns that hold at
    // least one reddish pixel.
    const auto redColumns = [](KPTextCell *cell) {
        const QRectF bounds = cell->bounds();
        QImage image(bounds.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Turns the y-up cell into a y-down image. Points pass through the last call first: the
        // corner at topLeft() moves to the origin, the flip leaves it at 0, and the shift by the
        // height puts it on the image's bottom edge.
        painter.translate(0, bounds.height());
        painter.scale(1, -1);
        painter.translate(-bounds.topLeft());
        cell->draw(painter);
        // Painting must be finished before the pixels are read.
        painter.end();
        QList<int> columns;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                // The limits take in dots blended with the white behind them, such as (200, 100,
                // 100), yet leave out white, whose green is 255, and black text, whose red is 0.
                if (c.red() > 180 && c.green() < 120 && c.blue() < 120) {
                    columns << x;
                    // One red pixel is enough, so a column is listed once however many it has.
                    break;
                }
            }
        return columns;
    };
    KPTextCell *cell = title(child);
    const QList<int> red = redColumns(cell);
    // An unbroken run from column 10 to 20 has 11 entries against a difference of 10, so the size
    // check below passes only if at least two columns between the ends are not red.
    ASSERT_FALSE(red.isEmpty());
    // Dotted: gaps between the dots; under the word alone.
    EXPECT_LT(red.size(), red.last() - red.first());
    const double y = middle(cell);
    const auto words = wordsAcross(cell, y);
    // Columns count from the image's left edge, so left() is added to compare them with the word's
    // span. The slack of 2 covers the half-unit sampling and the dots' own width.
    EXPECT_GE(red.first() + cell->bounds().left(), words.first().first - 2);
    EXPECT_LE(red.last() + cell->bounds().left(), words.first().second + 2);

    // Relaying out makes new cells: each is fetched again.
    context->setShowSpelling(false);
    context->invalidateAll();
    settle();
    EXPECT_TRUE(title(child)->misspellRanges().isEmpty());
    EXPECT_TRUE(redColumns(title(child)).isEmpty());
    // The same point answered the word before spelling was switched off, so a null here is due to
    // the switch and not to a missed position.
    EXPECT_TRUE(title(child)->misspellWordAtPoint(QPointF(words.first().first, y)).isNull());
    // Switched on again, the unchanged title is checked again.
    context->setShowSpelling(true);
    context->invalidateAll();
    settle();
    EXPECT_EQ(title(child)->misspellRanges().size(), 1);
}

TEST_F(SpellingTest, IgnoringAWordChecksEveryTextThatShowsSpellingAgain)
{
    KPBranchNode *other = addChild(root, QStringLiteral("Anothr mispeled"));
    RedrawCounter secondView;
    KPLayoutContext &second = makeContext(KPLayoutContext::MindMap, &secondView);
    second.setShowSpelling(true);
    KPLayoutContext &quiet = makeContext(KPLayoutContext::TopDown);
    // This lays out the main context alone, so the other two are laid out by hand before their
    // cells are asked for.
    settle();
    second.performLayoutIfNeeded();
    quiet.performLayoutIfNeeded();
    ASSERT_EQ(title(other)->misspellRanges().size(), 2);
    ASSERT_EQ(title(child, &second)->misspellRanges().size(), 1);
    EXPECT_TRUE(title(child, &quiet)->misspellRanges().isEmpty());

    // No settle() follows, so the ranges below must be brought up to date by the ignore call
    // itself, in each context that shows spelling.
    KPSpellCheckingController::sharedController().ignoreWordInDocument(
        QStringLiteral("mispeled"), document.get());
    EXPECT_TRUE(title(child)->misspellRanges().isEmpty());
    EXPECT_TRUE(title(child, &second)->misspellRanges().isEmpty());
    // Only the ignored word is dropped: "Anothr" keeps its range at index 0 with 6 letters.
    EXPECT_EQ(title(other)->misspellRanges(), (QList<platform::TextRange> { { 0, 6 } }));
    EXPECT_GT(view.redraws, 0);
    EXPECT_GT(secondView.redraws, 0);
    // A word ignored in another document is still misspelt here.
    auto elsewhere = std::make_shared<KPDocumentNode>();
    KPSpellCheckingController::sharedController().ignoreWordInDocument(
        QStringLiteral("Anothr"), elsewhere.get());
    EXPECT_EQ(title(other)->misspellRanges().size(), 1);
    elsewhere->destroy();
    second.invalidate(); // before its view goes
}

TEST_F(SpellingTest, ADocumentWithoutADictionaryForItsLanguageMarksNothing)
{
    // SetUp has already laid the title out with en-US and marked it, so the change of language
    // must also clear marks that exist.
    context->documentStyle().setDocumentISOLanguage(QStringLiteral("xx-YY"));
    context->invalidateAll();
    settle();
    EXPECT_TRUE(title(child)->misspellRanges().isEmpty());
    EXPECT_TRUE(title(child)->misspellWordAtPoint(title(child)->bounds().center()).isNull());
}

// The timeline marks a topic with sub-branches when it shows levels; a click
// on the mark opens them in place.
class OutlineMarkTest : public LayoutDocumentTest
{
protected:
    struct RecordingView : QNBroadcastObserver, KPMapInteraction
    {
        QStringList calls;
        void activateTool(Tool tool, KPNode *node, KPLayoutCell *, KPLayoutContext *,
            const KPMouseEvent *) override
        {
            // Notes the tool and the node's title in one string, so a test can check at once which
            // tool ran, on what, and how many times.
            calls << toolWord(tool) + QLatin1Char(' ') + node->nodeName();
        }
    } view;
    KPBranchNode *root = addRoot(QStringLiteral("Centre"));
    KPBranchNode *parent = addChild(root, QStringLiteral("Phase"));
    KPBranchNode *leaf = addChild(root, QStringLiteral("Leaf"));

    // Gives "Phase" a sub-branch while "Leaf" stays without one, the difference the outline mark
    // depends on.
    void SetUp() override { addChild(parent, QStringLiteral("Step")); }
    std::unique_ptr<KPBranchCell> topic(KPLayoutContext &context, KPBranchNode *branch)
    {
        // The cell is built directly, with no parent, and belongs to the caller. A fresh one is
        // needed after each change of style, as these cells are not fetched from the context.
        auto cell = std::make_unique<KPBranchCell>(&context, nullptr, branch);
        cell->performLayoutIfNeeded();
        return cell;
    }
};

TEST_F(OutlineMarkTest, OnlyTimelinesThatShowLevelsMarkTopicsWithSubBranches)
{
    KPLayoutContext &timeline = makeContext(KPLayoutContext::Timeline, &view);
    KPLayoutContext &map = makeContext(KPLayoutContext::LeftRight);
    // The topic has a sub-branch, but level display is not switched on yet. The later null cases
    // are a topic without sub-branches and a layout that is not a timeline.
    EXPECT_EQ(topic(timeline, parent)->outlineCell(), nullptr);
    timeline.documentStyle().setDocumentLayoutTimelineLevelDisplay(true);

    const auto marked = topic(timeline, parent);
    ASSERT_NE(marked->outlineCell(), nullptr);
    // 10 high, as wide as its square image; a step of 1 after the title.
    const QRectF mark = marked->outlineCell()->frame();
    EXPECT_EQ(mark.size(), QSizeF(10, 10));
    EXPECT_EQ(mark.x(), marked->titleCell()->frame().right() + 1);
    EXPECT_TRUE(marked->boxFrame().contains(mark));
    EXPECT_EQ(topic(timeline, leaf)->outlineCell(), nullptr);
    EXPECT_EQ(topic(map, parent)->outlineCell(), nullptr);

    timeline.setInteraction(&view);
    // The mark's frame is in the topic cell's coordinates, while a mouse event carries a location
    // in the context's.
    const QPointF at = timeline.convertPointFromCell(mark.center(), marked.get());
    KPMouseEvent press;
    press.type = KPMouseEvent::Down;
    press.location = at;
    press.clickCount = 1;
    ASSERT_TRUE(marked->trackMouse(press));
    // Copied from the press, so the release falls on the same spot with the same click count. The
    // tool is expected once for the pair.
    KPMouseEvent release = press;
    release.type = KPMouseEvent::Up;
    EXPECT_TRUE(marked->trackMouse(release));
    EXPECT_EQ(view.calls, QStringList { QStringLiteral("outline Phase") });
    marked->invalidate();
}
