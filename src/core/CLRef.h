#pragma once

#include <utility>

// An owning reference to a core object: it holds one retain and pays it back
// with release on every way out of its scope, exceptions included. The
// objects keep their own counting; this only pairs the calls.
//
//     const auto entry = CLRef<CLZipFileWrapper>::adopt(
//         CLZipFileWrapper::alloc()->initWithFileHandleZipInfo(handle, info));
//     _addZipFileWithPath(entry.get(), name);   // throws: the entry is released
//
// `adopt` takes over the retain of an object just made (alloc plus init),
// `retaining` adds one of its own to an object someone else owns. `take`
// hands the retain to the caller, `autorelease` to the calling thread's pool.
template <class T> class CLRef
{
public:
    CLRef() = default;
    ~CLRef() { reset(); }

    [[nodiscard]] static CLRef adopt(T *object)
    {
        CLRef ref;
        ref._object = object;
        return ref;
    }
    [[nodiscard]] static CLRef retaining(T *object)
    {
        if (object)
            object->retain();
        return adopt(object);
    }

    CLRef(const CLRef &other)
        : _object(other._object)
    {
        if (_object)
            _object->retain();
    }
    CLRef(CLRef &&other) noexcept
        : _object(std::exchange(other._object, nullptr))
    {
    }
    CLRef &operator=(CLRef other) noexcept
    {
        std::swap(_object, other._object);
        return *this;
    }

    T *get() const { return _object; }
    T *operator->() const { return _object; }
    T &operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }

    void reset()
    {
        if (T *object = std::exchange(_object, nullptr))
            object->release();
    }
    [[nodiscard]] T *take() { return std::exchange(_object, nullptr); }
    // The object, its retain now paid by the newest pool of this thread.
    T *autorelease()
    {
        T *object = take();
        if (object)
            object->autorelease();
        return object;
    }

private:
    T *_object = nullptr;
};
