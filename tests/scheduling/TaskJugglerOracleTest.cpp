// The engine against TaskJuggler: generated projects with summaries,
// finish-to-start and start-to-start links, working-day lags and holidays,
// and the dates tj3 gave them (data/taskjuggler_cases.json, written by
// taskjuggler_cases.py). A start that TaskJuggler reports at the end of a
// working period is the same moment as the next working morning.
#include "EngineTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace schedulingtest;

namespace {

class TaskJugglerOracleTest : public EngineDocumentTest
{
};

// Reads the form "2024-03-04 08:00". A holiday is listed as a bare day, so its caller appends "
// 00:00" first.
QNDateTime parsed(const QString &text)
{
    const QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    return at(date.date().year(), date.date().month(), date.date().day(), date.time().hour(),
        date.time().minute());
}

} // namespace

TEST_F(TaskJugglerOracleTest, EngineAgreesWithTaskJuggler)
{
    QFile file(QStringLiteral(ZT_SOURCE_DIR "/tests/scheduling/data/taskjuggler_cases.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
    // Broken JSON also ends up as an empty array here. Without this check the loop would run zero
    // times and the test would pass having compared nothing.
    ASSERT_FALSE(cases.isEmpty());
    for (const auto &value : cases) {
        const QJsonObject projectCase = value.toObject();
        SCOPED_TRACE(::testing::Message() << "seed " << projectCase[QStringLiteral("seed")].toInt());
        reset();
        project->setProjectStartDate(parsed(projectCase[QStringLiteral("projectStart")].toString()));
        for (const auto &day : projectCase[QStringLiteral("holidays")].toArray())
            project->addDay(holiday(parsed(day.toString() + QStringLiteral(" 00:00"))));
        QList<KPTaskNode *> made;
        const QJsonArray taskList = projectCase[QStringLiteral("tasks")].toArray();
        for (const auto &entry : taskList) {
            const QJsonObject task = entry.toObject();
            const QJsonValue parent = task[QStringLiteral("parent")];
            // A parent is given as an index into the tasks made so far, so the data has to list a
            // summary before its children; null means a top-level task. A task without a number of
            // days gets 1.
            made << addTask(task[QStringLiteral("id")].toString(),
                task[QStringLiteral("days")].toDouble(1),
                parent.isNull() ? nullptr : made[parent.toInt()]);
        }
        // Links wait until all tasks exist, because either end may be at any index. Any type other
        // than SS is read as finish-to-start, and a lag of 2 days becomes 2 * workingDay.
        for (const auto &entry : projectCase[QStringLiteral("links")].toArray()) {
            const QJsonObject spec = entry.toObject();
            link(made[spec[QStringLiteral("from")].toInt()], made[spec[QStringLiteral("to")].toInt()],
                spec[QStringLiteral("type")].toString() == QLatin1String("SS")
                    ? KPTaskRelationNode::StartToStart
                    : KPTaskRelationNode::FinishToStart,
                spec[QStringLiteral("lagDays")].toDouble() * workingDay);
        }
        schedule();
        for (qsizetype i = 0; i < made.size(); ++i) {
            const QJsonObject task = taskList[i].toObject();
            SCOPED_TRACE(task[QStringLiteral("id")].toString().toStdString());
            const QNDateTime start = made[i]->beginDate().value_or(QNDateTime());
            const QNDateTime expected = parsed(task[QStringLiteral("start")].toString());
            // The gap is measured from the earlier moment, so it does not matter which side
            // reports the later one.
            const double from = std::min(seconds(start), seconds(expected));
            const double gap = std::abs(seconds(start) - seconds(expected));
            // Two starts agree when no working time lies between them. Monday 17:00 against
            // Tuesday 08:00 is a gap of 54000 seconds with 0 of them worked, so it passes; Monday
            // 16:00 against Tuesday 08:00 holds a working hour and fails.
            EXPECT_EQ(project->workingTime(QNDateTime::dateTimeWithBaseSeconds(qint64(from)),
                          QNTimeSpanTask::initWithDuration(gap))
                          ->duration(),
                0)
                << "start " << start.description().toStdString() << " against "
                << expected.description().toStdString();
            // Ends get no such tolerance and must match exactly.
            EXPECT_EQ(made[i]->endDate(), parsed(task[QStringLiteral("end")].toString()));
        }
    }
}
