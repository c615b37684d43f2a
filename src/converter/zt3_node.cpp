#include "converter/ConverterXML.h"
#include "converter/zt3_node.h"

#include "converter/KPCalendar.h"
#include "converter/KPConverter.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLDateComponents.h"
#include "core/CLError.h"
#include "core/CLFileManager.h"
#include "core/CLFileWrapper.h"
#include "core/CLLog.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableString.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace zt3nodedetail {

bool present(cl_string text)
{
    return !text.isNull() && text.length() > 0;
}

CLString *standardized(CLString *path)
{
    return path ? path->stringByStandardizingPath() : nullptr;
}

bool exists(CLString *path)
{
    return path && path->length() > 0 && CLFileManager::defaultManager()->fileExistsAtPath(path);
}

} // namespace zt3nodedetail

using namespace zt3nodedetail;

CLArray *zt3_childPath(XMLElement *element, const char *path)
{
    // Every branch asks this for its title and lists: the levels in between
    // are plain vectors, and only the answer is an array.
    std::vector<XMLElement *> level;
    if (element)
        level.push_back(element);
    std::vector<XMLElement *> next;
    std::string rest = path;
    while (!rest.empty() && !level.empty()) {
        const size_t slash = rest.find('/');
        const std::string name = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        next.clear();
        for (XMLElement *parent : level) {
            CLArray *children = parent->children();
            for (size_t i = 0, count = children->count(); i < count; ++i) {
                auto *child = static_cast<XMLElement *>(children->objectAtIndex(i));
                CLString *childName = child->name();
                if (childName && childName->isEqualToString(name))
                    next.push_back(child);
            }
        }
        level.swap(next);
    }
    CLMutableArray *found = CLMutableArray::arrayWithCapacity(level.size());
    for (XMLElement *item : level)
        found->addObject(item);
    return found;
}

CLString *backslashedPath(cl_string path)
{
    std::string text;
    for (const char *c = path.cstr(); c && *c; ++c) {
        if (*c == '"')
            continue;
        text += *c == '/' ? '\\' : *c;
    }
    return CLString::stringWithUTF8String(text.c_str());
}

XMLElement *fileHandleElementWithPathEmbed(cl_string path, cl_string relPath, bool embed)
{
    CL_PARAM_CHECK_TEXT(!path.isNull(), "path");
    XMLElement *handle = XMLNode::elementWithName("filehandle");
    handle->setStringValueForAttributeName(CLString::bracketedUUID(), "OId");
    if (embed) {
        CLString *stream = backslashedPath(
            CLString::stringWithString("Resources")->stringByAppendingPathComponent(path.clString()->lastPathComponent()));
        handle->setStringValueForAttributeName(stream, "streamname");
        handle->setStringValueForAttributeName(stream, "filepath");
    } else {
        handle->setStringValueForAttributeName(backslashedPath(path), "filepath");
    }
    if (!relPath.isNull())
        handle->setStringValueForAttributeName(backslashedPath(relPath), "rel_filepath");
    handle->setStringValueForAttributeName(embed ? "-1" : "0", "embed");
    return handle;
}

// zt3_node --------------------------------------------------------------------

XMLElement *zt3_node::obj() const
{
    CL_PARAM_CHECK_TEXT(_instance, "_instance");
    return _instance;
}

XMLElement *zt3_node::subnode(cl_string xpath) const
{
    CLError *error = nullptr;
    CLArray *found = obj()->nodesForXPathError(xpath, &error);
    CL_PARAM_CHECK_TEXT(found, "els");
    return dynamic_cast<XMLElement *>(found->lastObject());
}

CLString *zt3_node::attributeValue(cl_string name) const
{
    CL_PARAM_CHECK_TEXT(!name.isNull(), "name");
    return obj()->stringValueForAttributeName(name);
}

void zt3_node::setValueForAttribute(cl_string value, cl_string name) const
{
    CL_PARAM_CHECK_TEXT(!value.isNull() && !name.isNull(), "name && value");
    obj()->setStringValueForAttributeName(value, name);
}

void zt3_node::setIntForAttribute(int value, cl_string name) const
{
    setValueForAttribute(CLString::stringWithFormat("%d", value), name);
}

XMLElement *zt3_node::propertyEntry(XMLElement *element, cl_string name) const
{
    XMLElement *list = element->firstElementForName("properties.list");
    return list ? cvtChildWithAttribute(list, "p", "n", name.clString()) : nullptr;
}

CLString *zt3_node::propertyValue(cl_string name, cl_string defaultValue, XMLElement *element) const
{
    XMLElement *owner = element ? element : obj();
    XMLElement *entry = propertyEntry(owner, name);
    if (!entry)
        return defaultValue.isNull() ? nullptr : defaultValue.clString();
    return entry->stringValueForAttributeName("v");
}

void zt3_node::setPropertyValue(cl_string name, cl_string value, cl_string type, XMLElement *element) const
{
    XMLElement *owner = element ? element : obj();
    XMLElement *list = cvtFirstOrNewChild(owner, "properties.list");
    XMLElement *entry = XMLNode::elementWithName("p");
    entry->setStringValueForAttributeName(name, "n");
    if (present(type))
        entry->setStringValueForAttributeName(type, "t");
    entry->setStringValueForAttributeName(value.isNull() ? cl_string("") : value, "v");
    if (XMLElement *old = propertyEntry(owner, name))
        old->detach();
    list->addChild(entry);
}

CLString *zt3_node::propertyType(cl_string name) const
{
    XMLElement *entry = propertyEntry(obj(), name);
    return entry ? entry->stringValueForAttributeName("t") : nullptr;
}

void zt3_node::removeProperty(cl_string name, XMLElement *element) const
{
    if (XMLElement *entry = propertyEntry(element ? element : obj(), name))
        entry->detach();
}

CLString *zt3_node::uid() const
{
    CLString *id = obj()->stringValueForAttributeName("OId");
    if (id)
        return id;
    setUid(CLString::bracketedUUID());
    id = obj()->stringValueForAttributeName("OId");
    CL_PARAM_CHECK_TEXT(id, "oid");
    return id;
}

void zt3_node::setUid(cl_string uid) const
{
    CL_PARAM_CHECK_TEXT(!uid.isNull(), "uid");
    obj()->setStringValueForAttributeName(uid, "OId");
}

CLString *zt3_node::filePath(cl_string basePath, bool *isStream, KPConverter *converter) const
{
    if (isStream)
        *isStream = false;
    XMLElement *handle = fileHandle();
    if (!handle)
        return nullptr;
    CLString *rawPath = handle->stringValueForAttributeName("filepath");
    CLString *path = standardized(rawPath);
    CLString *relative = standardized(handle->stringValueForAttributeName("rel_filepath"));
    CLString *embed = handle->stringValueForAttributeName("embed");
    CLString *stream = handle->stringValueForAttributeName("streamname");
    if (isStream && embed && embed->intValue() == -1 && stream) {
        *isStream = true;
        return standardized(stream);
    }
    if (exists(path))
        return path;
    if (relative && !basePath.isNull()) {
        CLString *absolute = relative->absolutePathWithLocation(basePath);
        if (exists(absolute))
            return absolute;
    }
    if (converter && rawPath)
        return converter->askMissingFile(rawPath);
    return nullptr;
}

XMLElement *zt3_node::fileHandle() const
{
    return obj()->name()->isEqualToString("filehandle")
        ? obj()
        : static_cast<XMLElement *>(obj()->elementsForName("filehandle")->lastObject());
}

CLString *zt3_node::storedFilePath() const
{
    XMLElement *handle = fileHandle();
    return handle ? standardized(handle->stringValueForAttributeName("filepath")) : nullptr;
}

CLFileWrapper *zt3_node::fileWrapper(cl_string basePath, KPConverter *converter) const
{
    CLString *path = filePath(basePath, nullptr, converter);
    if (!path)
        return nullptr;
    CLFileWrapper *file = CLFileWrapper::alloc()->initWithPath(path);
    return file ? file->autorelease() : nullptr;
}

bool zt3_node::includeInExport() const
{
    CLString *name = obj()->name();
    if (!name || name->length() == 0)
        return true;
    CLString *value = propertyValue(CLString::stringWithFormat("%s.export", name->UTF8String()));
    return !value || value->length() == 0 || value->intValue() != 0;
}

void zt3_node::setIncludeInExport(bool include) const
{
    if (include && includeInExport())
        return;
    setPropertyValue(CLString::stringWithFormat("%s.export", obj()->name()->UTF8String()), include ? "-1" : "0");
}

bool zt3_node::isButton() const
{
    CLString *name = obj()->name();
    if (!name || name->length() == 0)
        return false;
    return propertyValue(CLString::stringWithFormat("%s.exporttype", name->UTF8String()), "0")->intValue() == 2;
}

// zt3_branch ------------------------------------------------------------------

CLString *zt3_branch::title() const
{
    auto *text = static_cast<XMLElement *>(zt3_childPath(obj(), "branchcontent.list/branchtext")->lastObject());
    CL_PARAM_CHECK_TEXT(text, "_instance");
    return propertyValue("branchtext.text", nullptr, text);
}

void zt3_branch::setTitle(cl_string title) const
{
    if (auto *text = static_cast<XMLElement *>(zt3_childPath(obj(), "branchcontent.list/branchtext")->lastObject())) {
        setPropertyValue("branchtext.text", title, nullptr, text);
        return;
    }
    auto *list = static_cast<XMLElement *>(obj()->elementsForName("branchcontent.list")->lastObject());
    if (!list)
        list = cvtAppendChild(obj(), "branchcontent.list");
    XMLElement *text = cvtAppendChild(list, "branchtext");
    setPropertyValue("branchtext.text", title, nullptr, text);
    text->setStringValueForAttributeName(CLString::bracketedUUID(), "OId");
}

XMLElement *zt3_branch::addBranchWithTitleUUID(cl_string title, cl_string uid) const
{
    XMLElement *branch = cvtAppendChild(cvtFirstOrNewChild(obj(), "subbranches.list"), "branch");
    zt3_branch child(branch);
    child.setTitle(title);
    child.setUid(present(uid) ? uid : cl_string(CLString::bracketedUUID()));
    return branch;
}

bool zt3_branch::includeInExport() const
{
    CLString *value = propertyValue("branch.export", "-1");
    return !value || value->intValue() != 0;
}

CLArray *zt3_branch::subbranches() const
{
    return zt3_childPath(obj(), "subbranches.list/branch");
}

CLArray *zt3_branch::floatingComments() const
{
    return zt3_childPath(obj(), "branchresources.list/floatingtext");
}

CLArray *zt3_branch::floatingPictures() const
{
    return zt3_childPath(obj(), "branchresources.list/floatingpicture");
}

CLArray *zt3_branch::textNotes() const
{
    return zt3_childPath(obj(), "branchresources.list/branchtextnote");
}

CLArray *zt3_branch::attachments() const
{
    return zt3_childPath(obj(), "branchresources.list/attachment");
}

CLArray *zt3_branch::hyperlinks() const
{
    return zt3_childPath(obj(), "branchresources.list/hyperlink");
}

CLArray *zt3_branch::connections() const
{
    return zt3_childPath(obj(), "branchresources.list/branchrelation");
}

CLArray *zt3_branch::externalConnections() const
{
    return zt3_childPath(obj(), "branchresources.list/branchrelation_external");
}

CLArray *zt3_branch::icons() const
{
    CLString *value = propertyValue("branch.icons");
    return value ? value->componentsSeparatedByString(";") : nullptr;
}

void zt3_branch::addIcon(cl_string iconId) const
{
    CLString *value = propertyValue("branch.icons");
    if (value && value->length() > 0)
        setPropertyValue("branch.icons", CLString::stringWithFormat("%s;%s", value->UTF8String(), iconId.cstr()));
    else
        setPropertyValue("branch.icons", iconId);
}

CLString *zt3_branch::picturePath(cl_string basePath, KPConverter *converter) const
{
    auto *picture = static_cast<XMLElement *>(zt3_childPath(obj(), "branchcontent.list/branchpicture")->lastObject());
    if (!picture)
        return nullptr;
    bool isStream = false;
    return zt3_node(picture).filePath(basePath, &isStream, converter);
}

XMLElement *zt3_branch::listChild(const char *listName) const
{
    return cvtFirstOrNewChild(obj(), listName);
}

XMLElement *zt3_branch::addFileItem(
    const char *listName, const char *itemName, cl_string path, cl_string relPath, bool embed, bool ownId) const
{
    XMLElement *list = listChild(listName);
    XMLElement *item = XMLNode::elementWithName(itemName);
    if (ownId)
        item->setStringValueForAttributeName(CLString::bracketedUUID(), "OId");
    XMLElement *handle = fileHandleElementWithPathEmbed(path, relPath, embed);
    item->setStringValueForAttributeName(handle->stringValueForAttributeName("OId"), "filehandle.ref");
    item->addChild(handle);
    list->addChild(item);
    return item;
}

XMLElement *zt3_branch::addBranchPicture(cl_string title, cl_string path, cl_string relPath, bool embed) const
{
    XMLElement *item = addFileItem("branchcontent.list", "branchpicture", path, relPath, embed, true);
    setPropertyValue("branchpicture.export", "-1", nullptr, item);
    setPropertyValue("branchpicture.text", title, nullptr, item);
    return item;
}

XMLElement *zt3_branch::addFloatingPicture(cl_string title, cl_string path, cl_string relPath, bool embed) const
{
    XMLElement *item = addFileItem("branchresources.list", "floatingpicture", path, relPath, embed, true);
    setPropertyValue("floatingpicture.export", "-1", nullptr, item);
    setPropertyValue("floatingpicture.text", title, nullptr, item);
    return item;
}

XMLElement *zt3_branch::addAttachment(cl_string title, cl_string path, cl_string relPath, bool embed) const
{
    XMLElement *item = addFileItem("branchresources.list", "attachment", path, relPath, embed, false);
    setPropertyValue("attachment.text", title.isNull() ? cl_string(path.clString()->lastPathComponent()) : title,
        nullptr, item);
    return item;
}

XMLElement *zt3_branch::addFloatingComment(cl_string text) const
{
    XMLElement *list = listChild("branchresources.list");
    XMLElement *item = XMLNode::elementWithName("floatingtext");
    item->setStringValueForAttributeName(CLString::bracketedUUID(), "OId");
    setPropertyValue("floatingtext.stringalignment", "1", nullptr, item);
    setPropertyValue("floatingtext.text", text, nullptr, item);
    setPropertyValue("floatingtext.wrapwidth", "200", nullptr, item);
    list->addChild(item);
    return item;
}

XMLElement *zt3_branch::addHyperlink(cl_string text, cl_string url) const
{
    XMLElement *list = listChild("branchresources.list");
    XMLElement *item = XMLNode::elementWithName("hyperlink");
    setPropertyValue("hyperlink.text", text, nullptr, item);
    setPropertyValue("hyperlink.url", url, nullptr, item);
    list->addChild(item);
    return item;
}

// A connection element, not yet in the branch: its properties are named after the element.
XMLElement *zt3_branch::newRelation(const char *name, const char *targetAttribute, cl_string target, cl_string text) const
{
    XMLElement *item = XMLNode::elementWithName(name);
    item->setStringValueForAttributeName(CLString::bracketedUUID(), "OId");
    item->setStringValueForAttributeName(target, targetAttribute);
    if (present(text))
        setPropertyValue((std::string(name) + ".text").c_str(), text, nullptr, item);
    return item;
}

XMLElement *zt3_branch::addConnection(cl_string target, cl_string text) const
{
    XMLElement *list = listChild("branchresources.list");
    XMLElement *item = newRelation("branchrelation", "target", target, text);
    list->addChild(item);
    return item;
}

XMLElement *zt3_branch::addExternalConnection(cl_string target, cl_string text, cl_string path, cl_string relPath) const
{
    XMLElement *list = listChild("branchresources.list");
    XMLElement *item = newRelation("branchrelation_external", "targetoid", target, text);
    item->addChild(fileHandleElementWithPathEmbed(path, relPath, false));
    list->addChild(item);
    return item;
}

XMLElement *zt3_branch::writeDates(const char *elementName, cl_string start, cl_string end,
    cl_string startResolution, cl_string endResolution, bool newId) const
{
    XMLElement *element = obj()->firstElementForName(elementName);
    if (!element && start.isNull())
        return nullptr;
    if (!element)
        element = XMLNode::elementWithName(elementName);
    if (start.isNull())
        return element;
    setPropertyValue("task.start", start, "dt", element);
    if (!startResolution.isNull())
        setPropertyValue("task.startresolution", startResolution, nullptr, element);
    if (!end.isNull()) {
        setPropertyValue("task.end", end, "dt", element);
        if (!endResolution.isNull())
            setPropertyValue("task.endresolution", endResolution, nullptr, element);
    }
    if (newId || !element->attributeForName("OId"))
        element->setStringValueForAttributeName(CLString::bracketedUUID(), "OId");
    if (!element->parent())
        obj()->addChild(element);
    obj()->setStringValueForAttributeName(element->stringValueForAttributeName("OId"), "taskinfo.ref");
    return element;
}

XMLElement *zt3_branch::addDate(
    cl_string start, cl_string end, cl_string startResolution, cl_string endResolution, KPCalendar *) const
{
    return writeDates("time", start, end, startResolution, endResolution, true);
}

XMLElement *zt3_branch::addTaskDate(cl_string start, cl_string end, cl_string startResolution, cl_string endResolution) const
{
    return writeDates("task", start, end, startResolution, endResolution, false);
}

CLDateComponents *zt3_branch::startDate(KPCalendar *calendar) const
{
    CL_PARAM_CHECK_TEXT(calendar, "calendar");
    XMLElement *time = obj()->firstElementForName("time");
    CLString *value = time ? propertyValue("task.start", nullptr, time) : nullptr;
    if (!value)
        return nullptr;
    return calendar->parseZtRep(value, propertyValue("task.startresolution", "-1", time));
}

CLDateComponents *zt3_branch::endDate(KPCalendar *calendar) const
{
    CL_PARAM_CHECK_TEXT(calendar, "calendar");
    XMLElement *time = obj()->firstElementForName("time");
    CLString *value = time ? propertyValue("task.end", nullptr, time) : nullptr;
    CLString *resolution = time ? propertyValue("task.endresolution", "-1", time) : nullptr;
    if (!value || !resolution || resolution->isEqualToString("-1"))
        return nullptr;
    return calendar->parseZtRep(value, resolution);
}

XMLElement *zt3_branch::task(bool create) const
{
    XMLElement *task = obj()->firstElementForName("task");
    if (!task && create) {
        task = cvtAppendChild(obj(), "task");
        task->setStringValueForAttributeName(CLString::bracketedUUID(), "OId");
    }
    return task;
}

bool zt3_branch::IsManualTask() const
{
    XMLElement *element = task(false);
    CLString *manual = element ? propertyValue("task.manual", nullptr, element) : nullptr;
    return manual && !manual->isEqualToString("0");
}

int zt3_branch::percentcomplete() const
{
    return propertyValue("branch.percentcomplete", "0")->intValue();
}

void zt3_branch::setPercentcomplete(int value) const
{
    setPropertyValue("branch.percentcomplete", CLString::stringWithFormat("%d", value));
}

int zt3_branch::priority() const
{
    return propertyValue("branch.priority", "500")->intValue();
}

void zt3_branch::setPriority(int value) const
{
    setPropertyValue("branch.priority", CLString::stringWithFormat("%d", value));
}

CLDateComponents *zt3_branch::taskDate(const char *property, CLString **resolutionOut, bool withTime) const
{
    XMLElement *element = task(false);
    CLString *value = element ? propertyValue(property, nullptr, element) : nullptr;
    if (!value)
        return nullptr;
    const std::string resolutionName = std::string(property) + "resolution";
    CLString *resolution = propertyValue(resolutionName.c_str(), "-1", element);
    if (!resolution || resolution->isEqualToString("-1"))
        return nullptr;
    if (resolution->intValue() <= 1)
        resolution = CLString::stringWithString("2");
    if (resolutionOut)
        *resolutionOut = resolution;
    return KPCalendar::calendarWithIdentifier(KPStandardCalendarIdentifier)
        ->parseZtRep(value, withTime ? CLString::stringWithString("5") : resolution);
}

CLDateComponents *zt3_branch::startTaskDate(CLString **resolution, bool withTime) const
{
    return taskDate("task.start", resolution, withTime);
}

CLDateComponents *zt3_branch::endTaskDate(CLString **resolution, bool withTime) const
{
    return taskDate("task.end", resolution, withTime);
}

XMLElement *zt3_branch::documentResources(bool create) const
{
    XMLDocument *document = obj()->rootDocument();
    XMLElement *top = document ? document->rootElement() : nullptr;
    if (!top || !top->name()->isEqualToString("TQDocument3"))
        return nullptr;
    XMLElement *documentElement = top->firstElementForName("document");
    if (!documentElement)
        return nullptr;
    XMLElement *list = documentElement->firstElementForName("resources.list");
    return list || !create ? list : cvtAppendChild(documentElement, "resources.list");
}

// Whether an element of the list carries the id; compared as a value.
namespace zt3nodedetail {
bool listsId(XMLElement *list, CLString *id, const char *name)
{
    CLArray *children = list->children();
    for (size_t i = 0; i < children->count(); ++i) {
        auto *child = dynamic_cast<XMLElement *>(children->objectAtIndex(i));
        if (!child || (name && !child->name()->isEqualToString(name)))
            continue;
        CLString *oid = child->stringValueForAttributeName("OId");
        if (oid && oid->isEqualToString(id))
            return true;
    }
    return false;
}
} // namespace zt3nodedetail

void zt3_branch::addTaskResource(cl_string id) const
{
    XMLElement *branchList = cvtFirstOrNewChild(obj(), "resources.list");
    XMLElement *documentList = documentResources(true);
    if (!documentList)
        return;
    CLString *wanted = id.clString();
    if (!listsId(documentList, wanted, "resource"))
        cvtAppendChild(documentList, "resource")->setStringValueForAttributeName(wanted, "OId");
    CLString *previous = branchList->stringValueForAttributeName("resources");
    branchList->setStringValueForAttributeName(previous && previous->length() > 0
            ? CLString::stringWithFormat("%s;%s", previous->UTF8String(), wanted->UTF8String())
            : wanted,
        "resources");
}

void zt3_branch::setTaskResources(CLArray *ids) const
{
    for (size_t i = 0; ids && i < ids->count(); ++i) {
        if (auto *id = dynamic_cast<CLString *>(ids->objectAtIndex(i)))
            addTaskResource(id);
    }
}

CLArray *zt3_branch::taskResources() const
{
    CLMutableArray *kept = CLMutableArray::arrayWithCapacity(4);
    XMLElement *branchList = obj()->firstElementForName("resources.list");
    CLString *joined = branchList ? branchList->stringValueForAttributeName("resources") : nullptr;
    XMLElement *documentList = documentResources(false);
    if (!joined || !documentList)
        return kept;
    CLArray *ids = joined->componentsSeparatedByString(";");
    CLLog("%s", ids->description()->UTF8String());
    for (size_t i = 0; i < ids->count(); ++i) {
        auto *id = static_cast<CLString *>(ids->objectAtIndex(i));
        if (listsId(documentList, id, nullptr))
            kept->addObject(id);
    }
    return kept;
}
