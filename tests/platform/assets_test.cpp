/*
 * Exercises Assets::load, which turns a JSON resource into a plain struct or gives nothing and
 * logs why. Each top-level probe struct names its type in kAssetType and lists its members in
 * describe(), and the loader fills those members from a file whose "type" must match. The resource
 * folder and the cache are static state shared by the tests, so the fixture sets both before a
 * test and resets them after it. A LogCapture has to exist before the load it watches, because the
 * level and wording of the logged line are what tell one failure from another.
 */
#include "platform/assets/assets.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace fs = std::filesystem;
using tl::Assets;
using tl::Color;
using tl::LogLevel;
using tl::Vec3;

namespace {

// Used only inside other probes, through object() and objects(), so it needs describe() but no
// kAssetType.
struct ProbeSound {
    std::string clip = "none";
    float volume = 1.0f;
    bool loop = false;
    std::vector<int> channels;
    // Each name given here is both the JSON key and a piece of the path in log messages: a bad
    // volume in the third sound is reported as 'sounds[2].volume'.
    void describe(tl::AssetFields& f) {
        f.field("clip", clip);
        f.field("volume", volume);
        f.field("loop", loop);
        f.field("channels", channels);
    }
};

// Adds a second level of nesting, which is what lets a test expect a path such as
// 'mix.fallback.loop'.
struct ProbeMix {
    float music = 0.8f;
    float effects = 0.6f;
    ProbeSound fallback;
    void describe(tl::AssetFields& f) {
        f.field("music", music);
        f.field("effects", effects);
        f.object("fallback", fallback);
    }
};

// Has a member for each kind of field under test. The defaults differ from the values expected of
// the "Full Probe" fixture (count 3 against -12, speed 1.5 against 2.25), so a field the loader
// skipped cannot pass unnoticed.
struct ProbeSettings {
    static constexpr const char* kAssetType = "ProbeSettings";
    int count = 3;
    float speed = 1.5f;
    bool enabled = false;
    std::string title = "untitled";
    Vec3 origin{0, 1, 0};
    Color tint = Color::white();
    Color accent = Color::black();
    std::vector<std::string> tags{"default"};
    std::vector<int> lanes{1, 2};
    std::vector<float> weights;
    ProbeMix mix;
    // One element by default shows what an array in the file does: it replaces the list, giving
    // three sounds in the full fixture and not four. When the file has no such key, this one
    // element stays.
    std::vector<ProbeSound> sounds{ProbeSound{}};
    void describe(tl::AssetFields& f) {
        f.field("count", count);
        f.field("speed", speed);
        f.field("enabled", enabled);
        f.field("title", title);
        f.field("origin", origin);
        f.field("tint", tint);
        f.field("accent", accent);
        f.field("tags", tags);
        f.field("lanes", lanes);
        f.field("weights", weights);
        f.object("mix", mix);
        // objects() is for a vector of structs that have their own describe(). It puts the element
        // index into the path, as in 'sounds[1].shape'.
        f.objects("sounds", sounds);
    }
};

// Shares the field name "count" with ProbeSettings on purpose: a file of this type would partly
// fit the other struct, so only the type check can refuse it.
struct OtherProbe {
    static constexpr const char* kAssetType = "OtherProbe";
    int count = 0;
    void describe(tl::AssetFields& f) { f.field("count", count); }
};

struct ColorProbe {
    static constexpr const char* kAssetType = "ColorProbe";
    // The default alpha is 0.5, so when a three-part colour is expected to come back with alpha 1,
    // that 1 must come from the reader and not from this default.
    Color c{0.5f, 0.5f, 0.5f, 0.5f};
    void describe(tl::AssetFields& f) { f.field("c", c); }
};

// Collects what is written to the current log during its own lifetime. Tests that loop over cases
// make a new one per case, so a line from an earlier case cannot satisfy a later check.
class LogCapture {
  public:
    LogCapture() {
        // The callback holds a pointer to this object, so a LogCapture must stay where it was
        // built; a copy or move would leave the log writing into the first one.
        token_ = tl::currentLog().subscribe([this](const tl::LogLine& l) { lines.push_back(l); });
    }
    // Ends the subscription while the lines vector still exists, since members are destroyed only
    // after this body has run.
    ~LogCapture() { tl::currentLog().unsubscribe(token_); }
    // True when a single line has this level and contains all the pieces, in any order. Pieces
    // spread over two lines do not count, and an empty list of pieces matches any line of the
    // level.
    bool has(LogLevel level, const std::vector<std::string>& pieces) const {
        for (const auto& line : lines) {
            if (line.level != level) continue;
            bool all = true;
            for (const auto& p : pieces) all = all && line.message.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    int count(LogLevel level) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of matching lines.
        for (const auto& line : lines) n += line.level == level;
        return n;
    }
    std::string dump() const {
        std::string out;
        for (const auto& line : lines)
            out += std::string(tl::logLevelName(line.level)) + ": " + line.message + "\n";
        return out;
    }
    std::vector<tl::LogLine> lines;

  private:
    tl::Log::Token token_ = 0;
};

const std::string kFixtures = std::string(TRUNKLINE_TEST_DATA) + "/assets";

class AssetsTest : public testing::Test {
  protected:
    void SetUp() override {
        // Results are cached by type and name, so without this a load could answer with what an
        // earlier test read from a different folder.
        Assets::clearCache();
        Assets::setResourceDir(kFixtures);
    }
    void TearDown() override {
        Assets::setResourceDir("");
        Assets::clearCache();
    }
    // Must spell the path exactly as the loader does, because tests search log messages for this
    // text. The refused-names test also compares it with Assets::filePath.
    std::string fixture(const std::string& name) const { return kFixtures + "/" + name + ".json"; }
};

TEST_F(AssetsTest, LoadsEveryKindOfFieldIncludingNestedObjectsAndArraysOfObjects) {
    LogCapture log;
    const auto s = Assets::load<ProbeSettings>("Full Probe");
    // ASSERT rather than EXPECT: going on would dereference an empty optional. The dump puts the
    // loader's own reason into the failure message.
    ASSERT_TRUE(s.has_value()) << log.dump();
    EXPECT_EQ(s->count, -12);
    EXPECT_FLOAT_EQ(s->speed, 2.25f);
    EXPECT_TRUE(s->enabled);
    EXPECT_EQ(s->title, "Full \"quoted\" title");
    EXPECT_EQ(s->origin, Vec3(1.5f, -2, 3));
    EXPECT_FLOAT_EQ(s->tint.r, 1.0f);
    // 128 of 255 is about 0.502, which a hex channel of 80 gives and a plain 0.5 does not.
    EXPECT_FLOAT_EQ(s->tint.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(s->tint.b, 0.0f);
    EXPECT_FLOAT_EQ(s->tint.a, 1.0f);
    EXPECT_EQ(s->accent, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(s->tags, (std::vector<std::string>{"alpha", "beta", ""}));
    EXPECT_EQ(s->lanes, (std::vector<int>{-1, 0, 1}));
    EXPECT_EQ(s->weights, (std::vector<float>{0.5f, 2.0f, 1e-3f}));

    EXPECT_FLOAT_EQ(s->mix.music, 0.25f);
    EXPECT_FLOAT_EQ(s->mix.effects, 0.0f);
    EXPECT_EQ(s->mix.fallback.clip, "hum");
    EXPECT_FLOAT_EQ(s->mix.fallback.volume, 0.5f);
    EXPECT_TRUE(s->mix.fallback.loop);
    EXPECT_EQ(s->mix.fallback.channels, std::vector<int>{7});

    // Guards the indexing below; a shorter vector would be read past its end.
    ASSERT_EQ(s->sounds.size(), 3u);
    EXPECT_EQ(s->sounds[0].clip, "step");
    EXPECT_FLOAT_EQ(s->sounds[0].volume, 0.9f);
    EXPECT_EQ(s->sounds[0].channels, (std::vector<int>{1, 2}));
    // Elements start from the element type's defaults.
    EXPECT_EQ(s->sounds[1].clip, "jump");
    EXPECT_FLOAT_EQ(s->sounds[1].volume, 1.0f);
    EXPECT_FALSE(s->sounds[1].loop);
    EXPECT_EQ(s->sounds[2].clip, "none");
    EXPECT_FLOAT_EQ(s->sounds[2].volume, 0.1f);
    EXPECT_TRUE(s->sounds[2].loop);

    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();
    // Keys that no describe() lists must stay at Debug level, so a file with extra data loads
    // without any warning.
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << log.dump();
    // One unknown key at the top, one in a nested object and one in an array element, to check
    // that the path is built correctly at each depth. The quotes are part of the match.
    for (const char* unknown : {"'extra'", "'mix.unused'", "'sounds[1].shape'"}) {
        EXPECT_TRUE(log.has(LogLevel::Debug, {fixture("Full Probe"), unknown, "ignored"}))
            << unknown << "\n"
            << log.dump();
    }
}

TEST_F(AssetsTest, FieldsMissingFromTheFileKeepTheirDefaults) {
    const auto s = Assets::load<ProbeSettings>("Partial Probe");
    ASSERT_TRUE(s.has_value());
    // A fresh instance supplies most of the expected values, so changing a default in the struct
    // does not break this test.
    const ProbeSettings defaults;
    EXPECT_EQ(s->count, 9);
    // The file gives only part of "mix": effects becomes 0.125 while music keeps 0.8. A nested
    // object is therefore filled in place and not reset first.
    EXPECT_FLOAT_EQ(s->mix.effects, 0.125f);
    EXPECT_FLOAT_EQ(s->mix.music, defaults.mix.music);
    EXPECT_EQ(s->mix.fallback.clip, defaults.mix.fallback.clip);
    EXPECT_FLOAT_EQ(s->speed, defaults.speed);
    EXPECT_EQ(s->title, defaults.title);
    EXPECT_EQ(s->origin, defaults.origin);
    EXPECT_EQ(s->tint, defaults.tint);
    EXPECT_EQ(s->tags, defaults.tags);
    EXPECT_EQ(s->lanes, defaults.lanes);
    ASSERT_EQ(s->sounds.size(), 1u);
    EXPECT_EQ(s->sounds[0].clip, "none");
}

TEST_F(AssetsTest, AMissingFileGivesNothingWithADebugLine) {
    LogCapture log;
    EXPECT_FALSE(Assets::load<ProbeSettings>("No Such Asset").has_value());
    EXPECT_TRUE(log.has(LogLevel::Debug, {fixture("No Such Asset")})) << log.dump();
    // Asking for a resource that does not exist counts as a normal outcome, so nothing above Debug
    // may be logged. Neither count can be negative, so a zero sum means both are zero.
    EXPECT_EQ(log.count(LogLevel::Error) + log.count(LogLevel::Warning), 0) << log.dump();
}

// A type mismatch is a Warning, unlike malformed or untyped files, which are Errors. The message
// must name both the type found and the type asked for.
TEST_F(AssetsTest, AFileOfAnotherTypeGivesNothingWithAWarningNamingBothTypes) {
    LogCapture log;
    EXPECT_FALSE(Assets::load<ProbeSettings>("Other Kind").has_value());
    EXPECT_TRUE(
        log.has(LogLevel::Warning, {fixture("Other Kind"), "\"OtherProbe\"", "\"ProbeSettings\""}))
        << log.dump();
    // The same file still loads as its own type.
    const auto other = Assets::load<OtherProbe>("Other Kind");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->count, 4);
}

// A syntax error must be located as well as reported, with lines and columns counted from 1.
TEST_F(AssetsTest, MalformedJsonNamesTheFileLineAndColumn) {
    struct Case {
        const char* resource;
        const char* position;
    };
    const Case cases[] = {
        {"Malformed Missing Comma", "line 4, column 9"},   // end of the unexpected "speed"
        {"Malformed Truncated", "line 5, column 1"},       // end of input
        {"Malformed After Accents", "line 3, column 30"},  // columns count characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        LogCapture log;
        EXPECT_FALSE(Assets::load<ProbeSettings>(c.resource).has_value());
        EXPECT_TRUE(log.has(LogLevel::Error, {fixture(c.resource), c.position})) << log.dump();
    }
}

// One bad field at any depth empties the whole result; callers never get a half-filled struct. The
// table covers wrong kinds, a fraction and an out-of-range number for an int, a wrong array
// length, bad hex text and null.
TEST_F(AssetsTest, AFieldOfTheWrongKindFailsTheWholeLoadAndNamesItsPath) {
    struct Case {
        const char* resource;
        const char* path;
    };
    const Case cases[] = {
        {"Wrong Sound Volume", "'sounds[2].volume'"},
        {"Wrong Nested Flag", "'mix.fallback.loop'"},
        {"Wrong Lane", "'lanes[1]'"},
        {"Wrong Count Fraction", "'count'"},
        {"Wrong Count Range", "'count'"},
        {"Wrong Mix Kind", "'mix'"},
        {"Wrong Sound Element", "'sounds[1]'"},
        {"Wrong Origin Length", "'origin'"},
        {"Wrong Tint Hex", "'tint'"},
        {"Wrong Title Null", "'title'"},
        {"Wrong Tags Kind", "'tags'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resource);
        LogCapture log;
        EXPECT_FALSE(Assets::load<ProbeSettings>(c.resource).has_value());
        // The path is matched with both quotes, so 'mix' is not satisfied by a message about
        // 'mix.fallback.loop'.
        EXPECT_TRUE(log.has(LogLevel::Error, {fixture(c.resource), c.path})) << log.dump();
    }
}

// Without a top-level object and its "type" there is nothing to compare with kAssetType, so these
// are Errors and not the type-mismatch Warning.
TEST_F(AssetsTest, AFileThatIsNotAnAssetObjectIsAnError) {
    for (const char* resource : {"Top Level Array", "No Type"}) {
        SCOPED_TRACE(resource);
        LogCapture log;
        EXPECT_FALSE(Assets::load<ProbeSettings>(resource).has_value());
        EXPECT_TRUE(log.has(LogLevel::Error, {fixture(resource)})) << log.dump();
    }
}

TEST_F(AssetsTest, NamesThatCouldLeaveTheResourceFolderAreRefused) {
    // "../assets/Full Probe" leads to a real asset: only the name check stops it.
    const std::string names[] = {"",
                                 "../assets/Full Probe",
                                 "..",
                                 "a..b",
                                 "sub/Full Probe",
                                 "/etc/passwd",
                                 "..\\Full Probe",
                                 std::string("Full Probe\0.txt", 15),
                                 "Full\nProbe"};
    // The name with an embedded NUL is built with an explicit length of 15: ten characters, the
    // NUL and four more. Built from the literal alone, it would end at the NUL and become the
    // valid name "Full Probe".
    for (const auto& name : names) {
        // PrintToString escapes the NUL and the newline, which would otherwise garble the trace.
        SCOPED_TRACE(testing::PrintToString(name));
        LogCapture log;
        EXPECT_FALSE(Assets::load<ProbeSettings>(name).has_value());
        // filePath applies the same name check as load, so callers that only want the path cannot
        // get one outside the folder either.
        EXPECT_EQ(Assets::filePath(name), "");
        EXPECT_TRUE(log.has(LogLevel::Error, {"resource name"})) << log.dump();
    }
    EXPECT_EQ(Assets::filePath("Full Probe"), fixture("Full Probe"));
}

TEST_F(AssetsTest, ColoursReadFromArraysAndHexStrings) {
    struct Case {
        const char* json;
        std::optional<Color> expected;  // nullopt: the load must fail
    };
    const Case cases[] = {
        {"[0.1, 0.2, 0.3]", Color(0.1f, 0.2f, 0.3f, 1)},
        {"[0, 1, 0.5, 0.25]", Color(0, 1, 0.5f, 0.25f)},
        {"\"#FF0080\"", Color(1, 0, 128 / 255.0f, 1)},
        {"\"#ff008040\"", Color(1, 0, 128 / 255.0f, 64 / 255.0f)},
        {"\"#000000\"", Color(0, 0, 0, 1)},
        {"[0.1, 0.2]", std::nullopt},
        {"[0.1, 0.2, 0.3, 0.4, 0.5]", std::nullopt},
        {"[1.5, 0, 0]", std::nullopt},
        {"[-0.1, 0, 0]", std::nullopt},
        {"[0, \"1\", 0]", std::nullopt},
        {"\"FF0080\"", std::nullopt},
        {"\"#FFF\"", std::nullopt},
        {"\"#FF00800\"", std::nullopt},
        {"\"#GG0000\"", std::nullopt},
        {"0.5", std::nullopt},
    };
    // The JSON differs per case, so the test writes its own file in a temporary folder instead of
    // using a fixture for each colour.
    const fs::path dir = fs::path(testing::TempDir()) / "assets-colours";
    fs::create_directories(dir);
    Assets::setResourceDir(dir.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The cases share one type and one name. Without this, the first successful load would be
        // returned for the cases after it and their files would never be read.
        Assets::clearCache();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the load. The JSON text is inserted raw, which is why the hex cases
        // carry their own quotes.
        std::ofstream(dir / "Colour.json") << "{\"type\": \"ColorProbe\", \"c\": " << c.json << "}";
        LogCapture log;
        const auto probe = Assets::load<ColorProbe>("Colour");
        // A colour without an alpha part gets alpha 1. With eight hex digits the last pair is
        // alpha: 40 is 64, and 64 / 255 is about 0.251.
        if (c.expected) {
            ASSERT_TRUE(probe.has_value()) << log.dump();
            EXPECT_FLOAT_EQ(probe->c.r, c.expected->r);
            EXPECT_FLOAT_EQ(probe->c.g, c.expected->g);
            EXPECT_FLOAT_EQ(probe->c.b, c.expected->b);
            EXPECT_FLOAT_EQ(probe->c.a, c.expected->a);
        } else {
            EXPECT_FALSE(probe.has_value());
            EXPECT_TRUE(log.has(LogLevel::Error, {"'c'"})) << log.dump();
        }
    }
    fs::remove_all(dir);
}

TEST_F(AssetsTest, ASuccessfulLoadIsKeptPerTypeUntilTheCacheIsCleared) {
    const fs::path dir = fs::path(testing::TempDir()) / "assets-cache";
    fs::create_directories(dir);
    Assets::setResourceDir(dir.string());
    const auto write = [&](int count) {
        std::ofstream(dir / "Counted.json")
            << "{\"type\": \"OtherProbe\", \"count\": " << count << "}";
    };
    write(1);
    // This first load fills the cache entry that the next check relies on.
    ASSERT_EQ(Assets::load<OtherProbe>("Counted")->count, 1);
    write(2);
    // The file now says 2, but the kept result still answers 1: a change on disk is not noticed
    // until clearCache().
    EXPECT_EQ(Assets::load<OtherProbe>("Counted")->count, 1);
    // Another type asking for the same name reads the file, and is refused.
    EXPECT_FALSE(Assets::load<ProbeSettings>("Counted").has_value());
    Assets::clearCache();
    EXPECT_EQ(Assets::load<OtherProbe>("Counted")->count, 2);

    // A failure is not kept: once the file is fixed, it loads.
    fs::remove(dir / "Counted.json");
    // The value 2 is still cached at this point and would hide the missing file.
    Assets::clearCache();
    EXPECT_FALSE(Assets::load<OtherProbe>("Counted").has_value());
    // No clearCache() between the failed load and the next one, because that is the point: had the
    // failure been kept, the new file would be ignored.
    write(3);
    EXPECT_EQ(Assets::load<OtherProbe>("Counted")->count, 3);
    fs::remove_all(dir);
}

TEST_F(AssetsTest, ResourceDirComesFromTheSetterThenTheEnvironmentThenBesideTheExecutable) {
    const char* old = getenv("TRUNKLINE_RESOURCES");
    // Copied into a string at once, because the setenv calls below may invalidate the pointer
    // getenv returned. The optional keeps "not set" apart from "set", so the end of the test can
    // restore either.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    // The build puts a copy of resources/ beside its executables, this one included.
    const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string beside = (exe / "resources").string();
    // lexically_normal folds any ".." parts as text without touching the disk, so this folder need
    // not exist for the strings to compare equal.
    const std::string installed = (exe / TRUNKLINE_INSTALLED_RESOURCES).lexically_normal().string();

    Assets::setResourceDir("/explicit/dir");
    setenv("TRUNKLINE_RESOURCES", "/from/env", 1);
    // The environment names another folder at this point, so this shows that the setter wins. The
    // path is returned even though the folder does not exist.
    EXPECT_EQ(Assets::resourceDir(), "/explicit/dir");
    EXPECT_EQ(Assets::filePath("Game Settings"), "/explicit/dir/Game Settings.json");
    // An explicit folder is the only place looked in; when it is missing, the lookup does not fall
    // through to the environment or the executable's folder.
    EXPECT_EQ(Assets::lookUpResourceDir().looked, std::vector<std::string>{"/explicit/dir"});
    EXPECT_EQ(Assets::lookUpResourceDir().found, "") << "no such folder";
    Assets::setResourceDir("");
    EXPECT_EQ(Assets::resourceDir(), "/from/env");
    setenv("TRUNKLINE_RESOURCES", "", 1);
    EXPECT_EQ(Assets::resourceDir(), beside);
    unsetenv("TRUNKLINE_RESOURCES");
    const Assets::Lookup lookup = Assets::lookUpResourceDir();
    EXPECT_EQ(lookup.found, beside);
    // Both candidates are listed in order of preference, although the first one was already found.
    EXPECT_EQ(lookup.looked, (std::vector<std::string>{beside, installed}));
    EXPECT_TRUE(fs::exists(fs::path(beside) / "Game Settings.json"));

    // The environment is read when loading, so a run can point at other resources.
    setenv("TRUNKLINE_RESOURCES", kFixtures.c_str(), 1);
    EXPECT_EQ(Assets::lookUpResourceDir().found, kFixtures);
    EXPECT_TRUE(Assets::load<ProbeSettings>("Partial Probe").has_value());
    // The environment belongs to the whole process, so later tests would otherwise inherit the
    // fixture folder.
    if (saved) {
        setenv("TRUNKLINE_RESOURCES", saved->c_str(), 1);
    } else {
        unsetenv("TRUNKLINE_RESOURCES");
    }
}

}  // namespace
