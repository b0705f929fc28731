/*
 * Holds the ten level courses as a table and turns a row of it into scene objects. buildLevel
 * creates a hidden root, places the track, gates, bay and obstacles under it, wires the last gate
 * to the bay and any barrier, and then adds a LevelInfo to the GameController. buildFreeYard does
 * the same for free driving from fixed positions, without gates or a clock, and fills the
 * controller's freeMode instead. Both need a live controller in the CourseKit. Entries are
 * appended, so building levels in index order keeps list position and level index equal.
 */
#include "scenes/levels.h"

#include <optional>
#include <string>
#include <vector>

#include "levelmode/check_point_collector_manager.h"
#include "levelmode/game_controller.h"
#include "levelmode/level_info.h"
#include "levelmode/my_animator_controller.h"
#include "levelmode/object_switch.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "scenes/course_pieces.h"
#include "scenes/level_selection_scene.h"

namespace scenes {

namespace {

using AdsPackage::Utilities::CheckPointCollectorManager;
using AdsPackage::Utilities::MyAnimatorController;
using AdsPackage::Utilities::ObjectSwitch;
using tl::Vec3;

// Courses are laid out on the ground (x, z); heights are 0 unless a piece says otherwise.
constexpr Vec3 at(float x, float z) {
    // Lets the table below read as plan coordinates: x grows to the east, z to the north.
    return {x, 0, z};
}

// Positive yaw turns from +z towards +x: 90 faces +x, -90 faces -x and 180 faces -z. Level 1's bay
// has yaw 180 because the vehicle arrives from the south, so the entrance has to face back down
// the route.
struct Spot {
    Vec3 at;
    float yaw = 0;  // degrees; 0 faces +z
};
// At a bend the yaw lies between the legs before and after the gate. In level 3, the leg to the
// gate at (42, 8) heads about -22 degrees and the leg after it -45; the gate is set to -30. The
// same type describes a barrier, with its yaw and width.
struct Gate {
    Vec3 at;
    float yaw = 0;  // the way through
    float width = 10;
};
// The cones of one row, placed between two points. The count is given apart from the length, so
// moving an end without changing the count alters how dense the row is.
struct ConeLine {
    Vec3 from, to;
    int cones = 6;
};
// At 40 degrees per second a full turn takes 9 seconds; the boom with speed 50 in level 10 needs
// 7.2. When placing one, keep gates beyond its reach: in level 8 the reach is 6.5, while the
// nearest gates, at (-18, 8) and (18, 8), are about 19.7 from its centre.
struct Boom {
    Vec3 at;
    float reach = 6;
    float speed = 40;  // degrees per second
};
// A text tied to a zone on the course. The strings in this table are literals, so the bare
// pointers stay valid for the whole run.
struct Hint {
    Vec3 at;
    Vec3 size;
    const char* text;
};
// One straight stretch of fence. An enclosure is made of several, with an opening where the
// barrier goes: in level 7 the barrier spans z = 46.5 to 53.5, and the fences on that side start
// 0.4 beyond it, at 46.1 and 53.9.
struct Wall {
    Vec3 from, to;
};

// One level as a designer lays it out.
struct Layout {
    const char* objective;
    const char* note;  // the designer's intent, kept on the level's root
    float time;        // seconds on the clock
    Spot start;
    // Separate from the gates: moving a gate does not move the painted track, so both lists need
    // the change.
    std::vector<Vec3> track;  // the dirt track painted under the route
    // In driving order, since buildLevel adds them to the checkpoint chain in this order and the
    // last one opens the bay.
    std::vector<Gate> gates;
    Spot bay;  // the bay's centre; its yaw faces out of the entrance
    bool reverseBay = false;
    // Set only for levels 7 and 10. Without a value no barrier is built and the last gate opens
    // just the bay.
    std::optional<Gate> barrier;  // opens once the last gate is passed
    std::vector<Wall> fences;
    std::vector<ConeLine> cones;
    std::vector<Spot> logPiles;
    std::vector<Spot> lumber;
    std::vector<Boom> booms;
    std::vector<Hint> hints;
    // When null, buildLevel creates no hint and adds nothing to the objective's OK event.
    const char* openingHint = nullptr;  // shown for a few seconds after the objective
    std::optional<Vec3> sprinkler;
};

// Built on the first call and kept for the rest of the run, so references to its rows stay valid.
// Rows are found by index, level 1 at index 0; reordering them renumbers the levels. There are
// ten, matching kLevelCount in the level-selection header, and a change to one count needs a
// change to the other.
const std::vector<Layout>& layouts() {
    static const std::vector<Layout> all = {
        // 1: three wide gates straight up the middle of the yard and a bay straight ahead.
        {"Drive through the three orange gates,\nthen park in the yellow bay.",
         "Level 1: wide gates on a straight line; nothing to hit. Teaches gates and parking.",
         75,
         {at(0, -52), 0},
         {at(0, -52), at(0, -32), at(0, -10), at(0, 12), at(0, 36)},
         {{at(0, -32), 0, 12}, {at(0, -10), 0, 12}, {at(0, 12), 0, 12}},
         {at(0, 36), 180},
         false,
         std::nullopt,
         {},
         {},
         {},
         {},
         {},
         {{at(0, 33), {10, 3, 14}, "Stop inside the yellow lines until the meter is full"}},
         "Follow the orange gates: steer with the arrow keys or the pads",
         std::nullopt},
        // 2: a sweeping bend to the east and a bay entered from the side.
        {"Follow the bend through four gates\nand park in the bay at the end.",
         "Level 2: a long left-to-right bend; the sprinkler pad on the way is only for fun.",
         80,
         {at(-45, -52), 0},
         {at(-45, -52), at(-45, -30), at(-36, -10), at(-18, 2), at(4, 6), at(31, 8)},
         {{at(-45, -30), 0, 10}, {at(-36, -10), 30, 10}, {at(-18, 2), 70, 10}, {at(4, 6), 90, 10}},
         {at(31, 8), -90},
         false,
         std::nullopt,
         {},
         {},
         {},
         {},
         {},
         {},
         nullptr,
         at(-7, 4)},
        // 3: an alley of cones, then a turn to the west.
        {"Five gates down the cone alley.\nTouch a cone and the level is over!",
         "Level 3: cone rows line the straight and the bay approach; the gates stay central.",
         80,
         {at(50, -52), 0},
         {at(50, -52), at(50, -32), at(50, -12), at(42, 8), at(28, 22), at(10, 30), at(-14, 32)},
         {{at(50, -32), 0, 8},
          {at(50, -12), 0, 8},
          {at(42, 8), -30, 8},
          {at(28, 22), -55, 8},
          {at(10, 30), -80, 8}},
         {at(-14, 32), 90},
         false,
         std::nullopt,
         {},
         {{at(44.5f, -30), at(44.5f, -14), 6},
          {at(55.5f, -30), at(55.5f, -14), 6},
          {at(2, 26.5f), at(-6, 27), 4},
          {at(2, 37.5f), at(-6, 37), 4}},
         {},
         {},
         {},
         {},
         "Cones end the level: keep between the rows",
         std::nullopt},
        // 4: a slalom round log piles.
        {"Weave through five gates round the log piles.\nDon't touch the logs!",
         "Level 4: each pile sits on the outside of a bend, so the gate line passes clear.",
         90,
         {at(-50, -52), 0},
         {at(-50, -52), at(-50, -32), at(-40, -14), at(-46, 4), at(-36, 22), at(-18, 34),
          at(9, 40)},
         {{at(-50, -32), 0, 8},
          {at(-40, -14), 30, 8},
          {at(-46, 4), -20, 8},
          {at(-36, 22), 30, 8},
          {at(-18, 34), 65, 8}},
         {at(9, 40), -90},
         false,
         std::nullopt,
         {},
         {},
         {{at(-33, -22), 60}, {at(-55, -6), 90}, {at(-29, 8), 90}, {at(-46, 30), 0}},
         {},
         {},
         {},
         nullptr,
         std::nullopt},
        // 5: the first bay to reverse into, between two lumber stacks.
        {"Five gates, then reverse into the bay\nbetween the lumber stacks.",
         "Level 5: reversing. The bay opens west of the last gate with a wide apron in front.",
         100,
         {at(0, -52), 0},
         {at(0, -52), at(0, -32), at(14, -12), at(18, 10), at(8, 28), at(-4, 34), at(-6, 40),
          at(-20, 40)},
         {{at(0, -32), 0, 8},
          {at(14, -12), 35, 8},
          {at(18, 10), 0, 8},
          {at(10, 26), -30, 8},
          {at(-2, 34), -70, 8}},
         {at(-20, 40), 90},
         true,
         std::nullopt,
         {},
         {},
         {},
         {{at(-20, 46.5f), 90}, {at(-20, 33.5f), 90}},
         {},
         {{at(-6, 40), {12, 3, 12}, "Drive past the bay, then hold BRAKE to back in"}},
         nullptr,
         std::nullopt},
        // 6: six tight gates in a zig-zag with cones.
        {"Six tight gates on the zig-zag,\nthen park at the far end.",
         "Level 6: narrow gates, sharper turns; cone rows guard the outside of two bends.",
         95,
         {at(55, -45), -90},
         {at(55, -45), at(35, -45), at(18, -36), at(8, -20), at(10, -2), at(0, 14), at(-18, 20),
          at(-42, 20)},
         {{at(35, -45), -90, 6.5f},
          {at(18, -36), -55, 6.5f},
          {at(8, -20), -20, 6.5f},
          {at(10, -2), 15, 6.5f},
          {at(0, 14), -45, 6.5f},
          {at(-18, 20), -80, 6.5f}},
         {at(-42, 20), 90},
         false,
         std::nullopt,
         {},
         {{at(28, -52), at(16, -47), 5}, {at(20, -8), at(19, 6), 5}, {at(-8, 28), at(-20, 28), 5}},
         {},
         {},
         {},
         {},
         nullptr,
         std::nullopt},
        // 7: a fenced compound whose barrier opens when the last gate is passed.
        {"Pass all six gates to open the barrier,\nthen park inside the compound.",
         "Level 7: the bay is behind a barrier in a fenced compound; the chain opens it.",
         110,
         {at(-50, -52), 0},
         {at(-50, -52), at(-50, -30), at(-36, -10), at(-14, -2), at(8, 8), at(18, 28), at(10, 50),
          at(-10, 50), at(-20, 50)},
         {{at(-50, -30), 0, 6.5f},
          {at(-36, -10), 45, 6.5f},
          {at(-14, -2), 85, 6.5f},
          {at(8, 8), 55, 6.5f},
          {at(18, 28), 10, 6.5f},
          {at(10, 50), -90, 6.5f}},
         {at(-20, 50), 90},
         false,
         Gate{at(-10, 50), -90, 7},
         {{at(-10, 53.9f), at(-10, 60)},
          {at(-10, 46.1f), at(-10, 40)},
          {at(-10, 40), at(-32, 40)},
          {at(-32, 40), at(-32, 60)},
          {at(-32, 60), at(-10, 60)}},
         {},
         {},
         {},
         {},
         {{at(2, 50), {8, 3, 8}, "The barrier opens once every gate is passed"}},
         nullptr,
         std::nullopt},
        // 8: a log boom spinning in the middle of the yard; the gates circle round it.
        {"Circle round the spinning log boom\nthrough six gates, then park.",
         "Level 8: the first moving hazard. Every gate line stays well outside the boom's reach.",
         110,
         {at(0, -52), 0},
         {at(0, -52), at(0, -30), at(16, -14), at(18, 8), at(0, 20), at(-18, 8), at(-26, -8),
          at(-28, -17), at(-28, -24)},
         {{at(0, -30), 0, 6.5f},
          {at(16, -14), 50, 6.5f},
          {at(18, 8), 0, 6.5f},
          {at(0, 20), -80, 6.5f},
          {at(-18, 8), -130, 6.5f},
          {at(-26, -8), -165, 6.5f}},
         {at(-28, -24), 0},
         false,
         std::nullopt,
         {},
         {},
         {{at(30, 0), 0}, {at(-38, 10), 90}},
         {},
         {{at(0, 0), 6.5f, 40}},
         {{at(0, -24), {10, 3, 8}, "Mind the spinning log boom!"}},
         nullptr,
         std::nullopt},
        // 9: a maze of lumber stacks, a second boom and a bay to back into.
        {"Thread the lumber maze: seven gates,\nthen reverse into the bay.",
         "Level 9: lumber stacks wall the route; a boom turns beside the fourth gate.",
         120,
         {at(50, 52), 180},
         {at(50, 52), at(50, 32), at(42, 14), at(28, 4), at(10, 2), at(-6, -6), at(-18, -20),
          at(-30, -32), at(-40, -44), at(-48, -44)},
         {{at(50, 32), 180, 6.5f},
          {at(42, 14), -150, 6.5f},
          {at(28, 4), -115, 6.5f},
          {at(10, 2), -90, 6.5f},
          {at(-6, -6), -125, 6.5f},
          {at(-18, -20), -140, 6.5f},
          {at(-30, -32), -135, 6.5f}},
         {at(-50, -56), 0},
         true,
         std::nullopt,
         {},
         {},
         {},
         {{at(55.5f, 24), 0},
          {at(40.5f, 24), 0},
          {at(48, 6), 60},
          {at(34, -4), 70},
          {at(20, 10), 90},
          {at(-2, 4), 60},
          {at(-16, -8), 45},
          {at(-6, -20), 45},
          {at(-28, -20), 45},
          {at(-58, -56), 0},
          {at(-42, -56), 0}},
         {{at(12, -14), 6, 35}},
         {{at(-42, -44), {12, 3, 10}, "Back in: drive past, then reverse"}},
         nullptr,
         std::nullopt},
        // 10: the grand tour: everything at once.
        {"The grand tour: eight gates, two booms,\na barrier and a bay to back into.",
         "Level 10: all of it. The barrier on the compound's east side opens after gate 8.",
         150,
         {at(-55, 55), 90},
         {at(-55, 55), at(-35, 55), at(-15, 48), at(2, 36), at(8, 18), at(2, 0), at(-14, -12),
          at(-24, -24), at(-18, -48), at(-32, -50), at(-46, -50), at(-56, -50)},
         {{at(-35, 55), 90, 6},
          {at(-15, 48), 110, 6},
          {at(2, 36), 145, 6},
          {at(8, 18), 175, 6},
          {at(2, 0), -150, 6},
          {at(-14, -12), -130, 6},
          {at(-24, -24), -160, 6},
          {at(-18, -48), -110, 6}},
         {at(-46, -57), 0},
         true,
         Gate{at(-32, -50), -90, 7},
         {{at(-32, -46.1f), at(-32, -40)},
          {at(-32, -53.9f), at(-32, -66)},
          {at(-32, -66), at(-67, -66)},
          {at(-32, -40), at(-67, -40)}},
         {{at(-24, 60), at(-10, 56), 6}, {at(14, 4), at(12, -6), 5}},
         {{at(20, 30), 150}, {at(-30, -8), 40}},
         {{at(-40, -57), 0}, {at(-52, -57), 0}},
         {{at(-20, 20), 7, 40}, {at(4, -28), 5, 50}},
         {{at(-40, -50), {14, 3, 10}, "Past the bay, then back in between the stacks"}},
         "The grand tour: mind the booms",
         std::nullopt},
    };
    return all;
}

}  // namespace

// Builds one level from its row, index counted from 0. Everything hangs under one root, so the
// controller can open or close the level through that single object. Obstacle lists that are empty
// in the row simply add nothing.
void buildLevel(tl::World& world, const CourseKit& kit, int index) {
    const std::vector<Layout>& all = layouts();
    GameController* controller = kit.controller.get();
    // The sign is tested before the cast, because a negative index turned into size_t would become
    // a huge number. A missing controller takes the same way out. Leaving here, before anything is
    // created, means no half-built level remains.
    if (index < 0 || std::size_t(index) >= all.size() || !controller) {
        tl::logError("No level " + std::to_string(index) + " to build");
        return;
    }
    const Layout& l = all[std::size_t(index)];
    // The name counts from 1, so index 0 becomes "Level 1", as on its button in the level panel.
    tl::Object& root = world.create("Level " + std::to_string(index + 1));
    note(root, l.note);
    root.setActive(false);  // the controller opens the chosen level

    dirtTrack(world, kit, root, l.track, 7);
    // Carries both position and heading: the LevelInfo below refers to this object, so the start
    // yaw from the row reaches the controller through it.
    tl::Object& start = world.create("Start", &root);
    start.setLocalPosition(l.start.at);
    start.setLocalEulerAngles({0, l.start.yaw, 0});

    // The chain is made first because the gates are attached to it. Its completion event is also
    // the hook for the bay and the barrier further down.
    CheckPointCollectorManager& chain = checkpointChain(world, root);
    for (const Gate& g : l.gates) checkpointGate(world, kit, chain, g.at, g.yaw, g.width);

    // The bay opens when the last gate is passed, so no gate can be skipped.
    tl::Object& bay = parkingBay(world, kit, root, l.bay.at, l.bay.yaw, l.reverseBay);
    bay.setActive(false);
    // The switch sits on an object beside the bay, not on the bay, which is inactive until the
    // switch turns it on.
    auto& openBay = world.create("Bay Opener", &root).add<ObjectSwitch>();
    openBay.targets = {tl::Ref<tl::Object>(bay)};
    chain.lastCheckPointCompletionEvent.add(openBay, &ObjectSwitch::switchOn);
    // The barrier listens to the same event as the bay, so the way in and the bay itself open at
    // the same gate. Level 7's route shows why: the last gate, at (10, 50), comes before the
    // barrier at (-10, 50), and the bay lies behind it at (-20, 50). A last gate behind the
    // barrier could never be reached.
    if (l.barrier) {
        MyAnimatorController& boom =
            barrier(world, kit, root, l.barrier->at, l.barrier->yaw, l.barrier->width);
        chain.lastCheckPointCompletionEvent.add(boom, &MyAnimatorController::turnOnBoolean, 0);
    }

    for (const Wall& w : l.fences) fence(world, kit, root, w.from, w.to);
    for (const ConeLine& c : l.cones) coneRow(world, kit, root, c.from, c.to, c.cones);
    for (const Spot& s : l.logPiles) logPile(world, kit, root, s.at, s.yaw);
    for (const Spot& s : l.lumber) lumberStack(world, kit, root, s.at, s.yaw);
    for (const Boom& b : l.booms) spinningLog(world, kit, root, b.at, b.reach, b.speed);
    for (const Hint& h : l.hints) hintZone(world, kit, root, h.at, h.size, h.text);
    if (l.sprinkler) sprinklerPad(world, kit, root, *l.sprinkler);

    // Collects what the controller needs to run the level. It is filled completely before the
    // push_back, which moves it away; nothing may be set on info after that.
    LevelInfo info;
    info.vehiclePosition = tl::Ref<tl::Object>(start);
    info.levelTime = l.time;
    info.parentLevelObject = tl::Ref<tl::Object>(root);
    info.objectiveInfo.objectiveText = l.objective;
    // The hint is built now but switched on only by the objective's OK event, so it appears after
    // the player has dismissed the objective text.
    if (l.openingHint)
        info.objectiveInfo.objectiveOkEvent.add(openingHint(world, kit, root, l.openingHint, 6),
                                                &ObjectSwitch::switchOn);
    // Appended, not stored at index. A level built out of turn, or one skipped by the check above,
    // would shift the list position of those that follow.
    controller->levelInfo.push_back(std::move(info));
}

// Built like a level but kept apart from the table: the result goes into controller->freeMode, so
// it takes no place in levelInfo and does not disturb the level numbering. No gates, bay or
// LevelInfo are made here.
void buildFreeYard(tl::World& world, const CourseKit& kit) {
    GameController* controller = kit.controller.get();
    // Leaves without a log entry, unlike buildLevel; with no controller there is nowhere to
    // register the yard.
    if (!controller) return;
    tl::Object& root = world.create("Free Yard");
    note(root, "Free mode: no clock and no goals. Ramps, log piles and sprinklers to play with.");
    root.setActive(false);
    yardFloor(world, kit, root, at(0, 0), {70, 60});
    // The track runs from the start at (0, -50) to (0, -30) and from there round a square loop.
    // The point (0, -30) appears again at the end to close it; without it the stretch from (-30,
    // -30) would be missing.
    dirtTrack(
        world, kit, root,
        {at(0, -50), at(0, -30), at(30, -30), at(30, 30), at(-30, 30), at(-30, -30), at(0, -30)},
        7);
    // No yaw is set, so the vehicle faces +z, straight along the first stretch of track.
    tl::Object& start = world.create("Start", &root);
    start.setLocalPosition(at(0, -50));
    ramp(world, kit, root, at(0, -12), 0);
    // Stands on the loop's eastern side at x = 30, while the other two ramps are inside the loop.
    // A change to the track's corners has to take this ramp along.
    ramp(world, kit, root, at(30, 0), 180);
    ramp(world, kit, root, at(-14, 14), 90);
    yardLogs(world, kit, root, at(14, 12), 30);
    yardLogs(world, kit, root, at(-16, -14), -20);
    // The only pile outside the loop; the two before it lie inside.
    yardLogs(world, kit, root, at(45, 45), 45);
    // Both pads lie on the track, on its western side at x = -30 and its southern side at z = -30,
    // so driving the loop leads over them.
    sprinklerPad(world, kit, root, at(-30, 0));
    sprinklerPad(world, kit, root, at(12, -30));
    // Set last, once the yard is complete. The controller gets the same two things as for a level,
    // the start and the root, but neither a time nor an objective.
    controller->freeMode.vehiclePosition = tl::Ref<tl::Object>(start);
    controller->freeMode.parentLevelObject = tl::Ref<tl::Object>(root);
}

}  // namespace scenes
