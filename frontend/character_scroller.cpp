/*
 * Runs the animal selection screen: a row of catalogue copies that the player drags or steps
 * through with keys, the chosen one scaled, moved forward and turning. onStart builds the row;
 * after that onFrame reads the pointer and keys. Both ways of moving set currentCharacter and
 * start a snap, which slides the whole row until that animal stands at centerPoint. The snap and
 * the turn are routines whose ids are kept, 0 meaning none, so that a new move can stop the old
 * one. Selecting stores the choice and leaves; Escape only leaves.
 */
#include "frontend/character_scroller.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "frontend/character.h"
#include "frontend/character_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "services/coin_manager.h"
#include "services/sound_manager.h"

namespace {

const char* const kRunnerScene = "Main";

tl::Vec3 lerp(const tl::Vec3& a, const tl::Vec3& b, float t) {
    return a + (b - a) * t;
}

std::string upper(std::string s) {
    // toupper is undefined for most negative values, which a plain char may hold, hence the cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

const char* characterAnimalName(CharacterAnimal animal) {
    switch (animal) {
        case CharacterAnimal::Stag:
            return "Stag";
        case CharacterAnimal::Bear:
            return "Bear";
        case CharacterAnimal::Fox:
            return "Fox";
        case CharacterAnimal::Rabbit:
            return "Rabbit";
        case CharacterAnimal::Duck:
            return "Duck";
        case CharacterAnimal::Chicken:
            return "Chicken";
        case CharacterAnimal::Rooster:
            return "Rooster";
        case CharacterAnimal::Pig:
            return "Pig";
        case CharacterAnimal::Sheep:
            return "Sheep";
    }
    return "";
}

void CharacterScroller::onStart() {
    // The row comes first: the turn needs currentCharacter and the name needs listCharacter, both
    // filled by spawnRow.
    spawnRow();
    StartRotateCurrentCharacter();
    showCoins();
    showName();
}

// One copy of every template of the catalogue, side by side, the stored choice in the middle.
void CharacterScroller::spawnRow() {
    CharacterManager* catalogue = CharacterManager::Instance();
    if (!catalogue) {
        tl::logError("Character Manager Missing!!!");
        return;
    }
    const int count = int(catalogue->characters.size());
    if (count == 0) {
        tl::logError("Character Templates Missing!!!");
        return;
    }
    // The manager does not check what the store holds: a bad index must still open on a row.
    const int index = std::clamp(catalogue->CurrentCharacterIndex(), 0, count - 1);
    const tl::Quat rotation = tl::quatFromEuler(originalRotation);
    tl::Ref<tl::Object> chosen;
    for (int i = 0; i < count; ++i) {
        tl::Object* characterTemplate = catalogue->characters[std::size_t(i)].get();
        if (!characterTemplate) {
            tl::logError("Character Template " + std::to_string(i) + " Missing!!!");
            continue;
        }
        tl::Object& copy = world().spawn(*characterTemplate, centerPoint, rotation);
        if (Character* character = copy.getInChildren<Character>())
            character->characterSequenceNumber = i;
        else
            tl::logError("Character Missing!!! (template " + std::to_string(i) + ")");
        // A show animal: it only stands and breathes.
        if (tl::Animator* animator = copy.getInChildren<tl::Animator>()) animator->play("Idle");
        listCharacter.emplace_back(copy);
        copy.setLocalScale(originalScale);
        // Offsets count from the stored choice: with index 2, animal 0 stands at -2 spaces, animal
        // 2 at the centre and animal 3 at +1 space.
        copy.setPosition(centerPoint + tl::Vec3(characterSpace * float(i - index), 0, 0));
        copy.setParent(&object());
        if (i == index) chosen = tl::Ref<tl::Object>(copy);
    }
    if (listCharacter.empty()) return;

    // chosen is empty if the stored choice's template was missing; the animal nearest the centre
    // then stands in.
    currentCharacter = chosen ? chosen : FindCharacterNearestToCenter();
    if (tl::Object* middle = currentCharacter.get()) {
        // At the centre these are the scale and depth MoveAndScale gives, so the middle animal
        // does not jump when a drag begins.
        middle->setLocalScale(maxScale * originalScale);
        middle->setPosition(middle->position() + tl::Vec3(0, 0, moveForwardAmount));
    }
    // Null differs from the chosen animal, so the next onFrame switches the select button on.
    lastCurrentCharacter = nullptr;
}

void CharacterScroller::onFrame() {
    followPointer();

    if (world().input().keyPressed(tl::Key::Left)) MovePrevious();
    if (world().input().keyPressed(tl::Key::Right)) MoveNext();
    // Escape is also the phone's back key.
    if (world().input().keyPressed(tl::Key::Escape)) Exit();

    showCoins();
    showName();
    if (currentCharacter != lastCurrentCharacter) {
        if (tl::Button* button = selectButon.get()) button->object().setActive(true);
    }
}

void CharacterScroller::followPointer() {
    const tl::Input& input = world().input();
    const tl::Vec2 pointer = input.pointerPosition();
    const tl::Vec3 position(pointer.x, pointer.y, 0);
    const double now = world().clock().gameTime();

    if (input.pointerPressed()) {
        startPos = position;
        startTime = now;
        hasMoved = false;
        // The UI took this press (the event system ran earlier in the frame).
        pressIgnored_ = world().ui().eventSystem().pointerOverUi();
    } else if (input.pointerHeld() && !pressIgnored_) {
        // Travel is measured from startPos, which catches up with the pointer only after a step is
        // applied. With a swipeThresholdX of 5, a first move of 3 pixels does nothing, and a
        // second makes 6, which counts; the elapsed time adds up in the same way.
        endPos = position;
        endTime = now;
        const float dx = std::abs(startPos.x - endPos.x);
        const float dy = std::abs(startPos.y - endPos.y);
        const double elapsed = endTime - startTime;
        // With the game clock stopped there is no speed to take; the travel waits.
        if (dx >= swipeThresholdX && dy <= swipeThresholdY && elapsed > 0) {
            hasMoved = true;
            // The finger has the row now: a snap still running would fight it.
            stopSnap();
            if (isCurrentCharacterRotating) StopRotateCurrentCharacter(true);
            const tl::Vec3 direction =
                startPos.x - endPos.x >= 0 ? tl::Vec3(-1, 0, 0) : tl::Vec3(1, 0, 0);
            // A tenth of the pointer's speed: 30 pixels in 0.1 seconds is 300 per second, giving
            // 30 before the factor and frame time apply.
            const float speed = float(double(dx) / elapsed / 10.0);
            const tl::Vec3 move =
                direction * speed * scrollSpeedFactor * world().clock().deltaTime();
            for (const tl::Ref<tl::Object>& character : listCharacter)
                if (tl::Object* tf = character.get()) MoveAndScale(*tf, move);
            startPos = endPos;
            startTime = endTime;
        }
    }

    if (input.pointerReleased()) {
        if (hasMoved && !pressIgnored_) {
            // Kept before the new pick so that SnapAndRotate can tell whether the animal changed.
            lastCurrentCharacter = currentCharacter;
            currentCharacter = FindCharacterNearestToCenter();
            startSnap();
        }
        hasMoved = false;
        pressIgnored_ = true;
    }
}

// Moves one animal, then derives its size and depth afresh from its x distance to the centre, so
// these gather no error over many steps. With a characterSpace of 4, half is 2: an animal 1 away
// gets f = 0.5, midway between minScale and maxScale and half of moveForwardAmount. From 2
// outwards it has minScale and the centre's depth.
void CharacterScroller::MoveAndScale(tl::Object& tf, const tl::Vec3& moveVector) {
    tf.setPosition(tf.position() + moveVector);
    const tl::Vec3 at = tf.position();
    const float d = std::abs(at.x - centerPoint.x);
    const float half = characterSpace * 0.5f;
    float z = centerPoint.z;
    // Also takes the case of a characterSpace of 0, which would otherwise divide by zero below.
    if (d >= half) {
        tf.setLocalScale(minScale * originalScale);
    } else {
        const float f = 1 - d / half;
        tf.setLocalScale(tl::lerp(minScale, maxScale, f) * originalScale);
        z = tl::lerp(0, moveForwardAmount, f) + centerPoint.z;
    }
    tf.setPosition({at.x, at.y, z});
}

tl::Ref<tl::Object> CharacterScroller::FindCharacterNearestToCenter() const {
    tl::Ref<tl::Object> nearest;
    float best = std::numeric_limits<float>::infinity();
    for (const tl::Ref<tl::Object>& character : listCharacter) {
        const tl::Object* tf = character.get();
        if (!tf) continue;
        // Strictly nearer only: on a tie the earlier one in the row stays.
        const float d = std::abs(tf->position().x - centerPoint.x);
        if (d < best) {
            best = d;
            nearest = character;
        }
    }
    return nearest;
}

void CharacterScroller::startSnap() {
    stopSnap();
    const tl::Object* middle = currentCharacter.get();
    if (!middle) return;
    // The signed distance is measured once, from where the animal is now: with the centre at 0 and
    // the animal at 1.5, the row must move by -1.5.
    snapRoutine_ = startRoutine(SnapAndRotate(centerPoint.x - middle->position().x));
}

void CharacterScroller::stopSnap() {
    if (snapRoutine_ != 0) stopRoutine(snapRoutine_);
    snapRoutine_ = 0;
}

tl::Routine CharacterScroller::SnapAndRotate(float snapDistance) {
    const float total = std::abs(snapDistance);
    if (Quarnel::SoundManager* sound = Quarnel::SoundManager::Instance())
        sound->PlaySound(sound->tick, true, 1.0f);
    if (total > 0) {
        const float sign = snapDistance / total;
        float moved = 0;
        while (std::abs(moved) < total) {
            const float left = total - std::abs(moved);
            // No snap time means the whole way at once (and no division by zero).
            float step = snapTime > 0 ? sign * (total / snapTime) * world().clock().deltaTime()
                                      : sign * left;
            // Keeps the last step from passing the centre. For 3 units with a snapTime of 0.5 and
            // frames of 0.2 seconds, the steps are 1.2, 1.2 and then 0.6 instead of 1.2.
            step = std::clamp(step, -left, left);
            for (const tl::Ref<tl::Object>& character : listCharacter)
                if (tl::Object* tf = character.get()) MoveAndScale(*tf, {step, 0, 0});
            moved += step;
            co_await tl::nextFrame();
        }
    }
    // Cleared by the routine itself at its end, so stopSnap does not try to stop one that has
    // finished.
    snapRoutine_ = 0;
    if (currentCharacter != lastCurrentCharacter || !isCurrentCharacterRotating) {
        // False, because currentCharacter is already the new pick; an animal that was turning was
        // sent back when the move began.
        StopRotateCurrentCharacter(false);
        StartRotateCurrentCharacter();
    }
}

void CharacterScroller::StartRotateCurrentCharacter() {
    // Two turning routines on one animal would double its speed, so an earlier one ends first.
    if (rotateRoutine_ != 0) stopRoutine(rotateRoutine_);
    rotateRoutine_ = 0;
    if (currentCharacter) rotateRoutine_ = startRoutine(CRRotateCharacter(currentCharacter));
    isCurrentCharacterRotating = true;
}

// With resetRotation it turns back whichever animal currentCharacter names at that moment, so such
// a call must come before the new pick is stored.
void CharacterScroller::StopRotateCurrentCharacter(bool resetRotation) {
    if (rotateRoutine_ != 0) stopRoutine(rotateRoutine_);
    rotateRoutine_ = 0;
    isCurrentCharacterRotating = false;
    // Not tracked: it runs to its end even if the next snap picks the same animal.
    if (resetRotation && currentCharacter) startRoutine(CRResetCharacterRotation(currentCharacter));
}

tl::Routine CharacterScroller::CRRotateCharacter(tl::Ref<tl::Object> charTf) {
    while (tl::Object* tf = charTf.get()) {
        tf->rotate({0, rotateSpeed * world().clock().deltaTime(), 0});
        co_await tl::nextFrame();
    }
}

// Component by component, so an animal at 350 degrees turns back the long way, never
// tumbling through another axis.
tl::Routine CharacterScroller::CRResetCharacterRotation(tl::Ref<tl::Object> charTf) {
    tl::Object* start = charTf.get();
    // Without a positive speed the animal stays as it is, which also avoids a division by zero.
    if (!start || resetRotateSpeed <= 0) co_return;
    const tl::Vec3 from = start->eulerAngles();
    const tl::Vec3 to = originalRotation;
    // Only the y angle sets the time: from 90 degrees to 0 at 180 per second takes 0.5 seconds,
    // and equal y angles skip the loop.
    const float duration = std::abs(to.y - from.y) / resetRotateSpeed;
    float t = 0;
    while (t < duration) {
        t += world().clock().deltaTime();
        tl::Object* tf = charTf.get();
        if (!tf) co_return;
        // The last frame overshoots the duration; it must land on the start rotation.
        tf->setRotation(tl::quatFromEuler(lerp(from, to, std::min(1.0f, t / duration))));
        co_await tl::nextFrame();
    }
}

void CharacterScroller::moveBySlots(int slots) {
    const auto at = std::find(listCharacter.begin(), listCharacter.end(), currentCharacter);
    if (at == listCharacter.end()) return;
    const long target = long(at - listCharacter.begin()) + slots;
    // The row does not wrap: from the first animal a step of -1 gives target -1 and nothing
    // changes.
    if (target < 0 || target >= long(listCharacter.size())) return;
    const tl::Ref<tl::Object> next = listCharacter[std::size_t(target)];
    if (!next) return;
    // The same as a swipe that ended nearest the neighbour.
    if (isCurrentCharacterRotating) StopRotateCurrentCharacter(true);
    lastCurrentCharacter = currentCharacter;
    currentCharacter = next;
    // This replaces a snap still running and measures from the row's present place, so quick
    // presses add up.
    startSnap();
}

void CharacterScroller::MovePrevious() {
    moveBySlots(-1);
}

void CharacterScroller::MoveNext() {
    moveBySlots(1);
}

void CharacterScroller::SelectButton() {
    const tl::Object* middle = currentCharacter.get();
    CharacterManager* catalogue = CharacterManager::Instance();
    if (!catalogue) {
        tl::logError("Character Manager Missing!!!");
    } else if (middle) {
        int index = -1;
        if (const Character* character = middle->getInChildren<Character>()) {
            index = character->characterSequenceNumber;
        } else {
            // Its place in the row is its place in the catalogue.
            const auto at = std::find(listCharacter.begin(), listCharacter.end(), currentCharacter);
            index = int(at - listCharacter.begin());
        }
        // Only a valid index is ever stored.
        if (index >= 0 && index < int(catalogue->characters.size()))
            catalogue->setCurrentCharacterIndex(index);
        else
            tl::logError("Character index " + std::to_string(index) + " is out of range");
    }
    // Runs whether or not the choice was stored; after an error above, the earlier choice stands.
    Exit();
}

void CharacterScroller::Exit() {
    world().loadScene(kRunnerScene);
}

void CharacterScroller::showCoins() {
    tl::Text* label = totalCoins.get();
    const Quarnel::CoinManager* wallet = Quarnel::CoinManager::Instance();
    if (!label || !wallet || wallet->Coins() == shownCoins_) return;
    shownCoins_ = wallet->Coins();
    label->setText(std::to_string(shownCoins_));
}

void CharacterScroller::showName() {
    tl::Text* label = characterName.get();
    if (!label) return;
    // Follows the animal nearest the centre and not currentCharacter, so the name can change
    // during a drag, before the release.
    const tl::Ref<tl::Object> nearest = FindCharacterNearestToCenter();
    if (nearest == shownName_) return;
    shownName_ = nearest;
    const Character* character = nearest ? nearest->getInChildren<Character>() : nullptr;
    label->setText(character ? upper(characterAnimalName(character->characterAnimal)) : "");
}
