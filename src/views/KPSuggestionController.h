#pragma once

#include "views/KPAutocompleteTextView.h"

// Where the in-place editors get their phrase completions. Nothing is
// suggested until a source is installed (the application installs the
// sources it has); with an automatic source the editors open the list by
// themselves half a second after typing stops.
class KPSuggestionController
{
public:
    static KPSuggestionController &sharedController();

    void setSource(KPAutocompleteTextView::CompletionSource source, bool automatic);
    // The switch for automatic completion, asked each time instead of the
    // fixed one setSource() gave.
    void setAutomaticSwitch(std::function<bool()> automatic) { _automaticWanted = std::move(automatic); }
    bool isAutomaticSuggestionsActive() const
    {
        return _source && (_automaticWanted ? _automaticWanted() : _automatic);
    }
    QStringList completions(const QString &partial, bool phrase) const;

    // The list a completion request answers, from each enabled source's
    // words in list order: duplicates dropped (the first stays), and in
    // phrase mode every word starting with a capital.
    static QStringList collectCompletions(const QList<QStringList> &wordsPerSource, bool phrase);

    // Words that arrive later than the request that asked for them (a web
    // service's) are announced with this notice; an editor still showing the
    // text they were asked for asks again. Main thread only.
    static const QString completionsDidArriveNotification; // "KPSuggestionCompletionsDidArrive"
    static void completionsDidArrive(const QString &base);

private:
    KPAutocompleteTextView::CompletionSource _source;
    bool _automatic = false;
    std::function<bool()> _automaticWanted;
};
