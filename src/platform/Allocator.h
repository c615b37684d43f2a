#pragma once

namespace platform {

// The heap's policy for this program: call once, first thing in main.
//
// A document is hundreds of thousands of small blocks (nodes, properties,
// the XML trees of opening and saving). The C library parks freed small
// blocks in lists it merges only when a large block is next asked for: after
// a save has written and dropped its tree, that merge alone took a fifth of
// the save. Without those lists each block merges as it is freed, which costs
// less in all. Elsewhere than glibc this does nothing.
void useProgramAllocatorPolicy();

} // namespace platform
