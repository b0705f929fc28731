#include "platform/prefs/prefs_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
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
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteOne = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteEvery = "DELETE FROM prefs";
// Long enough to ride out another process's checkpoint, short enough not to hang a start.
constexpr int kBusyTimeoutMs = 2000;

std::string errorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Busy, locked or out of memory says nothing about the file itself: never move it aside.
bool isTransient(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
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

bool bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
}

}  // namespace

PrefsStore::~PrefsStore() {
    closeFile();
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

    std::string reason;
    OpenResult result = openFile(reason);
    if (result == OpenResult::Ok) return true;
    closeFile();

    const std::string original = path_;
    // Only a bad file is moved aside: a folder or device at that path is not the player's
    // data, and a good file that cannot be written now may well be writable next run.
    if (result == OpenResult::Unavailable || !fs::is_regular_file(original, ec)) {
        logError("prefs: cannot use " + original + " (" + reason +
                 "); preferences stay in memory for this run");
        path_.clear();
        return false;
    }
    std::string movedTo;
    if (!moveAside(movedTo)) {
        logError("prefs: " + original + " is unusable (" + reason +
                 ") and could not be moved aside; preferences stay in memory for this run");
        path_.clear();
        return false;
    }
    logError("prefs: " + original + " could not be read (" + reason + "); moved it to " + movedTo +
             " and started a fresh store");

    result = openFile(reason);
    if (result == OpenResult::Ok) return true;
    closeFile();
    logError("prefs: could not create a fresh store at " + original + " (" + reason +
             "); preferences stay in memory for this run");
    path_.clear();
    return false;
}

void PrefsStore::close() {
    if (db_) save();
    closeFile();
    path_.clear();
    values_.clear();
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

PrefsStore::OpenResult PrefsStore::openFile(std::string& reason) {
    values_.clear();
    folderSynced_ = false;
    // Once the contents have passed the checks, a failure says the file cannot be written
    // here (read-only, no room for the WAL), not that it is bad: it is left where it is.
    bool contentsGood = false;
    const auto fail = [&](int rc, const std::string& what) {
        reason = what + ": " + errorText(db_, rc);
        const int primary = rc & 0xff;
        const bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
        if (isTransient(rc) || (contentsGood && !damaged)) return OpenResult::Unavailable;
        return OpenResult::Unusable;
    };

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "open failed");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file has passed the checks, closing must not fold its WAL into it or delete
    // the WAL: a file that is moved aside takes its WAL along untouched.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Everything up to the row check only reads, so a bad file is moved aside untouched.
    std::vector<std::string> rows;
    rc = queryColumn(db_, "PRAGMA quick_check", rows);
    if (rc != SQLITE_OK) return fail(rc, "quick check failed");
    if (rows.size() != 1 || rows[0] != "ok") {
        reason = "quick check failed: " + (rows.empty() ? std::string("no result") : rows[0]);
        return OpenResult::Unusable;
    }
    if (!loadRows(reason)) return OpenResult::Unusable;
    contentsGood = true;

    rows.clear();
    rc = queryColumn(db_, "PRAGMA journal_mode=WAL", rows);
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    const bool wal = rows.size() == 1 && equalsNoCase(rows[0], "wal");
    if (!wal) {
        // Without WAL, only full syncs keep a commit safe from power loss.
        logWarning("prefs: " + path_ + " cannot use WAL journaling; falling back to full syncs");
    }
    rc = sqlite3_exec(db_, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr,
                      nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "synchronous mode");
    rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "creating the prefs table");
    if (!prepareStatements(reason)) return OpenResult::Unavailable;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

bool PrefsStore::loadRows(std::string& reason) {
    std::vector<std::string> kinds;
    int rc = queryColumn(db_, "SELECT type FROM sqlite_schema WHERE name = 'prefs'", kinds);
    if (rc != SQLITE_OK) {
        reason = "reading the schema: " + errorText(db_, rc);
        return false;
    }
    if (kinds.empty()) return true;  // a new or foreign-but-empty database: the table is added
    if (kinds.size() != 1 || kinds[0] != "table") {
        reason = "'prefs' is not a table";
        return false;
    }

    // The columns must be the ones this store writes; anything else is someone else's data.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = "reading the prefs columns: " + errorText(db_, rc);
        return false;
    }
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
    if (rc != SQLITE_DONE) {
        reason = "reading the prefs columns: " + errorText(db_, rc);
        return false;
    }
    if (count != 3 || !matches) {
        reason = "the prefs table has the wrong columns";
        return false;
    }

    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = "reading the prefs rows: " + errorText(db_, rc);
        return false;
    }
    std::string bad;
    while (bad.empty() && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key = columnText(stmt, 0);
        const std::string type = columnText(stmt, 1);
        const int valueType = sqlite3_column_type(stmt, 2);
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
            bad = "a key that is not text";
        } else if (type == "int" && valueType == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < INT_MIN || v > INT_MAX) {
                bad = "an out-of-range int for key '" + key + "'";
            } else {
                values_[std::move(key)] = static_cast<int>(v);
            }
        } else if (type == "string" && valueType == SQLITE_TEXT) {
            values_[std::move(key)] = columnText(stmt, 2);
        } else {
            bad = "a bad row for key '" + key + "'";
        }
    }
    sqlite3_finalize(stmt);
    if (!bad.empty()) {
        reason = "the prefs table holds " + bad;
        values_.clear();
        return false;
    }
    if (rc != SQLITE_DONE) {
        reason = "reading the prefs rows: " + errorText(db_, rc);
        values_.clear();
        return false;
    }
    return true;
}

bool PrefsStore::prepareStatements(std::string& reason) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kUpsert, &upsert_}, {kDeleteOne, &deleteOne_}, {kDeleteEvery, &deleteEvery_}};
    for (const auto& [sql, stmt] : statements) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            reason = "preparing statements: " + errorText(db_, rc);
            return false;
        }
    }
    return true;
}

void PrefsStore::closeFile() {
    for (sqlite3_stmt** stmt : {&upsert_, &deleteOne_, &deleteEvery_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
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
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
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
    if (!db_) return;
    const bool bound = bindText(upsert_, 1, key) &&
                       sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC) == SQLITE_OK &&
                       sqlite3_bind_int(upsert_, 3, value) == SQLITE_OK;
    write(upsert_, bound, key, "store");
}

void PrefsStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    if (!db_) return;
    const bool bound = bindText(upsert_, 1, key) &&
                       sqlite3_bind_text(upsert_, 2, "string", 6, SQLITE_STATIC) == SQLITE_OK &&
                       bindText(upsert_, 3, value);
    write(upsert_, bound, key, "store");
}

void PrefsStore::deleteKey(const std::string& key) {
    values_.erase(key);
    if (!db_) return;
    write(deleteOne_, bindText(deleteOne_, 1, key), key, "delete");
}

void PrefsStore::deleteAll() {
    values_.clear();
    if (!db_) return;
    write(deleteEvery_, true, "(all keys)", "delete");
}

void PrefsStore::write(sqlite3_stmt* stmt, bool bound, const std::string& key, const char* what) {
    const int rc = bound ? sqlite3_step(stmt) : sqlite3_errcode(db_);
    if (rc != SQLITE_DONE) {
        logError(std::string("prefs: could not ") + what + " '" + key + "' in " + path_ + ": " +
                 errorText(db_, rc) + "; the change is kept for this run only");
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

void PrefsStore::save() {
    if (!db_) return;
    int walFrames = 0;
    int copiedFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &walFrames,
                                             &copiedFrames);
    if (rc != SQLITE_OK) {
        logWarning("prefs: saving " + path_ + " did not complete: " + errorText(db_, rc));
    }
    // A new file's name must reach the disk too, once per open.
    if (!folderSynced_) {
        syncFolder(path_);
        folderSynced_ = true;
    }
}

}  // namespace tl
