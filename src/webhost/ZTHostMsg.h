#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class ZTHostHandler;

// One call from a page with its reply.
//
// A function that answers at once sets a result or an error and returns; the
// handler replies. One that answers later calls setAsyncMsg(true), keeps the
// message (shared(): the handler drops its own reference when the function
// returns) and calls sendReply() once it knows the answer:
//
//     auto pending = msg.shared();
//     msg.setAsyncMsg(true);
//     openSheet([pending](int answer) { pending->setResult(answer); pending->sendReply(); });
//
// A result that is an invalid QVariant is "no value" (the reply has no "@");
// QVariant::fromValue(nullptr) is JSON null.
class ZTHostMsg : public std::enable_shared_from_this<ZTHostMsg>
{
    Q_DISABLE_COPY_MOVE(ZTHostMsg)

public:
    // A call with `body` (a page's message, or one the host builds to call a
    // function itself); counts it in `handler` and tags it with "_hid".
    static std::shared_ptr<ZTHostMsg> create(const QVariantMap &body, ZTHostHandler *handler);

    std::shared_ptr<ZTHostMsg> shared() { return shared_from_this(); }

    ZTHostHandler *handler() const { return _handler; }
    const QVariantMap &data() const { return _data; }
    int messageId() const { return _messageId; }
    QString hid() const;
    bool hasUid() const { return _data.contains(QStringLiteral("#")); }
    QVariant uid() const { return _data.value(QStringLiteral("#")); }
    QString function() const { return _data.value(QStringLiteral("_0")).toString(); }

    // The argument `name`; JSON null and a missing key give an invalid QVariant.
    QVariant arg(const QString &name) const;
    // The argument when it is a string, else its description; a null QString when absent.
    QString stringArg(const QString &name) const;
    // The boolean value of stringArg(): true for a text starting (after
    // blanks, a sign and zeros) with Y, y, T, t or a digit 1-9.
    bool boolArg(const QString &name) const;
    // The integer value of stringArg() (its leading integer; 0 when absent).
    qint64 integerArg(const QString &name) const;

    // The argument names the page declared for the function being called.
    const QStringList &declaredArgs() const { return _declaredArgs; }
    void setDeclaredArgs(const QStringList &names) { _declaredArgs = names; }

    QVariant result() const { return _result; }
    void setResult(const QVariant &result) { _result = result; }
    QString error() const { return _error; }
    bool hasError() const { return !_error.isNull(); }
    void setError(const QString &error) { _error = error; }
    bool asyncMsg() const { return _asyncMsg; }
    void setAsyncMsg(bool async) { _asyncMsg = async; }
    bool isReplySent() const { return _replySent; }

    // The reply object as JSON text.
    QString resultJS() const;
    // Sends the reply once (a second call is a programming error); a message
    // without a call id gets none.
    void sendReply();

private:
    ZTHostMsg(const QVariantMap &body, ZTHostHandler *handler);

    QPointer<ZTHostHandler> _handler;
    QVariantMap _data;
    QStringList _declaredArgs;
    int _messageId = 0;
    bool _replySent = false;
    bool _asyncMsg = false;
    QVariant _result;
    QString _error;
};

using ZTHostMsgPtr = std::shared_ptr<ZTHostMsg>;
