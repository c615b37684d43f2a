#include "app/KPAppController.h"
#include "app/KPSkillLevel.h"
#include "app/KPScreenshotWatch.h"
#include "app/KPUpdateCheck.h"
#include "package/ZTStyleTemplateDocument.h"
#include "styles/KPStylesStorage.h"
#include <QFile>

#include "app/KPAboutController.h"
#include "app/KPActionRouter.h"
#include "app/KPApplication.h"
#include "app/KPDocumentWindowing.h"
#include "app/KPHelpBook.h"
#include "app/KPHelpWindow.h"
#include "app/KPInfoPanel.h"
#include "app/KPPreferences.h"
#include "app/KPPreferencesWindow.h"
#include "app/KPProfileManager.h"
#include "app/KPTemplateControllerU.h"
#include "app/KPWidgetDocumentPanels.h"
#include "bibliography/KPBibliographySetup.h"
#include "foundation/QNAlertPanel.h"
#include "foundation/QNLogger.h"
#include "foundation/text/FontList.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPConverterHost.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "package/KPDocumentPanels.h"
#include "package/KPPackageSetup.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/GlobalHotKey.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "scheduling/KPSchedulingSetup.h"
#include "views/KPViewsSetup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

// The depth of the event loop a document window was made in.
const char *const openedAtLoopLevelProperty = "_kp_openedAtLoopLevel";

} // namespace

namespace controllerdetail {

QString localized(const char *key)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(key));
}

QPointer<KPAppController> &sharedInstance()
{
    static QPointer<KPAppController> controller;
    return controller;
}

// The files of the document classes that open now: style files alone while
// a style is being designed.
QStringList askForDocumentPaths(const KPDocumentController &documents)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileDialog::getOpenFileNames(nullptr, localized("Open"), folder,
        documents.openPanelNameFilters().join(QStringLiteral(";;")));
}

} // namespace controllerdetail

using namespace controllerdetail;

KPAppController::KPAppController(QObject *parent)
    : QObject(parent)
    , _documentController(std::make_unique<KPDocumentController>())
    , _savePathChooser([](KPDocument *document) { return askForSavePath(document, nullptr); })
    , _openPathsChooser([this] { return askForDocumentPaths(*_documentController); })
{
    KPPreferences::setupDefaultSettings();
    if (!sharedInstance())
        sharedInstance() = this;
    // Imports and conversions show the application's progress panel unless
    // panels of another kind are in place.
    if (!KPDocumentPanels::current()) {
        _documentPanels = std::make_unique<KPWidgetDocumentPanels>();
        KPDocumentPanels::setCurrent(_documentPanels.get());
    }
}

KPAppController::~KPAppController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    unregisterGlobalShortcuts();
    if (_documentPanels && KPDocumentPanels::current() == _documentPanels.get())
        KPDocumentPanels::setCurrent(nullptr);
    // The program's start screen goes with the program's controller, while
    // the application object still lives.
    if (sharedInstance() == this && KPTemplateControllerU::hasSharedController())
        delete &KPTemplateControllerU::sharedController();
    // Windows show documents: they go first.
    for (const OpenWindow &open : std::as_const(_windows))
        delete open.window.data();
    releaseWindows();
}

KPAppController &KPAppController::sharedController()
{
    if (!sharedInstance()) {
        auto *controller = new KPAppController(QCoreApplication::instance());
        KPActionRouter::shared().setApplicationDelegate(controller);
    }
    return *sharedInstance();
}

void KPAppController::setDocumentWindowFactory(std::unique_ptr<KPDocumentWindowFactory> factory)
{
    _windowFactory = std::move(factory);
}

QWidget *KPAppController::windowForDocument(KPDocument *document) const
{
    for (const OpenWindow &open : _windows) {
        if (open.document == document && open.window)
            return open.window;
    }
    return nullptr;
}

QList<QWidget *> KPAppController::documentWindows() const
{
    QList<QWidget *> windows;
    for (const OpenWindow &open : _windows) {
        if (open.window)
            windows.append(open.window);
    }
    return windows;
}

void KPAppController::applicationWillFinishLaunching()
{
    // The model reaches task, package and bibliography nodes through what
    // these install; the style library its previews.
    KPSchedulingSetup::install();
    KPPackageSetup::install();
    KPBibliographySetup::install();
    KPViewsSetup::install();
    _layoutMode = KPPreferences::applicationLayoutMode();
}

void KPAppController::applicationDidFinishLaunching()
{
    KPPreferences::updateSettings();
    registerWebBundleFonts();
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPProfileManager::KPProfileDidChangeNotificationName, &KPProfileManager::sharedManager(),
        [this](const platform::Notification &) {
            sendToWindowControllers(
                [](KPDocumentWindowing &window) { window.updateUIForCurrentProfile(); });
        });
    registerGlobalShortcuts();
    startScreenshotWatch(KPScreenshotWatch::defaultFolder());
    if (KPPreferences::checkForUpdateOnStart())
        checkAvailaibleUpdate(this);
    // After the documents given at launch had their turn to open.
    platform::RunLoop::main().perform(
        this, QStringLiteral("startupTail"), [this] { runStartupTail(); }, 0);
}

void KPAppController::registerWebBundleFonts()
{
    QStringList files;
    // A folder that cannot be listed lists nothing; the others still count.
    for (const QString &folder : _webBundleFolders ? _webBundleFolders() : QStringList()) {
        for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files)) {
            if (entry.fileName().toLower().endsWith(QLatin1String(".ttf")))
                files << entry.absoluteFilePath();
        }
    }
    for (const QString &file : files)
        FontList::registerFontFromURL(file);
    // Built now, the font lists keep the first font pop-up from waiting.
    FontList::loadFonts();
}

bool KPAppController::showsStartScreenOnStart()
{
    const platform::UserDefaults &defaults = platform::UserDefaults::standard();
    return defaults.boolValue(KPPreferences::KPShowTemplateChooserOnStart)
        && !defaults.boolValue(QStringLiteral("KPDontShowTemplateChooser"));
}

bool KPAppController::reopenAutosavedDocuments()
{
    QList<KPDocument::LeftoverAutosave> leftovers = KPDocument::leftoverAutosaves();
    leftovers.removeIf([this](const KPDocument::LeftoverAutosave &leftover) {
        return !leftover.fileName.isEmpty() && _documentController->documentForFileName(leftover.fileName);
    });
    if (leftovers.isEmpty())
        return false;
    QStringList names;
    for (const KPDocument::LeftoverAutosave &leftover : leftovers)
        names << (leftover.fileName.isEmpty() ? localized("an untitled document")
                                              : QFileInfo(leftover.fileName).fileName());
    const long answer = QNRunAlertPanel(
        localized("Zentaly did not close its documents the last time it ran."),
        localized("Their autosaved copies hold the changes made until a few seconds before: %1. "
                  "Do you want to reopen them?")
            .arg(names.join(QStringLiteral(", "))),
        localized("Reopen"), localized("Discard Changes"));
    if (answer != 1) {
        KPDocument::discardLeftoverAutosaves();
        return false;
    }
    bool opened = false;
    for (const KPDocument::LeftoverAutosave &leftover : leftovers) {
        platform::Error error;
        KPDocument *document = nullptr;
        if (!leftover.fileName.isEmpty()
            && KPDocument::newerAutosavedCopy(leftover.fileName) == leftover.autosavePath) {
            document = _documentController->openDocument(
                leftover.fileName, &error, [](const QString &) { return true; });
        } else {
            // Untitled, or its file is gone or newer: the copy opens as an
            // untitled document, so that neither loses anything.
            auto read = std::make_unique<KPDocument>();
            if (read->readFromFile(leftover.autosavePath, KPDocument::ZentalyDocumentType, &error)) {
                read->setFileName({});
                read->adoptAutosave(leftover.autosavePath, leftover.fileName);
                read->updateChangeCount();
                document = read.get();
                read->setParent(_documentController.get());
                _documentController->addDocument(read.release());
            }
        }
        if (!document) {
            QNRunCriticalAlertPanel(
                localized("The autosaved copy “%1” could not be opened.").arg(leftover.autosavePath),
                error.localizedFailureReason, localized("OK"));
            continue;
        }
        showDocument(document);
        opened = true;
    }
    return opened;
}

void KPAppController::runStartupTail()
{
    // A splash on screen runs the tail when it has gone.
    if (_splashWindow)
        return;
    // An opening may be asking about its autosaved copy, its question
    // running the loop that brought the tail here: the offer of the copies
    // waits, or it would ask about that copy again and could delete it
    // under the opening.
    if (_openingDocuments > 0) {
        _startupTailWaiting = true;
        return;
    }
    reopenAutosavedDocuments();
    if (!documentWindows().isEmpty())
        return;
    const qint64 action
        = platform::UserDefaults::standard().integer(KPPreferences::KPNewDocumentAction);
    if (showsStartScreenOnStart())
        KPTemplateControllerU::sharedController().showStartupPanel();
    else if (action >= 0)
        KPTemplateControllerU::sharedController().openNewDocumentWithDefaultTemplate();
    else
        newMapDocument();
}

QString KPAppController::newDocumentTitle(qint64 newDocumentAction)
{
    if (newDocumentAction < 0)
        return localized("New...");
    return localized("New %1 document")
        .arg(localized(qPrintable(
            KPDocumentLayoutNameForTag(qint32(newDocumentAction)) + QStringLiteral("_title"))));
}

QString KPAppController::newFromTemplateTitle(qint64 newDocumentAction)
{
    if (newDocumentAction >= 0)
        return localized("New from Template Chooser...");
    return localized("New %1 document").arg(localized("mindmap_title"));
}

void KPAppController::chooseSkillLevel(QObject *)
{
    // From the application's own loop, not from inside the menu or toolbar
    // button that asked: the level rebuilds the toolbars of every window.
    platform::RunLoop::main().perform(
        this, QStringLiteral("chooseSkillLevel"),
        [] { KPSkillLevel::choose(QApplication::activeWindow()); }, 0);
}

void KPAppController::newDocument(QObject *)
{
    if (platform::UserDefaults::standard().integer(KPPreferences::KPNewDocumentAction) < 0)
        KPTemplateControllerU::sharedController().showChoosePanel();
    else
        KPTemplateControllerU::sharedController().openNewDocumentWithDefaultTemplate();
}

void KPAppController::openNewWindowIfNeeded(QObject *)
{
    if (KPActionRouter::shared().mainWindow()
        || platform::UserDefaults::standard().integer(KPPreferences::KPNewDocumentAction) >= 0)
        return;
    platform::RunLoop::main().perform(
        this, QStringLiteral("openNewWindow"), [this] { openNewWindow(nullptr); },
        newWindowDelaySeconds);
}

void KPAppController::openNewWindow(QObject *sender)
{
    if (!KPActionRouter::shared().mainWindow())
        newDocument(sender);
}

void KPAppController::newFromTemplate(QObject *)
{
    if (platform::UserDefaults::standard().integer(KPPreferences::KPNewDocumentAction) < 0)
        newMapDocument();
    else
        KPTemplateControllerU::sharedController().showChoosePanel();
}

void KPAppController::applicationWillTerminate()
{
    platform::Error error;
    if (!platform::UserDefaults::standard().synchronize(&error))
        KPApplication::logger()->warning(
            QStringLiteral("Settings not written: ") + error.localizedFailureReason);
}

KPDocument *KPAppController::openDocument(const QString &path)
{
    ++_openingDocuments;
    const auto opened = qScopeGuard([this] {
        if (--_openingDocuments == 0 && std::exchange(_startupTailWaiting, false))
            platform::RunLoop::main().perform(
                this, QStringLiteral("startupTail"), [this] { runStartupTail(); }, 0);
    });
    platform::Error error;
    const QString type = documentTypeForFile(path);
    KPDocument *document = _documentController->openDocument(
        path, &error,
        [](const QString &) {
            return QNRunAlertPanel(localized("A newer autosaved copy of this document exists."),
                       localized("The copy holds changes that were not saved. Do you want to "
                                 "open it instead?"),
                       localized("Open Autosaved Copy"), localized("Open Saved Document"))
                == 1;
        },
        type);
    if (!document) {
        const QString reason = error.localizedFailureReason.isEmpty()
            ? error.localizedDescription
            : error.localizedFailureReason;
        QNRunCriticalAlertPanel(
            localized("The document “%1” could not be opened.").arg(QFileInfo(path).fileName()),
            reason, localized("OK"));
        return nullptr;
    }
    if (type != KPDocument::ZentalyDocumentType && importTypeForDocumentType(type) > 0)
        nameAfterImportedFile(*document, path);
    showDocument(document);
    return document;
}

void KPAppController::openFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QString expanded = SB_stringByExpandingTildeInPath(path);
        if (!expanded.isEmpty())
            openDocument(QFileInfo(expanded).absoluteFilePath());
    }
}

void KPAppController::newMapDocument()
{
    if (KPTemplateControllerU::openNewDocumentWithLayout(KPDocumentLayoutMindmap, this))
        return;
    auto document = std::make_unique<KPDocument>();
    platform::Error error;
    if (!document->initWithType(KPDocument::ZentalyDocumentType, &error))
        return;
    // A new map starts with its central topic, which is no edit of the user's.
    KPDocumentNode *node = document->documentNode();
    node->disableUndo();
    auto central = std::make_shared<KPBranchNode>();
    node->addRootBranch(central);
    central->setTitle(localized("Central Topic"));
    node->enableUndo();
    presentNewDocument(std::move(document));
}

KPDocument *KPAppController::presentNewDocument(std::unique_ptr<KPDocument> document)
{
    document->setParent(_documentController.get());
    KPDocument *made = document.release();
    _documentController->addDocument(made);
    showDocument(made);
    return made;
}

void KPAppController::createCustomStyle(QObject *)
{
    const QString path = KPStylesStorage::sharedStorage().pathToDefaultStyleForLayout(0);
    QFile file(path);
    if (path.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return;
    auto document = std::make_unique<ZTStyleTemplateDocument>();
    if (!document->initWithData(file.readAll(), KPDocument::ZentalyStyleType, nullptr))
        return;
    presentNewDocument(std::move(document));
}

QString KPAppController::savePanelFolder(const KPDocument *document)
{
    const KPDocumentNode *node = document ? document->documentNode() : nullptr;
    if (node && node->isStyleTemplate())
        return KPPreferences::userStylesFolder();
    const QString last
        = platform::UserDefaults::standard().string(QStringLiteral("KPLastDocumentFolder"));
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString KPAppController::askForSavePath(KPDocument *document, QWidget *parent)
{
    const bool style = document->documentNode() && document->documentNode()->isStyleTemplate();
    const QString extension = style ? QStringLiteral("styles") : QStringLiteral("ztdx");
    // An untitled document is named after its central topic, which may hold a slash.
    const QString name = document->displayName().replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString proposed = document->fileName().isEmpty()
        ? QDir(savePanelFolder(document)).filePath(name + QLatin1Char('.') + extension)
        : document->fileName();
    QString path = QFileDialog::getSaveFileName(parent, localized("Save"), proposed,
        style ? localized("Zentaly Styles (*.styles)") : localized("Zentaly Document (*.ztdx)"));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + extension;
    return path;
}

void KPAppController::openDocument(QObject *)
{
    openFiles(_openPathsChooser());
}

QWidget *KPAppController::showDocument(KPDocument *document)
{
    if (QWidget *window = windowForDocument(document)) {
        window->show();
        window->raise();
        window->activateWindow();
        return window;
    }
    QWidget *window = _windowFactory ? _windowFactory->makeWindowForDocument(document) : nullptr;
    if (!window)
        return nullptr;
    _windows.removeIf([](const OpenWindow &open) { return !open.window || !open.document; });
    _windows.append({ document, window });
    window->setProperty(openedAtLoopLevelProperty, QThread::currentThread()->loopLevel());
    window->installEventFilter(this);
    // The package keeps a picture of the map, for the start screen's recent
    // documents and the file manager.
    // A document saved under a name is one the user will want back.
    connect(document, &KPDocument::didSave, this,
        [this](const QString &path) { _documentController->noteNewRecentDocument(path); });
    Q_EMIT documentWindowOpened(document, window);
    return window;
}

namespace {

// Closes the window's own windows that are open (dialogs, menus), which run
// their loops on the stack of the code that opened them; true when any was.
bool closeOpenWindowsOf(QWidget *window)
{
    bool open = false;
    for (QWidget *child : window->findChildren<QWidget *>()) {
        if (child->isWindow() && child->isVisible()) {
            child->close();
            open = true;
        }
    }
    return open;
}

} // namespace

bool KPAppController::eventFilter(QObject *watched, QEvent *event)
{
    // A closed window freed while one of its dialogs still runs would free
    // the dialog under the code waiting on it (Qt's own file dialogs live on
    // that code's stack): the dialog is closed first, and the window freed
    // once its loop has ended. A question without a parent runs its loop on
    // the stack of whichever window's code asked it, which may be this
    // window's: the window waits until no question is open, also after the
    // question's own loop has ended and before its asker has gone on. A conversion
    // (an export) waits for its worker the same way, using the window and
    // its document meanwhile, and so does the window's own code that says
    // it is busy (an export with its questions, which can end one loop and
    // start the next before its code returns). Above all, a window is freed
    // only from the event loop it was made in, or an outer one: a deeper
    // loop runs on the stack of code that may be the window's (Qt's file
    // choosers live there, and one answered may still be inside its loop
    // when the window's freeing comes round), and that code goes on with
    // the window once its loop has ended.
    if (event->type() == QEvent::DeferredDelete && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const bool ownWindowsOpen = closeOpenWindowsOf(widget);
        const KPDocumentWindowing *windowing = KPDocumentWindowing::ofWindow(widget);
        const bool deeperLoop = QThread::currentThread()->loopLevel()
            > widget->property(openedAtLoopLevelProperty).toInt();
        const bool loopOpen = !_terminating
            && (deeperLoop
                || (QApplication::activeModalWidget()
                    && QApplication::activeModalWidget()->window() != watched)
                || platform::AlertPresenter::running() > 0 || KPConverterHost::waitsOnMainThread()
                || (windowing && windowing->windowIsBusy()));
        if (ownWindowsOpen || loopOpen) {
            QTimer::singleShot(loopOpen ? 50 : 0, watched, [watched] { watched->deleteLater(); });
            return true;
        }
    }
    const auto isWatched = [watched](const OpenWindow &entry) { return entry.window == watched; };
    // The document in front decides what the open dialog and the recent
    // list offer (a style template's or every other).
    if (event->type() == QEvent::WindowActivate) {
        const auto active = std::find_if(_windows.cbegin(), _windows.cend(), isWatched);
        if (active != _windows.cend() && active->document
            && !KPActionRouter::isWindowClosing(active->window))
            _documentController->setCurrentDocument(active->document);
        return false;
    }
    if (event->type() != QEvent::Close || _terminating)
        return false;
    auto open = std::find_if(_windows.begin(), _windows.end(), isWatched);
    if (open == _windows.end())
        return false;
    QWidget *window = open->window;
    // Asked to close again while its question is up (a queued Close), the
    // window keeps to the first answer.
    if (KPActionRouter::isWindowClosing(window)) {
        event->ignore();
        return true;
    }
    QPointer<KPDocument> document = open->document;
    KPDocumentWindowing *delegate = KPDocumentWindowing::ofWindow(window);
    KPActionRouter::setWindowClosing(window, true);
    if ((delegate && !delegate->windowShouldClose())
        || (document && document->isDocumentEdited() && !reviewUnsavedDocument(document))) {
        KPActionRouter::setWindowClosing(window, false);
        event->ignore();
        return true;
    }
    // The question's loop may have opened or closed other windows.
    open = std::find_if(_windows.begin(), _windows.end(), isWatched);
    if (open == _windows.end())
        return false;
    // The window closes with its document: the window goes first, as it
    // shows the document, and the document once the window is gone (its
    // freeing may wait, see above).
    _windows.erase(open);
    window->deleteLater();
    if (document) {
        _documentController->removeDocument(document);
        connect(window, &QObject::destroyed, document, &QObject::deleteLater);
    }
    return false;
}

void KPAppController::performClose(QObject *)
{
    if (QWidget *window = KPActionRouter::shared().mainWindow())
        window->close();
}

bool KPAppController::applicationShouldTerminate()
{
    // The presentation's collapses are undone before anything is saved.
    if (_presentationMode)
        togglePresentationModeOfWindow(_presentingWindow);
    _terminating = true;
    const auto documents = _documentController->documents();
    for (KPDocument *document : documents) {
        if (document && document->isDocumentEdited() && !reviewUnsavedDocument(document)) {
            _terminating = false;
            return false;
        }
    }
    // Nothing is left to recover: the next start offers no copies.
    for (KPDocument *document : documents) {
        if (document && !document->isDocumentEdited())
            document->discardAutosave();
    }
    applicationWillTerminate();
    return true;
}

bool KPAppController::reviewUnsavedDocument(KPDocument *document)
{
    if (QWidget *window = windowForDocument(document)) {
        window->raise();
        window->activateWindow();
    }
    const long answer
        = QNRunAlertPanel(localized("Do you want to save the changes made to the document “%1”?")
                              .arg(document->displayName()),
            localized("Your changes will be lost if you don't save them."), localized("Save"),
            localized("Cancel"), localized("Don't Save"));
    if (answer == 1)
        return saveDocument(document);
    if (answer != -1)
        return false;
    // Else the next open would offer the changes the user just dropped.
    document->discardAutosave();
    return true;
}

bool KPAppController::saveDocument(KPDocument *document)
{
    platform::Error error;
    bool saved = false;
    if (document->fileName().isEmpty()) {
        const QString path = _savePathChooser ? _savePathChooser(document) : QString();
        if (path.isEmpty())
            return false;
        saved = document->saveAs(path, &error);
    } else {
        saved = document->save(&error);
    }
    if (saved)
        return true;
    const QString reason = error.code == KPDocument::userCancelledCode
        ? localized("An edit in progress could not be finished.")
        : error.localizedFailureReason.isEmpty() ? error.localizedDescription
                                                 : error.localizedFailureReason;
    QNRunCriticalAlertPanel(
        localized("The document “%1” could not be saved.").arg(document->displayName()), reason,
        localized("OK"));
    return false;
}

QString KPAppController::relaunchHelperPath()
{
    const QFileInfo helper(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("relaunchzt")));
    return helper.isFile() && helper.isExecutable() ? helper.filePath() : QString();
}

bool KPAppController::relaunchWithHelper(const QString &helper)
{
    const QString program = QCoreApplication::applicationFilePath();
    if (helper.isEmpty() || program.isEmpty())
        return false;
    // Asked before the helper starts: a quit the user cancels leaves no
    // helper waiting to restart the program at some later quit.
    if (!applicationShouldTerminate())
        return false;
    if (!QProcess::startDetached(
            helper, { program, QString::number(QCoreApplication::applicationPid()) })) {
        _terminating = false;
        return false;
    }
    QCoreApplication::exit(0);
    return true;
}

QString KPAppController::debugDataFolder()
{
    static const QString folder = [] {
        const QString cache
            = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        return QDir::cleanPath(QDir(cache.isEmpty() ? QDir::homePath() : cache)
                                   .filePath(QStringLiteral("Zentaly/debugdata")));
    }();
    // A plain file of that name gives way to the folder; failures are the
    // converter's to meet, the path is answered in any case.
    if (const QFileInfo found(folder); found.exists() && !found.isDir())
        QFile::remove(folder);
    QDir().mkpath(folder);
    return folder;
}

QString KPAppController::productName()
{
    static const QString name
        = platform::Bundle::main()
              .objectForInfoDictionaryKey(QStringLiteral("CFBundleDisplayName"))
              .toString();
    return name;
}

void KPAppController::cleanupMenuItems(QWidget *menu)
{
    static const QStringList namedActions { QStringLiteral("orderFrontStandardAboutPanel"),
        QStringLiteral("hide"), QStringLiteral("showHelp"), QStringLiteral("terminate") };
    const QString placeholder = QStringLiteral("${PRODUCT_NAME}");
    QList<QAction *> removed;
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        if (action->property("tag").toInt() == 88) {
            removed.append(action);
        } else if (namedActions.contains(action->objectName())) {
            if (action->text().contains(placeholder) && !productName().isEmpty())
                action->setText(action->text().replace(placeholder, productName()));
        } else if (QWidget *submenu = action->menu()) {
            cleanupMenuItems(submenu);
        }
    }
    for (QAction *action : removed)
        menu->removeAction(action);
}

bool KPAppController::validateUserInterfaceItemWithSelector(const QByteArray &action, bool *checked)
{
    QObject *target = KPActionRouter::shared().targetForAction(action);
    if (!target || target->metaObject()->indexOfMethod("validateUserInterfaceItem(QAction*)") < 0)
        return false;
    QAction item;
    item.setObjectName(QString::fromUtf8(action));
    item.setCheckable(true);
    bool valid = false;
    QMetaObject::invokeMethod(target, "validateUserInterfaceItem", Qt::DirectConnection,
        Q_RETURN_ARG(bool, valid), Q_ARG(QAction *, &item));
    if (checked)
        *checked = item.isChecked();
    return valid;
}

bool KPAppController::validateUserInterfaceItem(QAction *item)
{
    if (item->property("tag").toInt() == 919)
        item->setVisible(true);
    if (const std::optional<bool> verdict = validatePresentationItem(item))
        return *verdict;
    if (const std::optional<bool> verdict = validateCaptureItem(item))
        return *verdict;
    if (item->objectName() == QLatin1String("showServicePackInfo"))
        return bool(_infoPanelMaker);
    if (item->objectName() == QLatin1String("toggleObjectList")) {
        const KPDocumentWindowing *window
            = KPDocumentWindowing::ofWindow(KPActionRouter::shared().mainWindow());
        item->setCheckable(true);
        item->setChecked(window && window->isObjectListShown());
        return window != nullptr;
    }
    const qint64 newAction
        = platform::UserDefaults::standard().integer(KPPreferences::KPNewDocumentAction);
    if (item->objectName() == QStringLiteral("newDocument"))
        item->setText(newDocumentTitle(newAction));
    else if (item->objectName() == QStringLiteral("newFromTemplate"))
        item->setText(newFromTemplateTitle(newAction));
    return item->objectName().isEmpty()
        || KPActionRouter::respondsToAction(this, item->objectName().toUtf8());
}

void KPAppController::resetInterface(QObject *)
{
    KPPreferences::setupDefaultInterface();
}

void KPAppController::toggleObjectList(QObject *)
{
    if (KPDocumentWindowing *window
        = KPDocumentWindowing::ofWindow(KPActionRouter::shared().mainWindow()))
        window->showObjectList(!window->isObjectListShown());
}

void KPAppController::setDuplicating(bool duplicating)
{
    if (std::exchange(_duplicating, duplicating) != duplicating)
        updateDocumentWindowTitles();
}

void KPAppController::updateDocumentWindowTitles()
{
    sendToWindowControllers(
        [](KPDocumentWindowing &window) { window.synchronizeWindowTitleWithDocumentName(); });
}

void KPAppController::sendToWindowControllers(
    const std::function<void(KPDocumentWindowing &)> &request)
{
    const auto windows = documentWindows();
    for (QWidget *window : windows) {
        if (KPDocumentWindowing *controller = KPDocumentWindowing::ofWindow(window))
            request(*controller);
    }
}

// About and help -----------------------------------------------------------------------------

KPAboutController *KPAppController::aboutController() const { return _aboutController; }

KPHelpWindow *KPAppController::helpWindow() const { return _helpWindow; }

void KPAppController::orderFrontStandardAboutPanel(QObject *sender)
{
    if (!_aboutController)
        _aboutController = new KPAboutController;
    _aboutController->setAttribute(Qt::WA_DeleteOnClose, false);
    _aboutController->showWindow(sender);
}

KPInfoPanel *KPAppController::whatsNewController() const
{
    return _whatsNewController;
}

void KPAppController::showServicePackInfo(QObject *)
{
    if (!_whatsNewController && _infoPanelMaker)
        _whatsNewController = _infoPanelMaker();
    if (_whatsNewController)
        _whatsNewController->openPanel();
}

void KPAppController::openHelpPage(const QString &page)
{
    if (KPHelpBook::folder().isEmpty()) {
        KPHelpBook::openAddress(KPHelpBook::url(QString::fromLatin1(KPHelpBook::helpIndexAddress)));
        return;
    }
    if (_helpWindow && !page.isEmpty())
        _helpWindow->openPage(page);
    if (!_helpWindow) {
        _helpWindow = new KPHelpWindow;
        _helpWindow->openPage(page);
    }
    _helpWindow->show();
    _helpWindow->raise();
    _helpWindow->activateWindow();
}

void KPAppController::showHelp(QObject *) { openHelpPage({}); }

void KPAppController::showWhatsNew(QObject *) { openHelpPage(QStringLiteral("what_s_new_")); }

void KPAppController::helpForItem(const QString &anchor)
{
    const QString key = anchor.isEmpty() ? QStringLiteral("Home") : anchor;
    performActionForItem(
        platform::Bundle::main().localizedString(key, key, QStringLiteral("helpAnchors")));
}

void KPAppController::helpByTagFor(QObject *sender)
{
    const int tag = sender ? sender->property("tag").toInt() : 0;
    helpForItem(tag == 2 ? QStringLiteral("Timescales")
            : tag == 1   ? QStringLiteral("Shortcuts")
                         : QStringLiteral("Home"));
}

void KPAppController::performActionForItem(const QVariant &item)
{
    const QVariant page = item.typeId() == QMetaType::QVariantMap
        ? item.toMap().value(QStringLiteral("filename"))
        : item;
    openHelpPage(page.typeId() == QMetaType::QString ? page.toString() : QString());
}

void KPAppController::helpGoBack(QObject *)
{
    if (_helpWindow)
        _helpWindow->goBack();
}

void KPAppController::helpGoForward(QObject *)
{
    if (_helpWindow)
        _helpWindow->goForward();
}

void KPAppController::helpShowTOC(QObject *)
{
    if (_helpWindow)
        _helpWindow->showContents();
}

bool KPAppController::helpCanGoBack() const { return _helpWindow && _helpWindow->canGoBack(); }

bool KPAppController::helpCanGoForward() const
{
    return _helpWindow && _helpWindow->canGoForward();
}

void KPAppController::requestSupport(QObject *sender)
{
    if (!KPHelpBook::composeSupportMail(prepareSupportInfo()))
        gotoOnlineSupport(sender);
}

QStringList KPAppController::prepareSupportInfo() const
{
    KPHelpBook::SystemFacts facts = KPHelpBook::SystemFacts::current();
    if (_webVersionInfo)
        facts.webViewVersions = _webVersionInfo();
    return KPHelpBook::supportInfo(facts);
}

void KPAppController::gotoOnlineSupport(QObject *)
{
    KPHelpBook::openAddress(KPHelpBook::url(QString::fromLatin1(KPHelpBook::supportPageAddress)));
}

void KPAppController::gotoHomePage(QObject *)
{
    KPHelpBook::openAddress(KPHelpBook::url(QString::fromLatin1(KPHelpBook::homePageAddress)));
}

void KPAppController::showPreferences(QObject *)
{
    if (!_preferencesWindow)
        _preferencesWindow = new KPPreferencesWindow;
    _preferencesWindow->showPreferences();
}

void KPAppController::showPreferencesSection(const QString &identifier)
{
    if (!_preferencesWindow)
        _preferencesWindow = new KPPreferencesWindow;
    _preferencesWindow->showPreferencesSection(identifier);
}

KPPreferencesWindow *KPAppController::preferencesWindow() const { return _preferencesWindow; }

void KPAppController::releaseWindows()
{
    delete _aboutController.data();
    delete _whatsNewController.data();
    delete _helpWindow.data();
    delete _preferencesWindow.data();
}

void KPAppController::releaseSharedWindows()
{
    if (sharedInstance())
        sharedInstance()->releaseWindows();
}
