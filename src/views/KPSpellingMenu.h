#pragma once

#include <QString>
#include <functional>

class KPDocumentNode;
class QMenu;
class QObject;

// The spelling entries of a context menu over a misspelt word: the
// dictionary's guesses at the top (at most twelve, or "No Guesses Found"),
// then "Ignore Spelling" between separators. Choosing a guess hands it to
// `correct`; ignoring makes the word right in the document from then on:
//
//     KPSpellingMenu::insertEntries(menu, word, document, tool,
//         [](const QString &guess) { /* replace the word */ });
//
// The entries act through `receiver`: once it is gone they do nothing.
namespace KPSpellingMenu {

constexpr int maximumGuesses = 12;

// The spell checker's name of the document's language ("en_US"); empty for
// the checker's own.
QString documentLanguage(KPDocumentNode *document);

// Adds nothing for an empty word.
void insertEntries(QMenu *menu, const QString &word, KPDocumentNode *document,
    QObject *receiver, std::function<void(const QString &guess)> correct);

} // namespace KPSpellingMenu
