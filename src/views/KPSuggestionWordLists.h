#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Where the list parser found a region of a reply and, inside it, the words.
// Locations count UTF-16 units of the text, as the editors show it; a word's
// location counts from the start of its region.
struct KPSuggestionMatch
{
    qsizetype location = 0;
    qsizetype length = 0;
    struct Word
    {
        qsizetype location = 0;
        qsizetype length = 0;
        bool operator==(const Word &) const = default;
    };
    QList<Word> words;
    bool operator==(const KPSuggestionMatch &) const = default;
};

// Cuts words out of a text with two ECMAScript expressions: the outer one's
// first group selects regions, the inner one's (when given) the words in
// each region; without an inner expression each region is a word. Matching
// carries on after each match with the text before it as context (so "^"
// holds once and "\b" sees the previous character); an empty match moves on
// by one character. A malformed expression gives no words, and `error` (when
// asked) says why. Any thread.
namespace KPSuggestionsTool {
// Only the start of a longer text is searched.
constexpr qsizetype maximumParsedLength = 256 * 1024;
QStringList listFromString(const QString &text, const QString &regex, const QString &subRegex,
    QList<KPSuggestionMatch> *ranges = nullptr, QString *error = nullptr);
}

// The word lists the completion sources read, and the prefix scan that
// answers a completion request from them.
namespace KPSuggestionWordLists {
// The words that begin with the base, in list order (literal, case-sensitive).
QStringList wordsWithPrefix(const QStringList &words, const QString &base);

// "%appresources%" at the start of a source's path stands for the
// application's resource folder.
QString resolvedPath(const QString &filepath, const QString &resourceFolder);

// The string value of every node the XPath selects, in document order; none
// when the file, the part (for a zip package) or the expression is missing,
// or the XML cannot be read even leniently.
std::optional<QStringList> xmlWords(const QString &path, const QString &xpath);
std::optional<QStringList> zipXMLWords(
    const QString &path, const QString &part, const QString &xpath);
std::optional<QStringList> xmlWordsFromData(const QByteArray &xml, const QString &xpath);

// The stems of a hunspell ".dic" list (affix flags cut off), sorted, read in
// the encoding its ".aff" names. Empty when the file cannot be read.
QStringList dictionaryWords(const QString &dicPath);
// The system's proposals: the sorted list's words that begin with the base
// (its first letter compared without case, as typing a capital at the start
// of a sentence should still complete), spelt with the base's own start.
// At most `limit`, in dictionary order.
QStringList systemWordsForBase(const QStringList &sortedWords, const QString &base, int limit);
} // namespace KPSuggestionWordLists
