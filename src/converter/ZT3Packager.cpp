/*
 * Connects a document package with the code that reads and edits its XML. Import hands this
 * packager to zt3_import; export first puts a copy of the template in place and then lets
 * zt3_export fill it. Map data is reached through the "document" element of the "ZentalyData"
 * part, while parsed style parts are kept in _styles, which preloadStyles fills from the package.
 * A lookup that may not create sees a known layout only once its slot is filled, so preloading has
 * to come before reading. Bibliography and legend parts stay outside that cache and travel as raw
 * bytes.
 */
#include "converter/ConverterXML.h"
#include "converter/ZT3Packager.h"

#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/zt3_export.h"
#include "converter/zt3_import.h"
#include "converter/zt3_node.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLError.h"
#include "core/CLException.h"
#include "core/CLFileWrapper.h"
#include "core/CLLog.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLMutableString.h"
#include "core/CLRef.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <cstring>

// Written as "Owner.ref" on the stylegroup of a style part that
// styleDocumentForLayoutCreatesIfNeeded builds from nothing.
const char *const ZT3Packager::kStyleOwner = "{0354EE5D-B3E2-4560-A200-28C375DADF21}";

namespace zt3packagerdetail {

// The style parts by the order of the packager's references.
const char *const kStyleNames[] = { "common.styles", "mindmap.styles", "topdown.styles", "right.styles",
    "topdown1.styles", "user.styles", "left.styles", "timeline.styles", "timeline1.styles", "timeline2.styles",
    "outline.styles", "shared.styles", "gantt.styles" };

// Turns the bytes of a part into a document or raises, so callers need no null check on the
// result. The entry name and part name serve the error text alone.
XMLDocument *parseOrRaise(CLData *data, CLString *entryName, const char *partName)
{
    CLError *error = nullptr;
    // Null or empty data skips the parser and leaves error null; the failure text is then made
    // without a parser error.
    XMLDocument *parsed = data && data->length() > 0 ? XMLDocument::alloc()->initWithDataOptionsError(data, 0, &error)
                                                     : nullptr;
    if (!parsed)
        CLException::raiseFormat(KPConverterException, "Failed to load XML from %s/%s\n%s",
            entryName ? entryName->UTF8String() : "", partName, KPPackager::parseFailureText(error));
    // The caller gets an autoreleased document and must retain it to keep it beyond the current
    // pool, as preloadStyles does for the user styles.
    return parsed->autorelease();
}

} // namespace zt3packagerdetail

using namespace zt3packagerdetail;

ZT3Packager *ZT3Packager::alloc()
{
    return new ZT3Packager();
}

void ZT3Packager::dealloc()
{
    // The user styles are the one style document this class retains. The pointers in _styles are
    // not released here, because storing them there takes no reference.
    if (_ownedUserStyles) {
        _ownedUserStyles->release();
        _ownedUserStyles = nullptr;
    }
    KPPackager::dealloc();
}

// Narrows the return type of the base method so that a chained call still yields a ZT3Packager;
// the reference counting itself stays in CLObject.
ZT3Packager *ZT3Packager::retain()
{
    CLObject::retain();
    return this;
}

ZT3Packager *ZT3Packager::autorelease()
{
    CLObject::autorelease();
    return this;
}

void ZT3Packager::setFileWrapper(CLFileWrapper *wrapper)
{
    CL_PARAM_CHECK_TEXT(wrapper, "file");
    // A package of this kind is handled as a folder of entries, so a plain file is refused before
    // the base class stores it. Later lookups by entry name rely on this.
    if (!wrapper->isDirectory())
        CLException::raiseFormat(KPConverterException, "Invalid Zentaly file format");
    KPPackager::setFileWrapper(wrapper);
}

bool ZT3Packager::canConvertToDocument()
{
    return true;
}

void ZT3Packager::convertToDocument(MMDocument *document)
{
    CL_PARAM_CHECK_TEXT(document, "doc");
    CL_PARAM_CHECK_TEXT(converter(), "_converter");
    // The importer is a temporary that lives for this one call; it gets this packager as its
    // source, so the file wrapper must be set beforehand.
    zt3_import(converter(), document, this).perform();
}

bool ZT3Packager::canConvertFromDocumentUsingTemplate(KPPackager *)
{
    return true;
}

void ZT3Packager::convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *templatePackager)
{
    CL_PARAM_CHECK_TEXT(document, "doc");
    CL_PARAM_CHECK_TEXT(templatePackager, "pkg");
    CL_PARAM_CHECK_TEXT(converter(), "_converter");
    // The template has to be copied in before the exporter runs, since the exporter writes into
    // the parts of this packager and would otherwise find no package to fill.
    setFileWrapperCopyingTemplate(templatePackager);
    zt3_export(converter(), document, this).perform();
}

// Resources -------------------------------------------------------------------

CLFileWrapper *ZT3Packager::addResource(CLFileWrapper *file)
{
    if (!file) {
        CLLog("Resource is NULL");
        return nullptr;
    }
    // A resource is one file with contents; a directory cannot be compared by bytes below and is
    // refused.
    if (file->isDirectory())
        CLException::raiseFormat(KPConverterException, "Invalid Zentaly file format");
    // The folder is made on first use, so a package without resources gains no empty "Resources"
    // entry from lookups. An entry of that name that is a plain file raises.
    CLFileWrapper *folder = fileWrapper()->lookupFilename("Resources");
    if (!folder)
        folder = fileWrapper()->addDirectoryWrapperAtPath("Resources");
    if (!folder || !folder->isDirectory())
        CLException::raiseFormat(KPConverterException, "Invalid Zentaly file format");
    // Same name and same bytes means the file is already stored, and the stored wrapper is
    // returned instead of a second copy. If "a.png" exists with other bytes, the code goes on and
    // adds the new file. Callers must therefore link to the returned wrapper, not to the one they
    // passed in.
    CLString *name = file->filename() ? file->filename() : file->preferredFilename();
    if (CLFileWrapper *existing = name ? folder->lookupFilename(name) : nullptr) {
        CLData *mine = file->regularFileContents();
        CLData *theirs = existing->regularFileContents();
        if (mine && theirs && mine->isEqualToData(theirs))
            return existing;
    }
    // The folder decides the key under which the file is stored. Writing it back as the filename
    // keeps later references in step with the entry, even where the key differs from the name
    // asked for.
    CLString *key = folder->addFileWrapper(file);
    file->setFilename(key);
    return file;
}

CLFileWrapper *ZT3Packager::resourceForName(cl_string name)
{
    // Unlike addResource, a lookup creates nothing: a missing wrapper, a missing folder, a plain
    // file in its place or a null name gives null.
    CLFileWrapper *folder = fileWrapper() ? fileWrapper()->lookupFilename("Resources") : nullptr;
    if (!folder || !folder->isDirectory() || name.isNull())
        return nullptr;
    return folder->lookupFilename(name);
}

// Main part -------------------------------------------------------------------

XMLElement *ZT3Packager::documentElement(const char *partItem, const char *elementItem)
{
    // The two text arguments are labels for the failed checks and take no part in the lookup. Use
    // this where the document element must exist; docnode is the variant that answers null
    // instead.
    XMLDocument *main = documentAtPath("ZentalyData");
    CL_PARAM_CHECK_TEXT(main, partItem);
    XMLElement *element = main->rootElement()->firstElementForName("document");
    CL_PARAM_CHECK_TEXT(element, elementItem);
    return element;
}

CLString *ZT3Packager::documentProperty(const char *name)
{
    // The empty string is handed over as the fallback value for a property that is not set.
    return zt3_node(documentElement("document", "doc_el")).propertyValue(name, "");
}

void ZT3Packager::setDocumentProperty(const char *name, cl_string value)
{
    zt3_node(documentElement("document", "doc_el")).setPropertyValue(name, value);
}

CLString *ZT3Packager::documentAuthor() { return documentProperty("document.author"); }
CLString *ZT3Packager::documentTitle() { return documentProperty("document.title"); }
CLString *ZT3Packager::documentSubject() { return documentProperty("document.subject"); }
CLString *ZT3Packager::documentManager() { return documentProperty("document.manager"); }
CLString *ZT3Packager::documentCategory() { return documentProperty("document.category"); }
CLString *ZT3Packager::documentComments() { return documentProperty("document.comments"); }
CLString *ZT3Packager::documentKeywords() { return documentProperty("document.keywords"); }
CLString *ZT3Packager::documentCompany() { return documentProperty("document.company"); }
CLString *ZT3Packager::documentStylePath() { return documentProperty("stylepath"); }
void ZT3Packager::setDocumentAuthor(cl_string value) { setDocumentProperty("document.author", value); }
void ZT3Packager::setDocumentTitle(cl_string value) { setDocumentProperty("document.title", value); }
void ZT3Packager::setDocumentSubject(cl_string value) { setDocumentProperty("document.subject", value); }
void ZT3Packager::setDocumentManager(cl_string value) { setDocumentProperty("document.manager", value); }
void ZT3Packager::setDocumentCategory(cl_string value) { setDocumentProperty("document.category", value); }
void ZT3Packager::setDocumentComments(cl_string value) { setDocumentProperty("document.comments", value); }
void ZT3Packager::setDocumentKeywords(cl_string value) { setDocumentProperty("document.keywords", value); }
void ZT3Packager::setDocumentCompany(cl_string value) { setDocumentProperty("document.company", value); }

CLString *ZT3Packager::documentUID()
{
    // This id is also the key of the document's own entry in "common.styles", which
    // documentBaseStyle looks up. Set the UID before the base style, or the style stays filed
    // under the former id.
    return documentElement("doc", "del")->stringValueForAttributeName("OId");
}

void ZT3Packager::setDocumentUID(cl_string uid)
{
    XMLElement *element = documentElement("doc", "del");
    CLString *current = element->stringValueForAttributeName("OId");
    // The attribute is written only when it is absent or different, so setting the same id again
    // leaves the tree untouched.
    if (!current || !current->isEqualToString(uid))
        element->setStringValueForAttributeName(uid, "OId");
}

CLString *ZT3Packager::timescale()
{
    return documentElement("doc", "del")->stringValueForAttributeName("timescale");
}

void ZT3Packager::setTimescale(cl_string type)
{
    XMLElement *element = documentElement("doc", "del");
    // Compares first for the same reason as setDocumentUID. The value "projectmanagement" is what
    // lets documentCalendar return an element.
    CLString *current = element->stringValueForAttributeName("timescale");
    if (!current || !current->isEqualToString(type))
        element->setStringValueForAttributeName(type, "timescale");
}

XMLElement *ZT3Packager::docnode()
{
    // Returns null when the wrapper, the main part, the document element or its docnode is
    // missing, so callers choose between checking and giving up quietly.
    XMLDocument *main = fileWrapper() ? documentAtPath("ZentalyData") : nullptr;
    XMLElement *document = main ? main->rootElement()->firstElementForName("document") : nullptr;
    return document ? document->firstElementForName("docnode") : nullptr;
}

XMLElement *ZT3Packager::addRootBranchWithTitle(cl_string title)
{
    return addRootBranchWithTitleUUID(title, nullptr);
}

XMLElement *ZT3Packager::addRootBranchWithTitleUUID(cl_string title, cl_string uid)
{
    CL_PARAM_CHECK_TEXT(!title.isNull(), "title");
    XMLElement *node = docnode();
    // A title is required, but a package without a docnode is answered with null rather than a new
    // docnode.
    if (!node)
        return nullptr;
    // The list is reused if present and the branch goes to its end, so root branches keep the
    // order in which they were added.
    XMLElement *branch = cvtAppendChild(cvtFirstOrNewChild(node, "subbranches.list"), "branch");
    zt3_branch wrapper(branch);
    wrapper.setTitle(title);
    // A null or empty uid is replaced by a fresh one, so the branch can be referred to from the
    // start. The explicit cl_string gives both arms of the conditional the same type.
    wrapper.setUid(!uid.isNull() && uid.length() > 0 ? uid : cl_string(CLString::bracketedUUID()));
    return branch;
}

XMLElement *ZT3Packager::addIconItemPictureWithTitleFile(cl_string iconId, cl_string title, cl_string file, bool embed)
{
    XMLDocument *main = documentAtPath("ZentalyData");
    CL_PARAM_CHECK_TEXT(main, "doc");
    XMLElement *document = main->rootElement()->firstElementForName("document");
    if (!document)
        return nullptr;
    XMLElement *list = cvtFirstOrNewChild(cvtFirstOrNewChild(document, "icons"), "embeddedicons.list");
    // The item is assembled on its own and joins the list last, when its name, id and file handle
    // are complete.
    XMLElement *item = XMLNode::elementWithName("iconitem");
    item->setStringValueForAttributeName(title.isNull() ? cl_string("") : title, "name");
    item->setStringValueForAttributeName(iconId.isNull() ? cl_string("") : iconId, "id");
    XMLElement *handle = fileHandleElementWithPathEmbed(file, nullptr, embed);
    // The item refers to its file by the handle's id and also carries the handle as a child. Both
    // must stay together: a changed "OId" needs the same change in "filehandle.ref".
    item->setStringValueForAttributeName(handle->stringValueForAttributeName("OId"), "filehandle.ref");
    item->addChild(handle);
    list->addChild(item);
    return item;
}

CLArray *ZT3Packager::floatingComments()
{
    XMLElement *node = docnode();
    CL_PARAM_CHECK_TEXT(node, "doc_node");
    // Collects along the path below docnode, so these are the texts kept with the root's
    // resources, not those of individual branches.
    return zt3_childPath(node, "branchresources.list/floatingtext");
}

CLArray *ZT3Packager::floatingPictures()
{
    XMLElement *node = docnode();
    CL_PARAM_CHECK_TEXT(node, "doc_node");
    return zt3_childPath(node, "branchresources.list/floatingpicture");
}

XMLElement *ZT3Packager::project(cl_string uid, bool create)
{
    XMLElement *document = documentElement("doc", "doc");
    CLString *wanted = uid.isNull() ? nullptr : uid.clString();
    // A matching id wins whether or not creation is allowed. A given id that matches nothing does
    // not fall back to another project: asking for "B" when only "A" exists gives null, or a new
    // "B" with create set.
    if (XMLElement *found = cvtChildWithAttribute(document, "projectmanagement", "OId", wanted))
        return found;
    // Without an id the caller means whichever project there is, and the first one is taken. A new
    // project cannot be made this way, because it would have no id to store.
    if (!wanted) {
        if (XMLElement *any = document->firstElementForName("projectmanagement"))
            return any;
    }
    if (!create || !wanted)
        return nullptr;
    XMLElement *element = cvtAppendChild(document, "projectmanagement");
    element->setStringValueForAttributeName(wanted, "OId");
    // The document points to the project by id, so creating a project also makes it the one the
    // document refers to. Finding an existing project leaves this reference alone.
    document->setStringValueForAttributeName(wanted, "timetype.ref");
    return element;
}

XMLElement *ZT3Packager::documentCalendar(cl_string uid, bool create)
{
    // The timescale acts as a switch: with another value, or none, the result is null even when
    // create is true. Call setTimescale before asking for a new calendar.
    CLString *scale = timescale();
    if (!scale || !scale->isEqualToString("projectmanagement"))
        return nullptr;
    return project(uid, create);
}

CLArray *ZT3Packager::taskResources()
{
    XMLDocument *main = fileWrapper() ? documentAtPath("ZentalyData") : nullptr;
    XMLElement *document = main ? main->rootElement()->firstElementForName("document") : nullptr;
    XMLElement *list = document ? document->firstElementForName("resources.list") : nullptr;
    // A missing list yields an empty array, so callers can loop over the result without a null
    // check.
    return list ? list->elementsForName("resource") : CLArray::alloc()->init()->autorelease();
}

XMLElement *ZT3Packager::taskResource(cl_string uid, bool create)
{
    XMLDocument *main = fileWrapper() ? documentAtPath("ZentalyData") : nullptr;
    XMLElement *document = main ? main->rootElement()->firstElementForName("document") : nullptr;
    XMLElement *list = document ? document->firstElementForName("resources.list") : nullptr;
    // The list itself is not created here; with no "resources.list" in the document the result is
    // null even if create is true.
    if (!list || uid.isNull())
        return nullptr;
    if (XMLElement *found = cvtChildWithAttribute(list, "resource", "OId", uid.clString()))
        return found;
    if (!create)
        return nullptr;
    XMLElement *resource = cvtAppendChild(list, "resource");
    resource->setStringValueForAttributeName(uid, "OId");
    return resource;
}

// Raw parts -------------------------------------------------------------------

CLData *ZT3Packager::rawPart(const char *name, XMLDocument **parsed)
{
    // An absent part gives null, but a part that is present has to parse: the bytes go through
    // parseOrRaise even when the caller wants the bytes alone, so malformed or empty contents
    // raise here instead of reaching the caller.
    CLFileWrapper *entry = fileWrapper() ? fileWrapper()->lookupFileWrapperAtPath(name) : nullptr;
    if (!entry)
        return nullptr;
    CLData *data = entry->regularFileContents();
    XMLDocument *document = parseOrRaise(data, entry->preferredFilename(), name);
    if (parsed)
        *parsed = document;
    return data;
}

void ZT3Packager::setRawPart(const char *name, CLData *data)
{
    // Null data leaves the stored part as it was; it does not delete it.
    if (!data) {
        CLLog("Resource is NULL");
        return;
    }
    // The old entry is taken out first so that its name is free for the new one. Adding before
    // removing would put two entries in competition for the same name.
    if (CLFileWrapper *existing = fileWrapper()->lookupFilename(name))
        fileWrapper()->removeFileWrapper(existing);
    CLString *key = fileWrapper()->addRegularFileWithContentsPreferredFilename(data, name);
    // The package answers with the key it really used. A different key means a later rawPart call
    // would not find the bytes under this name, hence the log entry.
    if (key && !key->isEqualToString(name))
        CLLog("Erorr: %s file not created", name);
}

CLData *ZT3Packager::bibliographySourcesData() { return rawPart("bibliographysources", nullptr); }
CLData *ZT3Packager::bibliographyCitationsData() { return rawPart("citations", nullptr); }
CLData *ZT3Packager::legendData() { return rawPart("legend", nullptr); }
void ZT3Packager::setBibliographySourcesData(CLData *data) { setRawPart("bibliographysources", data); }
void ZT3Packager::setBibliographyCitationsData(CLData *data) { setRawPart("citations", data); }
void ZT3Packager::setLegendData(CLData *data) { setRawPart("legend", data); }

XMLDocument *ZT3Packager::bibliographySources()
{
    XMLDocument *parsed = nullptr;
    // The bytes are dropped and the tree kept; parsed stays null if the part is absent. Each call
    // parses anew, so edits to the tree must be written back through setBibliographySourcesData.
    rawPart("bibliographysources", &parsed);
    return parsed;
}

XMLDocument *ZT3Packager::bibliographyCitations()
{
    XMLDocument *parsed = nullptr;
    rawPart("citations", &parsed);
    return parsed;
}

// Styles ----------------------------------------------------------------------

XMLDocument **ZT3Packager::styleSlot(cl_string name)
{
    // The position in kStyleNames is the position in _styles: "mindmap.styles" is entry 1 and
    // gives &_styles[1]. A name must match exactly, and an unlisted layout gives null.
    for (int i = 0; i < kStyleCount; ++i) {
        if (std::strcmp(name.cstr(), kStyleNames[i]) == 0)
            return &_styles[i];
    }
    return nullptr;
}

void ZT3Packager::preloadStyles()
{
    // The names here are the same set as in kStyleNames, in loading order. A name added here must
    // be added there too, because the slot is dereferenced without a null check.
    for (const char *name : { "common.styles", "shared.styles", "mindmap.styles", "topdown.styles", "right.styles",
             "topdown1.styles", "user.styles", "gantt.styles", "left.styles", "timeline.styles", "timeline1.styles",
             "timeline2.styles", "outline.styles" }) {
        XMLDocument **slot = styleSlot(name);
        // A filled slot is kept, so a second call neither replaces documents that may have been
        // edited nor takes another reference to the user styles.
        if (*slot)
            continue;
        if (std::strcmp(name, "user.styles") == 0) {
            *slot = userStyles();
            // userStyles returns an autoreleased document that this class must keep alive itself;
            // dealloc gives the reference back.
            if (*slot)
                _ownedUserStyles = (*slot)->retain();
        } else {
            *slot = documentAtPath(name);
        }
    }
}

XMLDocument *ZT3Packager::userStyles()
{
    // The part is found by the end of its name, so an entry with something in front of
    // "user.styles" matches as well. With several matches the last one visited is used.
    CLArray *entries = fileWrapper() ? fileWrapper()->fileWrappers()->allValues() : nullptr;
    CLFileWrapper *found = nullptr;
    for (size_t i = 0; entries && i < entries->count(); ++i) {
        auto *entry = dynamic_cast<CLFileWrapper *>(entries->objectAtIndex(i));
        CLString *name = entry ? entry->filename() ? entry->filename() : entry->preferredFilename() : nullptr;
        if (name && name->hasSuffix("user.styles"))
            found = entry;
    }
    if (!found)
        return nullptr;
    // Parses on each call and does not look at the slot. Code that wants to share edits should go
    // through styleDocumentForLayoutCreatesIfNeeded.
    return parseOrRaise(found->regularFileContents(), found->preferredFilename(), "user.styles");
}

XMLDocument *ZT3Packager::styleDocumentForLayoutCreatesIfNeeded(cl_string name, bool create)
{
    XMLDocument **slot = styleSlot(name);
    // A cached document is returned whatever create says. With an empty slot and create false the
    // answer is null without a look into the package, which is why preloadStyles must have run.
    if (slot && *slot)
        return *slot;
    // A layout without a slot of its own is read from the package when it is there.
    if (!create)
        return slot ? nullptr : documentAtPath(name);
    // Builds a minimal part, a root with one stylegroup and an empty "properties.list", and passes
    // its bytes along as default contents. The group is named after the layout part and gets an id
    // of its own.
    XMLElement *root = XMLNode::elementWithName("TQDocument3");
    XMLElement *group = cvtAppendChild(root, "stylegroup");
    group->setStringValueForAttributeName(name, "n");
    group->setStringValueForAttributeName(kStyleOwner, "Owner.ref");
    cvtAppendChild(group, "properties.list");
    group->setStringValueForAttributeName(CLString::bracketedUUID(), "OId");
    CLData *bytes = XMLNode::documentWithRootElement(root)->XMLData();
    XMLDocument *document = documentAtPathDefaultContents(name, bytes);
    if (slot)
        *slot = document;
    return document;
}

XMLElement *ZT3Packager::styleNodeForLayoutCreatesIfNeeded(cl_string name, bool create)
{
    XMLDocument *document = styleDocumentForLayoutCreatesIfNeeded(name, create);
    if (!document)
        return nullptr;
    // With create set, a group or property list missing from an existing part is filled in;
    // without it the tree is read and left unchanged.
    XMLElement *group = document->rootElement()->firstElementForName("stylegroup");
    if (!group && create)
        group = cvtAppendChild(document->rootElement(), "stylegroup");
    if (group && create)
        cvtFirstOrNewChild(group, "properties.list");
    return group;
}

XMLElement *ZT3Packager::styleNodeInList(cl_string key, cl_string name, const char *listName, bool create)
{
    // Walks from the style part to its stylegroup, then the named list, then the propertygroup
    // whose "n" equals the key. For level "2" in "right.styles" that is the entry n="2" in
    // "LevelStyles.list". Without create the first gap ends the walk with null; with create each
    // gap is filled on the way down.
    XMLDocument *document = styleDocumentForLayoutCreatesIfNeeded(name, create);
    if (!document)
        return nullptr;
    XMLElement *group = document->rootElement()->firstElementForName("stylegroup");
    if (!group && create)
        group = cvtAppendChild(document->rootElement(), "stylegroup");
    if (!group)
        return nullptr;
    XMLElement *list = group->firstElementForName(listName);
    if (!list && !create)
        return nullptr;
    if (!list)
        list = cvtAppendChild(group, listName);
    if (XMLElement *found = cvtChildWithAttribute(list, "propertygroup", "n", key.clString()))
        return found;
    if (!create)
        return nullptr;
    XMLElement *node = cvtAppendChild(list, "propertygroup");
    node->setStringValueForAttributeName(key, "n");
    return node;
}

XMLElement *ZT3Packager::styleNodeForUIDAndLayoutCreatesIfNeeded(cl_string uid, cl_string name, bool create)
{
    // An empty id is refused as well as a null one, so no propertygroup with an empty key can come
    // from here.
    if (uid.isNull() || uid.length() == 0 || name.isNull() || name.length() == 0)
        return nullptr;
    return styleNodeInList(uid, name, "properties.list", create);
}

XMLElement *ZT3Packager::styleNodeForLevelAndLayoutCreatesIfNeeded(cl_string level, cl_string name, bool create)
{
    if (level.isNull() || name.isNull())
        return nullptr;
    return styleNodeInList(level, name, "LevelStyles.list", create);
}

XMLElement *ZT3Packager::styleNodeForUIDAndLayout(cl_string uid, cl_string name)
{
    return styleNodeForUIDAndLayoutCreatesIfNeeded(uid, name, false);
}

XMLElement *ZT3Packager::styleNodeForUID(cl_string uid)
{
    // Callers that name no layout work on the mind map styles.
    return styleNodeForUIDAndLayoutCreatesIfNeeded(uid, "mindmap.styles", false);
}

XMLElement *ZT3Packager::styleNodeForUIDCreatesIfNeeded(cl_string uid, bool create)
{
    return styleNodeForUIDAndLayoutCreatesIfNeeded(uid, "mindmap.styles", create);
}

CLString *ZT3Packager::documentBaseStyle(cl_string)
{
    // The layout argument is ignored: the base style is one value for the document, kept in
    // "common.styles" under the document's own id.
    XMLElement *node = styleNodeForUIDAndLayoutCreatesIfNeeded(documentUID(), "common.styles", false);
    return node ? zt3_node(node).propertyValue("document.style.map") : nullptr;
}

void ZT3Packager::setDocumentBaseStyle(cl_string baseStyle, cl_string)
{
    // The document needs its UID by now, because the entry is keyed by it and the lookup answers
    // null for an empty id.
    zt3_node node(styleNodeForUIDAndLayoutCreatesIfNeeded(documentUID(), "common.styles", true));
    CLMutableString *value = CLMutableString::stringWithString(baseStyle.isNull() ? cl_string("") : baseStyle);
    // Blanks are removed before storing, so "Mind Map" is kept as "MindMap". Compare a value read
    // back with the form without blanks.
    value->replaceOccurrencesOfStringWithString(" ", "");
    node.setPropertyValue("document.style.map", value);
}
