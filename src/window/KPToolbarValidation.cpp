/*
 * Decides how a toolbar item should look and whether it can be used, from a snapshot of the
 * window's state. validate() picks a rule by the item's identifier or by its action name, and the
 * rule returns a verdict holding the enabled flag and, where they vary, a label, tool tip, picture
 * key or state. The rules read the state they are given and ask the window services or the
 * window's own validation for the rest; they change nothing. A new command usually needs just an
 * entry in the table of rules().
 */
#include "window/KPToolbarValidation.h"

#include "model/KPDocumentLayout.h"
#include "window/KPWindowServices.h"

#include <QHash>

namespace KPToolbarValidation {

namespace {

    using Rule = Verdict (*)(const State &state);

    // The base of the other verdicts here: it sets the flag and leaves the remaining fields as a
    // new Verdict has them.
    Verdict enabledWhen(bool enabled)
    {
        Verdict verdict;
        verdict.enabled = enabled;
        return verdict;
    }

    // The texts are read as Latin-1, one character for each byte, so the literals passed in have
    // to stay within it.
    Verdict titled(bool enabled, const char *label, const char *toolTip)
    {
        Verdict verdict = enabledWhen(enabled);
        verdict.label = QString::fromLatin1(label);
        verdict.toolTip = QString::fromLatin1(toolTip);
        return verdict;
    }

    Verdict pictured(bool enabled, const char *imageKey)
    {
        Verdict verdict = enabledWhen(enabled);
        verdict.imageKey = QString::fromLatin1(imageKey);
        return verdict;
    }

    // Stricter than the print-view test alone: the commands that use it are also off during a
    // presentation, while those testing only isPrintView() stay on.
    bool editable(const State &s)
    {
        return !s.isPrintView() && !s.presentation;
    }

    // The layouts without shapes: the outline, and the timeline, kanban and
    // year-wheel types.
    bool hasShapes(const State &s)
    {
        const qint32 type = s.layoutType();
        return !s.isPrintView() && s.layout != 100 && type != 3 && type != 4 && type != 5;
    }

    // These two layout types are where connections and pictures can be added.
    bool isMapOrFishbone(const State &s)
    {
        return s.layoutType() == 0 || s.layoutType() == 6;
    }

    // The callers pass the layout number itself and not layoutType(), so the two kinds of number
    // must not be mixed in one list.
    bool isOneOf(qint32 layout, std::initializer_list<qint32> layouts)
    {
        return std::find(layouts.begin(), layouts.end(), layout) != layouts.end();
    }

    // In a Gantt chart this and branchShape() share the work by the first selected branch. With
    // subbranches only the summary shape is enabled, without them only the standard one, and with
    // no selection both are, provided the galleries are installed.
    Verdict rootShape(const State &s)
    {
        if (s.isGantt())
            return titled(
                (!s.hasSelectedBranch || s.firstBranchHasSubbranches) && s.galleriesInstalled,
                "Summary Shape", "Summary Shape");
        return titled(hasShapes(s) && s.galleriesInstalled, "Central Shape", "Central Shape");
    }

    Verdict branchShape(const State &s)
    {
        if (s.isGantt()) {
            Verdict verdict = enabledWhen(
                (!s.hasSelectedBranch || !s.firstBranchHasSubbranches) && s.galleriesInstalled);
            verdict.label = QStringLiteral("Standard");
            verdict.toolTip = QStringLiteral("Standard Shape");
            return verdict;
        }
        // Unlike the central shape, this also needs the state to report branches.
        return titled(
            hasShapes(s) && s.hasBranches && s.galleriesInstalled, "Topic", "Topic Shape");
    }

    Verdict topicFocus(const State &s)
    {
        // With a focus the item clears it, which needs no selection.
        if (s.hasFocusedBranch) {
            // Picture and tip tell what a click will do, not what is on: an existing focus gives
            // the Off picture and the offer to clear it. In print view a selection is required
            // even for that.
            Verdict verdict
                = pictured(!s.isPrintView() || s.hasSelectedBranch, "KPFilterImage_Off");
            verdict.toolTip = QStringLiteral("Clear Topic Focus");
            return verdict;
        }
        Verdict verdict = pictured(!s.isPrintView() && s.hasSelectedBranch, "KPFilterImage_On");
        verdict.toolTip = QStringLiteral("Apply Topic Focus");
        return verdict;
    }

    Verdict textEditor(const State &s)
    {
        Verdict verdict = enabledWhen(!s.isPrintView());
        verdict.toolTip = s.textNoteVisible ? QStringLiteral("Hide the text note editor")
                                            : QStringLiteral("Show the text note editor");
        // The toggle shows what is on screen, however the pane was shut.
        verdict.state = s.textNoteVisible;
        return verdict;
    }

    Verdict printView(const State &s)
    {
        // Print view itself does not disable the item, so that the same button can leave it again.
        Verdict verdict = enabledWhen(!s.presentation && s.printLayoutInstalled);
        verdict.state = s.isPrintView();
        return verdict;
    }

    Verdict suggestions(const State &s)
    {
        // The picture follows the active flag even when the item is disabled.
        Verdict verdict = pictured(s.suggestionsFeature && editable(s),
            s.suggestionsActive ? "KPSuggestionsImage_On" : "KPSuggestionsImage");
        verdict.state = s.suggestionsActive;
        return verdict;
    }

    Verdict connection(const State &s)
    {
        Verdict verdict
            = enabledWhen(editable(s) && isMapOrFishbone(s) && s.connectionToolInstalled);
        verdict.state = s.connectionToolActive;
        return verdict;
    }

    // Print view and the other views have separate tests. In print view it takes legend items and
    // print layout type 0; elsewhere the layout type decides, and 1 and 2 have no legend.
    Verdict legend(const State &s)
    {
        if (!s.legendInstalled)
            return enabledWhen(false);
        if (s.isPrintView())
            return enabledWhen(s.hasLegendItems && s.printLayoutType == 0);
        return enabledWhen(s.layoutType() != 1 && s.layoutType() != 2);
    }

    Verdict outlineMove(const State &s, const QString &action)
    {
        // The callback is checked for being set before it is called, and the action's name goes
        // along so that it can answer for each direction. It is asked only in layout 100 or a
        // Gantt chart, outside print view.
        return enabledWhen(!s.isPrintView() && (s.layout == 100 || s.isGantt())
            && s.outlineRowAllows && s.outlineRowAllows(action));
    }

    // Built on first use and then shared. The entries are plain function pointers, so a rule
    // cannot capture anything and has to take what it needs from the state.
    const QHash<QString, Rule> &rules()
    {
        static const QHash<QString, Rule> table {
            { QStringLiteral("switchDocumentNumbering"),
                [](const State &s) { return enabledWhen(editable(s)); } },
            { QStringLiteral("performAISuggestion"),
                [](const State &s) {
                    // The same rule as the assistant's menu items.
                    return enabledWhen(KPWindowValidation::validate(
                        QStringLiteral("performAISuggestion"), 0, s).enabled);
                } },
            { QStringLiteral("fitToScreen"),
                [](const State &s) {
                    // The menu item's rule (a view with a scale, or the Gantt
                    // chart's time scale), but never in the print view.
                    return enabledWhen(!s.isPrintView()
                        && KPWindowValidation::validate(QStringLiteral("fitToScreen"), 0, s)
                               .enabled);
                } },
            { QStringLiteral("showCaptureTools"),
                [](const State &s) { return enabledWhen(editable(s)); } },
            { QStringLiteral("showAttachTools"),
                [](const State &s) { return enabledWhen(!s.isPrintView() && s.hasBranches); } },
            { QStringLiteral("fillBackgroundPattern"),
                [](const State &s) {
                    // The layout alone is tested besides the picker; neither print view nor
                    // presentation is asked about separately.
                    return enabledWhen(
                        s.backgroundPickerInstalled && !isOneOf(s.layout, { 1000, 100, 200 }));
                } },
            { QStringLiteral("showDocumentStyles"),
                [](const State &s) { return enabledWhen(editable(s) && s.galleriesInstalled); } },
            { QStringLiteral("showRootShape"), rootShape },
            { QStringLiteral("toggleOverview"),
                [](const State &s) {
                    // Needs layout type 0 as the compact map does, but is also off in print view.
                    return enabledWhen(!s.isPrintView() && s.layoutType() == 0);
                } },
            { QStringLiteral("toggleTextEditor"), textEditor },
            { QStringLiteral("changeLevel"),
                [](const State &s) { return enabledWhen(!s.isPrintView()); } },
            { QStringLiteral("toggleFilter"), topicFocus },
            { QStringLiteral("toggleCompactMap"),
                [](const State &s) {
                    // Here On and Off tell the present setting, the reverse of the topic focus
                    // pictures.
                    return pictured(s.layoutType() == 0,
                        s.compactLayout ? "KPCompactMapImage_On" : "KPCompactMapImage_Off");
                } },
            { QStringLiteral("toggleFocusMode"),
                [](const State &s) {
                    return pictured(!s.isPrintView() && !s.isGantt(),
                        s.focusMode ? "KPFocusModeImage_On" : "KPFocusModeImage_Off");
                } },
            { QStringLiteral("togglePrintView"), printView },
            { QStringLiteral("togglePresentationMode"),
                [](const State &s) {
                    // Layout 3 or 4, for example, leaves the item off. A running presentation is
                    // not a reason to disable it, because the same item ends it.
                    Verdict verdict = enabledWhen(isOneOf(s.layout, { 0, 1, 2, 5, 6 }));
                    verdict.state = s.presentation;
                    return verdict;
                } },
            { QStringLiteral("toggleSuggestions"), suggestions },
            { QStringLiteral("makeBranchConnection"), connection },
            // The popover comes from the media layer; without it, nothing to show.
            { QStringLiteral("showIcons"),
                [](const State &s) {
                    // The factory is looked up at each validation, so a picker installed later
                    // enables the item without rebuilding the table.
                    return enabledWhen(s.hasBranches && bool(KPWindowServices::current().makeIconsPicker));
                } },
            { QStringLiteral("showBranchShapes"), branchShape },
            { QStringLiteral("showColorStyles"),
                [](const State &s) {
                    // The same three layouts are shut out as for the background pattern, but no
                    // picker is required.
                    return enabledWhen(!isOneOf(s.layout, { 200, 100, 1000 }));
                } },
            { QStringLiteral("startSpeaking"),
                [](const State &s) { return enabledWhen(!s.isPrintView() && s.hasSpeechNodes); } },
            { QStringLiteral("toggleLegend"), legend },
            { QStringLiteral("addBranch"),
                [](const State &s) {
                    // The wording depends on the chart alone, so a disabled item still reads Task
                    // in a Gantt chart and Topic elsewhere.
                    return s.isGantt() ? titled(editable(s), "Task", "Add Task")
                                       : titled(editable(s), "Topic", "Add Topic");
                } },
            { QStringLiteral("addRootBranch"),
                [](const State &s) { return enabledWhen(editable(s)); } },
            { QStringLiteral("addPrebranch"),
                [](const State &s) {
                    return s.isGantt() ? titled(editable(s), "Summary-Task", "Add Summary-Task")
                                       : titled(editable(s), "Pre-Topic", "Add Pre-Topic");
                } },
            { QStringLiteral("addSubbranch"),
                [](const State &s) {
                    return s.isGantt() ? titled(editable(s), "Sub-Task", "Add Sub-Task")
                                       : titled(editable(s), "Sub-Topic", "Add Sub-Topic");
                } },
            { QStringLiteral("addPicture"),
                [](const State &s) {
                    return enabledWhen(editable(s) && isMapOrFishbone(s) && s.hasBranches);
                } },
            { QStringLiteral("showBibliography"),
                [](const State &s) {
                    // Also off while a sheet is the key window, even if the document could be
                    // edited.
                    return enabledWhen(s.bibliographyInstalled && editable(s) && !s.keyWindowIsSheet);
                } },
        };
        return table;
    }

} // namespace

// The order of the tests matters: the share identifier wins over the action, so an item with that
// identifier does not reach the table even when its action has a rule there.
Verdict validate(const QString &identifier, const QString &action, const State &state)
{
    // The share item goes by its identifier, whatever command its entries send.
    if (identifier == QLatin1String("KPShareDocument"))
        return enabledWhen(editable(state));
    // These four are handled ahead of the table because their rule needs the action's name, which
    // the Rule signature does not carry.
    if (action == QLatin1String("moveItemUp") || action == QLatin1String("moveItemDown")
        || action == QLatin1String("outdentItem") || action == QLatin1String("indentItem"))
        return outlineMove(state, action);
    // An action without an entry yields a null pointer and falls through to a Verdict with its
    // default values.
    if (const Rule rule = rules().value(action))
        return rule(state);
    return {};
}

} // namespace KPToolbarValidation
