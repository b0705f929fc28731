#pragma once
// A picture (by sprite name; empty draws a plain rectangle of the colour) inside its
// UiRect. Filled images show only fillAmount of the picture, cut horizontally, vertically
// or as a pie around the centre. An image may instead show a Picture made at run time (a
// captured frame): it is drawn stretched over the rectangle, tinted by the colour.
#include <memory>
#include <string>

#include "platform/render/picture.h"
#include "platform/ui/ui_graphic.h"

namespace tl {

class Image : public ComponentOf<Image, UiGraphic> {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    static int fillOriginCount(FillMethod method);

    Image() = default;
    explicit Image(std::string sprite, const Color& color = Color::white());

    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string sprite) { sprite_ = std::move(sprite); }
    Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    // Resets the origin to 0 when the old one does not exist for the new method.
    void setFillMethod(FillMethod method);
    int fillOrigin() const { return fillOrigin_; }
    // An origin the method does not have is refused with a warning.
    void setFillOrigin(int origin);
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);  // clamped to 0..1
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

    // The picture to show; shared, so a copied image (templates) shows the same one. Empty
    // goes back to the sprite or plain rectangle.
    const std::shared_ptr<const Picture>& picture() const { return picture_; }
    void setPicture(std::shared_ptr<const Picture> picture) { picture_ = std::move(picture); }
    // True when a picture with pixels is set.
    bool hasPicture() const { return picture_ && !picture_->empty(); }
    // Sizes the rectangle to the picture's pixels (one canvas unit per pixel); the anchors
    // close up to the minimum anchor so the size holds whatever the parent's size. Without
    // a picture: a warning and nothing changes.
    void setNativeSize();

  private:
    std::string sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
    std::shared_ptr<const Picture> picture_;
};

}  // namespace tl
