#pragma once
// The row of animals in the selection scene: the player swipes it sideways, it snaps so the
// animal nearest the middle stands there, enlarged, stepped forward and slowly turning, and
// the select button stores that animal as the runner's choice.
#include <vector>

#include "frontend/character_animal.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace tl {
class Button;
class Text;
}  // namespace tl

// The animal's name as players read it ("Stag", "Fox", ...); "" for a value outside the kinds.
const char* characterAnimalName(CharacterAnimal animal);

class CharacterScroller : public tl::ComponentOf<CharacterScroller> {
  public:
    // Scene-set values, in their order.
    float minScale = 1.0f;
    float maxScale = 1.5f;
    float characterSpace = 3.0f;
    float moveForwardAmount = 2.0f;
    float swipeThresholdX = 5.0f;   // screen pixels
    float swipeThresholdY = 30.0f;  // screen pixels
    float rotateSpeed = 30.0f;      // degrees per second
    float snapTime = 0.3f;
    float resetRotateSpeed = 180.0f;  // degrees per second
    float scrollSpeedFactor = 0.25f;
    tl::Vec3 centerPoint{0, 0, 0};
    tl::Vec3 originalScale{1, 1, 1};
    tl::Vec3 originalRotation{0, 0, 0};  // Euler degrees
    tl::Ref<tl::Text> totalCoins;
    tl::Ref<tl::Button> selectButon;
    // Shows the name of the animal nearest the middle, if set.
    tl::Ref<tl::Text> characterName;

    // Run-time state (public for tests; written only by this component).
    std::vector<tl::Ref<tl::Object>> listCharacter;
    tl::Ref<tl::Object> currentCharacter;
    tl::Ref<tl::Object> lastCurrentCharacter;
    tl::Vec3 startPos{0, 0, 0};
    tl::Vec3 endPos{0, 0, 0};
    double startTime = 0;
    double endTime = 0;
    bool isCurrentCharacterRotating = false;
    bool hasMoved = false;

    void MoveAndScale(tl::Object& tf, const tl::Vec3& moveVector);
    tl::Ref<tl::Object> FindCharacterNearestToCenter() const;
    void StartRotateCurrentCharacter();
    void StopRotateCurrentCharacter(bool resetRotation);

    // Buttons.
    void SelectButton();
    void Exit();
    // The arrows: one slot towards the previous (left) or next (right) animal, with the snap
    // of a swipe. Nothing happens at the ends of the row.
    void MovePrevious();
    void MoveNext();

    // The turn routine's handle; 0 when none runs.
    tl::RoutineId rotateRoutine() const { return rotateRoutine_; }

  protected:
    void onStart() override;
    void onFrame() override;

  private:
    tl::Routine SnapAndRotate(float snapDistance);
    tl::Routine CRRotateCharacter(tl::Ref<tl::Object> charTf);
    tl::Routine CRResetCharacterRotation(tl::Ref<tl::Object> charTf);

    void spawnRow();
    void followPointer();
    void startSnap();
    void stopSnap();
    void moveBySlots(int slots);
    void showCoins();
    void showName();

    tl::RoutineId rotateRoutine_ = 0;
    tl::RoutineId snapRoutine_ = 0;
    // The current press began on the UI (a button) or before this scroller saw it: it must
    // not drag the row.
    bool pressIgnored_ = true;
    int shownCoins_ = -1;
    tl::Ref<tl::Object> shownName_;
};
