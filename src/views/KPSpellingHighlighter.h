#pragma once

#include "platform/SpellChecker.h"

#include <QPointer>
#include <QSyntaxHighlighter>

class KPDocumentNode;

// Underlines the misspelt words of an editor's text as the user types, in
// the language of a document and with the words that document ignores:
//
//     auto *spelling = new KPSpellingHighlighter(textEdit->document());
//     spelling->setSpellingDocument(documentNode, QStringLiteral("en_US"));
//
// It checks only while checking as the user types is on, and checks again
// when that switch changes or a word is ignored. Main thread only.
class KPSpellingHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit KPSpellingHighlighter(QTextDocument *text);
    ~KPSpellingHighlighter() override;

    // The document whose spelling tag and ignored words apply, and the spell
    // checker's language ("en_US"; empty: the checker's own).
    void setSpellingDocument(KPDocumentNode *document, const QString &language);
    KPDocumentNode *spellingDocument() const { return _document; }

    // The underlined word at a position of the text, in the text's
    // positions; of length 0 when there is none.
    platform::TextRange misspeltRangeAt(int position);

    // While the marks are made again for the whole text (a word ignored, the
    // switch flipped, another document): the editor then reports a change of
    // its text, though no character changed.
    bool isCheckingAgain() const { return _checkingAgain; }

protected:
    void highlightBlock(const QString &text) override;

private:
    void checkAgain();
    // The misspelt words of one paragraph; none while checking is off.
    QList<platform::TextRange> misspeltRanges(const QString &text);

    QPointer<KPDocumentNode> _document;
    QString _language;
    bool _checkingAgain = false;
};
