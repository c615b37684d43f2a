/*
 * Shows the online drive's page and turns its "open" navigations into a question: open online or
 * make a local copy. The page's addresses pass through decidePolicyForNavigation, which queues
 * actionOpen; that stores the file id and leads to showOpenWithFileId, whose download ends in
 * saveDownloadedFile. Answers from the online service are moved to the application's thread before
 * they touch this object, and a guarded pointer drops them if the source has gone. The page
 * factory is shared by all instances and has to be set before makeView runs.
 */
#include "app/KPSourceControllerShared.h"

#include "app/KPAppController.h"
#include "app/KPOnlineDrive.h"
#include "app/KPOnlineService.h"
#include "platform/AlertPresenter.h"
#include "platform/SaveFile.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
namespace sourcesharedetail {

    // Kept as a function-local static, so it exists whenever setPageFactory is first called,
    // whatever the order of static initialization. It is empty until then, and makeView tests for
    // that.
    KPSourceControllerShared::PageFactory &pageFactory()
    {
        static KPSourceControllerShared::PageFactory factory;
        return factory;
    }

    // The tags tell the alert's buttons apart, whichever of them are shown; showOpenWithFileId
    // compares the answer with them.
    constexpr long openOnlineTag = 1;
    constexpr long localCopyTag = 2;
    constexpr long cancelTag = 0;

    // The connection's answers may come on its own thread; what they lead to
    // runs on the source's.
    void onMainThread(QObject *context, std::function<void()> work)
    {
        // Queued even when the caller is already on the context's thread, so the work runs from
        // the event loop and not inside the service's callback.
        QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
    }

    void presentError(const QString &error)
    {
        if (KPOnlineService *service = KPOnlineService::shared())
            service->presentError(error);
    }

} // namespace sourcesharedetail
} // namespace

using namespace sourcesharedetail;

void KPSourceControllerShared::setPageFactory(PageFactory factory)
{
    pageFactory() = std::move(factory);
}

QString KPSourceControllerShared::userScript()
{
    // A style rule also covers controls that the page adds after the script has run, and
    // !important lets it win over the page's ordinary display rules. Where the document has no
    // head yet, the style goes into the root element.
    return QStringLiteral(
        "(function () {"
        " var style = document.createElement('style');"
        " style.textContent = '#uploadbtn, #downloadbtn, .ztmenuitem[title=\"Download\"]"
        " { display: none !important; }';"
        " (document.head || document.documentElement).appendChild(style);"
        "})();");
}

KPSourceControllerShared::KPSourceControllerShared(QObject *parent)
    : KPDocumentSourceController(parent)
{
}

KPSourceControllerShared::~KPSourceControllerShared()
{
    _selectedFileId.clear();
}

QIcon KPSourceControllerShared::iconForSource() const
{
    return imageNamed(QStringLiteral("template_cloud_tq"));
}

QString KPSourceControllerShared::iconDescriptionForSource() const
{
    return localized(QStringLiteral("Zentaly online logo"));
}

QString KPSourceControllerShared::descriptionForSource() const
{
    return localized(QStringLiteral("Access to the Zentaly online documents"));
}

QString KPSourceControllerShared::descriptionActionForSource() const
{
    return localized(QStringLiteral("The view with online documents opened"));
}

QString KPSourceControllerShared::titleForSource() const
{
    return localized(QStringLiteral("Zentaly Drive"));
}

QWidget *KPSourceControllerShared::makeView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without a factory _page keeps its null widget and empty load function. The note below then
    // takes the page's place, and reloadUI has nothing to load.
    if (pageFactory()) {
        _page = pageFactory()(view, [this](const QUrl &address) { return decidePolicyForNavigation(address); });
    }
    if (_page.widget) {
        layout->addWidget(_page.widget);
    } else {
        auto *note = new QLabel(localized(QStringLiteral("The online drive needs the web view, which is not available.")), view);
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    // Laid over the page while a download runs.
    _downloadInProgressView = new QWidget(view);
    // A plain child widget paints no background of its own, so without this the page would show
    // through the overlay.
    _downloadInProgressView->setAutoFillBackground(true);
    auto *overlay = new QVBoxLayout(_downloadInProgressView);
    _progressIndicator = new QProgressBar(_downloadInProgressView);
    // A range of 0 to 0 makes the bar a busy indicator, as no download progress is passed on here.
    _progressIndicator->setRange(0, 0);
    _progressIndicator->setMaximumWidth(240);
    overlay->addStretch();
    overlay->addWidget(_progressIndicator, 0, Qt::AlignCenter);
    overlay->addStretch();
    _downloadInProgressView->hide();
    return view;
}

void KPSourceControllerShared::reloadUI()
{
    // Asked for first, because _page.load is set by makeView and is tested just below.
    view();
    // The page starts afresh, so a file id from its earlier state must not be applied any more.
    _selectedFileId.clear();
    KPOnlineService *service = KPOnlineService::shared();
    if (!service || !_page.load)
        return;
    QPointer<KPSourceControllerShared> self(this);
    service->makeManageFilesURL([self](const QUrl &address, const QString &error) {
        // The application object is the context because the source may be gone when the answer
        // arrives. self is therefore tested inside the queued work and not before it.
        onMainThread(qApp, [self, address, error] {
            if (!self)
                return;
            if (address.isValid())
                self->_page.load(address);
            else
                presentError(error);
        });
    });
}

KPSourceControllerShared::Navigation KPSourceControllerShared::decidePolicyForNavigation(const QUrl &address)
{
    if (address.toString().startsWith(QLatin1String("blob:"), Qt::CaseInsensitive))
        return Navigation::Cancel;
    // The fragment is split while still encoded and its values are decoded afterwards, so an
    // encoded separator stays inside its value: "action=open&fileid=a%26b" gives the id "a&b".
    const QUrlQuery fragment(address.fragment(QUrl::FullyEncoded));
    const QStringList actions = fragment.allQueryItemValues(QStringLiteral("action"), QUrl::FullyDecoded);
    if (actions.isEmpty())
        return Navigation::Allow;
    // The last action counts and its case matters: "action=view&action=open" goes on, while
    // "action=Open" and an empty "action=" are cancelled.
    if (actions.last() != QLatin1String("open"))
        return Navigation::Cancel;
    const QStringList ids = fragment.allQueryItemValues(QStringLiteral("fileid"), QUrl::FullyDecoded);
    const QString fileId = ids.isEmpty() ? QString() : ids.last();
    QPointer<KPSourceControllerShared> self(this);
    // The page goes on first; the question comes after.
    QTimer::singleShot(0, this, [self, fileId] {
        if (self)
            self->actionOpen(fileId);
    });
    return Navigation::Allow;
}

// Asks again about the file last opened in the page, for example after the user cancelled the
// first question. Without one there is nothing to apply, and the beep says so.
void KPSourceControllerShared::applyDocumentSource(QObject *)
{
    if (_selectedFileId.isEmpty()) {
        QApplication::beep();
        return;
    }
    showOpenWithFileId(_selectedFileId);
}

void KPSourceControllerShared::actionOpen(const QString &fileId)
{
    // Remembered so that applyDocumentSource can repeat the question later.
    _selectedFileId = fileId;
    showOpenWithFileId(fileId);
}

// Asks what to do with the file and carries out the answer. The "Open Online" button is offered
// only if the account information is there and has online opening enabled; a local copy can be
// chosen either way. The overlay shown for a download is taken down on each outcome: a failed
// start, an error answer, or the save step.
void KPSourceControllerShared::showOpenWithFileId(const QString &fileId)
{
    KPOnlineService *service = KPOnlineService::shared();
    const auto account = service ? service->info() : std::nullopt;
    const bool online = account && account->enableZentalyOnline;
    platform::AlertRequest request;
    request.style = platform::AlertRequest::Style::Informational;
    request.messageText = localized(QStringLiteral("Open Zentaly Online Document"));
    if (online) {
        request.informativeText = localized(QStringLiteral(
            "This document is located in Zentaly Online. You can open it directly in web browser or create local copy and edit in Zentaly on your computer."));
        request.buttons.append({ localized(QStringLiteral("Open Online")), openOnlineTag });
    } else {
        request.informativeText = localized(QStringLiteral(
            "This document is located in Zentaly Online. You can create local copy and edit the document on your computer."));
    }
    request.buttons.append({ localized(QStringLiteral("Create Local Copy")), localCopyTag });
    request.buttons.append({ localized(QStringLiteral("Cancel")), cancelTag });
    const long answer = platform::AlertPresenter::run(request);
    // Both remaining answers need the service, so nothing goes on without it.
    if (!service || answer == cancelTag)
        return;
    if (answer == openOnlineTag) {
        // Opening online finishes with the source at once; the address is requested afterwards and
        // dealt with by its own handler.
        hideStartScreen();
        service->makeOpenOnlineFileURL(fileId, KPAccountPreferences::openAnsweredAddress(service));
        return;
    }
    showProgressIndicator();
    QPointer<KPSourceControllerShared> self(this);
    const bool started = service->downloadOnlineFile(
        fileId, [self](const QString &name, const QByteArray &data, const QString &error) {
            onMainThread(qApp, [self, name, data, error] {
                if (!self)
                    return;
                // Counts as failed only if there is an error text and no data. Any other answer
                // goes on to saving.
                if (data.isEmpty() && !error.isEmpty()) {
                    self->hideProgressIndicator();
                    presentError(error);
                    return;
                }
                self->saveDownloadedFile(name, data);
            });
        });
    // No answer will come: the overlay must not stay.
    if (!started)
        hideProgressIndicator();
}

void KPSourceControllerShared::saveDownloadedFile(const QString &name, const QByteArray &data)
{
    // The suggestion always ends in the document's own suffix: "Map.v2.pdf" becomes "Map.v2.ztdx",
    // "Plan" becomes "Plan.ztdx", and "Plan.ZTDX" stays as it is, since case is ignored.
    QString suggested = KPOnlineDrive::sanitizedFileName(name, localized(QStringLiteral("Untitled")));
    if (QFileInfo(suggested).suffix().compare(QLatin1String("ztdx"), Qt::CaseInsensitive) != 0)
        suggested = QFileInfo(suggested).completeBaseName() + QStringLiteral(".ztdx");
    QString path;
    if (_savePanel) {
        path = _savePanel(suggested);
    } else {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        path = QFileDialog::getSaveFileName(view(), localized(QStringLiteral("Save")),
            folder + QLatin1Char('/') + suggested, localized(QStringLiteral("Zentaly Document (*.ztdx)")));
    }
    // The overlay stays up while the user picks a place and goes before the outcome is known, so a
    // cancel removes it too.
    hideProgressIndicator();
    // A cancel ends here, without telling that the source was applied, so the start screen remains
    // and the file can be asked for again.
    if (path.isEmpty())
        return;
    // A path given without a suffix gets one: "Map" becomes "Map.ztdx". Another suffix the user
    // typed is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".ztdx");
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing file as it was. The checks stop at the first failure, so a short write is
    // never committed.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size()
        && platform::commitSaveFile(file);
    if (!written) {
        platform::AlertRequest alert;
        alert.messageText = localized(QStringLiteral("The local copy could not be saved."));
        alert.informativeText = file.errorString();
        platform::AlertPresenter::run(alert);
    } else if (QFileInfo::exists(path)) {
        if (_opener)
            _opener(path);
        else
            KPAppController::sharedController().openDocument(path);
    }
    hideStartScreen();
}

void KPSourceControllerShared::showProgressIndicator()
{
    // view() comes first because makeView creates the overlay. The overlay is in no layout, so its
    // size is taken from the view at each showing, and it is raised above the page.
    QWidget *host = view();
    _downloadInProgressView->setGeometry(host->rect());
    _downloadInProgressView->show();
    _downloadInProgressView->raise();
}

void KPSourceControllerShared::hideProgressIndicator()
{
    // There is no overlay before the view has been made.
    if (_downloadInProgressView)
        _downloadInProgressView->hide();
}

bool KPSourceControllerShared::isProgressShown() const
{
    // isHidden reads the overlay's own state, so the answer holds even while the window around it
    // is not on screen.
    return _downloadInProgressView && !_downloadInProgressView->isHidden();
}

void KPSourceControllerShared::hideStartScreen()
{
    tellApplied();
}
