/*
 * Splits marked-up text into plain text and coloured byte ranges in one scan from left to right. A
 * stack holds the open colours, the base colour at the bottom, and the range being built takes the
 * one on top. An accepted tag first closes that range and then changes the stack, so the text
 * before it keeps its old colour. Whatever is not accepted as a tag is copied through.
 */
#include "platform/ui/rich_text.h"

#include <cctype>
#include <optional>

namespace tl {

namespace {

constexpr const char* kOpen = "<color=";
constexpr const char* kClose = "</color>";

std::optional<Color> namedColor(const std::string& name) {
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNames[] = {
        {"red", {1, 0, 0}},           {"green", {0, 0.5f, 0}},
        {"blue", {0, 0, 1}},          {"yellow", {1, 0.92f, 0.016f}},
        {"white", {1, 1, 1}},         {"black", {0, 0, 0}},
        {"grey", {0.5f, 0.5f, 0.5f}}, {"orange", {1, 0.65f, 0}},
        {"cyan", {0, 1, 1}},          {"magenta", {1, 0, 1}},
    };
    for (const Named& n : kNames)
        if (name == n.name) return n.color;
    return std::nullopt;
}

std::optional<Color> hexColor(const std::string& hex) {
    // Either # and six digits, or two more for alpha; alpha otherwise stays at 1.
    if (hex.size() != 7 && hex.size() != 9) return std::nullopt;
    float channel[4] = {1, 1, 1, 1};
    for (std::size_t i = 1, c = 0; i < hex.size(); i += 2, ++c) {
        // Checked first because std::stoi throws on "zz" and reads "1g" as 1. In "#ff8800" the
        // pair 88 is 136, giving about 0.53.
        if (!std::isxdigit(static_cast<unsigned char>(hex[i])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
            return std::nullopt;
        channel[c] = float(std::stoi(hex.substr(i, 2), nullptr, 16)) / 255.0f;
    }
    return Color{channel[0], channel[1], channel[2], channel[3]};
}

std::optional<Color> colorValue(std::string value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') return hexColor(value);
    return namedColor(value);
}

}  // namespace

RichText parseRichText(const std::string& text, const Color& base) {
    RichText out;
    // The base colour is never popped, so stack.back() is always valid.
    std::vector<Color> stack{base};
    std::size_t spanStart = 0;
    // "a<color=red>b" cuts at 1 and at the end: bytes 0 to 1 in the base colour, 1 to 2 in red.
    const auto cut = [&] {
        if (out.plain.size() > spanStart)
            out.spans.push_back({spanStart, out.plain.size(), stack.back()});
        spanStart = out.plain.size();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 7, kOpen) == 0) {
            const auto close = text.find('>', i);
            if (close != std::string::npos) {
                if (auto color = colorValue(text.substr(i + 7, close - i - 7))) {
                    cut();
                    stack.push_back(*color);
                    i = close + 1;
                    continue;
                }
            }
        } else if (text.compare(i, 8, kClose) == 0 && stack.size() > 1) {
            cut();
            stack.pop_back();
            i += 8;
            continue;
        }
        out.plain += text[i++];
    }
    cut();
    return out;
}

}  // namespace tl
