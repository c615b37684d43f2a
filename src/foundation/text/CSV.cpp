#include "foundation/text/CSV.h"

namespace CSV {

QString stringCSVFromList(const QStringList &list)
{
    return list.join(QLatin1Char(';'));
}

QString stringCSVFromList(const QVariantList &list)
{
    QStringList texts;
    texts.reserve(list.size());
    for (const QVariant &item : list)
        texts.append(item.toString());
    return stringCSVFromList(texts);
}

void appendCSVString(QString &receiver, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!receiver.isEmpty())
        receiver.append(QLatin1Char(';'));
    receiver.append(text);
}

} // namespace CSV
