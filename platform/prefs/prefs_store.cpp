#include "platform/prefs/prefs_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace tl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK(type IN "
    "('int','string')), value NOT NULL)";
// A row reads cleanly when it is an int in 32 bits or a text string under a text key.
#define TL_CLEAN_ROW                                                                    \
    "(typeof(key) = 'text' AND ((type = 'int' AND typeof(value) = 'integer' AND value " \
    "BETWEEN -2147483648 AND 2147483647) OR (type = 'string' AND typeof(value) = 'text')))"
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
// The usual write: one statement, which leaves a row it could not read alone (no change),
// so that the row can be kept aside before kUpsert replaces it.
constexpr const char* kUpsertOverClean =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value "
    "WHERE " TL_CLEAN_ROW;
constexpr const char* kDeleteOne = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteOneClean = "DELETE FROM prefs WHERE key = ?1 AND " TL_CLEAN_ROW;
constexpr const char* kDeleteEvery = "DELETE FROM prefs";
// Rows this store could not read are copied here before a write replaces or deletes them.
// Older builds never look at this table, so the file stays readable by them.
constexpr const char* kCreateAside =
    "CREATE TABLE IF NOT EXISTS prefs_aside(key, type, value, kept_at TEXT NOT NULL)";
constexpr const char* kKeepAsideOne =
    "INSERT INTO prefs_aside(key, type, value, kept_at) SELECT key, type, value, "
    "datetime('now') FROM prefs WHERE key = ?1 AND NOT " TL_CLEAN_ROW;
constexpr const char* kKeepAsideEvery =
    "INSERT INTO prefs_aside(key, type, value, kept_at) SELECT key, type, value, "
    "datetime('now') FROM prefs WHERE NOT " TL_CLEAN_ROW;
#undef TL_CLEAN_ROW
// Opening waits this long for another process's lock or checkpoint: once, before the first
// frame. Writes never wait: a busy file queues them.
constexpr int kOpenBusyTimeoutMs = 2000;
// Closing waits this long for a lock before giving up on what is still queued.
constexpr int kCloseBusyTimeoutMs = 1000;

std::string errorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Only these codes say the bytes of the file are bad; any other failure (busy, locked, no
// room, no permission, an unopenable side file) is about where the file is, not what it is.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A whole decimal number that fits in an int, and nothing else.
std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
}

// A stored value as an error line can show it, whatever its kind.
std::string describeValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_column_int64(stmt, column)) + " (an integer)";
        case SQLITE_FLOAT:
            return std::to_string(sqlite3_column_double(stmt, column)) + " (a real number)";
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
            return logQuote(text ? std::string(text, size) : std::string(), 60) + " (text)";
        }
        case SQLITE_BLOB:
            return "a blob of " + std::to_string(sqlite3_column_bytes(stmt, column)) + " bytes";
        default:
            return "NULL";
    }
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Runs a statement that returns at most a few rows and collects the first column of each.
int queryColumn(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) rows.push_back(columnText(stmt, 0));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool equalsNoCase(const std::string& a, const char* b) {
    return sqlite3_stricmp(a.c_str(), b) == 0;
}

#ifdef __EMSCRIPTEN__
// The browser's files live in memory; the page (web/pre.js) copies the store's folder to
// IndexedDB when asked, after every commit, folding the asks that come during a copy into one.
void keepInBrowser() {
    EM_ASM({
        if (Module.trunklineSyncFiles) Module.trunklineSyncFiles();
    });
}
#endif

void syncFolder(const fs::path& file) {
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string timestampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool pathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// A path as an SQLite file URI: '?', '#' and '%' in a folder name must not start a query,
// a fragment or an escape, so everything but plain path characters is percent-encoded.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            uri += hex;
        }
    }
    return uri + "?" + query;
}

bool exec(sqlite3* db, const char* sql, int& rc) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

// Runs a prepared statement that returns no rows; rc is SQLITE_OK or the error.
bool run(sqlite3_stmt* stmt, int& rc) {
    rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return rc == SQLITE_OK;
}

bool bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
}

}  // namespace

PrefsStore::~PrefsStore() {
    close();
}

bool PrefsStore::open(const std::string& path) {
    close();
    if (path.empty()) {
        logError("prefs: no file name given; preferences stay in memory for this run");
        return false;
    }
    path_ = path;
    std::error_code ec;
    const fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    // A second copy of the program on the same file would write back the values it holds
    // over the first one's: it reads the file and keeps its own changes in memory.
    if (!lockFile()) {
        std::string how;
        if (loadReadOnly(how)) {
            logError("prefs: " + path_ + " is in use by another copy of the program; read it " +
                     how + ", changes made in this run will not be kept");
        } else {
            logError("prefs: " + path_ + " is in use by another copy of the program and could " +
                     "not be read (" + how + "); preferences stay in memory for this run");
            path_.clear();
        }
        return false;
    }

    std::string reason;
    OpenResult result = openFile(reason);
    if (result == OpenResult::Ok) return true;
    closeFile();

    const std::string original = path_;
    // Only a file whose bytes fail the checks is moved aside: a folder or device at that
    // path is not the player's data, and a good file that cannot be written now (full disk,
    // read-only folder, a lock) may well be writable next run.
    if (result == OpenResult::Unavailable || !fs::is_regular_file(original, ec)) {
        std::string how;
        if (loadReadOnly(how)) {
            logError("prefs: cannot write to " + original + " (" + reason + "); read it " + how +
                     ", changes made in this run will not be kept");
        } else {
            logError("prefs: cannot use " + original + " (" + reason + "; " + how +
                     "); preferences stay in memory for this run");
            path_.clear();
            unlockFile();
        }
        return false;
    }
    unlockFile();
    std::string movedTo;
    if (!moveAside(movedTo)) {
        logError("prefs: " + original + " is unusable (" + reason +
                 ") and could not be moved aside; preferences stay in memory for this run");
        path_.clear();
        return false;
    }
    logError("prefs: " + original + " could not be read (" + reason + "); moved it to " + movedTo +
             " and started a fresh store");

    if (lockFile()) {
        result = openFile(reason);
        if (result == OpenResult::Ok) return true;
    } else {
        reason = "another copy of the program took the fresh file";
    }
    closeFile();
    unlockFile();
    logError("prefs: could not create a fresh store at " + original + " (" + reason +
             "); preferences stay in memory for this run");
    path_.clear();
    return false;
}

void PrefsStore::close() {
    if (db_) {
        if (queuedWrites() > 0) {
            sqlite3_busy_timeout(db_, kCloseBusyTimeoutMs);
            if (!writeQueued()) {
                logError("prefs: " + std::to_string(queuedWrites()) + " changes could not be " +
                         "written to " + path_ + " and are lost with this run");
            }
            // The checkpoint below must not wait for the same lock a second time.
            sqlite3_busy_timeout(db_, 0);
        }
        save();
    }
    closeFile();
    unlockFile();
    path_.clear();
    values_.clear();
    queued_.clear();
    queuedClear_ = false;
    writeFailing_ = false;
    textReadAsInt_.clear();
}

std::string PrefsStore::defaultPath() {
    const fs::path tail = fs::path("trunkline") / "prefs.sqlite3";
    // Relative XDG paths are invalid by the XDG rules and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / tail).string();
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / tail).string();
    return "prefs.sqlite3";
}

bool PrefsStore::lockFile() {
    unlockFile();
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    // Nothing to lock (no file and no room for one): SQLite meets the same wall and says why.
    if (fd < 0) return true;
    // flock, not fcntl: it does not clash with SQLite's own fcntl locks. The descriptor stays
    // open until SQLite has let go of the file, since closing any descriptor of a file drops
    // this process's fcntl locks on it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

void PrefsStore::unlockFile() {
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

PrefsStore::OpenResult PrefsStore::openFile(std::string& reason) {
    values_.clear();
    folderSynced_ = false;
    openBusy_ = false;
    const auto fail = [&](int rc, const std::string& what) {
        reason = what + ": " + errorText(db_, rc);
        openBusy_ = isBusy(rc);
        return isDamage(rc) ? OpenResult::Unusable : OpenResult::Unavailable;
    };

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open failed");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
    // Until the file has passed the checks, closing must not fold its WAL into it or delete
    // the WAL: a file that is moved aside takes its WAL along untouched.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Everything up to the row check only reads, so a bad file is moved aside untouched.
    std::vector<std::string> rows;
    // The full check, not the quick one: a key missing from the primary-key index would let a
    // write add a second row for it, and the next open might read the older one. The store
    // is a few pages, so the full check costs next to nothing.
    rc = queryColumn(db_, "PRAGMA integrity_check", rows);
    if (rc != SQLITE_OK) return fail(rc, "integrity check failed");
    if (rows.size() != 1 || rows[0] != "ok") {
        reason = "integrity check failed: " +
                 (rows.empty() ? std::string("no result") : logQuote(rows[0], 120));
        return OpenResult::Unusable;
    }
    bool damaged = false;
    if (!loadRows(db_, reason, damaged)) {
        return damaged ? OpenResult::Unusable : OpenResult::Unavailable;
    }
    // A file SQLite opened read-only (a read-only file in a writable folder) has been read.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        return OpenResult::Unavailable;
    }

    rows.clear();
#ifdef __EMSCRIPTEN__
    // The browser's files have no shared memory for a WAL index: a rollback journal, whose
    // commits leave the file whole for the copy to IndexedDB.
    rc = queryColumn(db_, "PRAGMA journal_mode=DELETE", rows);
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    const bool wal = false;
    if (rows.size() != 1 || !equalsNoCase(rows[0], "delete")) {
#else
    // A new file gets small pages: a write's log frame is a page, and a quarter of the
    // bytes to copy and checksum takes about a sixth off each durable write. A file that
    // has pages already keeps their size (SQLite ignores this for it).
    if (!exec(db_, "PRAGMA page_size=1024", rc)) return fail(rc, "page size");
    rc = queryColumn(db_, "PRAGMA journal_mode=WAL", rows);
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    const bool wal = rows.size() == 1 && equalsNoCase(rows[0], "wal");
    if (!wal) {
#endif
        // Without WAL, only full syncs keep a commit safe from power loss.
        logWarning("prefs: " + path_ + " cannot use WAL journaling; falling back to full syncs");
    }
    if (!exec(db_, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", rc)) {
        return fail(rc, "synchronous mode");
    }
    if (!exec(db_, kCreateTable, rc)) return fail(rc, "creating the prefs table");
    if (!exec(db_, kCreateAside, rc)) return fail(rc, "creating the prefs_aside table");
    if (!prepareStatements(reason)) return OpenResult::Unavailable;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (wal) startCheckpointer();
    // From here on a busy file queues writes instead of waiting for it.
    sqlite3_busy_timeout(db_, 0);
    return OpenResult::Ok;
}

bool PrefsStore::loadRows(sqlite3* db, std::string& reason, bool& damaged) {
    // A failing call is damage only when SQLite says so; a wrong shape always is.
    const auto failed = [&](int rc, const std::string& what) {
        reason = what + ": " + errorText(db, rc);
        damaged = isDamage(rc);
        values_.clear();
        return false;
    };
    damaged = true;
    std::vector<std::string> kinds;
    int rc = queryColumn(db, "SELECT type FROM sqlite_schema WHERE name = 'prefs'", kinds);
    if (rc != SQLITE_OK) return failed(rc, "reading the schema");
    if (kinds.empty()) return true;  // a new or foreign-but-empty database: the table is added
    if (kinds.size() != 1 || kinds[0] != "table") {
        reason = "'prefs' is not a table";
        return false;
    }

    // The columns must be the ones this store writes; anything else is someone else's data.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "reading the prefs columns");
    struct Column {
        const char* name;
        const char* type;
        bool primaryKey;
    };
    const Column expected[] = {
        {"key", "TEXT", true}, {"type", "TEXT", false}, {"value", "", false}};
    std::size_t count = 0;
    bool matches = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (count < 3) {
            const Column& want = expected[count];
            const bool notNull = sqlite3_column_int(stmt, 3) != 0;
            const bool primaryKey = sqlite3_column_int(stmt, 5) == 1;
            matches = matches && equalsNoCase(columnText(stmt, 1), want.name) &&
                      equalsNoCase(columnText(stmt, 2), want.type) &&
                      primaryKey == want.primaryKey && (want.primaryKey || notNull);
        }
        ++count;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return failed(rc, "reading the prefs columns");
    if (count != 3 || !matches) {
        reason = "the prefs table has the wrong columns";
        return false;
    }

    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "reading the prefs rows");
    // Damage is per key: a row that does not read as its type is absent for this run, the
    // rest loads. The row itself stays in the file until a write keeps it aside.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Types first: reading a column as text converts it.
        const int keyType = sqlite3_column_type(stmt, 0);
        const int valueType = sqlite3_column_type(stmt, 2);
        if (keyType != SQLITE_TEXT) {
            logError("prefs: a row in " + path_ + " has a key that is not text (" +
                     describeValue(stmt, 0) + "); it is left alone");
            continue;
        }
        const std::string key = columnText(stmt, 0);
        const std::string type = columnText(stmt, 1);
        const std::string where = "prefs: " + logQuote(key, 60) + " in " + path_;
        if (type == "int" && valueType == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < INT_MIN || v > INT_MAX) {
                logError(where + " holds " + describeValue(stmt, 2) +
                         ", too large for an int; it reads as absent and the row is kept");
            } else {
                values_[key] = static_cast<int>(v);
            }
        } else if (type == "int" && valueType == SQLITE_TEXT && parseInt(columnText(stmt, 2))) {
            values_[key] = *parseInt(columnText(stmt, 2));
            logWarning(where + " holds the int as text " + describeValue(stmt, 2) +
                       "; read as that number");
        } else if (type == "string" && valueType == SQLITE_TEXT) {
            values_[key] = columnText(stmt, 2);
        } else if (type == "string" && valueType == SQLITE_INTEGER) {
            values_[key] = std::to_string(sqlite3_column_int64(stmt, 2));
            logWarning(where + " holds the string as a number " + describeValue(stmt, 2) +
                       "; read as its digits");
        } else {
            logError(where + " holds " + describeValue(stmt, 2) + " as type " + logQuote(type, 20) +
                     "; it reads as absent and the row is kept");
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return failed(rc, "reading the prefs rows");
    return true;
}

// Every statement the store keeps prepared, with its text: prepared together on open and
// finalized together on close.
std::array<PrefsStore::Statement, PrefsStore::kStatements> PrefsStore::statements() {
    return {{{kUpsert, &upsert_},
             {kUpsertOverClean, &upsertOverClean_},
             {kDeleteOne, &deleteOne_},
             {kDeleteOneClean, &deleteOneClean_},
             {kDeleteEvery, &deleteEvery_},
             {kKeepAsideOne, &keepAsideOne_},
             {kKeepAsideEvery, &keepAsideEvery_},
             {"BEGIN IMMEDIATE", &begin_},
             {"COMMIT", &commit_},
             {"ROLLBACK", &rollback_}}};
}

bool PrefsStore::prepareStatements(std::string& reason) {
    for (const auto& [sql, stmt] : statements()) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            reason = "preparing statements: " + errorText(db_, rc);
            return false;
        }
    }
    return true;
}

bool PrefsStore::loadFrom(const std::string& uri, int flags, std::string& reason) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr);
    bool loaded = false;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kOpenBusyTimeoutMs);
        // Reading only: closing must leave the file and its WAL exactly as they are.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        std::vector<std::string> rows;
        rc = queryColumn(db, "PRAGMA integrity_check", rows);
        if (rc != SQLITE_OK) {
            reason = errorText(db, rc);
        } else if (rows.size() != 1 || rows[0] != "ok") {
            reason = "integrity check failed";
        } else {
            bool damaged = false;
            loaded = loadRows(db, reason, damaged);
        }
    } else {
        reason = errorText(db, rc);
    }
    sqlite3_close_v2(db);
    if (!loaded) values_.clear();
    return loaded;
}

// A copy elsewhere can be read in full, its WAL included, when the file's own folder lets
// SQLite make none of its side files there.
bool PrefsStore::loadCopy(std::string& reason) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "prefs-read-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        reason = "no room for a copy to read";
        return false;
    }
    const fs::path copy = fs::path(pattern) / "prefs.sqlite3";
    bool copied = fs::copy_file(path_, copy, ec) && !ec;
    const std::string wal = path_ + "-wal";
    if (copied && fs::is_regular_file(wal, ec)) {
        copied = fs::copy_file(wal, copy.string() + "-wal", ec) && !ec;
    }
    bool loaded = false;
    if (copied) {
        loaded = loadFrom(fileUri(copy.string(), "mode=rw"), SQLITE_OPEN_READWRITE, reason);
    } else {
        reason = "could not copy it to read: " + ec.message();
    }
    fs::remove_all(pattern, ec);
    return loaded;
}

bool PrefsStore::loadReadOnly(std::string& how) {
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) {
        how = "it is not a file";
        return false;
    }
    std::string reason;
    if (loadFrom(fileUri(path_, "mode=ro"), SQLITE_OPEN_READONLY, reason)) {
        how = "as it stands";
        return true;
    }
    // A file locked by a writer may hold half a transaction: only SQLite may read it then.
    if (openBusy_) {
        how = reason;
        return false;
    }
    if (loadCopy(reason)) {
        how = "through a copy";
        return true;
    }
    // Last: the main file alone. Changes still in its WAL are not lost, only not seen now.
    if (loadFrom(fileUri(path_, "immutable=1"), SQLITE_OPEN_READONLY, reason)) {
        how = "without the changes in its WAL";
        return true;
    }
    how = reason;
    return false;
}

// Without the worker (it could not open the file), SQLite's automatic checkpoint stays: the
// log is folded in by whichever write takes it past kCheckpointPages.
void PrefsStore::startCheckpointer() {
    std::string reason;
    if (!checkpointer_.start(path_, reason)) {
        logWarning("prefs: " + path_ + " folds its log in during writes (" + reason + ")");
        return;
    }
    // Replaces the automatic checkpoint, which is a hook of the same kind.
    sqlite3_wal_hook(db_, &PrefsStore::walCommitted, this);
}

// Called by SQLite after each commit of the store's connection, on the caller's thread.
int PrefsStore::walCommitted(void* store, sqlite3*, const char*, int pages) {
    if (pages >= kCheckpointPages) static_cast<PrefsStore*>(store)->checkpointer_.request();
    return SQLITE_OK;
}

void PrefsStore::closeFile() {
    checkpointer_.stop();
    for (const Statement& statement : statements()) {
        sqlite3_finalize(*statement.second);
        *statement.second = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool PrefsStore::moveAside(std::string& movedTo) {
    const std::string base = path_ + ".corrupt-" + timestampNow();
    movedTo = base;
    for (int n = 1; pathExists(movedTo) || pathExists(movedTo + "-wal"); ++n) {
        movedTo = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path_, movedTo, ec);
    if (ec) return false;

    // The WAL and a hot journal belong to the moved file; a fresh file must never replay
    // them. Empty ones hold nothing. The shared-memory index is rebuilt from the WAL.
    for (const char* suffix : {"-wal", "-journal"}) {
        const std::string side = path_ + suffix;
        if (!pathExists(side)) continue;
        const bool empty = fs::file_size(side, ec) == 0 && !ec;
        if (!empty) fs::rename(side, movedTo + suffix, ec);
        if ((empty || ec) && !fs::remove(side, ec)) return false;
    }
    fs::remove(path_ + "-shm", ec);
    syncFolder(path_);
    return true;
}

int PrefsStore::getInt(const std::string& key, int def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    const std::optional<int> number = parseInt(std::get<std::string>(it->second));
    if (!number) return def;
    if (textReadAsInt_.insert(key).second) {
        logWarning("prefs: " + logQuote(key, 60) + " holds the text " +
                   logQuote(std::get<std::string>(it->second), 20) + "; read as the integer " +
                   std::to_string(*number));
    }
    return *number;
}

std::string PrefsStore::getString(const std::string& key, const std::string& def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : def;
}

bool PrefsStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

bool PrefsStore::hasInt(const std::string& key) const {
    const auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second);
}

void PrefsStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    textReadAsInt_.erase(key);
    queue(key, Value(value));
}

void PrefsStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    textReadAsInt_.erase(key);
    queue(key, Value(value));
}

void PrefsStore::deleteKey(const std::string& key) {
    values_.erase(key);
    queue(key, std::nullopt);
}

void PrefsStore::deleteAll() {
    values_.clear();
    if (!db_) return;
    queued_.clear();
    queuedClear_ = true;
    writeQueued();
}

void PrefsStore::queue(const std::string& key, Change change) {
    if (!db_) return;
    // Only the last change of a key matters, so the queue never outgrows the key set.
    queued_[key] = std::move(change);
    writeQueued();
}

void PrefsStore::tick() {
    if (const int rc = checkpointer_.takeFailure(); rc != SQLITE_OK) {
        logWarning("prefs: folding the log of " + path_ + " into it failed (" + sqlite3_errstr(rc) +
                   "); it is tried again after more writes");
    }
    if (!db_ || queuedWrites() == 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextRetry_) return;
    writeQueued();
}

// Binds the change to the upsert or delete and runs it; false on an error.
bool PrefsStore::stepWrite(sqlite3_stmt* upsert, sqlite3_stmt* remove, const std::string& key,
                           const Change& change) {
    sqlite3_stmt* stmt = remove;
    bool ok = true;
    if (!change) {
        ok = bindText(remove, 1, key);
    } else if (const int* number = std::get_if<int>(&*change)) {
        stmt = upsert;
        ok = bindText(upsert, 1, key) &&
             sqlite3_bind_text(upsert, 2, "int", 3, SQLITE_STATIC) == SQLITE_OK &&
             sqlite3_bind_int(upsert, 3, *number) == SQLITE_OK;
    } else {
        stmt = upsert;
        ok = bindText(upsert, 1, key) &&
             sqlite3_bind_text(upsert, 2, "string", 6, SQLITE_STATIC) == SQLITE_OK &&
             bindText(upsert, 3, std::get<std::string>(*change));
    }
    ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

bool PrefsStore::stepChange(const std::string& key, const Change& change) {
    // Most writes replace a row that reads cleanly, or add one: a single statement. Only
    // when it changed nothing (a row this store could not read, or a delete of nothing) is
    // the row copied aside and the change made over it.
    if (!stepWrite(upsertOverClean_, deleteOneClean_, key, change)) return false;
    if (sqlite3_changes(db_) > 0) return true;
    bool ok = bindText(keepAsideOne_, 1, key) && sqlite3_step(keepAsideOne_) == SQLITE_DONE;
    sqlite3_reset(keepAsideOne_);
    sqlite3_clear_bindings(keepAsideOne_);
    return ok && stepWrite(upsert_, deleteOne_, key, change);
}

// Everything queued in one transaction: all of it reaches the file, or none and it stays
// queued. The lock is only tried, never waited for.
bool PrefsStore::writeQueued() {
    if (!db_ || queuedWrites() == 0) return true;
    int rc = SQLITE_OK;
    if (!run(begin_, rc)) {
        noteWriteFailure(rc);
        return false;
    }
    bool ok = true;
    if (queuedClear_) {
        ok = sqlite3_step(keepAsideEvery_) == SQLITE_DONE;
        sqlite3_reset(keepAsideEvery_);
        ok = ok && sqlite3_step(deleteEvery_) == SQLITE_DONE;
        sqlite3_reset(deleteEvery_);
    }
    for (auto it = queued_.begin(); ok && it != queued_.end(); ++it) {
        ok = stepChange(it->first, it->second);
    }
    if (ok) ok = run(commit_, rc);
    if (!ok) {
        const int failed = sqlite3_extended_errcode(db_);
        run(rollback_, rc);
        noteWriteFailure(failed);
        return false;
    }
    if (writeFailing_) {
        logWarning("prefs: " + path_ + " takes changes again; the waiting ones are written");
        writeFailing_ = false;
    }
    queued_.clear();
    queuedClear_ = false;
#ifdef __EMSCRIPTEN__
    keepInBrowser();
#endif
    return true;
}

void PrefsStore::noteWriteFailure(int rc) {
    nextRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
    // One line for a run of failures, not one per write.
    if (writeFailing_) return;
    writeFailing_ = true;
    if (isBusy(rc)) {
        logWarning("prefs: " + path_ + " is locked by another program (" + errorText(db_, rc) +
                   "); changes wait in memory and are written once it is free");
    } else {
        logError("prefs: could not write to " + path_ + " (" + errorText(db_, rc) +
                 "); changes are kept in memory and tried again, but may not outlast this run");
    }
}

void PrefsStore::save() {
    if (!db_) return;
    writeQueued();
    int walFrames = 0;
    int copiedFrames = 0;
    const auto heldOff = checkpointer_.holdOff();
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &walFrames,
                                             &copiedFrames);
    if (rc != SQLITE_OK && !isBusy(rc)) {
        logWarning("prefs: saving " + path_ + " did not complete: " + errorText(db_, rc));
    }
    // A new file's name must reach the disk too, once per open.
    if (!folderSynced_) {
        syncFolder(path_);
        folderSynced_ = true;
    }
#ifdef __EMSCRIPTEN__
    keepInBrowser();
#endif
}

}  // namespace tl
