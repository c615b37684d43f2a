#pragma once

#include "core/cl_string.h"

class CLArray;
class CLDateComponents;
class CLFileWrapper;
class CLString;
class KPCalendar;
class KPConverter;
class XMLElement;

// A value over one element of the native package. Properties live in the
// element's "properties.list" as "p" entries (name, optional type, value);
// files are described by "filehandle" children. The element is not retained.
class zt3_node
{
public:
    explicit zt3_node(XMLElement *element = nullptr)
        : _instance(element)
    {
    }

    XMLElement *obj() const;
    XMLElement *subnode(cl_string xpath) const;
    CLString *attributeValue(cl_string name) const;
    void setValueForAttribute(cl_string value, cl_string name) const;
    void setIntForAttribute(int value, cl_string name) const;
    CLString *propertyValue(cl_string name, cl_string defaultValue = nullptr, XMLElement *element = nullptr) const;
    void setPropertyValue(cl_string name, cl_string value, cl_string type = nullptr, XMLElement *element = nullptr) const;
    CLString *propertyType(cl_string name) const;
    void removeProperty(cl_string name, XMLElement *element = nullptr) const;
    CLString *uid() const;
    void setUid(cl_string uid) const;
    CLString *filePath(cl_string basePath, bool *isStream, KPConverter *converter) const;
    // The path the file handle names, found or not; nil without a handle.
    CLString *storedFilePath() const;
    CLFileWrapper *fileWrapper(cl_string basePath, KPConverter *converter) const;
    bool includeInExport() const;
    void setIncludeInExport(bool include) const;
    bool isButton() const;

protected:
    // The "p" entry of a property, or nil.
    XMLElement *propertyEntry(XMLElement *element, cl_string name) const;
    // The node itself when it is a "filehandle", else its last "filehandle" child.
    XMLElement *fileHandle() const;
    XMLElement *_instance;
};

class zt3_branch : public zt3_node
{
public:
    using zt3_node::zt3_node;

    CLString *title() const;
    void setTitle(cl_string title) const;
    XMLElement *addBranchWithTitleUUID(cl_string title, cl_string uid) const;
    bool includeInExport() const;
    CLArray *subbranches() const;
    CLArray *floatingComments() const;
    CLArray *floatingPictures() const;
    CLArray *textNotes() const;
    CLArray *attachments() const;
    CLArray *hyperlinks() const;
    CLArray *connections() const;
    // Connections to a branch of another file: "targetoid" names the branch,
    // the "filehandle" child the file.
    CLArray *externalConnections() const;
    CLArray *icons() const;
    void addIcon(cl_string iconId) const;
    CLString *picturePath(cl_string basePath, KPConverter *converter) const;
    XMLElement *addBranchPicture(cl_string title, cl_string path, cl_string relPath, bool embed) const;
    XMLElement *addFloatingPicture(cl_string title, cl_string path, cl_string relPath, bool embed) const;
    XMLElement *addAttachment(cl_string title, cl_string path, cl_string relPath, bool embed) const;
    XMLElement *addFloatingComment(cl_string text) const;
    XMLElement *addHyperlink(cl_string text, cl_string url) const;
    XMLElement *addConnection(cl_string target, cl_string text) const;
    XMLElement *addExternalConnection(cl_string target, cl_string text, cl_string path, cl_string relPath) const;
    CLDateComponents *startDate(KPCalendar *calendar) const;
    CLDateComponents *endDate(KPCalendar *calendar) const;
    XMLElement *addDate(cl_string start, cl_string end, cl_string startResolution, cl_string endResolution,
        KPCalendar *calendar) const;
    XMLElement *task(bool create) const;
    bool IsManualTask() const;
    int percentcomplete() const;
    void setPercentcomplete(int value) const;
    int priority() const;
    void setPriority(int value) const;
    // With withTime the date keeps every field its text holds: the resolution
    // says how the date is shown, not how much of it the task keeps.
    CLDateComponents *startTaskDate(CLString **resolution, bool withTime = false) const;
    CLDateComponents *endTaskDate(CLString **resolution, bool withTime = false) const;
    XMLElement *addTaskDate(cl_string start, cl_string end, cl_string startResolution, cl_string endResolution) const;
    CLArray *taskResources() const;
    void addTaskResource(cl_string id) const;
    void setTaskResources(CLArray *ids) const;

private:
    XMLElement *listChild(const char *listName) const;
    XMLElement *newRelation(const char *name, const char *targetAttribute, cl_string target, cl_string text) const;
    XMLElement *addFileItem(const char *listName, const char *itemName, cl_string path, cl_string relPath,
        bool embed, bool ownId) const;
    XMLElement *writeDates(const char *elementName, cl_string start, cl_string end, cl_string startResolution,
        cl_string endResolution, bool newId) const;
    CLDateComponents *taskDate(const char *property, CLString **resolution, bool withTime) const;
    XMLElement *documentResources(bool create) const;
};

// A new unattached "filehandle" element for an embedded or linked file.
XMLElement *fileHandleElementWithPathEmbed(cl_string path, cl_string relPath, bool embed);
// A path in the package's form: "/" as backslash, double quotes removed.
CLString *backslashedPath(cl_string path);
// The children of the element along a path of child names ("a/b"), in order.
CLArray *zt3_childPath(XMLElement *element, const char *path);
