#include "packaging/trunk_line_icon.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/log.h"
#include "scenes/forest_scenery.h"
#include "scenes/palette.h"

namespace packaging {

namespace {

// Points of the unit square, y down (as the picture is read).
struct P {
    float x, y;
};

P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
float length(P p) {
    return std::sqrt(p.x * p.x + p.y * p.y);
}
float dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}

// Signed distances: below zero inside the shape.
float circle(P p, P centre, float radius) {
    return length(p - centre) - radius;
}

float ellipse(P p, P centre, float rx, float ry) {
    const P q{(p.x - centre.x) / rx, (p.y - centre.y) / ry};
    return (length(q) - 1) * std::min(rx, ry);
}

float roundedBox(P p, P min, P max, float radius) {
    const P centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    const P half{(max.x - min.x) / 2 - radius, (max.y - min.y) / 2 - radius};
    const P q{std::abs(p.x - centre.x) - half.x, std::abs(p.y - centre.y) - half.y};
    const P outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// A limb from a (radius ra) to b (radius rb).
float taperedLimb(P p, P a, P b, float ra, float rb) {
    const P ab = b - a;
    const float t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0f, 1.0f);
    const P nearest{a.x + ab.x * t, a.y + ab.y * t};
    return length(p - nearest) - (ra + (rb - ra) * t);
}

// A pine's silhouette: a triangle standing on its base.
float pine(P p, float x, float baseY, float width, float height) {
    const float top = baseY - height;
    if (p.y < top || p.y > baseY) return 1;
    const float halfWidth = width / 2 * (p.y - top) / height;
    return std::abs(p.x - x) - halfWidth;
}

tl::Color shade(const tl::Color& c, float factor) {
    return {std::min(c.r * factor, 1.0f), std::min(c.g * factor, 1.0f),
            std::min(c.b * factor, 1.0f), 1};
}

// One opaque layer: where its distance is below zero, its colour covers what lies under it.
struct Layer {
    std::function<float(P)> distance;
    std::function<tl::Color(P)> colour;
};

Layer flat(std::function<float(P)> distance, tl::Color colour) {
    return {std::move(distance), [colour](P) { return colour; }};
}

// The same layer grown by `width`: drawn first, it outlines the shape.
Layer outline(const Layer& layer, float width, tl::Color colour) {
    auto inner = layer.distance;
    return flat([inner, width](P p) { return inner(p) - width; }, colour);
}

// Layer list, back to front.
std::vector<Layer> layers(int size) {
    const bool detailed = size >= 48;
    const bool tiny = size < 32;
    // Outlines stay about a pixel wide, a little less at the tiniest sizes, where a full
    // pixel round every shape would darken the whole icon.
    const float line = std::max(0.016f, (tiny ? 0.75f : 1.1f) / float(size));
    const tl::Color ink{0.24f, 0.15f, 0.09f};

    const scenes::SkyPair sky = scenes::skyPairs()[0];
    const tl::Color bark = scenes::barkColours()[0];
    const tl::Color wood{0.96f, 0.82f, 0.56f};
    const tl::Color ring{0.80f, 0.60f, 0.38f};
    const tl::Color farPine = tl::Color::lerp(scenes::kLeaves, sky.bottom, 0.45f);
    const tl::Color coin{1.0f, 0.80f, 0.22f};

    // The tile: the sky over the grass.
    const P tileMin{0.035f, 0.035f}, tileMax{0.965f, 0.965f};
    const float tileRadius = 0.2f;
    auto tile = [=](P p) { return roundedBox(p, tileMin, tileMax, tileRadius); };
    // Everything else is cut to the tile.
    auto inTile = [tile](std::function<float(P)> d) {
        return [tile, d](P p) { return std::max(d(p), tile(p)); };
    };

    std::vector<Layer> out;
    out.push_back({tile, [sky](P p) {
                       const float t = std::clamp((p.y - 0.1f) / 0.65f, 0.0f, 1.0f);
                       return tl::Color::lerp(sky.top, sky.bottom, t);
                   }});
    if (detailed) {
        const float base = 0.76f;
        for (const auto& [x, w, h] :
             std::vector<std::tuple<float, float, float>>{{0.10f, 0.16f, 0.26f},
                                                          {0.22f, 0.13f, 0.19f},
                                                          {0.66f, 0.12f, 0.17f},
                                                          {0.80f, 0.17f, 0.30f},
                                                          {0.93f, 0.13f, 0.21f}}) {
            out.push_back(flat(inTile([=](P p) { return pine(p, x, base, w, h); }), farPine));
        }
    }
    out.push_back(flat(inTile([](P p) { return 0.74f - p.y; }), scenes::kGrass));
    out.push_back(flat(inTile([](P p) { return 0.86f - p.y; }), scenes::kDarkGrass));
    out.push_back(flat(inTile([](P p) {
                           return ellipse(p, {0.50f, 0.82f}, 0.37f, 0.055f);
                       }),
                       shade(scenes::kDarkGrass, 0.72f)));

    // The trunk segment, lying across: a body in three flat bands (low-poly light from
    // above) with the far end rounded and the near end cut, showing its rings.
    const float top = 0.50f, bottom = 0.79f, left = 0.19f, right = 0.77f;
    const float capRx = 0.085f, capRy = (bottom - top) / 2, midY = (top + bottom) / 2;
    auto body = [=](P p) {
        const float box = roundedBox(p, {left, top}, {right, bottom}, 0.0f);
        return std::min(box, ellipse(p, {left, midY}, capRx, capRy));
    };
    const Layer trunk{
        body, [=](P p) {
            const float band = (p.y - top) / (bottom - top);
            tl::Color c =
                band < 0.3f ? shade(bark, 1.22f) : (band < 0.7f ? bark : shade(bark, 0.78f));
            if (detailed) {
                // Bark grooves: short dark strokes along the trunk.
                const float row = std::floor(band * 5);
                const float along = p.x * 7 + row * 0.37f;
                const float inRow = band * 5 - row;
                if (row > 0 && std::abs(inRow - 0.5f) < 0.09f && along - std::floor(along) < 0.55f)
                    c = shade(c, 0.75f);
            }
            return c;
        }};

    // The branch, from the trunk's top up to the left, a twig off it and leaves at both ends.
    const P root{0.44f, top + 0.05f}, tip{0.32f, 0.22f};
    const P twigFrom{0.385f, 0.38f}, twigTo{0.52f, 0.29f};
    auto branch = [=](P p) {
        const float limb = taperedLimb(p, root, tip, 0.05f, 0.03f);
        return tiny ? limb : std::min(limb, taperedLimb(p, twigFrom, twigTo, 0.022f, 0.016f));
    };
    const Layer limb{branch, [=](P p) {
                         // Lit from the upper left.
                         const float across = (p.x - root.x) * 0.93f + (p.y - root.y) * 0.37f;
                         return across < -0.005f ? shade(bark, 1.2f) : bark;
                     }};
    struct Leaf {
        P at;
        float r;
    };
    std::vector<Leaf> leaves = {
        {{0.23f, 0.25f}, 0.075f}, {{0.39f, 0.15f}, 0.08f}, {{0.30f, 0.17f}, 0.105f}};
    if (!tiny) leaves.push_back({{0.54f, 0.27f}, 0.06f});
    auto foliage = [=](P p) {
        float d = 1;
        for (const Leaf& l : leaves) d = std::min(d, circle(p, l.at, l.r));
        return d;
    };
    const Layer crown{foliage, [=](P p) {
                          for (const Leaf& l : leaves) {
                              // A lighter face on the upper left of each cluster.
                              const P light{l.at.x - l.r * 0.3f, l.at.y - l.r * 0.3f};
                              if (circle(p, light, l.r * 0.62f) < 0) return scenes::kLightLeaves;
                          }
                          return scenes::kLeaves;
                      }};

    const P capCentre{right, midY};
    auto cap = [=](P p) { return ellipse(p, capCentre, capRx, capRy); };
    const Layer end{cap, [=](P p) {
                        const P q{(p.x - capCentre.x) / capRx, (p.y - capCentre.y) / capRy};
                        const float k = length(q);
                        if (k > 0.80f) return shade(bark, 0.9f);
                        if (detailed && (std::abs(k - 0.55f) < 0.045f || k < 0.08f)) return ring;
                        if (!detailed && k < 0.2f) return ring;
                        return wood;
                    }};

    const P coinAt{0.74f, 0.30f};
    const float coinR = 0.075f;
    const Layer coinLayer{[=](P p) { return circle(p, coinAt, coinR); },
                          [=](P p) {
                              const float d = length(p - coinAt) / coinR;
                              if (d > 0.72f) return shade(coin, 0.85f);
                              // A shine on the upper left of the face.
                              if (circle(p, {coinAt.x - 0.02f, coinAt.y - 0.02f}, 0.025f) < 0)
                                  return tl::Color{1.0f, 0.95f, 0.72f};
                              return coin;
                          }};

    // The branch grows from behind the trunk's top edge.
    for (const Layer* l : {&limb, &crown, &trunk, &end, &coinLayer}) {
        out.push_back(outline(*l, line, ink));
        out.push_back(*l);
    }
    return out;
}

}  // namespace

tl::Picture TrunkLineIcon::draw(int size) {
    if (size < kSmallest || size > kLargest) {
        tl::logError("icon size " + std::to_string(size) + " is outside " +
                     std::to_string(kSmallest) + " to " + std::to_string(kLargest));
        return {};
    }
    const std::vector<Layer> stack = layers(size);
    // Several samples per pixel smooth the edges; small pictures take more, as every edge
    // pixel counts there.
    const int samples = size <= 64 ? 8 : 4;
    tl::Picture picture(size, size);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const P p{(float(column) + (float(sx) + 0.5f) / float(samples)) / float(size),
                              (float(row) + (float(sy) + 0.5f) / float(samples)) / float(size)};
                    const Layer* hit = nullptr;
                    for (const Layer& layer : stack)
                        if (layer.distance(p) < 0) hit = &layer;
                    if (!hit) continue;
                    const tl::Color c = hit->colour(p);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    a += 1;
                }
            }
            if (a == 0) continue;
            const float count = float(samples * samples);
            // The colour of the covered samples, and how much of the pixel they cover.
            picture.setPixel(column, size - 1 - row,
                             tl::Picture::toRgba({r / a, g / a, b / a, a / count}));
        }
    }
    return picture;
}

}  // namespace packaging
