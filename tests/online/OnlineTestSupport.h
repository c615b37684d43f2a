#pragma once

#include "app/KPPreferences.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

// A protected store that keeps its secrets in memory, as the Secret
// Service would between runs.
class MemoryStore : public KPProtectedStore
{
public:
    QString secret(const QString &name) const override { return secrets.value(name); }
    bool setSecret(const QString &name, const QString &secret) override
    {
        if (refuse)
            return false;
        secrets.insert(name, secret);
        return true;
    }
    bool removeSecret(const QString &name) override
    {
        secrets.remove(name);
        return true;
    }
    QHash<QString, QString> secrets;
    bool refuse = false;
};

// A stand-in for one of the maker's services: an HTTP/1.1 server on
// 127.0.0.1 that records each request and answers it through the handler.
// It closes by itself after 60 s, so a test that hangs cannot keep it.
class StubServer : public QObject
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path; // with the query
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };
    struct Reply
    {
        int status = 200;
        QByteArray body = "{}";
        QByteArray contentType = "application/json";
        int delayMs = 0;
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit StubServer(Handler handler = {})
        : _handler(std::move(handler))
    {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
        QTimer::singleShot(60000, this, [this] { _server.close(); });
    }

    void setHandler(Handler handler) { _handler = std::move(handler); }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()); }
    QList<Request> requests;

    // Runs the event loop until the predicate holds or the time is up.
    static bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = _buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        _buffers.remove(socket);
        requests.append(request);
        const Reply reply = _handler ? _handler(request) : Reply();
        auto answer = [socket, reply] {
            QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " Stub\r\nContent-Type: "
                + reply.contentType + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
                + "\r\nConnection: close\r\n\r\n" + reply.body;
            socket->write(text);
            socket->disconnectFromHost();
        };
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, socket, answer);
        else
            answer();
    }

    QTcpServer _server;
    Handler _handler;
    QHash<QTcpSocket *, QByteArray> _buffers;
};
