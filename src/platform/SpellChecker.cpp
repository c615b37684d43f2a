/*
 * Finds misspelt words by cutting text at word boundaries and passing each piece through cheap
 * tests before hunspell is asked: digits, script, the tag's ignored words, then the remembered
 * answers. Searching for one word and for all of them share findMisspelt and differ only in what
 * their callback answers. A dictionary is loaded when its language is first asked for and then
 * stays in _dictionaries, where a null entry records that there is none. Ignored words are held
 * twice per tag, as a list for order and a set for lookup, so both must change together.
 */
#include "platform/SpellChecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>

#include <hunspell.hxx>

namespace spellchecker_cpp {

const QString affix = QStringLiteral(".aff");
const QString words = QStringLiteral(".dic");
const QString american = QStringLiteral("en_US");
// Enough for the words of a large map; beyond it the answers start afresh.
constexpr qsizetype knownWordsLimit = 200000;

// Words with digits in them are codes, numbers and names, not words.
bool isCheckable(QStringView word)
{
    // The boundary finder also yields runs of spaces and punctuation, so at least one letter is
    // required: "--" is refused for having none, "3D" at its digit.
    bool letter = false;
    for (const QChar c : word) {
        if (c.isDigit())
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

// Languages come from documents: a name that could leave the dictionary
// folders names no dictionary.
bool isDictionaryName(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Dots and slashes fail here, so "../en_US" is refused at its first character. Only ASCII
    // letters and digits pass.
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_')
            && c != QLatin1Char('-'))
            return false;
    return true;
}

// The scripts of the letters on the affix file's TRY line, the letters a
// dictionary builds its suggestions from: "en_US" tries Latin letters only,
// so Chinese or Japanese words are outside it. None when the line is missing.
QSet<int> scriptsOfAffixFile(const QString &path, QStringDecoder &decoder)
{
    QSet<int> scripts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return scripts;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Both prefixes are four characters long, which is what mid(4) below cuts off.
        if (!line.startsWith("TRY ") && !line.startsWith("TRY\t"))
            continue;
        const QString letters = decoder.decode(line.mid(4).trimmed());
        for (const QChar c : letters) {
            const QChar::Script script = c.script();
            if (c.isLetter() && script != QChar::Script_Common && script != QChar::Script_Inherited)
                scripts.insert(script);
        }
        // Only the first TRY line counts.
        break;
    }
    // The caller keeps this decoder for suggestions, so nothing of this line may linger in its
    // state.
    decoder.resetState();
    return scripts;
}

// Whether every letter of the word is of a script the dictionary covers.
bool isInScripts(QStringView word, const QSet<int> &scripts)
{
    // Without known scripts there is nothing to exclude by, so the word goes on to hunspell.
    if (scripts.isEmpty())
        return true;
    for (const QChar c : word) {
        const QChar::Script script = c.script();
        if (c.isLetter() && script != QChar::Script_Common && script != QChar::Script_Inherited
            && !scripts.contains(script))
            return false;
    }
    return true;
}

} // namespace spellchecker_cpp

using namespace spellchecker_cpp;

namespace platform {

struct SpellChecker::Dictionary
{
    std::unique_ptr<Hunspell> hunspell;
    // hunspell takes and returns bytes in the dictionary's own encoding; these two convert at that
    // border. Both carry state between calls, so an error has to be reset before the next word.
    QStringEncoder encoder;
    QStringDecoder decoder;
    // The scripts of the letters the dictionary tries in its suggestions;
    // a word in any other script is not its to judge. Empty: all scripts.
    QSet<int> scripts;
    // Maps repeat their words; hunspell is asked once per word.
    QHash<QString, bool> known;
};

SpellChecker &SpellChecker::shared()
{
    static SpellChecker checker({ QStringLiteral("/usr/share/hunspell") });
    return checker;
}

SpellChecker::SpellChecker(const QStringList &dictionaryFolders)
    : _folders(dictionaryFolders)
{
}

SpellChecker::~SpellChecker() = default;

QStringList SpellChecker::availableLanguages() const
{
    QStringList names;
    for (const QString &folder : _folders) {
        const QDir dir(folder);
        for (const QFileInfo &file : dir.entryInfoList({ QStringLiteral("*.dic") }, QDir::Files)) {
            const QString name = file.completeBaseName();
            // An affix file must lie beside the word list, and a name already found in an earlier
            // folder is listed once.
            if (!names.contains(name) && QFileInfo::exists(dir.filePath(name + affix)))
                names << name;
        }
    }
    // The order matters beyond display: language() and the lookup of a bare language both take the
    // first match.
    names.sort();
    return names;
}

QString SpellChecker::language() const
{
    // A language that was set is returned even if it has no dictionary; the fallbacks below serve
    // only an unset one and look at the folders again on each call.
    if (!_language.isEmpty())
        return _language;
    const QString user = QLocale::system().name();
    if (!dictionaryPath(user).isEmpty())
        return user;
    if (!dictionaryPath(american).isEmpty())
        return american;
    const QStringList all = availableLanguages();
    return all.isEmpty() ? QString() : all.first();
}

void SpellChecker::setLanguage(const QString &language)
{
    _language = language;
}

bool SpellChecker::hasDictionaryForLanguage(const QString &language)
{
    return dictionaryForLanguage(language) != nullptr;
}

QString SpellChecker::wordListPath(const QString &language) const
{
    const QString path = dictionaryPath(language.isEmpty() ? this->language() : language);
    return path.isEmpty() ? path : path + words;
}

// Answers the path without its suffix, so callers append ".aff" or ".dic". Both files must be in
// the same folder; a folder with only one of them is passed over.
QString SpellChecker::dictionaryPath(const QString &name) const
{
    if (!isDictionaryName(name))
        return {};
    for (const QString &folder : _folders) {
        const QDir dir(folder);
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path + words) && QFileInfo::exists(path + affix))
            return path;
    }
    return {};
}

SpellChecker::Dictionary *SpellChecker::dictionaryForLanguage(const QString &language)
{
    // The empty language is resolved before the cache is consulted, so a change made by
    // setLanguage takes effect without clearing anything.
    const QString wanted = language.isEmpty() ? this->language() : language;
    const auto cached = _dictionaries.constFind(wanted);
    if (cached != _dictionaries.cend())
        return cached->get();
    QString path = dictionaryPath(wanted);
    // With en_GB and en_US installed, "en" takes en_GB, the first in sorted order. A name that
    // already has a region gets no such substitute.
    if (path.isEmpty() && !wanted.contains(QLatin1Char('_'))) {
        for (const QString &name : availableLanguages()) {
            if (name.startsWith(wanted + QLatin1Char('_'))) {
                path = dictionaryPath(name);
                break;
            }
        }
    }
    std::shared_ptr<Dictionary> dictionary;
    if (!path.isEmpty()) {
        auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(path + affix).constData(),
            QFile::encodeName(path + words).constData());
        const QByteArray encoding = QByteArray::fromStdString(hunspell->get_dict_encoding());
        QStringEncoder encoder(encoding.constData());
        QStringDecoder decoder(encoding.constData());
        // A dictionary in an encoding we cannot convert to checks nothing.
        if (encoder.isValid() && decoder.isValid()) {
            // Must come before the decoder is moved into the dictionary below.
            QSet<int> scripts = scriptsOfAffixFile(path + affix, decoder);
            dictionary = std::make_shared<Dictionary>(Dictionary { std::move(hunspell),
                std::move(encoder), std::move(decoder), std::move(scripts), {} });
        }
    }
    // Failures are stored as null too, so a missing dictionary is not searched for again at every
    // check. The entry goes under the name asked for, not the one found.
    _dictionaries.insert(wanted, dictionary);
    // The pointer stays good when the hash grows, because the hash holds shared pointers and no
    // entry is removed.
    return dictionary.get();
}

qint64 SpellChecker::uniqueSpellDocumentTag()
{
    // Counting up before returning makes the first tag 1, which leaves 0 unused.
    return ++_lastTag;
}

void SpellChecker::closeSpellDocument(qint64 tag)
{
    _ignored.remove(tag);
    _ignoredSets.remove(tag);
}

QStringList SpellChecker::ignoredWords(qint64 tag) const
{
    return _ignored.value(tag);
}

void SpellChecker::setIgnoredWords(const QStringList &words, qint64 tag)
{
    _ignored.insert(tag, words);
    _ignoredSets.insert(tag, QSet<QString>(words.cbegin(), words.cend()));
}

void SpellChecker::ignoreWord(const QString &word, qint64 tag)
{
    if (word.isEmpty())
        return;
    // Indexing creates the entries when the tag has none, so from here on hasIgnoredWords answers
    // true for it.
    QSet<QString> &set = _ignoredSets[tag];
    QStringList &list = _ignored[tag];
    if (set.contains(word))
        return;
    set.insert(word);
    list << word;
}

bool SpellChecker::isMisspelt(Dictionary &dictionary, const QString &word, qint64 tag) const
{
    // Ignored words are looked up first and never written to `known`: that cache is shared by all
    // tags, while each tag ignores words of its own.
    const auto ignored = _ignoredSets.constFind(tag);
    if (ignored != _ignoredSets.cend() && ignored->contains(word))
        return false;
    const auto known = dictionary.known.constFind(word);
    // The cache stores whether the word is right, the opposite of what this method answers.
    if (known != dictionary.known.cend())
        return !known.value();
    const QByteArray encoded = dictionary.encoder.encode(word);
    bool right = true;
    // A word the dictionary's encoding cannot hold is not the dictionary's to judge.
    if (dictionary.encoder.hasError())
        dictionary.encoder.resetState();
    else
        right = dictionary.hunspell->spell(encoded.toStdString());
    // The whole cache is emptied rather than trimmed; this costs only repeated questions to
    // hunspell.
    if (dictionary.known.size() >= knownWordsLimit)
        dictionary.known.clear();
    dictionary.known.insert(word, right);
    return !right;
}

void SpellChecker::findMisspelt(const QString &text, qsizetype start, const QString &language,
    qint64 tag, const std::function<bool(TextRange)> &found)
{
    Dictionary *dictionary = dictionaryForLanguage(language);
    if (!dictionary || start < 0 || start >= text.size())
        return;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // A start inside a word skips the rest of that word. In "hello world", 3 moves on to 5, the
    // space there is not checkable, and "world" at 6 is the first word judged.
    finder.setPosition(start);
    if (!finder.isAtBoundary())
        finder.toNextBoundary();
    for (qsizetype from = finder.position(); from >= 0 && from < text.size();) {
        const qsizetype to = finder.toNextBoundary();
        if (to < 0)
            break;
        const QStringView word = QStringView(text).mid(from, to - from);
        // The order is deliberate: the tests run from cheapest to dearest, and `found` is called
        // only for a misspelt word. Its false answer ends the search.
        if (isCheckable(word) && isInScripts(word, dictionary->scripts)
            && isMisspelt(*dictionary, word.toString(), tag)
            && !found({ from, to - from }))
            return;
        from = to;
    }
}

TextRange SpellChecker::checkSpelling(
    const QString &text, qsizetype start, const QString &language, qint64 tag)
{
    TextRange first;
    // Answering false stops at the first hit; without one, `first` keeps its length of 0.
    findMisspelt(text, start, language, tag, [&first](TextRange range) {
        first = range;
        return false;
    });
    return first;
}

QList<TextRange> SpellChecker::misspelledRanges(
    const QString &text, const QString &language, qint64 tag)
{
    QList<TextRange> ranges;
    // Answering true keeps the search going to the end of the text.
    findMisspelt(text, 0, language, tag, [&ranges](TextRange range) {
        ranges << range;
        return true;
    });
    return ranges;
}

QStringList SpellChecker::guessesForWord(const QString &word, const QString &language)
{
    Dictionary *dictionary = dictionaryForLanguage(language);
    if (!dictionary || word.isEmpty())
        return {};
    const QByteArray encoded = dictionary->encoder.encode(word);
    // A word the encoding cannot hold gets no suggestions, and the reset keeps its error from
    // spoiling the next word.
    if (dictionary->encoder.hasError()) {
        dictionary->encoder.resetState();
        return {};
    }
    QStringList guesses;
    for (const std::string &guess : dictionary->hunspell->suggest(encoded.toStdString()))
        guesses << dictionary->decoder.decode(QByteArray::fromStdString(guess));
    return guesses;
}

} // namespace platform
