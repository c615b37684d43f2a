/*
 * Builds the warnings a node carries, either by splitting a message into title and text or by
 * localizing a title key, and gives back the nodes they concern. The locate handler is one
 * function shared by the whole program, separate from the single warnings.
 */
#include "model/KPWarning.h"

#include "model/KPNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"

namespace {
namespace warningdetail {

    const QString &tableName()
    {
        static const QString name = QStringLiteral("Warnings");
        return name;
    }

    KPWarning::LocateReference &locate()
    {
        // Made on first use, so it can be set at any point of start-up. Until then it is an empty
        // function, which throws when called: test it first.
        static KPWarning::LocateReference installed;
        return installed;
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
    // Only the first ": " splits: "Icon: file: x" gives the title "Icon" and the message "file:
    // x". A colon without a space does not count.
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    // The table's name serves here as the key of the default title too.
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
    // The cast is sound because the constructor accepts only a KPNode. The result is null once
    // that node is destroyed.
    return static_cast<KPNode *>(_owner.data());
}

KPReferenceNode *KPWarning::referenceNode() const
{
    // The entry may hold a shared node or a plain QObject pointer, and each needs its own way out
    // of the variant. A missing entry, or a node of another kind, ends as null.
    const QVariant value = _info.value(QStringLiteral("referenceNode"));
    if (value.canConvert<std::shared_ptr<KPNode>>())
        return qobject_cast<KPReferenceNode *>(value.value<std::shared_ptr<KPNode>>().get());
    return qobject_cast<KPReferenceNode *>(value.value<QObject *>());
}

void KPWarning::setLocateReference(LocateReference locate)
{
    warningdetail::locate() = std::move(locate);
}

const KPWarning::LocateReference &KPWarning::locateReference()
{
    return warningdetail::locate();
}
