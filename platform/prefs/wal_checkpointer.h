#pragma once
// Folds a store's write-ahead log back into its main file on a worker thread, through a
// connection of its own. A checkpoint copies pages and syncs the file twice: a millisecond
// here, far more on a phone's storage, and once in about a thousand writes it used to land
// in whatever frame made that write. Committed writes are safe in the log either way; this
// only keeps the log short.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace tl {

class WalCheckpointer {
  public:
    WalCheckpointer() = default;
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Opens its own connection to the database at `path`, which must be in WAL mode already,
    // and starts the worker. On false nothing runs and `reason` says why.
    bool start(const std::string& path, std::string& reason);
    // Asks for a checkpoint and returns at once; asks made while one runs make one more.
    void request();
    // Lets a running checkpoint finish, then ends the worker and closes its connection.
    void stop();
    // While the lock returned lives, the worker runs no checkpoint (one running is waited
    // for): a checkpoint of the store's own, which must not find this one in its way.
    std::unique_lock<std::mutex> holdOff() { return std::unique_lock<std::mutex>(checkpointing_); }
    bool running() const { return worker_.joinable(); }
    // Checkpoints that have run to their end (whether or not they could copy every page).
    std::uint64_t checkpointsRun() const { return checkpointsRun_.load(); }
    // No checkpoint asked for or running: whatever was asked for has been done.
    bool idle() const;
    // The SQLite code of the last checkpoint that failed since the last call, else 0 (OK):
    // the worker does not log, the store's owner reports it from its own thread.
    int takeFailure() { return failure_.exchange(0); }

  private:
    void run();

    sqlite3* db_ = nullptr;
    std::thread worker_;
    mutable std::mutex mutex_;  // guards wanted_, busy_ and stopping_
    std::condition_variable wake_;
    std::mutex checkpointing_;  // held by the worker for each checkpoint
    bool wanted_ = false;
    bool busy_ = false;  // a checkpoint asked for is running
    bool stopping_ = false;
    std::atomic<std::uint64_t> checkpointsRun_{0};
    std::atomic<int> failure_{0};
};

}  // namespace tl
