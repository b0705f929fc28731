#include "platform/prefs/wal_checkpointer.h"

#include <sqlite3.h>

#include <cstring>

namespace tl {

WalCheckpointer::~WalCheckpointer() {
    stop();
}

bool WalCheckpointer::start(const std::string& path, std::string& reason) {
    stop();
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    const auto fail = [&](const std::string& what) {
        reason = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    };
    if (rc != SQLITE_OK) return fail("open failed");
    // The main connection decides when the log is folded in and deleted: never this one
    // as it closes.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Reading the journal mode opens the log, which a checkpoint needs to find.
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &stmt, nullptr);
    bool wal = false;
    if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        wal = mode && std::strcmp(mode, "wal") == 0;
    }
    sqlite3_finalize(stmt);
    if (!wal) return fail("the file is not in WAL mode");
    stopping_ = false;
    wanted_ = false;
    worker_ = std::thread([this] { run(); });
    return true;
}

void WalCheckpointer::request() {
    if (!running()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wanted_ = true;
    }
    wake_.notify_one();
}

bool WalCheckpointer::idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !wanted_ && !busy_;
}

void WalCheckpointer::stop() {
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        worker_.join();
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void WalCheckpointer::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return wanted_ || stopping_; });
        if (stopping_) return;
        wanted_ = false;
        busy_ = true;
        lock.unlock();
        // Passive: copies what no reader still needs and never waits for the writer, so
        // the store's writes go on meanwhile; the log starts over at the write after one
        // that copied everything.
        {
            std::lock_guard<std::mutex> checkpointing(checkpointing_);
            const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                     nullptr, nullptr);
            if (rc != SQLITE_OK && rc != SQLITE_BUSY) failure_.store(rc);
        }
        checkpointsRun_.fetch_add(1);
        lock.lock();
        busy_ = false;
    }
}

}  // namespace tl
