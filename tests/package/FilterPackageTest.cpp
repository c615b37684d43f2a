/*
 * Checks that a document's filters and geological branch dates mean the same after the document is
 * written to a package and read back. The fixture builds four root branches, three dated in May
 * 2024 and one undated. The filter tests compare the pass or fail list of those branches before
 * saving with the list the reopened document gives. reopen() makes the round trip and hands back
 * an owner that destroys the new document. Two tests go below that level: one passes the filter
 * set's XML straight from one document to another, and one plants a raw part in the package by
 * name.
 */
#include "PackageSupport.h"
#include "support/FilterBuilding.h"

#include "dates/QNGeologicalDateTime.h"
#include "model/KPFilterSetNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "scheduling/KPSchedulingSetup.h"

#include <gtest/gtest.h>

using namespace packagetest;

namespace {

using filterbuilding::condition;

QNDateTime day(int year, int month, int dayOfMonth)
{
    return QNDateTime::initWithYears(year, month, dayOfMonth);
}

// Owns a reopened document and destroys it at the end of the scope, also when a failed ASSERT
// leaves the test early. The node is null when the package could not be read, hence the check in
// the destructor.
struct Reopened
{
    std::shared_ptr<KPDocumentNode> node;
    ~Reopened()
    {
        if (node)
            node->destroy();
    }
};

// Saves to zip bytes in memory and reads them into a new document, with one error object serving
// both steps. Failures are recorded with EXPECT, which does not stop the function, so the caller
// has to ASSERT the node before using it.
Reopened reopen(KPDocumentNode &document)
{
    platform::Error error;
    const QByteArray bytes = KPDocumentPackage::zipData(document, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedFailureReason.toStdString();
    Reopened reopened { KPDocumentPackage::initWithZipData(bytes, &error) };
    EXPECT_TRUE(reopened.node) << error.localizedFailureReason.toStdString();
    return reopened;
}

// Three branches whose tasks start on the 1st, 10th and 20th of May.
class FilterPackageTest : public ::testing::Test
{
protected:
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    // Holds the three dated branches; the undated fourth is left out, so index 0 to 2 here is the
    // same branch as in rootBranches().
    QList<std::shared_ptr<KPBranchNode>> branches;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        for (int date : { 1, 10, 20 }) {
            auto branch = std::make_shared<KPBranchNode>();
            branch->setTitle(QStringLiteral("May %1").arg(date));
            document->addRootBranch(branch);
            branch->setBeginDate(day(2024, 5, date));
            branches << branch;
        }
        // The fourth branch gets neither title nor date, so a date condition has nothing to
        // compare there.
        document->addRootBranch(std::make_shared<KPBranchNode>());
    }
    void TearDown() override { document->destroy(); }

    // Which of the document's root branches pass the filter.
    static QList<bool> passing(const KPFilterNode &filter, const KPDocumentNode &in)
    {
        // One entry per root branch in document order. With the fixture's document the list reads
        // May 1, May 10, May 20, undated.
        QList<bool> result;
        for (const auto &branch : in.rootBranches())
            result << filter.matchesNode(branch.get());
        return result;
    }
};

} // namespace

TEST_F(FilterPackageTest, DateConditionsKeepTheirMeaningAfterReopening)
{
    struct Case
    {
        // The value is fixed at 10 May, so the lists show what each code does: 3 passes the same
        // day, 4 later days, 5 earlier days. Adding 100 turns the answer round for the dated
        // branches, as 103 passes May 1 and May 20, but the undated branch fails both ways.
        qint32 op;
        QList<bool> passes;
    };
    // The last branch has no task date and passes no date condition.
    const Case cases[] = {
        { 3, { false, true, false, false } },
        { 4, { false, false, true, false } },
        { 5, { true, false, false, false } },
        { 103, { true, false, true, false } },
        { 104, { true, true, false, false } },
        { 105, { false, true, true, false } },
    };
    auto set = document->filterSet();
    for (const Case &c : cases) {
        auto filter = std::make_shared<KPFilterNode>();
        // The code doubles as the name, which lets the loop after reopening check that the filters
        // kept their order.
        filter->setName(QString::number(c.op));
        filter->addFilter(condition(KPFilterNode::StartDateType, day(2024, 5, 10), c.op));
        set->addFilter(filter);
        // Checked before saving too, so that a failure further down points at the package and not
        // at the matching.
        EXPECT_EQ(passing(*filter, *document), c.passes) << c.op;
    }

    const Reopened again = reopen(*document);
    ASSERT_TRUE(again.node);
    const auto filters = again.node->filterSet()->filters();
    // The loop pairs filters with cases by index, so the counts have to agree before it starts.
    ASSERT_EQ(filters.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(filters[i]->name(), QString::number(c.op));
        // The code sits on the condition inside the filter, not on the filter itself, which is a
        // group with one child.
        EXPECT_EQ(filters[i]->filters().first()->op(), c.op);
        EXPECT_EQ(passing(*filters[i], *again.node), c.passes) << c.op;
    }
}

TEST_F(FilterPackageTest, NestedGroupsKeepAndOrAfterReopening)
{
    // "May 1" OR ("May" AND "2"): May 1 and May 20 pass.
    auto nested = std::make_shared<KPFilterNode>();
    // Code 0 on text looks for the words anywhere in the title and ignores case. Both conditions
    // must hold: with OR inside the group, May 10 would pass on "may" alone.
    nested->addFilter(condition(KPFilterNode::BranchTextType, QStringLiteral("may"), 0));
    nested->addFilter(condition(KPFilterNode::BranchTextType, QStringLiteral("2"), 0));
    // The flag belongs to the nested group as a member of its parent: it joins the group to the
    // condition before it by OR.
    nested->setLogicalAnd(false);
    auto top = std::make_shared<KPFilterNode>();
    top->setName(QStringLiteral("Either"));
    // Code 3 compares the whole title, again ignoring case. "may 1" therefore passes "May 1" but
    // not "May 10", which merely begins with it.
    top->addFilter(condition(KPFilterNode::BranchTextType, QStringLiteral("may 1"), 3));
    top->addFilter(nested);
    document->filterSet()->addFilter(top);
    document->setCurrentFilter(top.get());
    const QList<bool> expected { true, false, true, false };
    ASSERT_EQ(passing(*top, *document), expected);

    const Reopened again = reopen(*document);
    ASSERT_TRUE(again.node);
    KPFilterNode *current = again.node->currentFilter();
    ASSERT_TRUE(current);
    // The reopened document has node objects of its own, so the current filter is recognised by
    // its id and not by its address.
    EXPECT_EQ(current->uniqueId(), top->uniqueId());
    EXPECT_FALSE(current->filters().last()->logicalAnd());
    EXPECT_EQ(passing(*current, *again.node), expected);
}

TEST_F(FilterPackageTest, DatesAreWrittenInTheFormOfTheDocumentsTimeScale)
{
    struct Case
    {
        qint32 timeScale;
        // Each scale gets a date made in its own way. The historic one lies five billion seconds
        // before zero, about 158 years, a count that does not fit in 32 bits.
        QNDateTime date;
    };
    const Case cases[] = {
        { KPDocumentTimeScaleStandard, day(2024, 5, 10) },
        { KPDocumentTimeScaleDaily, QNDateTime::initWithDays(400) },
        { KPDocumentTimeScaleWeekly, QNDateTime::initWithWeeks(12, 3) },
        { KPDocumentTimeScaleHistoric, QNDateTime::dateWithTimeInterval(-5000000000LL) },
        { KPDocumentTimeScaleGeological, QNGeologicalDateTime::initWithYears(-65000000) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timeScale);
        auto writer = std::make_shared<KPDocumentNode>();
        KPDocumentPackage::setTimeScaleType(*writer, c.timeScale);
        writer->filterSet()->addFilter(condition(KPFilterNode::EndDateType, c.date, 3));
        const auto element = writer->filterSet()->XMLElement();

        auto reader = std::make_shared<KPDocumentNode>();
        // The reader needs the writer's scale before it reads, because the written form of the
        // date depends on it.
        KPDocumentPackage::setTimeScaleType(*reader, c.timeScale);
        // The set is created empty and then filled by initWithParentXMLElement, with the reader as
        // parent, so no package is involved.
        auto set = std::make_shared<KPFilterSetNode>(KPNode::Uninitialised {});
        ASSERT_TRUE(set->initWithParentXMLElement(reader.get(), *element, nullptr));
        ASSERT_EQ(set->filters().size(), 1);
        const auto &value = set->filters().first()->value();
        ASSERT_TRUE(std::holds_alternative<QNDateTime>(value));
        EXPECT_EQ(std::get<QNDateTime>(value).baseSeconds(), c.date.baseSeconds());
        writer->destroy();
        reader->destroy();
    }
}

// A branch's geological years before the present come back from the
// package as the years set.
TEST_F(FilterPackageTest, GeologicalBranchDatesSurviveSaving)
{
    KPDocumentPackage::setTimeScaleType(*document, KPDocumentTimeScaleGeological);
    branches[0]->setBeginDate(QNGeologicalDateTime::initWithYears(-65000000));
    branches[0]->setEndDate(QNGeologicalDateTime::initWithYears(-1000));
    branches[1]->setBeginDate(QNGeologicalDateTime::initWithYears(-12));
    branches[1]->setEndDate(QNGeologicalDateTime::initWithYears(5000));
    // Year 0 completes the range: far and near years before zero, one after it, and zero itself,
    // which must not be taken for a missing date.
    branches[2]->setBeginDate(QNGeologicalDateTime::initWithYears(0));
    const Reopened reopened = reopen(*document);
    ASSERT_TRUE(reopened.node);
    const auto &roots = reopened.node->rootBranches();
    // The fixture's undated fourth branch is there as well, so three is a lower bound.
    ASSERT_GE(roots.size(), 3);
    const struct
    {
        std::optional<QNDateTime> read;
        qint64 year;
    } dates[] = { { roots[0]->beginDate(), -65000000 }, { roots[0]->endDate(), -1000 },
        { roots[1]->beginDate(), -12 }, { roots[1]->endDate(), 5000 },
        { roots[2]->beginDate(), 0 } };
    for (const auto &date : dates) {
        // A lost date fails here with the year it should have had, before the optional is
        // dereferenced.
        ASSERT_TRUE(date.read) << date.year;
        EXPECT_EQ(date.read->year(), date.year);
    }
}

TEST_F(FilterPackageTest, TheOldFiltersPartIsReadWhenTheMainPartHasNone)
{
    const QByteArray legacy = "<Filters.list><filter OId=\"{0A}\" Name=\"Old\">"
                              "<FilterExpressions.list><stringfilter PropertyName=\"branchtext.text\" "
                              "Value=\"May 2\" LogicalAnd=\"-1\" Condition=\"8\"/>"
                              "<sizefilter/></FilterExpressions.list></filter></Filters.list>";
    // The old part is planted under its name while the document's own filter set has been left
    // alone.
    KPDocumentPackage::setDataNamed(*document, legacy, QStringLiteral("document.filters.xml"));
    platform::Error error;
    const QByteArray bytes = KPDocumentPackage::zipData(*document, &error);
    Reopened again { KPDocumentPackage::initWithZipData(bytes, &error) };
    ASSERT_TRUE(again.node);
    const auto filters = again.node->filterSet()->filters();
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters.first()->name(), QStringLiteral("Old"));
    // Unknown conditions are left out; "begins with" passes May 20 only.
    ASSERT_EQ(filters.first()->filters().size(), 1);
    EXPECT_EQ(passing(*filters.first(), *again.node), (QList<bool> { false, false, true, false }));

    // Once the set is written to the main part, that is what is read.
    filters.first()->setName(QStringLiteral("New"));
    // Saving the reopened document writes its set to the main part, so the new name must win over
    // the old part's "Old".
    const Reopened third = reopen(*again.node);
    ASSERT_TRUE(third.node);
    EXPECT_EQ(third.node->filterSet()->filters().first()->name(), QStringLiteral("New"));

    // The old part's filters all removed stay removed: the empty set is
    // written, where a document without the old part writes none.
    third.node->filterSet()->removeFilter(third.node->filterSet()->filters().first());
    const Reopened fourth = reopen(*third.node);
    ASSERT_TRUE(fourth.node);
    EXPECT_TRUE(fourth.node->filterSet()->filters().isEmpty());
    auto plain = std::make_shared<KPDocumentNode>();
    ASSERT_TRUE(plain->filterSet()->filters().isEmpty());
    const auto part = KPDocumentPackage::XMLDocument(*plain);
    ASSERT_TRUE(part);
    // The negative side of the rule: with no filters and no old part, the main part must not
    // mention a filter list at all.
    EXPECT_FALSE(part->XMLData().contains("Filters.list"));
    plain->destroy();

    // A damaged old part leaves an empty set.
    auto damaged = std::make_shared<KPDocumentNode>();
    // The text breaks off inside its first tag. The set is asked for straight from this document,
    // without a round trip.
    KPDocumentPackage::setDataNamed(*damaged, "<Filters.list", QStringLiteral("document.filters.xml"));
    EXPECT_TRUE(damaged->filterSet()->filters().isEmpty());
    damaged->destroy();
}
