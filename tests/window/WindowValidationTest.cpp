/*
 * Checks the rules that decide whether a window command is enabled, hidden, checked or retitled,
 * without opening a window. RuleTable runs many small cases: each starts from the state of a map
 * with one selected topic, changes what matters to it and compares the verdict of validate.
 * ItemsByTheirObjects passes whole items as well, for answers that depend on a tag, a represented
 * object or an image the item already has. Nothing is shared between the cases, so rows can be
 * added or moved freely.
 */
#include "window/KPWindowValidation.h"

#include <gtest/gtest.h>

using namespace KPWindowValidation;

namespace {

// One row of the rule table: a command, the state it is asked in and the verdict expected. The
// members are filled by position, so a new one belongs at the end, with a default, or the existing
// rows shift.
struct Case
{
    // Printed when a check fails, as the loop gives no other hint of the row.
    const char *name;
    const char *action;
    // Tells apart items that share an action: "paste" with 0 is the plain one, with 1 the one for
    // references.
    qint32 tag;
    // Edits a state made anew for the row, so it names just the differences from mapWithTopic().
    std::function<void(State &)> given;
    bool enabled;
    // From here on an empty optional means "not compared", which is not the same as false: a row
    // giving false demands that the item is visible. Rows write {} to skip one on the way to a
    // later member, as those that check a title do.
    std::optional<bool> hidden = std::nullopt;
    std::optional<CheckState> checked = std::nullopt;
    std::optional<QString> title = std::nullopt;
};

// A window on a map with one topic selected below the central one; it
// answers every command and the profile offers every feature.
State mapWithTopic()
{
    // The flags and counts describe one selection and have to agree: one node, which is a branch.
    // A row that changes the selection must change all the fields its rule may read.
    State s;
    s.selectionEmpty = false;
    s.nodeCount = 1;
    s.hasBranches = true;
    s.branchCount = 1;
    s.hasSelectedBranch = true;
    // A parent and level 1 together place the topic right below the central one. The row for the
    // central topic has to reverse both.
    s.branch.hasParentBranch = true;
    s.branch.level = 1;
    s.rootBranchCount = 1;
    // Accepts every tag, so the inspector rows get their answers from the other fields they set.
    s.validInspector = [](qint32) { return true; };
    return s;
}

// Turns the state into that of the print view: layout 1000 with nothing selected. The fields of
// the branch itself keep their values from mapWithTopic(), but no selection points to them any
// more.
void printView(State &s)
{
    s.layout = 1000;
    s.selectionEmpty = true;
    s.nodeCount = 0;
    s.hasBranches = s.hasSelectedBranch = false;
}

// Turns off one feature and leaves the others on. Both filter commands depend on it, and their
// rows expect hidden together with enabled.
const auto noFilterFeature = [](State &s) {
    s.featureEnabled = [](const QString &feature) { return feature != QLatin1String("Filter"); };
};

TEST(WindowValidation, RuleTable)
{
    // The chart has no scaling scroll view: it zooms its time scale.
    const auto gantt = [](State &s) {
        // The row "zoom before the chart is served" sets this layout and the missing scaling too,
        // but not ganttCommands, and expects a disabled item. That flag alone makes the difference
        // between the two.
        s.layout = 200;
        s.scalable = false;
        s.ganttCommands = true;
    };
    // For rows that ask about the plain map with its one topic.
    const auto nothing = [](State &) {};
    // The columns are name, action, tag, state, enabled, hidden, checked and title. For example,
    // "topic focus applied" sets hasFocusedBranch and expects enabled, not hidden and On, and
    // leaves the title unchecked.
    const std::vector<Case> cases {
        // The print view changes nothing of the document.
        { "copy in the print view", "copy", 0, printView, false },
        { "print view item in it", "togglePrintView", 0, printView, true, {}, {},
            QStringLiteral("Hide Print View") },
        { "print view item outside", "togglePrintView", 0, nothing, true, {}, {},
            QStringLiteral("Show Print View") },
        { "custom style in the print view", "createCustomStyle", 0, printView, false },
        { "add topic in the print view", "addBranch", 0, printView, false, {}, {},
            QStringLiteral("Topic") },
        // A feature turned off hides its items and leaves the default answer.
        { "topic focus without the feature", "toggleFilter", 0, noFilterFeature, true, true },
        { "power filter without the feature", "togglePowerFilter", 0, noFilterFeature, true, true },
        { "topic focus with the feature", "toggleFilter", 0, nothing, true, false, Off },
        { "topic focus applied", "toggleFilter", 0, [](State &s) { s.hasFocusedBranch = true; },
            true, false, On },
        { "level's first item of tag -1", "changeLevel", -1, nothing, true, false },
        // Paste: tag 1 needs copied references; plain paste one branch or the document.
        { "paste references without any", "paste", 1,
            [](State &s) { s.pasteboardHasSelection = true; }, false },
        { "paste references", "paste", 1,
            [](State &s) { s.pasteboardHasSelection = s.localPasteboardHasReference = true; },
            true },
        { "paste onto a topic", "paste", 0, [](State &s) { s.pasteboardHasContent = true; }, true },
        { "paste onto two topics", "paste", 0,
            [](State &s) {
                // The clipboard has content here as in the row before, which is enabled, so the
                // second node is what refuses the paste.
                s.pasteboardHasContent = true;
                s.nodeCount = 2;
            },
            false },
        { "paste onto a picture", "paste", 0,
            [](State &s) {
                // One node is still selected, since nodeCount stays 1. The paste is refused
                // because that node is not a branch, not because of the count.
                s.pasteboardHasContent = true;
                s.hasBranches = s.hasSelectedBranch = false;
            },
            false },
        { "paste with an empty clipboard", "paste", 0, nothing, false },
        // Collapsing: below the central topic, with sub-topics, not while typing.
        { "collapse an expanded topic", "toggleCollapser", 2,
            [](State &s) { s.branch.hasSubbranches = true; }, true },
        { "expand an expanded topic", "toggleCollapser", 1,
            [](State &s) { s.branch.hasSubbranches = true; }, false },
        { "expand a collapsed topic", "toggleCollapser", 0,
            [](State &s) { s.branch.hasSubbranches = s.branch.collapsed = true; }, true },
        { "collapse the central topic", "toggleCollapser", 2,
            [](State &s) {
                // The sub-topics are there so that a missing child cannot be the reason for the
                // refusal; what is left is the topic's place at level 0 without a parent.
                s.branch.hasSubbranches = true;
                s.branch.level = 0;
                s.branch.hasParentBranch = false;
            },
            false },
        { "collapse while typing a title", "toggleCollapser", 2,
            [](State &s) { s.branch.hasSubbranches = s.titleEditing = true; }, false },
        { "collapse a leaf", "toggleCollapser", 2, nothing, false },
        // Turning and mirroring need a picture to work on.
        { "rotate a topic without a picture", "pictureRotateRight", 0, nothing, false },
        { "flip with nothing selected", "pictureFlip", 0,
            [](State &s) {
                // All four fields are cleared together, since a state with no selection but a
                // count of 1 would contradict itself.
                s.selectionEmpty = true;
                s.nodeCount = 0;
                s.hasBranches = s.hasSelectedBranch = false;
            },
            false },
        { "rotate a selected picture", "pictureRotateLeft", 0,
            [](State &s) { s.hasPictures = true; }, true },
        // The View menu's Inspector item stands for the sidebar, whichever pane.
        { "sidebar showing the format pane", "toggleInspector", -1,
            [](State &s) {
                // Comparing the tag with the active type would get both sidebar rows the wrong way
                // round: -1 against 2 must give On here, and -1 against -1 must give Off below.
                s.hasDocument = true;
                s.activeInspectorType = 2;
            },
            true, false, On },
        { "sidebar closed", "toggleInspector", -1,
            [](State &s) {
                s.hasDocument = true;
                s.activeInspectorType = -1;
            },
            true, false, Off },
        // The Gantt chart scales itself once a responder serves it.
        { "zoom the Gantt chart", "zoomIn", 0, gantt, true },
        { "fit the Gantt chart", "fitToScreen", 0, gantt, true },
        { "zoom before the chart is served", "zoomIn", 0,
            [](State &s) {
                s.layout = 200;
                s.scalable = false;
            },
            false },
        // Titles that follow the layout.
        { "add task", "addBranch", 0, gantt, true, {}, {}, QStringLiteral("Task") },
        { "add root summary task", "addBranch", 1, gantt, true, {}, {},
            QStringLiteral("Root Summary Task") },
        { "new mind map", "addBranch", 1, nothing, true, {}, {}, QStringLiteral("New Mind Map") },
        { "add summary task", "addPrebranch", 0, gantt, true, {}, {},
            QStringLiteral("Summary-Task") },
        { "add sub-task", "addSubbranch", 0, gantt, true, {}, {}, QStringLiteral("Sub-Task") },
        { "pre-topic of the focused topic", "addPrebranch", 0,
            [](State &s) { s.branch.isFocused = true; }, false, {}, {},
            QStringLiteral("Pre-Topic") },
        { "pack", "togglePack", 0, nothing, true, {}, {}, QStringLiteral("Pack...") },
        { "unpack", "togglePack", 0, [](State &s) { s.packed = true; }, true, {}, {},
            QStringLiteral("Unpack...") },
        // Topic pictures: kanban yes; outline, Gantt, timeline, year wheel no.
        { "topic picture on a kanban", "addPicture", 1, [](State &s) { s.layout = 400; }, true },
        { "topic picture on the outline", "addPicture", 1, [](State &s) { s.layout = 100; },
            false },
        { "topic picture on the timeline", "addPicture", 1, [](State &s) { s.layout = 4; }, false },
        { "topic picture on a year wheel", "addPicture", 1, [](State &s) { s.layout = 500; },
            false },
        { "floating picture on a kanban", "addPicture", 0, [](State &s) { s.layout = 400; },
            false },
        { "topic picture without a topic", "addPicture", 1,
            [](State &s) { s.hasSelectedBranch = false; }, false },
        // Layouts: hidden when the profile lacks them; a submenu is checked
        // for its whole type.
        { "a layout the profile lacks", "switchToView", 4,
            [](State &s) { s.layoutAvailable = [](qint32 tag) { return tag != 4; }; }, true, true,
            Off },
        { "the map submenu on top-down", "switchToView", 0, [](State &s) { s.layout = 1; }, true,
            false, Off },
        // Presentation mode leaves views alone but locks editing.
        { "compact map presenting", "toggleCompactMap", 0, [](State &s) { s.presentation = true; },
            false, {}, Off },
        { "compact map on the outline", "toggleCompactMap", 0, [](State &s) { s.layout = 100; },
            false },
        { "zoom in the print view", "zoomIn", 0, printView, false },
        { "actual size in the print view", "actualSize", 0, printView, true },
        // Floating objects and detaching.
        { "detach a floating object without target", "detachFloatingNode", 0,
            [](State &s) { s.hasFloatingObjects = true; }, false },
        { "detach the only root topic", "detachBranchAsDocument", 0,
            [](State &s) { s.rootBranchesDetachable = false; }, false },
        { "clear the document's styles", "clearStyles", 0,
            [](State &s) { s.selectionIsDocument = true; }, false },
        { "a command the window lacks", "fooBar", 0,
            [](State &s) { s.responds = [](const QString &) { return false; }; }, false },
        { "resetting inspectors", "resetInspectors", 0, nothing, false },
        { "research pane without the feature", "toggleInspector", 4,
            [](State &s) {
                // Tag 4 is the item this feature governs. As with the filter rows, the item is
                // hidden while enabled stays true.
                s.featureEnabled = [](const QString &f) { return f != QLatin1String("Research"); };
            },
            true, true },
    };
    // The checks are EXPECTs, so one failing row does not keep the rest from running.
    for (const Case &c : cases) {
        State state = mapWithTopic();
        c.given(state);
        const Verdict verdict = validate(QString::fromLatin1(c.action), c.tag, state);
        EXPECT_EQ(verdict.enabled, c.enabled) << c.name;
        // Asks whether the row has an expectation, not whether it is true: an expected false is
        // compared as well.
        if (c.hidden)
            EXPECT_EQ(verdict.hidden, c.hidden) << c.name;
        if (c.checked)
            EXPECT_EQ(verdict.checked, c.checked) << c.name;
        if (c.title)
            EXPECT_EQ(verdict.title, c.title) << c.name;
    }
}

TEST(WindowValidation, ItemsByTheirObjects)
{
    // This one state is carried through all the steps and its changes add up. The layout is
    // switched last, so the earlier checks still run on the map.
    State state = mapWithTopic();
    state.branch.icons = { QStringLiteral("flag"), QStringLiteral("star") };
    // The tag is a zero-based index into the topic's icons: 1 picks "star", and 2 is past the end
    // and gives no image.
    EXPECT_EQ(validate(QStringLiteral("removeIcon"), 1, state).image, QStringLiteral("icon:star"));
    EXPECT_FALSE(validate(QStringLiteral("removeIcon"), 2, state).image);

    Item shape { QStringLiteral("switchRootShape"), 12, {}, false, false, false };
    EXPECT_EQ(validate(shape, state).image, QStringLiteral("toolbar_shape_cloud"));
    shape.tag = 15;
    EXPECT_FALSE(validate(shape, state).image);
    // Tag 15 has no image with or without the flag, so the tag is changed before hasImage is
    // tried.
    shape.tag = 1;
    shape.hasImage = true;
    EXPECT_FALSE(validate(shape, state).image) << "an item with its own image keeps it";

    state.activeFilter = QStringLiteral("F1");
    Item filter { QStringLiteral("togglePowerFilter"), 0, QStringLiteral("F1"), false, false,
        false };
    // The item's represented name is compared with the active filter: "F1" matches, "F2" below
    // does not.
    EXPECT_EQ(validate(filter, state).checked, On);
    filter.represented = QStringLiteral("F2");
    EXPECT_EQ(validate(filter, state).checked, Off);

    // Branch data: the topic's own choice, else the document's.
    state.documentInfoShown = { QStringLiteral("priority") };
    Item data { QStringLiteral("toggleBranchDataProperty"), 0, QStringLiteral("priority"), false,
        false, false };
    EXPECT_EQ(validate(data, state).checked, On);
    // An empty set is a choice too: the topic shows nothing, and that wins over the document's
    // "priority".
    state.branch.infoShown = QSet<QString> {};
    EXPECT_EQ(validate(data, state).checked, Off);

    // The share item goes by its tag.
    state.layout = 1000;
    // The topic is still selected, so an empty selection is not the reason for the refusal.
    EXPECT_FALSE(validate(QStringLiteral("anything"), shareItemTag, state).enabled);
}

} // namespace
