#include "main/runner_bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/graphics.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"

namespace trunkline {

namespace {

using Side = RunnerBot::Side;

// The side a deadly part sticks out of, from the direction it points in.
Side sideOf(const tl::Vec3& pointing) {
    if (std::abs(pointing.y) >= std::abs(pointing.z))
        return pointing.y > 0 ? RunnerBot::Up : RunnerBot::Down;
    return pointing.z > 0 ? RunnerBot::Forward : RunnerBot::Back;
}

const std::string kTrunkTag = "Trunk";
const std::string kBranchTag = "Branch";
const std::string kGoldTag = "Gold";

// What a tag search would find: live and not on its way out.
bool standing(const tl::Object& o) {
    return o.activeInHierarchy() && !o.destroying();
}

// The parts of a segment tagged `tag`, at any depth under it.
void collectParts(const tl::Object& segment, const std::string& tag,
                  std::vector<tl::Object*>& out) {
    for (std::size_t i = 0; i < segment.childCount(); ++i) {
        tl::Object* part = segment.child(i);
        if (!standing(*part) || part->compareTag(kTrunkTag)) continue;
        if (part->compareTag(tag)) out.push_back(part);
        collectParts(*part, tag, out);
    }
}

}  // namespace

RunnerBot::RunnerBot() {
    // Room for what is in reach on a busy stretch, so that looking allocates nothing.
    constexpr std::size_t kInReach = 64;
    segments_.reserve(kInReach);
    parts_.reserve(kInReach);
    obstacles_.reserve(kInReach);
    coins_.reserve(kInReach);
}

// The line lists its segments in order along x, with the swept ones (gone) first: the first
// segment in reach is found by halving, and only the few in reach are looked at, however
// long the line is.
void RunnerBot::segmentsWithin(const GameManager& manager, float fromX, float toX) {
    segments_.clear();
    const auto& line = manager.listTrunk;
    auto it = std::partition_point(line.begin(), line.end(), [&](const tl::Ref<tl::Object>& s) {
        const tl::Object* o = s.get();
        return !o || o->position().x < fromX;
    });
    for (; it != line.end(); ++it) {
        tl::Object* segment = it->get();
        if (!segment) continue;
        if (segment->position().x > toX) break;
        if (segment->compareTag(kTrunkTag) && standing(*segment)) segments_.push_back(segment);
    }
}

// Blocked sides of every obstacle segment in [fromX, toX], nearest first.
void RunnerBot::lookAhead(float fromX, float toX) {
    obstacles_.clear();
    for (tl::Object* segment : segments_) {
        const float x = segment->position().x;
        if (x < fromX || x > toX) continue;
        parts_.clear();
        collectParts(*segment, kBranchTag, parts_);
        if (parts_.empty()) continue;
        const int key = int(std::lround(x));
        auto it = std::find_if(obstacles_.begin(), obstacles_.end(),
                               [&](const Obstacle& o) { return o.x == key; });
        if (it == obstacles_.end()) {
            obstacles_.push_back({key, {}});
            it = obstacles_.end() - 1;
        }
        for (tl::Object* part : parts_) it->blocked[sideOf(part->forward())] = true;
    }
    std::sort(obstacles_.begin(), obstacles_.end(),
              [](const Obstacle& a, const Obstacle& b) { return a.x < b.x; });
}

namespace {

// Screen point for a tap: the middle of the sky, away from any control.
tl::Vec2 tapPoint(tl::World& world) {
    return {world.graphics().screenWidth() * 0.5f, world.graphics().screenHeight() * 0.6f};
}

// Segments this close to the animal touch it when one of their branches swings up.
constexpr float kContactReach = 0.75f;
// How far ahead the bot plans its turns.
constexpr float kLookAhead = 7.0f;
// A coin is only turned up when the obstacle after it is free on top then, or this far on.
constexpr float kRoomAfterCoin = 2.5f;

}  // namespace

RunnerBot::Side RunnerBot::sideComingUp(int turns, int direction) {
    // A quarter turn about +x brings the back side up (sides step down the enum); about -x
    // the forward side (they step up).
    const int shift = direction > 0 ? -turns : turns;
    return Side(((shift % 4) + 4) % 4);
}

void RunnerBot::lookForCoins(float fromX, float toX) {
    coins_.clear();
    for (tl::Object* segment : segments_) {
        const float x = segment->position().x;
        if (x < fromX || x > toX) continue;
        parts_.clear();
        collectParts(*segment, kGoldTag, parts_);
        for (tl::Object* coin : parts_)
            coins_.push_back({x, sideOf(coin->position() - segment->position())});
    }
    std::sort(coins_.begin(), coins_.end(), [](const Coin& a, const Coin& b) { return a.x < b.x; });
}

// The side that comes up with one turn must be free on every segment the animal touches, or
// the swinging branch hits it.
bool RunnerBot::turnIsSafe(float px, int direction) const {
    const Side comingUp = sideComingUp(1, direction);
    for (const Obstacle& o : obstacles_)
        if (std::abs(float(o.x) - px) <= kContactReach && o.blocked[comingUp]) return false;
    return true;
}

bool RunnerBot::steerPastObstacle(float px, int direction, const Obstacle* next) {
    if (!next || !next->blocked[Up]) return false;
    // A coin on top before the obstacle is taken first, when there is room to turn after it.
    for (const Coin& coin : coins_) {
        if (coin.x <= px || coin.x >= float(next->x)) continue;
        if (coin.side == Up && float(next->x) - coin.x >= kRoomAfterCoin) return true;
        break;
    }
    int turnsNeeded = 0;
    for (int k = 1; k <= 3; ++k) {
        if (!next->blocked[sideComingUp(k, direction)]) {
            turnsNeeded = k;
            break;
        }
    }
    if (turnsNeeded > 0 && turnIsSafe(px, direction)) tap_ = true;
    return true;
}

bool RunnerBot::steerToCoin(float px, int direction, const Obstacle* next) {
    for (const Coin& coin : coins_) {
        if (coin.x <= px + kContactReach) continue;
        // A branch before the coin comes first; the coin is left for the next look.
        if (next && float(next->x) <= coin.x) return false;
        if (coin.side == Up) return false;
        // The obstacle after the coin must either be free on the side that will be on top, or
        // far enough on to turn for it after the coin is taken.
        if (next && next->blocked[coin.side] && float(next->x) - coin.x < kRoomAfterCoin)
            return false;
        if (!turnIsSafe(px, direction)) return false;
        tap_ = true;
        return true;
    }
    return false;
}

void RunnerBot::beforeFrame(tl::World& world) {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    PlayerController* player = manager->playerController.get();
    if (!player) return;
    const long long frame = world.clock().frameCount();

    if (manager->getGameState() == GameState::Prepare) {
        if (frame - startTapFrame_ > 30) {
            world.input().queueTap(tapPoint(world));
            startTapFrame_ = frame;
        }
        return;
    }
    if (manager->getGameState() != GameState::Playing || player->touchDisable) return;
    // One tap per turn: wait for the last one to be seen and its turn to end.
    if (player->isRotatingTrunk || frame - lastTapFrame_ < 3) return;

    const float px = player->object().position().x;
    segmentsWithin(*manager, px - kContactReach, px + kLookAhead);
    lookAhead(px - kContactReach, px + kLookAhead);
    // The nearest obstacle still ahead of the animal decides the side to have on top.
    const Obstacle* next = nullptr;
    for (const Obstacle& o : obstacles_) {
        if (o.x > px + kContactReach) {
            next = &o;
            break;
        }
    }
    const int direction = player->dirRotate.x > 0 ? 1 : -1;
    lookForCoins(px, px + kLookAhead);
    tap_ = false;
    if (!steerPastObstacle(px, direction, next)) steerToCoin(px, direction, next);
    if (!tap_) return;
    world.input().queueTap(tapPoint(world));
    lastTapFrame_ = frame;
}

}  // namespace trunkline
