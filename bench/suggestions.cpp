// Word completion as the editors ask for it on every keystroke.
// Complete_SystemAndXML answers a prefix from the spelling dictionary's
// words and a 100,000-word XML list; its floor, PrefixScan_Floor, is a plain
// startsWith scan over the same words. Goal: within 2x.
// Keystroke_WebWaiting is a keystroke while a web source's service takes
// 2 s to answer; its floor, Keystroke_WebOff, the same keystroke with that
// source off. Goal: within 2x.
#include "BenchMain.h"

#include "app/KPInternetSuggestionSource.h"
#include "app/KPSuggestionCompletion.h"
#include "app/KPSuggestionSources.h"
#include "platform/SpellChecker.h"
#include "platform/UserDefaults.h"
#include "support/StubServer.h"
#include "views/KPSuggestionWordLists.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr int xmlWordCount = 100000;

QString wordAt(int i)
{
    // Spread over the alphabet so a two-letter prefix finds a few hundred.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    QString word;
    for (int n = i; word.size() < 6; n /= 26)
        word.append(QLatin1Char(letters[(n * 7 + word.size() * 3) % 26]));
    return word + QString::number(i % 97);
}

struct Fixture
{
    QTemporaryDir folder;
    QStringList systemWords;
    QStringList xmlWords;

    Fixture()
    {
        QByteArray xml = "<words>";
        for (int i = 0; i < xmlWordCount; ++i) {
            xmlWords.append(wordAt(i));
            xml += "<w>" + xmlWords.last().toUtf8() + "</w>";
        }
        xml += "</words>";
        QFile file(folder.filePath(QStringLiteral("words.xml")));
        file.open(QIODevice::WriteOnly);
        file.write(xml);
        file.close();
        const QString dic = platform::SpellChecker::shared().wordListPath(QStringLiteral("en_US"));
        KPSuggestionCompletion::shared().setSystemWordListPath(dic);
        systemWords = KPSuggestionWordLists::dictionaryWords(dic);

        platform::UserDefaults::standard().removeObject(KPSuggestionSources::SourcesKey);
        KPSuggestionSources &sources = KPSuggestionSources::shared();
        sources.reload();
        addSource(QStringLiteral("XMLSuggestionSource"),
            { { "filepath", file.fileName() }, { "xpath", "/words/w" }, { "enabled", true } });
    }
    ~Fixture()
    {
        platform::UserDefaults::standard().removeObject(KPSuggestionSources::SourcesKey);
        KPSuggestionSources::shared().reload();
    }
    static int addSource(const QString &type, const QVariantMap &settings)
    {
        KPSuggestionSources &sources = KPSuggestionSources::shared();
        const int at = sources.addSourceWithType(type, -1);
        KPSuggestionSource source = sources.suggestionSources()[at];
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            source.settings.insert(it.key(), it.value());
        sources.replaceSourceAtIndex(at, source);
        return at;
    }
};

const QStringList prefixes { "co", "pr", "st", "ma", "re", "in", "de", "ba" };

void BM_Complete_SystemAndXML(benchmark::State &state)
{
    Fixture fixture;
    KPSuggestionCompletion &completion = KPSuggestionCompletion::shared();
    completion.completions(QStringLiteral("x"), false); // reads the lists once
    qsizetype i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(completion.completions(prefixes[i++ % prefixes.size()], false));
}
BENCHMARK(BM_Complete_SystemAndXML)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_PrefixScan_Floor(benchmark::State &state)
{
    Fixture fixture;
    qsizetype i = 0;
    for (auto _ : state) {
        const QString &prefix = prefixes[i++ % prefixes.size()];
        QStringList found;
        for (const QStringList *words : { &fixture.systemWords, &fixture.xmlWords }) {
            for (const QString &word : *words) {
                if (word.startsWith(prefix))
                    found.append(word);
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PrefixScan_Floor)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3)->ReportAggregatesOnly(true);

// Types one letter after another; with the web source on, its service is
// holding a request for two seconds the whole time.
void keystrokes(benchmark::State &state, bool web)
{
    Fixture fixture;
    // Slow answers: the typing measured never waits for the web.
    StubServer stub([](const StubServer::Request &) { return StubServer::Reply { 200, "OK", "text/plain", 2000 }; });
    if (web) {
        Fixture::addSource(QStringLiteral("InternetSuggestionSource"),
            { { "url", QString(stub.root() + QStringLiteral("/s?q=%@")) }, { "regexmatch", "<li>([^<]*)</li>" },
                { "enabled", true } });
    }
    KPSuggestionCompletion &completion = KPSuggestionCompletion::shared();
    completion.completions(QStringLiteral("co"), false);
    if (web)
        QTest::qWaitFor([&] { return !stub.requests.isEmpty(); }, 3000);
    QString typed = QStringLiteral("co");
    for (auto _ : state) {
        typed.append(QLatin1Char('a' + typed.size() % 26));
        benchmark::DoNotOptimize(completion.completions(typed, false));
    }
}

void BM_Keystroke_WebWaiting(benchmark::State &state) { keystrokes(state, true); }
BENCHMARK(BM_Keystroke_WebWaiting)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Keystroke_WebOff(benchmark::State &state) { keystrokes(state, false); }
BENCHMARK(BM_Keystroke_WebOff)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return benchmain::runInside<QApplication>(argc, argv);
}
