#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The naming rules of Office Open XML packages that every package layer of
// the program follows alike, whatever it does with ids, target modes and
// saving: which part names are acceptable, where a part's relationships are
// stored, the content and relationship types by name, and the limits on a
// package that comes from outside.
namespace OfficePartNames {

// A part name is absolute ("/word/document.xml"), has no empty, "." or ".."
// segment, no segment ending in ".", and no backslash or control character;
// anything else could name a place outside the package once written to disk.
bool isValidPartName(std::string_view name);

// "/word/document.xml" → "/word/_rels/document.xml.rels"; "/" (the package
// itself) → "/_rels/.rels".
std::string relationshipsPartName(std::string_view sourcePartName);

// The folder a part's relative targets start from: "/word/document.xml" →
// "/word"; "/" and "/x.xml" → "/".
std::string folderOfPartName(std::string_view partName);

// The extension after the last "." of the last segment; empty without one.
std::string_view extensionOfPartName(std::string_view partName);

inline constexpr const char *kContentTypesPartName = "/[Content_Types].xml";

inline constexpr const char *kPackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char *kContentTypesNamespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";

// Content types.
inline constexpr const char *kContentType_PNGImage = "image/png";
inline constexpr const char *kContentType_RTF = "application/rtf";
inline constexpr const char *kContentType_Openxmlformats_PackageRelationships =
    "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr const char *kContentType_Openxmlformats_Wordprocessingml_DocumentMain =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr const char *kContentType_Openxmlformats_Wordprocessingml_TemplateMain =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
inline constexpr const char *kContentType_Openxmlformats_Wordprocessingml_Comments =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml";
inline constexpr const char *kContentType_Openxmlformats_Presentationml_PresentationMain =
    "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml";
inline constexpr const char *kContentType_Openxmlformats_Presentationml_TemplateMain =
    "application/vnd.openxmlformats-officedocument.presentationml.template.main+xml";
inline constexpr const char *kContentType_Openxmlformats_Presentationml_Slide =
    "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
inline constexpr const char *kContentType_Openxmlformats_Presentationml_SlideLayout =
    "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml";
inline constexpr const char *kContentType_Openxmlformats_Presentationml_SlideMaster =
    "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml";
inline constexpr const char *kContentType_Openxmlformats_Presentationml_NotesMaster =
    "application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml";
inline constexpr const char *kContentType_Openxmlformats_Presentationml_NotesSlide =
    "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml";

// Relationship types (the transitional ones; Media is the 2007 extension).
#define ZT_OFFICE_RELATIONSHIP(name) "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" name
inline constexpr const char *kRelationshipType_Hyperlink = ZT_OFFICE_RELATIONSHIP("hyperlink");
inline constexpr const char *kRelationshipType_Image = ZT_OFFICE_RELATIONSHIP("image");
inline constexpr const char *kRelationshipType_AFChunk = ZT_OFFICE_RELATIONSHIP("aFChunk");
inline constexpr const char *kRelationshipType_Comments = ZT_OFFICE_RELATIONSHIP("comments");
inline constexpr const char *kRelationshipType_Video = ZT_OFFICE_RELATIONSHIP("video");
inline constexpr const char *kRelationshipType_Media =
    "http://schemas.microsoft.com/office/2007/relationships/media";
inline constexpr const char *kRelationshipType_PPT_Theme = ZT_OFFICE_RELATIONSHIP("theme");
inline constexpr const char *kRelationshipType_PPT_Slide = ZT_OFFICE_RELATIONSHIP("slide");
inline constexpr const char *kRelationshipType_PPT_SlideLayout = ZT_OFFICE_RELATIONSHIP("slideLayout");
inline constexpr const char *kRelationshipType_PPT_SlideMaster = ZT_OFFICE_RELATIONSHIP("slideMaster");
inline constexpr const char *kRelationshipType_PPT_NotesMaster = ZT_OFFICE_RELATIONSHIP("notesMaster");
inline constexpr const char *kRelationshipType_PPT_NotesSlide = ZT_OFFICE_RELATIONSHIP("notesSlide");
#undef ZT_OFFICE_RELATIONSHIP

// Limits on a package from outside, checked on its catalog before any part
// is read: a document never needs more, a zip bomb always does.
inline constexpr std::size_t kMaximumEntries = 100000;
inline constexpr std::uint64_t kMaximumInflatedBytes = std::uint64_t(2) << 30;
inline constexpr std::uint64_t kRatioCheckedFrom = std::uint64_t(1) << 20;
inline constexpr std::uint64_t kMaximumRatio = 200;

} // namespace OfficePartNames
