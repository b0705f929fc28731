#pragma once
// Replays an input script against a World, one frame at a time.
#include <array>
#include <string>
#include <vector>

#include "main/input_script.h"
#include "platform/core/math.h"

namespace tl {
class World;
}

namespace trunkline {

class ScriptPlayer {
  public:
    explicit ScriptPlayer(ScriptParse script) : script_(std::move(script)) {}

    // Queues the events that fall due in the coming frame.
    void beforeFrame(tl::World& world);

    bool quitRequested() const { return quit_; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool finished() const { return next_ >= script_.lines.size(); }

    // Longest wait for a ?NAME line, in real seconds.
    static constexpr double kMaxWait = 120.0;

  private:
    bool perform(tl::World& world, const ScriptLine& line);

    ScriptParse script_;
    std::size_t next_ = 0;
    double lastEventTime_ = 0;  // real time of the previous line's event
    // The scene loads seen so far, and the frame count when the last one was first seen.
    int sceneLoadsSeen_ = -1;
    long long sceneStartFrame_ = 0;
    // Where each scripted finger last was (index: its number).
    std::array<tl::Vec2, ScriptLine::kMaxFinger + 1> fingerPositions_{};
    bool quit_ = false;
    std::string error_;
};

}  // namespace trunkline
