// The user's pictures folder, found the freedesktop way, and paths written with "~".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/app/user_folders.h"
#include "platform/core/world.h"
#include "tests/support/scoped_env.h"

using namespace tl;
using testsupport::ScopedEnv;
namespace fs = std::filesystem;

namespace {

// Checks how the pictures folder is looked up and how paths are shortened with "~", against a
// throwaway directory tree instead of the real home. SetUp builds the tree under a name holding
// the process id, and the tests point HOME and the XDG variables at it or at made-up paths before
// calling the static UserFolders functions. The recent log of world_ is the second result: it
// shows whether a fallback was reported or passed silently.
class UserFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("trunkline-folders-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder of this name may remain from a run that ended early;
        // it has to go before the new tree is made.
        fs::remove_all(root_);
        fs::create_directories(root_ / "home" / ".config");
        fs::create_directories(root_ / "config");
    }
    void TearDown() override { fs::remove_all(root_); }
    void writeUserDirs(const fs::path& folder, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the lookup reads it. The folder must exist already, as ofstream creates none.
        std::ofstream(folder / "user-dirs.dirs") << text;
    }
    bool warned() {
        for (const LogLine& l : world_.log().recent())
            if (l.level == LogLevel::Warning) return true;
        return false;
    }

    World world_{WorldOptions::quiet()};
    fs::path root_;
};

}  // namespace

TEST_F(UserFoldersTest, PicturesComeFromTheVariableThenTheUserDirsFileThenHome) {
    const fs::path home = root_ / "home";
    struct Case {
        const char* what;
        std::optional<std::string> variable;  // $XDG_PICTURES_DIR
        bool configHome;                      // $XDG_CONFIG_HOME set to root/config
        std::string userDirs;                 // written where the config folder is
        fs::path expected;
        // A value that is present but unusable warns; one that is simply absent falls back
        // silently.
        bool warning;
    };
    // The first row sets both the variable and the file, which shows that the variable wins. In
    // the "home itself" row the trailing slash must be gone, because fs::path compares "home/" and
    // "home" as different.
    const Case cases[] = {
        {"the variable", "/srv/shots", false, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/srv/shots",
         false},
        {"the file, under home", std::nullopt, false,
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         home / "Bilder", false},
        {"the file, absolute and escaped", std::nullopt, false,
         "  XDG_PICTURES_DIR=\"/data/My \\\"Shots\\\"\"  \n", "/data/My \"Shots\"", false},
        {"the file in $XDG_CONFIG_HOME", std::nullopt, true, "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n",
         home / "Fotos", false},
        {"home itself", std::nullopt, false, "XDG_PICTURES_DIR=\"$HOME/\"\n", home, false},
        {"no file", std::nullopt, false, "", home / "Pictures", false},
        {"a relative variable", "shots", false, "", home / "Pictures", true},
        {"a relative value in the file", std::nullopt, false, "XDG_PICTURES_DIR=\"Bilder\"\n",
         home / "Pictures", true},
        {"an unquoted value", std::nullopt, false, "XDG_PICTURES_DIR=$HOME/Bilder\n",
         home / "Pictures", true},
        {"an unclosed quote", std::nullopt, false, "XDG_PICTURES_DIR=\"$HOME/Bilder\n",
         home / "Pictures", true},
        {"another variable", std::nullopt, false, "XDG_PICTURES_DIRS=\"$HOME/Bilder\"\n",
         home / "Pictures", false},
        {"$HOME as a prefix of a word", std::nullopt, false, "XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n",
         home / "Pictures", true},
    };
    ScopedEnv homeVar("HOME", home.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both possible files are removed first, or a row without a file would read the one left
        // by the row before. Removing a file that does not exist is no error here.
        fs::remove(home / ".config" / "user-dirs.dirs");
        fs::remove(root_ / "config" / "user-dirs.dirs");
        if (!c.userDirs.empty())
            writeUserDirs(c.configHome ? root_ / "config" : home / ".config", c.userDirs);
        ScopedEnv variable("XDG_PICTURES_DIR", c.variable);
        ScopedEnv config(
            "XDG_CONFIG_HOME",
            c.configHome ? std::optional<std::string>((root_ / "config").string()) : std::nullopt);
        // warned() searches the whole recent log, so a warning from an earlier row would count for
        // this one.
        world_.log().clearRecent();
        EXPECT_EQ(UserFolders::pictures(), std::optional<fs::path>(c.expected));
        EXPECT_EQ(warned(), c.warning);
    }
}

TEST_F(UserFoldersTest, WithoutAHomeThereIsNoPicturesFolder) {
    // An unset, a relative and an empty HOME are treated alike: no folder and an error in the log,
    // not a path relative to the working directory.
    for (const std::optional<std::string>& home :
         {std::optional<std::string>(), std::optional<std::string>("relative/home"),
          std::optional<std::string>("")}) {
        SCOPED_TRACE(home ? "HOME=" + *home : "no HOME");
        ScopedEnv homeVar("HOME", home);
        ScopedEnv variable("XDG_PICTURES_DIR", std::nullopt);
        world_.log().clearRecent();
        EXPECT_EQ(UserFolders::pictures(), std::nullopt);
        ASSERT_FALSE(world_.log().recent().empty());
        EXPECT_EQ(world_.log().recent().back().level, LogLevel::Error);
    }
    // The variable alone is enough.
    ScopedEnv homeVar("HOME", std::nullopt);
    ScopedEnv variable("XDG_PICTURES_DIR", "/srv/shots");
    EXPECT_EQ(UserFolders::pictures(), std::optional<fs::path>("/srv/shots"));
}

TEST_F(UserFoldersTest, ShortFormWritesTheHomeFolderAsTilde) {
    ScopedEnv homeVar("HOME", "/home/ann");
    EXPECT_EQ(UserFolders::shortForm("/home/ann/Pictures/a b.png"), "~/Pictures/a b.png");
    EXPECT_EQ(UserFolders::shortForm("/home/ann"), "~");
    // The match has to end at a whole path component: "/home/ann" is a textual prefix of
    // "/home/anne" but not its parent folder.
    EXPECT_EQ(UserFolders::shortForm("/home/anne/x.png"), "/home/anne/x.png");
    EXPECT_EQ(UserFolders::shortForm("/srv/x.png"), "/srv/x.png");
    // Declared later, this one is destroyed first, so the two overrides of HOME unwind in reverse
    // order.
    ScopedEnv noHome("HOME", std::nullopt);
    EXPECT_EQ(UserFolders::shortForm("/home/ann/x.png"), "/home/ann/x.png");
}
