// make_template_packs <resources folder>: writes ZTDefault.pack (one blank
// base template per layout with a view) and ZTTemplates.pack (a few small
// starting points) with the program's own package writer, each template
// with a preview picture of its map beside it. Run by hand, offscreen
// (QT_QPA_PLATFORM=offscreen); never part of a build.
#include "app/KPAppController.h"
#include "app/KPDocumentWindowing.h"
#include "gantt/KPGanttSetup.h"
#include "importexport/KPImportExportSetup.h"
#include "inspectors/KPInspectorsSetup.h"
#include "media/KPMediaSetup.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "scheduling/engine/KPPMEngine.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "platform/Error.h"
#include "platform/PropertyList.h"
#include "window/KPMapPreview.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"
#include "window/KPWindowSetup.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>

namespace {

// A tree node given as plain braces, so the field order is the order of values: title, children,
// days, after. The last two may be left out, as in { "Decisions", {} }, which then has days -1 and
// follows nothing.
struct Topic
{
    // In a project the title is also how planTasks finds the branch, so each title there must be
    // unique; taskTitled takes the first match.
    QString title;
    QList<Topic> children;
    // In a project: the task's working days (0 a milestone, below 0 a
    // summary or no task data) and the tasks it follows, by title.
    double days = -1;
    QStringList after = {};
};

// Filled by position too. Of these fields only the key, name, file name and, in the default pack,
// the layout reach templates.plist; the topics live in the written file.
struct Template
{
    // Entry name in the Templates map of the plist. The categories refer to a template by this
    // key, not by its name or file.
    QString key;
    QString name;
    // The preview takes this name with its last suffix replaced, so "Timeline.timeline.zttx" is
    // paired with "Timeline.timeline.png".
    QString fileName;
    qint32 layout;
    Topic central;
    // Opens scheduled as a project.
    bool project = false;
};

// Builds the subtree depth first. Each branch is attached to its parent before its own children
// are added, so with the root already in the document every branch grows in place. An empty list
// ends the recursion. Days and links are left to planTasks.
void addChildren(KPBranchNode &parent, const QList<Topic> &children)
{
    for (const Topic &topic : children) {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(topic.title);
        parent.insertBranch(branch, -1);
        addChildren(*branch, topic.children);
    }
}

// Scans the whole document for an exact title match and asks the first such branch for its task.
// The result is null when no branch has the title or its task is not a KPTaskNode, and planTasks
// treats both as failure.
KPTaskNode *taskTitled(KPDocumentNode &node, const QString &title)
{
    for (KPBranchNode *branch : node.allBranches()) {
        if (branch->title() == title)
            return qobject_cast<KPTaskNode *>(branch->ensuredTaskNode());
    }
    return nullptr;
}

// The durations and links of a project's tasks, once every topic exists.
bool planTasks(KPDocumentNode &node, const Topic &topic)
{
    // A day counts as eight working hours, in seconds: 28800. "Goals" with 2 days gets a duration
    // of 57600.
    constexpr double workingDay = 8 * 3600;
    // A Topic keeps no pointer to the branch made from it, so the branch is looked up again by
    // title. This also covers the central topic, where the recursion starts.
    KPTaskNode *task = taskTitled(node, topic.title);
    if (!task)
        return false;
    // Zero passes the test, so the "Launch" milestone is given an explicit duration of 0, while a
    // phase such as "Planning" keeps -1 and has no duration set.
    if (topic.days >= 0) {
        // Typed as it is, so no more an estimate than a duration the user types.
        task->setEstimated(false);
        task->setDuration(QNTimeSpanTask::initWithDuration(topic.days * workingDay));
    }
    // Links are resolved over the whole document, not among siblings: "Schedule" under Planning
    // follows "Scope" under Initiation. A misspelt title or a refused link ends the planning of
    // the entire project.
    for (const QString &before : topic.after) {
        KPTaskNode *predecessor = taskTitled(node, before);
        if (!predecessor || !task->addPredecessorTask(predecessor))
            return false;
    }
    for (const Topic &child : topic.children) {
        if (!planTasks(node, child))
            return false;
    }
    return true;
}

// Builds one document, shows it in a real window to take its picture, then writes both files into
// the pack folder. The folder must exist already. The type matters only for the write; the quick
// start passes another one to get an ordinary document.
bool writeTemplate(const Template &made, const QDir &pack,
    const QString &type = KPDocument::ZentalyTemplateDocumentType)
{
    // Owned here until it is presented, so every early return before that destroys it.
    auto document = std::make_unique<KPDocument>();
    platform::Error error;
    // Always set up as an ordinary document, whatever type it is written as later.
    if (!document->initWithType(KPDocument::ZentalyDocumentType, &error))
        return false;
    KPDocumentNode *node = document->documentNode();
    // Undo stays off while the content is built, so that filling the map does not count as the
    // user's edits.
    node->disableUndo();
    if (made.project)
        node->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    node->setDocumentLayout(made.layout);
    // The root joins the document before it gets its title and children, which addChildren then
    // adds to a live tree.
    auto central = std::make_shared<KPBranchNode>();
    node->addRootBranch(central);
    central->setTitle(made.central.title);
    addChildren(*central, made.central.children);
    node->enableUndo();
    // A plan is scheduled before it is saved, so its preview shows the bars:
    // its tasks take their start first, then their durations and links, all
    // outside undo, as every recalculation, so the document stays unedited.
    if (auto *engine = made.project ? KPPMEngine::ofDocument(node) : nullptr) {
        // Undo was switched on again above, so this second stretch of changes needs its own pair
        // of calls.
        node->disableUndo();
        engine->updateTaskDependencies();
        // The result is held back instead of returned at once, so undo is switched on again on the
        // failing path as well.
        const bool planned = planTasks(*node, made.central);
        // The first update gave the tasks their starts; this one works the new durations and links
        // into the schedule.
        engine->updateTaskDependencies();
        node->enableUndo();
        if (!planned) {
            std::fprintf(stderr, "could not plan %s\n", qPrintable(made.name));
            return false;
        }
    }
    // Ownership moves to the controller here. The unique_ptr is empty afterwards, and the rest of
    // the function works through the returned pointer.
    KPDocument *shown = KPAppController::sharedController().presentNewDocument(std::move(document));
    QWidget *window = KPAppController::sharedController().windowForDocument(shown);
    if (!window)
        return false;
    // A fixed size gives every template the same view, which matters most when the window itself
    // has to serve as the picture.
    window->resize(900, 640);
    // Runs the event loop for a while so the window can be laid out and painted before the picture
    // is taken. A plain sleep would hold those events back.
    QTest::qWait(300);
    // The picture a save stores: the map fitted, not the window around it.
    auto *controller = dynamic_cast<KPWindowController *>(KPDocumentWindowing::ofWindow(window));
    // Null when the window has no KPWindowController or the map gives no picture; the grab of the
    // whole window then takes its place.
    QImage preview = controller ? KPMapPreview::fastDocumentPreview(*controller) : QImage();
    if (preview.isNull())
        preview = window->grab().toImage();
    // Fits the picture inside 256 by 256 without distortion. A grab of 900 by 640 pixels becomes
    // 256 by 182.
    preview = preview.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString path = pack.filePath(made.fileName);
    const QString picture
        = pack.filePath(QFileInfo(made.fileName).completeBaseName() + QStringLiteral(".png"));
    // The picture is saved only after the document was written, so a failed document write adds no
    // new preview.
    const bool written = shown->writeToFile(path, type, &error)
        && preview.save(picture, "PNG");
    if (!written)
        std::fprintf(stderr, "could not write %s: %s\n", qPrintable(path),
            qPrintable(error.localizedFailureReason));
    // Closed on failure too, once the result is known. The short wait after it lets pending events
    // run before the next template opens its window.
    window->close();
    QTest::qWait(50);
    return written;
}

// Rebuilds a pack from nothing: folder, template files, then the plist that lists them. It stops
// at the first template that fails, and the plist comes last, so it is written only when all the
// files it names are there.
bool writePack(const QDir &resources, const QString &name, const QList<Template> &templates,
    const QList<std::pair<QString, QStringList>> &categories, const QHash<QString, QString> &titles)
{
    const QString folder = resources.filePath(name);
    // Clears out files of templates that have since been renamed or dropped from the list.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    const QDir pack(folder);
    QVariantMap list;
    for (const Template &made : templates) {
        if (!writeTemplate(made, pack))
            return false;
        // The file name is relative to the pack folder, where the plist itself lies.
        QVariantMap attributes { { QStringLiteral("FileName"), made.fileName },
            { QStringLiteral("Name"), made.name } };
        // Only the default pack ties an entry to a layout, since its templates are the blank base
        // of one layout each.
        if (name == QStringLiteral("ZTDefault.pack"))
            attributes.insert(
                QStringLiteral("ZTLayoutName"), KPDocumentLayoutNameForTag(made.layout));
        // The map sorts by key, so "gantt" comes before "mindmap" whatever the list's order, and a
        // repeated key would replace the earlier entry. The order of templates within a category
        // survives in its list of keys.
        list.insert(made.key, attributes);
    }
    QVariantMap categoryList;
    // A category without an entry in titles is shown under its own key, so "Business" needs none.
    for (const auto &[category, keys] : categories)
        categoryList.insert(category,
            QVariantMap { { QStringLiteral("Name"), titles.value(category, category) },
                { QStringLiteral("Templates"), QVariant(keys) } });
    return platform::PropertyList::writeFile(QVariantMap { { QStringLiteral("Templates"), list },
                                                 { QStringLiteral("Categories"), categoryList } },
        pack.filePath(QStringLiteral("templates.plist")));
}

} // namespace

// The Quick Start folder: a map that shows a newcomer the first moves.
bool writeQuickStart(const QDir &resources)
{
    // Like a pack, this folder is emptied and made anew on each run, so nothing kept there by hand
    // survives.
    const QString folder = resources.filePath(QStringLiteral("QuickStart"));
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    const Template start { QStringLiteral("quickstart"), QStringLiteral("Quick Start"),
        QStringLiteral("Quick Start.ztdx"), KPDocumentLayoutMindmap,
        { QStringLiteral("Quick Start"),
            { { QStringLiteral("Add topics"),
                  { { QStringLiteral("Return adds a topic beside the selected one"), {} },
                      { QStringLiteral("Tab adds a subtopic"), {} } } },
                { QStringLiteral("Edit"),
                    { { QStringLiteral("Type to replace a title"), {} },
                        { QStringLiteral("Drag a topic to move it"), {} } } },
                { QStringLiteral("Look"),
                    { { QStringLiteral("Choose a layout in the View menu"), {} },
                        { QStringLiteral("Style topics in the sidebar"), {} } } },
                { QStringLiteral("Share"),
                    { { QStringLiteral("Export or print from the File menu"), {} },
                        { QStringLiteral("Present the map full screen"), {} } } } } } };
    // The default type would write a template; this file is to be an ordinary document.
    if (!writeTemplate(start, QDir(folder), KPDocument::ZentalyDocumentType))
        return false;
    // The picture is the template packs' habit; the quick start needs none.
    QFile::remove(QDir(folder).filePath(QStringLiteral("Quick Start.png")));
    return true;
}

// Returns 2 for wrong arguments, 1 when something could not be written and 0 on success.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // The option counts only as the first of exactly two arguments. The folder is the last
    // argument in both forms, hence argv[argc - 1] below.
    const bool quickStartOnly = argc == 3 && qstrcmp(argv[1], "--quick-start") == 0;
    if (argc != 2 && !quickStartOnly) {
        std::fprintf(stderr, "usage: make_template_packs [--quick-start] <resources folder>\n");
        return 2;
    }
    const QDir resources(QString::fromLocal8Bit(argv[argc - 1]));
    // The application has to be set up as for a normal launch before the first writeTemplate,
    // which presents documents and finds their windows through the shared controller.
    KPAppController controller;
    controller.applicationWillFinishLaunching();
    KPWindowSetup::install(controller);
    // Declared in main so that the scope outlives every document written; the reference below and
    // the installed services depend on it.
    KPWindowServicesScope scope { KPWindowServices() };
    KPWindowServices &services = scope.services();
    KPInspectorsSetup::install(services);
    KPGanttSetup::install(services);
    KPMediaSetup::install(services);
    KPImportExportSetup::install(services);

    // Written in both modes. With --quick-start the run ends right after it and leaves both packs
    // untouched.
    if (!writeQuickStart(resources))
        return 1;
    if (quickStartOnly)
        return 0;

    const Topic blank { QStringLiteral("Central Topic"), {} };
    // The Gantt base leaves project at false, so it gets neither the project time scale nor a
    // scheduling pass, just one central topic.
    const QList<Template> bases {
        { QStringLiteral("mindmap"), QStringLiteral("Mind Map"), QStringLiteral("Mind Map.zttx"),
            KPDocumentLayoutMindmap, blank },
        { QStringLiteral("topdown"), QStringLiteral("Top Down"), QStringLiteral("Top Down.zttx"),
            KPDocumentLayoutTopdown, blank },
        { QStringLiteral("right"), QStringLiteral("Right"), QStringLiteral("Right.zttx"),
            KPDocumentLayoutRight, blank },
        { QStringLiteral("left"), QStringLiteral("Left"), QStringLiteral("Left.zttx"),
            KPDocumentLayoutLeft, blank },
        { QStringLiteral("timeline"), QStringLiteral("Timeline"),
            QStringLiteral("Timeline.timeline.zttx"), KPDocumentLayoutTimelineWeb,
            { QStringLiteral("Timeline"), {} } },
        { QStringLiteral("gantt"), QStringLiteral("Gantt Chart"),
            QStringLiteral("Gantt Chart.gantt.zttx"), KPDocumentLayoutGantt,
            { QStringLiteral("Project"), {} } },
    };
    // Collected from the list itself, so a new base joins the Blank category without a second
    // edit, in the order given above.
    QStringList baseKeys;
    for (const Template &base : bases)
        baseKeys << base.key;
    if (!writePack(resources, QStringLiteral("ZTDefault.pack"), bases,
            { { QStringLiteral("Blank"), baseKeys } },
            { { QStringLiteral("Blank"), QStringLiteral("Blank") } }))
        return 1;

    // Makes childless topics from bare titles; days stays -1 and after stays empty.
    const auto topics = [](const QStringList &titles) {
        QList<Topic> list;
        for (const QString &title : titles)
            list.append({ title, {} });
        return list;
    };
    // In the project the longest chain is Goals 2, Scope 3, Schedule or Budget 2, Build 10 and
    // Test 3: 20 working days before Launch. The brainstorm may repeat "Idea" because nothing
    // looks up titles outside a project.
    const QList<Template> starts {
        { QStringLiteral("meeting"), QStringLiteral("Meeting Notes"),
            QStringLiteral("Meeting Notes.zttx"), KPDocumentLayoutRight,
            { QStringLiteral("Meeting"),
                { { QStringLiteral("Attendees"), {} },
                    { QStringLiteral("Agenda"),
                        topics({ QStringLiteral("Topic 1"), QStringLiteral("Topic 2") }) },
                    { QStringLiteral("Decisions"), {} },
                    { QStringLiteral("Action Items"), {} } } } },
        // Three phases of tasks with durations and links, and a launch
        // milestone, scheduled from the day the template is used.
        { QStringLiteral("project"), QStringLiteral("Project Plan"),
            QStringLiteral("Project Plan.zttx"), KPDocumentLayoutGantt,
            { QStringLiteral("Project"),
                { { QStringLiteral("Initiation"),
                      { { QStringLiteral("Goals"), {}, 2 },
                          { QStringLiteral("Scope"), {}, 3, { QStringLiteral("Goals") } } } },
                    { QStringLiteral("Planning"),
                        { { QStringLiteral("Schedule"), {}, 2, { QStringLiteral("Scope") } },
                            { QStringLiteral("Budget"), {}, 2, { QStringLiteral("Scope") } },
                            { QStringLiteral("Risks"), {}, 1, { QStringLiteral("Scope") } } } },
                    { QStringLiteral("Execution"),
                        { { QStringLiteral("Build"), {}, 10,
                              { QStringLiteral("Schedule"), QStringLiteral("Budget") } },
                            { QStringLiteral("Test"), {}, 3, { QStringLiteral("Build") } } } },
                    { QStringLiteral("Launch"), {}, 0, { QStringLiteral("Test") } } } },
            true },
        { QStringLiteral("book"), QStringLiteral("Book Summary"),
            QStringLiteral("Book Summary.zttx"), KPDocumentLayoutMindmap,
            { QStringLiteral("Book Title"),
                topics({ QStringLiteral("Author"), QStringLiteral("Main Idea"),
                    QStringLiteral("Key Points"), QStringLiteral("Quotes"),
                    QStringLiteral("My Thoughts") }) } },
        { QStringLiteral("week"), QStringLiteral("Weekly Timeline"),
            QStringLiteral("Weekly Timeline.timeline.zttx"), KPDocumentLayoutTimelineWeb,
            { QStringLiteral("This Week"),
                topics({ QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                    QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                    QStringLiteral("Friday") }) } },
        { QStringLiteral("brainstorm"), QStringLiteral("Brainstorm"),
            QStringLiteral("Brainstorm.zttx"), KPDocumentLayoutMindmap,
            { QStringLiteral("Question"),
                topics(
                    { QStringLiteral("Idea"), QStringLiteral("Idea"), QStringLiteral("Idea") }) } },
    };
    // These keys must be spelled as in the list above, since writePack copies them into the plist
    // without looking them up.
    if (!writePack(resources, QStringLiteral("ZTTemplates.pack"), starts,
            { { QStringLiteral("Business"),
                  { QStringLiteral("meeting"), QStringLiteral("project") } },
                { QStringLiteral("Personal"),
                    { QStringLiteral("book"), QStringLiteral("week"),
                        QStringLiteral("brainstorm") } } },
            {}))
        return 1;
    return 0;
}
