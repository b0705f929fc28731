#pragma once
// How a surface looks: a shader, a base colour, named colour properties and an optional
// texture. Shared between renderers by std::shared_ptr; a renderer's material() makes its
// own copy when it is changed for one object only.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace tl {

class Material {
  public:
    // The shaders a backend provides.
    static constexpr const char* kLit = "lit";
    static constexpr const char* kUnlit = "unlit";
    static constexpr const char* kSky = "sky";
    static constexpr const char* kParticle = "particle";

    explicit Material(std::string name = {}, const Color& color = Color::white(),
                      std::string shader = kLit);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // The base colour, also reachable as the colour property "_Color".
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }

    void setColor(const std::string& property, const Color& c);
    // A missing property reads as black, with a warning.
    Color getColor(const std::string& property) const;
    bool hasColor(const std::string& property) const;
    // Every named colour set so far (without "_Color"), in the order first set.
    const std::vector<std::pair<std::string, Color>>& colorProperties() const { return colors_; }

    const std::string& shader() const { return shader_; }
    // An unknown shader name is refused with a warning (the material keeps its shader).
    void setShader(const std::string& shader);
    static bool isKnownShader(const std::string& shader);

    // Name of a texture the backend loads; empty for none.
    const std::string& texture() const { return texture_; }
    void setTexture(std::string name) { texture_ = std::move(name); }

  private:
    std::string name_;
    Color color_;
    std::string shader_ = kLit;
    std::string texture_;
    std::vector<std::pair<std::string, Color>> colors_;
};

}  // namespace tl
