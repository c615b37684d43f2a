#pragma once

#include <QList>
#include <QPoint>
#include <QSize>

class QAbstractButton;
class QColor;
class QLineEdit;
class QWidget;

// Walking and clearing widget trees.
namespace WidgetTree {

// Every widget below `view`: its direct children in order, then each child's
// own descendants in turn.
QList<QWidget *> allSubviews(const QWidget *view);
// Deletes every child widget (a scroll area loses its content widget) and
// repaints the view once.
void removeAllSubviews(QWidget *view);

} // namespace WidgetTree

// A spinning indicator inside a search field while a search runs. The
// indicator is a sibling of the field, placed over its right end where the
// clear button would be.
namespace SearchFieldProgress {

void showProgress(QLineEdit *field);
void hideProgress(QLineEdit *field);
// The indicator showing for `field`, or null.
QWidget *progressIndicator(const QLineEdit *field);

} // namespace SearchFieldProgress

// The colour of a button's title.
namespace ButtonTextColor {

QColor textColor(const QAbstractButton *button);
void setTextColor(QAbstractButton *button, const QColor &color);

} // namespace ButtonTextColor

// Where a popup opens against the widget it belongs to.
namespace PopupPlacement {

// Below `anchor`, or above it when its screen has no room below; slid
// sideways and held on that screen so the popup stays whole.
QPoint originBelow(const QWidget *anchor, QSize popup);

} // namespace PopupPlacement
