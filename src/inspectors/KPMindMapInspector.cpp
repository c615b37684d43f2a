/*
 * Supplies the inspector panes for the document and its current layout: the titles that apply, the
 * sections under each title and the controls in them. inspectorTitles and sectionsFor decide from
 * the inspector type, layout tag, selection and time scale; inspectorViewForTitle turns the
 * decision into widgets, building a section on first use and keeping it in a container per title.
 * Controls read and write through _attributes and _print, which get the window before the first
 * selection. Selection changes and node notices come back as refresh requests, and invalidate
 * takes the borrowed galleries out before the containers go.
 */
#include "inspectors/KPMindMapInspector.h"

#include "app/KPActionRouter.h"
#include "app/KPHelpButton.h"
#include "app/KPProfileManager.h"
#include "inspectors/KPCollectionPageInspector.h"
#include "inspectors/KPInspectorView.h"
#include "inspectors/KPStyleWindowCommands.h"
#include "inspectors/KPWindowGalleryCache.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/RunLoop.h"
#include "widgets/DragDropImageView.h"
#include "widgets/KPCollectionView.h"
#include "window/KPInspectorManaging.h"
#include "window/KPWindowController.h"
#include "window/KPWindowGanttLayout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace mindmapinspectordetail {

// The tag that tooltipForLayout names as the print preview; the methods below use it to put the
// print settings in place of the usual sections.
constexpr qint32 printLayoutTag = 1000;
constexpr qint32 outlineTag = KPDocumentLayoutOutline;
constexpr qint32 ganttTag = KPDocumentLayoutGantt;

QString text(const QString &key)
{
    return platform::Bundle::main().localizedString(key, {}, QStringLiteral("MindMapInspector"));
}

// These two time scales bring in the document type section, the project commands and the
// branch-data switches for resources and work.
bool isTaskScale(qint32 type)
{
    return type == KPDocumentTimeScaleTaskManagement
        || type == KPDocumentTimeScaleProjectManagement;
}

} // namespace mindmapinspectordetail

KPMindMapInspector::KPMindMapInspector(QObject *parent)
    : KPInspectorController(parent)
{
    // Two kinds of change reach the pane from the attributes: one after which the values are read
    // again, and one after which the set of sections may differ, so that the views have to be
    // asked for anew.
    _attributes.setRefreshRequest([this] { postUpdateControls(); });
    _attributes.setRebuildRequest([this] { notifyInspectorViewUpdate(); });
}

KPMindMapInspector::~KPMindMapInspector()
{
    // Covers a pane that is destroyed without an earlier invalidate; after one, the flag set there
    // makes this call return at once.
    invalidate();
}

// Maps a layout tag to its localized view name. Several tags can share a name: 400, 401 and 402
// all give the Kanban title. An unlisted tag such as 3 gives an empty string, which
// inspectorTitles takes as a sign to offer no type 2 pane for that layout.
QString KPMindMapInspector::tooltipForLayout(qint32 tag)
{
    QString key;
    switch (tag) {
    case 0:
        key = QStringLiteral("Mind Map View");
        break;
    case 1:
        key = QStringLiteral("Top Down View");
        break;
    case 2:
        key = QStringLiteral("Left Right View");
        break;
    case 4:
    case 8:
    case 9:
    case 300:
        key = QStringLiteral("Timeline View");
        break;
    case 5:
        key = QStringLiteral("WBS View");
        break;
    case 6:
        key = QStringLiteral("Right Left View");
        break;
    case 100:
        key = QStringLiteral("Outline View");
        break;
    case 200:
        key = QStringLiteral("Gantt View");
        break;
    case 400:
    case 401:
    case 402:
        key = QStringLiteral("Kanban View");
        break;
    case 500:
    case 501:
        key = QStringLiteral("Year Wheel View");
        break;
    case 600:
        key = QStringLiteral("Fishbone View");
        break;
    case 1000:
        key = QStringLiteral("Print Preview");
        break;
    default:
        return {};
    }
    return mindmapinspectordetail::text(key);
}

// Applicability and titles ----------------------------------------------------------------

qint32 KPMindMapInspector::inspectorType() const
{
    return KPPaneControls::activeInspectorType(controller());
}

bool KPMindMapInspector::isDocumentSelection() const
{
    const KPSelection::Ptr selected = selection();
    // No selection and an empty one both count as the document, so the document pane remains when
    // nothing is selected.
    return !selected || selected->isEmpty() || selected->isDocument();
}

bool KPMindMapInspector::isApplicable() const
{
    switch (inspectorType()) {
    case 0:
    case 100:
        return true;
    case 2:
        // The outline pane holds settings of the whole view, so it stays while topics are
        // selected; in the other layouts type 2 needs a document selection.
        return isDocumentSelection()
            || (controller()
                && controller()->documentLayout() == mindmapinspectordetail::outlineTag);
    default:
        return false;
    }
}

// The titles are localized text and also serve as keys: sectionsFor compares the title with the
// localized "Document", and _containers is indexed by it. Callers have to hand back a title
// exactly as they got it from here.
QStringList KPMindMapInspector::inspectorTitles() const
{
    using namespace mindmapinspectordetail;
    const qint32 tag = controller() ? controller()->documentLayout() : KPDocumentLayoutNone;
    const KPSelection::Ptr selected = selection();
    QStringList titles;
    switch (inspectorType()) {
    case 0:
        // Topic and Document can both apply, when the selection counts as the document and still
        // yields branches. Topic then comes first and is the one inspectorTitle returns. The
        // outline, Gantt and print layouts offer no Topic pane.
        if (selected && !selected->allBranches().isEmpty() && tag != outlineTag && tag != ganttTag
            && tag != printLayoutTag)
            titles << text(QStringLiteral("Topic"));
        if (isDocumentSelection())
            titles << text(QStringLiteral("Document"));
        break;
    case 2:
        if (tag == outlineTag)
            titles << tooltipForLayout(tag);
        else if (isDocumentSelection() && tag != printLayoutTag && !tooltipForLayout(tag).isEmpty())
            titles << tooltipForLayout(tag);
        break;
    default:
        break;
    }
    return titles;
}

QString KPMindMapInspector::inspectorTitle() const
{
    const QStringList titles = inspectorTitles();
    return titles.isEmpty() ? QString() : titles.first();
}

QWidget *KPMindMapInspector::inspectorView()
{
    return inspectorViewForTitle(inspectorTitle());
}

QList<QWidget *> KPMindMapInspector::inspectorViews()
{
    QList<QWidget *> views;
    // Each title gets a view from its own container, since a widget can have only one parent and
    // the panes may be on show together.
    for (const QString &title : inspectorTitles())
        views << inspectorViewForTitle(title);
    return views;
}

// Lists the sections of a title in the order they appear, worked out anew on each call. For
// example, the type 0 Document pane of a project-scaled map with both profile features on and
// Gantt available gets the galleries the window has, document type, project, numbering,
// information, citations and, from the chain further down, the project branch data. Without a
// document the list is empty.
QList<KPMindMapInspector::Section> KPMindMapInspector::sectionsFor(const QString &title) const
{
    using namespace mindmapinspectordetail;
    KPWindowController *window = controller();
    KPDocumentNode *node = window ? window->documentNode() : nullptr;
    if (!node)
        return {};
    const qint32 t = inspectorType();
    const qint32 tag = window->documentLayout();
    const qint32 type = KPDocumentLayoutTypeForTag(tag);
    const qint32 ts = node->timeScaleType();
    const bool isTemplate = node->isStyleTemplate();
    const bool doc = title == text(QStringLiteral("Document"));
    const KPSelection::Ptr selected = selection();
    const bool branchesSelected = selected && !selected->allBranches().isEmpty();
    const KPProfileManager &profile = KPProfileManager::sharedManager();

    QList<Section> sections;
    if (t == 0 && doc && tag != printLayoutTag && !isTemplate) {
        for (const Section kind : { LayoutGallerySection, SubtypeGallerySection }) {
            if (gallery(kind))
                sections << kind;
        }
        // The document type section carries the switch that schedules the document as a project,
        // so it needs both a task time scale and a profile that offers the Gantt layout.
        if (isTaskScale(ts) && profile.isLayoutTagAvailable(ganttTag))
            sections << DocumentTypeSection;
        if (profile.isFeatureEnabled(QStringLiteral("TaskPanel"))) {
            if (ts == KPDocumentTimeScaleProjectManagement)
                sections << ProjectSection;
            else if (ts == KPDocumentTimeScaleTaskManagement)
                sections << TaskProjectSection;
        }
        sections << NumberingSection << DocumentInfoSection << BibliographySection;
    }
    // Every layout's view options in the Format tab begin with its styles.
    const auto styles = [&] {
        if (gallery(StylesGallerySection))
            sections << StylesGallerySection;
    };
    const auto branchData = [&](Section tm, Section pm) {
        // Any scale other than project management takes the first argument, including documents
        // with no task scale.
        if (profile.isFeatureEnabled(QStringLiteral("BranchData")))
            sections << (ts == KPDocumentTimeScaleProjectManagement ? pm : tm);
    };
    // The chain tests exact tags first, then layout families by type, and last the general cases
    // for the remaining layouts. It also runs after the document sections above, so a type 0
    // Document pane can end with branch data.
    if (tag == outlineTag) {
        if (t == 2) {
            styles();
            sections << OutlineSizeSection << OutlineTextNoteSection;
        }
    } else if (tag == ganttTag) {
        if (t == 2) {
            styles();
            sections << OutlineSizeSection;
            // Only when the chart is there to scale; the container drops it otherwise.
            if (KPWindowGanttLayout::isInstalled())
                sections << GanttScaleSection;
            sections << GanttItemsSection << GanttGridSection << GanttColorsSection;
        }
    } else if (tag == printLayoutTag) {
        // There is no test of t here: in the print layout the settings appear whichever inspector
        // type is active.
        sections << PrintOptionsSection;
    } else if (type == KPDocumentLayoutTypeYearwheel) {
        if (t == 2) {
            styles();
            sections << YearwheelSizeSection << OutlineSizeSection << TimelineColorsSection;
        }
    } else if (type == KPDocumentLayoutTypeKanban) {
        if (t == 2) {
            styles();
            sections << OutlineSizeSection << TimelineColorsSection << KanbanSizeSection;
        }
    } else if (type == KPDocumentLayoutTypeTimeline) {
        if (t == 2) {
            styles();
            sections << OutlineSizeSection << TimelineSection << TimelineColorsSection;
        } else if (t == 0 && !isTemplate) {
            branchData(BranchDataTMTLSection, BranchDataPMTLSection);
        }
    } else if (t == 2 && !doc) {
        styles();
        sections << SchemesSection;
        // With topics selected the pane keeps to styles and colours; display and spacing, which
        // are settings of the whole document, wait until no branch is selected. A style template
        // gets spacing but not display.
        if (!branchesSelected) {
            if (!isTemplate)
                sections << DisplaySection;
            sections << SpacingSection;
        }
    } else if (t == 0 && !isTemplate) {
        branchData(BranchDataTMSection, BranchDataPMSection);
    }
    return sections;
}

QWidget *KPMindMapInspector::inspectorViewForTitle(const QString &title)
{
    if (title.isEmpty())
        return nullptr;
    // The container sits behind a shared pointer, so the reference taken below stays good even if
    // the map later moves its entries.
    std::shared_ptr<Container> &slot = _containers[title];
    if (!slot) {
        slot = std::make_shared<Container>();
        slot->holder = std::make_unique<QWidget>();
    }
    Container &container = *slot;
    if (!container.view) {
        container.view = new KPInspectorView;
        container.view->setGeometry(0, 0, 100, 100);
        container.view->setNewLook(true);
    }
    QList<QWidget *> widgets;
    // Only sections that produced a widget are recorded, and this is what sectionsForTitle
    // reports. A Gantt scale with no chart to attach to is left out.
    container.shown.clear();
    for (const Section kind : sectionsFor(title)) {
        if (QWidget *widget = section(container, kind)) {
            widgets << widget;
            container.shown << kind;
        }
    }
    // Task and project documents use the two task-only branch-data switches.
    KPDocumentNode *node = controller() ? controller()->documentNode() : nullptr;
    // addBranchDataControls makes the resources and work boxes disabled and marks them with a tag
    // property; this pass finds them by that mark. It runs on each request because the section is
    // cached and the time scale may have changed since it was built.
    if (node && mindmapinspectordetail::isTaskScale(node->timeScaleType())) {
        for (QWidget *widget : std::as_const(widgets)) {
            for (QWidget *control : widget->findChildren<QWidget *>()) {
                const int tag = control->property("tag").toInt();
                if (tag == taskOnlyTag || tag == projectOnlyTag) {
                    control->setEnabled(true);
                    control->setWindowOpacity(1);
                }
            }
        }
    }
    // The view is refilled on each request, since the same title can call for other sections after
    // a change of layout, selection or time scale.
    KPPaneControls::fillContainer(container.view, container.holder.get(), widgets);
    // Refreshing follows the filling, so that a section made a moment ago starts with current
    // values; without a window there is no document to read them from.
    if (controller())
        container.controls.refresh();
    return container.view;
}

// Reports what the last inspectorViewForTitle call put into the view, not what sectionsFor would
// list now; a title that has not been asked for gives an empty list.
QList<KPMindMapInspector::Section> KPMindMapInspector::sectionsForTitle(const QString &title) const
{
    const auto found = _containers.find(title);
    return found == _containers.end() ? QList<Section>() : found.value()->shown;
}

QWidget *KPMindMapInspector::sectionWidget(const QString &title, Section kind) const
{
    const auto found = _containers.find(title);
    if (found == _containers.end())
        return nullptr;
    if (kind == GanttScaleSection)
        return found.value()->ganttScale;
    // The view is taken only from a page that has already loaded it, so looking a section up does
    // not make the gallery load.
    if (auto *page = qobject_cast<KPCollectionPageInspector *>(gallery(kind)))
        return page->isViewLoaded() ? page->view() : nullptr;
    return found.value()->sections.value(kind);
}

// Galleries are fetched on each call rather than stored, so the pane follows a change of window.
// Kinds that are not galleries give null, which is how section and sectionWidget tell the two
// apart.
QObject *KPMindMapInspector::gallery(Section kind) const
{
    KPStyleWindowCommands *looks = KPStyleWindowCommands::of(controller());
    KPWindowGalleryCache *galleries = looks ? looks->galleries() : nullptr;
    if (!galleries)
        return nullptr;
    switch (kind) {
    case LayoutGallerySection:
        return galleries->documentTypesController();
    case SubtypeGallerySection:
        return galleries->subtypeControllerForKey();
    case StylesGallerySection:
        return galleries->stylesControllerForKey();
    default:
        return nullptr;
    }
}

// Makes the scale controls once per container and binds them to the first Gantt view on each call.
// With no Gantt view, views.value(0) is null. When attaching fails, the controls are detached
// explicitly and null is returned, so that inspectorViewForTitle leaves the section out.
QWidget *KPMindMapInspector::ganttScaleView(Container &container)
{
    if (!container.ganttScale)
        container.ganttScale = KPWindowGanttLayout::makeScaleControls(container.holder.get());
    const QList<QWidget *> views
        = controller() ? controller()->documentViewsForLayout(KPDocumentLayoutGantt)
                       : QList<QWidget *>();
    if (!KPWindowGanttLayout::attachScaleControls(container.ganttScale, views.value(0))) {
        KPWindowGanttLayout::attachScaleControls(container.ganttScale, nullptr);
        return nullptr;
    }
    return container.ganttScale;
}

// Takes the widget from one of three sources: the scale controls, a gallery page of the window, or
// a section made here and cached in the container. The first two are resolved again on each call;
// the third is built once, and refreshes keep its values current.
QWidget *KPMindMapInspector::section(Container &container, Section kind)
{
    if (kind == GanttScaleSection)
        return ganttScaleView(container);
    if (auto *page = qobject_cast<KPCollectionPageInspector *>(gallery(kind))) {
        // The layout galleries choose the layout through the pane; the style
        // gallery keeps sending its style to the window.
        if (kind != StylesGallerySection) {
            page->setTarget(this);
            // The action is given by name, so renaming toggleDocumentView means changing this
            // string too.
            page->setAction("toggleDocumentView");
        }
        // invalidate uses this list to take the borrowed views back out; a view is recorded once
        // however often the pane is filled.
        if (!container.galleryViews.contains(page->view()))
            container.galleryViews << page->view();
        return page->view();
    }
    // This reference points into the map while makeSection runs, so makeSection must not add
    // entries to container.sections.
    KPPaneSection *&made = container.sections[kind];
    if (!made) {
        _loading = true;
        made = makeSection(container, kind);
        _loading = false;
    }
    return made;
}

// Sections --------------------------------------------------------------------------------

KPPaneSection *KPMindMapInspector::makeSection(Container &container, Section kind)
{
    using namespace mindmapinspectordetail;
    using C = KPPaneControls;
    // Both references name objects that outlive this call, so the callbacks below may capture them
    // by reference and run long after it returns. True locals such as plain have to be captured by
    // value.
    KPPaneControls &c = container.controls;
    KPDocumentAttributes &a = _attributes;
    // This helper localizes the title itself, so its callers pass the bare key; direct calls such
    // as c.choice and c.color need text() around theirs.
    const auto check
        = [&c](KPPaneSection *s, const QString &title, std::function<Mixed<bool>()> get,
              std::function<void(bool)> set) { return c.check(s, text(title), get, set); };
    const auto plain = [](bool value) { return Mixed<bool>(value); };
    // A command of the hosted page: sent to it, checked and enabled as the
    // page says, and shown only in the layout `tag` (any of the section's
    // layouts when negative).
    const auto pageCommand = [this, &c, &a](KPPaneSection *s, const QString &title, const char *action,
                                 bool checkable, qint32 tag) {
        // The two branches make different widget classes, so the first is cast to the common base
        // to give the conditional one type. The setter ignores its bool: it only sends the action,
        // and the box takes its state from what the page reports.
        QAbstractButton *control = checkable
            ? static_cast<QAbstractButton *>(c.check(
                  s, text(title), [action] { return Mixed<bool>(KPValidatedActionState(action) == 1); },
                  [action](bool) { KPActionRouter::shared().sendAction(action, nullptr, nullptr); }))
            : c.button(s, text(title), [action] { KPActionRouter::shared().sendAction(action, nullptr, nullptr); });
        // The pane or the control may go first: each is checked.
        const auto follow = [control = QPointer<QAbstractButton>(control), action, tag, &a] {
            if (!control)
                return;
            // Visibility is settled first, and a hidden control is left at that. For a shown one,
            // a state of 1 means enabled and checked, 0 enabled and unchecked, and a negative
            // state disabled and unchecked.
            control->setVisible(tag < 0 || a.layoutTag() == tag);
            if (control->isHidden())
                return;
            control->setEnabled(KPValidatedActionState(action) >= 0);
            if (control->isCheckable()) {
                // setChecked emits toggled when the state changes; blocking it keeps the page's
                // own state from being taken for a new choice by the user.
                const QSignalBlocker block(control.data());
                control->setChecked(KPValidatedActionState(action) == 1);
            }
        };
        c.onRefresh(follow);
        // The page answers later than the pane asks.
        QObject::connect(&KPActionRouter::shared(), &KPActionRouter::didValidateActions, this, follow);
    };
    // The table is filled once per process, so it holds keys and the text is localized at each use
    // below. The galleries and the Gantt scale have no entry, because section returns their
    // widgets without coming here.
    static const QHash<int, QString> titles = {
        { DocumentTypeSection, QStringLiteral("Document Type") },
        { ProjectSection, QStringLiteral("Project") },
        { TaskProjectSection, QStringLiteral("Project") },
        { NumberingSection, QStringLiteral("Numbering") },
        { DocumentInfoSection, QStringLiteral("Document Information") },
        { BibliographySection, QStringLiteral("Citations") },
        { SchemesSection, QStringLiteral("Colours") },
        { DisplaySection, QStringLiteral("Display") },
        { SpacingSection, QStringLiteral("Spacing") },
        { OutlineSizeSection, QStringLiteral("Text") },
        { OutlineTextNoteSection, QStringLiteral("Text Notes") },
        { TimelineSection, QStringLiteral("Timeline") },
        { TimelineColorsSection, QStringLiteral("Colours") },
        { KanbanSizeSection, QStringLiteral("Kanban") },
        { YearwheelSizeSection, QStringLiteral("Year Wheel") },
        { GanttItemsSection, QStringLiteral("Gantt Chart") },
        { GanttGridSection, QStringLiteral("Grid") },
        { GanttColorsSection, QStringLiteral("Colours") },
        { BranchDataTMSection, QStringLiteral("Branch Data") },
        { BranchDataPMSection, QStringLiteral("Branch Data") },
        { BranchDataTMTLSection, QStringLiteral("Branch Data") },
        { BranchDataPMTLSection, QStringLiteral("Branch Data") },
        { PrintOptionsSection, QStringLiteral("Print") } };
    auto *s = new KPPaneSection(container.holder.get(), text(titles.value(kind)));

    switch (kind) {
    case DocumentTypeSection:
        c.text(s, text(QStringLiteral("Type")), [&a] { return C::mixed(a.documentTypeName()); });
        // The type's name is a control with its own getter, but the description lives in the
        // section's tooltip, which needs this extra callback to stay current.
        c.onRefresh([s, &a] { s->setToolTip(a.documentTypeDescription()); });
        check(
            s, QStringLiteral("Schedule as a project"),
            [&a, plain] { return plain(a.documentGanttMode()); },
            [&a](bool on) { a.setDocumentGanttMode(on); });
        s->form()->addRow(KPHelpButton::make(KPHelpButton::Timescales, s));
        break;
    case ProjectSection:
    case TaskProjectSection: {
        // The section shows only for the documents these commands serve.
        const auto command = [this, &c, s](const QString &title, const char *action) {
            // The window is looked up when the button is pressed, not when it is made, since
            // setController can replace it in the meantime. The second callback reports false
            // while there is none.
            c.button(
                s, text(title),
                [this, action] {
                    if (controller())
                        KPActionRouter::shared().sendAction(action, controller(), nullptr);
                },
                [this] { return controller() != nullptr; });
        };
        // Settings and calendars schedule a project; a task document has
        // only resources.
        if (kind == ProjectSection) {
            command(QStringLiteral("Project Settings..."), "showProjectSettings");
            command(QStringLiteral("Calendars..."), "showProjectCalendars");
        }
        command(QStringLiteral("Resources..."), "showProjectResources");
        break;
    }
    case NumberingSection:
        c.choice(
            s, text(QStringLiteral("Scheme")), KPWindowController::numberingSchemeTitles(),
            [&a] {
                // branchNumbering can come back without a value; the list then shows no selection
                // instead of naming a scheme the document does not have.
                const auto scheme = a.branchNumbering();
                return scheme ? Mixed<qint64>(*scheme) : Mixed<qint64>::noSelection();
            },
            [&a](qint64 scheme) { a.setBranchNumbering(qint32(scheme)); });
        check(
            s, QStringLiteral("Number the central topic"),
            [&a] { return C::mixed(a.rootNumberingStartLevel()); },
            [&a](bool on) { a.setRootNumberingStartLevel(on); });
        break;
    case DocumentInfoSection:
        c.text(
            s, text(QStringLiteral("Author")), [&a] { return C::mixed(a.documentAuthor()); },
            [&a](const QString &author) { a.setDocumentAuthor(author); });
        c.text(s, text(QStringLiteral("Modified")),
            [&a] { return C::mixed(a.documentLastModified()); });
        break;
    case BibliographySection: {
        QPushButton *citations = c.button(
            s, a.citationButtonTitle(),
            [this] { showCitations(controller() ? controller()->documentNode() : nullptr); },
            [this] { return canShowCitations(); });
        // The title passed at creation is only the one of that moment, so each refresh sets it
        // again.
        c.onRefresh([citations, &a] { citations->setText(a.citationButtonTitle()); });
        break;
    }
    case SchemesSection:
        c.color(
            s, text(QStringLiteral("Page")), [&a] { return Mixed<QColor>(a.documentPageColor()); },
            [&a](const QColor &color) { a.setDocumentPageColor(color); });
        c.color(
            s, text(QStringLiteral("Text")), [&a] { return Mixed<QColor>(a.documentTextColor()); },
            [&a](const QColor &color) { a.setDocumentTextColor(color); });
        c.color(
            s, text(QStringLiteral("Lines")), [&a] { return C::mixed(a.documentBranchFgColor()); },
            [&a](const QColor &color) { a.setDocumentBranchFgColor(color); });
        c.color(
            s, text(QStringLiteral("Fill")), [&a] { return C::mixed(a.documentBranchBgColor()); },
            [&a](const QColor &color) { a.setDocumentBranchBgColor(color); });
        c.color(
            s, text(QStringLiteral("Second fill")),
            [&a] { return C::mixed(a.documentBranchBgColor2()); },
            [&a](const QColor &color) { a.setDocumentBranchBgColor2(color); });
        break;
    case DisplaySection:
        check(
            s, QStringLiteral("Show connections"),
            [&a] { return C::mixed(a.documentShowsBranchConnections()); },
            [&a](bool on) { a.setDocumentShowsBranchConnections(on); });
        check(
            s, QStringLiteral("Wrap words"), [&a] { return C::mixed(a.documentWordWrap()); },
            [&a](bool on) { a.setDocumentWordWrap(on); });
        check(
            s, QStringLiteral("Compact"), [&a, plain] { return plain(a.documentLayoutCompact()); },
            [&a](bool on) { a.setDocumentLayoutCompact(on); });
        c.choice(
            s, text(QStringLiteral("Direction")),
            { text(QStringLiteral("Right")), text(QStringLiteral("Left")) },
            [&a] { return Mixed<qint64>(a.documentOrientation()); },
            [&a](qint64 value) { a.setDocumentOrientation(qint32(value)); });
        break;
    case SpacingSection:
        c.integer(
            s, text(QStringLiteral("Vertical gap")), 0, 500,
            [&a] { return C::mixed(a.documentVerticalBranchGap()); },
            [&a](qint64 gap) { a.setDocumentVerticalBranchGap(gap); });
        c.integer(
            s, text(QStringLiteral("Horizontal gap")), 0, 500,
            [&a] { return C::mixed(a.documentHorizontalBranchGap()); },
            [&a](qint64 gap) { a.setDocumentHorizontalBranchGap(gap); });
        c.integer(
            s, text(QStringLiteral("Minimum length")), 0, 1000,
            [&a] { return C::mixed(a.documentMinimumBranchLength()); },
            [&a](qint64 length) { a.setDocumentMinimumBranchLength(length); });
        break;
    case OutlineSizeSection:
        c.choice(
            s, text(QStringLiteral("Text size")),
            { text(QStringLiteral("Small")), text(QStringLiteral("Medium")),
                text(QStringLiteral("Large")) },
            [&a] { return Mixed<qint64>(a.outlineFontSize()); },
            [&a](qint64 size) { a.setOutlineFontSize(qint32(size)); });
        break;
    case OutlineTextNoteSection:
        check(
            s, QStringLiteral("Show text notes"), [&a, plain] { return plain(a.textNotesShown()); },
            [&a](bool on) { a.setTextNotesShown(on); });
        break;
    case TimelineSection:
        check(
            s, QStringLiteral("Zigzag"), [&a, plain] { return plain(a.timelineZigzag()); },
            [&a](bool on) { a.setTimelineZigzag(on); });
        // Above, below and alternating are each held as a number in which 1 means on. Any other
        // value shows an unticked box; ticking writes 1 and clearing writes 0.
        check(
            s, QStringLiteral("Topics above"),
            [&a, plain] { return plain(a.timelineTopicAbove() == 1); },
            [&a](bool on) { a.setTimelineTopicAbove(on ? 1 : 0); });
        check(
            s, QStringLiteral("Topics below"),
            [&a, plain] { return plain(a.timelineTopicBelow() == 1); },
            [&a](bool on) { a.setTimelineTopicBelow(on ? 1 : 0); });
        check(
            s, QStringLiteral("Topics alternating"),
            [&a, plain] { return plain(a.timelineTopicAlternate() == 1); },
            [&a](bool on) { a.setTimelineTopicAlternate(on ? 1 : 0); });
        check(
            s, QStringLiteral("Show levels"), [&a] { return C::mixed(a.documentLevelDisplay()); },
            [&a](bool on) { a.setDocumentLevelDisplay(on); });
        check(
            s, QStringLiteral("Show title"), [&a] { return C::mixed(a.documentShowsTitle()); },
            [&a](bool on) { a.setDocumentShowsTitle(on); });
        // The slider's limits come from a callback, like its value, so they follow the document
        // instead of being fixed as the branch gaps are.
        c.flexibleSlider(
            s, text(QStringLiteral("Scale")),
            [&a] { return std::pair(a.documentTimelineScaleMin(), a.documentTimelineScaleMax()); },
            [&a] { return C::mixed(a.documentTimelineScale()); },
            [&a](double scale) { a.setDocumentTimelineScale(scale); });
        // The section serves every layout of the timeline family, but these commands belong to the
        // hosted page, so the tag hides them in all layouts except KPDocumentLayoutTimelineWeb.
        // The bool picks a checkbox or a push button.
        pageCommand(s, QStringLiteral("Show duration bars"), "webviewTimelineShowDurationBars", true,
            KPDocumentLayoutTimelineWeb);
        pageCommand(s, QStringLiteral("Show time breaks"), "webviewTimelineShowTimeBreaks", true,
            KPDocumentLayoutTimelineWeb);
        pageCommand(s, QStringLiteral("Stack topics"), "webviewTimelineToggleStackTopics", true,
            KPDocumentLayoutTimelineWeb);
        pageCommand(s, QStringLiteral("Show compressed"), "webviewTimelineShowCompressed", true,
            KPDocumentLayoutTimelineWeb);
        pageCommand(s, QStringLiteral("Compress Timeline"), "webviewTimelineCompressTimeline", false,
            KPDocumentLayoutTimelineWeb);
        pageCommand(s, QStringLiteral("Expand Timeline"), "webviewTimelineExpandTimeline", false,
            KPDocumentLayoutTimelineWeb);
        break;
    case TimelineColorsSection:
        c.color(
            s, text(QStringLiteral("Text")), [&a] { return Mixed<QColor>(a.documentTextColor()); },
            [&a](const QColor &color) { a.setDocumentTextColor(color); });
        break;
    case KanbanSizeSection:
        check(
            s, QStringLiteral("Scroll swimlanes"),
            [&a, plain] { return plain(a.kanbanSwimlaneScroll()); },
            [&a](bool on) { a.setKanbanSwimlaneScroll(on); });
        check(
            s, QStringLiteral("Stretch columns"), [&a, plain] { return plain(a.kanbanStretch()); },
            [&a](bool on) { a.setKanbanStretch(on); });
        break;
    case YearwheelSizeSection:
        c.integer(
            s, text(QStringLiteral("Mode")), 0, 10,
            [&a] { return Mixed<qint64>(a.yearwheelMode()); },
            [&a](qint64 mode) { a.setYearwheelMode(mode); });
        c.integer(
            s, text(QStringLiteral("Precision")), 0, 10,
            [&a] { return Mixed<qint64>(a.yearwheelModePrecision()); },
            [&a](qint64 precision) { a.setYearwheelModePrecision(precision); });
        // The -1 switches off the layout test in pageCommand: the section is listed for year wheel
        // layouts only, so its commands need no further narrowing.
        pageCommand(s, QStringLiteral("Automatic size"), "webviewYearwheelAuto", true, -1);
        pageCommand(s, QStringLiteral("Expand"), "webviewYearwheelExpand", false, -1);
        pageCommand(s, QStringLiteral("Compress"), "webviewYearwheelCompress", false, -1);
        break;
    case GanttItemsSection:
        check(
            s, QStringLiteral("Critical path"), [&a, plain] { return plain(a.showCriticalPath()); },
            [&a](bool on) { a.setShowCriticalPath(on); });
        check(
            s, QStringLiteral("Today"), [&a] { return C::mixed(a.showToday()); },
            [&a](bool on) { a.setShowToday(on); });
        check(
            s, QStringLiteral("Task names"), [&a] { return C::mixed(a.showTaskName()); },
            [&a](bool on) { a.setShowTaskName(on); });
        check(
            s, QStringLiteral("Resources"), [&a] { return C::mixed(a.showTaskResources()); },
            [&a](bool on) { a.setShowTaskResources(on); });
        break;
    case GanttGridSection:
        check(
            s, QStringLiteral("Horizontal lines"),
            [&a] { return C::mixed(a.showGanttHorizontalLine()); },
            [&a](bool on) { a.setShowGanttHorizontalLine(on); });
        check(
            s, QStringLiteral("Vertical lines"),
            [&a] { return C::mixed(a.showGanttVerticalLine()); },
            [&a](bool on) { a.setShowGanttVerticalLine(on); });
        break;
    case GanttColorsSection:
        c.color(
            s, text(QStringLiteral("Today")), [&a] { return C::mixed(a.todayColor()); },
            [&a](const QColor &color) { a.setTodayColor(color); });
        c.color(
            s, text(QStringLiteral("Critical path")),
            [&a] { return C::mixed(a.criticalPathColor()); },
            [&a](const QColor &color) { a.setCriticalPathColor(color); });
        break;
    case BranchDataTMSection:
    case BranchDataPMSection:
        addBranchDataControls(container, s, false);
        break;
    case BranchDataTMTLSection:
    case BranchDataPMTLSection:
        addBranchDataControls(container, s, true);
        break;
    case PrintOptionsSection:
        addPrintControls(container, s);
        break;
    }
    return s;
}

void KPMindMapInspector::addBranchDataControls(Container &container, KPPaneSection *section, bool)
{
    const QStringList keys = KPDocumentAttributes::branchDataKeys();
    // The key does two jobs: it finds the label in the branch_info table and names the property to
    // read and write. The callbacks keep a copy of it, since the loop's reference does not last.
    for (const QString &key : keys) {
        const QString title
            = platform::Bundle::main().localizedString(key, {}, QStringLiteral("branch_info"));
        QCheckBox *box = container.controls.check(
            section, title,
            [this, key] { return Mixed<bool>(_attributes.branchDataProperty(key)); },
            [this, key](bool on) { _attributes.setBranchData(key, on); });
        // Resources and work mean something only for tasks.
        if (key == QLatin1String("resources") || key == QLatin1String("work")) {
            // The mark tells inspectorViewForTitle which boxes to enable. Resources and work carry
            // different tags, yet both are enabled together under either of the two task scales.
            box->setProperty(
                "tag", key == QLatin1String("resources") ? taskOnlyTag : projectOnlyTag);
            box->setEnabled(false);
        }
    }
}

// Builds a horizontal and a vertical list that are written as a pair: a change in either sends
// both current choices to set. The three callbacks are copied into the lambdas, so whatever they
// refer to must outlive the row, as _print does for the callers here.
void KPMindMapInspector::addAlignment(Container &container, KPPaneSection *section,
    const QString &title, std::function<qint64()> horizontal, std::function<qint64()> vertical,
    std::function<void(qint64, qint64)> set)
{
    using mindmapinspectordetail::text;
    auto *across = new QComboBox(section);
    auto *down = new QComboBox(section);
    const QStringList acrossNames = { text(QStringLiteral("Left")), text(QStringLiteral("Centre")),
        text(QStringLiteral("Right")) };
    const QStringList downNames = { text(QStringLiteral("Top")), text(QStringLiteral("Middle")),
        text(QStringLiteral("Bottom")) };
    for (int i = 0; i < 3; ++i) {
        across->addItem(acrossNames.at(i), i * 10);
        down->addItem(downNames.at(i), i);
    }
    auto *row = new QWidget(section);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(across);
    layout->addWidget(down);
    // The two lists leave the narrow sidebar no room beside them for a long
    // title ("Document line place"): it stands on a line of its own above.
    auto *label = new QLabel(title, section);
    label->setBuddy(across);
    section->form()->addRow(label);
    section->form()->addRow(row);
    const auto changed = [across, down, set] {
        set(across->currentData().toLongLong(), down->currentData().toLongLong());
    };
    // activated comes only from a choice by the user, so an index set from code does not call set.
    // With row as the context, the connections end when the row is destroyed.
    QObject::connect(across, &QComboBox::activated, row, changed);
    QObject::connect(down, &QComboBox::activated, row, changed);
    container.controls.onRefresh([across, down, horizontal, vertical] {
        const QSignalBlocker blockAcross(across);
        const QSignalBlocker blockDown(down);
        across->setCurrentIndex(int(horizontal()));
        down->setCurrentIndex(int(vertical()));
    });
}

// Fills the print section with controls that work directly on _print instead of going through
// _attributes. As p refers to that member, the callbacks can hold it by reference after this
// method returns.
void KPMindMapInspector::addPrintControls(Container &container, KPPaneSection *s)
{
    using mindmapinspectordetail::text;
    using C = KPPaneControls;
    KPPaneControls &c = container.controls;
    KPPrintSettings &p = _print;
    // Printers and papers are passed as callbacks rather than finished lists, unlike the
    // orientations, because the choices can change while the pane exists.
    c.textChoice(
        s, text(QStringLiteral("Printer")), [] { return KPPrintSettings::printers(); },
        [&p] { return Mixed<QString>(p.currentPrinterName()); },
        [&p](const QString &name) { p.setCurrentPrinterName(name); });
    c.textChoice(
        s, text(QStringLiteral("Paper")), [&p] { return p.papers(); },
        [&p] { return Mixed<QString>(p.currentPaperName()); },
        [&p](const QString &name) { p.setCurrentPaperName(name); });
    c.choice(
        s, text(QStringLiteral("Orientation")),
        { text(QStringLiteral("Portrait")), text(QStringLiteral("Landscape")) },
        [&p] { return C::mixed(p.printPageOrientation()); },
        [&p](qint64 value) { p.setPrintPageOrientation(value); });
    c.integer(
        s, text(QStringLiteral("Pages across")), 1, 20,
        [&p] { return C::mixed(p.printPageHorizontalCount()); },
        [&p](qint64 count) { p.setPrintPageHorizontalCount(count); });
    // The button's second callback asks the settings whether another page can be added, so the
    // rule for it stays in KPPrintSettings; the other three page buttons work the same way.
    c.button(
        s, text(QStringLiteral("Add page across")), [&p] { p.addPrintPageHorizontal(); },
        [&p] { return p.shouldAddPrintPageHorizontal(); });
    c.button(
        s, text(QStringLiteral("Remove page across")), [&p] { p.delPrintPageHorizontal(); },
        [&p] { return p.shouldDelPrintPageHorizontal(); });
    c.integer(
        s, text(QStringLiteral("Pages down")), 1, 20,
        [&p] { return C::mixed(p.printPageVerticalCount()); },
        [&p](qint64 count) { p.setPrintPageVerticalCount(count); });
    c.button(
        s, text(QStringLiteral("Add page down")), [&p] { p.addPrintPageVertical(); },
        [&p] { return p.shouldAddPrintPageVertical(); });
    c.button(
        s, text(QStringLiteral("Remove page down")), [&p] { p.delPrintPageVertical(); },
        [&p] { return p.shouldDelPrintPageVertical(); });
    c.number(
        s, text(QStringLiteral("Scale")), KPPrintSettings::printMapScaleMin,
        KPPrintSettings::printMapScaleMax, [&p] { return C::mixed(p.printMapScale()); },
        [&p](double scale) { p.setPrintMapScale(scale); });
    // Actual Size and Fit to Pages are commands with no value to read back, so their second
    // callback checks only that a window is set.
    c.button(
        s, text(QStringLiteral("Actual Size")), [&p] { p.printActualSizeAction(); },
        [this] { return controller() != nullptr; });
    c.button(
        s, text(QStringLiteral("Fit to Pages")), [&p] { p.printScaleToFitPagesAction(); },
        [this] { return controller() != nullptr; });

    QCheckBox *legend = c.check(
        s, text(QStringLiteral("Print the legend")),
        [&p] { return Mixed<bool>(p.printLegendShow()); },
        [&p](bool on) { p.setPrintLegendShow(on); });
    QWidget *legendScale = c.number(
        s, text(QStringLiteral("Legend scale")), 0.1, 4,
        [&p] { return C::mixed(p.printLegendScale()); },
        [&p](double scale) { p.setPrintLegendScale(scale); });
    // Whether a legend exists is separate from whether it is to be printed: without one the two
    // controls are disabled, while the setting behind them is left alone.
    c.onRefresh([legend, legendScale, &p] {
        legend->setEnabled(p.hasLegend());
        legendScale->setEnabled(p.hasLegend());
    });
    addAlignment(
        container, s, text(QStringLiteral("Legend place")), [&p] { return p.alignHorizontal(); },
        [&p] { return p.alignVertical(); },
        [&p](qint64 h, qint64 v) { p.setLegendAlignment(h, v); });

    c.check(
        s, text(QStringLiteral("Print the logo")), [&p] { return C::mixed(p.printLogoShow()); },
        [&p](bool on) { p.setPrintLogoShow(on); });
    c.number(
        s, text(QStringLiteral("Logo scale")), 0.1, 4,
        [&p] { return C::mixed(p.printLogoScale()); },
        [&p](double scale) { p.setPrintLogoScale(scale); });
    addAlignment(
        container, s, text(QStringLiteral("Logo place")), [&p] { return p.alignLogoHorizontal(); },
        [&p] { return p.alignLogoVertical(); },
        [&p](qint64 h, qint64 v) { p.setLogoAlignment(h, v); });
    auto *well = new DragDropImageView(s);
    well->setMinimumHeight(60);
    s->form()->addRow(well);
    _printLogoView = well;
    // An empty path leaves the logo as it is. The refresh follows in either case, so that the well
    // shows the logo held by the settings rather than the picture dropped on it.
    QObject::connect(well, &DragDropImageView::dropComplete, this, [this](const QString &path) {
        if (!path.isEmpty())
            _print.dropPrintLogo(path);
        updateControls();
    });
    c.button(
        s, text(QStringLiteral("Choose Logo...")),
        [this] {
            // An empty path means that no picture was chosen; the logo stays and nothing is
            // refreshed.
            const QString path = KPPaneControls::choosePictureFile(
                mindmapinspectordetail::text(QStringLiteral("Select Picture")),
                mindmapinspectordetail::text(QStringLiteral("Pictures")));
            if (!path.isEmpty())
                choosePrintLogo(path);
        },
        [] { return true; });

    c.check(
        s, text(QStringLiteral("Print the document line")),
        [&p] { return C::mixed(p.printShowDocumentInfo()); },
        [&p](bool on) { p.setPrintShowDocumentInfo(on); });
    addAlignment(
        container, s, text(QStringLiteral("Document line place")),
        [&p] { return p.alignInfoHorizontal(); }, [&p] { return p.alignInfoVertical(); },
        [&p](qint64 h, qint64 v) { p.setInfoAlignment(h, v); });
}

// The well has no getter among the container's controls; updateControls is what loads the new logo
// into it, so it has to run here.
void KPMindMapInspector::choosePrintLogo(const QString &path)
{
    _print.choosePrintLogo(path);
    updateControls();
}

// Refresh, binding and notices -------------------------------------------------------------

void KPMindMapInspector::toggleDocumentView(QObject *sender)
{
    if (!controller())
        return;
    if (auto *item = qobject_cast<KPCollectionViewItem *>(sender)) {
        // A missing LayoutTag has to be caught before the conversion: toInt would turn it into 0,
        // the tag of the mind map view, and the choice would switch the layout.
        const QVariant tag = item->representedObject().value(QStringLiteral("LayoutTag"));
        if (!tag.isValid())
            return;
        controller()->switchToViewWithTag(tag.toInt());
        updateControls();
        return;
    }
    controller()->switchToView(sender);
}

// Marks the current layout in both galleries. There must be a window, which updateControls checks
// before calling. A gallery whose view is not loaded yet is passed over.
void KPMindMapInspector::selectCurrentLayouts()
{
    const qint32 tag = controller()->documentLayout();
    // The layouts gallery marks the layout's family, the subtypes its exact tag.
    const auto select = [](QObject *gallery, const std::function<bool(qint32)> &matches) {
        auto *page = qobject_cast<KPCollectionPageInspector *>(gallery);
        if (!page || !page->isViewLoaded())
            return;
        const QVariantList items = page->items();
        QList<int> indexes;
        for (int index = 0; index < items.size(); ++index) {
            const QVariant item = items[index].toMap().value(QStringLiteral("LayoutTag"));
            if (item.isValid() && matches(item.toInt())) {
                indexes << index;
                // At most one item is marked, the first that matches. When none does, the empty
                // list is still passed on, so that the mark of an earlier layout does not remain.
                break;
            }
        }
        page->setSelectionIndexes(indexes);
    };
    select(gallery(LayoutGallerySection), [tag](qint32 item) {
        return KPDocumentLayoutTypeForTag(item) == KPDocumentLayoutTypeForTag(tag);
    });
    select(gallery(SubtypeGallerySection), [tag](qint32 item) { return item == tag; });
}

void KPMindMapInspector::updateControls()
{
    if (_printLogoView)
        _printLogoView->setImage(_print.loadPrintLogo());
    // The print view of a board, an outline or a Gantt chart has no layout
    // context; its print settings are the document's and show all the same.
    if (!controller())
        return;
    selectCurrentLayouts();
    // Goes through every container that has a view, not just the one last asked for, since
    // inspectorViews can put several on show.
    for (const auto &container : std::as_const(_containers)) {
        if (container->view)
            container->controls.refresh();
    }
}

// Lets go of the window in a fixed order: first the node's notices and the queued calls, so that
// no refresh arrives halfway, then the galleries, then the views and containers. A repeated call
// does nothing.
void KPMindMapInspector::invalidate()
{
    if (_invalidatedController)
        return;
    observeDocument(false);
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    for (const auto &container : std::as_const(_containers)) {
        // The galleries belong to the window and may be shown again.
        for (const QPointer<QWidget> &gallery : std::as_const(container->galleryViews)) {
            // This has to happen before the view is deleted below: Qt deletes a widget's children
            // along with it, and the window would lose its galleries. The guarded pointer is null
            // for a gallery already destroyed.
            if (gallery) {
                gallery->hide();
                gallery->setParent(nullptr);
            }
        }
        delete container->view;
    }
    _containers.clear();
    _invalidatedController = true;
}

// Leaves the old node first, whatever the current window is, so repeated calls with true keep a
// single registration. With observe false or no window, _observed becomes null and no node is
// watched.
void KPMindMapInspector::observeDocument(bool observe)
{
    if (_observed)
        _observed->removeFromObservers(this);
    _observed = observe && controller() ? controller()->documentNode() : nullptr;
    if (_observed)
        _observed->addToObservers(this);
}

void KPMindMapInspector::setController(KPWindowController *controller)
{
    // The values read through the new window from its first selection on.
    _attributes.setController(controller);
    _print.setController(controller);
    KPInspectorController::setController(controller);
}

void KPMindMapInspector::controllerDidChange()
{
    // The new window can bring another document, so the watched node is exchanged before the base
    // class carries on.
    observeDocument(true);
    KPInspectorController::controllerDidChange();
}

void KPMindMapInspector::selectionWillChange()
{
    // What is bound to the outgoing selection is let go before it changes: the node's notices, the
    // chart behind the scale controls and the selection of the attributes. selectionDidChange
    // restores the first and the last; the chart is attached again when ganttScaleView next runs.
    observeDocument(false);
    for (const auto &container : std::as_const(_containers))
        KPWindowGanttLayout::attachScaleControls(container->ganttScale, nullptr);
    _attributes.setSelection(nullptr);
}

void KPMindMapInspector::selectionDidChange()
{
    // The attributes get the new selection before the refresh is requested, so that the controls
    // read from it and not from the null set in selectionWillChange.
    _attributes.setSelection(selection());
    observeDocument(controller() != nullptr);
    postUpdateControls();
}

void KPMindMapInspector::notifiedOfNodeDidChangeProperty(
    KPNode *, const std::shared_ptr<PMProperty> &)
{
    // The property is not examined: any change to the observed node ends in the same refresh
    // request.
    postUpdateControls();
}

void KPMindMapInspector::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &)
{
    postUpdateControls();
}
