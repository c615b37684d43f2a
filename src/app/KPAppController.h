#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace platform {
class GlobalHotKey;
}
class KPAboutController;
class KPInfoPanel;
class KPScreenshotWatch;
class KPUpdateCheck;
class QUrl;
class QVariant;
class QKeySequence;
class KPDocument;
class KPHelpWindow;
class KPPreferencesWindow;
class KPDocumentController;
class KPWidgetDocumentPanels;
class KPDocumentWindowing;
class QAction;
class QWidget;

// Makes the window of a document. The document window layer sits above the
// shell, so it installs its factory at start-up:
//
//     KPAppController::sharedController().setDocumentWindowFactory(
//         std::make_unique<MyWindowFactory>());
class KPDocumentWindowFactory
{
public:
    virtual ~KPDocumentWindowFactory() = default;
    // Makes and shows the window of a document that has none; answers it,
    // null when none could be made. The application controller owns the
    // window from then on: closing it asks about unsaved changes and then
    // deletes the window and closes its document; the controller deletes
    // what is left before the documents when it goes. The window's delegate
    // (KPActionRouter::setWindowDelegate), when it is a KPDocumentWindowing,
    // hears the application's requests.
    virtual QWidget *makeWindowForDocument(KPDocument *document) = 0;
};

// The application's delegate and the performer of application-wide
// commands: it starts the program, opens documents in their windows, asks
// about unsaved changes before quitting and relaunches the program.
//
// Quitting reviews every edited document once (Save, Cancel, Don't Save);
// a document that cannot be saved, or a Cancel, keeps the program running.
// When the review passes, the program exits without closing its windows one
// by one, so a window does not ask again (isTerminating() tells them).
// Main thread only.
class KPAppController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPAppController)

public:
    using SavePathChooser = std::function<QString(KPDocument *document)>;

    explicit KPAppController(QObject *parent = nullptr);
    ~KPAppController() override;

    // The first controller made (the program makes it in main, before any
    // window); made on first use and owned by the application object when
    // there is none.
    static KPAppController &sharedController();

    KPDocumentController &documentController() const { return *_documentController; }
    void setDocumentWindowFactory(std::unique_ptr<KPDocumentWindowFactory> factory);
    bool hasDocumentWindowFactory() const { return _windowFactory != nullptr; }
    QWidget *windowForDocument(KPDocument *document) const;
    QList<QWidget *> documentWindows() const;

    // Start-up: the settings registered, the task and bibliography support
    // of the model installed and the layout mode read; then, once
    // launching is done, the skill level followed and, when no document
    // window is open, the start screen shown (a new map when the setting
    // "KPShowTemplateChooserOnStart" is off or "KPDontShowTemplateChooser"
    // on), so the program never runs without a window.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // The folders of the hosted pages' bundles: the fonts they ship (".ttf"
    // files) are registered for the whole program once launching is done,
    // so a map shows them as the pages do. The web layer installs it.
    using BundleFolders = std::function<QStringList()>;
    void setWebBundleFolders(BundleFolders folders) { _webBundleFolders = std::move(folders); }
    // The hosted pages' version lines for the support report, one per
    // bundle; the web layer installs it too.
    using WebVersionInfo = std::function<QStringList()>;
    void setWebVersionInfo(WebVersionInfo info) { _webVersionInfo = std::move(info); }
    // The splash window: shown for two seconds, then it fades out over one
    // second; once it has gone the start screen comes (when no document
    // window is open) and, once after each update of the program, the What's
    // New page. The program shows it when it starts with a screen.
    void showSplash();
    QWidget *splashWindow() const { return _splashWindow; }
    static constexpr double splashSeconds = 2.0;
    static constexpr double splashFadeSeconds = 1.0;
    // Writes the settings to disk.
    void applicationWillTerminate();

    // Opens the file in its window (the window it has when it is open
    // already); a file that cannot be read is reported and nothing opens.
    // A newer autosaved copy is offered first. Another program's file (and
    // the former products') is read by its extension through its importer
    // and opens as an untitled map named after the file.
    KPDocument *openDocument(const QString &path);
    // The document type an ordinary open reads the file as, by its
    // extension: the program's packages and templates, its older package
    // ("ztd"), the former product's ("kpd"), and the kinds File > Import
    // offers; any other file is read as a package, by its content.
    static QString documentTypeForFile(const QString &path);
    // Paths as the command line or a later start gives them ("~" expanded).
    void openFiles(const QStringList &paths);
    // "New" and "New from Template" always offer the two ways: with
    // "KPNewDocumentAction" negative, New shows the start screen and New from
    // Template makes a mind map; otherwise New makes a document of that
    // layout (the start screen when the layout has no base template) and
    // New from Template shows the start screen.
    Q_INVOKABLE void newDocument(QObject *sender);
    // The skill-level chooser: the dialog bundle's page once the web host
    // installs it, else a plain dialog.
    Q_INVOKABLE void chooseSkillLevel(QObject *sender);
    Q_INVOKABLE void newFromTemplate(QObject *sender);
    // With no main window and "KPNewDocumentAction" negative, New three
    // seconds later (the start screen), unless a window came meanwhile.
    Q_INVOKABLE void openNewWindowIfNeeded(QObject *sender);
    Q_INVOKABLE void openNewWindow(QObject *sender);
    static constexpr double newWindowDelaySeconds = 3.0;
    // The two items' titles for the setting's value.
    static QString newDocumentTitle(qint64 newDocumentAction);
    static QString newFromTemplateTitle(qint64 newDocumentAction);
    // The import type code of a document type name; -1 for others. Both
    // names of the Project XML importer answer 8884.
    static int importTypeForDocumentType(const QString &typeName);
    // Hands a new untitled document to the document controller and shows
    // it in its window, unedited; answers it.
    KPDocument *presentNewDocument(std::unique_ptr<KPDocument> document);
    // Whether a start without files shows the start screen.
    static bool showsStartScreenOnStart();
    // After a run that ended without closing its documents (a crash), offers
    // their autosaved copies: reopened, each is its document (or an
    // untitled one) with the unsaved changes, marked edited; declined, the
    // copies are deleted. A copy whose document is open is not offered:
    // opening it asked about it already. Answers whether a document opened.
    bool reopenAutosavedDocuments();
    // The default map style opened as a new, untitled style document, for
    // the user to change and save as a style of their own; nothing when the
    // style file is missing.
    Q_INVOKABLE void createCustomStyle(QObject *sender);
    // Asks for documents to open (by default an open dialog) and opens them.
    Q_INVOKABLE void openDocument(QObject *sender);
    using OpenPathsChooser = std::function<QStringList()>;
    void setOpenPathsChooser(OpenPathsChooser chooser) { _openPathsChooser = std::move(chooser); }

    // File > Import: the import type name and the file extensions offered
    // for an import menu tag (8880 to 8889, 8899); none for other tags.
    static QString documentTypeNameForImportType(int tag);
    static QStringList documentTypesForImportType(int tag);
    // Asks for a file of the sender's tag (8899, "XML Document", when it has
    // none) and opens it as an untitled map; a failure is reported.
    Q_INVOKABLE void importDocument(QObject *sender);
    bool importDocumentType(int tag);
    // The chosen file and the tag of the type to read it as (under 8899 the
    // user may pick another); an empty path cancels. By default an open
    // dialog with one file filter per type.
    using ImportPathChooser = std::function<std::pair<QString, int>(int tag)>;
    void setImportPathChooser(ImportPathChooser chooser)
    {
        _importPathChooser = std::move(chooser);
    }

    // File > Quick Start: the bundle's example files are copied into the
    // user's quick-start folder (never over a file already there, so the
    // user's changes stay), then its root document opens. The folder is
    // "Zentaly QuickStart" in Documents; without one the user picks a
    // folder, which is kept for later runs.
    Q_INVOKABLE void openQuickStartDocument(QObject *sender);
    using FolderChooser = std::function<QString()>;
    void setQuickStartFolderChooser(FolderChooser chooser) { _quickStartChooser = std::move(chooser); }

    // Capture entry points (KPAppControllerCapture.cpp), each handed to the
    // installed KPCaptureController; disabled while none is installed.
    Q_INVOKABLE void captureScreenRegion(QObject *sender);
    Q_INVOKABLE void captureScreen(QObject *sender);
    Q_INVOKABLE void captureScreenshotRegionAndHide(QObject *sender);
    Q_INVOKABLE void captureScreenshotAndHide(QObject *sender);
    Q_INVOKABLE void addPhoto(QObject *sender);
    Q_INVOKABLE void capturePasteboard(QObject *sender);
    // The commands another start may send ("captureScreenRegion",
    // "captureScreen", "capturePasteboard"); false for any other name or
    // when no capture controller is installed.
    static QStringList remoteCommands();
    bool performRemoteCommand(const QString &command);
    // The shortcut shown on a capture item: the stored key and modifiers
    // (Qt's key code and modifier flags), none when the key is -999 or the
    // modifiers are 0.
    static QKeySequence captureKeyEquivalent(const QString &keySetting, const QString &modifierSetting);
    // Starts watching for new screenshots (done when launching finishes).
    void startScreenshotWatch(const QString &folder);
    // Takes the capture keys of the settings ("HotKeyScreenRegion",
    // "HotKeyScreenShot" with their "ModCode…" modifiers; -999 is none) for
    // the whole desktop, so they capture while another program is in front.
    // A key another program holds is reported and left to it. Done when
    // launching finishes; a later change counts from the next launch.
    void registerGlobalShortcuts();
    void unregisterGlobalShortcuts();
    platform::GlobalHotKey *screenRegionHotKey() const { return gScreenRegionHotKeyRef.get(); }
    platform::GlobalHotKey *screenHotKey() const { return gScreenHotKeyRef.get(); }

    // The update check (KPAppControllerUpdate.cpp): the user's command
    // reports every outcome; the launch check (sender: the controller, only
    // when "KPCheckForUpdateOnStart" is on) only a found update, as a notice.
    Q_INVOKABLE void checkAvailaibleUpdate(QObject *sender);
    KPUpdateCheck &updateCheck();
    // Asks whether to open the update's page, and opens it.
    void showUpdateMessage(const QUrl &page);

    // Closes the main window (as its close button does).
    Q_INVOKABLE void performClose(QObject *sender);

    // Asks about every edited document; true when quitting may go on (then
    // the settings are written). Asked by the application's terminate.
    bool applicationShouldTerminate();
    bool isTerminating() const { return _terminating; }
    // Asks whether to save the document's changes (Save, Cancel, Don't
    // Save) and saves when asked to; true when the document may close. A
    // save that fails is reported and answers false. Windows ask it when the
    // user closes an edited document.
    bool reviewUnsavedDocument(KPDocument *document);
    // Where an untitled document is saved when the user chooses Save while
    // quitting; empty is a cancel. By default a save dialog.
    void setSavePathChooser(SavePathChooser chooser) { _savePathChooser = std::move(chooser); }
    // The save dialog: the document's file, else its name in the
    // savePanelFolder(); ".ztdx" (a style template: ".styles", the only kind
    // it offers) added when the chosen name has no suffix.
    static QString askForSavePath(KPDocument *document, QWidget *parent);
    // Where the save dialog of a document without a file opens: a style
    // template in the user's styles folder, a map in "KPLastDocumentFolder",
    // else in the documents folder.
    static QString savePanelFolder(const KPDocument *document);

    // "relaunchzt" beside the program; empty when it is not there.
    static QString relaunchHelperPath();
    // Quits as the user would, starting the helper with the program's path
    // and process id first; false (and nothing started) without the helper
    // or when the user keeps the program running.
    bool relaunch() { return relaunchWithHelper(relaunchHelperPath()); }
    bool relaunchWithHelper(const QString &helper);
    // A folder for converters' debugging output, made when missing, in the
    // user's cache folder (never in place of a file the user keeps).
    static QString debugDataFolder();

    // The program's display name; empty when the bundle names none.
    static QString productName();
    // Fixes "${PRODUCT_NAME}" in the titles of the about, hide, help and
    // quit items, and removes every item tagged 88 (property "tag"), in the
    // menu or menu bar and its submenus.
    static void cleanupMenuItems(QWidget *menu);

    // How the command's performer vets a fresh item of that command, and
    // whether the item came out checked; false when no performer vets items.
    // The panes show window commands as switches through it.
    static bool validateUserInterfaceItemWithSelector(const QByteArray &action, bool *checked);
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item);
    // Stores the "InterfaceDefaults" over the user's interface settings.
    Q_INVOKABLE void resetInterface(QObject *sender);
    // The main document window's objects pane hidden when it shows, shown
    // otherwise.
    Q_INVOKABLE void toggleObjectList(QObject *sender);

    // Presentation (KPAppControllerPresentation.cpp): one presentation at a
    // time, of the main document window, full screen while it runs. Leaving
    // leaves full screen only when entering turned it on and it is still on.
    bool isPresentationMode() const { return _presentationMode; }
    // Whether the main document window fills the screen.
    bool isFullScreenMode() const;
    // The main document window shows a map layout (0, 1, 2, 5 or 6).
    bool canEnterPresentationMode() const;
    // Whether a window of that layout can be presented (the map layouts,
    // also the timeline, kanban and year-wheel ones).
    static bool isPresentableLayout(qint32 tag);
    Q_INVOKABLE void togglePresentationMode(QObject *sender);
    // Enters with the window's controller, or leaves the presentation running.
    void togglePresentationModeOfWindow(QWidget *window);
    Q_INVOKABLE void presentationGoPrev(QObject *sender);
    Q_INVOKABLE void presentationGoNext(QObject *sender);
    Q_INVOKABLE void toggleFullScreenMode(QObject *sender);
    // The window being presented; null while none is.
    QWidget *presentingWindow() const { return _presentingWindow; }

    int applicationLayoutMode() const { return _layoutMode; }
    // While a document is duplicated its windows' titles are the display
    // name alone: a change of the flag sets every title again.
    bool duplicating() const { return _duplicating; }
    void setDuplicating(bool duplicating);
    void updateDocumentWindowTitles();

    // Closes the About, help and preferences windows of the shared
    // controller; the application does so before it goes, as widgets cannot
    // outlive it.
    static void releaseSharedWindows();

    // The preferences window, made on first use and kept for the run.
    Q_INVOKABLE void showPreferences(QObject *sender);
    // The preferences window at one of its sections (KPPreferences::KPPrefId_…).
    void showPreferencesSection(const QString &identifier);
    KPPreferencesWindow *preferencesWindow() const;

    // The program's own About window, made on first use.
    Q_INVOKABLE void orderFrontStandardAboutPanel(QObject *sender);
    KPAboutController *aboutController() const;
    // The service-pack information window, made on first use by the
    // installed maker (the layer with a web engine installs it); the command
    // is disabled while none is installed.
    using InfoPanelMaker = std::function<KPInfoPanel *()>;
    void setInfoPanelMaker(InfoPanelMaker maker) { _infoPanelMaker = std::move(maker); }
    Q_INVOKABLE void showServicePackInfo(QObject *sender);
    KPInfoPanel *whatsNewController() const;

    // Help: local pages only. An empty page is "index"; asked for again
    // with none, the window comes to the front with the page it shows.
    void openHelpPage(const QString &page);
    Q_INVOKABLE void showHelp(QObject *sender);
    Q_INVOKABLE void showWhatsNew(QObject *sender);
    // The page the "helpAnchors" table gives the anchor ("Home" when empty).
    void helpForItem(const QString &anchor);
    // Help buttons: the anchor of the sender's "tag" (1 "Shortcuts", 2
    // "Timescales", any other "Home").
    Q_INVOKABLE void helpByTagFor(QObject *sender);
    // A search result (its "filename") or a page name; the index page for
    // anything else.
    void performActionForItem(const QVariant &item);
    Q_INVOKABLE void helpGoBack(QObject *sender);
    Q_INVOKABLE void helpGoForward(QObject *sender);
    Q_INVOKABLE void helpShowTOC(QObject *sender);
    bool helpCanGoBack() const;
    bool helpCanGoForward() const;
    KPHelpWindow *helpWindow() const;
    // A support e-mail with the report, else the support page.
    Q_INVOKABLE void requestSupport(QObject *sender);
    // The report a support request carries, about this machine and run.
    QStringList prepareSupportInfo() const;
    Q_INVOKABLE void gotoOnlineSupport(QObject *sender);
    Q_INVOKABLE void gotoHomePage(QObject *sender);

protected:
    // Closing a document window asks about its unsaved changes (a Cancel
    // keeps it open) and closes the document with it.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // A document got its window.
    void documentWindowOpened(KPDocument *document, QWidget *window);

private:
    struct OpenWindow
    {
        QPointer<KPDocument> document;
        QPointer<QWidget> window;
    };

    QWidget *showDocument(KPDocument *document);
    // An imported map without a title of its own takes the file's name.
    static void nameAfterImportedFile(KPDocument &document, const QString &path);
    // A new mind map of the base template, else with a central topic alone.
    void newMapDocument();
    bool saveDocument(KPDocument *document);
    void registerWebBundleFonts();
    void sendToWindowControllers(const std::function<void(KPDocumentWindowing &)> &request);
    void runStartupTail();
    // KPAppControllerSplash.cpp.
    void hideSplash();
    void splashDidHide();
    // The What's New page a second later, when this build is newer than the
    // one it was last shown for and the user did not turn it off.
    void showWhatsNewAfterUpdate();
    void releaseWindows();
    // The verdict for the presentation and full-screen items; none for others.
    std::optional<bool> validatePresentationItem(QAction *item) const;
    std::optional<bool> validateCaptureItem(QAction *item) const;

    std::unique_ptr<KPDocumentController> _documentController;
    // The progress and folder panels of imports, when this controller installed them.
    std::unique_ptr<KPWidgetDocumentPanels> _documentPanels;
    std::unique_ptr<KPDocumentWindowFactory> _windowFactory;
    BundleFolders _webBundleFolders;
    WebVersionInfo _webVersionInfo;
    QList<OpenWindow> _windows;
    SavePathChooser _savePathChooser;
    OpenPathsChooser _openPathsChooser;
    ImportPathChooser _importPathChooser;
    FolderChooser _quickStartChooser;
    QPointer<QWidget> _presentingWindow;
    QMetaObject::Connection _presentingWindowWatch;
    bool _presentationMode = false;
    bool _turnOffFullScreenAfterPresentation = false;
    int _layoutMode = 0;
    bool _duplicating = false;
    bool _terminating = false;
    // Openings in progress, and whether the start-up tail waits for them.
    int _openingDocuments = 0;
    bool _startupTailWaiting = false;
    QPointer<KPScreenshotWatch> _screenshotWatch;
    std::unique_ptr<platform::GlobalHotKey> gScreenRegionHotKeyRef;
    std::unique_ptr<platform::GlobalHotKey> gScreenHotKeyRef;
    QPointer<KPUpdateCheck> _updateCheck;
    QPointer<KPAboutController> _aboutController;
    InfoPanelMaker _infoPanelMaker;
    QPointer<KPInfoPanel> _whatsNewController;
    QPointer<KPHelpWindow> _helpWindow;
    QPointer<QWidget> _splashWindow;
    QPointer<KPPreferencesWindow> _preferencesWindow;
};
