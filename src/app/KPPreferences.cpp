/*
 * Answers and stores the application's settings through the one shared user-defaults object.
 * Nothing is cached on the way except the language list, so a getter asks the defaults again on
 * each call and turns the raw value into something usable: a folder that gets made, a language the
 * bundle has, a fallback number. The assistant key takes another path: once a protected store is
 * installed it lives there, and reading it also moves older copies out of the defaults. A start-up
 * calls setupDefaultSettings() first, which registers the defaults and then derives the language
 * override from the display language.
 */
#include "app/KPPreferences.h"

#include "app/KPApplication.h"
#include "app/KPTemplateControllerU.h"
#include "foundation/QNLogger.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <sys/stat.h>

// Defines one static member from its literal; the macro is undefined again after the list. The
// strings used as keys name values already stored on users' machines, so changing one leaves the
// old value behind, unread.
#define ZT_PREF(name, value) const QString KPPreferences::name = QStringLiteral(value);
ZT_PREF(KPUserTemplatesFolderKey, "KPUserTemplatesFolder")
ZT_PREF(KPUserStylesFolderKey, "KPUserCustomStylesFolder")
ZT_PREF(KPUserAudioNoteFolderKey, "KPUserAudioNoteFolderKey")
ZT_PREF(KPDefaultTemplateKey, "KPDefaultTemplateKey")
ZT_PREF(KPServicePackVersion, "KPServicePackVersion")
ZT_PREF(KPAppDisplayLanguageKey, "KPAppDisplayLanguage")
ZT_PREF(KPAppLanguageOverrideKey, "AppleLanguages")
ZT_PREF(KPZTUserTemplatesFolder, "Zentaly Templates")
ZT_PREF(KPZTUserStylesFolder, "Zentaly Styles")
ZT_PREF(KPUserAudioNoteFolder, "Zentaly AudioNotes")
ZT_PREF(KPQuickStartFolderKey, "KPQuickStartFolder")
ZT_PREF(KPZTQuickStartFolder, "Zentaly QuickStart")
ZT_PREF(KPVoiceCommandsFolder, "Zentaly VoiceCommands")
ZT_PREF(KPNewDocumentAction, "KPNewDocumentAction")
ZT_PREF(KPShowTemplateChooserOnStart, "KPShowTemplateChooserOnStart")
ZT_PREF(KPSimpleUIChangedNotification, "KPSimpleUIChanged")
ZT_PREF(KPHiddenFooterKey, "KPShowFooterByDefault")
ZT_PREF(KPActiveSuggestions, "KPActiveSuggestions")
ZT_PREF(KPScrollOptimization, "KPScrollOptimization")
ZT_PREF(KPUIDocumentAnimation, "KPUIDocumentAnimation")
ZT_PREF(KPUserProfileKey, "KPUserProfileKey")
ZT_PREF(KPDontShowStayConnectedDialog, "KPDontShowStayConnectedDialog")
ZT_PREF(KPCheckColumn, "check")
ZT_PREF(KPTextColumn, "text")
ZT_PREF(KPPrefId_General, "pref-general")
ZT_PREF(KPPrefId_Business, "pref-business")
ZT_PREF(KPPrefId_Suggestions, "pref-suggestions")
#undef ZT_PREF

namespace preferencesdetail {

// One of two places in the user defaults where the key may still be found, here as plain text.
// openAIKey() empties both once a store holds the key.
const QString plainKeySetting = QStringLiteral("OpenAIKey");
// Holds Base64 of the key's UTF-8 bytes.
const QString encodedKeySetting = QStringLiteral("EOpenAIKey");
// The name of the key inside the protected store. Moving, reading, setting and removing must all
// use this one name, or a moved key would not be found again.
const QString protectedKeyName = QStringLiteral("Zentaly assistant key");
const QString siteIdentifierSetting = QStringLiteral("OpenVleID");
const QString textNoteFontKey = QStringLiteral("KPTextNoteEditorFontAttributes");

// Answers a reference to the pointer, so that setProtectedStore() can assign through it. The
// pointer is null until then, and each user has to test it.
KPProtectedStore *&protectedStore()
{
    static KPProtectedStore *store = nullptr;
    return store;
}

platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standard();
}

// A folder under the user's Documents folder; null when there is none.
QString documentsFolder(const QString &name)
{
    // The location is empty when the system names no Documents folder. The null path then runs
    // through madeFolder() unchanged, and the caller gets it as its answer.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString() : QDir(documents).filePath(name);
}

// Passes an empty path through untouched and otherwise makes the folder with its missing parents.
// The result of mkpath() is not looked at: with a plain file at the path nothing is made, and the
// path is answered all the same.
QString madeFolder(const QString &path)
{
    if (!path.isEmpty() && !QFileInfo(path).isDir())
        QDir().mkpath(path);
    return path;
}

// A missing and an empty setting both come back as a null path. A leading tilde is expanded here,
// so callers can hand the result to QFileInfo directly.
QString storedFolder(const QString &key)
{
    const QString stored = defaults().string(key);
    return stored.isEmpty() ? QString() : SB_stringByExpandingTildeInPath(stored);
}

// Only a null path removes the setting. An empty but non-null one is stored as an empty string,
// which storedFolder() then reads as if nothing were set.
void setPath(const QString &key, const QString &path)
{
    if (path.isNull())
        defaults().removeObject(key);
    else
        defaults().setString(key, path);
}

void setPathFromURL(const QString &key, const QUrl &url)
{
    // For a URL that is no local file toLocalFile() gives a null string, so such a URL removes the
    // setting.
    setPath(key, url.toLocalFile());
    defaults().synchronize();
}

// A missing resource, or one whose root is not a dictionary, gives an empty map; the callers then
// change nothing.
QVariantMap interfaceDefaults()
{
    const QByteArray data = platform::Bundle::main().dataForResource(QStringLiteral("InterfaceDefaults"), QStringLiteral("plist"));
    if (data.isEmpty())
        return {};
    return platform::PropertyList::read(data).toMap();
}

// Owned by the administrator and writable by nobody else.
bool isAdministrators(const QString &path)
{
    // lstat() does not follow a symbolic link, so a link is judged by its own owner and mode and
    // not by those of its target. A path that cannot be examined counts as not the
    // administrator's.
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // User id 0 is root. A root-owned file with mode 0644 passes; with 0664 the group write bit is
    // set and it fails.
    return status.st_uid == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace preferencesdetail

using namespace preferencesdetail;

KPPreferences &KPPreferences::sharedController()
{
    static KPPreferences controller;
    return controller;
}

void KPPreferences::setupDefaultSettings()
{
    // The standard defaults register the "UserDefaults" resource when made.
    defaults();
    applyStoredAppLanguage();
}

void KPPreferences::setupDefaultInterface()
{
    const QVariantMap values = interfaceDefaults();
    // Keys the resource does not name keep the user's values.
    for (auto it = values.begin(); it != values.end(); ++it)
        defaults().setObject(it.key(), it.value());
}

void KPPreferences::updateSettings()
{
    // Looks at what is stored, so a font the user already has is left alone and the call can be
    // repeated at each start.
    if (defaults().persistentDomain().contains(textNoteFontKey))
        return;
    const QVariantMap values = interfaceDefaults();
    if (values.contains(textNoteFontKey))
        defaults().setObject(textNoteFontKey, values.value(textNoteFontKey));
}

void KPPreferences::cleanup()
{
    // The keys are copied into a list first, because the loop removes entries from the very domain
    // they come from.
    const QStringList keys = defaults().persistentDomain().keys();
    for (const QString &key : keys)
        defaults().removeObject(key);
    defaults().synchronize();
}

QString KPPreferences::userTemplatesFolder()
{
    const QString stored = storedFolder(KPUserTemplatesFolderKey);
    return madeFolder(stored.isEmpty() ? documentsFolder(KPZTUserTemplatesFolder) : stored);
}

QString KPPreferences::userStylesFolder()
{
    const QString stored = storedFolder(KPUserStylesFolderKey);
    // A stored folder that is gone, say on a drive that is not mounted, is not made again. The
    // setting itself stays, so the folder is used once more as soon as it is back.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return madeFolder(documentsFolder(KPZTUserStylesFolder));
}

// Gives the default folder without looking at the stored choice; audioNotesFolderPath() honours
// that choice and falls back to this one.
QString KPPreferences::userAudioNotesFolder()
{
    return madeFolder(documentsFolder(KPUserAudioNoteFolder));
}

void KPPreferences::setUserTemplatesFolder(const QString &path)
{
    setPath(KPUserTemplatesFolderKey, path);
}

void KPPreferences::setUserStylesFolder(const QString &path)
{
    setPath(KPUserStylesFolderKey, path);
}

void KPPreferences::setUserAudioNotesFolder(const QString &path)
{
    setPath(KPUserAudioNoteFolderKey, path);
}

void KPPreferences::setUserTemplatesFolderURL(const QUrl &url)
{
    setPathFromURL(KPUserTemplatesFolderKey, url);
}

void KPPreferences::setUserStylesFolderURL(const QUrl &url)
{
    setPathFromURL(KPUserStylesFolderKey, url);
}

void KPPreferences::setUserAudioNotesFolderURL(const QUrl &url)
{
    setPathFromURL(KPUserAudioNoteFolderKey, url);
}

void KPPreferences::setDefaultUserTemplate(const QString &path)
{
    setPath(KPDefaultTemplateKey, path);
}

void KPPreferences::setDefaultUserTemplateURL(const QUrl &url)
{
    setPathFromURL(KPDefaultTemplateKey, url);
}

QString KPPreferences::defaultUserTemplate()
{
    return KPTemplateControllerU::defaultTemplatePath();
}

QString KPPreferences::defaultUserTemplateName() const
{
    return KPTemplateControllerU::defaultTemplateName();
}

int KPPreferences::applicationLayoutMode()
{
    return int(defaults().integer(QStringLiteral("KPApplicationLayoutMode")));
}

bool KPPreferences::checkForUpdateOnStart()
{
    return defaults().integer(QStringLiteral("KPCheckForUpdateOnStart")) != 0;
}

int KPPreferences::preferencesBuildNumber()
{
    return int(defaults().integer(QStringLiteral("KPBuildNumber")));
}

void KPPreferences::setPreferencesBuildNumber(int build)
{
    defaults().setInteger(QStringLiteral("KPBuildNumber"), build);
}

int KPPreferences::servicePack()
{
    if (KPApplication::isDevMode())
        return 5;
    // Asked as an object and not as an integer, so that a stored 0 can be told from nothing
    // stored: the first answers 0, the second 3.
    const QVariant stored = defaults().object(KPServicePackVersion);
    return stored.isValid() ? stored.toInt() : 3;
}

QVariant KPPreferences::typeOfAudioFormat()
{
    return defaults().object(QStringLiteral("KPAudioNoteType"));
}

void KPPreferences::setTypeOfAudioFormat(const QVariant &format)
{
    defaults().setObject(QStringLiteral("KPAudioNoteType"), format);
}

bool KPPreferences::useLocalAI()
{
    return defaults().boolValue(QStringLiteral("ai_local"));
}

bool KPPreferences::isAIDisabled()
{
    return defaults().boolValue(QStringLiteral("ai_disabled"));
}

bool KPPreferences::isWebviewsUpdateDisabled()
{
    return defaults().boolValue(QStringLiteral("resource_updates_disabled"));
}

bool KPPreferences::isTaskSyncDisabled()
{
    return defaults().boolValue(QStringLiteral("task_sync_disabled"));
}

bool KPPreferences::isSuggestionsDisabled()
{
    return defaults().boolValue(QStringLiteral("suggestions_disabled"));
}

bool KPPreferences::AIDataUploadDisabled()
{
    return defaults().boolValue(QStringLiteral("ai_data_upload_disabled"));
}

void KPPreferences::setAIDataUploadDisabled(bool disabled)
{
    defaults().setBool(QStringLiteral("ai_data_upload_disabled"), disabled);
}

bool KPPreferences::ownAIKeyUsed()
{
    return defaults().boolValue(QStringLiteral("ai_own_key"));
}

void KPPreferences::setOwnAIKeyUsed(bool used)
{
    defaults().setBool(QStringLiteral("ai_own_key"), used);
}

QString KPPreferences::suggestionAIUrl()
{
    return defaults().string(QStringLiteral("AiSuggestionUrl"));
}

QString KPPreferences::openAIAPIEndPoint()
{
    return defaults().string(QStringLiteral("AIOpenAIEndPoint"));
}

void KPPreferences::setOpenAIAPIEndPoint(const QString &address)
{
    defaults().setString(QStringLiteral("AIOpenAIEndPoint"), address);
}

// Answers the key and, when there is a store, first moves older copies into it. A read can
// therefore change both the defaults and the store.
QString KPPreferences::openAIKey()
{
    const QString plain = defaults().string(plainKeySetting);
    const QString encoded = defaults().string(encodedKeySetting);
    QString decoded;
    if (!encoded.isEmpty()) {
        // With this option malformed Base64 gives no result at all instead of a partly decoded
        // key, and decoded stays empty.
        const auto bytes = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (bytes)
            decoded = QString::fromUtf8(*bytes);
    }
    KPProtectedStore *store = protectedStore();
    // Without a store nothing is moved. The plain form wins over the encoded one when both are
    // there.
    if (!store)
        return !plain.isEmpty() ? plain : decoded.isEmpty() ? QString() : decoded;

    // Each old form leaves the user defaults only once the store holds it.
    if (!plain.isEmpty() && store->setSecret(protectedKeyName, plain))
        defaults().removeObject(plainKeySetting);
    if (!encoded.isEmpty()) {
        // A value that does not decode holds nothing to move and is dropped. One that does decode
        // stays in the defaults if the store refuses it, so the next read tries again.
        if (decoded.isEmpty() || store->setSecret(protectedKeyName, decoded))
            defaults().removeObject(encodedKeySetting);
    }
    const QString key = store->secret(protectedKeyName);
    return key.isEmpty() ? QString() : key;
}

bool KPPreferences::setOpenAIKey(const QString &key)
{
    KPProtectedStore *store = protectedStore();
    if (!store) {
        KPApplication::logger()->warning(QStringLiteral("No protected store: the assistant key was not stored"));
        return false;
    }
    // An empty key means removal, so an empty secret is never handed to the store.
    const bool stored = key.isEmpty() ? store->removeSecret(protectedKeyName) : store->setSecret(protectedKeyName, key);
    // The old copies must go as soon as the store has accepted the change. If one stayed, the next
    // openAIKey() would move it into the store over the new key, or bring back a key just removed.
    // After a refusal they are kept.
    if (stored) {
        defaults().removeObject(plainKeySetting);
        defaults().removeObject(encodedKeySetting);
    }
    return stored;
}

void KPPreferences::setProtectedStore(KPProtectedStore *store)
{
    // Installing a store moves nothing by itself; an older key moves at the next openAIKey().
    protectedStore() = store;
}

QString KPPreferences::siteIdentifierPath()
{
    return QStringLiteral("/etc/xdg/Zentaly/site-id");
}

QString KPPreferences::siteIdentifierFromFile(const QString &path)
{
    const QFileInfo info(path);
    // isFile() follows symbolic links, so a link has to be turned away separately. The folder is
    // examined too, because whoever may write there could put another file in this one's place.
    if (!info.isFile() || info.isSymLink() || !isAdministrators(path) || !isAdministrators(info.absolutePath()))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 4096 bytes, so a huge file costs no more than a small one.
    const QString text = QString::fromUtf8(file.read(4096));
    // Cuts at the first carriage return or line feed: "lab-7\r\nnote" gives "lab-7". If the file
    // begins with an empty line the result is empty and fails the match below.
    const QString line = text.section(QRegularExpression(QStringLiteral("[\\r\\n]")), 0, 0).trimmed();
    // Accepts 1 to 64 letters, digits, dots, underscores and hyphens. "lab-7" passes, "lab 7" does
    // not and gives a null answer.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return identifier.match(line).hasMatch() ? line : QString();
}

QString KPPreferences::localVLE()
{
    static bool readThisRun = false;
    if (!readThisRun) {
        // Set before the file is read, so a missing or refused file is not tried again until the
        // next run.
        readThisRun = true;
        const QString identifier = siteIdentifierFromFile(siteIdentifierPath());
        // An empty answer leaves the stored identifier in place, so taking the site file away does
        // not clear it. An equal one is not written again.
        if (!identifier.isEmpty() && identifier != defaults().string(siteIdentifierSetting))
            defaults().setString(siteIdentifierSetting, identifier);
    }
    return defaults().string(siteIdentifierSetting);
}

QStringList KPPreferences::supportedAppLanguages()
{
    // The lambda runs once, on the first call; folders added to the bundle later are not seen in
    // this run.
    static const QStringList languages = [] {
        QStringList codes;
        const QDir resources(platform::Bundle::main().resourcePath());
        const auto folders = resources.entryList({ QStringLiteral("*.lproj") }, QDir::Dirs);
        for (const QString &folder : folders) {
            // ".lproj" is six characters long: "pt-BR.lproj" gives "pt-BR".
            const QString code = folder.chopped(6);
            // These two folders stand for no single language a user could choose.
            if (code != QStringLiteral("Base") && code != QStringLiteral("mul"))
                codes.append(code);
        }
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // The order matters beyond display: currentAppLanguage() falls back to the first entry.
        std::sort(codes.begin(), codes.end(), collator);
        return codes;
    }();
    return languages;
}

bool KPPreferences::usesSystemDefaultAppLanguage()
{
    return defaults().string(KPAppDisplayLanguageKey).isEmpty();
}

// Tries the stored choice, then the system's languages in their order of preference, then the
// first supported one. A stored code the bundle no longer has is passed over, not removed.
QString KPPreferences::currentAppLanguage()
{
    const QStringList supported = supportedAppLanguages();
    const QString stored = defaults().string(KPAppDisplayLanguageKey);
    if (!stored.isEmpty() && supported.contains(stored))
        return stored;
    // The bundle's localization the user's languages prefer.
    const QStringList preferred = QLocale::system().uiLanguages();
    for (const QString &language : preferred) {
        // Both forms of one language are tried before the next language: "de-AT" looks for "de-AT"
        // and then for "de".
        for (const QString &code : { language, language.section(QLatin1Char('-'), 0, 0) }) {
            if (supported.contains(code))
                return code;
        }
    }
    return supported.isEmpty() ? QStringLiteral("en") : supported.first();
}

void KPPreferences::setAppLanguage(const QString &code)
{
    if (code.isEmpty())
        defaults().removeObject(KPAppDisplayLanguageKey);
    else
        defaults().setString(KPAppDisplayLanguageKey, code);
    applyStoredAppLanguage();
}

void KPPreferences::applyStoredAppLanguage()
{
    // The override takes a list, so "de" is stored as a list of that one code. Without a choice
    // the override is removed and not left empty.
    const QString code = defaults().string(KPAppDisplayLanguageKey);
    if (code.isEmpty())
        defaults().removeObject(KPAppLanguageOverrideKey);
    else
        defaults().setObject(KPAppLanguageOverrideKey, QStringList { code });
    defaults().synchronize();
}

QString KPPreferences::displayNameForAppLanguage(const QString &code)
{
    if (code.isEmpty())
        return platform::Bundle::main().localizedString(QStringLiteral("System Default"));
    // QLocale falls back to the C locale for a code it does not know. The name of that locale says
    // nothing about the language, so the code itself is shown then.
    const QLocale locale(code);
    QString name = locale.nativeLanguageName();
    if (name.isEmpty())
        name = QLocale().languageToString(locale.language());
    return name.isEmpty() || locale.language() == QLocale::C ? code : name;
}

QString KPPreferences::audioNotesFolderPath() const
{
    const QString stored = storedFolder(KPUserAudioNoteFolderKey);
    return !stored.isEmpty() && QFileInfo(stored).isDir() ? stored : userAudioNotesFolder();
}

bool KPPreferences::simpleUI() const
{
    return defaults().boolValue(QStringLiteral("simple_ui"));
}

void KPPreferences::setSimpleUI(bool simple)
{
    defaults().setBool(QStringLiteral("simple_ui"), simple);
    // Posted after the value is stored, so an observer that asks simpleUI() gets the new one.
    platform::NotificationCenter::defaultCenter().post(KPSimpleUIChangedNotification);
}
