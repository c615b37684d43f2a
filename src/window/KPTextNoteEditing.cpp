/*
 * Gives a document window its text-note editor and the commands that show, hide, focus and fill
 * it. The editor comes from a factory in the window services and is made on the first call of
 * textNoteEditor(), so callers have to cope with null. Showing and hiding meet in
 * setTextNoteVisible(), which passes the wish to the views manager and lays the window out again;
 * the focus follows through the run loop. releaseTextNoteEditor() has to run before the
 * placeholder is destroyed.
 */
#include "window/KPTextNoteEditing.h"

#include "window/KPViewsLayoutManager.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "platform/RunLoop.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

bool KPTextNoteEditing::isInstalled()
{
    return bool(KPWindowServices::current().makeTextNoteEditor);
}

std::unique_ptr<KPTextNoteEditing> KPTextNoteEditing::make(KPWindowController *controller)
{
    const auto &make = KPWindowServices::current().makeTextNoteEditor;
    return make ? make(controller) : nullptr;
}

void KPTextNoteEditing::placeEditor(KPWindowController *controller, QWidget *placeholder)
{
    KPTextNoteEditing *editor = controller ? controller->textNoteEditor() : nullptr;
    if (!editor || !placeholder)
        return;
    QWidget *view = editor->editorView();
    // A view already in this placeholder is left where it is, so a repeated call only reloads the
    // note. addWidget() also makes the placeholder the view's parent.
    if (view->parentWidget() != placeholder) {
        auto *layout = qobject_cast<QVBoxLayout *>(placeholder->layout());
        if (!layout) {
            layout = new QVBoxLayout(placeholder);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(view);
        view->show();
    }
    editor->updateControls();
}

// The window's side ---------------------------------------------------------------------------

KPTextNoteEditing *KPWindowController::textNoteEditor()
{
    // Without a factory the pointer stays null and the next call asks again, so a factory
    // installed later is still picked up.
    if (!_textNoteEditor)
        _textNoteEditor = KPTextNoteEditing::make(this);
    return _textNoteEditor.get();
}

void KPWindowController::commitTextNote()
{
    // Uses the member instead of textNoteEditor(), so that committing does not create an editor
    // with nothing to store.
    if (_textNoteEditor)
        _textNoteEditor->commitEditing();
}

void KPWindowController::releaseTextNoteEditor()
{
    if (!_textNoteEditor)
        return;
    // The editor outlives the views manager, whose placeholder holds its view.
    if (QWidget *view = _textNoteEditor->editorView(); view && view->parentWidget()) {
        // As a child, the view would be deleted together with the placeholder while the editor
        // lives on.
        view->hide();
        view->setParent(nullptr);
    }
}

void KPWindowController::editTextNote(QObject *sender)
{
    KPBranchNode *branch = selectedBranch();
    KPTextNoteEditing *editor = textNoteEditor();
    if (!branch || !editor)
        return;
    // Tag 1 asks for a new note; otherwise a topic without notes gets its first.
    const bool newNote = sender && sender->property("tag").toInt() == 1;
    if (newNote || branch->textnotes().isEmpty())
        branch->addTextnote();
    // Runs after a note may have been added and before the first or last note is asked for, so the
    // editor is up to date when it moves there.
    editor->updateControls();
    if (newNote)
        editor->lastNoteAction(this);
    else
        editor->firstNoteAction(nullptr);
    showTextEditor(sender);
}

bool KPWindowController::isTextNoteVisible() const
{
    return _viewsManager && _viewsManager->isTextNoteVisible();
}

void KPWindowController::openTextNoteEditorWithReference(KPReferenceNode *reference)
{
    auto *note = qobject_cast<KPCommentNode *>(reference);
    KPTextNoteEditing *editor = textNoteEditor();
    if (!note || note->type() != KPReferenceNode::KindComment || note->isPlainText() || !editor)
        return;
    // A note that is not among those of the selected topics gives -1; the pane is still opened,
    // but no note is chosen.
    const qsizetype index = editor->notes().indexOf(note);
    if (index >= 0)
        editor->editNoteAtIndex(index);
    if (!isTextNoteVisible()) {
        // This call also asks for the focus, hence the return before the request below.
        setTextNoteVisible(true);
        return;
    }
    focusTextNoteSoon();
}

// Once the current event is done, so the editor shown by it has its place.
void KPWindowController::focusTextNoteSoon()
{
    platform::RunLoop::main().perform(
        this, QStringLiteral("focusTextNote"),
        [this] {
            // The block runs later, so the editor and its text view are looked up again then.
            if (_textNoteEditor && _textNoteEditor->textView())
                _textNoteEditor->textView()->setFocus(Qt::OtherFocusReason);
        },
        0);
}

void KPWindowController::setTextNoteVisible(bool visible)
{
    if (!_viewsManager || !textNoteEditor())
        return;
    _viewsManager->setWantsTextNote(visible);
    performLayoutDocumentViews();
    // The note's items follow at once, also when the divider closed the pane.
    validateActions();
    if (visible)
        focusTextNoteSoon();
}

void KPWindowController::toggleTextEditor(QObject *)
{
    setTextNoteVisible(!isTextNoteVisible());
}

void KPWindowController::showTextEditor(QObject *sender)
{
    if (!isTextNoteVisible())
        toggleTextEditor(sender);
}

void KPWindowController::hideTextEditor(QObject *sender)
{
    if (isTextNoteVisible())
        toggleTextEditor(sender);
}

// A hidden pane is opened; with the focus in the text it goes to the map; with the focus anywhere
// else it goes to the text.
void KPWindowController::switchTextEditor(QObject *sender)
{
    if (!isTextNoteVisible()) {
        toggleTextEditor(sender);
        return;
    }
    QTextEdit *text = _textNoteEditor ? _textNoteEditor->textView() : nullptr;
    QWidget *map = documentView();
    if (text && text->hasFocus()) {
        if (map)
            map->setFocus(Qt::OtherFocusReason);
    } else if (text) {
        text->setFocus(Qt::OtherFocusReason);
    }
}

void KPWindowController::addTextEditorItems(QMenu *viewMenu)
{
    QAction *toggle = viewMenu->addAction(tr("&Notes Editor"));
    toggle->setObjectName(QStringLiteral("toggleTextEditor"));
    toggle->setCheckable(true);
    toggle->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+N")));
    toggle->setShortcutContext(Qt::WindowShortcut);
    _actions.append(toggle);
    QAction *focus = viewMenu->addAction(tr("Move Between Map and &Notes"));
    focus->setObjectName(QStringLiteral("switchTextEditor"));
    focus->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+M")));
    focus->setShortcutContext(Qt::WindowShortcut);
    _actions.append(focus);
}
