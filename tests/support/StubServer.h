#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

// A stand-in web service for tests and benchmarks: an HTTP/1.1 server on
// 127.0.0.1 that records each request and answers it through the handler
// (by default 200 with "{}"). It closes by itself after 60 s, so a test that
// hangs or fails half-way leaves nothing listening.
//
//     StubServer stub([](const StubServer::Request &request) {
//         return StubServer::Reply { 200, "<li>a</li>", "text/html" };
//     });
//     fetch(stub.root() + "/s?q=x");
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
        int delayMs = 0; // the answer waits this long
        QByteArray headers; // further "Name: value\r\n" lines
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
    bool isListening() const { return _server.isListening(); }
    QList<Request> requests;
    // The requests' paths, in order.
    QList<QByteArray> paths() const
    {
        QList<QByteArray> all;
        for (const Request &request : requests)
            all.append(request.path);
        return all;
    }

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
                + reply.contentType + "\r\n" + reply.headers + "Content-Length: "
                + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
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
