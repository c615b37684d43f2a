#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

// Where the user's own assistant key is kept: a store that encrypts at rest
// and that only this program reads. None is installed unless the platform
// offers one; the key is then neither stored nor moved anywhere.
class KPProtectedStore
{
public:
    virtual ~KPProtectedStore() = default;
    virtual QString secret(const QString &name) const = 0;
    virtual bool setSecret(const QString &name, const QString &secret) = 0;
    virtual bool removeSecret(const QString &name) = 0;
};

// The settings the application shell owns, all in the standard user
// defaults: user folders, display language, assistant switches, service
// pack, default template, simplified interface. The class side is the one
// place that reads and writes them; other layers read their own settings
// from the user defaults directly.
//
//     QString styles = KPPreferences::userStylesFolder(); // made when missing
//     if (KPPreferences::sharedController().simpleUI())
//         ...
//
// The preferences window will be the shared controller; until then it is a
// plain object with the instance accessors. Main thread only.
class KPPreferences : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPPreferences)

public:
    // Keys.
    static const QString KPUserTemplatesFolderKey; // "KPUserTemplatesFolder"
    static const QString KPUserStylesFolderKey; // "KPUserCustomStylesFolder"
    static const QString KPUserAudioNoteFolderKey; // "KPUserAudioNoteFolderKey"
    static const QString KPDefaultTemplateKey; // "KPDefaultTemplateKey"
    static const QString KPServicePackVersion; // "KPServicePackVersion"
    static const QString KPAppDisplayLanguageKey; // "KPAppDisplayLanguage"
    static const QString KPAppLanguageOverrideKey; // "AppleLanguages"
    // Names and keys other layers share.
    static const QString KPZTUserTemplatesFolder; // "Zentaly Templates"
    static const QString KPZTUserStylesFolder; // "Zentaly Styles"
    static const QString KPUserAudioNoteFolder; // "Zentaly AudioNotes"
    static const QString KPQuickStartFolderKey; // "KPQuickStartFolder"
    static const QString KPZTQuickStartFolder; // "Zentaly QuickStart"
    static const QString KPVoiceCommandsFolder; // "Zentaly VoiceCommands"
    static const QString KPNewDocumentAction; // "KPNewDocumentAction"
    static const QString KPShowTemplateChooserOnStart; // "KPShowTemplateChooserOnStart"
    static const QString KPSimpleUIChangedNotification; // "KPSimpleUIChanged"
    static const QString KPHiddenFooterKey; // "KPShowFooterByDefault"
    static const QString KPActiveSuggestions; // "KPActiveSuggestions"
    static const QString KPScrollOptimization; // "KPScrollOptimization"
    static const QString KPUIDocumentAnimation; // "KPUIDocumentAnimation"
    static const QString KPUserProfileKey; // "KPUserProfileKey"
    static const QString KPDontShowStayConnectedDialog; // "KPDontShowStayConnectedDialog"
    static const QString KPCheckColumn; // "check"
    static const QString KPTextColumn; // "text"
    static const QString KPPrefId_General; // "pref-general"
    static const QString KPPrefId_Business; // "pref-business"
    static const QString KPPrefId_Suggestions; // "pref-suggestions"

    // Where panes live: fixed answers, not settings.
    static bool showFloatingNoteEditor() { return false; }
    static bool showDocumentNoteEditor() { return false; }
    static bool showInspectorNoteEditor() { return false; }
    static bool showFloatingObjectList() { return false; }
    static bool showDocumentObjectList() { return false; }
    static bool showInspectorObjectList() { return true; }
    static bool showFloatingInspector() { return true; }
    static bool showDocumentInspector() { return false; }

    static KPPreferences &sharedController();

    // Start-up and resets.
    // Registers the "UserDefaults" resource, then applies the stored language.
    static void setupDefaultSettings();
    // Stores every value of the "InterfaceDefaults" resource over the user's.
    static void setupDefaultInterface();
    // Fills the text-note font from "InterfaceDefaults" when none is stored.
    static void updateSettings();
    // Removes every stored setting.
    static void cleanup();

    // Folders: made when missing (failures are ignored, the path is
    // answered all the same). A stored templates folder that is gone is made
    // again; a stored styles folder that is gone gives the default one.
    static QString userTemplatesFolder();
    static QString userStylesFolder();
    static QString userAudioNotesFolder();
    // A null path removes the setting.
    static void setUserTemplatesFolder(const QString &path);
    static void setUserStylesFolder(const QString &path);
    static void setUserAudioNotesFolder(const QString &path);
    static void setAudioNotesFolder(const QString &path) { setUserAudioNotesFolder(path); }
    static void setUserTemplatesFolderURL(const QUrl &url);
    static void setUserStylesFolderURL(const QUrl &url);
    static void setUserAudioNotesFolderURL(const QUrl &url);
    static void setAudioNotesFolderURL(const QUrl &url) { setUserAudioNotesFolderURL(url); }

    static void setDefaultUserTemplate(const QString &path);
    static void setDefaultUserTemplateURL(const QUrl &url);
    // The template new documents start from, as the start screen finds it:
    // the stored one while the library lists it, else the first base template.
    static QString defaultUserTemplate();
    static int applicationLayoutMode();
    static bool checkForUpdateOnStart();
    static int preferencesBuildNumber();
    static void setPreferencesBuildNumber(int build);
    // 3 when none is stored; 5 in developer mode whatever is stored.
    static int servicePack();
    static QVariant typeOfAudioFormat();
    static void setTypeOfAudioFormat(const QVariant &format);

    // Assistant and online services.
    static bool useLocalAI();
    static bool isAIDisabled();
    static bool isWebviewsUpdateDisabled();
    static bool isTaskSyncDisabled();
    static bool isSuggestionsDisabled();
    static bool AIDataUploadDisabled();
    static bool isAIDataUploadDisabled() { return AIDataUploadDisabled(); }
    static void setAIDataUploadDisabled(bool disabled);
    static bool ownAIKeyUsed();
    static void setOwnAIKeyUsed(bool used);
    static QString suggestionAIUrl();
    static QString openAIAPIEndPoint();
    static void setOpenAIAPIEndPoint(const QString &address);
    // The user's own key, from the protected store. Keys stored in the user
    // defaults by earlier versions move there on the first read; without a
    // store they stay where they are and are answered from there.
    static QString openAIKey();
    // A null or empty key removes it; false when there is no store or it
    // refused. The key is never written to the user defaults.
    static bool setOpenAIKey(const QString &key);
    // Not owned; null removes it.
    static void setProtectedStore(KPProtectedStore *store);

    // The site identifier an administrator set for the online login page:
    // once a run the first line of the site file is stored as "OpenVleID"
    // when it differs; answers the stored value.
    static QString localVLE();
    // Where the site file is looked for, and its first line when the file is
    // fit to be trusted: owned by the administrator, writable by nobody else,
    // in a folder only the administrator can write, a short identifier.
    static QString siteIdentifierPath();
    static QString siteIdentifierFromFile(const QString &path);

    // Display language.
    static QStringList supportedAppLanguages();
    static bool usesSystemDefaultAppLanguage();
    static QString currentAppLanguage();
    // A null or empty code returns to the system's language.
    static void setAppLanguage(const QString &code);
    static void applyStoredAppLanguage();
    static QString displayNameForAppLanguage(const QString &code);

    // Instance accessors of the preferences window.
    QString userTemplatesFolderPath() const { return userTemplatesFolder(); }
    QString userStylesFolderPath() const { return userStylesFolder(); }
    // The stored audio folder when a folder is there, else the default one.
    QString audioNotesFolderPath() const;
    // The title of defaultUserTemplate(); empty without one.
    QString defaultUserTemplateName() const;
    bool simpleUI() const;
    // Stores "simple_ui", then posts KPSimpleUIChangedNotification.
    void setSimpleUI(bool simple);

private:
    KPPreferences() = default;
};
