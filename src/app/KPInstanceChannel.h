#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

// Hands the files of a second start to the instance already running, so one
// program serves the user's session. The running instance listens on a
// local socket only its user may reach; a later start sends its absolute
// paths and exits when the running one acknowledges them.
//
//     if (KPInstanceChannel::handOff(KPInstanceChannel::defaultName(), files))
//         return 0;
//     KPInstanceChannel channel;
//     channel.listen(KPInstanceChannel::defaultName());
//     connect(&channel, &KPInstanceChannel::filesReceived, ...);
//
// What arrives is outside input: only a list of absolute paths, one
// command name of at most 64 letters, or one sign-in callback address (the
// scheme "vivoderaver", at most 2048 characters) is passed on.
class KPInstanceChannel : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPInstanceChannel)

public:
    explicit KPInstanceChannel(QObject *parent = nullptr);
    ~KPInstanceChannel() override;

    // The user's socket: in the runtime folder when there is one, named after the user id.
    static QString defaultName();

    // Sends the paths to the instance listening on the name; true when it
    // acknowledged them. False at once when nobody listens. Blocks at most
    // `timeoutMs`; callable from any thread.
    static bool handOff(const QString &name, const QStringList &paths, int timeoutMs = 3000);
    // Asks the running instance to perform a command by its name (a word of
    // letters); true when it acknowledged it.
    static bool sendCommand(const QString &name, const QString &command, int timeoutMs = 3000);
    // Hands a sign-in callback address to the running instance.
    static bool sendURL(const QString &name, const QUrl &address, int timeoutMs = 3000);
    // The callback addresses passed on: the scheme, at most this long.
    static const QString CallbackScheme; // "vivoderaver"
    static constexpr int maximumURLLength = 2048;
    static bool isCallbackURL(const QUrl &address);

    // Listens for later starts; a socket left by an instance that ended is
    // replaced. False when another instance listens or the socket cannot be made.
    bool listen(const QString &name);

Q_SIGNALS:
    void filesReceived(const QStringList &paths);
    void commandReceived(const QString &command);
    void urlReceived(const QUrl &address);

private:
    static bool send(const QString &name, const QByteArray &request, int timeoutMs);
    void read(QLocalSocket *socket);

    QLocalServer *_server = nullptr;
};
