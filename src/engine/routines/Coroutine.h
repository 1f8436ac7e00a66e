#pragma once
// The one place that brings in coroutine support, so the core builds with
// standard libraries that still keep it under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
