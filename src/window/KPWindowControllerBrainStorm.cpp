// Brainstorming: the window adds an empty topic, opens its title editor and,
// on Return, keeps it and adds the next under the same parent.
#include "window/KPWindowController.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/RunLoop.h"
#include "styles/PMBranchStyle.h"
#include "views/KPToolManager.h"

#include <QPointer>

namespace windowbrainstormdetail {

const QString titleToolName = QStringLiteral("KPBranchTitleTool");

// Compares the exact class name, so a subclass of the title tool does not match.
bool isTitleTool(const KPTool *tool)
{
    return tool && tool->metaObject()->className() == titleToolName.toLatin1();
}

} // namespace windowbrainstormdetail

using namespace windowbrainstormdetail;

// Stopping happens at once, while starting waits in the run loop; the guarded pointer covers a
// window that goes away in between.
void KPWindowController::toggleBrainStorm(QObject *)
{
    if (_brainStorm) {
        endBrainStormAndApplyLastChange(false);
        return;
    }
    QPointer<KPWindowController> self(this);
    platform::RunLoop::main().perform(
        this, QStringLiteral("beginBrainStorm"),
        [self] {
            if (self)
                self->beginBrainStorm();
        },
        0.1);
}

void KPWindowController::beginBrainStorm()
{
    if (_brainStorm)
        endBrainStormAndApplyLastChange(true);
    KPToolManager::sharedManager().discardCurrentTool();
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    const QList<KPBranchNode *> selected = selection()->allBranches();
    if (selected.isEmpty()) {
        // The first topic needs a parent, so an empty map starts nothing and a map without a
        // selection uses its first root.
        if (node->rootBranches().isEmpty())
            return;
        selectNode(node->rootBranches().first().get());
    }
    // Set before the first step, since the stepping methods return at once while it is false.
    _brainStorm = true;
    nextBrainStorm();
}

void KPWindowController::dropBrainStormTopic(bool apply)
{
    // Clears the member while the local pointer keeps the topic alive through its removal below.
    const std::shared_ptr<KPBranchNode> active = std::exchange(_brainStormActiveBranch, nullptr);
    // What was typed stays, whichever way the brainstorm moves on; only a
    // topic nobody wrote in (it still shows the default title) is taken
    // away again.
    if (apply || !active || active->title() != active->defaultTitle())
        return;
    if (KPBranchNode *parent = active->parentBranch())
        parent->removeBranch(active);
}

void KPWindowController::nextBrainStormAndApplyLastChange(bool apply)
{
    if (!_brainStorm)
        return;
    KPBranchNode *active = _brainStormActiveBranch.get();
    // Found before dropBrainStormTopic() can detach the active topic. While that topic stays
    // selected, the next one becomes its sibling; a different selected topic becomes the parent
    // itself, as it does on the first step, when there is no active topic.
    KPBranchNode *parent = active ? active->parentBranch() : nullptr;
    const QList<KPBranchNode *> selected = selection()->allBranches();
    if (!selected.isEmpty() && selected.first() != active)
        parent = selected.first();
    if (!parent) {
        endBrainStormAndApplyLastChange(true);
        return;
    }
    // A title still being typed is part of the topic it belongs to.
    KPToolManager::sharedManager().finalizeCurrentTool();
    dropBrainStormTopic(apply);
    auto topic = std::make_shared<KPBranchNode>();
    // Recorded before selectNode(), so that brainStormFollowSelection() recognises the new topic
    // and does not step again.
    _brainStormActiveBranch = topic;
    parent->branchStyle()->setBranchCollapsed(false);
    parent->insertBranch(topic, -1);
    selectNode(topic.get());
    QPointer<KPWindowController> self(this);
    // Weak, so a topic removed before the callback runs is neither kept alive nor edited.
    std::weak_ptr<KPBranchNode> weak = topic;
    platform::RunLoop::main().perform(
        this, QStringLiteral("activateBranchTitleEditing"),
        [self, weak] {
            if (const auto branch = weak.lock(); self && branch)
                self->activateBranchTitleEditing(branch.get());
        },
        0);
}

void KPWindowController::endBrainStormAndApplyLastChange(bool apply)
{
    if (!_brainStorm)
        return;
    // Finishes the title first, because dropBrainStormTopic() compares it with the default to
    // decide whether the topic stays.
    KPToolManager::sharedManager().finalizeCurrentTool();
    dropBrainStormTopic(apply);
    KPToolManager::sharedManager().discardCurrentTool();
    _brainStorm = false;
    validateActions();
}

// Called late from the run loop, so it checks that the topic still belongs to this document and
// that there is a layout to edit in; otherwise it does nothing.
void KPWindowController::activateBranchTitleEditing(KPBranchNode *branch)
{
    if (branch && branch->documentNode() == documentNode() && layoutContext())
        KPToolManager::sharedManager().activateToolNamed(
            titleToolName, KPTool::Object(static_cast<KPNode *>(branch)), layoutContext(), nullptr);
}

// Selecting the active topic changes nothing, selecting another continues the brainstorm beneath
// it, and having no selected topic ends it.
void KPWindowController::brainStormFollowSelection()
{
    if (!_brainStorm)
        return;
    KPBranchNode *branch = selectedBranch();
    if (branch && branch == _brainStormActiveBranch.get())
        return;
    if (isTitleTool(KPToolManager::sharedManager().currentTool()))
        KPToolManager::sharedManager().finalizeCurrentTool();
    if (!branch)
        endBrainStormAndApplyLastChange(false);
    else
        nextBrainStormAndApplyLastChange(false);
}

// Escape ends the brainstorm and Return moves to the next topic, both from the run loop and not
// inside the key handling. Qt reports the keypad's Enter as a different key, so it is ignored
// here.
void KPWindowController::brainStormAfterKey(int key)
{
    if (!_brainStorm || (key != Qt::Key_Escape && key != Qt::Key_Return))
        return;
    QPointer<KPWindowController> self(this);
    platform::RunLoop::main().perform(
        this, QStringLiteral("brainStormKey"),
        [self, key] {
            if (!self)
                return;
            if (key == Qt::Key_Escape)
                self->endBrainStorm();
            else
                self->nextBrainStormAndApplyLastChange();
        },
        0);
}
