#pragma once

#include <QString>
#include <cstdint>

// What the support information tells about the machine, and how the user
// wants the screen drawn. The version, the model and the processor are read
// once per process; safe from any thread.
namespace NSWorkspaceEx {

// "major.minor.bugfix" of the operating system, and its numbers through
// the pointers that are given.
QString versionOS(int32_t *major = nullptr, int32_t *minor = nullptr, int32_t *bugFix = nullptr);

// The primary screen's device pixel ratio (2 on high-resolution screens);
// 1 without a screen.
double mainScreenScale();

// The machine's model name from the firmware; empty when it does not tell.
QString platform();

// "x86", "x86_64", "ARM" or "ARM64"; empty for other processors.
QString CPUType();

// Whether the user asks for increased contrast: borders and selection marks
// are then drawn stronger. Qt 6.4 reads no such desktop setting, so the
// user default "KPIncreaseContrast" (off unless set) stands in for it. Main
// thread only.
bool accessibilityDisplayShouldIncreaseContrast();

} // namespace NSWorkspaceEx
