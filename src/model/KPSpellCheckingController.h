#pragma once

#include <QString>

class KPDocumentNode;

// The spelling controller's part that every layer shares: the switch for
// checking as the user types, the words a document ignores, and the
// conversions between ISO language tags ("en-US") and the spell checker's
// names ("en_US").
//
//     const QString language = KPSpellCheckingController::systemLanguageFromISO(iso);
//     KPSpellCheckingController::sharedController().ignoreWordInDocument(word, document);
//
// Main thread only.
class KPSpellCheckingController
{
    Q_DISABLE_COPY(KPSpellCheckingController)

public:
    // Posted with the user info {"string": the word} when a word is ignored.
    static const QString IgnoreWordNotification;
    // Posted when checking as the user types is switched on or off.
    static const QString ContinuousSpellCheckingChangedNotification;

    static KPSpellCheckingController &sharedController();

    // Every "-" becomes "_"; a null string stays null.
    static QString systemLanguageFromISO(const QString &language);
    // Every "_" becomes "-".
    static QString ISOLanguageFromSystem(const QString &language);
    // A document keeps its language as a two-letter code of an older
    // spelling engine ("am", "br", "ge"); these convert it to and from ISO
    // tags ("en-US"). They are not inverse: "la", "ma" and "am" all read as
    // "en-US", which is stored as "am". Null in, null out.
    static QString ISOLanguageFromSSCE(const QString &code);
    static QString SSCELanguageFromISO(const QString &language);
    // The engine's own fallbacks: null unless the code has two characters;
    // its tag when the engine knows one, else the code itself.
    static QString SSCE2ISOLanguage(const QString &code);
    // Null unless the tag has two or five characters; the engine's code for
    // it, else the first two characters.
    static QString ISO2SSCELanguage(const QString &language);

    // The user default "KPDocumentContinuousSpellChecking"; on when unset.
    bool continuousSpellChecking() const;
    void setContinuousSpellChecking(bool on);
    void toggleContinuousSpellChecking();

    // The spell checker ignores the word in the document from now on, and
    // every text that shows spelling checks again.
    void ignoreWordInDocument(const QString &word, KPDocumentNode *document);
    // The words the spell checker ignores in the document become the
    // document's list (the user's list, saved with saveIgnoredWords).
    void flushIgnoredWords(KPDocumentNode *document);

private:
    KPSpellCheckingController() = default;
};
