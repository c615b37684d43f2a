#pragma once

// What the files implementing KPBranchNode share; no other class includes it.

#include "model/KPUndoPause.h"
#include "platform/Bundle.h"

#include <QPointer>

class PMReference;

namespace branchdetail {

// The branch keys, looked up once when the class registers its properties.
inline PMReference *p_branchSubnodescount = nullptr;
inline PMReference *p_branchReadonly = nullptr;
inline PMReference *p_branchCreatedate = nullptr;
inline PMReference *p_branchExport = nullptr;
inline PMReference *p_branchPercentcomplete = nullptr;
inline PMReference *p_branchLayoutType = nullptr;
inline PMReference *p_branchComment = nullptr;

inline QString localized(const char *text)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(text));
}

// Undo stays off while a branch is read into a document or stamped:
// neither is an edit.
using UndoPause = KPUndoPause;

} // namespace branchdetail
