/*
 * Reads and edits the intermediate document that conversions pass through, a package whose main
 * part is contents.xml. Branches, notes, pictures, resources and properties are elements or
 * attributes below its root, reached through root(), which needs a tree to be set first. Styles
 * live in one part per layout, with frequently used parts held in slots that preloadStyles fills.
 * Settings and bibliography are separate entries in the tree. XML edits and settings stay in
 * memory until commitAllDocuments, while the raw data setters change the tree at once.
 */
#include "converter/MMDocument.h"

#include "converter/KPCalendar.h"
#include "converter/ConverterXML.h"
#include "converter/kp_node.h"
#include "converter/kp_style.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLError.h"
#include "core/CLException.h"
#include "core/CLFileManager.h"
#include "core/CLFileWrapper.h"
#include "core/CLLog.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLPropertyListSerialization.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <functional>
#include <string>

// Raised when a part read by parsedTopLevel does not parse. Parts opened through documentAtPath
// raise KPConverterException instead, so a caller that handles both kinds has to catch both.
CLStringConst MMDocumentException = { "CLMMDocumentException", 0, nullptr };

namespace mmdocumentdetail {

// The first element in document order below the root whose name and "uid"
// match; the uid is compared as a value, never put into a query.
XMLElement *findByUid(XMLElement *element, cl_string name, CLString *uid)
{
    // Depth first: a child is tested before its own descendants, and these before its next
    // sibling. Elements of other names are searched too, so a match may sit at any depth.
    CLArray *children = element->children();
    for (size_t i = 0; i < children->count(); ++i) {
        auto *child = dynamic_cast<XMLElement *>(children->objectAtIndex(i));
        if (!child)
            continue;
        if (child->name()->isEqualToString(name)) {
            CLString *value = child->stringValueForAttributeName("uid");
            if (value && value->isEqualToString(uid))
                return child;
        }
        if (XMLElement *found = findByUid(child, name, uid))
            return found;
    }
    return nullptr;
}

// Inserts after the last child of the given name, or appends.
void insertAfterLast(XMLElement *parent, XMLElement *child, cl_string name)
{
    CLArray *siblings = parent->elementsForName(name);
    // index() counts all children of the parent, not just those of this name. With timescale,
    // branch, branch, picture the last branch is at 2, so the new child goes in at 3, ahead of the
    // picture.
    if (siblings->count() > 0)
        parent->insertChildAtIndex(child, static_cast<XMLElement *>(siblings->lastObject())->index() + 1);
    else
        parent->addChild(child);
}

CLFileWrapper *existingFile(CLString *path)
{
    if (!path || !CLFileManager::defaultManager()->fileExistsAtPath(path))
        return nullptr;
    CLFileWrapper *file = CLFileWrapper::alloc()->initWithPath(path);
    // Handed out autoreleased, so the caller must retain the wrapper to keep it. A null path or a
    // missing file gives null, not an exception.
    return file ? file->autorelease() : nullptr;
}

} // namespace mmdocumentdetail

using namespace mmdocumentdetail;

MMDocument *MMDocument::alloc()
{
    return new MMDocument();
}

void MMDocument::dealloc()
{
    // Only the settings are owned here. The style slots and _project are borrowed pointers into
    // the cached XML documents, which the base class lets go, so they need no release.
    if (_uiSettings) {
        _uiSettings->release();
        _uiSettings = nullptr;
    }
    KPPackager::dealloc();
}

MMDocument *MMDocument::retain()
{
    CLObject::retain();
    return this;
}

MMDocument *MMDocument::autorelease()
{
    CLObject::autorelease();
    return this;
}

XMLElement *MMDocument::root()
{
    // The first call parses contents.xml and later calls get the cached document. A package
    // without that part fails the check, so callers can use the root without testing it for null.
    XMLDocument *contents = documentAtPath("contents.xml");
    CL_PARAM_CHECK_TEXT(contents, "doc");
    return contents->rootElement();
}

CLString *MMDocument::timescale()
{
    XMLElement *scale = root()->firstElementForName("timescale");
    return scale ? scale->stringValueForAttributeName("type") : nullptr;
}

void MMDocument::setTimescale(cl_string type)
{
    XMLElement *scale = root()->firstElementForName("timescale");
    if (!scale) {
        scale = XMLNode::elementWithName("timescale");
        // A new timescale element becomes the first child of the root, ahead of the branches.
        root()->insertChildAtIndex(scale, 0);
    }
    CLString *current = scale->stringValueForAttributeName("type");
    // A type that is already set is not written again, so the element is left untouched.
    if (current && current->isEqualToString(type))
        return;
    scale->setStringValueForAttributeName(type, "type");
}

void MMDocument::setCalendar(KPCalendar *calendar)
{
    if (!calendar)
        return;
    switch (calendar->kind()) {
    // An unknown calendar has no identifier worth storing, so the standard one is written. A null
    // calendar changes nothing.
    case KPCalendar::Kind::Unknown:
        setTimescale(KPStandardCalendarIdentifier);
        break;
    default:
        setTimescale(calendar->calendarIdentifier());
        break;
    }
}

KPCalendar *MMDocument::calendar()
{
    CLString *type = timescale();
    // A missing timescale and one of unknown kind both fall back to the standard calendar.
    if (type) {
        KPCalendar *calendar = KPCalendar::calendarWithIdentifier(type);
        if (calendar->kind() != KPCalendar::Kind::Unknown)
            return calendar;
    }
    return KPCalendar::calendarWithIdentifier(KPStandardCalendarIdentifier);
}

CLArray *MMDocument::rootBranches()
{
    return root()->elementsForName("branch");
}

XMLElement *MMDocument::branchForId(cl_string uid)
{
    CL_PARAM_CHECK_TEXT(!uid.isNull() && uid.length() > 0, "doc && uid");
    // Searches at every depth, unlike rootBranches, which lists direct children of the root. No
    // match gives null, while an empty id fails the check above.
    return findByUid(root(), "branch", uid.clString());
}

XMLElement *MMDocument::addRootBranchWithTitle(cl_string title)
{
    CL_PARAM_CHECK_TEXT(!title.isNull() && title.length() > 0, "doc && title");
    XMLElement *branch = XMLNode::elementWithName("branch");
    // Placed behind the existing root branches to keep them together and in the order they were
    // added. The wrapper then fills in the attributes on the element already in the tree.
    insertAfterLast(root(), branch, "branch");
    kp_branch wrapper(branch);
    wrapper.setTitle(title);
    wrapper.setUid(CLString::bracketedUUID());
    wrapper.setLevel(0);
    wrapper.setIncludeInExport(true);
    return branch;
}

void MMDocument::removeAllRootBranches()
{
    // The loop relies on this list being separate from the tree's own child list, so that
    // detaching a branch does not shift the positions still to come.
    CLArray *branches = rootBranches();
    for (size_t i = 0; i < branches->count(); ++i)
        static_cast<XMLElement *>(branches->objectAtIndex(i))->detach();
}

// Stores the file in the package and returns a note element pointing at it. The note is not
// attached to any parent; the caller has to insert it where it belongs.
XMLElement *MMDocument::addTextNoteTitleFileWrapper(cl_string title, CLFileWrapper *file, bool isHTML)
{
    CL_PARAM_CHECK_TEXT(file, "file");
    // A directory wrapper is stored as "rtfd", a single file as "rtf"; the HTML flag overrides
    // both.
    const char *extension = isHTML ? "html" : file->isDirectory() ? "rtfd" : "rtf";
    CLString *uuid = CLString::bracketedUUID();
    CLString *name = CLString::stringWithFormat("%s.%s", uuid->UTF8String(), extension);
    XMLElement *note = XMLNode::elementWithName("note");
    note->setStringValueForAttributeName(uuid, "uid");
    if (!title.isNull() && title.length() > 0)
        note->setStringValueForAttributeName(title, "title");
    note->setStringValueForAttributeName(CLString::stringWithFormat("local:%s", name->UTF8String()), "target");
    // The given wrapper itself is renamed and added, not a copy. Both names must be set before it
    // is added, so that the entry is found under the name written in the "local:" target.
    file->setPreferredFilename(name);
    file->setFilename(name);
    fileWrapper()->addFileWrapper(file);
    return note;
}

XMLElement *MMDocument::addFloatingComment(cl_string text)
{
    CL_PARAM_CHECK_TEXT(!text.isNull() && text.length() > 0, "text && doc");
    XMLElement *comment = XMLNode::elementWithName("comment");
    kp_reference wrapper(comment);
    wrapper.setIncludeInExport(true);
    wrapper.setUid(CLString::bracketedUUID());
    wrapper.setTitle(text);
    // Comments go behind the last picture, or to the end of the root when there is none. The
    // comment's text is stored as its title.
    insertAfterLast(root(), comment, "picture");
    return comment;
}

XMLElement *MMDocument::addFloatingPictureWithTitleFile(CLString *title, CLFileWrapper *file)
{
    CL_PARAM_CHECK_TEXT(file, "img");
    // The root is fetched before the file is copied, so a package without contents.xml fails
    // before a stray file has been added to it.
    XMLElement *top = root();
    CLString *uuid = nullptr;
    CLFileWrapper *copy = kp_copyIntoPackage(file, this, &uuid);
    // When the copy fails no element is made, so the XML never points at a file that is not in the
    // package.
    if (!copy)
        return nullptr;
    XMLElement *picture = XMLNode::elementWithName("picture");
    picture->setStringValueForAttributeName(uuid, "uid");
    kp_setLocalTarget(picture, copy, file, title);
    insertAfterLast(top, picture, "branch");
    return picture;
}

XMLElement *MMDocument::addIconItemPictureWithTitleFile(CLString *uid, CLString *title, CLFileWrapper *file)
{
    CL_PARAM_CHECK_TEXT(file, "img");
    XMLElement *top = root();
    CLString *uuid = nullptr;
    CLFileWrapper *copy = kp_copyIntoPackage(file, this, &uuid);
    if (!copy)
        return nullptr;
    XMLElement *item = XMLNode::elementWithName("iconitem");
    // The icon item takes the caller's id and has none if that is null. A floating picture, by
    // contrast, uses the id generated for its file.
    if (uid)
        item->setStringValueForAttributeName(uid, "uid");
    kp_setLocalTarget(item, copy, file, title);
    top->addChild(item);
    return item;
}

CLArray *MMDocument::floatingItems(const char *name)
{
    CLMutableArray *floating = CLMutableArray::arrayWithCapacity(4);
    CLArray *items = root()->elementsForName(name);
    for (size_t i = 0; i < items->count(); ++i) {
        auto *item = static_cast<XMLElement *>(items->objectAtIndex(i));
        CLArray *connections = item->elementsForName("connection");
        // An item is floating if it has no connection, or if at least one of its connections lacks
        // a target. With one connection that has a target and one that has none, it still counts
        // as floating.
        bool isFloating = connections->count() == 0;
        for (size_t j = 0; j < connections->count() && !isFloating; ++j)
            isFloating = !static_cast<XMLElement *>(connections->objectAtIndex(j))->attributeForName("target");
        if (isFloating)
            floating->addObject(item);
    }
    return floating;
}

CLArray *MMDocument::floatingComments()
{
    return floatingItems("comment");
}

CLArray *MMDocument::floatingPictures()
{
    return floatingItems("picture");
}

CLArray *MMDocument::iconItems()
{
    return root()->elementsForName("iconitem");
}

XMLElement *MMDocument::iconItemWithId(cl_string uid)
{
    // Unlike branchForId this does not fail on a missing package, a missing contents.xml or a null
    // id; each gives null.
    XMLDocument *contents = fileWrapper() ? documentAtPath("contents.xml") : nullptr;
    if (!contents || uid.isNull())
        return nullptr;
    return findByUid(contents->rootElement(), "iconitem", uid.clString());
}

CLFileWrapper *MMDocument::lookupFile(CLString *uri)
{
    CL_PARAM_CHECK_TEXT(uri, "uri");
    // "local:" has 6 characters, so a length of 7 means that at least one character of a name
    // follows.
    if (fileWrapper() && uri->hasPrefix("local:") && uri->length() >= 7) {
        // Only the last path component counts: "local:sub/a.rtf" looks for "a.rtf" anywhere in the
        // tree.
        CLString *name = uri->substringFromIndex(6)->lastPathComponent();
        return name->length() > 0 ? fileWrapper()->lookupFilenameRecursively(name, true) : nullptr;
    }
    if (uri->hasPrefix("file:") && !uri->hasPrefix("file://"))
        return existingFile(uri->substringFromIndex(5));
    if (uri->hasPrefix("file://"))
        return existingFile(uri->substringFromIndex(7)->stringByReplacingPercentEscapesUsingEncoding(2));
    const CLRange backslash = uri->rangeOfString(":\\");
    const CLRange slash = uri->rangeOfString(":/");
    if ((backslash.length > 0 && backslash.location == 1) || (slash.length > 0 && slash.location == 1)
        || uri->hasPrefix("\\\\"))
        return existingFile(uri);
    return nullptr;
}

XMLElement *MMDocument::styleForBranch(XMLElement *)
{
    return nullptr;
}

XMLElement *MMDocument::styleForId(cl_string)
{
    return nullptr;
}

CLData *MMDocument::topLevelData(const char *name)
{
    CLFileWrapper *file = fileWrapper() ? fileWrapper()->lookupFileWrapperAtPath(name) : nullptr;
    return file ? file->regularFileContents() : nullptr;
}

// Parses a part anew on each call and keeps it out of the document cache. Changes to the result
// are therefore not committed; they have to be written back through the matching data setter.
XMLDocument *MMDocument::parsedTopLevel(const char *name)
{
    CLFileWrapper *file = fileWrapper() ? fileWrapper()->lookupFileWrapperAtPath(name) : nullptr;
    if (!file)
        return nullptr;
    CLData *data = file->regularFileContents();
    CLError *error = nullptr;
    XMLDocument *parsed = data && data->length() > 0
        ? XMLDocument::alloc()->initWithDataOptionsError(data, 0, &error)
        : nullptr;
    // An absent part gave null above, but a part that exists and is empty or malformed raises. For
    // an empty part the error is null, so the last line of the message is blank.
    if (!parsed) {
        CLString *tree = fileWrapper()->preferredFilename();
        CLException::raiseFormat(MMDocumentException, "Failed to load XML from %s/%s\n%s",
            tree ? tree->UTF8String() : "", name, parseFailureText(error));
    }
    return parsed->autorelease();
}

bool MMDocument::setTopLevelData(const char *name, CLData *data)
{
    // Null data is refused before anything is removed, so it cannot be used to delete a part.
    if (!data) {
        CLLog("Resource is NULL");
        return false;
    }
    CLFileWrapper *tree = fileWrapper();
    // The old entry is removed first so that the new one can take exactly this name. The key that
    // comes back is the name really given, and any other name is reported as failure.
    if (CLFileWrapper *existing = tree->lookupFilename(name))
        tree->removeFileWrapper(existing);
    CLString *key = tree->addRegularFileWithContentsPreferredFilename(data, name);
    if (!key)
        return false;
    if (!key->isEqualToString(name)) {
        CLLog("Erorr: %s file not created", name);
        return false;
    }
    return true;
}

XMLDocument *MMDocument::bibliographySources()
{
    return parsedTopLevel("bibliographysources.xml");
}

XMLDocument *MMDocument::bibliographyCitations()
{
    return parsedTopLevel("citations.xml");
}

CLData *MMDocument::bibliographySourcesData()
{
    return topLevelData("bibliographysources.xml");
}

CLData *MMDocument::bibliographyCitationsData()
{
    return topLevelData("citations.xml");
}

bool MMDocument::setBibliographySourcesData(CLData *data)
{
    return setTopLevelData("bibliographysources.xml", data);
}

bool MMDocument::setBibliographyCitationsData(CLData *data)
{
    return setTopLevelData("citations.xml", data);
}

CLData *MMDocument::legendData()
{
    return topLevelData("legend.xml");
}

bool MMDocument::setLegendData(CLData *data)
{
    return setTopLevelData("legend.xml", data);
}

// Returns the settings dictionary, loaded on the first call and then owned by this document. Null
// comes back only if there is no settings file and create is false. That outcome is not
// remembered, so a later call with create set still makes one.
CLMutableDictionary *MMDocument::uiSettings(bool create)
{
    if (_uiSettings)
        return _uiSettings;
    CLFileWrapper *file = fileWrapper() ? fileWrapper()->lookupFileWrapperAtPath("ui-state.plist") : nullptr;
    if (!file && !create)
        return nullptr;
    _uiSettings = CLMutableDictionary::alloc()->init();
    CLData *data = file ? file->regularFileContents() : nullptr;
    if (data) {
        // The XML form is asked for first: the settings this document writes
        // carry no XML declaration, by which the reader would recognise it.
        CLPropertyListFormat format = CLPropertyListXMLFormat;
        CLObject *read = CLPropertyListSerialization::propertyListFromDataMutabilityOptionFormatErrorDescription(
            data, 0, &format, nullptr);
        // The second attempt names no format and leaves it to the reader to recognise one, which
        // covers settings stored in another form.
        if (!read)
            read = CLPropertyListSerialization::propertyListFromDataMutabilityOptionFormatErrorDescription(
                data, 0, nullptr, nullptr);
        auto *stored = dynamic_cast<CLDictionary *>(read);
        // The entries are copied into the document's own mutable dictionary, so callers can change
        // them. A list whose top level is not a dictionary is ignored and the settings start
        // empty.
        if (stored)
            _uiSettings->addEntriesFromDictionary(stored);
    }
    return _uiSettings;
}

void MMDocument::commitAllDocuments()
{
    // The base class writes the XML parts. It returns early when none is open, but the settings
    // below are still written in that case.
    KPPackager::commitAllDocuments();
    // Settings nobody asked for were never loaded, and their file is left as it is.
    if (!_uiSettings || !fileWrapper())
        return;
    CLData *data = CLPropertyListSerialization::dataFromPropertyListFormatErrorDescription(
        _uiSettings, CLPropertyListXMLFormat, nullptr);
    // If the settings cannot be serialised, the entry already in the package is kept and no error
    // is raised.
    if (!data || data->length() == 0)
        return;
    if (CLFileWrapper *existing = fileWrapper()->lookupFileWrapperAtPath("ui-state.plist"))
        existing->setRegularFileContents(data);
    else
        fileWrapper()->addRegularFileWithContentsPreferredFilename(data, "ui-state.plist");
}

CLString *MMDocument::rootAttribute(const char *name)
{
    CLString *value = root()->stringValueForAttributeName(name);
    // A missing attribute reads as an empty string, not null, so the property getters below can be
    // used without a test. A caller cannot tell a missing property from an empty one.
    return value ? value : CLString::string();
}

void MMDocument::setRootAttribute(const char *name, cl_string value)
{
    root()->setStringValueForAttributeName(value, name);
}

CLString *MMDocument::documentUID() { return rootAttribute("uid"); }
CLString *MMDocument::documentTitle() { return rootAttribute("title"); }
CLString *MMDocument::documentAuthor() { return rootAttribute("author"); }
CLString *MMDocument::documentKeywords() { return rootAttribute("keywords"); }
CLString *MMDocument::documentCompany() { return rootAttribute("company"); }
CLString *MMDocument::documentSubject() { return rootAttribute("subject"); }
CLString *MMDocument::documentManager() { return rootAttribute("manager"); }
CLString *MMDocument::documentCategory() { return rootAttribute("category"); }
CLString *MMDocument::documentComments() { return rootAttribute("comments"); }
void MMDocument::setDocumentUID(cl_string value) { setRootAttribute("uid", value); }
void MMDocument::setDocumentTitle(cl_string value) { setRootAttribute("title", value); }
void MMDocument::setDocumentAuthor(cl_string value) { setRootAttribute("author", value); }
void MMDocument::setDocumentKeywords(cl_string value) { setRootAttribute("keywords", value); }
void MMDocument::setDocumentCompany(cl_string value) { setRootAttribute("company", value); }
void MMDocument::setDocumentSubject(cl_string value) { setRootAttribute("subject", value); }
void MMDocument::setDocumentManager(cl_string value) { setRootAttribute("manager", value); }
void MMDocument::setDocumentCategory(cl_string value) { setRootAttribute("category", value); }
void MMDocument::setDocumentComments(cl_string value) { setRootAttribute("comments", value); }

// Styles ----------------------------------------------------------------------

namespace mmdocumentdetail {

// Layout names with a cached part, and the part each preloads.
const char *const kCachedLayouts[] = { "mindmap.styles", "leftright.styles", "rightleft.style", "topdown.styles",
    "document.styles", "outline.styles", "timeline.styles", "topdownright.styles", "shared.styles", "gantt.styles" };
// Runs parallel to kCachedLayouts: the same index means the same slot, so the two lists must be
// changed together. At indexes 1 and 2 the part name is not simply the layout name with ".xml"
// added.
const char *const kCachedParts[] = { "mindmap.styles.xml", "right.styles.xml", "left.styles.xml",
    "topdown.styles.xml", "document.styles.xml", "outline.styles.xml", "timeline.styles.xml",
    "topdownright.styles.xml", "shared.styles.xml", "gantt.styles.xml" };

// Builds the starting contents of a new style part: a root with one empty element per level. It is
// returned as serialised data because documentAtPathDefaultContents parses its default like any
// stored part.
CLData *styleSkeleton()
{
    XMLElement *root = XMLNode::elementWithName("styles");
    root->setStringValueForAttributeName("1", "version");
    root->setStringValueForAttributeName("1", "revision");
    root->setStringValueForAttributeName("http://www.w3.org/2001/XMLSchema-instance", "xmlns:xsi");
    root->setStringValueForAttributeName("styles.xsd", "xsi:noNamespaceSchemaLocation");
    for (const char *level : { "canvas", "rootbranch", "mainbranch", "subbranch", "subsubbranch", "subsubsubbranch",
             "picture", "comment", "connection" })
        cvtAppendChild(root, level);
    return XMLNode::documentWithRootElement(root)->XMLData();
}

// The last "style" element below the element (itself included) whose "ref" equals the id.
XMLElement *lastStyleFor(XMLElement *element, CLString *uid, bool deep)
{
    // The search begins with the children, so the element passed in is not tested itself. Later
    // matches overwrite earlier ones, and with deep set a match inside a child replaces the
    // child's own.
    XMLElement *found = nullptr;
    CLArray *children = element->children();
    for (size_t i = 0; i < children->count(); ++i) {
        auto *child = dynamic_cast<XMLElement *>(children->objectAtIndex(i));
        if (!child)
            continue;
        if (child->name()->isEqualToString("style")) {
            CLString *ref = child->stringValueForAttributeName("ref");
            if (ref && ref->isEqualToString(uid))
                found = child;
        }
        if (deep) {
            if (XMLElement *inner = lastStyleFor(child, uid, true))
                found = inner;
        }
    }
    return found;
}

bool hasText(cl_string text)
{
    return !text.isNull() && text.length() > 0;
}

} // namespace mmdocumentdetail

// Returns the address of the slot, so the caller can both read and fill it, or null for a layout
// that has none. The layout must not be null; the caller checks that first.
XMLDocument **MMDocument::styleSlot(cl_string layout)
{
    for (int i = 0; i < kCachedStyleCount; ++i) {
        if (layout.clString()->isEqualToString(kCachedLayouts[i]))
            return &_styles[i];
    }
    return nullptr;
}

void MMDocument::preloadStyles()
{
    for (const char *part : { "document.styles.xml", "shared.styles.xml", "mindmap.styles.xml", "topdown.styles.xml",
             "right.styles.xml", "topdownright.styles.xml", "left.styles.xml", "timeline.styles.xml",
             "outline.styles.xml", "gantt.styles.xml" }) {
        for (int i = 0; i < kCachedStyleCount; ++i) {
            // A slot that is already filled is left alone, and a part missing from the package
            // leaves its slot null. Calling this again is therefore harmless and picks up parts
            // added since.
            if (std::string(kCachedParts[i]) == part && !_styles[i])
                _styles[i] = documentAtPath(part);
        }
    }
}

// Finds the style part of a layout, from its slot if that is filled. With create false, a layout
// that has a slot is not looked up in the package, so preloadStyles must have run for its stored
// styles to be seen.
XMLDocument *MMDocument::styleDocumentForLayoutCreatesIfNeeded(cl_string layout, bool create)
{
    if (!hasText(layout))
        return nullptr;
    XMLDocument **slot = styleSlot(layout);
    if (slot && *slot)
        return *slot;
    // A layout without a cached part of its own is read from the package when it is there.
    if (!create)
        return slot ? nullptr : documentAtPath(CLString::stringWithFormat("%s.xml", layout.cstr()));
    // An existing part is opened and a missing one starts from the skeleton: "gantt.styles" leads
    // to "gantt.styles.xml". The result goes into the slot, so later calls find it even with
    // create false.
    XMLDocument *part = documentAtPathDefaultContents(
        CLString::stringWithFormat("%s.xml", layout.cstr()), styleSkeleton());
    if (slot)
        *slot = part;
    return part;
}

XMLElement *MMDocument::styleNodeForLevelAndLayoutCreatesIfNeeded(cl_string level, cl_string layout, bool create)
{
    if (!hasText(level) || !hasText(layout))
        return nullptr;
    XMLDocument *part = styleDocumentForLayoutCreatesIfNeeded(layout, create);
    if (!part)
        return nullptr;
    XMLElement *node = part->rootElement()->firstElementForName(level);
    // The skeleton already holds the usual levels, so an element is appended only for another
    // level name or for a stored part that lacks one.
    return node || !create ? node : cvtAppendChild(part->rootElement(), level);
}

XMLElement *MMDocument::styleNodeForUIDAndLayoutCreatesIfNeeded(cl_string uid, cl_string layout, bool create)
{
    if (!hasText(uid) || !hasText(layout))
        return nullptr;
    XMLDocument *part = styleDocumentForLayoutCreatesIfNeeded(layout, create);
    if (!part)
        return nullptr;
    // Only direct children of the root are searched here, whereas styleForBranchCreatesIfNeeded
    // searches the whole part. A style nested deeper is not found, and with create set a new one
    // is added at the top.
    if (XMLElement *found = lastStyleFor(part->rootElement(), uid.clString(), false))
        return found;
    if (!create)
        return nullptr;
    XMLElement *node = cvtAppendChild(part->rootElement(), "style");
    node->setStringValueForAttributeName(uid, "ref");
    return node;
}

XMLElement *MMDocument::styleForBranchCreatesIfNeeded(XMLElement *branch, cl_string layout, bool create)
{
    CL_PARAM_CHECK_TEXT(branch, "branch");
    if (!hasText(layout))
        return nullptr;
    XMLDocument *part = styleDocumentForLayoutCreatesIfNeeded(layout, create);
    if (!part)
        return nullptr;
    CLString *uid = branch->stringValueForAttributeName("uid");
    // A branch without an id cannot have a style yet, so the search is skipped. With create false
    // the branch is left unchanged and the result is null.
    if (uid) {
        if (XMLElement *found = lastStyleFor(part->rootElement(), uid, true))
            return found;
    }
    if (!create)
        return nullptr;
    // A branch without an id gets one, so that its style can point at it.
    if (!uid) {
        uid = CLString::bracketedUUID();
        branch->setStringValueForAttributeName(uid, "uid");
    }
    XMLElement *node = cvtAppendChild(part->rootElement(), "style");
    node->setStringValueForAttributeName(uid, "ref");
    return node;
}

XMLElement *MMDocument::styleNodeForUIDAndLayout(cl_string uid, cl_string layout)
{
    return styleNodeForUIDAndLayoutCreatesIfNeeded(uid, layout, false);
}

XMLElement *MMDocument::styleNodeForUID(cl_string uid)
{
    // Without a layout argument, styles are looked up in the mind map's part.
    return styleNodeForUIDAndLayoutCreatesIfNeeded(uid, "mindmap.styles", false);
}

XMLElement *MMDocument::styleNodeForUIDCreatesIfNeeded(cl_string uid, bool create)
{
    return styleNodeForUIDAndLayoutCreatesIfNeeded(uid, "mindmap.styles", create);
}

CLString *MMDocument::documentBaseStyle(cl_string layout)
{
    XMLElement *canvas = styleNodeForLevelAndLayoutCreatesIfNeeded("canvas", layout, false);
    // The base style is an attribute on the layout's canvas element. Null means that the part, the
    // canvas or the attribute is missing.
    return canvas ? kp_style(canvas).stringValueForStyleAttributeName("document.style") : nullptr;
}

void MMDocument::setDocumentBaseStyle(cl_string style, cl_string layout)
{
    // Empty text is ignored, so this cannot clear a base style, and no style part is created for
    // it.
    if (!hasText(style))
        return;
    if (XMLElement *canvas = styleNodeForLevelAndLayoutCreatesIfNeeded("canvas", layout, true))
        kp_style(canvas).setStringValueForStyleAttributeName(style, "document.style", nullptr);
}

XMLElement *MMDocument::numberingNode(bool create)
{
    // Numbering is kept in "document.styles", in the style whose "ref" is the document's own id.
    // If the document has no id the result is null even with create set, and the numbering setters
    // then do nothing.
    return styleNodeForUIDAndLayoutCreatesIfNeeded(documentUID(), "document.styles", create);
}

int MMDocument::numbering()
{
    XMLElement *node = numberingNode(false);
    CLString *value = node ? kp_style(node).stringValueForStyleAttributeName("document.numbering") : nullptr;
    // No stored value means 0. This is also the answer while the "document.styles" slot is still
    // empty, so styles have to be preloaded before stored numbering can be read.
    return value ? value->intValue() : 0;
}

int MMDocument::numberingStartLevel()
{
    XMLElement *node = numberingNode(false);
    CLString *value = node ? kp_style(node).stringValueForStyleAttributeName("document.numbering.startlevel") : nullptr;
    // The start level defaults to 1, not 0 as numbering does.
    return value ? value->intValue() : 1;
}

void MMDocument::setNumbering(int value)
{
    if (XMLElement *node = numberingNode(true))
        kp_style(node).setStringValueForStyleAttributeName(
            CLString::stringWithFormat("%i", value), "document.numbering", nullptr);
}

void MMDocument::setNumberingStartLevel(int value)
{
    if (XMLElement *node = numberingNode(true))
        kp_style(node).setStringValueForStyleAttributeName(
            CLString::stringWithFormat("%i", value), "document.numbering.startlevel", nullptr);
}

// Tasks -----------------------------------------------------------------------

CLArray *MMDocument::taskResources()
{
    return root()->elementsForName("taskresource");
}

XMLElement *MMDocument::taskResource(CLString *uid, bool create)
{
    XMLElement *top = root();
    // A null id never matches an existing resource: with create set each such call adds a new one
    // under a generated id, and without it the result is null.
    if (uid) {
        if (XMLElement *found = cvtChildWithAttribute(top, "taskresource", "uid", uid))
            return found;
    }
    if (!create)
        return nullptr;
    XMLElement *resource = cvtAppendChild(top, "taskresource");
    resource->setStringValueForAttributeName(uid ? uid : CLString::bracketedUUID(), "uid");
    return resource;
}

// Finds the project element and remembers it. A null id accepts the first one in the document;
// otherwise the id has to match, and with create set a missing project is added under the given id
// or a generated one.
XMLElement *MMDocument::project(CLString *uid, bool create)
{
    // Once a project is remembered it is returned whatever id is passed, so the first successful
    // call decides which one this document works with. The pointer is borrowed from the tree of
    // contents.xml and is valid only while that element exists.
    if (_project)
        return _project;
    XMLElement *top = root();
    CLArray *projects = top->elementsForName("projectmanagement");
    for (size_t i = 0; i < projects->count(); ++i) {
        auto *candidate = static_cast<XMLElement *>(projects->objectAtIndex(i));
        CLString *value = candidate->stringValueForAttributeName("uid");
        if (!uid || (value && value->isEqualToString(uid))) {
            _project = candidate;
            return _project;
        }
    }
    if (!create)
        return nullptr;
    _project = cvtAppendChild(top, "projectmanagement");
    _project->setStringValueForAttributeName(uid ? uid : CLString::bracketedUUID(), "uid");
    return _project;
}
