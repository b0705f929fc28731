#pragma once
// Work that may run beside the main loop: on a thread of its own on the desktop; in the
// browser build, which has no threads, at once, so that its future is ready when returned.
#include <exception>
#include <future>
#include <type_traits>
#include <utility>

namespace tl {

template <class Work>
std::future<std::invoke_result_t<Work>> runInBackground(Work work) {
#ifdef __EMSCRIPTEN__
    std::promise<std::invoke_result_t<Work>> done;
    try {
        done.set_value(work());
    } catch (...) {
        done.set_exception(std::current_exception());
    }
    return done.get_future();
#else
    return std::async(std::launch::async, std::move(work));
#endif
}

}  // namespace tl
