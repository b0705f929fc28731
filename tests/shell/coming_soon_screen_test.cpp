// Reading the stored level and vehicle choices, and the gameplay stand-in that shows them.
#include "shell/coming_soon_screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "shell/stored_choice.h"
#include "tests/shell/shell_test_support.h"

using AdsPackage::ComingSoonScreen;
using AdsPackage::StoredChoice;

namespace {

// A value of INT_MIN leaves the key unset, and asText stores the digits as a string instead of an
// integer.
struct StoredCase {
    const char* name;
    bool asText;
    int value;
    int expected;
    bool logged;
};

// GoogleTest looks this up in the namespace of the type, so it has to stay beside StoredCase;
// without it a failing case is printed as raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredChoiceCases : public ::testing::TestWithParam<StoredCase> {};

}  // namespace

TEST_P(StoredChoiceCases, ReadsAGoodIndexAndZeroForAnythingElse) {
    const StoredCase& c = GetParam();
    tl::World w{tl::WorldOptions::quiet()};
    if (c.asText)
        w.prefs().setString("SelectedLevel", std::to_string(c.value));
    else if (c.value != INT_MIN)
        w.prefs().setInt("SelectedLevel", c.value);
    // With a count of 10 the good indexes are 0 to 9: a stored 9 comes back as 9, while 10 comes
    // back as 0.
    EXPECT_EQ(StoredChoice::index(w.prefs(), "SelectedLevel", 10), c.expected);
    // The warning tells a real 0 from a refused value: "First" and "OnePastTheLast" both read as
    // 0, but only the second is logged. An absent key is not logged either.
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Warning, "SelectedLevel"),
              c.logged ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredChoiceCases,
                         ::testing::Values(StoredCase{"Absent", false, INT_MIN, 0, false},
                                           StoredCase{"First", false, 0, 0, false},
                                           StoredCase{"Third", false, 2, 2, false},
                                           StoredCase{"Last", false, 9, 9, false},
                                           StoredCase{"OnePastTheLast", false, 10, 0, true},
                                           StoredCase{"Negative", false, -1, 0, true},
                                           StoredCase{"Huge", false, INT_MAX, 0, true},
                                           StoredCase{"DigitsAsText", true, 3, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The stand-in with three parked vehicles and its two labels.
class ComingSoon : public ::testing::Test {
  protected:
    // No frame is run here, so a test can still store its choices before the screen's first frame
    // reads them.
    ComingSoon() {
        w.scenes().add("Loading", [](tl::World&) {});
        for (const char* name : {"Scout", "Ranger", "Rally"}) {
            screen.vehicleArray.emplace_back(w.create(name));
            screen.vehicleNames.emplace_back(name);
        }
        screen.modeText = tl::Ref<tl::Text>(mode);
        screen.vehicleText = tl::Ref<tl::Text>(vehicle);
    }
    // The names are joined without a separator, so one comparison checks both sides: a second
    // visible vehicle would give "ScoutRanger" and not "Ranger".
    std::string shownVehicles() {
        std::string out;
        for (const auto& v : screen.vehicleArray)
            if (v->activeSelf()) out += v->name();
        return out;
    }

    shelltest::TempResources resources;
    // The world has to be declared before the references below, because their initialisers create
    // objects in it.
    tl::World w{tl::WorldOptions::quiet()};
    tl::PrefsStore& prefs = w.prefs();
    tl::Text& mode = w.create("Mode").add<tl::Text>();
    tl::Text& vehicle = w.create("Vehicle").add<tl::Text>();
    ComingSoonScreen& screen = w.create("Coming Soon").add<ComingSoonScreen>();
};

}  // namespace

TEST_F(ComingSoon, ShowsTheChosenLevelAndOnlyTheChosenVehicle) {
    prefs.setInt("SelectedLevel", 2);
    prefs.setInt("SelectedVehicle", 1);
    // Stored indexes count from 0 and captions from 1, so level 2 is shown as "Level 3" and
    // vehicle 1 is the second name, "Ranger".
    w.frame();
    EXPECT_EQ(mode.text(), "Level 3");
    EXPECT_EQ(vehicle.text(), "Ranger");
    EXPECT_EQ(shownVehicles(), "Ranger");
    EXPECT_EQ(screen.modeCaption(), "Level 3");
}

TEST_F(ComingSoon, FreeModeIsShownInsteadOfALevel) {
    prefs.setInt("SelectedLevel", 4);
    prefs.setInt("FreeMode", 1);
    w.frame();
    EXPECT_EQ(mode.text(), "Free drive");
}

TEST_F(ComingSoon, ChoicesThatDoNotFitShowTheFirstLevelAndVehicle) {
    prefs.setString("SelectedLevel", "third");
    prefs.setInt("SelectedVehicle", 3);  // one past the last of three
    w.frame();
    EXPECT_EQ(mode.text(), "Level 1");
    EXPECT_EQ(vehicle.text(), "Scout");
    EXPECT_EQ(shownVehicles(), "Scout");
    // "Selected" is part of both keys, so the two lines are one for the level stored as text and
    // one for vehicle 3.
    EXPECT_EQ(shelltest::countLinesContaining(w, tl::LogLevel::Warning, "Selected"), 2);
}

TEST_F(ComingSoon, HomeResumesTimeAndGoesToTheMainMenuThroughLoading) {
    w.frame();
    // Time is slowed first; otherwise the check for 1 would pass even if the button left the clock
    // alone.
    w.clock().setTimeScale(0.01f);
    screen.backToMainMenu();
    EXPECT_EQ(prefs.getString("SceneToLoad", ""), "MainMenu");
    EXPECT_FLOAT_EQ(w.clock().timeScale(), 1);
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "Loading");
}
