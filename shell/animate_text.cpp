#include "shell/animate_text.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace AdsPackage {

tl::Vec3 AnimateText::placement() const {
    if (const tl::UiRect* rect = get<tl::UiRect>())
        return {rect->anchoredPosition().x, rect->anchoredPosition().y, 0};
    return object().localPosition();
}

void AnimateText::place(const tl::Vec3& p) {
    if (tl::UiRect* rect = get<tl::UiRect>())
        rect->setAnchoredPosition({p.x, p.y});
    else
        object().setLocalPosition(p);
}

void AnimateText::showAnimatedText(const std::string& animatedString) {
    if (!used_) {
        used_ = true;
        if (tl::Text* own = get<tl::Text>()) txt = tl::Ref<tl::Text>(*own);
        oldAlphaValue = alphaValue;
        oldPosition = placement();
    }
    if (tl::Text* label = txt.get())
        label->setText(animatedString);
    else
        tl::logError("Animated Text Missing!!!");
    object().setActive(true);
    startRoutine(fade());
}

// A step every 0.02 seconds at most once a frame, each taking off one frame time: the fade
// follows the frame rate.
tl::Routine AnimateText::fade() {
    for (;;) {
        if (alphaValue > 0) {
            const float dt = world().clock().deltaTime();
            tl::Vec3 p = placement();
            p.y += moveSpeed * dt;
            place(p);
            alphaValue -= dt;
            if (tl::Text* label = txt.get()) label->setColor({1, 1, 1, std::max(alphaValue, 0.0f)});
            // At exactly 0 the text is already invisible; waiting on would never end.
            if (alphaValue <= 0) {
                object().setActive(false);
                co_return;
            }
        }
        co_await tl::seconds(0.02);
    }
}

void AnimateText::onDisable() {
    // Before its first use the label is still where the scene put it.
    if (!used_) return;
    alphaValue = oldAlphaValue;
    place(oldPosition);
}

}  // namespace AdsPackage
