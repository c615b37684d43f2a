/*
 * Answers a typed base with completion words by asking each enabled suggestion source and passing
 * the lists to KPSuggestionController to be collected. Once install() has run, a request goes
 * through completions() to wordsForBase(), which branches by source type to the dictionary, a web
 * source or a word file. Dictionary and file words are kept after the first read, and web sources
 * live on as objects. What is kept per source uid is replaced when the source arrives with other
 * settings.
 */
#include "app/KPSuggestionCompletion.h"

#include "app/KPInternetSuggestionSource.h"
#include "app/KPPreferences.h"
#include "app/KPSuggestionSources.h"
#include "platform/Bundle.h"
#include "platform/SpellChecker.h"
#include "platform/UserDefaults.h"
#include "views/KPSuggestionController.h"
#include "views/KPSuggestionWordLists.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

namespace {
namespace suggestioncompletiondetail {

    QString setting(const KPSuggestionSource &source, const char *key)
    {
        return source.settings.value(QString::fromUtf8(key)).toString();
    }

} // namespace suggestioncompletiondetail
} // namespace

using namespace suggestioncompletiondetail;

KPSuggestionCompletion::KPSuggestionCompletion(QObject *parent)
    : QObject(parent)
{
}

KPSuggestionCompletion &KPSuggestionCompletion::shared()
{
    // It goes with the application, before the network it may still be using.
    static QPointer<KPSuggestionCompletion> completion;
    // The QPointer goes null when the application deletes its child, so a call after that builds a
    // new object instead of using a dangling pointer.
    if (!completion)
        completion = new KPSuggestionCompletion(QCoreApplication::instance());
    return *completion;
}

void KPSuggestionCompletion::install()
{
    KPSuggestionController &controller = KPSuggestionController::sharedController();
    // Looks up shared() on each request; a captured pointer could outlive the object.
    controller.setSource(
        [](const QString &base, bool phrase) { return shared().completions(base, phrase); }, false);
    controller.setAutomaticSwitch([] {
            return !KPPreferences::isSuggestionsDisabled()
                && platform::UserDefaults::standard().boolValue(KPPreferences::KPActiveSuggestions);
        });
}

void KPSuggestionCompletion::setSystemWordListPath(const QString &path)
{
    _systemWordListPath = path;
    // Makes the next systemWords() read again; an empty path goes back to the spell checker's
    // list.
    _systemWords.reset();
}

const QStringList &KPSuggestionCompletion::systemWords()
{
    if (!_systemWords) {
        const QString path = _systemWordListPath.isEmpty()
            ? platform::SpellChecker::shared().wordListPath(QString())
            : _systemWordListPath;
        _systemWords = KPSuggestionWordLists::dictionaryWords(path);
    }
    return *_systemWords;
}

// Static and uncached, so the editor can try settings that are not stored yet.
std::optional<QStringList> KPSuggestionCompletion::loadWords(const KPSuggestionSource &source)
{
    const QString path = KPSuggestionWordLists::resolvedPath(
        setting(source, "filepath"), platform::Bundle::main().resourcePath());
    if (source.type == QLatin1String("XMLSuggestionSource"))
        return KPSuggestionWordLists::xmlWords(path, setting(source, "xpath"));
    if (source.type == QLatin1String("ZIPXMLSuggestionSource"))
        return KPSuggestionWordLists::zipXMLWords(path, setting(source, "part"), setting(source, "xpath"));
    return std::nullopt;
}

KPInternetSuggestionSource *KPSuggestionCompletion::internetSource(const KPSuggestionSource &source)
{
    // A new uid gets an empty entry here, whose null source leads into the branch below. The
    // returned pointer holds only until the same uid comes with changed settings, as the old
    // source is then deleted.
    WebSource &web = _web[source.uid];
    if (!web.source || web.settings != source.settings) {
        delete web.source;
        web.settings = source.settings;
        web.source = new KPInternetSuggestionSource(source.settings, this);
    }
    return web.source;
}

QStringList KPSuggestionCompletion::wordsForBase(
    const KPSuggestionSource &source, const QString &base, bool phrase)
{
    if (source.type == KPSuggestionSources::SystemSourceType)
        return phrase ? QStringList() : KPSuggestionWordLists::systemWordsForBase(systemWords(), base, systemWordLimit);
    if (source.type == QLatin1String("InternetSuggestionSource"))
        return internetSource(source)->wordsForBase(base);
    auto loaded = _loaded.find(source.uid);
    if (loaded == _loaded.end() || loaded->settings != source.settings) {
        // A source that cannot be read yet is tried again on the next request.
        const std::optional<QStringList> words = loadWords(source);
        if (!words)
            return {};
        // Inserting under the same uid overwrites the words read with the former settings.
        loaded = _loaded.insert(source.uid, { source.settings, *words });
    }
    return KPSuggestionWordLists::wordsWithPrefix(loaded->words, base);
}

QStringList KPSuggestionCompletion::completions(const QString &base, bool phrase)
{
    if (KPPreferences::isSuggestionsDisabled())
        return {};
    QList<QStringList> perSource;
    for (const KPSuggestionSource &source : KPSuggestionSources::shared().suggestionSources()) {
        // The lists keep the order of the sources; a source without matches still adds an empty
        // one.
        if (source.enable())
            perSource.append(wordsForBase(source, base, phrase));
    }
    return KPSuggestionController::collectCompletions(perSource, phrase);
}
