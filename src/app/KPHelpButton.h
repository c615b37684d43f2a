#pragma once

class QToolButton;
class QWidget;

// The help button of a dialog or pane: a round "?" that asks the
// application controller for the help page its tag stands for
// (`helpByTagFor`: 1 the keyboard shortcuts, 2 the timescales, any other the
// help's home page), through the commands' router like a menu item.
//
//     layout->addWidget(KPHelpButton::make(KPHelpButton::Timescales, section));
namespace KPHelpButton {

enum Tag { Home = 0, Shortcuts = 1, Timescales = 2 };

QToolButton *make(int tag, QWidget *parent);

} // namespace KPHelpButton
