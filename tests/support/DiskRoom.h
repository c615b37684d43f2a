#pragma once

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace testsupport {

// While it lives no file of this process may grow past the given size, as on
// a disk with that little room left: writes past it fail (the signal a
// process gets for them is ignored).
class DiskRoom
{
public:
    explicit DiskRoom(rlim_t bytes)
        : _oldSignal(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &_old);
        rlimit room = _old;
        room.rlim_cur = std::min(bytes, _old.rlim_max);
        _limited = setrlimit(RLIMIT_FSIZE, &room) == 0;
    }
    ~DiskRoom()
    {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldSignal);
    }
    DiskRoom(const DiskRoom &) = delete;
    DiskRoom &operator=(const DiskRoom &) = delete;

    bool limited() const { return _limited; }

private:
    rlimit _old {};
    void (*_oldSignal)(int);
    bool _limited = false;
};

} // namespace testsupport
