/*
 * Carries one newline-ended JSON message per connection over a local socket: an array holds file
 * paths, an object a command or a callback address. The static senders wrap their data in JSON and
 * share send(), which takes only the exact acknowledgement as success. On the other side listen()
 * claims the socket and read() checks each message, answers it and then emits the signals. The
 * acknowledgement means that a line arrived; content that fails the checks is dropped without
 * telling the sender.
 */
#include "app/KPInstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace channeldetail {

// A request is one line of JSON; anything longer is not ours.
constexpr qint64 maximumRequest = 1 << 20;
const QByteArray acknowledgement = QByteArrayLiteral("ok\n");

// Where Qt puts the socket of a name.
QString socketPath(const QString &name)
{
    // Must agree with Qt's own rule, or listen() would inspect a different file from the one it
    // binds. With "/tmp" as the temporary folder, "zentaly-1000" becomes "/tmp/zentaly-1000".
    return QDir::isAbsolutePath(name) ? name : QDir(QDir::tempPath()).filePath(name);
}

// Only a socket is ever replaced, never a file that happens to have its name.
bool isSocket(const QString &path)
{
    struct stat status {};
    // lstat looks at a link itself, so a symbolic link to a socket does not count as one.
    return lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

} // namespace channeldetail

using namespace channeldetail;

KPInstanceChannel::KPInstanceChannel(QObject *parent)
    : QObject(parent)
{
}

KPInstanceChannel::~KPInstanceChannel() = default;

QString KPInstanceChannel::defaultName()
{
    // The user id keeps the names of different users apart when the fallback is a shared temporary
    // folder.
    const QString name = QStringLiteral("zentaly-%1").arg(getuid());
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}

bool KPInstanceChannel::handOff(const QString &name, const QStringList &paths, int timeoutMs)
{
    return send(name, QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact), timeoutMs);
}

bool KPInstanceChannel::sendCommand(const QString &name, const QString &command, int timeoutMs)
{
    return send(name,
        QJsonDocument(QJsonObject { { QStringLiteral("command"), command } }).toJson(QJsonDocument::Compact),
        timeoutMs);
}

const QString KPInstanceChannel::CallbackScheme = QStringLiteral("vivoderaver");

bool KPInstanceChannel::isCallbackURL(const QUrl &address)
{
    // The limit applies to the encoded form, which is the text sendURL() sends.
    const QString text = address.toString(QUrl::FullyEncoded);
    return address.isValid() && text.size() <= maximumURLLength
        && address.scheme().compare(CallbackScheme, Qt::CaseInsensitive) == 0;
}

bool KPInstanceChannel::sendURL(const QString &name, const QUrl &address, int timeoutMs)
{
    return isCallbackURL(address)
        && send(name,
            QJsonDocument(QJsonObject { { QStringLiteral("url"), address.toString(QUrl::FullyEncoded) } })
                .toJson(QJsonDocument::Compact),
            timeoutMs);
}

bool KPInstanceChannel::send(const QString &name, const QByteArray &message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray request = message;
    // The receiver waits for this newline before it reads. Compact JSON contains none of its own,
    // so the message stays one line.
    request.append('\n');
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    // The answer may come in pieces; the loop ends at its newline, or when no more data arrives in
    // time.
    while (!answer.endsWith('\n') && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer == acknowledgement;
}

bool KPInstanceChannel::listen(const QString &name)
{
    // A second call does not bind again, even for another name; it reports the state of the
    // existing server.
    if (_server)
        return _server->isListening();
    // Qt replaces whatever is at the socket's path, so look first: a live
    // instance keeps its socket, and a file that is no socket is never touched.
    const QString path = socketPath(name);
    // exists() follows links and is false for a dangling one, hence the separate test for a link.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        QLocalSocket probe;
        probe.connectToServer(name);
        // The order matters: removal is tried only after nobody answered the probe and the path
        // proved to be a socket.
        if (probe.waitForConnected(500) || !isSocket(path) || !QLocalServer::removeServer(name))
            return false;
    }
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name))
        return false;
    // The server is kept only once it listens, so a failed attempt leaves _server null and
    // listen() can be called again.
    server->setParent(this);
    _server = server.release();
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = _server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        }
    });
    return true;
}

void KPInstanceChannel::read(QLocalSocket *socket)
{
    // readyRead can come with part of a line, so the rest is awaited until more than 1048576 bytes
    // have gathered without a newline.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maximumRequest)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(maximumRequest);
    const QJsonDocument request = QJsonDocument::fromJson(line);
    QString command;
    QUrl address;
    if (request.isObject()) {
        static const QRegularExpression word(QStringLiteral("^[A-Za-z]{1,64}$"));
        const QString asked = request.object().value(QStringLiteral("command")).toString();
        if (word.match(asked).hasMatch())
            command = asked;
        const QString text = request.object().value(QStringLiteral("url")).toString();
        if (text.size() <= maximumURLLength && isCallbackURL(QUrl(text, QUrl::StrictMode)))
            address = QUrl(text, QUrl::StrictMode);
    }
    QStringList paths;
    // array() is empty for an object, so one message never yields both paths and a command. An
    // unsuitable entry is skipped and the others still count.
    const QJsonArray entries = request.array();
    for (const QJsonValue &entry : entries) {
        const QString path = entry.toString();
        // Qt takes a resource path (":/…") for an absolute one.
        if (entry.isString() && QDir::isAbsolutePath(path) && !path.startsWith(u':'))
            paths.append(QDir::cleanPath(path));
    }
    // The answer goes out before any signal, so a slow handler cannot make the sender run into its
    // time-out.
    socket->write(acknowledgement);
    socket->flush();
    socket->disconnectFromServer();
    if (!paths.isEmpty())
        Q_EMIT filesReceived(paths);
    if (!command.isEmpty())
        Q_EMIT commandReceived(command);
    if (!address.isEmpty())
        Q_EMIT urlReceived(address);
}
