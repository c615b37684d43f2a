#pragma once

#include <QString>
#include <string>

// Text to and from UTF-8 standard strings.
namespace STDString {

QString stringWithSTDString(const std::string &text);
std::string STDString(const QString &text);

} // namespace STDString
