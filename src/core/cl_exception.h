#pragma once

#include <exception>

class CLException;

// What the core library throws: it carries one reference of its CLException.
// Caught by reference, never copied.
class cl_exception : public std::exception
{
public:
    explicit cl_exception(CLException *exception);
    cl_exception(cl_exception &&other) noexcept;
    cl_exception(const cl_exception &) = delete;
    cl_exception &operator=(const cl_exception &) = delete;
    ~cl_exception() override;

    // "name: reason", with "CLException" and "<unknown>" for missing parts.
    const char *what() const noexcept override;
    CLException *exception() const { return _exception; }

private:
    CLException *_exception;
    mutable char *_text = nullptr;
};
