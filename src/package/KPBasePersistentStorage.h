#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>

#include <optional>

class KPBasePersistentStorageManager;
class KPPersistentObject;
class KPWINComVariant;

// The record one persistent object saves its properties into and loads
// them from. The typed operations here are built on the primitive ones a
// concrete record supplies; every load answers false (or nothing) for an
// absent property and then leaves its out-parameter alone.
class KPBasePersistentStorage
{
public:
    explicit KPBasePersistentStorage(KPBasePersistentStorageManager *storageManager)
        : _storageManager(storageManager)
    {
    }
    virtual ~KPBasePersistentStorage() = default;
    KPBasePersistentStorageManager *storageManager() const { return _storageManager; }

    // Primitives: the base class has none of them.
    virtual bool saveLong(qint32 value, const QString &name);
    virtual bool saveFloat(float value, const QString &name);
    virtual bool saveDouble(double value, const QString &name);
    virtual bool saveBOOL(bool value, const QString &name);
    virtual bool saveInt64(qint64 value, const QString &name);
    virtual bool saveString(const QString &value, const QString &name);
    virtual bool saveBinary(const char *bytes, qsizetype size, const QString &name);
    virtual bool saveWinComVariant(const KPWINComVariant &value, const QString &name);
    virtual bool loadLong(qint32 *value, const QString &name) const;
    virtual bool loadFloat(float *value, const QString &name) const;
    virtual bool loadDouble(double *value, const QString &name) const;
    virtual bool loadBOOL(bool *value, const QString &name) const;
    virtual bool loadInt64(qint64 *value, const QString &name) const;
    virtual std::optional<QString> loadStringWithPropertyName(const QString &name) const;
    virtual qsizetype loadBinarySizeWithPropertyName(const QString &name) const;
    virtual bool loadBinary(char *bytes, const QString &name, qsizetype size) const;
    virtual std::optional<KPWINComVariant> loadWinComVariantWithPropertyName(const QString &name) const;
    virtual bool hasPropertyWithName(const QString &name) const;

    // Other integer widths go through the 32-bit value; loads keep its low bytes.
    bool saveShort(qint16 value, const QString &name) { return saveLong(value, name); }
    bool saveInt(qint32 value, const QString &name) { return saveLong(value, name); }
    bool saveUnsignedChar(quint8 value, const QString &name) { return saveLong(value, name); }
    bool saveUnsignedShort(quint16 value, const QString &name) { return saveLong(value, name); }
    bool saveUnsignedInt(quint32 value, const QString &name) { return saveLong(qint32(value), name); }
    bool loadShort(qint16 *value, const QString &name) const;
    bool loadInt(qint32 *value, const QString &name) const;
    bool loadUnsignedChar(quint8 *value, const QString &name) const;
    bool loadUnsignedShort(quint16 *value, const QString &name) const;
    bool loadUnsignedInt(quint32 *value, const QString &name) const;

    bool saveBinaryData(const QByteArray &data, const QString &name);
    std::optional<QByteArray> loadBinaryDataWithPropertyName(const QString &name) const;

    // Windows rectangles (left, top, right, bottom), points and sizes, as
    // little-endian 32-bit values; GUIDs as their 16 bytes.
    bool saveWinRect(const QRect &rect, const QString &name);
    bool saveWinPoint(const QPoint &point, const QString &name);
    bool saveWinSize(const QSize &size, const QString &name);
    bool saveWinGuid(const QByteArray &guid, const QString &name);
    bool loadWinRect(QRect *rect, const QString &name) const;
    bool loadWinPoint(QPoint *point, const QString &name) const;
    bool loadWinSize(QSize *size, const QString &name) const;
    bool loadWinGuid(QByteArray *guid, const QString &name) const;

    bool saveObjectRef(KPPersistentObject *object, const QString &name, bool recursive);
    KPPersistentObject *loadObjectRefWithPropertyName(const QString &name) const;
    bool saveArrayAsBinary(const QList<KPPersistentObject *> &objects, const QString &name, bool recursive);
    QList<KPPersistentObject *> loadArrayAsBinaryWithPropertyName(const QString &name) const;
    bool saveDictionaryAsBinary(const QMap<QString, KPPersistentObject *> &objects, const QString &name,
                                bool recursive);
    QMap<QString, KPPersistentObject *> loadDictionaryAsBinaryWithPropertyName(const QString &name) const;

    KPBasePersistentStorage *createStorageForPersistentObject(KPPersistentObject *object);

private:
    bool loadBytes(QByteArray *bytes, const QString &name, qsizetype size) const;
    void saveReferencedObject(KPPersistentObject *object);

    KPBasePersistentStorageManager *_storageManager = nullptr;
};

// An object a reference dictionary keys by what getMapKey() answers.
class KPWINPSEMapKey
{
public:
    virtual ~KPWINPSEMapKey() = default;
    virtual QString getMapKey() const = 0;
};
