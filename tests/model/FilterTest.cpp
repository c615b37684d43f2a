/*
 * Exercises filter nodes from single conditions up to a document's filter set: which branches they
 * pass, how edits adjust them, how they are written to XML and read back, and what they announce.
 * Matching, editing and XML tests use free-standing filters built with condition() and group().
 * The DocumentFilterTest cases hang filters under a document, where changes reach observers and
 * the undo manager, so they empty the recorder and close the undo step between stages. Operators
 * are plain numbers throughout.
 */
#include "ChangeRecorder.h"
#include "support/FilterBuilding.h"

#include "model/KPCommentNode.h"
#include "model/KPFilterSetNode.h"
#include "platform/Assertion.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "styles/PMDocumentStyle.h"

#include <gtest/gtest.h>

namespace {

using filterbuilding::condition;
using filterbuilding::group;

// The branch belongs to no document; matching works on it all the same.
std::shared_ptr<KPBranchNode> titled(const QString &title)
{
    auto branch = std::make_shared<KPBranchNode>();
    branch->setTitle(title);
    return branch;
}

// Hears the filter messages as "filter <name> <key>" and "set <key>".
class FilterRecorder : public KPNodeObserving::FilterNodeChange,
                       public KPNodeObserving::FilterSetNodeChange
{
public:
    QStringList lines;
    // A filter without a name leaves two spaces in its line, as in "filter  value". The expected
    // lists below rely on that.
    void notifiedOfFilterNodeChange(KPNode *filter, const QString &key) override
    {
        lines << QStringLiteral("filter %1 %2")
                     .arg(static_cast<KPFilterNode *>(filter)->name(), key);
    }
    void notifiedOfFilterSetNodeChange(KPNode *, const QString &key) override
    {
        lines << QStringLiteral("set %1").arg(key);
    }
    // Leaves the list empty, so each call returns just what was heard since the last one.
    QStringList take() { return std::exchange(lines, {}); }
};

} // namespace

TEST(FilterMatching, TextConditionsByOperator)
{
    struct Case
    {
        const char *title;
        const char *value;
        // For texts, 0 asks that the title contains the value, 1 that it begins with it, 2 that it
        // ends with it and 3 that both are equal. Adding 100 asks for the opposite, so 103 means
        // "not equal".
        qint32 op;
        bool matches;
    };
    // Letter case is ignored: "GET REV" is found in "Budget review", and "budget review" counts as
    // equal to it, which is why 3 passes and 103 fails. Containment runs one way: the title
    // "Budget" fails for the longer value "Budget review".
    const Case cases[] = {
        // An empty value tests nothing: the filter is empty and passes all.
        { "Budget review", "", 0, true },
        { "Budget review", "", 100, true },
        { "", "budget", 0, false },
        { "", "budget", 100, true },
        { "Budget review", "GET REV", 0, true },
        { "Budget", "Budget review", 0, false },
        { "Budget review", "BUDGET", 1, true },
        { "Budget review", "review", 1, false },
        { "Budget review", "REVIEW", 2, true },
        { "Budget review", "budget review", 3, true },
        { "Budget review", "budget review", 103, false },
        { "Budget review", "budget", 100, false },
        { "Budget review", "plan", 100, true },
    };
    for (const Case &c : cases) {
        // The check is the same for each row, so the trace is what names the failing one.
        SCOPED_TRACE(testing::Message() << c.title << " / " << c.value << " / " << c.op);
        const auto branch = titled(QString::fromUtf8(c.title));
        const auto filter = condition(
            KPFilterNode::BranchTextType, QString::fromUtf8(c.value), c.op);
        EXPECT_EQ(filter->matchesNode(branch.get()), c.matches);
    }

    // Note texts: a branch without a note has the empty text.
    const auto noted = titled(QStringLiteral("a"));
    noted->setCommentText(QStringLiteral("call the printer"));
    const auto plain = titled(QStringLiteral("b"));
    const auto note = condition(KPFilterNode::BranchCommentType, QStringLiteral("printer"), 0);
    EXPECT_TRUE(note->matchesNode(noted.get()));
    EXPECT_FALSE(note->matchesNode(plain.get()));
    // The same condition turned round: the empty text does not contain "printer", so the branch
    // without a note now passes.
    note->setOp(100);
    EXPECT_TRUE(note->matchesNode(plain.get()));
    // Only branches pass a condition.
    EXPECT_FALSE(note->matchesNode(nullptr));
}

TEST(FilterMatching, IconConditions)
{
    // The order of the two icons counts in the cases below: "flag" first, then "star".
    const auto flagged = titled(QStringLiteral("a"));
    flagged->appendIcon(QStringLiteral("flag"));
    flagged->appendIcon(QStringLiteral("star"));
    const auto bare = titled(QStringLiteral("b"));
    struct Case
    {
        QStringList names;
        qint32 op;
        bool flaggedMatches;
    };
    // Operator 0 asks that the branch has each of the named icons, in whatever order, so "star"
    // with "sun" fails. Operator 3 compares the lists as they stand: "flag", "star" is equal to
    // the branch's list, while "star", "flag" is not, and so passes under 103. Under 1, "star"
    // fails although the branch has it, in second place.
    const Case cases[] = {
        { { "star" }, 0, true },
        { { "star", "flag" }, 0, true },
        { { "star", "sun" }, 0, false },
        { { "star" }, 100, false },
        { { "flag", "star" }, 3, true },
        { { "star", "flag" }, 3, false },
        { { "star", "flag" }, 103, true },
        { { "star" }, 1, false },
        { { "star" }, 101, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.names.join(',').toStdString() << " / " << c.op);
        const auto filter = condition(KPFilterNode::BranchIconsType, c.names, c.op);
        EXPECT_EQ(filter->matchesNode(flagged.get()), c.flaggedMatches);
        // A branch without icons fails every icon condition, negated ones too.
        EXPECT_FALSE(filter->matchesNode(bare.get()));
    }
    // No icon names: every branch passes.
    const auto names = condition(KPFilterNode::BranchIconsType, QStringList { "star" }, 0);
    // This same branch failed each condition above. An emptied name list therefore has to win over
    // the rule that a branch without icons fails.
    names->removeAllIcons();
    EXPECT_TRUE(names->matchesNode(bare.get()));
}

TEST(FilterMatching, GroupsCombineByEachSubfiltersFlag)
{
    const auto budget = titled(QStringLiteral("Budget"));
    const auto travel = titled(QStringLiteral("Travel"));
    // The flag belongs to the subfilter and tells how its result joins the result so far: true for
    // "and", false for "or".
    const auto text = [](const char *value, bool logicalAnd = true) {
        return condition(KPFilterNode::BranchTextType, QString::fromUtf8(value), 0, logicalAnd);
    };
    const auto empty = [] { return std::make_shared<KPFilterNode>(); };

    // Empty filters, and a group whose only filter is empty, pass everything.
    EXPECT_TRUE(empty()->matchesNode(budget.get()));
    // A group around one empty filter is itself empty. With two empty filters it no longer counts
    // as empty, yet it still passes the branch.
    EXPECT_TRUE(group({ empty() })->isEmpty());
    EXPECT_FALSE(group({ empty(), empty() })->isEmpty());
    EXPECT_TRUE(group({ empty(), empty() })->matchesNode(budget.get()));

    // An empty filter at position 0 leaves the result true for the next.
    EXPECT_TRUE(group({ empty(), text("zzz", false) })->matchesNode(budget.get()));
    // "zzz" is not in "Budget", so the two groups differ by the flag alone: true or false passes
    // above, true and false fails here.
    EXPECT_FALSE(group({ empty(), text("zzz", true) })->matchesNode(budget.get()));

    // Worked from left to right for "Travel": "budget" gives false, then or "travel" gives true.
    // In the next group both flags are "and", so "Budget" gets true and then false, and fails.
    const auto either = group({ text("budget"), text("travel", false) });
    EXPECT_TRUE(either->matchesNode(budget.get()));
    EXPECT_TRUE(either->matchesNode(travel.get()));
    const auto both = group({ text("budget"), text("travel") });
    EXPECT_FALSE(both->matchesNode(budget.get()));
    // A nested group combines as one filter by its own flag.
    const auto nested = group({ text("budget"), group({ text("tr"), text("el") }, false) });
    // For "Travel", "budget" gives false, but the inner group finds both "tr" and "el" and gives
    // true, which the group's "or" lets through. For "Budget" the inner group gives false, and the
    // true from before it stands.
    EXPECT_TRUE(nested->matchesNode(travel.get()));
    EXPECT_TRUE(nested->matchesNode(budget.get()));
}

TEST(FilterEditing, OperatorsAreLimitedByType)
{
    struct Case
    {
        qint32 type;
        qint32 op;
        qint32 stored;
    };
    // An operator the type lacks is moved to one it has. Mostly that is the nearest: 7 on a text
    // becomes 3, and 109 on an end date becomes 105 with the negation kept. On a start date 2
    // becomes 3, but 0 goes to 4. The group and the unknown type 9 lose the negation as well: 105
    // is stored as 2, and 107 as 7.
    const Case cases[] = {
        { KPFilterNode::StartDateType, 0, 4 },
        { KPFilterNode::StartDateType, 2, 3 },
        { KPFilterNode::EndDateType, 104, 104 },
        { KPFilterNode::EndDateType, 109, 105 },
        { KPFilterNode::BranchTextType, 2, 2 },
        { KPFilterNode::BranchTextType, 7, 3 },
        { KPFilterNode::BranchIconsType, 105, 103 },
        { KPFilterNode::AggregateType, 105, 2 },
        { 9, 107, 7 },
    };
    for (const Case &c : cases) {
        auto filter = std::make_shared<KPFilterNode>();
        // The type goes first, because what setOp stores depends on it.
        filter->setType(c.type);
        filter->setOp(c.op);
        EXPECT_EQ(filter->op(), c.stored) << c.type << " / " << c.op;
    }
}

TEST(FilterEditing, EveryOperatorTheEditorSetsKeepsItsCondition)
{
    // Each operator must come back from its condition unchanged, so no two of them may share a
    // condition.
    for (qint32 op : { 0, 1, 2, 3, 100, 101, 102, 103, 4, 5, 104, 105 })
        EXPECT_EQ(KPFilterNode::opFromCondition(KPFilterNode::conditionFromOp(op)), op) << op;
    // Conditions that no operator is written as read as "contains".
    for (qint32 condition : { 3, 5, 6, 99, -1 })
        EXPECT_EQ(KPFilterNode::opFromCondition(condition), 0) << condition;
    // The two numberings do not run side by side: 2 becomes 9 while 103 becomes 1. A condition
    // must therefore go through opFromCondition before it is used as an operator.
    EXPECT_EQ(KPFilterNode::conditionFromOp(2), 9);
    EXPECT_EQ(KPFilterNode::conditionFromOp(103), 1);
}

TEST(FilterEditing, ChangingTheTypeConvertsTheValue)
{
    auto filter = condition(KPFilterNode::BranchTextType, QStringLiteral("2024-05-06"), 0);
    // The text reads as a date, so the value is carried over as one. Operator 0 does not exist for
    // dates and becomes 4 in the same call.
    filter->setType(KPFilterNode::StartDateType);
    ASSERT_TRUE(std::holds_alternative<QNDateTime>(filter->value()));
    EXPECT_EQ(std::get<QNDateTime>(filter->value()).year(), 2024);
    EXPECT_EQ(filter->op(), 4);

    auto words = condition(KPFilterNode::BranchTextType, QString(), 0);
    // Empty text gives no date, so the filter is left without a value rather than with a made-up
    // one.
    words->setType(KPFilterNode::EndDateType);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(words->value()));

    auto icons = condition(KPFilterNode::BranchIconsType, QStringList { "flag" }, 0);
    // Icon names have no meaning for a group: they are dropped, and the group starts out empty.
    icons->setType(KPFilterNode::AggregateType);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(icons->value()));
    EXPECT_TRUE(icons->isEmpty());

    // Group and icon operations on another type are the caller's error.
    EXPECT_THROW(words->addFilter(std::make_shared<KPFilterNode>()),
        platform::InternalInconsistency);
    // The filter has been an end date since its type was changed above, so it is neither a group
    // nor an icon condition.
    EXPECT_THROW(words->addIconName(QStringLiteral("flag")), platform::InternalInconsistency);
}

TEST(FilterXML, ConditionsAndGroupsReadBackAsWritten)
{
    // The inner group differs from the defaults where it can: it joins by "or", and so does its
    // second condition, which also has a negated operator and two icon names in a fixed order.
    auto inner = group({ condition(KPFilterNode::BranchTextType, QStringLiteral("a"), 1),
                           condition(KPFilterNode::BranchIconsType,
                               QStringList { "flag", "star" }, 103, false) },
        false);
    // The empty filter in the middle must be written too, or the inner group would read back at
    // index 1 instead of 2.
    auto outer = group({ condition(KPFilterNode::BranchCommentType, QStringLiteral("b"), 102),
        std::make_shared<KPFilterNode>(), inner });
    outer->setName(QStringLiteral("Mine"));
    // A name cleared on purpose must come back empty. The first condition, whose name this test
    // leaves alone, reads back as "unnamed", so the two cases are told apart in the XML.
    inner->setName(QString());

    const auto element = outer->XMLElement();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->name(), QStringLiteral("filter"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("OId")), outer->uniqueId());
    // The tag makes a bare node for the init call to fill. That call returns false when it does
    // not accept the element, so its result has to be checked before the node is used.
    auto read = std::make_shared<KPFilterNode>(KPNode::Uninitialised {});
    ASSERT_TRUE(read->initWithParentXMLElement(nullptr, *element, nullptr));

    EXPECT_EQ(read->name(), QStringLiteral("Mine"));
    EXPECT_EQ(read->uniqueId(), outer->uniqueId());
    const auto filters = read->filters();
    // Stops the test on a wrong count, since the indexes below would run past the end of the list.
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters[0]->type(), KPFilterNode::BranchCommentType);
    EXPECT_EQ(filters[0]->op(), 102);
    EXPECT_EQ(filters[0]->name(), QStringLiteral("unnamed"));
    EXPECT_TRUE(filters[1]->isEmpty());
    const auto nested = filters[2];
    EXPECT_EQ(nested->name(), QString());
    EXPECT_FALSE(nested->logicalAnd());
    ASSERT_EQ(nested->filters().size(), 2);
    EXPECT_EQ(nested->filters()[0]->op(), 1);
    EXPECT_EQ(nested->filters()[1]->iconNames(), (QStringList { "flag", "star" }));
    EXPECT_EQ(nested->filters()[1]->op(), 103);
    EXPECT_FALSE(nested->filters()[1]->logicalAnd());
    // Writing the read filter again must give the same text, which also catches losses that the
    // single checks above do not look for.
    EXPECT_EQ(read->XMLElement()->XMLString(), element->XMLString());

    // Other element names yield nothing, without an error.
    auto other = std::make_shared<KPFilterNode>(KPNode::Uninitialised {});
    EXPECT_FALSE(other->initWithParentXMLElement(
        nullptr, *platform::XMLElement::create(QStringLiteral("sizefilter")), nullptr));
}

TEST(FilterXML, PowerFilterDocuments)
{
    auto filter = group({ condition(KPFilterNode::BranchTextType, QStringLiteral("x"), 0) });
    filter->setName(QStringLiteral("Exported"));
    const auto document = filter->filterPowerDocument();
    ASSERT_TRUE(document);
    const auto root = document->rootElement();
    EXPECT_EQ(root->name(), QStringLiteral("PowerFilter"));
    EXPECT_EQ(root->firstElementForName(QStringLiteral("filter"))
                  ->attributeValue(QStringLiteral("Owner.ref")),
        QStringLiteral("{4FAFB474-61F0-487D-A405-C1724D30EF24}"));
    // Goes through bytes and back, so the reader works on parsed text and not on the tree just
    // built.
    const auto parsed = platform::XMLDocument::fromData(document->XMLData());
    const auto read = KPFilterNode::filterWithPowerFilterDocument(*parsed);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name(), QStringLiteral("Exported"));
    EXPECT_EQ(read->filters().size(), 1);

    // Two ways to be wrong: a filter under another root element, and the right root without a
    // filter element in it.
    for (const char *xml : { "<Other><filter Name=\"a\"/></Other>",
             "<PowerFilter><stringfilter/></PowerFilter>" }) {
        const auto wrong = platform::XMLDocument::fromData(QByteArray(xml));
        EXPECT_FALSE(KPFilterNode::filterWithPowerFilterDocument(*wrong)) << xml;
    }
}

class DocumentFilterTest : public RecordedDocumentTest
{
protected:
    FilterRecorder filters;
    void SetUp() override
    {
        // The base setup comes first; the second listener then joins the document it has prepared.
        RecordedDocumentTest::SetUp();
        document->addToObservers(&filters);
    }
};

TEST_F(DocumentFilterTest, TheSetAnnouncesTopLevelChangesAndFiltersEveryChange)
{
    auto set = document->filterSet();
    ASSERT_TRUE(set);
    // The set is a child of the document, and asking again returns the same one rather than a new
    // set.
    EXPECT_EQ(set->parentNode(), document.get());
    EXPECT_EQ(document->filterSet(), set);

    auto top = std::make_shared<KPFilterNode>();
    set->addFilter(top);
    EXPECT_EQ(top->documentNode(), document.get());
    // One addition is heard twice: from the set's unnamed root group, which took the filter in,
    // and then from the set itself.
    EXPECT_EQ(filters.take(), (QStringList { "filter  filters", "set filters" }));

    // A group without a name takes its first condition's description; the
    // set's root group passes every change on as "value".
    auto words = condition(KPFilterNode::BranchTextType, QStringLiteral("budget"), 0);
    top->addFilter(words);
    filters.take();
    words->setValue(QStringLiteral("travel"));
    // One new value makes five messages. The group announces its new name "travel" before it
    // passes the value on, and a line from the unnamed root follows each of the two. No "set" line
    // appears, because the set's own list of filters has not changed.
    EXPECT_EQ(filters.take(),
        (QStringList { "filter  value", "filter travel name", "filter  value",
            "filter travel value", "filter  value" }));
    EXPECT_EQ(top->name(), QStringLiteral("travel"));

    // Removing an icon that is not there still records and announces.
    auto icons = condition(KPFilterNode::BranchIconsType, QStringList { "flag" }, 0);
    top->addFilter(icons);
    // Closes the step of the addition, so that the removal below gets one of its own.
    closeStep();
    filters.take();
    icons->removeIconName(QStringLiteral("star"));
    EXPECT_EQ(filters.take().first(), QStringLiteral("filter  value"));
    closeStep();
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Filter"));

    // Undo takes a removed filter back with its parent.
    set->removeFilter(top);
    // Leaving the set takes the whole subtree out of the document: the condition loses it too,
    // although it stays in its group.
    EXPECT_EQ(top->documentNode(), nullptr);
    EXPECT_EQ(words->documentNode(), nullptr);
    closeStep();
    undo.undo();
    // The list compares pointers, so the very same filter must return, not a copy. Its condition
    // is back in the document with it.
    EXPECT_EQ(set->filters(), (KPFilterNode::FilterList { top }));
    EXPECT_EQ(words->documentNode(), document.get());
}

TEST_F(DocumentFilterTest, UndoingATypeChangeGivesBackTypeOperatorAndValue)
{
    auto top = group({ condition(KPFilterNode::BranchTextType, QStringLiteral("2024-05-06"), 102) });
    document->filterSet()->addFilter(top);
    auto words = top->filters().first();
    // Without this, the undo below would take back the insertion together with the type change.
    closeStep();
    words->setType(KPFilterNode::EndDateType);
    closeStep();
    // 2 is below the range for dates and moves up to 3; the negation is kept, so 102 becomes 103.
    EXPECT_EQ(words->op(), 103);
    // A single undo has to restore three things. The old operator cannot be worked out from 103,
    // so it must have been recorded along with the type and the value.
    undo.undo();
    EXPECT_EQ(words->type(), KPFilterNode::BranchTextType);
    EXPECT_EQ(words->op(), 102);
    EXPECT_EQ(words->value(), KPFilterNode::Value(QStringLiteral("2024-05-06")));
    undo.redo();
    EXPECT_EQ(words->type(), KPFilterNode::EndDateType);
    EXPECT_TRUE(std::holds_alternative<QNDateTime>(words->value()));

    // The set's stand-alone document names its schema.
    const QByteArray xml = document->filterSet()->XMLDocument()->XMLData();
    EXPECT_TRUE(xml.contains("xsi:noNamespaceSchemaLocation=\"filters.xsd\"")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<Filters.list")) << xml.toStdString();
}

TEST_F(DocumentFilterTest, CurrentFilterFollowsTheDocumentStyle)
{
    auto set = document->filterSet();
    auto top = group({ condition(KPFilterNode::BranchTextType, QStringLiteral("a"), 0) });
    set->addFilter(top);
    auto nested = top->filters().first();
    EXPECT_EQ(set->filterById(top->uniqueId()), top.get());
    // The search covers the set's top level only: a condition inside a group has an id of its own
    // but is not found by it.
    EXPECT_EQ(set->filterById(nested->uniqueId()), nullptr);
    // Adding a filter to the set does not make it the current one.
    EXPECT_EQ(document->currentFilter(), nullptr);
    recorder.take();

    document->setCurrentFilter(top.get());
    EXPECT_EQ(document->currentFilter(), top.get());
    EXPECT_TRUE(document->isCustomFilterActive());
    // The first call also stores into the document style, so other messages may come along and the
    // list is not compared as a whole.
    EXPECT_TRUE(recorder.take().contains(QStringLiteral("document activefilter")));
    // Set again: nothing stored, announced all the same.
    document->setCurrentFilter(top.get());
    EXPECT_EQ(recorder.take(), (QStringList { "document activefilter" }));

    // An id that names no filter of the set: filtering on, but no filter.
    document->documentStyle()->setDocumentFilterID(QStringLiteral("{nothing}"));
    EXPECT_TRUE(document->isFilterActive());
    EXPECT_FALSE(document->isCustomFilterActive());
    EXPECT_EQ(document->currentFilter(), nullptr);

    // No filter turns filtering off, also when the id named none.
    document->setCurrentFilter(nullptr);
    EXPECT_FALSE(document->isFilterActive());
}
