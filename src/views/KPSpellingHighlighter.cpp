#include "views/KPSpellingHighlighter.h"

#include "model/KPDocumentNode.h"
#include "model/KPSpellCheckingController.h"
#include "platform/NotificationCenter.h"
#include "platform/SpellChecker.h"

#include <QTextCharFormat>

KPSpellingHighlighter::KPSpellingHighlighter(QTextDocument *text)
    : QSyntaxHighlighter(text)
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : { KPSpellCheckingController::IgnoreWordNotification,
             KPSpellCheckingController::ContinuousSpellCheckingChangedNotification })
        center.addObserver(
            this, name, nullptr, [this](const platform::Notification &) { rehighlight(); });
}

KPSpellingHighlighter::~KPSpellingHighlighter()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void KPSpellingHighlighter::setSpellingDocument(KPDocumentNode *document, const QString &language)
{
    _document = document;
    _language = language;
    rehighlight();
}

void KPSpellingHighlighter::highlightBlock(const QString &text)
{
    if (!_document || text.isEmpty()
        || !KPSpellCheckingController::sharedController().continuousSpellChecking())
        return;
    platform::SpellChecker &checker = platform::SpellChecker::shared();
    const qint64 tag = _document->spellDocumentTag();
    // The words the document ignored before this session stay ignored.
    if (!checker.hasIgnoredWords(tag)) {
        const QStringList ignored = _document->ignoredWords();
        if (!ignored.isEmpty())
            checker.setIgnoredWords(ignored, tag);
    }
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    for (const platform::TextRange &range : checker.misspelledRanges(text, _language, tag))
        setFormat(int(range.location), int(range.length), misspelt);
}
