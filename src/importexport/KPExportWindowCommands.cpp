/*
 * Runs a window's export and print commands and decides when their menu items are enabled. The
 * sheet and quick export go through the KPExportPanelController held in _sheet, while the XML
 * commands ask for a path with a save panel and write through KPIntermediateXMLExport in its
 * callback. Apart from saveIntermediateXML, the exports first pass checkExportableTopics, which
 * also covers a window that is gone. For validation, validateUserInterfaceItem gathers the
 * window's facts and the static validate turns them into a verdict without touching the window.
 */
#include "importexport/KPExportWindowCommands.h"

#include "foundation/QNAlertPanel.h"
#include "importexport/KPExportPanelController.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/UserDefaults.h"
#include "window/KPExportPanels.h"
#include "window/KPIntermediateXMLExport.h"
#include "window/KPPrintLayoutHosting.h"
#include "window/KPWindowController.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>

namespace {

// The two stylesheet exports start in this folder and store the chosen one back;
// saveIntermediateXML starts from the key below and only reads it.
const QString exportCommandsLastExportFolder = QStringLiteral("KPLastExportFolder");
const QString exportCommandsLastDocumentFolder = QStringLiteral("KPLastDocumentFolder");

// Drops only the last extension, so a display name "Plan.v2.xyz" suggests "Plan.v2"; without a
// document the suggestion is empty.
QString exportCommandsBaseName(const KPDocument *document)
{
    return document ? QFileInfo(document->displayName()).completeBaseName() : QString();
}

void exportCommandsSetNextKind(KPDocumentNode *node, qint32 kind)
{
    if (node)
        node->optionsForName(QStringLiteral("export")).insert(QStringLiteral("lastView"), kind);
}

// The type an item asks for: its tag, none (-1) for the menus' items.
qint32 exportCommandsTypeOf(const QObject *item)
{
    // An absent property has to be told from a tag of 0, which is Word: calling toInt() on the
    // invalid variant would also give 0 and open the sheet on Word.
    const QVariant tag = item ? item->property("tag") : QVariant();
    return tag.isValid() ? tag.toInt() : -1;
}

} // namespace

KPExportWindowCommands::KPExportWindowCommands(KPWindowController &window)
    : _window(&window)
{
}

KPExportWindowCommands::~KPExportWindowCommands() = default;

// Returns false for a missing window or node as well, so callers may use _window unchecked after
// true. It shows an alert on failure, so it belongs in a command and not in validation.
bool KPExportWindowCommands::checkExportableTopics() const
{
    KPDocumentNode *node = _window ? _window->documentNode() : nullptr;
    if (node && !node->rootBranches().isEmpty())
        return true;
    QNRunAlertPanel(tr("Could not export"), tr("The document has no topics."), tr("OK"));
    return false;
}

void KPExportWindowCommands::exportDocument(QObject *sender)
{
    // A sheet still up, or its export still running (the export waits for
    // its worker in an event loop, where a queued command can arrive), is
    // on the stack of the code using it: it stays.
    if (_sheet && _sheet->isExporting())
        return;
    if (!checkExportableTopics())
        return;
    // The assignment destroys the previous controller, which is why the isExporting test has to
    // come first.
    _sheet = std::make_unique<KPExportPanelController>();
    // The type must be set before the sheet begins, since -1 is what makes it start where the last
    // one ended.
    _sheet->setExportType(exportCommandsTypeOf(sender));
    _sheet->beginSheetForWindowController(_window);
}

void KPExportWindowCommands::quickExport(QObject *)
{
    if (!checkExportableTopics())
        return;
    if (!_sheet)
        _sheet = std::make_unique<KPExportPanelController>();
    _sheet->beginQuickExportSheetForWindowController(_window);
}

void KPExportWindowCommands::exportMSProject(QObject *)
{
    exportThroughStylesheet(
        QStringLiteral("xml"), QStringLiteral("Project XML"), KPExportPanelController::ProjectXML);
}

void KPExportWindowCommands::exportOPML(QObject *)
{
    exportThroughStylesheet(
        QStringLiteral("opml"), QStringLiteral("opml"), KPExportPanelController::OPML);
}

// The shared body of the Project XML and OPML exports: the panel offers one format, tagged with
// the kind, so the callback ignores the tag it is given and uses the captured kind.
void KPExportWindowCommands::exportThroughStylesheet(
    const QString &extension, const QString &stylesheet, qint32 kind)
{
    if (!checkExportableTopics())
        return;
    KPDocument *document = _window->document();
    KPExportPanels::SaveRequest request;
    request.formats = { { extension.toUpper(), extension, kind } };
    request.selectedTag = kind;
    request.name = exportCommandsBaseName(document);
    request.directory = KPExportPanels::startingFolder(
        platform::UserDefaults::standard().string(exportCommandsLastExportFolder),
        document ? document->fileName() : QString());
    // The callback captures this guarded pointer and not `this`, so it depends neither on the
    // window nor on this command object still existing when the panel answers.
    const QPointer<KPWindowController> window = _window;
    KPExportPanels::current().chooseSavePath(
        window->window(), request, [window, stylesheet, kind](const QString &path, qint32) {
            if (!window || path.isEmpty() || !window->documentNode())
                return;
            // Stored before the write, so the next panel opens in the chosen folder even if this
            // export fails.
            platform::UserDefaults::standard().setString(
                exportCommandsLastExportFolder, QFileInfo(path).absolutePath());
            if (KPIntermediateXMLExport::exportDocument(*window->documentNode(), stylesheet, path))
                exportCommandsSetNextKind(window->documentNode(), kind);
        });
}

void KPExportWindowCommands::saveIntermediateXML(QObject *)
{
    if (!_window || !_window->documentNode())
        return;
    // Being constexpr, the kind can be used inside the callback below without being captured.
    constexpr qint32 kind = KPExportPanelController::ZentalyXML;
    KPExportPanels::SaveRequest request;
    request.formats = { { QStringLiteral("XML"), QStringLiteral("xml"), kind } };
    request.selectedTag = kind;
    request.name = exportCommandsBaseName(_window->document());
    request.directory
        = platform::UserDefaults::standard().string(exportCommandsLastDocumentFolder);
    const QPointer<KPWindowController> window = _window;
    KPExportPanels::current().chooseSavePath(
        window->window(), request, [window](const QString &path, qint32) {
            if (!window || path.isEmpty() || !window->documentNode())
                return;
            if (KPIntermediateXMLExport::exportDocument(*window->documentNode(), {}, path))
                exportCommandsSetNextKind(window->documentNode(), kind);
        });
}

void KPExportWindowCommands::printDocument(QObject *)
{
    constexpr qint32 printLayout = 1000;
    KPPrintLayoutHosting *print = _window ? _window->printLayoutView() : nullptr;
    // A window that is gone and a window without a print layout end here alike, so _window is
    // valid below.
    if (!print) {
        KPWindowController::beep();
        return;
    }
    // Outside the preview the layout shown is the one printed.
    if (_window->documentLayout() != printLayout)
        print->setDocumentLayout(_window->documentLayout());
    print->printDocument(_window->window());
}

// Commands not named here, such as exportOPML and saveIntermediateXML, need only an editable
// document with at least one root branch. Printing asks for neither, and typeAllowed counts only
// for the sheet and quick export: an OPML item (tag 9) on a document with no branches stays
// disabled although its type is allowed.
KPWindowValidation::Verdict KPExportWindowCommands::validate(
    const QString &command, const KPWindowValidation::State &window, bool typeAllowed)
{
    KPWindowValidation::Verdict verdict;
    const bool exportable = window.documentEditable() && window.rootBranchCount > 0;
    if (command == QLatin1String("printDocument"))
        verdict.enabled = window.hasDocument && window.printLayoutInstalled && !window.presentation;
    else if (command == QLatin1String("exportMSProject"))
        verdict.enabled = exportable && window.timeScaleType == 6;
    else if (command == QLatin1String("exportDocument") || command == QLatin1String("quickExport"))
        verdict.enabled = exportable && typeAllowed;
    else
        verdict.enabled = exportable;
    return verdict;
}

bool KPExportWindowCommands::validateUserInterfaceItem(QAction *item) const
{
    if (!item || !_window || !_window->document())
        return false;
    const qint32 type = exportCommandsTypeOf(item);
    // The menus' items ask with no type: the sheet then starts where the
    // last one ended.
    const bool typeAllowed
        = type < 0 || KPExportPanelController::isAllowedExportType(type, _window);
    // The item's object name serves as the command, so it must match the method's name exactly; a
    // misspelt one falls to the general rule in validate.
    return validate(item->objectName(), _window->validationState(), typeAllowed).enabled;
}
