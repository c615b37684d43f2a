#pragma once

#include <QTextEdit>
#include <functional>

class KPDocumentNode;
class KPSpellingHighlighter;
class QCompleter;
class QStringListModel;
class QTimer;

// The text view of the in-place editors. Besides plain text editing it
// completes whole phrases: with phrase completion on, a completion replaces
// the whole entry instead of the word at the caret, and accepting one with
// Return announces that the entry is finished ("KPTextFieldAutocompleted",
// object: the view, and autocompleted()). Dismissing the list with Escape
// switches phrase completion off for the rest of the edit.
//
// As a field editor, Return, Enter and Tab end the editing instead of
// starting a new line or typing a tab, as losing the focus does
// (editingEnded()). While the list is open Return and Tab take its
// highlighted completion (Return as the final choice), a click takes the one
// clicked, and Escape closes only the list.
class KPAutocompleteTextView : public QTextEdit
{
    Q_OBJECT

public:
    static const QString autocompletedNotification; // "KPTextFieldAutocompleted"

    // How a completion was taken.
    enum class Movement { Other, Return, Tab, Cancel };
    // The completions for a text; the owner supplies them.
    using CompletionSource = std::function<QStringList(const QString &partial, bool phrase)>;

    explicit KPAutocompleteTextView(QWidget *parent = nullptr);

    bool phraseAutocomplete() const { return _phraseAutocomplete; }
    void setPhraseAutocomplete(bool on) { _phraseAutocomplete = on; }
    // The timer below also opens the list of words completing the word
    // before the caret, as a long text's editor wants.
    bool automaticWordCompletion() const { return _automaticWords; }
    void setAutomaticWordCompletion(bool on) { _automaticWords = on; }
    bool isFieldEditor() const { return _fieldEditor; }
    void setFieldEditor(bool fieldEditor) { _fieldEditor = fieldEditor; }
    void setCompletionSource(CompletionSource source) { _source = std::move(source); }

    // Underlines misspelt words as the user types, in the document's
    // language and with the words it ignores; again for another document.
    void checkSpelling(KPDocumentNode *document);
    KPSpellingHighlighter *spelling() const { return _spelling; }
    // While the marks are made again: the text reports a change though no
    // character changed, which is no edit.
    bool isCheckingSpellingAgain() const;

    // The width the text needs (rounded up) and the view's height.
    QSizeF textSize() const;
    // The characters a completion replaces: all of them with phrase
    // completion, else the word before the caret.
    std::pair<int, int> rangeForUserCompletion() const;
    // Opens the completion list; nothing when there are no completions.
    void complete();
    bool isCompletionVisible() const;
    void insertCompletion(const QString &completion, Movement movement, bool isFinal);

    // Phrase completion while typing: half a second from the first call the
    // list opens, when phrase completion is still on and `wanted` (asked
    // then) agrees. Later calls do not put it off; without phrase or
    // automatic word completion nothing is scheduled.
    static constexpr int completionDelayMs = 500;
    void startCompletionTimer(std::function<bool()> wanted);
    void stopCompletionTimer();
    bool isCompletionTimerActive() const;

Q_SIGNALS:
    void autocompleted();
    void editingEnded();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool _phraseAutocomplete = false;
    bool _automaticWords = false;
    bool _fieldEditor = false;
    CompletionSource _source;
    KPSpellingHighlighter *_spelling = nullptr;
    QString _askedPartial; // the text the last completion request was for
    QCompleter *_completer = nullptr;
    QStringListModel *_completions = nullptr;
    QTimer *_completionTimer = nullptr;
    std::function<bool()> _completionWanted;
    // How the open list's choice is being taken: a key names it, a click is Other.
    Movement _choosing = Movement::Other;
};
