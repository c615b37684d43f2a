/*
 * Runs the pane that edits the rich-text notes of the selected topics, one note at a time. A
 * selection change first saves the editor into the old note, then rebuilds the lists of topics and
 * notes, and updateControls() loads the current note into the text view. Typing only marks the
 * editor unsaved and counts as one document edit until save() stores it; typing into a topic
 * without a note makes a note at once, whose undo step save() adds later. Methods that change the
 * model stop observing the document first, and updateSelection() starts observing again, so the
 * pane does not react to its own changes. Moving between notes needs the typing saved before the
 * index moves, since save() writes to whichever note is current.
 */
#include "inspectors/KPTextNoteInspector.h"

#include "app/KPSpeechController.h"
#include "inspectors/KPNoteEditorPanels.h"
#include "inspectors/KPNoteTextView.h"

#include "bibliography/KPBibliographyHost.h"
#include "bibliography/KPCitationLinks.h"
#include "foundation/QNAlertPanel.h"
#include "foundation/graphics/ColorStrings.h"
#include "foundation/text/KPCitationURL.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPTextNode.h"
#include "model/KPUndoPause.h"
#include "model/KPUndoProxy.h"
#include "package/KPDocument.h"
#include "platform/Bundle.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "views/KPSpellingHighlighter.h"
#include "views/KPSpellingMenu.h"
#include "views/KPSuggestionController.h"
#include "window/KPWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QTextCursor>
#include <QTextList>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace textnoteinspectordetail {

QString noteEditorString(const char *key)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(key));
}

// One hook shared by all inspectors. Being a static inside the function, it is constructed on
// first use, so it can be set before any inspector exists.
KPTextNoteInspector::CitationsSheet &citationsSheet()
{
    static KPTextNoteInspector::CitationsSheet sheet;
    return sheet;
}

// Read once when the interface is built and written by save(), so a change of the ruler button is
// remembered only from the next save that runs to its end.
const QString rulerVisibleKey = QStringLiteral("KPTextEditorRulerVisible");
const QString lastPictureFolderKey = QStringLiteral("KPLastPictureFolder");

// The text an empty note starts with: the user's font and colour.
QTextCharFormat emptyNoteFormat()
{
    const platform::UserDefaults &defaults = platform::UserDefaults::standard();
    QTextCharFormat format;
    const QVariantMap font = defaults.dictionary(QStringLiteral("KPTextNoteEditorFontAttributes"));
    if (!font.isEmpty()) {
        const QString family = font.value(QStringLiteral("NSFontNameAttribute")).toString();
        const int size = font.value(QStringLiteral("NSFontSizeAttribute")).toInt();
        // A missing or unreadable size converts to 0, and zero or less falls back to 12 points.
        QFont chosen(family, size > 0 ? size : 12);
        // Qt silently substitutes another family for one that is not installed. When that happens
        // the application's own family is used at 12 points, so a stored size of 18 is dropped
        // together with its missing font.
        if (!QFontInfo(chosen).exactMatch() && QFontInfo(chosen).family() != family)
            chosen = QFont(QFont().family(), 12);
        format.setFont(chosen);
    }
    const QColor color
        = NSColorFromString(defaults.string(QStringLiteral("KPTextNoteEditorFontColor")));
    // An unset or unreadable colour string gives an invalid colour, and the text is then black.
    format.setForeground(color.isValid() ? color : QColor(Qt::black));
    return format;
}

} // namespace textnoteinspectordetail

using textnoteinspectordetail::citationsSheet;
using textnoteinspectordetail::emptyNoteFormat;
using textnoteinspectordetail::noteEditorString;
using textnoteinspectordetail::rulerVisibleKey;

void KPTextNoteInspector::setCitationsSheet(CitationsSheet sheet)
{
    citationsSheet() = std::move(sheet);
}

KPTextNoteInspector::KPTextNoteInspector(KPWindowController *controller)
{
    initWithController(controller);
}

// The observers and signal connections go before the view does, so that nothing the widgets emit
// while being destroyed reaches this half-destroyed object.
KPTextNoteInspector::~KPTextNoteInspector()
{
    invalidate();
    _containerView.reset();
}

// Cuts every tie to the window, and does so once: the destructor calls it again after an earlier
// explicit call, and the flag makes that second call return at once.
void KPTextNoteInspector::invalidate()
{
    if (_invalidatedController)
        return;
    // Must come before the controller is cleared. The document is reached through the controller,
    // and without it this object would stay among the document's observers.
    stopObservingDocument();
    if (_textView)
        disconnect(_textView, nullptr, this, nullptr);
    setController(nullptr);
    _invalidatedController = true;
}

void KPTextNoteInspector::setController(KPWindowController *controller)
{
    // The remembered carets are dropped only for a different window; setting the same controller
    // again keeps them. The comparison comes before the base class takes the new controller, while
    // the old one can still be asked for.
    if (controller != this->controller())
        _textSelections.clear();
    KPInspectorController::setController(controller);
}

QString KPTextNoteInspector::inspectorTitle() const
{
    return noteEditorString("Text Notes");
}

bool KPTextNoteInspector::isVisible() const
{
    // Visibility is the window's state and not the widget's, so asking does not build the
    // interface.
    return controller() && controller()->isTextNoteVisible();
}

QTextEdit *KPTextNoteInspector::textView()
{
    // Builds the pane on the first call, so the editor can be asked for before the pane was ever
    // shown. Later calls do not rebuild it.
    loadInterface();
    return _textView;
}

QWidget *KPTextNoteInspector::inspectorView()
{
    loadInterface();
    return _containerView;
}

// The caption's title group: the topic's title takes at most half of it,
// shortened at its end, so a long one neither widens the pane nor hides
// which note is open; the note's name has the rest.
class KPTextNoteInspector::CaptionTitles : public QWidget
{
public:
    explicit CaptionTitles(QWidget *parent)
        : QWidget(parent)
        , _branchTitleField(new QLabel(this))
        , _noteNameField(new QLabel(this))
    {
        setObjectName(QStringLiteral("captionTitleView"));
        _branchTitleField->setObjectName(QStringLiteral("branchTitleField"));
        _noteNameField->setObjectName(QStringLiteral("noteNameField"));
        _noteNameField->setTextInteractionFlags(Qt::NoTextInteraction);
    }

    void setTitles(const QString &branchTitle, const QString &noteName)
    {
        // The full titles are kept apart from the labels, which may show shortened text, so that a
        // pane made wider can show more of them again.
        _branchTitle = branchTitle;
        _noteName = noteName;
        // The size hint depends on the titles, so the layout has to be told that it changed.
        updateGeometry();
        placeTitles();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        // The width at which neither title is cut: both texts, the two margins and the 8 extra
        // that placeTitles() gives the topic's title. Texts 100 and 60 wide ask for 12 + 160 + 8 =
        // 180.
        return { 2 * margin + metrics.horizontalAdvance(_branchTitle + _noteName) + 8,
            _noteNameField->sizeHint().height() };
    }
    // A minimum width of 0 lets the layout squeeze the titles below their hint instead of widening
    // the pane.
    QSize minimumSizeHint() const override { return { 0, _noteNameField->sizeHint().height() }; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        placeTitles();
    }

private:
    static constexpr int margin = 6;

    // Shares the width between the labels. At width 312 the inner width is 300 and the topic's
    // title may take 130 (half, less 20). A title 200 wide wants 208, so it is shortened to 130
    // and the name gets 170; a title 60 wide takes 68 and leaves 232. With an inner width of 40 or
    // less the topic's title gets nothing.
    void placeTitles()
    {
        const QFontMetrics metrics = fontMetrics();
        const int inner = std::max(0, width() - 2 * margin);
        const int widest = std::max(0, int(std::floor(inner * 0.5 - 20)));
        const int fitted = int(std::floor(metrics.horizontalAdvance(_branchTitle) + 8.0));
        const int branchWidth = _branchTitle.isEmpty() ? 0 : std::min(widest, fitted);
        _branchTitleField->setText(fitted > branchWidth
                ? metrics.elidedText(_branchTitle, Qt::ElideRight, branchWidth)
                : _branchTitle);
        _branchTitleField->setGeometry(margin, 0, branchWidth, height());
        const int nameWidth = std::max(0, inner - branchWidth);
        _noteNameField->setText(metrics.elidedText(_noteName, Qt::ElideRight, nameWidth));
        _noteNameField->setGeometry(margin + branchWidth, 0, nameWidth, height());
    }

    QLabel *_branchTitleField;
    QLabel *_noteNameField;
    QString _branchTitle;
    QString _noteName;
};

void KPTextNoteInspector::showCaptionTitles()
{
    // Changes the caption alone, so a rename that arrives while the user types leaves the text and
    // caret untouched. Notices can come before the interface is built, hence the check.
    if (_captionTitleView)
        _captionTitleView->setTitles(branchTitleText(), noteNameText());
}

// The interface ------------------------------------------------------------------------------

QToolButton *KPTextNoteInspector::addTool(QWidget *bar, int tag, const QString &text)
{
    auto *button = new QToolButton(bar);
    button->setText(text);
    button->setToolTip(tooltipForTag(tag));
    button->setAutoRaise(true);
    // The tag ties a button to the rest of the class: it picks the tooltip, is passed to
    // toolbarAction() on a click, and is the key under which the enabling and checking code finds
    // the button.
    button->setProperty("tag", tag);
    // The bar must already have its layout, or there is nothing to add the button to.
    bar->layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, tag] { toolbarAction(tag); });
    _tools.insert(tag, button);
    return button;
}

void KPTextNoteInspector::loadInterface()
{
    if (_loaded)
        return;
    // Set before the widgets exist rather than at the end, so a nested call during the building
    // returns instead of building a second pane.
    _loaded = true;
    _loading = true;
    _containerView.reset(new QWidget);
    _containerView->setObjectName(QStringLiteral("TextNoteInspector"));
    auto *column = new QVBoxLayout(_containerView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _captionView = new QWidget(_containerView);
    _captionView->setAutoFillBackground(true);
    _captionView->setBackgroundRole(QPalette::Window);
    auto *caption = new QHBoxLayout(_captionView);
    caption->setContentsMargins(4, 2, 4, 2);
    caption->setSpacing(2);

    auto *toolbar = new QWidget(_captionView);
    toolbar->setObjectName(QStringLiteral("toolbarItemsView"));
    auto *tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(0);
    addTool(toolbar, ToolFont, QStringLiteral("A"));
    // The checkable tools are the ones whose state updateFontControls() sets from the text at the
    // caret; the others only start an action.
    addTool(toolbar, ToolBold, QStringLiteral("B"))->setCheckable(true);
    addTool(toolbar, ToolItalic, QStringLiteral("I"))->setCheckable(true);
    addTool(toolbar, ToolUnderline, QStringLiteral("U"))->setCheckable(true);
    addTool(toolbar, ToolSuperscript, QStringLiteral("x²"))->setCheckable(true);
    addTool(toolbar, ToolSubscript, QStringLiteral("x₂"))->setCheckable(true);
    addTool(toolbar, ToolTextColor, QStringLiteral("■"));
    addTool(toolbar, ToolBackgroundColor, QStringLiteral("□"));
    addTool(toolbar, ToolTable, QStringLiteral("▦"));
    addTool(toolbar, ToolPicture, QStringLiteral("▣"));
    addTool(toolbar, ToolLink, QStringLiteral("🔗"));
    addTool(toolbar, ToolCitations, QStringLiteral("❝"));
    addTool(toolbar, ToolSpelling, QStringLiteral("✓"));
    caption->addWidget(toolbar);

    _captionTitleView = new CaptionTitles(_captionView);
    caption->addWidget(_captionTitleView, 1);

    _captionNavigationView = new QWidget(_captionView);
    _captionNavigationView->setObjectName(QStringLiteral("captionNavigationView"));
    auto *navigation = new QHBoxLayout(_captionNavigationView);
    navigation->setContentsMargins(0, 0, 0, 0);
    _prevNoteButton = new QToolButton(_captionNavigationView);
    _prevNoteButton->setArrowType(Qt::LeftArrow);
    _noteCountField = new QLabel(_captionNavigationView);
    _nextNoteButton = new QToolButton(_captionNavigationView);
    _nextNoteButton->setArrowType(Qt::RightArrow);
    navigation->addWidget(_prevNoteButton);
    navigation->addWidget(_noteCountField);
    navigation->addWidget(_nextNoteButton);
    caption->addWidget(_captionNavigationView);
    connect(_prevNoteButton, &QToolButton::clicked, this, [this] { prevNoteAction(); });
    connect(_nextNoteButton, &QToolButton::clicked, this, [this] { nextNoteAction(); });

    _addNoteButton = new QToolButton(_captionView);
    _addNoteButton->setText(QStringLiteral("+"));
    _addNoteButton->setToolTip(noteEditorString("Add Note"));
    _removeNoteButton = new QToolButton(_captionView);
    _removeNoteButton->setText(QStringLiteral("−"));
    _removeNoteButton->setToolTip(noteEditorString("Remove Note"));
    _showRulerButton = new QToolButton(_captionView);
    _showRulerButton->setText(QStringLiteral("⊢"));
    _showRulerButton->setCheckable(true);
    _showRulerButton->setToolTip(tooltipForTag(ToolRuler));
    caption->addWidget(_addNoteButton);
    caption->addWidget(_removeNoteButton);
    caption->addWidget(_showRulerButton);
    connect(_addNoteButton, &QToolButton::clicked, this, [this] { addNoteAction(); });
    connect(_removeNoteButton, &QToolButton::clicked, this, [this] { removeNoteAction(); });
    // Connected to toggled and not clicked, so a state set from code moves the ruler as well as a
    // click does.
    connect(_showRulerButton, &QToolButton::toggled, this, [this] { showRulerAction(); });
    column->addWidget(_captionView);

    _textView = new KPNoteTextView(_containerView);
    _textView->setObjectName(QStringLiteral("noteTextView"));
    _ruler = new KPNoteRuler(_textView, _containerView);
    column->addWidget(_ruler);
    column->addWidget(_textView, 1);
    connect(_textView, &QTextEdit::textChanged, this, &KPTextNoteInspector::textDidChange);
    // Both signals are needed: moving the caret can change the format under it, and switching a
    // format with no text selected changes the format without moving the caret.
    connect(_textView, &QTextEdit::cursorPositionChanged, this,
        &KPTextNoteInspector::updateFontControls);
    connect(_textView, &QTextEdit::currentCharFormatChanged, this,
        &KPTextNoteInspector::updateFontControls);
    connect(_textView, &KPNoteTextView::linkClicked, this, &KPTextNoteInspector::linkClicked);
    connect(
        _textView, &KPNoteTextView::formatKeyPressed, this, [this](QKeySequence::StandardKey key) {
            // Bold and italic are matched by name and any other key counts as underline, so a
            // further key sent by the view needs its own case here.
            toolbarAction(key == QKeySequence::Bold ? ToolBold
                    : key == QKeySequence::Italic   ? ToolItalic
                                                    : ToolUnderline);
        });
    connect(_textView, &KPNoteTextView::contextMenuAboutToShow, this,
        &KPTextNoteInspector::addContextMenuItems);
    _textView->setResearchCiter(
        [this](const KPDropTool::ResearchNote &research) { citeResearchNote(research); });
    _spelling = new KPSpellingHighlighter(_textView->document());
    _textView->setCompletionSource([](const QString &partial, bool phrase) {
        return KPSuggestionController::sharedController().completions(partial, phrase);
    });

    _showRulerButton->setChecked(platform::UserDefaults::standard().boolValue(rulerVisibleKey));
    // Set explicitly, because setChecked(false) on a button that is already unchecked emits no
    // toggled signal and the ruler would stay shown.
    _ruler->setVisible(_showRulerButton->isChecked());
    _loading = false;
}

// Selection and loading ----------------------------------------------------------------------

void KPTextNoteInspector::selectionWillChange()
{
    // Saved while the lists still describe the old selection, since save() stores into the current
    // note of those lists.
    save();
    KPSpeechController &speech = KPSpeechController::shared();
    if (speech.isSpeaking())
        speech.stopSpeaking();
    // Last on purpose: save() normally ends in updateSelection(), which observes the document
    // again.
    stopObservingDocument();
}

void KPTextNoteInspector::selectionDidChange()
{
    // Positions in the old lists mean nothing in the new ones. With both forgotten,
    // updateSelection() starts at the first note, or at the first topic when there is no note.
    _referenceIndex = NotFound;
    _branchIndex = NotFound;
    updateSelection();
    updateControls();
}

void KPTextNoteInspector::observeDocument()
{
    if (KPDocumentNode *document = controller() ? controller()->documentNode() : nullptr) {
        // Removed before it is added, so the repeated calls made by updateSelection() never leave
        // this object registered twice.
        document->removeFromObservers(this);
        document->addToObservers(this);
    }
}

void KPTextNoteInspector::stopObservingDocument()
{
    // Called ahead of a change this pane makes itself, so that the resulting notice does not
    // reload the editor halfway through. updateSelection() undoes it.
    if (KPDocumentNode *document = controller() ? controller()->documentNode() : nullptr)
        document->removeFromObservers(this);
}

// Rebuilds both lists from the window's selection and brings the indices back into range, without
// touching the editor's text. Callers that want the current note shown follow it with
// updateControls().
void KPTextNoteInspector::updateSelection()
{
    _references.clear();
    _branches.clear();
    if (const KPSelection::Ptr current = selection()) {
        for (KPBranchNode *branch : current->allBranches())
            _branches << branch;
        for (KPReferenceNode *reference :
            current->allReferencesForType(KPReferenceNode::KindComment)) {
            auto *note = qobject_cast<KPCommentNode *>(reference);
            // Plain-text comments are left out, so they are neither counted nor reached by the
            // navigation buttons.
            if (note && !note->isPlainText())
                _references << note;
        }
    }
    const qsizetype count = _references.size();
    if (count > 0) {
        // A kept index is pulled back to the last note when the list got shorter: with the third
        // of three notes open (index 2) and one removed, the index becomes 1.
        if (_referenceIndex == NotFound)
            _referenceIndex = 0;
        else if (_referenceIndex >= count)
            _referenceIndex = count - 1;
        KPCommentNode *note = _references.at(_referenceIndex);
        // The topic follows from the note. A note whose parent is not among the selected topics
        // leaves no current topic, and the editor is then read-only.
        _branchIndex = NotFound;
        for (qsizetype i = 0; i < _branches.size(); ++i) {
            if (note && _branches.at(i) == note->parentNode())
                _branchIndex = i;
        }
    } else {
        // Without notes a topic is still kept current, as it is the one that receives a note when
        // the user starts typing.
        _referenceIndex = NotFound;
        if (_branches.isEmpty())
            _branchIndex = NotFound;
        else if (_branchIndex == NotFound)
            _branchIndex = 0;
        else if (_branchIndex >= _branches.size())
            _branchIndex = _branches.size() - 1;
    }
    observeDocument();
}

QList<KPCommentNode *> KPTextNoteInspector::notes() const
{
    QList<KPCommentNode *> list;
    for (const auto &note : _references)
        list << note.data();
    return list;
}

KPCommentNode *KPTextNoteInspector::currentNote() const
{
    // An index outside the list gives null, and so does an entry whose note has been destroyed, so
    // callers have to check the result.
    return _referenceIndex >= 0 && _referenceIndex < _references.size()
        ? _references.at(_referenceIndex).data()
        : nullptr;
}

KPBranchNode *KPTextNoteInspector::currentBranch() const
{
    return _branchIndex >= 0 && _branchIndex < _branches.size() ? _branches.at(_branchIndex).data()
                                                                : nullptr;
}

QString KPTextNoteInspector::noteCountText() const
{
    // A count is shown only when there is something to page through; one note or none gives an
    // empty text.
    if (_references.size() < 2 || _referenceIndex == NotFound)
        return {};
    QString format = noteEditorString("%lu of %lu");
    // The localised pattern has two identical placeholders. Each replacement takes the first one
    // left, so they become %1 and %2 in order; index 0 of three notes reads "1 of 3".
    format.replace(format.indexOf(QStringLiteral("%lu")), 3, QStringLiteral("%1"));
    format.replace(format.indexOf(QStringLiteral("%lu")), 3, QStringLiteral("%2"));
    return format.arg(_referenceIndex + 1).arg(_references.size());
}

QString KPTextNoteInspector::branchTitleText() const
{
    KPBranchNode *branch = currentBranch();
    const QString title = branch ? branch->title() : QString();
    return title.isEmpty() ? QString() : title + QStringLiteral(": ");
}

QString KPTextNoteInspector::noteNameText() const
{
    KPCommentNode *note = currentNote();
    // No topic gives an empty name, while a topic without a note, or with a note lacking a title,
    // reads "(untitled)".
    if (!currentBranch())
        return {};
    const QString title = note ? note->title() : QString();
    return title.isEmpty() ? noteEditorString("(untitled)") : title;
}

// Loads the current note into the editor, replacing what it holds. Unsaved typing is therefore
// settled first: it is saved, kept with its note, or given up.
void KPTextNoteInspector::updateControls()
{
    loadInterface();
    // The window that held the editor is being torn down.
    if (!_textView || _citationEditing)
        return;
    // The save can decline, which it does while an undo or redo plays back; the flag is then still
    // set and the case below decides.
    if (_textViewDirty)
        save();
    // Still unsaved, the history being played back: the typing stays with
    // its note while that is listed, else it goes with it.
    if (_textViewDirty) {
        const qsizetype typed = _references.indexOf(_loadedNote);
        if (typed >= 0) {
            // Goes back to the note the typing belongs to and refreshes only what surrounds the
            // text, so the typing stays in the editor for a later save.
            moveToIndex(typed);
            updateCaptionAndTools();
            return;
        }
        endUnsavedTyping();
    }
    KPCommentNode *note = currentNote();

    // Setting the text emits textChanged. Without this flag textDidChange() would take the loading
    // for typing and mark the note unsaved.
    _loadingText = true;
    const std::optional<platform::AttributedString> text
        = note ? note->text() : std::optional<platform::AttributedString>();
    if (text && !text->isEmpty()) {
        _textView->setAttributedString(*text);
    } else {
        _textView->setAttributedString({});
        _textView->setCurrentCharFormat(emptyNoteFormat());
    }
    // Records whose text the editor holds, which can differ from the current note once the lists
    // change; the check for unsaved typing above looks it up.
    _loadedNote = note;
    const QColor background = NSColorFromString(platform::UserDefaults::standard().string(
        QStringLiteral("KPTextNoteEditorBackgroundColor")));
    QPalette palette = _textView->palette();
    palette.setColor(QPalette::Base, background.isValid() ? background : QColor(Qt::white));
    _textView->setPalette(palette);

    // The selection left in this note, when it still lies in the text.
    QTextCursor cursor(_textView->document());
    // The character count includes the final paragraph separator, so "abc" counts 4 and its last
    // caret position is 3.
    const int length = _textView->document()->characterCount() - 1;
    if (note && _textSelections.contains(note->uniqueId())) {
        const auto [anchor, position] = _textSelections.value(note->uniqueId());
        // A selection reaching past the end, say from 2 to 5 in a text now 4 long, is ignored, and
        // the caret stays at the start.
        if (std::max(anchor, position) <= length) {
            // The anchor is set first and the position moved away from it, so a selection made
            // backwards keeps its direction.
            cursor.setPosition(anchor);
            cursor.setPosition(position, QTextCursor::KeepAnchor);
        }
    }
    _textView->setTextCursor(cursor);
    updateSpelling();
    _loadingText = false;
    updateCaptionAndTools();
}

// Refreshes what surrounds the text and leaves the text itself alone, so it can be called while
// the editor holds unsaved typing.
void KPTextNoteInspector::updateCaptionAndTools()
{
    KPBranchNode *branch = currentBranch();
    const qsizetype count = _references.size();
    _captionNavigationView->setVisible(count >= 2);
    _noteCountField->setText(noteCountText());
    showCaptionTitles();
    for (auto it = _tools.cbegin(); it != _tools.cend(); ++it)
        it.value()->setEnabled(isToolEnabled(it.key()));
    _textView->setReadOnly(!branch);
    // Comes after setReadOnly(), which sets interaction flags of its own. Without a topic even
    // selecting text is switched off, which read-only alone would still allow.
    _textView->setTextInteractionFlags(branch ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    _addNoteButton->setEnabled(branch);
    _removeNoteButton->setEnabled(branch);
    _nextNoteButton->setEnabled(_referenceIndex != NotFound && _referenceIndex < count - 1);
    _prevNoteButton->setEnabled(count > 0 && _referenceIndex != 0);
    updateFontControls();
    _ruler->update();
}

void KPTextNoteInspector::updateSpelling()
{
    KPDocumentNode *document = controller() ? controller()->documentNode() : nullptr;
    _spelling->setSpellingDocument(document, KPSpellingMenu::documentLanguage(document));
}

bool KPTextNoteInspector::isToolEnabled(int tag) const
{
    // Without a topic there is nothing to edit, so no tool is enabled.
    if (!currentBranch())
        return false;
    switch (tag) {
    case ToolCitations:
        // The citations sheet comes with the bibliography's windows.
        return canOpenCitationsSheet();
    case ToolSpelling:
        return controller() && controller()->document();
    default:
        // For the remaining tags, having a tooltip is what marks a tool as available.
        return !tooltipForTag(tag).isEmpty();
    }
}

void KPTextNoteInspector::updateFontControls()
{
    if (!_textView)
        return;
    const QTextCharFormat format = _textView->currentCharFormat();
    const auto check = [this](int tag, bool on) {
        // Checking a button from code emits toggled but not clicked, and the tools act on clicked,
        // so showing the format never applies it again.
        if (QToolButton *button = _tools.value(tag))
            button->setChecked(on);
    };
    // Demi-bold and any heavier weight show as bold.
    check(ToolBold, format.fontWeight() >= QFont::DemiBold);
    check(ToolItalic, format.fontItalic());
    check(ToolUnderline, format.fontUnderline());
    check(ToolSuperscript, format.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    check(ToolSubscript, format.verticalAlignment() == QTextCharFormat::AlignSubScript);
}

// Saving -------------------------------------------------------------------------------------

void KPTextNoteInspector::textDidChange()
{
    // Marks made again for the whole text change no character of it.
    if (_loadingText || !_textView || _spelling->isCheckingAgain())
        return;
    // Three cases follow: text in a topic without a note makes one, a note made by typing and now
    // emptied is taken back, and any other change marks the current note as unsaved.
    KPBranchNode *branch = currentBranch();
    const bool empty = _textView->document()->isEmpty();
    // An editor still empty holds nothing the user typed or pasted; a new
    // note emptied again (the editor's own undo) is no note.
    if (branch && !currentNote()) {
        if (empty)
            return;
        makeTypedNote(*branch);
    } else if (empty && _typedNote && currentNote() == _typedNote) {
        // The view keeps its own history, so typing redone makes the note again.
        discardTypedNote();
        // Only the caption and tools are refreshed. Reloading the text here would replace the
        // editor's contents and with them the typing history that a redo needs.
        updateCaptionAndTools();
        return;
    }
    // The words completing the one typed come up once typing pauses.
    if (KPSuggestionController::sharedController().isAutomaticSuggestionsActive())
        _textView->startCompletionTimer([this] { return _textView->hasFocus(); });
    // Only the first change since the last save raises the change count, so ten keystrokes count
    // as one edit. The document is remembered because the same one must have its count lowered
    // later.
    if (!_textViewDirty) {
        _textViewDirty = true;
        // Unsaved typing is an edit: closing or quitting asks, and saving stores it.
        _typingCountedIn = controller() ? controller()->document() : nullptr;
        if (_typingCountedIn)
            _typingCountedIn->updateChangeCount();
    }
    mergeDirtyCitations();
}

void KPTextNoteInspector::endUnsavedTyping()
{
    // The flag is cleared as it is read, so a second call does nothing and the count goes down
    // once for the one time it went up. save() relies on this, as discarding a typed note inside
    // it already ends the typing.
    if (!std::exchange(_textViewDirty, false))
        return;
    // The typing is stored, a change of its own from now on, or dropped with
    // its note: either way it no longer counts as an edit of its own, so a
    // note typed and undone leaves the document unedited.
    if (const QPointer<KPDocument> document = std::exchange(_typingCountedIn, nullptr))
        document->updateChangeCount(KPDocument::ChangeUndone);
}

void KPTextNoteInspector::mergeDirtyCitations()
{
    KPCommentNode *note = currentNote();
    // With no current note the mark stays set, so a later call can still merge the citations.
    if (_textView->citationsDirty() && note) {
        mergeCitations(
            *note, [note](const platform::AttributedString &text, KPBibliographyHost &host) {
                return KPCitations::attributedStringMergeCitationsToReference(text, *note, host);
            });
        _textView->setCitationsDirty(false);
    }
}

void KPTextNoteInspector::mergeCitations(KPCommentNode &note, const CitationMerge &merge)
{
    KPBibliographyHost *host = KPBibliographyHost::of(note.documentNode());
    if (!host)
        return;
    // The text being edited takes the links in place; the document hears
    // nothing of it until the note is saved.
    const QSignalBlocker quiet(_textView);
    KPDocumentNode *document = note.documentNode();
    // The earlier state is put back afterwards instead of being cleared, so a merge that runs
    // within a load does not end that load early.
    const bool wasLoading = document->loading();
    document->setLoading(true);
    const QTextCursor cursor = _textView->textCursor();
    _loadingText = true;
    _textView->setAttributedString(merge(_textView->attributedString(), *host));
    _textView->setTextCursor(cursor);
    _loadingText = false;
    document->setLoading(wasLoading);
}

// Adds the citation to the model first and then puts its mark into the text being edited. Without
// a current note nothing is cited.
void KPTextNoteInspector::citeResearchNote(const KPDropTool::ResearchNote &research)
{
    KPCommentNode *note = currentNote();
    if (!note || !_textView)
        return;
    // The text being edited takes the citation itself, below; the notice of
    // the new citation must not reload the note over it.
    _citationEditing = true;
    const auto citation
        = KPDropTool::citeResearchSource(note->documentNode(), research, note->uniqueId());
    // Cleared before anything else can return, since updateControls() does nothing while the flag
    // is set.
    _citationEditing = false;
    if (!citation)
        return;
    // The mark follows what the drop put in, where the caret now stands.
    const qsizetype position = _textView->textCursor().position();
    mergeCitations(
        *note, [note, position](const platform::AttributedString &text, KPBibliographyHost &host) {
            return KPCitations::attributedStringMergeCitationsFromReference(
                text, *note, host, position);
        });
}

// Makes the note that the first keystroke needs. The editor already shows its text, so the lists
// and indices are brought up to date around it and nothing is loaded.
void KPTextNoteInspector::makeTypedNote(KPBranchNode &branch)
{
    const QSignalBlocker quiet(_textView);
    stopObservingDocument();
    {
        // The making is no undo step of its own; save() registers one later, together with the
        // text. The braces end the pause as soon as the note exists.
        const KPUndoPause noStepYet(branch.documentNode());
        _typedNote = branch.addTextnote().get();
    }
    updateSelection();
    _referenceIndex = _references.indexOf(_typedNote);
    // From here on the typing belongs to this note, which lets updateControls() find it again if
    // the lists change before a save.
    _loadedNote = _typedNote;
}

void KPTextNoteInspector::discardTypedNote()
{
    // Cleared before the note is removed, so code reached during the removal no longer takes it
    // for a typed note.
    const QPointer<KPCommentNode> note = std::exchange(_typedNote, nullptr);
    KPBranchNode *branch = note ? qobject_cast<KPBranchNode *>(note->parentNode()) : nullptr;
    stopObservingDocument();
    if (branch) {
        // The making was not recorded, so the removal must not be either; undoing it would bring
        // back a note the history never knew.
        const KPUndoPause noStep(branch->documentNode());
        for (const auto &reference : branch->textnotes()) {
            if (reference.get() == note) {
                branch->removeReference(reference);
                // The loop stops here because the removal may change the list being walked, and a
                // note stands in it once.
                break;
            }
        }
    }
    endUnsavedTyping();
    _referenceIndex = NotFound;
    _loadedNote = nullptr;
    // The note is gone from the lists, but the editor is not reloaded; callers that need another
    // note shown do that themselves.
    updateSelection();
}

bool KPTextNoteInspector::isPlayingBack() const
{
    KPDocumentNode *document = controller() ? controller()->documentNode() : nullptr;
    const platform::UndoManager *undo = document ? document->undoManager() : nullptr;
    // Without a document or an undo manager nothing can be playing back, and the answer is false.
    return undo && (undo->isUndoing() || undo->isRedoing());
}

// Names the undo step that storing the editor now would make, or nothing when it would make none.
// A note made by typing is named as a whole note, any other change as a change of text.
QString KPTextNoteInspector::pendingStepName() const
{
    KPCommentNode *note = currentNote();
    if (!note || !_textView)
        return {};
    if (note == _typedNote)
        return _textView->document()->isEmpty() ? QString() : noteEditorString("Text Note");
    // Typing that came back to the stored text records nothing.
    return _textViewDirty && note->text() != _textView->attributedString()
        ? noteEditorString("Note Text")
        : QString();
}

// Works in order: settle the undo step of a note made by typing, store the text in the current or
// a new note, remember the ruler and caret, end the typing's edit count, and rebuild the lists.
// When it returns early the unsaved flag stays set, which updateControls() relies on.
void KPTextNoteInspector::save()
{
    // A notice that arrives while the document's history plays back never
    // stores the editor: what it holds stays, to be stored afterwards.
    if (!_textView || _branches.isEmpty() || isPlayingBack())
        return;
    // The view's own typing steps never outlive a save, and the model's
    // notices of this save do not come back here.
    _textView->document()->clearUndoRedoStacks();
    stopObservingDocument();
    KPCommentNode *note = currentNote();
    KPBranchNode *branch = currentBranch();
    bool stored = false;
    if (note && note == _typedNote) {
        if (_textView->document()->isEmpty()) {
            discardTypedNote();
            // With the editor empty, the part below then finds no text and makes no new note
            // either.
            note = nullptr;
        } else if (KPDocumentNode *document = note->documentNode(); !document) {
            // Its topic left the map (its making undone) and took the note
            // along: the text is stored in the note, and no step is made.
        } else if (KPUndoProxy undo
            = document->undoActionWithTarget(noteEditorString("Text Note"), branch)) {
            // The note made by the first keystroke joins its text's step:
            // undoing that takes the note back whole.
            undo.registerUndo(
                [topic = branch->shared_from_this(), made = note->shared_from_this()] {
                    // The step shares ownership of the topic and the note, so both still exist
                    // when it is played, however much later that is.
                    static_cast<KPBranchNode &>(*topic).removeReference(
                        std::static_pointer_cast<KPReferenceNode>(made));
                });
        }
        _typedNote = nullptr;
    }
    if (!note) {
        const platform::AttributedString text = _textView->attributedString();
        // Text with no note behind it gets a note here, titled from its characters, or "Text Note"
        // when it has none. An empty editor makes nothing.
        if (branch && !text.isEmpty()) {
            const auto made = branch->addTextnote();
            made->setText(text);
            made->setTitle(KPCommentNode::titleFromString(
                text.string().isEmpty() ? noteEditorString("Text Note") : text.string()));
            note = made.get();
            stored = true;
        }
    } else {
        platform::AttributedString text = _textView->attributedString();
        KPBibliographyHost *host = KPBibliographyHost::of(note->documentNode());
        if (_textViewDirty && host)
            text = KPCitations::attributedStringMergeCitationsToReference(text, *note, *host);
        // An unchanged text records nothing.
        if (_textViewDirty || note->text() != text)
            note->setText(text);
        stored = true;
    }
    platform::UserDefaults::standard().setBool(rulerVisibleKey, _showRulerButton->isChecked());
    if (stored && note) {
        // Kept under the note's id, so the caret returns to the same place when updateControls()
        // loads this note again.
        const QTextCursor cursor = _textView->textCursor();
        _textSelections.insert(note->uniqueId(), { cursor.anchor(), cursor.position() });
    }
    endUnsavedTyping();
    updateSelection();
}

void KPTextNoteInspector::documentWillSave()
{
    // The document was not observed during the save, so titles and lists that changed have to be
    // shown by the explicit refresh that follows.
    save();
    updateControls();
}

// Removes the current note from its topic and leaves its text in the editor. Ending the unsaved
// typing here matters: otherwise the next updateControls() would save that text into the
// neighbouring note.
void KPTextNoteInspector::remove()
{
    if (!_textView)
        return;
    if (_typedNote && currentNote() == _typedNote) {
        // Nothing of it was ever a step, so nothing is left to undo.
        discardTypedNote();
        _textView->document()->clearUndoRedoStacks();
        return;
    }
    _textView->document()->clearUndoRedoStacks();
    stopObservingDocument();
    KPBranchNode *branch = currentBranch();
    KPCommentNode *note = currentNote();
    // The removed note's unsaved text goes with it, to no other note.
    endUnsavedTyping();
    if (branch && note) {
        for (const auto &reference : branch->textnotes()) {
            if (reference.get() == note) {
                branch->removeReference(reference);
                break;
            }
        }
    }
    updateSelection();
}

// Navigation ---------------------------------------------------------------------------------

void KPTextNoteInspector::moveToIndex(qsizetype index)
{
    // Sets the note and finds its topic, and updates no view. When no note results, the topic
    // index stays as it was.
    _referenceIndex = index;
    KPCommentNode *note = currentNote();
    for (qsizetype i = 0; i < _branches.size(); ++i) {
        if (note && _branches.at(i) == note->parentNode())
            _branchIndex = i;
    }
}

// Callers save first. updateControls() saves only after the index has moved, so text still unsaved
// by then could be written into the note being moved to.
void KPTextNoteInspector::moveToNote(qsizetype index, Transition transition)
{
    QWidget *page = _textView ? _textView->viewport() : nullptr;
    const bool slide = transition != Transition::None && page && page->isVisible();
    // The old page has to be pictured before updateControls() replaces its text.
    const QPixmap before = slide ? page->grab() : QPixmap();
    moveToIndex(index);
    updateControls();
    if (slide)
        slideIn(page, before, transition == Transition::Forward);
}

// The next note moves in from the right over the one left, the previous one
// from the left; the pictures cover the page only while they move.
void KPTextNoteInspector::slideIn(QWidget *page, const QPixmap &before, bool forward)
{
    const QString name = QStringLiteral("transitionViewAnimation");
    // A slide still running from a quick earlier click is deleted before the page is grabbed, or
    // its cover would be in the new picture. Its animation is its child and ends with it.
    delete page->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    const QPixmap after = page->grab();
    auto *cover = new QLabel(page);
    cover->setObjectName(name);
    // Clicks pass through to the text while the pictures move.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->setPixmap(before);
    cover->setGeometry(page->rect());
    auto *incoming = new QLabel(cover);
    incoming->setPixmap(after);
    incoming->resize(page->size());
    cover->show();
    auto *move = new QPropertyAnimation(incoming, "pos", cover);
    move->setDuration(250);
    move->setEasingCurve(QEasingCurve::OutCubic);
    // On a page 400 wide the next note starts at x = 400 and the previous one at -400; both end at
    // 0.
    move->setStartValue(QPoint(forward ? page->width() : -page->width(), 0));
    move->setEndValue(QPoint(0, 0));
    // Deleting the cover also deletes the incoming picture and the animation, which are its
    // children.
    connect(move, &QPropertyAnimation::finished, cover, &QObject::deleteLater);
    move->start();
}

void KPTextNoteInspector::firstNoteAction(QObject *)
{
    if (_references.isEmpty())
        return;
    save();
    // Checked again because save() rebuilds the lists and may have discarded the only note.
    moveToNote(_references.isEmpty() ? NotFound : 0);
}

void KPTextNoteInspector::lastNoteAction(QObject *)
{
    if (_references.isEmpty())
        return;
    save();
    moveToNote(_references.isEmpty() ? NotFound : _references.size() - 1);
}

void KPTextNoteInspector::nextNoteAction(QObject *)
{
    save();
    const qsizetype count = _references.size();
    // With no note current, both directions go to the last note, if there is one. Otherwise the
    // index stops at the end: of three notes, index 1 goes to 2 and 2 stays 2.
    if (_referenceIndex == NotFound)
        moveToNote(count - 1 >= 0 ? count - 1 : NotFound, Transition::Forward);
    else
        moveToNote(_referenceIndex < count - 1 ? _referenceIndex + 1 : _referenceIndex,
            Transition::Forward);
}

void KPTextNoteInspector::prevNoteAction(QObject *)
{
    save();
    const qsizetype count = _references.size();
    if (_referenceIndex == NotFound)
        moveToNote(count > 0 ? count - 1 : NotFound, Transition::Backward);
    else
        moveToNote(_referenceIndex == 0 ? 0 : _referenceIndex - 1, Transition::Backward);
}

void KPTextNoteInspector::editNoteAtIndex(qsizetype index)
{
    // The index counts in the list that notes() returns; one outside it is ignored and nothing is
    // saved.
    if (index < 0 || index >= _references.size())
        return;
    save();
    moveToNote(index);
}

void KPTextNoteInspector::addNoteAction(QObject *)
{
    // Saved first, so that the typing reaches its own note before the list grows and another note
    // becomes current.
    save();
    if (KPBranchNode *branch = currentBranch()) {
        // Not observed while the note is added, or the topic's "references" notice would reload
        // the pane before the lists are rebuilt here.
        stopObservingDocument();
        branch->addTextnote();
        updateSelection();
        lastNoteAction(nullptr);
    }
}

void KPTextNoteInspector::removeNoteAction(QObject *)
{
    remove();
    updateSelection();
    // Loads the note that took the removed one's index, or clears the editor when none is left.
    updateControls();
}

void KPTextNoteInspector::showRulerAction(QObject *)
{
    // Only shows or hides the ruler; save() is what stores the choice.
    if (_ruler && _showRulerButton)
        _ruler->setVisible(_showRulerButton->isChecked());
}

// Model notices ------------------------------------------------------------------------------

void KPTextNoteInspector::notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key)
{
    // Notices come for the whole document, and topics outside the selection do not concern this
    // pane.
    if (!_branches.contains(branch))
        return;
    if (key == QStringLiteral("references")) {
        // The lists are rebuilt before the editor is refreshed, because updateControls() uses them
        // to decide whether unsaved typing still has its note.
        updateSelection();
        updateControls();
    } else if (key == QStringLiteral("title") && branch == currentBranch()) {
        showCaptionTitles();
    }
}

void KPTextNoteInspector::notifiedOfReferenceNodeChange(
    KPReferenceNode *reference, const QString &key)
{
    if (!reference || reference != currentNote())
        return;
    if (key == QStringLiteral("text")) {
        // Changed elsewhere (an undo, another window, a replacement): the
        // note as it is now wins over text typed here and not yet saved.
        endUnsavedTyping();
        // Runs after the typing is given up. With the unsaved flag still set, updateControls()
        // would save the editor first and overwrite the change that just arrived.
        updateControls();
    } else if (key == QStringLiteral("title")) {
        showCaptionTitles();
    }
}

// A topic renamed anywhere (the map, the sidebar, the outline) changes its
// title node, not the topic itself.
void KPTextNoteInspector::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &)
{
    KPBranchNode *branch = currentBranch();
    if (branch && _captionTitleView && node == branch->titleNode())
        showCaptionTitles();
}

void KPTextNoteInspector::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    // The notice caused by citeResearchNote() is skipped, since that method places the citation in
    // the text itself.
    if (key != QStringLiteral("citations") || _citationEditing)
        return;
    if (KPCommentNode *note = currentNote()) {
        const int position = _textView ? _textView->textCursor().position() : 0;
        // A caret at the very start, or no editor at all, is passed as -1 and not as 0; a caret at
        // 12 is passed as 12.
        note->validateCitationsWithInsertPosition(position == 0 ? -1 : position, true);
        updateSelection();
    }
}
