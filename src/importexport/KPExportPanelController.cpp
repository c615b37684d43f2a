/*
 * Drives an export from the first panel to the written file, either through a sheet with option
 * panes or as a quick export that goes straight to the save panel. Both ways prepare the root
 * branch, the document's option sets and the panes, ask for a path, and then dispatch on the
 * export type to a writer. The option sets belong to the document and are edited by reference,
 * while _exportOptions is the working copy for the run under way. RTF and PowerPoint controls
 * write to the stored set as they change, whereas the Word pane is read when the sheet is
 * accepted. _exporting covers the whole span, so a second export cannot begin before the first has
 * ended.
 */
#include "importexport/KPExportPanelController.h"

#include "foundation/QNAlertPanel.h"
#include "foundation/graphics/NSImageEx.h"
#include "importexport/KPExportOptions.h"
#include "importexport/KPExportWriters.h"
#include "importexport/KPHTMLExportRun.h"
#include "importexport/KPHTMLExportViewController.h"
#include "importexport/KPPictureExportViewController.h"
#include "importexport/KPPowerPointExport.h"
#include "importexport/KPSelectRootPanelController.h"
#include "importexport/KPWordBibliographyStyles.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "package/KPDocument.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "styles/PMDocumentStyle.h"
#include "widgets/QNImageBrowser.h"
#include "window/KPExportPanels.h"
#include "window/KPIntermediateXMLExport.h"
#include "window/KPToolButtonCell.h"
#include "window/KPWindowController.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <exception>

namespace exportpanelcontrollerdetail {

// These keys are saved in the user defaults or in documents, so changing a string loses what was
// stored under the old one.
const QString lastExportFolder = QStringLiteral("KPLastExportFolder");
const QString exportSet = QStringLiteral("export");
const QString wordSet = QStringLiteral("export.word");
const QString powerPointSet = QStringLiteral("export.powerpoint");
const QString rtfSet = QStringLiteral("export.rtf");
const QString pictureSet = QStringLiteral("export.picture");
const QString lastViewKey = QStringLiteral("lastView");
const QString rootKey = QStringLiteral("selectedRootBranch");
const QString filterKey = QStringLiteral("branchesFilter");
// The number of export types. Titles, image names and panes are arrays indexed by type, so a new
// type needs an entry in each of them and, when it needs no condition, its bit in the mask below.
constexpr qint32 typeCount = 10;
// Word, PowerPoint, RTF, Picture, exchange XML and OPML.
constexpr quint32 alwaysAllowed = 819;
// Compared with the document's timeScaleType(): Project XML is offered for this value alone.
constexpr qint32 projectManagement = 6;

// The first argument is the translation context under which the catalogue files these strings;
// renaming it would leave the texts untranslated.
QString tr(const char *text)
{
    return QCoreApplication::translate("KPExportPanelController", text);
}

// The sheet shows tiles for these types alone; the others can be reached by the quick export. Keep
// this in step with the list in setupToolMatrix(), or the sheet could settle on a type without a
// tile to check.
bool hasTile(qint32 type)
{
    using T = KPExportPanelController;
    return type == T::Word || type == T::PowerPoint || type == T::RTF || type == T::Picture
        || type == T::HTML;
}

// The sheet's RTF pane edits the stored set directly.
struct RTFSwitch
{
    // Serves both as the dictionary key and as the check box's object name, which is how
    // setupToolMatrix() finds the value for each box.
    const char *key;
    const char *title;
};

// The size must match the list: too small does not compile, too large adds entries whose key and
// title are null.
constexpr std::array<RTFSwitch, 10> rtfSwitches { {
    { "RTFExport_ExportMapView", "Picture of the map" },
    { "RTFExport_ExportTextNotes", "Text notes" },
    { "RTFExport_ExportBranchPictures", "Topic pictures" },
    { "RTFExport_ExportComments", "Comments" },
    { "RTFExport_ExportFloatingPictures", "Floating pictures" },
    { "RTFExport_ExportFloatingComments", "Floating comments" },
    { "RTFExport_ExportBranchConnections", "Connections as references" },
    { "RTFExport_IncludeHyperlinks", "Hyperlinks and attached pictures" },
    { "RTFExport_IncludeTextFiles", "Attached text files as links" },
    { "RTFExport_IncludeSoundFiles", "Attached sounds and videos as links" },
} };

// The Word pane's check boxes. The map picture and attached buttons are
// read at export but never set from the stored set.
struct WordSwitch
{
    const char *key;
    const char *title;
    // False keeps setupWordOptions() from touching the box, so it stays checked as it was built,
    // or as the user last left it in this panel.
    bool fromStoredSet = true;
};

// The order is the order on screen, and the first half goes to the left column. Each entry gets a
// box in buildWordPane(); the setup and the reading of the pane look boxes up by key and use the
// result without a null check.
constexpr std::array<WordSwitch, 23> wordSwitches { {
    { "WordExport_ExportTitlePage", "Title page" },
    { "WordExport_ExportTableOfContents", "Table of contents" },
    { "WordExport_ExportMapView", "Picture of the map", false },
    { "WordExport_ExportIcons", "Icons" },
    { "WordExport_ExportTextNotes", "Text notes" },
    { "WordExport_ExportTextNotesClearFormatting", "Plain text notes (no formatting)" },
    { "WordExport_ExportBranchPictures", "Topic pictures" },
    { "WordExport_ExportBranchComment", "Comments" },
    { "WordExport_ExportBranchFloatingComment", "Floating comments" },
    { "WordExport_ExportBranchFloatingPicture", "Floating pictures" },
    { "WordExport_ExportBranchConnections", "Connections as references" },
    { "WordExport_ExportAttachedHyperlink", "Hyperlinks" },
    { "WordExport_ExportAttachedTextDocumentAsHyperlink", "Attached text files as links" },
    { "WordExport_ExportAttachedButtonAsHyperlink", "Attached buttons as links", false },
    { "WordExport_ExportAttachedFlashAsHyperlink", "Attached Flash movies as links" },
    { "WordExport_ExportAttachedVideoAsHyperlink", "Attached videos as links" },
    { "WordExport_ExportAttachedSoundAsHyperlink", "Attached sounds as links" },
    { "WordExport_DisplayNameOfObjects", "Names of attached objects" },
    { "WordExport_ExportBibliography", "Bibliography" },
    { "WordExport_ExportDates", "Dates" },
    { "WordExport_ExportDuration", "Duration" },
    { "WordExport_ExportPriority", "Priority" },
    { "WordExport_ExportCompletion", "Completion" },
} };

// The PowerPoint pane's check boxes edit the stored set as they change.
constexpr std::array<RTFSwitch, 8> powerPointSwitches { {
    { "PowerPointExport_InsertEmptySlides", "Empty slides between topics" },
    { "PowerPointExport_ExportTextNotes", "Text notes" },
    { "PowerPointExportOption_ExportComments", "Comments" },
    { "PowerPointExportOption_ExportFloatingPictures", "Floating pictures" },
    { "PowerPointExportOption_ExportFloatingComments", "Floating comments" },
    { "PowerPointExportOption_ExportBranchConnectionsAsHyperlink", "Connections as links" },
    { "PowerPointExport_ExportNumbering", "Numbering" },
    { "PowerPointExportOption_IncludeHyperlinks", "Hyperlinks" },
} };

const QString wordResources = QStringLiteral("WordExport_ExportResources");
const QString wordPictureType = QStringLiteral("WordExport_ExportAttachedPictureType");
const QString wordNumbering = QStringLiteral("WordExport_NumberingUntil");
const QString wordTheme = QStringLiteral("WordExport_ExportBibliographyTheme");
const QString wordTemplate = QStringLiteral("WordExport_TemplateFile");
const QString wordCustomTemplate = QStringLiteral("WordExport_CustomTemplateFile");
const QString wordUseCustomTemplate = QStringLiteral("WordExport_UseCustomTemplate");
const QString pptTemplate = QStringLiteral("PowerPointExport_TemplateFile");
const QString pptCustomTemplate = QStringLiteral("PowerPointExport_CustomTemplateFile");
const QString pptUseCustomTemplate = QStringLiteral("PowerPointExport_UseCustomTemplate");
const QString pptMapView = QStringLiteral("PowerPointExport_ExportMapView");
const QString pptBranchPictures = QStringLiteral("PowerPointExport_ExportBranchPictures");
// Holds the template's file name on each browser item, so a selection is matched by file name and
// not by its translated title.
constexpr int templateFileRole = Qt::UserRole;

// The file name of the browser's selected template, else a null string.
QString selectedTemplateFile(const QListWidget *browser)
{
    const QListWidgetItem *item = browser ? browser->currentItem() : nullptr;
    // In a list widget the current item can be unselected, so both are checked. The null result
    // matters: the callers take it as "nothing chosen" and keep the template the document has.
    return item && item->isSelected() ? item->data(templateFileRole).toString() : QString();
}

// Clears the selection first, so a name that is not in the list leaves nothing selected instead of
// the previous template. With duplicate names the first row wins.
void selectTemplateFile(QListWidget *browser, const QString &fileName)
{
    browser->clearSelection();
    browser->setCurrentItem(nullptr);
    for (int row = 0; row < browser->count(); ++row) {
        if (browser->item(row)->data(templateFileRole).toString() == fileName) {
            browser->setCurrentRow(row);
            return;
        }
    }
}

// Finds a box by its key, at any depth in the pane. The result is null for a null pane or an
// unknown key.
QCheckBox *checkBox(QWidget *pane, const QString &key)
{
    return pane ? pane->findChild<QCheckBox *>(key) : nullptr;
}

// The folder of a template path typed in a field; empty when the field is,
// so the panel starts where panels start rather than in the working folder.
QString folderOfField(const QString &text)
{
    return text.trimmed().isEmpty() ? QString() : QFileInfo(text).absolutePath();
}

} // namespace exportpanelcontrollerdetail

using namespace exportpanelcontrollerdetail;

// Turns a template entry into the dictionary an image browser cell is made from. The file name
// identifies it, or the template name when there is no file name; the title comes from the
// readable name, then the template name, then the file's base name. Identifier and picture are
// left out when there are none, but the title is always set, if need be to an empty string.
QVariantMap KPExportPanelController::templateBrowserItem(const QVariant &entry)
{
    const QVariantMap map = entry.toMap();
    const QString fileName = map.value(QStringLiteral("FileName")).toString();
    const QString templateName = map.value(QStringLiteral("TemplateName")).toString();
    const QString uid = !fileName.isEmpty() ? fileName : templateName;
    QVariantMap item { { QStringLiteral("selectable"), true } };
    if (!uid.isEmpty())
        item.insert(QStringLiteral("imageUID"), uid);
    const QString preview = map.value(QStringLiteral("PreviewImageFileName")).toString();
    if (!preview.isEmpty()) {
        // The preview name is tried as a path first and then as a resource of the bundle, so an
        // entry may name either.
        QImage picture(preview);
        if (picture.isNull()) {
            const QString path = platform::Bundle::main().pathForResource(preview);
            if (!path.isEmpty())
                picture = QImage(path);
        }
        if (!picture.isNull())
            item.insert(QStringLiteral("imageRepresentation"), QVariant::fromValue(picture));
    }
    const QString readable = map.value(QStringLiteral("ReadableTemplateName")).toString();
    const QString titleKey = !readable.isEmpty() ? readable : templateName;
    QString title;
    if (!titleKey.isEmpty())
        title = platform::Bundle::main().localizedString(
            titleKey, {}, QStringLiteral("export_templates"));
    else if (!uid.isEmpty())
        title = QFileInfo(uid).completeBaseName();
    // Example: an entry with just the FileName "Plan.v2.dotx" has no name to translate and is
    // titled "Plan.v2", as completeBaseName() cuts off the last suffix alone.
    item.insert(QStringLiteral("imageTitle"), title);
    return item;
}

KPExportPanelController::KPExportPanelController() = default;

KPExportPanelController::~KPExportPanelController()
{
    // The panel's parent is the document window and not this object, so it is deleted here. Its
    // panes go with it as its children, before the members that hold the picture and HTML view
    // controllers are destroyed.
    delete _exportPanel;
}

// Decides by document and layout, not by whether a writer exists; callers combine it with
// hasWriterForType(). Pages and Keynote have titles and extensions but fall through to false here.
bool KPExportPanelController::isAllowedExportType(qint32 type, const KPWindowController *controller)
{
    // The range check has to come before the shift below, which is undefined for a negative or too
    // large count.
    if (type < 0 || type >= typeCount || !controller)
        return false;
    // 819 is 512 + 256 + 32 + 16 + 2 + 1, so bits 0, 1, 4, 5, 8 and 9 are set. Type 4, for
    // example, gives 1u << 4 = 16, which is in the mask, while types 2, 3, 6 and 7 are not and go
    // on to the tests below.
    if (alwaysAllowed & (1u << type))
        return true;
    // HTML needs a layout other than Gantt; setupToolMatrix() leaves out its tile under the same
    // condition.
    if (type == HTML)
        return controller->documentLayout() != KPDocumentLayoutGantt;
    if (type == ProjectXML) {
        KPDocumentNode *node = controller->documentNode();
        return node && node->timeScaleType() == projectManagement;
    }
    return false;
}

bool KPExportPanelController::isAllowedExportType(qint32 type) const
{
    return isAllowedExportType(type, _parentWindowController);
}

QString KPExportPanelController::titleForType(qint32 type)
{
    // Indexed by type, so the order here must follow the numbering of the types.
    static const std::array<const char *, typeCount> titles { "Microsoft Word",
        "Microsoft PowerPoint", "Pages", "Keynote", "RTF", "Picture", "HTML",
        "Microsoft Project XML", "Zentaly XML", "OPML" };
    return type >= 0 && type < typeCount ? tr(titles[size_t(type)]) : QString();
}

QString KPExportPanelController::imageNameForType(qint32 type)
{
    static const std::array<const char *, typeCount> images { "KPExportPanelWord",
        "KPExportPanelPPT", "KPExportPanelPages", "KPExportPanelKeynote", "KPExportPanelRTF",
        "KPExportPanelPicture", "KPExportPanelHTML", nullptr, nullptr, nullptr };
    // A null entry gives a null string, as fromLatin1() accepts a null pointer; the three types
    // concerned have no tile.
    return type >= 0 && type < typeCount ? QString::fromLatin1(images[size_t(type)]) : QString();
}

// Reads the document's stored sets, so it tells the extension of what was last saved there. For a
// Word export from the sheet this would be too early, which is why openSavePanel() asks the
// working copy instead.
QString KPExportPanelController::extensionForType(qint32 type, KPDocumentNode *node)
{
    switch (type) {
    case Word: {
        const QString templateFile = node ? node->optionsForName(wordSet)
                                                .value(QStringLiteral("WordExport_TemplateFile"))
                                                .toString()
                                          : QString();
        // Without a document the name is empty, and the extension is that of the first template.
        return KPExportOptions::wordFileTypeForTemplate(templateFile);
    }
    case PowerPoint:
        return QStringLiteral("pptx");
    case Pages:
        return QStringLiteral("pages");
    case Keynote:
        return QStringLiteral("key");
    case RTF:
        // Any format other than 0 gives "rtf"; a zero or absent value, or no document, gives the
        // package extension "rtfd". performRTFExportToPath() makes the same split, so name and
        // content agree.
        return node
                && node->optionsForName(rtfSet)
                       .value(QStringLiteral("RTFExport_OutputFormat"))
                       .toInt()
            ? QStringLiteral("rtf")
            : QStringLiteral("rtfd");
    case Picture: {
        static const std::array<const char *, 4> pictures { "tiff", "jpg", "png", "pdf" };
        // An absent format counts as 1, "jpg". The value is clamped before it is used as an index:
        // a stored 7 becomes 3 and gives "pdf", and -1 becomes 0 and gives "tiff".
        const qint32 format = node ? node->optionsForName(pictureSet)
                                         .value(QStringLiteral("PictureExport_PictureFormat"), 1)
                                         .toInt()
                                   : 1;
        return QString::fromLatin1(pictures[size_t(qBound(0, format, 3))]);
    }
    case HTML:
        return QStringLiteral("html");
    case ProjectXML:
    case ZentalyXML:
        return QStringLiteral("xml");
    case OPML:
        return QStringLiteral("opml");
    default:
        return {};
    }
}

// The first five formats depend on whether a writer has been registered. The XML kinds and OPML go
// straight to KPIntermediateXMLExport and need no registration.
bool KPExportPanelController::hasWriterForType(qint32 type)
{
    switch (type) {
    case Word:
        return KPExportWriters::hasWriter(KPExportWriters::Word);
    case PowerPoint:
        return KPExportWriters::hasWriter(KPExportWriters::PowerPoint);
    case RTF:
        return KPExportWriters::hasWriter(KPExportWriters::RTF);
    case Picture:
        return KPExportWriters::hasWriter(KPExportWriters::Picture);
    case HTML:
        return KPExportWriters::hasWriter(KPExportWriters::HTML);
    case ProjectXML:
    case ZentalyXML:
    case OPML:
        return true;
    default:
        return false;
    }
}

QString KPExportPanelController::fileNameForBranch(KPBranchNode *branch)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Each run of white space, line breaks included, becomes one space and the ends are trimmed: a
    // title "Road\n  map " gives "Road map". Also used for the entries of the root branch list.
    return branch ? branch->title().replace(space, QStringLiteral(" ")).trimmed() : QString();
}

KPDocumentNode *KPExportPanelController::documentNode() const
{
    return _parentWindowController ? _parentWindowController->documentNode() : nullptr;
}

// Returns the live set, so inserting into the result changes the document. Assigning the result to
// a QVariantMap makes a separate copy, which is how _exportOptions is filled.
QVariantMap &KPExportPanelController::storedOptions(const QString &name) const
{
    // A scratch map for the time without a document, so that callers always get a valid reference.
    // It is emptied on each use, so what one caller wrote does not reach the next.
    static QVariantMap none;
    KPDocumentNode *node = documentNode();
    if (!node) {
        none.clear();
        return none;
    }
    // The PowerPoint set is the one the PowerPoint writer hands out.
    if (name == powerPointSet)
        return KPPowerPointExport::exportOptionsForWindowController(*_parentWindowController);
    return KPExportOptions::exportOptionsForDocument(*node, name);
}

// Returns while the sheet is open; the outcome arrives later in sheetDidEnd(). _exportType is not
// reset here, so the type left by a quick export is tried first, and the document's last view is
// read only when there is none.
void KPExportPanelController::beginSheetForWindowController(KPWindowController *controller)
{
    if (_exporting || !controller)
        return;
    _exporting = true;
    _parentWindowController = controller;
    initDefaults(true);
    // open() does not wait for the user, so nothing that depends on the answer may follow it here.
    _exportPanel->open();
}

// Skips the sheet and lets the save panel offer the formats. The option panel is still built and
// filled, though not shown, because the preparation of the option sets runs through its controls.
void KPExportPanelController::beginQuickExportSheetForWindowController(
    KPWindowController *controller)
{
    if (_exporting || !controller)
        return;
    _exporting = true;
    _exportType = None;
    _parentWindowController = controller;
    initDefaults(false);
    openSavePanel(true);
}

// The order matters: the root branch is settled before the root panel controller is given it, the
// panel exists before its controls are filled, and the stored sets are corrected for the current
// layout before the panes read them. The type is chosen last, once the tiles exist.
void KPExportPanelController::initDefaults(bool sheet)
{
    // What is typed goes out with the export; the save date and the
    // revision are a save's, and a sheet left with Cancel saved nothing.
    if (KPDocument *document = _parentWindowController->document())
        document->endAllEditing();
    // The branch found next is a default and not a choice of the user, a difference chosenRootId()
    // depends on.
    _rootBranchChosen = false;
    updateRootBranch();
    _selectRootPanelController
        = std::make_unique<KPSelectRootPanelController>(_parentWindowController);
    _selectRootPanelController->setShouldIncludeFocusedBranch(true);
    _selectRootPanelController->setSelectedRootBranch(_branchToExport.get());
    loadExportPanel();

    // Empty sets are filled with their defaults as they are taken.
    storedOptions(pictureSet);
    // A picture of the map only where the window shows a map.
    const qint32 layout = _parentWindowController->documentLayout();
    // The outline and Gantt layouts show no map to take a picture of.
    const bool mapPicture = layout != KPDocumentLayoutOutline && layout != KPDocumentLayoutGantt;
    // Must come before setupToolMatrix(), which shows this value in the RTF pane and enables the
    // box by it.
    storedOptions(rtfSet).insert(QStringLiteral("RTFExport_ExportMapView"), mapPicture);
    // The map picture starts switched off in each PowerPoint export, whatever the document had
    // stored; setupPowerPointOptions() then shows it unchecked.
    storedOptions(powerPointSet).insert(pptMapView, false);
    setupPowerPointOptions();
    setupWordOptions();
    _powerPointMapImageButton->setEnabled(mapPicture);
    _wordMapImageButton->setEnabled(true);
    setupToolMatrix();

    const QVariantMap &state = storedOptions(exportSet);
    // The stored number is clamped, so a document that holds 12 starts from type 9 and not from
    // outside the tables.
    if (_exportType == None && state.contains(lastViewKey))
        _exportType = qBound(0, state.value(lastViewKey).toInt(), typeCount - 1);
    // For the sheet a type must be allowed, have a writer and have a tile; the quick export does
    // without the tile.
    const auto offered = [this, sheet](qint32 type) {
        return isAllowedExportType(type) && hasWriterForType(type) && (!sheet || hasTile(type));
    };
    // Goes upward from the stored type. If the sheet starts from 7, then 7, 8 and 9 have no tile,
    // the count reaches 10, and the search below starts again from 0.
    while (!offered(_exportType) && _exportType < typeCount)
        ++_exportType;
    if (_exportType >= typeCount) {
        // Nothing after the stored kind: the first offered one.
        _exportType = 0;
        while (_exportType < typeCount && !offered(_exportType))
            ++_exportType;
        // With nothing on offer the sheet still needs a pane to show, so it falls back to Word,
        // and showPane() disables the Next button when that has no writer.
        if (_exportType >= typeCount)
            _exportType = sheet ? Word : None;
    }
    // Checking a tile in code does not emit idClicked, so the pane has to be shown explicitly
    // below.
    for (QAbstractButton *tile : tiles())
        tile->setChecked(tile->property("tag").toInt() == _exportType);
    showPane(_exportType);
    if (_exportType == Word)
        _exportOptions = storedOptions(wordSet);
    else if (_exportType == Picture)
        _exportOptions = storedOptions(pictureSet);
}

// Settles the branch to export in this order: the one picked in the root panel, the one already
// held, the one stored in the document, the first root. The result is stored under the "export"
// set, so the next export can start from the same topic.
void KPExportPanelController::updateRootBranch()
{
    if (_selectRootPanelController) {
        KPBranchNode *chosen = _selectRootPanelController->selectedRootBranch();
        // Takes shared ownership, so the branch stays alive for the length of the export even if
        // it is removed from the map.
        if (chosen && chosen != _branchToExport.get())
            _branchToExport = std::static_pointer_cast<KPBranchNode>(chosen->shared_from_this());
    }
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    QVariantMap &state = node->optionsForName(exportSet);
    if (!_branchToExport) {
        const QString id = state.value(rootKey).toString();
        // The id may belong to a node that is no branch, or to none at all; both give null, and
        // the first root is used below.
        auto *stored = id.isEmpty() ? nullptr : dynamic_cast<KPBranchNode *>(node->nodeForId(id));
        // A stored root branch is not taken back: the export then starts
        // from the first root branch.
        if (stored && stored->parentBranch())
            _branchToExport = std::static_pointer_cast<KPBranchNode>(stored->shared_from_this());
    }
    if (!_branchToExport && !node->rootBranches().isEmpty())
        _branchToExport = node->rootBranches().first();
    if (_branchToExport)
        state.insert(rootKey, _branchToExport->uniqueId());
}

// The branch the export starts from: the map's only root, or one chosen
// (picked in the sheet, or a branch below the roots); otherwise none, and
// every root of the map goes out.
QString KPExportPanelController::chosenRootId() const
{
    // Example with roots A and B: the default A gives an empty string, A picked in the list gives
    // its id, and a topic below A gives its own id without being picked. With A as the single root
    // its id is returned at once.
    KPDocumentNode *node = _parentWindowController ? _parentWindowController->documentNode() : nullptr;
    const bool severalRoots = node && node->rootBranches().size() > 1;
    if (!_branchToExport || (severalRoots && !_rootBranchChosen && !_branchToExport->parentBranch()))
        return {};
    return _branchToExport->uniqueId();
}

void KPExportPanelController::setSelectedRootBranchesIndex(qint32 index)
{
    if (!_selectRootPanelController)
        return;
    // Set even when the chosen root is the one already shown: picking it deliberately limits the
    // export to that root.
    _rootBranchChosen = true;
    _selectRootPanelController->setSelectedRootBranchesIndex(index);
    updateRootBranch();
}

// Lists the ids that pass the window's filter together with their ancestors, so that a matched
// topic keeps its path from the root. No filter and a filter without matches both give an empty
// list, and the callers then leave the filter key out.
QStringList KPExportPanelController::filteredBranches() const
{
    KPLayoutContext *context
        = _parentWindowController ? _parentWindowController->layoutContext() : nullptr;
    const auto matched = context ? context->filterMatchedNodes() : std::nullopt;
    QStringList ids;
    if (!matched)
        return ids;
    // Matched topics often share ancestors. With C and D below B, and B below A, matches C and D
    // give C, B, A, D: B and A are not added a second time.
    QSet<QString> seen;
    const auto add = [&](KPNode *node) {
        const QString id = node->uniqueId();
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    };
    for (KPNode *node : *matched) {
        add(node);
        auto *branch = dynamic_cast<KPBranchNode *>(node);
        for (KPBranchNode *up = branch ? branch->parentBranch() : nullptr; up;
             up = up->parentBranch())
            add(up);
    }
    return ids;
}

QDialog *KPExportPanelController::exportPanel() const
{
    return _exportPanel;
}

QList<QAbstractButton *> KPExportPanelController::tiles() const
{
    return _toolMatrix ? _toolMatrix->buttons() : QList<QAbstractButton *>();
}

KPPictureExportViewController *KPExportPanelController::pictureViewController() const
{
    return _pictureViewController.get();
}

// Builds the panel once and keeps it for later exports. What depends on the document or its layout
// is therefore not set here but refilled at each start by the setup methods.
void KPExportPanelController::loadExportPanel()
{
    if (_exportPanel)
        return;
    QWidget *parent = _parentWindowController ? _parentWindowController->window() : nullptr;
    _exportPanel = new QDialog(parent);
    _exportPanel->setWindowTitle(tr("Export"));
    _exportPanel->setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(_exportPanel);
    auto *tileRow = new QWidget(_exportPanel);
    tileRow->setObjectName(QStringLiteral("tiles"));
    tileRow->setLayout(new QHBoxLayout);
    layout->addWidget(tileRow);
    _toolMatrix = new QButtonGroup(_exportPanel);
    _toolMatrix->setExclusive(true);
    // idClicked comes from the user's clicks and not from setChecked(), and the id is the export
    // type given in setupToolMatrix().
    connect(_toolMatrix, &QButtonGroup::idClicked, this, [this](int type) { toolAction(type); });
    auto *rootRow = new QFormLayout;
    _rootBranchPopUp = new QComboBox(_exportPanel);
    rootRow->addRow(tr("Export from:"), _rootBranchPopUp);
    layout->addLayout(rootRow);
    connect(_rootBranchPopUp, &QComboBox::activated, this,
        [this](int index) { setSelectedRootBranchesIndex(index); });
    // The box holds only the pane shown, so the sheet takes that pane's
    // height, not the tallest one's.
    _emptyBox = new QWidget(_exportPanel);
    _emptyBox->setLayout(new QVBoxLayout);
    _emptyBox->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_emptyBox, 1);
    // One empty slot for each type, so the list can be indexed by type at once. Picture and HTML
    // panes are made when first shown.
    for (qint32 type = 0; type < typeCount; ++type)
        _exportOptionsViews.append(nullptr);

    // The sheet owns every pane, also one never shown.
    auto *rtfPane = new QWidget(_exportPanel);
    rtfPane->hide();
    auto *rtfLayout = new QVBoxLayout(rtfPane);
    for (const RTFSwitch &item : rtfSwitches) {
        auto *box = new QCheckBox(tr(item.title), rtfPane);
        box->setObjectName(QString::fromLatin1(item.key));
        rtfLayout->addWidget(box);
        // Writes to the document's set immediately, so a change made here stays even when the
        // sheet is closed with Cancel. The lambda looks the set up anew each time, because the
        // panel outlives a single export.
        connect(
            box, &QCheckBox::toggled, this, [this, key = QString::fromLatin1(item.key)](bool on) {
                storedOptions(rtfSet).insert(key, on);
            });
    }
    auto *rtfFormat = new QComboBox(rtfPane);
    rtfFormat->setObjectName(QStringLiteral("RTFExport_OutputFormat"));
    rtfFormat->addItems({ tr("RTF package with pictures (RTFD)"), tr("Word RTF") });
    // activated is emitted for the user's choice alone, so the setup can set the index without
    // writing to the set. Index 0 is the package and 1 the single file, the numbers the export
    // reads.
    connect(rtfFormat, &QComboBox::activated, this, [this](int index) {
        storedOptions(rtfSet).insert(QStringLiteral("RTFExport_OutputFormat"), index);
    });
    auto *numbering = new QSpinBox(rtfPane);
    numbering->setObjectName(QStringLiteral("RTFExport_NumberingUntil"));
    numbering->setRange(0, 9);
    // valueChanged is also emitted when the value is set in code, which is why setupToolMatrix()
    // blocks the signals while it fills this box.
    connect(numbering, &QSpinBox::valueChanged, this, [this](int value) {
        storedOptions(rtfSet).insert(QStringLiteral("RTFExport_NumberingUntil"), value);
    });
    auto *rtfForm = new QFormLayout;
    rtfForm->addRow(tr("Number topics down to level:"), numbering);
    rtfForm->addRow(tr("Write as:"), rtfFormat);
    rtfLayout->addLayout(rtfForm);
    _exportOptionsViews[RTF] = rtfPane;
    _exportOptionsViews[Word] = buildWordPane();
    _exportOptionsViews[PowerPoint] = buildPowerPointPane();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(tr("Cancel"), _exportPanel);
    _nextButton = new QPushButton(tr("Next"), _exportPanel);
    _nextButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(_nextButton);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &KPExportPanelController::cancelButtonClick);
    connect(_nextButton, &QPushButton::clicked, this, &KPExportPanelController::nextButtonClick);
    // Next and Cancel close the panel with done(), and Escape does so through reject(), so the
    // clean-up in sheetDidEnd() runs however the sheet is closed.
    connect(_exportPanel, &QDialog::finished, this, &KPExportPanelController::sheetDidEnd);
}

// Rebuilds the tiles and refills the root list and the RTF pane at each start, since layout, roots
// and stored options may have changed since the last one.
void KPExportPanelController::setupToolMatrix()
{
    QWidget *row = _exportPanel->findChild<QWidget *>(QStringLiteral("tiles"));
    // tiles() returns a list of its own, so taking buttons out of the group does not disturb the
    // loop. The button leaves the group before it is deleted.
    for (QAbstractButton *tile : tiles()) {
        _toolMatrix->removeButton(tile);
        delete tile;
    }
    const bool gantt = _parentWindowController->documentLayout() == KPDocumentLayoutGantt;
    for (qint32 type : { Word, PowerPoint, RTF, Picture, HTML }) {
        if (type == HTML && gantt)
            continue;
        auto *tile = new KPToolButtonCell(row);
        tile->setText(titleForType(type));
        const QImage image
            = NSImageEx::imageNamedInDirectory(imageNameForType(type), QStringLiteral("Images"));
        if (!image.isNull()) {
            tile->setIcon(QIcon(QPixmap::fromImage(image)));
            tile->setIconSize(image.size());
        }
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tile->setCheckable(true);
        // The same number is the button's id in the group. The property is what initDefaults() and
        // nextButtonClick() read back from the button itself.
        tile->setProperty("tag", type);
        // A format without a writer keeps its tile but cannot be picked.
        tile->setEnabled(hasWriterForType(type));
        row->layout()->addWidget(tile);
        _toolMatrix->addButton(tile, type);
    }
    const QSignalBlocker block(_rootBranchPopUp);
    _rootBranchPopUp->clear();
    for (const auto &branch : _selectRootPanelController->rootBranches())
        _rootBranchPopUp->addItem(fileNameForBranch(branch.get()));
    // The list follows the order of the root panel controller's branches, so its index can be
    // handed back to setSelectedRootBranchesIndex() unchanged.
    _rootBranchPopUp->setCurrentIndex(_selectRootPanelController->selectedRootBranchesIndex());

    // The RTF pane shows the stored set.
    const QVariantMap &rtf = storedOptions(rtfSet);
    QWidget *rtfPane = _exportOptionsViews[RTF];
    for (auto *box : rtfPane->findChildren<QCheckBox *>()) {
        // Without the blocker, filling a box would emit toggled and write a value into the set,
        // adding false for keys the document does not have.
        const QSignalBlocker boxBlock(box);
        box->setChecked(rtf.value(box->objectName()).toBool());
    }
    auto *map = rtfPane->findChild<QCheckBox *>(QStringLiteral("RTFExport_ExportMapView"));
    // initDefaults() has just set this value by the layout, so an unchecked box means that the
    // window shows no map, and the user is kept from switching it on.
    map->setEnabled(map->isChecked());
    auto *format = rtfPane->findChild<QComboBox *>(QStringLiteral("RTFExport_OutputFormat"));
    format->setCurrentIndex(rtf.value(format->objectName()).toInt() ? 1 : 0);
    auto *numbering = rtfPane->findChild<QSpinBox *>(QStringLiteral("RTFExport_NumberingUntil"));
    const QSignalBlocker numberingBlock(numbering);
    // An absent value shows as 3, but because signals are blocked the 3 is not written to the set
    // until the user changes it.
    numbering->setValue(rtf.value(numbering->objectName(), 3).toInt());
}

// Makes the template part the Word and PowerPoint panes have in common. The prefix must be that of
// the stored keys: "WordExport" gives the names "WordExport_TemplateFile",
// "WordExport_UseCustomTemplate" and "WordExport_CustomTemplateFile", and showTemplateChoice()
// builds its keys the same way. The returned pieces are owned by the pane, which is itself a child
// of the panel.
KPExportPanelController::TemplateChoice KPExportPanelController::buildTemplateChoice(
    const QVariantList &templates, const QString &prefix,
    void (KPExportPanelController::*useAction)(), void (KPExportPanelController::*openAction)())
{
    auto *pane = new QWidget(_exportPanel);
    pane->hide();
    pane->setObjectName(prefix + QStringLiteral("Pane"));
    auto *layout = new QVBoxLayout(pane);
    auto *browser = new QListWidget(pane);
    browser->setObjectName(prefix + QStringLiteral("_TemplateFile"));
    browser->setViewMode(QListView::IconMode);
    browser->setMovement(QListView::Static);
    browser->setResizeMode(QListView::Adjust);
    browser->setWrapping(false);
    browser->setFlow(QListView::LeftToRight);
    browser->setSelectionMode(QAbstractItemView::SingleSelection);
    browser->setIconSize(QSize(96, 96));
    QPalette palette = browser->palette();
    palette.setColor(QPalette::Base, QColor(232, 232, 232));
    browser->setPalette(palette);
    browser->setFixedHeight(150);
    QNAnnounceAppearanceChanges(browser);
    for (const QVariant &entry : templates) {
        auto *item = QNIKImageBrowserItem::newCell(templateBrowserItem(entry), browser);
        item->setData(templateFileRole, KPExportOptions::exportTemplate_FileName(entry));
    }
    layout->addWidget(browser);
    auto *custom = new QHBoxLayout;
    auto *use = new QCheckBox(tr("Own template:"), pane);
    use->setObjectName(prefix + QStringLiteral("_UseCustomTemplate"));
    auto *field = new QLineEdit(pane);
    field->setObjectName(prefix + QStringLiteral("_CustomTemplateFile"));
    auto *open = new QPushButton(tr("Choose…"), pane);
    custom->addWidget(use);
    custom->addWidget(field, 1);
    custom->addWidget(open);
    layout->addLayout(custom);
    // clicked is not emitted by setChecked(), so both setup methods call the action themselves
    // after filling the box; otherwise the field and button would keep their old enabled state.
    connect(use, &QCheckBox::clicked, this, useAction);
    connect(open, &QPushButton::clicked, this, openAction);
    return { pane, layout, browser, use, field, open };
}

void KPExportPanelController::showTemplateChoice(const QVariantMap &stored, const QString &prefix,
    QListWidget *browser, QCheckBox *useCustom, QLineEdit *customField)
{
    useCustom->setChecked(stored.value(prefix + QStringLiteral("_UseCustomTemplate")).toBool());
    // Only a path that is text is shown.
    const QVariant custom = stored.value(prefix + QStringLiteral("_CustomTemplateFile"));
    // The type is checked because toString() would also turn a stored number into text that looks
    // like a path.
    if (custom.typeId() == QMetaType::QString)
        customField->setText(custom.toString());
    selectTemplateFile(browser, stored.value(prefix + QStringLiteral("_TemplateFile")).toString());
}

// The boxes of this pane are not connected to the stored set: they are filled by
// setupWordOptions() and read by wordExportOptionsFromPane(). Cancel therefore discards what was
// changed here, unlike in the RTF and PowerPoint panes.
QWidget *KPExportPanelController::buildWordPane()
{
    const TemplateChoice choice = buildTemplateChoice(KPExportOptions::wordExportTemplates(),
        QStringLiteral("WordExport"), &KPExportPanelController::useCustomWordTemplateClick,
        &KPExportPanelController::customWordTemplateOpen);
    QWidget *pane = choice.pane;
    QVBoxLayout *layout = choice.layout;
    _wordImageViewIB = choice.browser;
    _wordUseCustomTemplateButton = choice.useCustom;
    _wordCustomTemplateField = choice.customField;
    _wordOpenCustomTemplateButton = choice.openCustom;

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    layout->addLayout(columns);
    int row = 0;
    for (const WordSwitch &item : wordSwitches) {
        auto *box = new QCheckBox(tr(item.title), pane);
        box->setObjectName(QString::fromLatin1(item.key));
        box->setChecked(true);
        (row++ < int(wordSwitches.size()) / 2 ? left : right)->addWidget(box);
    }
    // Kept out of the table since it starts unchecked, whereas the boxes above start checked.
    auto *resources = new QCheckBox(tr("Resources"), pane);
    resources->setObjectName(wordResources);
    right->addWidget(resources);
    _wordMapImageButton = checkBox(pane, QStringLiteral("WordExport_ExportMapView"));

    auto *form = new QFormLayout;
    _wordNumberingUntilPopUpButton = new QComboBox(pane);
    _wordNumberingUntilPopUpButton->setObjectName(wordNumbering);
    _wordNumberingUntilPopUpButton->addItem(tr("No numbering"));
    // "No numbering" is entry 0, so the entry's index equals the level and can be stored as it is.
    for (int level = 1; level <= 9; ++level)
        _wordNumberingUntilPopUpButton->addItem(tr("Down to level %1").arg(level));
    form->addRow(tr("Numbering:"), _wordNumberingUntilPopUpButton);
    auto *pictures = new QWidget(pane);
    pictures->setLayout(new QHBoxLayout);
    pictures->layout()->setContentsMargins(0, 0, 0, 0);
    _wordPictureExportTypeMatrix = new QButtonGroup(pane);
    _wordPictureExportTypeMatrix->setObjectName(wordPictureType);
    // The button ids are the stored values 1 and 2, so checkedId() can go straight into the set.
    for (const auto &[tag, title] : { std::pair { 1, "As links" }, std::pair { 2, "Embedded" } }) {
        auto *radio = new QRadioButton(tr(title), pictures);
        pictures->layout()->addWidget(radio);
        _wordPictureExportTypeMatrix->addButton(radio, tag);
    }
    form->addRow(tr("Attached pictures:"), pictures);
    _wordBibliographyThemePopUpButton = new QComboBox(pane);
    _wordBibliographyThemePopUpButton->setObjectName(wordTheme);
    KPWordBibliographyStyles::reloadPopUpButton(*_wordBibliographyThemePopUpButton);
    _wordBibliographyThemePopUpButton->setCurrentIndex(0);
    // Made once and owned by this controller; it handles the user's choices in the style list.
    if (!_wordBibliographyStyles)
        _wordBibliographyStyles = new KPWordBibliographyStyles(this);
    connect(_wordBibliographyThemePopUpButton, &QComboBox::activated, this, [this] {
        if (_wordBibliographyThemePopUpButton)
            _wordBibliographyStyles->popUpChoiceChanged(
                *_wordBibliographyThemePopUpButton, _exportPanel);
    });
    form->addRow(tr("Bibliography style:"), _wordBibliographyThemePopUpButton);
    layout->addLayout(form);
    layout->addStretch();
    return pane;
}

// The controls write to the document's stored set as they change, so the pane needs no collecting
// step when the sheet is accepted; just the selected template is read then.
QWidget *KPExportPanelController::buildPowerPointPane()
{
    const TemplateChoice choice = buildTemplateChoice(KPExportOptions::powerPointExportTemplates(),
        QStringLiteral("PowerPointExport"),
        &KPExportPanelController::useCustomPowerPointTemplateClick,
        &KPExportPanelController::customPowerPointTemplateOpen);
    QWidget *pane = choice.pane;
    QVBoxLayout *layout = choice.layout;
    _pptImageViewIB = choice.browser;
    _powerPointUseCustomTemplateButton = choice.useCustom;
    _powerPointCustomTemplateField = choice.customField;
    _powerPointOpenCustomTemplateButton = choice.openCustom;
    // The field is the stored path as typed.
    connect(
        _powerPointCustomTemplateField, &QLineEdit::textEdited, this, [this](const QString &text) {
            storedOptions(powerPointSet).insert(pptCustomTemplate, text);
        });

    _powerPointMapImageButton = new QCheckBox(tr("Picture of the map"), pane);
    _powerPointMapImageButton->setObjectName(pptMapView);
    layout->addWidget(_powerPointMapImageButton);
    connect(_powerPointMapImageButton, &QCheckBox::toggled, this,
        [this](bool on) { storedOptions(powerPointSet).insert(pptMapView, on); });
    for (const RTFSwitch &item : powerPointSwitches) {
        auto *box = new QCheckBox(tr(item.title), pane);
        box->setObjectName(QString::fromLatin1(item.key));
        layout->addWidget(box);
        connect(
            box, &QCheckBox::toggled, this, [this, key = QString::fromLatin1(item.key)](bool on) {
                storedOptions(powerPointSet).insert(key, on);
            });
    }
    auto *pictures = new QComboBox(pane);
    pictures->setObjectName(pptBranchPictures);
    pictures->addItem(tr("As links"), 1);
    pictures->addItem(tr("Embedded"), 2);
    connect(pictures, &QComboBox::activated, this, [this, pictures](int index) {
        // Stores the entry's data, 1 or 2, and not its index, 0 or 1.
        storedOptions(powerPointSet).insert(pptBranchPictures, pictures->itemData(index));
    });
    auto *form = new QFormLayout;
    form->addRow(tr("Topic pictures:"), pictures);
    layout->addLayout(form);
    layout->addStretch();
    return pane;
}

// Fills the pane from the document's set. No signals need blocking, because the Word check boxes
// are not connected to the set.
void KPExportPanelController::setupWordOptions()
{
    const QVariantMap &stored = storedOptions(wordSet);
    QWidget *pane = _exportOptionsViews[Word];
    for (const WordSwitch &item : wordSwitches) {
        if (item.fromStoredSet)
            checkBox(pane, QString::fromLatin1(item.key))
                ->setChecked(stored.value(QString::fromLatin1(item.key)).toBool());
    }
    checkBox(pane, wordResources)->setChecked(stored.value(wordResources).toBool());
    // Clamped to the entries there are: a stored 15 shows as level 9, and a negative number as no
    // numbering.
    _wordNumberingUntilPopUpButton->setCurrentIndex(qBound(
        0, stored.value(wordNumbering).toInt(), _wordNumberingUntilPopUpButton->count() - 1));
    // A stored value without a button, such as 0 when the key is absent, leaves the radio buttons
    // as they are; with none checked, the reading falls back to 2.
    if (QAbstractButton *radio
        = _wordPictureExportTypeMatrix->button(stored.value(wordPictureType).toInt()))
        radio->setChecked(true);
    const qint64 theme = KPWordBibliographyStyles::bibliographyStyleTagForOptions(stored);
    // A style that is not in the list gives -1, and the present choice then stays.
    const int themeIndex = _wordBibliographyThemePopUpButton->findData(theme);
    if (themeIndex >= 0)
        _wordBibliographyThemePopUpButton->setCurrentIndex(themeIndex);
    showTemplateChoice(stored, QStringLiteral("WordExport"), _wordImageViewIB,
        _wordUseCustomTemplateButton, _wordCustomTemplateField);
    // Brings the enabled state of the field and its button in line with the box just filled.
    useCustomWordTemplateClick();
}

void KPExportPanelController::setupPowerPointOptions()
{
    const QVariantMap &stored = storedOptions(powerPointSet);
    QWidget *pane = _exportOptionsViews[PowerPoint];
    for (const RTFSwitch &item : powerPointSwitches) {
        QCheckBox *box = checkBox(pane, QString::fromLatin1(item.key));
        // These boxes write to the set when toggled. Blocked, the default true for an absent key
        // is shown without being stored.
        const QSignalBlocker block(box);
        box->setChecked(stored.value(QString::fromLatin1(item.key), true).toBool());
    }
    {
        const QSignalBlocker block(_powerPointMapImageButton);
        _powerPointMapImageButton->setChecked(stored.value(pptMapView).toBool());
    }
    auto *pictures = pane->findChild<QComboBox *>(pptBranchPictures);
    // An absent value counts as 2, embedded. A value that matches no entry gives -1, which the
    // next line turns into the first entry, links.
    const int picturesIndex = pictures->findData(stored.value(pptBranchPictures, 2).toInt());
    pictures->setCurrentIndex(qMax(0, picturesIndex));
    showTemplateChoice(stored, QStringLiteral("PowerPointExport"), _pptImageViewIB,
        _powerPointUseCustomTemplateButton, _powerPointCustomTemplateField);
    // Also writes the box's state back to the set, so the key is present from here on.
    useCustomPowerPointTemplateClick();
}

QWidget *KPExportPanelController::exportOptionsView(qint32 type) const
{
    return type >= 0 && type < _exportOptionsViews.size() ? _exportOptionsViews[type] : nullptr;
}

// Collects the Word set from the controls at the moment the sheet is accepted. It returns an empty
// map before the pane is built. The document's own set is not changed here; that waits until a
// path has been chosen.
QVariantMap KPExportPanelController::wordExportOptionsFromPane() const
{
    QWidget *pane = _exportOptionsViews.value(Word);
    if (!pane)
        return {};
    // Every key of the set, then each one as its control shows it.
    QVariantMap options = KPExportOptions::wordExportOptionsWithTemplate({});
    // A null result means that no template is selected; an empty string would be taken as a
    // selection, so the test has to be isNull().
    QString templateFile = selectedTemplateFile(_wordImageViewIB);
    // Without a selected template the document's stays.
    if (templateFile.isNull())
        templateFile = storedOptions(wordSet).value(wordTemplate).toString();
    options.insert(wordTemplate, templateFile);
    options.insert(wordCustomTemplate, _wordCustomTemplateField->text());
    options.insert(wordUseCustomTemplate, _wordUseCustomTemplateButton->isChecked());
    for (const WordSwitch &item : wordSwitches)
        options.insert(QString::fromLatin1(item.key),
            checkBox(pane, QString::fromLatin1(item.key))->isChecked());
    options.insert(wordResources, checkBox(pane, wordResources)->isChecked());
    options.insert(wordNumbering, _wordNumberingUntilPopUpButton->currentIndex());
    // checkedId() is -1 when no button is checked, and 2, embedded, is used instead.
    options.insert(wordPictureType,
        _wordPictureExportTypeMatrix->checkedId() > 0 ? _wordPictureExportTypeMatrix->checkedId()
                                                      : 2);
    // Goes through the bibliography class, as setupWordOptions() does when reading, so both sides
    // agree on how a style is kept. A list without a current entry counts as "defined by the
    // template".
    KPWordBibliographyStyles::setBibliographyStyleInOptions(options,
        _wordBibliographyThemePopUpButton->currentData().isValid()
            ? _wordBibliographyThemePopUpButton->currentData().toLongLong()
            : KPWordBibliographyStyles::templateDefinedTag);
    return options;
}

void KPExportPanelController::useCustomWordTemplateClick()
{
    const bool on = _wordUseCustomTemplateButton->isChecked();
    _wordCustomTemplateField->setEnabled(on);
    _wordOpenCustomTemplateButton->setEnabled(on);
}

void KPExportPanelController::useCustomPowerPointTemplateClick()
{
    const bool on = _powerPointUseCustomTemplateButton->isChecked();
    _powerPointCustomTemplateField->setEnabled(on);
    _powerPointOpenCustomTemplateButton->setEnabled(on);
    storedOptions(powerPointSet).insert(pptUseCustomTemplate, on);
}

// An empty path leaves the field as it was. The chooser starts in the folder of the path now in
// the field.
void KPExportPanelController::customWordTemplateOpen()
{
    const QString path = KPExportPanels::current().chooseFile(_exportPanel,
        exportpanelcontrollerdetail::folderOfField(_wordCustomTemplateField->text()),
        { QStringLiteral("dotx"), QStringLiteral("dotm") });
    // The Word set is made from the field at export.
    if (!path.isEmpty())
        _wordCustomTemplateField->setText(path);
}

void KPExportPanelController::customPowerPointTemplateOpen()
{
    const QString path = KPExportPanels::current().chooseFile(_exportPanel,
        exportpanelcontrollerdetail::folderOfField(_powerPointCustomTemplateField->text()),
        { QStringLiteral("potx") });
    if (path.isEmpty())
        return;
    // setText() does not emit textEdited, so the path is stored explicitly after it.
    _powerPointCustomTemplateField->setText(path);
    storedOptions(powerPointSet).insert(pptCustomTemplate, path);
}

// Stops the export before the sheet closes if an own template is switched on but its field is
// empty or names no existing file. Returning false after the message keeps the sheet open for a
// correction. Other formats, and an unchecked box, pass at once.
bool KPExportPanelController::confirmCustomTemplate(qint32 type)
{
    const bool word = type == Word;
    if (type != Word && type != PowerPoint)
        return true;
    const QCheckBox *use = word ? _wordUseCustomTemplateButton : _powerPointUseCustomTemplateButton;
    const QLineEdit *field = word ? _wordCustomTemplateField : _powerPointCustomTemplateField;
    if (!use || !use->isChecked()
        || (!field->text().isEmpty() && QFileInfo(field->text()).isFile()))
        return true;
    QString message;
    if (field->text().isEmpty())
        message = word ? tr("Word template file was not specified")
                       : tr("PowerPoint template file was not specified");
    else
        message = (word ? tr("Failed to open Word template file %1")
                        : tr("Failed to open PowerPoint template file %1"))
                      .arg(field->text());
    QNRunAlertPanel(word ? tr("Word Export") : tr("PowerPoint Export"), message, tr("Close"));
    return false;
}

// Shows the options of a type, making the picture and HTML panes on first use and keeping them for
// later. A type outside the range updates the Next button but leaves the shown pane alone.
void KPExportPanelController::showPane(qint32 type)
{
    _shownPaneType = type;
    if (_nextButton)
        _nextButton->setEnabled(hasWriterForType(type) && isAllowedExportType(type));
    if (!_emptyBox || type < 0 || type >= typeCount)
        return;
    QWidget *pane = _exportOptionsViews[type];
    if (!pane && type == Picture) {
        // The view controller is kept as a member, because sheetDidEnd() asks it for the options
        // when a picture export is accepted.
        _pictureViewController = std::make_unique<KPPictureExportViewController>(
            storedOptions(pictureSet), _parentWindowController);
        pane = _pictureViewController->exportView();
    }
    if (!pane && type == HTML) {
        _htmlViewController = std::make_unique<KPHTMLExportViewController>(_parentWindowController);
        pane = _htmlViewController->exportView();
    }
    if (!pane)
        pane = new QLabel(tr("This format is written with the options kept in the document."));
    // Remembered in the slot of its type, so the pane is not built a second time.
    _exportOptionsViews[type] = pane;
    setupExportView(pane);
}

// The sheet grows or shrinks to what the pane needs, keeping its top edge
// where it is.
void KPExportPanelController::setupExportView(QWidget *pane)
{
    QLayout *box = _emptyBox->layout();
    // Nothing to do when the pane is already shown; this also avoids a needless resize when its
    // tile is clicked again.
    if (box->count() == 1 && box->itemAt(0)->widget() == pane)
        return;
    while (QLayoutItem *item = box->takeAt(0)) {
        // takeAt() hands over the layout item, which must be deleted, but not the widget. The old
        // pane is just hidden and stays a child of the box, ready to be shown again.
        if (QWidget *shown = item->widget())
            shown->hide();
        delete item;
    }
    pane->setParent(_emptyBox);
    box->addWidget(pane);
    pane->show();
    // Before the sheet is open there is no size to correct.
    if (!_exportPanel->isVisible())
        return;
    // The layout must be recalculated first, or sizeHint() would still describe the previous pane.
    _exportPanel->layout()->activate();
    _exportPanel->resize(_exportPanel->width(), _exportPanel->sizeHint().height());
}

// Changes the pane but not _exportType, which is taken from the checked tile on Next. Looking at
// other tiles and then cancelling therefore leaves the stored last view as it was.
void KPExportPanelController::toolAction(qint32 type)
{
    showPane(type);
}

void KPExportPanelController::nextButtonClick()
{
    if (QAbstractButton *tile = _toolMatrix ? _toolMatrix->checkedButton() : nullptr)
        _exportType = tile->property("tag").toInt();
    // The type is set before the template check, because the check depends on it. If either test
    // fails the sheet stays open.
    if (!hasWriterForType(_exportType) || !confirmCustomTemplate(_exportType))
        return;
    _exportPanel->done(1);
}

void KPExportPanelController::cancelButtonClick()
{
    _exportPanel->done(0);
}

// Runs for every way of closing the sheet. After Next it gathers the working copy for the chosen
// format and goes on to the save panel with _exporting still set; otherwise it resets the state so
// that another export can begin.
void KPExportPanelController::sheetDidEnd(int returnCode)
{
    _exportOptions.clear();
    KPDocumentNode *node = documentNode();
    if (node)
        node->optionsForName(exportSet).insert(lastViewKey, _exportType);
    if (returnCode != 1 || !node) {
        _exporting = false;
        _exportType = None;
        return;
    }
    if (KPDocument *document = _parentWindowController->document())
        document->updateChangeCount();
    const QStringList filter = filteredBranches();
    if (_exportType == Word || _exportType == PowerPoint) {
        if (_exportType == Word) {
            _exportOptions = wordExportOptionsFromPane();
            // Word gets a document language unless the set has one: that of the document's style,
            // or "en-GB" when there is no style or it names none.
            if (!_exportOptions.contains(QStringLiteral("WordExport_DefaultDocLanguage"))) {
                const auto style = node->documentStyle();
                const QString language = style ? style->documentISOLanguage() : QString();
                _exportOptions.insert(QStringLiteral("WordExport_DefaultDocLanguage"),
                    language.isEmpty() ? QStringLiteral("en-GB") : language);
            }
        } else {
            // A copy, so the template and the keys below are first set on the working copy alone
            // and reach the document with the assignment further down.
            _exportOptions = storedOptions(powerPointSet);
            const QString chosen = selectedTemplateFile(_pptImageViewIB);
            if (!chosen.isNull())
                _exportOptions.insert(pptTemplate, chosen);
        }
        // The stored set may still hold the root and filter of an earlier export. Both are removed
        // first and inserted again only when they apply now, since an absent key means the whole
        // map or no filter.
        _exportOptions.remove(rootKey);
        _exportOptions.remove(filterKey);
        if (const QString root = chosenRootId(); !root.isEmpty())
            _exportOptions.insert(rootKey, root);
        if (!filter.isEmpty())
            _exportOptions.insert(filterKey, filter);
        if (_exportType == PowerPoint)
            storedOptions(powerPointSet) = _exportOptions;
    } else if (_exportType == Picture && _pictureViewController) {
        _exportOptions = _pictureViewController->exportOptions();
        storedOptions(pictureSet) = _exportOptions;
    }
    openSavePanel(false);
}

// A quick export offers each allowed format that has a writer; after the sheet there is just the
// chosen one. It is also called again when the user refuses to replace an existing site.
void KPExportPanelController::openSavePanel(bool quick)
{
    KPDocumentNode *node = documentNode();
    KPExportPanels::SaveRequest request;
    if (quick) {
        for (qint32 type = 0; type < typeCount; ++type) {
            if (isAllowedExportType(type) && hasWriterForType(type))
                request.formats.append({ titleForType(type), extensionForType(type, node), type });
        }
    } else {
        // The template may have been changed in the sheet, and the document's Word set does not
        // know of it yet, so the extension is taken from the working copy: "docm" for a template
        // with macros, else "docx".
        const QString extension = _exportType == Word
            ? KPExportOptions::wordFileTypeForTemplate(_exportOptions.value(wordTemplate).toString())
            : extensionForType(_exportType, node);
        request.formats.append({ titleForType(_exportType), extension, _exportType });
    }
    // Without a format there is nothing to ask, and no answer would arrive to clear _exporting, so
    // it is cleared here.
    if (request.formats.isEmpty()) {
        _exporting = false;
        return;
    }
    request.selectedTag = _exportType;
    request.name = fileNameForBranch(_branchToExport.get());
    // In a quick export the extension depends on the format still to be picked, so the name goes
    // without one.
    if (!quick)
        request.name += QLatin1Char('.') + request.formats.constFirst().extension;
    KPDocument *document = _parentWindowController->document();
    request.directory = KPExportPanels::startingFolder(
        platform::UserDefaults::standard().string(lastExportFolder),
        document ? document->fileName() : QString());
    // The answer can arrive after this object is gone; the pointer is then null and the answer is
    // dropped.
    const QPointer<KPExportPanelController> self(this);
    // Set before the call, so that an answer given while chooseSavePath() is still running is
    // accepted.
    _awaitingSavePath = true;
    KPExportPanels::current().chooseSavePath(_parentWindowController->window(), request,
        [self, quick](const QString &path, qint32 type) {
            if (self)
                self->savePanelDidEnd(path, type, quick);
        });
}

// Handles the answer of the save panel: it remembers the folder, completes the options, asks about
// an existing site and starts the run. An empty path ends the export without writing.
void KPExportPanelController::savePanelDidEnd(const QString &path, qint32 type, bool quick)
{
    // One answer a panel: a second one, arriving while the run it started
    // turns the event loop, would start a run inside it and end the sheet's
    // export under it (the window's export command then frees the sheet).
    if (!_awaitingSavePath)
        return;
    _awaitingSavePath = false;
    if (!path.isEmpty() && _parentWindowController) {
        // Remembered before the run, so the next panel starts in this folder even when the writing
        // fails.
        platform::UserDefaults::standard().setString(
            lastExportFolder, QFileInfo(path).absolutePath());
        if (quick) {
            // In a quick export the format is known only now, so the stored set is copied here.
            // RTF and HTML need no copy, as their export methods read the stored sets themselves.
            _exportType = type;
            if (type == Word)
                _exportOptions = storedOptions(wordSet);
            else if (type == PowerPoint)
                _exportOptions = storedOptions(powerPointSet);
            else if (type == Picture)
                _exportOptions = storedOptions(pictureSet);
        } else if (_exportType == Word) {
            storedOptions(wordSet) = _exportOptions;
        }
        const qint32 chosen = quick ? type : _exportType;
        // Cleared for each answer, so a permission given for one path does not carry over to
        // another.
        _replaceSite = false;
        if (chosen == HTML && !confirmSiteReplacement(path)) {
            // Refused: the user names another folder.
            _exportType = chosen;
            // Opens a new save panel and returns with _exporting still set, since the export goes
            // on with the next answer.
            openSavePanel(quick);
            return;
        }
        // Lives to the end of the block and so covers the whole run, including the questions asked
        // during it.
        const KPWindowController::BusyScope busy(_parentWindowController);
        startRun(path);
    }
    _exporting = false;
    // After a quick export the type is kept, so a sheet opened next starts from it.
    if (!quick)
        _exportType = None;
}

// A site is written as a folder named like the file: one that exists is
// replaced only when the user says so.
bool KPExportPanelController::confirmSiteReplacement(const QString &path)
{
    const QFileInfo file(path);
    // "Plan.v2.html" in a folder stands for the site folder "Plan.v2" beside it; runWithProgress()
    // builds the path of the index page in the same way.
    const QFileInfo site(file.absolutePath() + QLatin1Char('/') + file.completeBaseName());
    // exists() follows links and is false for a link whose target is gone, so such a link is
    // looked for separately and also needs consent.
    if (!site.exists() && !site.isSymLink())
        return true;
    const long answer = QNRunAlertPanel(tr("%1 already exists. Do you want to replace it?").arg(site.fileName()),
        tr("A file or folder with the same name already exists. Replacing it will overwrite its current contents."),
        tr("Replace"), tr("Cancel"));
    // 1 stands for the first button, Replace. performHTMLExportToPath() passes the answer on to
    // the writer.
    _replaceSite = answer == 1;
    return _replaceSite;
}

// Dispatches on _exportType, which must be set before the call. Types without an export method,
// such as Pages and Keynote, do nothing.
void KPExportPanelController::startRun(const QString &path)
{
    switch (_exportType) {
    case Word:
        performWordExportToPath(path);
        break;
    case PowerPoint:
        performPowerPointExportToPath(path);
        break;
    case RTF:
        performRTFExportToPath(path);
        break;
    case Picture:
        performPictureExportToPath(path);
        break;
    case HTML:
        performHTMLExportToPath(path);
        break;
    case ProjectXML:
        performProjectExportToPath(path);
        break;
    case ZentalyXML:
        performZTXMLExportToPath(path);
        break;
    case OPML:
        performOPMLExportToPath(path);
        break;
    default:
        break;
    }
}

// Only files attached to the exported topics and embedded in the package go
// to the resources folder (pictures and icons stay in what is written), so
// the folder is asked for only when there are such files.
bool KPExportPanelController::hasAttachedResources() const
{
    QList<KPBranchNode *> branches;
    if (_branchToExport)
        branches
            = QList<KPBranchNode *> { _branchToExport.get() } + _branchToExport->allSubbranches();
    else if (KPDocumentNode *node = documentNode())
        branches = node->allBranches();
    for (KPBranchNode *branch : std::as_const(branches)) {
        for (const auto &attachment : branch->attachments())
            if (attachment->targetLocation() == KPReferenceNode::LocationLocal)
                return true;
    }
    return false;
}

// The result is empty when there is nothing to extract, and the user is then not asked. The
// chooser starts in the folder of the export file.
QString KPExportPanelController::askForResourcesFolder(const QString &path) const
{
    if (!hasAttachedResources())
        return {};
    return KPExportPanels::current().chooseFolder(
        _parentWindowController ? _parentWindowController->window() : nullptr,
        tr("Choose folder for extracting the attached resources"), QFileInfo(path).absolutePath(),
        {});
}

// This form asks for the resources folder and passes it on; the form with two paths runs without
// that question. The PowerPoint, HTML and RTF exports are split the same way.
void KPExportPanelController::performWordExportToPath(const QString &path)
{
    performWordExportToPath(path, askForResourcesFolder(path));
}

void KPExportPanelController::performPowerPointExportToPath(const QString &path)
{
    performPowerPointExportToPath(path, askForResourcesFolder(path));
}

void KPExportPanelController::performHTMLExportToPath(const QString &path)
{
    performHTMLExportToPath(path, askForResourcesFolder(path));
}

void KPExportPanelController::performRTFExportToPath(const QString &path)
{
    performRTFExportToPath(path, askForResourcesFolder(path));
}

void KPExportPanelController::performWordExportToPath(
    const QString &path, const QString &resourcesPath)
{
    // Works on a copy and sets root and filter afresh. A quick export comes here with the stored
    // set, which may carry the keys of an earlier export; after the sheet this gives the state of
    // the map at the time of writing.
    QVariantMap options = _exportOptions;
    options.remove(rootKey);
    options.remove(filterKey);
    if (const QString root = chosenRootId(); !root.isEmpty())
        options.insert(rootKey, root);
    const QStringList filter = filteredBranches();
    if (!filter.isEmpty())
        options.insert(filterKey, filter);
    runWithProgress(Word, path, resourcesPath, options);
}

void KPExportPanelController::performPowerPointExportToPath(
    const QString &path, const QString &resourcesPath)
{
    // Root and filter are not worked out again here: sheetDidEnd() has put them into the working
    // copy.
    runWithProgress(PowerPoint, path, resourcesPath, _exportOptions);
}

void KPExportPanelController::performHTMLExportToPath(
    const QString &path, const QString &resourcesPath)
{
    // A copy, so the permission to replace a site goes to the writer without being saved in the
    // document.
    QVariantMap options = storedOptions(QStringLiteral("export.html"));
    if (_replaceSite)
        options.insert(KPHTMLExportRun::replaceExistingSite, true);
    // The permission holds for one run; leaving it set would let a later run replace a folder
    // without asking.
    _replaceSite = false;
    runWithProgress(HTML, path, resourcesPath, options);
}

// Runs a document writer with a progress panel and reports the result once. Word, PowerPoint and
// HTML differ just in the table entry, so a further format needs an entry there; the other formats
// have their own methods.
void KPExportPanelController::runWithProgress(
    qint32 type, const QString &path, const QString &resourcesPath, const QVariantMap &options)
{
    struct Run
    {
        KPExportWriters::Kind kind;
        const char *image;
        const char *label;
        const char *failure;
        const char *success;
    };
    static const QHash<qint32, Run> runs {
        { Word,
            { KPExportWriters::Word, "i_word", "Exporting to Word", "Could not export to Word",
                "Word Export has completed successfully" } },
        { PowerPoint,
            { KPExportWriters::PowerPoint, "i_powerpoint", "Exporting to PowerPoint",
                "Could not export to PowerPoint",
                "PowerPoint Export has completed successfully" } },
        { HTML,
            { KPExportWriters::HTML, "i_html", "Exporting to HTML", "Could not export to HTML",
                "HTML Export has completed successfully" } },
    };
    const Run run = runs.value(type);
    const KPExportWriters::DocumentWriter &writer = KPExportWriters::documentWriter(run.kind);
    if (!writer || !_parentWindowController)
        return;
    KPExportPanels &panels = KPExportPanels::current();
    panels.beginProgress({}, QString::fromLatin1(run.image));
    panels.setProgressLabel(tr(run.label));
    QString reason;
    bool written = false;
    // A false result is a Cancel before any writing, and the writer is then not called at all.
    if (!panels.stepProgress()) {
        reason = tr("Cancelled by user");
    } else {
        try {
            written = writer(_parentWindowController, _branchToExport.get(), path, resourcesPath,
                options, &reason);
        } catch (const std::exception &error) {
            reason = QString::fromUtf8(error.what());
        }
        if (!written && reason.isEmpty())
            reason = tr("Internal error");
        // Once the writer has written the file, a Cancel pressed meanwhile
        // comes too late to undo it: the run is reported as it ended.
        panels.stepProgress();
    }
    // Closed before the alert or the question, so that the progress panel does not stand beside
    // them.
    panels.endProgress();
    if (!written) {
        QNRunAlertPanel(tr(run.failure), reason, tr("OK"));
        return;
    }
    // For HTML the page to open is inside the site folder: "/a/Plan.html" leads to
    // "/a/Plan/index.htm". For the other formats it is the chosen path itself.
    askToOpen(tr(run.success),
        type == HTML ? QFileInfo(path).path() + QLatin1Char('/')
                + QFileInfo(path).completeBaseName() + QStringLiteral("/index.htm")
                     : path);
}

void KPExportPanelController::performRTFExportToPath(
    const QString &path, const QString &resourcesPath)
{
    const KPExportWriters::RTFWriter &writer = KPExportWriters::rtfWriter();
    if (!writer || !_parentWindowController)
        return;
    // An absent format reads as 0 and means the package, which agrees with the extension "rtfd"
    // given by extensionForType().
    const bool package
        = storedOptions(rtfSet).value(QStringLiteral("RTFExport_OutputFormat")).toInt() == 0;
    KPExportWriters::RTFResult result
        = writer(_parentWindowController, _branchToExport.get(), resourcesPath, package, path);
    // For a single RTF file the writer returns the bytes and they are put in place here. For a
    // package nothing more is written at this point, and the writer's own result counts.
    if (result.ok && !package) {
        result.ok = KPIntermediateXMLExport::replaceFile(path, result.rtf);
    }
    if (!result.ok) {
        QNRunAlertPanel(
            tr("RTF Export failed"), tr("Destination file cannot be written."), tr("Cancel"));
        return;
    }
    askToOpen(tr("RTF Export has completed successfully"), path);
}

void KPExportPanelController::performPictureExportToPath(const QString &path)
{
    const KPExportWriters::PictureWriter &writer = KPExportWriters::pictureWriter();
    if (!writer || !_parentWindowController)
        return;
    QString reason;
    const QByteArray data
        = writer(_parentWindowController, _exportOptions, QSizeF(-1, -1), &reason);
    bool written = false;
    if (!data.isEmpty()) {
        written = KPIntermediateXMLExport::replaceFile(path, data);
        // The picture was made, so a reason left by the writer no longer applies; if the file then
        // cannot be written, the message speaks of the destination.
        reason.clear();
    }
    if (!written) {
        QNRunAlertPanel(tr("Picture Export failed"),
            reason.isEmpty() ? tr("Destination file cannot be written.") : reason, tr("Cancel"));
        return;
    }
    askToOpen(tr("Picture Export has completed successfully"), path);
}

// The empty format name selects the program's own XML; the two methods below pass the name of
// theirs. These exports show no progress and do not offer to open the file, and without a document
// they do nothing.
void KPExportPanelController::performZTXMLExportToPath(const QString &path)
{
    if (KPDocumentNode *node = documentNode())
        KPIntermediateXMLExport::exportDocument(*node, {}, path);
}

void KPExportPanelController::performProjectExportToPath(const QString &path)
{
    if (KPDocumentNode *node = documentNode())
        KPIntermediateXMLExport::exportDocument(*node, QStringLiteral("Project XML"), path);
}

void KPExportPanelController::performOPMLExportToPath(const QString &path)
{
    if (KPDocumentNode *node = documentNode())
        KPIntermediateXMLExport::exportDocument(*node, QStringLiteral("opml"), path);
}

void KPExportPanelController::askToOpen(const QString &title, const QString &path) const
{
    // 1 is the first button, Yes; any other answer leaves the file unopened.
    if (QNRunInformationalAlertPanel(title, tr("Do you want to open the exported project?"), tr("Yes"), tr("No"))
        == 1)
        KPExportPanels::current().openFile(path);
}
