/*
 * Free functions over existing widgets: listing and deleting children, showing a spinner over a
 * search field, recolouring button text and placing popups. They keep no state of their own; the
 * spinner, for instance, is found again among the children of the field's parent.
 */
#include "widgets/WidgetHelpers.h"

#include "widgets/QNSpinningIndicator.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace WidgetTree {

QList<QWidget *> allSubviews(const QWidget *view)
{
    if (!view)
        return {};
    const QList<QWidget *> direct = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QList<QWidget *> result = direct;
    // The loop walks the direct children while the result grows. For children A and B, where A
    // holds C, the list is A, B, C.
    for (const QWidget *child : direct)
        result.append(allSubviews(child));
    return result;
}

void removeAllSubviews(QWidget *view)
{
    if (!view)
        return;
    if (auto *scrollArea = qobject_cast<QScrollArea *>(view)) {
        // takeWidget hands ownership to the caller, hence the delete. The viewport and scroll bars
        // stay, so the area can take new content.
        delete scrollArea->takeWidget();
    } else {
        const QList<QWidget *> children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children)
            delete child;
    }
    view->update();
}

} // namespace WidgetTree

namespace SearchFieldProgress {

QWidget *progressIndicator(const QLineEdit *field)
{
    QWidget *parent = field ? field->parentWidget() : nullptr;
    return parent ? parent->findChild<QNSpinningIndicator *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void showProgress(QLineEdit *field)
{
    if (!field || !field->parentWidget())
        return;
    // A repeated call replaces the spinner instead of stacking a second one.
    delete progressIndicator(field);
    auto *indicator = new QNSpinningIndicator(field->parentWidget());
    const QRect frame = field->geometry();
    // For a field 200 wide at x 0, right() is 199, so the spinner starts at 184 and leaves 3
    // pixels free at the end.
    indicator->setGeometry(frame.right() + 1 - 16, frame.top() + frame.height() / 2 - 6, 13, 13);
    indicator->show();
    indicator->raise();
    field->setClearButtonEnabled(false);
    indicator->startAnimation();
}

void hideProgress(QLineEdit *field)
{
    QWidget *indicator = progressIndicator(field);
    if (!indicator)
        return;
    delete indicator;
    field->setClearButtonEnabled(true);
}

} // namespace SearchFieldProgress

namespace ButtonTextColor {

QColor textColor(const QAbstractButton *button)
{
    return button ? button->palette().color(QPalette::ButtonText) : QColor();
}

void setTextColor(QAbstractButton *button, const QColor &color)
{
    if (!button)
        return;
    QPalette palette = button->palette();
    // Naming no colour group sets the colour for the active, inactive and disabled states alike.
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
}

} // namespace ButtonTextColor

namespace PopupPlacement {

QPoint originBelow(const QWidget *anchor, QSize popup)
{
    const QRect below(anchor->mapToGlobal(QPoint(0, anchor->height())), popup);
    const QScreen *screen = anchor->screen();
    if (!screen)
        return below.topLeft();
    const QRect visible = screen->availableGeometry();
    const int aboveY = anchor->mapToGlobal(QPoint(0, 0)).y() - popup.height();
    // Flips only if the popup overflows below and fits above. On a screen ending at 1079, a
    // 200-high popup under an anchor spanning 1000 to 1030 opens at 800.
    const int y
        = below.bottom() > visible.bottom() && aboveY >= visible.top() ? aboveY : below.top();
    // std::clamp needs an upper bound no smaller than the lower. The max ensures that, and a popup
    // wider than the screen starts at its left edge.
    const int x = std::clamp(below.left(), visible.left(),
        std::max(visible.left(), visible.right() + 1 - popup.width()));
    return { x,
        std::clamp(
            y, visible.top(), std::max(visible.top(), visible.bottom() + 1 - popup.height())) };
}

} // namespace PopupPlacement
