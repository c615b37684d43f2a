#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <utility>

class KPDocument;
class KPExportPanels;
class KPInspectorManaging;
class KPLegendHosting;
class KPTextNoteEditing;
class KPWindowController;
class QObject;
class QWidget;

// What a document window reaches in the libraries above it (the panes, the
// Gantt chart, printing, the bibliography windows, sound notes, the online
// services): one object of factories and openers, filled by each library's
// `Setup::install(services)` and owned by the program's composition root,
// which makes it current for its run. The window reads it through
// `current()` only, at the moment it needs a service, so an empty member
// means the service is not there (its command is not offered or beeps).
//
//     KPWindowServicesScope services;            // the program's, or a test's
//     KPInspectorsSetup::install(services.services());
//     KPGanttSetup::install(services.services());
//
// A test that wants one service another way makes its own scope, which
// starts as a copy of the services current then and puts them back when it
// ends. Main thread only.
struct KPWindowServices
{
    using WindowOpener = std::function<void(KPWindowController *controller)>;
    using ResponderMaker = std::function<QObject *(KPWindowController &window)>;

    // The bibliography windows: the sources; the citations of a target (a
    // unique id) with one selected (none when empty) and a callback run once
    // when the window goes; the small list of an owner's citations beside
    // an anchor, which keeps it.
    WindowOpener openSources;
    // The sources with the pane that starts a blank source open; the
    // sources alone without it.
    WindowOpener openNewSource;
    std::function<void(KPWindowController *controller, const QString &target,
        const QString &citationId, std::function<void()> closed)>
        openCitations;
    std::function<void(KPWindowController *controller, const QString &owner, QWidget *anchor)>
        showCitationsList;

    // The inspector layer: the document's properties sheet and warnings
    // panel, the filter pane, the find panel (by the tag of the command:
    // 1 show, 2 next, 3 previous), the sidebar's manager (a QObject child of
    // the controller), the text-note editor and the legend with its
    // page-tile picker.
    WindowOpener openDocumentSettings;
    WindowOpener openDocumentWarnings;
    WindowOpener openFilterPane;
    std::function<void(KPWindowController *controller, int tag)> performFindPanel;
    std::function<bool(KPWindowController *controller, int tag)> validateFindPanel;
    std::function<KPInspectorManaging *(KPWindowController *controller)> makeInspectorManager;
    std::function<std::unique_ptr<KPTextNoteEditing>(KPWindowController *controller)>
        makeTextNoteEditor;
    std::function<std::unique_ptr<KPLegendHosting>(KPWindowController &window)> makeLegend;
    std::function<void(KPWindowController &window, QObject *sender)> showBackgroundPicker;

    // The media layer's icons popover: a QObject child of the controller
    // that is also a KPIconsPicking.
    std::function<QObject *(KPWindowController *controller)> makeIconsPicker;

    // The Gantt layout: the split of task table and chart under parent (its
    // table a KPOutlineMapView with the Gantt layout tag), the chart's
    // time-scale controls for the document pane and what points them at the
    // chart of a split (a null split lets go; true when a chart was found),
    // and the project sheet at a section ("GEN", "RES" or "CAL").
    std::function<QWidget *(KPWindowController &window, QWidget *parent)> makeGanttLayout;
    std::function<QWidget *(QWidget *parent)> makeGanttScaleControls;
    std::function<bool(QWidget *controls, QWidget *split)> attachGanttScaleControls;
    std::function<void(KPWindowController &window, const QString &section)> openProjectSheet;

    // The print layout (tag 1000): a widget that implements KPPrintLayoutHosting.
    std::function<QWidget *(KPWindowController &window, QWidget *parent)> makePrintLayout;

    // The sound-note recorder for the window.
    WindowOpener openSoundNote;

    // The research service, which the online services fill: whether it
    // takes items now (the account may have research off; without it, an
    // installed upload always does), and where an audio note goes: the
    // file's bytes, "audio/wav" or "audio/m4a", and its metadata. Without an
    // upload the recorder offers only the document.
    std::function<bool()> isResearchAvailable;
    std::function<void(const QByteArray &data, const QString &format, const QVariantMap &meta)>
        uploadSoundNote;

    // The online services: the assistant's page (options are the menu
    // entry's, empty from the toolbar) and the task system's window (false
    // when it did not show).
    std::function<void(KPWindowController *controller, const QVariantMap &options)> runAssistant;
    std::function<bool()> showTaskSystemWindow;

    // Where sharing's "Save a Copy As…" saves a file (empty: cancelled);
    // without it the file dialog asks.
    std::function<QString(const QString &suggested, QWidget *window)> chooseShareSavePath;
    // Where Save As writes a document (empty: cancelled); without it the
    // application's save dialog asks.
    std::function<QString(KPDocument *document, QWidget *window)> chooseSavePath;
    // The file panels and progress of exports and project files; null: the
    // widgets' own (see KPExportPanels::current()). Not owned.
    KPExportPanels *exportPanels = nullptr;

    // The command families of higher layers on each window's responder chain
    // (see KPWindowResponders), in the order they were added.
    QList<std::pair<QString, ResponderMaker>> responders;
    // Replaces the maker of a family already added; an empty maker leaves
    // the family without responders.
    void addResponder(const QString &family, ResponderMaker make);

    // The services of the innermost live scope; before any, the process's
    // own object (which test programs fill at their start).
    static KPWindowServices &current();
};

// Makes its services current for its life, then puts back those current
// before. Scopes end in the reverse order of their making.
class KPWindowServicesScope
{
public:
    // A copy of the services current now, so a test changes only what it sets.
    KPWindowServicesScope();
    explicit KPWindowServicesScope(KPWindowServices services);
    ~KPWindowServicesScope();
    KPWindowServicesScope(const KPWindowServicesScope &) = delete;
    KPWindowServicesScope &operator=(const KPWindowServicesScope &) = delete;

    KPWindowServices &services() { return _services; }
    KPWindowServices *operator->() { return &_services; }

private:
    KPWindowServices _services;
    KPWindowServices *_previous;
};
