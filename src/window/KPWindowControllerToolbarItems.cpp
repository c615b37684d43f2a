// The document window's toolbar: which one, what it holds, its items and
// how they look for the window's state.
#include "window/KPWindowController.h"

#include "app/KPActionRouter.h"
#include "app/KPApplication.h"
#include "app/KPPreferences.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/NotificationCenter.h"
#include "window/KPToolbarCustomizationDialog.h"
#include "window/KPToolbarValidation.h"
#include "window/KPViewsLayoutManager.h"
#include "window/QNToolbarItem.h"
#include "window/QNToolbarTable.h"

#include <QButtonGroup>
#include <QMainWindow>
#include <QMenu>
#include <QToolButton>

namespace windowtoolbardetail {

enum class Target { Controller, Responders };
// Fills a pull-down's menu.
using PopUpBuilder = void (KPWindowController::*)(QNToolbarItem *item);

struct ItemSpec
{
    const char *action;
    int tag = 0;
    Target target = Target::Controller;
    PopUpBuilder popUp = nullptr;
};

// What each item sends. The numbering entries send their command
// themselves; the item carries it so that it is vetted with the others.
const QHash<QString, ItemSpec> &itemSpecs()
{
    static const QHash<QString, ItemSpec> specs {
        { QStringLiteral("KPInspector"), { "toggleInspector" } },
        { QStringLiteral("KPAddBranch"), { "addBranch" } },
        { QStringLiteral("KPAddRootBranch"), { "addRootBranch", 1 } },
        { QStringLiteral("KPAddPreBranch"), { "addPrebranch" } },
        { QStringLiteral("KPAddSubBranch"), { "addSubbranch" } },
        { QStringLiteral("KPOverview"), { "toggleOverview" } },
        { QStringLiteral("KPTextEditor"), { "toggleTextEditor" } },
        { QStringLiteral("KPLevels"),
            { "changeLevel", 0, Target::Controller,
                &KPWindowController::_setupToolbarLevelsPopUp } },
        { QStringLiteral("KPFilter"), { "toggleFilter" } },
        { QStringLiteral("KPNumbering"),
            { "switchDocumentNumbering", 0, Target::Controller,
                &KPWindowController::_setupToolbarNumberingPopUp } },
        { QStringLiteral("KPCaptureItem"), { "showCaptureTools" } },
        { QStringLiteral("KPAttachItem"), { "showAttachTools" } },
        { QStringLiteral("KPSuggestions"), { "toggleSuggestions" } },
        { QStringLiteral("KPViews"),
            { "switchToView", 0, Target::Controller,
                &KPWindowController::_setupToolbarMapViewPopUp } },
        { QStringLiteral("KPFitToScreen"), { "fitToScreen" } },
        { QStringLiteral("KPCompactMap"), { "toggleCompactMap" } },
        { QStringLiteral("KPFocusMode"),
            { "toggleFocusMode", 0, Target::Controller,
                &KPWindowController::_setupToolbarFocusModePopUp } },
        { QStringLiteral("KPPresentationMode"),
            { "togglePresentationMode", 0, Target::Responders } },
        { QStringLiteral("KPPrintPreview"), { "togglePrintView", 1000 } },
        { QStringLiteral("KPRootShapes"), { "showRootShape" } },
        { QStringLiteral("KPStyles"), { "showDocumentStyles", -1 } },
        { QStringLiteral("KPBranchCnct"), { "makeBranchConnection" } },
        { QStringLiteral("KPBackgrounds"), { "fillBackgroundPattern" } },
        { QStringLiteral("KPIcons"), { "showIcons" } },
        { QStringLiteral("KPColorStyles"), { "showColorStyles" } },
        { QStringLiteral("KPBranchShape"), { "showBranchShapes" } },
        { QStringLiteral("KPNarration"), { "startSpeaking" } },
        { QStringLiteral("KPLegend"), { "toggleLegend" } },
        { QStringLiteral("KPBibliography"), { "showBibliography" } },
        { QStringLiteral("KPIndentItem"), { "indentItem" } },
        { QStringLiteral("KPOutdentItem"), { "outdentItem" } },
        { QStringLiteral("KPMoveupItem"), { "moveItemUp" } },
        { QStringLiteral("KPMovedownItem"), { "moveItemDown" } },
        { QStringLiteral("KPAddPicture"), { "addPicture", 1 } },
        // The application controller chooses the skill level: the router
        // reaches it after the window.
        { QStringLiteral("KPSkill"), { "chooseSkillLevel", 1, Target::Responders } },
        { QStringLiteral("KPAI"),
            { "performAISuggestion", 0, Target::Controller,
                &KPWindowController::_setupToolbarAIPopUp } },
        { QStringLiteral("KPShareDocument"),
            { "shareDocument", -1, Target::Controller, &KPWindowController::_setupToolbarSharePopUp } },
    };
    return specs;
}

} // namespace windowtoolbardetail

using namespace windowtoolbardetail;

QString KPWindowController::toolbarIdentifierForCurrentState() const
{
    const KPDocumentNode *node = documentNode();
    return KPWindowController_Toolbar::toolbarIdentifierForState(node && node->isStyleTemplate());
}

KPWindowController_Toolbar::Conditions KPWindowController::toolbarConditions() const
{
    return KPWindowController_Toolbar::Conditions::current(documentNode(), _window);
}

void KPWindowController::setupToolbar()
{
    QMainWindow *main = window();
    if (!main)
        return;
    observeToolbarSettings();
    // The old bar goes once the event that asked for the new one has
    // returned: a change of skill level is chosen from one of its buttons.
    if (KPToolbar *old = _toolbar.data()) {
        main->removeToolBar(old);
        old->hide();
        old->setDelegate(nullptr);
        old->deleteLater();
    }
    _toolbarOffersAssistant = toolbarConditions().aiOffered;
    _toolbar = new KPToolbar(toolbarIdentifierForCurrentState(), main);
    _toolbar->setAllowsUserCustomization(true);
    _toolbar->setAutosavesConfiguration(true);
    _toolbar->setDelegate(this);
    _toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(_toolbar, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The two display modes that show every item's picture (no text
        // alone, no small size), then customising; no separators.
        QMenu menu;
        const bool iconsOnly = _toolbar->displayMode() == KPToolbar::DisplayModeIconOnly;
        const auto addMode = [&](const QString &title, KPToolbar::DisplayMode mode, bool on) {
            QAction *action = menu.addAction(title, _toolbar,
                [toolbar = _toolbar, mode] { toolbar->chooseDisplayMode(mode); });
            action->setCheckable(true);
            action->setChecked(on);
        };
        addMode(tr("Icon and Text"), KPToolbar::DisplayModeIconAndLabel, !iconsOnly);
        addMode(tr("Icon Only"), KPToolbar::DisplayModeIconOnly, iconsOnly);
        menu.addAction(
            tr("Customize Toolbar..."), this, [this] { runToolbarCustomizationPalette(nullptr); });
        menu.exec(_toolbar->mapToGlobal(at));
    });
    main->addToolBar(Qt::TopToolBarArea, _toolbar);
    _toolbar->setDisplayMode(KPToolbar::DisplayModeIconAndLabel);
    _toolbar->loadConfiguration();
    // The simplified interface shows the items' icons alone, whatever mode
    // was chosen.
    if (KPPreferences::sharedController().simpleUI())
        _toolbar->setDisplayMode(KPToolbar::DisplayModeIconOnly);
    toolbarAdapt();
    _toolbar->validateVisibleItems();
}

void KPWindowController::updateToolbarForDocument()
{
    if (!_toolbar || _toolbar->identifier() != toolbarIdentifierForCurrentState())
        setupToolbar();
    else
        _toolbar->validateVisibleItems();
}

void KPWindowController::observeToolbarSettings()
{
    if (_observesToolbarSettings)
        return;
    _observesToolbarSettings = true;
    platform::NotificationCenter::defaultCenter().addObserver(this,
        KPPreferences::KPSimpleUIChangedNotification, nullptr,
        [this](const platform::Notification &) {
            resetToolbarCache();
            setupToolbar();
        });
    // The items are vetted whenever the window's commands are: after a
    // change of selection, focus or undo, and after a command. The assistant
    // can become available or go while the window is open (a sign-in, a chat
    // service set in the settings): its item then comes or goes with a new
    // bar.
    connect(&KPActionRouter::shared(), &KPActionRouter::didValidateActions, this, [this] {
        if (!_toolbar || !_document)
            return;
        if (toolbarConditions().aiOffered != _toolbarOffersAssistant)
            setupToolbar();
        else
            _toolbar->validateVisibleItems();
    });
}

KPToolbar *KPWindowController::toolbar()
{
    if (!_toolbar) {
        setupToolbar();
        return nullptr;
    }
    return _toolbar;
}

void KPWindowController::toolbarAdapt()
{
    // A saved choice may name items the skill level has taken away since.
    if (_toolbar)
        _toolbar->removeDisallowedItems();
}

void KPWindowController::resetToolbarCache()
{
    _toolbarItemLists.reset();
}

QStringList KPWindowController::toolbarDefaultItemIdentifiers(KPToolbar *toolbar)
{
    if (!toolbar || toolbar->identifier() != toolbarIdentifierForCurrentState())
        return {};
    return _toolbarItemLists.defaultItems(toolbarConditions());
}

QStringList KPWindowController::toolbarAllowedItemIdentifiers(KPToolbar *toolbar)
{
    if (!toolbar || toolbar->identifier() != toolbarIdentifierForCurrentState())
        return {};
    return _toolbarItemLists.allowedItems(toolbarConditions());
}

QNToolbarItem *KPWindowController::toolbarItemForIdentifier(
    KPToolbar *toolbar, const QString &identifier, bool willBeInserted)
{
    if (!toolbar || toolbar->identifier() != toolbarIdentifierForCurrentState())
        return nullptr;
    // The assistant's item is made only while it can be opened; its menu
    // items say why when it cannot.
    if (identifier == QLatin1String("KPAI") && !toolbarConditions().aiOffered) {
        if (willBeInserted)
            beep();
        return nullptr;
    }
    const auto spec = itemSpecs().constFind(identifier);
    if (spec == itemSpecs().cend())
        return nullptr;
    QNToolbarItem *item = QNToolbarItem::kpToolbarItemWithIdentifier(
        identifier, spec->target == Target::Controller ? this : nullptr, spec->action);
    item->setTag(spec->tag);
    // An item made only to be listed among the choices needs no menu.
    if (willBeInserted && spec->popUp)
        (this->*(spec->popUp))(item);
    return item;
}

void KPWindowController::runToolbarCustomizationPalette(QObject *)
{
    if (!_toolbar || !_window)
        return;
    auto *dialog = new KPToolbarCustomizationDialog(_toolbar, _window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void KPWindowController::toggleSuggestions(QObject *sender)
{
    if (auto *application = qobject_cast<KPApplication *>(QCoreApplication::instance()))
        application->toggleSuggestions(sender);
}
