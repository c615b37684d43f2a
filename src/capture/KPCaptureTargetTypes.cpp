/*
 * Turns a target type into its localized title by using the type as an index into a fixed list.
 */
#include "capture/KPCaptureTargetTypes.h"

#include "capture/KPCaptureStrings.h"

namespace KPCaptureTargetTypes {

QString title(int targetType)
{
    static const char *const titles[] = { "Text Note", "Floating Comment", "Comment",
        "Floating Picture", "Topic Image", "Attachment", "Image Note", "Plain Text Note" };
    // AudioNote (8) lies past the last index, 7, and gets an empty title.
    if (targetType < 0 || targetType >= int(std::size(titles)))
        return {};
    return KPCaptureStrings::localized(QLatin1String(titles[targetType]));
}

} // namespace KPCaptureTargetTypes
