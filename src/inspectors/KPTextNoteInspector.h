#pragma once

#include "inspectors/KPInspectorController.h"
#include "inspectors/KPNoteTextView.h"
#include "model/KPNodeObserving.h"
#include "widgets/KPOwnedWidget.h"
#include "window/KPTextNoteEditing.h"

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <functional>

class KPBibliographyHost;

class KPBranchNode;
class KPDocument;
class KPCommentNode;
class KPNoteRuler;
class KPSpellingHighlighter;
class QAbstractButton;
class QLabel;
class QMenu;
class QPixmap;
class QToolButton;
class QUrl;

// The text-note editor under a document window's views: it shows the rich
// notes of the selected topics one at a time, navigates them ("2 of 4"),
// adds and removes notes and formats their text:
//
//     auto *editor = controller->textNoteEditor();   // made through the installed factory
//     editor->editNoteAtIndex(1);
//
// Typing changes only the text view. The text becomes model state when the
// pane saves: before the selection changes, before the document is written,
// before navigating and before citation work; then the view's own typing
// undo is dropped and the model records one "Note Text" step. Text typed
// and not yet saved makes the document count as edited, so closing or
// quitting asks and saving stores it. A change of the open note made
// elsewhere (an undo, another window, find and replace) reloads the view;
// its unsaved text never overwrites that change. Main thread only.
class KPTextNoteInspector : public KPInspectorController,
                            public KPTextNoteEditing,
                            public KPNodeObserving::BranchNodeChange,
                            public KPNodeObserving::ReferenceNodeChange,
                            public KPNodeObserving::DocumentNodeChange,
                            public KPNodeObserving::NodeDidChangeProperty
{
    Q_OBJECT

public:
    static constexpr qsizetype NotFound = -1;

    // The tool tags of the formatting bar.
    enum Tool {
        ToolBold = 101,
        ToolItalic = 102,
        ToolUnderline = 103,
        ToolSuperscript = 104,
        ToolSubscript = 105,
        ToolFont = 106,
        ToolTextColor = 107,
        ToolBackgroundColor = 108,
        ToolRuler = 109,
        ToolTable = 110,
        ToolPicture = 111,
        ToolLink = 113,
        ToolSpelling = 114,
        ToolCitations = 115,
    };

    // The citations sheet: shown for the note with a citation selected (may
    // be empty), it calls `closed` when it goes away. Without one the
    // window's installed citations window serves (KPBibliographyOpening);
    // with neither the citation commands are disabled.
    using CitationsSheet = std::function<void(KPWindowController *controller, KPCommentNode *note,
        const QString &citationId, std::function<void()> closed)>;
    static void setCitationsSheet(CitationsSheet sheet);

    explicit KPTextNoteInspector(KPWindowController *controller);
    ~KPTextNoteInspector() override;

    // KPTextNoteEditing.
    QWidget *editorView() override { return inspectorView(); }
    QTextEdit *textView() override;
    void updateControls() override;
    QList<KPCommentNode *> notes() const override;
    void editNoteAtIndex(qsizetype index) override;
    void firstNoteAction(QObject *sender) override;
    void lastNoteAction(QObject *sender) override;
    void commitEditing() override { save(); }
    QString pendingStepName() const override;
    void documentWillSave() override;
    void invalidate() override;

    // The pane.
    bool isApplicable() const override { return bool(selection()); }
    QString inspectorTitle() const override;
    QWidget *inspectorView() override;
    void setController(KPWindowController *controller) override;
    bool isVisible() const;

    KPNoteTextView *noteTextView() const { return _textView; }
    KPCommentNode *currentNote() const;
    KPBranchNode *currentBranch() const;
    qsizetype referenceIndex() const { return _referenceIndex; }
    bool isTextDirty() const { return _textViewDirty; }
    bool isCitationEditing() const { return _citationEditing; }
    // "2 of 4" with two or more notes, else empty.
    QString noteCountText() const;
    QString branchTitleText() const;
    QString noteNameText() const;

    // Commands.
    void nextNoteAction(QObject *sender = nullptr);
    void prevNoteAction(QObject *sender = nullptr);
    void addNoteAction(QObject *sender = nullptr);
    void removeNoteAction(QObject *sender = nullptr);
    void showRulerAction(QObject *sender = nullptr);
    void toolbarAction(int tag);
    static QString tooltipForTag(int tag);
    bool isToolEnabled(int tag) const;
    void bold() { fontTrait(true); }
    void italic() { fontTrait(false); }
    // Inserts the picture of a file: pictures other than JPEG, PNG and TIFF
    // are stored as PNG under the file's name ending in ".png"; an
    // unreadable file is reported and nothing is inserted.
    bool insertPictureFromFile(const QString &path);
    void insertPicture();
    void managedCitations() override;
    void manageCitation(const QString &citationId);
    void openCitation(const QUrl &url);
    // A click on a link: citations open the citations sheet; every other
    // link opens through the document's guarded opening.
    void linkClicked(const QUrl &url);

    // Work.
    void save();
    void updateSelection();
    void remove();

    // Model notices.
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfReferenceNodeChange(KPReferenceNode *reference, const QString &key) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;

protected:
    void selectionWillChange() override;
    void selectionDidChange() override;

private:
    void loadInterface();
    QToolButton *addTool(QWidget *bar, int tag, const QString &text);
    void textDidChange();
    // The first keystroke in an empty editor makes the note it goes into.
    void makeTypedNote(KPBranchNode &branch);
    // The note the first keystroke made and nothing stored yet leaves no
    // trace: it goes without a step of its own.
    void discardTypedNote();
    // Whether the document's history is being played back: nothing the
    // editor holds is stored then, or it would land in the step played.
    bool isPlayingBack() const;
    // The text view holds no unsaved typing any more.
    void endUnsavedTyping();
    // Pasted or dropped citation links become the note's citations.
    void mergeDirtyCitations();
    using CitationMerge = std::function<platform::AttributedString(
        const platform::AttributedString &text, KPBibliographyHost &host)>;
    // The text view's text replaced by the merge, the caret kept.
    void mergeCitations(KPCommentNode &note, const CitationMerge &merge);
    void citeResearchNote(const KPDropTool::ResearchNote &research);
    void updateFontControls();
    void fontTrait(bool bold);
    void observeDocument();
    void stopObservingDocument();
    enum class Transition { None, Forward, Backward };
    void moveToNote(qsizetype index, Transition transition = Transition::None);
    // The note at the index current, with its topic.
    void moveToIndex(qsizetype index);
    // The caption, the note buttons and the tools for the current note.
    void updateCaptionAndTools();
    void slideIn(QWidget *page, const QPixmap &before, bool forward);
    static bool canOpenCitationsSheet();
    // With `offerNewSource`, a document without sources offers to add one.
    bool beginCitationWork(bool offerNewSource);
    void openCitationsSheet(const QString &citationId);
    void citationsSheetDidClose();
    void addContextMenuItems(QMenu *menu, QPoint at);
    // The note's misspelt words are underlined in the document's language.
    void updateSpelling();
    void showCaptionTitles();
    void showFontPanel();
    void showColorPanel(bool background);

    QList<QPointer<KPBranchNode>> _branches;
    QList<QPointer<KPCommentNode>> _references;
    // Made by the first keystroke and shown on its topic at once, the note
    // becomes a step only when its text is stored: typing a note and
    // taking it back are one step each way.
    QPointer<KPCommentNode> _typedNote;
    // Whose text the view holds.
    QPointer<KPCommentNode> _loadedNote;
    qsizetype _referenceIndex = NotFound;
    qsizetype _branchIndex = NotFound;
    // Note id → the selection (anchor, position) left in it.
    QHash<QString, QPair<int, int>> _textSelections;
    bool _textViewDirty = false;
    // The document the unsaved typing was counted in as an edit.
    QPointer<KPDocument> _typingCountedIn;
    bool _citationEditing = false;
    bool _loadingText = false;
    bool _loaded = false;

    KPOwnedWidget<QWidget> _containerView;
    // Inside the container, which the window takes: it can go before we do.
    QPointer<KPNoteTextView> _textView;
    KPNoteRuler *_ruler = nullptr;
    KPSpellingHighlighter *_spelling = nullptr;
    QWidget *_captionView = nullptr;
    QWidget *_captionNavigationView = nullptr;
    class CaptionTitles;
    CaptionTitles *_captionTitleView = nullptr;
    QLabel *_noteCountField = nullptr;
    QHash<int, QToolButton *> _tools;
    QToolButton *_addNoteButton = nullptr;
    QToolButton *_removeNoteButton = nullptr;
    QToolButton *_nextNoteButton = nullptr;
    QToolButton *_prevNoteButton = nullptr;
    QToolButton *_showRulerButton = nullptr;
};
