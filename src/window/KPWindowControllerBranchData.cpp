/*
 * Shows, hides and flips the info switches of branches and builds the menu that offers them. A
 * switch can sit in the info style of the document or in that of a single branch, and the
 * selection decides which one a command writes to. Menu entries carry their property name as
 * action data, and the toggle command reads it back from its sender.
 */
#include "window/KPWindowController.h"

#include "app/KPActionRouter.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "properties/PMProperty.h"
#include "styles/PMTaskStyle.h"

#include <QAction>
#include <QMenu>

namespace {
namespace windowstyles {

    // What the sender carries: a QAction its data, anything else its
    // "representedObject" property.
    QString propertyOfSender(QObject *sender)
    {
        if (auto *action = qobject_cast<QAction *>(sender))
            return action->data().toString();
        // A null sender is allowed and yields an empty name; the caller then checks the name
        // against the known properties.
        return sender ? sender->property("representedObject").toString() : QString();
    }

} // namespace windowstyles
} // namespace

// Branch data --------------------------------------------------------------------------------

namespace {

// Every switch of the selected branches, or with only the document selected
// (or no branch) every switch of the document, whose own clears the branches'.
void setAllBranchData(KPDocumentNode *node, const KPSelection &selected, bool show)
{
    const QList<KPBranchNode *> branches = selected.allBranches();
    if (!node)
        return;
    // The document test comes first, so a selected document wins whatever allBranches returns.
    if (selected.isDocument() || branches.isEmpty()) {
        node->setShowAllBranchData(show);
        return;
    }
    for (KPBranchNode *branch : branches)
        branch->setAllShowInfo(show);
}

} // namespace

void KPWindowController::showAllBranchData(QObject *)
{
    setAllBranchData(documentNode(), *selection(), true);
}

void KPWindowController::hideAllBranchData(QObject *)
{
    setAllBranchData(documentNode(), *selection(), false);
}

void KPWindowController::resetBranchData(QObject *)
{
    // Works on the document whatever is selected, unlike the show and hide commands.
    if (KPDocumentNode *node = documentNode())
        node->resetShowBranchData();
}

// Each branch flips from what it shows now, its own switch or else the
// document's, so a mixed selection stays mixed.
void KPWindowController::toggleBranchDataProperty(QObject *sender)
{
    KPDocumentNode *node = documentNode();
    const QString property = windowstyles::propertyOfSender(sender);
    // The name comes from whoever sent the command, so it must be a known property before it can
    // become part of a style attribute's name.
    if (!node || !PMInfoStyle::allInfoProperties().contains(property)) {
        beep();
        return;
    }
    const auto document = node->infoStyle();
    const QList<KPBranchNode *> branches = selection()->allBranches();
    if (branches.isEmpty()) {
        document->setShowInfoForProperty(
            document->showInfoForProperty(property) > 0 ? 0 : 1, property);
        return;
    }
    for (KPBranchNode *branch : branches) {
        const auto style = branch->infoStyle();
        // A switch the branch does not hold itself reads as hidden: the
        // document's switch is what the branch shows.
        const auto own = style->attributePropertyByName(QStringLiteral(".show") + property);
        // With the document at 1 and no switch of its own, a branch reads as 1 and gets its own 0,
        // so it alone hides the property. The next toggle finds that 0 and writes 1.
        const qint64 shown = own && own->hasValue() ? style->showInfoForProperty(property)
                                                    : document->showInfoForProperty(property);
        style->setShowInfoForProperty(shown > 0 ? 0 : 1, property);
    }
}

QMenu *KPWindowController::branchInfoMenu() const
{
    KPDocumentNode *node = documentNode();
    // Callers must be ready for null: there is no menu without a document or window, or in the
    // Gantt layout.
    if (!node || !_window || _documentLayout == KPDocumentLayoutGantt)
        return nullptr;
    const QStringList properties = node->infoProperties();
    // The same QMenu object is kept for good and refilled only when the list of properties differs
    // from the one it was built for.
    if (_branchInfoMenu && properties == _branchInfoProperties)
        return _branchInfoMenu;
    if (!_branchInfoMenu)
        _branchInfoMenu = new QMenu(tr("Topic &Data"), _window);
    // Clearing deletes the actions the menu owns, so no one may hold on to an entry across a
    // rebuild.
    _branchInfoMenu->clear();
    _branchInfoProperties = properties;
    // The property entries all share one command name, so only their data tells them apart.
    const auto add = [this](const QString &title, const char *command) {
        QAction *action = _branchInfoMenu->addAction(title);
        action->setObjectName(QString::fromLatin1(command));
        return action;
    };
    add(tr("Show &All"), "showAllBranchData");
    add(tr("&Hide All"), "hideAllBranchData");
    add(tr("&Reset"), "resetBranchData");
    _branchInfoMenu->addSeparator();
    for (const QString &property : properties) {
        QAction *action = add(
            platform::Bundle::main().localizedString(property, {}, QStringLiteral("branch_info")),
            "toggleBranchDataProperty");
        action->setData(property);
        action->setCheckable(true);
    }
    // Registered after filling, and again after each rebuild, because the entries are new objects
    // then.
    KPActionRouter::shared().addMenu(_branchInfoMenu);
    return _branchInfoMenu;
}

bool KPWindowController::branchDataProperty(const QString &property) const
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return false;
    const QList<KPBranchNode *> branches = selection()->allBranches();
    // With several branches selected the first one answers for all of them.
    const auto style = branches.isEmpty() ? node->infoStyle() : branches.first()->infoStyle();
    return style->showInfoForProperty(property) != 0;
}

// Sets a fixed state rather than flipping, so repeating the call changes nothing more and a mixed
// selection becomes uniform.
void KPWindowController::setBranchData(bool show, const QString &property)
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    const QList<KPBranchNode *> branches = selection()->allBranches();
    if (branches.isEmpty()) {
        node->infoStyle()->setShowInfoForProperty(show ? 1 : 0, property);
        return;
    }
    for (KPBranchNode *branch : branches)
        branch->infoStyle()->setShowInfoForProperty(show ? 1 : 0, property);
}
