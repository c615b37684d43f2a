/*
 * Declares the exporter that writes a mind map's branches as WordprocessingML, plus free functions
 * that build paragraphs, runs, cells and fields. One object serves one run: perform() takes no
 * arguments and returns nothing, so the state of a run sits in the members. Written elements are
 * gathered in a staged list and enter the body together, while lookup maps and counters supply the
 * branches, numbers and ids that the export methods share.
 */
#pragma once

#include "converter/office/KPOfficeBookmark.h"

#include "core/cl_string.h"
#include "core/kp_wordxml_export.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

class CLArray;
class CLData;
class CLFileWrapper;
class CLString;
class KPConverter;
class KPWordXMLPackager;
class MMDocument;
class XMLDocument;
class XMLElement;
class kp_branch;

// One export of the intermediate document into the copy of a Word template:
// the template's sample content between its two marker runs gives way to a
// heading per branch. Everything it counts lives in this object, so two runs
// never share numbers. It is the core's rich-text conversion's exporter too.
class kp_wordxml_exporter : public kp_wordxml_export
{
public:
    kp_wordxml_exporter(KPConverter *converter, MMDocument *source, KPWordXMLPackager *package);
    ~kp_wordxml_exporter();
    // A memberwise copy would hold the same staged pointers without a retain of its own, and would
    // continue from the same counters and so hand out the same ids twice. Deleting the copy
    // operations also leaves the class without a move.
    kp_wordxml_exporter(const kp_wordxml_exporter &) = delete;
    kp_wordxml_exporter &operator=(const kp_wordxml_exporter &) = delete;

    XMLElement *addPicture(CLFileWrapper *picture, long extentX, long extentY) override;

    void perform();

    void selectRootBranch();
    void collectSubbranchesForParentFilter(XMLElement *branch, CLArray *filter);
    XMLElement *branchForId(cl_string uid);
    void exportBranch(kp_branch &branch);
    std::string numberForUID(cl_string uid);
    std::string bookmarkId(KPOfficeBookmark &bookmark);
    // Word pairs the start and end of a bookmark by their id, not by nesting, so both ends of a
    // range must be built from the same bookmark object.
    XMLElement *bookmarkStart(KPOfficeBookmark &bookmark);
    XMLElement *bookmarkEnd(KPOfficeBookmark &bookmark);
    CLString *GetLocalizedTitle(XMLDocument *styleSheet);
    CLString *GetLocalizedHeadingPrefix(XMLDocument *styleSheet);

    XMLElement *addPicture(cl_string name, cl_string title, cl_string uri, int defaultWidth, int defaultHeight,
        int width, int height, int orientation);
    CLFileWrapper *locateImage(cl_string uri, int width, int height);
    void addMindMapImage(CLString *uid);
    void exportBranchImage(kp_branch &branch);
    void exportBranchNotes(kp_branch &branch);
    CLArray *w_paraFromRTF(CLData *bytes);
    CLArray *w_paraFromHTML(CLData *bytes);
    // Static, unlike the RTF and HTML versions, so it works from the bytes alone and cannot reach
    // this object's options or counters.
    static CLArray *w_paraFromDOCX(CLData *bytes);
    void exportBranchFloatingComments(kp_branch &branch);
    void exportBranchFloatingPictures(kp_branch &branch);
    void exportBranchAttachments(kp_branch &branch);
    void exportBranchConnections(kp_branch &branch);
    void exportBranchIcons(kp_branch &branch, XMLElement *heading);
    // The parameter is a reference to an array of exactly 40 chars; a plain pointer or a buffer of
    // another size will not compile. A decimal int32_t takes at most 11 characters plus the
    // terminator, so an id drawn from _commentIdCounter fits easily.
    void addCommentWithText(char (&id)[40], cl_string text);
    void exportTaskInfo(kp_branch &branch);
    void exportBranchDates(kp_branch &branch, XMLElement *table);
    void exportBranchDuration(kp_branch &branch, XMLElement *table);

    void createBibliographySources();
    CLArray *bibliographySources();
    XMLElement *bibliographySource(cl_string tag);
    CLArray *bibliographyList();
    void addCitation(CLString *uid);
    void addBibliography();

    void addAutoupdateTOC();
    void setAutoupdateTOC(bool flag);
    void generateTOC();
    // A Word table of contents is a single field stretched over all its entry paragraphs. Its
    // opening parts come once, ahead of the first entry, so that entry has to be told apart from
    // the rest.
    XMLElement *createTOCItem(XMLElement *paragraph, bool first);

    XMLDocument *document = nullptr;
    XMLDocument *styles = nullptr;
    XMLDocument *settings = nullptr;
    XMLDocument *comments = nullptr;
    XMLDocument *custom = nullptr;
    XMLElement *body = nullptr;
    XMLDocument *sources = nullptr;
    std::vector<XMLElement *> work_branches;

private:
    // These values hold until something overwrites them. Source formatting, citations,
    // bibliography and title page start on; numberingUntil and contentsDepth are depths rather
    // than switches and start at 3; everything else starts at 0.
    struct Options
    {
        int textNotes = 0;
        int altChunks = 0;
        int matchSourceFormatting = 1;
        int pictures = 0;
        int comments = 0;
        int mindmapPreview = 0;
        int tableOfContents = 0;
        int tableOfContentsAutoupdate = 0;
        int icons = 0;
        int connections = 0;
        int dates = 0;
        int duration = 0;
        int priority = 0;
        int completion = 0;
        int resources = 0;
        int numberingUntil = 3;
        int contentsDepth = 3;
        int citations = 1;
        int bibliography = 1;
        int citationsAutoupdate = 0;
        int bibliographyAutoupdate = 0;
        int includeTitlePage = 1;
        int floatingComments = 0;
        int floatingPictures = 0;
        int displayNames = 0;
        int imageInDocument = 0;
        int imageAsLink = 0;
        int soundAsLink = 0;
        int videoAsLink = 0;
        int textAsLink = 0;
        int flashAsLink = 0;
        int hyperlinks = 0;
        int buttonsAsLinks = 0;
    };

    bool anyAttachmentOption() const;
    CLFileWrapper *pictureFile(cl_string name, cl_string uri, int defaultWidth, int defaultHeight);
    XMLElement *pictureRun(CLFileWrapper *file, cl_string title, int defaultWidth, int defaultHeight, long width,
        long height, int orientation);
    XMLElement *addMapPicture(CLString *uid, cl_string title, cl_string target);
    static void ownExtent(CLFileWrapper *file, long &extentX, long &extentY);
    static void unsizedMapExtent(CLFileWrapper *file, long &extentX, long &extentY);
    // With no return value and no access to the options, the result can only come back through the
    // two references, so a caller that still needs the original size must copy it first.
    static void fitIntoPictureBox(long &extentX, long &extentY);
    int pictureOrientation(CLString *uid);
    void insertPictureParagraph(KPOfficeBookmark &bookmark, XMLElement *picture);
    KPOfficeBookmark floatingMark(const char *kind, kp_branch &branch);

    void readOptions();
    void insert(XMLElement *element);
    void spliceIntoBody(unsigned int index, std::vector<XMLElement *> &items);
    void insertEmptyRange(KPOfficeBookmark &bookmark);
    CLString *label(const char *key);
    void addRow(XMLElement *table, const char *key, XMLElement *valueCell);
    CLString *displayDate(CLString *date, CLString *resolution);
    CLString *bookmarkDate(CLString *date);
    unsigned int cutContentWindow();
    void addSubtleReferenceStyle();
    void limitHeadingNumbering();
    void setDocumentProperties();
    void setLanguage(XMLDocument *working, cl_string language);

    KPConverter *_converter;
    MMDocument *_source;
    KPWordXMLPackager *_package;
    Options _options;
    CLString *_titleStyle = nullptr;
    CLString *_headingPrefix = nullptr;
    // The keys are std::string copies, so a lookup compares the uid's text and does not depend on
    // the lifetime of the string it came from.
    std::unordered_map<std::string, XMLElement *> _branchesByUid;
    // Kept apart from the map because an empty map cannot tell "not indexed yet" from "indexed, no
    // branches found".
    bool _branchesIndexed = false;
    std::unordered_map<std::string, std::string> _shortNumbers;
    unsigned int _insertionIndex = 0;
    // What the export writes, in order, until it goes into the body at
    // _stagedFrom; each element retained here.
    std::vector<XMLElement *> _staged;
    // A body position, not an index into _staged. With 10 here and four staged elements, they land
    // at 10 to 13 and the node that was at 10 moves to 14, so a body index at or beyond this point
    // goes stale once they are spliced in.
    unsigned int _stagedFrom = 0;
    // Starts at 0, while the id counters below start at 1. Each counter is its own series, so a
    // comment and a bookmark may carry the same number.
    int32_t _shortNumberCounter = 0;
    int32_t _commentIdCounter = 1;
    int32_t _bookmarkIdCounter = 1;
    int32_t _drawingIdCounter = 1;
    int32_t _mediaCounter = 1;
    int32_t _baseLevel = 0;
    unsigned int _tocInsertionIndex = 0;
    XMLElement *_rootBranch = nullptr;
    std::vector<XMLElement *> _otherRoots;
};

// Element builders the Word export shares; names carry their prefixes and
// are bound by the namespaces declared on the main part's root.
void fixWordNamespaces(XMLElement *root);
// The result is unsigned, so a negative "not found" cannot be told by its sign: -1 would reach the
// caller as 4294967295.
unsigned int contentIndex(XMLElement *body, const char *markerText);
// The list holds paragraph properties here but content in w_p_no_pPr. Both take the same type, so
// the compiler will not notice if the two are swapped.
XMLElement *w_p(std::initializer_list<XMLElement *> properties);
XMLElement *w_p_no_pPr(std::initializer_list<XMLElement *> content);
// The empty default lets w_r(text) stand for a run without formatting of its own.
XMLElement *w_r(cl_string text, std::initializer_list<XMLElement *> properties = {});
XMLElement *w_t(cl_string text);
XMLElement *w_r_nl(cl_string text);
// The type decides how Word reads the width: 1440 with "dxa" is one inch, while 2500 with "pct" is
// half the table's width.
XMLElement *w_tc(const char *width, const char *type);
XMLElement *w_pagebr();
// A field in a content control of that kind ("w:citation", "w:bibliography"),
// its pre-rendered paragraphs between the separator and the end.
XMLElement *sdt(const char *tag, cl_string instruction, CLArray *paragraphs);
// The n-th "w:sdt" above the node, the nearest first; null when there is none.
XMLElement *parent_sdt(XMLElement *node, int n);
