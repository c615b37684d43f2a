/*
 * Checks how PMReference classifies a key by its prefix, converts location and type codes, and
 * gathers class, getter, setter and dependents. References built with the constructor are private
 * objects, while referenceByName and the register functions hand out one shared reference per
 * name. What a test registers therefore outlives it, and the registering tests use key names that
 * no other test here binds. Expected descriptions such as "branch.fillcolor:Sc" depend on the
 * definitions table that the test environment loads beforehand.
 */
#include "PropertiesTestSupport.h"

#include "properties/PMDefinition.h"
#include "properties/PMReference.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// Q_OBJECT gives this class a staticMetaObject and class name of its own. Without it the name
// would resolve to QObject's meta object, and the two node classes could not be told apart.
class RefTestNode : public QObject
{
    Q_OBJECT
};

class RefTestOtherNode : public QObject
{
    Q_OBJECT
};

struct PrefixCase
{
    const char *name;
    // The rows below fill these flags by position, so a flag added or moved here has to be added
    // or moved in the rows as well; the compiler accepts swapped bools silently.
    bool parent, root, main, document, baseline, self, isDefault, custom, leveled;
};

TEST(PMReference, PrefixFlagsComeFromTheStartOfTheWholeName)
{
    // Just the beginning of the name counts: "default.@.branch.x" is a default reference but not a
    // "this" reference, and "branch.parent.x" sets no flag although it contains "parent.".
    const PrefixCase cases[] = {
        { "parent.branch.x", true, false, false, false, false, false, false, false, false },
        { "root.branch.x", false, true, false, false, false, false, false, false, false },
        { "main.branch.x", false, false, true, false, false, false, false, false, false },
        { "document.title", false, false, false, true, false, false, false, false, false },
        { "baseline.task.begin", false, false, false, false, true, false, false, false, false },
        { "@.branch.x", false, false, false, false, false, true, false, false, false },
        { "default.@.branch.x", false, false, false, false, false, false, true, false, false },
        { "cp.1.name", false, false, false, false, false, false, false, true, false },
        { "#3.branch.x", false, false, false, false, false, false, false, false, true },
        { "branch.parent.x", false, false, false, false, false, false, false, false, false },
    };
    for (const PrefixCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PMReference ref(QString::fromLatin1(c.name));
        EXPECT_EQ(ref.isParent(), c.parent);
        EXPECT_EQ(ref.isRoot(), c.root);
        EXPECT_EQ(ref.isMain(), c.main);
        EXPECT_EQ(ref.isDocument(), c.document);
        EXPECT_EQ(ref.isBaseline(), c.baseline);
        EXPECT_EQ(ref.isThis(), c.self);
        EXPECT_EQ(ref.isDefault(), c.isDefault);
        EXPECT_EQ(ref.isCustom(), c.custom);
        EXPECT_EQ(ref.isLeveled(), c.leveled);
        // A reference made directly from a name carries no location, type or flags, whatever its
        // prefix.
        EXPECT_EQ(ref.location(), PMLocationNone);
        EXPECT_EQ(ref.propertyType(), PMPropertyTypePlain);
        EXPECT_FALSE(ref.f_notifychange());
    }
}

TEST(PMReference, EqualsByNameAndDescribesItself)
{
    const PMReference a(QStringLiteral("branch.x"));
    const PMReference b(QStringLiteral("branch.x"));
    const PMReference c(QStringLiteral("branch.y"));
    EXPECT_TRUE(a == b);
    // Equal references must hash alike, or a hash container would miss a key that is held under
    // another object.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a == QStringLiteral("branch.x"));
    EXPECT_LT(a.compare(c), 0);

    // The shared reference knows its location and type, so the description adds a colon and the
    // two codes. An unset code is written as "-", as in "branch.registered:--" further down.
    PMReference *fill = PMReference::referenceByName(QStringLiteral("branch.fillcolor"));
    EXPECT_EQ(fill->description(), QStringLiteral("branch.fillcolor:Sc"));
    // A null name is refused with an exception, so no reference comes into being without a key.
    EXPECT_THROW(PMReference { QString() }, platform::InternalInconsistency);
}

TEST(PMReference, NameFunctionsAndTokenReaders)
{
    EXPECT_EQ(PMLocationName(0), QStringLiteral("-"));
    EXPECT_EQ(PMLocationName(6), QStringLiteral("X"));
    EXPECT_EQ(PMLocationName(8), QStringLiteral("H"));
    // The first code past the end (9 for locations, 10 for property types, 8 for value types) and
    // a negative code give a null string.
    EXPECT_TRUE(PMLocationName(9).isNull());
    EXPECT_EQ(PMPropertyTypeName(4), QStringLiteral("dtl"));
    EXPECT_EQ(PMPropertyTypeName(9), QStringLiteral("refid"));
    EXPECT_TRUE(PMPropertyTypeName(10).isNull());
    EXPECT_EQ(PMValueTypeName(5), QStringLiteral("timespan"));
    EXPECT_TRUE(PMValueTypeName(8).isNull());
    EXPECT_TRUE(PMValueTypeName(-1).isNull());

    // Tokens are case sensitive: "s" reads as 3 while "S" falls back to 0, as an unknown token
    // does.
    const std::pair<const char *, qint32> locations[] = {
        { "c", 1 },
        { "o", 2 },
        { "s", 3 },
        { "u", 4 },
        { "r", 5 },
        { "d", 6 },
        { "f", 7 },
        { "sh", 8 },
        { "S", 0 },
        { "x", 0 },
    };
    for (const auto &[token, code] : locations)
        EXPECT_EQ(PMLocationFromString(QString::fromLatin1(token)), code) << token;
    EXPECT_EQ(PMLocationFromString(QString()), 0);

    // "ref" is written for reference keys but reads back as plain.
    const std::pair<const char *, qint32> types[] = {
        { "e", 2 },
        { "l", 7 },
        { "c", 1 },
        { "dt", 3 },
        { "d", 5 },
        { "dn", 6 },
        { "ref", 0 },
        { "dtl", 0 },
        { "", 0 },
    };
    for (const auto &[token, code] : types)
        EXPECT_EQ(PMPropertyTypeFromStringToken(QString::fromLatin1(token)), code) << token;
    EXPECT_EQ(PMPropertyTypeFromStringToken(QString()), 0);
}

TEST(PMReference, ObjectPropertiesAreThoseThatBelongToTheNode)
{
    PMReference ref(QStringLiteral("branch.any"));
    for (qint32 location = 0; location <= 8; ++location) {
        ref.setLocation(location);
        // In terms of the tokens above, these are the unset location, "o", "d" and "f"; "s" (3)
        // and "r" (5), for instance, do not count as the node's own.
        const bool own = location == 0 || location == 2 || location == 6 || location == 7;
        EXPECT_EQ(ref.isObjectProperty(), own) << location;
    }
}

TEST(PMReference, DependentsAreASetMadeOnDemand)
{
    PMReference ref(QStringLiteral("task.work"));
    EXPECT_TRUE(ref.dependencies().isEmpty());
    PMReference cost(QStringLiteral("task.cost"));
    ref.addDependentProperty(&cost);
    ref.addDependentProperty(&cost);
    // The second add of the same pointer changes nothing, and the list holds the very pointer that
    // was passed in.
    EXPECT_EQ(ref.dependencies(), QList<PMReference *> { &cost });
    EXPECT_THROW(ref.addDependentProperty(nullptr), platform::InternalInconsistency);
}

TEST(PMReference, FirstClassGetterAndSetterBoundWin)
{
    PropsLogWatch log;
    const QString name = QStringLiteral("branch.registered");
    PMReference *ref = PMReference::registerProperty(name, &RefTestNode::staticMetaObject, {}, {});
    EXPECT_EQ(ref->targetClass(), &RefTestNode::staticMetaObject);
    EXPECT_TRUE(ref->getter().isEmpty());

    // A class bound by prefix receives its getter and setter later.
    PMReference::registerProperty(
        name, &RefTestNode::staticMetaObject, "registered", "setRegistered", PMValueTypeNumber);
    EXPECT_EQ(ref->getter(), QByteArray("registered"));
    EXPECT_EQ(ref->valueType(), PMValueTypeNumber);

    // A conflicting class is reported in the log and the call still returns; the first binding
    // stays in force.
    PMReference::registerProperty(name, &RefTestOtherNode::staticMetaObject, "other");
    EXPECT_EQ(ref->targetClass(), &RefTestNode::staticMetaObject);
    EXPECT_TRUE(log.contains(
        QStringLiteral("ERROR: PROPERTY branch.registered:-- REDEFINE CLASS RefTestNode BY "
                       "RefTestOtherNode")))
        << log.text().toStdString();

    PMReference::registerProperty(name, &RefTestNode::staticMetaObject, "second");
    EXPECT_EQ(ref->getter(), QByteArray("registered"));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "ERROR: PROPERTY branch.registered:-- CLASS RefTestNode REDEFINE GETTER registered BY "
        "second")));

    // The empty getter leaves the setter as the one name in conflict.
    PMReference::registerProperty(name, &RefTestNode::staticMetaObject, {}, "setSecond");
    EXPECT_EQ(ref->setter(), QByteArray("setRegistered"));
    EXPECT_TRUE(log.contains(QStringLiteral("REDEFINE SETTER setRegistered BY setSecond")));
}

TEST(PMReference, VirtualRegistrationOverridesAStyleLocationWithAnError)
{
    PropsLogWatch log;
    PMReference *ref = PMReference::registerPropertyVirtual(
        QStringLiteral("branch.virtualized"), &RefTestNode::staticMetaObject, "virtualized");
    EXPECT_EQ(ref->location(), PMLocationVirtual);
    EXPECT_TRUE(ref->f_undodisabled());
    EXPECT_FALSE(ref->f_warning());
    // The message shows the reference as it was before the change, with location S, although it is
    // virtual by the time the call returns.
    EXPECT_TRUE(log.contains(
        QStringLiteral("ERROR: MAKING VIRTUAL FROM NON-VIRTUAL PROPERTY branch.virtualized:S-")));

    // A fresh watch is needed because the first one already holds a MAKING VIRTUAL message.
    PropsLogWatch quiet;
    PMReference *readOnly = PMReference::registerPropertyReadOnly(
        QStringLiteral("branch.level"), &RefTestNode::staticMetaObject, "level");
    EXPECT_TRUE(readOnly->f_readonly());
    EXPECT_EQ(readOnly->location(), PMLocationVirtual);
    EXPECT_FALSE(quiet.contains(QStringLiteral("MAKING VIRTUAL")));
}

TEST(PMReference, PrefixRegistrationBindsOnlyTheClass)
{
    // Requested before the prefix is registered, so the last check proves that a matching name
    // alone does not bind the class.
    PMReference::referenceByName(QStringLiteral("task.runtimeonly"));
    PMReference::registerPropertiesWithPrefix(
        QStringLiteral("task."), &RefTestOtherNode::staticMetaObject);
    PMReference *defined = PMReference::referenceByName(QStringLiteral("task.duration"));
    EXPECT_EQ(defined->targetClass(), &RefTestOtherNode::staticMetaObject);
    EXPECT_TRUE(defined->getter().isEmpty());
    EXPECT_EQ(
        PMReference::referenceByName(QStringLiteral("task.runtimeonly"))->targetClass(), nullptr);
}

} // namespace

#include "PMReferenceTest.moc"
