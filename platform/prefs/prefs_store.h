#pragma once
// The preferences store: integers and strings by key, kept in one SQLite file per user.
// Reads come from an in-memory copy; every write reaches the file (its own transaction)
// before the call returns, so a killed process keeps what was set.
#include <string>
#include <unordered_map>
#include <variant>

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

    // Opens (or creates) the store at `path`, creating parent folders. A file that cannot be
    // used is moved aside to `<path>.corrupt-<YYYYmmdd-HHMMSS>` and a fresh store starts.
    // Returns false only when no file store could be made; the store then keeps working in
    // memory. Whatever was set before is dropped in favour of the file's contents.
    bool open(const std::string& path);
    // Makes everything durable, then goes back to an empty in-memory store.
    void close();

    // $XDG_DATA_HOME/trunkline/prefs.sqlite3, else $HOME/.local/share/trunkline/...,
    // else prefs.sqlite3 in the current folder.
    static std::string defaultPath();

    // The file in use; empty while the store lives in memory.
    const std::string& path() const { return path_; }
    bool isOnDisk() const { return db_ != nullptr; }

    int getInt(const std::string& key, int def) const;
    std::string getString(const std::string& key, const std::string& def) const;
    bool hasKey(const std::string& key) const;
    // The key is there and holds an integer (a string under it does not count).
    bool hasInt(const std::string& key) const;

    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);
    void deleteAll();

    // A full checkpoint with fsync: once it returns, the data survives power loss.
    void save();

  private:
    using Value = std::variant<int, std::string>;

    // Unusable: the file's contents are bad. Unavailable: it cannot be used now, as it is.
    enum class OpenResult { Ok, Unusable, Unavailable };

    OpenResult openFile(std::string& reason);
    bool loadRows(std::string& reason);
    bool prepareStatements(std::string& reason);
    void closeFile();
    bool moveAside(std::string& movedTo);
    void write(sqlite3_stmt* stmt, bool bound, const std::string& key, const char* what);

    std::unordered_map<std::string, Value> values_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteOne_ = nullptr;
    sqlite3_stmt* deleteEvery_ = nullptr;
    bool folderSynced_ = false;
};

}  // namespace tl
