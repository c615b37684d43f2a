/*
 * Pins how a map document finds or makes its style nodes, and how colours, durations and task data
 * read back after being stored. The tests work through thin wrappers, kp_style and kp_branch, that
 * are put around an XML element, so a change made to the element directly shows up in the
 * wrapper's next answer. Lookups take a flag that allows creation; with false, a miss gives null
 * and leaves nothing behind. Order matters within a test, since later expectations build on nodes
 * made earlier.
 */
#include "IntermediateFixture.h"

#include "converter/KPDuration.h"
#include "converter/kp_node.h"
#include "converter/kp_style.h"

#include "core/CLArray.h"
#include "core/XMLDocument.h"

using namespace convertertest;

namespace stylesandtaskstest {

class StylesAndTasks : public IntermediateFixture
{
};

TEST_F(StylesAndTasks, StylePartsByLayout)
{
    addFile("left.styles.xml", "<styles><canvas/></styles>");
    document->preloadStyles();
    // The two layout names differ only in their last letter. "rightleft.style" resolves to the
    // existing left part even though creation is allowed, while "rightleft.styles" below gets a
    // new part of its own.
    XMLDocument *left = document->styleDocumentForLayoutCreatesIfNeeded("rightleft.style", true);
    EXPECT_EQ(left, document->documentAtPath("left.styles.xml"));

    XMLDocument *made = document->styleDocumentForLayoutCreatesIfNeeded("rightleft.styles", true);
    EXPECT_NE(made, left);
    EXPECT_EQ(childNames(made->rootElement()),
        (std::vector<std::string> { "canvas", "rootbranch", "mainbranch", "subbranch", "subsubbranch",
            "subsubsubbranch", "picture", "comment", "connection" }));
    EXPECT_EQ(attribute(made->rootElement(), "xsi:noNamespaceSchemaLocation"), "styles.xsd");
    EXPECT_EQ(document->styleDocumentForLayoutCreatesIfNeeded("topdown.styles", false), nullptr);
    // A layout without a cached part is read where the package holds it, so
    // its styles are found without making a part.
    addFile("timeline1.styles.xml", "<styles><canvas/></styles>");
    EXPECT_EQ(document->styleDocumentForLayoutCreatesIfNeeded("timeline1.styles", false),
        document->documentAtPath("timeline1.styles.xml"));
    EXPECT_EQ(document->styleDocumentForLayoutCreatesIfNeeded("timeline2.styles", false), nullptr);

    XMLElement *a = document->styleNodeForUIDAndLayoutCreatesIfNeeded("{B}", "mindmap.styles", true);
    XMLElement *b = XMLNode::elementWithName("style");
    b->setStringValueForAttributeName("{B}", "ref");
    // Two nodes under one parent now share the ref "{B}", and the lookup by uid alone must give
    // the one added later.
    static_cast<XMLElement *>(a->parent())->addChild(b);
    EXPECT_EQ(document->styleNodeForUID("{B}"), b);
    // An empty uid yields null even with creation allowed, so no style node without a usable ref
    // is made.
    EXPECT_EQ(document->styleNodeForUIDAndLayoutCreatesIfNeeded("", "mindmap.styles", true), nullptr);

    XMLElement *branch = document->addRootBranchWithTitle("B");
    XMLElement *style = document->styleForBranchCreatesIfNeeded(branch, "gantt.styles", true);
    EXPECT_EQ(attribute(style, "ref"), attribute(branch, "uid"));
    EXPECT_EQ(document->styleForBranchCreatesIfNeeded(branch, "gantt.styles", false), style);

    document->setDocumentBaseStyle("Classic", "mindmap.styles");
    EXPECT_EQ(text(document->documentBaseStyle("mindmap.styles")), "Classic");

    // The numbering is kept in the style node whose ref is the document's uid, so the uid is set
    // first. Until a value is stored, the defaults 0 and 1 are returned.
    document->setDocumentUID("{DOC}");
    EXPECT_EQ(document->numbering(), 0);
    EXPECT_EQ(document->numberingStartLevel(), 1);
    document->setNumbering(2);
    EXPECT_EQ(document->numbering(), 2);
    EXPECT_EQ(text(kp_style(document->styleNodeForUIDAndLayout("{DOC}", "document.styles"))
                       .stringValueForStyleAttributeName("document.numbering")),
        "2");
}

TEST_F(StylesAndTasks, ColoursAsFractionsAndHexadecimal)
{
    kp_style style(XMLNode::elementWithName("style"));
    // Hexadecimal puts alpha first, the stored fractions put it last: in "#80FF8000" the leading
    // 80 is 128, and 128/255 = 0.501961 ends up in fourth place. Three digits work as well, and
    // text without "#" is stored unchanged.
    const std::pair<const char *, const char *> stored[] = { { "#FF8000", "1.000000,0.501961,0.000000" },
        { "#80FF8000", "1.000000,0.501961,0.000000,0.501961" }, { "#FFF", "1.000000,1.000000,1.000000" },
        { "red", "red" } };
    for (const auto &[value, expected] : stored) {
        style.setColorValueForStyleAttributeName(value, "fill", "c");
        EXPECT_EQ(text(style.stringValueForStyleAttributeName("fill")), expected) << value;
    }
    style.setColorValueForStyleAttributeName("#FF8000", "fill", "c");
    EXPECT_EQ(text(style.hexColorValueForStyleAttributeName("fill")), "#FF8000");
    style.setColorValueForStyleAttributeName("#80FF8000", "fill", "c");
    EXPECT_EQ(text(style.hexColorValueForStyleAttributeName("fill")), "#80FF8000");
    // 0.498039 * 255 is 126.99995 and comes back as 7E (126), so the fraction is cut off, not
    // rounded.
    style.setStringValueForStyleAttributeName("0.498039,0,0", "fill", nullptr);
    EXPECT_EQ(text(style.hexColorValueForStyleAttributeName("fill")), "#7E0000");
    style.setStringValueForStyleAttributeName("plain", "other", CLString::stringWithString("x"));
    // The second write replaces the value but keeps the first type, hence "again" together with
    // "x".
    style.setStringValueForStyleAttributeName("again", "other", CLString::stringWithString("y"));
    CLString *type = nullptr;
    EXPECT_EQ(text(style.colorValueForStyleAttributeName("other", &type)), "again");
    EXPECT_EQ(text(type), "x");
    EXPECT_EQ(style.hexColorValueForStyleAttributeName("missing"), nullptr);
}

TEST_F(StylesAndTasks, DurationsAsText)
{
    XMLElement *project = XMLNode::elementWithName("projectmanagement");
    XMLElement *bare = XMLNode::elementWithName("projectmanagement");
    project->setStringValueForAttributeName("480", "WorkingTimePerDay");
    struct Case
    {
        const char *duration;
        int format;
        XMLElement *project;
        const char *expected;
    };
    // Without a project a day has 24 hours, so PT36H is 1.5 days; with 480 working minutes PT8H is
    // a whole day. Elapsed units ignore the working time: 8/24 gives 0.33 edays. A null project
    // and one without working times are not interchangeable, as the two P1M cases show.
    const Case cases[] = {
        { "P2D", 7, nullptr, "2 days" }, { "P1D", 7, nullptr, "1 day" }, { "PT36H", 7, nullptr, "1.5 days" },
        { "PT8H", 7, project, "1 day" }, { "PT8H", 8, project, "0.33 edays" }, { "PT100M", 5, nullptr, "1.67 hrs" },
        { "PT10M", 36, nullptr, "10 emins?" }, { "P1M", 11, nullptr, "1 mth" }, { "P1M", 11, bare, "4.5 mths" },
        { "PT50S", 19, nullptr, "50 %" },
    };
    XMLElement *branch = document->addRootBranchWithTitle("T");
    kp_branch wrapper(branch);
    // The branch has no task yet, which gives null rather than an empty text.
    EXPECT_EQ(wrapper.durationString(nullptr), nullptr);
    XMLElement *task = wrapper.task(nullptr, true);
    for (const Case &c : cases) {
        // One task serves every case, so both attributes are overwritten each time.
        task->setStringValueForAttributeName(c.duration, "duration");
        task->setStringValueForAttributeName(CLString::stringWithFormat("%d", c.format), "duration.format");
        EXPECT_EQ(text(wrapper.durationString(c.project)), c.expected) << c.duration << " " << c.format;
    }
    // The plural is chosen before rounding: 1.004 prints as 1 but is not exactly one, so it reads
    // "days".
    EXPECT_EQ(text(_stringForDuration(1.004, 7)), "1 days");
    task->setStringValueForAttributeName("garbage", "duration");
    EXPECT_EQ(wrapper.durationString(nullptr), nullptr);
}

TEST_F(StylesAndTasks, TaskDataOnBranchesAndDocument)
{
    kp_branch branch(document->addRootBranchWithTitle("T"));
    EXPECT_EQ(branch.priority(), 500);
    EXPECT_EQ(branch.percentcomplete(), 0);
    // Without a task the dates are dropped, and setting them does not create one; the same call
    // takes effect once the task exists.
    branch.setTaskDates("Y2024", "Y2025", "0", "0");
    EXPECT_EQ(branch.task(nullptr, false), nullptr);
    branch.task(CLString::stringWithString("{T}"), true);
    branch.setTaskDates("Y2024/1/2", "Y2024/2/3", "2", "2");
    CLString *resolution = nullptr;
    EXPECT_EQ(text(branch.startTaskDate(&resolution)), "Y2024/1/2");
    EXPECT_EQ(text(resolution), "2");
    EXPECT_FALSE(branch.IsManualTask());

    // A bare prefix names nobody and adds nothing. Names are accepted with or without the prefix,
    // so three calls leave two resources.
    branch.addTaskResource("resource:");
    branch.addTaskResource("R1");
    branch.addTaskResource("resource:R2");
    CLArray *names = branch.taskResources();
    ASSERT_EQ(names->count(), 2u);
    EXPECT_EQ(text(static_cast<CLString *>(names->objectAtIndex(0))), "R1");

    XMLElement *first = document->project(nullptr, true);
    // An existing project is returned even when another id is asked for with creation allowed.
    EXPECT_EQ(document->project(CLString::stringWithString("other"), true), first);
    XMLElement *resource = document->taskResource(CLString::stringWithString("r"), true);
    EXPECT_EQ(document->taskResource(CLString::stringWithString("r"), false), resource);
    EXPECT_EQ(document->taskResources()->count(), 1u);
}

} // namespace stylesandtaskstest
