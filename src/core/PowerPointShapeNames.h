#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The names by which both PowerPoint writers (the converter's and the native
// one) tag what they put on slides, and by which both readers find it again.
// One table, so the two paths never drift apart.
namespace PowerPointShapeNames {

inline constexpr const char *kTagPrefix = "_KP_";
inline constexpr const char *kBulletList = "_KP_BulletList_";
inline constexpr const char *kLinkTextBox = "_KP_LinkTextBox_";
inline constexpr const char *kButtonPrefix = "_KP_Button";
// The description of attached pictures and videos.
inline constexpr const char *kAttachmentDescription = "_KP_Attachment";
// The name of the map-preview slide, which the readers skip.
inline constexpr const char *kMapPreviewSlide = "_KP_mindmap_";
inline constexpr const char *kMapPreviewPicture = "KP__map__preview";
inline constexpr const char *kMapPreviewTitle = "Map preview title";
inline constexpr const char *kBranchNotes = "Branch notes";

// Kinds of export tags "_KP_<uid>_<kind>_<numbers>".
inline constexpr const char *kBranchPictureKind = "branch";
inline constexpr const char *kFloatingPictureKind = "floating";
inline constexpr const char *kFloatingCommentKind = "Comment";

// An export tag: the prefix, the uid, the kind and each number, joined by "_".
inline std::string exportTag(std::string_view uid, std::string_view kind, std::initializer_list<long> numbers)
{
    std::string tag = std::string(kTagPrefix).append(uid).append("_").append(kind);
    for (const long number : numbers)
        tag.append("_").append(std::to_string(number));
    return tag;
}

// Whether a shape name is an export tag of that kind ("_<kind>_" inside it).
inline bool isExportTagOfKind(std::string_view name, std::string_view kind)
{
    return name.substr(0, 4) == kTagPrefix
        && name.find(std::string("_").append(kind).append("_")) != std::string_view::npos;
}

} // namespace PowerPointShapeNames
