/*
 * Walks the texts of one document in resumable steps, stopping at a misspelling that the user can
 * then replace or ignore. An application-wide event filter hands over the document window that
 * becomes active, and setController closes the old document's checker tag before taking up the
 * next one. findForwardAndShow stores a hit in _currentRange and _word, which doReplaceWithString
 * and the buttons depend on, so a replacement needs a find before it. The enumerator's location is
 * the point where the next search resumes. The widgets are built late, and showWord keeps its
 * values for them until then.
 */
#include "window/KPSpellingPanel.h"

#include "model/KPDocumentNode.h"
#include "model/KPDocumentSearchEnumerator.h"
#include "model/KPSpellCheckingController.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPWindowControlling.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPWindowController.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

KPSpellingPanel &KPSpellingPanel::sharedController()
{
    // Lives until the program quits, as the panel does.
    static auto *shared = new KPSpellingPanel;
    return *shared;
}

KPSpellingPanel::KPSpellingPanel()
{
    // Follows the document window the user works in.
    if (qApp)
        qApp->installEventFilter(this);
}

KPSpellingPanel::~KPSpellingPanel() = default;

bool KPSpellingPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the events of the whole application, so the cheap type test comes first;
    // isWidgetType() is what makes the static_cast below valid.
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow()) {
            // A window whose lookup gives no KPWindowController leaves the current document and
            // its walk in place.
            if (auto *controller = dynamic_cast<KPWindowController *>(
                    KPWindowControlling::controllerForWidget(window)))
                setController(controller);
        }
    }
    // The base class answers false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

// The window --------------------------------------------------------------------------------

void KPSpellingPanel::setController(KPWindowController *controller)
{
    // Activating the same window again must not restart the walk or drop the found word.
    if (controller == _controller)
        return;
    // Runs while _controller still names the old window, since document() inside it has to find
    // the document being left.
    controllerWillChange();
    _controller = controller;
    if (controller) {
        // A QPointer is already null when destroyed() is emitted, so document() gives null in here
        // and the buttons end up disabled. The range is cleared before showWord, which refreshes
        // them from it.
        _controllerGone = connect(controller, &QObject::destroyed, this, [this] {
            // The document goes with its window: nothing is handed back.
            _searchEnumerator.reset();
            platform::SpellChecker::shared().closeSpellDocument(_spellTag);
            _spellTag = 0;
            _currentRange = {};
            showWord(QString(), {});
        });
    }
    controllerDidChange();
}

KPDocumentNode *KPSpellingPanel::document() const
{
    return _controller ? _controller->documentNode() : nullptr;
}

void KPSpellingPanel::controllerWillChange()
{
    // Without this, the later end of the old window would wipe the state of the new one.
    disconnect(_controllerGone);
    _searchEnumerator.reset();
    _currentRange = {};
    if (KPDocumentNode *outgoing = document()) {
        // The ignored words are flushed while the tag is still open in the checker; closing comes
        // after.
        KPSpellCheckingController::sharedController().flushIgnoredWords(outgoing);
        platform::SpellChecker::shared().closeSpellDocument(_spellTag);
    }
    _spellTag = 0;
    showWord(QString(), {});
}

void KPSpellingPanel::controllerDidChange()
{
    if (KPDocumentNode *incoming = document()) {
        _spellTag = incoming->spellDocumentTag();
        platform::SpellChecker &checker = platform::SpellChecker::shared();
        // The document's stored words only seed a tag that has none, so words ignored since then
        // are not overwritten.
        if (!checker.hasIgnoredWords(_spellTag))
            checker.setIgnoredWords(incoming->ignoredWords(), _spellTag);
    }
    // controllerWillChange refreshed the buttons while the old window was still set, so Find Next
    // has to be judged again for the new one.
    enableButtons();
}

QString KPSpellingPanel::documentLanguage() const
{
    KPDocumentNode *node = document();
    return node ? KPSpellCheckingController::systemLanguageFromISO(
               node->documentStyle()->documentISOLanguage())
                : QString();
}

KPDocumentSearchEnumerator *KPSpellingPanel::enumerator()
{
    KPDocumentNode *node = document();
    // A window that reverted its document walks the new one.
    if (_searchEnumerator && _searchEnumerator->document().get() != node)
        _searchEnumerator.reset();
    if (!_searchEnumerator && node) {
        // The enumerator gets a shared pointer made from the node, which requires that the node is
        // already owned by one.
        _searchEnumerator = std::make_unique<KPDocumentSearchEnumerator>(
            std::static_pointer_cast<KPDocumentNode>(node->shared_from_this()));
    }
    return _searchEnumerator.get();
}

// The note being edited is checked and changed as the user sees it: its
// typing is stored first, and the editor shows the change after.
void KPSpellingPanel::commitOpenNote()
{
    if (KPTextNoteEditing *editor = _controller ? _controller->textNoteEditor() : nullptr)
        editor->commitEditing();
}

// Checking ----------------------------------------------------------------------------------

void KPSpellingPanel::checkSpelling(KPWindowController *controller)
{
    showPanelFor(controller);
    findForwardAndShow(true);
}

void KPSpellingPanel::showGuessPanel(KPWindowController *controller)
{
    showPanelFor(controller);
    // Asks the member and not enumerator(), so that no walk is created just for the question. Type
    // 0 means the walk stands on no text.
    if (!_searchEnumerator || _searchEnumerator->currentObjectType() == 0)
        findForwardAndShow(true);
}

void KPSpellingPanel::showPanelFor(KPWindowController *controller)
{
    if (controller)
        setController(controller);
    QDialog *window = panel();
    // Showing the dialog creates its native window; before that windowHandle() would be null and
    // the call on it below would crash.
    window->show();
    // The walk selects the word's topic, which activates the document's
    // window: a panel of no window would go behind it as it opens.
    if (QWidget *document = _controller ? _controller->window() : nullptr) {
        if (QWindow *over = document->windowHandle())
            window->windowHandle()->setTransientParent(over);
    }
    window->raise();
}

bool KPSpellingPanel::findForwardAndShow(bool show)
{
    _lastFindWasSuccessful = false;
    // A length of 0 is what enableButtons and doReplaceWithString read as nothing found, so the
    // previous hit cannot be used once a search has begun.
    _currentRange = { -1, 0 };
    KPDocumentSearchEnumerator *walk = enumerator();
    if (!walk) {
        _currentRange = {};
        showWord(QString(), {});
        return false;
    }
    commitOpenNote();
    platform::SpellChecker &checker = platform::SpellChecker::shared();
    const QString language = documentLanguage();
    QString text;
    platform::TextRange found;
    while (true) {
        // A location other than 0 is the end of the last hit, so the rest of that text is checked
        // first. In "teh cat adn" the first hit is {0, 3} and leaves location 3; the next call
        // checks from there and finds {8, 3}.
        if (walk->location() != 0 && walk->currentObjectType() != 0) {
            text = walk->currentObject();
        } else {
            text = walk->nextObject();
            // Type 0 after nextObject() means the texts are used up. The walk is reset but not
            // continued, so a document without misspellings ends the loop instead of circling in
            // it.
            if (walk->currentObjectType() == 0) {
                walk->resetToBegin();
                _currentRange = {};
                showWord(QString(), {});
                if (_statusField)
                    _statusField->setText(tr("No misspelt words"));
                return false;
            }
        }
        found = checker.checkSpelling(text, qsizetype(walk->location()), language, _spellTag);
        if (found.length > 0)
            break;
        // With the old location left standing, the loop would take the same text again and never
        // reach the next one.
        walk->setLocation(0);
    }
    _lastFindWasSuccessful = true;
    _currentRange = found;
    // Moves past the word, so a hit left unchanged is not reported again by the next search.
    walk->setLocation(quint64(found.end()));
    const QString word = text.mid(found.location, found.length);
    // showWord also refreshes the buttons, so _currentRange must hold the hit by now.
    showWord(word, checker.guessesForWord(word, language));
    if (_statusField)
        _statusField->setText(QString());
    if (show && _controller)
        _controller->showFoundText(walk->currentNode(), walk->currentObjectType(), found.location,
            found.length, KPWindowController::FoundBy::Spelling);
    return true;
}

bool KPSpellingPanel::doReplaceWithString(const QString &string)
{
    KPDocumentSearchEnumerator *walk = _searchEnumerator.get();
    if (!walk || walk->currentObjectType() == 0 || _currentRange.length <= 0)
        return false;
    // A copy, because _currentRange is cleared below before the new location is worked out from
    // it.
    const platform::TextRange range = _currentRange;
    commitOpenNote();
    // The word found may have been edited since: only the word itself is replaced.
    const QString text = walk->currentObject();
    // For "teh" found at {4, 3} in "see teh", one letter typed in front makes mid(4, 3) give "
    // te", and the change is refused.
    if (range.end() > text.size() || QStringView(text).mid(range.location, range.length) != _word)
        return false;
    KPDocumentNode *node = walk->document().get();
    // State is saved on both sides of the replacement, which makes it an undo step of its own; the
    // second save gives the step its name.
    node->undoSaveState(QString());
    // Tested for null and not for empty: null is taken as a refusal, while a text left empty by
    // the change still counts as success.
    if (walk->replaceRange(range.location, range.length, string).isNull())
        return false;
    node->undoSaveState(tr("Spelling"));
    // Replaced once: changing again needs a new search.
    _currentRange = {};
    // The next search starts behind the new text: replacing {4, 3} with "their" gives location 4 +
    // 5 = 9.
    walk->setLocation(quint64(range.location + string.size()));
    if (walk->currentObjectType() == KPDocumentSearchEnumerator::KindNoteText && _controller) {
        if (KPTextNoteEditing *editor = _controller->textNoteEditor())
            editor->updateControls();
    }
    enableButtons();
    return true;
}

// Null keeps the current window, as the panel's own buttons do. Naming a different window switches
// to it and drops the found word, so nothing is replaced then.
void KPSpellingPanel::changeSpelling(KPWindowController *controller, const QString &word)
{
    if (controller)
        setController(controller);
    doReplaceWithString(word);
}

void KPSpellingPanel::ignoreSpelling(KPWindowController *controller, const QString &word)
{
    if (controller)
        setController(controller);
    // The document is looked up after the switch, so the word is ignored in the window the caller
    // named.
    KPSpellCheckingController::sharedController().ignoreWordInDocument(word, document());
}

// The panel ---------------------------------------------------------------------------------

QDialog *KPSpellingPanel::panel()
{
    if (!_panel)
        buildPanel();
    return _panel;
}

void KPSpellingPanel::buildPanel()
{
    auto *dialog = new QDialog(nullptr, Qt::Tool);
    dialog->setObjectName(QStringLiteral("SpellingPanel"));
    dialog->setWindowTitle(tr("Spelling"));
    // Closing only hides the dialog, so the plain pointers to its widgets stay valid for the next
    // showing.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);

    _wordField = new QLineEdit(dialog);
    _wordField->setObjectName(QStringLiteral("word"));
    _guessList = new QListWidget(dialog);
    _guessList->setObjectName(QStringLiteral("guesses"));
    _statusField = new QLabel(dialog);
    _changeButton = new QPushButton(tr("Change"), dialog);
    _changeButton->setObjectName(QStringLiteral("change"));
    _ignoreButton = new QPushButton(tr("Ignore"), dialog);
    _ignoreButton->setObjectName(QStringLiteral("ignore"));
    _findNextButton = new QPushButton(tr("Find Next"), dialog);
    _findNextButton->setObjectName(QStringLiteral("findNext"));
    _findNextButton->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_changeButton);
    buttons->addWidget(_ignoreButton);
    buttons->addStretch();
    buttons->addWidget(_findNextButton);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(tr("Misspelt word:"), dialog));
    layout->addWidget(_wordField);
    layout->addWidget(new QLabel(tr("Guesses:"), dialog));
    layout->addWidget(_guessList);
    layout->addWidget(_statusField);
    layout->addLayout(buttons);

    // The list reports an empty text when no row is current, and that must not wipe the word
    // field.
    connect(_guessList, &QListWidget::currentTextChanged, this, [this](const QString &guess) {
        if (!guess.isEmpty())
            _wordField->setText(guess);
    });
    connect(_guessList, &QListWidget::itemDoubleClicked, this,
        [this] { changeSpelling(nullptr, _wordField->text()); });
    connect(_wordField, &QLineEdit::textChanged, this, [this] { enableButtons(); });
    connect(_changeButton, &QPushButton::clicked, this,
        [this] { changeSpelling(nullptr, _wordField->text()); });
    // Ignore passes the word over and goes on to the next misspelling.
    connect(_ignoreButton, &QPushButton::clicked, this, [this] {
        // Takes _word and not the field's text, which may already hold a guess or the user's
        // correction.
        ignoreSpelling(nullptr, _word);
        findForwardAndShow(true);
    });
    connect(_findNextButton, &QPushButton::clicked, this, [this] { findForwardAndShow(true); });
    // Set only once the widgets exist, since showWord and enableButtons do nothing while it is
    // null. The call after it fills in a word that was found before the panel was built.
    _panel = dialog;
    showWord(_word, _guesses);
}

void KPSpellingPanel::showWord(const QString &word, const QStringList &guesses)
{
    _word = word;
    _guesses = guesses;
    if (!_panel)
        return;
    {
        // Refilling the list must not run the guess handler, which would write into the word
        // field.
        const QSignalBlocker quiet(_guessList);
        _guessList->clear();
        _guessList->addItems(guesses);
    }
    _wordField->setText(word);
    // A changed text has already triggered this through textChanged; the explicit call covers a
    // word equal to the one shown before.
    enableButtons();
}

void KPSpellingPanel::enableButtons()
{
    if (!_panel)
        return;
    const bool found = _currentRange.length > 0;
    // An empty field disables the button, so a click on it cannot delete the word.
    _changeButton->setEnabled(found && !_wordField->text().isEmpty());
    _ignoreButton->setEnabled(found);
    _findNextButton->setEnabled(document() != nullptr);
}
