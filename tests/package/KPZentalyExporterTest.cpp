/*
 * Builds small documents in memory, exports them to the intermediate XML and checks the element
 * tree that comes out. A test edits the fixture's document, calls write() and looks elements up by
 * name; after a further change it writes again, because the assertions need a fresh tree. The
 * project tests extend the same fixture with a project and a project-management time scale, which
 * the calendar, link and presentation checks work on. The notation test needs no document and
 * calls the formatting functions for colours, fonts, dates, durations and text directly.
 */
#include "IntermediateTestSupport.h"

#include "model/KPCommentNode.h"
#include "model/KPDocumentLayout.h"
#include "package/KPDocumentPackage.h"
#include "package/KPPackageSetup.h"
#include "platform/Error.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "support/OfficeSuite.h"

#include <QFont>
#include <QTemporaryDir>

using namespace intermediatetest;
using namespace KPZentalyExporter;

namespace {

class ExporterTest : public ::testing::Test
{
protected:
    // GoogleTest constructs a new fixture for each test, so branches, styles and comments added by
    // one test never reach another.
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();

    // Also runs for ProjectExporterTest, which overrides SetUp but not TearDown. A document
    // created inside a test is not covered and has to be destroyed there.
    void TearDown() override { document->destroy(); }

    // Exports the document's current state and hands back the root element. The XML document
    // object is not kept, so callers hold on to elements through their own shared pointers.
    std::shared_ptr<platform::XMLElement> write()
    {
        return intermediateXMLDocument(*document)->rootElement();
    }
    // Looks the document's style up anew on each call. The tests set one value per call, so a
    // setter has to reach state that the next lookup and the next write() share.
    std::shared_ptr<PMDocumentStyle> style()
    {
        return PMStyle::styleWithContext<PMDocumentStyle>(
            document->defaultContext(), document.get());
    }
};

// Covers both sides of the rule for defaults: the first write has style values that differ from
// the dialect's defaults and are written, the second has values equal to them and leaves them out.
TEST_F(ExporterTest, EmptyDocumentHasSettingsRootsAndSummary)
{
    const auto root = write();
    EXPECT_EQ(root->name(), QStringLiteral("tqzt:Zentaly"));
    EXPECT_EQ(root->URI(), namespaceURI);
    QStringList children;
    for (const auto &child : root->childElements())
        children << child->name();
    // Comparing the whole list fixes the order of the children as well as their names, and fails
    // on an additional child.
    EXPECT_EQ(children, QStringList({ "tqzt:Roots", "tqzt:SummeryInfo" }));
    EXPECT_EQ(root->firstElementForName(QStringLiteral("tqzt:Roots"))->childCount(), 0);
    // The value is a pair separated by a space, and here both halves are the dialect's namespace
    // URI.
    EXPECT_EQ(root->attributeValue(QStringLiteral("schemaLocation"),
                  QStringLiteral("http://www.w3.org/2001/XMLSchema-instance")),
        namespaceURI + QLatin1Char(' ') + namespaceURI);
    // The style's default gaps (24, 24, 100) differ from the dialect's (25, 8, 8).
    EXPECT_EQ(root->attributeValue(QStringLiteral("HorizontalGap")), QStringLiteral("24"));
    EXPECT_EQ(root->attributeValue(QStringLiteral("VerticalGap")), QStringLiteral("24"));
    EXPECT_EQ(root->attributeValue(QStringLiteral("MinimumBranchLength")), QStringLiteral("100"));
    // With nothing set, a missing attribute stands for the default. Both attributes appear in the
    // second write, once a page colour is set and connections are turned off.
    EXPECT_FALSE(root->hasAttribute(QStringLiteral("PageColor")));
    EXPECT_FALSE(root->hasAttribute(QStringLiteral("ShowBranchConnections")));
    EXPECT_EQ(root->attributeValue(QStringLiteral("Time")), QStringLiteral("Standard"));

    // 25, 8 and 8 are the dialect's own defaults, so the three attributes must disappear from the
    // next write.
    style()->setDocumentGapHorizontal(25);
    style()->setDocumentGapVertical(8);
    style()->setDocumentBranchMinLength(8);
    style()->setDocumentPageColor(Qt::red);
    style()->setDocumentShowsBranchConnections(false);
    const auto changed = write();
    for (const char *name : { "HorizontalGap", "VerticalGap", "MinimumBranchLength" })
        EXPECT_FALSE(changed->hasAttribute(QString::fromLatin1(name))) << name;
    // The page colour is written with blue first and red last, so pure red (255, 0, 0) gives
    // 0000ff. Branch colours use the opposite order, as the branch attribute test shows.
    EXPECT_EQ(changed->attributeValue(QStringLiteral("PageColor")), QStringLiteral("#0000ff"));
    EXPECT_EQ(
        changed->attributeValue(QStringLiteral("ShowBranchConnections")), QStringLiteral("0"));
}

// Ids follow a preorder walk: a branch is numbered before its children, and its whole subtree
// before its next sibling. That is why A2 gets 3 and B, though a root, gets 4.
TEST_F(ExporterTest, BranchesAreNumberedDepthFirst)
{
    const auto a = addBranch(*document, QStringLiteral("A"));
    addBranch(*document, QStringLiteral("A1"), a.get());
    addBranch(*document, QStringLiteral("A2"), a.get());
    addBranch(*document, QStringLiteral("B"));
    addBranch(*document, QStringLiteral("C"));
    QStringList numbered;
    // A std::function rather than auto, since the lambda calls itself and needs a name with a
    // complete type. It captures that name by reference, so it must not outlive this scope.
    const std::function<void(const platform::XMLElement &)> walk
        = [&](const platform::XMLElement &element) {
              for (const auto &child : element.childElements()) {
                  // localName() is compared without the prefix, unlike name(), which returns forms
                  // such as tqzt:Roots.
                  if (child->localName() == QLatin1String("Branch"))
                      numbered << find(*child, QStringLiteral("BranchText"))->stringValue()
                              + QLatin1Char('=')
                              + child->attributeValue(QStringLiteral("Id")).value();
                  // Descends into non-branch elements too, so that branches nested below wrapper
                  // elements are reached.
                  walk(*child);
              }
          };
    walk(*write());
    EXPECT_EQ(numbered, QStringList({ "A=1", "A1=2", "A2=3", "B=4", "C=5" }));
    // Outside a write no branch has a number.
    EXPECT_EQ(getNodeId(a.get(), {}), QString());
}

TEST_F(ExporterTest, BranchAttributesAndTexts)
{
    const auto branch = addBranch(*document, QStringLiteral("one\ntwo"));
    const auto element = find(*write(), QStringLiteral("Branch"));
    EXPECT_EQ(
        find(*element, QStringLiteral("BranchText"))->stringValue(), QStringLiteral("one\ntwo"));
    // An unset priority writes no attribute, whereas PercentComplete is written as 0 even though
    // nothing set it.
    EXPECT_FALSE(element->hasAttribute(QStringLiteral("Priority")));
    EXPECT_EQ(element->attributeValue(QStringLiteral("PercentComplete")), QStringLiteral("0"));
    // Both colours are written although the branch has no colours of its own.
    EXPECT_TRUE(element->hasAttribute(QStringLiteral("Color")));
    EXPECT_TRUE(element->hasAttribute(QStringLiteral("BackgroundColor")));
    EXPECT_NE(find(*element, QStringLiteral("TimeInfo")), nullptr);
    EXPECT_NE(find(*element, QStringLiteral("BranchResources")), nullptr);
    // Writing leaves the model as it was: no task is made for the branch.
    EXPECT_EQ(branch->taskNode(), nullptr);

    // Zero is a real priority, not a sign for none, so after this the attribute must appear with
    // the value 0.
    branch->setValueForPropertyName(0, QStringLiteral("branch.priority"));
    PMStyle::styleWithContext<PMBranchStyle>(document->defaultContext(), branch.get())
        ->setBranchFrameLineColor(Qt::red);
    // This comment has text but no title, the next one a title but no text. Between them they
    // cover where Name and the element's content come from.
    auto untitled = std::make_shared<KPCommentNode>();
    untitled->setPlainText(true);
    untitled->setTextString(QStringLiteral("text"));
    untitled->setFloatingTargetNode(branch.get());
    document->addComment(untitled);
    auto comment = std::make_shared<KPCommentNode>();
    comment->setPlainText(true);
    comment->setTitle(QStringLiteral("a\nb"));
    comment->setFloatingTargetNode(branch.get());
    document->addComment(comment);
    const auto again = find(*write(), QStringLiteral("Branch"));
    EXPECT_EQ(again->attributeValue(QStringLiteral("Priority")), QStringLiteral("0"));
    // Branch colours put red first in upper-case digits, so the red that a page colour writes as
    // #0000ff is #FF0000 here.
    EXPECT_EQ(again->attributeValue(QStringLiteral("Color")), QStringLiteral("#FF0000"));
    // Each item wraps the actual comment element, hence the further childElements()[0] below. The
    // items keep the order in which the comments were added.
    const auto items = find(*again, QStringLiteral("BranchResources"))->childElements();
    ASSERT_EQ(items.size(), 2);
    // Name is always written; a comment without title has its default one.
    EXPECT_EQ(
        items[0]->childElements()[0]->attributeValue(QStringLiteral("Name")), untitled->title());
    // The same title takes two forms: in the Name attribute its line break becomes a space, in the
    // element's content it stays a line break.
    const auto floating = items[1]->childElements()[0];
    EXPECT_EQ(floating->attributeValue(QStringLiteral("Name")), QStringLiteral("a b"));
    EXPECT_EQ(floating->stringValue(), QStringLiteral("a\nb"));
    // No offset was set on the comment, so 24 is a default position that is still written out.
    EXPECT_EQ(floating->attributeValue(QStringLiteral("Left")), QStringLiteral("24"));
}

// A note of an opened package is written as its part holds it, whether or
// not anything has read it yet: the whole text, and the RTF with its
// formatting as an outside reader sees it.
TEST_F(ExporterTest, NotesOfAnOpenedPackageKeepTheirWholeFormattedText)
{
    KPSchedulingSetup::install();
    KPPackageSetup::install();
    using platform::AttributedString;
    QFont bold(QStringLiteral("DejaVu Sans"), 12);
    bold.setBold(true);
    // Three runs, of which the middle one alone carries a font. The bold must therefore start and
    // stop inside the sentence to match the HTML expected below.
    AttributedString text(QStringLiteral("Diese Notiz hat einen "));
    text.append(QStringLiteral("fett gedruckten"), { { AttributedString::Font, bold } });
    text.append(QStringLiteral(" Abschnitt, der weitergeht."));
    addBranch(*document, QStringLiteral("Topic"))->addTextnote()->setText(text);
    platform::Error error;
    const QByteArray package = KPDocumentPackage::zipData(*document, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedFailureReason.toStdString();
    const auto opened = KPDocumentPackage::initWithZipData(package, &error);
    ASSERT_TRUE(opened) << error.localizedFailureReason.toStdString();

    // The export comes straight after opening, with no access to the note in between, so the
    // writer itself has to obtain the note's text.
    const auto rtf = find(*intermediateXMLDocument(*opened)->rootElement(), QStringLiteral("RtfText"));
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->attributeValue(QStringLiteral("PlainText")), text.string());
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("note.rtf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The element's content is the RTF in Base64. That alphabet is plain ASCII, so the conversion
    // through Latin-1 loses nothing.
    file.write(QByteArray::fromBase64(rtf->stringValue().toLatin1()));
    // Closing flushes the buffered bytes; pandoc runs as a separate process and would otherwise
    // find an incomplete file.
    file.close();
    std::string html;
    // Needs pandoc on the machine running the test. The output is streamed into the failure
    // message to show what the command said.
    ASSERT_TRUE(officesuite::runCommand(
        "pandoc -f rtf -t html '" + file.fileName().toStdString() + "'", html))
        << html;
    EXPECT_NE(html.find("Diese Notiz hat einen <strong>fett gedruckten</strong> Abschnitt"),
        std::string::npos)
        << html;
    // TearDown destroys the fixture's document, not this second one.
    opened->destroy();
}

TEST(ExporterNotations, ColoursFontsDatesAndDurations)
{
    EXPECT_EQ(hexadecimalValueOfAnNSColor(QColor(255, 0, 0)), QStringLiteral("#0000ff"));
    // Alpha is added in front when the colour is not opaque: 127 is 7f, followed by blue, green
    // and red. An opaque colour gets six digits.
    EXPECT_EQ(hexadecimalValueOfAnNSColor(QColor(255, 0, 0, 127)), QStringLiteral("#7f0000ff"));
    EXPECT_EQ(hexadecimalValueOfAnNSColor(QColor()), QString());
    // A colour equal to the second argument yields an empty string.
    EXPECT_EQ(colorToHex(QColor(Qt::white), QColor(Qt::white)), QString());

    QFont font(QStringLiteral("Helvetica"));
    // The fraction is dropped in the font string, so 12.5 points are written as 12. With bold and
    // italic both on, the last field is 3.
    font.setPointSizeF(12.5);
    font.setBold(true);
    font.setItalic(true);
    EXPECT_EQ(fontStringForFont(font), QStringLiteral("Helvetica,12,3"));
    // A family name may contain text that looks like a QString placeholder. Chained arg() calls
    // would substitute into it, so this checks that the name comes through untouched.
    font.setFamily(QStringLiteral("Type %2 %1"));
    EXPECT_EQ(fontStringForFont(font), QStringLiteral("Type %2 %1,12,3"));

    // 90061 is 25 * 3600 + 60 + 1. Hours are not carried over into days, so the result has 25
    // hours, 1 minute and 1 second.
    EXPECT_EQ(timeSpanToXMLduration(90061), QStringLiteral("PT25H01M01S"));
    EXPECT_EQ(timeSpanToXMLduration(0), QStringLiteral("PT0H00M00S"));
    // Hours are rounded down and the minutes count forward from there: -1800 is -1 hour plus 30
    // minutes, not minus 30 minutes.
    EXPECT_EQ(timeSpanToXMLduration(-1800), QStringLiteral("PT-1H30M00S"));
    // A missing date-time becomes the first day of year 1, while a missing plain date below
    // becomes all zeros.
    EXPECT_EQ(dateTimeToXMLDateTime(std::nullopt), QStringLiteral("0001-01-01T00:00:00"));
    EXPECT_EQ(dateTimeToXMLDateTime(QNDateTime::initWithYears(1066, 10, 14, 9, 5, 7)),
        QStringLiteral("1066-10-14T09:05:07"));
    EXPECT_EQ(dateToXMLDate(std::nullopt), QStringLiteral("0000-00-00"));
    EXPECT_EQ(shortDecimalString(12.5f), QStringLiteral("12.5"));
    EXPECT_EQ(shortDecimalString(100), QStringLiteral("100"));
    EXPECT_EQ(decimalString(0), QStringLiteral("0"));
    // Each line-break character turns into one space, so a carriage return with a line feed leaves
    // two. Content, checked next, keeps a break as a newline instead.
    EXPECT_EQ(attributeText(QStringLiteral("a\r\nb\u2028c")), QStringLiteral("a  b c"));
    EXPECT_EQ(contentText(QStringLiteral("a\u2029b")), QStringLiteral("a\nb"));
}

class ProjectExporterTest : public ExporterTest
{
protected:
    std::shared_ptr<KPProjectNode> project = std::make_shared<KPProjectNode>();

    void SetUp() override
    {
        document->setTimeScaleTypeWithoutCreatingPMEngine(KPDocumentTimeScaleProjectManagement);
        document->setProject(project);
    }

    // Makes a dated calendar day in May 2024. Without working times it is a day off; otherwise it
    // has one span from 8:00 to endHour, which lets a test vary the hours.
    std::shared_ptr<KPWeekDayNode> exception(int day, bool working, int endHour = 12)
    {
        auto node = std::make_shared<KPWeekDayNode>();
        node->setDate(QNDateTime::initWithYears(2024, 5, day, 0, 0, 0));
        if (working)
            node->addWorkingTimeStartHour(8, 0, endHour, 0);
        return node;
    }

    // Writes the document and condenses the calendar's exceptions into strings of the form
    // from/to/working, in written order.
    QStringList periods()
    {
        QStringList found;
        const auto calendar
            = find(*find(*write(), QStringLiteral("Project")), QStringLiteral("Calendar"));
        for (const auto &day : find(*calendar, QStringLiteral("WeekDays"))->childElements()) {
            // Type -1 marks the dated exceptions; entries with another type are skipped.
            if (day->attributeValue(QStringLiteral("DayType")) != QLatin1String("-1"))
                continue;
            const auto period = find(*day, QStringLiteral("TimePeriod"));
            // The first ten characters of a date-time are its date, as in 2024-05-01.
            found << period->attributeValue(QStringLiteral("FromDate")).value().left(10)
                    + QLatin1Char('/')
                    + period->attributeValue(QStringLiteral("ToDate")).value().left(10)
                    + QLatin1Char('/') + day->attributeValue(QStringLiteral("DayWorking")).value();
        }
        return found;
    }
};

TEST_F(ProjectExporterTest, ExceptionDaysFormPeriodsOfAlikeConsecutiveDays)
{
    for (int day : { 1, 2, 3 })
        project->addDay(exception(day, false));
    EXPECT_EQ(periods(), QStringList({ "2024-05-01/2024-05-03/0" }));
    // The 4th follows directly but is a working day, and the 6th is a day off again after a gap,
    // so neither can join the first period.
    project->addDay(exception(4, true));
    project->addDay(exception(6, false));
    EXPECT_EQ(periods(),
        QStringList(
            { "2024-05-01/2024-05-03/0", "2024-05-04/2024-05-04/1", "2024-05-06/2024-05-06/0" }));
    // Added after the 6th although it lies before it. The result is 1-3, 4, 5 and 6: being
    // consecutive and working is not enough to merge days, their hours must match too.
    project->addDay(exception(5, true, 11));
    // The 5th works other hours than the 4th: a period of its own.
    EXPECT_EQ(periods().size(), 4);
}

TEST_F(ProjectExporterTest, TasksLinksAndResources)
{
    const auto a = addBranch(*document, QStringLiteral("A"));
    const auto b = addBranch(*document, QStringLiteral("B"));
    a->setTaskNode(KPTaskNode::newTaskNode());
    b->setTaskNode(KPTaskNode::newTaskNode());
    auto *first = qobject_cast<KPTaskNode *>(a->taskNode().get());
    auto *second = qobject_cast<KPTaskNode *>(b->taskNode().get());
    ASSERT_TRUE(second->isPM());
    // The link is added on the successor and names its predecessor. A is the first branch in the
    // depth-first numbering, so Predecessor is 1.
    const auto link = second->addPredecessorTask(first);
    ASSERT_NE(link, nullptr);
    link->setDurationFormat(19);
    link->setDuration(50);
    auto relation
        = find(*find(*write(), QStringLiteral("Predecessors")), QStringLiteral("TaskRelation"));
    EXPECT_EQ(relation->attributeValue(QStringLiteral("Predecessor")), QStringLiteral("1"));
    EXPECT_EQ(relation->attributeValue(QStringLiteral("LinkLag")), QStringLiteral("50"));
    // The format decides how the lag is written: 50 with format 19 stays a bare number, while
    // 28800 seconds with format 7 become a duration, 28800 / 3600 = 8 hours.
    link->setDurationFormat(7);
    link->setDuration(28800);
    // The earlier element belongs to the previous export, so the relation has to be looked up in a
    // new one.
    relation
        = find(*find(*write(), QStringLiteral("Predecessors")), QStringLiteral("TaskRelation"));
    EXPECT_EQ(relation->attributeValue(QStringLiteral("LinkLag")), QStringLiteral("PT8H00M00S"));

    auto work = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    work->setType(KPTaskResourceNode::TypeWork);
    auto material = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Sand"));
    material->setType(KPTaskResourceNode::TypeMaterial);
    material->setMaterialLabel(QStringLiteral("kg"));
    document->addTaskResource(work);
    document->addTaskResource(material);
    const auto resources = find(*write(), QStringLiteral("TaskResources"))->childElements();
    ASSERT_EQ(resources.size(), 2);
    // Ann was given no address, and the attribute is left out rather than written empty.
    EXPECT_FALSE(resources[0]->hasAttribute(QStringLiteral("Email")));
    EXPECT_EQ(resources[1]->attributeValue(QStringLiteral("MaterialLabel")), QStringLiteral("kg"));
}

TEST_F(ProjectExporterTest, PresentationsHoldOnePart)
{
    const auto calendar = intermediateCalendarXMLPresentation(*project)->rootElement();
    const auto element
        = find(*find(*calendar, QStringLiteral("Project")), QStringLiteral("Calendar"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->attributeValue(QStringLiteral("BaseCalendar")), QStringLiteral("-1"));
    // In the calendar presentation the Project element is a bare wrapper, while the project
    // presentation below puts the project's own values on it.
    EXPECT_EQ(find(*calendar, QStringLiteral("Project"))->attributes().size(), 0);
    const auto resources = intermediateTaskResourcesXMLPresentation(*document)->rootElement();
    // SetUp adds no resources, so the presentation still has a root element, with nothing in it.
    EXPECT_EQ(resources->childCount(), 0);
    const auto projectXML = intermediateProjectXMLPresentation(*project)->rootElement();
    EXPECT_EQ(find(*projectXML, QStringLiteral("Project"))
                  ->attributeValue(QStringLiteral("WorkingTimePerDay")),
        QString::number(project->workingTimePerDay()));
}

} // namespace
