#pragma once

class CLLock;

// Holds a CLLock for its scope; a nil lock does nothing.
struct StLock
{
    explicit StLock(CLLock *lock);
    ~StLock();
    StLock(const StLock &) = delete;
    StLock &operator=(const StLock &) = delete;

    CLLock *_lock;
};
