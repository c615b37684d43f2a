/*
 * Forwards the spelling and language commands to their shared or modal helpers. Those that act on
 * a document's text also pass this controller along, and checking, guessing and choosing a
 * language do nothing without a document.
 */
#include "window/KPWindowController.h"

#include "model/KPSpellCheckingController.h"
#include "window/KPLangController.h"
#include "window/KPSpellingPanel.h"

#include <QVariant>

namespace windowspelling {

// Null when the sender has no text: a change to nothing needs an empty one.
QString textOfSender(const QObject *sender)
{
    const QVariant text = sender ? sender->property("text") : QVariant();
    return text.isValid() ? text.toString() : QString();
}

} // namespace windowspelling

void KPWindowController::checkSpelling(QObject *)
{
    if (_document)
        KPSpellingPanel::sharedController().checkSpelling(this);
}

void KPWindowController::nextCheckSpelling(QObject *sender)
{
    checkSpelling(sender);
}

void KPWindowController::showGuessPanel(QObject *)
{
    if (_document)
        KPSpellingPanel::sharedController().showGuessPanel(this);
}

void KPWindowController::changeSpelling(QObject *sender)
{
    const QString word = windowspelling::textOfSender(sender);
    // The test is for null, not for empty: a sender whose text is "" still goes through, while one
    // without a text property stops here.
    if (!word.isNull())
        KPSpellingPanel::sharedController().changeSpelling(this, word);
}

void KPWindowController::ignoreSpelling(QObject *sender)
{
    // A missing text is not filtered here; the panel then receives a null string.
    KPSpellingPanel::sharedController().ignoreSpelling(this, windowspelling::textOfSender(sender));
}

void KPWindowController::toggleContinuousSpellChecking(QObject *)
{
    KPSpellCheckingController::sharedController().toggleContinuousSpellChecking();
}

void KPWindowController::changeLanguage(QObject *)
{
    if (!_document)
        return;
    KPLangController chooser;
    chooser.beginModalWithWindowController(this);
}
