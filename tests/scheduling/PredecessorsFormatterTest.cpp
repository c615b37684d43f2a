/*
 * Checks the text form of a task's predecessors both ways. Writing walks links built between tasks
 * of a test document and joins them with semicolons; reading splits such text into maps of entry,
 * type, lag value and format. One bad item refuses the whole text.
 */
#include "EngineTestSupport.h"

#include "scheduling/formatters/KPPredecessorsFormatter.h"

using namespace schedulingtest;

namespace {

class PredecessorsFormatterTest : public EngineDocumentTest
{
protected:
    KPPredecessorsFormatter formatter;
};

} // namespace

TEST_F(PredecessorsFormatterTest, WritesEntryTypeAndLag)
{
    KPTaskNode *a = addTask(QStringLiteral("A"), 1);
    KPTaskNode *b = addTask(QStringLiteral("B"), 1);
    KPTaskNode *c = addTask(QStringLiteral("C"), 1);
    KPTaskNode *d = addTask(QStringLiteral("D"), 1);
    EXPECT_EQ(formatter.stringForObjectValue(d), QString());
    // Finish-to-start without lag shortens to the bare entry number, but a lag brings the FS back:
    // 2 * 28800 seconds gives 3FS+2 days.
    link(a, d);
    link(b, d, KPTaskRelationNode::StartToStart);
    link(c, d, KPTaskRelationNode::FinishToStart, 2 * workingDay);
    link(a, c, KPTaskRelationNode::FinishToFinish, -workingDay);
    EXPECT_EQ(formatter.stringForObjectValue(d), QStringLiteral("1;2SS;3FS+2 days"));
    EXPECT_EQ(formatter.stringForObjectValue(c), QStringLiteral("1FF-1 day"));
    EXPECT_EQ(formatter.stringForObjectValue(nullptr), QString());
}

TEST_F(PredecessorsFormatterTest, ReadsItemsWholeOrRefusesTheText)
{
    addTask(QStringLiteral("A"), 1);
    // Only one task exists, yet entries up to 7 are read, so an entry need not match a task.
    formatter.setBranch(branches[0].get());
    struct Case
    {
        QString text;
        QList<QList<double>> links; // entry, type, value, format
    };
    // Empty items are skipped. A lag in days is kept in seconds, so 2d becomes 57600 with format
    // 7, while a percentage keeps its own number, -50 with format 19.
    const Case cases[] = {
        { QString(), {} },
        { QStringLiteral("3;;5"), { { 3, 1, 0, 21 }, { 5, 1, 0, 21 } } },
        { QStringLiteral("3FS"), { { 3, 1, 0, 21 } } },
        { QStringLiteral("7FS+2d"), { { 7, 1, 2 * workingDay, 7 } } },
        { QStringLiteral("4ss-50%"), { { 4, 3, -50, 19 } } },
        { QStringLiteral(" 2 ; 3SS "), { { 2, 1, 0, 21 }, { 3, 3, 0, 21 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QList<QVariantMap> links;
        ASSERT_TRUE(formatter.getObjectValue(&links, c.text, nullptr));
        // A size mismatch must end the test here, since the loop indexes both lists with one i.
        ASSERT_EQ(links.size(), c.links.size());
        for (qsizetype i = 0; i < links.size(); ++i) {
            EXPECT_EQ(links[i][KPPredecessorsFormatter::KPEntryItem].toDouble(), c.links[i][0]);
            EXPECT_EQ(links[i][KPPredecessorsFormatter::KPTypeItem].toDouble(), c.links[i][1]);
            EXPECT_EQ(links[i][KPPredecessorsFormatter::KPValueItem].toDouble(), c.links[i][2]);
            EXPECT_EQ(links[i][KPPredecessorsFormatter::KPFormatItem].toDouble(), c.links[i][3]);
        }
    }
    QString error;
    QList<QVariantMap> links;
    EXPECT_FALSE(formatter.getObjectValue(&links, QStringLiteral("3FSx"), &error));
    EXPECT_EQ(error, QStringLiteral("Wrong duration format"));
    // An item passed over would take its link away or drop its lag.
    for (const QString &text : { QStringLiteral("abc"), QStringLiteral("-3"), QStringLiteral("3;x"),
             QStringLiteral("7 SS"), QStringLiteral("7+2d"), QStringLiteral("3xyz"),
             QStringLiteral("3S") }) {
        SCOPED_TRACE(text.toStdString());
        // Emptied each round so that an earlier refusal's message cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(formatter.getObjectValue(&links, text, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}
