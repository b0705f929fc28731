/*
 * Cuts the query at '&' and turns its non-empty parts into one or two arguments each. A part is
 * split at its first '=' before decoding, so an escaped %26 or %3D stays inside its name or value.
 * The first bad part ends the work with error set, and args then still holds what came before it.
 */
#include "main/page_query.h"

#include <optional>

#include "platform/core/log.h"

namespace trunkline {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Nothing when an escape is broken or the text holds a control character.
std::optional<std::string> decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: for a closing "%4" high is -1 and low is not
            // read. "%41" gives 4 * 16 + 1 = 65, 'A'.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0) return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        const auto u = static_cast<unsigned char>(c);
        // Tested after decoding, so "%0A" is refused like a raw newline.
        if (u < 0x20 || u == 0x7f) return std::nullopt;
        out += c;
    }
    return out;
}

}  // namespace

QueryArgs argsFromQuery(const std::string& query) {
    QueryArgs r;
    std::size_t at = !query.empty() && query[0] == '?' ? 1 : 0;
    while (at <= query.size()) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(at, end - at);
        at = end + 1;
        if (part.empty()) continue;
        const std::size_t eq = part.find('=');
        const std::optional<std::string> name = decode(part.substr(0, eq));
        const std::optional<std::string> value =
            eq == std::string::npos ? std::string() : decode(part.substr(eq + 1));
        if (!name || !value) {
            r.error =
                "the page address holds a broken or control character in " + tl::logQuote(part, 60);
            return r;
        }
        // "--seconds=5" reads as "seconds=5".
        const std::size_t start = name->find_first_not_of('-');
        if (start == std::string::npos) {
            r.error = "the page address has a value without a name: " + tl::logQuote(part, 60);
            return r;
        }
        r.args.push_back("--" + name->substr(start));
        // "name=" adds an empty value here, plain "name" adds none.
        if (eq != std::string::npos) r.args.push_back(*value);
    }
    return r;
}

}  // namespace trunkline
