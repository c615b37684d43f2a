#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>

class KPPersistentObject;
struct QMetaObject;

// Holds the objects of one persistent graph by id and makes them from the
// storage labels under which they were saved. The factory maps labels to
// class names; the class table maps class names to the classes the
// libraries registered (a label whose class nobody registered makes a plain
// KPPersistentObject, as does a label the factory lacks).
class KPPersistentObjectManager
{
public:
    using Factory = QHash<QString, QString>;
    // One class and the storage labels it was saved under.
    struct ClassLabels
    {
        const char *className;
        std::initializer_list<const char *> labels;
    };
    static void addLabels(Factory &factory, std::initializer_list<ClassLabels> rows);

    explicit KPPersistentObjectManager(std::optional<Factory> factory = std::nullopt);
    ~KPPersistentObjectManager();
    KPPersistentObjectManager(const KPPersistentObjectManager &) = delete;
    KPPersistentObjectManager &operator=(const KPPersistentObjectManager &) = delete;

    static QString createObjectId();
    // Makes a class known by its name; the class needs a Q_INVOKABLE
    // default constructor. Registering twice is harmless.
    static void registerClass(const QMetaObject &metaObject);
    static const QMetaObject *classNamed(const QString &className);

    std::shared_ptr<KPPersistentObject> createObjectWithStorageLabel(
        const QString &storageLabel, const QString &objectId);
    std::shared_ptr<KPPersistentObject> createObjectWithType(
        const QString &className, const QString &objectId);
    QString classNameForStorageLabel(const QString &storageLabel) const;
    QString storageLabelForClassName(const QString &className) const;

    bool addObject(const std::shared_ptr<KPPersistentObject> &object);
    bool removeObject(const KPPersistentObject *object);
    KPPersistentObject *getObjectById(const QString &objectId) const;
    QList<KPPersistentObject *> getAllObjects() const;
    QList<KPPersistentObject *> getObjectsByType(const QMetaObject &metaObject) const;
    qsizetype size() const { return _mapROT.size(); }
    bool dirtyObject(KPPersistentObject *) { return true; }

    // The factories of the two graphs this program reads name the classes
    // of the libraries above this one, so each is defined by the library
    // that owns its classes (html; winedition) and links only there.
    static Factory htmlExportFactory();
    static Factory winDocumentImportFactory();

private:
    friend class KPPersistentObject;
    QHash<QString, std::shared_ptr<KPPersistentObject>> _mapROT;
    std::optional<Factory> _factoryDictionary;
};
