/*
 * Carries one page call from its argument map to the JSON object sent back. The constructor takes
 * a number from the handler and stores the resulting tag in the data. The typed readers go through
 * arg(), and the boolean and integer forms parse what stringArg() returns. A function leaves a
 * result or an error, and sendReply() wraps resultJS() in a script for the handler to evaluate.
 * The handler is held weakly, so code that may run after it has gone checks the pointer first.
 */
#include "webhost/ZTHostMsg.h"

#include "foundation/QNLogger.h"
#include "platform/Assertion.h"
#include "webhost/ZTHostFunc.h"
#include "webhost/ZTHostHandler.h"
#include "webhost/ZTHostJSON.h"

namespace {

// The text that boolArg() and integerArg() go on to parse: true becomes "1", lists and maps become
// JSON, and toString() is the last resort when encoding fails.
QString description(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        // Seventeen significant digits let a double be read back exactly: 0.1 gives
        // 0.10000000000000001, while 2.0 gives 2.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        break;
    }
    const QString json = ZTHostJSON::encode(value);
    return json.isNull() ? value.toString() : json;
}

} // namespace

std::shared_ptr<ZTHostMsg> ZTHostMsg::create(const QVariantMap &body, ZTHostHandler *handler)
{
    ZT_ASSERT_PARAM(handler != nullptr);
    return std::shared_ptr<ZTHostMsg>(new ZTHostMsg(body, handler));
}

ZTHostMsg::ZTHostMsg(const QVariantMap &body, ZTHostHandler *handler)
    : _handler(handler)
    , _data(body)
    , _messageId(handler->nextMessageId())
{
    // Has to follow the initialisers, since hid() reads the handler and the number; it replaces
    // any "_hid" in the body.
    _data.insert(QStringLiteral("_hid"), hid());
}

QString ZTHostMsg::hid() const
{
    if (!_handler)
        return QString::number(_messageId);
    const QString tag = QStringLiteral("%1_%2").arg(_handler->handlerId()).arg(_messageId);
    // Handler "dialogs" with id 3 and message 17 gives "dialogs_3_17", or "3_17" without a name.
    return _handler->name().isEmpty() ? tag : _handler->name() + QLatin1Char('_') + tag;
}

QVariant ZTHostMsg::arg(const QString &name) const
{
    const QVariant value = _data.value(name);
    return value.typeId() == QMetaType::Nullptr ? QVariant() : value;
}

QString ZTHostMsg::stringArg(const QString &name) const
{
    const QVariant value = arg(name);
    return value.isValid() ? description(value) : QString();
}

bool ZTHostMsg::boolArg(const QString &name) const
{
    // For "  -007" the blanks, the sign and the zeros are skipped and 7 gives true; "0.5" stops at
    // the point and gives false.
    const QString text = stringArg(name);
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

qint64 ZTHostMsg::integerArg(const QString &name) const
{
    const QString text = stringArg(name);
    return text.isNull() ? 0 : ZTHostFunc::integerValue(text);
}

QString ZTHostMsg::resultJS() const
{
    QVariantMap reply { { QStringLiteral("#"), uid() } };
    // An error wins over a result, so a reply never has both "!" and "@".
    if (hasError())
        reply.insert(QStringLiteral("!"), _error);
    else if (_result.isValid())
        reply.insert(QStringLiteral("@"), _result);
    QString failure;
    const QString text = ZTHostJSON::encode(reply, &failure);
    if (!text.isNull())
        return text;
    // The result could not be sent: the page learns why instead.
    reply.remove(QStringLiteral("@"));
    reply.insert(QStringLiteral("!"), failure.isEmpty() ? QStringLiteral("json encode error") : failure);
    const QString fallback = ZTHostJSON::encode(reply);
    return fallback.isNull() ? QStringLiteral("{}") : fallback;
}

void ZTHostMsg::sendReply()
{
    if (!hasUid())
        return;
    ZT_ASSERT_PARAM(_replySent == false);
    // Set before the handler check, so a message whose handler has gone still counts as replied.
    _replySent = true;
    if (!_handler)
        return;
    const QString script = QStringLiteral("zthost_reply(%1);").arg(resultJS());
    QNLogger *log = _handler->effectiveLog();
    // The call id, never the result: replies may carry the account's tokens.
    // A failed call was logged as an error where it failed; its reply is
    // only traced, so one refusal makes one error line.
    if (log)
        log->info(QStringLiteral("%1 >>> %2").arg(hid(), hasError() ? _error : description(uid())));
    // The message lives until its evaluation ends.
    auto self = shared_from_this();
    _handler->evaluateReply(script, [self](const QVariant &, const QString &failure) {
        if (failure.isEmpty() || !self->_handler)
            return;
        if (QNLogger *log = self->_handler->effectiveLog())
            log->error(QStringLiteral("%1 !!! %2").arg(self->hid(), failure));
    });
}
