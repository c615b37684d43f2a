/*
 * Applies looks and styles to the document: topic shapes, connections, task bars, topic data
 * switches, whole styles and colours. A command first turns its sender into a look, a property
 * name or a path, taken from a gallery item's entry or from the object the sender carries, and
 * then writes to the selection. Several commands fall back to the document, or to its root topics,
 * when the selection offers no target. The topic data menu feeds the same route, as its actions
 * carry the property name that the toggle command reads.
 */
#include "window/KPWindowController.h"

#include "app/KPActionRouter.h"
#include "foundation/QNAlertPanel.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "properties/PMContext.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/KPStylesStorage.h"
#include "styles/PMStyle.h"
#include "styles/PMTaskStyle.h"
#include "styles/ZTStyleDocument.h"
#include "widgets/KPCollectionView.h"

#include <QAction>
#include <QFileInfo>

namespace {
namespace windowstyles {

    // Where the looks a gallery entry names live in the resources, and which
    // entry key names the file.
    struct LookFolder
    {
        // Folder inside the resources; a look is searched for in this folder by a bare file name.
        const char *folder;
        const char *key;
        // The entry names the file without its "xml" extension.
        bool addsExtension;
    };

    // Shape entries give the complete file name under "ZTFile". The connection and bar entries
    // give it under "File" without extension, so an entry "thin" is looked up as "thin.xml".
    const LookFolder RootShapes { "BranchShapes/rootshapes", "ZTFile", false };
    const LookFolder BranchShapes { "BranchShapes/branchshapes", "ZTFile", false };
    const LookFolder ConnectionStyles { "ConnectionStyles", "File", true };
    const LookFolder SummaryBars { "TaskShapes/summary", "File", true };
    const LookFolder StandardBars { "TaskShapes/standard", "File", true };

    const QString ColorStylesFolder = QStringLiteral("ColorStyles");

    // What the sender carries beside a gallery item: a QAction its data,
    // anything else its "representedObject" property.
    QVariant representedObjectOf(QObject *sender)
    {
        if (auto *action = qobject_cast<QAction *>(sender))
            return action->data();
        return sender ? sender->property("representedObject") : QVariant();
    }

    // The look of a gallery entry, read from the resources. An entry naming
    // a file the resources lack, or anything beyond one file name, is a
    // damaged installation: logged, and no look.
    std::shared_ptr<PMStorage> lookForEntry(const QVariantMap &entry, const LookFolder &look)
    {
        QString name = entry.value(QString::fromLatin1(look.key)).toString();
        // An empty name is left empty; with the extension added it would become ".xml" and pass
        // the test for a missing name below.
        if (look.addsExtension && !name.isEmpty())
            name += QStringLiteral(".xml");
        const QString folder = QString::fromLatin1(look.folder);
        // fileName() strips folders, so "a/b.xml" gives "b.xml", differs from the name and is
        // refused. The path is then empty and ends in the same warning as a file that is not
        // found.
        const QString path = name.isEmpty() || QFileInfo(name).fileName() != name
            ? QString()
            : platform::Bundle::main().pathForResource(name, {}, folder);
        if (path.isEmpty()) {
            qWarning().noquote() << QStringLiteral(
                "The look \"%1\" is missing from \"%2\"; the pick is ignored")
                                        .arg(name, folder);
            return nullptr;
        }
        auto storage = PMStorage::storageWithContentsOfRibbonFile(path);
        if (!storage)
            qWarning().noquote()
                << QStringLiteral("The look \"%1\" cannot be read; the pick is ignored").arg(path);
        return storage;
    }

    // The look a sender picks: a gallery item's entry, else a storage it
    // carries; none for anything else.
    std::shared_ptr<PMStorage> lookOfSender(QObject *sender, const LookFolder &look)
    {
        if (auto *item = qobject_cast<KPCollectionViewItem *>(sender))
            return lookForEntry(item->representedObject(), look);
        // A null sender, no value or a value of another type all give a null pointer here, so
        // callers need just one null test for every kind of failure.
        return representedObjectOf(sender).value<std::shared_ptr<PMStorage>>();
    }

    QString propertyOfSender(QObject *sender)
    {
        return representedObjectOf(sender).toString();
    }

} // namespace windowstyles
} // namespace

// Shapes -------------------------------------------------------------------------------------

namespace {

// Only the shape keys travel, and only those the look gives: a look without
// corner sizes keeps each topic's own.
void applyBranchShape(
    PMContext &context, const PMStorage &look, const QList<KPBranchNode *> &targets)
{
    const QList<PMReference *> keys = PMDefinition::referencesBranchShape();
    for (KPBranchNode *branch : targets) {
        for (PMReference *key : keys) {
            // A key the look lacks, or holds without a value, is skipped, which leaves the topic's
            // present setting untouched.
            const auto value = look.property(key);
            if (value && value->hasValue())
                context.makeProperty(key, branch)->setValue(value->value());
        }
    }
}

} // namespace

void KPWindowController::switchRootShape(QObject *sender)
{
    KPLayoutContext *context = layoutContext();
    const auto look = windowstyles::lookOfSender(sender, windowstyles::RootShapes);
    if (!look || !context || !documentNode())
        return;
    QList<KPBranchNode *> targets;
    // Only selected topics at level 0 count as roots. A selection holding just a topic of level 2
    // therefore gives no target, and the fallback below reshapes every root of the document.
    for (KPBranchNode *branch : selection()->allTopBranches()) {
        if (branch->level() == 0)
            targets.append(branch);
    }
    if (targets.isEmpty()) {
        for (const auto &root : documentNode()->rootBranches())
            targets.append(root.get());
    }
    applyBranchShape(*context, *look, targets);
    context->invalidateAll();
}

void KPWindowController::switchBranchShape(QObject *sender)
{
    KPLayoutContext *context = layoutContext();
    if (!context)
        return;
    if (const auto look = windowstyles::lookOfSender(sender, windowstyles::BranchShapes))
        applyBranchShape(*context, *look, selection()->allBranches());
    context->invalidateAll();
}

void KPWindowController::switchConnectionStyle(QObject *sender)
{
    if (const auto look = windowstyles::lookOfSender(sender, windowstyles::ConnectionStyles))
        applyConnectionAttributes(*look);
}

// Copies every property of the look to the style of each selected connection, matched by attribute
// name. There is no document fallback: with no connection selected, nothing changes. Unlike
// applyBranchShape, it does not leave out properties without a value.
void KPWindowController::applyConnectionAttributes(const PMStorage &storage)
{
    const auto properties = storage.properties();
    for (KPNode *connection : selection()->allBranchConnections()) {
        const auto style = connection->style();
        for (const auto &property : properties)
            style->setValueForAttribute(property->value(), property->propertyName());
    }
}

void KPWindowController::switchSumTaskShape(QObject *sender)
{
    if (const auto look = windowstyles::lookOfSender(sender, windowstyles::SummaryBars))
        applyTaskShapeAttributes(*look, true);
}

void KPWindowController::switchTaskShape(QObject *sender)
{
    if (const auto look = windowstyles::lookOfSender(sender, windowstyles::StandardBars))
        applyTaskShapeAttributes(*look, false);
}

void KPWindowController::applyTaskShapeAttributes(const PMStorage &storage, bool summary)
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    const auto properties = storage.properties();
    const QList<KPBranchNode *> branches = selection()->allBranches();
    if (branches.isEmpty()) {
        // With no branch selected the look is written to the document node itself. The summary
        // flag plays no part here; the property names alone decide which settings change.
        for (const auto &property : properties)
            node->setValueForPropertyName(property->value(), property->propertyName());
        return;
    }
    for (KPBranchNode *branch : branches) {
        auto *task = dynamic_cast<KPTaskNode *>(branch->taskNode().get());
        // The cast gives null for a branch without a task as well as for another kind of node.
        // With one summary and one standard task selected, a summary look changes the first and
        // skips the second.
        if (!task || (summary ? !task->isSummary() : !task->isStandard()))
            continue;
        const auto style = task->style();
        for (const auto &property : properties)
            style->setValueForAttribute(property->value(), property->propertyName());
    }
}

// Branch data --------------------------------------------------------------------------------

namespace {

// Every switch of the selected branches, or with only the document selected
// (or no branch) every switch of the document, whose own clears the branches'.
void setAllBranchData(KPDocumentNode *node, const KPSelection &selected, bool show)
{
    const QList<KPBranchNode *> branches = selected.allBranches();
    if (!node)
        return;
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
    if (KPDocumentNode *node = documentNode())
        node->resetShowBranchData();
}

// Each branch flips from what it shows now, its own switch or else the
// document's, so a mixed selection stays mixed.
void KPWindowController::toggleBranchDataProperty(QObject *sender)
{
    KPDocumentNode *node = documentNode();
    const QString property = windowstyles::propertyOfSender(sender);
    // The name comes from the sender, so it must be one that PMInfoStyle lists before it is used
    // to build an attribute name below. Anything else beeps and changes nothing.
    if (!node || !PMInfoStyle::allInfoProperties().contains(property)) {
        beep();
        return;
    }
    const auto document = node->infoStyle();
    const QList<KPBranchNode *> branches = selection()->allBranches();
    if (branches.isEmpty()) {
        // Any value above 0 counts as shown: 1 becomes 0, while 0 or a negative value becomes 1.
        document->setShowInfoForProperty(
            document->showInfoForProperty(property) > 0 ? 0 : 1, property);
        return;
    }
    for (KPBranchNode *branch : branches) {
        const auto style = branch->infoStyle();
        // A switch the branch does not hold itself reads as hidden: the
        // document's switch is what the branch shows.
        const auto own = style->attributePropertyByName(QStringLiteral(".show") + property);
        // Say the document shows the property (1). A branch without its own switch reads 1 and is
        // set to 0; a branch whose own switch is 0 is set to 1. Both hold their own switch
        // afterwards, so later changes of the document's switch no longer decide what this command
        // reads for them.
        const qint64 shown = own && own->hasValue() ? style->showInfoForProperty(property)
                                                    : document->showInfoForProperty(property);
        style->setShowInfoForProperty(shown > 0 ? 0 : 1, property);
    }
}

// Returns null without a document node or window and in the Gantt layout, so callers must test the
// result. Otherwise there is one menu per controller, made on first use and kept; the window is
// its parent and deletes it.
QMenu *KPWindowController::branchInfoMenu() const
{
    KPDocumentNode *node = documentNode();
    if (!node || !_window || _documentLayout == KPDocumentLayoutGantt)
        return nullptr;
    const QStringList properties
        = PMInfoStyle::infoPropertiesForTimeScale(quint32(node->timeScaleType()), 0);
    // The list depends on the document's time scale. While it stays the same the existing menu is
    // returned with its actions intact, and only a changed list leads to a rebuild.
    if (_branchInfoMenu && properties == _branchInfoProperties)
        return _branchInfoMenu;
    if (!_branchInfoMenu)
        _branchInfoMenu = new QMenu(tr("Topic &Data"), _window);
    // clear() deletes the actions the menu owns, so pointers to them must not be kept across calls
    // of this method.
    _branchInfoMenu->clear();
    _branchInfoProperties = properties;
    const auto add = [this](const QString &title, const char *command) {
        QAction *action = _branchInfoMenu->addAction(title);
        // The object name matches the name of the method in this class that carries out the
        // command, so the two must be renamed together.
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
        // toggleBranchDataProperty reads this back through representedObjectOf. It has to be the
        // raw property name, since the localized title would fail the check against the known
        // properties.
        action->setData(property);
        action->setCheckable(true);
    }
    // Comes last, when all actions exist, and is repeated on each rebuild because the actions are
    // new.
    KPActionRouter::shared().addMenu(_branchInfoMenu);
    return _branchInfoMenu;
}

bool KPWindowController::branchDataProperty(const QString &property) const
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return false;
    const QList<KPBranchNode *> branches = selection()->allBranches();
    // With several branches selected, the first one answers for all of them; with none, the
    // document's switch does.
    const auto style = branches.isEmpty() ? node->infoStyle() : branches.first()->infoStyle();
    return style->showInfoForProperty(property) != 0;
}

// Writes the same value to every selected branch, so a mixed selection becomes uniform, in
// contrast to toggleBranchDataProperty, which flips each branch by itself. With no branch selected
// the document's switch is set.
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

// Styles -------------------------------------------------------------------------------------

void KPWindowController::clearStyles(QObject *)
{
    KPLayoutContext *context = layoutContext();
    if (!context)
        return;
    // Goes through every selected node, whatever its kind, and not just the branches.
    for (const auto &node : selection()->nodes())
        context->clearStyleForNode(node.get());
}

void KPWindowController::clearAllStyles(QObject *)
{
    if (KPLayoutContext *context = layoutContext())
        context->clearStyleForAllNodes();
}

void KPWindowController::switchDocumentStyle(QObject *sender)
{
    std::shared_ptr<KPStyleItem> style;
    if (auto *item = qobject_cast<KPCollectionViewItem *>(sender))
        style = item->representedObject()
                    .value(QStringLiteral("StyleObject"))
                    .value<std::shared_ptr<KPStyleItem>>();
    else
        style = windowstyles::representedObjectOf(sender).value<std::shared_ptr<KPStyleItem>>();
    // A missing or foreign object gives a null style. The document is tested too, before anything
    // is applied.
    if (!style || style->filePath.isEmpty() || !_document)
        return;
    if (!applyCustomStyleAtPath(style->filePath))
        return;
    // Reached only once the style has been applied, so a failed pick does not replace the
    // remembered one. Just the file name is kept, without its folder, and separately for the
    // layout now shown.
    KPStylesStorage::sharedStorage().setLastStyleForLayout(
        QFileInfo(style->filePath).fileName(), _documentLayout);
}

// The order matters: switchColorStyle takes a position in this list as its index, so a menu built
// from these names has to number its entries in the same order.
QStringList KPWindowController::colorStylesList()
{
    QStringList names;
    for (const QVariant &name : ZTStyleDocument::defaultColorStyles())
        names.append(name.toString());
    return names;
}

void KPWindowController::switchColorStyle(QObject *sender)
{
    QString path;
    if (auto *item = qobject_cast<KPCollectionViewItem *>(sender)) {
        path = item->representedObject().value(QStringLiteral("ObjectPath")).toString();
    } else {
        bool isIndex = false;
        const qint32 index = windowstyles::representedObjectOf(sender).toInt(&isIndex);
        const QStringList names = colorStylesList();
        // The flag is needed because a sender without a number converts to 0 and would pick the
        // first style. With five names, the indexes 0 to 4 pass.
        if (!isIndex || index < 0 || index >= names.size())
            return;
        path = platform::Bundle::main().pathForResource(
            names[index], ZTStyleDocument::type(), windowstyles::ColorStylesFolder);
    }
    // Catches both routes: a gallery entry without "ObjectPath" and a listed name whose file the
    // resources do not have.
    if (path.isEmpty()) {
        qWarning().noquote() << QStringLiteral("The colour style picked has no file");
        return;
    }
    applyColorStyleWithPath(path);
}

// A colour style adds to and overwrites the shared style part, group by
// group, and touches nothing else.
bool KPWindowController::applyColorStyleWithPath(const QString &path)
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return false;
    platform::Error error;
    const ZTStyleDocument style(path, ZTStyleDocument::type(), &error);
    // The error is looked at before the part is asked for, so a file that could not be opened is
    // not searched. A null source thus stands for two failures, and the alert below tells them
    // apart by the same error.
    const auto source
        = error.isNull() ? style.styleForName(QStringLiteral("shared.styles")) : nullptr;
    if (!source) {
        QNRunAlertPanel(tr("The colour style cannot be applied"),
            error.isNull() ? tr("The file holds no colours: %1").arg(path)
                           : error.localizedFailureReason,
            tr("OK"), {}, {});
        return false;
    }
    const auto target = node->sharedStyle();
    for (const QString &group : source->groups()) {
        for (const auto &property : source->propertiesInGroup(group))
            target->makeProperty(property->ref(), group)->setValue(*property);
    }
    return true;
}
