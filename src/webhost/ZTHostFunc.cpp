#include "webhost/ZTHostFunc.h"

#include "webhost/ZTHostMsg.h"

QString ZTHostMethod::selName() const
{
    QString sel = name + QStringLiteral("Msg:");
    for (const ZTHostParam &param : params)
        sel += param.name + QLatin1Char(':');
    return sel;
}

namespace {

const ZTHostMethod *findMethod(const QList<ZTHostMethod> &methods, const QString &name, const QStringList &argNames)
{
    for (const ZTHostMethod &method : methods) {
        if (method.name != name || method.params.size() != argNames.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < argNames.size() && same; ++i)
            same = method.params.at(i).name == argNames.at(i);
        if (same)
            return &method;
    }
    return nullptr;
}

} // namespace

bool ZTHostFunc::bind(const QVariantMap &definition, const QList<ZTHostMethod> &methods, ZTHostFunc *out)
{
    const QString name = definition.value(QStringLiteral("name")).toString();
    if (name.isEmpty())
        return false;
    QStringList argNames;
    QStringList argTypes;
    for (const QVariant &arg : definition.value(QStringLiteral("args")).toList()) {
        const QVariantMap entry = arg.toMap();
        argNames.append(entry.value(QStringLiteral("name")).toString());
        argTypes.append(entry.value(QStringLiteral("type")).toString());
    }
    const ZTHostMethod *method = findMethod(methods, name, argNames);
    const bool oneArg = method == nullptr;
    if (!method)
        method = findMethod(methods, name, {});
    if (!method)
        return false;
    out->_funcName = name;
    out->_argNames = argNames;
    out->_argTypes = argTypes;
    out->_oneArgFunc = oneArg && !argNames.isEmpty();
    out->_method = *method;
    return true;
}

bool ZTHostFunc::bindName(const QString &name, const QList<ZTHostMethod> &methods, ZTHostFunc *out)
{
    return bind(QVariantMap { { QStringLiteral("name"), name } }, methods, out);
}

void ZTHostFunc::invokeWithMsg(ZTHostMsg &msg) const
{
    msg.setDeclaredArgs(_argNames);
    QVariantList args;
    for (const ZTHostParam &param : _method.params) {
        const QVariant value = msg.arg(param.name);
        switch (param.type) {
        case ZTHostParam::Object:
            args.append(value);
            break;
        case ZTHostParam::Bool:
            args.append(integerValue(value) != 0);
            break;
        case ZTHostParam::Integer:
            args.append(integerValue(value));
            break;
        }
    }
    msg.setResult(_method.body(msg, args));
}

qint64 ZTHostFunc::integerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!(number == number))
            return 0;
        if (number >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        return qint64(number);
    }
    case QMetaType::QString: {
        // The text's leading integer, as a number typed into a field reads.
        const QString text = value.toString().trimmed();
        qsizetype end = 0;
        if (end < text.size() && (text.at(end) == QLatin1Char('-') || text.at(end) == QLatin1Char('+')))
            ++end;
        while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128)
            ++end;
        bool ok = false;
        const qint64 number = text.left(end).toLongLong(&ok);
        if (ok)
            return number;
        // Beyond 64 bits the number saturates rather than wrap.
        if (end > 1)
            return text.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                      : std::numeric_limits<qint64>::max();
        return 0;
    }
    default:
        return 0;
    }
}
