/*
 * Converts language identifiers between ISO tags, dictionary names and the spelling engine's
 * codes, then follows ignored words and the continuous-checking switch through the shared
 * controller. User defaults feed a document's ignored words, the checker holds them under the
 * document's tag, and changes are announced through the default notification centre. Defaults,
 * checker and controller are shared by the whole process, so the tests that write a default first
 * make a KeptDefault for its key.
 */
#include "model/KPDocumentNode.h"
#include "model/KPSpellCheckingController.h"
#include "platform/NotificationCenter.h"
#include "platform/SpellChecker.h"
#include "platform/UserDefaults.h"
#include "styles/PMDocumentStyle.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {
namespace spellingtest {

    // Keeps a user default as the test found it.
    class KeptDefault
    {
    public:
        // Reads the old value at once, so it must be constructed before the test removes or
        // overwrites the key.
        explicit KeptDefault(const QString &key)
            : _key(key)
            , _value(platform::UserDefaults::standard().object(key))
        {
        }
        // Runs on every way out of the test body, including the early return of a fatal assertion.
        ~KeptDefault() { platform::UserDefaults::standard().setObject(_key, _value); }

    private:
        QString _key;
        QVariant _value;
    };

} // namespace spellingtest
} // namespace

using namespace spellingtest;

// Each row runs in both directions, so a pair must convert without loss. "zh-Hant-TW" becomes
// "zh_Hant_TW" and back: every separator is exchanged, not just the first, and a tag without one,
// such as "de", passes unchanged.
TEST(SpellingLanguages, ConvertBetweenISOTagsAndDictionaryNames)
{
    struct Case
    {
        QString iso;
        QString system;
    };
    const Case cases[] = {
        { QStringLiteral("en-US"), QStringLiteral("en_US") },
        { QStringLiteral("de"), QStringLiteral("de") },
        { QStringLiteral("zh-Hant-TW"), QStringLiteral("zh_Hant_TW") },
        { QStringLiteral(""), QStringLiteral("") },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KPSpellCheckingController::systemLanguageFromISO(c.iso), c.system);
        EXPECT_EQ(KPSpellCheckingController::ISOLanguageFromSystem(c.system), c.iso);
    }
    // QString's == holds between a null and an empty string, so isNull() is needed to see that
    // null stays null.
    EXPECT_TRUE(KPSpellCheckingController::systemLanguageFromISO(QString()).isNull());
}

// A document's stored engine code and ISO tags, both ways, with the
// engine's fallbacks for codes and tags no table lists.
TEST(SpellingLanguages, EngineCodesAndISOTags)
{
    struct Case
    {
        const char *from;
        const char *to; // null: no code or tag
    };
    // Several codes share one tag: "la", "ma" and "am" all give "en-US". The mapping therefore
    // cannot be inverted, and the opposite direction has its own table below. An unlisted
    // two-letter code is handed back as it is, while the three letters of "xyz" give nothing.
    const Case toISO[] = {
        { "ge", "de-DE" },
        { "la", "en-US" },
        { "ma", "en-US" },
        { "am", "en-US" },
        { "ji", "yi" },
        { "du", "nl-NL" },
        { "br", "en-GB" },
        { "eo", "eo" }, // known to the engine, without a tag
        { "zz", "zz" },
        { "xyz", nullptr },
        { "", nullptr },
    };
    for (const Case &c : toISO)
        EXPECT_EQ(KPSpellCheckingController::ISOLanguageFromSSCE(QString::fromLatin1(c.from)),
            c.to ? QString::fromLatin1(c.to) : QString())
            << c.from;
    // "en-GB" and "en-UK" meet in one code. An unlisted tag falls back to its language part, so
    // "xx-YY" gives "xx", but "en-US-x" gives nothing although it begins with a listed tag.
    const Case toEngine[] = {
        { "en-GB", "br" },
        { "en-UK", "br" },
        { "en-US", "am" },
        { "de-DE", "ge" },
        { "ro-RO", "rm" },
        { "yi", "yi" },
        { "nl", "du" },
        { "de", "ge" }, // the engine's own tags
        { "xx-YY", "xx" },
        { "qq", "qq" },
        { "en-US-x", nullptr },
        { "e", nullptr },
    };
    for (const Case &c : toEngine)
        EXPECT_EQ(KPSpellCheckingController::SSCELanguageFromISO(QString::fromLatin1(c.from)),
            c.to ? QString::fromLatin1(c.to) : QString())
            << c.from;
    EXPECT_TRUE(KPSpellCheckingController::ISOLanguageFromSSCE(QString()).isNull());
    EXPECT_TRUE(KPSpellCheckingController::SSCELanguageFromISO(QString()).isNull());
    // British English chosen among the dictionaries is stored as "br".
    EXPECT_EQ(KPSpellCheckingController::SSCELanguageFromISO(
                  KPSpellCheckingController::ISOLanguageFromSystem(QStringLiteral("en_GB"))),
        QStringLiteral("br"));
}

// The document style keeps the engine's code and answers ISO tags; a tag
// stored as it was reads back as that tag.
TEST(SpellingLanguages, TheDocumentStoresTheEngineCode)
{
    auto document = std::make_shared<KPDocumentNode>();
    const auto style = document->documentStyle();
    struct Stored
    {
        const char *stored;
        const char *iso; // null: none
    };
    const Stored reads[] = {
        { "ge", "de-DE" },
        { "la", "en-US" },
        { "en-US", "en-US" },
        { "pt_BR", "pt-BR" },
        { "xyz", nullptr },
    };
    // One style object serves all rows, so "xyz" must come out empty and not as the "pt-BR" of the
    // row before.
    for (const Stored &c : reads) {
        style->setDocumentLanguage(QString::fromLatin1(c.stored));
        EXPECT_EQ(style->documentISOLanguage(), c.iso ? QString::fromLatin1(c.iso) : QString())
            << c.stored;
    }
    style->setDocumentLanguage(QString());
    EXPECT_TRUE(style->documentISOLanguage().isNull());
    // Here iso is the input and stored the expected result. The last row follows "qq", so a tag
    // without an engine code has to clear the stored language rather than leave the old one.
    const Stored writes[] = {
        { "br", "en-GB" },
        { "xx", "xx-YY" },
        { "qq", "qq" },
        { nullptr, "en-US-x" },
    };
    for (const Stored &c : writes) {
        style->setDocumentISOLanguage(QString::fromLatin1(c.iso));
        EXPECT_EQ(style->documentLanguage(), c.stored ? QString::fromLatin1(c.stored) : QString())
            << c.iso;
    }
    document->destroy();
}

TEST(DocumentSpelling, IgnoredWordsComeFromTheUserAndReachTheSpellChecker)
{
    const KeptDefault kept(QStringLiteral("ignoredwords"));
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    platform::SpellChecker &checker = platform::SpellChecker::shared();

    // Removing the key stands for a user who has never ignored a word. It has to happen before the
    // document is made, because a document does not follow later changes.
    defaults.removeObject(QStringLiteral("ignoredwords"));
    auto none = std::make_shared<KPDocumentNode>();
    EXPECT_TRUE(none->ignoredWords().isEmpty());
    EXPECT_FALSE(checker.hasIgnoredWords(none->spellDocumentTag()));

    const QStringList words { QStringLiteral("Zentaly"), QStringLiteral("mindmap") };
    defaults.setObject(QStringLiteral("ignoredwords"), words);
    auto document = std::make_shared<KPDocumentNode>();
    EXPECT_EQ(document->ignoredWords(), words);
    EXPECT_EQ(checker.ignoredWords(document->spellDocumentTag()), words);
    // The list is read once: a later change of the default is not the document's.
    defaults.setObject(QStringLiteral("ignoredwords"), QStringList { QStringLiteral("other") });
    EXPECT_EQ(document->ignoredWords(), words);
    none->destroy();
    document->destroy();
}

TEST(DocumentSpelling, IgnoringAWordTellsTheCheckerAndEveryListener)
{
    const KeptDefault kept(QStringLiteral("ignoredwords"));
    platform::UserDefaults::standard().setObject(
        QStringLiteral("ignoredwords"), QStringList { QStringLiteral("Zentaly") });
    auto &controller = KPSpellCheckingController::sharedController();
    QObject listener;
    QStringList heard;
    platform::NotificationCenter::defaultCenter().addObserver(&listener,
        KPSpellCheckingController::IgnoreWordNotification, nullptr,
        [&heard](const platform::Notification &notice) {
            heard << notice.userInfo.value(QStringLiteral("string")).toString();
        });

    auto document = std::make_shared<KPDocumentNode>();
    // Without a word or without a document the call must stay silent: neither may post a
    // notification.
    controller.ignoreWordInDocument(QString(), document.get());
    controller.ignoreWordInDocument(QStringLiteral("wrnog"), nullptr);
    EXPECT_TRUE(heard.isEmpty());

    // The word travels in the notification's userInfo under "string".
    controller.ignoreWordInDocument(QStringLiteral("wrnog"), document.get());
    EXPECT_EQ(heard, QStringList { QStringLiteral("wrnog") });
    // The words the user ignored before are kept beside the new one.
    EXPECT_EQ(platform::SpellChecker::shared().ignoredWords(document->spellDocumentTag()),
        QStringList({ QStringLiteral("Zentaly"), QStringLiteral("wrnog") }));
    document->destroy();
}

// An absent key counts as switched on. Only a real change is announced: setting true while it is
// already on posts nothing, and setting false twice posts once.
TEST(DocumentSpelling, ContinuousCheckingIsOnUntilSwitchedOff)
{
    const KeptDefault kept(QStringLiteral("KPDocumentContinuousSpellChecking"));
    platform::UserDefaults::standard().removeObject(
        QStringLiteral("KPDocumentContinuousSpellChecking"));
    auto &controller = KPSpellCheckingController::sharedController();
    EXPECT_TRUE(controller.continuousSpellChecking());

    QObject listener;
    int changes = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&listener,
        KPSpellCheckingController::ContinuousSpellCheckingChangedNotification, nullptr,
        [&changes](const platform::Notification &) { ++changes; });
    controller.setContinuousSpellChecking(true);
    EXPECT_EQ(changes, 0);
    controller.setContinuousSpellChecking(false);
    controller.setContinuousSpellChecking(false);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(controller.continuousSpellChecking());
}
