/*
 * Keeps a branch's icons as one property string, names joined by semicolons, and converts between
 * that string and a list. Writers pass names through an optional mapper and drop empty ones before
 * storing. Adding and removing an icon build a new list and hand it to setIcons(), which records
 * undo and notifies; setBranchIcons() and the fix after reading register no step themselves.
 */
#include "model/KPBranchNode.h"

#include "model/KPBranchNodeDetail.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"

namespace branchiconsdetail {

const QString separator = QStringLiteral(";");

KPBranchNode::IconNameMapper &mapper()
{
    // Built on first call, so a mapper can be installed during static initialisation whatever the
    // order. Until then it is empty and names pass through unchanged.
    static KPBranchNode::IconNameMapper installed;
    return installed;
}

QStringList normalised(const QStringList &names)
{
    QStringList fixed;
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        const QString mapped = mapper() ? mapper()(name) : name;
        // A mapper that answers with an empty name doesn't lose the icon: the original name is
        // kept.
        fixed << (mapped.isEmpty() ? name : mapped);
    }
    return fixed;
}

QVariant stored(const QStringList &names)
{
    const QStringList fixed = normalised(names);
    // No icons is stored as a null value, not as an empty string.
    return fixed.isEmpty() ? QVariant() : QVariant(fixed.join(separator));
}

// Every topic is asked for its icons on each layout pass.
PMReference *iconsReference()
{
    static PMReference *const ref = PMReference::referenceByName(QStringLiteral("branch.icons"));
    return ref;
}

// The key's class setter is setBranchIcons(): written through the resolver,
// the value would come back to it, so the storage takes it directly.
void store(KPBranchNode &branch, const QVariant &value)
{
    branch.propertyStorage()->makeProperty(iconsReference())->setValue(value);
}

} // namespace branchiconsdetail

void KPBranchNode::setIconNameMapper(IconNameMapper mapper)
{
    branchiconsdetail::mapper() = std::move(mapper);
}

QString KPBranchNode::branchIcons()
{
    return stringPropertyOr(branchiconsdetail::iconsReference(), QString());
}

bool KPBranchNode::hasIcons()
{
    static const QList<PMReference *> key { branchiconsdetail::iconsReference() };
    const std::shared_ptr<PMStorage> &storage = propertyStorage();
    return storage && storage->holdsValueOfAny(key) && !branchIcons().isEmpty();
}

void KPBranchNode::setBranchIcons(const QString &icons)
{
    // Splitting an empty string yields one empty name, which is then dropped, so passing "" clears
    // the icons. Likewise "a;;b" is stored as "a;b" when no mapper is set.
    branchiconsdetail::store(
        *this, branchiconsdetail::stored(icons.split(branchiconsdetail::separator)));
}

QStringList KPBranchNode::icons()
{
    const QString value = branchIcons();
    // Without this test an empty value would split into a list with one nameless icon.
    return value.isEmpty() ? QStringList() : value.split(branchiconsdetail::separator);
}

qsizetype KPBranchNode::iconCount()
{
    const QString value = branchIcons();
    // Counts without building the list: "a;b;c" has two separators, so three icons.
    return value.isEmpty() ? 0 : value.count(branchiconsdetail::separator) + 1;
}

void KPBranchNode::setIcons(const QStringList &icons)
{
    // The old list must be read before the store below overwrites it.
    if (KPUndoProxy undo = undoAction(branchdetail::localized("Topic Icons")))
        undo.registerUndo([this, old = this->icons()] { setIcons(old); });
    {
        // The step above restores the list; the stored value records none.
        const branchdetail::UndoPause pause(documentNode());
        branchiconsdetail::store(*this, branchiconsdetail::stored(icons));
    }
    notifyChange(QStringLiteral("icons"));
}

bool KPBranchNode::hasIcon(const QString &name)
{
    return icons().contains(name);
}

void KPBranchNode::appendIcon(const QString &name)
{
    setIcons(icons() << name);
}

void KPBranchNode::removeIcon(const QString &name)
{
    QStringList names = icons();
    // Takes out every occurrence, since appendIcon() doesn't refuse a name already present.
    names.removeAll(name);
    setIcons(names);
}

void KPBranchNode::fixIconsAfterReading()
{
    PMStorage &storage = *propertyStorage();
    const auto property = storage.property(PMReference::referenceByName(QStringLiteral("branch.icons")));
    if (!property || !property->hasValue())
        return;
    const QVariant fixed
        = branchiconsdetail::stored(property->stringValue().split(branchiconsdetail::separator));
    // Observers hear nothing of the repair while it runs. Both branches below must reach
    // resumeNotify().
    storage.suspendNotify();
    if (fixed.isNull())
        storage.clearProperty(property->ref());
    else
        property->setValue(fixed);
    storage.resumeNotify();
}
