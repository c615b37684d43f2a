/*
 * Builds the spelling part of a context menu from the checker's guesses for one word. The entries
 * are collected in a list first and then put in front of what the menu already holds, in one step.
 * Each action is a child of the menu and is deleted with it.
 */
#include "views/KPSpellingMenu.h"

#include "model/KPDocumentNode.h"
#include "model/KPSpellCheckingController.h"
#include "platform/Bundle.h"
#include "platform/SpellChecker.h"
#include "styles/PMDocumentStyle.h"

#include <QMenu>
#include <QPointer>

QString KPSpellingMenu::documentLanguage(KPDocumentNode *document)
{
    return document ? KPSpellCheckingController::systemLanguageFromISO(
               document->documentStyle()->documentISOLanguage())
                    : QString();
}

void KPSpellingMenu::insertEntries(QMenu *menu, const QString &word, KPDocumentNode *document,
    QObject *receiver, std::function<void(const QString &guess)> correct)
{
    if (!menu || word.isEmpty())
        return;
    const platform::Bundle &bundle = platform::Bundle::main();
    QList<QAction *> entries;
    // Of 15 guesses the first 12 stay; a shorter list is kept whole.
    const QStringList guesses = platform::SpellChecker::shared()
                                    .guessesForWord(word, documentLanguage(document))
                                    .mid(0, maximumGuesses);
    for (const QString &guess : guesses) {
        auto *entry = new QAction(guess, menu);
        // The lambda copies the callback and the guess, because it runs after this function has
        // returned.
        QObject::connect(entry, &QAction::triggered, receiver, [correct, guess] { correct(guess); });
        entries << entry;
    }
    if (guesses.isEmpty()) {
        // Says so, and does nothing when chosen.
        entries << new QAction(bundle.localizedString(QStringLiteral("No Guesses Found")), menu);
    }
    auto *first = new QAction(menu);
    first->setSeparator(true);
    auto *ignore = new QAction(bundle.localizedString(QStringLiteral("Ignore Spelling")), menu);
    ignore->setData(word);
    // The document may be deleted while the menu is open; the QPointer then turns null and the
    // choice has no effect.
    QPointer<KPDocumentNode> owner = document;
    QObject::connect(ignore, &QAction::triggered, receiver, [owner, word] {
        if (owner)
            KPSpellCheckingController::sharedController().ignoreWordInDocument(word, owner);
    });
    auto *second = new QAction(menu);
    second->setSeparator(true);
    entries << first << ignore << second;
    // In an empty menu value(0) gives a null pointer, and insertActions then appends the entries.
    QAction *top = menu->actions().value(0);
    menu->insertActions(top, entries);
}
