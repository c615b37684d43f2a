#pragma once

#include "core/cl_string.h"

class CLArray;
class CLFileWrapper;
class CLString;
class KPPackager;
class XMLElement;

// A value over one element of the intermediate document's "contents.xml".
// The element is not retained: it belongs to its part, which outlives the
// wrapper.
// A copy of a picture or file in the package, named by a new bracketed UUID
// with the source's extension; nil when the source has no contents.
CLFileWrapper *kp_copyIntoPackage(CLFileWrapper *file, KPPackager *packager, CLString **uuid);
// Points a picture-like element at a package copy: "target" "local:" + name,
// "title" the given title or else the source file's "title" metadata.
void kp_setLocalTarget(XMLElement *element, CLFileWrapper *copy, CLFileWrapper *source, cl_string title);

class kp_node
{
public:
    explicit kp_node(XMLElement *element = nullptr)
        : _instance(element)
    {
    }

    XMLElement *obj() const;
    CLString *uid() const;
    void setUid(cl_string uid) const;
    CLString *attributeValue(cl_string name, const char *defaultValue) const;
    void setValueForAttribute(cl_string value, cl_string name) const;
    void setIntForAttribute(int value, cl_string name) const;
    float floatForAttribute(cl_string name, float defaultValue) const;
    int intForAttribute(cl_string name, int defaultValue) const;

protected:
    // Text of the first "title" child, else the "title" attribute, else "untitled".
    CLString *titleText() const;
    // Stores the text in the first "title" child, marked to keep its blanks.
    void setTitleChild(cl_string title) const;
    bool exportFlag() const;
    void setExportFlag(bool include) const;

    XMLElement *_instance;
};

class kp_branch : public kp_node
{
public:
    using kp_node::kp_node;

    CLString *title() const;
    void setTitle(cl_string title) const;
    int level() const;
    void setLevel(int level) const;
    bool includeInExport() const;
    void setIncludeInExport(bool include) const;
    CLString *comment() const;
    void setComment(cl_string text) const;
    XMLElement *picture() const;
    XMLElement *setPictureTitlePackage(CLFileWrapper *file, cl_string title, KPPackager *packager) const;
    CLArray *icons() const;
    void addIcon(CLString *name) const;
    void setIcons(CLArray *names) const;
    CLString *startDate() const;
    CLString *endDate() const;
    CLString *endDate2() const;
    void setStartDate(CLString *date) const;
    void setEndDate(CLString *date) const;
    void setEndDate2(CLString *date) const;
    void setDates(cl_string start, cl_string end, cl_string end2) const;
    XMLElement *parentBranch() const;
    CLArray *subbranches() const;
    CLArray *textNotes() const;
    CLArray *connections() const;
    CLArray *attachments() const;
    XMLElement *addBranchWithTitle(cl_string title) const;
    void addBranch(XMLElement *branch) const;
    void addTextNote(XMLElement *note) const;
    XMLElement *addConnection(cl_string title, cl_string target) const;
    XMLElement *addAttachment(cl_string title, cl_string target, cl_string type) const;
    XMLElement *addAttachmentFile(cl_string title, CLFileWrapper *file, KPPackager *packager) const;
    XMLElement *addHyperlink(cl_string title, cl_string url) const;
    CLArray *floatingComments() const;
    CLArray *floatingPictures() const;

    XMLElement *task(CLString *uid, bool create) const;
    CLString *startTaskDate(CLString **resolution) const;
    CLString *endTaskDate(CLString **resolution) const;
    CLString *endTaskDate2() const;
    void setTaskDates(cl_string start, cl_string end, cl_string startResolution, cl_string endResolution) const;
    bool IsManualTask() const;
    int percentcomplete() const;
    void setPercentcomplete(int value) const;
    int priority() const;
    void setPriority(int value) const;
    CLString *duration() const;
    CLString *durationString(XMLElement *project) const;
    CLArray *taskResources() const;
    XMLElement *addTaskResource(cl_string name) const;
    void setTaskResources(CLArray *names) const;

private:
    CLString *taskAttribute(const char *name, const char *resolutionName, CLString **resolution) const;
    CLArray *floatingItems(const char *name) const;
};

class kp_reference : public kp_node
{
public:
    using kp_node::kp_node;

    CLString *title() const;
    void setTitle(cl_string title) const;
    CLString *target() const;
    void setTarget(cl_string target) const;
    CLString *type() const;
    void setType(cl_string type) const;
    bool includeInExport() const;
    void setIncludeInExport(bool include) const;
    bool isButton() const;
    void setIsButton(bool button) const;
    int location() const;
    int subtype() const;
    void connectToBranch(XMLElement *branch) const;
    XMLElement *relatedLink() const;
};
