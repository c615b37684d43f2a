/*
 * Cuts suggestion words out of text with regular expressions, loads word lists from XML, zipped
 * XML and hunspell dictionaries, and answers completions by prefix. Plain and zipped XML both end
 * in xmlWordsFromData(), which runs the XPath. Dictionary lists are sorted on loading because
 * systemWordsForBase() relies on that order for its binary search. Expression matching runs on the
 * calling thread for short text and on a worker for longer text, and the caller waits either way.
 */
#include "views/KPSuggestionWordLists.h"

#include "foundation/zip/QNZipArchive.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>
#include <algorithm>
#include <regex>

namespace {
namespace suggestionwordlistsdetail {

    // std::wregex works on UCS-4 here; the ranges the editors colour count
    // UTF-16 units, so every code point remembers where it starts in UTF-16.
    struct WideText
    {
        std::wstring text;
        std::vector<qsizetype> utf16At; // one per code point, plus the end

        // Both members fill in step, so utf16At[i] is the UTF-16 offset of text[i]. A letter, an
        // emoji outside the basic plane and another letter give { 0, 1, 3, 4 }; the last entry
        // lets a match that ends with the text be converted too.
        explicit WideText(const QString &source)
        {
            const QList<uint> points = source.toUcs4();
            text.reserve(points.size());
            utf16At.reserve(points.size() + 1);
            qsizetype offset = 0;
            for (const uint point : points) {
                utf16At.push_back(offset);
                text.push_back(wchar_t(point));
                offset += QChar::requiresSurrogates(point) ? 2 : 1;
            }
            utf16At.push_back(offset);
        }
    };

    std::wstring wide(const QString &text) { return WideText(text).text; }

    constexpr qsizetype shallowLength = 2000;
    constexpr uint parserStackSize = 768u * 1024 * 1024;

    // Appends to words and ranges without clearing them. The recursion is one level deep, as the
    // inner pass gets no inner expression.
    void regExMatch(const QString &text, QStringList *words, QList<KPSuggestionMatch> *ranges,
        const std::wregex &outer, const std::wregex *inner)
    {
        const WideText source(text);
        const std::wstring &wtext = source.text;
        auto from = wtext.cbegin();
        std::wsmatch match;
        while (from <= wtext.cend()) {
            // The flag promises that a character before `from` can be read, which is untrue at the
            // start of the text, so the first search goes without it.
            const auto flags = from == wtext.cbegin() ? std::regex_constants::match_default
                                                      : std::regex_constants::match_prev_avail;
            if (!std::regex_search(from, wtext.cend(), match, outer, flags))
                break;
            if (match.size() > 1 && match[1].matched && match[1].length() > 0) {
                const auto start = std::size_t(match[1].first - wtext.cbegin());
                const auto end = std::size_t(match[1].second - wtext.cbegin());
                const qsizetype location = source.utf16At[start];
                const QString group = text.mid(location, source.utf16At[end] - location);
                if (ranges)
                    ranges->append({ location, group.size(), {} });
                if (inner) {
                    QList<KPSuggestionMatch> innerRanges;
                    // The group is searched as a text of its own, so the inner locations already
                    // count from the region's start. A region stays in ranges even when no word is
                    // found in it.
                    regExMatch(group, words, ranges ? &innerRanges : nullptr, *inner, nullptr);
                    if (ranges) {
                        for (const KPSuggestionMatch &word : std::as_const(innerRanges))
                            ranges->last().words.append({ word.location, word.length });
                    }
                } else if (words) {
                    words->append(group);
                }
            }
            // An empty match must step on by hand or it would be found again for ever. With "(a*)"
            // on "baa" the scan steps from 0 to 1, takes "aa" and stops at the empty match at 3,
            // as one step more would pass the end.
            if (match[0].second == match[0].first) {
                if (match[0].second == wtext.cend())
                    break;
                from = match[0].second + 1;
            } else {
                from = match[0].second;
            }
        }
    }

    // Swaps the four-character suffix for ".aff". Without that file the answer is UTF-8; a file
    // with no SET line gives ISO-8859-1.
    QByteArray dictionaryEncoding(const QString &dicPath)
    {
        QFile affix(dicPath.chopped(4) + QStringLiteral(".aff"));
        if (!affix.open(QIODevice::ReadOnly))
            return "UTF-8";
        while (!affix.atEnd()) {
            const QByteArray line = affix.readLine().trimmed();
            if (line.startsWith("SET "))
                return line.mid(4).trimmed();
        }
        return "ISO-8859-1";
    }

} // namespace suggestionwordlistsdetail
} // namespace

using namespace suggestionwordlistsdetail;

// An empty outer expression returns at once and leaves ranges and error untouched. On success new
// ranges are added after those the caller passed in.
QStringList KPSuggestionsTool::listFromString(const QString &text, const QString &regex,
    const QString &subRegex, QList<KPSuggestionMatch> *ranges, QString *error)
{
    QStringList words;
    if (regex.isEmpty())
        return words;
    const QString parsed = text.left(maximumParsedLength);
    QString failure;
    const auto parse = [&] {
        // Caught inside the lambda because it may run on the worker, where an escaping exception
        // would end the process. Matching can throw as well as compiling, for instance when an
        // expression proves too complex.
        try {
            const std::wregex outer(wide(regex), std::regex_constants::ECMAScript);
            std::optional<std::wregex> inner;
            if (!subRegex.isEmpty())
                inner.emplace(wide(subRegex), std::regex_constants::ECMAScript);
            regExMatch(parsed, &words, ranges, outer, inner ? &*inner : nullptr);
        } catch (const std::regex_error &thrown) {
            failure = QString::fromLocal8Bit(thrown.what());
        }
    };
    // The standard library's matcher recurses once per character it walks,
    // so a long reply would overflow an ordinary stack: it gets a thread with
    // a deep one (reserved, and touched only as far as the text needs).
    if (parsed.size() <= shallowLength) {
        parse();
    } else {
        std::unique_ptr<QThread> worker(QThread::create(parse));
        worker->setStackSize(parserStackSize);
        worker->start();
        // The lambda writes to locals of this call by reference, so they must outlive the thread
        // and may be read only after it has finished.
        worker->wait();
    }
    if (!failure.isNull()) {
        if (error)
            *error = failure;
        if (ranges)
            ranges->clear();
        return {};
    }
    return words;
}

QStringList KPSuggestionWordLists::wordsWithPrefix(const QStringList &words, const QString &base)
{
    QStringList found;
    for (const QString &word : words) {
        if (word.startsWith(base))
            found.append(word);
    }
    return found;
}

QString KPSuggestionWordLists::resolvedPath(const QString &filepath, const QString &resourceFolder)
{
    static const QString marker = QStringLiteral("%appresources%");
    if (!filepath.startsWith(marker))
        return filepath;
    // The slash after the marker is optional: "%appresources%/a.txt" and "%appresources%a.txt"
    // both give the folder plus "/a.txt".
    QString rest = filepath.mid(marker.size());
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    return resourceFolder + rest;
}

std::optional<QStringList> KPSuggestionWordLists::xmlWordsFromData(
    const QByteArray &xml, const QString &xpath)
{
    if (xpath.isEmpty())
        return std::nullopt;
    const auto document = platform::XMLDocument::fromData(xml, platform::XMLDocument::Tidy);
    if (!document)
        return std::nullopt;
    platform::Error error;
    const auto nodes = document->nodesForXPath(xpath, &error);
    if (!error.isNull())
        return std::nullopt;
    // From here the result holds a value even if no node was selected: an empty list means the
    // query ran, nullopt that it could not.
    QStringList words;
    words.reserve(nodes.size());
    for (const auto &node : nodes)
        words.append(node->stringValue());
    return words;
}

std::optional<QStringList> KPSuggestionWordLists::xmlWords(const QString &path, const QString &xpath)
{
    if (path.isEmpty() || xpath.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return xmlWordsFromData(file.readAll(), xpath);
}

std::optional<QStringList> KPSuggestionWordLists::zipXMLWords(
    const QString &path, const QString &part, const QString &xpath)
{
    if (path.isEmpty() || part.isEmpty() || xpath.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    const auto archive = QNZipArchive::initWithFilePath(path);
    if (!archive || !archive->hasItemByFilePath(part))
        return std::nullopt;
    platform::Error error;
    const QByteArray xml = archive->dataByPath(part, &error);
    if (!error.isNull())
        return std::nullopt;
    return xmlWordsFromData(xml, xpath);
}

QStringList KPSuggestionWordLists::dictionaryWords(const QString &dicPath)
{
    QFile file(dicPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(dictionaryEncoding(dicPath).constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Latin1);
    const QString text = decoder.decode(file.readAll());
    QStringList words;
    bool first = true;
    for (QStringView line : QStringTokenizer(text, QLatin1Char('\n'))) {
        // The first line is the word count.
        if (std::exchange(first, false))
            continue;
        qsizetype end = 0;
        // "walk/DSG" gives "walk". A carriage return counts as space, so files with CRLF line ends
        // give the same stems, and an empty line gives none.
        while (end < line.size() && line[end] != QLatin1Char('/') && line[end] != QLatin1Char('\t')
            && !line[end].isSpace())
            ++end;
        if (end > 0)
            words.append(line.left(end).toString());
    }
    // systemWordsForBase() searches with the same QString ordering, and unique() drops only
    // neighbours, so the sort has to come first.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

QStringList KPSuggestionWordLists::systemWordsForBase(
    const QStringList &sortedWords, const QString &base, int limit)
{
    QStringList found;
    if (base.isEmpty() || limit <= 0)
        return found;
    QStringList starts { base };
    const QString otherCase = base.front().isUpper() ? base.front().toLower() + base.mid(1)
                                                     : base.front().toUpper() + base.mid(1);
    if (otherCase != base)
        starts.append(otherCase);
    for (const QString &start : std::as_const(starts)) {
        // Words with a common start are neighbours in the sorted list, so the scan ends at the
        // first that differs.
        auto at = std::lower_bound(sortedWords.cbegin(), sortedWords.cend(), start);
        for (; at != sortedWords.cend() && at->startsWith(start); ++at) {
            if (at->size() == base.size())
                continue;
            // For the base "Hel", "Helm" is found in the first scan and "helm" in the second; both
            // become "Helm", hence the duplicate check. The limit covers both scans together, so
            // the base's own case is served first.
            const QString word = base + at->mid(base.size());
            if (!found.contains(word))
                found.append(word);
            if (found.size() >= limit)
                return found;
        }
    }
    return found;
}
