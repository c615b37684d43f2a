#pragma once

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <functional>

// A web service on 127.0.0.1 for tests: each request's target ("/path?query")
// goes to `respond`, which answers the status, the extra header lines and
// the body. With `holdMs` set it waits that long before answering. The
// server stops by itself after a minute, so a test that fails half-way
// leaves nothing listening.
class StubHttpServer : public QObject
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray headers; // "Name: value\r\n" lines
        QByteArray body;
    };
    std::function<Reply(const QByteArray &target)> respond
        = [](const QByteArray &) { return Reply { 200, "Content-Type: text/plain\r\n", "OK" }; };
    int holdMs = 0;
    QList<QByteArray> targets; // every request's target, in order
    QList<QByteArray> requests; // every request's head
    int answered = 0;

    StubHttpServer()
    {
        server.listen(QHostAddress::LocalHost);
        QTimer::singleShot(60000, &server, [this] { server.close(); });
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                auto *buffer = new QByteArray;
                connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray head = buffer->left(end);
                    buffer->clear();
                    const QByteArray target = head.split(' ').value(1);
                    targets.append(target);
                    requests.append(head);
                    const QPointer<QTcpSocket> alive(socket);
                    auto answer = [this, alive, target] {
                        if (!alive)
                            return;
                        const Reply reply = respond(target);
                        alive->write("HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n"
                            + reply.headers + "Content-Length: " + QByteArray::number(reply.body.size())
                            + "\r\nConnection: close\r\n\r\n" + reply.body);
                        alive->disconnectFromHost();
                        ++answered;
                    };
                    if (holdMs > 0)
                        QTimer::singleShot(holdMs, socket, answer);
                    else
                        answer();
                });
            }
        });
    }

    QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    QTcpServer server;
};
