#include "model/KPWarning.h"

#include "model/KPNode.h"
#include "platform/Bundle.h"

namespace {
namespace warningdetail {

    const QString &tableName()
    {
        static const QString name = QStringLiteral("Warnings");
        return name;
    }

} // namespace warningdetail
} // namespace

QString KPWarningMessage(const QString &key)
{
    return platform::Bundle::main().localizedString(key, {}, warningdetail::tableName());
}

KPWarning::KPWarning(
    const QString &title, const QString &message, KPNode *owner, const QVariantMap &info)
    : _title(title)
    , _message(message)
    , _owner(owner)
    , _info(info)
{
}

std::shared_ptr<KPWarning> KPWarning::warningWithMessage(
    const QString &message, KPNode *owner, const QVariantMap &info)
{
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    if (colon < 0)
        return std::make_shared<KPWarning>(
            KPWarningMessage(warningdetail::tableName()), message, owner, info);
    return std::make_shared<KPWarning>(message.left(colon), message.mid(colon + 2), owner, info);
}

std::shared_ptr<KPWarning> KPWarning::warningWithTitle(
    const QString &titleKey, const QString &message, KPNode *owner, const QVariantMap &info)
{
    return std::make_shared<KPWarning>(KPWarningMessage(titleKey), message, owner, info);
}

KPNode *KPWarning::owner() const
{
    return static_cast<KPNode *>(_owner.data());
}
