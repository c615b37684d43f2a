#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>

struct QMetaObject;
class PMProperty;

// Where a key's value lives.
enum PMPropertyLocation : qint32 {
    PMLocationNone = 0,
    PMLocationCommonStyle = 1,
    PMLocationObject = 2,
    PMLocationLayoutStyle = 3,
    PMLocationUserStyle = 4,
    PMLocationUnserved = 5,
    PMLocationDocument = 6,
    PMLocationVirtual = 7,
    PMLocationSharedStyle = 8,
};

// How a key's value text is read and written.
enum PMPropertyType : qint32 {
    PMPropertyTypePlain = 0,
    PMPropertyTypeColor = 1,
    PMPropertyTypeEval = 2,
    PMPropertyTypeDateTime = 3,
    PMPropertyTypeDateTimeLocal = 4,
    PMPropertyTypeDate = 5,
    PMPropertyTypeTimeSpan = 6,
    PMPropertyTypeLookup = 7,
    PMPropertyTypeNoSave = 8,
    PMPropertyTypeRefId = 9,
};

// The type a property value has been converted to.
enum PMValueType : qint32 {
    PMValueTypeAny = 0,
    PMValueTypeString = 1,
    PMValueTypeNumber = 2,
    PMValueTypeColor = 3,
    PMValueTypeDateTime = 4,
    PMValueTypeTimeSpan = 5,
    PMValueTypeEval = 6,
    PMValueTypeLookup = 7,
};

// Letters, names and file tokens of the codes above. The name functions give a
// null string for a code outside their table.
QString PMLocationName(qint32 location);
QString PMPropertyTypeName(qint32 propertyType);
QString PMValueTypeName(qint32 valueType);
qint32 PMLocationFromString(const QString &token);
qint32 PMPropertyTypeFromStringToken(const QString &token);

// The one shared object that stands for a property key ("branch.x").
//
// References are made and owned by the definition table (PMDefinition), which
// keeps one per name and never frees them while the program runs, so callers
// may hold plain pointers and compare them by identity:
//
//     PMReference *ref = PMReference::referenceByName(QStringLiteral("branch.x"));
//     if (ref->location() == PMLocationLayoutStyle) ...
//
// Node classes bind their getter-backed keys to themselves with the register
// functions; the getter and setter are Q_INVOKABLE methods found by name.
class PMReference
{
    Q_DISABLE_COPY_MOVE(PMReference)

public:
    // Sets the prefix flags of the name; everything else stays clear.
    explicit PMReference(const QString &name);

    static PMReference *reference(PMReference *ref) { return ref; }
    static PMReference *reference(const PMProperty &property);
    static PMReference *reference(const QString &name);
    // The table's reference of the name: a synonym gives the key it stands
    // for, an unknown name a new dynamic reference.
    static PMReference *referenceByName(const QString &name);

    static PMReference *registerProperty(const QString &name, const QMetaObject *targetClass,
        const QByteArray &getter, const QByteArray &setter = {}, qint32 valueType = PMValueTypeAny);
    static PMReference *registerPropertyVirtual(const QString &name, const QMetaObject *targetClass,
        const QByteArray &getter, const QByteArray &setter = {}, qint32 valueType = PMValueTypeAny);
    static PMReference *registerPropertyReadOnly(
        const QString &name, const QMetaObject *targetClass, const QByteArray &getter);
    static void registerPropertiesWithPrefix(const QString &prefix, const QMetaObject *targetClass);
    static void registerPropertiesWithPrefixVirtual(
        const QString &prefix, const QMetaObject *targetClass);

    const QString &propertyName() const { return _name; }
    bool isObjectProperty() const;

    void addDependentProperty(PMReference *ref);
    QList<PMReference *> dependencies() const;
    const QSet<PMReference *> &dependents() const { return _deps; }
    void setDependents(const QSet<PMReference *> &deps) { _deps = deps; }

    // "name:<location letter><property type name>"
    QString description() const;
    int compare(const PMReference &other) const;

    bool operator==(const PMReference &other) const
    {
        return this == &other || _name == other._name;
    }
    bool operator==(const QString &name) const { return _name == name; }

    qint32 propertyType() const { return _propertyType; }
    void setPropertyType(qint32 value) { _propertyType = value; }
    qint32 location() const { return _location; }
    void setLocation(qint32 value) { _location = value; }
    qint32 location_old() const { return _location_old; }
    void setLocation_old(qint32 value) { _location_old = value; }
    qint32 valueType() const { return _valueType; }
    void setValueType(qint32 value) { _valueType = value; }
    qint64 nLevel() const { return _nLevel; }
    void setNLevel(qint64 value) { _nLevel = value; }
    PMReference *forward() const { return _forward; }
    void setForward(PMReference *value) { _forward = value; }
    const QMetaObject *targetClass() const { return _targetClass; }
    void setTargetClass(const QMetaObject *value) { _targetClass = value; }
    const QByteArray &getter() const { return _getter; }
    void setGetter(const QByteArray &value) { _getter = value; }
    const QByteArray &setter() const { return _setter; }
    void setSetter(const QByteArray &value) { _setter = value; }

    bool f_allowreset() const { return _f_allowreset; }
    void setF_allowreset(bool value) { _f_allowreset = value; }
    bool f_save() const { return _f_save; }
    void setF_save(bool value) { _f_save = value; }
    bool f_copyformat() const { return _f_copyformat; }
    void setF_copyformat(bool value) { _f_copyformat = value; }
    bool f_notifychange() const { return _f_notifychange; }
    void setF_notifychange(bool value) { _f_notifychange = value; }
    bool f_runtime() const { return _f_runtime; }
    void setF_runtime(bool value) { _f_runtime = value; }
    bool f_warning() const { return _f_warning; }
    void setF_warning(bool value) { _f_warning = value; }
    bool f_undodisabled() const { return _f_undodisabled; }
    void setF_undodisabled(bool value) { _f_undodisabled = value; }
    bool f_readonly() const { return _f_readonly; }
    void setF_readonly(bool value) { _f_readonly = value; }

    bool isSynonym() const { return _isSynonym; }
    void setIsSynonym(bool value) { _isSynonym = value; }
    bool isDocument() const { return _isDocument; }
    void setIsDocument(bool value) { _isDocument = value; }
    bool isBaseline() const { return _isBaseline; }
    void setIsBaseline(bool value) { _isBaseline = value; }
    bool isRoot() const { return _isRoot; }
    void setIsRoot(bool value) { _isRoot = value; }
    bool isMain() const { return _isMain; }
    void setIsMain(bool value) { _isMain = value; }
    bool isParent() const { return _isParent; }
    void setIsParent(bool value) { _isParent = value; }
    bool isThis() const { return _isThis; }
    void setIsThis(bool value) { _isThis = value; }
    bool isDefault() const { return _isDefault; }
    void setIsDefault(bool value) { _isDefault = value; }
    bool isCustom() const { return _isCustom; }
    void setIsCustom(bool value) { _isCustom = value; }
    bool isLeveled() const { return _isLeveled; }
    void setIsLeveled(bool value) { _isLeveled = value; }

private:
    static void registerPrefix(const QString &prefix, const QMetaObject *targetClass, bool runtime);

    const QString _name;
    bool _f_allowreset = false;
    bool _f_save = false;
    bool _f_copyformat = false;
    bool _f_notifychange = false;
    bool _f_runtime = false;
    bool _f_warning = false;
    bool _f_undodisabled = false;
    bool _f_readonly = false;
    bool _isSynonym = false;
    bool _isDocument = false;
    bool _isBaseline = false;
    bool _isRoot = false;
    bool _isMain = false;
    bool _isParent = false;
    bool _isThis = false;
    bool _isDefault = false;
    bool _isCustom = false;
    bool _isLeveled = false;
    qint32 _propertyType = PMPropertyTypePlain;
    qint32 _location = PMLocationNone;
    qint32 _location_old = PMLocationNone;
    qint32 _valueType = PMValueTypeAny;
    QSet<PMReference *> _deps;
    qint64 _nLevel = 0;
    PMReference *_forward = nullptr;
    const QMetaObject *_targetClass = nullptr;
    QByteArray _getter;
    QByteArray _setter;
};

inline size_t qHash(const PMReference &ref, size_t seed = 0)
{
    return qHash(ref.propertyName(), seed);
}
