#include "ZentalyProgram.h"

#include <QCoreApplication>

#include "app/KPActionRouter.h"
#include "app/KPPreferences.h"
#include "app/KPSuggestionCompletion.h"
#include "app/KPSuggestionEditor.h"
#include "bibliographyui/KPBibliographyWindowsSetup.h"
#include "capture/KPCaptureSetup.h"
#include "capture/editor/KPCaptureEditor.h"
#include "capture/sound/KPSoundSetup.h"
#include "gantt/KPGanttSetup.h"
#include "importexport/KPHTMLExportViewController.h"
#include "importexport/KPImportExportSetup.h"
#include "inspectors/KPInspectorsSetup.h"
#include "media/KPMediaSetup.h"
#include "online/KPInfoController.h"
#include "window/KPWindowSetup.h"

#include <QWebEngineView>

namespace {

// The HTML pane's preview in a browser engine: the site's pages with their
// styles and scripts as a visitor's browser shows them.
class WebPagePreview : public KPHTMLPreviewView
{
public:
    explicit WebPagePreview(QWidget *parent)
        : _view(new QWebEngineView(parent))
    {
    }
    QWidget *widget() override { return _view; }
    void load(const QUrl &url) override
    {
        _view->stop();
        _view->load(url);
    }

private:
    QWebEngineView *_view;
};

} // namespace

ZentalyProgram::ZentalyProgram()
{
    KPPreferences::setProtectedStore(&_keychain);
    platform::AlertPresenter::setCurrent(&_alerts);
    QCoreApplication::instance()->installEventFilter(&_fileDialogs);
    _controller.emplace();
    KPActionRouter::shared().setApplicationDelegate(&*_controller);
    KPWindowSetup::install(*_controller);
    KPWindowServices &services = _services.services();
    KPInspectorsSetup::install(services);
    KPGanttSetup::install(services);
    KPMediaSetup::install(services);
    KPImportExportSetup::install(services);
    KPHTMLExportViewController::setPreviewFactory(
        [](QWidget *parent) { return std::make_unique<WebPagePreview>(parent); });
    KPBibliographyWindowsSetup::install(services);
    KPCaptureSetup::install();
    _online.emplace(&_keychain, services);
    _controller->setInfoPanelMaker([] { return new KPInfoController; });
    KPSuggestionCompletion::install();
    KPSuggestionEditor::install();
    KPCaptureEditor::installFactory();
    KPSoundSetup::install(services);
}

ZentalyProgram::~ZentalyProgram()
{
    // Windows that close as the controller goes ask nothing any more.
    platform::AlertPresenter::setCurrent(nullptr);
    QCoreApplication::instance()->removeEventFilter(&_fileDialogs);
    _online.reset();
    _controller.reset();
    KPActionRouter::shared().setApplicationDelegate(nullptr);
    KPPreferences::setProtectedStore(nullptr);
    // What the windows gave up on their way out (their web pages above all)
    // is freed now, before the application object: the web engine's own
    // clean-up at exit expects no page of it left.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
