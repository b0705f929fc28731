#pragma once
// Where the screenshot camera writes its pictures: the folder given at start (--shots), or
// a "Trunk Line" folder in the user's pictures folder. A folder given at start is checked
// once then; when it cannot take files, the run goes on without captures.
#include <filesystem>
#include <optional>
#include <string>

namespace AdsPackage::Utilities {

class ShotsFolder {
  public:
    // The folder for this run: made when missing, then tried with a file. An unusable one is
    // one error line and turns captures off; returns whether captures are on.
    static bool use(const std::string& folder);
    // False once a folder given at start was refused.
    static bool capturesOn();
    // The folder to write into now, made if missing; nothing (an error line) if there is none.
    static std::optional<std::filesystem::path> forWriting();

    // Picture files written this run.
    static int written();
    static void countWritten();

  private:
    struct State {
        std::optional<std::filesystem::path> chosen;
        bool refused = false;
        int written = 0;
    };
    static State& state();
};

}  // namespace AdsPackage::Utilities
