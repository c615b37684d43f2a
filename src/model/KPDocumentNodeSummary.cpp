// The document's summary values, its display name and the option lists it
// keeps for its users.
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPDocumentPackageSupport.h"

#include "dates/QNDateTime.h"
#include "platform/Assertion.h"
#include "platform/SpellChecker.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <pwd.h>
#include <unistd.h>

namespace {
namespace summary {

    // The account's full name, else its login name.
    QString fullUserName()
    {
        // The entry lives in storage the C library may reuse, so its fields are copied into
        // strings before returning.
        if (const passwd *entry = getpwuid(getuid())) {
            // Only the text up to the first comma is the name: "Full Name,Room 12,555" gives "Full
            // Name".
            const QString gecos = entry->pw_gecos
                ? QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0)
                : QString();
            if (!gecos.isEmpty())
                return gecos;
            if (entry->pw_name && *entry->pw_name)
                return QString::fromLocal8Bit(entry->pw_name);
        }
        return qEnvironmentVariable("USER");
    }

    // Serves std::optional and std::shared_ptr alike, as both test as a bool and dereference to
    // the date. An empty one becomes an invalid QVariant, the same value cleanDocumentSettings()
    // writes.
    template <class Date> QVariant dateVariant(const Date &date)
    {
        return date ? QVariant::fromValue(*date) : QVariant();
    }

} // namespace summary
} // namespace

// Falls back from the set title to the file name without its last suffix, then to the first root
// branch's title, then to an empty string. A file "plan.v2.map" shows as "plan.v2".
QString KPDocumentNode::documentName()
{
    const QString title = documentTitle();
    if (!title.isEmpty())
        return title;
    if (!workingPath().isEmpty())
        return QFileInfo(workingPath()).completeBaseName();
    if (_branches.isEmpty())
        return QStringLiteral("");
    QString first = _branches.first()->title();
    // The carriage return and line feed pair is matched before the single characters, so a break
    // made of both becomes one space, not two.
    first.replace(QRegularExpression(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]")),
        QStringLiteral(" "));
    // Callers get an empty but non-null string even if the branch title is null.
    return first.isNull() ? QStringLiteral("") : first;
}

QString KPDocumentNode::documentTitle()
{
    return stringPropertyOr("document.title", QString());
}

void KPDocumentNode::setDocumentTitle(const QString &title)
{
    setValueForPropertyName(title, QStringLiteral("document.title"));
}

// With no author set, the account's name is reported but not stored. It is looked up on each call,
// since the default is evaluated before the property is read.
QString KPDocumentNode::userName()
{
    return stringPropertyOr("document.author", summary::fullUserName());
}

void KPDocumentNode::setUserName(const QString &name)
{
    setValueForPropertyName(name, QStringLiteral("document.author"));
}

QString KPDocumentNode::lastAuthor()
{
    return stringPropertyOr("document.lastauthor", summary::fullUserName());
}

void KPDocumentNode::setLastAuthor(const QString &name)
{
    setValueForPropertyName(name, QStringLiteral("document.lastauthor"));
}

// This and the five other text fields below default to an empty, non-null string.
QString KPDocumentNode::documentSubject()
{
    return stringPropertyOr("document.subject", QStringLiteral(""));
}

void KPDocumentNode::setDocumentSubject(const QString &text)
{
    setValueForPropertyName(text, QStringLiteral("document.subject"));
}

QString KPDocumentNode::documentCompany()
{
    return stringPropertyOr("document.company", QStringLiteral(""));
}

void KPDocumentNode::setDocumentCompany(const QString &text)
{
    setValueForPropertyName(text, QStringLiteral("document.company"));
}

QString KPDocumentNode::documentManager()
{
    return stringPropertyOr("document.manager", QStringLiteral(""));
}

void KPDocumentNode::setDocumentManager(const QString &text)
{
    setValueForPropertyName(text, QStringLiteral("document.manager"));
}

QString KPDocumentNode::documentCategory()
{
    return stringPropertyOr("document.category", QStringLiteral(""));
}

void KPDocumentNode::setDocumentCategory(const QString &text)
{
    setValueForPropertyName(text, QStringLiteral("document.category"));
}

QString KPDocumentNode::documentKeywords()
{
    return stringPropertyOr("document.keywords", QStringLiteral(""));
}

void KPDocumentNode::setDocumentKeywords(const QString &text)
{
    setValueForPropertyName(text, QStringLiteral("document.keywords"));
}

QString KPDocumentNode::documentComments()
{
    return stringPropertyOr("document.comments", QStringLiteral(""));
}

void KPDocumentNode::setDocumentComments(const QString &text)
{
    setValueForPropertyName(text, QStringLiteral("document.comments"));
}

// The default is revision 1, while cleanDocumentSettings() stores 0.
qint64 KPDocumentNode::documentRevision()
{
    return integerPropertyOr("document.revision", 1);
}

// Undo is paused so that this bookkeeping does not become a step the user can undo. The pause is a
// counter, so pauses nest, and each disableUndo() needs its enableUndo().
void KPDocumentNode::setDocumentRevision(qint64 revision)
{
    disableUndo();
    setValueForPropertyName(revision, QStringLiteral("document.revision"));
    enableUndo();
}

std::optional<QNDateTime> KPDocumentNode::documentLastAccessed()
{
    return datePropertyOr("document.lastaccessed", std::nullopt);
}

void KPDocumentNode::setDocumentLastAccessed(const std::optional<QNDateTime> &date)
{
    disableUndo();
    setValueForPropertyName(summary::dateVariant(date), QStringLiteral("document.lastaccessed"));
    enableUndo();
}

std::shared_ptr<QNDateTime> KPDocumentNode::createDate()
{
    return dateTimePropertyOr("document.createddate", nullptr);
}

// Unlike setSaveDate(), this leaves undo as the caller has it.
void KPDocumentNode::setCreateDate(const std::shared_ptr<QNDateTime> &date)
{
    setValueForPropertyName(summary::dateVariant(date), QStringLiteral("document.createddate"));
}

std::shared_ptr<QNDateTime> KPDocumentNode::saveDate()
{
    return dateTimePropertyOr("document.lastsaved", nullptr);
}

void KPDocumentNode::setSaveDate(const std::shared_ptr<QNDateTime> &date)
{
    disableUndo();
    setValueForPropertyName(summary::dateVariant(date), QStringLiteral("document.lastsaved"));
    enableUndo();
}

std::shared_ptr<QNDateTime> KPDocumentNode::printDate()
{
    return dateTimePropertyOr("document.lastprinted", nullptr);
}

void KPDocumentNode::setPrintDate(const std::shared_ptr<QNDateTime> &date)
{
    setValueForPropertyName(summary::dateVariant(date), QStringLiteral("document.lastprinted"));
}

// Writes invalid values to the author, text and date properties; the title is not in the list and
// stays. These writes run with undo as the caller left it, whereas the revision's setter pauses
// it.
void KPDocumentNode::cleanDocumentSettings()
{
    for (const char *key : { "document.author", "document.lastauthor", "document.subject",
             "document.company", "document.manager", "document.category", "document.keywords",
             "document.comments", "document.createddate", "document.lastsaved",
             "document.lastaccessed", "document.lastprinted" })
        setValueForPropertyName(QVariant(), QString::fromUtf8(key));
    setDocumentRevision(0);
}

// Returns a reference to the held map, so edits through it are seen by later callers for the same
// name.
QVariantMap &KPDocumentNode::optionsForName(const QString &name)
{
    if (const auto held = _plists.find(name); held != _plists.end())
        return *held;
    const KPDocumentPackageSupport *package = KPDocumentPackageSupport::installed();
    // An empty map is held as well when no package support is installed, so one installed later is
    // not asked for this name.
    return *_plists.insert(name, package ? package->options(*this, name) : QVariantMap());
}

// The document shares ownership of the container and callers get a plain pointer, null when there
// is none. Unlike the options above, a missing result is not remembered, so the next call asks
// again.
KPNode *KPDocumentNode::ztSettingsForName(const QString &name)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    if (const auto held = _ztsettings.value(name))
        return held.get();
    const KPDocumentPackageSupport *package = KPDocumentPackageSupport::installed();
    const auto settings = package ? package->settingsContainer(*this, name) : nullptr;
    if (settings)
        _ztsettings.insert(name, settings);
    return settings.get();
}

QStringList KPDocumentNode::ignoredWords()
{
    if (!_ignoredWords.isEmpty())
        return _ignoredWords;
    // An empty list counts as not yet loaded, so the user defaults are read on each call until
    // there are words. The spell checker hears of them at that load, under this document's tag.
    _ignoredWords = platform::UserDefaults::standard().stringArray(QStringLiteral("ignoredwords"));
    if (!_ignoredWords.isEmpty())
        platform::SpellChecker::shared().setIgnoredWords(_ignoredWords, spellDocumentTag());
    return _ignoredWords;
}

void KPDocumentNode::saveIgnoredWords()
{
    if (!_ignoredWords.isEmpty())
        platform::UserDefaults::standard().setObject(QStringLiteral("ignoredwords"), _ignoredWords);
}
