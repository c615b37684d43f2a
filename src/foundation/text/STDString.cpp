/*
 * Converts between QString and UTF-8 std::string by length, so embedded zeros survive.
 */
#include "foundation/text/STDString.h"

namespace STDString {

QString stringWithSTDString(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string STDString(const QString &text)
{
    return text.toStdString();
}

} // namespace STDString
