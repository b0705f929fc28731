#pragma once
// The OpenGL 3.3 core renderer. Needs a current GL context (the window makes one) for its
// whole life, destruction included. Renderers are batched by mesh and shader and drawn
// instanced, so the number of draw calls follows the kinds of things on screen, not their
// count. GL types stay in the .cpp: game code may include this header.
#include <memory>
#include <optional>

#include "platform/render/render_backend.h"

namespace tl {

class UiPainter;

class GlRenderBackend : public RenderBackend {
  public:
    GlRenderBackend();
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    // False when the shaders did not build (the reason is in the log); frames then only clear.
    bool ready() const;

    void beginFrame(const Graphics& graphics) override;
    void prepareUi(const UiSystem& ui) override;
    void drawScene(const Graphics& graphics) override;
    void drawUi(const UiSystem& ui) override;
    void endFrame() override;
    std::optional<Picture> capture(const Camera& camera, int width, int height) override;
    int drawCalls() const override;

    // Draws the UI over the scene; without one drawUi does nothing.
    void setUiPainter(std::unique_ptr<UiPainter> painter);
    UiPainter* uiPainter() const;

    // Meshes with GPU copies right now (unused ones are dropped after a while).
    int cachedMeshCount() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tl
