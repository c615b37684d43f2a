#pragma once

#include <QString>

// A document keeps its language as a two-letter code of an older spelling
// engine ("am", "br", "ge"); these convert it to and from ISO tags
// ("en-US"). The tables are not inverse: "la", "ma" and "am" all read as
// "en-US", which is stored as "am". Null in, null out.
//
//     style.setDocumentLanguage(PMLanguageCodes::SSCELanguageFromISO(QStringLiteral("en-GB")));  //
//     "br"
//
// The spelling controller offers the same conversions to the layers above.
class PMLanguageCodes
{
public:
    PMLanguageCodes() = delete;

    // The listed codes, else SSCE2ISOLanguage.
    static QString ISOLanguageFromSSCE(const QString &code);
    // The listed tags, else ISO2SSCELanguage.
    static QString SSCELanguageFromISO(const QString &language);
    // The engine's own fallbacks: null unless the code has two characters;
    // its tag when the engine knows one, else the code itself.
    static QString SSCE2ISOLanguage(const QString &code);
    // Null unless the tag has two or five characters; the engine's code for
    // it, else the first two characters.
    static QString ISO2SSCELanguage(const QString &language);

    // The ISO tag of a stored language: an engine code converted, or a tag
    // stored as it was ("en-US", "en_US"); null when none is stored.
    static QString ISOLanguageFromStored(const QString &stored);
};
