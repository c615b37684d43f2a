/*
 * Manages the package side of Office Open XML files: parts made from templates, the content-types
 * list, relationships, document properties and limits on what may be opened.
 * documentAtPathOfficeType creates a part and can register its type;
 * addRelationshipDocumentTargetMode then links it from a source part. Both look up entries through
 * an EntryIndex stored with the list's document, so additions to a list should be reported to that
 * index. Relationship parts are also cached in _relsCache until commitAllDocuments, which first
 * fills in missing content types and then lets KPPackager commit.
 */
#include "converter/office/KPOfficeXMLPackager.h"

#include "converter/KPConverter.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLDate.h"
#include "core/CLError.h"
#include "core/CLException.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"
#include "core/CLRef.h"
#include "core/CLString.h"
#include "core/CLZipFileInfo.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"
#include "core/cl_exception.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

const char *const KPOfficeXMLContentTypesPath = "[Content_Types].xml";

namespace {

// The number kept under this key in a relationships part's userInfo is the last one handed out, so
// 1 is added before use.
const char kLastRelationshipId[] = "nextRelationshipId";
const std::string kRelationshipPrefix = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const std::string kContentTypePrefix = "application/vnd.openxmlformats-officedocument.";

std::string textOf(CLString *string)
{
    // Null becomes an empty string, so callers here cannot tell a missing value from an empty one.
    return string ? std::string(string->UTF8String()) : std::string();
}

std::string textOf(cl_string string)
{
    return string.cstr() ? std::string(string.cstr()) : std::string();
}

// Accepts a full office type or its short form: "wordprocessingml.comments" becomes the prefix,
// that text and "+xml". Other text is treated as a short form as well, so types such as
// "image/png" must not pass through here.
std::string completedType(const std::string &officeType)
{
    if (officeType.rfind(kContentTypePrefix, 0) == 0)
        return officeType;
    // The core properties belong to the packaging conventions, not to the
    // office formats; a reader takes any other type for a damaged file.
    if (officeType == "core-properties")
        return "application/vnd.openxmlformats-package.core-properties+xml";
    return kContentTypePrefix + officeType + "+xml";
}

std::string lowercase(std::string text)
{
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 0x7F would give where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

CLArray *elementChildren(XMLElement *root, const char *name)
{
    return root ? root->elementsForName(name) : CLMutableArray::arrayWithCapacity(0);
}

// Scans in document order and returns the first match. An element lacking the attribute does not
// match, even when the wanted value is empty.
XMLElement *firstWithAttribute(XMLElement *root, const char *name, const char *attribute, const std::string &value)
{
    CLArray *children = elementChildren(root, name);
    for (size_t i = 0; i < children->count(); ++i) {
        auto *child = static_cast<XMLElement *>(children->objectAtIndex(i));
        CLString *found = child->stringValueForAttributeName(attribute);
        if (found && value == found->UTF8String())
            return child;
    }
    return nullptr;
}

// Adds the entry without telling an EntryIndex. A caller that holds one passes the returned
// element to added; otherwise the changed child count makes the index rebuild at its next use.
XMLElement *appendEntry(XMLElement *root, const char *name, const char *firstAttribute, const std::string &first,
    const std::string &contentType)
{
    XMLElement *entry = XMLNode::elementWithName(name);
    entry->setStringValueForAttributeName(first, firstAttribute);
    entry->setStringValueForAttributeName(contentType, "ContentType");
    root->addChild(entry);
    return entry;
}

const char kEntryIndexKey[] = "entryIndex";

// The entries of the content-types part or of one relationships part by the
// values a package that grows part by part looks up for each part it adds, so
// adding a part never rescans the list. Additions made here keep it current;
// any other edit of the list shows as another root or child count and makes it
// rebuild itself, and a hit is checked against its element before it is used.
class EntryIndex : public CLObject
{
public:
    static EntryIndex *alloc() { return new EntryIndex(); }

    // The index of the part's root element, current with the list.
    static EntryIndex *of(XMLDocument *part, XMLElement *root, bool relationships)
    {
        // The index lives in the part's own userInfo, so a replaced or reloaded document starts
        // without one.
        CLMutableDictionary *info = part->userInfo();
        auto *index = dynamic_cast<EntryIndex *>(info->objectForKey(kEntryIndexKey));
        if (!index) {
            index = EntryIndex::alloc();
            index->init();
            index->_relationships = relationships;
            info->setObjectForKey(index, CLString::stringWithUTF8String(kEntryIndexKey));
            // Gives up the reference from alloc; the dictionary's reference keeps the index alive
            // for the lines below.
            index->release();
        }
        // This cheap test notices a new root or added and removed children, but not an attribute
        // edited in place; find checks for that on a hit.
        if (index->_root.get() != root || root->childCount() != index->_count)
            index->rebuild(root);
        return index;
    }

    // The first entry under that key: a part name or an extension for the
    // content types, type and target for relationships.
    XMLElement *find(const std::string &key)
    {
        // A hit that was detached or given another key causes one rebuild and a second look. A key
        // absent from the map returns null at once, without a rebuild.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto found = _entries.find(key);
            if (found == _entries.end())
                return nullptr;
            XMLElement *entry = found->second.get();
            if (entry->parent() == _root.get() && keyOf(entry) == key)
                return entry;
            rebuild(_root.get());
        }
        return nullptr;
    }

    // Records an entry just appended to the indexed root.
    void added(XMLElement *entry)
    {
        // emplace leaves an existing key alone, so with duplicates the earlier entry stays the one
        // found, as in rebuild.
        _entries.emplace(keyOf(entry), CLRef<XMLElement>::retaining(entry));
        // The entry must already be a child of the root here. Taking over the new count is what
        // stops the next call of of from rebuilding.
        _count = _root->childCount();
        if (!_relationships && textOfAttribute(entry, "PartName").size())
            countNumber(entry, +1);
    }

    // Records a new content type of an override already indexed.
    void retyped(XMLElement *entry, const std::string &oldType)
    {
        // The element already carries its new type, so the old one has to be passed in. The part's
        // number moves from the old type's sets to the new type's; the lookup key holds no content
        // type and stays valid.
        forEachNumbered(oldType, entry, -1);
        forEachNumbered(textOfAttribute(entry, "ContentType"), entry, +1);
    }

    // The largest number after a stem of that many characters in the file
    // names of the overrides of that type; 0 without any.
    int largestNumber(const std::string &type, size_t stemLength)
    {
        // Each pair of type and stem length gets its set on the first question, by one scan of the
        // list. After that added and retyped keep the set current, so numbering many new parts
        // does not rescan.
        const auto key = std::make_pair(type, stemLength);
        auto found = _numbers.find(key);
        if (found == _numbers.end()) {
            found = _numbers.emplace(key, std::multiset<int>()).first;
            CLArray *children = _root->children();
            for (size_t i = 0; i < children->count(); ++i) {
                auto *entry = dynamic_cast<XMLElement *>(children->objectAtIndex(i));
                if (entry && isOverride(entry) && textOfAttribute(entry, "ContentType") == type)
                    found->second.insert(numberOf(entry, stemLength));
            }
        }
        // A multiset is ordered, so its last element is the largest. Negative numbers are reported
        // as 0.
        return found->second.empty() ? 0 : std::max(0, *found->second.rbegin());
    }

private:
    static std::string textOfAttribute(XMLElement *entry, const char *name)
    {
        CLString *value = entry->stringValueForAttributeName(name);
        return value ? std::string(value->UTF8String()) : std::string();
    }

    static bool isOverride(XMLElement *entry)
    {
        CLString *name = entry->name();
        return name && name->isEqualToString("Override");
    }

    // For "/word/header12.xml" and a stem length of 6, the name is "header12" and the result 12. A
    // name no longer than the stem, or without digits after it, counts as 0.
    static int numberOf(XMLElement *entry, size_t stemLength)
    {
        CLString *path = entry->stringValueForAttributeName("PartName");
        const std::string name
            = path ? std::string(path->lastPathComponent()->stringByDeletingPathExtension()->UTF8String()) : std::string();
        return name.size() > stemLength ? std::atoi(name.c_str() + stemLength) : 0;
    }

    // The leading "O" or "D" keeps part names and extensions apart in one map. For relationships
    // the line break separates type from target, so two different pairs do not run together into
    // the same key.
    std::string keyOf(XMLElement *entry) const
    {
        if (_relationships)
            return textOfAttribute(entry, "Type") + '\n' + textOfAttribute(entry, "Target");
        if (isOverride(entry))
            return "O" + textOfAttribute(entry, "PartName");
        CLString *name = entry->name();
        return name && name->isEqualToString("Default") ? "D" + textOfAttribute(entry, "Extension") : std::string();
    }

    void countNumber(XMLElement *entry, int change) { forEachNumbered(textOfAttribute(entry, "ContentType"), entry, change); }

    void forEachNumbered(const std::string &type, XMLElement *entry, int change)
    {
        // Only types that largestNumber has been asked about have sets; for others there is
        // nothing to update, as a later question scans the list.
        for (auto &[key, numbers] : _numbers) {
            if (key.first != type)
                continue;
            const int number = numberOf(entry, key.second);
            if (change > 0) {
                numbers.insert(number);
            } else if (auto one = numbers.find(number); one != numbers.end()) {
                // Erasing by iterator removes a single occurrence. Erasing by value would also
                // drop the number of another part that shares it, such as header2 in two folders.
                numbers.erase(one);
            }
        }
    }

    void rebuild(XMLElement *root)
    {
        _root = CLRef<XMLElement>::retaining(root);
        _entries.clear();
        // The number sets are not refilled here; largestNumber builds them again when asked.
        _numbers.clear();
        CLArray *children = root->children();
        for (size_t i = 0; i < children->count(); ++i) {
            auto *entry = dynamic_cast<XMLElement *>(children->objectAtIndex(i));
            if (!entry)
                continue;
            std::string key = keyOf(entry);
            // A key of one character is a bare "O", "D" or line break, meaning the entry lacks its
            // values; an unknown element has an empty key. Neither can be looked up.
            if (key.size() > 1)
                _entries.emplace(std::move(key), CLRef<XMLElement>::retaining(entry));
        }
        _count = root->childCount();
    }

    bool _relationships = false;
    // Holding a reference keeps this address from being reused by another element, so the pointer
    // comparison in of remains meaningful.
    CLRef<XMLElement> _root;
    unsigned int _count = 0;
    std::unordered_map<std::string, CLRef<XMLElement>> _entries;
    std::map<std::pair<std::string, size_t>, std::multiset<int>> _numbers;
};

// Every regular file of a tree with its path from the top ("/word/media/a.png").
template <typename Visit> void walkFiles(CLFileWrapper *folder, const std::string &prefix, Visit &&visit)
{
    CLMutableDictionary *children = folder->fileWrappers();
    if (!children)
        return;
    CLArray *keys = children->allKeys();
    for (size_t i = 0; i < keys->count(); ++i) {
        auto *key = static_cast<CLString *>(keys->objectAtIndex(i));
        auto *child = static_cast<CLFileWrapper *>(children->objectForKey(key));
        // Starting from an empty prefix gives paths with a leading slash, the form part names have
        // in the content-types list.
        const std::string path = prefix + "/" + key->UTF8String();
        if (child->isDirectory())
            walkFiles(child, path, visit);
        else
            visit(path, child);
    }
}

} // namespace

// Relationships -------------------------------------------------------------------

CLString *KPOfficeXMLPackager::typeOfRelationship(XMLElement *relationship)
{
    CLString *type = relationship ? relationship->stringValueForAttributeName("Type") : nullptr;
    if (!type)
        return nullptr;
    const std::string full = type->UTF8String();
    if (full.rfind(kRelationshipPrefix, 0) == 0 && full.size() > kRelationshipPrefix.size())
        return CLString::stringWithUTF8String(full.c_str() + kRelationshipPrefix.size());
    if (full.rfind("http://", 0) == 0)
        return type->lastPathComponent();
    return type;
}

CLString *KPOfficeXMLPackager::targetOfRelationship(XMLElement *relationship)
{
    return relationship ? relationship->stringValueForAttributeName("Target") : nullptr;
}

CLString *KPOfficeXMLPackager::targetModeOfRelationship(XMLElement *relationship)
{
    return relationship ? relationship->stringValueForAttributeName("TargetMode") : nullptr;
}

void KPOfficeXMLPackager::dealloc()
{
    // This class owns one reference to each of these; they are dropped before the base class's
    // dealloc runs.
    if (_templates)
        _templates->release();
    if (_relsCache)
        _relsCache->release();
    _templates = nullptr;
    _relsCache = nullptr;
    KPPackager::dealloc();
}

// Keeps its own reference to the folder and drops the one to the previous folder. Null clears the
// templates.
void KPOfficeXMLPackager::setTemplatesFileWrapper(CLFileWrapper *folder)
{
    if (folder == _templates)
        return;
    if (folder)
        folder->retain();
    if (_templates)
        _templates->release();
    _templates = folder;
}

CLFileWrapper *KPOfficeXMLPackager::templatesFileWrapper()
{
    return _templates;
}

XMLElement *KPOfficeXMLPackager::contentTypesRoot()
{
    XMLDocument *types = documentAtPath(KPOfficeXMLContentTypesPath);
    CL_PARAM_CHECK_TEXT(types, "ct");
    XMLElement *root = types->rootElement();
    CL_PARAM_CHECK_TEXT(root, "ct");
    return root;
}

namespace {

EntryIndex *contentTypesIndex(KPOfficeXMLPackager *packager, XMLElement *root)
{
    return EntryIndex::of(packager->documentAtPath(KPOfficeXMLContentTypesPath), root, false);
}

// Sets the type of a path's override, or adds one when allowed.
void setOverride(KPOfficeXMLPackager *packager, XMLElement *root, const std::string &path, const std::string &type,
    bool add)
{
    EntryIndex *index = contentTypesIndex(packager, root);
    if (XMLElement *entry = index->find("O" + path)) {
        // The old type has to be read before it is overwritten, because retyped needs it to find
        // the sets that hold this part's number.
        CLString *old = entry->stringValueForAttributeName("ContentType");
        const std::string oldType = old ? std::string(old->UTF8String()) : std::string();
        entry->setStringValueForAttributeName(type, "ContentType");
        index->retyped(entry, oldType);
    } else if (add) {
        index->added(appendEntry(root, "Override", "PartName", path, type));
    }
}

} // namespace

XMLDocument *KPOfficeXMLPackager::documentAtPathOfficeType(
    cl_string path, cl_string officeType, bool registerType, CLData *contents)
{
    // For a part that exists already, officeType and registerType have no effect. Given contents
    // replace its root element, while contents that do not parse leave the part unchanged.
    if (XMLDocument *existing = documentAtPath(path)) {
        if (contents) {
            CLError *error = nullptr;
            const auto parsed = CLRef<XMLDocument>::adopt(
                XMLDocument::alloc()->initWithDataOptionsError(contents, 0, &error));
            XMLElement *root = parsed ? parsed->rootElement() : nullptr;
            if (root) {
                // The extra reference keeps the root alive between leaving the parsed document and
                // joining the existing one.
                const auto kept = CLRef<XMLElement>::retaining(root);
                root->detach();
                existing->setRootElement(root);
            }
        }
        return existing;
    }
    const std::string type = textOf(officeType);
    if (!contents) {
        CL_PARAM_CHECK_TEXT(_templates, "_tmpls");
        // Without contents the template is looked up as the type plus ".xml", so officeType must
        // be the short form here.
        CLFileWrapper *file = _templates->lookupFilename((type + ".xml").c_str());
        contents = file ? file->regularFileContents() : nullptr;
        if (!contents)
            CLException::raiseFormat(KPConverterException, "Failed to load template for %s", type.c_str());
    }
    XMLDocument *part = documentAtPathDefaultContents(path, contents);
    CL_PARAM_CHECK_TEXT(part, "doc");
    // Even with registerType false, an override already listed for this path gets the new type;
    // the flag decides only whether a missing one is added.
    setOverride(this, contentTypesRoot(), textOf(path), completedType(type), registerType);
    return part;
}

CLArray *KPOfficeXMLPackager::pathsAtContentType(cl_string contentType)
{
    // Takes the short or the full type. Paths come back in list order, and without a match the
    // array is empty rather than null. Parts typed through a default extension are not found.
    const std::string wanted = completedType(textOf(contentType));
    CLMutableArray *paths = CLMutableArray::arrayWithCapacity(4);
    CLArray *overrides = elementChildren(contentTypesRoot(), "Override");
    for (size_t i = 0; i < overrides->count(); ++i) {
        auto *entry = static_cast<XMLElement *>(overrides->objectAtIndex(i));
        CLString *type = entry->stringValueForAttributeName("ContentType");
        CLString *name = entry->stringValueForAttributeName("PartName");
        if (type && name && wanted == type->UTF8String())
            paths->addObject(name);
    }
    return paths;
}

XMLDocument *KPOfficeXMLPackager::relsForDocument(XMLDocument *part)
{
    // A null part stands for the package itself, whose relationships are in "_rels/.rels".
    CLString *source = part ? pathForDocument(part) : CLString::stringWithUTF8String("/");
    CL_PARAM_CHECK_TEXT(source, "path");
    if (!_relsCache)
        _relsCache = CLMutableDictionary::alloc()->init();
    // The cache is keyed by the source part's path, so repeated additions to one part skip
    // building the path and looking up the document.
    if (auto *cached = dynamic_cast<XMLDocument *>(_relsCache->objectForKey(source)))
        return cached;
    std::string relsPath;
    const std::string sourcePath = source->UTF8String();
    if (sourcePath == "/") {
        relsPath = "_rels/.rels";
    } else {
        const size_t slash = sourcePath.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : sourcePath.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
        // "/word/document.xml" gives "/word/_rels/document.xml.rels".
        relsPath = folder + "_rels/" + name + ".rels";
    }
    XMLDocument *rels = documentAtPath(relsPath);
    if (!rels) {
        CL_PARAM_CHECK_TEXT(_templates, "_tmpls");
        CLFileWrapper *file = _templates->lookupFilename("rels.xml");
        CLData *bytes = file ? file->regularFileContents() : nullptr;
        if (!bytes)
            CLException::raiseFormat(KPConverterException, "Failed to load template for rels");
        rels = documentAtPathDefaultContents(relsPath, bytes);
        CL_PARAM_CHECK_TEXT(rels, "rels");
    }
    _relsCache->setObjectForKey(rels, source);
    return rels;
}

CLString *KPOfficeXMLPackager::addRelationshipDocumentTargetMode(
    cl_string type, XMLDocument *source, cl_string target, cl_string targetMode)
{
    // Returns the id of the new relationship, or of an existing one with the same type and target.
    // In the second case targetMode is not compared and the existing entry is not altered.
    CL_PARAM_CHECK_TEXT(type.length() > 0, "reltype");
    CL_PARAM_CHECK_TEXT(target.length() > 0, "target");
    XMLDocument *rels = relsForDocument(source);
    CL_PARAM_CHECK_TEXT(rels, "rels");
    XMLElement *root = rels->rootElement();
    CL_PARAM_CHECK_TEXT(root, "rels");
    const std::string shortOrFull = textOf(type);
    // Short and full types are brought to the full form before the lookup, so "image" and its
    // complete address find the same relationship.
    const std::string fullType
        = shortOrFull.rfind("http:", 0) == 0 ? shortOrFull : kRelationshipPrefix + shortOrFull;
    const std::string wantedTarget = textOf(target);
    EntryIndex *index = EntryIndex::of(rels, root, true);
    if (XMLElement *relationship = index->find(fullType + '\n' + wantedTarget))
        return relationship->stringValueForAttributeName("Id");
    long last = 0;
    if (auto *kept = dynamic_cast<CLNumber *>(rels->userInfo()->objectForKey(kLastRelationshipId))) {
        last = kept->longValue();
    } else {
        CLArray *relationships = root->elementsForName("Relationship");
        // Starts from the number of relationships and raises it to the highest id in use: with
        // rId2 and rId7 it goes from 2 to 7, and the new id is rId8. Ids of another form add to
        // the count alone.
        last = static_cast<long>(relationships->count());
        for (size_t i = 0; i < relationships->count(); ++i) {
            const std::string id
                = textOf(static_cast<XMLElement *>(relationships->objectAtIndex(i))->stringValueForAttributeName("Id"));
            // Four characters mean that something follows "rId"; if that is not a number, strtol
            // gives 0 and changes nothing.
            if (id.size() >= 4 && id.rfind("rId", 0) == 0)
                last = std::max(last, std::strtol(id.c_str() + 3, nullptr, 10));
        }
    }
    const long next = last + 1;
    // Remembering the number spares later additions the scan, and an id freed by removing a
    // relationship is not given out again.
    rels->userInfo()->setObjectForKey(CLNumber::numberWithLong(next), CLString::stringWithUTF8String(kLastRelationshipId));
    CLString *id = CLString::stringWithFormat("rId%ld", next);
    XMLElement *relationship = XMLNode::elementWithName("Relationship");
    relationship->setStringValueForAttributeName(id, "Id");
    relationship->setStringValueForAttributeName(fullType, "Type");
    relationship->setStringValueForAttributeName(wantedTarget, "Target");
    const std::string mode = textOf(targetMode);
    // Internal is the standard's default mode, so it is left out; other modes, such as "External",
    // are written as given.
    if (!mode.empty() && lowercase(mode) != "internal")
        relationship->setStringValueForAttributeName(mode, "TargetMode");
    root->addChild(relationship);
    // Has to follow addChild, since the index takes its new child count from the root.
    index->added(relationship);
    return id;
}

XMLElement *KPOfficeXMLPackager::relationshipForDocumentWithId(XMLDocument *part, cl_string id)
{
    CL_PARAM_CHECK_TEXT(part, "doc");
    CL_PARAM_CHECK_TEXT(id.length() > 0, "rId");
    // Ids are not keys of the EntryIndex, so this scans the list. The result is null when no
    // relationship has the id.
    return firstWithAttribute(relsForDocument(part)->rootElement(), "Relationship", "Id", textOf(id));
}

CLArray *KPOfficeXMLPackager::relationshipForDocumentWithType(XMLDocument *part, cl_string shortType)
{
    CL_PARAM_CHECK_TEXT(part, "doc");
    CL_PARAM_CHECK_TEXT(shortType.length() > 0, "type");
    // Compared with the result of typeOfRelationship, so a standard type must be given in its
    // short form, such as "image".
    const std::string wanted = textOf(shortType);
    CLMutableArray *found = nullptr;
    CLArray *relationships = elementChildren(relsForDocument(part)->rootElement(), "Relationship");
    for (size_t i = 0; i < relationships->count(); ++i) {
        auto *relationship = static_cast<XMLElement *>(relationships->objectAtIndex(i));
        if (textOf(typeOfRelationship(relationship)) != wanted)
            continue;
        // The array is made at the first match, so callers get null, not an empty array, when
        // there is none.
        if (!found)
            found = CLMutableArray::arrayWithCapacity(2);
        found->addObject(relationship);
    }
    return found;
}

// Content types -------------------------------------------------------------------

void KPOfficeXMLPackager::addExtensionContentType(cl_string extension, cl_string contentType)
{
    XMLElement *root = contentTypesRoot();
    EntryIndex *index = contentTypesIndex(this, root);
    // An extension already listed is retyped in place instead of being added twice. Defaults take
    // no part in the number sets, so retyped is not needed.
    if (XMLElement *entry = index->find("D" + textOf(extension)))
        entry->setStringValueForAttributeName(contentType, "ContentType");
    else
        index->added(appendEntry(root, "Default", "Extension", textOf(extension), textOf(contentType)));
}

void KPOfficeXMLPackager::setContentTypeForPath(cl_string contentType, cl_string path)
{
    // Here the type is stored as given, without completing a short form, and a missing override is
    // added.
    setOverride(this, contentTypesRoot(), textOf(path), textOf(contentType), true);
}

CLString *KPOfficeXMLPackager::contentTypeForPath(cl_string path)
{
    // Looks at overrides alone: a part whose type comes from its extension's default gives null.
    XMLElement *entry = contentTypesIndex(this, contentTypesRoot())->find("O" + textOf(path));
    CLString *type = entry ? entry->stringValueForAttributeName("ContentType") : nullptr;
    return type ? CLString::stringWithString(type) : nullptr;
}

// Helps to name the next part: with header1.xml and header3.xml of this type and a stem length of
// 6 it returns 3, so header4 is free within that type.
int KPOfficeXMLPackager::largestPartNumberOfType(cl_string contentType, size_t stemLength)
{
    return contentTypesIndex(this, contentTypesRoot())->largestNumber(completedType(textOf(contentType)), stemLength);
}

const char *KPOfficeXMLPackager::contentTypeForExtension(cl_string extension)
{
    static const struct
    {
        const char *extension;
        const char *type;
    } known[] = {
        { "png", "image/png" }, { "jpg", "image/jpeg" }, { "jpeg", "image/jpeg" }, { "jpe", "image/jpeg" },
        { "gif", "image/gif" }, { "bmp", "image/bmp" }, { "tif", "image/tiff" }, { "tiff", "image/tiff" },
        { "ico", "image/x-icon" }, { "webp", "image/webp" }, { "svg", "image/svg+xml" },
        { "heic", "image/heic" }, { "emf", "image/x-emf" }, { "wmf", "image/x-wmf" },
        { "pdf", "application/pdf" }, { "rtf", "application/rtf" }, { "htm", "text/html" },
        { "html", "text/html" }, { "txt", "text/plain" }, { "xml", "application/xml" },
        { "rels", "application/vnd.openxmlformats-package.relationships+xml" },
        { "docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document" },
        { "mp4", "video/mp4" }, { "m4v", "video/mp4" }, { "mov", "video/quicktime" },
        { "avi", "video/x-msvideo" }, { "wmv", "video/x-ms-wmv" }, { "mpg", "video/mpeg" },
        { "mpeg", "video/mpeg" }, { "mp3", "audio/mpeg" }, { "m4a", "audio/mp4" }, { "wav", "audio/wav" },
    };
    // Letter case does not matter, but a leading dot does: "PNG" gives "image/png" while ".png"
    // falls through to the general type.
    const std::string wanted = lowercase(textOf(extension));
    for (const auto &entry : known) {
        if (wanted == entry.extension)
            return entry.type;
    }
    return "application/octet-stream";
}

// Gives files in the package a content type where the list has none, since the packaging standard
// requires one for every part. Does nothing without a file tree or a content-types part.
void KPOfficeXMLPackager::registerMissingContentTypes()
{
    if (!_fileWrapper || !documentAtPath(KPOfficeXMLContentTypesPath))
        return;
    XMLElement *root = contentTypesRoot();
    // Both sets hold lowercase text because the packaging standard compares part names and
    // extensions without regard to case; "image1.PNG" is covered by a default for "png".
    std::set<std::string> defaults;
    std::set<std::string> overrides;
    CLArray *children = root->children();
    for (size_t i = 0; i < children->count(); ++i) {
        auto *child = dynamic_cast<XMLElement *>(children->objectAtIndex(i));
        if (!child)
            continue;
        if (CLString *extension = child->stringValueForAttributeName("Extension"))
            defaults.insert(lowercase(extension->UTF8String()));
        if (CLString *name = child->stringValueForAttributeName("PartName"))
            overrides.insert(lowercase(name->UTF8String()));
    }
    const std::string typesPath = std::string("/") + KPOfficeXMLContentTypesPath;
    walkFiles(_fileWrapper, "", [&](const std::string &path, CLFileWrapper *) {
        // The content-types list does not list itself, and an override for a path takes precedence
        // over its extension.
        if (path == typesPath || overrides.count(lowercase(path)))
            return;
        const size_t slash = path.rfind('/');
        const size_t dot = path.rfind('.');
        // No extension means no dot, a dot in a folder name only ("/a.b/data") or a dot at the
        // end. Such files need an override of their own. "/_rels/.rels" does count as having the
        // extension "rels".
        if (dot == std::string::npos || dot < slash || dot + 1 == path.size()) {
            appendEntry(root, "Override", "PartName", path, "application/octet-stream");
            overrides.insert(lowercase(path));
            return;
        }
        const std::string extension = path.substr(dot + 1);
        // insert reports true for the first file with an extension, so a hundred PNG files add one
        // default. These additions bypass the EntryIndex, which notices the changed child count at
        // its next use.
        if (defaults.insert(lowercase(extension)).second)
            appendEntry(root, "Default", "Extension", extension, contentTypeForExtension(extension));
    });
}

// Properties ----------------------------------------------------------------------

CLString *KPOfficeXMLPackager::formatDate(CLDate *date)
{
    CL_PARAM_CHECK_TEXT(date, "date");
    // The offset moves the time to the Unix epoch. floor rounds down before the epoch as well:
    // -0.5 becomes -1, where a plain cast would give 0.
    const double seconds = std::floor(date->timeIntervalSinceReferenceDate() + CLDate::kReferenceDateOffset);
    struct tm fields = {};
    // Tested before the cast, because converting an infinite, NaN or out-of-range double to an
    // integer is undefined.
    const bool representable = std::isfinite(seconds) && seconds > -6.0e13 && seconds < 6.0e13;
    const time_t when = representable ? static_cast<time_t>(seconds) : 0;
    CL_PARAM_CHECK_TEXT(representable && gmtime_r(&when, &fields), "tt");
    // gmtime_r yields UTC, which the final Z states. Years count from 1900 and months from 0,
    // hence the two corrections.
    return CLString::stringWithFormat("%04d-%02d-%02dT%02d:%02d:%02dZ", fields.tm_year + 1900, fields.tm_mon + 1,
        fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
}

XMLDocument *KPOfficeXMLPackager::propertiesPart(bool core)
{
    // The part is created from its template and registered on first use, so asking for properties
    // can add a part to the package.
    return documentAtPathOfficeType(core ? "/docProps/core.xml" : "/docProps/app.xml",
        core ? "core-properties" : "extended-properties", true, nullptr);
}

namespace {

void replaceProperty(XMLDocument *part, cl_string value, cl_string elementName)
{
    XMLElement *root = part ? part->rootElement() : nullptr;
    CL_PARAM_CHECK_TEXT(root, "doc");
    // Replaces the first element of that name; the new one goes to the end. The old one is taken
    // out first, as a search after adding could not tell them apart.
    if (XMLElement *old = root->firstElementForName(elementName))
        old->detach();
    root->addChild(XMLNode::elementWithNameStringValue(elementName, value));
}

} // namespace

void KPOfficeXMLPackager::setCoreDocumentProperty(cl_string value, cl_string elementName)
{
    replaceProperty(propertiesPart(true), value, elementName);
}

bool KPOfficeXMLPackager::removeCoreDocumentProperty(cl_string elementName)
{
    // Answers whether something was removed. The properties part is created if the package had
    // none, even when there is nothing to remove.
    XMLElement *root = propertiesPart(true)->rootElement();
    XMLElement *old = root ? root->firstElementForName(elementName) : nullptr;
    if (!old)
        return false;
    old->detach();
    return true;
}

void KPOfficeXMLPackager::setAppDocumentProperty(cl_string value, cl_string elementName)
{
    replaceProperty(propertiesPart(false), value, elementName);
}

void KPOfficeXMLPackager::setDocumentTitle(cl_string value)
{
    setCoreDocumentProperty(value, "dc:title");
}

void KPOfficeXMLPackager::setDocumentCreator(cl_string value)
{
    setCoreDocumentProperty(value, "dc:creator");
}

void KPOfficeXMLPackager::setDocumentDateCreated(cl_string value)
{
    setCoreDocumentProperty(value, "dcterms:created");
}

void KPOfficeXMLPackager::setDocumentDateModified(cl_string value)
{
    setCoreDocumentProperty(value, "dcterms:modified");
}

void KPOfficeXMLPackager::setDocumentRevision(cl_string value)
{
    setCoreDocumentProperty(value, "cp:revision");
}

void KPOfficeXMLPackager::setDocumentLastModified(cl_string value)
{
    setCoreDocumentProperty(value, "cp:lastModifiedBy");
}

// Package -------------------------------------------------------------------------

void KPOfficeXMLPackager::raiseForFormat(const char *message)
{
    // The message is a format string with one %s for the format's name, which is empty when no
    // format is set.
    CLException::raiseFormat(KPConverterException, message, _format ? _format->UTF8String() : "");
    // Guarantees that control does not go back to the caller, which relies on that after a failed
    // check.
    std::abort();
}

CLFileWrapper *KPOfficeXMLPackager::setupTemplatesFromResources(std::initializer_list<const char *> folders)
{
    CLZipFileWrapper *resources = converter() ? converter()->resources() : nullptr;
    // Folders are tried in the given order and the first one found wins. Templates set beforehand
    // are kept, so the names are not looked up at all then.
    for (const char *name : folders) {
        if (_templates || !resources)
            break;
        if (CLFileWrapper *folder = resources->lookupFilename(name))
            setTemplatesFileWrapper(folder);
    }
    // Without templates new parts cannot be created, so the export stops here instead of failing
    // at the first part.
    if (!_templates)
        raiseForFormat("Resources folder path is required to export to %s format");
    return _templates;
}

// The drivers that read and write the documents' contents come with their
// own packagers' overrides; until then a run says plainly what it cannot do.
void KPOfficeXMLPackager::convertToDocument(MMDocument *document)
{
    CL_PARAM_CHECK_TEXT(document, "doc");
    CL_PARAM_CHECK_TEXT(converter(), "_converter");
    raiseForFormat("Could not import from %s format");
}

void KPOfficeXMLPackager::convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *templatePackager)
{
    CL_PARAM_CHECK_TEXT(document, "document");
    CL_PARAM_CHECK_TEXT(templatePackager, "tmpl");
    CL_PARAM_CHECK_TEXT(converter(), "_converter");
    setFileWrapperCopyingTemplate(templatePackager);
    raiseForFormat("Could not export to %s format");
}

void KPOfficeXMLPackager::commitAllDocuments()
{
    // Comes before the base class's commit because it still edits the content-types part.
    registerMissingContentTypes();
    if (_relsCache) {
        // Dropping the cache makes a later relsForDocument look its part up in the package again
        // instead of returning a document from before the commit.
        _relsCache->release();
        _relsCache = nullptr;
    }
    KPPackager::commitAllDocuments();
}

void KPOfficeXMLPackager::readFromFile(cl_string path)
{
    // Messages show the last path component, not the folders the file lies in.
    const std::string name = textOf(CLString::stringWithString(path)->lastPathComponent());
    std::string problem;
    try {
        KPPackager::readFromFile(path);
    } catch (const cl_exception &exception) {
        // A read failure is kept as text, so it leaves through the same exception at the end as a
        // refused package, with the file's name and format added.
        problem = exception.what();
    }
    if (problem.empty()) {
        size_t entries = 0;
        uint64_t inflated = 0;
        walkFiles(_fileWrapper, "", [&](const std::string &, CLFileWrapper *file) {
            auto *entry = dynamic_cast<CLZipFileWrapper *>(file);
            // The limits use the sizes recorded for each zip entry. A file without zip info counts
            // as an entry but adds no size.
            CLZipFileInfo *info = entry ? entry->zipInfo() : nullptr;
            ++entries;
            // After the first problem the walk goes on counting entries but looks at no more
            // sizes.
            if (!info || !problem.empty())
                return;
            const uint64_t size = info->uncompressedSize();
            inflated += size;
            // Multiplying instead of dividing copes with a compressed size of 0, and 64-bit
            // arithmetic gives the product room. Parts below kRatioCheckedFrom are exempt from the
            // ratio but still count towards the total.
            if (size >= kRatioCheckedFrom && size > kMaximumRatio * uint64_t(info->compressedSize()))
                problem = "one of its parts is compressed far beyond what a document holds";
        });
        // Exactly the maximum still passes. Too many entries or too large a total replaces a ratio
        // message found during the walk.
        if (entries > kMaximumEntries)
            problem = "it holds too many parts";
        else if (inflated > kMaximumInflatedBytes)
            problem = "it unpacks to more than a document can hold";
    }
    if (problem.empty())
        return;
    // A package refused here is never half read by the conversion.
    setFileWrapper(nullptr);
    // By now the file tree is cleared, so a caller that catches this has a packager without a
    // package. An unset format is named "Office".
    CLException::raiseFormat(KPConverterException, "The file %s cannot be opened as a %s document: %s",
        name.c_str(), _format ? _format->UTF8String() : "Office", problem.c_str());
}
