/*
 * Runs the topic pane: it gathers the selected topics and their styles, chooses the sections the
 * sidebar shows and keeps their controls in step with the document. selectionWillChange clears the
 * state of the old selection, and selectionDidChange fills it again and starts observing the
 * document. inspectorView turns that state into section inputs, lends the chosen sections to one
 * container and sends back borrowed ones it no longer needs. Changes in the document come in as
 * notices, which drop remembered readings and ask for a refresh of the controls, or for a new look
 * at the sidebar when the choice of sections may differ.
 */
#include "inspectors/KPBranchInspector.h"

#include "app/QNProfileManager.h"
#include "inspectors/KPCollectionPageInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorView.h"
#include "inspectors/KPPictureInspector.h"
#include "inspectors/KPStyleWindowCommands.h"
#include "inspectors/KPWindowGalleryCache.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPTextNode.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "properties/PMProperty.h"
#include "scheduling/KPOnlineAccount.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMTaskStyle.h"
#include "window/KPWindowController.h"

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>
#include <utility>

namespace branchinspectordetail {

constexpr qint32 printLayoutTag = 1000;
constexpr qint32 outlineTag = 100;
constexpr qint32 ganttTag = 200;

QString localized(const QString &key)
{
    return platform::Bundle::main().localizedString(key, {}, QStringLiteral("BranchInspector"));
}

bool featureEnabled(const char *name)
{
    return QNProfileManager::sharedManager().isFeatureEnabled(QString::fromLatin1(name));
}

} // namespace branchinspectordetail

using branchinspectordetail::localized;

KPBranchInspector::KPBranchInspector(QObject *parent)
    : KPInspectorController(parent)
{
}

KPBranchInspector::~KPBranchInspector()
{
    // Unregisters this pane from the document and the notification center and gives borrowed views
    // back while the members they depend on still exist.
    invalidate();
}

// The pointers are borrowed from _styles, which the next selection change clears, so callers
// should not keep them.
QList<PMBranchStyle *> KPBranchInspector::styles() const
{
    QList<PMBranchStyle *> out;
    out.reserve(_styles.size());
    for (const auto &style : _styles)
        out << style.get();
    return out;
}

KPDocumentNode *KPBranchInspector::documentNode() const
{
    return controller() ? controller()->documentNode() : nullptr;
}

qint32 KPBranchInspector::timeScale() const
{
    KPDocumentNode *node = documentNode();
    return node ? node->timeScaleType() : 0;
}

qint32 KPBranchInspector::layoutTag() const
{
    // Without a controller the answer is -1, which matches none of the layout tags above.
    return controller() ? controller()->documentLayout() : -1;
}

bool KPBranchInspector::isStyleEditor() const
{
    KPDocumentNode *node = documentNode();
    return node && node->isStyleTemplate();
}

// Applicability ---------------------------------------------------------------------------

bool KPBranchInspector::isApplicable() const
{
    const qint32 type = KPPaneControls::activeInspectorType(controller());
    return (type == 0 || type == 2 || type == 100) && !_branches.isEmpty();
}

QString KPBranchInspector::inspectorTitle() const
{
    const qint32 type = KPPaneControls::activeInspectorType(controller());
    const qint32 tag = layoutTag();
    // The empty title is deliberate here; KPAttributesInspector replaces it with its general one.
    if (tag == branchinspectordetail::outlineTag && type == 2)
        return {};
    // Tested before the central topic, so a lone central topic in this layout is titled as a task
    // too.
    if (tag == branchinspectordetail::ganttTag)
        return localized(QStringLiteral("Task"));
    if (type == 100 && _hasRootBranches && _branches.size() == 1)
        return localized(QStringLiteral("Central Topic"));
    return localized(QStringLiteral("Topic"));
}

QString KPBranchInspector::citationButtonTitle() const
{
    KPDocumentNode *node = documentNode();
    if (_branches.isEmpty() || !node)
        return {};
    // With several topics selected, the button speaks for the last one only: its number of
    // citations, or "Add" when it has none.
    const auto citations = node->citationsForOwner(_branches.last()->uniqueId());
    if (!citations || citations->isEmpty())
        return platform::Bundle::main().localizedString(QStringLiteral("Add"));
    return QString::number(citations->size());
}

// Collects what KPBranchInspectorSections::choose decides by. It runs on each inspectorView call
// and for the task shape gallery, so costly readings are made only under the conditions that need
// them.
KPBranchInspectorSections::Inputs KPBranchInspector::sectionInputs() const
{
    KPBranchInspectorSections::Inputs in;
    in.layoutTag = layoutTag();
    in.timeScale = timeScale();
    in.inspectorType = KPPaneControls::activeInspectorType(controller());
    in.styleEditor = isStyleEditor();
    in.taskPanel = branchinspectordetail::featureEnabled("TaskPanel");
    in.ganttView = branchinspectordetail::featureEnabled("GanttView");
    in.taskSync = branchinspectordetail::featureEnabled("TaskSync");
    KPOnlineAccount *account = KPOnlineAccount::info();
    in.taskSystem = account && account->enableTaskSystem();
    const KPSelection::Ptr current = controller() ? controller()->selection() : nullptr;
    in.selectedBranches = current ? qint32(current->allBranches().size()) : 0;
    in.hasRootBranches = _hasRootBranches;
    in.hasBoundary = _hasBoundary;
    // Each read walks the selection while the topics agree: only what the
    // choice looks at is read.
    const bool formatTab = in.inspectorType == 2;
    in.hasFrame = formatTab && branchHasFrame();
    // Turns a decimal reading into a whole number and keeps its three states: 2.0 becomes 2, while
    // differing topics stay "multiple" and a missing reading stays "no selection".
    const auto whole = [this](NumberAttribute attribute) {
        const Mixed<double> read = number(attribute);
        if (read.isValue())
            return Mixed<qint64>(qint64(read.value()));
        return read.isMultiple() ? Mixed<qint64>::multiple() : Mixed<qint64>::noSelection();
    };
    if (in.hasFrame)
        in.fillMode = whole(NumberAttribute::FillMode);
    if (formatTab && in.hasBoundary)
        in.boundaryFillMode = whole(NumberAttribute::BoundaryFillMode);
    // hasFrame is set on the format tab only, so this reading is limited to that tab as well.
    if (in.hasFrame && in.styleEditor)
        in.shadowType = whole(NumberAttribute::ShadowType);
    if (!_branches.isEmpty()) {
        // Reading makes no task node.
        if (auto *task = qobject_cast<KPTaskNode *>(_branches.first()->taskNode().get())) {
            // The first topic alone decides the task inputs; tasks of the other selected topics
            // are not looked at. Without a task node the fields keep their defaults.
            in.firstTaskSummary = task->isSummary();
            in.firstTaskSummaryOrStandard = task->isSummary() || task->isStandard();
            in.taskFillKind = task->taskStyle()->fillStyle()->fillKind();
        }
    }
    if (current)
        in.branchPictures = current->holdsPlacedPictures();
    return in;
}

// The sidebar content ------------------------------------------------------------------------

QWidget *KPBranchInspector::galleryView(Section which)
{
    KPWindowController *window = controller();
    KPStyleWindowCommands *looks = KPStyleWindowCommands::of(window);
    KPWindowGalleryCache *galleries = looks ? looks->galleries() : nullptr;
    // Null when any link from the window to the gallery is missing; inspectorView then leaves the
    // section out.
    if (!galleries)
        return nullptr;
    QObject *gallery = which == Section::TaskShapeGallery
        ? galleries->taskShapesControllerForSum(sectionInputs().firstTaskSummary)
        : galleries->branchStylesControllerForRoot(_hasRootBranches);
    auto *page = qobject_cast<KPCollectionPageInspector *>(gallery);
    return page ? page->view() : nullptr;
}

QList<QWidget *> KPBranchInspector::pictureSections()
{
    KPInspectorManager *manager = KPInspectorManager::forController(controller());
    auto *pictures = manager ? manager->inspectorOfClass<KPPictureInspector>() : nullptr;
    if (!pictures)
        return {};
    pictures->setDetailed(false);
    // The picture pane's own view is remembered as the place its sections return to when
    // releaseForeignSections takes them out of this container.
    _pictureHome = pictures->inspectorView();
    const QList<QWidget *> sections = pictures->shownSections();
    for (QWidget *section : sections)
        _pictureWidgets << section;
    return sections;
}

// Takes out of the container each child that is neither in the kept list nor one of this pane's
// own sections. An empty list sends all borrowed views away, as invalidate needs.
void KPBranchInspector::releaseForeignSections(const QList<QWidget *> &kept)
{
    if (!_containerView)
        return;
    // The children are collected into a list first, because changing a parent inside the loop
    // alters the container's own list of children.
    const QList<QWidget *> held
        = _containerView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : held) {
        if (kept.contains(child)
            || std::find(_sections.cbegin(), _sections.cend(), child) != _sections.cend())
            continue;
        child->hide();
        if (_pictureWidgets.contains(child))
            // Picture sections go home; with no home left they go with this pane.
            child->setParent(_pictureHome ? _pictureHome.data() : _holder.get());
        else
            // A gallery's view waits with this pane, which deletes it when it
            // goes; the gallery then makes another on its next request.
            child->setParent(_holder.get());
    }
}

PMContext *KPBranchInspector::readingContext() const
{
    KPWindowController *window = controller();
    return window ? window->layoutContext() : nullptr;
}

QWidget *KPBranchInspector::inspectorView()
{
    // Every selected topic asks its level's defaults again; remembered for
    // one pass they are found once per level instead of once per topic.
    std::optional<PMContext::RememberingDefaults> remembering;
    // Lasts until the function returns, so it covers choosing the sections as well as the refresh
    // at the end. Without a layout context nothing is remembered.
    if (PMContext *context = readingContext())
        remembering.emplace(*context);
    // Comes before the first use of _holder and _sections, both of which invalidate empties.
    loadInterface();
    if (!_containerView) {
        auto *view = new KPInspectorView;
        view->setGeometry(0, 0, 100, 100);
        view->setNewLook(true);
        _containerView.reset(view);
        // The controls are read only while shown: a container that joins a
        // window reads them once it is there.
        platform::NotificationCenter::defaultCenter().addObserver(this,
            KPInspectorView::DidMoveToWindowNotification, view,
            [this](const platform::Notification &) { inspectorViewDidMoveToWindow(); });
    }
    QList<QWidget *> widgets;
    // Kept in a member because updateControls refreshes only the sections shown by the latest
    // build.
    _shownSections = KPBranchInspectorSections::choose(sectionInputs());
    for (Section which : std::as_const(_shownSections)) {
        if (which == Section::BranchShapeGallery || which == Section::TaskShapeGallery) {
            if (QWidget *gallery = galleryView(which))
                widgets << gallery;
        } else if (which == Section::Pictures) {
            widgets << pictureSections();
        } else if (which == Section::Outline && _shownSections.contains(Section::Options)) {
            // Its one control, Collapsed, is the topic section's already.
            continue;
        } else if (KPPaneSection *own = _sections.value(which)) {
            // A section with no widget in _sections is passed over without leaving a gap.
            widgets << own;
        }
    }
    // Borrowed sections leave before the refill, so that only their own
    // pane or gallery ever parks or deletes them.
    releaseForeignSections(widgets);
    KPPaneControls::fillContainer(_containerView, _holder.get(), widgets);
    // A selection change has a refresh coming: the controls are read once.
    if (!isUpdateControlsPending())
        updateControls();
    return _containerView;
}

void KPBranchInspector::updateControls()
{
    // Nothing to refresh before the interface is loaded or while no topic is held, for instance
    // between the two selection hooks.
    if (!_holder || _branches.isEmpty())
        return;
    // Nothing to show while the sidebar does not show the pane.
    if (!_containerView || !_containerView->isVisible())
        return;
    // As for building the sections.
    std::optional<PMContext::RememberingDefaults> remembering;
    if (PMContext *context = readingContext())
        remembering.emplace(*context);
    for (Section which : std::as_const(_shownSections)) {
        const auto found = _controls.find(_sections.value(which));
        // Sections without an entry in _controls are skipped here; dates and fonts have their own
        // refresh below.
        if (found != _controls.end())
            found->second.refresh();
    }
    // The three date sections share one pair of dates, so these are filled once, whichever of the
    // sections is shown.
    if (_shownSections.contains(Section::DateTime) || _shownSections.contains(Section::DateTimeTM)
        || _shownSections.contains(Section::DateTimePM)) {
        fillDates();
        refreshDateControls();
    }
    if (_shownSections.contains(Section::Font))
        refreshFontControls();
    if (_inExportButton)
        _inExportButton->setEnabled(!_hasRootBranches);
}

void KPBranchInspector::inspectorViewDidMoveToWindow()
{
    // On the next turn, once the container shows: a pending refresh of the
    // pane would hold back the one the container makes as it is built.
    platform::RunLoop::main().perform(
        this, QStringLiteral("inspectorViewDidMoveToWindow"), [this] { updateControls(); }, 0);
}

// The order matters. Observing ends first, so that no notice reaches a half-emptied pane. Borrowed
// sections leave while _sections is still filled, since otherwise the pane's own sections would be
// taken for borrowed ones. Only then do the container and the holder go, and gallery views parked
// in the holder go with it.
void KPBranchInspector::invalidate()
{
    selectionWillChange();
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, KPInspectorView::DidMoveToWindowNotification);
    releaseForeignSections({});
    _containerView.reset();
    _holder.reset();
    _sections.clear();
    _controls.clear();
    _currentBeginDate.reset();
    _currentEndDate.reset();
}

// Selection and notices ------------------------------------------------------------------

void KPBranchInspector::forgetReads() const
{
    _colorReads.clear();
    _numberReads.clear();
    _ownKeys.clear();
}

// Can run twice in a row, since invalidate calls it too: _observed is null the second time and the
// lists are already empty. Until selectionDidChange fills them, the pane is not applicable.
void KPBranchInspector::selectionWillChange()
{
    forgetReads();
    if (_observed)
        _observed->removeFromObservers(this);
    _observed = nullptr;
    _observedNodes.clear();
    _branches.clear();
    _styles.clear();
    _tasks.clear();
    _hasTasks = false;
    _hasRootBranches = false;
    _hasBoundary = false;
}

bool KPBranchInspector::computeHasBoundary() const
{
    // Topics that differ give no single value, and that counts as no boundary: with one boundary
    // shown and one hidden the answer is false.
    const Mixed<bool> show = flag(FlagAttribute::BoundaryShow);
    return show.isValue() && show.value();
}

void KPBranchInspector::selectionDidChange()
{
    KPWindowController *window = controller();
    const KPSelection::Ptr selected = selection();
    // In the print layout nothing is collected, so the pane stays empty and observes no document.
    if (!window || !selected || window->documentLayout() == branchinspectordetail::printLayoutTag)
        return;
    _branches = selected->allBranches();
    if (_branches.isEmpty())
        return;
    // Task nodes are collected and watched only under this time scale; under the others _tasks
    // stays empty.
    _hasTasks = timeScale() == 6;
    KPLayoutContext *context = window->layoutContext();
    _styles.reserve(_branches.size());
    for (KPBranchNode *branch : std::as_const(_branches)) {
        // Notices arrive for the whole document, and this set is what they are filtered by.
        _observedNodes.insert(branch);
        // A title typed on the map is a change of the title's own node.
        _observedNodes.insert(branch->titleNode());
        // Without a layout context _styles stays empty although _branches is filled, so the two
        // lists cannot be assumed to be equally long.
        if (context)
            _styles << PMStyle::styleWithContext<PMBranchStyle>(context, branch);
        if (branch->level() == 0)
            _hasRootBranches = true;
        if (_hasTasks) {
            if (auto *task = qobject_cast<KPTaskNode *>(branch->taskNode().get())) {
                _tasks << task;
                _observedNodes.insert(task);
            }
        }
    }
    // The boundary sections show only without a central topic.
    _hasBoundary = !_hasRootBranches && computeHasBoundary();
    // Kept so that selectionWillChange unregisters from this same document, even if the window has
    // moved on to another.
    _observed = window->documentNode();
    if (_observed)
        _observed->addToObservers(this);
    postUpdateControls();
}

void KPBranchInspector::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &property)
{
    // Any stored value may change what the selection's styles resolve to.
    forgetReads();
    // A topic's comment may be made after the topic was selected (Ctrl+Shift+M):
    // its text is a change of the comment's own node.
    const bool topicsComment
        = node && node->isComment() && _observedNodes.contains(node->parentNode());
    if (!_observedNodes.contains(node) && !topicsComment)
        return;
    // sectionInputs looks at fill modes and the shadow type, so a change of either may call for
    // other sections. Other properties lead to a refresh of the controls alone, and a missing
    // property counts as an empty name.
    const QString name = property ? property->propertyName() : QString();
    if (name.endsWith(QLatin1String(".shadow.type")) || name.endsWith(QLatin1String(".filltype")))
        _viewUpdateWanted = true;
    if (name.contains(QLatin1String("boundary")))
        _boundaryChanged = true;
    // One edit of many topics sends a notice per topic: the sidebar is
    // looked at once, on the next turn.
    if (_viewUpdateWanted || _boundaryChanged)
        platform::RunLoop::main().perform(
            this, QStringLiteral("branchInspectorModelChanged"), [this] { modelChanged(); }, 0, {},
            platform::RunLoop::Coalescing::KeepPending);
    postUpdateControls();
}

void KPBranchInspector::modelChanged()
{
    // Each flag is read and cleared in one step before the sidebar is told, so a notice that
    // arrives meanwhile sets it again for another turn.
    bool update = std::exchange(_viewUpdateWanted, false);
    if (std::exchange(_boundaryChanged, false)) {
        const bool had = _hasBoundary;
        _hasBoundary = !_hasRootBranches && computeHasBoundary();
        // A boundary edit counts only if it makes the boundary appear or vanish. Recolouring a
        // visible one leaves both values true and asks for no update by itself.
        update = update || had != _hasBoundary;
    }
    if (update)
        notifyInspectorViewUpdate();
}

void KPBranchInspector::notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key)
{
    forgetReads();
    if (!_observedNodes.contains(branch))
        return;
    // Keywords and matches kept from before the change may no longer fit the topic's resources, so
    // both are dropped together.
    if (key == QLatin1String("taskResourceReferences")) {
        _resourcesKeywords.reset();
        _matches.clear();
    }
    postUpdateControls();
}

// Takes effect only for tasks collected in selectionDidChange; the key is ignored, so any change
// to such a task refreshes the controls.
void KPBranchInspector::notifiedOfTaskNodeChange(KPNode *task, const QString &)
{
    if (_observedNodes.contains(task))
        postUpdateControls();
}

void KPBranchInspector::notifiedOfCommentNodeChange(KPNode *comment, const QString &)
{
    // Matched by the parent topic, since comments themselves are not put into _observedNodes.
    if (comment && _observedNodes.contains(comment->parentNode()))
        postUpdateControls();
}

void KPBranchInspector::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    forgetReads();
    if (key == QLatin1String("taskResources")) {
        _resourcesKeywords.reset();
        _matches.clear();
    } else if (key == QLatin1String("citations")) {
        // citationButtonTitle counts citations held by the document, so this change arrives here
        // and not as a change of the topic.
        postUpdateControls();
    }
}

void KPBranchInspector::notifiedOfNodeDetach(KPNode *node)
{
    // _branches holds plain pointers, so the whole selection is dropped as soon as one selected
    // topic leaves the document, even if others remain. Detached titles and tasks are in the set
    // too, but the cast lets only topics through.
    if (_observedNodes.contains(node) && qobject_cast<KPBranchNode *>(node))
        setSelection(nullptr);
}
