#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What desktop search learns of a document: the properties of its main part,
// the texts of its topics and the plain text of its text notes. Current
// packages keep them in "ZentalyData"; older ones and the former product's in
// "contents.xml".
namespace companions {

// Templates are current packages too; they differ only in their kind.
enum class DocumentType { Current, Template, Older, Former, Other };

// The type by the file's extension, without letter case.
DocumentType documentTypeOf(const std::string &path);
// The kind text of a type; empty for other types.
std::string kindText(DocumentType type);

struct Metadata
{
    std::string kind;
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> organisation;
    std::optional<std::string> keywords;
    // The topic texts in document order, one a line.
    std::string textContent;
    // The plain text of each text note that has any, in document order.
    std::vector<std::string> notes;
    // Set when the texts were cut at maximumTextBytes.
    bool truncated = false;
};

// Topic and note texts together stop growing here: a hostile package cannot
// make the indexer hold more.
constexpr size_t maximumTextBytes = size_t(16) << 20;

enum class ExtractStatus {
    Read,
    OtherType, // not one of the three document types
    NoDocument, // no package, or no main part
};

// Reads path as its type says. A main part that does not parse still reads,
// with no texts; a note that is missing or does not convert is left out.
ExtractStatus extractMetadata(const std::string &path, Metadata *out, std::string *reason);

// The text of a note's bytes: HTML by its extension, RTF otherwise.
std::string noteText(const std::string &entryName, const std::string &bytes);

} // namespace companions
