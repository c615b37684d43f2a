/*
 * Builds small Project XML inputs in memory and checks what the importer makes of them: the
 * calendar's exception days, the document with its branches, the task resources, and the refusal
 * of malformed data. projectWith and period assemble the markup, so each test states only the part
 * it varies. Importers come from importerWithXMLDocumentData, and the generate calls then run on
 * the importer it returns. Documents made here are ended with destroy() after their last check.
 */
#include "importexport/KPXMLDocumentImporter.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Error.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPProjectNode.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
namespace olderprojecttest {

    // The exceptions go into WeekDays as raw markup and the name is not escaped, so a caller can
    // place an entity reference in the title. The prologue comes first because an XML declaration
    // and a DOCTYPE must stand before the root element.
    QByteArray projectWith(const QByteArray &exceptions, const QByteArray &prologue = {},
        const QByteArray &name = "Walls")
    {
        return prologue
            + "<Project "
              "xmlns=\"http://schemas.microsoft.com/project\"><Calendars><Calendar><UID>1</UID>"
              "<IsBaseCalendar>1</IsBaseCalendar><WeekDays>"
            + exceptions + "</WeekDays></Calendar></Calendars><Tasks><Task><UID>1</UID><Name>"
            + name
            + "</Name><OutlineLevel>1</OutlineLevel><Start>2025-03-03T08:00:00</Start>"
              "<Finish>2025-03-03T17:00:00</Finish></Task></Tasks>"
              "<Resources><Resource><UID>1</UID><Name>Ann</Name><Type>1</Type></Resource></"
              "Resources>"
              "</Project>";
    }

    // DayType 0 marks a dated period instead of a weekday, and DayWorking 0 makes it time off. The
    // dates are pasted in unchecked, so reversed and extreme periods reach the importer as
    // written.
    QByteArray period(const char *from, const char *to)
    {
        return QByteArray(
                   "<WeekDay><DayType>0</DayType><DayWorking>0</DayWorking><TimePeriod><FromDate>")
            + from + "</FromDate><ToDate>" + to + "</ToDate></TimePeriod></WeekDay>";
    }

} // namespace olderprojecttest
} // namespace

using namespace olderprojecttest;

TEST(OlderProjectImporter, ReadsExceptionPeriodsByCalendarDaysAndCutsHugeOnes)
{
    const struct
    {
        // The markup for one period and the number of days expected from it, both end dates
        // included: midnight on 1 January to 23:59 on 3 January makes 3.
        QByteArray days;
        qsizetype count;
    } cases[] = {
        { period("2025-01-01T00:00:00", "2025-01-03T23:59:00"), 3 },
        // Across the change to summer time the days stay whole days.
        { period("2025-03-29T00:00:00", "2025-04-01T00:00:00"), 4 },
        // A period that ends before it starts still holds its first day.
        { period("2025-01-03T00:00:00", "2025-01-01T00:00:00"), 1 },
        { period("0001-01-01T00:00:00", "2999-12-31T00:00:00"),
            KPZTXMLDocumentImporter::maximumExceptionPeriodDays },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days.toStdString());
        platform::Error error;
        auto importer
            = KPXMLDocumentImporter::importerWithXMLDocumentData(projectWith(c.days), &error);
        ASSERT_TRUE(importer) << error.localizedDescription.toStdString();
        const auto calendar = importer->generateCalendar();
        ASSERT_TRUE(calendar);
        const auto days = calendar->days();
        EXPECT_EQ(days.size(), c.count);
        // The one-day case is the reversed period, so the day kept has to be its start, 3 January,
        // and not the earlier end date.
        if (c.count == 1)
            EXPECT_TRUE(days.contains(QStringLiteral("2025-01-03")));
        // Where clocks go forward on 30 March 2025 that day has 23 hours. Steps of 24 hours from
        // midnight on the 29th would reach 01:00 on 1 April, past the period's end at 00:00, and
        // lose the last day.
        if (c.count == 4) {
            EXPECT_TRUE(days.contains(QStringLiteral("2025-03-30")));
            EXPECT_TRUE(days.contains(QStringLiteral("2025-04-01")));
        }
    }
}

TEST(OlderProjectImporter, BuildsTheDocumentAndLoadsNoDTDTheFileNames)
{
    QTemporaryDir dir;
    QFile secret(dir.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly) && secret.write("TOP SECRET") > 0);
    secret.close();
    QFile dtd(dir.filePath(QStringLiteral("project.dtd")));
    ASSERT_TRUE(dtd.open(QIODevice::WriteOnly));
    // The title refers to an entity that only this DTD declares, and the entity in turn names the
    // text file. The text could reach the title only if both were loaded.
    dtd.write("<!ENTITY secret SYSTEM \"file://" + secret.fileName().toUtf8() + "\">");
    dtd.close();
    const QByteArray prologue = "<?xml version=\"1.0\"?><!DOCTYPE Project SYSTEM \"file://"
        + dtd.fileName().toUtf8() + "\">";
    platform::Error error;
    auto importer = KPXMLDocumentImporter::importerWithXMLDocumentData(
        projectWith({}, prologue, "Walls &secret;"), &error);
    // Either outcome passes: the data may be refused, or it may open with a title that lacks the
    // file's text.
    if (importer) {
        const auto document = importer->generateDocumentNode();
        ASSERT_TRUE(document);
        ASSERT_EQ(document->rootBranches().size(), 1);
        EXPECT_FALSE(document->rootBranches()[0]->title().contains(QLatin1String("SECRET")));
        document->destroy();
    }

    importer = KPXMLDocumentImporter::importerWithXMLDocumentData(projectWith({}), &error);
    ASSERT_TRUE(importer);
    const auto document = importer->generateDocumentNode();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->rootBranches()[0]->title(), QStringLiteral("Walls"));
    EXPECT_TRUE(importer->generateProject());
    // Resources can go into a document other than the one the importer generated; Ann is the one
    // expected there.
    auto other = std::make_shared<KPDocumentNode>();
    EXPECT_TRUE(importer->importTaskResourcesToDocument(other.get()));
    EXPECT_EQ(other->taskResources().size(), 1);
    other->destroy();
    document->destroy();

    // The root element is never closed, so the data is not well-formed: no importer comes back and
    // the error is filled in.
    EXPECT_FALSE(KPXMLDocumentImporter::importerWithXMLDocumentData("<Project>", &error));
    EXPECT_FALSE(error.isNull());
}
