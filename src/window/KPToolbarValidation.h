#pragma once

#include "window/KPWindowValidation.h"

#include <QString>
#include <functional>
#include <optional>

// How a document window's toolbar items look for the window's state: one
// pure rule per command, tried in a fixed order, the first that matches
// deciding. Close to the menus' rules (KPWindowValidation) but not the same:
// a toolbar item has a label, a tool tip and a picture where a menu item has
// a title and a check mark. The window keeps the facts (it never walks the
// document here) and applies the verdict to the item.
//
//     KPToolbarValidation::State state;
//     state.layout = 1000;                      // the print view
//     const auto verdict = KPToolbarValidation::validate(
//         QStringLiteral("KPAddBranch"), QStringLiteral("addBranch"), state);
//     verdict.enabled;                          // false
namespace KPToolbarValidation {

// The facts the menus are vetted with.
using State = KPWindowValidation::State;

struct Verdict
{
    bool enabled = true;
    std::optional<QString> label;
    std::optional<QString> toolTip;
    // A picture key of the toolbar table ("KPFilterImage_On").
    std::optional<QString> imageKey;
    std::optional<bool> state;
};

Verdict validate(const QString &identifier, const QString &action, const State &state);

} // namespace KPToolbarValidation
