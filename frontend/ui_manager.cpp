#include "frontend/ui_manager.h"

#include "platform/core/world.h"

UIManager* UIManager::Instance() {
    return tl::classState<Statics>().instance.get();
}

void UIManager::onCreate() {
    tl::classState<Statics>().instance = tl::Ref<UIManager>(this);
}
