/*
 * Fills a document window's sidebar with the tabs of its panes. Panes come from a registry of
 * named factories, are made once in the registry's order by subcontrollers, and get the manager's
 * controller and selection. reloadViews then asks the applicable ones for titles and views, merges
 * tabs of the same title, and puts one view into a scroll area under the tab bar. Those views are
 * borrowed: they, and sections moved between them, go back before each rebuild and before the
 * panes are destroyed. A chosen tab or inspector type is remembered, and the window's own layout
 * is asked to show it.
 */
#include "inspectors/KPInspectorManager.h"

#include "inspectors/KPInspectorSegmented.h"
#include "inspectors/KPInspectorView.h"
#include "inspectors/KPPaneWheelGuard.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <limits>

namespace inspectormanagerdetail {

constexpr qint32 printLayoutTag = 1000;
constexpr qint32 picturesInspectorType = 1;
constexpr qint32 researchInspectorType = 4;
constexpr qint32 debugInspectorType = 100;
constexpr int targetWidth = 272;

// names is kept in ascending order of place, and the three containers hold the same class names;
// registering and unregistering change them together.
struct Registry
{
    QHash<QString, KPInspectorManager::PaneFactory> factories;
    // The registered names in the sidebar's order, and each one's place.
    QStringList names;
    QHash<QString, int> places;
};

Registry &registry()
{
    static Registry made;
    return made;
}

// The sidebar's scroll view borrows a pane's view: going, it gives it back
// rather than destroy it with itself.
class SidebarScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    ~SidebarScrollArea() override { takeWidget(); }
};

} // namespace inspectormanagerdetail

// Registry ----------------------------------------------------------------------------------------

QStringList KPInspectorManager::inspectorClassNames()
{
    return inspectormanagerdetail::registry().names;
}

void KPInspectorManager::registerInspectorClass(
    const QString &className, PaneFactory factory, std::optional<int> place)
{
    ZT_ASSERT_PARAM(factory != nullptr);
    auto &registry = inspectormanagerdetail::registry();
    registry.factories.insert(className, std::move(factory));
    const auto known = registry.places.constFind(className);
    // Registering a known class again replaces its factory and keeps its position, unless a
    // different place is given.
    if (known != registry.places.constEnd() && (!place || *place == *known))
        return;
    registry.names.removeAll(className);
    // Without a place the class goes last. The search wants a strictly greater place, so equals
    // keep their order of registration: with A at 10 and B at 20, a new C at 10 gives A, C, B.
    const int at = place.value_or(std::numeric_limits<int>::max());
    registry.places.insert(className, at);
    const auto after = std::find_if(registry.names.cbegin(), registry.names.cend(),
        [&registry, at](const QString &name) { return registry.places.value(name) > at; });
    registry.names.insert(after - registry.names.cbegin(), className);
}

void KPInspectorManager::unregisterInspectorClass(const QString &className)
{
    auto &registry = inspectormanagerdetail::registry();
    registry.factories.remove(className);
    registry.names.removeAll(className);
    registry.places.remove(className);
}

QString KPInspectorManager::titleForInspectorType(qint32 type)
{
    static const QHash<qint32, QString> titles { { 0, QStringLiteral("Mind Map") },
        { 1, QStringLiteral("Pictures") }, { 2, QStringLiteral("Format") },
        { 3, QStringLiteral("Document") }, { 4, QStringLiteral("Research") },
        { 5, QStringLiteral("Filter") }, { 100, QStringLiteral("Debug") } };
    if (type == hiddenInspectorType)
        return {};
    const auto found = titles.constFind(type);
    if (found == titles.constEnd())
        return QStringLiteral("Not defined type");
    return platform::Bundle::main().localizedString(*found);
}

void KPInspectorManager::install(KPWindowServices &services)
{
    services.makeInspectorManager
        = [](KPWindowController *controller) { return new KPInspectorManager(controller); };
}

KPInspectorManager *KPInspectorManager::forController(KPWindowController *controller)
{
    return dynamic_cast<KPInspectorManager *>(KPInspectorManaging::inspectorManager(controller));
}

KPInspectorManager *KPInspectorManager::sharedInspectorManager()
{
    // Guarded, so that a manager deleted along with the application object is made anew and not
    // used after its end.
    static QPointer<KPInspectorManager> shared;
    if (!shared) {
        shared = new KPInspectorManager(qApp);
        shared->setTracksActiveController(true);
    }
    return shared;
}

KPInspectorManager *KPInspectorManager::currentInspectorManager()
{
    auto *controller = dynamic_cast<KPWindowController *>(KPWindowControlling::activeController());
    return controller ? forController(controller) : nullptr;
}

bool KPInspectorManager::isValidInspectorFor(
    qint32 type, bool styleTemplate, qint32 layout, bool research)
{
    using namespace inspectormanagerdetail;
    // A type 4 inspector in layout 0, outside a style template and with research available, is
    // valid; in layout 1000 it isn't. Types 0 and 3 stay valid in layout 1000, type 2 stays valid
    // for a style template, and a type not listed is valid everywhere.
    const bool print = layout == printLayoutTag;
    switch (type) {
    case 0:
    case 3:
        return !styleTemplate;
    case 1:
    case 5:
        return !styleTemplate && !print;
    case 2:
        return !print;
    case researchInspectorType:
        return !styleTemplate && !print && research;
    case debugInspectorType:
        return false;
    default:
        return true;
    }
}

// The manager ---------------------------------------------------------------------------------

KPInspectorManager::KPInspectorManager(QObject *parent)
    : KPInspectorController(parent)
{
    setTracksControllerSelection(true);
    notifyMeOnInspectorViewUpdates();
}

KPInspectorManager::~KPInspectorManager()
{
    // The order matters. Panes are invalidated while their views still exist; the scroll area
    // gives up the shown view and borrowed sections go home before the panes are deleted, or a
    // section could die with another pane's view. The target view goes last, and only when no
    // parent owns it.
    for (KPInspectorController *pane : std::as_const(_controllers))
        pane->invalidate();
    dropPanels();
    qDeleteAll(std::exchange(_panelViews, {}));
    clearTargetView();
    returnBorrowedSections();
    qDeleteAll(std::exchange(_controllers, {}));
    if (_targetView && !_targetView->parent())
        delete _targetView;
}

QList<KPInspectorController *> KPInspectorManager::subcontrollers()
{
    if (_madeControllers)
        return _controllers;
    // Set before the panes are made, so a factory that leads back here gets the list so far
    // instead of a second set.
    _madeControllers = true;
    for (const QString &name : inspectorClassNames()) {
        KPInspectorController *pane = makeInspector(name);
        // A name without a pane is left out of both lists, which keeps _controllers and
        // _controllerNames parallel for registryNameOf and inspectorForName.
        if (!pane)
            continue;
        pane->setParent(this);
        _controllers.append(pane);
        _controllerNames.append(name);
    }
    return _controllers;
}

KPInspectorManager::PaneFactory KPInspectorManager::inspectorFactory(const QString &className)
{
    return inspectormanagerdetail::registry().factories.value(className);
}

KPInspectorController *KPInspectorManager::makeInspector(const QString &className)
{
    const PaneFactory factory = inspectorFactory(className);
    return factory ? factory() : nullptr;
}

QString KPInspectorManager::registryNameOf(const KPInspectorController *pane) const
{
    const qsizetype index = _controllers.indexOf(const_cast<KPInspectorController *>(pane));
    return index < 0 ? QString() : _controllerNames.at(index);
}

KPInspectorController *KPInspectorManager::inspectorForName(const QString &className)
{
    // Makes the panes if need be, and so has to come before the lookup in _controllerNames.
    // Failing a registered name, a C++ class name is accepted, base classes included, and the
    // first match in sidebar order is taken.
    const QList<KPInspectorController *> panes = subcontrollers();
    const qsizetype named = _controllerNames.indexOf(className);
    if (named >= 0)
        return panes.at(named);
    const QByteArray name = className.toLatin1();
    for (KPInspectorController *pane : panes) {
        if (pane->inherits(name.constData()))
            return pane;
    }
    return nullptr;
}

void KPInspectorManager::setController(KPWindowController *controller)
{
    // On a first binding no panes exist during this call, so selectionDidChange finds none and
    // skips the rebuild; subcontrollers makes them below.
    KPInspectorController::setController(controller);
    // Panes get the selection with their controller, so that a pane is never
    // bound and empty until the window's next selection notice.
    const KPSelection::Ptr current = controller ? controller->selection() : nullptr;
    for (KPInspectorController *pane : subcontrollers()) {
        pane->setController(controller);
        pane->setSelection(current);
    }
}

void KPInspectorManager::selectionDidChange()
{
    KPWindowController *bound = controller();
    // Goes through the panes already made without making them. They take their selection before
    // reloadViews asks whether they apply.
    for (KPInspectorController *pane : std::as_const(_controllers)) {
        pane->setController(bound);
        pane->setSelection(bound ? bound->selection() : nullptr);
    }
    if (_madeControllers)
        reloadViews();
}

void KPInspectorManager::reloadSelection()
{
    for (KPInspectorController *pane : std::as_const(_controllers))
        pane->reloadSelection();
    if (_madeControllers)
        reloadViews();
}

void KPInspectorManager::inspectorViewUpdateNotification(
    KPInspectorController *inspector, const platform::Notification &notification)
{
    // A notice from a pane of another window's manager rebuilds this sidebar too.
    Q_UNUSED(inspector)
    Q_UNUSED(notification)
    reloadViews();
}

// The sidebar ---------------------------------------------------------------------------------

QWidget *KPInspectorManager::targetView()
{
    if (!_targetView) {
        _targetView = new KPInspectorView;
        _targetView->setObjectName(QStringLiteral("inspectorTargetView"));
        _targetView->resize(inspectormanagerdetail::targetWidth, 100);
        _targetView->setFixedWidth(inspectormanagerdetail::targetWidth);
        _targetView->installEventFilter(this);
    }
    return _targetView;
}

void KPInspectorManager::setTargetView(KPInspectorView *view)
{
    if (view == _targetView)
        return;
    // An old view that a host owns lives on, so it is emptied here. The new one stays empty until
    // the next reloadViews.
    clearTargetView();
    if (_targetView) {
        _targetView->removeEventFilter(this);
        if (!_targetView->parent())
            delete _targetView;
    }
    _targetView = view;
    if (view)
        view->installEventFilter(this);
}

KPInspectorSegmented *KPInspectorManager::tabBar() const
{
    return _tabBar;
}

QScrollArea *KPInspectorManager::scrollView() const
{
    return _scrollView;
}

void KPInspectorManager::returnBorrowedSections()
{
    for (const BorrowedSection &borrowed : std::exchange(_borrowed, {})) {
        if (!borrowed.section)
            continue;
        // Its pane went first: nothing else would delete it.
        if (!borrowed.owner) {
            delete borrowed.section;
            continue;
        }
        borrowed.section->setParent(borrowed.owner);
        // setParent hides a widget, so the visibility noted when it was borrowed is set again.
        borrowed.section->setVisible(!borrowed.hidden);
    }
}

void KPInspectorManager::clearTargetView()
{
    if (_scrollView)
        _scrollView->takeWidget();
    delete _scrollView;
    delete _tabBar;
}

void KPInspectorManager::reloadViews()
{
    using namespace inspectormanagerdetail;
    KPWindowController *bound = controller();
    if (!bound || !bound->documentNode())
        return;
    QPoint saved;
    // The position is carried over only when the same tab is rebuilt; setActiveInspectorType
    // clears the flag on a change of type or tab, and the new content starts at its top.
    if (_saveScrollPoint && _scrollView) {
        saved = QPoint(
            _scrollView->horizontalScrollBar()->value(), _scrollView->verticalScrollBar()->value());
    }
    if (!_targetView)
        return;
    // Taking the sections out of the sidebar takes the keyboard from a field
    // being typed in; it gets it back once they are in again.
    QPointer<QWidget> typing = QApplication::focusWidget();
    if (typing && !_targetView->isAncestorOf(typing))
        typing = nullptr;
    const QString remembered = _selectedTabs.value(_selectedInspectorType);
    clearTargetView();
    // Sections lent to another pane's tab last time go home first, so a pane
    // shown alone now shows all of its own.
    returnBorrowedSections();

    QStringList titles;
    QList<QWidget *> views;
    // Stays true only while each title has a view. With one missing, titles and views no longer
    // line up by index, and the test after the loop gives up.
    bool complete = true;
    for (KPInspectorController *pane : std::as_const(_controllers)) {
        if (!pane->isApplicable())
            continue;
        const QStringList paneTitles = pane->inspectorTitles();
        const QList<QWidget *> paneViews = pane->inspectorViews();
        for (qsizetype i = 0; i < paneTitles.size(); ++i) {
            QWidget *view = paneViews.value(i);
            complete = complete && view;
            // Two panes offering the same title share one tab: if the first view has two sections
            // and the second has one, the first ends up with three and the second is empty until
            // returnBorrowedSections.
            const qsizetype shared = titles.indexOf(paneTitles.at(i));
            if (shared < 0) {
                titles.append(paneTitles.at(i));
                if (view)
                    views.append(view);
                continue;
            }
            QWidget *into = views.value(shared);
            if (!view || !into || view == into)
                continue;
            for (QWidget *section :
                view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                // Noted before setParent, which hides the widget and would make each section look
                // hidden.
                _borrowed.append(BorrowedSection { section, view, section->isHidden() });
                const bool hidden = section->isHidden();
                section->setParent(into);
                section->setVisible(!hidden);
            }
        }
    }
    if (titles.isEmpty() || titles.size() != views.size() || !complete)
        return;

    const int width = _targetView->width();
    const int height = _targetView->height();
    auto *tabBar = new KPInspectorSegmented(_targetView);
    tabBar->setObjectName(QStringLiteral("inspectorTabBar"));
    tabBar->setGeometry(0, 0, width, KPInspectorSegmented::barHeight);
    tabBar->setLabels(titles);
    tabBar->show();
    _tabBar = tabBar;

    // If the remembered tab isn't offered now the first is shown, but the choice isn't overwritten
    // and counts again once its pane applies.
    qsizetype shownIndex = titles.indexOf(remembered);
    if (shownIndex < 0 || !views.value(shownIndex))
        shownIndex = 0;
    QWidget *shown = views.at(shownIndex);
    if (auto *container = qobject_cast<KPInspectorView *>(shown)) {
        // Tiled twice: the first pass gives the height that decides on a scroll bar, the second
        // restacks the sections after their width changed. With a width of 272 and a bar of 15,
        // sections get 257.
        container->tile();
        // A pane taller than the sidebar gets a scroll bar beside it, not
        // over its right edge.
        const bool scrolls = container->height() > height - KPInspectorSegmented::barHeight;
        const int available
            = width - (scrolls ? container->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
        const QList<QWidget *> sections
            = container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *section : sections)
            section->resize(available, section->height());
        container->tile();
        if (_selectedInspectorType == picturesInspectorType) {
            QMainWindow *window = bound->window();
            QWidget *content = window && window->centralWidget() ? window->centralWidget() : window;
            if (content)
                container->resize(
                    container->width(), content->height() - KPInspectorSegmented::barHeight);
        }
    }

    auto *scroll = new SidebarScrollArea(_targetView);
    scroll->setObjectName(QStringLiteral("inspectorScrollView"));
    KPPaneWheelGuard::guard(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setGeometry(0, KPInspectorSegmented::barHeight, width,
        std::max(0, height - KPInspectorSegmented::barHeight));
    scroll->setWidget(shown);
    shown->show();
    scroll->setAccessibleName(titles.at(shownIndex));
    scroll->show();
    _scrollView = scroll;

    // Selected before the signal is connected, so that setting the tab can't call tabAction and
    // ask for a layout in the middle of this one.
    tabBar->setSelectedSegmentWithName(titles.at(shownIndex));
    connect(tabBar, &KPInspectorSegmented::segmentChosen, this, &KPInspectorManager::tabAction);

    // A saved position past the end of a shorter content starts it at its top.
    const int clipHeight = scroll->height();
    const int range = std::max(0, shown->height() - clipHeight);
    QScrollBar *bar = scroll->verticalScrollBar();
    // The range comes first because setValue clamps to it. With content of 900 in a clip of 500 it
    // is 400: a saved 350 is kept, a saved 450 goes to 0.
    bar->setRange(0, range);
    bar->setValue(saved.y() > shown->height() - clipHeight ? 0 : saved.y());
    _saveScrollPoint = true;
    if (typing && typing->isVisible() && _targetView->isAncestorOf(typing))
        typing->setFocus(Qt::OtherFocusReason);
}

void KPInspectorManager::layoutTargetView()
{
    // Only the frames follow the new size; the sections keep their widths until the next
    // reloadViews.
    const int width = _targetView->width();
    if (_tabBar)
        _tabBar->setGeometry(0, 0, width, KPInspectorSegmented::barHeight);
    if (_scrollView) {
        _scrollView->setGeometry(0, KPInspectorSegmented::barHeight, width,
            std::max(0, _targetView->height() - KPInspectorSegmented::barHeight));
    }
}

bool KPInspectorManager::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the target view's own destruction sends events, and
    // reading the guarded pointer then casts a half-destroyed widget.
    if (event->type() == QEvent::Resize && watched == _targetView)
        layoutTargetView();
    return KPInspectorController::eventFilter(watched, event);
}

void KPInspectorManager::setActiveInspectorType(qint32 type, const QString &tabSelection)
{
    if (type != _selectedInspectorType) {
        _selectedInspectorType = type;
        _saveScrollPoint = false;
    }
    // An empty name leaves the tab remembered for this type.
    if (!tabSelection.isEmpty() && tabSelection != _selectedTabs.value(type)) {
        _selectedTabs.insert(type, tabSelection);
        _saveScrollPoint = false;
    }
    // Asked even when nothing changed. Without a window the choice is only remembered.
    if (KPWindowController *bound = controller())
        bound->layoutDocumentViews();
}

QStringList KPInspectorManager::offeredTitles() const
{
    // Must drop duplicates and keep the order as reloadViews does, since shownTab foretells its
    // result. It makes no panes, so the list is empty before subcontrollers has run.
    QStringList titles;
    for (const KPInspectorController *pane : _controllers) {
        if (!pane->isApplicable())
            continue;
        for (const QString &title : pane->inspectorTitles()) {
            if (!titles.contains(title))
                titles.append(title);
        }
    }
    return titles;
}

QString KPInspectorManager::shownTab() const
{
    if (_selectedInspectorType == hiddenInspectorType)
        return {};
    // What the next rebuild shows, which is what the sidebar shows once the
    // run loop has turned: asked in between, the sidebar is about to change.
    const QStringList titles = offeredTitles();
    const QString remembered = _selectedTabs.value(_selectedInspectorType);
    // The same fallback as in reloadViews; with no tab at all value(0) gives a null string.
    return titles.contains(remembered) ? remembered : titles.value(0);
}

void KPInspectorManager::tabAction(int segment)
{
    // A segment out of range gives an empty name, which setActiveInspectorType takes as no new
    // choice.
    if (_tabBar)
        setActiveInspectorType(_selectedInspectorType, _tabBar->labels().value(segment));
}

bool KPInspectorManager::isValidInspector(qint32 type) const
{
    KPWindowController *bound = controller();
    KPDocumentNode *node = bound ? bound->documentNode() : nullptr;
    // An unset callback counts as no research. Unbound, the layout is -1 and no style template
    // applies, so type 1 is valid and type 4 depends on research alone.
    const auto &research = KPWindowServices::current().isResearchAvailable;
    return isValidInspectorFor(type, node && node->isStyleTemplate(),
        bound ? bound->documentLayout() : -1, research && research());
}
