#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Hunspell;

namespace platform {

// A run of characters in a string: where it starts and how long it is.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    bool contains(qsizetype index) const { return index >= location && index < end(); }
    bool operator==(const TextRange &) const = default;
};

// The program's spell checker over hunspell dictionaries.
//
// Languages are dictionary names ("en_US"); a language without a region
// ("en") takes the first dictionary of that language, the empty language the
// checker's own. A language without a dictionary checks nothing: every word
// counts as spelt right. Each document checks under a tag of its own, and
// the words the user ignores are kept per tag:
//
//     SpellChecker &checker = SpellChecker::shared();
//     const qint64 tag = checker.uniqueSpellDocumentTag();
//     TextRange bad = checker.checkSpelling(text, 0, QStringLiteral("en_US"), tag);
//     if (bad.length > 0)
//         checker.ignoreWord(text.mid(bad.location, bad.length), tag);
//
// Main thread only.
class SpellChecker
{
    Q_DISABLE_COPY(SpellChecker)

public:
    // The dictionaries the system installs.
    static SpellChecker &shared();
    // Dictionaries ("<name>.aff" beside "<name>.dic") from these folders,
    // the first folder holding a name winning.
    explicit SpellChecker(const QStringList &dictionaryFolders);
    ~SpellChecker();

    QStringList availableLanguages() const;
    // The language an empty language stands for: the user's locale when a
    // dictionary exists for it, else American English, else the first there is.
    QString language() const;
    void setLanguage(const QString &language);
    bool hasDictionaryForLanguage(const QString &language);
    // The word list (".dic") of the language's dictionary, empty when it has
    // none; the empty language is the checker's own.
    QString wordListPath(const QString &language) const;

    // A tag no document has had before in this session; never 0.
    qint64 uniqueSpellDocumentTag();
    // Forgets the tag's ignored words.
    void closeSpellDocument(qint64 tag);
    // Whether the tag has an ignored-word list at all (it may be empty).
    bool hasIgnoredWords(qint64 tag) const { return _ignored.contains(tag); }
    QStringList ignoredWords(qint64 tag) const;
    void setIgnoredWords(const QStringList &words, qint64 tag);
    void ignoreWord(const QString &word, qint64 tag);

    // The first misspelt word at or after `start`, without wrapping round to
    // the beginning; a range of length 0 when there is none.
    TextRange checkSpelling(
        const QString &text, qsizetype start, const QString &language, qint64 tag);
    // Every misspelt word, in order: the same as asking checkSpelling for the
    // next one until there is none, in one pass over the text.
    QList<TextRange> misspelledRanges(const QString &text, const QString &language, qint64 tag);
    // The dictionary's suggestions for a word, best first.
    QStringList guessesForWord(const QString &word, const QString &language);

private:
    struct Dictionary;
    // Null when the language has no usable dictionary.
    Dictionary *dictionaryForLanguage(const QString &language);
    QString dictionaryPath(const QString &name) const;
    bool isMisspelt(Dictionary &dictionary, const QString &word, qint64 tag) const;
    // The misspelt words from `start`, until `found` answers false.
    void findMisspelt(const QString &text, qsizetype start, const QString &language, qint64 tag,
        const std::function<bool(TextRange)> &found);

    QStringList _folders;
    QString _language;
    qint64 _lastTag = 0;
    QHash<qint64, QStringList> _ignored;
    QHash<qint64, QSet<QString>> _ignoredSets;
    QHash<QString, std::shared_ptr<Dictionary>> _dictionaries;
};

} // namespace platform
