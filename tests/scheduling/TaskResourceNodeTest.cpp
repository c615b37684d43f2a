/*
 * Pins down how a resource node stores its type, rates and calendar reference, and how these
 * survive copying, undo and XML. Rates are kept per hour beside a format code, and converting them
 * needs the working time of the project reached through the document, so most cases add the
 * resource to the fixture's document first. Changes are watched through the fixture's list of
 * notices, which a test clears just before the step it examines. The static helpers for unit texts
 * need neither document nor project.
 */
#include "ResourceTestSupport.h"

#include "model/KPReferenceNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

using namespace schedulingtest;

namespace {

class TaskResourceNodeTest : public ResourceDocumentTest
{
protected:
    // A resource fresh from taskResourceWithName has no project to convert rates with, so tests
    // that need one go through here. The document gets the resource and the test keeps a shared
    // pointer to it.
    std::shared_ptr<KPTaskResourceNode> add(const QString &name)
    {
        auto resource = KPTaskResourceNode::taskResourceWithName(name);
        document->addTaskResource(resource);
        return resource;
    }
};

TEST_F(TaskResourceNodeTest, NewResourceIsWorkResourceAndUnsetTypeIsMaterial)
{
    auto resource = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    EXPECT_FALSE(resource->uniqueId().isEmpty());
    EXPECT_EQ(resource->name(), QStringLiteral("Ann"));
    EXPECT_EQ(resource->type(), 1);
    EXPECT_TRUE(resource->isWorkResource());
    EXPECT_EQ(resource->standardRateFormat(), 2);
    EXPECT_EQ(resource->standardRate(), 0);

    // Built without the factory, the node has only what initProperties gives it, and its type then
    // reads as 2 instead of the factory's 1.
    auto bare = std::make_shared<KPTaskResourceNode>(KPNode::Uninitialised {});
    bare->initProperties();
    EXPECT_EQ(bare->type(), 2);
    EXPECT_FALSE(bare->isWorkResource());
}

// The rate goes in with its format, perHour is what standardRate must then return, and
// standardRateUsingFormat must give the original rate back.
struct RateCase
{
    double rate;
    qint64 format;
    double perHour;
    qint32 type;
};

TEST_F(TaskResourceNodeTest, RatesConvertThroughProjectWorkingTime)
{
    // 480 minutes a day, 2400 a week, 20 days a month.
    const RateCase cases[] = {
        { 1, 1, 60, 1 },
        { 45, 2, 45, 1 },
        { 400, 3, 50, 1 },
        { 2000, 4, 50, 1 },
        { 8000, 5, 50, 1 },
        { 45, 6, 45, 1 },
        { 124800, 7, 60, 1 },
        { 12, 8, 12, 0 },
        { 45, 99, 45, 1 },
    };
    auto resource = add(QStringLiteral("Ann"));
    // At 8 hours a day, 400 a day is 400 / 8 = 50 an hour; a month has 20 * 8 = 160 hours, so 8000
    // gives 50; a year counts as 52 weeks of 40 hours, so 124800 / 2080 = 60. All rows share one
    // resource, so the last row also shows that the type returns to 1 after format 8 made it 0.
    // The unknown format 99 is kept, but its rate is taken as hourly.
    for (const RateCase &c : cases) {
        SCOPED_TRACE(c.format);
        resource->setStandardRateWithFormat(c.rate, c.format);
        EXPECT_DOUBLE_EQ(resource->standardRate(), c.perHour);
        EXPECT_EQ(resource->standardRateFormat(), c.format);
        EXPECT_EQ(resource->type(), c.type);
        EXPECT_DOUBLE_EQ(resource->standardRateUsingFormat(), c.rate);
    }
}

TEST_F(TaskResourceNodeTest, RatesNeedAProject)
{
    auto loose = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Bob"));
    // The plain setter works without a project. The converting one has no working time to divide
    // by, so it leaves both the 30 and the default format 2 untouched, and reading the rate in its
    // format gives 0.
    loose->setStandardRate(30);
    loose->setStandardRateWithFormat(400, 3);
    EXPECT_EQ(loose->standardRate(), 30);
    EXPECT_EQ(loose->standardRateFormat(), 2);
    EXPECT_EQ(loose->standardRateUsingFormat(), 0);
}

TEST_F(TaskResourceNodeTest, RateUnitTexts)
{
    EXPECT_EQ(KPTaskResourceNode::stringForRateFormat(5), QStringLiteral("mo"));
    EXPECT_EQ(KPTaskResourceNode::stringForRateFormat(6), QStringLiteral("h"));
    EXPECT_EQ(KPTaskResourceNode::stringForRateFormat(8), QString());
    EXPECT_EQ(KPTaskResourceNode::stringForRateFormat(42), QStringLiteral("h"));

    // Case and surrounding white space are ignored, but the rest must match a short unit exactly:
    // "hour" falls to 8 just as empty text does. The other direction differs, as the unknown code
    // 42 above is written as "h".
    const std::pair<const char *, qint64> cases[] = {
        { " MO ", 5 },
        { "m", 1 },
        { "h", 2 },
        { "D\n", 3 },
        { "w", 4 },
        { "y", 7 },
        { "hour", 8 },
        { "", 8 },
    };
    for (const auto &[text, code] : cases)
        EXPECT_EQ(KPTaskResourceNode::rateFormatForString(QString::fromUtf8(text)), code) << text;
}

TEST_F(TaskResourceNodeTest, UnitsForDisplay)
{
    struct Case
    {
        double value;
        qint32 type;
        const char *label;
        const char *text;
    };
    // Type 1 is written as a percentage, so 0.125 becomes 12.50%, and types 0 and 2 as a count
    // with the label. Decimals appear only when the number is not whole. Negative counts become 0,
    // huge ones stop at 1000000000, NaN counts as 0, and an unknown type gives empty text. A null
    // or empty label leaves no trailing space.
    const Case cases[] = {
        { 0.5, 1, nullptr, "50%" },
        { 1.25, 1, nullptr, "125%" },
        { 0.125, 1, nullptr, "12.50%" },
        { 3, 0, "kg", "3 kg" },
        { 2.5, 2, "", "2.50" },
        { -2, 0, nullptr, "0" },
        { 5e12, 0, "t", "1000000000 t" },
        { std::nan(""), 1, nullptr, "0%" },
        { 0.5, -1, "kg", "" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KPTaskResourceNode::unitAsString(c.value, c.type, QString::fromUtf8(c.label)),
            QString::fromUtf8(c.text))
            << c.text;
    }
}

TEST_F(TaskResourceNodeTest, TypeChangeIsAnnounced)
{
    auto resource = add(QStringLiteral("Ann"));
    notices.clear();
    // The resource already has type 1, so setting it again must stay silent.
    resource->setType(1);
    EXPECT_TRUE(notices.isEmpty());
    resource->setType(0);
    // A work resource takes part in the project's calendars: the project
    // rebuilds them on the type change and hands the resource its calendar.
    // Observers hear a message in no set order, so neither are the notices.
    notices.sort();
    EXPECT_EQ(notices, (QStringList { QStringLiteral("calendar"), QStringLiteral("type") }));
}

TEST_F(TaskResourceNodeTest, CalendarReferenceResolvesAndUndoes)
{
    auto resource = add(QStringLiteral("Ann"));
    project->evaluateCalendars();
    KPCalendarNode *own = resource->calendar();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(
        resource->calendarReference()->targetRef(), QStringLiteral("calendar:") + own->uniqueId());
    EXPECT_EQ(resource->calendarReference()->parentNode(), resource.get());

    // The same calendar again changes nothing.
    undo.removeAllActions();
    notices.clear();
    resource->setReferenceForCalendar(own);
    EXPECT_TRUE(notices.isEmpty());

    // The project is itself a calendar node and can be the target of the reference.
    resource->setReferenceForCalendar(project.get());
    EXPECT_EQ(resource->calendar(), project.get());
    EXPECT_EQ(notices, QStringList { QStringLiteral("calendar") });
    undoLastStep();
    EXPECT_EQ(resource->calendar(), own);

    // Null removes the reference node itself, not just its target.
    resource->setReferenceForCalendar(nullptr);
    EXPECT_EQ(resource->calendarReference(), nullptr);
    EXPECT_EQ(resource->calendar(), nullptr);
}

TEST_F(TaskResourceNodeTest, CopyKeepsValuesAndCalendar)
{
    auto resource = add(QStringLiteral("Ann"));
    resource->setMaterialLabel(QStringLiteral("kg"));
    resource->setReferenceForCalendar(project.get());
    auto copy = std::static_pointer_cast<KPTaskResourceNode>(resource->copy());
    EXPECT_EQ(copy->name(), QStringLiteral("Ann"));
    EXPECT_EQ(copy->materialLabel(), QStringLiteral("kg"));
    // The copy needs a reference node of its own: the target is the same, but the parent must be
    // the copy, which a node shared with the original could not satisfy.
    ASSERT_NE(copy->calendarReference(), nullptr);
    EXPECT_EQ(copy->calendarReference()->targetRef(), resource->calendarReference()->targetRef());
    EXPECT_EQ(copy->calendarReference()->parentNode(), copy.get());
}

TEST_F(TaskResourceNodeTest, WorkResourceXMLRoundTrip)
{
    auto resource = add(QStringLiteral("Ann & Co"));
    resource->setAddress(QStringLiteral("ann@example.org"));
    resource->setStandardRateWithFormat(400, 3);
    resource->setReferenceForCalendar(project.get());

    const auto element = resource->XMLElement();
    EXPECT_EQ(element->name(), QStringLiteral("resource"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("OId")), resource->uniqueId());
    EXPECT_EQ(element->attributeValue(QStringLiteral("Name")), QStringLiteral("Ann & Co"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("ResourceType")), QStringLiteral("1"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("Email")), QStringLiteral("ann@example.org"));
    // The attribute holds the bare id; the "calendar:" prefix is there again once the element has
    // been read back.
    EXPECT_EQ(element->attributeValue(QStringLiteral("resourcecalendar.ref")), project->uniqueId());

    const auto back = read<KPTaskResourceNode>(nullptr, *parse(element->XMLString().toUtf8()));
    EXPECT_EQ(back->uniqueId(), resource->uniqueId());
    EXPECT_EQ(back->name(), QStringLiteral("Ann & Co"));
    EXPECT_EQ(back->address(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(back->type(), 1);
    // The rate returns as the hourly value, 400 / 8 = 50, with the daily format 3 still beside it.
    EXPECT_DOUBLE_EQ(back->standardRate(), 50);
    EXPECT_EQ(back->standardRateFormat(), 3);
    ASSERT_NE(back->calendarReference(), nullptr);
    EXPECT_EQ(
        back->calendarReference()->targetRef(), QStringLiteral("calendar:") + project->uniqueId());
}

TEST_F(TaskResourceNodeTest, MaterialResourceXML)
{
    auto resource = add(QStringLiteral("Paint"));
    resource->setAddress(QStringLiteral("shop@example.org"));
    resource->setReferenceForCalendar(project.get());
    // The address and calendar are set while this is still a work resource. The type at the time
    // of writing decides which attributes appear, so both are left out although they were set.
    resource->setType(0);
    const auto element = resource->XMLElement();
    EXPECT_EQ(element->attributeValue(QStringLiteral("ResourceType")), QStringLiteral("0"));
    EXPECT_FALSE(element->hasAttribute(QStringLiteral("Email")));
    EXPECT_FALSE(element->hasAttribute(QStringLiteral("resourcecalendar.ref")));
    // The address the element leaves out comes back from the property list.
    const auto back = read<KPTaskResourceNode>(nullptr, *parse(element->XMLString().toUtf8()));
    EXPECT_EQ(back->address(), QStringLiteral("shop@example.org"));

    // A hand-made element without a type reads as a material resource.
    const auto bare = read<KPTaskResourceNode>(nullptr, *parse("<resource Name=\"Sand\"/>"));
    EXPECT_EQ(bare->name(), QStringLiteral("Sand"));
    // A missing type attribute gives 0 here, not the 2 that a node has after initProperties alone.
    EXPECT_EQ(bare->type(), 0);
    EXPECT_EQ(bare->calendarReference(), nullptr);
}

} // namespace
