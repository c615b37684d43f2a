#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// How the commands of a document window look for the window's state: one
// pure rule per command for its menu items (here) and one for its toolbar
// items (KPToolbarValidation), over the same facts. The window keeps the
// facts up to date from its selection and its document's change notices, so
// vetting every command walks neither the document nor the selection.
//
//     KPWindowValidation::State state;
//     state.layout = 1000;                      // the print view
//     const auto verdict = KPWindowValidation::validate(QStringLiteral("copy"), 0, state);
//     verdict.enabled;                          // false
namespace KPWindowValidation {

// Check-mark states of an item.
enum CheckState { Off = 0, On = 1, Mixed = -1 };

struct State
{
    // The window ---------------------------------------------------------------------------
    qint32 layout = 0; // the window's layout tag; 1000 is the print view
    bool presentation = false;
    bool hasDocument = true;
    // The document's time-scale type.
    qint32 timeScaleType = 0;
    // Whether the window, or a responder after it whose commands the window's
    // rules vet, answers a command (has the method): the default verdict.
    // None answers every command.
    std::function<bool(const QString &action)> responds;
    // Skill-level features and the layouts the profile offers; none offers all.
    std::function<bool(const QString &feature)> featureEnabled;
    std::function<bool(qint32 tag)> layoutAvailable;
    // The layouts the window has a view for; none shows every layout.
    std::function<bool(qint32 tag)> layoutShowable;
    bool textNoteVisible = false;
    bool textNoteEditorInstalled = true;
    // The filter pane is installed (KPFilterPaneOpening).
    bool filterPaneInstalled = true;
    bool documentSheetsInstalled = true;
    // The bibliography windows are installed (KPBibliographyOpening).
    bool bibliographyInstalled = true;
    bool brainStorm = false;
    bool fullScreen = false;
    bool titleEditing = false; // a text view of the window has the keyboard
    bool hasLayoutContext = true;
    // The layout's view has a scale (zoom, fit).
    bool scalable = true;
    // Tools and galleries of layers installed at start-up.
    bool commentToolInstalled = true;
    bool connectionToolInstalled = true;
    bool galleriesInstalled = true;
    bool compactLayout = false;
    bool layoutCustom = false; // the main topics stand where the user put them
    bool focusMode = false;
    qint32 focusModeScale = 0;
    bool hasFocusedBranch = false;
    // The layout context's filter (its unique id), empty without.
    QString activeFilter;
    // The legend entry the document filters by, empty without.
    QString legendFilter;
    bool overviewVisible = false;
    bool footerVisible = false;
    bool styleTemplate = false; // the document is a style being designed
    // The find panel's answer for a step (1 show, 2 next, 3 previous); none
    // while no panel is installed.
    std::function<bool(qint32 tag)> findPanelAllows;
    bool legendShown = false;
    bool legendPaneApplicable = false;
    // The legend and the page-tile picker are installed by a higher layer.
    bool legendInstalled = true;
    // The print layout and printing (a higher layer's).
    bool printLayoutInstalled = true;
    bool backgroundPickerInstalled = true;
    qint32 activeInspectorType = -1;
    std::function<bool(qint32 type)> validInspector;
    bool canUndo = false;
    bool canRedo = false;
    // The names of the steps Undo and Redo would play back; empty: unnamed.
    QString undoName;
    QString redoName;
    bool suggestionsFeature = false;
    bool suggestionsActive = false;
    bool connectionToolActive = false;
    bool speaking = false;
    bool soundNoteRecorder = false;
    bool continuousSpellChecking = false;
    bool keyWindowIsSheet = false;
    // The online account's offers; this program has no account.
    bool aiEnabled = false;
    bool researchEnabled = false;
    bool taskSystemEnabled = false;
    // The layout type the print view shows.
    qint32 printLayoutType = -1;
    // The active outline view answers yes for the command on its selected row.
    std::function<bool(const QString &action)> outlineRowAllows;
    // The outline layout's text notes are shown.
    bool outlineTextNotesShown = false;

    // The clipboard ----------------------------------------------------------------------
    bool pasteboardHasStyles = false;
    bool pasteboardHasSelection = false;
    bool pasteboardHasContent = false; // selection, attachments, an image or text
    bool localPasteboardHasReference = false;

    // The document -----------------------------------------------------------------------
    qint32 rootBranchCount = 0;
    bool hasLegendItems = false;
    bool hasIcons = false;
    bool hasBibliographySources = false;
    bool packed = false;
    qint32 numbering = 0;
    bool taskSyncEnabled = false;
    // Whether the Gantt chart is shown and a responder of the window scales it.
    bool ganttCommands = false;
    // Branch-data properties shown by the document's info style.
    QSet<QString> documentInfoShown;

    // The selection ----------------------------------------------------------------------
    bool selectionEmpty = true;
    bool selectionIsDocument = false;
    bool selectionIsPictures = false;
    // Some picture is selected, floating or a selected topic's own.
    bool hasPictures = false;
    bool selectionIsComment = false;
    bool selectionIsConnection = false;
    qsizetype nodeCount = 0;
    // The selection holds branches; one of them is the selected branch.
    bool hasBranches = false;
    qsizetype branchCount = 0;
    bool hasSelectedBranch = false;
    bool lastNodeIsBranch = false;
    // The first selected branch has sub-branches.
    bool firstBranchHasSubbranches = false;
    bool hasSpeechNodes = false;
    bool hasConnections = false;
    bool hasFloatingObjects = false; // floating pictures or comments
    bool floatingHasTarget = false;
    // Every selected root topic leaves the document another one.
    bool rootBranchesDetachable = true;
    bool topmostTaskIsSummary = false;
    bool topmostTaskIsOnline = false;
    // The selected branch (topmost of the selection).
    struct Branch
    {
        bool hasParentBranch = false;
        qint32 level = 0; // 0 for a root topic
        bool hasSubbranches = false;
        bool collapsed = false;
        bool hasPicture = false;
        bool hasComment = false;
        bool hasTextNotes = false;
        bool isFocused = false;
        QStringList icons;
        // Branch-data properties it shows; none when it follows the document.
        std::optional<QSet<QString>> infoShown;
    } branch;

    bool isPrintView() const { return layout == 1000; }
    // Neither presenting nor showing the print view: the document can change.
    bool documentEditable() const { return !presentation && !isPrintView(); }
    bool isGantt() const { return layout == 200; }
    qint32 layoutType() const;
    bool answers(const QString &action) const { return !responds || responds(action); }
    bool feature(const QString &name) const { return !featureEnabled || featureEnabled(name); }
    bool offersLayout(qint32 tag) const { return !layoutAvailable || layoutAvailable(tag); }
};

// A menu item as the rules see it.
struct Item
{
    QString action;
    qint32 tag = 0;
    // The item's represented object (a QAction's data): a filter, a
    // legend entry, a branch-data property.
    QVariant represented;
    bool hasSubmenu = false;
    bool hasImage = false;
    bool firstInMenu = false;
};

struct Verdict
{
    bool enabled = true;
    // Set: the item is shown (false) or hidden (true); unset leaves it.
    std::optional<bool> hidden;
    std::optional<CheckState> checked;
    std::optional<QString> title;
    // An image of the bundle ("toolbar_shape_square") or an icon of the
    // document ("icon:<name>").
    std::optional<QString> image;
};

Verdict validate(const Item &item, const State &state);
inline Verdict validate(const QString &action, qint32 tag, const State &state)
{
    Item item;
    item.action = action;
    item.tag = tag;
    return validate(item, state);
}

// The image of a root-shape item by its tag; empty for tags without one.
QString rootShapeImageForTag(qint32 tag);

// Tags of items the rules treat apart.
inline constexpr qint32 shareItemTag = 111555;
inline constexpr qint32 filtersMenuTag = 181818;

} // namespace KPWindowValidation
