/*
 * Offers the document to sharing services from the File menu and from a toolbar button. Both menus
 * are cleared and filled again by the window's one share manager each time they are about to open,
 * then handed to the action router. shareDocument reads the service index from its sender's tag.
 */
#include "window/KPWindowController.h"

#include "app/KPActionRouter.h"
#include "window/KPShareManager.h"
#include "window/QNToolbarItem.h"

#include <QMenu>

KPShareManager *KPWindowController::shareManager()
{
    if (!_shareManager)
        _shareManager = new KPShareManager(this);
    return _shareManager;
}

void KPWindowController::shareDocument(QObject *sender)
{
    // The toolbar button itself (tag -1) only opens its menu.
    const int index = sender ? sender->property("tag").toInt() : -1;
    // A missing tag would convert to 0 and pick the first service, so validity is tested as well
    // as the sign.
    if (!sender || !sender->property("tag").isValid() || index < 0)
        return;
    shareManager()->shareDocumentUsingService(index);
}

void KPWindowController::addShareItems(QMenu *fileMenu)
{
    // Stays null when no performClose action is found; insertMenu then appends the submenu.
    QAction *before = nullptr;
    for (QAction *action : fileMenu->actions()) {
        if (action->objectName() == QStringLiteral("performClose"))
            before = action;
    }
    auto *share = new QMenu(tr("S&hare"), fileMenu);
    share->setObjectName(QStringLiteral("shareMenu"));
    fileMenu->insertMenu(before, share);
    // The services depend on the layout shown, so the menu is made as it opens.
    connect(share, &QMenu::aboutToShow, this, [this, share] {
        share->clear();
        shareManager()->menuShareTo(share);
        KPActionRouter::shared().addMenu(share);
    });
}

void KPWindowController::_setupToolbarSharePopUp(QNToolbarItem *item)
{
    QMenu *menu = item->popUpMenu();
    if (!menu || menu->property("zt_shareMenu").toBool())
        return;
    // The mark keeps a second setup from connecting the handler twice.
    menu->setProperty("zt_shareMenu", true);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        shareManager()->menuShareTo(menu);
        KPActionRouter::shared().addMenu(menu);
    });
}
