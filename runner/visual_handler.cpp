#include "runner/visual_handler.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "runner/game_manager.h"
#include "services/score_manager.h"

namespace {

constexpr const char* kTopColor = "_ColorHigh";
constexpr const char* kBottomColor = "_ColorLow";
// Blend steps come no sooner than this much real time apart.
constexpr double kBlendStepSeconds = 0.02;

void wear(tl::Renderer* renderer, const std::shared_ptr<tl::Material>& material, const char* what) {
    if (renderer)
        renderer->setSharedMaterial(material);
    else
        tl::logError(std::string(what) + " Renderer Missing!!!");
}

}  // namespace

void VisualHandler::onStart() {
    Quarnel::ScoreManager::ScoreUpdated().add(this, &VisualHandler::ScoreUpdated);

    dressTrunkLine();

    if (tl::Object* sky = skyPlane.get(); sky && sky->get<tl::Renderer>())
        skyMaterial = sky->get<tl::Renderer>()->material();
    else
        tl::logError("Sky Plane Missing!!!");

    if (backgroundColors.empty()) {
        tl::logError("VisualHandler: no background colours to pick from");
    } else {
        const int j = world().random().range(0, int(backgroundColors.size()));
        backGroundColorIndex = j;
        if (skyMaterial) {
            skyMaterial->setColor(kTopColor, backgroundColors[std::size_t(j)].topColor);
            skyMaterial->setColor(kBottomColor, backgroundColors[std::size_t(j)].bottomColor);
        }
    }

    startRoutine(CRChangeColor(), "CRChangeColor");
}

// Removing by identity is harmless when the first frame never came.
void VisualHandler::onDestroy() {
    Quarnel::ScoreManager::ScoreUpdated().remove(this, &VisualHandler::ScoreUpdated);
}

// The templates themselves change, so every trunk and branch spawned later wears the pick.
void VisualHandler::dressTrunkLine() {
    if (floorMaterials.empty()) {
        tl::logError("VisualHandler: no floor materials to pick from");
        return;
    }
    const int i = world().random().range(0, int(floorMaterials.size()));
    const std::shared_ptr<tl::Material>& material = floorMaterials[std::size_t(i)];
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        tl::logError("Game Manager Missing!!!");
        return;
    }
    if (!manager->firstTrunk) tl::logError("First Trunk Missing!!!");
    // The line may be laid out already (the first segment and the first layout's copies):
    // every segment standing now wears the pick too.
    for (const tl::Ref<tl::Object>& segment : manager->listTrunk)
        if (tl::Object* s = segment.get()) wear(s->get<tl::Renderer>(), material, "Trunk");
    if (tl::Object* first = manager->firstTrunk.get())
        wear(first->get<tl::Renderer>(), material, "First Trunk");
    if (tl::Object* trunk = manager->trunkTemplate.get())
        wear(trunk->get<tl::Renderer>(), material, "Trunk Template");
    else
        tl::logError("Trunk Template Missing!!!");
    if (tl::Object* branch = manager->branchTemplate.get())
        wear(branch->getInChildren<tl::Renderer>(true), material, "Branch Template");
    else
        tl::logError("Branch Template Missing!!!");
}

void VisualHandler::ScoreUpdated(int score) {
    if (scoreThresholdValue < 1) {
        if (!thresholdReported_)
            tl::logError("VisualHandler: scoreThresholdValue must be at least 1");
        thresholdReported_ = true;
        return;
    }
    if (currentIncreasedCount < score / scoreThresholdValue) {
        ++currentIncreasedCount;
        changeColor();
    }
}

// The progress factor is kept: a pick during a blend goes on from the progress reached,
// starting from what the sky shows at this moment.
void VisualHandler::changeColor() {
    if (backgroundColors.empty()) return;
    const int k = world().random().range(0, int(backgroundColors.size()));
    backGroundColorIndex = k;
    isChangingColor = true;
    const BackgroundColor& pick = backgroundColors[std::size_t(k)];
    expectedTopColor = pick.topColor;
    expectedBottomColor = pick.bottomColor;
    currentTopColor = skyMaterial ? skyMaterial->getColor(kTopColor) : pick.topColor;
    currentBottomColor = skyMaterial ? skyMaterial->getColor(kBottomColor) : pick.bottomColor;
}

// Paced on real time but advanced by game time, so a blend stands still while paused.
tl::Routine VisualHandler::CRChangeColor() {
    co_await tl::realSeconds(kBlendStepSeconds);
    while (true) {
        if (isChangingColor) {
            if (skyMaterial) {
                skyMaterial->setColor(kTopColor, tl::Color::lerp(currentTopColor, expectedTopColor,
                                                                 currentChangingFactor));
                skyMaterial->setColor(kBottomColor,
                                      tl::Color::lerp(currentBottomColor, expectedBottomColor,
                                                      currentChangingFactor));
            }
            currentChangingFactor += changeColorSpeed * world().clock().deltaTime();
            if (currentChangingFactor > 1) {
                currentChangingFactor = 0;
                isChangingColor = false;
            }
        }
        co_await tl::realSeconds(kBlendStepSeconds);
    }
}
