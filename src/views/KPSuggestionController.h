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
    bool isAutomaticSuggestionsActive() const { return _source && _automatic; }
    QStringList completions(const QString &partial, bool phrase) const;

private:
    KPAutocompleteTextView::CompletionSource _source;
    bool _automatic = false;
};
