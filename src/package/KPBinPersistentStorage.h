/*
 * Keeps an object's label, id and properties in memory between the stream and the object. A record
 * is filled either by read or by the save calls, and is then drained by the load calls or by
 * write. Reading and writing go through a manager passed in by the caller, which holds the buffer
 * and the position.
 */
#pragma once

#include "package/KPBasePersistentStorage.h"
#include "package/KPPSProperty.h"

#include <QMap>

class KPBinPersistentStorageManager;

// The record of one object in the Windows edition's binary object stream:
// its storage label, its id and its named, typed properties.
class KPBinPersistentStorage : public KPBasePersistentStorage
{
public:
    // Meant to be followed by read, which supplies the label and the id; until then the id is the
    // null object id.
    explicit KPBinPersistentStorage(KPBinPersistentStorageManager *manager);
    KPBinPersistentStorage(KPBinPersistentStorageManager *manager, const QString &type, const QString &objectId);

    const QString &getType() const { return _type; }
    const QString &getObjectId() const { return _objectId; }
    const QMap<QString, KPPSProperty> &propertyList() const { return _propertyList; }

    bool read(KPBinPersistentStorageManager &manager);
    // Leaves the record unchanged, so it can be written again.
    bool write(KPBinPersistentStorageManager &manager) const;

    bool saveLong(qint32 value, const QString &name) override;
    bool saveFloat(float value, const QString &name) override;
    bool saveDouble(double value, const QString &name) override;
    bool saveBOOL(bool value, const QString &name) override;
    bool saveInt64(qint64 value, const QString &name) override;
    bool saveString(const QString &value, const QString &name) override;
    bool saveBinary(const char *bytes, qsizetype size, const QString &name) override;
    bool saveWinComVariant(const KPWINComVariant &value, const QString &name) override;
    bool loadLong(qint32 *value, const QString &name) const override;
    bool loadFloat(float *value, const QString &name) const override;
    bool loadDouble(double *value, const QString &name) const override;
    bool loadBOOL(bool *value, const QString &name) const override;
    bool loadInt64(qint64 *value, const QString &name) const override;
    std::optional<QString> loadStringWithPropertyName(const QString &name) const override;
    qsizetype loadBinarySizeWithPropertyName(const QString &name) const override;
    bool loadBinary(char *bytes, const QString &name, qsizetype size) const override;
    std::optional<KPWINComVariant> loadWinComVariantWithPropertyName(const QString &name) const override;
    bool hasPropertyWithName(const QString &name) const override;

private:
    // Shared by the numeric and boolean loads; nullptr if the property is absent or not a number.
    const QVariant *numberNamed(const QString &name) const;

    QString _type;
    // Kept as text; write turns it back into the 16 bytes of the stream.
    QString _objectId;
    // One entry per name, sorted by name, which is also the order in the stream.
    QMap<QString, KPPSProperty> _propertyList;
};
