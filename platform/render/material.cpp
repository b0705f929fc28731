/*
 * Keeps a material's named colours and numbers in two small lists that are searched from the
 * front. The colour setter and readers first compare the name with "_Color", which lives in its
 * own field, so it never enters the colour list. Setters overwrite a match or append, which keeps
 * names unique and in the order first set.
 */
#include "platform/render/material.h"

#include <cmath>

#include "platform/core/log.h"

namespace tl {

namespace {
const std::string kBaseColor = "_Color";
}

Material::Material(std::string name, const Color& color, std::string shader)
    : name_(std::move(name)), color_(color) {
    // shader_ already holds "lit" from its initializer, so an unknown name given here leaves a lit
    // material.
    setShader(shader);
}

void Material::setColor(const std::string& property, const Color& c) {
    if (property == kBaseColor) {
        color_ = c;
        return;
    }
    for (auto& [key, value] : colors_) {
        if (key == property) {
            value = c;
            return;
        }
    }
    colors_.emplace_back(property, c);
}

Color Material::getColor(const std::string& property) const {
    if (property == kBaseColor) return color_;
    for (const auto& [key, value] : colors_)
        if (key == property) return value;
    logWarning("Material '" + name_ + "' has no colour property '" + property + "'");
    return Color::black();
}

bool Material::hasColor(const std::string& property) const {
    if (property == kBaseColor) return true;
    for (const auto& entry : colors_)
        if (entry.first == property) return true;
    return false;
}

void Material::setFloat(const std::string& property, float value) {
    // Checked before the search, so a refused value adds no entry either and hasFloat() stays
    // false for a new name.
    if (!std::isfinite(value)) {
        logWarning("Material '" + name_ + "': '" + property + "' refused, not a finite number");
        return;
    }
    for (auto& [key, current] : floats_) {
        if (key == property) {
            current = value;
            return;
        }
    }
    floats_.emplace_back(property, value);
}

float Material::getFloat(const std::string& property) const {
    for (const auto& [key, value] : floats_)
        if (key == property) return value;
    logWarning("Material '" + name_ + "' has no number property '" + property + "'");
    return 0;
}

bool Material::hasFloat(const std::string& property) const {
    for (const auto& entry : floats_)
        if (entry.first == property) return true;
    return false;
}

// Searches like getFloat(), but a miss is silent.
float Material::getFloatOr(const std::string& property, float otherwise) const {
    for (const auto& [key, value] : floats_)
        if (key == property) return value;
    return otherwise;
}

bool Material::isKnownShader(const std::string& shader) {
    // Compares text, not pointers. A new shader constant must be added here too, or setShader()
    // refuses it.
    return shader == kLit || shader == kUnlit || shader == kSky || shader == kParticle;
}

void Material::setShader(const std::string& shader) {
    if (!isKnownShader(shader)) {
        logWarning("Material '" + name_ + "': unknown shader '" + shader + "'; keeping '" +
                   shader_ + "'");
        return;
    }
    shader_ = shader;
}

}  // namespace tl
