/*
 * Stands behind the shared keys of properties: the constructor sorts a name by its prefix, the
 * static lookups hand over to the definition table, and the register functions bind a key to the
 * class whose getter and setter serve it. The tables at the top turn the numeric codes of
 * location, property type and value type into short names, and two functions read such codes back
 * from tokens. Read-only registration builds on virtual registration and that on
 * registerProperty(), so conflicts are checked in one place: a conflict is logged and the earlier
 * binding stays.
 */
#include "properties/PMReference.h"

#include "foundation/QNLogger.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "platform/Assertion.h"

#include <QMetaObject>
#include <algorithm>
#include <array>

namespace {
namespace pmreference {

    // Two texts for one location: PMLocationName() gives the letter, PMLocationFromString()
    // matches the token. They need not agree: code 6 is "X" as a letter and "d" as a token.
    struct LocationEntry
    {
        const char *letter;
        const char *token;
    };

    // Indexed by PMPropertyLocation.
    constexpr std::array<LocationEntry, 9> locations { {
        { "-", nullptr },
        { "C", "c" },
        { "@", "o" },
        { "S", "s" },
        { "U", "u" },
        { "R", "r" },
        { "X", "d" },
        { "V", "f" },
        { "H", "sh" },
    } };

    // Indexed by PMPropertyType.
    constexpr std::array<const char *, 10> propertyTypeNames { "-", "c", "eval", "dt", "dtl", "d",
        "ts", "lookup", "nosave", "refid" };

    // Indexed by PMValueType.
    constexpr std::array<const char *, 8> valueTypeNames { "any", "string", "number", "color",
        "datetime", "timespan", "eval", "lookup" };

    template <size_t N> QString nameAt(const std::array<const char *, N> &names, qint32 code)
    {
        // The range is checked before the cast to size_t, which would turn a negative code into a
        // huge index. With the 8 value type names, code 7 gives "lookup" and code 8 a null string.
        if (code < 0 || code >= qint32(N))
            return {};
        return QString::fromLatin1(names[size_t(code)]);
    }

    QString className(const QMetaObject *cls)
    {
        return cls ? QString::fromLatin1(cls->className()) : QStringLiteral("(null)");
    }

} // namespace pmreference
} // namespace

QString PMLocationName(qint32 location)
{
    if (location < 0 || location >= qint32(pmreference::locations.size()))
        return {};
    return QString::fromLatin1(pmreference::locations[size_t(location)].letter);
}

QString PMPropertyTypeName(qint32 propertyType)
{
    return pmreference::nameAt(pmreference::propertyTypeNames, propertyType);
}

QString PMValueTypeName(qint32 valueType)
{
    return pmreference::nameAt(pmreference::valueTypeNames, valueType);
}

qint32 PMLocationFromString(const QString &token)
{
    if (token.isEmpty())
        return PMLocationNone;
    // Entry 0 has a null token, so the search starts at 1. The token "sh" is found at code 8; an
    // unknown token ends as PMLocationNone, just as an empty one does.
    for (size_t code = 1; code < pmreference::locations.size(); ++code) {
        if (token == QLatin1String(pmreference::locations[code].token))
            return qint32(code);
    }
    return PMLocationNone;
}

// These tokens are not the names in propertyTypeNames: a time span is "dn" here and "ts" there, an
// expression "e" here and "eval" there. A token that is not listed, an empty one included, reads
// as plain.
qint32 PMPropertyTypeFromStringToken(const QString &token)
{
    if (token == QLatin1String("e"))
        return PMPropertyTypeEval;
    if (token == QLatin1String("l"))
        return PMPropertyTypeLookup;
    if (token == QLatin1String("c"))
        return PMPropertyTypeColor;
    if (token == QLatin1String("dt"))
        return PMPropertyTypeDateTime;
    if (token == QLatin1String("d"))
        return PMPropertyTypeDate;
    if (token == QLatin1String("dn"))
        return PMPropertyTypeTimeSpan;
    return PMPropertyTypePlain;
}

PMReference::PMReference(const QString &name)
    : _name(name)
{
    // Only a null name is refused; an empty one is a valid key, which storages use for a "p"
    // element whose name attribute is empty.
    if (name.isNull())
        platform::failedParameterAssertion("name != nil", __FILE__, __LINE__);
    // The dot is part of each prefix: "root.title" sets _isRoot, "root" or "rootTitle" sets
    // nothing. No prefix begins another, so at most one of these flags is set.
    _isParent = name.startsWith(QLatin1String("parent."));
    _isRoot = name.startsWith(QLatin1String("root."));
    _isMain = name.startsWith(QLatin1String("main."));
    _isDocument = name.startsWith(QLatin1String("document."));
    _isBaseline = name.startsWith(QLatin1String("baseline."));
    _isThis = name.startsWith(QLatin1String("@."));
    _isDefault = name.startsWith(QLatin1String("default."));
    _isCustom = name.startsWith(QLatin1String("cp."));
    _isLeveled = name.startsWith(QLatin1Char('#'));
}

PMReference *PMReference::reference(const PMProperty &property)
{
    return property.ref();
}

PMReference *PMReference::reference(const QString &name)
{
    return referenceByName(name);
}

PMReference *PMReference::referenceByName(const QString &name)
{
    if (name.isNull())
        platform::failedParameterAssertion("name != nil", __FILE__, __LINE__);
    return PMDefinition::shared().reference(name);
}

PMReference *PMReference::registerProperty(const QString &name, const QMetaObject *targetClass,
    const QByteArray &getter, const QByteArray &setter, qint32 valueType)
{
    PMReference *ref = reference(name);
    // A key belongs to one class. Registering it again for the same class passes this test;
    // another class is refused and the first binding stays as it was.
    if (ref->_targetClass && ref->_targetClass != targetClass) {
        PMDefinition::logger().error(
            QStringLiteral("PROPERTY %1 REDEFINE CLASS %2 BY %3")
                .arg(ref->description(), pmreference::className(ref->_targetClass),
                    pmreference::className(targetClass)));
        return ref;
    }
    // Two non-empty getters clash even when they name the same method, so a class can give the
    // getter of a key only once. The setter follows the same rule below.
    if (!getter.isEmpty() && !ref->_getter.isEmpty()) {
        PMDefinition::logger().error(
            QStringLiteral("PROPERTY %1 CLASS %2 REDEFINE GETTER %3 BY %4")
                .arg(ref->description(), pmreference::className(ref->_targetClass),
                    QString::fromLatin1(ref->_getter), QString::fromLatin1(getter)));
        return ref;
    }
    if (!setter.isEmpty() && !ref->_setter.isEmpty()) {
        PMDefinition::logger().error(
            QStringLiteral("PROPERTY %1 CLASS %2 REDEFINE SETTER %3 BY %4")
                .arg(ref->description(), pmreference::className(ref->_targetClass),
                    QString::fromLatin1(ref->_setter), QString::fromLatin1(setter)));
        return ref;
    }
    // Reached only when all checks have passed, so a refused call leaves these four fields
    // untouched.
    ref->_targetClass = targetClass;
    ref->_getter = getter;
    ref->_setter = setter;
    ref->_valueType = valueType;
    return ref;
}

PMReference *PMReference::registerPropertyVirtual(const QString &name,
    const QMetaObject *targetClass, const QByteArray &getter, const QByteArray &setter,
    qint32 valueType)
{
    PMReference *ref = registerProperty(name, targetClass, getter, setter, valueType);
    // A key without a location becomes virtual quietly, and so does one that is virtual already.
    // For any other location the change is logged but still carried out below.
    if (ref->_location != PMLocationNone && ref->_location != PMLocationVirtual) {
        PMDefinition::logger().error(
            QStringLiteral("MAKING VIRTUAL FROM NON-VIRTUAL PROPERTY %1").arg(ref->description()));
    }
    ref->_location = PMLocationVirtual;
    ref->_f_undodisabled = true;
    ref->_f_warning = false;
    return ref;
}

PMReference *PMReference::registerPropertyReadOnly(
    const QString &name, const QMetaObject *targetClass, const QByteArray &getter)
{
    // The setter stays at its empty default, so the binding itself offers nothing to write
    // through; the flag tells the same to those who ask.
    PMReference *ref = registerPropertyVirtual(name, targetClass, getter);
    ref->_f_readonly = true;
    return ref;
}

void PMReference::registerPropertiesWithPrefix(
    const QString &prefix, const QMetaObject *targetClass)
{
    registerPrefix(prefix, targetClass, false);
}

void PMReference::registerPropertiesWithPrefixVirtual(
    const QString &prefix, const QMetaObject *targetClass)
{
    registerPrefix(prefix, targetClass, true);
}

// The runtime argument picks the references by their f_runtime flag: true binds only those that
// have it set, false only those that do not. Binding goes through registerProperty(), so a key
// already claimed by another class is logged and keeps its class.
void PMReference::registerPrefix(
    const QString &prefix, const QMetaObject *targetClass, bool runtime)
{
    // Collect first: registering may add dynamic references to the table.
    QList<PMReference *> matching;
    for (PMReference *ref : PMDefinition::shared().references()) {
        if (ref->_f_runtime == runtime && ref->_name.startsWith(prefix))
            matching.append(ref);
    }
    for (PMReference *ref : std::as_const(matching))
        registerProperty(ref->_name, targetClass, {}, {}, PMValueTypeAny);
}

bool PMReference::isObjectProperty() const
{
    // A reference fresh from the constructor has PMLocationNone and so counts as an object
    // property; the style locations and PMLocationUnserved do not.
    return _location == PMLocationNone || _location == PMLocationObject
        || _location == PMLocationDocument || _location == PMLocationVirtual;
}

void PMReference::addDependentProperty(PMReference *ref)
{
    ZT_ASSERT_PARAM(ref);
    _deps.insert(ref);
}

QList<PMReference *> PMReference::dependencies() const
{
    QList<PMReference *> list(_deps.cbegin(), _deps.cend());
    // The order of a QSet is arbitrary and may differ between runs, so the list is sorted by name.
    // It is not in pointer order, which PMStorage::holdsValueOfAny() needs for its argument.
    std::sort(list.begin(), list.end(),
        [](const PMReference *a, const PMReference *b) { return a->compare(*b) < 0; });
    return list;
}

QString PMReference::description() const
{
    // A plain key "branch.x" in the layout style reads "branch.x:S-"; a colour key in the common
    // style ends in ":Cc".
    return _name + QLatin1Char(':') + PMLocationName(_location) + PMPropertyTypeName(_propertyType);
}

int PMReference::compare(const PMReference &other) const
{
    // Case counts and characters compare by code, so "Z" comes before "a". Written property lists
    // take their order from this.
    return _name.compare(other._name);
}
