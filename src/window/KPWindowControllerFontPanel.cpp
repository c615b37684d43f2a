// The shared font panel (a non-modal font dialog) shows the font of the
// window's last selected topic or floating comment, and what the user
// changes there goes to every selected topic and floating comment; its
// underline and strike-out are the text's own, kept beside its font.
#include "window/KPWindowController.h"

#include "foundation/text/FontList.h"
#include "layout/KPLayoutContext.h"
#include "model/KPNode.h"
#include "model/KPSelection.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPMindMapView.h"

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

// The window the panel last showed a font for, the font it showed, and
// whether the panel is being set rather than changed by the user.
struct PanelState
{
    QPointer<KPWindowController> target;
    QFont shown;
    bool updating = false;
};

PanelState &panelState()
{
    static PanelState state;
    return state;
}

// Only what the user changed between the two fonts of the panel changes in
// the font: several topics of different fonts keep their differences.
QFont convertedFont(QFont font, const QFont &from, const QFont &to)
{
    // A face belongs to its family: it changes with the family only.
    if (to.family() != from.family()) {
        font.setFamily(to.family());
        font.setStyleName(to.styleName());
    }
    if (to.pointSizeF() != from.pointSizeF())
        font.setPointSizeF(to.pointSizeF());
    if (to.weight() != from.weight())
        font.setWeight(to.weight());
    if (to.italic() != from.italic())
        font.setItalic(to.italic());
    if (to.underline() != from.underline())
        font.setUnderline(to.underline());
    if (to.strikeOut() != from.strikeOut())
        font.setStrikeOut(to.strikeOut());
    return font;
}

void panelFontChanged(const QFont &font)
{
    PanelState &state = panelState();
    if (state.updating)
        return;
    const QFont from = std::exchange(state.shown, font);
    KPMindMapView *map = state.target ? state.target->mapView() : nullptr;
    if (map)
        map->changeFont([&from, &font](const QFont &own) { return convertedFont(own, from, font); });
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
        connect(panel, &QFontDialog::currentFontChanged, panel,
            &windowfontpaneldetail::panelFontChanged);
        windowfontpaneldetail::panelState().shown = panel->currentFont();
    }
    windowfontpaneldetail::panelState().target = this;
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
    PMTextAttributes attributes;
    if (node->isBranch()) {
        if (const auto style = context->styleForBranch(node)) {
            font = style->branchTextFont();
            attributes = style->branchTextAttributes();
        }
    } else if (node->isComment() && node->isFloating()) {
        // The context's generic style of a node is no floating style.
        const auto style = PMStyle::styleWithContext<PMFloatingStyle>(context, node);
        font = style->floatingTextFont();
        attributes = style->floatingTextAttributes();
    }
    if (!font)
        return;
    // The panel's effects are the text's underline and strike-through.
    font->setUnderline(attributes.underline);
    font->setStrikeOut(attributes.strikethrough);
    // The panel lists installed families only: a family the machine lacks
    // shows as the one the map draws it with, as the format pane does.
    font->setFamily(FontList::shownFamilyForName(font->family()));
    windowfontpaneldetail::PanelState &state = windowfontpaneldetail::panelState();
    state.target = this;
    state.updating = true;
    panel->setCurrentFont(*font);
    state.updating = false;
    state.shown = panel->currentFont();
}
