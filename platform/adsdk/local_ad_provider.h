#pragma once
#include "platform/adsdk/ad_sdk.h"

namespace tl {

class World;

class LocalAdProvider : public AdSdk {
public:
    explicit LocalAdProvider(World& world) : world_(world) {}
    void update() override {}

private:
    World& world_;
};

}  // namespace tl
