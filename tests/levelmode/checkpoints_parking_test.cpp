// Checkpoint chains with their counter, and parking zones that fill while the car stays.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "levelmode/check_point_collector_manager.h"
#include "levelmode/collision_and_trigger_handler.h"
#include "levelmode/parking_handler.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/levelmode/course_fixture.h"
#include "tests/shell/shell_test_support.h"

using AdsPackage::Utilities::CheckPointCollectorManager;
using AdsPackage::Utilities::CollisionAndTriggerHandler;
using AdsPackage::Utilities::ParkingHandler;
using coursetest::driveTo;
using coursetest::kFarAway;
using coursetest::stepPhysics;

namespace {

// Three checkpoints under one chain (the second one switched off in the scene: it still
// counts) and the counter label, tagged for the chain to find it.
class CheckpointChain : public ::testing::Test {
  protected:
    // The members declared further down are already built when this body runs, so the chain is
    // wired up here but has not had a frame. A test can still change the scene before its first
    // w.frame().
    CheckpointChain() {
        // The gates stand at x = 0, 10 and 20. Each box reaches one unit to either side, so a ball
        // of radius 0.5 touches at most one of them.
        for (int i = 0; i < 3; ++i)
            gates.push_back(
                &coursetest::zone(w, "Checkpoint " + std::to_string(i + 1), {float(i) * 10, 0, 0}));
        for (tl::Object* gate : gates) gate->setParent(&chainObject);
        gates[1]->setActive(false);
        counterObject.setTag("CheckPointCount");
        chain.checkPointCountTextTag = "CheckPointCount";
        chain.lastCheckPointCompletionEvent.addListener([this] { ++completed; });
    }
    // A snapshot in gate order, so that one comparison checks the whole row and not just the gate
    // expected to be on.
    std::vector<bool> activeGates() const {
        std::vector<bool> active;
        for (const tl::Object* gate : gates) active.push_back(gate->activeSelf());
        return active;
    }

    // The world comes first because the references below point at objects it creates. Members are
    // built in this order and destroyed in reverse.
    tl::World w{tl::WorldOptions::quiet()};
    tl::Object& chainObject = w.create("Checkpoints");
    CheckPointCollectorManager& chain = chainObject.add<CheckPointCollectorManager>();
    std::vector<tl::Object*> gates;
    tl::Object& counterObject = w.create("Checkpoint Counter");
    tl::Text& counter = counterObject.add<tl::Text>("");
    int completed = 0;
};

}  // namespace

TEST_F(CheckpointChain, CountsFromTheFirstToTheLastAndThenRaisesTheCompletion) {
    // The first frame is what fills the label, which was created empty, and cuts the row down to
    // its first gate. The third gate was on until then.
    w.frame();
    EXPECT_EQ(counter.text(), "0 / 3");
    EXPECT_EQ(activeGates(), (std::vector<bool>{true, false, false}));
    chain.CheckpointCovered();
    EXPECT_EQ(counter.text(), "1 / 3");
    EXPECT_EQ(activeGates(), (std::vector<bool>{false, true, false}));
    chain.CheckpointCovered();
    EXPECT_EQ(counter.text(), "2 / 3");
    EXPECT_EQ(activeGates(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(completed, 0);
    // The third call finds no further gate: it switches the last one off and raises the event in
    // place of a new count. Three calls thus give the texts 1 / 3, 2 / 3 and again 2 / 3.
    chain.CheckpointCovered();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(counter.text(), "2 / 3") << "the last one does not move the count on";
    EXPECT_EQ(activeGates(), (std::vector<bool>{false, false, false}));
}

TEST_F(CheckpointChain, DrivingThroughEachGateInTurnCompletesTheCourse) {
    for (tl::Object* gate : gates) {
        // The relay sits on the gate itself, so a gate that is switched off passes nothing on when
        // the car drives through it.
        auto& relay = gate->add<CollisionAndTriggerHandler>();
        relay.comparingTag = "Player";
        relay.isTriggerToBeCalled = true;
        relay.triggerCallBack.add(chain, &CheckPointCollectorManager::CheckpointCovered);
    }
    tl::Object& car = coursetest::mover(w, "Car", "Player");
    // The chain needs this frame before the car moves, since until then the first and third gates
    // are both on.
    w.frame();
    // The second gate first: it is not the active one, so it counts nothing.
    driveTo(w, car, {10, 0, 0});
    EXPECT_EQ(counter.text(), "0 / 3");
    // The car goes away before each gate so that every arrival is a new entry. Gate 0 at x = 0
    // switches on gate 1 at x = 10, that one switches on gate 2 at x = 20, and the third arrival
    // completes the chain.
    for (int i = 0; i < 3; ++i) {
        driveTo(w, car, kFarAway);
        driveTo(w, car, {float(i) * 10, 0, 0});
    }
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(counter.text(), "2 / 3");
}

TEST_F(CheckpointChain, WithoutItsCounterLabelTheChainStillCounts) {
    // The tag has to go before the first frame, because that is when the chain looks for its
    // label.
    counterObject.setTag("Untagged");
    w.frame();
    EXPECT_EQ(shelltest::countLines(w, "Check Point Count Text Missing!!!"), 1);
    for (int i = 0; i < 3; ++i) chain.CheckpointCovered();
    EXPECT_EQ(completed, 1);
    // The label object still exists but was not found, so it keeps the empty text it was created
    // with.
    EXPECT_EQ(counter.text(), "");
}

// The chain object has no children here, so there is nothing to count. The call after the first
// frame must not be taken for covering the last checkpoint.
TEST(CheckpointChainWithoutCheckpoints, IsReportedAndCoveringDoesNothing) {
    tl::World w{tl::WorldOptions::quiet()};
    auto& chain = w.create("Checkpoints").add<CheckPointCollectorManager>();
    int completed = 0;
    chain.lastCheckPointCompletionEvent.addListener([&] { ++completed; });
    w.frame();
    chain.CheckpointCovered();
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Error, "no checkpoints"), 1);
}

namespace {

// A parking bay with its progress image (hidden until the car comes in) and the car.
class ParkingBay : public ::testing::Test {
  protected:
    // The frame comes last so that the bay starts up with its tag, image and listener in place.
    // The image object is already hidden by then, and the bay must set up the image all the same.
    ParkingBay() {
        bay.comparingTag = "Player";
        bay.parkingImage = tl::Ref<tl::Image>(image);
        bay.ParkingCompleteEvent.addListener([this] { ++parked; });
        imageObject.setActive(false);
        w.frame();
    }
    // In, and `stays` more physics steps inside.
    void park(int stays) {
        // This already runs one step, the one in which the car enters. Only the steps after it add
        // to the fill, 0.004 each, so 250 stays fill the bay.
        driveTo(w, car, {0, 0, 0});
        stepPhysics(w, stays);
    }
    void leave() { driveTo(w, car, kFarAway); }
    bool imageShown() const { return imageObject.activeSelf(); }

    tl::World w{tl::WorldOptions::quiet()};
    ParkingHandler& bay = coursetest::zone(w, "Parking Bay").add<ParkingHandler>();
    tl::Object& imageObject = w.create("Parking Progress");
    tl::Image& image = imageObject.add<tl::Image>("parking_fill");
    tl::Object& car = coursetest::mover(w, "Car", "Player");
    int parked = 0;
};

}  // namespace

TEST_F(ParkingBay, FillsWhileTheCarStaysAndKeepsTheFillWhenItLeaves) {
    EXPECT_EQ(image.type(), tl::Image::Type::Filled);
    EXPECT_FLOAT_EQ(image.fillAmount(), 0);
    // 150 stays at 0.004 each give 0.6. The comparison below has a tolerance because the amount is
    // a float built up over many steps.
    park(150);
    EXPECT_TRUE(imageShown());
    EXPECT_NEAR(image.fillAmount(), 0.6f, 1e-4f);
    leave();
    EXPECT_FALSE(imageShown());
    EXPECT_NEAR(image.fillAmount(), 0.6f, 1e-4f);
    // 150 and 99 stays make 249, a fill of 0.996, so the bay is one step short and the event must
    // not have come yet.
    park(99);
    EXPECT_TRUE(imageShown()) << "back in, going on from 0.6";
    EXPECT_EQ(parked, 0);
    stepPhysics(w, 1);  // the 250th step inside
    EXPECT_EQ(parked, 1);
    EXPECT_FALSE(imageShown());
    EXPECT_TRUE(bay.isFillingComplete());
    // The car stays on after completion, then leaves and returns. Neither may raise the event a
    // second time.
    stepPhysics(w, 20);
    leave();
    park(20);
    EXPECT_EQ(parked, 1) << "a parked bay is done";
    EXPECT_FALSE(imageShown()) << "and ignores the car coming back";
}

TEST_F(ParkingBay, CanStartAgainFromEmptyEachTimeTheCarLeaves) {
    bay.imageBackToStartWhenExit = true;
    park(150);
    leave();
    EXPECT_FLOAT_EQ(image.fillAmount(), 0);
    // Starting from zero, 249 stays reach 0.996. Had the earlier 0.6 been kept, 100 stays would
    // have been enough and the event would already have come.
    park(249);
    EXPECT_EQ(parked, 0);
    stepPhysics(w, 1);
    EXPECT_EQ(parked, 1);
}

TEST_F(ParkingBay, OnlyTheTaggedCarFillsIt) {
    // With an empty tag, mover() sets none, so this body differs from the car in its tag and name
    // only.
    tl::Object& stranger = coursetest::mover(w, "Stranger", "");
    driveTo(w, stranger, {0, 0, 0});
    // More than the 250 steps that would fill the bay for the right car, so an empty image here is
    // not a matter of too little time.
    stepPhysics(w, 300);
    EXPECT_FALSE(imageShown());
    EXPECT_FLOAT_EQ(image.fillAmount(), 0);
    EXPECT_EQ(parked, 0);
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Debug, "trigger enter"), 0);
    // The stranger is still inside. The car's entry must be noticed all the same, and the logged
    // line ends in the name of the object that entered.
    park(1);
    EXPECT_EQ(shelltest::countLines(w, "trigger enterCar"), 1);
}

namespace {

// One way of lacking a picture: either the bay has no image at all, or it has an image component
// that was given no picture. The line is the exact log text expected at start-up.
struct MissingImageCase {
    const char* name;
    bool withImage;
    const char* line;
};

// GoogleTest finds this through the type's namespace and prints the case name in failure messages
// instead of raw bytes.
void PrintTo(const MissingImageCase& c, std::ostream* os) {
    *os << c.name;
}

class ParkingWithoutPicture : public ::testing::TestWithParam<MissingImageCase> {};

}  // namespace

TEST_P(ParkingWithoutPicture, IsReportedAndTheBayStillTakesTheCar) {
    const MissingImageCase& c = GetParam();
    tl::World w{tl::WorldOptions::quiet()};
    auto& bay = coursetest::zone(w, "Parking Bay").add<ParkingHandler>();
    bay.comparingTag = "Player";
    int parked = 0;
    bay.ParkingCompleteEvent.addListener([&] { ++parked; });
    // Stays null in the case without an image. The check at the end uses it to expect completion
    // only where there is an image to fill.
    tl::Image* image = nullptr;
    if (c.withImage) {
        image = &w.create("Plain Image").add<tl::Image>();
        bay.parkingImage = tl::Ref<tl::Image>(*image);
    }
    tl::Object& car = coursetest::mover(w, "Car", "Player");
    w.frame();
    EXPECT_EQ(shelltest::countLines(w, c.line), 1);
    driveTo(w, car, {0, 0, 0});
    // Past the 250 steps of a full bay, so with the plain image the event has had time to come,
    // and to come twice if it were going to.
    stepPhysics(w, 300);
    EXPECT_EQ(shelltest::countLines(w, "trigger enterCar"), 1);
    if (image) {
        EXPECT_EQ(parked, 1) << "the fill still counts on the plain image";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParkingWithoutPicture,
    ::testing::Values(MissingImageCase{"NoImage", false, "No Image passed in parking handler"},
                      MissingImageCase{"NoPicture", true, "Image Missing in parking image"}),
    [](const auto& info) { return std::string(info.param.name); });
