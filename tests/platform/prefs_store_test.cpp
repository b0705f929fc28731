/*
 * Drives PrefsStore through its public calls, then checks the outcome from outside, over separate
 * SQLite connections and by reading raw bytes. Most file tests have the same shape: a fresh
 * temporary folder, a file built by a store or by hand-written SQL, a store opened on it, and a
 * look at what is left once that store is gone. Scopes carry meaning here, since leaving a block
 * destroys a store or connection and so ends its hold on the file before the next step. What the
 * store logs counts as behaviour too: tests capture the shared current log and check the level,
 * wording and number of lines.
 */
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace fs = std::filesystem;
using tl::PrefsStore;

namespace {

// A folder of its own for one test, removed with its contents when the object dies. Declare it
// before a store that uses it, so that the store is destroyed, and its files closed, first.
class TempDir {
  public:
    TempDir() {
        // mkdtemp writes the chosen name over the six X characters in place, so it needs this
        // writable buffer. On failure it returns null and path_ stays empty, which tells the
        // destructor that there is nothing to remove.
        std::string pattern = (fs::path(testing::TempDir()) / "prefs-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (fs::path(path_) / name).string(); }

  private:
    std::string path_;
};

// Collects log lines from construction to destruction, so where it is declared decides what is
// counted. The subscriber captures `this`, so the object has to stay where it was built until it
// unsubscribes.
class LogCapture {
  public:
    LogCapture() {
        token_ = tl::currentLog().subscribe([this](const tl::LogLine& l) { lines.push_back(l); });
    }
    ~LogCapture() { tl::currentLog().unsubscribe(token_); }

    // The first line of `level` containing every piece, if any.
    std::optional<std::string> find(tl::LogLevel level, const std::vector<std::string>& pieces) {
        // Pieces may appear in any order within a message. Lines of another level are skipped even
        // when their text matches.
        for (const auto& line : lines) {
            if (line.level != level) continue;
            bool all = true;
            for (const auto& piece : pieces)
                all = all && line.message.find(piece) != std::string::npos;
            if (all) return line.message;
        }
        return std::nullopt;
    }
    int count(tl::LogLevel level) const {
        int n = 0;
        for (const auto& line : lines) n += line.level == level;
        return n;
    }

    std::vector<tl::LogLine> lines;

  private:
    tl::Log::Token token_ = 0;
};

// Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string, not a
// failure.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the bytes
// can be read as soon as this returns.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A direct connection, to look at the file the way SQLite itself sees it.
class RawDb {
  public:
    // sqlite3_open creates a missing file, which makeDb relies on to build databases from nothing.
    explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    // Runs one or more statements separated by semicolons and stops at the first that fails. The
    // ASSERT leaves just this function, so a caller that must not go on has to ask
    // HasFatalFailure().
    void exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << " in " << sql;
    }
    // First column of every row, as text ("NULL" for null).
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            // The error becomes a row, so a comparison with the expected rows fails and prints
            // SQLite's own message.
            rows.push_back(std::string("error: ") + sqlite3_errmsg(db_));
            return rows;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The text is fetched before its length: sqlite3_column_text may convert the value,
            // and sqlite3_column_bytes then gives the size of the converted text. Passing that
            // size keeps bytes after an embedded NUL.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            rows.push_back(text ? std::string(text, sqlite3_column_bytes(stmt, 0)) : "NULL");
        }
        sqlite3_finalize(stmt);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Full paths of the entries beside `path` whose names begin with its file name, the file itself
// included if it exists. Directory order is unspecified, hence the sort; it also puts a name
// before its longer forms, so "x" comes before "x-wal".
std::vector<std::string> filesStartingWith(const std::string& path) {
    std::vector<std::string> found;
    const fs::path p(path);
    for (const auto& entry : fs::directory_iterator(p.parent_path())) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match at the very start only, which makes it a prefix test.
        if (name.rfind(p.filename().string(), 0) == 0) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// ---------------------------------------------------------------------------------------
// The same behaviour whether the store lives in memory or in a file.

enum class Backing { Memory, File };

// googletest finds this by argument-dependent lookup and uses it to show the parameter in failure
// messages.
void PrintTo(Backing b, std::ostream* os) {
    *os << (b == Backing::Memory ? "memory" : "file");
}

// Runs each test below once per backing. In the Memory case open() is never called, so those runs
// also show that an unopened store is fully usable.
class PrefsStoreBehaviour : public testing::TestWithParam<Backing> {
  protected:
    void SetUp() override {
        if (GetParam() == Backing::File) {
            ASSERT_TRUE(store.open(dir.file("prefs.sqlite3")));
        }
    }
    TempDir dir;
    PrefsStore store;
};

// Two different defaults for one key show that the argument comes back, and hasKey() afterwards
// shows that asking did not create the key.
TEST_P(PrefsStoreBehaviour, MissingKeysGiveTheDefault) {
    EXPECT_EQ(store.getInt("nothing", 42), 42);
    EXPECT_EQ(store.getInt("nothing", -7), -7);
    EXPECT_EQ(store.getString("nothing", "fallback"), "fallback");
    EXPECT_FALSE(store.hasKey("nothing"));
}

// A read of the other type gives the default, yet hasKey() stays true: it tells whether a value is
// there, not whether a given getter can read it.
TEST_P(PrefsStoreBehaviour, AKeyReadsOnlyAsTheTypeItWasStoredAs) {
    store.setInt("count", 5);
    store.setString("name", "abc");
    EXPECT_EQ(store.getInt("count", 0), 5);
    EXPECT_EQ(store.getString("count", "def"), "def");
    EXPECT_EQ(store.getString("name", ""), "abc");
    EXPECT_EQ(store.getInt("name", -1), -1);
    EXPECT_TRUE(store.hasKey("count"));
    EXPECT_TRUE(store.hasKey("name"));
}

TEST_P(PrefsStoreBehaviour, HasIntIsTrueOnlyWhileTheKeyHoldsAnInteger) {
    EXPECT_FALSE(store.hasInt("k"));
    // Zero is stored on purpose: hasInt() has to look at the type, not at whether the value is
    // nonzero.
    store.setInt("k", 0);
    EXPECT_TRUE(store.hasInt("k"));
    // The text "1" does not count as an integer for hasInt(), even though it looks like one.
    store.setString("k", "1");
    EXPECT_FALSE(store.hasInt("k"));
    EXPECT_TRUE(store.hasKey("k"));
    store.setInt("k", 1);
    EXPECT_TRUE(store.hasInt("k"));
    store.deleteKey("k");
    EXPECT_FALSE(store.hasInt("k"));
}

// The key goes from integer to text and back. After each change the getter of the former type must
// give its default, so no value of the old type may linger beside the new one.
TEST_P(PrefsStoreBehaviour, SettingAgainReplacesValueAndType) {
    store.setInt("k", 1);
    store.setInt("k", 2);
    EXPECT_EQ(store.getInt("k", 0), 2);
    store.setString("k", "now text");
    EXPECT_EQ(store.getInt("k", -1), -1);
    EXPECT_EQ(store.getString("k", ""), "now text");
    store.setInt("k", 3);
    EXPECT_EQ(store.getInt("k", 0), 3);
    EXPECT_EQ(store.getString("k", "def"), "def");
}

TEST_P(PrefsStoreBehaviour, DeleteKeyRemovesOnlyThatKey) {
    store.setInt("a", 1);
    store.setString("b", "two");
    store.deleteKey("a");
    // Deleting a key that does not exist is allowed and leaves the others untouched.
    store.deleteKey("never there");
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_EQ(store.getInt("a", 9), 9);
    EXPECT_EQ(store.getString("b", ""), "two");
}

TEST_P(PrefsStoreBehaviour, DeleteAllEmptiesTheStoreWhichStaysUsable) {
    store.setInt("a", 1);
    store.setString("b", "two");
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_FALSE(store.hasKey("b"));
    store.setInt("c", 3);
    EXPECT_EQ(store.getInt("c", 0), 3);
}

INSTANTIATE_TEST_SUITE_P(Backings, PrefsStoreBehaviour,
                         testing::Values(Backing::Memory, Backing::File), [](const auto& info) {
                             // The generator gives readable test names; googletest accepts only
                             // letters, digits and underscores in them.
                             return info.param == Backing::Memory ? "Memory" : "File";
                         });

// ---------------------------------------------------------------------------------------
// The file.

class PrefsStoreFile : public testing::Test {
  protected:
    TempDir dir;
    // Initialised from dir, so dir has to be declared first. No store is opened here, because many
    // tests must prepare the file before a store sees it.
    std::string path = dir.file("prefs.sqlite3");
};

TEST_F(PrefsStoreFile, ValuesTypesAndDeletionsSurviveReopening) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_TRUE(store.isOnDisk());
        EXPECT_EQ(store.path(), path);
        store.setInt("max", INT_MAX);
        store.setInt("min", INT_MIN);
        store.setInt("zero", 0);
        // An empty string is a value, not an absence: after reopening, hasKey() is true and
        // getString() gives "" instead of "def".
        store.setString("empty", "");
        store.setString("text", "hello");
        // One key written with both types must leave one row, holding the later type and value.
        store.setInt("changes type", 1);
        store.setString("changes type", "string now");
        store.setInt("deleted", 5);
        store.deleteKey("deleted");
    }  // destroyed without close(): every set was already committed
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("max", 0), INT_MAX);
    EXPECT_EQ(store.getInt("min", 0), INT_MIN);
    EXPECT_EQ(store.getInt("zero", 1), 0);
    EXPECT_TRUE(store.hasKey("empty"));
    EXPECT_EQ(store.getString("empty", "def"), "");
    EXPECT_EQ(store.getString("text", ""), "hello");
    EXPECT_EQ(store.getString("changes type", ""), "string now");
    EXPECT_EQ(store.getInt("changes type", -1), -1);
    EXPECT_FALSE(store.hasKey("deleted"));

    // Emptying the store has to reach the file as well; closing and opening the same object again
    // rereads it from there.
    store.deleteAll();
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(store.hasKey("max"));
    EXPECT_FALSE(store.hasKey("text"));
}

TEST_F(PrefsStoreFile, EachWriteIsInTheFileBeforeSetReturns) {
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    store.setInt("lives", 3);
    store.setString("title", "x");
    // A second connection sees only committed data.
    RawDb raw(path);
    // The schema is compared as exact text, so any change to the CREATE TABLE statement, even in
    // spacing, has to be made here too.
    EXPECT_EQ(raw.column("SELECT sql FROM sqlite_schema WHERE name = 'prefs'"),
              std::vector<std::string>{
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN "
                  "('int','string')), value NOT NULL)"});
    // The value column has no declared type, so SQLite keeps each value in the storage class it
    // was bound with. typeof() thereby shows that 3 was written as an integer and not as the text
    // "3".
    EXPECT_EQ(raw.column("SELECT type || ':' || typeof(value) || ':' || value FROM prefs "
                         "ORDER BY key"),
              (std::vector<std::string>{"int:integer:3", "string:text:x"}));
    // WAL mode is recorded in the database file, so this second connection sees the mode that the
    // store chose.
    EXPECT_EQ(raw.column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    store.deleteKey("lives");
    EXPECT_EQ(raw.column("SELECT key FROM prefs"), std::vector<std::string>{"title"});
}

TEST_F(PrefsStoreFile, KeysAndValuesThatLookLikeSqlAreStoredVerbatim) {
    // Each text serves both as a key and as part of a value. The one with the embedded NUL needs
    // its length spelled out, 8 + 1 + 3 = 12, or the string would end at "embedded". The empty
    // text checks that "" is a usable key.
    const std::vector<std::string> texts = {
        "'; DROP TABLE prefs; --",
        "Robert'); DELETE FROM prefs; --",
        "\"double\" and 'single' quotes",
        "?1 :name @x $y %",
        "",
        std::string("embedded\0nul", 12),
        "line\nbreak\ttab",
        "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93",
    };
    {
        PrefsStore store;
        ASSERT_TRUE(store.open(path));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            store.setString(texts[i], texts[i] + "#value");
            // The suffix keeps the integer keys apart from the string keys, so the eight texts
            // make sixteen rows, the number counted at the end.
            store.setInt(texts[i] + "#int", static_cast<int>(i));
        }
    }
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(texts[i]));
        EXPECT_EQ(store.getString(texts[i], "missing"), texts[i] + "#value");
        EXPECT_EQ(store.getInt(texts[i] + "#int", -1), static_cast<int>(i));
    }
    store.close();
    RawDb raw(path);
    EXPECT_EQ(raw.column("SELECT count(*) FROM prefs"),
              std::vector<std::string>{std::to_string(texts.size() * 2)});
}

TEST_F(PrefsStoreFile, SaveLeavesEverythingInTheMainFile) {
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    // Keys k0 to k49 hold 0 to 490, so checking both ends below shows that the first and the last
    // write arrived.
    for (int i = 0; i < 50; ++i) store.setInt(std::string("k").append(std::to_string(i)), i * 10);
    store.setString("s", "saved");
    store.save();
    // Only the main file is copied: whatever still sat in the WAL would be lost.
    const std::string copy = dir.file("copy.sqlite3");
    // The store is still open here, so what the copy holds is the work of save() and not of
    // closing.
    fs::copy_file(path, copy);
    PrefsStore reopened;
    ASSERT_TRUE(reopened.open(copy));
    EXPECT_EQ(reopened.getInt("k0", -1), 0);
    EXPECT_EQ(reopened.getInt("k49", -1), 490);
    EXPECT_EQ(reopened.getString("s", ""), "saved");
}

// A long run of writes (a record run writes its best at every point) folds the log into the
// main file beside the writes, and the log starts over instead of growing with the run.
TEST_F(PrefsStoreFile, TheLogOfManyWritesIsFoldedInBesideThemAndStaysShort) {
    LogCapture log;
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    // Each write is a page of the log: past the limit, the worker is asked.
    const int perRound = PrefsStore::kCheckpointPages + 50;
    // Until the worker has run since `seen` and has done all it was asked (a checkpoint
    // syncs twice, which a loaded machine can make take long).
    const auto settle = [&](std::uint64_t seen) {
        for (int i = 0; i < 3000; ++i) {
            if (store.backgroundCheckpoints() > seen && store.backgroundCheckpointsDone()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return store.backgroundCheckpoints();
    };
    const std::string copy = dir.file("main-only.sqlite3");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Read before the writes, because the worker may already run while the loop is still
        // going; a count taken afterwards could include that run and leave settle() waiting for
        // another.
        const std::uint64_t before = store.backgroundCheckpoints();
        // Values rise by one per write across all rounds, so the number found in the main file
        // tells exactly how far the folding got.
        for (int i = 0; i < perRound; ++i) store.setInt("best", round * perRound + i);
        ASSERT_GT(settle(before), before);
        // The main file alone holds this round's writes up to where the worker was asked
        // (the log then held a thousand pages, a few of them left from the round before).
        // Writes after a fold that copied everything start the log over and wait in it
        // for the next one: how many there are depends on how fast the worker is.
        fs::remove(copy);
        fs::copy_file(path, copy);
        // The copy has no WAL beside it, so this connection sees what the main file alone
        // contains.
        const std::vector<std::string> best =
            RawDb(copy).column("SELECT value FROM prefs WHERE key = 'best'");
        ASSERT_EQ(best.size(), 1u);
        // The 100 is slack for pages left in the log from the round before, which bring the
        // request forward. In round 1, for instance, the value must be at least perRound +
        // kCheckpointPages - 100, and at most 2 * perRound - 1, the last value written.
        EXPECT_GE(std::stoi(best[0]), round * perRound + PrefsStore::kCheckpointPages - 100);
        EXPECT_LE(std::stoi(best[0]), (round + 1) * perRound - 1);
    }
    // Each round began on a log folded in whole, so it was written over from the start: it
    // never held much more than one round's writes, a page each.
    const int pageSize = std::stoi(RawDb(path).column("PRAGMA page_size")[0]);
    // A WAL frame is one page plus a 24-byte header, so the bound is one round's writes and 50
    // frames to spare. A log that kept all three rounds would be nearly three times as long.
    EXPECT_LT(fs::file_size(path + "-wal"), std::uintmax_t(perRound + 50) * (pageSize + 24))
        << "the log grew with the writes";
    EXPECT_EQ(log.count(tl::LogLevel::Warning) + log.count(tl::LogLevel::Error), 0);
}

// save() makes everything durable even when it comes while the worker folds the log in:
// its own checkpoint waits for the worker's instead of giving up on a busy file.
TEST_F(PrefsStoreFile, SaveRightAfterALongRunOfWritesLeavesEverythingInTheMainFile) {
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    const std::string copy = dir.file("main-only.sqlite3");
    // Counts on across the rounds, so a main file that missed the latest writes shows a smaller
    // number and cannot match by chance.
    int value = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Past the limit, so the worker is at it as save() begins.
        for (int i = 0; i < PrefsStore::kCheckpointPages + 20; ++i) store.setInt("best", ++value);
        store.save();
        fs::remove(copy);
        fs::copy_file(path, copy);
        EXPECT_EQ(RawDb(copy).column("SELECT value FROM prefs WHERE key = 'best'"),
                  std::vector<std::string>{std::to_string(value)});
    }
}

TEST_F(PrefsStoreFile, OpenCreatesMissingFoldersAndAcceptsAnEmptyFile) {
    // Two folder levels are missing and one name has a space in it.
    const std::string nested = dir.file("a/b c/prefs.sqlite3");
    PrefsStore store;
    ASSERT_TRUE(store.open(nested));
    store.setInt("k", 1);
    EXPECT_TRUE(fs::is_regular_file(nested));

    // A zero-byte file is a valid empty database, not a corrupt one.
    LogCapture log;
    writeBytes(path, "");
    // The store is still open on the nested file; opening another path needs no close() first.
    ASSERT_TRUE(store.open(path));
    store.setInt("k", 2);
    EXPECT_EQ(log.count(tl::LogLevel::Error), 0);
    EXPECT_EQ(filesStartingWith(path + ".corrupt").size(), 0u);
}

TEST_F(PrefsStoreFile, OpeningAnotherFileSwitchesToItsContents) {
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    store.setInt("only in first", 1);
    ASSERT_TRUE(store.open(dir.file("second.sqlite3")));
    EXPECT_FALSE(store.hasKey("only in first"));
    store.setInt("only in second", 2);
    ASSERT_TRUE(store.open(path));
    // Values of the first file come back from disk, since the switch to the second file had
    // dropped them from memory.
    EXPECT_EQ(store.getInt("only in first", 0), 1);
    EXPECT_FALSE(store.hasKey("only in second"));
    store.close();
    EXPECT_FALSE(store.isOnDisk());
    // After close() the store is an empty one in memory, not a copy of the last file.
    EXPECT_FALSE(store.hasKey("only in first"));
}

TEST_F(PrefsStoreFile, FallsBackToMemoryWhenNoFileCanBeMade) {
    writeBytes(dir.file("plain file"), "not a folder");
    // A regular file stands where a folder is needed, so neither the folder nor the database can
    // be created.
    const std::string impossible = dir.file("plain file/prefs.sqlite3");
    LogCapture log;
    PrefsStore store;
    EXPECT_FALSE(store.open(impossible));
    EXPECT_TRUE(log.find(tl::LogLevel::Error, {impossible, "memory"}));
    EXPECT_FALSE(store.isOnDisk());
    store.setInt("still works", 7);
    // A false return from open() is no reason to stop using the store: values still work for as
    // long as the object lives.
    EXPECT_EQ(store.getInt("still works", 0), 7);
    EXPECT_EQ(readBytes(dir.file("plain file")), "not a folder");
}

// A folder is not a damaged database. It must not be moved aside or emptied, so the file inside is
// read back afterwards.
TEST_F(PrefsStoreFile, AFolderAtThePathIsLeftAlone) {
    fs::create_directories(path);
    writeBytes(path + "/inside", "keep me");
    LogCapture log;
    PrefsStore store;
    EXPECT_FALSE(store.open(path));
    EXPECT_TRUE(log.find(tl::LogLevel::Error, {path}));
    EXPECT_EQ(readBytes(path + "/inside"), "keep me");
    store.setString("k", "v");
    EXPECT_EQ(store.getString("k", ""), "v");
}

TEST_F(PrefsStoreFile, AFileLockedByAnotherProgramIsNotMovedAside) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("kept", 1);
    }
    {
        RawDb other(path);
        // Leaving WAL mode comes first: under WAL an exclusive transaction would still let readers
        // in, whereas with a rollback journal it shuts out reading too. The mode change itself
        // needs the file to itself, which is why the store above is destroyed beforehand.
        other.exec("PRAGMA journal_mode=DELETE; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;");
        LogCapture log;
        PrefsStore store;
        EXPECT_FALSE(store.open(path));  // after the busy wait
        EXPECT_TRUE(log.find(tl::LogLevel::Error, {path, "memory"}));
        EXPECT_FALSE(store.isOnDisk());
        // Being unable to read a file now says nothing about its contents, so a busy file has to
        // stay in place.
        EXPECT_TRUE(filesStartingWith(path + ".corrupt").empty());
        other.exec("COMMIT");
    }
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("kept", 0), 1);
}

// ---------------------------------------------------------------------------------------
// Files that cannot be used are moved aside, byte for byte, and a fresh store starts.

struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

void PrintTo(const BadFile& b, std::ostream* os) {
    *os << b.name;
}

// The connection closes on return, so the file is complete when a store opens it. A failing
// statement is recorded as a fatal failure but does not stop the caller.
void makeDb(const std::string& path, const std::string& sql) {
    RawDb raw(path);
    raw.exec(sql);
}

// The kinds go from bytes that are no database at all, through healthy databases whose prefs is
// not the expected table, to databases damaged inside. Each has to be noticed by open(), before
// any value is served.
const BadFile kBadFiles[] = {
    {"GarbageBytes",
     [](const std::string& p) {
         std::string bytes;
         // A fixed pattern instead of random bytes, so every run sees the same file: 0, 138, 25
         // and so on, each below 251.
         for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
         writeBytes(p, bytes);
     }},
    {"TextFile", [](const std::string& p) { writeBytes(p, "key=value\nnot a database\n"); }},
    {"SqliteHeaderThenGarbage",
     [](const std::string& p) {
         // The header is 15 characters and a NUL, 16 bytes, and the explicit length keeps that
         // NUL. With 4080 bytes of filler the file is 4096 bytes long, so it passes a look at its
         // first bytes and fails only when read further.
         writeBytes(p, std::string("SQLite format 3\0", 16) + std::string(4080, 'x'));
     }},
    {"WrongPrefsColumns",
     [](const std::string& p) {
         makeDb(p, "CREATE TABLE prefs(a INTEGER); INSERT INTO prefs VALUES(7);");
     }},
    {"PrefsWithoutPrimaryKey",
     [](const std::string& p) {
         // The columns have the right names, but without a primary key nothing stops two rows from
         // having the same key.
         makeDb(p,
                "CREATE TABLE prefs(key TEXT, type TEXT NOT NULL, value NOT NULL);"
                "INSERT INTO prefs VALUES('k', 'int', 1);");
     }},
    {"PrefsIsAView",
     [](const std::string& p) {
         makeDb(p, "CREATE TABLE t(x); CREATE VIEW prefs AS SELECT x FROM t;");
     }},
    // Found by fuzzing: the rows read, but a key is missing from the primary-key index, so
    // a write would add a second row for it and a later open could read the older one.
    {"KeyMissingFromItsIndex",
     [](const std::string& p) {
         fs::copy_file(std::string(TRUNKLINE_TEST_DATA) + "/prefs_key_missing_from_index.sqlite3",
                       p);
     }},
    {"DamagedPage",
     [](const std::string& p) {
         {
             // The inner scope destroys the store before the bytes are read, so the file is
             // settled and no open store can write over the damage.
             PrefsStore store;
             store.open(p);
             for (int i = 0; i < 400; ++i)
                 store.setString("key" + std::to_string(i), std::string(60, 'v'));
         }
         std::string bytes = readBytes(p);
         ASSERT_GT(bytes.size(), 3u * 4096);
         // The start of the file stays intact, so it still opens as a database. With the 1024-byte
         // pages that new files get, offsets 4196 to 8191 cover most of page 5 and all of pages 6
         // to 8.
         for (std::size_t i = 4096 + 100; i < 2 * 4096; ++i) bytes[i] = '\xff';  // page 2
         writeBytes(p, bytes);
     }},
};

class PrefsStoreBadFile : public testing::TestWithParam<BadFile> {
  protected:
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
};

TEST_P(PrefsStoreBadFile, IsMovedAsideWithAnErrorAndAFreshStoreStarts) {
    GetParam().make(path);
    // An ASSERT that fails inside make() returns from make() alone; without this check the test
    // would go on with a half-made file.
    if (HasFatalFailure()) return;
    // Read before the store opens the file, as the copy moved aside must match these bytes
    // exactly.
    const std::string original = readBytes(path);

    LogCapture log;
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.isOnDisk());

    const auto moved = filesStartingWith(path + ".corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(moved[0]), original);
    // The moved file's name begins with the original path, so the path alone would match it as
    // well. The space after it makes sure that the original is named in its own right.
    EXPECT_TRUE(log.find(tl::LogLevel::Error, {path + " ", moved[0]}))
        << "no error line names both files";

    // "k" is the row in PrefsWithoutPrimaryKey and "key1" one of those in DamagedPage: nothing is
    // salvaged into the fresh store.
    EXPECT_FALSE(store.hasKey("k"));
    EXPECT_FALSE(store.hasKey("key1"));
    store.setInt("fresh", 1);
    store.close();
    RawDb raw(path);
    // Checks that the replacement is a sound database holding the new key and no remains of the
    // bad file.
    EXPECT_EQ(raw.column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(raw.column("SELECT key FROM prefs"), std::vector<std::string>{"fresh"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrefsStoreBadFile, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreFile, SideFilesOfAMovedFileGoWithIt) {
    writeBytes(path, "garbage main file, long enough to be looked at as a header.......");
    // A WAL left in place would sit beside the new database under the very name SQLite looks for,
    // so it has to move along with its main file.
    writeBytes(path + "-wal", "old wal bytes");
    writeBytes(path + "-shm", "old shm bytes");
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    store.setInt("fresh", 1);
    store.close();

    const auto moved = filesStartingWith(path + ".corrupt-");
    // The shared-memory file is just an index that SQLite rebuilds from the WAL, so it is not
    // kept.
    ASSERT_EQ(moved.size(), 2u);  // the file and its WAL
    EXPECT_EQ(readBytes(moved[1]), "old wal bytes");
    // The "-wal" ending goes after the new name, so the moved pair still belongs together if
    // opened with SQLite.
    EXPECT_EQ(moved[1], moved[0] + "-wal");
    // A new "-shm" file may or may not exist by now; what must not remain is the old content.
    EXPECT_FALSE(fs::exists(path + "-shm") && readBytes(path + "-shm") == "old shm bytes");
    PrefsStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getInt("fresh", 0), 1);
}

TEST_F(PrefsStoreFile, ASecondBadFileNeverReplacesTheFirstMovedOne) {
    LogCapture log;
    writeBytes(path, std::string(2000, 'A'));
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    store.close();
    // Both files go bad under the same path within moments, so the names given to the moved files
    // must differ even then.
    writeBytes(path, std::string(2000, 'B'));
    ASSERT_TRUE(store.open(path));
    store.close();

    const auto moved = filesStartingWith(path + ".corrupt-");
    ASSERT_EQ(moved.size(), 2u);
    std::vector<std::string> contents = {readBytes(moved[0]), readBytes(moved[1])};
    // Sorted because nothing here says which of the two names comes first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], std::string(2000, 'A'));
    EXPECT_EQ(contents[1], std::string(2000, 'B'));
    EXPECT_EQ(log.count(tl::LogLevel::Error), 2);
}

// ---------------------------------------------------------------------------------------
// Damage is per key: a row that does not read as its type is absent, the rest loads, and the
// row is copied aside before anything overwrites it.

// The columns this store checks for, without the type check, as an older or foreign
// writer may have left them.
const char* kLooseSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value NOT NULL);";

// One row that cannot be read as its type. Both `type` and `value` are pasted into the SQL as they
// stand, so text needs its own quotes.
struct BadRow {
    const char* name;
    const char* type;
    const char* value;  // an SQL literal
};

void PrintTo(const BadRow& b, std::ostream* os) {
    *os << b.name;
}

// The two out-of-range integers catch a plain cast to int: 1099511627776 is 2 to the power 40 and
// would turn into 0, and -2147483649 is one below INT_MIN and would turn into 2147483647. Both
// would pass for real values.
const BadRow kBadRows[] = {
    {"TextInAnInt", "'int'", "'abc'"},     {"RealInAnInt", "'int'", "1.5"},
    {"BlobInAnInt", "'int'", "x'00ff10'"}, {"IntBeyond32Bits", "'int'", "1099511627776"},
    {"UnknownType", "'float'", "3"},       {"IntTooSmall", "'int'", "-2147483649"},
};

class PrefsStoreBadRow : public testing::TestWithParam<BadRow> {
  protected:
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
};

TEST_P(PrefsStoreBadRow, CountsAsAbsentWhileTheRestLoadsAndIsKeptAsideWhenReplaced) {
    const BadRow& bad = GetParam();
    makeDb(path, std::string(kLooseSchema) + "INSERT INTO prefs VALUES('HIGHSCORE', " + bad.type +
                     ", " + bad.value + "), ('TotalGems', 'int', 77), ('name', 'string', 'Ada');");
    // quote() gives the value as an SQL literal, so comparing it later checks the storage class as
    // well as the content: a blob reads as X'00FF10' and text as 'abc'. It is taken before any
    // store touches the row.
    const std::string originalValue = RawDb(path).column(
        "SELECT quote(value) FROM prefs "
        "WHERE key = 'HIGHSCORE'")[0];
    {
        LogCapture log;
        PrefsStore store;
        ASSERT_TRUE(store.open(path));
        // One bad row does not condemn the file, which stays in place with its other rows in use.
        EXPECT_TRUE(filesStartingWith(path + ".corrupt").empty());
        EXPECT_FALSE(store.hasKey("HIGHSCORE"));
        EXPECT_EQ(store.getInt("HIGHSCORE", -1), -1);
        EXPECT_EQ(store.getInt("TotalGems", 0), 77);
        EXPECT_EQ(store.getString("name", ""), "Ada");
        EXPECT_EQ(log.count(tl::LogLevel::Error), 1);
        EXPECT_TRUE(log.find(tl::LogLevel::Error, {"HIGHSCORE", path}));
        // Replacing the unreadable row has to copy it into prefs_aside first. The next line
        // replaces a good row, which must leave no copy.
        store.setInt("HIGHSCORE", 5);
        store.setInt("TotalGems", 78);
    }
    RawDb raw(path);
    EXPECT_EQ(raw.column("SELECT value FROM prefs WHERE key = 'HIGHSCORE' AND type = 'int'"),
              std::vector<std::string>{"5"});
    EXPECT_EQ(raw.column("SELECT quote(value) FROM prefs_aside WHERE key = 'HIGHSCORE'"),
              std::vector<std::string>{originalValue});
    EXPECT_EQ(raw.column("SELECT count(*) FROM prefs_aside"), std::vector<std::string>{"1"})
        << "a good row that was replaced is not kept";
}

TEST_P(PrefsStoreBadRow, IsKeptAsideWhenDeletedAndAGoodRowBesideItIsNot) {
    const BadRow& bad = GetParam();
    makeDb(path, std::string(kLooseSchema) + "INSERT INTO prefs VALUES('HIGHSCORE', " + bad.type +
                     ", " + bad.value + "), ('TotalGems', 'int', 77);");
    const std::string originalValue =
        RawDb(path).column("SELECT quote(value) FROM prefs WHERE key = 'HIGHSCORE'")[0];
    {
        PrefsStore store;
        ASSERT_TRUE(store.open(path));
        store.deleteKey("HIGHSCORE");
        store.deleteKey("TotalGems");
        store.deleteKey("never there");
        // Nothing waits, not even for the key that was never there, so the deletes are in the file
        // before the store goes away.
        EXPECT_EQ(store.queuedWrites(), 0u);
    }
    RawDb raw(path);
    EXPECT_EQ(raw.column("SELECT count(*) FROM prefs"), std::vector<std::string>{"0"});
    EXPECT_EQ(raw.column("SELECT quote(key) || ' ' || quote(value) FROM prefs_aside"),
              std::vector<std::string>{"'HIGHSCORE' " + originalValue})
        << "only the row the store could not read is kept";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrefsStoreBadRow, testing::ValuesIn(kBadRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreFile, ABadRowIsReportedEachOpenUntilReplacedAndDeleteAllKeepsItToo) {
    // x'6b' is a blob whose one byte is the letter k. A TEXT column leaves blobs as they are, so
    // this row's key is not text and the row counts as unreadable despite its good value.
    makeDb(path, std::string(kLooseSchema) +
                     "INSERT INTO prefs VALUES('a', 'int', 'x'), "
                     "(x'6b', 'int', 1), ('b', 'int', 2);");
    // Opening twice gives the same two errors each time, so a mere open neither repairs nor
    // removes bad rows.
    for (int open = 0; open < 2; ++open) {
        LogCapture log;
        PrefsStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(log.count(tl::LogLevel::Error), 2) << "the text row and the blob key";
        EXPECT_EQ(store.getInt("b", 0), 2);
    }
    {
        PrefsStore store;
        ASSERT_TRUE(store.open(path));
        // Must also catch the row with the blob key, which no call taking a key could name. The
        // good row 'b' is deleted without a copy.
        store.deleteAll();
    }
    RawDb raw(path);
    EXPECT_EQ(raw.column("SELECT count(*) FROM prefs"), std::vector<std::string>{"0"});
    EXPECT_EQ(raw.column("SELECT quote(key) FROM prefs_aside ORDER BY 1"),
              (std::vector<std::string>{"'a'", "X'6B'"}));
}

TEST_F(PrefsStoreFile, ANewFileHasSmallPagesAndAnOldOneKeepsItsOwn) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("k", 1);
    }
    EXPECT_EQ(RawDb(path).column("PRAGMA page_size"), std::vector<std::string>{"1024"});

    const std::string old = dir.file("old.sqlite3");
    makeDb(old, std::string("PRAGMA page_size=4096;") + kLooseSchema +
                    "INSERT INTO prefs VALUES('TotalGems', 'int', 500);");
    {
        PrefsStore store;
        ASSERT_TRUE(store.open(old));
        EXPECT_EQ(store.getInt("TotalGems", 0), 500);
        store.setInt("TotalGems", 501);
    }
    RawDb raw(old);
    EXPECT_EQ(raw.column("PRAGMA page_size"), std::vector<std::string>{"4096"});
    EXPECT_EQ(raw.column("SELECT value FROM prefs WHERE key = 'TotalGems'"),
              std::vector<std::string>{"501"});
}

TEST_F(PrefsStoreFile, AWholeNumberStoredAsTextReadsAsThatInteger) {
    // Five mismatches of type and value. '500' under 'string' and '42' under 'int' are whole
    // numbers and read as integers, and the number 12 under 'string' reads as "12". '12abc' is not
    // wholly a number and 99999999999 does not fit an int, so getInt() gives the default for both.
    makeDb(path, std::string(kLooseSchema) +
                     "INSERT INTO prefs VALUES('TotalGems', 'string', '500'), "
                     "('HIGHSCORE', 'int', '42'), ('label', 'string', 12), "
                     "('word', 'string', '12abc'), ('huge', 'string', '99999999999');");
    LogCapture log;
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("TotalGems", 0), 500);
    // Asked twice because the first read, which may convert the value, must not change what the
    // next one sees.
    EXPECT_EQ(store.getInt("TotalGems", 0), 500);
    EXPECT_TRUE(log.find(tl::LogLevel::Warning, {"TotalGems", "500"}));
    EXPECT_EQ(store.getInt("HIGHSCORE", 0), 42);
    EXPECT_TRUE(store.hasInt("HIGHSCORE"));
    EXPECT_EQ(store.getString("label", ""), "12");
    EXPECT_EQ(store.getInt("word", -1), -1);
    EXPECT_EQ(store.getInt("huge", -1), -1);
    EXPECT_EQ(log.count(tl::LogLevel::Error), 0);
    // Writing the number back settles its type: 500 + 1 is stored as the integer 501 in a row of
    // type 'int'.
    store.setInt("TotalGems", store.getInt("TotalGems", 0) + 1);
    store.close();
    RawDb raw(path);
    EXPECT_EQ(raw.column("SELECT typeof(value) || ' ' || value FROM prefs "
                         "WHERE key = 'TotalGems' AND type = 'int'"),
              std::vector<std::string>{"integer 501"});
}

// ---------------------------------------------------------------------------------------
// A file that cannot be written now is read and left as it is; writes never wait for it.

TEST_F(PrefsStoreFile, WritesToALockedFileWaitInMemoryAndLandOnceItIsFree) {
    {
        PrefsStore seed;
        ASSERT_TRUE(seed.open(path));
        seed.setInt("coins", 10);
    }
    LogCapture log;
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    RawDb other(path);
    // Takes the write lock at once. The store opened earlier, so it meets the lock at its first
    // write and not at open; in WAL mode others can still read.
    other.exec("BEGIN IMMEDIATE");
    // The lock goes a second from now: a write that waited for it would land on its own.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        other.exec("COMMIT");
    });
    store.setInt("coins", 11);
    store.setString("name", "Ada");
    store.setInt("coins", 12);
    // Sampled while the lock should still be held and compared after join(). The three writes
    // touch two keys, and 12 replaces the waiting 11, so two changes are queued.
    const std::size_t queuedWhileLocked = store.queuedWrites();
    release.join();
    EXPECT_EQ(queuedWhileLocked, 2u) << "only the last change of a key waits";
    EXPECT_EQ(store.getInt("coins", 0), 12);
    // The lock is gone, yet the file still says 10, because no tick has run since. The store
    // itself already answers 12.
    EXPECT_EQ(RawDb(path).column("SELECT value FROM prefs WHERE key = 'coins'"),
              std::vector<std::string>{"10"});

    // The frame loop's tick writes them once the lock is gone (it tries every 250 ms).
    for (int i = 0; i < 100 && store.queuedWrites() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        store.tick();
    }
    EXPECT_EQ(store.queuedWrites(), 0u);
    EXPECT_EQ(RawDb(path).column("SELECT value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"12", "Ada"}));
    EXPECT_EQ(log.count(tl::LogLevel::Error), 0);
    EXPECT_EQ(log.count(tl::LogLevel::Warning), 2) << "locked once, free again once";

    // A lock that outlasts the run: closing says what is lost rather than hanging.
    other.exec("BEGIN IMMEDIATE");
    store.setInt("coins", 13);
    store.close();
    // The count is 1 because 13 is the only change since the queue was emptied.
    EXPECT_TRUE(log.find(tl::LogLevel::Error, {"1 changes could not be written", path}));
    other.exec("COMMIT");
}

TEST_F(PrefsStoreFile, ASecondStoreOnTheSameFileReadsItButNeverWritesIt) {
    PrefsStore first;
    ASSERT_TRUE(first.open(path));
    first.setInt("HIGHSCORE", 50);
    {
        LogCapture log;
        PrefsStore second;
        // False although the values do load: the result says whether changes will be kept, and
        // `first` still has the file.
        EXPECT_FALSE(second.open(path));
        EXPECT_TRUE(second.isReadOnly());
        EXPECT_FALSE(second.isOnDisk());
        EXPECT_EQ(second.getInt("HIGHSCORE", 0), 50);
        EXPECT_TRUE(log.find(tl::LogLevel::Error, {path, "another copy"}));
        // The change shows up in `second` alone. Neither save() nor the destructor may carry it
        // into the file, and save() adds no second error line.
        second.setInt("HIGHSCORE", 30);
        EXPECT_EQ(second.getInt("HIGHSCORE", 0), 30);
        second.save();
        EXPECT_EQ(log.count(tl::LogLevel::Error), 1);
    }
    EXPECT_EQ(RawDb(path).column("SELECT value FROM prefs WHERE key = 'HIGHSCORE'"),
              std::vector<std::string>{"50"});
    first.setInt("HIGHSCORE", 60);
    first.close();
    // Once `first` has closed, the file can be opened for writing again.
    PrefsStore third;
    ASSERT_TRUE(third.open(path));
    EXPECT_EQ(third.getInt("HIGHSCORE", 0), 60);
}

TEST_F(PrefsStoreFile, AReadOnlyOpenReadsTheFileEvenWithUriCharactersInItsPath) {
    // In an SQLite URI file name "?" starts parameters, "#" ends the path and "%41" means "A". If
    // the path went in unescaped, "?mode=memory" could open an empty in-memory database, and
    // "coins" would read as 0 instead of 5.
    const std::string folder = dir.file("a?mode=memory#b%41 c");
    fs::create_directories(folder);
    const std::string odd = folder + "/prefs.sqlite3";
    PrefsStore first;
    ASSERT_TRUE(first.open(odd));
    first.setInt("coins", 5);
    PrefsStore second;
    EXPECT_FALSE(second.open(odd));
    EXPECT_TRUE(second.isReadOnly());
    EXPECT_EQ(second.getInt("coins", 0), 5);
}

TEST_F(PrefsStoreFile, AFolderWhereTheWalGoesMakesTheStoreReadOnlyNotDamaged) {
    {
        PrefsStore seed;
        ASSERT_TRUE(seed.open(path));
        seed.setInt("HIGHSCORE", 42);
        seed.setInt("TotalGems", 900);
    }
    // SQLite needs this name for its log, so the folder blocks writing while the main file stays
    // sound. The seed store closed first, which folds its log into the main file and frees the
    // name.
    fs::create_directory(path + "-wal");
    LogCapture log;
    PrefsStore store;
    EXPECT_FALSE(store.open(path));
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_EQ(store.getInt("HIGHSCORE", 0), 42);
    EXPECT_EQ(store.getInt("TotalGems", 0), 900);
    // Values 901 to 950 stay in memory, which is why the file still gives 900 once the obstacle is
    // gone.
    for (int i = 0; i < 50; ++i) store.setInt("TotalGems", 901 + i);
    store.save();
    EXPECT_EQ(log.count(tl::LogLevel::Error), 1) << "one line for the run, none per write";
    EXPECT_TRUE(log.find(tl::LogLevel::Error, {path, "will not be kept"}));
    EXPECT_TRUE(filesStartingWith(path + ".corrupt").empty());
    store.close();
    fs::remove(path + "-wal");
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("TotalGems", 0), 900);
}

// ---------------------------------------------------------------------------------------

class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Saved before the change, and as a copy, since setenv may invalidate the pointer that
        // getenv returned.
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrefsStorePath, FollowsXdgThenHomeThenCurrentFolder) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // An XDG folder counts only if it is an absolute path; unset, empty and relative ones all fall
    // through to HOME. An unset or empty HOME leaves the bare file name, relative to the current
    // folder.
    const Case cases[] = {
        {"/data/xdg", "/home/u", "/data/xdg/trunkline/prefs.sqlite3"},
        {"/data/xdg/", "/home/u", "/data/xdg/trunkline/prefs.sqlite3"},
        {std::nullopt, "/home/u", "/home/u/.local/share/trunkline/prefs.sqlite3"},
        {"", "/home/u", "/home/u/.local/share/trunkline/prefs.sqlite3"},
        {"relative/xdg", "/home/u", "/home/u/.local/share/trunkline/prefs.sqlite3"},
        {std::nullopt, std::nullopt, "prefs.sqlite3"},
        {std::nullopt, "", "prefs.sqlite3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
        // Both variables are set anew for each case and restored at the end of the round, so no
        // case depends on the one before or on the machine's own settings.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        // Normalising folds doubled slashes, so "/data/xdg/" with its trailing slash may produce
        // "/data/xdg//trunkline" and still match.
        EXPECT_EQ(fs::path(PrefsStore::defaultPath()).lexically_normal().string(), c.expected);
    }
}

}  // namespace
