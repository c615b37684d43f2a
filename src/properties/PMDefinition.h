#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class PMReference;
class PMStorage;
class QNLogger;

namespace platform {
class Bundle;
struct Error;
} // namespace platform

// The process-wide table of property keys.
//
// It reads the bundle folder "ZTXML": the definitions file
// "propertydefinitions.xml" (every known key with its location, property type
// and flags), the synonyms table "zt2kp.strings" (old names of keys) and one
// defaults file per document style part ("common.styles", ...), the built-in
// values behind every document's style parts. It hands out the one reference
// of each name, making dynamic references for names it does not know.
//
//     PMReference *ref = PMDefinition::shared().reference(QStringLiteral("branch.x"));
//
// Main thread only. The shared table is made on first use and lives for the
// rest of the run; references are never removed, so pointers to them stay valid.
class PMDefinition : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PMDefinition)

public:
    // An empty table; fill it with the load functions.
    PMDefinition();
    ~PMDefinition() override;

    // The shared table, loaded from the main bundle on first call. The program
    // cannot run without its definitions: when they cannot be read it stops
    // with exit status -1.
    static PMDefinition &shared();
    // Installs another table as the shared one and hands back the table it
    // replaces (tests, tools). Install a table before loading it: reading its
    // defaults files looks keys up in the shared table.
    static std::unique_ptr<PMDefinition> exchangeShared(std::unique_ptr<PMDefinition> table);

    // The property model's logger, "props".
    static QNLogger &logger();
    // Writes the message to the property model's logger at the information level.
    static void log(const QString &message);

    // The names of the document style parts, in loading order.
    static const QStringList &stylePartNames();

    // Loads the definitions, then the synonyms, then the global defaults.
    bool loadFromBundle(const platform::Bundle &bundle, platform::Error *outError = nullptr);
    bool loadDefinitions(const QByteArray &xml, platform::Error *outError = nullptr);
    void loadSynonyms(const QByteArray &stringsTable);
    void loadGlobalDefaults(const platform::Bundle &bundle);

    // The reference of the name: a synonym gives the key it stands for, an
    // unknown name a new reference (forwarding for a prefixed name, dynamic
    // otherwise). Never null.
    PMReference *reference(const QString &name);
    // The reference of exactly that name when the table has one; makes nothing.
    PMReference *anyReference(const QString &name) const;
    QList<PMReference *> references() const;

    // The global defaults of a style part; an empty storage when none was loaded.
    std::shared_ptr<PMStorage> globalDefaultsForName(const QString &name);

    // The twelve keys of a branch's shape, in a fixed order.
    static QList<PMReference *> referencesBranchShape();

private:
    PMReference *add(std::unique_ptr<PMReference> ref);
    PMReference *makeReference(const QString &name);

    QHash<QString, PMReference *> _refs;
    std::vector<std::unique_ptr<PMReference>> _owned;
    QHash<QString, std::shared_ptr<PMStorage>> _defaults;
};
