/*
 * Converts language codes by looking them up in hash tables built from space-separated word lists.
 * The two public conversions try their full table first and fall back to the small engineTags()
 * table, which one fallback reads by key and the other searches by value. Stored values enter
 * through ISOLanguageFromStored(), which passes tags through and sends the rest down the
 * engine-code path.
 */
#include "styles/PMLanguageCodes.h"

#include <QHash>
#include <QStringList>

namespace pmlanguagecodes {

// Pairs of "from to", space separated.
QHash<QString, QString> pairTable(const char *pairs)
{
    QHash<QString, QString> table;
    const QStringList words = QString::fromLatin1(pairs).split(QLatin1Char(' '));
    // Stops before an unpaired last word, so words[i + 1] stays in range. A repeated key would
    // keep its last pair.
    for (qsizetype i = 0; i + 1 < words.size(); i += 2)
        table.insert(words[i], words[i + 1]);
    return table;
}

const QHash<QString, QString> &engineToISO()
{
    // Built on the first call and kept for the life of the program, so the returned reference and
    // iterators into it stay valid.
    static const auto table = pairTable(
        "af af-ZA am en-US ar ar-SA be be-BY bg bg-BG br en-GB ca en-CA cs cs-CZ da da-DK "
        "du nl-NL el el-GR et et-EE eu eu-ES fc fr-CA fi fi-FI fo fo-FO fr fr-FR ga ga-IE "
        "ge de-DE hr hr-HR hu hu-HU in en-IN is is-IS it it-IT iw he-IL jp en-JP ji yi "
        "kl kl-GL la en-US lb en-GB lt lt-LT lv lv-LV ma en-US mb en-GB mk mk-MK nb nb-NO "
        "nn nn-NO nz en-NZ pa pa-IN pb pt-BR pl pl-PL po pt-PT rm ro-RO ro ro-RO ru ru-RU "
        "sc ca-ES sg en-SG si sw-KE sk sk-SK sl sl-SI sp es-ES sr sr-RS sq sq-AL sw sv-SE "
        "tu tr-TR uk uk-UA vi vi-VN za en-ZA");
    return table;
}

const QHash<QString, QString> &isoToEngine()
{
    // Several tags may share a code: "en-UK" and "en-GB" both give "br", which reads back as
    // "en-GB".
    static const auto table = pairTable(
        "af-ZA af ar-SA ar be-BY be bg-BG bg ca-ES sc cs-CZ cs da-DK da de-DE ge el-GR el "
        "en-CA ca en-GB br en-IN in en-JP jp en-NZ nz en-SG sg en-UK br en-US am en-ZA za "
        "es-ES sp et-EE et eu-ES eu fi-FI fi fo-FO fo fr-CA fc fr-FR fr ga-IE ga he-IL iw "
        "hr-HR hr hu-HU hu is-IS is it-IT it lt-LT lt lv-LV lv mk-MK mk nb-NO nb nl-NL du "
        "nn-NO nn pa-IN pa pl-PL pl pt-BR pb pt-PT po ro-RO rm ru-RU ru sr-RS sr sk-SK sk "
        "sl-SI sl sq-AL sq sv-SE sw sw-KE si tr-TR tu uk-UA uk vi-VN vi yi yi kl-GL kl");
    return table;
}

// The engine's codes that carry a tag of their own.
const QHash<QString, QString> &engineTags()
{
    static const auto table = pairTable("am en-US br en-GB ca en-CA du nl fc fr-CA fr fr-FR "
                                        "ge de nb nb-NO nn nn-NO pb pt-BR po pt-PT sp es sw sv");
    return table;
}

} // namespace pmlanguagecodes

using namespace pmlanguagecodes;

QString PMLanguageCodes::ISOLanguageFromSSCE(const QString &code)
{
    if (code.isNull())
        return {};
    // The lookup is exact, including case.
    const auto found = engineToISO().constFind(code);
    return found != engineToISO().cend() ? *found : SSCE2ISOLanguage(code);
}

QString PMLanguageCodes::SSCELanguageFromISO(const QString &language)
{
    if (language.isNull())
        return {};
    const auto found = isoToEngine().constFind(language);
    return found != isoToEngine().cend() ? *found : ISO2SSCELanguage(language);
}

QString PMLanguageCodes::SSCE2ISOLanguage(const QString &code)
{
    if (code.size() != 2)
        return {};
    // "du" gives "nl", while "fi" is not listed and comes back as "fi".
    return engineTags().value(code, code);
}

QString PMLanguageCodes::ISO2SSCELanguage(const QString &language)
{
    if (language.size() != 2 && language.size() != 5)
        return {};
    const QHash<QString, QString> &tags = engineTags();
    // The table is keyed by engine code, so a tag has to be searched for. Its values are distinct,
    // which makes the hash's unspecified order harmless; keep them so when adding pairs.
    for (auto tag = tags.cbegin(); tag != tags.cend(); ++tag) {
        if (tag.value() == language)
            return tag.key();
    }
    // "it-CH" is in neither table and ends here as "it".
    return language.left(2);
}

QString PMLanguageCodes::ISOLanguageFromStored(const QString &stored)
{
    // Tags were once stored as they came; an engine code has two letters.
    if (stored.contains(QLatin1Char('-')) || stored.contains(QLatin1Char('_')))
        return QString(stored).replace(QLatin1Char('_'), QLatin1Char('-'));
    // Without a separator the value counts as an engine code even where ISO uses the same letters:
    // "sw" becomes "sv-SE".
    return ISOLanguageFromSSCE(stored);
}
