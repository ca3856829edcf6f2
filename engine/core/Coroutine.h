// The C++20 coroutine names, wherever the standard library keeps them. Emscripten's libc++
// (over clang 14) has them only in <experimental/coroutine>; there they are brought into std
// so the rest of the engine reads the same on every platform.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
