#pragma once

// Whether the application runs confined by a sandbox. It never does here,
// so callers keep plain file paths.
namespace JXCodeSigningInfo {

inline bool jxIsSandboxed()
{
    return false;
}

} // namespace JXCodeSigningInfo
