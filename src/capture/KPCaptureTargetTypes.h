#pragma once

#include "window/KPCaptureClientInterface.h"

#include <QString>

// The target types beyond a document window's, offered by the research
// panel for recordings and films; they never show in the capture editor.
namespace KPCaptureTargetTypes {

constexpr int AudioNote = 8;
constexpr int VideoNote = 9;

// The title a capture editor lists for a target type (from the table
// "Capture_Localizable"); empty for the types without one.
QString title(int targetType);

} // namespace KPCaptureTargetTypes
