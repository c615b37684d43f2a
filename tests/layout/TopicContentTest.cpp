/*
 * Checks what a topic shows on a map: icons, title, number, marks and the task table under the
 * box, both as measured frames and as rendered pixels. A few plain tests call the size, priority
 * and text layout code directly. The others share a fixture with a root and one child: they change
 * the child or a style, call settle(), and then read the cells through topic(). Cell coordinates
 * are y-up while image rows run down, so code that reads an image directly has to flip y.
 */
#include "LayoutTestSupport.h"

#include "dates/QNDateTime.h"
#include "layout/KPBranchCell.h"
#include "layout/KPIconsCell.h"
#include "layout/KPInfoCell.h"
#include "layout/KPLabelCell.h"
#include "layout/KPNumberingCell.h"
#include "layout/KPTextCell.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPCustomProperty.h"
#include "model/KPCustomPropertyManager.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "scheduling/KPSchedulingSetup.h"
#include "styles/PMBorderStyle.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include "styles/PMTaskStyle.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <string_view>

namespace {

TEST(IconsCellTest, IconsWrapIntoRowsOfAtMost1000)
{
    // An icon takes its size plus 1 in both directions. Three of 16 give 3 * 17 = 51. For 31 by 15
    // the step is 32 by 16, so 31 icons fit a row, 31 * 32 = 992, and 200 icons need 7 rows. No
    // icons give no size at all, not an empty row.
    const struct
    {
        qsizetype count;
        QSize icon;
        QSizeF size;
    } cases[] = {
        { 0, { 16, 16 }, { 0, 0 } },
        { 3, { 16, 16 }, { 51, 17 } },
        { 58, { 16, 16 }, { 986, 17 } },
        // 58 fit a row of 17 each; the 59th starts a second row.
        { 59, { 16, 16 }, { 986, 34 } },
        { 200, { 31, 15 }, { 992, 16 * 7 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KPIconsCell::sizeForIconCount(c.count, c.icon), c.size) << c.count;
}

TEST(InfoCellTest, PriorityRoundsHalvesUpToItsName)
{
    // The names stand at 0, 500 and 1000 and reach 250 to either side, the upper end excluded. So
    // 749 is still Normal, 750 is High, and from 1250 on there is no name.
    const struct
    {
        qint64 priority;
        const char *text;
    } cases[] = { { 0, "Low" }, { 249, "Low" }, { 250, "Normal" }, { 749, "Normal" },
        { 750, "High" }, { 1249, "High" }, { 1250, "" }, { 5000, "" } };
    for (const auto &c : cases)
        EXPECT_EQ(KPInfoCell::priorityText(c.priority), QLatin1String(c.text)) << c.priority;
}

// Lines laid out again after any one of text, font, width, wrapping or
// alignment changed are those a fresh layout gives; kept lines would
// show the old size or positions.
TEST(TextLinesTest, AnyChangedInputLaysTheTextOutAgain)
{
    // The defaults make a text that wraps at its width, so that a change of width or wrapping has
    // a visible effect. Each change below alters one field of it.
    struct Input
    {
        QString text = QStringLiteral("a title long enough to wrap at a narrow width");
        QFont font = QFont(QStringLiteral("DejaVu Sans"), 12);
        double width = 120;
        bool wrap = true;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    // Returns the underline positions along with the size, because a new alignment may move the
    // lines without changing how much room they take.
    const auto measure = [](KPTextLines &lines, const Input &in) {
        lines.setText(in.text, in.font, in.width, in.wrap, in.alignment);
        return std::make_pair(lines.usedSize(), lines.underlines({ 0, in.text.size() }));
    };
    const Input base;
    const std::pair<const char *, std::function<void(Input &)>> changes[] = {
        { "text", [](Input &in) { in.text = QStringLiteral("short"); } },
        { "font", [](Input &in) { in.font.setPointSize(20); } },
        { "width", [](Input &in) { in.width = 300; } },
        { "wrap", [](Input &in) { in.wrap = false; } },
        { "alignment", [](Input &in) { in.alignment = Qt::AlignRight; } },
    };
    KPTextLines lines;
    const auto first = measure(lines, base);
    // Setting the same input twice must give the same result, whether the lines were kept or made
    // again.
    EXPECT_EQ(measure(lines, base), first);
    for (const auto &[name, change] : changes) {
        Input in;
        change(in);
        // Goes back to the base first, so that the next call differs from the state held in the
        // lines by exactly one input.
        measure(lines, base);
        KPTextLines fresh;
        const auto expected = measure(fresh, in);
        // Proves that the change matters. If a fresh layout gave the same result as the base, kept
        // lines would pass the next check unnoticed.
        EXPECT_NE(expected, first) << name;
        EXPECT_EQ(measure(lines, in), expected) << name;
    }
}

// The branches are declared before the context, so both exist by the time the map is made over the
// document.
class TopicContentTest : public LayoutDocumentTest
{
protected:
    KPBranchNode *root = addRoot(QStringLiteral("Centre"));
    KPBranchNode *child = addChild(root, QStringLiteral("A topic"));
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);

    // Runs the posted work first and then finishes any layout still due. Call it after changing
    // the branch or a style and before measuring a cell.
    void settle()
    {
        runLoop();
        context.performLayoutIfNeeded();
    }
    // Looks the cell up on each call instead of keeping a pointer, so a test gets the cell the
    // context holds at that moment.
    KPBranchCell *topic() { return context.branchCellForNode(child); }
};

TEST_F(TopicContentTest, InfoRowsAreLaidOutBottomUpInColumns)
{
    child->setShowInfoForProperty(true, QStringLiteral("priority"));
    child->setShowInfoForProperty(true, QStringLiteral("completion"));
    // 800 lies in the range from 750 to 1249, so the value cell must read "High".
    child->setPriority(800);
    child->setComplete(40);
    settle();
    KPInfoCell *info = topic()->taskInfoCell();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(topic()->showsTaskInfo());
    EXPECT_EQ(info->orderList(), QStringList({ QStringLiteral("priority"), QStringLiteral("completion") }));
    // A row has its name in cell 0 and its value in cell 1.
    const auto priority = info->cellsForKey(QStringLiteral("priority"));
    ASSERT_EQ(priority.size(), 2u);
    EXPECT_EQ(priority[0]->contents(), QStringLiteral("Priority"));
    EXPECT_EQ(priority[1]->contents(), QStringLiteral("High"));
    EXPECT_EQ(info->cellsForKey(QStringLiteral("completion"))[1]->contents(), QStringLiteral("40%"));
    // Two columns of 86 at 4 and 90; the first row above the second.
    EXPECT_EQ(priority[0]->frame().x(), 4);
    EXPECT_EQ(priority[1]->frame().x(), 90);
    EXPECT_EQ(priority[0]->frame().width(), 86);
    // With y pointing up, the row that is drawn first has the larger y.
    EXPECT_GT(priority[0]->frame().y(), info->cellsForKey(QStringLiteral("completion"))[0]->frame().y());
    // Rows count from 0, so row 2 lies past the end; asking for it gives an empty list.
    EXPECT_TRUE(info->cellsForRow(2).empty());
    // Two rows of 16 and the insets: 180 by 40, unless a text is taller.
    EXPECT_EQ(info->bounds().width(), 180);
    EXPECT_GE(info->bounds().height(), 40);

    // The block is centred under the box when narrower, and widens it when
    // wider; the body frame leaves it out.
    const QRectF box = topic()->boxFrame();
    const QRectF block = info->frame();
    // In y-up terms the block's high edge plus a gap of 4 meets the box's low edge, so the table
    // hangs under the box.
    EXPECT_EQ(block.top() + block.height() + 4, box.top());
    if (block.width() < box.width())
        EXPECT_EQ(block.x(), box.x() + std::ceil((box.width() - block.width()) / 2));
    else
        EXPECT_EQ(box.width(), topic()->bounds().width());
    EXPECT_EQ(topic()->bodyFrame().height(), topic()->bounds().height() - block.height() - 4);
    EXPECT_TRUE(topic()->bounds().contains(block));

    child->setAllShowInfo(false);
    settle();
    EXPECT_FALSE(topic()->showsTaskInfo());
    // With no table there is no gap to leave out either, so the body is the whole cell again.
    EXPECT_EQ(topic()->bodyFrame(), topic()->bounds());
}

TEST_F(TopicContentTest, CustomPropertiesSetToShowAreDrawnUnderTheTopic)
{
    settle();
    // The topic's size before any property is added, kept to show later that the table makes it
    // taller.
    const QRectF plain = topic()->bounds();
    KPCustomPropertyManager *definitions = document->customPropertyManager();
    auto budget = definitions->createCustomProperty();
    budget->setName(QStringLiteral("Budget"));
    budget->setPrefix(QStringLiteral("€ "));
    budget->setDecimals(2);
    budget->setShowThousandsSeparators(true);
    // The second property does not get this setting, although both receive a value below. That
    // leaves the setting as the reason why one is shown and the other is not.
    budget->setShowOnBranch(1);
    auto code = definitions->createCustomProperty();
    code->setName(QStringLiteral("Code"));
    for (const auto &[definition, value] : { std::pair { budget, "1250.5" }, { code, "B-7" } }) {
        auto own = KPCustomProperty::customPropertyWithPropKey(definition->propKey());
        // The definition holds the name and the format, while the branch holds a value of its own
        // under the same key. The key is what ties the two together.
        own->setValue(QLatin1String(value));
        child->setCustomPropertyForKey(own, definition->propKey());
    }
    // The definitions belong to the document rather than to the topic, so the whole context is
    // laid out afresh before measuring.
    context.invalidateAll();
    settle();

    // Only the property set to show has a row.
    KPInfoCell *info = topic()->taskInfoCell();
    ASSERT_TRUE(topic()->showsTaskInfo());
    EXPECT_EQ(info->orderList(), QStringList { budget->propKey() });
    const auto row = info->cellsForKey(budget->propKey());
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0]->contents(), QStringLiteral("Budget"));
    // The stored text "1250.5" goes through the definition's format: a thousands separator, two
    // decimals and then the prefix.
    EXPECT_EQ(row[1]->contents(), QStringLiteral("€ 1,250.50"));
    // The topic grows by more than the row alone, since the table also brings its insets and the
    // gap above it.
    EXPECT_GT(topic()->bounds().height(), plain.height() + row[1]->frame().height());

    // Its text is drawn: dark pixels inside the value cell.
    const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
    const QImage image = renderArea(context, area);
    const QRectF value = row[1]->bounds();
    int dark = 0;
    // Samples the cell at steps of one point and counts the dark samples. The limit of 20 is low
    // so that the result does not hang on how the font is drawn.
    for (double x = value.left(); x < value.right(); ++x)
        for (double y = value.top(); y < value.bottom(); ++y)
            dark += pixelAt(image, area, row[1], QPointF(x, y)).lightness() < 128;
    EXPECT_GT(dark, 20);
}

TEST_F(TopicContentTest, DatesShowInOneCentredCellAcrossTheTable)
{
    child->setShowInfoForProperty(true, QStringLiteral("startend"));
    child->setShowInfoForProperty(true, QStringLiteral("resources"));
    settle();
    // Neither dates nor resources: no row and no size.
    EXPECT_TRUE(topic()->taskInfoCell()->orderList().isEmpty());
    EXPECT_TRUE(topic()->taskInfoCell()->bounds().isEmpty());

    // Begin and end in one cell, joined by " - ".
    KPSchedulingSetup::install();
    child->setBeginDate(QNDateTime::initWithYears(2026, 3, 2));
    child->setEndDate(QNDateTime::initWithYears(2026, 3, 14));
    // Asks for a new layout of this topic explicitly, so that the check does not depend on the
    // date setters doing it.
    topic()->invalidateLayout();
    settle();
    const auto dates = topic()->taskInfoCell()->cellsForKey(QStringLiteral("startend"));
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_TRUE(dates[0]->contents().contains(QStringLiteral(" - "))) << dates[0]->contents().toStdString();
    EXPECT_TRUE(dates[0]->contents().contains(QStringLiteral("2026")));
    EXPECT_EQ(dates[0]->frame().x(), 4);
    // The cell starts where a name would, but is 176 wide instead of 86, as it takes the place of
    // both columns.
    EXPECT_EQ(dates[0]->frame().width(), 176);
    EXPECT_EQ(dates[0]->attributes().alignment, Qt::AlignHCenter);
}

// The table draws as its labels are aligned: a name from its column's left
// edge, a value up to its column's right edge, the dates across the whole
// table centred.
TEST_F(TopicContentTest, InfoLabelsAreDrawnWhereTheirAlignmentPutsThem)
{
    KPSchedulingSetup::install();
    for (const char *key : { "priority", "completion", "startend" })
        child->setShowInfoForProperty(true, QString::fromLatin1(key));
    child->setPriority(800);
    child->setComplete(40);
    child->setBeginDate(QNDateTime::initWithYears(2026, 3, 2));
    child->setEndDate(QNDateTime::initWithYears(2026, 3, 14));
    settle();
    topic()->invalidateLayout();
    settle();
    const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
    const QImage image = renderArea(context, area);
    KPInfoCell *info = topic()->taskInfoCell();
    // The space the label's text leaves free at its cell's left and right.
    const auto margins = [&](KPLabelCell *label) {
        const QRectF bounds = label->bounds();
        // The start values are crossed over. If no ink is found, each margin equals the full
        // width, and their sum fails the check that the text is drawn.
        double first = bounds.right(), last = bounds.left();
        for (double x = bounds.left(); x < bounds.right(); ++x)
            for (double y = bounds.top() + 0.5; y < bounds.bottom(); ++y)
                if (pixelAt(image, area, label, QPointF(x + 0.5, y)).lightness() < 160) {
                    first = std::min(first, x);
                    // One point further than the sample's column, because the ink reaches that
                    // column's right edge.
                    last = std::max(last, x + 1);
                }
        return std::pair(first - bounds.left(), bounds.right() - last);
    };
    // Names which cell of which row to measure and on which side its text should sit. The
    // completion row repeats the value case with a different, short text.
    const struct
    {
        const char *key;
        int cell;
        const char *where;
    } cases[] = { { "priority", 0, "left" }, { "priority", 1, "right" },
        { "completion", 1, "right" }, { "startend", 0, "centre" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.where);
        const auto cells = info->cellsForKey(QString::fromLatin1(c.key));
        ASSERT_GT(cells.size(), size_t(c.cell));
        const auto [left, right] = margins(cells[c.cell]);
        // The margins must leave more than 6 points of ink. Without this, an empty cell could not
        // be told from a badly aligned one.
        ASSERT_LT(left + right, cells[c.cell]->bounds().width() - 6) << "the text is drawn";
        if (std::string_view(c.where) == "left") {
            EXPECT_LE(left, 2);
            // The text must also stay clear of the far side, since a text that filled its cell
            // would look aligned to both edges.
            EXPECT_GT(right, 10);
        } else if (std::string_view(c.where) == "right") {
            EXPECT_LE(right, 2);
            EXPECT_GT(left, 10);
        } else {
            EXPECT_NEAR(left, right, 2.5);
        }
    }
}

TEST_F(TopicContentTest, LabelsWithoutTextHaveNoSize)
{
    // Made directly on the context instead of by a topic's layout, so its size depends on the
    // label alone.
    KPLabelCell label(&context, nullptr, nullptr);
    EXPECT_EQ(label.cellSize(), QSizeF(0, 0));
    EXPECT_EQ(label.sizeWithWidth(100), QSizeF(0, 0));
    label.setContentsString(QStringLiteral("two words"), { QFont(QStringLiteral("DejaVu Sans"), 10) });
    EXPECT_GT(label.cellSize().width(), 0);
    // The width asked for is kept as it is, even though the text is narrower.
    EXPECT_EQ(label.sizeWithWidth(100).width(), 100);
    // 10 points are too few for the words side by side, so the text breaks into more lines and
    // becomes taller.
    EXPECT_GT(label.sizeToFitWidth(10).height(), label.cellSize().height());
    label.invalidate();
}

TEST_F(TopicContentTest, MarksFollowTheBranchAndTheDrawMask)
{
    child->addComment();
    // A connection that starts at the child is enough to give it the second mark.
    child->addConnection()->setTargetNode(root);
    settle();
    // The note mark is 16 high and as wide as its 2:1 image: 32.
    ASSERT_NE(topic()->commentCell(), nullptr);
    EXPECT_EQ(topic()->commentCell()->frame().size(), QSizeF(32, 16));
    ASSERT_NE(topic()->attachmentsCell(), nullptr);
    EXPECT_EQ(topic()->attachmentsCell()->frame().size(), QSizeF(20, 20));
    // After the title, each a step of 1 apart, inside the box.
    KPTextCell *title = topic()->titleCell();
    const QRectF note = topic()->commentCell()->frame();
    EXPECT_EQ(note.x(), title->frame().right() + 1);
    EXPECT_EQ(topic()->attachmentsCell()->frame().x(), note.right() + 1);
    EXPECT_TRUE(topic()->boxFrame().contains(topic()->attachmentsCell()->frame()));

    // Each mark has its own bit. Taking one out of the full mask must remove that cell and leave
    // the other alone.
    context.setDrawMask(KPLayoutContext::DrawEverything & ~KPLayoutContext::DrawAttachmentMarks);
    settle();
    EXPECT_EQ(topic()->attachmentsCell(), nullptr);
    EXPECT_NE(topic()->commentCell(), nullptr);
    // Built from the full mask again, so the mark hidden before comes back while the note mark
    // goes.
    context.setDrawMask(KPLayoutContext::DrawEverything & ~KPLayoutContext::DrawNoteMarks);
    settle();
    EXPECT_EQ(topic()->commentCell(), nullptr);
    EXPECT_NE(topic()->attachmentsCell(), nullptr);
}

TEST_F(TopicContentTest, IconsComeFirstAndStayLeftWhenTheBoxWidens)
{
    // Replaces the icon source for the whole class: a size, and a function that gives a red square
    // for any name. It is set back to an empty one further down, so that later tests do not see
    // these images.
    KPIconsCell::setIconStorage({ QSize(12, 12), [](const QString &) {
                                     QImage image(12, 12, QImage::Format_ARGB32);
                                     image.fill(Qt::red);
                                     return image;
                                 } });
    child->setIcons({ QStringLiteral("flag"), QStringLiteral("star") });
    settle();
    ASSERT_NE(topic()->iconsCell(), nullptr);
    // Two icons with a step of 13 each: 26 by 13.
    EXPECT_EQ(topic()->iconsCell()->frame().size(), QSizeF(26, 13));
    EXPECT_LT(topic()->iconsCell()->frame().x(), topic()->titleCell()->frame().x());
    // The title starts right where the icon row ends, 26 points on, so the spare point after the
    // last icon is the gap between them.
    EXPECT_EQ(topic()->titleCell()->frame().x() - topic()->iconsCell()->frame().x(), 26);
    // Drawn: the first icon's red shows at the row's top-left.
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QRectF canvas = topic()->transLocalToCanvas().mapRect(topic()->bounds());
    // Draws a 400 by 200 part of the canvas centred on the topic, one pixel to a point.
    context.drawIntoImage(image, QRectF(canvas.center() - QPointF(200, 100), QSizeF(400, 200)));
    const QRectF icons = topic()->iconsCell()->transLocalToCanvas().mapRect(
        topic()->iconsCell()->bounds());
    // topLeft() is the low corner in y-up coordinates, so adding the height less 3 gives a point 3
    // below the row's upper edge. Subtracting the drawn area's origin makes it relative to the
    // image.
    const QPointF corner = icons.topLeft() + QPointF(3, icons.height() - 3)
        - (canvas.center() - QPointF(200, 100));
    // Image rows count from the top, so y is turned over within the image's height of 200.
    EXPECT_EQ(QColor(image.pixel(int(corner.x()), int(200 - corner.y()))), QColor(Qt::red));
    KPIconsCell::setIconStorage({});

    child->setIcons({});
    settle();
    EXPECT_EQ(topic()->iconsCell(), nullptr);
}

TEST_F(TopicContentTest, AHighlightedTopicIsTintedOverItsShape)
{
    settle();
    // The body frame leaves out the task table, so the sampled corner belongs to the topic's
    // shape.
    const QRectF canvas = topic()->transLocalToCanvas().mapRect(topic()->bodyFrame());
    const QRectF area = canvas.adjusted(-10, -10, 10, 10);
    // Renders afresh on every call, so the same lambda can be used before and after the highlight
    // is set.
    const auto pixelInside = [&] {
        QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        context.drawIntoImage(image, area);
        // The area has a margin of 10, so 12 in from the left and from the bottom is 2 points
        // inside the body.
        return QColor(image.pixel(12, int(area.height()) - 12));
    };
    EXPECT_EQ(pixelInside(), QColor(Qt::white));
    // Only the highlight is set, without a change to the branch or a call to settle(), so the tint
    // has to come from drawing alone.
    context.setHighlights(KPSelection::selectionWithNode(child));
    EXPECT_TRUE(topic()->isHighlighted());
    EXPECT_NE(pixelInside(), QColor(Qt::white));
}

// Imported maps give rounded frames a corner of half the topic's height, an
// expression over the measured title; the topic's and its task table's
// measures answer style lookups.
TEST_F(TopicContentTest, StyleExpressionsReadTheMeasuredTopic)
{
    child->setShowInfoForProperty(true, QStringLiteral("priority"));
    child->setPriority(800);
    // The property holds the expression as text, and its type marks it to be evaluated when read.
    // It mixes the measured title height with the topic's gaps.
    const PMProperty corner(
        PMReference::referenceByName(QStringLiteral("branchshape.border.cornerwidth")),
        QStringLiteral("branchtext.height/2+(branch.topgap+branch.bottomgap)/2"),
        PMPropertyTypeEval);
    child->propertyStorage()->updateProperty(corner);
    // The expression needs a measured title, so the layout has to run before the corner is read.
    settle();
    KPBranchCell *cell = topic();
    const double title = cell->titleCell()->bounds().height();
    ASSERT_GT(title, 0);
    const auto style = context.styleForBranch(child);
    // Half the title plus half of both gaps: a title of 20 with gaps of 6 and 6 would give 10 + 6
    // = 16.
    EXPECT_FLOAT_EQ(style->branchshapeBorderStyle()->borderCornerWidth(),
        title / 2 + (style->branchTopGap() + style->branchBottomGap()) / 2);

    KPInfoCell *info = cell->taskInfoCell();
    // Pairs each key with the frame it must report. "branchshape" stands for the box alone,
    // "branch" for the whole cell including the table, and "info" for the table within the topic.
    const struct
    {
        const char *key;
        double measured;
    } cases[] = {
        { "branchshape.height", cell->boxFrame().height() },
        { "branchtext.height", title },
        { "branch.height", cell->bounds().height() },
        { "branch.width", cell->bounds().width() },
        { "info.height", info->bounds().height() },
        { "info.width", info->bounds().width() },
        { "info.xpos", info->frame().x() },
        { "info.ypos", info->frame().y() },
    };
    for (const auto &c : cases) {
        const auto found
            = context.lookupProperty(PMReference::referenceByName(QLatin1String(c.key)), child);
        // Checks both that an answer came back and that it holds a value, since the next line
        // reads it without a further test.
        ASSERT_TRUE(found && found->hasValue()) << c.key;
        EXPECT_DOUBLE_EQ(found->value().toDouble(), c.measured) << c.key;
    }
}

// The inspector's text background colour highlights the title and its
// number, a point wider than the number on either side.
TEST_F(TopicContentTest, ATitlesBackgroundShowsBehindItsTextAndNumber)
{
    context.documentStyle().setDocumentBranchNumbering(1);
    const QColor red(220, 0, 0);
    // Set on the child's style alone, so the root's title can serve as the counterexample at the
    // end.
    context.styleForBranch(child)->setBranchTextBackgroundColor(red);
    settle();
    KPTextCell *title = topic()->titleCell();
    KPNumberingCell *number = topic()->numberingCell();
    ASSERT_TRUE(number && !number->number().isEmpty());
    const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
    const QImage image = renderArea(context, area);
    // Loose limits, because the pixel may be blended with its surroundings; white fails on green
    // and black on red.
    const auto isRed = [](const QColor &seen) { return seen.red() > 150 && seen.green() < 80; };
    // y-up: a line's top is its bounds' bottom(); above the glyphs there.
    const QRectF line = title->bounds();
    EXPECT_TRUE(isRed(pixelAt(image, area, title, QPointF(line.center().x(), line.bottom() - 1))));
    const QRectF digits = number->bounds();
    // Half a point left of the number's own bounds, which is inside the extra point of background
    // but outside the digits.
    EXPECT_TRUE(
        isRed(pixelAt(image, area, number, QPointF(digits.left() - 0.5, digits.center().y()))));
    // A title without one keeps the topic's own fill.
    KPTextCell *centre = context.branchCellForNode(root)->titleCell();
    const QRectF rootLine = centre->bounds();
    EXPECT_FALSE(
        isRed(pixelAt(image, area, centre, QPointF(rootLine.center().x(), rootLine.bottom() - 1))));
}

} // namespace

namespace {

// A topic's number keeps the box it is given, hides while its text is
// hidden, and answers the knobs through its branch's floating style.
TEST_F(TopicContentTest, TheNumberTakesABoxHidesAndResizesLikeATitle)
{
    context.documentStyle().setDocumentBranchNumbering(1);
    settle();
    KPNumberingCell *number = topic()->numberingCell();
    ASSERT_TRUE(number && !number->number().isEmpty());
    // The box before anyone has set one.
    EXPECT_EQ(number->cellBoxSize(), QSizeF(200, 1000));
    number->setBoxSize(QSizeF(60.2, 30.5));
    // A box is rounded up to whole points in both directions, so that it is not smaller than what
    // was asked for.
    EXPECT_EQ(number->cellBoxSize(), QSizeF(61, 31));

    const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
    // Counts dark pixels inside the number's bounds. Rows are found by measuring down from the
    // area's high edge: with that edge at 100 and digits from 40 to 50, rows 50 to 59 are read.
    const auto inkOf = [&] {
        const QImage image = renderArea(context, area);
        const QRectF digits = number->transLocalToCanvas().mapRect(number->bounds());
        int ink = 0;
        for (int y = int(area.bottom() - digits.bottom()); y < int(area.bottom() - digits.top()); ++y)
            for (int x = int(digits.left() - area.left()); x < int(digits.right() - area.left()); ++x)
                ink += image.pixelColor(x, y).lightness() < 100;
        return ink;
    };
    // There has to be ink to begin with, or finding none after hiding the text would prove
    // nothing.
    EXPECT_GT(inkOf(), 0);
    number->setDrawsText(false);
    EXPECT_FALSE(number->drawsText());
    EXPECT_EQ(inkOf(), 0);
    number->setDrawsText(true);
    EXPECT_GT(inkOf(), 0);

    // Resizing writes to this style rather than to the cell, so the results are read from here.
    const auto style = number->floatingStyle();
    style->setFloatingTargetOffset(QPointF(10, 20));
    const QRectF frame = number->frame();
    // The high edges move: only the width follows, never below 30.
    number->resizing_setFrame(QRectF(frame.topLeft(), QSizeF(12, 40)), 1, 1);
    EXPECT_EQ(style->commentTextWidth(), 30);
    EXPECT_EQ(style->floatingTargetOffset(), QPointF(10, 20));
    // The low edges move: the offset moves with them.
    number->resizing_setFrame(frame.adjusted(-40, -7, 0, 0), -1, -1);
    EXPECT_EQ(style->commentTextWidth(), float(frame.width() + 40));
    // The low corner moved by -40 and -7, so the offset goes from (10, 20) to (-30, 13).
    EXPECT_EQ(style->floatingTargetOffset(), QPointF(-30, 13));
    const QVariantMap state = number->resizing_state();
    EXPECT_EQ(state.value(QStringLiteral("targetOffset")).toPointF(), QPointF(-30, 13));
    // Putting a state back restores offset and width together, without going through a frame.
    number->resizing_setState({ { QStringLiteral("targetOffset"), QPointF(1, 2) },
        { QStringLiteral("textWidth"), 80.0f } });
    EXPECT_EQ(style->floatingTargetOffset(), QPointF(1, 2));
    EXPECT_EQ(style->commentTextWidth(), 80);
}

} // namespace

namespace {

// A title's text style may underline it or strike it through: a row of ink
// then runs under the glyphs or through their middle, as wide as the text.
TEST_F(TopicContentTest, TitlesAreUnderlinedAndStruckThroughAsTheirStyleSays)
{
    // These letters have no long horizontal strokes, and the space breaks any row, so a long run
    // of ink can only come from a drawn line.
    child->setTitle(QStringLiteral("mmmm nnnn"));
    const auto style = context.styleForBranch(child);
    // The longest run of ink in one row, and the row it lies in, counted
    // from the title's top; and the title's height.
    const auto longestRow = [&] {
        settle();
        KPTextCell *title = topic()->titleCell();
        const QRectF area = title->transLocalToCanvas().mapRect(title->bounds()).toAlignedRect();
        const QImage image = renderArea(context, area);
        // A row of -1 means that no ink was found at all.
        std::pair<int, int> best { 0, -1 };
        for (int y = 0; y < image.height(); ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                // One light pixel ends the run, so this measures an unbroken line rather than the
                // total ink in a row.
                run = image.pixelColor(x, y).lightness() < 100 ? run + 1 : 0;
                // A run of equal length does not replace the best one, so the topmost of several
                // equal rows is reported.
                if (run > best.first)
                    best = { run, y };
            }
        }
        return std::tuple(best.first, best.second, image.height(), title->cellTextSize().width());
    };
    const auto [plainRun, plainRow, plainHeight, width] = longestRow();
    EXPECT_LT(plainRun, width / 3) << "glyphs alone make no long row";
    style->setBoolForAttribute(true, QStringLiteral("branchtext.font.underline"));
    const auto [underRun, underRow, height, underWidth] = longestRow();
    EXPECT_GT(underRun, underWidth * 0.8);
    EXPECT_GT(underRow, height * 0.6) << "under the glyphs";
    // Switched off again before the strike is set, or the underline could still be the longest
    // row.
    style->setBoolForAttribute(false, QStringLiteral("branchtext.font.underline"));
    style->setBoolForAttribute(true, QStringLiteral("branchtext.font.strike"));
    const auto [strikeRun, strikeRow, strikeHeight, strikeWidth] = longestRow();
    EXPECT_GT(strikeRun, strikeWidth * 0.8);
    // Rows count from the top of the image, so the smaller number is the higher line.
    EXPECT_LT(strikeRow, underRow);
    EXPECT_GT(strikeRow, strikeHeight * 0.25) << "through the glyphs";
}

} // namespace
