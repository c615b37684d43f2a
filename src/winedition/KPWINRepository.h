#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The container of a Windows-edition document: a header with a magic, a
// compression flag and the payload's length, then the zlib-compressed
// payload of named sections.
class KPWINRepository
{
public:
    enum Result { Loaded = 0, NotARepository = 1, NoFile = 4 };

    static bool hasRepositoryHeader(const QByteArray &bytes);

    // Loaded, or NotARepository with errorString() saying why.
    int load(const QByteArray &bytes);
    int loadFromFile(const QString &path);
    // A copy of the first section named exactly so; none when there is no
    // such section or the payload is damaged (errorString() then says where).
    std::optional<QByteArray> loadSectionForName(const QString &name);
    const QByteArray &data() const { return _data; }
    bool isCompressed() const { return _compress; }
    void setCompression(bool compress) { _compress = compress; }
    void setPassword(const QString &password) { _password = password; }
    bool isEncrypted() const { return !_password.isEmpty(); }
    const QString &errorString() const { return _error; }

    static constexpr int headerSize = 57;

private:
    int fail(const QString &what, qint64 offset);

    QString _password;
    bool _compress = false;
    QByteArray _data;
    bool _loaded = false;
    QString _error;
};
