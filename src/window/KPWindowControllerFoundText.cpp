#include "window/KPWindowController.h"

#include "layout/KPLayoutContext.h"
#include "layout/KPMapInteraction.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentSearchEnumerator.h"
#include "model/KPReferenceNode.h"
#include "platform/RunLoop.h"
#include "views/KPTool.h"
#include "views/KPToolManager.h"
#include "window/KPInspectorManaging.h"
#include "window/KPTextNoteEditing.h"

#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

namespace windowfoundtext {

// Selects the range of the text view's text, when the text holds all of it.
void selectRange(QTextEdit *view, qsizetype location, qsizetype length)
{
    if (!view || location < 0 || location + length > view->document()->characterCount() - 1)
        return;
    QTextCursor cursor(view->document());
    cursor.setPosition(int(location));
    cursor.setPosition(int(location + length), QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
}

void selectRangeInNoteView(KPTextNoteEditing *editor, qsizetype location, qsizetype length)
{
    selectRange(editor->textView(), location, length);
}

// Opens the window's note editor on the note, with the range selected
// when the editor's text holds all of it.
void showRangeInNote(KPWindowController *window, KPNode *note, qsizetype location, qsizetype length)
{
    KPTextNoteEditing *editor = window->textNoteEditor();
    if (!editor)
        return;
    const bool wasVisible = window->isTextNoteVisible();
    window->openTextNoteEditorWithReference(qobject_cast<KPReferenceNode *>(note));
    editor->updateControls();
    selectRangeInNoteView(editor, location, length);
    if (wasVisible)
        return;
    // The editor put in its place loads the note again: select once more then.
    QPointer<KPWindowController> target(window);
    platform::RunLoop::main().perform(
        window, QStringLiteral("selectFoundRange"),
        [target, location, length] {
            if (target && target->textNoteEditor())
                selectRangeInNoteView(target->textNoteEditor(), location, length);
        },
        0);
}

} // namespace windowfoundtext

void KPWindowController::showFoundText(
    KPNode *node, qint64 type, qsizetype location, qsizetype length, FoundBy by)
{
    using K = KPDocumentSearchEnumerator::Kind;
    if (!node)
        return;
    KPNode *owner = node->parentNode();
    const auto activateTool = [this](KPMapInteraction::Tool tool, KPNode *object) {
        KPLayoutContext *context = layoutContext();
        if (KPMapInteraction *interaction = context ? context->interaction() : nullptr)
            interaction->activateTool(tool, object, nullptr, context, nullptr);
    };
    switch (type) {
    case K::KindBranch:
        if (auto *branch = qobject_cast<KPBranchNode *>(node)) {
            branch->setCollapsedRecursive(false, true);
            branch->expand();
        }
        selectNode(node);
        break;
    case K::KindComment:
        if (!owner || owner->isDocument()) {
            selectNode(node);
        } else {
            selectNode(owner);
            // The comment's note, with the text found selected.
            if (KPTool *tool = KPToolManager::sharedManager().activateToolNamed(
                    QStringLiteral("KPYellowNoteTool"), node, layoutContext(), nullptr))
                windowfoundtext::selectRange(
                    qobject_cast<QTextEdit *>(tool->textView()), location, length);
        }
        break;
    case K::KindPicture:
        if (owner)
            selectNode(owner);
        break;
    case K::KindNoteText: {
        if (!owner)
            break;
        selectNode(owner);
        // After the editor has taken the new selection, which reloads it at
        // its first note.
        QPointer<KPWindowController> target(this);
        std::weak_ptr<KPNode> note = node->shared_from_this();
        platform::RunLoop::main().perform(
            this, QStringLiteral("showFoundNote"),
            [target, note, owner, location, length] {
                const std::shared_ptr<KPNode> found = note.lock();
                if (target && found && found->parentNode() == owner)
                    windowfoundtext::showRangeInNote(target, found.get(), location, length);
            },
            0);
        break;
    }
    default:
        if (!owner)
            break;
        selectNode(owner);
        // A misspelt label is shown in the objects pane, where it is
        // corrected; a label found is shown by the tool that lists the
        // objects of the branch that holds them.
        if (by == FoundBy::Spelling) {
            KPInspectorManaging *inspectors = KPInspectorManaging::inspectorManager(this);
            if (auto *reference = qobject_cast<KPReferenceNode *>(node); reference && inspectors)
                inspectors->revealReference(reference);
        } else {
            activateTool(KPMapInteraction::Tool::Attachments, owner);
        }
        break;
    }
}
