#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Number reading shared by the colour and attribute readers: always in the C
// locale, whatever locale the application runs in.
namespace NumberScanning {

// The text as ASCII bytes; nullopt when it holds anything else.
std::optional<QByteArray> asciiBytes(const QString &text);

// The C library's decimal conversion of the longest prefix (leading blanks
// skipped); 0 when there is none. `end` receives the position after it.
double strtodC(const char *text, const char **end = nullptr);

// Reads `count` numbers from a list such as "10,20" or "10 20": each value is
// the longest decimal prefix, then any run of characters other than
// "0123456789.+-" is skipped. Text that is no number gives 0 and is skipped
// the same way, unless it starts with one of ".+-", where reading stalls and
// every further value is 0. Values past the end of the text are `missing`.
QList<double> scanNumberList(const char *text, int count, double missing);

// snprintf in the C locale.
QString formatC(const char *format, ...);

// sscanf in the C locale.
int scanC(const char *text, const char *format, ...);

} // namespace NumberScanning
