/*
 * Decides how a command item looks in the window's present state: whether it is enabled and, where
 * it applies, its check mark, title, image and visibility. validate looks the item's action up in
 * a table built on first use, and the rule found there turns the Item and State into a Verdict; an
 * action without a rule gets the default answer, whether the state answers it. Rules tied to a
 * skill-level feature go through gated, which hides the item while the feature is off. The rules
 * change nothing in the state, so they can run as often as a menu asks.
 */
#include "window/KPWindowValidation.h"

#include "model/KPDocumentLayout.h"
#include "window/KPProjectSheetOpening.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace KPWindowValidation {

// Rules that treat a family of layouts alike compare this type, while rules meant for one layout
// compare the tag in `layout`. The two numberings are separate: `layout == 1` and `layoutType() ==
// 1` are different tests.
qint32 State::layoutType() const
{
    return KPDocumentLayoutTypeForTag(layout);
}

namespace {

    using Rule = Verdict (*)(const Item &item, const State &state);

    // Sets `enabled` alone; the check mark, visibility, title and image keep the defaults of
    // Verdict unless the rule fills them in afterwards.
    Verdict when(bool enabled)
    {
        Verdict verdict;
        verdict.enabled = enabled;
        return verdict;
    }

    // The mark is set whether or not the item is enabled, so a greyed item can still show that its
    // option is on.
    Verdict checkedWhen(bool enabled, bool on)
    {
        Verdict verdict = when(enabled);
        verdict.checked = on ? On : Off;
        return verdict;
    }

    Verdict titledWhen(bool enabled, const QString &title)
    {
        Verdict verdict = when(enabled);
        verdict.title = title;
        return verdict;
    }

    // The verb "&Undo" with the step "Typing" gives "&Undo Typing"; an empty step gives the bare
    // verb with no trailing space. The ampersand marks the menu mnemonic in Qt.
    QString stepTitle(const char *verb, const QString &step)
    {
        const QString title = QString::fromLatin1(verb);
        return step.isEmpty() ? title : title + QLatin1Char(' ') + step;
    }

    // The default answer, asked by the action's name. A rule that leaves it out decides on the
    // state alone, even when nothing answers the action.
    bool answers(const Item &item, const State &s)
    {
        return s.answers(item.action);
    }

    bool editable(const State &s)
    {
        return s.documentEditable();
    }

    // The map layouts, the ones a presentation is offered for.
    bool isPresentableMapLayout(qint32 layout)
    {
        // These are layout tags, not types, and tags 3 and 4 are missing from them, so the test
        // can't be shortened to a range.
        return layout == 0 || layout == 1 || layout == 2 || layout == 5 || layout == 6;
    }

    // The timeline, kanban, year-wheel and the outline and Gantt types.
    bool isListLikeType(const State &s)
    {
        // Type 0 falls outside the range, and so does anything above 5.
        const qint32 type = s.layoutType();
        return type >= 1 && type <= 5;
    }

    bool isOneOf(qint32 value, std::initializer_list<qint32> values)
    {
        return std::find(values.begin(), values.end(), value) != values.end();
    }

    // A skill-level feature: off hides the item and leaves the rest to the
    // default answer; on shows it and lets the rule decide.
    Verdict gated(const QString &feature, const Item &item, const State &s,
        Verdict (*rule)(const Item &, const State &))
    {
        // Hidden and enabled are separate here: with the feature off, the item is hidden yet stays
        // enabled when something answers its action. The enabled flag therefore doesn't tell
        // whether the feature is on.
        if (!s.feature(feature)) {
            Verdict verdict = when(answers(item, s));
            verdict.hidden = true;
            return verdict;
        }
        Verdict verdict = rule(item, s);
        verdict.hidden = false;
        return verdict;
    }

    // Editing ----------------------------------------------------------------------------

    Verdict copying(const Item &, const State &s)
    {
        // Cut, delete and both copy commands share this rule, so copying also waits for an
        // editable document. A selection that is the document itself counts as nothing to copy.
        return when(editable(s) && !s.selectionEmpty && !s.selectionIsDocument);
    }

    Verdict editing(const Item &, const State &s)
    {
        return when(editable(s));
    }

    Verdict addBranch(const Item &item, const State &s)
    {
        // The same command is named after the layout. An item with tag 1 reads "Root Summary Task"
        // on a Gantt chart and "New Mind Map" elsewhere; with tag 0 it reads "Task" or "Topic".
        if (s.isGantt())
            return titledWhen(editable(s),
                item.tag == 0 ? QStringLiteral("Task") : QStringLiteral("Root Summary Task"));
        return titledWhen(
            editable(s), item.tag == 0 ? QStringLiteral("Topic") : QStringLiteral("New Mind Map"));
    }

    Verdict addPrebranch(const Item &item, const State &s)
    {
        // The selected topic must have a parent, so a root topic gets no pre-topic, and the
        // focused topic is refused too. The title is set in either case, so the greyed item also
        // carries the right name.
        const bool enabled = answers(item, s) && editable(s) && s.hasSelectedBranch
            && s.branch.hasParentBranch && !s.branch.isFocused;
        return titledWhen(
            enabled, s.isGantt() ? QStringLiteral("Summary-Task") : QStringLiteral("Pre-Topic"));
    }

    Verdict addSubbranch(const Item &, const State &s)
    {
        return titledWhen(
            editable(s), s.isGantt() ? QStringLiteral("Sub-Task") : QStringLiteral("Sub-Topic"));
    }

    Verdict removeIcon(const Item &item, const State &s)
    {
        const QStringList &icons = s.branch.icons;
        Verdict verdict
            = when(answers(item, s) && !s.isPrintView() && s.hasSelectedBranch && !icons.isEmpty());
        // The tag is an index into the topic's icons. With two icons, tag 1 gets the image "icon:"
        // plus the second name, while tag 2 gets no image but stays enabled, since enabling looks
        // just at whether the topic has icons.
        if (item.tag >= 0 && item.tag < icons.size())
            verdict.image = QStringLiteral("icon:") + icons.at(item.tag);
        return verdict;
    }

    Verdict addPicture(const Item &item, const State &s)
    {
        if (!editable(s))
            return when(false);
        // Tag 0 works without a selected topic but not in layout types 1 to 5. Tag 1 needs a
        // selected topic and leaves type 4 out of its exclusions, so in type 4 tag 0 is off while
        // tag 1 can be on. Other tags go by the default answer.
        switch (item.tag) {
        case 0:
            return when(!isListLikeType(s) && answers(item, s));
        case 1:
            return when(s.hasSelectedBranch && !isOneOf(s.layoutType(), { 1, 2, 3, 5 })
                && answers(item, s));
        default:
            return when(answers(item, s));
        }
    }

    Verdict paste(const Item &item, const State &s)
    {
        if (!editable(s))
            return when(false);
        // Tag 1 asks about the reference on the local pasteboard and takes no account of the
        // target.
        if (item.tag == 1)
            return when(s.pasteboardHasSelection && s.localPasteboardHasReference);
        // A plain paste needs a single target that is the document or a topic: with a nodeCount of
        // 2 it is off, however full the pasteboard is.
        return when(s.pasteboardHasContent && s.nodeCount == 1
            && (s.selectionIsDocument || s.hasSelectedBranch));
    }

    // Views and panes --------------------------------------------------------------------

    Verdict changeLevel(const Item &item, const State &s)
    {
        Verdict verdict = when(editable(s) && s.hasLayoutContext);
        if (item.tag == -1 && item.firstInMenu)
            verdict.hidden = true;
        return verdict;
    }

    Verdict toggleFocusMode(const Item &item, const State &s)
    {
        Verdict verdict = when(!s.isPrintView() && s.layout != 4 && s.hasLayoutContext);
        if (item.tag == -1 && item.firstInMenu)
            verdict.hidden = true;
        // A negative tag stands for focus mode being off and is checked then. With the mode on at
        // scale 2, the item with tag 2 is checked, and those with tags 1 and -1 are not.
        const bool on = item.tag < 0 ? !s.focusMode : s.focusMode && s.focusModeScale == item.tag;
        verdict.checked = on ? On : Off;
        return verdict;
    }

    Verdict switchToView(const Item &item, const State &s)
    {
        // Tag -1 names no layout, so the item takes the default answer before its tag is looked up
        // as one.
        if (item.tag == -1)
            return when(answers(item, s));
        // An unset layoutShowable lets the layout through, unlike validInspector, findPanelAllows
        // and outlineRowAllows, which turn their items off when unset.
        Verdict verdict = when(
            editable(s) && s.hasDocument && (!s.layoutShowable || s.layoutShowable(item.tag)));
        verdict.hidden = !s.offersLayout(item.tag);
        // An item with a submenu stands for a family of layouts: it is checked when its tag has
        // the same type as the shown layout, even if the tags differ. An item without one needs
        // the very same tag.
        const bool on = s.layout == item.tag
            || (item.hasSubmenu && KPDocumentLayoutTypeForTag(item.tag) == s.layoutType());
        verdict.checked = on ? On : Off;
        return verdict;
    }

    Verdict textEditor(const Item &, const State &s)
    {
        return checkedWhen(
            s.hasDocument && !s.isPrintView() && s.textNoteEditorInstalled, s.textNoteVisible);
    }

    Verdict toggleOverview(const Item &item, const State &s)
    {
        // Outside layout type 0, and in the print view, the mark is cleared together with the
        // item, even if overviewVisible still holds true.
        if (s.layoutType() == 0 && !s.isPrintView())
            return checkedWhen(answers(item, s), s.overviewVisible);
        return checkedWhen(false, false);
    }

    Verdict toggleLegend(const Item &item, const State &s)
    {
        const qint32 type = s.layoutType();
        if (!s.legendInstalled)
            return checkedWhen(false, false);
        // Covers the types other than 0 outside the print view. Types 1 and 2 disable the item but
        // keep its mark; the others go by the default answer, without asking legendPaneApplicable.
        if (type != 0 && !s.isPrintView())
            return checkedWhen(type != 1 && type != 2 && answers(item, s), s.legendShown);
        // Reached for type 0 and for the print view of any type. The print view needs legend items
        // as well as an applicable pane; a type 0 layout outside it needs just the pane, so its
        // legend can be switched on while still empty.
        if ((!s.isPrintView() || s.hasLegendItems) && s.legendPaneApplicable)
            return checkedWhen(answers(item, s), s.legendShown);
        return checkedWhen(false, false);
    }

    Verdict toggleInspector(const Item &item, const State &s)
    {
        // The View menu's item stands for the sidebar: on while any pane shows.
        if (item.tag == -1 && !item.hasSubmenu) {
            Verdict verdict = checkedWhen(s.hasDocument, s.activeInspectorType != -1);
            verdict.hidden = false;
            return verdict;
        }
        // Captures nothing, so it converts to the plain function pointer that gated takes, and the
        // gated and ungated panes share one decision. Without a validInspector callback the pane
        // items are disabled.
        const auto decide = [](const Item &item, const State &s) {
            return checkedWhen(s.hasDocument && s.validInspector && s.validInspector(item.tag),
                s.activeInspectorType == item.tag);
        };
        // Tags 4 and 5 depend on a feature and vanish with it; the other panes stay visible
        // whatever the features are.
        if (item.tag == 4)
            return gated(QStringLiteral("Research"), item, s, decide);
        if (item.tag == 5)
            return gated(QStringLiteral("Filter"), item, s, decide);
        Verdict verdict = decide(item, s);
        verdict.hidden = false;
        return verdict;
    }

    Verdict performAISuggestion(const Item &, const State &s)
    {
        // The selection is judged by ruling kinds out: nothing, the document, pictures, a comment
        // or a connection each turn the item off. A kind of selection without such a flag would be
        // let through.
        return when(editable(s) && s.aiEnabled && !s.selectionEmpty && !s.selectionIsDocument
            && !s.selectionIsPictures && !s.selectionIsComment && !s.selectionIsConnection);
    }

    Verdict bibliography(const Item &item, const State &s)
    {
        return when(s.bibliographyInstalled && answers(item, s) && editable(s) && !s.keyWindowIsSheet);
    }

    // Filters ----------------------------------------------------------------------------

    Verdict toggleFilter(const Item &, const State &s)
    {
        // A focused topic is enough without a selected one, so the item stays enabled and checked
        // after the selection has gone.
        return checkedWhen(
            editable(s) && s.hasLayoutContext && (s.hasFocusedBranch || s.hasSelectedBranch),
            s.hasFocusedBranch);
    }

    Verdict togglePowerFilter(const Item &item, const State &s)
    {
        Verdict verdict = when(editable(s));
        // The menu's own item returns before the filter comparison, so its check mark keeps the
        // default of Verdict.
        if (item.tag == filtersMenuTag)
            return verdict;
        // The test for an empty activeFilter is needed because an item without a represented value
        // yields an empty string, which would otherwise match "no filter" and be checked.
        const bool on = !item.hasSubmenu && !s.activeFilter.isEmpty()
            && item.represented.toString() == s.activeFilter;
        verdict.checked = on ? On : Off;
        return verdict;
    }

    Verdict toggleLegendFilter(const Item &item, const State &s)
    {
        // Guards against two empty strings matching, as togglePowerFilter does. The item depends
        // on the legend having items and not on the document being editable.
        return checkedWhen(s.hasLegendItems,
            !s.legendFilter.isEmpty() && item.represented.toString() == s.legendFilter);
    }

    // Tasks ------------------------------------------------------------------------------

    Verdict changeDocumentMode(const Item &item, const State &s)
    {
        // The item's tag is the mode it sets, so the item of the present timeScaleType carries the
        // mark. Mode 6 goes with layout 200 and is hidden in a window that doesn't offer that
        // layout.
        Verdict verdict = checkedWhen(editable(s), s.timeScaleType == item.tag);
        if (item.tag == 6)
            verdict.hidden = !s.offersLayout(200);
        return verdict;
    }

    Verdict updateOnlineTasks(const Item &item, const State &s)
    {
        // Tags 1, 2 and 3 go by taskSyncEnabled alone. Other tags need the task system instead and
        // are off in mode 3.
        if (isOneOf(item.tag, { 1, 2, 3 }))
            return when(s.taskSyncEnabled);
        return when(s.timeScaleType != 3 && s.taskSystemEnabled);
    }

    Verdict toggleOnlineTasks(const Item &item, const State &s)
    {
        bool enabled = answers(item, s);
        // Modes 5 and 6 replace the default answer instead of adding to it. Mode 5 is content with
        // any topic in the document, while mode 6 needs a selected topic and refuses when the
        // topmost task is a summary.
        if (s.timeScaleType == 5)
            enabled = s.taskSystemEnabled && s.hasBranches;
        else if (s.timeScaleType == 6)
            enabled = s.taskSystemEnabled && s.hasSelectedBranch && !s.topmostTaskIsSummary;
        Verdict verdict = when(enabled);
        // The mark is written just for an enabled item in mode 5 or 6; in other cases it keeps the
        // default, so topmostTaskIsOnline has no effect there.
        if (enabled && isOneOf(s.timeScaleType, { 5, 6 }))
            verdict.checked = s.topmostTaskIsOnline ? On : Off;
        return verdict;
    }

    Verdict projectSettings(const Item &, const State &s)
    {
        // Enabled and hidden answer different questions: a document in another mode than 6 greys
        // the item, and a window that doesn't offer layout 200 hides it.
        Verdict verdict = when(KPProjectSheetOpening::isInstalled() && s.timeScaleType == 6);
        verdict.hidden = !s.offersLayout(200);
        return verdict;
    }


    Verdict outlineMove(const Item &item, const State &s)
    {
        // The row is asked about the particular action, so for one row moving up can be refused
        // while moving down is allowed. Without the callback the moves are off.
        return when(editable(s) && isOneOf(s.layout, { 4, 100, 200 }) && s.outlineRowAllows
            && s.outlineRowAllows(item.action));
    }

    // Document ---------------------------------------------------------------------------

    Verdict switchRootShape(const Item &item, const State &s)
    {
        Verdict verdict = when(editable(s));
        // An item that brings its own image keeps it. For a tag without a picture the verdict's
        // image also stays unset.
        if (!item.hasImage) {
            const QString image = rootShapeImageForTag(item.tag);
            if (!image.isEmpty())
                verdict.image = image;
        }
        return verdict;
    }

    Verdict toggleBranchDataProperty(const Item &item, const State &s)
    {
        const QString property = item.represented.toString();
        // The selected topic's own set, when it has one, replaces the document's set and isn't
        // merged with it. If the document shows a property that the topic's set lacks, the item is
        // unchecked for that topic.
        const QSet<QString> &shown
            = s.hasSelectedBranch && s.branch.infoShown ? *s.branch.infoShown : s.documentInfoShown;
        return checkedWhen(!s.isPrintView(), shown.contains(property));
    }

    Verdict notInPrintView(const Item &item, const State &s)
    {
        return when(answers(item, s) && !s.isPrintView());
    }

    // The table is built on the first call and kept for the life of the process. Its values are
    // plain function pointers, so a lambda added here must capture nothing and get what it needs
    // from the Item and State passed to it.
    const QHash<QString, Rule> &rules()
    {
        static const QHash<QString, Rule> table = [] {
            QHash<QString, Rule> t;
            // Enters one rule under several action names. QHash::insert overwrites, so naming an
            // action a second time further down would silently replace its first rule.
            const auto add = [&t](std::initializer_list<const char *> actions, Rule rule) {
                for (const char *action : actions)
                    t.insert(QString::fromLatin1(action), rule);
            };
            // Editing and clipboard.
            add({ "copy", "copyStyles", "cut", "deleteSelection" }, copying);
            add({ "clearAllStyles", "loadCustomStyle", "saveAsTemplate", "addRootBranch" }, editing);
            add({ "addSoundNote" }, [](const Item &item, const State &s) {
                return s.soundNoteRecorder ? editing(item, s) : when(false);
            });
            // Attaching needs a topic somewhere in the document, not a selected one.
            add({ "attachFile", "attachHyperlink", "attachTextFile", "attachPictureFile",
                    "attachSoundFile", "attachVideoFile", "attachFlashFile", "showAttachTools" },
                [](const Item &, const State &s) { return when(editable(s) && s.hasBranches); });
            add({ "makeBranchConnection" }, [](const Item &item, const State &s) {
                return when(answers(item, s) && editable(s) && !isListLikeType(s)
                    && s.connectionToolInstalled);
            });
            add({ "addBranch" }, addBranch);
            add({ "addPrebranch" }, addPrebranch);
            add({ "addSubbranch" }, addSubbranch);
            add({ "pictureRotateRight", "pictureRotateLeft", "pictureFlip" },
                [](const Item &item, const State &s) {
                    return when(answers(item, s) && editable(s) && s.hasPictures);
                });
            add({ "removePicture", "detachPicture" }, [](const Item &item, const State &s) {
                return when(answers(item, s) && !s.isPrintView() && s.hasSelectedBranch
                    && s.branch.hasPicture);
            });
            // The topic needs a parent above it and sub-topics below it, so neither a root topic
            // nor a leaf qualifies.
            add({ "removeBranchSection" }, [](const Item &item, const State &s) {
                return when(answers(item, s) && !s.isPrintView() && s.hasSelectedBranch
                    && s.branch.hasSubbranches && s.branch.hasParentBranch);
            });
            add({ "removeIcon" }, removeIcon);
            add({ "removeComment" }, [](const Item &item, const State &s) {
                return when(
                    answers(item, s) && editable(s) && s.hasSelectedBranch && s.branch.hasComment);
            });
            add({ "detachBranch" }, [](const Item &item, const State &s) {
                return when(answers(item, s) && editable(s) && s.hasSelectedBranch
                    && s.branch.hasParentBranch);
            });
            add({ "detachFloatingNode" }, [](const Item &, const State &s) {
                return when(editable(s) && s.floatingHasTarget);
            });
            add({ "removeFloating" }, [](const Item &, const State &s) {
                return when(editable(s) && s.hasFloatingObjects);
            });
            add({ "toggleCollapser" }, [](const Item &item, const State &s) {
                // These tests come before the tag is read, so an unsuitable topic or an open title
                // editor turns off both collapsing and expanding. Past them the tag decides: for a
                // collapsed topic tag 2 is off and the other tags are on.
                if (s.isPrintView() || !s.hasSelectedBranch || s.branch.level < 1
                    || !s.branch.hasSubbranches || s.titleEditing)
                    return when(false);
                // Tag 2 collapses an expanded topic, any other tag expands.
                return when(item.tag == 2 ? !s.branch.collapsed : s.branch.collapsed);
            });
            // The editor comes with the inspectors; without it there is
            // nothing to edit the note in.
            add({ "editTextNote" }, [](const Item &item, const State &s) {
                // Tag 1 works on a topic that has no note yet; any other tag needs an existing
                // one.
                return when(s.hasSelectedBranch && s.textNoteEditorInstalled && answers(item, s)
                    && (item.tag == 1 || s.branch.hasTextNotes));
            });
            add({ "showCitationsTextNote" }, [](const Item &item, const State &s) {
                return when(s.textNoteVisible && s.hasBibliographySources && s.hasSelectedBranch
                    && answers(item, s) && (item.tag == 1 || s.branch.hasTextNotes));
            });
            add({ "addPicture" }, addPicture);
            // A comment is typed in place by the comment tool, on the topic
            // clicked last.
            add({ "addComment" }, [](const Item &, const State &s) {
                return when(editable(s) && s.hasSelectedBranch && !isListLikeType(s)
                    && s.lastNodeIsBranch && s.commentToolInstalled);
            });
            add({ "addFloatingComment" }, [](const Item &, const State &s) {
                return when(editable(s) && !isListLikeType(s) && s.hasLayoutContext);
            });
            add({ "showDocumentStyles", "showRootShape" }, [](const Item &, const State &s) {
                return when(!s.isPrintView() && s.galleriesInstalled);
            });
            add({ "showBranchShapes" }, [](const Item &, const State &s) {
                return when(!s.isPrintView() && s.galleriesInstalled && s.hasBranches);
            });
            add({ "showColorStyles" }, [](const Item &, const State &s) {
                return when(!isOneOf(s.layout, { 1000, 100, 200 }));
            });
            add({ "pasteStyles" }, [](const Item &, const State &s) {
                return when(editable(s) && s.pasteboardHasStyles && !s.selectionEmpty);
            });
            add({ "paste", "pasteWithoutStyles" }, paste);
            add({ "detachBranchAsDocument" }, [](const Item &item, const State &s) {
                return when(
                    answers(item, s) && editable(s) && s.hasBranches && s.rootBranchesDetachable);
            });
            add({ "clearStyles" }, [](const Item &item, const State &s) {
                return when(
                    editable(s) && !s.selectionEmpty && !s.selectionIsDocument && answers(item, s));
            });
            // A hosted page draws its own titles: there is no title to
            // edit in place.
            add({ "editTitle" }, [](const Item &, const State &s) {
                // Hosted layouts run from the timeline's tag up to, but not including, 1000, the
                // print layout's tag. A hosted layout given a tag outside this range would be
                // offered title editing.
                const bool hostedPage = s.layout >= KPDocumentLayoutTimelineWeb && s.layout < 1000;
                return when(editable(s) && s.hasSelectedBranch && !hostedPage);
            });
            add({ "removeSelectedNodes" }, [](const Item &item, const State &s) {
                return when(answers(item, s) && editable(s));
            });
            add({ "switchBranchShape" },
                [](const Item &, const State &s) { return when(editable(s) && s.hasBranches); });
            add({ "switchConnectionStyle" },
                [](const Item &, const State &s) { return when(editable(s) && s.hasConnections); });

            // Views and panes.
            // Outlines and kanban boards have no scale to fit.
            // The Gantt chart zooms and fits its time scale.
            add({ "fitToScreen" }, [](const Item &, const State &s) {
                // There are two separate ways to be enabled. The first takes a scalable view and
                // refuses layout 100 and types 1 and 4; the second lets a Gantt chart through when
                // its commands are there, whatever `scalable` says.
                return when((s.layout != 100 && s.scalable && !isOneOf(s.layoutType(), { 1, 4 }))
                    || (s.isGantt() && s.ganttCommands));
            });
            add({ "zoomIn", "zoomOut" }, [](const Item &, const State &s) {
                // Unlike fitToScreen this refuses the print layout, tag 1000, but not types 1 and
                // 4: a scalable view of type 4 can be zoomed though not fitted.
                return when((!isOneOf(s.layout, { 100, 1000 }) && s.scalable)
                    || (s.isGantt() && s.ganttCommands));
            });
            add({ "actualSize" }, [](const Item &, const State &s) {
                // Layout 200 is left out, and no Gantt alternative follows as it does for zooming
                // and fitting.
                return when(!isOneOf(s.layout, { 100, 200 }) && s.scalable);
            });
            add({ "centerDocument" },
                [](const Item &, const State &s) { return when(s.scalable); });
            add({ "changeLevel" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("DetailLevel"), item, s, changeLevel);
            });
            add({ "toggleBrainStorm" }, [](const Item &, const State &s) {
                return checkedWhen(editable(s) && s.hasDocument, s.brainStorm);
            });
            // A timeline always places its topics itself.
            add({ "autolayoutBranches" }, [](const Item &, const State &s) {
                // A timeline's item is disabled yet checked, because the mark is forced on for it.
                // Elsewhere the mark follows layoutCustom: a customised layout clears it.
                const bool timeline = s.layoutType() == KPDocumentLayoutTypeTimeline;
                return checkedWhen(!s.presentation && s.hasLayoutContext && !timeline
                        && s.layoutType() == KPDocumentLayoutTypeMap,
                    timeline || !s.layoutCustom);
            });
            add({ "toggleCompactMap" }, [](const Item &, const State &s) {
                return checkedWhen(!s.presentation && s.hasLayoutContext
                        && !isOneOf(s.layout, { 4, 100, 200, 1000 }),
                    s.compactLayout);
            });
            add({ "toggleFocusMode" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("FocusMode"), item, s, toggleFocusMode);
            });
            add({ "togglePrintView" }, [](const Item &, const State &s) {
                // The title names what the command will do next, so it reads "Hide" while the
                // print view is shown.
                return titledWhen(!s.presentation && s.printLayoutInstalled,
                    s.isPrintView() ? QStringLiteral("Hide Print View")
                                    : QStringLiteral("Show Print View"));
            });
            add({ "switchToView" }, switchToView);
            add({ "toggleTextEditor", "switchTextEditor" }, textEditor);
            add({ "toggleOverview" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("Overview"), item, s, toggleOverview);
            });
            add({ "saveAsCustomStyle" }, [](const Item &item, const State &s) {
                return when(s.hasDocument && s.styleTemplate && answers(item, s));
            });
            add({ "toggleFooter" }, [](const Item &, const State &s) {
                return checkedWhen(s.hasDocument && !s.isPrintView(), s.footerVisible);
            });
            add({ "showStatistic" }, [](const Item &item, const State &s) {
                return when(s.hasDocument && answers(item, s));
            });
            add({ "performFindPanelAction" }, [](const Item &item, const State &s) {
                // The callback judges each find command by its tag; without the callback they are
                // all off.
                return when(s.hasDocument && s.findPanelAllows && s.findPanelAllows(item.tag));
            });
            add({ "toggleLegend" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("Legend"), item, s, toggleLegend);
            });
            add({ "toggleInspectorPanels", "toggleInspector" }, toggleInspector);
            add({ "resetInspectors" }, [](const Item &, const State &) { return when(false); });
            add({ "manageResearch" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("Research"), item, s,
                    [](const Item &, const State &s) { return when(s.researchEnabled); });
            });
            add({ "performAISuggestion" }, performAISuggestion);
            // Starting and stopping exclude each other through `speaking`. Stopping doesn't look
            // at the print view, so speech begun earlier can be ended there.
            add({ "startSpeaking" }, [](const Item &, const State &s) {
                return when(!s.isPrintView() && s.hasSpeechNodes && !s.speaking);
            });
            add({ "stopSpeaking" }, [](const Item &, const State &s) { return when(s.speaking); });
            add({ "toggleContinuousSpellChecking" }, [](const Item &item, const State &s) {
                return checkedWhen(answers(item, s), s.continuousSpellChecking);
            });
            add({ "checkSpelling", "nextCheckSpelling", "showGuessPanel", "changeSpelling",
                    "ignoreSpelling", "changeLanguage" },
                [](const Item &item, const State &s) {
                    return when(s.hasDocument && answers(item, s));
                });
            add({ "showCitations" }, [](const Item &, const State &s) {
                return when(s.bibliographyInstalled && editable(s) && !s.keyWindowIsSheet
                    && s.hasBibliographySources);
            });
            add({ "showBibliographyManager", "showBibliography" }, bibliography);
            add({ "toggleFullScreenMode" }, [](const Item &, const State &s) {
                // The item carries both a mark and a title that changes with the state, so the
                // title is added to the checked verdict by hand.
                Verdict verdict = checkedWhen(s.hasDocument, s.fullScreen);
                verdict.title = s.fullScreen ? QStringLiteral("Exit Full Screen")
                                             : QStringLiteral("Enter Full Screen");
                return verdict;
            });
            // The document's history waits while a presentation holds the map.
            // Each names the step it plays back ("Undo Typing").
            add({ "undo" }, [](const Item &, const State &s) {
                return titledWhen(s.canUndo && !s.presentation, stepTitle("&Undo", s.undoName));
            });
            add({ "redo" }, [](const Item &, const State &s) {
                return titledWhen(s.canRedo && !s.presentation, stepTitle("&Redo", s.redoName));
            });
            add({ "togglePresentationMode" }, [](const Item &item, const State &s) {
                return gated(
                    QStringLiteral("PresentationMode"), item, s, [](const Item &, const State &s) {
                        // Enabling depends on the layout alone, not on whether a presentation
                        // runs, so the same item can stop one on a map layout.
                        return titledWhen(isPresentableMapLayout(s.layout),
                            s.presentation ? QStringLiteral("Stop Presentation")
                                           : QStringLiteral("Start Presentation"));
                    });
            });
            add({ "presentationGoPrev", "presentationGoNext" },
                [](const Item &, const State &s) { return when(s.presentation); });

            // Filters.
            add({ "toggleFilter" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("Filter"), item, s, toggleFilter);
            });
            // Settings need an editable document and no sheet in front; the warnings below need
            // just a document, so they stay reachable when it can't be edited.
            add({ "showDocummentSettings" }, [](const Item &, const State &s) {
                return when(s.documentSheetsInstalled && editable(s) && !s.keyWindowIsSheet);
            });
            add({ "showDocumentWarningsPanel" }, [](const Item &, const State &s) {
                return when(s.documentSheetsInstalled && s.hasDocument);
            });
            add({ "managePowerFilters" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("Filter"), item, s,
                    [](const Item &, const State &s) { return when(s.filterPaneInstalled); });
            });
            add({ "togglePowerFilter" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("Filter"), item, s, togglePowerFilter);
            });
            add({ "toggleLegendFilter" }, toggleLegendFilter);
            add({ "toggleIconsFilter" },
                [](const Item &, const State &s) { return when(s.hasIcons); });

            // Tasks, Gantt and project.
            add({ "changeDocumentMode" }, changeDocumentMode);
            add({ "updateOnlineTasks" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("TaskSync"), item, s, updateOnlineTasks);
            });
            add({ "toggleOnlineTasks" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("TaskSync"), item, s, toggleOnlineTasks);
            });
            add({ "showOnlineTasks" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("TaskSync"), item, s,
                    [](const Item &, const State &s) { return when(s.taskSystemEnabled); });
            });
            add({ "showProjectCalendars", "showProjectSettings" }, projectSettings);
            add({ "showProjectResources" }, [](const Item &item, const State &s) {
                // Resources are offered in modes 5 and 6, while the calendars and settings above
                // take mode 6 alone. The item is hidden by its feature and not by the lack of
                // layout 200.
                return gated(
                    QStringLiteral("TaskPanel"), item, s, [](const Item &, const State &s) {
                        return when(KPProjectSheetOpening::isInstalled()
                            && isOneOf(s.timeScaleType, { 5, 6 }));
                    });
            });
            add({ "moveItemUp", "moveItemDown", "outdentItem", "indentItem" }, outlineMove);

            add({ "toggleTextNoteInOutline" }, [](const Item &, const State &s) {
                return checkedWhen(s.layout == 100, s.outlineTextNotesShown);
            });
            // Document, styles and export.
            add({ "togglePack" }, [](const Item &, const State &s) {
                return titledWhen(editable(s),
                    s.packed ? QStringLiteral("Unpack...") : QStringLiteral("Pack..."));
            });
            add({ "switchDocumentNumbering" }, [](const Item &item, const State &s) {
                // The tag is the numbering the item sets, so within the menu the mark sits on the
                // item whose tag equals the document's present numbering.
                return checkedWhen(answers(item, s) && s.hasDocument, s.numbering == item.tag);
            });
            add({ "switchRootShape" }, switchRootShape);
            add({ "toggleBranchDataProperty" }, [](const Item &item, const State &s) {
                return gated(QStringLiteral("BranchData"), item, s, toggleBranchDataProperty);
            });
            add({ "createCustomStyle", "showAdditionalFoldersPanel", "toggleSuggestions" },
                notInPrintView);
            return t;
        }();
        return table;
    }

} // namespace

// Tag 3 gives "toolbar_shape_round". Tags 0 and 15, negative tags and those from 17 up give a null
// string, which switchRootShape takes as no image.
QString rootShapeImageForTag(qint32 tag)
{
    // The position in the array is the shape's tag, so entries can't be removed or reordered; the
    // null entries at 0 and 15 keep the later names in their places.
    static const std::array<const char *, 17> names { nullptr, "square", "ellipse", "round",
        "standard", "bubble", "squarecut", "notebook_h", "notebook_v", "clipboard", "handdrawn",
        "folder", "cloud", "extraround", "cover", nullptr, "extracut" };
    // The range is tested before the entry is read: a negative tag cast to size_t would become a
    // huge index.
    if (tag < 0 || tag >= qint32(names.size()) || !names[size_t(tag)])
        return {};
    return QStringLiteral("toolbar_shape_") + QString::fromLatin1(names[size_t(tag)]);
}

// The entry point for an item. The share tag wins over the table, so a rule registered for the
// command that item sends isn't consulted.
Verdict validate(const Item &item, const State &state)
{
    // The share item goes by its tag, whatever command it sends.
    if (item.tag == shareItemTag)
        return when(!state.isPrintView() && answers(item, state));
    // For an unknown action QHash::value returns a null pointer, which fails the test and leads to
    // the default answer below, so an action needs a rule just when that answer isn't enough.
    if (const Rule rule = rules().value(item.action))
        return rule(item, state);
    return when(answers(item, state));
}

} // namespace KPWindowValidation
