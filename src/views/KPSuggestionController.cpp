#include "views/KPSuggestionController.h"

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
}

QStringList KPSuggestionController::completions(const QString &partial, bool phrase) const
{
    return _source ? _source(partial, phrase) : QStringList();
}
