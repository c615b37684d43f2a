#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class KPInternetSuggestionSource;
struct KPSuggestionSource;

// Answers the editors' completion requests from the user's suggestion
// sources (KPSuggestionSources), installed into KPSuggestionController:
// the system source proposes the words of the spelling dictionary, XML and
// zipped XML sources the words their XPath selects (read once per source,
// matched by a prefix scan), web sources what their service answered.
// Automatic completion follows "KPActiveSuggestions"; "suggestions_disabled"
// turns completion off altogether. Main thread only.
class KPSuggestionCompletion : public QObject
{
    Q_OBJECT

public:
    // The system source proposes at most this many words.
    static constexpr int systemWordLimit = 100;

    static KPSuggestionCompletion &shared();
    // Makes the shared completion the controller's source.
    static void install();

    QStringList completions(const QString &base, bool phrase);
    // A source's own words for a base; the system source's are the
    // dictionary's (none in phrase mode).
    QStringList wordsForBase(const KPSuggestionSource &source, const QString &base, bool phrase);
    // The words an XML or zipped XML source reads, none when it cannot.
    static std::optional<QStringList> loadWords(const KPSuggestionSource &source);

    // The dictionary the system source reads; by default the spell
    // checker's own language's.
    void setSystemWordListPath(const QString &path);
    KPInternetSuggestionSource *internetSource(const KPSuggestionSource &source);

private:
    explicit KPSuggestionCompletion(QObject *parent = nullptr);
    const QStringList &systemWords();

    std::optional<QStringList> _systemWords;
    QString _systemWordListPath;
    // Per source uid, with the settings they were made from: an edited
    // source arrives with new settings and is read again.
    struct LoadedWords
    {
        QVariantMap settings;
        QStringList words;
    };
    QHash<QString, LoadedWords> _loaded;
    struct WebSource
    {
        QVariantMap settings;
        KPInternetSuggestionSource *source = nullptr; // a child of this object
    };
    QHash<QString, WebSource> _web;
};
