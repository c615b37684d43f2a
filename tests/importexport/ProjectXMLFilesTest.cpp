// Project XML and OPML files in and out: a project another scheduler wrote
// opens with its durations and the engine's schedule, and the exports carry
// links, notes and the outline to a reader that is not ours.
#include "ExportTestSupport.h"

#include "importexport/KPImportExportSetup.h"
#include "importexport/KPXSLDocumentImporters.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "package/KPDocument.h"
#include "platform/Error.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/SchedulingTestSupport.h"
#include "scheduling/engine/KPPMEngine.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "scheduling/nodes/KPWeekDayNode.h"
#include "model/KPPictureNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "window/KPIntermediateXMLExport.h"
#include "window/KPWindowServices.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using schedulingtest::at;

// The cast gives null both when the branch has no task node and when the node is of another type,
// so a caller has to be sure of the task before using the pointer.
KPTaskNode *taskOf(KPBranchNode &branch)
{
    return qobject_cast<KPTaskNode *>(branch.taskNode().get());
}

// Runs python3 on the script with the file as its argument. Without python3
// the test fails: the file must have been read by a reader other than ours.
QString readWithPython(const QString &script, const QString &path)
{
    const auto output = exporttest::python(script, path);
    if (!output) {
        // ADD_FAILURE records the failure and lets the function go on, where a fatal ASSERT would
        // not compile in a function that returns a value. The empty string returned next then
        // reaches the caller's comparison.
        ADD_FAILURE() << "python3 is needed to read " << path.toStdString();
        return {};
    }
    return *output;
}

// The test never calls the engine itself, so the dates it checks are those the document holds once
// readFromFile returns.
TEST(ProjectXMLImport, ATaskJugglerProjectKeepsItsDurationsAndIsScheduledOnOpening)
{
    // Both setups run before the file is read, since reading relies on the importer for its format
    // and on scheduling.
    KPSchedulingSetup::install();
    KPWindowServicesScope services;
    KPImportExportSetup::install(services.services());
    KPDocument document;
    platform::Error error;
    ASSERT_TRUE(document.readFromFile(QStringLiteral(ZT_FIXTURES "/importexport/house-taskjuggler.xml"),
        KPProjectDocumentImporter::KPFormatProjectXML, &error))
        << error.localizedDescription.toStdString();
    const auto &roots = document.documentNode()->rootBranches();
    // A fatal check, because the three branches are indexed right after it.
    ASSERT_EQ(roots.size(), 3);
    KPTaskNode *dig = taskOf(*roots[0]);
    KPTaskNode *build = taskOf(*roots[1]);
    KPTaskNode *done = taskOf(*roots[2]);
    ASSERT_TRUE(dig && build && done);

    // Start and Finish without Duration: the working time between them.
    // Only the task the file calls one is a milestone.
    const struct
    {
        KPTaskNode *task;
        double hours;
        bool milestone;
    } durations[] = { { dig, 16, false }, { build, 24, false }, { done, 0, true } };
    // Hours are turned into seconds before comparing: 16 hours for Dig is 57600. An absent
    // duration is compared as a default QNTimeSpanTask, so the empty optional is not dereferenced.
    for (const auto &d : durations) {
        SCOPED_TRACE(d.task->parentBranch()->title().toStdString());
        EXPECT_EQ(d.task->duration().value_or(QNTimeSpanTask()).duration(), d.hours * 3600);
        EXPECT_EQ(d.task->isMilestone(), d.milestone);
    }
    // Build's stored week-later dates give way to its link to Dig.
    EXPECT_EQ(*dig->beginDate(), at(2024, 3, 4, 8));
    // Dig runs from Monday 08:00 to Tuesday 17:00. Its 16 hours over two days make eight working
    // hours a day, though 08:00 to 17:00 spans nine on the clock.
    EXPECT_EQ(*dig->endDate(), at(2024, 3, 5, 17));
    // The successor starts on the next working morning, not at 17:00 when Dig ends. Three days of
    // eight hours from Wednesday then end on Friday 8 March.
    EXPECT_EQ(*build->beginDate(), at(2024, 3, 6, 8));
    EXPECT_EQ(*build->endDate(), at(2024, 3, 8, 17));
    // The milestone gets a range, not one exact moment: from Build's end on Friday 17:00 up to,
    // but not including, Tuesday 12 March 08:00. A start on Friday evening or on Monday passes.
    EXPECT_GE(done->beginDate()->baseSeconds(), build->endDate()->baseSeconds());
    EXPECT_LT(done->beginDate()->baseSeconds(), at(2024, 3, 12, 8).baseSeconds());
    // Opening is no edit.
    EXPECT_FALSE(document.undoManager()->canUndo());
}

// Trip (a web link and a two-line note) with Hotel (a mail link) and
// Museums, under which Louvre.
class OutlineExportTest : public windowtest::WindowTest
{
protected:
    // GoogleTest builds a new fixture for every test, so each has its own directory, which Qt
    // removes along with the fixture.
    QTemporaryDir dir;

    KPWindowServicesScope services;
    void SetUp() override
    {
        WindowTest::SetUp();
        KPImportExportSetup::install(services.services());
        root->setTitle(QStringLiteral("Trip"));
        a->setTitle(QStringLiteral("Hotel"));
        a1->setTitle(QStringLiteral("Booking"));
        b->setTitle(QStringLiteral("Museums"));
        const auto note = root->addTextnote();
        note->setTextString(QStringLiteral("Pack light\nBring the maps"));
        // The ampersand in the address is deliberate: it has to be escaped in XML and come back as
        // a plain one when parsed.
        link(*root, KPReferenceNode::SubtypeWeb, KPReferenceNode::LocationURL,
            QStringLiteral("https://example.org/trip?day=1&night=2"));
        link(*a, KPReferenceNode::SubtypeMail, KPReferenceNode::LocationMail,
            QStringLiteral("desk@example.org"));
    }
    static void link(KPBranchNode &branch, qint32 subtype, qint32 location, const QString &target)
    {
        const auto reference = branch.addAttachmentWithType(subtype);
        reference->setTargetRef(KPReferenceNode::targetRefWithLocation(location, target));
    }
    // An empty reason is filled in by a failed write and shown with the failure. The check is not
    // fatal, so the path is returned even then and the caller's reading of the file fails in turn.
    QString exported(const QString &sheet, const QString &name)
    {
        const QString path = dir.filePath(name);
        QString reason;
        EXPECT_TRUE(KPIntermediateXMLExport::write(
            *node(), KPIntermediateXMLExport::stylesheetNamed(sheet), path, &reason))
            << reason.toStdString();
        return path;
    }
};

TEST_F(OutlineExportTest, OPMLCarriesLinksAndTheLineBreaksOfNotes)
{
    const QString path = exported(QStringLiteral("opml"), QStringLiteral("trip.opml"));
    const QString read = readWithPython(QStringLiteral(R"py(import sys, xml.etree.ElementTree as E
for o in E.parse(sys.argv[1]).getroot().iter('outline'):
    print(o.get('text'), o.get('type'), o.get('url'), repr(o.get('_note')), sep=' | ')
)py"),
        path);
    // The script walks the outlines in document order and prints None for a missing attribute. Its
    // repr shows a line break as a backslash and an n, hence the doubled backslash here. The
    // expected text has no newline after the last row.
    EXPECT_EQ(read,
        QStringLiteral("Trip | link | https://example.org/trip?day=1&night=2 | "
                       "'Pack light\\nBring the maps'\n"
                       "Hotel | link | mailto:desk@example.org | None\n"
                       "Booking | None | None | None\n"
                       "Museums | None | None | None"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The note sits in an attribute, where an XML parser turns a literal line break into a space,
    // so the break must be written as a character reference. Looking at the raw bytes also pins
    // its decimal spelling.
    EXPECT_TRUE(file.readAll().contains("Pack light&#10;Bring the maps"));
}

TEST_F(OutlineExportTest, ProjectXMLCarriesLinksNotesAndOutlineNumbers)
{
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    // Numbers past the first sibling at several depths, and a second
    // top-level topic.
    const auto add = [](KPBranchNode *parent, const QString &title) {
        // The shared pointer ends with the lambda, so the raw pointer returned stays usable
        // because the parent holds the branch. Index -1 appends: Louvre, added first, is expected
        // as 1.2.1 and Orsay as 1.2.2.
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(title);
        parent->insertBranch(branch, -1);
        return branch.get();
    };
    add(b.get(), QStringLiteral("Louvre"));
    KPBranchNode *orsay = add(b.get(), QStringLiteral("Orsay"));
    add(orsay, QStringLiteral("Clock"));
    // The inner call returns Roof, which becomes the parent of View. That gives the deepest
    // number, 1.2.2.2.1.
    add(add(orsay, QStringLiteral("Roof")), QStringLiteral("View"));
    auto ideas = std::make_shared<KPBranchNode>();
    ideas->setTitle(QStringLiteral("Ideas"));
    node()->addRootBranch(ideas);
    add(ideas.get(), QStringLiteral("Later"));
    const QString path = exported(QStringLiteral("Project XML"), QStringLiteral("trip.xml"));
    // The elements are in a namespace, so without the prefix map the search would find nothing.
    // findtext gives None for an absent element but an empty string for an empty one, so None in
    // the rows below means the element was not written.
    const QString read = readWithPython(QStringLiteral(R"py(import sys, xml.etree.ElementTree as E
ns = {'p': 'http://schemas.microsoft.com/project'}
for t in E.parse(sys.argv[1]).getroot().findall('p:Tasks/p:Task', ns):
    print(*(repr(t.findtext('p:' + n, None, ns)) for n in
            ('Name', 'OutlineNumber', 'OutlineLevel', 'HyperlinkAddress', 'Notes')), sep=' | ')
)py"),
        path);
    // The first row is a task at level 0 without an outline number, ahead of the root topic, which
    // is why Trip appears twice. From there the level equals the number of parts in the outline
    // number: 1.2.2 is at level 3.
    EXPECT_EQ(read,
        QStringLiteral("'Trip' | None | '0' | None | None\n"
                       "'Trip' | '1' | '1' | 'https://example.org/trip?day=1&night=2' | "
                       "'Pack light\\nBring the maps'\n"
                       "'Hotel' | '1.1' | '2' | 'mailto:desk@example.org' | None\n"
                       "'Booking' | '1.1.1' | '3' | None | None\n"
                       "'Museums' | '1.2' | '2' | None | None\n"
                       "'Louvre' | '1.2.1' | '3' | None | None\n"
                       "'Orsay' | '1.2.2' | '3' | None | None\n"
                       "'Clock' | '1.2.2.1' | '4' | None | None\n"
                       "'Roof' | '1.2.2.2' | '4' | None | None\n"
                       "'View' | '1.2.2.2.1' | '5' | None | None\n"
                       "'Ideas' | '2' | '1' | None | None\n"
                       "'Later' | '2.1' | '2' | None | None"));
}

// The three XML exports of a map holding every kind of content they carry,
// byte for byte as the files kept beside the tests (written before the
// exports were made faster). Only the day of the export (and of the tasks'
// making) may differ.
class EveryKindExportTest : public OutlineExportTest
{
protected:
    // The parent's SetUp runs first, so the links and the note on Trip are already there, and the
    // title set below for Booking replaces the one given there.
    void SetUp() override
    {
        OutlineExportTest::SetUp();
        KPDocumentNode &document = *node();
        document.setValueForPropertyName(
            QStringLiteral("Trip <summer> & \"friends\""), QStringLiteral("document.title"));
        const auto page
            = PMStyle::styleWithContext<PMDocumentStyle>(document.defaultContext(), &document);
        page->setDocumentPageColor(QColor(250, 240, 230));
        page->setDocumentShowsBranchConnections(false);

        // Fetches the branch's style in the document's default context, so the settings below
        // belong to single branches, while the page settings above belong to the document.
        const auto style = [&](KPBranchNode &branch) {
            return PMStyle::styleWithContext<PMBranchStyle>(document.defaultContext(), &branch);
        };
        style(*a)->setBranchTextColor(QColor(200, 10, 20));
        style(*a)->setBranchTextBackgroundColor(QColor(0, 0, 255, 128));
        style(*a)->setBranchTextAlignment(PMTextAlignment::Right);
        style(*a)->setBranchTextFont(QFont(QStringLiteral("DejaVu Serif"), 17));
        style(*b)->setBranchFrameFillColor(QColor(10, 200, 30));
        style(*b)->setBranchLineColor(QColor(1, 2, 3));
        style(*b)->setBranchTextAlignment(PMTextAlignment::Justified);
        // One title gathers the hard cases for text: a line feed, the Unicode line separator,
        // accented letters, a character that takes two UTF-16 units in a QString, and markup
        // characters that need escaping.
        a1->setTitle(QStringLiteral("Booking\nline two\u2028and \u00e9t\u00e9 \U0001F600 <&>"));
        a1->setValueForPropertyName(9, QStringLiteral("branch.priority"));
        a1->setValueForPropertyName(40, QStringLiteral("branch.percentcomplete"));
        // Two icon names in one value, separated by a line feed.
        a1->setValueForPropertyName(QStringLiteral("flag\nstar"), QStringLiteral("branch.icons"));
        b->setValueForPropertyName(false, QStringLiteral("branch.export"));
        b->setCommentText(QStringLiteral("A comment\nover two lines & more"));
        const auto picture = b->addPicture();
        picture->setTitle(QStringLiteral("Louvre\nat night"));
        picture->setTargetRef(QStringLiteral("file:/home/ann/louvre.png"));
        auto floating = std::make_shared<KPCommentNode>();
        floating->setPlainText(true);
        floating->setTitle(QStringLiteral("Tickets"));
        floating->setTextString(QStringLiteral("Buy online\nbefore noon"));
        // The comment is tied to Booking before it is added to the document, so it is complete by
        // the time the document takes it.
        floating->setFloatingTargetNode(a1.get());
        document.addComment(floating);
        link(*a1, KPReferenceNode::SubtypeWeb, KPReferenceNode::LocationURL,
            QStringLiteral("https://example.org/booking"));
    }

    // Tasks on every branch, a link with a lag, a work and a material
    // resource assigned, and exception days in the calendar, from a fixed
    // start so the schedule does not follow the day of the run.
    void makeProject()
    {
        KPDocumentNode &document = *node();
        // The time scale is switched before the project is asked for, and the project must exist
        // before its start date and calendar can be set.
        document.setTimeScaleType(KPDocumentTimeScaleProjectManagement);
        auto *project = KPProjectNode::projectOfDocument(&document);
        ASSERT_TRUE(project);
        project->setProjectStartDate(QNDateTime::initWithYears(2024, 5, 6, 8, 0, 0));
        // The start is Monday 6 May 2024, so the exceptions fall on Wednesday to Friday of that
        // week, within reach of the schedule.
        for (int day : { 8, 9, 10 }) {
            auto exception = std::make_shared<KPWeekDayNode>();
            exception->setDate(QNDateTime::initWithYears(2024, 5, day, 0, 0, 0));
            // Friday gets working time from 09:00 to 13:00. The other two days are added without
            // any, so both kinds of exception reach the export.
            if (day == 10)
                exception->addWorkingTimeStartHour(9, 0, 13, 0);
            project->addDay(exception);
        }
        // A task node that is already there is kept. After this loop taskOf can be dereferenced
        // for these four branches.
        for (KPBranchNode *branch : { root.get(), a.get(), a1.get(), b.get() }) {
            if (!branch->taskNode())
                branch->setTaskNode(KPTaskNode::newTaskNode());
        }
        const auto task = [](KPBranchNode &branch) { return taskOf(branch); };
        // Durations are in seconds: 28800 is eight hours, so Museums takes 24 working hours, and
        // the lag on its link from Booking is eight.
        task(*b)->setDuration(QNTimeSpanTask::initWithDuration(3 * 28800));
        task(*b)->setContact(QStringLiteral("ann@example.org"));
        const auto relation = task(*b)->addPredecessorTask(task(*a1));
        ASSERT_TRUE(relation);
        relation->setDurationFormat(7);
        relation->setDuration(28800);
        auto work = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
        work->setType(KPTaskResourceNode::TypeWork);
        auto material = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Sand"));
        material->setType(KPTaskResourceNode::TypeMaterial);
        material->setMaterialLabel(QStringLiteral("kg"));
        document.addTaskResource(work);
        document.addTaskResource(material);
        // Museums refers to both resources, which the document already holds by now. The
        // assignment by unique id is made for Ann alone.
        b->addReferenceForTaskResource(work.get());
        b->addReferenceForTaskResource(material.get());
        task(*b)->addResourceAssignmentForResource(work->uniqueId());
        auto *engine = KPPMEngine::ofDocument(&document);
        ASSERT_TRUE(engine);
        // Runs last, so the calculated dates take in the calendar, the durations, the link and the
        // assignment set above.
        engine->updateTaskDependencies();
    }

    // Blanks the value and keeps the attribute, so CreateDate="2024-05-06" becomes CreateDate=""
    // and a missing attribute still shows as a difference. The pattern takes digits and hyphens
    // only: a value with a time in it would be left as it is and compared.
    static QByteArray withoutTheDay(QByteArray bytes)
    {
        return QString::fromUtf8(bytes)
            .replace(QRegularExpression(QStringLiteral("(CurrentDate|CreateDate)=\"[0-9-]*\"")),
                QStringLiteral("\\1=\"\""))
            .toUtf8();
    }

    // The name serves twice, for the new file in the temporary directory and for the kept one
    // among the fixtures. Both go through withoutTheDay, so a kept file may carry any day.
    void expectAsKept(const QString &sheet, const QString &name)
    {
        QFile written(exported(sheet, name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        QFile kept(QStringLiteral(ZT_FIXTURES "/export/") + name);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = written.readAll();
        EXPECT_EQ(withoutTheDay(bytes).toStdString(), withoutTheDay(kept.readAll()).toStdString())
            << name.toStdString();
    }
};

TEST_F(EveryKindExportTest, MapExportsAreTheFilesKept)
{
    expectAsKept({}, QStringLiteral("every-kind.xml"));
    expectAsKept(QStringLiteral("opml"), QStringLiteral("every-kind.opml"));
}

TEST_F(EveryKindExportTest, ProjectExportsAreTheFilesKept)
{
    // A fatal failure inside makeProject leaves that function but not this test, so the exports
    // below are still compared and may add failures of their own.
    makeProject();
    expectAsKept({}, QStringLiteral("every-kind-project.xml"));
    expectAsKept(QStringLiteral("Project XML"), QStringLiteral("every-kind-project-msp.xml"));
}

} // namespace
