#pragma once

#include "converter/office/KPOfficeBookmark.h"

#include "core/cl_string.h"

#include <string>
#include <unordered_map>
#include <vector>

class CLArray;
class CLData;
class CLFileWrapper;
class CLString;
class KPCalendar;
class KPConverter;
class KPWordXMLPackager;
class MMDocument;
class RTFWriter;
class XMLDocument;
class XMLElement;
struct _xmlNode;

// One import of a Word document into the intermediate document: headings
// become branches, the first paragraph of a branch its title and the rest
// its note in RTF; the marks the Word export leaves in bookmark names and
// fields become branch data again. Made and run once by the Word packager.
class kp_wordxml_import
{
public:
    kp_wordxml_import(KPConverter *converter, MMDocument *document, KPWordXMLPackager *packager);
    ~kp_wordxml_import();
    kp_wordxml_import(const kp_wordxml_import &) = delete;
    kp_wordxml_import &operator=(const kp_wordxml_import &) = delete;

    void perform();

    void parseBodyElement(_xmlNode *element);
    void parseParagraphElement(_xmlNode *element);
    void parseRunElement(_xmlNode *element);
    void parseRunProperty(_xmlNode *element);
    void parseTableElement(_xmlNode *element);
    void parseTableRowElement(_xmlNode *element);
    void parseTableCellElement(_xmlNode *element);
    bool parseAltChunk(_xmlNode *element);
    bool parseComments(_xmlNode *element);

    XMLElement *branch();
    void setCurrentBranch(XMLElement *next);
    void applyParagraphStyle(const std::string &styleId);
    void applyParagraphRun();
    void applyBranchTitle(bool complete);
    void applyTextNote();
    void addComment(cl_string id);
    std::string commentStringForId(cl_string id);

    bool parseBookmarks(_xmlNode *element);
    void bookmarkStart(cl_string name, cl_string id);
    void bookmarkEnd(cl_string id);
    bool bookmark(KPOfficeBookmark &codec, const char *kind);
    CLString *dateFromString(cl_string text, KPCalendar *calendar);
    void fieldChar(_xmlNode *element);
    void fieldInstr(_xmlNode *element);
    void processField(const std::string &instruction, bool atEnd);
    CLFileWrapper *parseDrawing(_xmlNode *element);
    CLFileWrapper *packagedPicture(const std::string &target);
    // A linked picture read from the local disk, when the host allowed it
    // ("import-read_linked_pictures") and the file is a picture by its bytes.
    CLFileWrapper *linkedPicture(const std::string &target);
    bool parseHyperlink(_xmlNode *element);
    CLString *writeResource(CLFileWrapper *file);
    void resolveConnections();
    void importBibliographySources();

private:
    struct Field
    {
        std::string instruction;
        bool citationOpened = false;
        bool reference = false;
        // The text the field shows, read after its separator.
        bool separated = false;
        std::string result;
    };

    void walkBody(CLData *bytes);
    // The document's relationship of that id, from an index made on first use.
    XMLElement *relationshipWithId(const std::string &id);
    bool inside(const char *kind) const;
    bool isBranchOpen() const { return _currentBranch != nullptr; }
    void placePendingPicture();
    void setPendingFile(CLFileWrapper *file);
    void appendNoteFile(CLFileWrapper *file, bool html);
    void indexComments();
    void warn(const char *format, const char *argument = nullptr);

    KPConverter *_converter;
    MMDocument *_document;
    KPWordXMLPackager *_packager;
    XMLDocument *_stylesPart = nullptr;
    XMLDocument *_settingsPart = nullptr;
    XMLDocument *_commentsPart = nullptr;
    std::string _resourcesPath;
    std::string _defaultTitle;
    std::string _titleStyle;
    std::string _headingPrefix;
    XMLElement *_rootBranch = nullptr;
    XMLElement *_currentBranch = nullptr;
    std::string _title;
    bool _titleComplete = false;
    std::string _runText;
    std::string _runFormat;
    CLFileWrapper *_pendingFile = nullptr;
    RTFWriter *_rtf = nullptr;

    std::vector<std::string> _openBookmarks;
    std::unordered_map<std::string, std::string> _openBookmarkNames;
    int _skipDepth = 0;
    int _tocDepth = 0;
    std::vector<Field> _fieldInstructions;
    std::unordered_map<std::string, std::string> _anchorBranches;
    // Source uid to anchor, in the order the sources were first met.
    std::vector<std::pair<std::string, std::string>> _connections;
    std::string _floatingCommentText;
    std::string _attachmentText;
    std::vector<std::string> _openComments;
    std::unordered_map<std::string, _xmlNode *> _commentsById;
    bool _commentsIndexed = false;
    std::unordered_map<std::string, XMLElement *> _relationshipsById;
    bool _relationshipsIndexed = false;
};

// One "b:Source" of a Word bibliography.
class w_bibliographysSource
{
public:
    explicit w_bibliographysSource(XMLElement *source)
        : _instance(source)
    {
    }

    XMLElement *obj() const;
    // The text of the first child of that name, "" without one.
    std::string valueForName(cl_string name) const;
    // One dictionary per person of the first contributor role: "First",
    // "Last", "Middle" and "Kind" (autoreleased).
    CLArray *authors() const;

private:
    _xmlNode *node() const;

    XMLElement *_instance;
};
