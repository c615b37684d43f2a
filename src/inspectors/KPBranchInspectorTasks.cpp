// The task fields of the topic format pane: priority, completion, duration,
// task flags, the online switch, task bar style and resources.
#include "inspectors/KPBranchInspector.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"
#include "scheduling/KPOnlineAccount.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/formatters/KPTypedTaskValues.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "styles/PMTaskStyle.h"
#include "window/KPWindowContext.h"

#include <array>

#include <cmath>

namespace branchtasksdetail {

constexpr qint32 taskManagement = 5;
constexpr qint32 projectManagement = 6;

// Null when there is no document or its project is not a KPProjectNode. Callers hand the result
// straight to KPTimeSpanFormatter, null included.
KPProjectNode *projectOf(KPDocumentNode *node)
{
    return node ? qobject_cast<KPProjectNode *>(node->project()) : nullptr;
}

QString resourceName(KPNode *resource)
{
    // Any node that is not a task resource yields an empty name.
    auto *named = qobject_cast<KPTaskResourceNode *>(resource);
    return named ? named->name() : QString();
}

} // namespace branchtasksdetail

Mixed<qint64> KPBranchInspector::priority() const
{
    return mixedPriority(_branches);
}

void KPBranchInspector::setPriority(qint64 priority)
{
    setAttribute(_branches, &KPBranchNode::setPriority, priority);
}

Mixed<qint64> KPBranchInspector::completion() const
{
    // Outside time scale 5 the exact percentages are compared across the selection. In scale 5
    // only the last branch is read, so the answer is one rounded value and never "multiple".
    // nearbyint() follows the current rounding mode, and its default, ties to even, is what gives
    // the results below.
    if (timeScale() != branchtasksdetail::taskManagement)
        return mixedAttribute<qint64>(_branches, &KPBranchNode::complete);
    if (_branches.isEmpty())
        return Mixed<qint64>::notApplicable();
    // Tens, halves to the even ten: 5 is 0, 15 and 25 are 20.
    return qint64(std::nearbyint(double(_branches.last()->complete()) * 0.1)) * 10;
}

void KPBranchInspector::setCompletion(qint64 percent)
{
    setAttribute(_branches, &KPBranchNode::setComplete, percent);
}

void KPBranchInspector::setCompletionText(const QString &text)
{
    QString error;
    // Three outcomes: a parsed percentage is written, an error is refused with its message, and
    // neither leaves everything as it was.
    if (const std::optional<qint64> percent = KPTypedTaskValues::completion(text, &error))
        setCompletion(*percent);
    else if (!error.isEmpty())
        refuseEntry(error);
}

Mixed<QString> KPBranchInspector::duration() const
{
    // An empty selection is a real value here, the empty string, not a mixed or missing state.
    if (_branches.isEmpty())
        return QString();
    KPBranchNode *first = _branches.first();
    const qint32 format = first->durationFormat();
    for (KPBranchNode *branch : std::as_const(_branches)) {
        // Both the stored length and its format must match the first branch, so equal lengths
        // shown in different units count as multiple.
        if (branch->duration() != first->duration() || branch->durationFormat() != format)
            return Mixed<QString>::multiple();
    }
    const double value = KPTimeSpanFormatter::valueForDuration(
        first->duration(), format, branchtasksdetail::projectOf(documentNode()));
    return KPTimeSpanFormatter::stringForDuration(value, format);
}

void KPBranchInspector::setDuration(const QString &text)
{
    // While _loading is set an entry is ignored, as it is without a selection; first() below needs
    // at least one branch.
    if (_branches.isEmpty() || _loading)
        return;
    const qint32 current = _branches.first()->durationFormat();
    QString error;
    const auto typed = KPTaskNode::typedDurationForBranches(text, _branches, &error);
    // An emptied field is no duration: said, and the duration shown again.
    // Where several durations showed as none, leaving it empty changes nothing.
    if (!typed && error.isEmpty() && duration().isValue())
        error = platform::Bundle::main().localizedString(
            QStringLiteral("A duration is a number with its unit, such as \"3 days\"."));
    // Nothing has been written yet at this point, so a refused or ignored entry leaves every
    // branch's duration and format untouched.
    if (!typed) {
        if (!error.isEmpty())
            refuseEntry(error);
        return;
    }
    // The format is passed on only when it differs from the first branch's. Otherwise each branch
    // keeps its own: if the first shows days and the entry is in days, a selected branch shown in
    // weeks gets the new length but still shows weeks.
    setDurations(typed->seconds,
        typed->format != current ? std::optional<qint32>(typed->format) : std::nullopt);
}

void KPBranchInspector::setDurations(double seconds, std::optional<qint32> format)
{
    // A task given a new duration forgets its format, so each format is
    // written after the duration: the new one, or the topic's own.
    QList<qint32> formats;
    // Collected before the write below, since reading durationFormat() afterwards would return the
    // forgotten format.
    for (KPBranchNode *branch : std::as_const(_branches))
        formats << (format ? *format : branch->durationFormat());
    setAttribute(_branches, &KPBranchNode::setDuration, seconds);
    // Formats are matched to branches by index, which relies on _branches keeping its order and
    // size across the write above.
    for (qsizetype i = 0; i < _branches.size(); ++i) {
        if (_branches.at(i)->durationFormat() != formats.at(i))
            _branches.at(i)->setDurationFormat(formats.at(i));
    }
}

qint64 KPBranchInspector::durationFormat() const
{
    if (_branches.isEmpty())
        return KPTimeSpanFormatter::Days;
    // Reduces the full format to its unit scale, the same kind of number that setDurationFormat()
    // takes and turns back with formatForScale().
    return KPTimeSpanFormatter::scaleForFormat(_branches.first()->durationFormat());
}

// Changes the stored length, not just its display: 3 in days becomes 3 in weeks. The number comes
// from the first branch, and setDurations() gives the resulting length and format to every branch
// in _branches.
void KPBranchInspector::setDurationFormat(qint64 unit)
{
    if (_branches.isEmpty() || _loading)
        return;
    KPBranchNode *first = _branches.first();
    const qint32 current = first->durationFormat();
    const qint32 format = KPTimeSpanFormatter::formatForScale(int(unit), false, false);
    if (format == current)
        return;
    KPProjectNode *project = branchtasksdetail::projectOf(documentNode());
    // The number stays; its unit changes.
    const double value = KPTimeSpanFormatter::valueForDuration(first->duration(), current, project);
    setDurations(KPTimeSpanFormatter::durationForValue(value, format, project), format);
}

bool KPBranchInspector::canChangeDuration() const
{
    // Only time scale 6 can lock the duration, and there the last branch decides for the
    // selection. In other scales the answer is true even with nothing selected.
    if (timeScale() != branchtasksdetail::projectManagement)
        return true;
    return !_branches.isEmpty() && _branches.last()->canChangeDuration();
}

Mixed<bool> KPBranchInspector::isActiveTask() const
{
    if (!_hasTasks)
        return Mixed<bool>::noSelection();
    return mixedAttribute<bool>(_tasks, &KPTaskNode::active);
}

void KPBranchInspector::setActiveTask(bool active)
{
    setAttribute(_tasks, &KPTaskNode::setActive, active);
}

Mixed<bool> KPBranchInspector::isHiddenTask() const
{
    if (!_hasTasks)
        return Mixed<bool>::noSelection();
    return mixedAttribute<bool>(
        _tasks, [](KPTaskNode *task) { return task->taskStyle()->taskHidden(); });
}

void KPBranchInspector::setHiddenTask(bool hidden)
{
    setAttribute(
        _tasks, [](KPTaskNode *task, bool on) { task->taskStyle()->setTaskHidden(on); }, hidden);
}

// Reads the window's current selection rather than _branches, which the two setters below write
// to. The result is no selection, not applicable, or the on and off states merged by
// mixedAttribute().
Mixed<bool> KPBranchInspector::activeOnlineTasks() const
{
    const KPSelection::Ptr current = windowContext() ? windowContext()->selection() : nullptr;
    const QList<KPBranchNode *> selected
        = current ? current->allBranches() : QList<KPBranchNode *>();
    if (selected.isEmpty())
        return Mixed<bool>::noSelection();
    QList<KPTaskNode *> tasks;
    for (KPBranchNode *branch : selected) {
        // A branch without task data is not synchronised; reading makes none.
        auto *task = qobject_cast<KPTaskNode *>(branch->taskNode().get());
        if (!task) {
            // The null stays in the list so that the branch counts as off: one synchronised branch
            // beside one without task data reads as mixed, not as on.
            tasks << nullptr;
            continue;
        }
        // In time scale 6 a single summary task makes the question not applicable for the whole
        // selection, whatever the other branches hold.
        if (timeScale() == branchtasksdetail::projectManagement && task->isSummary())
            return Mixed<bool>::notApplicable();
        tasks << task;
    }
    return mixedAttribute<bool>(
        tasks, [](KPTaskNode *task) { return task && task->isOnlineTask(); });
}

// Writes through ensuredTaskNode(), unlike the getter, so that a branch without task data can take
// the setting too.
void KPBranchInspector::setActiveOnlineTasks(bool online)
{
    for (KPBranchNode *branch : std::as_const(_branches)) {
        if (auto *task = qobject_cast<KPTaskNode *>(branch->ensuredTaskNode()))
            task->setOnlineTask(online);
    }
}

// Flips each branch by its own state, so a mixed selection stays mixed: on and off become off and
// on.
void KPBranchInspector::toggleOnlineTasks()
{
    for (KPBranchNode *branch : std::as_const(_branches)) {
        if (auto *task = qobject_cast<KPTaskNode *>(branch->ensuredTaskNode()))
            task->setOnlineTask(!task->isOnlineTask());
    }
}

// Task bar style ---------------------------------------------------------------------------

namespace branchtasksdetail {

// One colour of a task bar as a getter and setter pair. Both are plain function pointers, so the
// entries may only be lambdas without captures.
struct TaskColor
{
    QColor (*get)(const PMTaskStyle &style);
    void (*set)(const PMTaskStyle &style, const QColor &value);
};

// Indexed by the enumerator's number, so the rows must stay in the order of TaskColorAttribute. A
// new enumerator needs a row and a larger array size; at() throws for an index past the end.
const TaskColor &taskColorAttribute(KPBranchInspector::TaskColorAttribute which)
{
    static const std::array<TaskColor, 5> table { {
        { [](const PMTaskStyle &s) { return s.shownFillColor(); },
            [](const PMTaskStyle &s, const QColor &v) {
                // Fill, alternate fill and border are read as shown colours, so keepShownColours()
                // runs before any of the three is written. After the write it would work on a
                // style already changed.
                s.keepShownColours();
                s.fillStyle()->setFillColor(v);
            } },
        { [](const PMTaskStyle &s) { return s.shownFillAltColor(); },
            [](const PMTaskStyle &s, const QColor &v) {
                s.keepShownColours();
                s.fillStyle()->setFillAltColor(v);
            } },
        { [](const PMTaskStyle &s) { return s.shownBorderColor(); },
            [](const PMTaskStyle &s, const QColor &v) {
                s.keepShownColours();
                s.setTaskBorderColor(v);
            } },
        { [](const PMTaskStyle &s) { return s.taskTextColor(); },
            [](const PMTaskStyle &s, const QColor &v) { s.setTaskTextColor(v); } },
        { [](const PMTaskStyle &s) { return s.taskResourceColor(); },
            [](const PMTaskStyle &s, const QColor &v) { s.setTaskResourceColor(v); } },
    } };
    return table.at(size_t(which));
}

} // namespace branchtasksdetail

// The first task speaks for the whole selection; differing colours are not reported as mixed. No
// value means there are no tasks.
std::optional<QColor> KPBranchInspector::taskColor(TaskColorAttribute attribute) const
{
    if (_tasks.isEmpty())
        return std::nullopt;
    return branchtasksdetail::taskColorAttribute(attribute).get(*_tasks.first()->taskStyle());
}

void KPBranchInspector::setTaskColor(TaskColorAttribute attribute, const QColor &value)
{
    const auto &entry = branchtasksdetail::taskColorAttribute(attribute);
    for (KPTaskNode *task : std::as_const(_tasks))
        entry.set(*task->taskStyle(), value);
}

std::optional<double> KPBranchInspector::taskBorderWidth() const
{
    if (_tasks.isEmpty())
        return std::nullopt;
    return double(_tasks.first()->taskStyle()->taskBorderWidth());
}

void KPBranchInspector::setTaskBorderWidth(double width)
{
    // Narrowed to float on the way in, so a width such as 0.1 is passed on only approximately.
    for (KPTaskNode *task : std::as_const(_tasks))
        task->taskStyle()->setTaskBorderWidth(float(width));
}

qint64 KPBranchInspector::taskHatchPattern() const
{
    // The hatch pattern is the fill style's fillMode, while taskFillMode() below returns its
    // fillKind; keep the two apart when editing. -1 stands for no tasks.
    return _tasks.isEmpty() ? -1 : _tasks.first()->taskStyle()->fillStyle()->fillMode();
}

void KPBranchInspector::setTaskHatchPattern(qint64 pattern)
{
    for (KPTaskNode *task : std::as_const(_tasks))
        task->taskStyle()->fillStyle()->setFillMode(pattern);
}

qint64 KPBranchInspector::taskFillMode() const
{
    return _tasks.isEmpty() ? 0 : _tasks.first()->taskStyle()->fillStyle()->fillKind();
}

void KPBranchInspector::setTaskFillMode(qint64 kind)
{
    for (KPTaskNode *task : std::as_const(_tasks))
        task->taskStyle()->fillStyle()->setFillKind(kind);
    // The fill kind decides which fill set the pane lists, so the controls are refreshed once
    // after all tasks are written.
    postUpdateControls();
}

void KPBranchInspector::swapTaskColors()
{
    // Both colours are read before either is written; reading the alternate after the first write
    // could return a changed colour. They come from the first task and go to all tasks, so the
    // others take its swapped pair rather than swapping their own.
    const std::optional<QColor> fill = taskColor(TaskColorAttribute::Fill);
    const std::optional<QColor> alt = taskColor(TaskColorAttribute::FillAlt);
    if (!fill || !alt)
        return;
    setTaskColor(TaskColorAttribute::Fill, *alt);
    setTaskColor(TaskColorAttribute::FillAlt, *fill);
}

// Resources --------------------------------------------------------------------------------

QList<KPNode *> KPBranchInspector::selectedTaskResources() const
{
    KPDocumentNode *node = documentNode();
    if (_branches.isEmpty() || !node)
        return {};
    QList<KPNode *> out;
    // Only the first branch's references count, in their order. One whose id the document cannot
    // resolve is skipped, so the list may be shorter than the references.
    for (const auto &reference : _branches.first()->taskResourceReferences()) {
        if (KPNode *resource = node->taskResourceForId(reference->targetReferenceId()))
            out << resource;
    }
    return out;
}

// The document's resources minus those already on the first branch, so completion does not offer a
// name that is already assigned.
QList<KPNode *> KPBranchInspector::allowResources() const
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return {};
    const QList<KPNode *> selected = selectedTaskResources();
    QList<KPNode *> out;
    for (const auto &resource : node->taskResources()) {
        if (!selected.contains(resource.get()))
            out << resource.get();
    }
    return out;
}

QString KPBranchInspector::foldedForMatching(const QString &text)
{
    // Form D splits an accented letter into its base and a combining mark, and the loop drops the
    // mark: "É" becomes "E" plus an accent, then "E", then "e" after case folding. Letters without
    // such a decomposition, such as "ø", stay distinct.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    }
    return out.toCaseFolded();
}

QStringList KPBranchInspector::resourceCompletions(const QString &prefix)
{
    // Names are gathered on the first call and reused until _resourcesKeywords is reset, as
    // resourcesEdited() does when it makes a resource.
    if (!_resourcesKeywords) {
        QStringList names;
        for (KPNode *resource : allowResources())
            names << branchtasksdetail::resourceName(resource);
        _resourcesKeywords = names;
    }
    const QString folded = foldedForMatching(prefix);
    _matches.clear();
    for (const QString &name : std::as_const(*_resourcesKeywords)) {
        // Both sides are folded, so "jose" finds "José", while the original spelling is returned.
        // An empty prefix matches every name.
        if (foldedForMatching(name).startsWith(folded))
            _matches << name;
    }
    return _matches;
}

// Turns the comma-separated text into a resource list and gives it to every branch in _branches.
// Names are looked up first among the resources already assigned, then in the document, and are
// created last. Blank parts are skipped, so an emptied field clears the resources.
void KPBranchInspector::resourcesEdited(const QString &text)
{
    KPDocumentNode *node = documentNode();
    if (!node || _branches.isEmpty() || _loading)
        return;
    const QList<KPNode *> selected = selectedTaskResources();
    QList<KPNode *> chosen;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        KPNode *resource = nullptr;
        // Assigned resources go first so that, where two share a name, an unchanged entry keeps
        // the one already in use. The match is exact, unlike the folded one for completions.
        for (KPNode *own : selected) {
            if (branchtasksdetail::resourceName(own) == name) {
                resource = own;
                break;
            }
        }
        if (!resource)
            resource = node->taskResourceForName(name);
        if (!resource) {
            // Only a committed entry makes a resource, so an abandoned edit
            // leaves none behind.
            auto made = KPTaskResourceNode::taskResourceWithName(name);
            // The document must hold the new node, because made ends with this block while its raw
            // pointer lives on in chosen.
            node->addTaskResource(made);
            resource = made.get();
            // The cached names predate the new resource, so the next completion has to gather them
            // again.
            _resourcesKeywords.reset();
        }
        // A name typed twice counts once: "Ann, Bob, Ann" gives Ann and Bob.
        if (!chosen.contains(resource))
            chosen << resource;
    }
    // The comparison is by order as well as content, so retyping the same names writes nothing,
    // but turning "Ann, Bob" into "Bob, Ann" does.
    if (chosen == selected)
        return;
    for (KPBranchNode *branch : std::as_const(_branches))
        branch->setTaskReferencesForResources(chosen);
}
