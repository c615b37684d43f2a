/*
 * Holds the switch for spell checking while typing and carries ignored words between a document
 * and the spell checker. The switch lives in the user defaults, and a change is announced by a
 * notification. Ignored words are kept by the checker under the document's tag:
 * ignoreWordInDocument adds to them, and flushIgnoredWords copies them back to the document. The
 * language conversions swap separators or forward to PMLanguageCodes.
 */
#include "model/KPSpellCheckingController.h"

#include "model/KPDocumentNode.h"
#include "platform/NotificationCenter.h"
#include "platform/SpellChecker.h"
#include "platform/UserDefaults.h"
#include "styles/PMLanguageCodes.h"

namespace spellcheckingcontroller_cpp {
const QString continuousKey = QStringLiteral("KPDocumentContinuousSpellChecking");

} // namespace spellcheckingcontroller_cpp

using namespace spellcheckingcontroller_cpp;

const QString KPSpellCheckingController::IgnoreWordNotification
    = QStringLiteral("KPSpellCheckingIgnoreWord");
const QString KPSpellCheckingController::ContinuousSpellCheckingChangedNotification
    = QStringLiteral("KPContinuousSpellCheckingChanged");

KPSpellCheckingController &KPSpellCheckingController::sharedController()
{
    static KPSpellCheckingController controller;
    return controller;
}

QString KPSpellCheckingController::systemLanguageFromISO(const QString &language)
{
    // replace changes the string in place, so it works on a copy of the const argument.
    return QString(language).replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString KPSpellCheckingController::ISOLanguageFromSystem(const QString &language)
{
    // Undoes systemLanguageFromISO for tags that use "-" alone; a tag mixing both separators comes
    // back with "-" throughout.
    return QString(language).replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString KPSpellCheckingController::ISOLanguageFromSSCE(const QString &code)
{
    return PMLanguageCodes::ISOLanguageFromSSCE(code);
}

QString KPSpellCheckingController::SSCELanguageFromISO(const QString &language)
{
    return PMLanguageCodes::SSCELanguageFromISO(language);
}

QString KPSpellCheckingController::SSCE2ISOLanguage(const QString &code)
{
    return PMLanguageCodes::SSCE2ISOLanguage(code);
}

QString KPSpellCheckingController::ISO2SSCELanguage(const QString &language)
{
    return PMLanguageCodes::ISO2SSCELanguage(language);
}

bool KPSpellCheckingController::continuousSpellChecking() const
{
    const QVariant value = platform::UserDefaults::standard().object(continuousKey);
    // An unset default must be tested for separately, so that a missing value means on while a
    // stored false means off.
    return !value.isValid() || platform::UserDefaults::standard().boolValue(continuousKey);
}

void KPSpellCheckingController::setContinuousSpellChecking(bool on)
{
    // Setting the current value neither stores nor posts. Passing true while the default is unset
    // therefore leaves it unset.
    if (on == continuousSpellChecking())
        return;
    // Stored before the post, so that an observer reading the switch in response gets the new
    // value.
    platform::UserDefaults::standard().setBool(continuousKey, on);
    platform::NotificationCenter::defaultCenter().post(ContinuousSpellCheckingChangedNotification);
}

void KPSpellCheckingController::toggleContinuousSpellChecking()
{
    setContinuousSpellChecking(!continuousSpellChecking());
}

void KPSpellCheckingController::ignoreWordInDocument(const QString &word, KPDocumentNode *document)
{
    if (!document || word.isEmpty())
        return;
    platform::SpellChecker &checker = platform::SpellChecker::shared();
    const qint64 tag = document->spellDocumentTag();
    // The words the document ignored before stay ignored beside the new one.
    if (!checker.hasIgnoredWords(tag))
        checker.setIgnoredWords(document->ignoredWords(), tag);
    // The word reaches only the checker's list here; the document's own list stays as it was until
    // flushIgnoredWords runs.
    checker.ignoreWord(word, tag);
    platform::NotificationCenter::defaultCenter().post(
        IgnoreWordNotification, this, { { QStringLiteral("string"), word } });
}

void KPSpellCheckingController::flushIgnoredWords(KPDocumentNode *document)
{
    if (!document)
        return;
    const platform::SpellChecker &checker = platform::SpellChecker::shared();
    const qint64 tag = document->spellDocumentTag();
    // Without a list under this tag there is nothing newer than the document's own words, and
    // copying an empty list would erase them.
    if (checker.hasIgnoredWords(tag))
        document->setIgnoredWords(checker.ignoredWords(tag));
}
