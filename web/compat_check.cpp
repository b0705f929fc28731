// The browser build's stand-ins (platform/core/web_compat.h) against what the desktop's
// libstdc++ does: scripts/web.sh --check compiles this with emscripten and runs it in node.
// Prints each mismatch and exits 1 when there is one.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

namespace {

enum class Ec { Ok, Invalid, Range };

struct Case {
    const char* text;
    Ec ec;
    int used;      // characters read
    double value;  // the value stored (42 when left alone); NAN for a NaN
};

Ec kind(std::errc ec) {
    if (ec == std::errc()) return Ec::Ok;
    return ec == std::errc::result_out_of_range ? Ec::Range : Ec::Invalid;
}

bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b || std::fabs(a - b) <= 1e-6 * std::fabs(b);
}

template <class T>
int check(const Case& c, const char* type) {
    const std::string text = c.text;
    T value = 42;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    const int used = int(r.ptr - text.data());
    if (kind(r.ec) == c.ec && used == c.used && same(double(value), c.value)) return 0;
    std::printf("from_chars(\"%s\", %s): error %d, read %d, value %g; expected %d, %d, %g\n",
                c.text, type, int(kind(r.ec)), used, double(value), int(c.ec), c.used, c.value);
    return 1;
}

}  // namespace

int main() {
    const double inf = INFINITY;
    // As libstdc++ 12 reads them (double, then where float differs, below).
    const Case both[] = {
        {"1.5", Ec::Ok, 3, 1.5},          {"-2.25", Ec::Ok, 5, -2.25},
        {"+1", Ec::Invalid, 0, 42},       {" 1", Ec::Invalid, 0, 42},
        {"1e3", Ec::Ok, 3, 1000},         {"1e", Ec::Ok, 1, 1},
        {".5", Ec::Ok, 2, 0.5},           {"5.", Ec::Ok, 2, 5},
        {"-.5e-2", Ec::Ok, 6, -0.005},    {"0x1p3", Ec::Ok, 1, 0},
        {"-0x10", Ec::Ok, 2, 0},          {"inf", Ec::Ok, 3, inf},
        {"-inf", Ec::Ok, 4, -inf},        {"nan", Ec::Ok, 3, NAN},
        {"infinity", Ec::Ok, 8, inf},     {"1e400", Ec::Range, 5, 42},
        {"-1e400", Ec::Range, 6, 42},     {"1e-400", Ec::Range, 6, 42},
        {"abc", Ec::Invalid, 0, 42},      {"", Ec::Invalid, 0, 42},
        {"-", Ec::Invalid, 0, 42},        {"1.5xyz", Ec::Ok, 3, 1.5},
        {"3.4e38", Ec::Ok, 6, 3.4e38},    {"12345678901234567890", Ec::Ok, 20, 1.2345678901234567e19},
    };
    int failures = 0;
    for (const Case& c : both) failures += check<double>(c, "double") + check<float>(c, "float");
    const Case doubleOnly[] = {{"4e-320", Ec::Ok, 6, 4e-320}, {"3.5e38", Ec::Ok, 6, 3.5e38}};
    const Case floatOnly[] = {{"4e-320", Ec::Range, 6, 42}, {"3.5e38", Ec::Range, 6, 42}};
    for (const Case& c : doubleOnly) failures += check<double>(c, "double");
    for (const Case& c : floatOnly) failures += check<float>(c, "float");
    std::printf("web compat: from_chars %s\n", failures ? "differs from the desktop" : "as on the desktop");
    return failures ? 1 : 0;
}
