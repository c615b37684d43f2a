#pragma once

#include "webhost/ZTHostHandler.h"

#include <QPointer>

class ZTHostAISuggestions;

// The assistant page's bridge: the page reads and writes the assistant's
// data keys, names its change ("saveState") and asks the host to post its
// chat request ("postChatCompletion", answered when the service replies).
// The user's own key is never handed to the page. Main thread only.
class ZTHostAssistantPage : public ZTHostHandler
{
    Q_OBJECT

public:
    explicit ZTHostAssistantPage(ZTHostAISuggestions *assistant);

    QVariant dataForKey(const QString &key) override;
    void setDataForKey(const QVariant &value, const QString &key) override;

private:
    QPointer<ZTHostAISuggestions> _assistant;
};
