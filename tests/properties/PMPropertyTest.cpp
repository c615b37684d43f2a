/*
 * Checks properties, each of which ties a key to a value, through their whole life: reading file
 * text, comparing, converting, writing to XML and JSON, and reporting changes. The key's type and
 * the type token saved with the text decide how a value is normalised and which conversions are
 * allowed. Typed getters replace the held value with their result, so the order of calls within a
 * test matters. Changes reach an observer through the storage that holds the property. The last
 * tests cover keys bound to a class, whose values are read and written through methods called by
 * name.
 */
#include "PropertiesTestSupport.h"

#include "properties/PMDefinition.h"
#include "properties/PMDirectProperty.h"
#include "properties/PMProperty.h"
#include "properties/PMPropertyEx.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"
#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"

#include <QObject>
#include <QPointF>
#include <gtest/gtest.h>

namespace {

// A name without a definition, such as branch.dynamicx below, is still answered with a key.
PMReference *propRef(const char *name)
{
    return PMReference::referenceByName(QString::fromLatin1(name));
}

// A property read from a file: its text and the type token saved with it.
std::shared_ptr<PMProperty> readProperty(const char *key, const char *text, const char *token = "")
{
    // Normalising happens in this constructor, so the property may already hold something other
    // than the text passed in: FF0000 for branch.fillcolor is held as #FF0000.
    return std::make_shared<PMProperty>(propRef(key), QString::fromUtf8(text),
        PMPropertyTypeFromStringToken(QString::fromLatin1(token)));
}

// A storage that reports, with one property of the key in it.
struct ObservedProperty
{
    explicit ObservedProperty(const char *key)
    {
        // Added before the property is made; making it sends no report, so the first one a test
        // sees is its own first change.
        storage->addObserver(&observer);
        property = storage->makeProperty(propRef(key));
    }
    // Members are destroyed in reverse order, so the observer goes before the storage does.
    // Without this line the storage would be left with a pointer to a dead observer.
    ~ObservedProperty() { storage->removeObserver(&observer); }

    std::shared_ptr<PMStorage> storage = PMStorage::storage();
    RecordingStorageObserver observer;
    std::shared_ptr<PMProperty> property;
};

// The Q_INVOKABLE methods can be found by name through the meta-object, which is how the property
// code calls them. The QPointF pair is there to be refused, as that type is not supported.
class PropTestNode : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE int count() const { return _count; }
    Q_INVOKABLE void setCount(int count) { _count = count; }
    Q_INVOKABLE QString title() const { return _title; }
    Q_INVOKABLE void setTitle(const QString &title) { _title = title; }
    Q_INVOKABLE bool flag() const { return true; }
    // All 32 bits are set, which makes the signed reading of the result visible.
    Q_INVOKABLE quint32 big() const { return 4294967295u; }
    Q_INVOKABLE QPointF origin() const { return { 1, 2 }; }
    Q_INVOKABLE void setOrigin(QPointF) { }
    // The text written to XML when a property holds this node as its value.
    Q_INVOKABLE QString uniqueId() const { return QStringLiteral("{NODE-1}"); }

    int _count = 3;
    QString _title;
    int getterCalls = 0;
};

// Adds nothing but a meta-object of its own, so a key bound to the base class is tested against a
// class that is not identical to it.
class PropTestSubNode : public PropTestNode
{
    Q_OBJECT
};

// Hands every key to another node, as a branch hands title keys to its title.
class PropTestRedirectingNode : public QObject, public PMPropertyEx
{
    Q_OBJECT

public:
    // The key is ignored: whatever is asked for goes to target, which is null until a test sets
    // it.
    QObject *nodeForProperty(PMReference *) const override { return target; }
    QObject *target = nullptr;
};

PMReference *boundCountRef()
{
    // The static makes the registration happen once, however many tests ask for the key. The two
    // names are looked up on the object when a value is read or written.
    static PMReference *ref = PMReference::registerProperty(
        QStringLiteral("proptest.count"), &PropTestNode::staticMetaObject, "count", "setCount");
    return ref;
}

TEST(PMProperty, SetValueReportsEachRealChangeOnce)
{
    ObservedProperty o("branch.x");
    // Four calls give two reports. The first goes from no value to 5; the text "5" counts as
    // equal; nullptr clears the value and is reported with the old 5; the empty QVariant then
    // changes nothing.
    o.property->setValue(5);
    o.property->setValue(QStringLiteral("5")); // equal by description
    o.property->setValue(QVariant::fromValue(nullptr));
    o.property->setValue(QVariant());
    ASSERT_EQ(o.observer.reports.size(), 2);
    EXPECT_EQ(o.observer.reports[0].storage, o.storage.get());
    EXPECT_EQ(o.observer.reports[0].property, o.property);
    EXPECT_FALSE(o.observer.reports[0].oldValue.isValid());
    EXPECT_EQ(o.observer.reports[0].newValue, QVariant(5));
    EXPECT_EQ(o.observer.reports[1].oldValue, QVariant(5));
    EXPECT_FALSE(o.property->hasValue());

    // Suspended storages and free properties report nothing.
    o.storage->suspendNotify();
    // Suspending drops the report, it does not delay it: the count is still 2 after resumeNotify,
    // although the value has become 6.
    o.property->setValue(6);
    o.storage->resumeNotify();
    PMProperty::propertyWithRef(propRef("branch.x"))->setValue(7);
    EXPECT_EQ(o.observer.reports.size(), 2);
    EXPECT_EQ(o.property->value(), QVariant(6));
}

TEST(PMProperty, ChangeMadeWhileReportingIsKeptButNotReportedAgain)
{
    ObservedProperty o("branch.x");
    // The observer changes the property from inside the report of 1. Its condition limits this to
    // that one value, so the nested call is made once.
    o.observer.onReport = [](PMProperty &property) {
        if (property.value() == QVariant(1))
            property.setValue(2);
    };
    PropsLogWatch log;
    o.property->setValue(1);
    EXPECT_EQ(o.observer.reports.size(), 1);
    EXPECT_EQ(o.property->value(), QVariant(2));
    // The flag must be cleared when the outer report ends, or later changes would look like nested
    // ones.
    EXPECT_FALSE(o.property->doingNotify());
    EXPECT_TRUE(
        log.contains(QStringLiteral("ERROR: RECURSIVE CHANGE: branch.x:@- = {1}:int => {2}")))
        << log.text().toStdString();
}

TEST(PMProperty, SetValueFromAPropertyTakesItsValueType)
{
    // No token is given; the key itself makes the text an expression, hence the Eval type.
    auto source = readProperty("branch.formula", "1+2");
    auto target = PMProperty::propertyWithRef(propRef("branch.formula"));
    target->setValue(*source);
    EXPECT_EQ(target->value(), QVariant(QStringLiteral("1+2")));
    EXPECT_EQ(target->type(), PMValueTypeEval);
    // A plain value carries no type, so the Eval type taken over from source falls back to Any.
    target->setValue(QStringLiteral("2+3"));
    EXPECT_EQ(target->type(), PMValueTypeAny);

    auto copy = source->copy();
    EXPECT_EQ(copy->type(), PMValueTypeEval);
    EXPECT_EQ(copy->storage(), nullptr);
    EXPECT_TRUE(*copy == *source);
    // Compared with a string, a property matches by the name of its key, not by its value, which
    // is 1+2 here.
    EXPECT_TRUE(*copy == QStringLiteral("branch.formula"));
    // A property without a key is refused at construction, so the methods can rely on having one.
    EXPECT_THROW(PMProperty(nullptr), platform::InternalInconsistency);
}

TEST(PMProperty, ColourValuesCompareByTheirHexText)
{
    auto colour = readProperty("branch.fillcolor", "#FF0000");
    // The type of the key decides: for a colour key the case of the hex digits does not count and
    // a QColor compares too. branch.title below is not a colour key, so there the same two texts
    // differ.
    EXPECT_TRUE(colour->isEqualToValue(QStringLiteral("#ff0000")));
    EXPECT_TRUE(colour->isEqualToValue(QColor(Qt::red)));
    EXPECT_FALSE(colour->isEqualToValue(QVariant()));
    auto plain = readProperty("branch.title", "#FF0000");
    EXPECT_FALSE(plain->isEqualToValue(QStringLiteral("#ff0000")));
}

TEST(PMProperty, DateValuesCompareAsTheirTextShowsThem)
{
    const QNDateTime held = QNDateTime::initWithYears(2024, 3, 5, 14, 5, 9);
    auto begin = readProperty("task.begin", "");
    begin->setValue(QVariant::fromValue(held));
    // Makes sure the date is held as an object. Held as text, it would turn the checks below into
    // plain string comparisons.
    ASSERT_EQ(begin->value().metaType(), QMetaType::fromType<QNDateTime>());
    // One second later, the smallest difference the text shows.
    const QNDateTime later = QNDateTime::initWithYears(2024, 3, 5, 14, 5, 10);
    EXPECT_TRUE(begin->isEqualToValue(QVariant::fromValue(held)));
    EXPECT_FALSE(begin->isEqualToValue(QVariant::fromValue(later)));
    // A text still compares with the date's own text.
    EXPECT_TRUE(begin->isEqualToValue(held.description()));
    EXPECT_FALSE(begin->isEqualToValue(later.description()));
    EXPECT_FALSE(begin->isEqualToValue(QVariant()));
}

TEST(PMProperty, FileTextIsNormalisedForItsKey)
{
    struct Case
    {
        const char *key, *token, *text;
        QVariant value; // invalid: no value
        // Expected kind of value. For branch.formula the text decides: a lone key path becomes a
        // lookup, and 1+2 an expression. For branch.x it takes the saved token, l or e, to get the
        // same.
        qint32 type;
    };
    const QVariant none;
    const auto text = [](const char *s) { return QVariant(QString::fromLatin1(s)); };
    // Colour texts without a "#" are read by their form. FF0000 and the eight digits 16711680 are
    // taken as hex digits and just get the "#", while the short 255 is read as a decimal number,
    // hex ff, giving #0000ff. The text 0 means no colour. Dates have similar empty forms: 0 and
    // the first day of year 1 leave no value.
    const Case cases[] = {
        { "branch.fillcolor", "", "FF0000", text("#FF0000"), PMValueTypeAny },
        { "branch.fillcolor", "", "16711680", text("#16711680"), PMValueTypeAny },
        { "branch.fillcolor", "", "255", text("#0000ff"), PMValueTypeAny },
        { "branch.fillcolor", "", "0", none, PMValueTypeAny },
        { "branch.fillcolor", "", "", none, PMValueTypeAny },
        { "branch.fillcolor", "c", "#abcdef", text("#abcdef"), PMValueTypeAny },
        // A colour saved for a plain key is still normalised as a colour.
        { "branch.x", "c", "00FF00", text("#00FF00"), PMValueTypeAny },
        // A "#" saved for a colour is dropped when the key has another type.
        { "task.duration", "c", "#PT1H00M00S", text("PT1H00M00S"), PMValueTypeAny },
        { "task.begin", "", "0", none, PMValueTypeAny },
        { "task.begin", "dt", "0001-01-01T00:00:00", none, PMValueTypeAny },
        { "task.day", "", "0001-01-01", none, PMValueTypeAny },
        { "task.day", "", "2024-03-05", text("2024-03-05"), PMValueTypeAny },
        { "branch.formula", "", "branch.x", text("branch.x"), PMValueTypeLookup },
        { "branch.formula", "", "1+2", text("1+2"), PMValueTypeEval },
        { "branch.x", "e", "1+2", text("1+2"), PMValueTypeEval },
        { "branch.x", "l", "branch.y", text("branch.y"), PMValueTypeLookup },
        { "branch.owner", "", "", none, PMValueTypeString },
        { "branch.owner", "", "{ABC}", text("{ABC}"), PMValueTypeString },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.token + " " + c.text);
        auto property = readProperty(c.key, c.text, c.token);
        // Read through value() and type(), because a typed getter would convert the held value and
        // change both.
        EXPECT_EQ(property->value(), c.value);
        EXPECT_EQ(property->type(), c.type);
    }

    // A CSS name is kept (it is the same colour) and written in hex.
    auto red = readProperty("branch.fillcolor", "red");
    EXPECT_EQ(red->colorValue(), QColor(Qt::red));
    EXPECT_EQ(red->XMLValue(), QStringLiteral("#FF0000"));
}

TEST(PMProperty, NormalisingLogsWhatItFixedAndSkipped)
{
    PropsLogWatch log;
    QNLogger &logger = PMDefinition::logger();
    logger.setLevelWithColors(QNLogger::INFO, false);
    // The returned property is dropped at once: the messages come from the constructor, with no
    // getter called.
    readProperty("branch.fillcolor", "FF0000");
    readProperty("task.begin", "0");
    // The logger is shared, so the level is raised again before the checks; otherwise later tests
    // would go on logging at INFO.
    logger.setLevelWithColors(QNLogger::WARNING, false);
    EXPECT_TRUE(log.contains(QStringLiteral("FIX: branch.fillcolor:Sc {FF0000}:- => {#FF0000}:c")))
        << log.text().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("SKIP: task.begin:@dt {0}:dt")));
}

TEST(PMProperty, TypedGettersConvertOnceAndKeepTheResult)
{
    auto number = readProperty("branch.x", "12px");
    // The leading number is taken and the unit ignored. The result replaces the held text, which
    // is why stringValue() then gives 12 and not 12px.
    EXPECT_EQ(number->integerValue(), 12);
    EXPECT_EQ(number->type(), PMValueTypeNumber);
    EXPECT_EQ(number->value().typeId(), QMetaType::LongLong);
    EXPECT_EQ(number->stringValue(), QStringLiteral("12"));
    EXPECT_EQ(number->type(), PMValueTypeString);

    EXPECT_DOUBLE_EQ(readProperty("branch.x", "1e3")->doubleValue(), 1000.0);
    // Narrow getters wrap instead of clamping: 70000 - 65536 is 4464, and -1 as an unsigned 16-bit
    // number is 65535.
    EXPECT_EQ(readProperty("branch.x", "70000")->shortValue(), 4464);
    EXPECT_EQ(readProperty("branch.x", "-1")->unsignedShortValue(), 65535);
    EXPECT_EQ(readProperty("branch.x", "2.9")->intValue(), 2);
    // Any number other than zero is true. The value is not cut to an integer first, which would
    // make 0.5 false.
    EXPECT_TRUE(readProperty("branch.x", "0.5")->boolValue());
    EXPECT_FALSE(readProperty("branch.x", "0")->boolValue());

    auto colour = readProperty("branch.fillcolor", "#80FF0000");
    // In an eight-digit colour the alpha comes first: hex 80 is 128.
    EXPECT_EQ(colour->colorValue().alpha(), 128);
    EXPECT_EQ(colour->type(), PMValueTypeColor);
    EXPECT_EQ(colour->value().typeId(), QMetaType::QColor);
}

TEST(PMProperty, ConversionsTheKeyDoesNotAllowGiveNothing)
{
    PropsLogWatch log;
    auto colour = readProperty("branch.fillcolor", "#FF0000");
    EXPECT_FALSE(colour->numberValue().isValid());
    // A refused conversion ends in 0, so the number alone does not tell a refusal from a held
    // zero; the log line does.
    EXPECT_EQ(colour->integerValue(), 0);
    EXPECT_TRUE(log.contains(
        QStringLiteral("ERROR: branch.fillcolor:Sc not valid to get value of type number")));
    // A held string is still handed out.
    EXPECT_EQ(colour->stringValue(), QStringLiteral("#FF0000"));
    EXPECT_FALSE(readProperty("branch.x", "#FF0000")->colorValue().isValid());
    EXPECT_FALSE(readProperty("branch.x", "2024-01-01")->dateTimeValue());
    EXPECT_FALSE(readProperty("task.begin", "PT1H00M00S")->durationValue());

    const struct
    {
        qint32 valueType;
        QList<qint32> validFor;
    } matrix[] = {
        { PMValueTypeString, { 0, 2, 7, 8, 9 } },
        { PMValueTypeNumber, { 0, 2, 7, 8, 9 } },
        { PMValueTypeColor, { 1 } },
        { PMValueTypeDateTime, { 3, 4, 5 } },
        { PMValueTypeTimeSpan, { 6 } },
        { PMValueTypeAny, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
    };
    for (const auto &row : matrix) {
        // Runs over all ten types, so pairs missing from a row are checked to be refused as well.
        for (qint32 type = 0; type <= 9; ++type) {
            EXPECT_EQ(PMProperty::isValidTypeForPropertyType(row.valueType, type),
                row.validFor.contains(type))
                << row.valueType << " for " << type;
        }
    }
}

TEST(PMProperty, DatesAndDurationsReadAndWriteTheirXMLForms)
{
    auto begin = readProperty("task.begin", "2024-03-05T14:07:09");
    ASSERT_TRUE(begin->dateTimeValue());
    EXPECT_EQ(begin->dateTimeValue()->hour(), 14);
    // The key's type picks the written form. task.begin gets a Z, task.beginlocal does not, and
    // task.day has no time. The hours are not shifted: 14:07:09 goes in and comes out.
    EXPECT_EQ(begin->XMLValue(), QStringLiteral("2024-03-05T14:07:09Z"));
    EXPECT_EQ(begin->type(), PMValueTypeDateTime);
    // The date alone is the same day with its hour at 0.
    EXPECT_EQ(begin->dateValue()->hour(), 0);
    EXPECT_EQ(begin->dateTimeValue()->hour(), 14); // the held value is not changed

    EXPECT_EQ(readProperty("task.beginlocal", "2024-03-05T14:07:09")->XMLValue(),
        QStringLiteral("2024-03-05T14:07:09"));
    EXPECT_EQ(readProperty("task.day", "2024-03-05")->XMLValue(), QStringLiteral("2024-03-05"));

    PropsLogWatch log;
    EXPECT_FALSE(readProperty("task.begin", "some-day-soon")->dateTimeValue());
    EXPECT_TRUE(log.contains(
        QStringLiteral("task.begin:@dt cannot convert value {some-day-soon} to date/time")));

    auto duration = readProperty("task.duration", "PT1H30M00S");
    ASSERT_TRUE(duration->durationValue());
    // In seconds: 3600 for the hour and 1800 for the 30 minutes.
    EXPECT_DOUBLE_EQ(duration->durationValue()->duration(), 5400.0);
    EXPECT_EQ(duration->XMLValue(), QStringLiteral("PT1H30M00S"));

    auto weekly = readProperty("task.begin", "-1");
    ASSERT_TRUE(weekly->weeklyDateValue());
    // The getter decides what a negative number means: -1 is read as a week here, while -65000000
    // is a year for geologicalDateValue() below.
    EXPECT_EQ(weekly->weeklyDateValue()->week(), -1);
    // Days count from 0 on the first of January of year 1, so the second is day 1.
    EXPECT_EQ(readProperty("task.begin", "0001-01-02T06:00:00")->dailyDateValue()->day(), 1);
    EXPECT_FALSE(readProperty("task.begin", "")->dailyDateValue());

    auto geological = readProperty("task.begin", "-65000000");
    ASSERT_TRUE(geological->geologicalDateValue());
    EXPECT_EQ(geological->geologicalDateValue()->year(), -65000000);
}

TEST(PMProperty, ExternalFormsFollowTheKeysTypeAndPlace)
{
    auto plain = readProperty("branch.x", "12");
    EXPECT_EQ(plain->XMLValue(), QStringLiteral("12"));
    // Text read from a file stays text until a typed getter converts it, so JSON gets the string
    // 12 and not a number.
    EXPECT_EQ(plain->jsonValue(), QVariant(QStringLiteral("12")));

    // Not written: no-save keys, keys of the document or a getter, dynamic keys.
    for (const char *key :
        { "branch.scratch", "document.title", "branch.level", "branch.dynamicx" })
        EXPECT_TRUE(readProperty(key, "1")->XMLValue().isNull()) << key;

    auto halfRed = PMProperty::propertyWithRef(propRef("branch.fillcolor"));
    // Alpha 0.5 is 127.5 of 255 and is written as 7F. The two forms place it differently: JSON
    // puts it last, XML first. Text from one must not be read as the other.
    halfRed->setValue(QColor::fromRgbF(1, 0, 0, 0.5));
    EXPECT_EQ(halfRed->jsonValue(), QVariant(QStringLiteral("#FF00007F")));
    EXPECT_EQ(halfRed->XMLValue(), QStringLiteral("#7FFF0000"));

    PropsLogWatch log;
    EXPECT_TRUE(readProperty("branch.lookupkey", "branch.x", "")->XMLValue()
        == QStringLiteral("branch.x")); // held as a lookup
    auto lookup = PMProperty::propertyWithRef(propRef("branch.lookupkey"));
    // Setting plain text leaves the type at Any, so this key no longer counts as a lookup, and
    // XMLValue() gives null and a warning.
    lookup->setValue(QStringLiteral("branch.x"));
    EXPECT_TRUE(lookup->XMLValue().isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING: cannot get XMLValue for prroperty")));

    auto scratch = PMProperty::propertyWithRef(propRef("branch.scratch"));
    // With no value the result is an explicit null, not an invalid QVariant.
    EXPECT_EQ(scratch->_safeJsonValue().typeId(), QMetaType::Nullptr);
    scratch->setValue(2.5);
    // branch.scratch is not written to XML, but JSON still gets its value.
    EXPECT_EQ(scratch->jsonValue(), QVariant(2.5));
    EXPECT_EQ(scratch->jsonValueAsString(), QStringLiteral("2.5"));

    PropTestNode node;
    auto owner = PMProperty::propertyWithRef(propRef("branch.owner"));
    // The cast makes the QVariant hold a QObject pointer and not one to the test class. The node
    // is then written as its uniqueId().
    owner->setValue(QVariant::fromValue(static_cast<QObject *>(&node)));
    EXPECT_EQ(owner->XMLValue(), QStringLiteral("{NODE-1}"));
}

TEST(PMProperty, DescriptionsShowValueAndTypes)
{
    auto property = PMProperty::propertyWithRef(propRef("branch.x"));
    EXPECT_EQ(property->description(), QStringLiteral("branch.x:@- = null"));
    property->setValue(QStringLiteral("a"));
    // Strings are shown in quotes and other values in braces followed by their type, so the text 1
    // and the bool 1 can be told apart.
    EXPECT_EQ(property->description(), QStringLiteral("branch.x:@- = \"a\""));
    property->setValue(true);
    EXPECT_EQ(property->description(), QStringLiteral("branch.x:@- = {1}:bool"));
    property->setValue(QStringLiteral("7"));
    // Called for its side effect: the text 7 becomes a 64-bit number, which adds number:qlonglong
    // to the description.
    property->numberValue();
    EXPECT_EQ(property->description(), QStringLiteral("branch.x:@- = {7}:number:qlonglong"));
}

TEST(PMProperty, ClassBoundKeysUseTheGetterAndSetterOfSubclassesToo)
{
    PMReference *ref = boundCountRef();
    PropTestSubNode node;
    EXPECT_EQ(PMProperty::valueFromObject(&node, ref), QVariant(3));
    // The setter takes an int, so the text is converted before the call.
    EXPECT_TRUE(PMProperty::setValueToObjectByReference(QStringLiteral("7"), &node, ref));
    EXPECT_EQ(node._count, 7);

    QObject stranger;
    // A plain QObject is not of the class the key is bound to, so reading gives no value and
    // writing returns false.
    EXPECT_FALSE(PMProperty::valueFromObject(&stranger, ref).isValid());
    EXPECT_FALSE(PMProperty::setValueToObjectByReference(1, &stranger, ref));

    // A node that names another node for the key reads and writes there.
    PropTestRedirectingNode branch;
    branch.target = &node;
    EXPECT_EQ(PMProperty::valueFromObject(&branch, ref), QVariant(7));
    EXPECT_TRUE(PMProperty::setValueToObjectByReference(9, &branch, ref));
    EXPECT_EQ(node._count, 9);
    // A node that names itself must not be followed for ever. It is not of the bound class either,
    // so no value comes back.
    branch.target = &branch;
    EXPECT_FALSE(PMProperty::valueFromObject(&branch, ref).isValid());
}

TEST(PMProperty, GettersAndSettersAreCalledByName)
{
    PropTestNode node;
    EXPECT_EQ(PMProperty::_getter(&node, "flag"), QVariant(true));
    // 4294967295 has all 32 bits set, which is -1 as a signed number.
    EXPECT_EQ(PMProperty::_getter(&node, "big"), QVariant(-1)); // 32-bit values are signed
    EXPECT_TRUE(PMProperty::_setter(&node, "setTitle", QStringLiteral("T")));
    EXPECT_EQ(PMProperty::_getter(&node, "title"), QVariant(QStringLiteral("T")));

    PropsLogWatch log;
    // origin exists, but its return type is refused, and the log names that type. A method that is
    // not found gets a different message, checked last.
    EXPECT_FALSE(PMProperty::_getter(&node, "origin").isValid());
    EXPECT_FALSE(PMProperty::_setter(&node, "setOrigin", QPointF()));
    EXPECT_FALSE(PMProperty::_getter(&node, "missing").isValid());
    EXPECT_FALSE(PMProperty::_setter(&node, "setMissing", 1));
    EXPECT_TRUE(
        log.contains(QStringLiteral("ERROR: invalid method return type QPointF for origin")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("ERROR: invalid method argument type QPointF for setOrigin")));
    EXPECT_TRUE(log.contains(QStringLiteral("does not respond to missing")));
}

TEST(PMProperty, DirectPropertyReadsOnceAndReportsWrites)
{
    PMReference *ref = boundCountRef();
    PropTestNode node;
    auto storage = PMStorage::storage();
    RecordingStorageObserver observer;
    storage->addObserver(&observer);
    auto direct = PMProperty::propertyWithRef(ref, &node);
    // Without a storage the write below would have no observer to report to.
    direct->setStorage(storage.get());

    EXPECT_EQ(direct->value(), QVariant(3));
    node._count = 4;
    EXPECT_EQ(direct->value(), QVariant(3)); // kept from the first read
    direct->setValue(8);
    EXPECT_EQ(node._count, 8);
    ASSERT_EQ(observer.reports.size(), 1);
    // The report does not carry the 3 read earlier, so an observer cannot learn the former value
    // from it.
    EXPECT_FALSE(observer.reports[0].oldValue.isValid());
    // The copy carries the value kept from the first read, not the 8 just written to the node.
    EXPECT_EQ(direct->copy()->value(), QVariant(3));
    // The observer is declared after the storage and so is destroyed first; it has to be removed
    // before that.
    storage->removeObserver(&observer);

    // branch.x has no getter or setter bound to it. The property can be made with an object, but
    // the first read or write throws.
    auto unbound = PMProperty::propertyWithRef(propRef("branch.x"), &node);
    EXPECT_THROW(unbound->value(), platform::InternalInconsistency);
    EXPECT_THROW(unbound->setValue(1), platform::InternalInconsistency);
}

} // namespace

#include "PMPropertyTest.moc"
