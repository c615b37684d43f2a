#pragma once

#include "platform/SpellChecker.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class KPDocumentNode;
class KPDocumentSearchEnumerator;
class KPWindowController;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The one spelling panel of the application. It follows the active document
// window (not its selection) and walks that document's texts in the order
// the find panel does, stopping at each misspelt word in the document's
// language, which it shows in place and in the panel with the dictionary's
// guesses:
//
//     KPSpellingPanel &spelling = KPSpellingPanel::sharedController();
//     spelling.setController(controller);
//     if (spelling.findForwardAndShow(true))
//         spelling.doReplaceWithString(spelling.guesses().value(0));   // once
//
// The words ignored in a document are handed back to it when the panel
// leaves its window. Each change is one undo step. Main thread only.
class KPSpellingPanel : public QObject
{
    Q_OBJECT

public:
    static KPSpellingPanel &sharedController();

    // The window checked; a document window that becomes active takes its place.
    KPWindowController *controller() const { return _controller; }
    void setController(KPWindowController *controller);

    // The panel's window, built on first use.
    QDialog *panel();
    // The window's commands: the panel in front, then the next misspelling.
    void checkSpelling(KPWindowController *controller);
    // The panel in front; the check starts only when no text is being
    // checked (the panel shows its misspelling again otherwise).
    void showGuessPanel(KPWindowController *controller);
    // The found word replaced by the sender's text ("text" property), once.
    void changeSpelling(KPWindowController *controller, const QString &word);
    // The word is no longer misspelt in the window's document.
    void ignoreSpelling(KPWindowController *controller, const QString &word);

    // The next misspelling from where the last one ended, the walk going on
    // over the following texts; at the end the walk starts over and the
    // answer is false.
    bool findForwardAndShow(bool show);
    // The found word replaced; false without one (a second change needs a
    // new search) or when its text cannot change.
    bool doReplaceWithString(const QString &string);

    bool lastFindWasSuccessful() const { return _lastFindWasSuccessful; }
    // The misspelling in the current text; empty when there is none.
    platform::TextRange currentRange() const { return _currentRange; }
    QString misspelledWord() const { return _word; }
    QStringList guesses() const { return _guesses; }
    // The spell checker's language for the window's document ("en_US");
    // empty for the checker's own.
    QString documentLanguage() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KPSpellingPanel();
    ~KPSpellingPanel() override;

    KPDocumentNode *document() const;
    KPDocumentSearchEnumerator *enumerator();
    void showPanelFor(KPWindowController *controller);
    void controllerWillChange();
    void controllerDidChange();
    void commitOpenNote();
    void showWord(const QString &word, const QStringList &guesses);
    void buildPanel();
    void enableButtons();

    QPointer<KPWindowController> _controller;
    QMetaObject::Connection _controllerGone;
    // The spell checker's tag of the document checked.
    qint64 _spellTag = 0;
    std::unique_ptr<KPDocumentSearchEnumerator> _searchEnumerator;
    bool _lastFindWasSuccessful = false;
    platform::TextRange _currentRange;
    QString _word;
    QStringList _guesses;

    QPointer<QDialog> _panel;
    QLineEdit *_wordField = nullptr;
    QListWidget *_guessList = nullptr;
    QLabel *_statusField = nullptr;
    QPushButton *_changeButton = nullptr;
    QPushButton *_ignoreButton = nullptr;
    QPushButton *_findNextButton = nullptr;
};
