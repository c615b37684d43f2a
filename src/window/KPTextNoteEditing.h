#pragma once

#include <QList>
#include <QString>
#include <memory>

class KPCommentNode;
class KPWindowController;
class QObject;
class QTextEdit;
class QWidget;

// What the document window asks of its text-note editor, which lives in
// the inspector layer above the window: each window makes its editor on
// first use through the factory of the current KPWindowServices
// (`makeTextNoteEditor`):
//
//     if (KPTextNoteEditing *editor = controller->textNoteEditor())
//         editor->commitEditing();
//
// Without a factory a window has no editor. Main thread only.
class KPTextNoteEditing
{
public:
    virtual ~KPTextNoteEditing() = default;

    // Whether there is a factory: without one a window has no editor.
    static bool isInstalled();
    static std::unique_ptr<KPTextNoteEditing> make(KPWindowController *controller);
    // Puts the window's editor into the text-note placeholder (once) and
    // loads the current note; nothing without an editor.
    static void placeEditor(KPWindowController *controller, QWidget *placeholder);

    // The pane's whole view and its text view.
    virtual QWidget *editorView() = 0;
    virtual QTextEdit *textView() = 0;
    // Loads the current note into the text view and updates every control.
    virtual void updateControls() = 0;
    // The text notes of the selected topics, in the order the pane shows them.
    virtual QList<KPCommentNode *> notes() const = 0;
    virtual void editNoteAtIndex(qsizetype index) = 0;
    virtual void firstNoteAction(QObject *sender) = 0;
    virtual void lastNoteAction(QObject *sender) = 0;
    // Stores the text being edited in its note: before the document is
    // saved, closed or replaced.
    virtual void commitEditing() = 0;
    // The name of the step committing would record ("Note Text"), so that
    // Edit ▸ Undo offers the typing not yet stored; empty when none waits.
    virtual QString pendingStepName() const { return {}; }
    virtual void documentWillSave() = 0;
    // Lets go of the window before it goes.
    virtual void invalidate() = 0;
    // Opens the citations of the note being edited (the window's citation
    // command while the note has the keyboard); an editor that cannot
    // cite ignores it.
    virtual void managedCitations() { }

protected:
    KPTextNoteEditing() = default;
    KPTextNoteEditing(const KPTextNoteEditing &) = delete;
    KPTextNoteEditing &operator=(const KPTextNoteEditing &) = delete;
};
