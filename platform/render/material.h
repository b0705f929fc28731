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

    // Named numbers, kept like the colours: a missing one reads as 0, with a warning. A value
    // that is not finite is refused with a warning (the old value, if any, stays).
    void setFloat(const std::string& property, float value);
    float getFloat(const std::string& property) const;
    bool hasFloat(const std::string& property) const;
    // The one number, or `otherwise` when it was never set (no warning: for optional ones).
    float getFloatOr(const std::string& property, float otherwise) const;
    const std::vector<std::pair<std::string, float>>& floatProperties() const { return floats_; }

    // Numbers the lit shader reads; a material that sets none of them stays matte.
    // Strength of the sun's highlight (0: none).
    static constexpr const char* kSpecular = "_Specular";
    // 0..1: from a broad sheen to a small sharp highlight.
    static constexpr const char* kGlossiness = "_Glossiness";
    // 0..1: the highlight takes the surface's colour and the surface mirrors the sky.
    static constexpr const char* kMetallic = "_Metallic";
    // Light of the surface's own, as a share of its colour.
    static constexpr const char* kEmission = "_Emission";
    // 0..1: darker streaks of wood grain running along the mesh's own x axis.
    static constexpr const char* kGrain = "_Grain";
    // Strength of a band of light that sweeps across the mesh every couple of seconds.
    static constexpr const char* kSheen = "_Sheen";

    // Name of a texture the backend loads; empty for none.
    const std::string& texture() const { return texture_; }
    void setTexture(std::string name) { texture_ = std::move(name); }

  private:
    std::string name_;
    Color color_;
    std::string shader_ = kLit;
    std::string texture_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace tl
