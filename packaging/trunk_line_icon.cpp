/*
 * Makes one icon in two ways from the numbers in design. For a picture, layers builds a
 * back-to-front list of shapes, each a signed distance and a colour function, and draw samples the
 * pixels against that list and averages. For the scalable drawing, svg writes the design as SVG
 * elements through SvgWriter, with clip paths to cut details to their shape. Both work in the unit
 * square with y down. A changed number in design reaches both, but the drawing order and the
 * shades written inside layers are repeated in svg and must be changed in both places.
 */
#include "packaging/trunk_line_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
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

// Factors above 1 lighten, with channels held at 1: 0.96 by 1.22 stays at 1. The result is opaque,
// whatever alpha c has.
tl::Color shade(const tl::Color& c, float factor) {
    return {std::min(c.r * factor, 1.0f), std::min(c.g * factor, 1.0f),
            std::min(c.b * factor, 1.0f), 1};
}

// The one design both the pictures and the scalable drawing are made from.
struct Pine {
    float x, width, height;
};
struct Circle {
    P at;
    float r;
};
struct Limb {
    P from, to;
    float rFrom, rTo;
};

namespace design {
const P kTileMin{0.035f, 0.035f}, kTileMax{0.965f, 0.965f};
constexpr float kTileRadius = 0.2f;
constexpr float kSkyFrom = 0.1f, kSkyTo = 0.75f;  // where the sky's gradient runs
// Lies 0.02 below kGrassY, so the grass, drawn later, covers the feet of the pines.
constexpr float kPineBase = 0.76f;
// x is the middle of the base. The last tree reaches 0.96 + 0.07 = 1.03, past the tile's edge, so
// pines have to be cut to the tile.
const std::vector<Pine> kPines = {{0.09f, 0.16f, 0.40f},
                                  {0.57f, 0.13f, 0.33f},
                                  {0.66f, 0.12f, 0.27f},
                                  {0.86f, 0.18f, 0.44f},
                                  {0.96f, 0.14f, 0.30f}};
constexpr float kGrassY = 0.74f, kDarkGrassY = 0.86f;
const P kShadowAt{0.50f, 0.82f};
constexpr float kShadowRx = 0.37f, kShadowRy = 0.055f;

// The trunk segment lying across: the far end rounded, the near end cut.
constexpr float kTop = 0.50f, kBottom = 0.79f, kLeft = 0.19f, kRight = 0.77f;
// kCapRy is (0.79 - 0.50) / 2 = 0.145, half the trunk's height, so the ellipses at both ends meet
// its top and bottom edges without a step.
constexpr float kCapRx = 0.085f, kCapRy = (kBottom - kTop) / 2, kMidY = (kTop + kBottom) / 2;
// Three flat bands, light from above, as the game's low-poly trunks look.
constexpr float kLightBand = 0.3f, kDarkBand = 0.7f;
// Bark grooves: rows 1 to 4 of 5 across the trunk, dashes along it.
constexpr int kGrooveRows = 5;
// kGrooveHalf is a fraction of a row and kGrooveDash of a period. A period is 1 / 7 = 0.143 long,
// so a dash is about 0.079, and each row starts 0.37 of a period further left than the one above.
constexpr float kGrooveHalf = 0.09f, kGrooveDash = 0.55f, kGroovesPerUnit = 7, kGrooveShift = 0.37f;
// The cut end: bark round the edge, a ring and the heart, as fractions of its radii.
constexpr float kCapBark = 0.80f, kRing = 0.55f, kRingHalf = 0.045f, kHeart = 0.08f;

// The branch rises from behind the trunk's top to the upper left, with a twig off it.
const Limb kBranch{{0.44f, kTop + 0.05f}, {0.32f, 0.22f}, 0.05f, 0.03f};
const Limb kTwig{{0.385f, 0.38f}, {0.52f, 0.29f}, 0.022f, 0.016f};
// The lit side of the branch: where (p - root) . kLitAxis is below kLitEdge.
const P kLitAxis{0.93f, 0.37f};
// kLitAxis is close to unit length (0.93 and 0.37 squared add up to 1.0018), so this is nearly a
// plain distance from the root.
constexpr float kLitEdge = -0.005f;
const std::vector<Circle> kLeaves = {
    {{0.23f, 0.25f}, 0.075f}, {{0.39f, 0.15f}, 0.08f}, {{0.30f, 0.17f}, 0.105f}};
const Circle kTwigLeaves{{0.54f, 0.27f}, 0.06f};

const Circle kCoin{{0.74f, 0.30f}, 0.075f};
constexpr float kCoinFace = 0.72f;
const Circle kCoinShine{{0.72f, 0.28f}, 0.025f};

// A lighter face on the upper left of each leaf cluster.
Circle leafLight(const Circle& c) {
    // The centre moves by 0.3 * 1.414 = 0.42 of r, and 0.42 + 0.62 = 1.04, so the light reaches
    // just past its circle. The picture asks for a colour only inside the crown; svg needs a clip
    // path for it.
    return {{c.at.x - c.r * 0.3f, c.at.y - c.r * 0.3f}, c.r * 0.62f};
}

const tl::Color kInk{0.24f, 0.15f, 0.09f};
const tl::Color kWood{0.96f, 0.82f, 0.56f};
const tl::Color kRingColour{0.80f, 0.60f, 0.38f};
const tl::Color kGold{1.0f, 0.80f, 0.22f};
const tl::Color kShine{1.0f, 0.95f, 0.72f};
scenes::SkyPair sky() {
    return scenes::skyPairs()[0];
}
tl::Color bark() {
    return scenes::barkColours()[0];
}
tl::Color farPine() {
    return tl::Color::lerp(scenes::kLeaves, sky().bottom, 0.45f);
}
// band runs from 0 at the trunk's top to 1 at its bottom. A value right on a limit belongs to the
// band below it, so svg asks with the middle of a stretch, not its edge.
tl::Color bandColour(float band) {
    return band < kLightBand ? shade(bark(), 1.22f)
                             : (band < kDarkBand ? bark() : shade(bark(), 0.78f));
}
}  // namespace design

// Signed distances: below zero inside the shape.
float circle(P p, const Circle& c) {
    return length(p - c.at) - c.r;
}

float ellipse(P p, P centre, float rx, float ry) {
    const P q{(p.x - centre.x) / rx, (p.y - centre.y) / ry};
    const float k = length(q);
    // The gradient below would divide by zero at the centre; the shorter radius is the depth
    // there.
    if (k < 1e-6f) return -std::min(rx, ry);
    // The level k - 1 over its gradient: the distance, near the edge, whatever the aspect, so
    // that outlines keep one width all round.
    const P gradient{q.x / (rx * k), q.y / (ry * k)};
    // Exact along the axes: with rx = 0.085, a point 0.095 to the right has k = 1.118 and a
    // gradient of 1 / 0.085, which gives 0.01. Elsewhere it is close only near the edge.
    return (k - 1) / length(gradient);
}

// The box is shrunk by radius and the distance then reduced by it, which rounds the corners;
// radius must not exceed half the shorter side. Outside, the distance comes from the positive
// parts of q; inside, from the nearer side. For the tile half is 0.465 - 0.2 = 0.265, so at its
// right edge q.x is 0.2 and the result 0.
float box(P p, P min, P max, float radius) {
    const P centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    const P half{(max.x - min.x) / 2 - radius, (max.y - min.y) / 2 - radius};
    const P q{std::abs(p.x - centre.x) - half.x, std::abs(p.y - centre.y) - half.y};
    const P outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float limb(P p, const Limb& l) {
    const P ab = l.to - l.from;
    // t is the place along the limb, held to 0 to 1 so that the ends are round. The radius follows
    // it: halfway up kBranch it is 0.04. The two ends must differ, or this divides by zero.
    const float t = std::clamp(dot(p - l.from, ab) / dot(ab, ab), 0.0f, 1.0f);
    const P nearest{l.from.x + ab.x * t, l.from.y + ab.y * t};
    return length(p - nearest) - (l.rFrom + (l.rTo - l.rFrom) * t);
}

float pine(P p, const Pine& pine) {
    const float top = design::kPineBase - pine.height;
    if (p.y < top || p.y > design::kPineBase) return 1;
    // The half width grows evenly from 0 at the tip: the first pine, 0.16 wide, has 0.04 halfway
    // down. This is measured level, not square to the slope, and is a flat 1 above and below, so
    // it serves to tell inside from outside but not to draw an even outline.
    return std::abs(p.x - pine.x) - pine.width / 2 * (p.y - top) / pine.height;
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
    // Copied into the new layer, because the list returned by layers outlives the local layers it
    // is built from.
    auto inner = layer.distance;
    return flat([inner, width](P p) { return inner(p) - width; }, colour);
}

// Layer list, back to front. Small sizes leave out what would only blur.
std::vector<Layer> layers(int size) {
    using namespace design;
    // Below 48 the pines and grooves go, and one plain dot stands in for the ring and heart. Below
    // 32 the twig and its leaves go too.
    const bool detailed = size >= 48;
    // Also picks the thinner outline: 0.75 / 16 = 0.047 at size 16, against 1.1 / 32 = 0.034 at
    // 32. From 69 up the fixed 0.016 takes over, the width svg uses.
    const bool tiny = size < 32;
    // Outlines stay about a pixel wide, a little less at the tiniest sizes, where a full
    // pixel round every shape would darken the whole icon.
    const float line = std::max(0.016f, (tiny ? 0.75f : 1.1f) / float(size));

    auto tile = [](P p) { return box(p, kTileMin, kTileMax, kTileRadius); };
    // Everything else is cut to the tile.
    auto inTile = [tile](std::function<float(P)> d) {
        // The larger of two distances is below zero only inside both shapes. The parts from the
        // branch on are added without this cut.
        return [tile, d](P p) { return std::max(d(p), tile(p)); };
    };

    std::vector<Layer> out;
    out.push_back({tile, [](P p) {
                       const float t =
                           std::clamp((p.y - kSkyFrom) / (kSkyTo - kSkyFrom), 0.0f, 1.0f);
                       return tl::Color::lerp(sky().top, sky().bottom, t);
                   }});
    if (detailed) {
        for (const Pine& p : kPines)
            out.push_back(flat(inTile([p](P at) { return pine(at, p); }), farPine()));
    }
    // Negative below the line, as y runs down, so the grass fills the tile to its bottom. The dark
    // grass comes later in the list and covers the lower part.
    out.push_back(flat(inTile([](P p) { return kGrassY - p.y; }), scenes::kGrass));
    out.push_back(flat(inTile([](P p) { return kDarkGrassY - p.y; }), scenes::kDarkGrass));
    out.push_back(flat(inTile([](P p) { return ellipse(p, kShadowAt, kShadowRx, kShadowRy); }),
                       shade(scenes::kDarkGrass, 0.72f)));

    const Layer branch{[tiny](P p) {
                           const float d = limb(p, kBranch);
                           return tiny ? d : std::min(d, limb(p, kTwig));
                       },
                       [](P p) {
                           return dot(p - kBranch.from, kLitAxis) < kLitEdge ? shade(bark(), 1.2f)
                                                                             : bark();
                       }};
    std::vector<Circle> leaves = kLeaves;
    if (!tiny) leaves.push_back(kTwigLeaves);
    const Layer crown{[leaves](P p) {
                          float d = 1;
                          for (const Circle& c : leaves) d = std::min(d, circle(p, c));
                          return d;
                      },
                      [leaves](P p) {
                          for (const Circle& c : leaves)
                              if (circle(p, leafLight(c)) < 0) return scenes::kLightLeaves;
                          return scenes::kLeaves;
                      }};
    const Layer trunk{[](P p) {
                          // The smaller distance joins the two shapes into one, so no outline
                          // appears where the rounded end meets the box.
                          return std::min(box(p, {kLeft, kTop}, {kRight, kBottom}, 0),
                                          ellipse(p, {kLeft, kMidY}, kCapRx, kCapRy));
                      },
                      [detailed](P p) {
                          const float band = (p.y - kTop) / (kBottom - kTop);
                          tl::Color c = bandColour(band);
                          if (detailed) {
                              // At band 0.3 the scaled value is 1.5: row 1, right on its middle
                              // line, so a groove. At 0.35 it is 1.75, 0.25 off the middle and
                              // beyond kGrooveHalf, so plain bark.
                              const float row = std::floor(band * kGrooveRows);
                              const float along = p.x * kGroovesPerUnit + row * kGrooveShift;
                              if (row > 0 &&
                                  std::abs(band * kGrooveRows - row - 0.5f) < kGrooveHalf &&
                                  along - std::floor(along) < kGrooveDash)
                                  c = shade(c, 0.75f);
                          }
                          return c;
                      }};
    const Layer end{[](P p) {
                        return ellipse(p, {kRight, kMidY}, kCapRx, kCapRy);
                    },
                    [detailed](P p) {
                        // A fraction of the radii, 0 at the centre and 1 at the rim, not a
                        // distance, so the rings keep the oval shape of the cut.
                        const float k = length({(p.x - kRight) / kCapRx, (p.y - kMidY) / kCapRy});
                        if (k > kCapBark) return shade(bark(), 0.9f);
                        if (detailed && (std::abs(k - kRing) < kRingHalf || k < kHeart))
                            return kRingColour;
                        if (!detailed && k < 0.2f) return kRingColour;
                        return kWood;
                    }};
    const Layer coin{[](P p) { return circle(p, kCoin); },
                     [](P p) {
                         if (length(p - kCoin.at) > kCoin.r * kCoinFace) return shade(kGold, 0.85f);
                         return circle(p, kCoinShine) < 0 ? kShine : kGold;
                     }};

    // The branch grows from behind the trunk's top edge.
    for (const Layer* l : {&branch, &crown, &trunk, &end, &coin}) {
        // The outline goes directly under its own fill, so a part's ink also falls on the parts
        // behind it. Listing all outlines first would lose it there.
        out.push_back(outline(*l, line, kInk));
        out.push_back(*l);
    }
    return out;
}

// The scalable drawing, in a 512-unit square.
class SvgWriter {
  public:
    static constexpr float kScale = 512;

    std::string text() const {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" "
               "viewBox=\"0 0 512 512\">\n" +
               body_.str() + "</svg>\n";
    }
    SvgWriter& raw(const std::string& s) {
        body_ << s;
        return *this;
    }
    static std::string num(float v) {
        char buffer[32];
        // Scales to drawing units here, so callers pass unit-square values: 0.035 becomes "17.92".
        std::snprintf(buffer, sizeof buffer, "%.2f", double(v * kScale));
        return buffer;
    }
    static std::string colour(const tl::Color& c) {
        char buffer[8];
        const tl::Picture::Rgba rgba = tl::Picture::toRgba(c);
        std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", rgba.r, rgba.g, rgba.b);
        return buffer;
    }
    // The attributes that paint a shape: a fill, or an outline `width` wide outside it.
    static std::string paint(const tl::Color& c, float width = 0) {
        if (width <= 0) return "fill=\"" + colour(c) + "\"";
        // SVG centres a stroke on the edge, so the width is doubled and the inner half is left for
        // the fill drawn over it. For 0.016 the stroke is 16.38 units, of which 8.19 show.
        return "fill=\"" + colour(c) + "\" stroke=\"" + colour(c) + "\" stroke-width=\"" +
               num(width * 2) + "\" stroke-linejoin=\"round\"";
    }
    static std::string circle(const Circle& c, const std::string& paint) {
        return "<circle cx=\"" + num(c.at.x) + "\" cy=\"" + num(c.at.y) + "\" r=\"" + num(c.r) +
               "\" " + paint + "/>\n";
    }
    static std::string ellipse(P at, float rx, float ry, const std::string& paint) {
        return "<ellipse cx=\"" + num(at.x) + "\" cy=\"" + num(at.y) + "\" rx=\"" + num(rx) +
               "\" ry=\"" + num(ry) + "\" " + paint + "/>\n";
    }
    static std::string rect(P min, P max, const std::string& paint, float radius = 0) {
        std::string r = "<rect x=\"" + num(min.x) + "\" y=\"" + num(min.y) + "\" width=\"" +
                        num(max.x - min.x) + "\" height=\"" + num(max.y - min.y) + "\"";
        if (radius > 0) r += " rx=\"" + num(radius) + "\"";
        return r + " " + paint + "/>\n";
    }
    static std::string polygon(const std::vector<P>& points, const std::string& paint) {
        std::string r = "<polygon points=\"";
        for (const P& p : points) r += num(p.x) + "," + num(p.y) + " ";
        return r + "\" " + paint + "/>\n";
    }
    // A tapered limb: its two end circles and the band between their outer tangents.
    static std::string limb(const Limb& l, const std::string& paint) {
        const P ab = l.to - l.from;
        const float d = length(ab);
        const P u{ab.x / d, ab.y / d}, side{-u.y, u.x};
        const float k = (l.rFrom - l.rTo) / d, s = std::sqrt(1 - k * k);
        const P n1{-u.x * k + side.x * s, -u.y * k + side.y * s};
        const P n2{-u.x * k - side.x * s, -u.y * k - side.y * s};
        auto at = [](P c, P n, float r) { return P{c.x + n.x * r, c.y + n.y * r}; };
        return circle({l.from, l.rFrom}, paint) + circle({l.to, l.rTo}, paint) +
               polygon({at(l.from, n1, l.rFrom), at(l.to, n1, l.rTo), at(l.to, n2, l.rTo),
                        at(l.from, n2, l.rFrom)},
                       paint);
    }

  private:
    std::ostringstream body_;
};

}  // namespace

tl::Picture TrunkLineIcon::draw(int size) {
    // Refused before layers and the sampling divide by size. The empty picture is what callers
    // test for.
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
                    // The list runs back to front, so the last layer that holds the point is the
                    // visible one. Layers are opaque, so its colour alone is needed.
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
            // Leaves an uncovered pixel as the picture was made, and keeps the averages below from
            // dividing by zero.
            if (a == 0) continue;
            // The colour is divided by the covered samples and alpha by the total. With 16 of 64
            // covered, the pixel gets the mean colour of those 16 at alpha 0.25, so the tile's
            // edge fades without darkening.
            const float count = float(samples * samples);
            // The colour of the covered samples, and how much of the pixel they cover.
            picture.setPixel(column, size - 1 - row,
                             tl::Picture::toRgba({r / a, g / a, b / a, a / count}));
        }
    }
    return picture;
}

std::string TrunkLineIcon::svg() {
    using namespace design;
    using W = SvgWriter;
    W w;
    const float line = 0.016f;
    // userSpaceOnUse ties the gradient to the drawing's units, not to the rectangle's box, so it
    // runs from 0.1 to 0.75 of the height. Beyond its ends SVG keeps the end colours, as the clamp
    // in layers does.
    w.raw("<defs>\n<linearGradient id=\"sky\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" +
          W::num(kSkyFrom) + "\" x2=\"0\" y2=\"" + W::num(kSkyTo) + "\">" +
          "<stop offset=\"0\" stop-color=\"" + W::colour(design::sky().top) + "\"/>" +
          "<stop offset=\"1\" stop-color=\"" + W::colour(design::sky().bottom) + "\"/>" +
          "</linearGradient>\n");
    w.raw("<clipPath id=\"tile\">" + W::rect(kTileMin, kTileMax, "", kTileRadius) +
          "</clipPath>\n");
    w.raw("<clipPath id=\"branch\">" + W::limb(kBranch, "") + W::limb(kTwig, "") + "</clipPath>\n");
    std::vector<Circle> leaves = kLeaves;
    leaves.push_back(kTwigLeaves);
    std::string crown;
    for (const Circle& c : leaves) crown += W::circle(c, "");
    w.raw("<clipPath id=\"crown\">" + crown + "</clipPath>\n");
    w.raw("<clipPath id=\"trunk\">" + W::rect({kLeft, kTop}, {kRight, kBottom}, "") +
          W::ellipse({kLeft, kMidY}, kCapRx, kCapRy, "") + "</clipPath>\n</defs>\n");

    w.raw("<g clip-path=\"url(#tile)\">\n");
    w.raw(W::rect(kTileMin, kTileMax, "fill=\"url(#sky)\""));
    for (const Pine& p : kPines)
        w.raw(W::polygon({{p.x - p.width / 2, kPineBase},
                          {p.x, kPineBase - p.height},
                          {p.x + p.width / 2, kPineBase}},
                         W::paint(farPine())));
    w.raw(W::rect({0, kGrassY}, {1, 1}, W::paint(scenes::kGrass)));
    w.raw(W::rect({0, kDarkGrassY}, {1, 1}, W::paint(scenes::kDarkGrass)));
    w.raw(W::ellipse(kShadowAt, kShadowRx, kShadowRy, W::paint(shade(scenes::kDarkGrass, 0.72f))));
    w.raw("</g>\n");

    // Each part: its outline first, then its fill, then its details cut to its shape.
    const std::string ink = W::paint(kInk, line);
    // Both outlines come before both fills; otherwise the twig's ink would cross the branch where
    // they join. The leaves and the trunk with its rounded end follow the same order.
    w.raw(W::limb(kBranch, ink) + W::limb(kTwig, ink));
    w.raw(W::limb(kBranch, W::paint(bark())) + W::limb(kTwig, W::paint(bark())));
    {
        // The lit side: the half plane before kLitEdge along kLitAxis, through the root.
        const float a2 = dot(kLitAxis, kLitAxis), al = std::sqrt(a2);
        // Dividing by a2 puts this point exactly where the dot product with kLitAxis equals
        // kLitEdge, though the axis is not quite of unit length. The polygon then reaches 2 units
        // along the edge and 2 back, more than the whole square, and the clip path cuts it to the
        // branch.
        const P edge{kBranch.from.x + kLitAxis.x * kLitEdge / a2,
                     kBranch.from.y + kLitAxis.y * kLitEdge / a2};
        const P along{-kLitAxis.y / al * 2, kLitAxis.x / al * 2};
        const P back{-kLitAxis.x / al * 2, -kLitAxis.y / al * 2};
        w.raw("<g clip-path=\"url(#branch)\">" +
              W::polygon({{edge.x + along.x, edge.y + along.y},
                          {edge.x - along.x, edge.y - along.y},
                          {edge.x - along.x + back.x, edge.y - along.y + back.y},
                          {edge.x + along.x + back.x, edge.y + along.y + back.y}},
                         W::paint(shade(bark(), 1.2f))) +
              "</g>\n");
    }
    for (const Circle& c : leaves) w.raw(W::circle(c, ink));
    for (const Circle& c : leaves) w.raw(W::circle(c, W::paint(scenes::kLeaves)));
    w.raw("<g clip-path=\"url(#crown)\">");
    for (const Circle& c : leaves) w.raw(W::circle(leafLight(c), W::paint(scenes::kLightLeaves)));
    w.raw("</g>\n");

    w.raw(W::rect({kLeft, kTop}, {kRight, kBottom}, ink) +
          W::ellipse({kLeft, kMidY}, kCapRx, kCapRy, ink));
    w.raw("<g clip-path=\"url(#trunk)\">\n");
    // x0 is the tip of the rounded end, 0.19 - 0.085 = 0.105. The bands are plain rectangles from
    // there, and the clip path rounds them off.
    const float height = kBottom - kTop, x0 = kLeft - kCapRx;
    const float bands[] = {0, kLightBand, kDarkBand, 1};
    for (int i = 0; i < 3; ++i)
        w.raw(W::rect({x0, kTop + bands[i] * height}, {kRight, kTop + bands[i + 1] * height},
                      W::paint(bandColour((bands[i] + bands[i + 1]) / 2))));
    for (int row = 1; row < kGrooveRows; ++row) {
        // Fractions of the trunk's height: row 1 runs from 1.41 / 5 = 0.282 to 1.59 / 5 = 0.318,
        // across the band edge at 0.3.
        const float from = (float(row) + 0.5f - kGrooveHalf) / kGrooveRows;
        const float to = (float(row) + 0.5f + kGrooveHalf) / kGrooveRows;
        for (float k = std::floor(x0 * kGroovesPerUnit); k < kRight * kGroovesPerUnit; k += 1) {
            const float left = (k - float(row) * kGrooveShift) / kGroovesPerUnit;
            const float right = left + kGrooveDash / kGroovesPerUnit;
            // A dash that crosses a band's edge takes each band's own darker colour.
            for (int i = 0; i < 3; ++i) {
                // The part of the dash inside band i. Row 1 gives 0.282 to 0.3 and 0.3 to 0.318;
                // in the third band a is 0.7 and b 0.318, so nothing is drawn.
                const float a = std::max(from, bands[i]), b = std::min(to, bands[i + 1]);
                if (a >= b) continue;
                w.raw(W::rect({left, kTop + a * height}, {right, kTop + b * height},
                              W::paint(shade(bandColour((a + b) / 2), 0.75f))));
            }
        }
    }
    w.raw("</g>\n");

    const P cap{kRight, kMidY};
    w.raw(W::ellipse(cap, kCapRx, kCapRy, ink));
    // Each smaller ellipse covers the middle of the one before, so the order matters: bark shows
    // from 1 to 0.8 of the radii, wood to 0.595, the ring to 0.505, wood again to 0.08, then the
    // heart.
    w.raw(W::ellipse(cap, kCapRx, kCapRy, W::paint(shade(bark(), 0.9f))));
    w.raw(W::ellipse(cap, kCapRx * kCapBark, kCapRy * kCapBark, W::paint(kWood)));
    w.raw(W::ellipse(cap, kCapRx * (kRing + kRingHalf), kCapRy * (kRing + kRingHalf),
                     W::paint(kRingColour)));
    w.raw(W::ellipse(cap, kCapRx * (kRing - kRingHalf), kCapRy * (kRing - kRingHalf),
                     W::paint(kWood)));
    w.raw(W::ellipse(cap, kCapRx * kHeart, kCapRy * kHeart, W::paint(kRingColour)));

    w.raw(W::circle(kCoin, ink));
    // The darker disc stays visible as a rim outside 0.72 of the radius, where the face drawn next
    // ends.
    w.raw(W::circle(kCoin, W::paint(shade(kGold, 0.85f))));
    w.raw(W::circle({kCoin.at, kCoin.r * kCoinFace}, W::paint(kGold)));
    w.raw(W::circle(kCoinShine, W::paint(kShine)));
    return w.text();
}

}  // namespace packaging
