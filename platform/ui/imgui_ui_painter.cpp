#include "platform/ui/imgui_ui_painter.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/core/background_task.h"
#include "platform/core/heap_trimmer.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font_cache.h"
#include "platform/ui/gui.h"
#include "platform/ui/image.h"
#include "platform/ui/imgui_gl_renderer.h"
#include "platform/ui/picture_textures.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace tl {

namespace {

// Immediate-mode buttons' labels, as a share of the button's height.
constexpr float kGuiLabelShare = 0.45f;

ImU32 toImColor(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)));
}

Color tinted(const Color& c, const Color& tint) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// A rectangle of the UI model (y up from the bottom) in ImGui's y-down pixels.
struct Box {
    ImVec2 min, max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    ImVec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
};

Box toBox(const Rect& r, int screenHeight) {
    const float h = float(screenHeight);
    return {{r.x, h - r.yMax()}, {r.xMax(), h - r.y}};
}

bool finiteBox(const Box& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y) && b.width() > 0 && b.height() > 0;
}

// Triangles only, without the anti-aliased fringe, so neighbours leave no seams.
void fillFan(ImDrawList& dl, const ImVec2& center, const std::vector<ImVec2>& rim, ImU32 col) {
    const ImDrawListFlags saved = dl.Flags;
    dl.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    for (std::size_t i = 0; i + 1 < rim.size(); ++i)
        dl.AddTriangleFilled(center, rim[i], rim[i + 1], col);
    dl.Flags = saved;
}

// Where a point of the box (y-down pixels) is on the box's picture: u from the left, v from
// the bottom, as the texture's rows run.
ImVec2 uvAt(const Box& box, const ImVec2& p) {
    return {(p.x - box.min.x) / box.width(), (box.max.y - p.y) / box.height()};
}

// The largest box of the picture's shape centred in the box.
Box fitted(const Box& box, const Picture& picture) {
    const float aspect = float(picture.width()) / float(picture.height());
    float w = box.width(), h = box.height();
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    const ImVec2 c = box.center();
    return {{c.x - w * 0.5f, c.y - h * 0.5f}, {c.x + w * 0.5f, c.y + h * 0.5f}};
}

// The part of the box a radial fill covers, as a fan from the centre: the rim runs along
// the box's edges from the start angle through the corners it passes to the end angle.
std::vector<ImVec2> radialRim(const Box& box, const Image& image) {
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    // Angles in the y-up plane, counter-clockwise from +x: bottom, right, top, left.
    constexpr float kOriginAngles[] = {-kTau / 4, 0, kTau / 4, kTau / 2};
    const float start = kOriginAngles[std::clamp(image.fillOrigin(), 0, 3)];
    const float sweep = image.fillAmount() * kTau;
    const float sign = image.fillClockwise() ? -1.0f : 1.0f;
    const float hw = box.width() * 0.5f, hh = box.height() * 0.5f;
    const ImVec2 c = box.center();

    const auto rimAt = [&](float angle) {
        const float dx = std::cos(angle), dy = std::sin(angle);
        const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : INFINITY;
        const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : INFINITY;
        const float t = std::min(tx, ty);
        return ImVec2(c.x + dx * t, c.y - dy * t);  // back to y-down
    };
    // Where the corners are along the sweep, as distances from the start.
    std::vector<float> steps{0, sweep};
    const float corner = std::atan2(hh, hw);
    for (float a : {corner, kTau / 2 - corner, kTau / 2 + corner, kTau - corner}) {
        float along = std::fmod(sign * (a - start), kTau);
        if (along < 0) along += kTau;
        if (along > 0 && along < sweep) steps.push_back(along);
    }
    std::sort(steps.begin(), steps.end());
    std::vector<ImVec2> rim;
    rim.reserve(steps.size());
    for (float s : steps) rim.push_back(rimAt(start + sign * s));
    return rim;
}

// The same fan with the box's picture on it.
void fillFanTextured(ImDrawList& dl, const Box& box, const std::vector<ImVec2>& rim, ImU32 col,
                     ImTextureID texture) {
    if (rim.size() < 2) return;
    const int triangles = int(rim.size()) - 1;
    const ImVec2 c = box.center();
    dl.PushTextureID(texture);
    dl.PrimReserve(triangles * 3, triangles * 3);
    for (std::size_t i = 0; i + 1 < rim.size(); ++i)
        for (const ImVec2& p : {c, rim[i], rim[i + 1]}) dl.PrimVtx(p, uvAt(box, p), col);
    dl.PopTextureID();
}

// A soft glow and a ring a little outside the control's rounded box, breathing slowly so the
// eye finds it on a busy screen.
void drawFocusRing(ImDrawList& dl, const Selectable& control, const Color& color, double time,
                   int screenHeight) {
    const UiRect* rect = control.get<UiRect>();
    if (!rect) return;
    const Box box = toBox(rect->screenRect(), screenHeight);
    if (!finiteBox(box)) return;
    const float breath = 0.5f + 0.5f * float(std::sin(time * 2 * std::numbers::pi * 0.8));
    const float gap = 6 + 2 * breath;
    const ImVec2 lo(box.min.x - gap, box.min.y - gap), hi(box.max.x + gap, box.max.y + gap);
    const float rounding = std::min(box.height() * 0.2f, 12.0f) + gap;
    Color glow = color;
    glow.a *= 0.25f + 0.15f * breath;
    dl.AddRect(ImVec2(lo.x - 4, lo.y - 4), ImVec2(hi.x + 4, hi.y + 4), toImColor(glow),
               rounding + 4, 0, 8);
    dl.AddRect(lo, hi, toImColor(color), rounding, 0, 5);
    // A thin light edge inside keeps the ring apart from a control of a like colour.
    const ImVec2 inLo(lo.x + 3.5f, lo.y + 3.5f), inHi(hi.x - 3.5f, hi.y - 3.5f);
    dl.AddRect(inLo, inHi, toImColor({1, 1, 1, 0.85f * color.a}), rounding - 3.5f, 0, 2);
}

void drawImage(ImDrawList& dl, const Image& image, Box box, PictureTextures& textures) {
    const Color color = image.drawColor();
    if (color.a <= 0) return;
    const ImU32 col = toImColor(color);
    ImTextureID texture = nullptr;
    if (image.hasPicture()) {
        const unsigned int name = textures.textureFor(image.picture());
        if (name == 0) return;  // said why in the log; a stand-in colour would be a lie
        texture = reinterpret_cast<ImTextureID>(std::uintptr_t(name));
        if (image.preserveAspect()) box = fitted(box, *image.picture());
    }
    const auto rect = [&](const Box& part, float rounding) {
        if (texture)
            dl.AddImageRounded(texture, part.min, part.max, uvAt(box, part.min),
                               uvAt(box, part.max), col, rounding);
        else
            dl.AddRectFilled(part.min, part.max, col, rounding);
    };
    if (image.type() == Image::Type::Simple || image.fillAmount() >= 1) {
        // A turned element (a spinning sunburst, a shaking box) turns about its centre; its
        // children are placed as if it were not turned.
        const Quat q = image.object().rotation();
        float turn = std::abs(q.z) > 1e-6f ? image.object().eulerAngles().z : 0.0f;
        if (turn > 180) turn -= 360;
        if (std::abs(turn) > 0.01f) {
            const float a = -turn * std::numbers::pi_v<float> / 180;  // y-down on screen
            const float c = std::cos(a), sn = std::sin(a);
            const ImVec2 mid = box.center();
            const auto corner = [&](float x, float y) {
                const float dx = x - mid.x, dy = y - mid.y;
                return ImVec2(mid.x + dx * c - dy * sn, mid.y + dx * sn + dy * c);
            };
            const ImVec2 p1 = corner(box.min.x, box.min.y), p2 = corner(box.max.x, box.min.y);
            const ImVec2 p3 = corner(box.max.x, box.max.y), p4 = corner(box.min.x, box.max.y);
            if (texture)
                dl.AddImageQuad(texture, p1, p2, p3, p4, uvAt(box, box.min),
                                uvAt(box, {box.max.x, box.min.y}), uvAt(box, box.max),
                                uvAt(box, {box.min.x, box.max.y}), col);
            else
                dl.AddQuadFilled(p1, p2, p3, p4, col);
            return;
        }
        // Controls (buttons and other pressable elements) look nicer with soft corners;
        // plain images keep theirs.
        const Selectable* control = image.get<Selectable>();
        const float rounding =
            control && control->enabled() ? std::min(box.height() * 0.2f, 12.0f) : 0.0f;
        rect(box, rounding);
        return;
    }
    const float amount = image.fillAmount();
    if (amount <= 0) return;
    Box part = box;
    switch (image.fillMethod()) {
        case Image::FillMethod::Horizontal:
            if (image.fillOrigin() == 0)
                part.max.x = box.min.x + box.width() * amount;
            else
                part.min.x = box.max.x - box.width() * amount;
            break;
        case Image::FillMethod::Vertical:
            if (image.fillOrigin() == 0)  // from the bottom, which is y-down's max
                part.min.y = box.max.y - box.height() * amount;
            else
                part.max.y = box.min.y + box.height() * amount;
            break;
        case Image::FillMethod::Radial360:
            if (texture)
                fillFanTextured(dl, box, radialRim(box, image), col, texture);
            else
                fillFan(dl, box.center(), radialRim(box, image), col);
            return;
    }
    rect(part, 0);
}

// A line of the laid-out text: a range of the string.
struct Line {
    const char* begin;
    const char* end;
};

// Paragraphs split at '\n', then wrapped at word boundaries to the width.
std::vector<Line> layoutLines(const ImFont& font, float pixels, const std::string& text,
                              float width) {
    std::vector<Line> lines;
    const float scale = pixels / font.FontSize;
    const char* s = text.data();
    const char* const end = s + text.size();
    while (s <= end) {
        const char* eol = std::find(s, end, '\n');
        const char* p = s;
        do {
            const char* cut = width > 0 ? font.CalcWordWrapPositionA(scale, p, eol, width) : eol;
            if (cut <= p && p < eol) {
                // Not one character fits: give it a line of its own.
                unsigned int ch = 0;
                cut = p + std::max(1, ImTextCharFromUtf8(&ch, p, eol));
            }
            const char* lineEnd = cut;
            while (lineEnd > p && lineEnd[-1] == ' ') --lineEnd;
            lines.push_back({p, lineEnd});
            p = cut;
            while (p < eol && (*p == ' ' || *p == '\r')) ++p;
        } while (p < eol);
        if (eol == end) break;
        s = eol + 1;
    }
    return lines;
}

float fontPixels(const Text& text) {
    const UiRect* rect = text.rect();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    return float(text.fontSize()) * (std::isfinite(scale) && scale > 0 ? scale : 1.0f);
}

// Asks the cache for every text size the UI shows now, with the glyphs each needs.
void requireFonts(FontCache& fonts, const UiSystem& ui) {
    for (const UiGraphic* g : ui.graphicsInDrawOrder())
        if (const auto* text = dynamic_cast<const Text*>(g))
            fonts.require(fontPixels(*text), text->bold(), text->text());
    for (const Gui::ButtonItem& item : ui.gui().buttons())
        fonts.require(item.rect.height * kGuiLabelShare, false, item.label);
}

// One laid-out line in its colours: the spans of the rich text that fall inside it.
void drawLine(ImDrawList& dl, const FontCache::Face& face, float pixels, ImVec2 at,
              const Line& line, const RichText& rich, const Color& alpha) {
    // Every size has its own atlas: its texture goes with the glyphs.
    dl.PushTextureID(face.font->ContainerAtlas->TexID);
    const std::size_t from = std::size_t(line.begin - rich.plain.data());
    const std::size_t to = std::size_t(line.end - rich.plain.data());
    for (const RichText::Span& span : rich.spans) {
        const std::size_t b = std::max(from, span.begin), e = std::min(to, span.end);
        if (b >= e) continue;
        const char* pb = rich.plain.data() + b;
        const char* pe = rich.plain.data() + e;
        Color c = span.color;
        c.a *= alpha.a;
        const ImU32 col = toImColor(c);
        dl.AddText(face.font, pixels, at, col, pb, pe);
        if (face.fakeBold) dl.AddText(face.font, pixels, {at.x + 1, at.y}, col, pb, pe);
        at.x += face.font->CalcTextSizeA(pixels, FLT_MAX, 0, pb, pe).x;
    }
    dl.PopTextureID();
}

void drawText(ImDrawList& dl, const Text& text, const Box& box, const FontCache& fonts) {
    const Color color = text.drawColor();
    if (color.a <= 0 || text.text().empty()) return;
    const float pixels = fontPixels(text);
    const FontCache::Face face = fonts.face(pixels, text.bold());
    if (!face.font) return;
    // Plain text is one span of the label's colour; the label's alpha fades every span.
    const Color opaque{color.r, color.g, color.b, 1};
    const RichText rich = text.richText()
                              ? parseRichText(text.text(), opaque)
                              : RichText{text.text(), {{0, text.text().size(), opaque}}};
    const Color alpha{1, 1, 1, color.a};
    const std::vector<Line> lines = layoutLines(*face.font, pixels, rich.plain, box.width());

    const int a = int(text.alignment());
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    const float total = pixels * float(lines.size());
    float y = box.min.y;
    if (row == 1) y = box.min.y + (box.height() - total) * 0.5f;
    if (row == 2) y = box.max.y - total;
    // A rich label (a log, a console) keeps to its box: lines that run over are cut off.
    if (text.richText()) dl.PushClipRect(box.min, box.max, true);
    for (const Line& line : lines) {
        const float w = face.font->CalcTextSizeA(pixels, FLT_MAX, 0, line.begin, line.end).x;
        float x = box.min.x;
        if (column == 1) x = box.min.x + (box.width() - w) * 0.5f;
        if (column == 2) x = box.max.x - w;
        // Whole pixels keep the glyphs sharp.
        drawLine(dl, face, pixels, ImVec2(std::floor(x), std::floor(y)), line, rich, alpha);
        y += pixels;
    }
    if (text.richText()) dl.PopClipRect();
}

// A track, the filled part up to the value, and a round handle at the value.
void drawSlider(ImDrawList& dl, const Slider& slider, const Box& box) {
    const Color tint = slider.currentColor();
    const bool horizontal = slider.direction() == Slider::Direction::LeftToRight ||
                            slider.direction() == Slider::Direction::RightToLeft;
    const bool reversed = slider.direction() == Slider::Direction::RightToLeft ||
                          slider.direction() == Slider::Direction::BottomToTop;
    const float t = clamp01(slider.normalizedValue());
    const ImVec2 c = box.center();
    const float across = horizontal ? box.height() : box.width();
    const float thickness = std::max(2.0f, across * 0.35f);
    const float radius = std::max(3.0f, across * 0.5f);

    // Along the slider from its minimum end: y-down screens grow down, so "bottom to top"
    // starts at the box's max y.
    const auto pointAt = [&](float along) {
        if (horizontal)
            return ImVec2(
                reversed ? box.max.x - along * box.width() : box.min.x + along * box.width(), c.y);
        const bool fromBottom = slider.direction() == Slider::Direction::BottomToTop;
        return ImVec2(
            c.x, fromBottom ? box.max.y - along * box.height() : box.min.y + along * box.height());
    };
    const ImVec2 half = horizontal ? ImVec2(0, thickness * 0.5f) : ImVec2(thickness * 0.5f, 0);
    const auto band = [&](float from, float to, const Color& color) {
        const ImVec2 p = pointAt(from), q = pointAt(to);
        const ImVec2 lo(std::min(p.x, q.x) - half.x, std::min(p.y, q.y) - half.y);
        const ImVec2 hi(std::max(p.x, q.x) + half.x, std::max(p.y, q.y) + half.y);
        dl.AddRectFilled(lo, hi, toImColor(color), thickness * 0.5f);
    };
    band(0, 1, tinted({0.18f, 0.18f, 0.2f, 0.9f}, tint));
    if (t > 0) band(0, t, tinted({0.26f, 0.59f, 0.98f, 1}, tint));
    const ImVec2 handle = pointAt(t);
    dl.AddCircleFilled(handle, radius, toImColor(tinted(Color::white(), tint)));
    dl.AddCircle(handle, radius, toImColor(tinted({0.1f, 0.1f, 0.1f, 0.6f}, tint)), 0, 1.5f);
}

}  // namespace

struct ImGuiUiPainter::State {
    ImGuiContext* context = nullptr;
    bool backendFailed = false;
    FontCache fonts;
    PictureTextures textures;
    std::unique_ptr<ImGuiGlRenderer> renderer;
    // Text sizes baked on a worker while the scene is drawn (see prepare); nothing else
    // touches the cache, or calls into ImGui, until it is done.
    std::future<bool> baking;
    bool prepared = false;  // this frame's sizes were asked for by prepare

    void finishBaking() {
        if (!baking.valid()) return;
        baking.get();
        fonts.holdNotes(false);
    }

    // The GL side, at the first paint: the program, and ImGui's own small font, which it
    // needs to start a frame (every text is drawn with a face of the cache).
    bool startRenderer() {
        renderer = std::make_unique<ImGuiGlRenderer>();
        if (!renderer->ready()) return false;
        ImGuiIO& io = ImGui::GetIO();
        io.BackendRendererName = "trunkline_gl";
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight | ImFontAtlasFlags_NoMouseCursors;
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
        upload(*io.Fonts);
        return true;
    }
    // An atlas's pixels go to the GPU and leave the CPU.
    void upload(ImFontAtlas& atlas) {
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
        const unsigned int texture = renderer->uploadCoverage(pixels, width, height);
        atlas.SetTexID(reinterpret_cast<ImTextureID>(std::uintptr_t(texture)));
        atlas.ClearTexData();
    }

    State() {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing of ours lives in imgui.ini
        io.LogFilename = nullptr;
        ImGui::SetCurrentContext(previous);
    }
    ~State() {
        finishBaking();
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(context);
        renderer.reset();
        ImGui::DestroyContext(context);
        ImGui::SetCurrentContext(previous == context ? nullptr : previous);
    }
};

ImGuiUiPainter::ImGuiUiPainter() : state_(std::make_unique<State>()) {}
ImGuiUiPainter::~ImGuiUiPainter() = default;

void ImGuiUiPainter::setFontPath(std::string path) {
    state_->fonts.setPath(std::move(path));
}

const std::string& ImGuiUiPainter::fontPath() const {
    return state_->fonts.path();
}

bool ImGuiUiPainter::fontLoaded() const {
    state_->finishBaking();
    return state_->fonts.loaded();
}

void ImGuiUiPainter::prepare(const UiSystem& ui) {
    State& s = *state_;
    s.finishBaking();
    if (s.backendFailed) return;
    requireFonts(s.fonts, ui);
    s.prepared = true;
    if (!s.fonts.wantsRebuild()) return;
    s.fonts.holdNotes(true);
    s.baking = runInBackground([&fonts = s.fonts] {
        const bool baked = fonts.rebuild();
        // The worker's heap held the glyph bitmaps while they were made; they are gone, and
        // so should their pages be (about a megabyte that would otherwise stay resident).
        HeapTrimmer::trimNow();
        return baked;
    });
}

void ImGuiUiPainter::paint(const UiSystem& ui, int width, int height) {
    State& s = *state_;
    s.finishBaking();  // first: the worker uses ImGui's allocator, which reads the context
    const bool prepared = std::exchange(s.prepared, false);
    if (width <= 0 || height <= 0 || s.backendFailed) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(s.context);
    if (!s.renderer && !s.startRenderer()) {
        s.backendFailed = true;
        ImGui::SetCurrentContext(previous);
        return;
    }

    // Every text size of this frame is baked, with the glyphs it needs, before the frame starts
    // (by prepare's worker, when the backend called it, or here).
    const std::vector<Canvas*> canvases = ui.canvasesInDrawOrder();
    if (!prepared) requireFonts(s.fonts, ui);
    s.fonts.rebuild();
    for (unsigned int texture : s.fonts.takeRetiredTextures()) s.renderer->deleteCoverage(texture);
    for (ImFontAtlas* atlas : s.fonts.takeNewAtlases()) s.upload(*atlas);
    const std::vector<Gui::ButtonItem>& guiButtons = ui.gui().buttons();

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = 1.0f / 60.0f;  // nothing animates; ImGui only asks for a positive one
    ImGui::NewFrame();

    // The canvases' contents under everything ImGui draws itself. Walking each canvas's
    // hierarchy gives graphicsInDrawOrder's order, with sliders in their places.
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    for (const Canvas* canvas : canvases) {
        for (const Component* c : canvas->object().getAllInChildren<Component>()) {
            if (!c->isActiveAndEnabled()) continue;
            const UiRect* rect = c->get<UiRect>();
            if (!rect) continue;
            const Box box = toBox(rect->screenRect(), height);
            if (!finiteBox(box)) continue;
            if (const auto* image = dynamic_cast<const Image*>(c))
                drawImage(dl, *image, box, s.textures);
            else if (const auto* text = dynamic_cast<const Text*>(c))
                drawText(dl, *text, box, s.fonts);
            else if (const auto* slider = dynamic_cast<const Slider*>(c))
                drawSlider(dl, *slider, box);
        }
    }
    if (const Selectable* focused = ui.focus().focused())
        drawFocusRing(dl, *focused, ui.focus().ringColor, ui.world().clock().realTime(), height);

    // The immediate-mode buttons as ImGui's own, each in a bare window at its rect.
    constexpr ImGuiWindowFlags kBare = ImGuiWindowFlags_NoDecoration |
                                       ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoInputs |
                                       ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    for (std::size_t i = 0; i < guiButtons.size(); ++i) {
        const Gui::ButtonItem& item = guiButtons[i];
        const Box box = toBox(item.rect, height);
        if (!finiteBox(box)) continue;
        ImGui::SetNextWindowPos(box.min);
        ImGui::SetNextWindowSize(ImVec2(box.width(), box.height()));
        const std::string id = "##gui" + std::to_string(i);
        ImGui::Begin(id.c_str(), nullptr, kBare);
        const FontCache::Face face = s.fonts.face(box.height() * kGuiLabelShare, false);
        if (face.font) ImGui::PushFont(face.font);
        // The Gui model knows which one is held; ImGui gets no pointer of its own.
        if (item.held)
            ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        // "###" gives every button the same id inside its own window, whatever the label.
        const std::string label = item.label + "###button";
        ImGui::Button(label.c_str(), ImVec2(box.width(), box.height()));
        if (item.held) ImGui::PopStyleColor();
        if (face.font) ImGui::PopFont();
        ImGui::End();
    }
    ImGui::PopStyleVar(3);

    ImGui::Render();
    s.renderer->render(*ImGui::GetDrawData(), width, height);
    s.textures.endFrame();
    ImGui::SetCurrentContext(previous);
}

int ImGuiUiPainter::pictureTextureCount() const {
    return state_->textures.textureCount();
}

std::uint64_t ImGuiUiPainter::pictureUploads() const {
    return state_->textures.uploads();
}

int ImGuiUiPainter::fontAtlasCount() const {
    state_->finishBaking();
    return state_->fonts.atlasCount();
}

std::size_t ImGuiUiPainter::fontCpuBytes() const {
    state_->finishBaking();
    return state_->fonts.cpuAtlasBytes();
}

std::size_t ImGuiUiPainter::fontTextureBytes() const {
    return state_->renderer ? state_->renderer->coverageBytes() : 0;
}

}  // namespace tl
