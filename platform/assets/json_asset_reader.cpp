/*
 * Parses a settings file into a JSON document and copies its members into a settings object whose
 * describe function asks for them by name. read() checks the file, the top level and the "type"
 * before it runs describe, which calls back into field() and the enter and leave methods. A stack
 * of frames points at the object or array being read, and a field is looked up in the top frame. A
 * bad field sets a shared failed flag and reading goes on, so one run can log several; read()
 * turns the flag into BadField at the end.
 */
#include "platform/assets/json_asset_reader.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace tl {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Unsigned is tested first because is_number_integer() is also true for unsigned values, and a
// huge one would not fit the int64 branch. 3000000000 is above a 32-bit INT_MAX (2147483647) and
// is refused; 3.0 is a floating-point number to the library and is refused as well.
bool parseInt(const json& j, int& out) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return false;
        out = static_cast<int>(i);
        return true;
    }
    return false;
}

bool parseFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Written as a negated <= so that NaN fails too. A value such as 1e39 fits a double but is
    // beyond the range of a float.
    if (!(std::fabs(d) <= FLT_MAX)) return false;
    out = static_cast<float>(d);
    return true;
}

bool parseBool(const json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

bool parseString(const json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

// Some components may already be written when a later one fails, so callers must pass a scratch
// value, as State::value does.
bool parseVec3(const json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!parseFloat(j[static_cast<std::size_t>(i)], out[i])) return false;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHexColor(const std::string& text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {0, 0, 0, 1};
    // Each step reads two digits after the '#': 7 characters give i = 0..2 and leave alpha at 1, 9
    // give i = 0..3. In "#FF8000" step 1 reads "80", 8 * 16 + 0 = 128, and stores 128 / 255, about
    // 0.502.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int high = hexDigit(text[1 + i * 2]);
        const int low = hexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0) return false;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

bool parseColor(const json& j, Color& out) {
    if (j.is_string()) return parseHexColor(j.get_ref<const std::string&>(), out);
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!parseFloat(j[i], channels[i]) || channels[i] < 0 || channels[i] > 1) return false;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// Objects and arrays are summed up by kind or size to keep the log line short. Other values are
// dumped and, when longer than 40 characters, cut to 37 plus "..."; the replace handler keeps dump
// from throwing on invalid UTF-8.
std::string describeValue(const json& j) {
    if (j.is_object()) return "an object";
    if (j.is_array()) return "an array of " + std::to_string(j.size());
    if (j.is_null()) return "null";
    std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(j.type_name()) + " " + text;
}

// nlohmann reports the 1-based byte where it stopped; people want line and column.
// Columns count characters, so UTF-8 continuation bytes are skipped.
std::pair<std::size_t, std::size_t> lineAndColumn(const std::string& text, std::size_t byte) {
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

// The part of nlohmann's message after its own position prefix.
std::string parseReason(const std::string& what) {
    const std::size_t colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

bool readWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

struct JsonAssetReader::State {
    struct Frame {
        // Points into doc, so doc must not be changed or reset while a frame is still in use.
        const json* node;  // an object, or the array between enterArray and enterElement
        std::string path;  // "sounds[2]"; empty at the top
        std::vector<std::string> seen;
    };

    std::string file;
    json doc;
    std::vector<Frame> stack;
    bool failed = false;

    std::string childPath(const Frame& frame, const std::string& name) const {
        return frame.path.empty() ? name : frame.path + "." + name;
    }

    // Gives null when the member is absent or the top frame is an array, and callers then leave
    // the field alone. A member that is present but null is returned, so it ends as a wrong type
    // and not as a default. The name is noted as seen either way.
    const json* find(const char* name, std::string& fieldPath) {
        if (stack.empty() || !stack.back().node->is_object()) return nullptr;
        Frame& top = stack.back();
        fieldPath = childPath(top, name);
        top.seen.emplace_back(name);
        const auto it = top.node->find(name);
        return it == top.node->end() ? nullptr : &*it;
    }

    void wrongType(const std::string& fieldPath, const char* expected, const json& found) {
        logError("assets: " + file + ": field '" + fieldPath + "' should be " + expected +
                 ", found " + describeValue(found));
        failed = true;
    }

    void reportUnknown(const Frame& frame) const {
        if (!frame.node->is_object()) return;
        for (const auto& item : frame.node->items()) {
            if (std::find(frame.seen.begin(), frame.seen.end(), item.key()) != frame.seen.end()) {
                continue;
            }
            logDebug("assets: " + file + ": unknown field '" + childPath(frame, item.key()) +
                     "' ignored");
        }
    }

    // A bad value leaves the field untouched and fails the whole read.
    template <class V, class Parse>
    void value(const char* name, V& v, const char* expected, Parse parse) {
        std::string at;
        const json* j = find(name, at);
        if (!j) return;
        V parsed{};
        if (parse(*j, parsed)) {
            v = std::move(parsed);
        } else {
            wrongType(at, expected, *j);
        }
    }

    // Replaces the vector only once the last element has parsed. The first bad element is logged
    // with its index, such as "sounds[2]", and ends this list; other fields are still read. An
    // empty array gives an empty vector, while an absent one keeps the default.
    template <class E, class Parse>
    void list(const char* name, std::vector<E>& v, const char* expected, const char* element,
              Parse parse) {
        std::string at;
        const json* j = find(name, at);
        if (!j) return;
        if (!j->is_array()) {
            wrongType(at, expected, *j);
            return;
        }
        std::vector<E> parsed(j->size());
        for (std::size_t i = 0; i < j->size(); ++i) {
            if (!parse((*j)[i], parsed[i])) {
                wrongType(at + "[" + std::to_string(i) + "]", element, (*j)[i]);
                return;
            }
        }
        v = std::move(parsed);
    }
};

JsonAssetReader::JsonAssetReader(std::string path) : state_(std::make_unique<State>()) {
    state_->file = std::move(path);
}

JsonAssetReader::~JsonAssetReader() = default;

JsonAssetReader::Result JsonAssetReader::read(const char* assetType,
                                              const std::function<void(AssetFields&)>& describe) {
    State& s = *state_;
    const std::string& file = s.file;
    // Frames can be left over if an earlier describe threw; they must go before doc is replaced,
    // since they point into it.
    s.stack.clear();
    s.failed = false;

    std::error_code ec;
    // With an error_code, status does not throw; a path it cannot examine is not a regular file
    // and ends as Unreadable.
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        logDebug("assets: no file " + file + "; the defaults apply");
        return Result::Missing;
    }
    std::string text;
    if (!fs::is_regular_file(status) || !readWholeFile(file, text)) {
        logError("assets: " + file + " is not a readable file");
        return Result::Unreadable;
    }

    try {
        s.doc = json::parse(text);
    } catch (const json::parse_error& e) {
        const auto [line, column] = lineAndColumn(text, e.byte);
        logError("assets: " + file + ": malformed JSON at line " + std::to_string(line) +
                 ", column " + std::to_string(column) + ": " + parseReason(e.what()));
        return Result::Malformed;
    }
    if (!s.doc.is_object()) {
        logError("assets: " + file + ": the top level should be an object, found " +
                 describeValue(s.doc));
        return Result::Malformed;
    }
    // Checked before describe runs, so a file of another type leaves the settings object
    // untouched.
    const auto type = s.doc.find("type");
    if (type == s.doc.end() || !type->is_string()) {
        logError("assets: " + file + " has no \"type\" string (expected \"" + assetType + "\")");
        return Result::Malformed;
    }
    if (type->get_ref<const std::string&>() != assetType) {
        logWarning("assets: " + file + " holds a \"" + type->get<std::string>() +
                   "\" asset, not a \"" + assetType + "\" asset");
        return Result::OtherType;
    }

    // The empty path makes top-level fields show as plain names in the log. "type" counts as seen
    // because it was consumed above, not by describe.
    s.stack.push_back({&s.doc, "", {"type"}});
    describe(*this);
    s.reportUnknown(s.stack.front());
    s.stack.clear();
    s.doc = nullptr;
    // With BadField, the fields that did parse have already been written, so the object is a mix
    // of file values and defaults.
    return s.failed ? Result::BadField : Result::Loaded;
}

void JsonAssetReader::field(const char* name, int& v) {
    state_->value(name, v, "an integer (in int range)", parseInt);
}

void JsonAssetReader::field(const char* name, float& v) {
    state_->value(name, v, "a number", parseFloat);
}

void JsonAssetReader::field(const char* name, bool& v) {
    state_->value(name, v, "true or false", parseBool);
}

void JsonAssetReader::field(const char* name, std::string& v) {
    state_->value(name, v, "a string", parseString);
}

void JsonAssetReader::field(const char* name, Vec3& v) {
    state_->value(name, v, "an [x, y, z] array of numbers", parseVec3);
}

void JsonAssetReader::field(const char* name, Color& v) {
    state_->value(name, v, "a colour ([r, g, b] or [r, g, b, a] in 0..1, or \"#RRGGBB(AA)\")",
                  parseColor);
}

void JsonAssetReader::field(const char* name, std::vector<std::string>& v) {
    state_->list(name, v, "an array of strings", "a string", parseString);
}

void JsonAssetReader::field(const char* name, std::vector<int>& v) {
    state_->list(name, v, "an array of integers", "an integer (in int range)", parseInt);
}

void JsonAssetReader::field(const char* name, std::vector<float>& v) {
    state_->list(name, v, "an array of numbers", "a number", parseFloat);
}

bool JsonAssetReader::enterObject(const char* name) {
    State& s = *state_;
    std::string at;
    const json* j = s.find(name, at);
    if (!j) return false;
    if (!j->is_object()) {
        s.wrongType(at, "an object", *j);
        return false;
    }
    s.stack.push_back({j, at, {}});
    return true;
}

std::optional<std::size_t> JsonAssetReader::enterArray(const char* name) {
    State& s = *state_;
    std::string at;
    const json* j = s.find(name, at);
    if (!j) return std::nullopt;
    if (!j->is_array()) {
        s.wrongType(at, "an array of objects", *j);
        return std::nullopt;
    }
    // The array gets its own frame so that enterElement can find it on top. An empty array still
    // pushes one and gives 0, so AssetFields::objects empties the vector and calls leave() once.
    s.stack.push_back({j, at, {}});
    return j->size();
}

bool JsonAssetReader::enterElement(std::size_t index) {
    State& s = *state_;
    if (s.stack.empty() || !s.stack.back().node->is_array()) return false;
    const State::Frame& array = s.stack.back();
    if (index >= array.node->size()) return false;
    const json& element = (*array.node)[index];
    // Built before the push, which can reallocate the stack and leave `array` dangling; `element`
    // lives in the document and stays valid.
    const std::string at = array.path + "[" + std::to_string(index) + "]";
    if (!element.is_object()) {
        s.wrongType(at, "an object", element);
        return false;
    }
    s.stack.push_back({&element, at, {}});
    return true;
}

void JsonAssetReader::leave() {
    State& s = *state_;
    if (s.stack.size() <= 1) return;  // the top level ends with read()
    // By now describe has asked for all it wants from this object, so the members left over are
    // the unknown ones.
    s.reportUnknown(s.stack.back());
    s.stack.pop_back();
}

}  // namespace tl
