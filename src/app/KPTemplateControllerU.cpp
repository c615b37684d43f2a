/*
 * Runs the start window, where a sidebar of document sources decides what fills the middle and
 * what the buttons below it do. A change of row picks the active source, updateUI() brings up its
 * view, and buttonAction() hands the choose and assistant buttons' tags to that source. Templates
 * take another path: a file is read into a new document, adapted with undo off, and given to the
 * application controller to show. _hidingForWork links the two, keeping closeEvent() from quitting
 * once the window has been hidden for other work. Sources are cached by class name and deleted
 * with the window.
 */
#include "app/KPTemplateControllerU.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPAssistantMenus.h"
#include "app/KPOnlineService.h"
#include "app/KPPreferences.h"
#include "app/KPProfileManager.h"
#include "app/KPSourceControllerBase.h"
#include "app/KPSourceControllerImport.h"
#include "app/KPSourceControllerRecent.h"
#include "app/KPSourceControllerShared.h"
#include "app/KPSourceControllerTemplates.h"
#include "app/KPTemplateItem.h"
#include "app/KPTemplateStorage.h"
#include "app/QNProfileManager.h"
#include "dates/QNDateTime.h"
#include "foundation/QNAlertPanel.h"
#include "foundation/QNLogger.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentKeys.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "package/KPDocument.h"
#include "package/KPDocumentPackage.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "properties/PMDefinition.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "views/KPAccessibilityAnnouncer.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
namespace startdetail {

    // The pointer empties itself when the window is destroyed, so sharedController() then builds a
    // new window instead of handing out a dead one.
    QPointer<KPTemplateControllerU> &sharedInstance()
    {
        static QPointer<KPTemplateControllerU> controller;
        return controller;
    }

    QString startText(const QString &key)
    {
        return platform::Bundle::main().localizedString(key);
    }

    // Turns a title that looks like a template's file name into a document title:
    // "Plan.gantt.zttx" becomes "Plan". A title that does not end in ".zttx" comes back unchanged,
    // so "Plan.gantt" stays as it is.
    QString cleanedTitle(QString title)
    {
        const auto dropExtension = [&title](const QString &extension) {
            const QString suffix = QLatin1Char('.') + extension;
            if (title.endsWith(suffix, Qt::CaseInsensitive)) {
                title.chop(suffix.size());
                return true;
            }
            return false;
        };
        if (!dropExtension(QStringLiteral("zttx")))
            return title;
        // Each word is tried once, in this order: "Plan.gantt.timeline.zttx" loses both words, but
        // "Plan.timeline.gantt.zttx" becomes "Plan.timeline", as the turn of "timeline" has passed
        // when "gantt" is dropped.
        for (const char *word : { "mapview", "timeline", "gantt" })
            dropExtension(QString::fromLatin1(word));
        return title;
    }

} // namespace startdetail
} // namespace

using namespace startdetail;

KPTemplateControllerU::KPTemplateControllerU(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    // The first window made becomes the shared one, even when sharedController() did not make it;
    // a later one leaves it in place.
    if (!sharedInstance())
        sharedInstance() = this;
    setWindowTitle(startText(QStringLiteral("New Document")));
    setObjectName(QStringLiteral("TemplateChooser"));
    resize(900, 600);

    // The widgets are made without a parent; the layouts installed on this window take them over,
    // so they are deleted with it.
    _sourcesView = new QListWidget;
    _sourcesView->setObjectName(QStringLiteral("sources"));
    _sourcesView->setViewMode(QListView::ListMode);
    _sourcesView->setIconSize(QSize(32, 32));
    _sourcesView->setFixedWidth(160);
    _sourcesView->setWordWrap(true);
    _sourcesView->setStyleSheet(
        QStringLiteral("QListWidget { background: %1; color: white; }")
            .arg(platform::UserDefaults::standard().string(QStringLiteral("Zentaly7Color"))));
    _placeholderView = new QStackedWidget;
    _chooseButton = new QPushButton(startText(QStringLiteral("Choose")));
    _chooseButton->setObjectName(QStringLiteral("choose"));
    _chooseButton->setDefault(true);
    _openButton = new QPushButton(startText(QStringLiteral("Open...")));
    _openButton->setObjectName(QStringLiteral("open"));
    _aiButton = new QPushButton(startText(QStringLiteral("Start with Assistant")));
    _aiButton->setObjectName(QStringLiteral("ai"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(_openButton);
    buttons->addStretch();
    buttons->addWidget(_aiButton);
    buttons->addWidget(_chooseButton);
    auto *right = new QVBoxLayout;
    right->addWidget(_placeholderView, 1);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(_sourcesView);
    layout->addLayout(right, 1);

    connect(_chooseButton, &QPushButton::clicked, this, [this] { buttonAction(ChooseTag); });
    connect(_openButton, &QPushButton::clicked, this, [this] { buttonAction(OpenTag); });
    connect(_aiButton, &QPushButton::clicked, this, [this] { buttonAction(AITag); });
    // The row serves as an index into sourceControllers(), which holds because fillSidebar() adds
    // the rows in that order.
    connect(_sourcesView, &QListWidget::currentRowChanged, this,
        [this](int row) { setActiveSourcesControllerIndex(row); });
    // Whether the shared source is offered depends on a feature of the profile, so a profile
    // change rebuilds the sidebar and not just the view.
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPProfileManager::KPProfileDidChangeNotificationName, nullptr,
        [this](const platform::Notification &) { fullReloadUI(); });
    // Ways out by key, as from a document window: Escape closes the screen
    // (which quits while no document is open) and the Quit key quits.
    auto *leave = new QAction(startText(QStringLiteral("Close")), this);
    leave->setObjectName(QStringLiteral("closeStartScreen"));
    leave->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(leave, &QAction::triggered, this, &QWidget::close);
    // Belonging to the widget is what lets the shortcut fire while this window is active; the two
    // actions below are added for the same reason.
    addAction(leave);
    auto *quit = new QAction(startText(QStringLiteral("Quit")), this);
    quit->setObjectName(QStringLiteral("terminate"));
    quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    KPActionRouter::shared().addAction(quit);
    addAction(quit);
    auto *find = new QAction(startText(QStringLiteral("Find")), this);
    // The same name as kpFindPanelAction() below, which passes the command on to the active
    // source.
    find->setObjectName(QStringLiteral("kpFindPanelAction"));
    find->setProperty("tag", 1);
    find->setShortcut(QKeySequence::Find);
    KPActionRouter::shared().addAction(find);
    addAction(find);
    // fillSidebar() blocks the list's signals, so the row it selects does not bring up a view;
    // updateUI() has to follow and do that.
    fillSidebar();
    updateUI();
}

KPTemplateControllerU::~KPTemplateControllerU()
{
    // Both the observer and the end-of-turn request from changeEvent() hold a function that
    // captures this window, so they are withdrawn before its members go.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    // The views sit in the placeholder; the sources let go of them first.
    qDeleteAll(_sourceControllers);
}

KPTemplateControllerU &KPTemplateControllerU::sharedController()
{
    if (!sharedInstance()) {
        auto *controller = new KPTemplateControllerU;
        // Closing only hides the shared window, which keeps its sources and its selection for the
        // next showing.
        controller->setAttribute(Qt::WA_DeleteOnClose, false);
        // The window has no parent: the application object cleans it up.
        QObject::connect(
            qApp, &QObject::destroyed, controller, [controller] { delete controller; });
    }
    return *sharedInstance();
}

// Asks without creating; sharedController() would build the window just to answer.
bool KPTemplateControllerU::hasSharedController()
{
    return !sharedInstance().isNull();
}

QString KPTemplateControllerU::defaultTemplatePath()
{
    KPTemplateItem *item = KPTemplateStorage::sharedStorage().defaultTemplateItem();
    return item ? item->filePath() : QString();
}

QString KPTemplateControllerU::defaultTemplateName()
{
    KPTemplateItem *item = KPTemplateStorage::sharedStorage().defaultTemplateItem();
    return item ? item->title() : QString();
}

QWidget *KPTemplateControllerU::placeholderView() const
{
    return _placeholderView;
}

void KPTemplateControllerU::showStartupPanel()
{
    _mode = 0;
    showChoosePanel();
}

void KPTemplateControllerU::showChoosePanel()
{
    // Cleared before the window appears: from here on, closing it counts as leaving, and
    // closeEvent() may quit the program.
    _hidingForWork = false;
    show();
    raise();
    activateWindow();
    // Runs on each showing, so the active source reloads even when the window had only been
    // hidden.
    updateUI();
}

KPDocument *KPTemplateControllerU::openNewDocumentWithDefaultTemplate()
{
    // The preference holds the tag of a layout, not a path; the template storage finds the base
    // template for it.
    const qint32 tag
        = qint32(platform::UserDefaults::standard().integer(KPPreferences::KPNewDocumentAction));
    KPDocument *document = openNewDocumentWithLayout(tag);
    // A stored layout that lost its base template must not leave the user
    // with nothing.
    if (!document)
        showChoosePanel();
    return document;
}

KPDocument *KPTemplateControllerU::openNewDocumentWithLayout(
    qint32 layoutTag, KPAppController *application)
{
    KPTemplateItem *base = KPTemplateStorage::sharedStorage().baseTemplateForLayout(layoutTag);
    // No alert is shown here; openNewDocumentWithDefaultTemplate() answers the null by bringing up
    // the chooser.
    if (!base)
        return nullptr;
    TemplateOptions options;
    options.applyLastStyle = true;
    options.application = application;
    KPDocument *document = openNewDocumentWithTemplate(base->filePath(), options);
    // Set once the document has been presented, so code that runs during the presentation does not
    // see the mark yet. A template that failed to open gives null and has already shown its alert.
    if (document)
        document->setUsesDefaultTemplate(true);
    return document;
}

KPDocument *KPTemplateControllerU::openNewDocumentWithTemplate(const QString &path)
{
    TemplateOptions options;
    options.applyLastStyle = true;
    return openNewDocumentWithTemplate(path, options);
}

KPDocument *KPTemplateControllerU::openNewDocumentWithTemplate(
    const QString &path, const TemplateOptions &options)
{
    const QFileInfo info(path);
    // A folder is refused like a missing file, and the alert names only the last part of the path.
    if (!info.exists() || info.isDir()) {
        QNRunCriticalAlertPanel(startText(QStringLiteral("Template cannot be open")),
            startText(QStringLiteral("The template file %1 not found.")).arg(info.fileName()),
            startText(QStringLiteral("OK")));
        return nullptr;
    }
    const QString suffix = info.suffix().toLower();
    // The suffix is in lower case by now, so "Plan.ZTTX" is read as a Zentaly document; an ending
    // other than these two is tried as the Mac type.
    const QString type = suffix == QStringLiteral("zttx") || suffix == QStringLiteral("ztdx")
        ? KPDocument::ZentalyDocumentType
        : KPDocument::ZentalyMacDocumentType;
    QFile file(path);
    auto document = std::make_unique<KPDocument>();
    platform::Error error;
    // The file is read only if it could be opened. When opening fails, error stays empty and the
    // alert falls back to the file name.
    if (!file.open(QIODevice::ReadOnly) || !document->readFromData(file.readAll(), type, &error)) {
        QNRunCriticalAlertPanel(startText(QStringLiteral("Template cannot be open")),
            error.localizedFailureReason.isEmpty() ? info.fileName() : error.localizedFailureReason,
            startText(QStringLiteral("OK")));
        return nullptr;
    }
    // What comes out is a new document, so it must not carry a template's file name.
    document->setFileName({});
    KPDocumentNode *node = document->documentNode();
    // Undo stays off while the template is adapted, so that none of these changes becomes a step
    // the user could take back. New adjustments belong between here and enableUndo().
    node->disableUndo();
    node->cleanDocumentSettings();
    // Layout and time scale are read after the cleaning, so the tests below see the values it
    // left.
    const qint32 layout = node->documentLayout();
    const qint32 timeScale = node->timeScaleType();
    // Any scale other than the two management ones is switched to task management, except in a
    // layout of the timeline type, which keeps the scale the template gave it.
    if (timeScale != KPDocumentTimeScaleTaskManagement
        && timeScale != KPDocumentTimeScaleProjectManagement
        && KPDocumentLayoutTypeForTag(layout) != KPDocumentLayoutTypeTimeline)
        node->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    if (options.ganttStartsToday && layout == KPDocumentLayoutGantt) {
        // The cast gives null when the project is missing or of another class; the template's
        // dates then stay.
        if (auto *project = qobject_cast<KPProjectNode *>(node->project()))
            project->setProjectStartDate(QNDateTime::today());
    }
    if (options.applyLastStyle)
        document->applyLastStyle();
    if (options.cleanTitle)
        node->setDocumentTitle(cleanedTitle(node->documentTitle()));
    // The returned titles are not used here; what remains of the check is its log entries.
    if (options.reportMissingPictures)
        reportMissingTemplatePictures(*node);
    // first() needs a branch to answer, hence the test for an empty list. Only the first root
    // branch gets a default title, and only when its own is empty.
    if (!node->rootBranches().isEmpty()) {
        KPBranchNode *first = node->rootBranches().first().get();
        if (first->title().isEmpty())
            first->setTitle(first->defaultTitle());
    }
    if (options.clearFocus)
        node->setFocusedBranch(nullptr);
    // Overwrites any creation date from the template with that of the new document.
    node->setValueForProperty(
        QVariant::fromValue(QNDateTime::currentDate()), p_documentCreateddate);
    node->enableUndo();
    // Drops whatever was recorded so far, so the history starts empty and the first step in it is
    // the user's own.
    document->undoManager()->removeAllActions();
    KPAppController &shower
        = options.application ? *options.application : KPAppController::sharedController();
    // Ownership goes to the application controller; the pointer that comes back is not the
    // caller's to delete.
    return shower.presentNewDocument(std::move(document));
}

// An empty answer means either that no picture lacks its data or that the node has no packed host,
// in which case nothing was looked at.
QStringList KPTemplateControllerU::reportMissingTemplatePictures(KPDocumentNode &node)
{
    QStringList missing;
    const KPReferenceHost *host = KPReferenceHost::of(&node);
    if (!host || !host->isDocumentPacked())
        return missing;
    // Icons stay as the template has them: this only looks. A picture's
    // image comes from its bytes alone; without them it shows the placeholder.
    for (KPNode *resource : KPDocumentPackage::internalResources(node, false)) {
        // Resources of other kinds give null here and are passed over, as are pictures that have
        // their bytes.
        auto *picture = qobject_cast<KPPictureNode *>(resource);
        if (!picture || !picture->targetData().isEmpty())
            continue;
        missing << picture->title();
        PMDefinition::logger().warning(
            QStringLiteral("TEMPLATE BASED DOCUMENT doesn't contain resource: '%1'")
                .arg(picture->title()));
    }
    return missing;
}

// Needs the online service, its drive and the profile's feature together. It is worked out anew on
// each call, so sourceNames() can grow or shrink between two calls.
bool KPTemplateControllerU::isDriveSourceAvailable()
{
    const KPOnlineService *online = KPOnlineService::shared();
    return online && online->isZentalyDriveAvailable()
        && QNProfileManager::sharedManager().isFeatureEnabled(QStringLiteral("ZentalyDrive"));
}

// These strings have to equal the Qt class names: makeSource() builds by them and
// sourceControllers() compares them with className(). Their order is the order of the sidebar, and
// the first is the default choice. The optional source stands last, so the others keep their
// indexes when it comes or goes.
QStringList KPTemplateControllerU::sourceNames() const
{
    QStringList names { QStringLiteral("KPSourceControllerBase"),
        QStringLiteral("KPSourceControllerTemplates"), QStringLiteral("KPSourceControllerImport"),
        QStringLiteral("KPSourceControllerRecent") };
    if (isDriveSourceAvailable())
        names.append(QStringLiteral("KPSourceControllerShared"));
    return names;
}

void KPTemplateControllerU::documentSourceControllerShowSource(const QString &className)
{
    // Chosen in the sidebar as the user would, so the shown source follows it.
    const qsizetype index = sourceNames().indexOf(className);
    // The new row is signalled and leads to setActiveSourcesController(). An unknown class gives
    // -1 and is ignored; the count check covers a source that is on offer by name but has no row
    // yet.
    if (index >= 0 && _sourcesView && index < _sourcesView->count())
        _sourcesView->setCurrentRow(int(index));
}

// An unlisted name gives null. The new source has no parent: it must end up in _sourceControllers,
// whose contents the destructor deletes.
KPDocumentSourceController *KPTemplateControllerU::makeSource(const QString &name)
{
    KPDocumentSourceController *source = nullptr;
    if (name == QStringLiteral("KPSourceControllerBase"))
        source = new KPSourceControllerBase;
    else if (name == QStringLiteral("KPSourceControllerTemplates"))
        source = new KPSourceControllerTemplates;
    else if (name == QStringLiteral("KPSourceControllerImport"))
        source = new KPSourceControllerImport;
    else if (name == QStringLiteral("KPSourceControllerRecent"))
        source = new KPSourceControllerRecent;
    else if (name == QStringLiteral("KPSourceControllerShared"))
        source = new KPSourceControllerShared;
    // As the delegate, this window is told when the source's selection changes and when the source
    // has been applied.
    if (source)
        source->setDelegate(this);
    return source;
}

// Keeps what has been built apart from what is offered. _sourceControllers only grows, while the
// answer holds those whose names are offered now, in the order of sourceNames(). When the drive
// becomes unavailable its source drops out of the answer but is kept, and the same object returns
// with the drive.
QList<KPDocumentSourceController *> KPTemplateControllerU::sourceControllers()
{
    const QStringList names = sourceNames();
    const auto cached = [this](const QString &name) -> KPDocumentSourceController * {
        for (KPDocumentSourceController *source : std::as_const(_sourceControllers)) {
            if (QString::fromLatin1(source->metaObject()->className()) == name)
                return source;
        }
        return nullptr;
    };
    // Missing sources are built only while this flag is set. fullReloadUI() sets it, so a source
    // that becomes available in between does not turn up before the next full reload.
    if (_refreshControllers) {
        for (const QString &name : names) {
            if (!cached(name)) {
                if (KPDocumentSourceController *source = makeSource(name))
                    _sourceControllers.append(source);
            }
        }
        _refreshControllers = false;
    }
    QList<KPDocumentSourceController *> list;
    for (const QString &name : names) {
        if (KPDocumentSourceController *source = cached(name))
            list.append(source);
    }
    return list;
}

KPDocumentSourceController *KPTemplateControllerU::activeSourcesController()
{
    const QList<KPDocumentSourceController *> list = sourceControllers();
    // The first source is the choice when none was made yet, so a null answer means that no source
    // is on offer.
    if (!_activeController && !list.isEmpty())
        _activeController = list.first();
    return _activeController;
}

void KPTemplateControllerU::setActiveSourcesController(KPDocumentSourceController *controller)
{
    // A controller that is not on offer, null included, is refused. Choosing the active one again
    // does nothing, so its view is not reloaded for it.
    if (controller == _activeController || !sourceControllers().contains(controller))
        return;
    _activeController = controller;
    updateUI();
}

void KPTemplateControllerU::setActiveSourcesControllerIndex(qsizetype index)
{
    const QList<KPDocumentSourceController *> list = sourceControllers();
    // The list reports -1 when no row is current; that leaves the active source as it is.
    if (index >= 0 && index < list.size())
        setActiveSourcesController(list.at(index));
}

void KPTemplateControllerU::fillSidebar()
{
    // Clearing and refilling the list would signal row changes and could switch the active source
    // halfway through; the signals stay blocked until the method returns.
    const QSignalBlocker blocker(_sourcesView);
    _sourcesView->clear();
    const QList<KPDocumentSourceController *> list = sourceControllers();
    for (KPDocumentSourceController *source : list) {
        // Giving the list as the parent adds the item to it, so no separate call is needed.
        auto *row
            = new QListWidgetItem(source->iconForSource(), source->titleForSource(), _sourcesView);
        row->setSizeHint(QSize(150, 72));
        row->setToolTip(source->descriptionForSource());
        row->setData(Qt::AccessibleTextRole, source->titleForSource());
        row->setData(Qt::AccessibleDescriptionRole, source->descriptionForSource());
    }
    // Without any source the index is -1, and no row is selected.
    const qsizetype active = list.indexOf(activeSourcesController());
    _sourcesView->setCurrentRow(int(active));
}

void KPTemplateControllerU::updateUI()
{
    KPDocumentSourceController *source = activeSourcesController();
    if (!source) {
        _aiButton->hide();
        return;
    }
    QWidget *view = source->view();
    // A view joins the stack the first time its source is shown and stays there, so coming back to
    // it only turns the page.
    if (_placeholderView->indexOf(view) < 0)
        _placeholderView->addWidget(view);
    if (_placeholderView->currentWidget() != view) {
        _placeholderView->setCurrentWidget(view);
        _placeholderView->setAccessibleDescription(source->descriptionActionForSource());
        // A screen reader says what came up in place of the last source.
        KPAccessibilityAnnouncer::announce(this, source->descriptionActionForSource());
    }
    // Runs even when the view was already up; showChoosePanel() and fullReloadUI() need this to
    // refresh it. The buttons come last because they ask the source for the state that was just
    // reloaded.
    source->reloadUI();
    updateButtons();
}

void KPTemplateControllerU::updateButtons()
{
    // Reads the member and not activeSourcesController(), so refreshing the buttons never picks a
    // source. With none, the choose button is disabled and the assistant's is hidden.
    KPDocumentSourceController *source = _activeController;
    _chooseButton->setText(
        source ? source->chooseButtonTitle() : startText(QStringLiteral("Choose")));
    _chooseButton->setEnabled(source && source->canApplyDocumentSource());
    // The assistant's button stays in sight where it could serve, and its
    // tool tip says why it is unavailable.
    const QString reason = KPAssistantMenus::unavailableReason();
    _aiButton->setVisible(source && source->workWithAI());
    // Three things must hold together: the source works with the assistant, no reason speaks
    // against it, and the source is ready for it now.
    _aiButton->setEnabled(source && source->workWithAI() && reason.isEmpty() && source->activeForAI());
    _aiButton->setToolTip(reason);
}

void KPTemplateControllerU::fullReloadUI()
{
    // Set before the list is asked for; otherwise a source that the new profile allows would not
    // be built.
    _refreshControllers = true;
    // The source shown stays when it is still offered, else the first one shows.
    if (!sourceControllers().contains(_activeController))
        _activeController = nullptr;
    // Goes first because it settles the active source through activeSourcesController(), taking
    // the first one if the pointer was just cleared.
    fillSidebar();
    updateUI();
}

void KPTemplateControllerU::buttonAction(int tag)
{
    if (tag == OpenTag) {
        _hidingForWork = true;
        hide();
        KPAppController &application = KPAppController::sharedController();
        // With no document window before or after, the start window comes back. With one document
        // already open, a cancelled panel leaves this window hidden, as there is still a window to
        // work in.
        const qsizetype before = application.documentWindows().size();
        application.openDocument(static_cast<QObject *>(nullptr));
        // Cancelling the panel must not leave the program without a window.
        if (application.documentWindows().size() == before
            && application.documentWindows().isEmpty())
            showChoosePanel();
        return;
    }
    if (tag == ChooseTag || tag == AITag) {
        if (KPDocumentSourceController *source = activeSourcesController()) {
            // A temporary object that only carries the tag, by which the choose button and the
            // assistant's can be told apart. It is gone when this block ends, so a source must not
            // keep the pointer.
            QObject sender;
            sender.setProperty("tag", tag);
            source->applyDocumentSource(&sender);
        }
    }
}

// The command travels by name through the router, so this window need not know which sources can
// answer it. Without a source it is dropped.
void KPTemplateControllerU::forwardToActiveSource(const QByteArray &command, QObject *sender)
{
    if (KPDocumentSourceController *source = activeSourcesController())
        KPActionRouter::shared().sendAction(command, source, sender);
}

void KPTemplateControllerU::hideFindPanel(QObject *sender)
{
    forwardToActiveSource("hideFindPanel", sender);
}

void KPTemplateControllerU::kpFindPanelAction(QObject *sender)
{
    forwardToActiveSource("kpFindPanelAction", sender);
}

void KPTemplateControllerU::documentSourceControllerDidApplySource(KPDocumentSourceController *)
{
    // Stays set until showChoosePanel() clears it, so a close event that reaches the window in the
    // meantime does not quit the program.
    _hidingForWork = true;
    hide();
}

void KPTemplateControllerU::selectionDidChangeForDocumentSourceController(
    KPDocumentSourceController *source)
{
    // A choice inside the source changes what the buttons may do, not what it shows.
    if (source == _activeController)
        updateButtons();
}

// The refresh waits for the end of the turn instead of running inside the event; the destructor
// withdraws a request that is still pending.
void KPTemplateControllerU::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The assistant may have been set up, or switched off, in another window
    // while this one stood open: its button follows on every change of focus.
    if (event->type() == QEvent::ActivationChange)
        platform::RunLoop::main().performAtEndOfTurn(
            this, QStringLiteral("updateButtons"), [this] { updateButtons(); });
}

void KPTemplateControllerU::keyPressEvent(QKeyEvent *event)
{
    // A plain window has no default button of its own: Return or Enter
    // that no control took presses the choose button, as in a dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the number pad comes with KeypadModifier. Masking it lets both keys count
    // as unmodified, while Shift+Return still goes to the base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier && _chooseButton->isVisible()
        && _chooseButton->isEnabled()) {
        // Takes the same way as a mouse click, through the clicked signal to buttonAction().
        _chooseButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Escape arrives here too, through close(). With a document window open only this window goes
// away, and the program runs on.
void KPTemplateControllerU::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The program has no menu bar without a window: closing the last window quits.
    if (!_hidingForWork && KPAppController::sharedController().documentWindows().isEmpty())
        QCoreApplication::quit();
}
