// What the shell reads from outside the program, picked by the first byte:
// a file's preview entry read straight from its zip catalogue (recent
// documents, templates), a message another start of the program sends on
// the single-instance socket, a download's "Content-Disposition" header.
#include "FuzzApplication.h"
#include "app/KPInstanceChannel.h"
#include "app/KPOnlineDrive.h"
#include "app/KPPackagePreview.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cstddef>
#include <cstdint>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir made;
    return made;
}

void readPreview(const QByteArray &bytes)
{
    const QString path = folder().filePath(QStringLiteral("input.ztdx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(bytes);
    file.close();
    constexpr qint64 cap = 64 * 1024;
    if (KPPackagePreview::previewData(path, cap).size() > cap)
        __builtin_trap();
    (void)KPPackagePreview::previewImage(path, cap);
}

// The bytes as one client writes them, answered by a listening channel of
// the process, as a second start's message is.
void sendMessage(const QByteArray &bytes)
{
    static const QString name = folder().filePath(QStringLiteral("channel"));
    static KPInstanceChannel *const channel = [] {
        auto *made = new KPInstanceChannel;
        if (!made->listen(name))
            __builtin_trap();
        return made;
    }();
    QObject receiver;
    QObject::connect(
        channel, &KPInstanceChannel::filesReceived, &receiver, [](const QStringList &paths) {
            for (const QString &path : paths) {
                if (!path.startsWith(u'/'))
                    __builtin_trap();
            }
        });
    QObject::connect(
        channel, &KPInstanceChannel::commandReceived, &receiver, [](const QString &command) {
            if (command.isEmpty() || command.size() > 64)
                __builtin_trap();
        });
    QObject::connect(channel, &KPInstanceChannel::urlReceived, &receiver, [](const QUrl &address) {
        if (!KPInstanceChannel::isCallbackURL(address))
            __builtin_trap();
    });
    QLocalSocket client;
    client.connectToServer(name);
    if (!client.waitForConnected(1000))
        __builtin_trap();
    QEventLoop loop;
    QObject::connect(&client, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    client.write(bytes);
    client.flush();
    // Without an end of line the channel waits for more: the client
    // leaves, as a start that gave up would.
    if (!bytes.contains('\n'))
        client.disconnectFromServer();
    if (client.state() != QLocalSocket::UnconnectedState)
        loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication<QGuiApplication>("fuzz_app_inputs");
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        readPreview(bytes);
        break;
    case 1:
        sendMessage(bytes);
        break;
    default:
        (void)KPOnlineDrive::fileNameFromContentDisposition(bytes);
        break;
    }
    return 0;
}
