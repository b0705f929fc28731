// The executable finds its resources wherever it was copied to: beside itself as in the
// build tree, in the installed data folder relative to it, or where TRUNKLINE_RESOURCES says;
// and says where it looked when there are none.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Relocation : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("trunkline-moved-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A copy of the built executable at `relative` under the temporary root (a hard link
    // when the file system allows: the sanitizer build's executable is large).
    fs::path placeExecutable(const fs::path& relative) {
        const fs::path to = root_ / relative;
        fs::create_directories(to.parent_path());
        std::error_code linked;
        fs::create_hard_link(TRUNKLINE_BINARY, to, linked);
        if (linked) fs::copy_file(TRUNKLINE_BINARY, to);
        return to;
    }
    // The build's resources copied to `relative`, with the main menu's scene name changed
    // to `mainMenu`, so that a run shows which copy it read.
    fs::path placeResources(const fs::path& relative, const std::string& mainMenu) {
        const fs::path to = root_ / relative;
        fs::create_directories(to.parent_path());
        fs::copy(fs::path(TRUNKLINE_BINARY).parent_path() / "resources", to,
                 fs::copy_options::recursive);
        std::string settings = slurp(to / "Game Settings.json");
        const std::string from = "\"mainMenuSceneName\": \"MainMenu\"";
        const auto at = settings.find(from);
        EXPECT_NE(at, std::string::npos) << settings;
        if (at != std::string::npos)
            settings.replace(at, from.size(), "\"mainMenuSceneName\": \"" + mainMenu + "\"");
        std::ofstream(to / "Game Settings.json", std::ios::trunc) << settings;
        return to;
    }
    // The loading scene at start writes the main menu's name from the settings it read.
    Outcome run(const fs::path& executable, const std::optional<std::string>& envResources = {},
                const std::string& args = "--headless --frames 5 --summary --verbose") {
        const fs::path out = root_ / "out", err = root_ / "err";
        std::string env = "env -u TRUNKLINE_RESOURCES ";
        if (envResources) env = "env TRUNKLINE_RESOURCES='" + *envResources + "' ";
        const std::string cmd = env + executable.string() + " " + args + " --prefs " +
                                (root_ / "prefs.sqlite3").string() + " >" + out.string() + " 2>" +
                                err.string();
        const int status = std::system(cmd.c_str());
        Outcome o;
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = slurp(out);
        o.err = slurp(err);
        return o;
    }
    static std::string readSettingsOf(const Outcome& o) {
        const std::string key = "\"scene_to_load\":\"";
        const auto at = o.out.find(key);
        if (at == std::string::npos) return "(no summary)";
        return o.out.substr(at + key.size(), o.out.find('"', at + key.size()) - at - key.size());
    }

    fs::path root_;
};

TEST_F(Relocation, AMovedBuildReadsTheResourcesBesideIt) {
    const fs::path exe = placeExecutable("game/trunkline");
    const fs::path resources = placeResources("game/resources", "Garage");
    const Outcome o = run(exe);
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(readSettingsOf(o), "Garage") << o.out;
    EXPECT_NE(o.err.find("resources from " + resources.string()), std::string::npos) << o.err;
}

TEST_F(Relocation, AnInstalledTreeReadsItsDataFolderWhereverItIsMoved) {
    const fs::path exe = placeExecutable("usr/bin/trunkline");
    placeResources(fs::path("usr/bin") / TRUNKLINE_INSTALLED_RESOURCES, "LevelSelection");
    const fs::path moved = root_ / "elsewhere";
    fs::rename(root_ / "usr", moved);
    const Outcome o = run(moved / "bin/trunkline");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(readSettingsOf(o), "LevelSelection") << o.out;
    const fs::path expected = (moved / "bin" / TRUNKLINE_INSTALLED_RESOURCES).lexically_normal();
    EXPECT_NE(o.err.find("resources from " + expected.string()), std::string::npos) << o.err;
}

TEST_F(Relocation, TheFolderBesideComesBeforeTheInstalledOneAndTheEnvironmentBeforeBoth) {
    const fs::path exe = placeExecutable("usr/bin/trunkline");
    placeResources("usr/bin/resources", "Garage");
    placeResources(fs::path("usr/bin") / TRUNKLINE_INSTALLED_RESOURCES, "LevelSelection");
    const fs::path other = placeResources("other", "GamePlay");
    EXPECT_EQ(readSettingsOf(run(exe)), "Garage");
    EXPECT_EQ(readSettingsOf(run(exe, other.string())), "GamePlay");
    // An empty override is no override.
    EXPECT_EQ(readSettingsOf(run(exe, "")), "Garage");
}

TEST_F(Relocation, WithoutResourcesTheRunStopsAndNamesThePlacesLooked) {
    const fs::path exe = placeExecutable("usr/bin/trunkline");
    const Outcome alone = run(exe);
    EXPECT_EQ(alone.code, 4) << alone.err;
    EXPECT_EQ(alone.out, "") << "no frame runs, no summary";
    EXPECT_NE(alone.err.find("no resource folder found"), std::string::npos) << alone.err;
    EXPECT_NE(alone.err.find((root_ / "usr/bin/resources").string()), std::string::npos)
        << alone.err;
    EXPECT_NE(alone.err.find((root_ / "usr/share/trunkline").string()), std::string::npos)
        << alone.err;

    // An override that names no folder is not passed over for the folder beside the
    // executable: the player asked for that one.
    placeResources("usr/bin/resources", "Garage");
    const Outcome typo = run(exe, (root_ / "no-such-folder").string());
    EXPECT_EQ(typo.code, 4) << typo.err;
    EXPECT_NE(typo.err.find("no-such-folder"), std::string::npos) << typo.err;
    EXPECT_EQ(typo.err.find("usr/bin/resources"), std::string::npos) << typo.err;
}

TEST_F(Relocation, VersionAndHelpNeedNoResources) {
    const fs::path exe = placeExecutable("bin/trunkline");
    const Outcome version = run(exe, {}, "--version");
    EXPECT_EQ(version.code, 0) << version.err;
    EXPECT_EQ(version.out, std::string("Trunk Line ") + TRUNKLINE_VERSION + "\n");
    const Outcome help = run(exe, {}, "--help");
    EXPECT_EQ(help.code, 0) << help.err;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
}

}  // namespace
