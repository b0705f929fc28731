/*
 * Writes named values as one JSON object: each field holds a function, which toJson() calls in
 * list order, formatting the result by its variant type, while jsonQuote() escapes both field
 * names and string values.
 */
#include "platform/core/summary.h"

#include <cmath>
#include <cstdio>

namespace tl {

void Summary::addField(const std::string& name, std::function<SummaryValue()> value) {
    for (auto& f : fields_) {
        if (f.first == name) {
            // The field keeps its place in the output, and the object never gets the same key
            // twice.
            f.second = std::move(value);
            return;
        }
    }
    fields_.emplace_back(name, std::move(value));
}

void Summary::removeField(const std::string& name) {
    std::erase_if(fields_, [&](const auto& f) { return f.first == name; });
}

bool Summary::hasField(const std::string& name) const {
    for (const auto& f : fields_)
        if (f.first == name) return true;
    return false;
}

std::string jsonQuote(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned, bytes from 0x80 up (UTF-8 text) do not turn negative, so they miss the
    // control-character test below and are copied unchanged.
    for (unsigned char ch : text) {
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out += char(ch);
                }
        }
    }
    return out + "\"";
}

std::string Summary::toJson() const {
    std::string out = "{";
    bool first = true;
    for (const auto& [name, fn] : fields_) {
        if (!first) out += ",";
        first = false;
        out += jsonQuote(name) + ":";
        const SummaryValue v = fn();
        if (const auto* i = std::get_if<std::int64_t>(&v)) {
            out += std::to_string(*i);
        } else if (const auto* d = std::get_if<double>(&v)) {
            if (std::isfinite(*d)) {
                char buf[64];
                // Six significant digits: 1234.5678 is written as 1234.57.
                std::snprintf(buf, sizeof buf, "%.6g", *d);
                out += buf;
            } else {
                // JSON has no number for infinity or NaN.
                out += "null";
            }
        } else if (const auto* b = std::get_if<bool>(&v)) {
            out += *b ? "true" : "false";
        } else {
            // The string is the one alternative left, so std::get matches it.
            out += jsonQuote(std::get<std::string>(v));
        }
    }
    return out + "}";
}

}  // namespace tl
