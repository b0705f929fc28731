// The player's best score and coins through whole runs of the program, whatever state the
// preferences file is in: damaged rows, a folder where a side file goes, another copy of
// the game on the same file, a lock held by another program, a full disk, a read-only
// folder or file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "tests/support/scripted_run.h"

namespace fs = std::filesystem;

namespace {

const char* const kStart = "?TapToStart click TapToStart\n";

// First column of every row of a query on the file, as text.
std::vector<std::string> query(const fs::path& file, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rows.push_back(text ? text : "NULL");
        }
    } else {
        rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

void execSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

bool anyMovedAside(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

class PlayerProgress : public testsupport::ScriptedRun {
  protected:
    std::string storedBest() {
        return query(prefs(), "SELECT value FROM prefs WHERE key = 'HIGHSCORE'").at(0);
    }
};

}  // namespace

TEST_F(PlayerProgress, AFolderWhereTheWalGoesLeavesBestAndCoinsInPlace) {
    seedInt("HIGHSCORE", 42);
    seedInt("TotalGems", 77);
    fs::create_directory(prefs().string() + "-wal");
    const std::string run = play("Main", kStart, 5);
    EXPECT_EQ(number(run, "best"), 42) << run;
    EXPECT_EQ(number(run, "coins"), 77);
    EXPECT_EQ(text(run, "prefs"), "\"read-only\"");
    EXPECT_EQ(logLines(tl::LogLevel::Error, "prefs:"), 1);
    EXPECT_FALSE(anyMovedAside(folder()));

    fs::remove(prefs().string() + "-wal");
    const std::string next = play("Main", kStart, 5);
    EXPECT_EQ(number(next, "best"), 42) << next;
    EXPECT_EQ(number(next, "coins"), 77);
    EXPECT_EQ(text(next, "prefs"), "\"file\"");
}

// One bad row costs that key alone; the coins load and the row is kept aside once replaced.
TEST_F(PlayerProgress, ABadBestScoreRowCostsOnlyThatKey) {
    const char* const badValues[] = {"'int', 'abc'", "'int', 1.5", "'int', x'0102'",
                                     "'int', 1099511627776", "'float', 12"};
    for (const char* bad : badValues) {
        SCOPED_TRACE(bad);
        fs::remove_all(folder());
        fs::create_directories(folder());
        seedInt("TotalGems", 77);
        execSql(prefs(),
                "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = "
                "'CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value "
                "NOT NULL)' WHERE name = 'prefs'");
        execSql(prefs(), std::string("INSERT INTO prefs VALUES('HIGHSCORE', ") + bad + ")");
        const std::string original =
            query(prefs(), "SELECT quote(value) FROM prefs WHERE key = 'HIGHSCORE'").at(0);

        const std::string run = play("Main", kStart, 8, {"--autoplay"});
        EXPECT_GE(number(run, "coins"), 77) << run;
        EXPECT_GT(number(run, "best"), 0);
        EXPECT_FALSE(anyMovedAside(folder()));
        EXPECT_EQ(logLines(tl::LogLevel::Error, "HIGHSCORE"), 1);
        EXPECT_EQ(storedBest(), std::to_string(int(number(run, "best"))));
        EXPECT_EQ(query(prefs(), "SELECT quote(value) FROM prefs_aside WHERE key = 'HIGHSCORE'"),
                  std::vector<std::string>{original});
    }
}

TEST_F(PlayerProgress, CoinsStoredAsTextAreKeptAndCountOn) {
    seedString("TotalGems", "500");
    const std::string run = play("Main", kStart, 20, {"--autoplay"});
    EXPECT_GE(number(run, "coins"), 500) << run;
    EXPECT_EQ(number(run, "total_gems"), number(run, "coins"));
    EXPECT_EQ(logLines(tl::LogLevel::Warning, "TotalGems"), 1);
    tl::PrefsStore after;
    ASSERT_TRUE(after.open(prefs().string()));
    EXPECT_GE(after.getInt("TotalGems", 0), 500);
}

// A balance at the edge of an int takes the next coins without turning negative.
TEST_F(PlayerProgress, CoinsPickedUpAtTheIntLimitStayThere) {
    seedInt("TotalGems", 2147483647 - 2);
    const std::string run = play("Main", kStart, 30, {"--autoplay"});
    ASSERT_GE(number(run, "coins_placed"), 3) << run;
    EXPECT_EQ(text(run, "coins"), "2147483647") << run;
    EXPECT_EQ(text(run, "total_gems"), "2147483647");
}

// The first game holds its best of 5; the second scores more, but only the first one's
// writes count, so the first cannot later lower what the second wrote.
TEST_F(PlayerProgress, ASecondGameOnTheSameFileWritesNothing) {
    tl::PrefsStore first;
    ASSERT_TRUE(first.open(prefs().string()));
    first.setInt("HIGHSCORE", 5);
    first.setInt("TotalGems", 40);
    const std::string second = play("Main", kStart, 30, {"--autoplay"});
    EXPECT_GT(number(second, "best"), 5) << second;
    EXPECT_EQ(text(second, "prefs"), "\"read-only\"");
    EXPECT_EQ(logLines(tl::LogLevel::Error, "another copy"), 1);
    EXPECT_EQ(storedBest(), "5");
    EXPECT_EQ(query(prefs(), "SELECT value FROM prefs WHERE key = 'TotalGems'").at(0), "40");
    first.setInt("HIGHSCORE", 9);
    first.close();
    EXPECT_EQ(storedBest(), "9");
}

// Another program holds the write lock when the run starts and lets go as soon as the game
// first meets it: the game says so once, keeps playing and writes everything later.
TEST_F(PlayerProgress, ALockHeldByAnotherProgramDelaysWritesWithoutStoppingTheGame) {
    seedInt("HIGHSCORE", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(prefs().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    bool held = true;
    onLogLine = [&](const tl::LogLine& line) {
        if (held && line.message.find("prefs:") != std::string::npos) {
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            held = false;
        }
    };
    const std::string run = play("Main", kStart, 20, {"--autoplay"});
    onLogLine = nullptr;
    if (held) sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(held) << "the game never wrote";
    EXPECT_EQ(logLines(tl::LogLevel::Warning, "locked by another program"), 1) << run;
    EXPECT_EQ(logLines(tl::LogLevel::Error, "prefs:"), 0);
    EXPECT_EQ(storedBest(), std::to_string(int(number(run, "best"))));
    EXPECT_EQ(number(run, "prefs_queued"), 0);
}

// ---------------------------------------------------------------------------------------
// A full disk and read-only places need a mount of their own: a private mount namespace,
// which needs root (as CI has). Each case runs the program in one.

namespace {

struct MountCase {
    const char* name;
    const char* prepare;  // shell lines run after the seeded file is in the mount at $D
    const char* release;  // shell lines that make the place writable again
};

const MountCase kMountCases[] = {
    // 16 to 20 KiB left: too little for the 32 KiB shared-memory file.
    {"FullDisk", "dd if=/dev/zero of=$D/fill bs=4k 2>/dev/null || true; truncate -s -18K $D/fill",
     "rm $D/fill"},
    {"ReadOnlyFolder", "mount -o remount,ro $D", "mount -o remount,rw $D"},
    {"ReadOnlyFile", "mount --bind $D/prefs.db $D/prefs.db && mount -o remount,bind,ro $D/prefs.db",
     "umount $D/prefs.db"},
};

void PrintTo(const MountCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayerProgressInAMount : public testing::TestWithParam<MountCase> {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root for a private mount namespace";
        if (std::system("unshare -m true 2>/dev/null") != 0)
            GTEST_SKIP() << "unshare -m is not allowed here";
        dir = fs::temp_directory_path() /
              ("trunkline-mount-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir / "mnt");
        tl::PrefsStore seed;
        ASSERT_TRUE(seed.open((dir / "seed.db").string()));
        seed.setInt("HIGHSCORE", 42);
        seed.setInt("TotalGems", 77);
        seed.close();
        std::ofstream(dir / "script.txt") << kStart;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string read(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A whole-number field of a summary line, or -1.
    static long field(const std::string& summary, const std::string& name) {
        const std::string key = "\"" + name + "\":";
        const std::size_t at = summary.find(key);
        return at == std::string::npos
                   ? -1
                   : std::strtol(summary.c_str() + at + key.size(), nullptr, 10);
    }
    fs::path dir;
};

}  // namespace

TEST_P(PlayerProgressInAMount, LoadsWhatIsThereSaysSoOnceAndMovesNothing) {
    const MountCase& c = GetParam();
    const std::string d = (dir / "mnt").string();
    const std::string run = std::string(TRUNKLINE_BINARY) +
                            " --headless --scene Main --autoplay --seconds 15 --summary --input " +
                            (dir / "script.txt").string() + " --prefs $D/prefs.db";
    const std::string script =
        "set -e\nD=" + d + "\nmount -t tmpfs -o size=256k trunkline-test $D\ncp " +
        (dir / "seed.db").string() + " $D/prefs.db\n" + c.prepare + "\n" + run + " >" +
        (dir / "first.out").string() + " 2>" + (dir / "first.err").string() + "\nls $D >" +
        (dir / "listing").string() + "\n" + c.release + "\n" + run + " >" +
        (dir / "second.out").string() + " 2>" + (dir / "second.err").string() + "\n";
    std::ofstream(dir / "case.sh") << script;
    ASSERT_EQ(std::system(("unshare -m sh " + (dir / "case.sh").string()).c_str()), 0)
        << read("first.err") << read("second.err");

    const std::string first = read("first.out");
    EXPECT_EQ(field(first, "best"), 42) << first << read("first.err");
    EXPECT_GE(field(first, "coins"), 77) << first;
    EXPECT_NE(first.find("\"prefs\":\"read-only\""), std::string::npos) << first;
    const std::string firstErr = read("first.err");
    std::size_t prefsLines = 0;
    for (std::size_t at = 0; (at = firstErr.find("prefs:", at)) != std::string::npos; ++at)
        ++prefsLines;
    EXPECT_EQ(prefsLines, 1u) << firstErr;
    EXPECT_NE(firstErr.find("will not be kept"), std::string::npos) << firstErr;
    EXPECT_EQ(read("listing").find(".corrupt-"), std::string::npos) << read("listing");

    // Room again: the next run finds everything, and keeps what it wins.
    const std::string second = read("second.out");
    EXPECT_GE(field(second, "coins"), 77) << second << read("second.err");
    EXPECT_EQ(field(second, "best"), 42);
    EXPECT_EQ(read("second.err").find("prefs:"), std::string::npos) << read("second.err");
}

INSTANTIATE_TEST_SUITE_P(Places, PlayerProgressInAMount, testing::ValuesIn(kMountCases),
                         [](const auto& info) { return std::string(info.param.name); });
