#pragma once

#include "package/KPBasePersistentStorageManager.h"

class KPBinPersistentStorage;

// Reads the Windows edition's binary object stream into an object manager
// (one object per record, made by its storage label, then loaded from it)
// and writes a graph back in the same form. Every length and count is
// checked against the bytes there are before it is used; a damaged stream
// fails with errorString() naming the field and its offset.
//
//     KPPersistentObjectManager pom(KPPersistentObjectManager::winDocumentImportFactory());
//     KPBinPersistentStorageManager storage(&pom);
//     if (!storage.loadFromData(bytes, false))
//         qWarning() << storage.errorString();
class KPBinPersistentStorageManager : public KPBasePersistentStorageManager
{
public:
    explicit KPBinPersistentStorageManager(KPPersistentObjectManager *pom);
    ~KPBinPersistentStorageManager() override;

    bool loadFromData(const QByteArray &data, bool remapOIds) override;
    bool restore() override;
    bool saveToData(QByteArray *data) override;
    KPBasePersistentStorage *getStorageForId(const QString &objectId) const override;
    KPBasePersistentStorage *createStorageForPersistentObject(KPPersistentObject *object) override;
    QList<KPPersistentObject *> getObjectsByType(const QString &storageLabel) const override;
    bool cleanUp() override;

    // What was wrong with the last stream that failed, and where.
    const QString &errorString() const { return _error; }

    // Reading primitives: each checks that its bytes are there, and on
    // failure notes the field's name and offset.
    bool readBinary(void *buffer, qint64 size, const char *field);
    std::optional<QByteArray> readBinaryDataWithSize(qint64 size, const char *field);
    std::optional<QString> readStringAsASCII(const char *field);
    bool readInt32(qint32 *value, const char *field);
    qint64 bytesLeft() const { return _readData.size() - _readDataPos; }
    qint64 readPosition() const { return _readDataPos; }
    bool fail(const QString &what, qint64 offset);

    bool writeBinary(const void *bytes, qint64 size);
    bool writeBinaryData(const QByteArray &data);
    bool writeStringAsASCII(const QString &text);
    bool writeInt32(qint32 value);

private:
    bool parseInputAndCreateObjects();

    QByteArray _readData;
    qint64 _readDataPos = 0;
    QByteArray _writeData;
    QString _error;
};
