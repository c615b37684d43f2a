/*
 * Reads a document's properties, topic texts and notes into a Metadata. extractMetadata chooses
 * the main part by file extension, takes it from the package, parses it and passes the tree to
 * readCurrent or readOlder. Both set the properties first, then add topic texts through a
 * TextBudget, and fetch the notes from the package last, so topics have first claim on the shared
 * byte allowance. Note bytes become plain text in noteText. The tree is freed only after the
 * reader has returned, and what is kept from it is copied into strings.
 */
#include "companions/ZTMetadata.h"

#include "companions/ZTPackageReader.h"

#include "core/CLAutoreleasePoolScope.h"
#include "core/CLData.h"
#include "core/CLRTFUtility.h"
#include "core/CLString.h"
#include "core/XMLInputPolicy.h"

#include <cstring>
#include <exception>
#include <functional>
#include <libxml/HTMLparser.h>

namespace companions {

namespace {

    // Order matters: readCurrent takes the first key that has a value and ignores the rest. An
    // empty value counts as found, so it also ends the search.
    const char *const topicTextKeys[] = { "branchtext.text", "branchrelation.text",
        "branchpicture.text", "branch.comment", "hyperlink.text", "attachment.text",
        "floatingtext.text", "floatingpicture.text", "branchtextnote.text" };

    bool named(xmlNodePtr node, const char *name)
    {
        return node && node->type == XML_ELEMENT_NODE
            && xmlStrcmp(node->name, BAD_CAST name) == 0;
    }

    std::optional<std::string> attribute(xmlNodePtr element, const char *name)
    {
        // xmlGetProp returns an allocated copy, which has to go back through xmlFree once the
        // string holds the text. Null means the attribute is absent, which callers can tell from
        // an empty value.
        xmlChar *value = xmlGetProp(element, BAD_CAST name);
        if (!value)
            return std::nullopt;
        std::string text(reinterpret_cast<const char *>(value));
        xmlFree(value);
        return text;
    }

    std::string contentOf(xmlNodePtr node)
    {
        xmlChar *value = xmlNodeGetContent(node);
        if (!value)
            return {};
        std::string text(reinterpret_cast<const char *>(value));
        xmlFree(value);
        return text;
    }

    // In the element's last "properties.list", the value of the first
    // property of that name.
    std::optional<std::string> propertyValue(xmlNodePtr element, const char *key)
    {
        xmlNodePtr list = nullptr;
        for (xmlNodePtr child = element->children; child; child = child->next) {
            if (named(child, "properties.list"))
                list = child;
        }
        if (!list)
            return std::nullopt;
        for (xmlNodePtr p = list->children; p; p = p->next) {
            // An element without "n" never matches, because an empty optional is unequal to any
            // string. The first match decides even when it has no "v"; the result is then nullopt.
            if (named(p, "p") && attribute(p, "n") == std::string(key))
                return attribute(p, "v");
        }
        return std::nullopt;
    }

    // Every element below root (root included) in document order. Depth is
    // bounded by the parser's nesting limit.
    void eachElement(xmlNodePtr node, const std::function<void(xmlNodePtr)> &visit)
    {
        // Siblings are handled by the loop and only children by recursion, so the stack grows with
        // nesting depth and not with the number of topics. Started at root->children, the walk
        // leaves out the root itself.
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            visit(node);
            eachElement(node->children, visit);
        }
    }

    // Texts are added until the cap, cut on a character boundary.
    class TextBudget
    {
    public:
        // The Metadata is borrowed and must outlive the budget, which writes its texts and its
        // truncated flag directly.
        explicit TextBudget(Metadata *metadata)
            : _metadata(metadata)
        {
        }
        std::string take(const std::string &text)
        {
            // The min keeps the unsigned subtraction from wrapping below zero.
            const size_t left = maximumTextBytes - std::min(_used, maximumTextBytes);
            if (text.size() <= left) {
                _used += text.size();
                return text;
            }
            _metadata->truncated = true;
            // text[cut] is the first byte to be dropped. While it is a continuation byte the cut
            // would split a character, so it moves back. With 3 bytes left, "ab\xC3\xA9" has 0xA9
            // at index 3; the cut moves to 2, where 0xC3 starts the character, and "ab" is kept.
            size_t cut = left;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                --cut;
            // The budget counts as spent even when the cut fell a few bytes short. Otherwise a
            // later, shorter text could still slip in after the gap.
            _used = maximumTextBytes;
            return text.substr(0, cut);
        }
        // The separating line feed is charged to the budget with the text. Empty topics are
        // dropped before that, so they leave no blank line.
        void appendTopic(const std::string &text)
        {
            if (text.empty())
                return;
            // One topic a line: a line feed between two topics, none before the first.
            _metadata->textContent += take(_metadata->textContent.empty() ? text : "\n" + text);
        }
        void addNote(const std::string &text)
        {
            if (text.empty())
                return;
            // A note that no longer fits at all comes back empty and is left out, so notes never
            // holds an empty string; take has set truncated by then.
            std::string kept = take(text);
            if (!kept.empty())
                _metadata->notes.push_back(std::move(kept));
        }

    private:
        Metadata *_metadata;
        size_t _used = 0;
    };

    // In recover mode libxml2 can still give a tree for faulty markup, so callers may get a
    // partial document. The caller frees the result with xmlFreeDoc.
    xmlDocPtr parsePart(const std::string &bytes)
    {
        XMLInputPolicy::initializeLibraries();
        return XMLInputPolicy::parseMemory(bytes.data(), bytes.size(),
            XML_PARSE_RECOVER | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    }

    void addNoteEntry(const Package &package, const std::string &path, bool byName,
        TextBudget &budget)
    {
        // Status and reason stay local: a note that is missing, damaged or over its limits is
        // skipped without failing the whole document.
        Entry entry;
        std::string reason;
        // A bare name is searched for in all folders of the package. Once it contains a slash it
        // is followed as a path from the top, even when byName is set.
        const ReadStatus status = byName && path.find('/') == std::string::npos
            ? package.entryNamed(path, partLimits, &entry, &reason)
            : package.entryAtPath(path, partLimits, &entry, &reason);
        if (status == ReadStatus::Found)
            budget.addNote(noteText(entry.name, entry.bytes));
    }

    // The four document properties, by the names both forms share.
    void setProperties(Metadata *out,
        const std::function<std::optional<std::string>(const std::string &)> &valueOf)
    {
        out->author = valueOf("author");
        out->organisation = valueOf("company");
        out->title = valueOf("title");
        out->keywords = valueOf("keywords");
    }

    void readCurrent(const Package &package, xmlDocPtr document, Metadata *out)
    {
        xmlNodePtr root = xmlDocGetRootElement(document);
        if (!root)
            return;
        // The last element child of the root is taken, whatever precedes it. If it is not a
        // "document", the four properties stay unset but the topics are still read.
        xmlNodePtr documentElement = nullptr;
        for (xmlNodePtr child = root->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                documentElement = child;
        }
        if (named(documentElement, "document")) {
            setProperties(out, [&](const std::string &name) {
                return propertyValue(documentElement, ("document." + name).c_str());
            });
        }
        TextBudget budget(out);
        std::vector<std::string> notePaths;
        eachElement(root->children, [&](xmlNodePtr element) {
            // The search goes through the parent because propertyValue looks for the list among
            // the children of the element it is given.
            if (named(element, "properties.list")) {
                for (const char *key : topicTextKeys) {
                    if (const auto value = propertyValue(element->parent, key)) {
                        budget.appendTopic(*value);
                        break;
                    }
                }
            }
        });
        eachElement(root, [&](xmlNodePtr element) {
            if (!named(element, "branchtextnote"))
                return;
            if (auto stream = attribute(element, "rtfstream")) {
                // entryAtPath splits at '/' only, so "notes\a.rtf" has to become "notes/a.rtf" to
                // be found.
                for (char &c : *stream) {
                    if (c == '\\')
                        c = '/';
                }
                notePaths.push_back(*stream);
            }
        });
        for (const std::string &path : notePaths)
            addNoteEntry(package, path, false, budget);
    }

    void readOlder(const Package &package, xmlDocPtr document, Metadata *out)
    {
        xmlNodePtr root = xmlDocGetRootElement(document);
        if (!root)
            return;
        // In this form the properties are plain attributes of the root element, without the
        // "document." prefix.
        setProperties(out, [&](const std::string &name) { return attribute(root, name.c_str()); });
        TextBudget budget(out);
        std::vector<std::string> targets;
        eachElement(root, [&](xmlNodePtr element) {
            if (named(element, "title"))
                budget.appendTopic(contentOf(element));
            else if (named(element, "note")) {
                if (auto target = attribute(element, "target")) {
                    // The prefix is six characters long: "local:a.rtf" becomes "a.rtf", which is
                    // then looked up by name.
                    if (target->rfind("local:", 0) == 0)
                        target->erase(0, 6);
                    targets.push_back(*target);
                }
            }
        });
        for (const std::string &target : targets)
            addNoteEntry(package, target, true, budget);
    }

    std::string extensionOf(const std::string &name)
    {
        const size_t slash = name.rfind('/');
        const size_t dot = name.rfind('.');
        // A dot before the last slash belongs to a folder, so "a.b/file" has no extension, while
        // "a.b/file.ZTD" gives "ztd".
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return {};
        return lowercase(name.substr(dot + 1));
    }

    bool isBlock(const xmlChar *name)
    {
        static const char *const blocks[] = { "p", "div", "br", "li", "tr", "h1", "h2", "h3",
            "h4", "h5", "h6", "blockquote", "pre", "table", "ul", "ol", "dt", "dd" };
        for (const char *block : blocks) {
            if (xmlStrcasecmp(name, BAD_CAST block) == 0)
                return true;
        }
        return false;
    }

    // Text nodes only: nothing a note names (pictures, style sheets, frames)
    // is ever loaded.
    void htmlText(xmlNodePtr node, std::string *out)
    {
        for (; node; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (node->content)
                    *out += reinterpret_cast<const char *>(node->content);
                continue;
            }
            if (node->type != XML_ELEMENT_NODE)
                continue;
            // Skipping the element here skips its whole subtree, since children are reached only
            // by the call below.
            if (xmlStrcasecmp(node->name, BAD_CAST "script") == 0
                || xmlStrcasecmp(node->name, BAD_CAST "style") == 0
                || xmlStrcasecmp(node->name, BAD_CAST "head") == 0)
                continue;
            htmlText(node->children, out);
            // The break follows the block's content and is added only if the text does not already
            // end in one. Nested blocks such as a paragraph in a div therefore give one line feed,
            // and "a<br><br>b" becomes two lines with no blank one between.
            if (isBlock(node->name) && !out->empty() && out->back() != '\n')
                *out += '\n';
        }
    }

    std::string trimmed(const std::string &text)
    {
        const char *space = " \t\r\n";
        const size_t first = text.find_first_not_of(space);
        // Text of nothing but white space must return here, because substr throws when its start
        // is npos.
        if (first == std::string::npos)
            return {};
        return text.substr(first, text.find_last_not_of(space) - first + 1);
    }

} // namespace

DocumentType documentTypeOf(const std::string &path)
{
    const std::string extension = extensionOf(path);
    if (extension == "ztdx")
        return DocumentType::Current;
    if (extension == "zttx")
        return DocumentType::Template;
    if (extension == "ztd")
        return DocumentType::Older;
    if (extension == "kpd")
        return DocumentType::Former;
    return DocumentType::Other;
}

std::string kindText(DocumentType type)
{
    switch (type) {
    // As the desktop's document types name them.
    case DocumentType::Current:
        return "Zentaly document";
    case DocumentType::Template:
        return "Zentaly template";
    case DocumentType::Older:
        return "Zentaly for Mac OS X";
    case DocumentType::Former:
        return "Kipsel for Mac OS X";
    case DocumentType::Other:
        break;
    }
    return {};
}

std::string noteText(const std::string &entryName, const std::string &bytes)
{
    if (bytes.empty())
        return {};
    if (extensionOf(entryName) == "html") {
        // The given encoding is used whatever the page declares, and NONET keeps libxml2 off the
        // network. The int conversion holds for notes read from a package, since partLimits ends
        // them at 64 MiB.
        htmlDocPtr document = htmlReadMemory(bytes.data(), int(bytes.size()), nullptr, "UTF-8",
            HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER);
        if (!document)
            return {};
        std::string text;
        htmlText(xmlDocGetRootElement(document), &text);
        xmlFreeDoc(document);
        return trimmed(text);
    }
    // The pool has to stay open until the text has been copied into a std::string, which happens
    // before the return leaves this scope.
    CLAutoreleasePoolScope pool;
    try {
        CLString *text = CLRTFUtility::stringFromRTFData(
            CLData::dataWithBytesLength(bytes.data(), bytes.size()));
        return text ? trimmed(text->UTF8String()) : std::string();
    } catch (const std::exception &) {
        return {};
    }
}

ExtractStatus extractMetadata(const std::string &path, Metadata *out, std::string *reason)
{
    // The type comes from the name alone, before the file is touched. The kind is therefore
    // already set when the package later fails to open.
    const DocumentType type = documentTypeOf(path);
    if (type == DocumentType::Other) {
        *reason = "\"" + path + "\" is no Zentaly document (.ztdx, .zttx, .ztd or .kpd)";
        return ExtractStatus::OtherType;
    }
    out->kind = kindText(type);
    Package package;
    if (!package.open(path, reason))
        return ExtractStatus::NoDocument;
    // Templates share the main part of current documents; Older and Former share the other one and
    // the same reader.
    const bool current = type == DocumentType::Current || type == DocumentType::Template;
    const char *mainPart = current ? "ZentalyData" : "contents.xml";
    Entry part;
    const ReadStatus status = package.entryNamed(mainPart, partLimits, &part, reason);
    if (status != ReadStatus::Found) {
        // entryNamed gives no reason for a missing entry, so it is written here. For a damaged one
        // its own reason is kept.
        if (status == ReadStatus::Missing)
            *reason = "\"" + path + "\" has no part \"" + mainPart + "\"";
        return ExtractStatus::NoDocument;
    }
    xmlDocPtr document = parsePart(part.bytes);
    if (!document)
        return ExtractStatus::Read;
    if (current)
        readCurrent(package, document, out);
    else
        readOlder(package, document, out);
    xmlFreeDoc(document);
    return ExtractStatus::Read;
}

} // namespace companions
