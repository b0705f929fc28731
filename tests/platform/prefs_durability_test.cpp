// A writer process is killed at random moments; everything it was told had been stored
// must be there afterwards. The parent makes no SQLite call until every child is done with
// the file, and forks only while it has no connection open.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace fs = std::filesystem;
using tl::PrefsStore;

namespace {

// Rounds of kill and check; CI runs a few dozen, a thorough run sets the count:
//   TRUNKLINE_KILL_ROUNDS=1000 build/trunkline_tests --gtest_filter='PrefsStoreDurability.*'
int killRounds() {
    const char* text = std::getenv("TRUNKLINE_KILL_ROUNDS");
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 40;
}
constexpr int kKeysPerType = 6;

// What a key holds: its value as text, or nullopt when it is absent.
using State = std::optional<std::string>;
using Expected = std::map<std::string, State>;

struct Change {
    std::string key;
    State value;
};

// "key=value" for a set, "key" for a delete.
std::string encode(const Change& change) {
    return change.value ? change.key + "=" + *change.value : change.key;
}

Change decode(const std::string& line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return {line, std::nullopt};
    return {line.substr(0, eq), line.substr(eq + 1)};
}

bool isIntKey(const std::string& key) {
    return key.rfind("int", 0) == 0;
}

State stateOf(const PrefsStore& store, const std::string& key) {
    if (!store.hasKey(key)) return std::nullopt;
    if (isIntKey(key)) return std::to_string(store.getInt(key, INT_MIN));
    return store.getString(key, "(not a string)");
}

std::string show(const State& state) {
    return state ? "'" + *state + "'" : "(absent)";
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) _exit(3);
        done += static_cast<std::size_t>(n);
    }
}

// Runs in the child until killed. Each change is announced ("?" + change) before the call
// and reported (change) after it returned, so at most the last announced change is in
// doubt. Every line is far below PIPE_BUF, so it is either wholly in the pipe or not at all.
[[noreturn]] void runWriter(const std::string& path, int round, unsigned seed, int reportFd) {
    tl::currentLog().setEcho(false);
    PrefsStore store;
    if (!store.open(path)) _exit(2);
    std::mt19937 rng(seed);
    for (int i = 0; i < 200000; ++i) {
        const std::string pick = std::to_string(rng() % kKeysPerType);
        const unsigned what = rng() % 20;
        Change change;
        if (what < 9) {
            change = {"int" + pick, std::to_string(round * 1000000 + i)};
        } else if (what < 18) {
            // Lengths vary so rows move between pages.
            change = {"str" + pick, std::string("r")
                                        .append(std::to_string(round))
                                        .append("-")
                                        .append(std::to_string(i))
                                        .append("-'q'-")
                                        .append(std::string(rng() % 300, 'x'))};
        } else {
            change = {(what == 18 ? "int" : "str") + pick, std::nullopt};
        }
        const std::string line = encode(change);
        writeAll(reportFd, "?" + line + "\n");
        if (!change.value) {
            store.deleteKey(change.key);
        } else if (isIntKey(change.key)) {
            store.setInt(change.key, std::stoi(*change.value));
        } else {
            store.setString(change.key, *change.value);
        }
        writeAll(reportFd, line + "\n");
        if (rng() % 40 == 0) store.save();
    }
    _exit(0);
}

// Applies the reported changes; returns the announced change that was never reported.
std::optional<Change> applyReports(const std::string& text, Expected& expected) {
    std::optional<Change> inDoubt;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (line.rfind('?', 0) == 0) {
            inDoubt = decode(line.substr(1));
        } else {
            const Change change = decode(line);
            expected[change.key] = change.value;
            inDoubt.reset();
        }
    }
    return inDoubt;
}

// Lines naming every key whose state differs from what was reported.
std::string mismatches(const PrefsStore& store, const Expected& expected,
                       const std::string& skip = {}) {
    std::string out;
    for (const auto& [key, want] : expected) {
        const State got = stateOf(store, key);
        if (key != skip && got != want) {
            out += "!" + key + " holds " + show(got) + ", reported " + show(want) + "\n";
        }
    }
    return out;
}

std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            }
        }
        sqlite3_finalize(stmt);
    }
    if (result.empty()) result = std::string("cannot check: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return result;
}

// Runs `body` in a child and returns its exit code and what it wrote to the pipe.
template <class Body>
std::pair<int, std::string> inChild(Body body) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, "pipe failed"};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text};
}

struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (fs::path(testing::TempDir()) / "prefs-kill-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

TEST(PrefsStoreDurability, EveryReportedWriteSurvivesTheWriterBeingKilled) {
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string path = folder.path + "/prefs.sqlite3";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Expected expected;
    int killedWhileWriting = 0;

    const int rounds = killRounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const unsigned childSeed = rng();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            runWriter(path, round, childSeed, fds[1]);
        }
        close(fds[1]);

        // Half the rounds kill after a random time (possibly while still opening), the
        // others right after a random number of reports (in the middle of a write).
        const bool byTime = round % 2 == 0;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::microseconds(rng() % 15000);
        const int reportsWanted = 1 + static_cast<int>(rng() % 400);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string reports;
        int lines = 0;
        bool killed = false;
        while (!killed && std::chrono::steady_clock::now() < giveUp) {
            int waitMs = 5;
            if (byTime) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) break;
                waitMs = static_cast<int>(left.count()) + 1;
            }
            pollfd pfd{fds[0], POLLIN, 0};
            if (poll(&pfd, 1, waitMs) > 0) {
                char buffer[4096];
                const ssize_t n = read(fds[0], buffer, sizeof buffer);
                if (n <= 0) break;  // the writer ended on its own
                reports.append(buffer, static_cast<std::size_t>(n));
                lines += static_cast<int>(std::count(buffer, buffer + n, '\n'));
                if (!byTime && lines >= reportsWanted) killed = true;
            }
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Whatever reached the pipe before the kill still counts.
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
            reports.append(buffer, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself with status " << status;
        if (reports.find('\n') != std::string::npos) ++killedWhileWriting;
        const std::optional<Change> inDoubt = applyReports(reports, expected);

        // Check this round in a child too, so values overwritten later are checked as well.
        // The change in doubt may have landed or not; the child says which, as "=" + change.
        const auto [code, output] = inChild([&](int fd) {
            tl::currentLog().setEcho(false);
            int errors = 0;
            tl::currentLog().subscribe([&](const tl::LogLine& l) {
                if (l.level != tl::LogLevel::Error) return;
                ++errors;
                writeAll(fd, "!" + l.message + "\n");
            });
            PrefsStore store;
            if (!store.open(path)) writeAll(fd, "!open failed\n");
            writeAll(fd, mismatches(store, expected, inDoubt ? inDoubt->key : ""));
            if (inDoubt) {
                const auto before = expected.find(inDoubt->key);
                const State previous = before == expected.end() ? std::nullopt : before->second;
                const State got = stateOf(store, inDoubt->key);
                if (got != previous && got != inDoubt->value) {
                    writeAll(fd, "!" + inDoubt->key + " holds " + show(got) + ", neither " +
                                     show(previous) + " nor " + show(inDoubt->value) + "\n");
                }
                writeAll(fd, std::string("=").append(encode({inDoubt->key, got})).append("\n"));
            }
            // Checked while the store is open, so the WAL it recovered is part of the check.
            const std::string integrity = integrityCheck(path);
            if (integrity != "ok") writeAll(fd, "!integrity check: " + integrity + "\n");
            store.close();
            _exit(errors == 0 ? 0 : 1);
        });
        std::string problems;
        bool resolved = false;
        for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string line = output.substr(start, end - start);
            if (line.rfind('=', 0) == 0) {
                const Change landed = decode(line.substr(1));
                expected[landed.key] = landed.value;
                resolved = true;
            } else {
                problems += line + "\n";
            }
        }
        ASSERT_EQ(code, 0) << problems;
        ASSERT_EQ(problems, "");
        ASSERT_EQ(resolved, inDoubt.has_value());
    }
    // Most rounds must have been cut in the middle of writing, or nothing was tested.
    EXPECT_GT(killedWhileWriting, rounds / 2);

    EXPECT_EQ(integrityCheck(path), "ok");
    PrefsStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(mismatches(store, expected), "");
    EXPECT_FALSE(expected.empty());
    for (const auto& entry : fs::directory_iterator(folder.path)) {
        EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
}

}  // namespace
