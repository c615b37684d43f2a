/*
 * Applies the looks, colours and styles picked in galleries to the window's selection or document,
 * and builds the pop-up grids that offer them. A show method turns into a key,
 * showGalleryPopover() finds or builds the grid for that key, and the grid calls one of the switch
 * methods by name with the picked item as sender. The switch method resolves the sender to a
 * resource or style file, reads it and writes its values to topics, connections, tasks or the
 * document. Grids and popovers are kept by key, and the entry points that work on the window do
 * nothing when there is none.
 */
#include "inspectors/KPStyleWindowCommands.h"

#include "inspectors/KPWindowGalleryCache.h"

#include "app/KPAppController.h"
#include "app/KPPreferences.h"
#include "foundation/QNAlertPanel.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"
#include "properties/PMContext.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/KPStylesStorage.h"
#include "styles/PMStyle.h"
#include "styles/PMTaskStyle.h"
#include "styles/ZTStyleDocument.h"
#include "widgets/KPCollectionView.h"
#include "widgets/KPGridController.h"
#include "window/KPGridPopover.h"
#include "window/KPPopoverController.h"
#include "window/KPWindowController.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>

namespace {
namespace stylecommandslooks {

    // Where the looks a gallery entry names live in the resources, and which
    // entry key names the file.
    struct LookFolder
    {
        const char *folder;
        const char *key;
        // The entry names the file without its "xml" extension.
        bool addsExtension;
    };

    // The shape galleries name their file in full under "ZTFile"; the other three give a bare name
    // under "File". A key or flag that does not fit the gallery's entries makes every pick end as
    // a missing look.
    const LookFolder RootShapes { "BranchShapes/rootshapes", "ZTFile", false };
    const LookFolder BranchShapes { "BranchShapes/branchshapes", "ZTFile", false };
    const LookFolder ConnectionStyles { "ConnectionStyles", "File", true };
    const LookFolder SummaryBars { "TaskShapes/summary", "File", true };
    const LookFolder StandardBars { "TaskShapes/standard", "File", true };

    const QString ColorStylesFolder = QStringLiteral("ColorStyles");

    // What the sender carries beside a gallery item: a QAction its data,
    // anything else its "representedObject" property.
    QVariant representedObjectOf(QObject *sender)
    {
        if (auto *action = qobject_cast<QAction *>(sender))
            return action->data();
        // A null sender gives an invalid variant, which callers then read as no storage, no style
        // or no index.
        return sender ? sender->property("representedObject") : QVariant();
    }

    // The look of a gallery entry, read from the resources. An entry naming
    // a file the resources lack, or anything beyond one file name, is a
    // damaged installation: logged, and no look.
    std::shared_ptr<PMStorage> lookForEntry(const QVariantMap &entry, const LookFolder &look)
    {
        QString name = entry.value(QString::fromLatin1(look.key)).toString();
        // With addsExtension a "File" of "bar1" becomes "bar1.xml". An empty name stays empty, so
        // it is caught below and does not turn into a lookup of ".xml".
        if (look.addsExtension && !name.isEmpty())
            name += QStringLiteral(".xml");
        const QString folder = QString::fromLatin1(look.folder);
        // fileName() strips any leading folders, so "a/b.xml" yields "b.xml", differs from the
        // name and is refused. This keeps an entry from reaching outside its look folder.
        const QString path = name.isEmpty() || QFileInfo(name).fileName() != name
            ? QString()
            : platform::Bundle::main().pathForResource(name, {}, folder);
        if (path.isEmpty()) {
            qWarning().noquote() << QStringLiteral(
                "The look \"%1\" is missing from \"%2\"; the pick is ignored")
                                        .arg(name, folder);
            return nullptr;
        }
        auto storage = PMStorage::storageWithContentsOfRibbonFile(path);
        if (!storage)
            qWarning().noquote()
                << QStringLiteral("The look \"%1\" cannot be read; the pick is ignored").arg(path);
        return storage;
    }

    // The look a sender picks: a gallery item's entry, else a storage it
    // carries; none for anything else.
    std::shared_ptr<PMStorage> lookOfSender(QObject *sender, const LookFolder &look)
    {
        // A gallery item is decided by its entry alone: when that entry has no usable file the
        // result is null, and no other data of the item is tried.
        if (auto *item = qobject_cast<KPCollectionViewItem *>(sender))
            return lookForEntry(item->representedObject(), look);
        // A variant holding some other type converts to a null pointer, so callers need only the
        // one null test.
        return representedObjectOf(sender).value<std::shared_ptr<PMStorage>>();
    }

} // namespace stylecommandslooks
} // namespace

KPStyleWindowCommands::KPStyleWindowCommands(KPWindowController &window)
    : KPStyleWindowCommands(window, platform::Bundle::main())
{
}

KPStyleWindowCommands::KPStyleWindowCommands(
    KPWindowController &window, const platform::Bundle &bundle)
    : _window(&window)
    , _bundle(bundle)
{
    // The galleries show the document's views' state: they go with them.
    connect(&window, &KPWindowController::viewsDropped, this, [this] { _galleries.reset(); });
}

// Defaulted here, where KPWindowGalleryCache is a complete type, because destroying the unique_ptr
// in _galleries needs its destructor.
KPStyleWindowCommands::~KPStyleWindowCommands() = default;

// Works only while the commands object is a direct child of the window; one parented deeper or
// elsewhere is not found, and the result is null as it is for a null window.
KPStyleWindowCommands *KPStyleWindowCommands::of(const KPWindowController *window)
{
    return window
        ? window->findChild<KPStyleWindowCommands *>(QString(), Qt::FindDirectChildrenOnly)
        : nullptr;
}

// Builds the cache on demand, and again after viewsDropped has reset it. Callers should ask each
// time and not keep the pointer, which dies with the views; it is null when there is no window.
KPWindowGalleryCache *KPStyleWindowCommands::galleries()
{
    if (!_galleries && _window)
        _galleries = std::make_unique<KPWindowGalleryCache>(*_window, *this, _bundle);
    return _galleries.get();
}

bool KPStyleWindowCommands::validateUserInterfaceItem(QAction *item) const
{
    return _window && _window->validateUserInterfaceItem(item);
}

bool KPStyleWindowCommands::validateToolbarItem(QNToolbarItem *item)
{
    return _window && _window->validateToolbarItem(item);
}

// Shapes -------------------------------------------------------------------------------------

namespace {

// The colours a look gives its outline and fill.
const QList<PMReference *> &shapeColourKeys()
{
    // The references are looked up by name once, on the first call, and shared by all later ones.
    static const QList<PMReference *> keys {
        PMReference::referenceByName(QStringLiteral("branchshape.border.color")),
        PMReference::referenceByName(QStringLiteral("branchshape.fillcolor1")),
    };
    return keys;
}

// Only the shape keys travel, and only those the look gives: a look without
// corner sizes keeps each topic's own. The look's colours reach only a topic
// whose outline or fill would be clear (as the common style leaves them), so
// the picked shape shows as its picture does while a topic keeps the colours
// its style or the user gave it.
void applyBranchShape(
    PMContext &context, const PMStorage &look, const QList<KPBranchNode *> &targets)
{
    const QList<PMReference *> keys = PMDefinition::referencesBranchShape();
    for (KPBranchNode *branch : targets) {
        for (PMReference *key : shapeColourKeys()) {
            const auto value = look.property(key);
            // lookupProperty gives the value in effect for the topic, not just one set on it, so a
            // colour coming from a style also counts as present and is kept.
            const auto current = context.lookupProperty(key, branch);
            // A fill with alpha 0 takes the look's colour, while any other alpha, however faint,
            // leaves the topic's fill alone. Outline and fill are decided separately, so one topic
            // may take just one of them.
            if (value && value->hasValue()
                && (!current || !current->hasValue() || current->colorValue().alpha() == 0))
                context.makeProperty(key, branch)->setValue(value->value());
        }
        // Unlike the colours above, shape keys overwrite whatever the topic had, since they are
        // what the user picked.
        for (PMReference *key : keys) {
            const auto value = look.property(key);
            if (value && value->hasValue())
                context.makeProperty(key, branch)->setValue(value->value());
        }
    }
}

// Whether the topic has the look: every shape key the look gives resolves
// to the look's value for it.
bool hasBranchShape(PMContext &context, const PMStorage &look, KPBranchNode &branch)
{
    for (PMReference *key : PMDefinition::referencesBranchShape()) {
        const auto value = look.property(key);
        // Keys the look leaves out are no obstacle to a match, in step with applyBranchShape(),
        // which does not write them either. A look that gives no shape key at all therefore
        // matches every topic.
        if (!value || !value->hasValue())
            continue;
        const auto current = context.lookupProperty(key, &branch);
        // Values are compared as numbers. If the look gives 3 and 10 for two keys and the topic
        // resolves to 3 and 12, the second key ends the search with false.
        if (!current || !current->hasValue()
            || current->value().toDouble() != value->value().toDouble())
            return false;
    }
    return true;
}

} // namespace

// Picks the topics a root shape applies to. Selected branches of level 0 win: with one of level 0
// and one of level 1 selected, just the first is returned. If the selection has none of level 0,
// all root branches of the document are returned. switchRootShape() and markCurrentShape() both
// use this list, so the mark shown belongs to a topic the pick would change.
QList<KPBranchNode *> KPStyleWindowCommands::rootShapeTargets() const
{
    QList<KPBranchNode *> targets;
    if (!_window || !_window->documentNode())
        return targets;
    for (KPBranchNode *branch : _window->selection()->allTopBranches()) {
        if (branch->level() == 0)
            targets.append(branch);
    }
    if (targets.isEmpty()) {
        // The list holds plain pointers to branches the document keeps owning, so it is meant for
        // immediate use and not for storing.
        for (const auto &root : _window->documentNode()->rootBranches())
            targets.append(root.get());
    }
    return targets;
}

void KPStyleWindowCommands::switchRootShape(QObject *sender)
{
    KPLayoutContext *context = _window ? _window->layoutContext() : nullptr;
    const auto look = stylecommandslooks::lookOfSender(sender, stylecommandslooks::RootShapes);
    // All conditions are tested before anything is written, so a pick without a readable look
    // leaves topics and layout untouched.
    if (!look || !context || !_window->documentNode())
        return;
    applyBranchShape(*context, *look, rootShapeTargets());
    // One invalidation after the loop covers every changed topic.
    context->invalidateAll();
}

// Changes the selected branches only. There is no fallback to the whole document as for root
// shapes, so with no branch selected no topic gets the look.
void KPStyleWindowCommands::switchBranchShape(QObject *sender)
{
    KPLayoutContext *context = _window ? _window->layoutContext() : nullptr;
    if (!context)
        return;
    if (const auto look
        = stylecommandslooks::lookOfSender(sender, stylecommandslooks::BranchShapes))
        applyBranchShape(*context, *look, _window->selection()->allBranches());
    context->invalidateAll();
}

void KPStyleWindowCommands::switchConnectionStyle(QObject *sender)
{
    if (const auto look
        = stylecommandslooks::lookOfSender(sender, stylecommandslooks::ConnectionStyles))
        applyConnectionAttributes(*look);
}

// Writes every property the look lists into the style of each selected connection, with no filter
// by key as applyBranchShape() has. What the look file contains thus decides what is overwritten.
void KPStyleWindowCommands::applyConnectionAttributes(const PMStorage &storage)
{
    if (!_window)
        return;
    const auto properties = storage.properties();
    for (KPNode *connection : _window->selection()->allBranchConnections()) {
        const auto style = connection->style();
        for (const auto &property : properties)
            style->setValueForAttribute(property->value(), property->propertyName());
    }
}

// The flag passed on limits the change to summary tasks; switchTaskShape() passes false and
// reaches standard tasks only.
void KPStyleWindowCommands::switchSumTaskShape(QObject *sender)
{
    if (const auto look = stylecommandslooks::lookOfSender(sender, stylecommandslooks::SummaryBars))
        applyTaskShapeAttributes(*look, true);
}

void KPStyleWindowCommands::switchTaskShape(QObject *sender)
{
    if (const auto look
        = stylecommandslooks::lookOfSender(sender, stylecommandslooks::StandardBars))
        applyTaskShapeAttributes(*look, false);
}

// Has two destinations. With branches selected, the look goes into the style of each matching
// task; with none selected, it is set on the document node itself and no single task is touched.
void KPStyleWindowCommands::applyTaskShapeAttributes(const PMStorage &storage, bool summary)
{
    KPDocumentNode *node = _window ? _window->documentNode() : nullptr;
    if (!node)
        return;
    const auto properties = storage.properties();
    const QList<KPBranchNode *> branches = _window->selection()->allBranches();
    if (branches.isEmpty()) {
        for (const auto &property : properties)
            node->setValueForPropertyName(property->value(), property->propertyName());
        return;
    }
    for (KPBranchNode *branch : branches) {
        auto *task = dynamic_cast<KPTaskNode *>(branch->taskNode().get());
        // Branches without a task node, or with one of another type, give a null cast and are
        // skipped. With a summary and a standard task selected, summary = true changes the first
        // and passes over the second, so a mixed selection never gets the wrong kind of bar.
        if (!task || (summary ? !task->isSummary() : !task->isStandard()))
            continue;
        const auto style = task->style();
        for (const auto &property : properties)
            style->setValueForAttribute(property->value(), property->propertyName());
    }
}

// Styles -------------------------------------------------------------------------------------

void KPStyleWindowCommands::clearStyles(QObject *)
{
    KPLayoutContext *context = _window ? _window->layoutContext() : nullptr;
    if (!context)
        return;
    for (const auto &node : _window->selection()->nodes())
        context->clearStyleForNode(node.get());
}

void KPStyleWindowCommands::clearAllStyles(QObject *)
{
    if (KPLayoutContext *context = _window ? _window->layoutContext() : nullptr)
        context->clearStyleForAllNodes();
}

// Takes the style from a gallery item's "StyleObject" entry or from the data another sender
// carries; both must hold a shared KPStyleItem, and anything else reads as null and is ignored.
void KPStyleWindowCommands::switchDocumentStyle(QObject *sender)
{
    std::shared_ptr<KPStyleItem> style;
    if (auto *item = qobject_cast<KPCollectionViewItem *>(sender))
        style = item->representedObject()
                    .value(QStringLiteral("StyleObject"))
                    .value<std::shared_ptr<KPStyleItem>>();
    else
        style
            = stylecommandslooks::representedObjectOf(sender).value<std::shared_ptr<KPStyleItem>>();
    if (!style || style->filePath.isEmpty() || !_window || !_window->document())
        return;
    // The style is remembered only after it was applied, so a damaged file is not recorded as the
    // last style of this layout.
    if (!applyCustomStyleAtPath(style->filePath))
        return;
    // The bare file name is recorded, without its folder, and separately for the layout the window
    // has now.
    KPStylesStorage::sharedStorage().setLastStyleForLayout(
        QFileInfo(style->filePath).fileName(), _window->documentLayout());
}

// The order of this list matters: switchColorStyle() accepts a position in it as the pick of a
// sender that is not a gallery item.
QStringList KPStyleWindowCommands::colorStylesList()
{
    QStringList names;
    for (const QVariant &name : ZTStyleDocument::defaultColorStyles())
        names.append(name.toString());
    return names;
}

// A gallery item brings the full path under "ObjectPath", as colorStyleItems() put it there; any
// other sender brings an index into colorStylesList().
void KPStyleWindowCommands::switchColorStyle(QObject *sender)
{
    QString path;
    if (auto *item = qobject_cast<KPCollectionViewItem *>(sender)) {
        path = item->representedObject().value(QStringLiteral("ObjectPath")).toString();
    } else {
        bool isIndex = false;
        const qint32 index = stylecommandslooks::representedObjectOf(sender).toInt(&isIndex);
        const QStringList names = colorStylesList();
        // With four names, 0 to 3 are accepted and -1 or 4 are ignored. The isIndex flag is needed
        // because toInt() returns 0 for data that is no number, which would otherwise apply the
        // first style.
        if (!isIndex || index < 0 || index >= names.size())
            return;
        path = platform::Bundle::main().pathForResource(
            names[index], ZTStyleDocument::type(), stylecommandslooks::ColorStylesFolder);
    }
    // Either route can end here: the gallery stores an empty path when the bundle has no such
    // file, and the index lookup returns one in the same case.
    if (path.isEmpty()) {
        qWarning().noquote() << QStringLiteral("The colour style picked has no file");
        return;
    }
    applyColorStyleWithPath(path);
}

// A colour style adds to and overwrites the shared style part, group by
// group, and touches nothing else.
bool KPStyleWindowCommands::applyColorStyleWithPath(const QString &path)
{
    KPDocumentNode *node = _window ? _window->documentNode() : nullptr;
    if (!node)
        return false;
    platform::Error error;
    const ZTStyleDocument style(path, ZTStyleDocument::type(), &error);
    // The style is looked up only when the file loaded without an error, so a null source has two
    // causes. The alert tells them apart: a load error shows its own reason, a file that loaded
    // but lacks "shared.styles" is reported as holding no colours.
    const auto source
        = error.isNull() ? style.styleForName(QStringLiteral("shared.styles")) : nullptr;
    if (!source) {
        QNRunAlertPanel(tr("The colour style cannot be applied"),
            error.isNull() ? tr("The file holds no colours: %1").arg(path)
                           : error.localizedFailureReason,
            tr("OK"), {}, {});
        return false;
    }
    // Writing starts only after the source is known to exist, so a failed pick leaves the
    // document's shared style as it was.
    const auto target = node->sharedStyle();
    for (const QString &group : source->groups()) {
        for (const auto &property : source->propertiesInGroup(group))
            target->makeProperty(property->ref(), group)->setValue(*property);
    }
    return true;
}

// Custom styles ------------------------------------------------------------------------------

bool KPStyleWindowCommands::applyCustomStyleAtPath(const QString &path)
{
    if (!_window || !_window->document())
        return false;
    // A user's style file may be damaged: it is read first, so that a file
    // without a readable style changes nothing and is told about.
    platform::Error error;
    const ZTStyleDocument check(path, ZTStyleDocument::type(), &error);
    // The tests run left to right, so the document is handed the path only after the check copy
    // loaded without error and lists at least one style. A refusal by the document itself ends in
    // the same alert and the same false.
    if (error.isNull() && !check.styles().isEmpty()
        && _window->document()->applyDocumentStyleAtPath(path))
        return true;
    QNRunAlertPanel(
        tr("The style \"%1\" cannot be applied").arg(QFileInfo(path).completeBaseName()),
        tr("Its file holds no readable style: %1").arg(path), tr("OK"), {}, {});
    return false;
}

// Works only for a document that is a style template; otherwise it beeps and saves nothing. The
// old preview picture is deleted first, then the normal save runs.
void KPStyleWindowCommands::saveAsCustomStyle(QObject *sender)
{
    // Only a style document has a preview beside its file; a map's picture
    // of the same name is the user's.
    KPDocumentNode *node = _window ? _window->documentNode() : nullptr;
    if (!node || !_window->document() || !node->isStyleTemplate()) {
        KPWindowController::beep();
        return;
    }
    // A document not saved before has no file name, hence no folder in which a preview could lie.
    if (!_window->document()->fileName().isEmpty()) {
        const QFileInfo file(_window->document()->fileName());
        // completeBaseName() drops only the last suffix, so a style file named "Blue.v2" plus its
        // extension loses "Blue.v2.png" from the same folder. A preview that does not exist is no
        // obstacle, as the result of remove() is not used.
        QFile::remove(file.dir().filePath(file.completeBaseName() + QStringLiteral(".png")));
    }
    _window->saveDocument(sender);
}

void KPStyleWindowCommands::createCustomStyle(QObject *sender)
{
    KPAppController::sharedController().createCustomStyle(sender);
}

// Opens the file dialog without waiting for it: the method returns at once and the chosen style is
// applied later, in the handler for filesSelected. Cancelling emits no such signal, so nothing
// changes.
void KPStyleWindowCommands::loadCustomStyle(QObject *)
{
    auto *dialog = new QFileDialog(_window ? _window->window() : nullptr, tr("Select Style File"));
    // Nothing here keeps the dialog, so it must delete itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    for (const QString &type : ZTStyleDocument::styleFileTypes())
        patterns << QStringLiteral("*.") + type;
    dialog->setNameFilter(tr("Styles (%1)").arg(patterns.join(QLatin1Char(' '))));
    const QString folder = KPPreferences::userStylesFolder();
    // When the user's style folder does not exist yet, the dialog keeps its own starting
    // directory.
    if (QFileInfo(folder).isDir())
        dialog->setDirectory(folder);
    dialog->setWindowModality(Qt::ApplicationModal);
    QPointer<KPStyleWindowCommands> self(this);
    connect(dialog, &QFileDialog::filesSelected, this, [self, dialog](const QStringList &files) {
        if (!self || files.isEmpty())
            return;
        // The folder is stored before the style is applied, so it is remembered even when the
        // chosen file turns out to be unreadable.
        platform::UserDefaults::standard().setString(
            QStringLiteral("KPLastStyleFolder"), dialog->directory().absolutePath());
        self->applyCustomStyleAtPath(files.first());
    });
    dialog->open();
}

// Gallery pop-ups ----------------------------------------------------------------------------

namespace stylecommandspopups {

const QString colorsKey = QStringLiteral("colors");
// Used both as the whole key when asking the gallery cache and as the prefix of the per-layout
// grid keys, so no other gallery key may start with it.
const QString stylesKey = QStringLiteral("styles");

KPGridLayout pickerLayout(int columns, int spacing, QSize itemSize)
{
    KPGridLayout layout;
    layout.maximumNumberOfColumns = columns;
    layout.interitemSpacing = spacing;
    layout.lineSpacing = spacing;
    layout.margins = QMargins(2, 2, 2, 2);
    layout.itemSize = itemSize;
    return layout;
}

// Builds one entry per name, in the given order. A name without a style file still gets its entry,
// with an empty "ObjectPath" that switchColorStyle() reports when picked.
QVariantList colorStyleItems(const QStringList &names)
{
    const platform::Bundle &bundle = platform::Bundle::main();
    const QString folder = QStringLiteral("ColorStyles");
    QVariantList items;
    for (const QString &name : names) {
        QVariantMap item { { QStringLiteral("ImageName"), name },
            { QStringLiteral("Tooltip"), name },
            { QStringLiteral("ObjectPath"),
                bundle.pathForResource(name, ZTStyleDocument::type(), folder) } };
        // The svg is preferred and the ico is tried only in its absence. With neither, the "Icon"
        // key is left out and the entry keeps its name and tooltip.
        QString icon = bundle.pathForResource(name, QStringLiteral("svg"), folder);
        if (icon.isEmpty())
            icon = bundle.pathForResource(name, QStringLiteral("ico"), folder);
        if (!icon.isEmpty())
            item.insert(QStringLiteral("Icon"), QIcon(icon));
        items.append(item);
    }
    return items;
}

} // namespace stylecommandspopups

std::optional<KPGridLayout> KPStyleWindowCommands::colorStylesGridLayout(int count)
{
    // Without this, a count of 0 would give 0 columns and the row calculation below would divide
    // by zero.
    if (count <= 0)
        return std::nullopt;
    KPGridLayout layout = stylecommandspopups::pickerLayout(std::min(count, 7), 2, { 60, 44 });
    // Every style shows: a partly filled last row counts.
    layout.maximumNumberOfRows
        = (count + layout.maximumNumberOfColumns - 1) / layout.maximumNumberOfColumns;
    return layout;
}

// Returns the grid for a key, building it on the first request. A failed build returns null and is
// not remembered, so a later request tries again, for example once the gallery cache can be made.
KPGridController *KPStyleWindowCommands::galleryGrid(const QString &key)
{
    using namespace stylecommandspopups;
    if (KPGridController *made = _galleryGrids.value(key))
        return made;
    QVariantList items;
    std::optional<KPGridLayout> layout;
    QByteArray action;
    if (key == colorsKey) {
        const QStringList names = colorStylesList();
        layout = colorStylesGridLayout(int(names.size()));
        items = colorStyleItems(names);
        action = "switchColorStyle";
    } else {
        // These are method names as text, matched at run time. Renaming a switch method without
        // changing its entry here compiles but leaves the gallery's picks without effect.
        static const QHash<QString, QByteArray> shapeActions {
            { QStringLiteral("root"), "switchRootShape" },
            { QStringLiteral("branch"), "switchBranchShape" },
            { QStringLiteral("summary"), "switchSumTaskShape" },
            { QStringLiteral("standard"), "switchTaskShape" },
        };
        // A key such as "styles/" plus a layout name gets a grid of its own, while the cache is
        // asked under plain "styles". The grid's items are thus those listed when that layout's
        // gallery was first shown.
        const bool styles = key.startsWith(stylesKey);
        KPWindowGalleryCache *cache = galleries();
        const auto listed = cache ? cache->popoverItems(styles ? stylesKey : key) : std::nullopt;
        items = listed.value_or(QVariantList());
        action = styles ? QByteArray("switchDocumentStyle") : shapeActions.value(key);
        layout = styles ? pickerLayout(5, 6, { 64, 48 }) : pickerLayout(3, 6, { 48, 32 });
    }
    // Gathers the failures above: no cache or no listed items, no layout for an empty colour list,
    // or a key that has no action.
    if (items.isEmpty() || !layout || action.isEmpty())
        return nullptr;
    auto *grid = new KPGridController(this);
    grid->view();
    grid->setTarget(this);
    grid->setAction(action);
    grid->setGridLayout(*layout);
    grid->setAnimatedHover(true);
    grid->setItems(items);
    grid->adjustUI();
    // The topic-shape galleries mark the shape the topic has.
    grid->collectionView()->setSelectable(
        key == QLatin1String("root") || key == QLatin1String("branch"));
    // Stored only once it is fully set up, so the early return at the top never hands out a
    // half-built grid.
    _galleryGrids.insert(key, grid);
    return grid;
}

// Selects the entry whose look the topic already has, or clears the selection when none fits. Keys
// other than "root" and "branch" return at once, matching the grids galleryGrid() makes
// selectable.
void KPStyleWindowCommands::markCurrentShape(const QString &key, KPGridController &grid)
{
    const bool root = key == QLatin1String("root");
    if (!root && key != QLatin1String("branch"))
        return;
    KPLayoutContext *context = _window ? _window->layoutContext() : nullptr;
    const QList<KPBranchNode *> targets = root
        ? rootShapeTargets()
        : (_window ? _window->selection()->allBranches() : QList<KPBranchNode *>());
    int marked = -1;
    if (context && !targets.isEmpty()) {
        const QVariantList items = grid.items();
        const auto &folder
            = root ? stylecommandslooks::RootShapes : stylecommandslooks::BranchShapes;
        // The first entry that matches wins, as the loop stops once marked is set. Only the first
        // target is compared, so with several topics selected the mark speaks for that one. Each
        // step reads a look file, and an entry without one is logged and passed over.
        for (int index = 0; index < items.size() && marked < 0; ++index) {
            const auto look = stylecommandslooks::lookForEntry(items.at(index).toMap(), folder);
            if (look && hasBranchShape(*context, *look, *targets.first()))
                marked = index;
        }
    }
    KPCollectionView *view = grid.collectionView();
    // Current index and selection are set together; changing just one would leave the mark from an
    // earlier showing behind in the other.
    view->setCurrentIndex(marked >= 0 ? view->model()->index(marked, 0) : QModelIndex());
    if (marked >= 0)
        view->selectItem(marked);
    else
        view->deselectAll();
}

void KPStyleWindowCommands::showGalleryPopover(const QString &key, QObject *sender)
{
    // operator[] adds an empty entry for a new key. It is taken out again when no grid can be
    // made, and the reference must not be used after that removal, hence the return.
    QPointer<KPPopoverController> &popover = _galleryPopovers[key];
    // The QPointer turns null if the popover is destroyed elsewhere, and a new one is then made
    // around the grid for the key.
    if (!popover) {
        KPGridController *grid = galleryGrid(key);
        if (!grid) {
            _galleryPopovers.remove(key);
            return;
        }
        popover = new KPGridPopover(grid, this);
    }
    // Done on every showing, not just when the grid is built, because the selected topic or its
    // shape may have changed since.
    if (KPGridController *grid = _galleryGrids.value(key))
        markCurrentShape(key, *grid);
    popover->showFromSender(sender, _window ? _window->window() : nullptr);
}

void KPStyleWindowCommands::showDocumentStyles(QObject *sender)
{
    if (!_window)
        return;
    // The layout name is part of the key, so switching the document's layout leads to another grid
    // and popover and not to the styles of the previous layout.
    showGalleryPopover(stylecommandspopups::stylesKey + QLatin1Char('/')
            + KPStylesStorage::styleNameForLayoutTag(_window->documentLayout()),
        sender);
}

void KPStyleWindowCommands::showColorStyles(QObject *sender)
{
    showGalleryPopover(stylecommandspopups::colorsKey, sender);
}

// In a Gantt layout the same command offers the bars of standard tasks in place of topic shapes,
// so the pick goes to switchTaskShape(). Without a window the key is "branch", for which no grid
// can be built unless one was kept.
void KPStyleWindowCommands::showBranchShapes(QObject *sender)
{
    const bool gantt = _window && _window->documentLayout() == KPDocumentLayoutGantt;
    showGalleryPopover(gantt ? QStringLiteral("standard") : QStringLiteral("branch"), sender);
}

// The counterpart for roots: a Gantt layout shows the summary bars, handled by
// switchSumTaskShape(), and other layouts show the root shapes.
void KPStyleWindowCommands::showRootShape(QObject *sender)
{
    const bool gantt = _window && _window->documentLayout() == KPDocumentLayoutGantt;
    showGalleryPopover(gantt ? QStringLiteral("summary") : QStringLiteral("root"), sender);
}
