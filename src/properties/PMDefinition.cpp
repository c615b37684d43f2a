/*
 * Builds and serves the process-wide table of property keys and the built-in default styles.
 * shared() fills it on first use in a fixed order: key definitions, then synonyms pointing at
 * them, then the default storages. Afterwards reference() resolves names and creates unknown ones
 * on demand, linking a prefixed name to the key behind its prefix. One container owns the
 * reference objects and a hash finds them by name through raw pointers, so new references go
 * through add(), which fills both.
 */
#include "properties/PMDefinition.h"

#include "foundation/KPCustomXMLAttributes.h"
#include "foundation/QNLogger.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/StringsTable.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QtDebug>
#include <cstdlib>

namespace {
namespace pmdefinition {

    const QString resourceFolder = QStringLiteral("ZTXML");

    // Returns the static pointer itself by reference, so exchangeShared() can swap its content and
    // shared() sees the new table through the reference it already holds.
    std::unique_ptr<PMDefinition> &sharedTable()
    {
        static std::unique_ptr<PMDefinition> table;
        return table;
    }

    bool hasForwardingPrefix(const QString &name)
    {
        static const char *const prefixes[]
            = { "default.", "parent.", "@.", "main.", "root.", "baseline." };
        for (const char *prefix : prefixes) {
            if (name.startsWith(QLatin1String(prefix)))
                return true;
        }
        return false;
    }

    // The leading decimal integer of the text, 0 when there is none.
    qint64 leadingInteger(QStringView text)
    {
        qsizetype end = 0;
        if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
            ++end;
        // isDigit() also accepts digits of other scripts, hence the limit to ASCII. "12ab" gives
        // 12 and "-3" gives -3; a lone sign or a number too large for 64 bits fails to convert and
        // gives 0.
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
            ++end;
        return text.left(end).toLongLong();
    }

} // namespace pmdefinition
} // namespace

PMDefinition::PMDefinition()
{
    _refs.reserve(1024);
    _defaults.reserve(32);
}

PMDefinition::~PMDefinition()
{
    // The storages are shared and may outlive the table, so their pointer back to it has to be
    // cleared here. One that has since been given another owner is left alone.
    for (const auto &storage : std::as_const(_defaults)) {
        if (storage->owner() == this)
            storage->clearOwner();
    }
}

PMDefinition &PMDefinition::shared()
{
    auto &table = pmdefinition::sharedTable();
    if (table)
        return *table;
    logger();
    // Installed before loading: reading the defaults files looks keys up in it.
    exchangeShared(std::make_unique<PMDefinition>());
    platform::Error error;
    // Failure ends the process, so callers of shared() get a loaded table or do not return. Code
    // that runs during the load and calls shared() gets the table while it is still being filled.
    if (!table->loadFromBundle(platform::Bundle::main(), &error)) {
        qCritical().noquote() << QStringLiteral("cannot read property definitions\n%1")
                                     .arg(error.localizedDescription);
        qCritical("APP INIT FAILED");
        std::exit(-1);
    }
    return *table;
}

std::unique_ptr<PMDefinition> PMDefinition::exchangeShared(std::unique_ptr<PMDefinition> table)
{
    // The caller receives the displaced table and owns it. Destroying it also destroys its
    // references, so raw PMReference pointers taken from it must not be used afterwards.
    std::swap(pmdefinition::sharedTable(), table);
    return table;
}

QNLogger &PMDefinition::logger()
{
    static QNLogger *const propsLogger = QNLogger::logger(QStringLiteral("props"));
    return *propsLogger;
}

void PMDefinition::log(const QString &message)
{
    logger().info(message);
}

const QStringList &PMDefinition::stylePartNames()
{
    // Each name is both the resource to load and the key under which globalDefaultsForName() finds
    // the storage, so the two uses must stay spelled alike.
    static const QStringList names {
        QStringLiteral("common.styles"),
        QStringLiteral("shared.styles"),
        QStringLiteral("mindmap.styles"),
        QStringLiteral("topdown.styles"),
        QStringLiteral("right.styles"),
        QStringLiteral("outline.styles"),
        QStringLiteral("timeline.styles"),
        QStringLiteral("topdown1.styles"),
        QStringLiteral("left.styles"),
        QStringLiteral("gantt.styles"),
        QStringLiteral("timeline1.styles"),
        QStringLiteral("timeline2.styles"),
        QStringLiteral("kanban.styles"),
        QStringLiteral("yearwheel.styles"),
        QStringLiteral("timelineweb.styles"),
    };
    return names;
}

bool PMDefinition::loadFromBundle(const platform::Bundle &bundle, platform::Error *outError)
{
    // A local error is used because outError may be null, and the outcome still has to be tested.
    platform::Error error;
    const QByteArray definitions = bundle.dataForResource(
        QStringLiteral("propertydefinitions.xml"), {}, pmdefinition::resourceFolder, &error);
    if (!error.isNull()) {
        if (outError)
            *outError = error;
        return false;
    }
    if (!loadDefinitions(definitions, outError))
        return false;
    // Synonyms come after the definitions because a defined name takes precedence over a synonym
    // of the same spelling. Neither this step nor the defaults can make the load fail; only the
    // definitions are required.
    loadSynonyms(bundle.dataForResource(
        QStringLiteral("zt2kp"), QStringLiteral("strings"), pmdefinition::resourceFolder));
    loadGlobalDefaults(bundle);
    return true;
}

bool PMDefinition::loadDefinitions(const QByteArray &xml, platform::Error *outError)
{
    using namespace KPCustomXMLAttributes;
    const auto document
        = platform::XMLDocument::fromData(xml, platform::XMLDocument::Tidy, outError);
    const auto root = document ? document->rootElement() : nullptr;
    if (!root) {
        // An error already reported by the parser is kept; the general one is set only when
        // parsing left none.
        if (outError && outError->isNull()) {
            platform::setError(outError, QStringLiteral("XML"), 1,
                QStringLiteral("The property definitions have no root element."));
        }
        return false;
    }
    for (const auto &p : root->elementsForName(QStringLiteral("p"))) {
        const QString name
            = stringValueForAttribute(*p, QStringLiteral("n"), QStringLiteral("undefined"));
        auto ref = std::make_unique<PMReference>(name.isNull() ? QStringLiteral("") : name);
        // The first definition of a name wins, and a later duplicate is dropped with its unique
        // pointer. Elements without a name attribute share one fallback name, so at most one of
        // them is kept.
        if (_refs.contains(ref->propertyName()))
            continue;
        const qint32 type = intValueForAttribute(*p, QStringLiteral("type"), 0);
        // A missing type reads as 0 and becomes plain, as does a number outside 1 to 9, such as
        // 12.
        ref->setPropertyType(type >= 1 && type <= 9 ? type : PMPropertyTypePlain);
        ref->setLocation(
            PMLocationFromString(stringValueForAttribute(*p, QStringLiteral("v"), {})));
        ref->setLocation_old(
            PMLocationFromString(stringValueForAttribute(*p, QStringLiteral("v_old"), {})));
        ref->setF_allowreset(boolValueForAttribute(*p, QStringLiteral("allowreset"), false));
        ref->setF_save(boolValueForAttribute(*p, QStringLiteral("save"), false));
        ref->setF_copyformat(boolValueForAttribute(*p, QStringLiteral("copyformat"), false));
        ref->setF_notifychange(true);
        add(std::move(ref));
    }
    return true;
}

void PMDefinition::loadSynonyms(const QByteArray &stringsTable)
{
    const QVariantMap synonyms = platform::StringsTable::parse(stringsTable);
    for (auto entry = synonyms.cbegin(); entry != synonyms.cend(); ++entry) {
        // The table's key is the name that is meant and its value the alternative spelling: an
        // entry a = b makes a lookup of b answer a.
        const QString alternative = entry.value().toString();
        if (entry.value().typeId() != QMetaType::QString || _refs.contains(alternative))
            continue;
        PMReference *meant = reference(entry.key());
        // Checked again because reference() may just have created this very name. With "main.x" as
        // the key and "x" as the alternative, resolving the key also creates "x", and adding a
        // synonym would displace it in the hash.
        if (_refs.contains(alternative))
            continue;
        auto synonym = std::make_unique<PMReference>(alternative);
        synonym->setIsSynonym(true);
        synonym->setForward(meant);
        add(std::move(synonym));
    }
}

void PMDefinition::loadGlobalDefaults(const platform::Bundle &bundle)
{
    for (const QString &name : stylePartNames()) {
        const QString path = bundle.pathForResource(name, {}, pmdefinition::resourceFolder);
        if (path.isEmpty()) {
            // A missing or unreadable file costs only its own defaults: the loop goes on, and
            // globalDefaultsForName() later supplies an empty storage for that name.
            logger().warning(QStringLiteral("defaults file '%1' not found").arg(name));
            continue;
        }
        platform::Error error;
        const QByteArray data
            = bundle.dataForResource(name, {}, pmdefinition::resourceFolder, &error);
        const auto document = error.isNull()
            ? platform::XMLDocument::fromData(data, platform::XMLDocument::Tidy, &error)
            : nullptr;
        const auto root = document ? document->rootElement() : nullptr;
        const auto groups = root ? root->elementsForName(QStringLiteral("stylegroup"))
                                 : QList<platform::XMLElementPtr>();
        if (groups.isEmpty() || !error.isNull()) {
            logger().error(QStringLiteral("FAILED TO LOAD defaults for style '%1'").arg(name));
            continue;
        }
        // When a file holds several style groups, only the last one is read.
        auto storage = std::make_shared<PMStorage>(*groups.last());
        storage->setInfo(QStringLiteral("Resources/%1").arg(name));
        storage->assignOwner(this);
        _defaults.insert(name, storage);
    }
}

PMReference *PMDefinition::reference(const QString &name)
{
    if (name.isNull())
        platform::failedParameterAssertion("name", __FILE__, __LINE__);
    if (PMReference *ref = _refs.value(name)) {
        if (!ref->isSynonym())
            return ref;
        if (!ref->forward())
            platform::failedParameterAssertion("ref.forward != nil", __FILE__, __LINE__);
        // One step is enough: loadSynonyms() takes the target from reference(), which does not
        // answer a synonym.
        return ref->forward();
    }
    // An unknown name is created, not refused, so a lookup here can grow the table. Use
    // anyReference() to ask without creating.
    return makeReference(name);
}

PMReference *PMDefinition::makeReference(const QString &name)
{
    PMReference *ref = add(std::make_unique<PMReference>(name));
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (pmdefinition::hasForwardingPrefix(name)) {
        // The rest of the name is resolved the same way, so prefixes chain: "parent.main.x"
        // forwards to "main.x", which forwards to "x". Each step shortens the name, which ends the
        // recursion.
        ref->setForward(reference(name.mid(dot + 1)));
        return ref;
    }
    if (ref->isLeveled() && dot >= 0) {
        // In "#12.branch.x" the dot is at index 3, so the two characters before it give level 12.
        // "#.branch.x" has nothing between and gets -1, while text without leading digits gives 0.
        ref->setNLevel(
            dot > 1 ? pmdefinition::leadingInteger(QStringView(name).mid(1, dot - 1)) : -1);
        ref->setForward(reference(name.mid(dot + 1)));
        return ref;
    }
    // A dynamic key. A leveled name without a key after its level has no
    // meaning, so it is taken as one too.
    if (ref->isLeveled())
        ref->setNLevel(-1);
    ref->setF_runtime(true);
    // Names with a leading underscore are marked to send no change notices and take no part in
    // undo. They return before the log line below.
    if (name.startsWith(QLatin1Char('_'))) {
        ref->setF_notifychange(false);
        ref->setF_undodisabled(true);
        ref->setF_warning(false);
        return ref;
    }
    ref->setF_notifychange(true);
    ref->setF_warning(true);
    ref->setLocation(PMLocationNone);
    log(QStringLiteral("DYNAMIC: %1").arg(ref->description()));
    return ref;
}

// Unlike reference(), this answers null for an unknown name and returns a synonym itself, not the
// key it stands for.
PMReference *PMDefinition::anyReference(const QString &name) const
{
    return _refs.value(name);
}

QList<PMReference *> PMDefinition::references() const
{
    QList<PMReference *> list;
    list.reserve(qsizetype(_owned.size()));
    // Taken from the owning list, so the order is that of creation, and synonyms and keys made on
    // demand are included. The pointers live as long as the table.
    for (const auto &ref : _owned)
        list.append(ref.get());
    return list;
}

std::shared_ptr<PMStorage> PMDefinition::globalDefaultsForName(const QString &name)
{
    if (auto storage = _defaults.value(name))
        return storage;
    // The empty storage is registered as well, so later calls for the name get the same object and
    // do not lose values put into it.
    auto storage = std::make_shared<PMStorage>();
    storage->setInfo(QStringLiteral("Resources/%1").arg(name));
    storage->assignOwner(this);
    _defaults.insert(name, storage);
    return storage;
}

QList<PMReference *> PMDefinition::referencesBranchShape()
{
    QList<PMReference *> keys;
    keys.reserve(12);
    for (const char *name :
        { "branch.bottomgap", "branch.leftgap", "branch.minwidth", "branch.rightgap",
            "branch.topgap", "branchshape.border.cornerheight", "branchshape.border.cornerwidth",
            "branchshape.border.type", "branchshape.border.width", "branchshape.fillmode",
            "branchshape.filltype", "branchshape.shadow.type" })
        keys.append(PMReference::referenceByName(QString::fromLatin1(name)));
    return keys;
}

PMReference *PMDefinition::add(std::unique_ptr<PMReference> ref)
{
    PMReference *raw = ref.get();
    // Inserting replaces an entry of the same name, while the older object stays owned and
    // pointers to it stay valid. Lookups would then no longer find it, which is why callers first
    // make sure the name is absent.
    _refs.insert(raw->propertyName(), raw);
    _owned.push_back(std::move(ref));
    return raw;
}
