#pragma once

#include <QString>
#include <functional>
#include <optional>

// How a document window's toolbar items look for the window's state: one
// pure rule per command, tried in a fixed order, the first that matches
// deciding. The window gathers the facts from its own state (it never walks
// the document here) and applies the verdict to the item.
//
//     KPToolbarValidation::State state;
//     state.layout = 1000;                      // the print view
//     const auto verdict = KPToolbarValidation::validate(
//         QStringLiteral("KPAddBranch"), QStringLiteral("addBranch"), state);
//     verdict.enabled;                          // false
namespace KPToolbarValidation {

struct State
{
    qint32 layout = 0; // the window's layout tag; 1000 is the print view
    bool presentation = false;
    // The selection holds branches; one of them is the selected branch.
    bool hasBranches = false;
    bool hasSelectedBranch = false;
    // The first selected branch has sub-branches.
    bool firstBranchHasSubbranches = false;
    bool textNoteVisible = false;
    bool hasFocusedBranch = false;
    bool compactLayout = false;
    bool focusMode = false;
    bool suggestionsFeature = false;
    bool suggestionsActive = false;
    bool connectionToolActive = false;
    bool hasSpeechNodes = false;
    bool hasLegendItems = false;
    // The layout type the print view shows.
    qint32 printLayoutType = -1;
    // The active outline view answers yes for the command on its selected row.
    std::function<bool(const QString &action)> outlineRowAllows;

    bool isPrintView() const { return layout == 1000; }
    bool isGantt() const { return layout == 200; }
    qint32 layoutType() const;
};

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
