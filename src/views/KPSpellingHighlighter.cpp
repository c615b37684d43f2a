/*
 * Marks misspelt words through QSyntaxHighlighter, which calls highlightBlock for each paragraph
 * that changes. That method and misspeltRangeAt both get their words from misspeltRanges, so the
 * underlines and the lookup follow the same rules. A new document or language, or either observed
 * notification, leads to checkAgain, which runs the whole text through again.
 */
#include "views/KPSpellingHighlighter.h"

#include "model/KPDocumentNode.h"
#include "model/KPSpellCheckingController.h"
#include "platform/NotificationCenter.h"
#include "platform/SpellChecker.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

KPSpellingHighlighter::KPSpellingHighlighter(QTextDocument *text)
    : QSyntaxHighlighter(text)
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name : { KPSpellCheckingController::IgnoreWordNotification,
             KPSpellCheckingController::ContinuousSpellCheckingChangedNotification })
        center.addObserver(
            this, name, nullptr, [this](const platform::Notification &) { checkAgain(); });
}

KPSpellingHighlighter::~KPSpellingHighlighter()
{
    // The observers' lambdas capture this, so they must be gone before the object is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void KPSpellingHighlighter::setSpellingDocument(KPDocumentNode *document, const QString &language)
{
    // Both values are stored before checkAgain, since the new pass reads them at once.
    _document = document;
    _language = language;
    checkAgain();
}

void KPSpellingHighlighter::checkAgain()
{
    // The flag is up for the whole of rehighlight(), which works synchronously, and gets its
    // former value back on return.
    const QScopedValueRollback checking(_checkingAgain, true);
    rehighlight();
}

QList<platform::TextRange> KPSpellingHighlighter::misspeltRanges(const QString &text)
{
    // The QPointer becomes null when the document is deleted, and from then on nothing is reported
    // as misspelt.
    if (!_document || text.isEmpty()
        || !KPSpellCheckingController::sharedController().continuousSpellChecking())
        return {};
    platform::SpellChecker &checker = platform::SpellChecker::shared();
    const qint64 tag = _document->spellDocumentTag();
    // The words the document ignored before this session stay ignored.
    if (!checker.hasIgnoredWords(tag)) {
        const QStringList ignored = _document->ignoredWords();
        if (!ignored.isEmpty())
            checker.setIgnoredWords(ignored, tag);
    }
    return checker.misspelledRanges(text, _language, tag);
}

platform::TextRange KPSpellingHighlighter::misspeltRangeAt(int position)
{
    const QTextBlock block = document() ? document()->findBlock(position) : QTextBlock();
    if (!block.isValid())
        return {};
    // Ranges count from the start of the paragraph. With a block at 20, position 27 becomes 7; a
    // word at 3 of length 4 ends there, so it matches and is returned as location 23, length 4.
    const qsizetype inBlock = position - block.position();
    for (const platform::TextRange &range : misspeltRanges(block.text())) {
        // The caret just after a word still counts as on it.
        if (range.contains(inBlock) || range.end() == inBlock)
            return { range.location + block.position(), range.length };
    }
    return {};
}

void KPSpellingHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    // QSyntaxHighlighter drops the block's earlier marks before this call, so a corrected word
    // loses its underline without being reset here.
    for (const platform::TextRange &range : misspeltRanges(text))
        setFormat(int(range.location), int(range.length), misspelt);
}
