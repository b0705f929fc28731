#pragma once
namespace tl {

class AdSdk {
public:
    virtual ~AdSdk() = default;
    virtual void update() = 0;
};

}  // namespace tl
