/*
 * Holds one completion source for the whole program and passes queries on to it, giving an empty
 * list while none is set. Merging lists from several sources and announcing late results are
 * separate steps that don't touch the stored source.
 */
#include "views/KPSuggestionController.h"

#include "platform/NotificationCenter.h"

#include <QSet>

const QString KPSuggestionController::completionsDidArriveNotification
    = QStringLiteral("KPSuggestionCompletionsDidArrive");

KPSuggestionController &KPSuggestionController::sharedController()
{
    static KPSuggestionController controller;
    return controller;
}

void KPSuggestionController::setSource(
    KPAutocompleteTextView::CompletionSource source, bool automatic)
{
    _source = std::move(source);
    _automatic = automatic;
    // What was noted under the former source is cleared along with it.
    _automaticWanted = {};
}


QStringList KPSuggestionController::completions(const QString &partial, bool phrase) const
{
    return _source ? _source(partial, phrase) : QStringList();
}

QStringList KPSuggestionController::collectCompletions(
    const QList<QStringList> &wordsPerSource, bool phrase)
{
    // The first occurrence decides the place: {map, node} and {node, tree} give map, node, tree,
    // and for a phrase Map, Node, Tree.
    QStringList collected;
    QSet<QString> seen;
    for (const QStringList &words : wordsPerSource) {
        for (const QString &word : words) {
            if (seen.contains(word))
                continue;
            seen.insert(word);
            collected.append(word);
        }
    }
    if (phrase) {
        for (QString &word : collected) {
            // An empty word has no first character to change.
            if (!word.isEmpty())
                word[0] = word[0].toUpper();
        }
    }
    return collected;
}

void KPSuggestionController::completionsDidArrive(const QString &base)
{
    platform::NotificationCenter::defaultCenter().post(
        completionsDidArriveNotification, nullptr, { { QStringLiteral("base"), base } });
}
