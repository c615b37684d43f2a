// The shared font panel (a non-modal font dialog) shows the font of the
// window's last selected topic or floating comment.
#include "window/KPWindowController.h"

#include "layout/KPLayoutContext.h"
#include "model/KPNode.h"
#include "model/KPSelection.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMFloatingStyle.h"

#include <QApplication>
#include <QFontDialog>
#include <QMainWindow>
#include <QPointer>

namespace windowfontpaneldetail {

QPointer<QFontDialog> &sharedPanel()
{
    static QPointer<QFontDialog> panel;
    return panel;
}

} // namespace windowfontpaneldetail

QFontDialog *KPWindowController::sharedFontPanel()
{
    return windowfontpaneldetail::sharedPanel();
}

bool KPWindowController::documentViewHasKeyboard() const
{
    const QWidget *view = documentView();
    const QWidget *focus = QApplication::focusWidget();
    return view && focus
        && (focus == view || view->isAncestorOf(focus) || focus->isAncestorOf(view));
}

void KPWindowController::showFontPanel(QObject *)
{
    QPointer<QFontDialog> &panel = windowfontpaneldetail::sharedPanel();
    if (!panel) {
        // One for the application, like the font panel of a desktop: it
        // outlives the window that first asked for it.
        panel = new QFontDialog;
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        panel->setOption(QFontDialog::NoButtons);
        panel->setWindowTitle(tr("Fonts"));
        connect(qApp, &QCoreApplication::aboutToQuit, panel, &QObject::deleteLater);
    }
    const bool update = documentViewHasKeyboard();
    panel->show();
    panel->raise();
    if (update)
        updateFontPanel(nullptr);
}

void KPWindowController::updateFontPanel(QObject *)
{
    QFontDialog *panel = sharedFontPanel();
    KPLayoutContext *context = layoutContext();
    KPNode *node = selection()->lastNode();
    if (!panel || !panel->isVisible() || !context || !node || !documentViewHasKeyboard())
        return;
    std::optional<QFont> font;
    if (node->isBranch()) {
        if (const auto style = context->styleForBranch(node))
            font = style->branchTextFont();
    } else if (node->isComment() && node->isFloating()) {
        if (const auto style
            = std::dynamic_pointer_cast<PMFloatingStyle>(context->styleForNode(node)))
            font = style->floatingTextFont();
    }
    if (font)
        panel->setCurrentFont(*font);
}
