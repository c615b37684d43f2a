/*
 * Declares the intermediate document as one class through which a conversion reaches branches,
 * styles, attached files, bibliography, task data and document properties. Its public methods
 * trade in element, string and data objects, so a converter does not name package parts itself.
 * The private helpers take the attribute or part name as an argument, which lets one routine serve
 * several properties. State kept in the object beside the package consists of style documents, a
 * project element and user interface settings, which start out empty.
 */
#pragma once

#include "converter/KPPackager.h"

// Forward declarations are enough because the class handles these types through pointers; a source
// file that calls into one of them has to include its header.
class CLArray;
class CLData;
class CLDictionary;
class CLFileWrapper;
class CLMutableDictionary;
class CLString;
class KPCalendar;
class XMLDocument;
class XMLElement;

extern CLStringConst MMDocumentException;

// The intermediate document: the package every conversion goes through, made
// from the blank package of the converter's resources. Its map is the part
// "contents.xml", read and written through the element wrappers.
class MMDocument : public KPPackager
{
public:
    // The constructor is protected, so code outside the class and its subclasses gets its
    // instances here and not with a plain new or a local variable.
    static MMDocument *alloc();

    void dealloc() override;
    // The narrower return type lets a call be chained on the result without a cast back to
    // MMDocument.
    MMDocument *retain() override;
    MMDocument *autorelease() override;
    void commitAllDocuments() override;

    virtual CLString *timescale();
    virtual void setTimescale(cl_string type);
    virtual void setCalendar(KPCalendar *calendar);
    virtual KPCalendar *calendar();
    virtual CLArray *rootBranches();
    virtual XMLElement *branchForId(cl_string uid);
    virtual XMLElement *addRootBranchWithTitle(cl_string title);
    virtual XMLElement *addTextNoteTitleFileWrapper(cl_string title, CLFileWrapper *file, bool isHTML);
    virtual void removeAllRootBranches();
    virtual XMLDocument *bibliographySources();
    virtual XMLDocument *bibliographyCitations();
    virtual CLData *bibliographySourcesData();
    virtual CLData *bibliographyCitationsData();
    // The data setters answer a bool, unlike setters such as setNumbering, so a caller can tell
    // from the result whether the data was taken.
    virtual bool setBibliographySourcesData(CLData *data);
    virtual bool setBibliographyCitationsData(CLData *data);
    virtual CLData *legendData();
    virtual bool setLegendData(CLData *data);
    virtual XMLElement *addFloatingComment(cl_string text);
    virtual XMLElement *addFloatingPictureWithTitleFile(CLString *title, CLFileWrapper *file);
    virtual CLFileWrapper *lookupFile(CLString *uri);
    virtual XMLElement *styleForBranch(XMLElement *branch);
    virtual XMLElement *styleForId(cl_string uid);
    virtual CLArray *floatingComments();
    virtual CLArray *floatingPictures();
    virtual XMLElement *addIconItemPictureWithTitleFile(CLString *uid, CLString *title, CLFileWrapper *file);
    virtual CLArray *iconItems();
    virtual XMLElement *iconItemWithId(cl_string uid);
    // The create flag has no default here or in the style and task methods below, so each call has
    // to spell out its choice.
    virtual CLMutableDictionary *uiSettings(bool create);
    virtual XMLDocument *styleDocumentForLayoutCreatesIfNeeded(cl_string layout, bool create);
    virtual XMLElement *styleForBranchCreatesIfNeeded(XMLElement *branch, cl_string layout, bool create);
    virtual XMLElement *styleNodeForLevelAndLayoutCreatesIfNeeded(cl_string level, cl_string layout, bool create);
    virtual XMLElement *styleNodeForUIDAndLayoutCreatesIfNeeded(cl_string uid, cl_string layout, bool create);
    virtual XMLElement *styleNodeForUIDAndLayout(cl_string uid, cl_string layout);
    virtual XMLElement *styleNodeForUID(cl_string uid);
    virtual XMLElement *styleNodeForUIDCreatesIfNeeded(cl_string uid, bool create);
    virtual CLArray *taskResources();
    virtual XMLElement *taskResource(CLString *uid, bool create);
    virtual XMLElement *project(CLString *uid, bool create);
    virtual int numbering();
    virtual void setNumbering(int value);
    virtual int numberingStartLevel();
    virtual void setNumberingStartLevel(int value);

    // Neither virtual nor override is written from here on. Unless the base class already declares
    // such a function virtual, a subclass that repeats the name hides it, and calls through an
    // MMDocument pointer still land here.
    void preloadStyles();
    CLString *documentBaseStyle(cl_string layout);
    void setDocumentBaseStyle(cl_string style, cl_string layout);

    CLString *documentUID();
    CLString *documentTitle();
    CLString *documentAuthor();
    CLString *documentKeywords();
    CLString *documentCompany();
    CLString *documentSubject();
    CLString *documentManager();
    CLString *documentCategory();
    CLString *documentComments();
    void setDocumentUID(cl_string value);
    void setDocumentTitle(cl_string value);
    void setDocumentAuthor(cl_string value);
    void setDocumentKeywords(cl_string value);
    void setDocumentCompany(cl_string value);
    void setDocumentSubject(cl_string value);
    void setDocumentManager(cl_string value);
    void setDocumentCategory(cl_string value);
    void setDocumentComments(cl_string value);

    // The root element "document" of "contents.xml"; raises when the package has none.
    XMLElement *root();

protected:
    MMDocument() = default;

private:
    CLString *rootAttribute(const char *name);
    void setRootAttribute(const char *name, cl_string value);
    CLData *topLevelData(const char *name);
    bool setTopLevelData(const char *name, CLData *data);
    XMLDocument *parsedTopLevel(const char *name);
    // The double pointer carries a string back to the caller beside the returned wrapper.
    CLFileWrapper *copyPictureFile(CLFileWrapper *file, CLString **uuid);
    CLArray *floatingItems(const char *name);

    // Handing out the address of the pointer lets the caller read the cached document and store
    // another through the same result.
    XMLDocument **styleSlot(cl_string layout);
    XMLElement *numberingNode(bool create);

    // Fixes the size of _styles at compile time: indexes 0 to 9 are valid, and a further slot
    // needs this number raised first.
    static constexpr int kCachedStyleCount = 10;
    // The empty initialiser sets each slot to null, so an unfilled slot can be told from a loaded
    // style document.
    XMLDocument *_styles[kCachedStyleCount] = {};
    // These are raw pointers: destroying the object gives up no reference held through them, so
    // that takes explicit code.
    XMLElement *_project = nullptr;
    CLMutableDictionary *_uiSettings = nullptr;
};
