#pragma once

#include <QString>

// Counts for the statistics pane, in UTF-16 units.
namespace Statistic {

// The number of words the Unicode word boundaries find.
qsizetype countOfWords(const QString &text);
// The length of those words together: spaces, punctuation and line breaks
// between words do not count.
qsizetype countOfChars(const QString &text);
// Every character except line terminators, so spaces and punctuation count.
qsizetype countOfCharsNoSpaces(const QString &text);

} // namespace Statistic
