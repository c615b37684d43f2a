#include "online/ZTHostAssistantPage.h"

#include "online/ZTHostAISuggestions.h"

#include <QJsonObject>

ZTHostAssistantPage::ZTHostAssistantPage(ZTHostAISuggestions *assistant)
    : _assistant(assistant)
{
    setName(QStringLiteral("AI"));
    bindFunction(QStringLiteral("saveState"), { { QStringLiteral("name") } },
        [this](ZTHostMsg &, const QVariantList &args) {
            if (_assistant)
                _assistant->saveState(args.at(0).toString());
            return QVariant();
        });
    bindFunction(QStringLiteral("postChatCompletion"), { { QStringLiteral("request") } },
        [this](ZTHostMsg &msg, const QVariantList &args) {
            if (!_assistant || args.at(0).typeId() != QMetaType::QVariantMap) {
                msg.setError(QStringLiteral("the request is no object"));
                return QVariant();
            }
            msg.setAsyncMsg(true);
            ZTHostMsgPtr pending = msg.shared();
            _assistant->postChatCompletion(QJsonObject::fromVariantMap(args.at(0).toMap()),
                [pending](const QJsonObject &reply, const QString &error) {
                    if (error.isEmpty())
                        pending->setResult(reply.toVariantMap());
                    else
                        pending->setError(error);
                    pending->sendReply();
                });
            return QVariant();
        });
}

QVariant ZTHostAssistantPage::dataForKey(const QString &key)
{
    if (!_assistant)
        return QString();
    return _assistant->dataForKey(key);
}

void ZTHostAssistantPage::setDataForKey(const QVariant &value, const QString &key)
{
    if (_assistant)
        _assistant->setData(key, value.toString());
}
