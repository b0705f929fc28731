#pragma once
// Dresses the run: picks the trunk and branch material and the sky colours at random when the
// scene starts, and every few points blends the sky towards another random colour pair.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "runner/background_color.h"

namespace tl {
class Material;
}

class VisualHandler : public tl::ComponentOf<VisualHandler> {
  public:
    std::vector<std::shared_ptr<tl::Material>> floorMaterials;
    std::vector<BackgroundColor> backgroundColors;
    tl::Ref<tl::Object> skyPlane;
    std::shared_ptr<tl::Material> skyMaterial;  // the backdrop's own copy from the first frame
    float changeColorSpeed = 10;                // blend progress per second of game time
    int scoreThresholdValue = 5;

    // Starts a blend from the colours shown now to a randomly picked pair.
    void changeColor();

  protected:
    void onStart() override;
    void onDestroy() override;

  private:
    void ScoreUpdated(int score);
    void dressTrunkLine();
    tl::Routine CRChangeColor();

    bool isChangingColor = false;
    tl::Color expectedTopColor;
    tl::Color currentTopColor;
    tl::Color expectedBottomColor;
    tl::Color currentBottomColor;
    float currentChangingFactor = 0;

  public:
    int backGroundColorIndex = 0;  // the pair picked last

  private:
    int currentIncreasedCount = 0;
    bool thresholdReported_ = false;
};
