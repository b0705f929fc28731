#pragma once
// What the browser build's toolchain (Debian's emscripten 3.1.6: clang 14, libc++ 13) lacks,
// in one place. The web build puts this file in front of every source of the game
// (cmake/web.cmake); the desktop build never includes it.
#ifdef __EMSCRIPTEN__

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <experimental/coroutine>
#include <string>
#include <system_error>

namespace std {

// libc++ 13 has coroutines under std::experimental only. The compiler still finds the
// traits there; the names the code spells reach them through std.
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;

// libc++ 13 parses integers only. Floating-point text goes through strtod, which reads the
// same decimal forms in the C locale (the only one in the browser); like from_chars, no
// leading space or '+' and no hexadecimal, and an out-of-range value leaves `value` alone.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.' ||
                            *digits == 'i' || *digits == 'I' || *digits == 'n' || *digits == 'N'))
        return {first, errc::invalid_argument};
    const std::string text(first, last);
    // "0x..." reads as the 0 in front of the x, as from_chars's general format does.
    const std::size_t x = text.find_first_of("xX");
    const std::string part = x == std::string::npos ? text : text.substr(0, x);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(part.c_str(), &end);
    if (end == part.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - part.c_str());
    // Too large (infinite) or too small (zero) to hold; a value near zero that can be held is.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0.0))
        return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    double wide = 0;
    const from_chars_result r = from_chars(first, last, wide);
    if (r.ec != errc()) return r;
    // Beyond float's range, or so small that it would come out as zero.
    if ((std::isfinite(wide) && std::fabs(wide) > 3.402823466e38) ||
        (wide != 0.0 && static_cast<float>(wide) == 0.0f))
        return {r.ptr, errc::result_out_of_range};
    value = static_cast<float>(wide);
    return r;
}

}  // namespace std

// No backtrace() in the browser's libc: log lines go without a stack.
inline int backtrace(void**, int) {
    return 0;
}
inline char** backtrace_symbols(void* const*, int) {
    return nullptr;
}

#endif  // __EMSCRIPTEN__
