/*
 * Fills an intermediate document from a native package. One run checks its inputs, sets the
 * calendar, clears the target's root branches, imports style, branches, floating items, resources
 * and project, and commits at the end. Most of the work happens branch by branch: the content of a
 * branch is copied, then the same method calls itself for the subbranches. The steps share the
 * parsed document, the base path, the resources folder and the layout pairs, so these are prepared
 * before the branches are read. Native "OId" values are taken over as uids, which keeps
 * connections and style nodes matched to their items.
 */
#include "converter/zt3_import.h"

#include "converter/ConverterFiles.h"
#include "converter/ConverterXML.h"
#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/RTFDNote.h"
#include "converter/ZT3Packager.h"
#include "converter/kp_node.h"
#include "converter/kp_style.h"
#include "converter/zt3_fields.h"
#include "converter/zt3_node.h"

#include "core/CLArray.h"
#include "core/CLAutoreleasePoolScope.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLException.h"
#include "core/CLFileManager.h"
#include "core/CLFileWrapper.h"
#include "core/CLLog.h"
#include "core/CLMutableDictionary.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <string>

namespace zt3importdetail {


// The native element's "OId" when it has one; the intermediate item keeps its own otherwise.
void takeNativeId(XMLElement *native, XMLElement *target)
{
    if (CLString *oid = native->stringValueForAttributeName("OId"))
        target->setStringValueForAttributeName(oid, "uid");
}

bool present(CLString *text)
{
    return text && text->length() > 0;
}

// Answers null for an empty path or a missing file, so callers can go on to their next source. The
// wrapper is autoreleased and the caller does not own it.
CLFileWrapper *fileAtPath(CLString *path)
{
    if (!present(path) || !CLFileManager::defaultManager()->fileExistsAtPath(path))
        return nullptr;
    CLFileWrapper *file = CLFileWrapper::alloc()->initWithPath(path);
    return file ? file->autorelease() : nullptr;
}

// Only entries of a zip package have a cache to reset; for other wrappers the cast fails and
// nothing happens.
void dropCachedBytes(CLFileWrapper *file)
{
    if (auto *zipped = dynamic_cast<CLZipFileWrapper *>(file))
        zipped->resetCachedContents();
}

// Makes a separate wrapper around the same contents, so that setting both names leaves the
// package's own entry as it was.
CLFileWrapper *copyOf(CLFileWrapper *file, CLString *name)
{
    CLFileWrapper *copy = CLFileWrapper::alloc()->initRegularFileWithContents(file->regularFileContents());
    copy->setPreferredFilename(name);
    copy->setFilename(name);
    return copy->autorelease();
}

// The branch's place that a native style node holds, as the intermediate point.
void importPosition(zt3_node &native, kp_style &style)
{
    for (const zt3fields::Position &keys : { zt3fields::rootPosition, zt3fields::branchPosition }) {
        CLString *x = native.propertyValue(keys.x);
        CLString *y = native.propertyValue(keys.y);
        // The root keys are tried first, and the first pair with at least one coordinate wins. A
        // missing partner counts as 0: an x of 12.5 alone gives "{12.50, 0.00}". With no
        // coordinate at all nothing is written, which importRootBranches relies on when it stacks
        // roots.
        if (!x && !y)
            continue;
        style.setStringValueForStyleAttributeName(
            CLString::stringWithFormat("{%.2f, %.2f}", x ? x->doubleValue() : 0.0, y ? y->doubleValue() : 0.0),
            zt3fields::intermediatePosition, CLString::stringWithString("p"));
        return;
    }
}

} // namespace zt3importdetail

using namespace zt3importdetail;

zt3_import::zt3_import(KPConverter *converter, MMDocument *target, ZT3Packager *source)
    : _converter(converter)
    , _target(target)
    , _source(source)
{
}

// Runs the import from start to end. The order matters: calendar, base path and layout pairs are
// used by the branch steps, and the commit has to follow the last change.
void zt3_import::perform()
{
    _xml = _source->documentAtPath("ZentalyData");
    CL_PARAM_CHECK_TEXT(_xml, "document");
    // The styles of both sides are loaded before the steps below look up style nodes by uid and
    // layout.
    _source->preloadStyles();
    _target->preloadStyles();

    CLString *input = _converter->propertyString("InputFilePath");
    CL_PARAM_CHECK_TEXT(input, "basepath");
    // Linked files are later resolved against this path.
    _basePath = cvtAbsolutePath(input);
    // The folder is optional here. If it stays unset, importAttachments asks for it when the first
    // embedded file turns up.
    if (CLString *folder = _converter->propertyString("OutputResourcesFilePath"))
        _resourcesFolder = cvtAbsolutePath(folder);

    XMLElement *documentElement = _xml->rootElement()->firstElementForName("document");
    CL_PARAM_CHECK_TEXT(documentElement, "doc_el");
    _target->setCalendar(documentCalendar());
    _target->removeAllRootBranches();

    CLArray *roots = zt3_childPath(_xml->rootElement(), "document/docnode/subbranches.list/branch");
    if (roots->count() == 0)
        CLException::raiseFormat(KPConverterException, "Could not find any root branch in ZT3 document");

    // The preview is optional too; it is stored under the name "preview", without its extension.
    if (CLFileWrapper *preview = _source->fileWrapper()->lookupFilename("preview.png")) {
        if (CLData *bytes = preview->regularFileContents())
            _target->fileWrapper()->addRegularFileWithContentsPreferredFilename(bytes, "preview");
    }
    if (CLString *uid = documentElement->stringValueForAttributeName("OId"))
        _target->setDocumentUID(uid);

    using Getter = CLString *(ZT3Packager::*)();
    using Setter = void (MMDocument::*)(cl_string);
    // Each row pairs the getter of a document property with its setter, so a further property
    // needs one more row and no code of its own.
    const std::pair<Getter, Setter> properties[] = {
        { &ZT3Packager::documentAuthor, &MMDocument::setDocumentAuthor },
        { &ZT3Packager::documentCategory, &MMDocument::setDocumentCategory },
        { &ZT3Packager::documentComments, &MMDocument::setDocumentComments },
        { &ZT3Packager::documentCompany, &MMDocument::setDocumentCompany },
        { &ZT3Packager::documentKeywords, &MMDocument::setDocumentKeywords },
        { &ZT3Packager::documentManager, &MMDocument::setDocumentManager },
        { &ZT3Packager::documentSubject, &MMDocument::setDocumentSubject },
        { &ZT3Packager::documentTitle, &MMDocument::setDocumentTitle },
    };
    for (const auto &[get, set] : properties) {
        // An absent or empty native value does not reach the setter, so it cannot replace what the
        // target holds.
        if (CLString *value = (_source->*get)(); present(value))
            (_target->*set)(value);
    }

    importBaseStyle();
    // importBranchStyles walks these pairs for each branch, so they must be filled before the
    // branches are imported; with an empty list no layout style would be copied.
    _layouts = kpLayoutPairs(_source->fileWrapper(), true);
    importRootBranches(roots);
    // Null stands for the document itself: these pictures and comments are connected to no branch.
    importFloatingPictures(_source->floatingPictures(), nullptr);
    importFloatingComments(_source->floatingComments(), nullptr);
    importIconItems();
    importTaskResources();
    importProject();
    importStyles();
    importBibliography();
    if (CLData *legend = _source->legendData())
        _target->setLegendData(legend);
    importUserSettings();
    // Comes last so that the changes of all the steps above are part of the commit.
    _target->commitAllDocuments();
}

// Works out the base style's file name from the native one and falls back to the document's style
// path when "common.styles" gives no usable name. If neither gives one, the target keeps the base
// style it has.
void zt3_import::importBaseStyle()
{
    CLString *base = _source->documentBaseStyle("common.styles");
    if (base && base->hasPrefix("style")) {
        CLString *name = base->lastPathComponent()->stringByDeletingPathExtension();
        // "style" takes five characters, so a name needs at least six to leave something behind
        // it. A shorter one falls through to the style path.
        if (name->length() >= 6) {
            CLString *rest = name->substringFromIndex(5);
            // A number is padded to two digits: "style7" gives "Style07.kpstyle" and "style12"
            // gives "Style12.kpstyle". Other text is kept, so "styleBlue" gives
            // "StyleBlue.kpstyle".
            CLString *file = rest->intValue() > 0 ? CLString::stringWithFormat("Style%02d.kpstyle", rest->intValue())
                                                   : CLString::stringWithFormat("Style%s.kpstyle", rest->UTF8String());
            _target->setDocumentBaseStyle(file, "document.styles");
            return;
        }
    }
    CLString *path = _source->documentStylePath();
    if (!present(path))
        return;
    CLString *name = path->stringByStandardizingPath()->lastPathComponent()->stringByDeletingPathExtension();
    if (name->length() < 6)
        return;
    // Here the text after the fifth character is taken as it stands, without padding.
    CLString *file = CLString::stringWithFormat("Style%s.kpstyle", name->substringFromIndex(5)->UTF8String());
    CLLog("CUSTOM STYLE FILE: '%s'", file->UTF8String());
    _target->setDocumentBaseStyle(file, "document.styles");
}

// Creates one target root for each native root, in the same order, and fills it with its whole
// subtree.
void zt3_import::importRootBranches(CLArray *roots)
{
    double offset = 0.0;
    for (size_t i = 0; i < roots->count(); ++i) {
        zt3_branch native(static_cast<XMLElement *>(roots->objectAtIndex(i)));
        CLString *title = zt3_childPath(native.obj(), "branchcontent.list/branchtext")->count() > 0 ? native.title()
                                                                                                  : nullptr;
        // The adders refuse an empty title, which an untitled native branch has.
        kp_branch branch(_target->addRootBranchWithTitle(present(title) ? title : CLString::stringWithString(" ")));
        // Takes the placeholder blank away again, so the branch ends up untitled like its native
        // one.
        if (!present(title))
            branch.setTitle("");
        branch.setIncludeInExport(native.includeInExport());
        // Has to run before the stacking below: it gives the branch its final uid, under which the
        // style nodes are filed, and imports any position the map holds.
        importBranchContentToBranch(native, branch);
        // The first root has offset 0 and gets no position here.
        if (offset != 0.0) {
            for (const char *layout : { "mindmap.styles", "leftright.styles", "rightleft.style", "topdown.styles",
                     "topdownright.styles" }) {
                kp_style style(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(branch.uid(), layout, true));
                // Roots are stacked only where the map placed them nowhere itself.
                if (style.stringValueForStyleAttributeName(zt3fields::intermediatePosition))
                    continue;
                style.setStringValueForStyleAttributeName(CLString::stringWithFormat("{0, %.2f}", offset),
                    "branch.parentOffset", CLString::stringWithString("p"));
            }
        }
        // The offset falls for each root, placed or not, so a root's slot depends on its index
        // alone: a third root without a position gets "{0, -400.00}". As y counts upwards, later
        // roots lie lower.
        offset -= 200.0;
    }
}

// Copies rotation and size of a picture. The prefix ("floatingpicture" or "branchpicture") selects
// the native property names, so both kinds share this code. The intermediate uid must already be
// final, because the target nodes are filed under it.
void zt3_import::copyPictureStyle(CLString *nativeUid, const char *prefix, CLString *intermediateUid)
{
    XMLElement *node = _source->styleNodeForUIDAndLayout(nativeUid, "common.styles");
    if (!node)
        return;
    zt3_node native(node);
    const std::string base = prefix;
    if (CLString *orientation = native.propertyValue((base + ".rotatefliptype").c_str()))
        kp_style(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(intermediateUid, "document.styles", true))
            .setStringValueForStyleAttributeName(orientation, "picture.orientation", nullptr);
    // The size the user gave the picture; without it the program sizes it from the image.
    CLString *width = native.propertyValue((base + ".width").c_str());
    CLString *height = native.propertyValue((base + ".height").c_str());
    // Both sides are needed for a size. A width of 320 and a height of 240.5 give "{320, 240.5}",
    // as the format drops trailing zeros.
    if (width && height)
        kp_style(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(intermediateUid, "shared.styles", true))
            .setStringValueForStyleAttributeName(
                CLString::stringWithFormat("{%.10g, %.10g}", width->doubleValue(), height->doubleValue()),
                "picture.size", nullptr);
}

// Imports the floating pictures of one branch, or those of the document when target is null. A
// null list counts as empty.
void zt3_import::importFloatingPictures(CLArray *pictures, kp_branch *target)
{
    for (size_t i = 0; pictures && i < pictures->count(); ++i) {
        zt3_node native(static_cast<XMLElement *>(pictures->objectAtIndex(i)));
        CLString *title = native.propertyValue("floatingpicture.text");
        bool isStream = false;
        CLString *path = native.filePath(_basePath, &isStream, _converter);
        if (!path)
            continue;
        // The sources are tried in turn: the package entry or the file at the path, then the path
        // on disk, then a package resource of the same name, and last the user. The first hit ends
        // the search, so the question is put only when the rest failed.
        CLFileWrapper *file = isStream ? _source->fileWrapper()->lookupFileWrapperAtPath(path)
                                       : native.fileWrapper(path, _converter);
        if (!file)
            file = fileAtPath(path);
        if (!file)
            file = _source->resourceForName(path->lastPathComponent());
        if (!file && path->lastPathComponent()->length() > 0)
            file = _converter->askMissingImage(path->lastPathComponent(), "image/png", 256, 256);
        // A picture without a title is still the topic's picture: the
        // program gives floating pictures none of their own.
        if (!file)
            continue;
        XMLElement *picture = _target->addFloatingPictureWithTitleFile(title, file);
        if (picture) {
            kp_reference reference(picture);
            if (target)
                reference.connectToBranch(target->obj());
            // Must come before the style is copied, since copyPictureStyle files it under the
            // picture's uid. A picture without a native id keeps its own, and the style follows
            // that one.
            takeNativeId(native.obj(), picture);
            reference.setIncludeInExport(native.includeInExport());
            copyPictureStyle(native.uid(), "floatingpicture", reference.uid());
        }
        // The picture has been handed over by now, so the cached bytes need not stay in memory
        // while the remaining pictures are read.
        dropCachedBytes(file);
    }
}

void zt3_import::importFloatingComments(CLArray *comments, kp_branch *target)
{
    for (size_t i = 0; comments && i < comments->count(); ++i) {
        zt3_node native(static_cast<XMLElement *>(comments->objectAtIndex(i)));
        CLString *text = native.propertyValue("floatingtext.text");
        // A comment without text has nothing to show and is left out.
        if (!present(text))
            continue;
        XMLElement *comment = _target->addFloatingComment(text);
        kp_reference reference(comment);
        reference.setIncludeInExport(native.includeInExport());
        if (target) {
            reference.connectToBranch(target->obj());
            takeNativeId(native.obj(), comment);
        }
    }
}

// Imports the icons embedded in the package. An icon whose handle does not lead to a stream in the
// package is skipped, which is why no base path is needed for the lookup.
void zt3_import::importIconItems()
{
    CLArray *items = zt3_childPath(_xml->rootElement(), "document/icons/embeddedicons.list/iconitem");
    for (size_t i = 0; i < items->count(); ++i) {
        auto *item = static_cast<XMLElement *>(items->objectAtIndex(i));
        XMLElement *handle = item->firstElementForName("filehandle");
        if (!handle)
            continue;
        bool isStream = false;
        CLString *path = zt3_node(handle).filePath("", &isStream, _converter);
        if (!path || !isStream)
            continue;
        CLFileWrapper *resource = _source->resourceForName(path->lastPathComponent());
        if (!resource)
            continue;
        // The target gets a copy under the resource's own file name, not the wrapper that belongs
        // to the package.
        _target->addIconItemPictureWithTitleFile(item->stringValueForAttributeName("id"),
            item->stringValueForAttributeName("name"), copyOf(resource, resource->filename()));
    }
}

// Copies the content of one native branch, then its styles, then its subbranches by calling
// itself. The caller has already created the target branch and set its title and export mark.
void zt3_import::importBranchContentToBranch(zt3_branch &source, kp_branch &target)
{
    // The uid is taken first because the style steps further down file their nodes under
    // target.uid(), and connections name their destination by this id.
    if (CLString *uid = source.obj()->stringValueForAttributeName("OId"))
        target.setUid(uid);
    if (CLString *comment = source.propertyValue("branch.comment"))
        target.setComment(comment);
    CLArray *icons = source.icons();
    if (icons && icons->count() > 0)
        target.setIcons(icons);

    CLString *picturePath = source.picturePath(_basePath, _converter);
    if (present(picturePath)) {
        // If the branch holds several picture elements, the last one supplies title, id and style.
        auto *nativePicture = static_cast<XMLElement *>(
            zt3_childPath(source.obj(), "branchcontent.list/branchpicture")->lastObject());
        zt3_node picture(nativePicture);
        CLString *title = picture.propertyValue("branchpicture.text");
        // The file on disk is preferred, then a package resource of the same name, then the
        // package entry at the full path. The user is asked when all three fail, and without an
        // answer the branch simply gets no picture.
        CLFileWrapper *file = fileAtPath(picturePath);
        if (!file)
            file = _source->resourceForName(picturePath->lastPathComponent());
        if (!file)
            file = _source->fileWrapper()->lookupFileWrapperAtPath(picturePath);
        if (!file)
            file = _converter->askMissingImage(picturePath, "image/png", 256, 256);
        if (file) {
            // The title travels in the metadata of the file, so it has to be set before the file
            // is handed over.
            if (title)
                file->metadata()->setObjectForKey(title, CLString::stringWithString("title"));
            if (XMLElement *stored = target.setPictureTitlePackage(file, nullptr, _target)) {
                takeNativeId(nativePicture, stored);
                kp_reference reference(stored);
                reference.setIncludeInExport(picture.includeInExport());
                copyPictureStyle(picture.uid(), "branchpicture", reference.uid());
            }
            dropCachedBytes(file);
        }
    }

    // Passing the branch connects these items to it, in contrast to the null that perform passes
    // for the document's own.
    importFloatingComments(source.floatingComments(), &target);
    importFloatingPictures(source.floatingPictures(), &target);
    importTextNotes(source.textNotes(), target);
    importConnections(source.connections(), target);
    importConnections(source.externalConnections(), target);
    importAttachments(source.attachments(), target);
    importHyperlinks(source.hyperlinks(), target);

    // The calendar chooses what is read: a project map takes the task alone, a task map takes the
    // task and then the dates, and other maps take the dates alone.
    if (isProjectManagement()) {
        importTask(source, target);
    } else if (isTaskManagement()) {
        importTask(source, target);
        importDates(source, target);
    } else {
        importDates(source, target);
        // A plain map keeps the priority and completion its branches were given.
        if (source.propertyValue("branch.priority"))
            target.setPriority(source.priority());
        if (source.propertyValue("branch.percentcomplete"))
            target.setPercentcomplete(source.percentcomplete());
    }

    importBranchStyles(source, target);

    // The walk goes depth first: a child is added to its parent and completely filled, subtree
    // included, before its next sibling is created.
    CLArray *children = source.subbranches();
    for (size_t i = 0; i < children->count(); ++i) {
        zt3_branch child(static_cast<XMLElement *>(children->objectAtIndex(i)));
        CLString *title = zt3_childPath(child.obj(), "branchcontent.list/branchtext")->count() > 0 ? child.title()
                                                                                                  : nullptr;
        kp_branch added(target.addBranchWithTitle(present(title) ? title : CLString::stringWithString(" ")));
        if (!present(title))
            added.setTitle("");
        added.setIncludeInExport(child.includeInExport());
        importBranchContentToBranch(child, added);
    }

    // The collapsed state sits in the native "user.styles" and moves to "document.styles". The
    // native "-1" becomes "1"; another value, or none, writes nothing and leaves the branch
    // expanded as far as this import is concerned.
    XMLElement *user = _source->styleNodeForUIDAndLayout(source.uid(), "user.styles");
    CLString *collapsed = user ? zt3_node(user).propertyValue("branch.collapsed") : nullptr;
    if (collapsed && collapsed->isEqualToString("-1"))
        kp_style(_target->styleForBranchCreatesIfNeeded(target.obj(), "document.styles", true))
            .setStringValueForStyleAttributeName("1", "branch.collapsed", nullptr);
}

// Gathers the styles of one branch from up to four places: its node in each layout, its task's
// Gantt node, its common node and the common node of its text. The target branch must have its
// final uid by now.
void zt3_import::importBranchStyles(zt3_branch &source, kp_branch &target)
{
    CLString *uid = source.uid();
    for (const KPLayoutPair &layout : _layouts) {
        // A layout without a native node is skipped before the target node is created, so no empty
        // style nodes appear.
        if (XMLElement *node = _source->styleNodeForUIDAndLayout(uid, layout.native)) {
            zt3_node native(node);
            kp_style style(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(target.uid(), layout.intermediate, true));
            importStyleToStyle(native, style);
            importPosition(native, style);
        }
    }
    if (XMLElement *task = source.task(false)) {
        // Gantt styles belong to the task, so the task's uid is the key on both sides and not the
        // branch's.
        CLString *taskUid = zt3_node(task).uid();
        if (XMLElement *node = _source->styleNodeForUIDAndLayout(taskUid, "gantt.styles")) {
            zt3_node native(node);
            kp_style style(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(taskUid, "gantt.styles", true));
            importStyleToStyle(native, style);
        }
    }
    XMLElement *shared = nullptr;
    // The shared node is created at first use and then reused. A branch with neither common style
    // gets none, and the branch style and the text style end up in the same node.
    auto sharedStyle = [&]() {
        if (!shared)
            shared = _target->styleNodeForUIDAndLayoutCreatesIfNeeded(target.uid(), "shared.styles", true);
        return kp_style(shared);
    };
    if (XMLElement *node = _source->styleNodeForUIDAndLayout(uid, "common.styles")) {
        zt3_node native(node);
        kp_style style = sharedStyle();
        importStyleToStyle(native, style);
    }
    auto *text = static_cast<XMLElement *>(zt3_childPath(source.obj(), "branchcontent.list/branchtext")->lastObject());
    CLString *textUid = text ? text->stringValueForAttributeName("OId") : nullptr;
    // The text has an id of its own, apart from the branch. Without a text element or an id there
    // is nothing to look up.
    if (XMLElement *node = textUid ? _source->styleNodeForUIDAndLayout(textUid, "common.styles") : nullptr) {
        zt3_node native(node);
        kp_style style = sharedStyle();
        importStyleToStyle(native, style);
    }
}

// Handles connections inside the map and into other files, which importBranchContentToBranch
// passes in two calls; the element name tells the kinds apart.
void zt3_import::importConnections(CLArray *connections, kp_branch &target)
{
    for (size_t i = 0; connections && i < connections->count(); ++i) {
        zt3_node native(static_cast<XMLElement *>(connections->objectAtIndex(i)));
        // A connection into another file names its branch by "targetoid" and
        // the file by its file handle, which becomes the connection's link.
        const bool external = native.obj()->name()->isEqualToString("branchrelation_external");
        CLString *destination = native.obj()->stringValueForAttributeName(external ? "targetoid" : "target");
        if (!destination)
            continue;
        CLString *title = native.propertyValue(external ? "branchrelation_external.text" : "branchrelation.text", "");
        // The destination is passed on as the native id. It matches the intermediate branch
        // because that branch takes its "OId" as its uid.
        XMLElement *connection = target.addConnection(title ? title : CLString::string(), destination);
        XMLElement *handle = external ? native.obj()->firstElementForName("filehandle") : nullptr;
        CLString *file = handle ? handle->stringValueForAttributeName("filepath") : nullptr;
        // A stored path "plans/b.zt3" gives the link target "file:plans/b.zt3". For a connection
        // inside the map the handle is null, so no link is added.
        if (present(file))
            cvtAppendChild(connection, "link")->setStringValueForAttributeName(
                CLString::stringWithFormat("file:%s", file->stringByStandardizingPath()->UTF8String()), "target");
        kp_reference reference(connection);
        reference.setIncludeInExport(native.includeInExport());
        // The uid has to be set before the style below, whose node is filed under reference.uid().
        reference.setUid(native.uid());
        if (XMLElement *node = _source->styleNodeForUIDAndLayout(native.uid(), "common.styles")) {
            zt3_node nativeStyle(node);
            kp_style style(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(reference.uid(), "document.styles", true));
            importStyleToStyle(nativeStyle, style);
        }
    }
}

void zt3_import::importHyperlinks(CLArray *hyperlinks, kp_branch &target)
{
    for (size_t i = 0; hyperlinks && i < hyperlinks->count(); ++i) {
        zt3_node native(static_cast<XMLElement *>(hyperlinks->objectAtIndex(i)));
        CLString *text = native.propertyValue("hyperlink.text");
        CLString *url = native.propertyValue("hyperlink.url");
        // A link without an address is dropped, while one without text shows its address as the
        // text.
        if (!present(url))
            continue;
        XMLElement *link = target.addHyperlink(present(text) ? text : url, url);
        takeNativeId(native.obj(), link);
        kp_reference reference(link);
        reference.setIncludeInExport(native.includeInExport());
        // The mark is set for buttons only; other links keep the state they were created with.
        if (native.isButton())
            reference.setIsButton(true);
    }
}

// The converter stores the answer in a property, which is read back here. If it is still missing,
// the "Cancel" exception ends the import; otherwise the folder is kept, so later attachments do
// not ask again.
void zt3_import::askResourcesFolder()
{
    _converter->askResourcesFolder();
    CLString *folder = _converter->propertyString("OutputResourcesFilePath");
    if (!folder)
        CLException::raiseFormat("Cancel", "");
    _resourcesFolder = folder;
}

// Writes a package resource into the resources folder under a name that
// neither replaces another extracted file nor a user's file; a file already
// there with the same bytes is reused.
CLString *zt3_import::extractResource(CLString *streamPath)
{
    // Only the last part of the stream path counts, both for finding the resource and for naming
    // the file.
    CLString *name = streamPath->lastPathComponent();
    CLFileWrapper *resource = _source->resourceForName(name);
    CLData *bytes = resource ? resource->regularFileContents() : nullptr;
    if (!bytes) {
        CLLog("Warning: resource not found %s", streamPath->UTF8String());
        return streamPath;
    }
    CLString *written = cvtWriteFreeFile(_resourcesFolder, name, bytes);
    // When the file cannot be written, the stream path is returned, as for a missing resource. The
    // caller thus gets a path in each case and still adds the attachment.
    return written ? written : streamPath;
}

// Adds each attachment as a path on disk. Files linked from outside keep their path, while files
// inside the package are first written to the resources folder.
void zt3_import::importAttachments(CLArray *attachments, kp_branch &target)
{
    for (size_t i = 0; attachments && i < attachments->count(); ++i) {
        zt3_node native(static_cast<XMLElement *>(attachments->objectAtIndex(i)));
        CLString *title = native.propertyValue("attachment.text", "");
        bool isStream = false;
        CLString *path = native.filePath(_basePath, &isStream, _converter);
        // A file that is not on this machine stays linked where it was.
        if (!path)
            path = native.storedFilePath();
        if (!path || path->length() == 0)
            continue;
        // The folder is asked for at the first embedded file that needs it, so a map with nothing
        // but linked files raises no question.
        if (isStream) {
            if (!_resourcesFolder)
                askResourcesFolder();
            path = extractResource(path);
        }
        // The type is worked out after the extraction, from the extension of the path that is
        // really stored.
        CLString *type = _target->referenceTypeForFileExtension(path->pathExtension());
        XMLElement *attachment = target.addAttachment(title ? title : CLString::string(), path, type);
        takeNativeId(native.obj(), attachment);
        kp_reference(attachment).setIncludeInExport(native.includeInExport());
    }
}

void zt3_import::importTextNotes(CLArray *notes, kp_branch &target)
{
    // Notes and their conversions create many temporary strings and buffers; the pool frees them
    // once this branch's notes are done instead of at the end of the import.
    CLAutoreleasePoolScope pool;
    for (size_t i = 0; notes && i < notes->count(); ++i) {
        zt3_node native(static_cast<XMLElement *>(notes->objectAtIndex(i)));
        CLString *stream = native.obj()->stringValueForAttributeName("rtfstream");
        // A note without a stream, or whose stream has no package entry or bytes, is skipped and
        // the next one is read.
        CLFileWrapper *entry = stream ? _source->fileWrapper()->lookupFileWrapperAtPath(stream->stringByStandardizingPath())
                                      : nullptr;
        CLData *bytes = entry ? entry->regularFileContents() : nullptr;
        if (!bytes)
            continue;
        // The bytes are taken unchanged to begin with; the cases below replace this wrapper when a
        // note has to be converted or packed with its linked files.
        CLFileWrapper *note = static_cast<CLFileWrapper *>(
            CLFileWrapper::alloc()->initRegularFileWithContents(bytes)->autorelease());
        CLString *title = native.propertyValue("branchtextnote.text");
        XMLElement *linked = native.obj()->firstElementForName("LinkedFiles.list");
        CLArray *links = linked ? linked->elementsForName("filehandle") : nullptr;
        bool isHTML = false;
        if (stream->pathExtension()->isEqualToString("html")) {
            // HTML is kept as it is when this setting is not 0. With the default of 0 it is
            // converted to RTF.
            if (_converter->propertyInt("msword-textnote-keephtml", 0) != 0) {
                isHTML = true;
            } else {
                CLString *html = CLString::stringWithUTF8StringLength(
                    static_cast<const char *>(bytes->bytes()), bytes->length());
                CLString *rtf = html ? _converter->Html2Rtf(html) : nullptr;
                CLData *encoded = rtf && rtf->length() > 0 ? rtfdnote::sevenBitRTF(rtf) : nullptr;
                // A failure at any step (decoding, conversion or encoding) leads to a null here.
                // The note then keeps its original HTML bytes and is marked as HTML, so its text
                // is not lost.
                if (encoded)
                    note = static_cast<CLFileWrapper *>(
                        CLFileWrapper::alloc()->initRegularFileWithContents(encoded)->autorelease());
                else
                    isHTML = true;
            }
        } else if (links && links->count() > 0) {
            // An RTF note with linked files becomes a package that is built together with them.
            // HTML notes do not reach this case, even when they list links.
            note = rtfdnote::packageWithLinkedFiles(bytes, links, _source, _basePath, _converter);
        }
        // The HTML mark has to agree with the bytes in the wrapper: it is true only where the
        // original HTML was kept.
        XMLElement *element = _target->addTextNoteTitleFileWrapper(title ? title : CLString::string(), note, isHTML);
        // The document creates the note element, and this step puts it below its branch.
        target.obj()->addChild(element);
        takeNativeId(native.obj(), element);
        kp_reference(element).setIncludeInExport(native.includeInExport());
    }
}

// Citations are imported only together with sources: when the package has no sources, the method
// ends before looking for them.
void zt3_import::importBibliography()
{
    CLData *sources = _source->bibliographySourcesData();
    if (!sources)
        return;
    _target->setBibliographySourcesData(sources);
    if (CLData *citations = _source->bibliographyCitationsData())
        _target->setBibliographyCitationsData(citations);
}
