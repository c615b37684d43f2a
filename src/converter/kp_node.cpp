/*
 * Reads and edits map elements through thin wrappers: kp_node covers attributes and titles,
 * kp_branch a topic with its notes, links and task data, and kp_reference a link or comment.
 * Setters are const because they change the XML element behind the wrapper, not the wrapper.
 * Elements point at other things by prefixed text, with "branch:" for a topic, "local:" for a file
 * in the package and "resource:" for a task resource. A file therefore has to enter the package
 * first, so that the name it got there can be written into the link.
 */
#include "converter/ConverterXML.h"
#include "converter/kp_node.h"

#include "converter/KPDuration.h"
#include "converter/KPPackager.h"

#include "core/CLArray.h"
#include "core/CLAutoreleasePoolScope.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLDateTimePeriod.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableArray.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace kpnodedetail {

// Compares bytes and respects case, so "File:" does not match "file:". Null text matches no
// prefix.
bool startsWith(CLString *text, const char *prefix)
{
    return text && std::strncmp(text->UTF8String(), prefix, std::strlen(prefix)) == 0;
}

} // namespace kpnodedetail

using namespace kpnodedetail;

CLFileWrapper *kp_copyIntoPackage(CLFileWrapper *file, KPPackager *packager, CLString **uuid)
{
    // A file without contents is refused before a name is made, so *uuid stays as the caller set
    // it when the result is null.
    CLData *contents = file->regularFileContents();
    if (!contents || contents->length() == 0)
        return nullptr;
    *uuid = CLString::bracketedUUID();
    // The copy is named by its new id and keeps just the extension: "photo.png" becomes the id
    // followed by ".png". Two pictures with the same name from different places thus do not clash
    // in the package.
    CLString *name = file->preferredFilename();
    CLString *extension = name ? name->pathExtension() : nullptr;
    if (extension && extension->length() > 0)
        name = CLString::stringWithFormat("%s.%s", (*uuid)->UTF8String(), extension->UTF8String());
    else
        name = *uuid;
    CLFileWrapper *copy = nullptr;
    {
        // The pool frees the temporary data object at the end of the block. The copy comes from
        // alloc and so outlives the pool, until the autorelease on return.
        CLAutoreleasePoolScope pool;
        copy = CLFileWrapper::alloc()->initRegularFileWithContents(CLData::dataWithData(contents));
        copy->setPreferredFilename(name);
        copy->setFilename(name);
    }
    // Added while this function still holds its own reference, and after both names are set, so
    // the package files it under the id.
    packager->fileWrapper()->addFileWrapper(copy);
    return copy->autorelease();
}

void kp_setLocalTarget(XMLElement *element, CLFileWrapper *copy, CLFileWrapper *source, cl_string title)
{
    // The link is built from the name of the copy in the package; the source's name would lead
    // nowhere.
    element->setStringValueForAttributeName(
        CLString::stringWithFormat("local:%s", copy->preferredFilename()->UTF8String()), "target");
    // The title metadata is read from the source, because the copy was made from bytes alone. If
    // there is neither a title nor metadata, a title attribute already on the element stays.
    CLString *shown = title.isNull() || title.length() == 0 ? source->metadataString("title") : title.clString();
    if (shown)
        element->setStringValueForAttributeName(shown, "title");
}

// kp_node ---------------------------------------------------------------------

XMLElement *kp_node::obj() const
{
    // The accessors reach the element through here, so a wrapper made around null is caught at its
    // first use rather than at construction.
    CL_PARAM_CHECK_TEXT(_instance, "_instance");
    return _instance;
}

CLString *kp_node::uid() const
{
    return obj()->stringValueForAttributeName("uid");
}

void kp_node::setUid(cl_string uid) const
{
    obj()->setStringValueForAttributeName(uid, "uid");
}

CLString *kp_node::attributeValue(cl_string name, const char *defaultValue) const
{
    // The default stands in for an absent attribute; one that is present but empty is returned as
    // it is. With a null default the caller can tell "absent" apart.
    CLString *value = obj()->stringValueForAttributeName(name);
    if (value)
        return value;
    return defaultValue ? CLString::stringWithUTF8String(defaultValue) : nullptr;
}

void kp_node::setValueForAttribute(cl_string value, cl_string name) const
{
    // Empty values are refused as well as null ones. Setters that may store an empty text write to
    // the element directly instead.
    CL_PARAM_CHECK_TEXT(!value.isNull() && value.length() > 0 && !name.isNull() && name.length() > 0,
        "name && value");
    obj()->setStringValueForAttributeName(value, name);
}

void kp_node::setIntForAttribute(int value, cl_string name) const
{
    obj()->setStringValueForAttributeName(CLString::stringWithFormat("%d", value), name);
}

float kp_node::floatForAttribute(cl_string name, float defaultValue) const
{
    CLString *value = obj()->stringValueForAttributeName(name);
    return value ? value->floatValue() : defaultValue;
}

int kp_node::intForAttribute(cl_string name, int defaultValue) const
{
    CLString *value = obj()->stringValueForAttributeName(name);
    // strtol reads the leading digits and gives 0 where there are none: "50%" becomes 50 and "abc"
    // becomes 0. The default applies to a missing attribute, not to an unreadable one.
    return value ? static_cast<int>(std::strtol(value->UTF8String(), nullptr, 10)) : defaultValue;
}

CLString *kp_node::titleText() const
{
    // A title child takes precedence over the title attribute; "untitled" is used when both are
    // missing.
    if (XMLElement *child = obj()->firstElementForName("title"))
        return child->stringValue();
    return attributeValue("title", "untitled");
}

void kp_node::setTitleChild(cl_string title) const
{
    // The attribute form goes away so that the title is stored in one place and the two cannot
    // drift apart.
    obj()->removeAttributeForName("title");
    XMLElement *child = obj()->firstElementForName("title");
    if (!child)
        child = cvtAppendChild(obj(), "title");
    child->setStringValue(title.isNull() ? cl_string("") : title);
    // Asks XML readers to keep leading and repeated blanks, which are part of the title. A setting
    // already present is respected.
    if (!child->attributeForName("xml:space"))
        child->setStringValueForAttributeName("preserve", "xml:space");
}

bool kp_node::exportFlag() const
{
    // A missing attribute counts as 1, so elements are exported unless marked otherwise.
    return intForAttribute("export", 1) != 0;
}

void kp_node::setExportFlag(bool include) const
{
    obj()->setStringValueForAttributeName(include ? "1" : "0", "export");
}

// kp_branch -------------------------------------------------------------------

CLString *kp_branch::title() const
{
    return titleText();
}

void kp_branch::setTitle(cl_string title) const
{
    setTitleChild(title);
}

int kp_branch::level() const
{
    // A branch without a level counts as 0, which makes its new children level 1.
    return intForAttribute("level", 0);
}

void kp_branch::setLevel(int level) const
{
    setIntForAttribute(level, "level");
}

bool kp_branch::includeInExport() const
{
    return exportFlag();
}

void kp_branch::setIncludeInExport(bool include) const
{
    setExportFlag(include);
}

CLString *kp_branch::comment() const
{
    // Reads the title child of the first comment; null covers both a missing comment and a comment
    // without a title.
    XMLElement *comment = obj()->firstElementForName("comment");
    XMLElement *title = comment ? comment->firstElementForName("title") : nullptr;
    return title ? title->stringValue() : nullptr;
}

void kp_branch::setComment(cl_string text) const
{
    // Empty text leaves the present comment alone; it is not a way to delete one.
    if (text.isNull() || text.length() == 0)
        return;
    XMLElement *comment = obj()->firstElementForName("comment");
    if (!comment) {
        comment = cvtAppendChild(obj(), "comment");
        // A new comment gets its id and export flag here; an existing one keeps what it has, and
        // just its text changes.
        comment->setStringValueForAttributeName(CLString::bracketedUUID(), "uid");
        comment->setStringValueForAttributeName("1", "export");
    }
    if (XMLElement *title = comment->firstElementForName("title")) {
        title->setStringValue(text);
        return;
    }
    cvtAppendChild(comment, "title")->setStringValue(text);
    // Set on the comment element, this setting also holds for the title inside it, since xml:space
    // is inherited by descendants.
    if (!comment->attributeForName("xml:space"))
        comment->setStringValueForAttributeName("preserve", "xml:space");
}

XMLElement *kp_branch::picture() const
{
    return obj()->firstElementForName("picture");
}

XMLElement *kp_branch::setPictureTitlePackage(CLFileWrapper *file, cl_string title, KPPackager *packager) const
{
    XMLElement *existing = picture();
    if (!file) {
        // A null file means "no picture": the element is detached. This differs from a file
        // without contents, for which the method returns null further down and leaves the current
        // picture as it was.
        if (existing)
            existing->detach();
        return nullptr;
    }
    CLString *uuid = nullptr;
    // The copy is made before the element is touched, so a failed copy leaves neither an empty
    // picture element nor a half-changed one.
    CLFileWrapper *copy = kp_copyIntoPackage(file, packager, &uuid);
    if (!copy)
        return nullptr;
    // Replacing a picture reuses its element, so its place among the children and its other
    // attributes survive while id and target change.
    XMLElement *element = existing ? existing : cvtAppendChild(obj(), "picture");
    element->setStringValueForAttributeName(uuid, "uid");
    kp_setLocalTarget(element, copy, file, title);
    return element;
}

CLArray *kp_branch::icons() const
{
    CLMutableArray *names = CLMutableArray::arrayWithCapacity(4);
    CLArray *icons = obj()->elementsForName("icon");
    for (size_t i = 0; i < icons->count(); ++i) {
        // Icons without a name are skipped, so the result may be shorter than the list of icon
        // elements.
        if (CLString *name = static_cast<XMLElement *>(icons->objectAtIndex(i))->stringValueForAttributeName("name"))
            names->addObject(name);
    }
    return names;
}

void kp_branch::addIcon(CLString *name) const
{
    if (name)
        cvtAppendChild(obj(), "icon")->setStringValueForAttributeName(name, "name");
}

void kp_branch::setIcons(CLArray *names) const
{
    // The names are added to the icons already on the branch. Entries that are not strings are
    // passed over, and a null array does nothing.
    for (size_t i = 0; names && i < names->count(); ++i) {
        if (auto *name = dynamic_cast<CLString *>(names->objectAtIndex(i)))
            addIcon(name);
    }
}

CLString *kp_branch::startDate() const
{
    return obj()->stringValueForAttributeName("start");
}

CLString *kp_branch::endDate() const
{
    return obj()->stringValueForAttributeName("end");
}

CLString *kp_branch::endDate2() const
{
    return obj()->stringValueForAttributeName("end2");
}

void kp_branch::setStartDate(CLString *date) const
{
    obj()->setStringValueForAttributeName(date, "start");
}

void kp_branch::setEndDate(CLString *date) const
{
    obj()->setStringValueForAttributeName(date, "end");
}

void kp_branch::setEndDate2(CLString *date) const
{
    obj()->setStringValueForAttributeName(date, "end2");
}

void kp_branch::setDates(cl_string start, cl_string end, cl_string end2) const
{
    // The start date decides: without one nothing is written, even if an end is given. An empty
    // end or end2 leaves the stored value in place.
    if (start.isNull() || start.length() == 0)
        return;
    obj()->setStringValueForAttributeName(start, "start");
    if (!end.isNull() && end.length() > 0)
        obj()->setStringValueForAttributeName(end, "end");
    if (!end2.isNull() && end2.length() > 0)
        obj()->setStringValueForAttributeName(end2, "end2");
}

XMLElement *kp_branch::parentBranch() const
{
    // The parent may be a node of another kind or an element other than a branch; both give null,
    // which is how a topmost branch shows.
    auto *parent = dynamic_cast<XMLElement *>(obj()->parent());
    return parent && parent->name()->isEqualToString("branch") ? parent : nullptr;
}

CLArray *kp_branch::subbranches() const
{
    return obj()->elementsForName("branch");
}

CLArray *kp_branch::textNotes() const
{
    return obj()->elementsForName("note");
}

CLArray *kp_branch::connections() const
{
    return obj()->elementsForName("connection");
}

CLArray *kp_branch::attachments() const
{
    return obj()->elementsForName("reference");
}

XMLElement *kp_branch::addBranchWithTitle(cl_string title) const
{
    CL_PARAM_CHECK_TEXT(!title.isNull() && title.length() > 0, "title");
    // The branch is attached first and then completed, with its level one above this branch's: a
    // parent at level 2 gives a child at level 3.
    XMLElement *branch = cvtAppendChild(obj(), "branch");
    kp_branch wrapper(branch);
    wrapper.setTitle(title);
    wrapper.setUid(CLString::bracketedUUID());
    wrapper.setLevel(level() + 1);
    wrapper.setIncludeInExport(true);
    return branch;
}

void kp_branch::addBranch(XMLElement *branch) const
{
    CL_PARAM_CHECK_TEXT(branch, "branchEl");
    obj()->addChild(branch);
    // Adjusts the level of the added branch itself. Levels of branches further down in it are not
    // recalculated, and its id and title stay as they were.
    kp_branch(branch).setLevel(level() + 1);
    kp_branch(branch).setIncludeInExport(true);
}

void kp_branch::addTextNote(XMLElement *note) const
{
    CL_PARAM_CHECK_TEXT(note, "note");
    // Finds the place behind the leading children. The last name in this list that has children
    // decides, not the highest index. With title at 0, note at 1, icon at 2 and a branch at 3,
    // position goes 1, 2, 3, and the note is inserted before the branch.
    long position = -1;
    for (const char *name : { "title", "note", "picture", "icon", "comment" }) {
        CLArray *children = obj()->elementsForName(name);
        if (children->count() > 0)
            position = static_cast<XMLElement *>(children->lastObject())->index() + 1;
    }
    // With none of the named children, or with the place at the very end, the note is appended;
    // inserting is for a spot that has a child behind it.
    if (position < 0 || position >= static_cast<long>(obj()->childCount()))
        obj()->addChild(note);
    else
        obj()->insertChildAtIndex(note, static_cast<unsigned>(position));
}

XMLElement *kp_branch::addConnection(cl_string title, cl_string target) const
{
    XMLElement *connection = cvtAppendChild(obj(), "connection");
    if (!title.isNull())
        connection->setStringValueForAttributeName(title, "title");
    // The prefix is added when missing and not doubled: "X" and "branch:X" both end up as
    // "branch:X", the form floatingItems compares with.
    CLString *text = CLString::stringWithString(target.isNull() ? cl_string("") : target);
    connection->setStringValueForAttributeName(
        startsWith(text, "branch:") ? text : CLString::stringWithFormat("branch:%s", text->UTF8String()), "target");
    return connection;
}

XMLElement *kp_branch::addAttachment(cl_string title, cl_string target, cl_string type) const
{
    CL_PARAM_CHECK_TEXT(!target.isNull() && target.length() > 0, "target");
    XMLElement *reference = cvtAppendChild(obj(), "reference");
    reference->setStringValueForAttributeName(
        title.isNull() || title.length() == 0 ? cl_string("attachment") : title, "title");
    reference->setStringValueForAttributeName(CLString::bracketedUUID(), "uid");
    reference->setStringValueForAttributeName("1", "export");
    // The type decides how the target is treated. Web addresses go through validate_uri, mail
    // addresses are stored as given, and anything else counts as a file location that may need a
    // "file:" prefix.
    CLString *kind = CLString::stringWithString(type.isNull() ? cl_string("") : type);
    CLString *value = CLString::stringWithString(target);
    if (kind->isEqualToString("web")) {
        value = KPPackager::validate_uri(value);
    } else if (!kind->isEqualToString("mail")) {
        // A "local:" target is recognised only together with a type, as addAttachmentFile supplies
        // it.
        const bool local = kind->length() > 0 && startsWith(value, "local:");
        // A remote address (a linked picture on a web server) is a link, not
        // a path of this computer.
        const std::string text = value->UTF8String();
        const size_t scheme = text.find("://");
        const bool remote = scheme != std::string::npos && scheme > 1
            && std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(scheme),
                [](unsigned char c) { return std::isalpha(c) || std::isdigit(c) || c == '+' || c == '-' || c == '.'; })
            && std::isalpha(static_cast<unsigned char>(text[0]));
        if (!local && !remote && !startsWith(value, "file:"))
            value = CLString::stringWithFormat("file:%s", value->UTF8String());
    }
    reference->setStringValueForAttributeName(value, "target");
    // An empty type leaves the attribute out, and kp_reference::type then reads it back as an
    // empty string.
    if (kind->length() > 0)
        reference->setStringValueForAttributeName(kind, "type");
    return reference;
}

XMLElement *kp_branch::addAttachmentFile(cl_string title, CLFileWrapper *file, KPPackager *packager) const
{
    // The file itself is added, not a copy under a new id as with pictures. The package picks the
    // key, and both names follow it so that the "local:" link leads to the stored entry.
    CLString *key = packager->fileWrapper()->addFileWrapper(file);
    file->setPreferredFilename(key);
    file->setFilename(key);
    return addAttachment(title, CLString::stringWithFormat("local:%s", key->UTF8String()), "file");
}

XMLElement *kp_branch::addHyperlink(cl_string title, cl_string url) const
{
    CLString *address = CLString::stringWithString(url.isNull() ? cl_string("") : url);
    const char *type = "web";
    // Text with "@" and no "mailto:" in front gets that prefix and the type mail, which keeps it
    // out of the URI validation in addAttachment.
    if (address->rangeOfString("@").length > 0 && !startsWith(address, "mailto:")) {
        address = CLString::stringWithFormat("mailto:%s", address->UTF8String());
        type = "mail";
    }
    return addAttachment(title, address, type);
}

CLArray *kp_branch::floatingItems(const char *name) const
{
    CLMutableArray *items = CLMutableArray::arrayWithCapacity(2);
    // Floating items are children of the root element, not of the branch, and are tied to it by a
    // connection. A branch without an id, or an element outside a document, therefore gives an
    // empty array.
    CLString *id = uid();
    XMLDocument *document = obj()->rootDocument();
    if (!id || !document)
        return items;
    CLString *wanted = CLString::stringWithFormat("branch:%s", id->UTF8String());
    CLArray *candidates = document->rootElement()->elementsForName(name);
    for (size_t i = 0; i < candidates->count(); ++i) {
        auto *item = static_cast<XMLElement *>(candidates->objectAtIndex(i));
        // The first connection of an item is the one that counts, and its target must equal
        // "branch:" plus the id exactly. Items without a connection are skipped.
        XMLElement *connection = item->firstElementForName("connection");
        CLString *target = connection ? connection->stringValueForAttributeName("target") : nullptr;
        if (target && target->isEqualToString(wanted))
            items->addObject(item);
    }
    return items;
}

CLArray *kp_branch::floatingComments() const
{
    return floatingItems("comment");
}

CLArray *kp_branch::floatingPictures() const
{
    return floatingItems("picture");
}

// Task data -------------------------------------------------------------------

XMLElement *kp_branch::task(CLString *uid, bool create) const
{
    // An existing task is returned whatever uid was passed; the argument is used for a new task,
    // with a generated id in place of null.
    XMLElement *task = obj()->firstElementForName("task");
    if (task || !create)
        return task;
    task = cvtAppendChild(obj(), "task");
    task->setStringValueForAttributeName(uid ? uid : CLString::bracketedUUID(), "uid");
    return task;
}

CLString *kp_branch::taskAttribute(const char *name, const char *resolutionName, CLString **resolution) const
{
    XMLElement *element = task(nullptr, false);
    CLString *value = element ? element->stringValueForAttributeName(name) : nullptr;
    if (!value)
        return nullptr;
    // The resolution is written only if one is stored, so the caller's variable keeps its earlier
    // value otherwise and should be initialised. A missing date returns before this point.
    if (resolution && resolutionName) {
        if (CLString *stored = element->stringValueForAttributeName(resolutionName))
            *resolution = stored;
    }
    return value;
}

CLString *kp_branch::startTaskDate(CLString **resolution) const
{
    return taskAttribute("start", "startresolution", resolution);
}

CLString *kp_branch::endTaskDate(CLString **resolution) const
{
    return taskAttribute("end", "endresolution", resolution);
}

CLString *kp_branch::endTaskDate2() const
{
    return taskAttribute("end2", nullptr, nullptr);
}

void kp_branch::setTaskDates(cl_string start, cl_string end, cl_string startResolution, cl_string endResolution) const
{
    // Dates go onto a task that exists already; a branch without one is left unchanged, so call
    // task with create set first.
    XMLElement *element = task(nullptr, false);
    if (!element)
        return;
    const std::pair<cl_string, const char *> values[] = { { start, "start" }, { end, "end" },
        { startResolution, "startresolution" }, { endResolution, "endresolution" } };
    for (const auto &[value, name] : values) {
        // Null means "leave this value"; an empty string is not null and is written.
        if (!value.isNull())
            element->setStringValueForAttributeName(value, name);
    }
}

bool kp_branch::IsManualTask() const
{
    XMLElement *element = task(nullptr, false);
    return element && kp_node(element).intForAttribute("manual", 0) != 0;
}

int kp_branch::percentcomplete() const
{
    // Progress is kept on the branch element itself, as priority is, while dates and duration sit
    // on its task child.
    return intForAttribute("percentcomplete", 0);
}

void kp_branch::setPercentcomplete(int value) const
{
    setIntForAttribute(value, "percentcomplete");
}

int kp_branch::priority() const
{
    return intForAttribute("priority", 500);
}

void kp_branch::setPriority(int value) const
{
    setIntForAttribute(value, "priority");
}

CLString *kp_branch::duration() const
{
    return taskAttribute("duration", nullptr, nullptr);
}

CLString *kp_branch::durationString(XMLElement *project) const
{
    XMLElement *element = task(nullptr, false);
    CLString *text = element ? element->stringValueForAttributeName("duration") : nullptr;
    CLString *format = element ? element->stringValueForAttributeName("duration.format") : nullptr;
    // Both the period and the display format must be present, as the stored period alone does not
    // say in which unit to show it.
    if (!text || !format || text->length() == 0 || format->length() == 0)
        return nullptr;
    CLDateTimePeriod *period = CLDateTimePeriod::periodWithString(text);
    if (!period)
        return nullptr;
    const DurationFormat code = format->intValue();
    // The period is turned into seconds, then into a value in the chosen format with the project's
    // settings at hand, then into text.
    return _stringForDuration(_valueForDuration(period->durationInSeconds(), code, project), code);
}

CLArray *kp_branch::taskResources() const
{
    CLMutableArray *names = CLMutableArray::arrayWithCapacity(4);
    CLArray *children = obj()->elementsForName("taskresource");
    for (size_t i = 0; i < children->count(); ++i) {
        CLString *target = static_cast<XMLElement *>(children->objectAtIndex(i))->stringValueForAttributeName("target");
        // "resource:" has 9 characters, so "resource:Desk" gives "Desk", while the bare prefix has
        // no name behind it and is skipped.
        if (target && target->hasPrefix("resource:") && target->length() > 9)
            names->addObject(target->substringFromIndex(9));
    }
    return names;
}

XMLElement *kp_branch::addTaskResource(cl_string name) const
{
    CLString *text = CLString::stringWithString(name.isNull() ? cl_string("") : name);
    XMLElement *resource = cvtAppendChild(obj(), "taskresource");
    // Accepts a name with or without the prefix and stores it with one, the form taskResources
    // expects.
    resource->setStringValueForAttributeName(
        text->hasPrefix("resource:") ? text : CLString::stringWithFormat("resource:%s", text->UTF8String()), "target");
    return resource;
}

void kp_branch::setTaskResources(CLArray *names) const
{
    // Adds to the resources already on the branch; setting the same names twice stores them twice.
    for (size_t i = 0; names && i < names->count(); ++i) {
        if (auto *name = dynamic_cast<CLString *>(names->objectAtIndex(i)))
            addTaskResource(name);
    }
}

// kp_reference ----------------------------------------------------------------

CLString *kp_reference::title() const
{
    return titleText();
}

void kp_reference::setTitle(cl_string title) const
{
    const cl_string text = title.isNull() ? cl_string("") : title;
    // Comments keep their title as a child element that preserves blanks, other references as an
    // attribute. titleText reads both forms.
    if (obj()->name()->isEqualToString("comment"))
        setTitleChild(text);
    else
        obj()->setStringValueForAttributeName(text, "title");
}

CLString *kp_reference::target() const
{
    // A missing target is read as an empty string, so location and other callers can inspect it
    // without a null check.
    return attributeValue("target", "");
}

void kp_reference::setTarget(cl_string target) const
{
    obj()->setStringValueForAttributeName(target, "target");
}

CLString *kp_reference::type() const
{
    return attributeValue("type", "");
}

void kp_reference::setType(cl_string type) const
{
    obj()->setStringValueForAttributeName(type, "type");
}

bool kp_reference::includeInExport() const
{
    return exportFlag();
}

void kp_reference::setIncludeInExport(bool include) const
{
    setExportFlag(include);
}

bool kp_reference::isButton() const
{
    // Just the value 1 makes a button, unlike the export flag, where any number other than 0
    // counts as set.
    return intForAttribute("showAsButton", 0) == 1;
}

void kp_reference::setIsButton(bool button) const
{
    obj()->setStringValueForAttributeName(button ? "1" : "0", "showAsButton");
}

int kp_reference::location() const
{
    CLString *text = target();
    // The prefixes include the colon, so "https:" does not match "http:" and their order is free.
    // "local:a.png" gives 4; an empty or unlisted target gives 0.
    const std::pair<const char *, int> prefixes[] = { { "file:", 1 }, { "http:", 2 }, { "https:", 2 },
        { "ftp:", 2 }, { "mailto:", 3 }, { "local:", 4 }, { "mmc:", 5 }, { "branch:", 6 } };
    for (const auto &[prefix, code] : prefixes) {
        if (startsWith(text, prefix))
            return code;
    }
    return 0;
}

int kp_reference::subtype() const
{
    CLString *text = type();
    // The position plus one is the code, so "folder" is 1, "web" is 3 and an unknown or empty type
    // is 0. Reordering the names would change the codes, and the loop bound must follow their
    // number.
    const char *types[] = { "folder", "file", "web", "mail", "text", "picture", "video", "sound", "flash" };
    for (int i = 0; i < 9; ++i) {
        if (text->isEqualToString(types[i]))
            return i + 1;
    }
    return 0;
}

void kp_reference::connectToBranch(XMLElement *branch) const
{
    kp_node target(branch);
    // The branch needs an id to be pointed at, so one is created on it if missing; this call can
    // therefore change the branch as well.
    if (!target.uid())
        target.setUid(CLString::bracketedUUID());
    // An existing connection is redirected instead of a second one being added, which matters
    // because floatingItems looks at the first.
    XMLElement *connection = obj()->firstElementForName("connection");
    if (!connection)
        connection = cvtAppendChild(obj(), "connection");
    connection->setStringValueForAttributeName(
        CLString::stringWithFormat("branch:%s", target.uid()->UTF8String()), "target");
}

XMLElement *kp_reference::relatedLink() const
{
    // Where an element has several links, the last one in document order is used.
    return static_cast<XMLElement *>(obj()->elementsForName("link")->lastObject());
}
