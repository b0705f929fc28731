#pragma once
// The preferences store: integers and strings by key, kept in one SQLite file per user.
// Reads come from an in-memory copy. A write goes to the file (its own transaction) before
// the call returns unless the file is busy: then it waits in a queue, in memory, and is
// written on a later write or tick, so a lock held elsewhere never stalls the caller.
// A killed process keeps every write that reached the file.
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "platform/prefs/wal_checkpointer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tl {

class PrefsStore {
  public:
    // Starts in memory: nothing is written anywhere until open() succeeds.
    PrefsStore() = default;
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens (or creates) the store at `path`, creating parent folders. Only a file whose
    // contents fail the checks is moved aside, to `<path>.corrupt-<YYYYmmdd-HHMMSS>`, and a
    // fresh store starts. A file that cannot be written now (another copy of the program
    // has it open, a read-only folder or file, a full disk, a lock) is read if it can be and
    // left as it is; changes are then kept in memory for the run. Rows that do not read as
    // their type count as absent; they stay in the file and are copied to the table
    // prefs_aside before anything overwrites them. Returns true when changes reach the file.
    // Whatever was set before is dropped in favour of the file's contents.
    bool open(const std::string& path);
    // Writes what is queued (waiting a little for a lock), makes everything durable, then
    // goes back to an empty in-memory store.
    void close();

    // $XDG_DATA_HOME/trunkline/prefs.sqlite3, else $HOME/.local/share/trunkline/...,
    // else prefs.sqlite3 in the current folder.
    static std::string defaultPath();

    // The file the values came from; empty while the store lives in memory only.
    const std::string& path() const { return path_; }
    // Changes reach the file.
    bool isOnDisk() const { return db_ != nullptr; }
    // Loaded from a file that this run cannot change: changes live in memory only.
    bool isReadOnly() const { return !path_.empty() && !db_; }
    // Changes waiting for the file (it was busy or failed when they were made).
    std::size_t queuedWrites() const { return queued_.size() + (queuedClear_ ? 1 : 0); }

    // An integer key that holds a whole number as text reads as that number.
    int getInt(const std::string& key, int def) const;
    std::string getString(const std::string& key, const std::string& def) const;
    bool hasKey(const std::string& key) const;
    // The key is there and holds an integer (a string under it does not count).
    bool hasInt(const std::string& key) const;

    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes queued changes again, at most every kRetryInterval; cheap when none wait.
    // The frame loop calls it once a frame.
    void tick();
    // The log of writes is folded into the main file off the caller's thread once it holds
    // this many pages (SQLite's own default for its automatic checkpoint).
    static constexpr int kCheckpointPages = 1000;
    // Checkpoints the worker has run since the file was opened (none while in memory).
    std::uint64_t backgroundCheckpoints() const { return checkpointer_.checkpointsRun(); }
    // The worker has done every checkpoint asked of it (always true while in memory).
    bool backgroundCheckpointsDone() const { return checkpointer_.idle(); }

    // A full checkpoint with fsync: once it returns, the data survives power loss.
    void save();

  private:
    using Value = std::variant<int, std::string>;
    // What a key is to become in the file: a value, or nullopt for deleted.
    using Change = std::optional<Value>;

    // Unusable: the file's contents are bad. Unavailable: it cannot be used now, as it is.
    enum class OpenResult { Ok, Unusable, Unavailable };
    static constexpr std::chrono::milliseconds kRetryInterval{250};

    OpenResult openFile(std::string& reason);
    bool loadRows(sqlite3* db, std::string& reason, bool& damaged);
    using Statement = std::pair<const char*, sqlite3_stmt**>;
    static constexpr std::size_t kStatements = 10;
    std::array<Statement, kStatements> statements();
    bool prepareStatements(std::string& reason);
    bool loadReadOnly(std::string& how);
    bool loadFrom(const std::string& uri, int flags, std::string& reason);
    bool loadCopy(std::string& reason);
    void closeFile();
    void startCheckpointer();
    static int walCommitted(void* store, sqlite3* db, const char* name, int pages);
    bool moveAside(std::string& movedTo);
    bool lockFile();
    void unlockFile();

    void queue(const std::string& key, Change change);
    bool writeQueued();
    bool stepChange(const std::string& key, const Change& change);
    bool stepWrite(sqlite3_stmt* upsert, sqlite3_stmt* remove, const std::string& key,
                   const Change& change);
    void noteWriteFailure(int rc);

    std::unordered_map<std::string, Value> values_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* upsertOverClean_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* deleteOneClean_ = nullptr;
    sqlite3_stmt* deleteEvery_ = nullptr;
    sqlite3_stmt* keepAsideOne_ = nullptr;
    sqlite3_stmt* keepAsideEvery_ = nullptr;
    // Prepared once: a write is its own transaction, and parsing these each time was a fair
    // part of its cost.
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    WalCheckpointer checkpointer_;
    int lockFd_ = -1;
    bool folderSynced_ = false;
    bool openBusy_ = false;  // the last open failed on another program's lock

    std::map<std::string, Change> queued_;
    bool queuedClear_ = false;  // a deleteAll waits, to run before the queued changes
    bool writeFailing_ = false;
    std::chrono::steady_clock::time_point nextRetry_{};
    // Keys whose text was read as a number, reported once each.
    mutable std::set<std::string> textReadAsInt_;
};

}  // namespace tl
