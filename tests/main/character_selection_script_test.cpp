// Choosing the animal through the program as a person would, with input scripts: a swipe to
// the third animal and select, then the next run; the way back; a stored choice out of range.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scripted_run.h"

namespace {

class CharacterSelectionScript : public testsupport::ScriptedRun {
  protected:
    void seedChoice(int index) { seedInt("QUARNEL_CURRENT_CHARACTER", index); }
};

// A finger on the row pulled 250 pixels to the left over ten frames: about two slots.
std::string swipeLeft() {
    std::string s = "@1 press 1400 540\n";
    for (int i = 1; i <= 10; ++i) s += "+0.0166 move " + std::to_string(1400 - 25 * i) + " 540\n";
    return s + "+0.0166 release 1150 540\n";
}

}  // namespace

TEST_F(CharacterSelectionScript, SwipingToTheThirdAnimalAndSelectingItMakesTheNextRunsAnimal) {
    const std::string chosen =
        play("CharacterSelection", swipeLeft() + "+0.6 click SelectButton\n", 4);
    EXPECT_EQ(text(chosen, "scene"), "\"Main\"") << chosen;
    EXPECT_EQ(text(chosen, "character"), "2");
    EXPECT_EQ(text(chosen, "animal"), "\"Fox\"");
    EXPECT_EQ(text(chosen, "runs"), "1");

    // A new app run keeps the choice.
    const std::string next = play("Main", "?TapToStart click TapToStart\n", 2);
    EXPECT_EQ(text(next, "character"), "2") << next;
    EXPECT_EQ(text(next, "animal"), "\"Fox\"");
    EXPECT_EQ(text(next, "state"), "\"Playing\"");
}

TEST_F(CharacterSelectionScript, BackLeavesTheChoiceAsItWas) {
    seedChoice(5);
    const std::string s =
        play("CharacterSelection", "@1 click NextButton\n@1.6 click BackButton\n", 3);
    EXPECT_EQ(text(s, "scene"), "\"Main\"") << s;
    EXPECT_EQ(text(s, "character"), "5");
    EXPECT_EQ(text(s, "animal"), "\"Chicken\"");
}

TEST_F(CharacterSelectionScript, AStoredChoiceOutOfRangeOpensOnTheLastAnimalAndSelectFixesIt) {
    seedChoice(9);
    const std::string s = play("CharacterSelection", "@1 click SelectButton\n", 2);
    EXPECT_EQ(text(s, "character"), "8") << s;
    EXPECT_EQ(text(s, "animal"), "\"Sheep\"");
}
