#pragma once

#include "inspectors/KPInspectorController.h"
#include "window/KPInspectorManaging.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <optional>

struct KPWindowServices;

class KPInspectorPanel;
class KPInspectorPanelView;
class KPInspectorSegmented;
class QAction;
class QMenu;
class KPInspectorView;
class QScrollArea;

// The keeper of one document window's panes and of its sidebar. It owns one
// pane of every registered class, binds them to the window and hands them
// its selection, and builds the sidebar for the active inspector type: a
// tab bar with one tab per distinct title of the applicable panes over a
// scroll view showing the chosen tab. Panes sharing a title share a tab,
// the later pane's sections under the earlier one's, assembled afresh at
// each rebuild.
//
// Panes register a factory under their class name and their place in the
// sidebar from their library's setup (KPInspectorsSetup::install() for this
// library's panes); the places give the sidebar's order:
//
//     KPInspectorManager::registerInspectorClass(QStringLiteral("KPPictureInspector"),
//         [] { return new KPPictureInspector; }, KPInspectorManager::picturePlace);
//
// A pane answers isApplicable() for the window's active type
// (KPInspectorManager::forController(controller())->activeInspectorType()),
// and owns its views: it makes them without a parent and deletes them when
// it goes; the sidebar borrows them and gives them back. Main thread only.
class KPInspectorManager : public KPInspectorController, public KPInspectorManaging
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPInspectorManager)

public:
    using PaneFactory = std::function<KPInspectorController *()>;

    // The places of the sidebar, first to last. Panes of libraries above
    // this one take theirs from their own setup, so the manager names no
    // class it cannot see.
    enum SidebarPlace : int {
        branchPlace = 100,
        picturePlace = 200,
        commentPlace = 300,
        connectionPlace = 400,
        objectListPlace = 500,
        mediaPlace = 600,
        iconsPlace = 700,
        researchPlace = 800,
        mindMapPlace = 900,
        filterPlace = 1000,
    };

    // Registry, ordered by place, panes of one place in their order of
    // registration. A name registered again keeps its place unless given
    // one; a new name without a place comes after every place.
    static void registerInspectorClass(
        const QString &className, PaneFactory factory, std::optional<int> place = std::nullopt);
    static void unregisterInspectorClass(const QString &className);
    static QStringList inspectorClassNames();
    static QString titleForInspectorType(qint32 type);
    // Gives every document window a manager, made on first use.
    static void install(KPWindowServices &services);
    // A process-wide manager following the current document window, for the
    // floating panels; made on first use.
    static KPInspectorManager *sharedInspectorManager();
    // The manager of the active window's controller; null for another window.
    static KPInspectorManager *currentInspectorManager();
    // The window's manager (made on first use); null before install().
    static KPInspectorManager *forController(KPWindowController *controller);
    // Whether a type may be chosen for a document and layout (1000: print).
    static bool isValidInspectorFor(qint32 type, bool styleTemplate, qint32 layout, bool research);

    // A new pane of a registered class; null for a name without a factory.
    static KPInspectorController *makeInspector(const QString &className);
    static PaneFactory inspectorFactory(const QString &className);

    // Bind it with setController; it follows that controller's selection.
    explicit KPInspectorManager(QObject *parent = nullptr);
    ~KPInspectorManager() override;

    // The panes, made on first use.
    QList<KPInspectorController *> subcontrollers();
    KPInspectorController *inspectorForName(const QString &className);
    // The registry name the pane was made under; empty for another pane.
    QString registryNameOf(const KPInspectorController *pane) const;
    template <class T> T *inspectorOfClass()
    {
        for (KPInspectorController *pane : subcontrollers()) {
            if (auto *found = qobject_cast<T *>(pane))
                return found;
        }
        return nullptr;
    }

    void setController(KPWindowController *controller) override;
    void reloadSelection() override;
    void reloadViews();

    QWidget *targetView() override;
    void setTargetView(KPInspectorView *view);
    qint32 activeInspectorType() const override { return _selectedInspectorType; }
    void setActiveInspectorType(qint32 type, const QString &tabSelection = QString()) override;
    bool isValidInspector(qint32 type) const override;
    void tabAction(int segment);
    QString selectedTab(qint32 type) const override { return _selectedTabs.value(type); }
    QString shownTab() const override;

    // The sidebar's parts as the last rebuild made them; null while it is empty.
    KPInspectorSegmented *tabBar() const;
    QScrollArea *scrollView() const;

    // The floating mode, dormant in document windows: a panel view per pane
    // in floating panels whose arrangement the user defaults keep. Only
    // bringToFrontPaneForName is reached from a window, and it makes nothing.
    QList<KPInspectorPanelView *> panelViews();
    QList<KPInspectorPanel *> panels();
    void setDefaultsInspectorPanels();
    KPInspectorPanel *makeWindowForPanelView(KPInspectorPanelView *view);
    void closeWindow(KPInspectorPanel *panel);
    void showPanels();
    void hidePanels();
    void toggleInspectorPanels();
    void resetInspectors();
    void closeInspectorPanel(KPInspectorPanelView *view);
    void togglePanelView(KPInspectorPanelView *view);
    void bringToFrontPaneForName(const QString &className);
    void revealReference(KPReferenceNode *reference) override;
    bool areInspectorsVisible();
    // Writes the panels' arrangement; a manager with a sidebar writes nothing.
    void saveInspectorPanels();
    // Puts an item per titled pane at the top of the menu, before its own items.
    void menuNeedsUpdate(QMenu *menu);
    // Items named "toggleInspector" carry their pane's position plus one as
    // data; position 0 is the show/hide item.
    bool validateMenuItem(QAction *item);

protected:
    void selectionDidChange() override;
    void inspectorViewUpdateNotification(
        KPInspectorController *inspector, const platform::Notification &notification) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A section of a later pane shown under an earlier pane's sections.
    struct BorrowedSection
    {
        QPointer<QWidget> section;
        QPointer<QWidget> owner;
        bool hidden = false;
    };
    void returnBorrowedSections();
    void dropPanels();
    void clearTargetView();
    void layoutTargetView();
    // The tabs of the panes that apply now, each title once, in order.
    QStringList offeredTitles() const;

    QList<KPInspectorController *> _controllers;
    QStringList _controllerNames;
    bool _madeControllers = false;
    QPointer<KPInspectorView> _targetView;
    QPointer<KPInspectorSegmented> _tabBar;
    QPointer<QScrollArea> _scrollView;
    qint32 _selectedInspectorType = 0;
    QHash<qint32, QString> _selectedTabs;
    bool _saveScrollPoint = false;
    QList<BorrowedSection> _borrowed;
    QList<QPointer<KPInspectorPanelView>> _panelViews;
    bool _madePanelViews = false;
    QList<QPointer<KPInspectorPanel>> _panels;
    bool _madePanels = false;
    int _fixedMenuItemsCount = -1;
};
