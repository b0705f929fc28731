// The GL renderer for real, in a hidden window on the test display: the Main scene is drawn,
// read back and looked at; batching keeps draw calls flat as the trunk line grows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "main/runner_bot.h"
#include "platform/app/sdl_window.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_render_backend.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_effect.h"
#include "platform/render/png_writer.h"
#include "platform/render/renderer.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"
#include "runner/visual_handler.h"
#include "scenes/main_scene.h"

using namespace tl;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Each channel within `tolerance` (0..1) of the colour.
bool near(Picture::Rgba p, const Color& c, float tolerance) {
    return std::abs(p.r / 255.0f - c.r) <= tolerance && std::abs(p.g / 255.0f - c.g) <= tolerance &&
           std::abs(p.b / 255.0f - c.b) <= tolerance;
}

// The colour under some light: a scaled copy of it (the lit shader multiplies by the light).
bool shadeOf(Picture::Rgba p, const Color& c) {
    const float r = p.r / 255.0f, g = p.g / 255.0f, b = p.b / 255.0f;
    const float k = (r * c.r + g * c.g + b * c.b) / (c.r * c.r + c.g * c.g + c.b * c.b);
    if (k < 0.35f || k > 1.7f) return false;
    return std::abs(r - k * c.r) < 0.05f && std::abs(g - k * c.g) < 0.05f &&
           std::abs(b - k * c.b) < 0.05f;
}

// Pixels of the row that are the colour, as a fraction of the row.
float rowShare(const Picture& pic, int y, const Color& c) {
    int hits = 0;
    for (int x = 0; x < pic.width(); ++x) hits += near(pic.pixel(x, y), c, 0.03f) ? 1 : 0;
    return float(hits) / float(pic.width());
}

// Some pixel within `radius` of (cx, cy) is a shade of the colour.
bool shadeAround(const Picture& pic, Vec2 at, int radius, const Color& c) {
    for (int y = int(at.y) - radius; y <= int(at.y) + radius; ++y)
        for (int x = int(at.x) - radius; x <= int(at.x) + radius; ++x)
            if (x >= 0 && y >= 0 && x < pic.width() && y < pic.height() &&
                shadeOf(pic.pixel(x, y), c))
                return true;
    return false;
}

// Saves a frame a check did not like, so one can look at it.
std::string keep(const Picture& picture) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("trunkline-gl-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    return writePng(path, picture) ? path : "(not saved)";
}

// A hidden window with its GL renderer on a fresh World. CI runs these under a virtual
// display: no GL here is a broken setup, not a skip.
void openHidden(int width, int height, std::unique_ptr<SdlWindow>& window,
                std::unique_ptr<World>& world) {
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    settings.vsync = false;
    std::string why;
    window = SdlWindow::open(settings, why);
    ASSERT_TRUE(window) << "no GL 3.3 window (" << why
                        << "); run the tests under xvfb-run -a (scripts/test.sh)";
    world = std::make_unique<World>(WorldOptions::quiet());
    window->attach(*world);
    // A hidden window may report its drawable late; the model's screen is what counts.
    world->graphics().setScreenSize(width, height);
}

class GlMainScene : public ::testing::Test {
  protected:
    void SetUp() override {
        openHidden(kWidth, kHeight, window_, world_);
        if (HasFatalFailure()) return;
        renderer_ = dynamic_cast<GlRenderBackend*>(world_->graphics().backend());
        ASSERT_NE(renderer_, nullptr);
        ASSERT_TRUE(renderer_->ready());
        world_->scenes().add(scenes::kMainScene, scenes::buildMainScene);
        ASSERT_TRUE(world_->loadSceneNow(scenes::kMainScene));
    }
    void TearDown() override {
        world_.reset();  // its renderer needs the window's context
        window_.reset();
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) {
            bot_.beforeFrame(*world_);
            world_->frame();
        }
    }
    int standingTrunks() const { return int(world_->findAllWithTag("Trunk").size()); }

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<World> world_;
    GlRenderBackend* renderer_ = nullptr;
    trunkline::RunnerBot bot_;
};

}  // namespace

TEST_F(GlMainScene, CapturedFrameShowsTheSkyTheAnimalAndTheBark) {
    play(180);
    World& w = *world_;
    Camera* camera = w.graphics().mainCamera();
    ASSERT_NE(camera, nullptr);
    VisualHandler* visuals = w.findFirst<VisualHandler>();
    ASSERT_TRUE(visuals && visuals->skyMaterial);
    const Color high = visuals->skyMaterial->getColor("_ColorHigh");
    const Color low = visuals->skyMaterial->getColor("_ColorLow");

    // The backdrop alone, with everything in front of it switched off for one capture.
    std::vector<Renderer*> hidden;
    for (Renderer* r : w.graphics().renderers())
        if (r->sharedMaterial() && r->sharedMaterial()->shader() != Material::kSky)
            hidden.push_back(r);
    for (Renderer* r : hidden) r->setEnabled(false);
    const std::optional<Picture> sky = w.graphics().capture(*camera, kWidth, kHeight);
    for (Renderer* r : hidden) r->setEnabled(true);
    ASSERT_TRUE(sky);
    // Rows run from the bottom: the last row is the top of the view.
    EXPECT_GT(rowShare(*sky, kHeight - 1, high), 0.99f);
    EXPECT_GT(rowShare(*sky, 0, low), 0.99f);
    EXPECT_GT(rowShare(*sky, kHeight / 2, Color::lerp(low, high, 0.5f)), 0.99f);
    EXPECT_LT(rowShare(*sky, 0, high), 0.01f) << "the sky is not a gradient";

    const std::optional<Picture> shot = w.graphics().capture(*camera, kWidth, kHeight);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), kWidth);
    ASSERT_EQ(shot->height(), kHeight);
    // Whatever the scene puts in front, the top of the view is open sky.
    EXPECT_GT(rowShare(*shot, kHeight - 1, high), 0.8f);

    // The animal's body, where the camera puts it.
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    Object* player = manager->playerController ? &manager->playerController->object() : nullptr;
    ASSERT_NE(player, nullptr);
    // The body is the largest coloured model (the legs are parts of their own).
    Renderer* animal = nullptr;
    std::vector<Renderer*> animalParts;
    for (Renderer* r : player->getAllInChildren<Renderer>()) {
        if (!r->mesh() || !r->mesh()->hasColors()) continue;
        animalParts.push_back(r);
        if (!animal || r->mesh()->triangleCount() > animal->mesh()->triangleCount()) animal = r;
    }
    ASSERT_NE(animal, nullptr);
    const Mesh& model = *animal->mesh();
    // The colour covering the most surface of the model is its coat.
    std::map<std::tuple<float, float, float>, float> area;
    const auto& idx = model.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3 a = model.positions()[idx[i]], b = model.positions()[idx[i + 1]],
                   c = model.positions()[idx[i + 2]];
        const Color& col = model.colors()[idx[i]];
        area[{col.r, col.g, col.b}] += glm::length(glm::cross(b - a, c - a));
    }
    const auto coat = std::max_element(area.begin(), area.end(), [](auto& x, auto& y) {
                          return x.second < y.second;
                      })->first;
    const Color coatColor{std::get<0>(coat), std::get<1>(coat), std::get<2>(coat)};
    // Low in the body's bounds: the middle of them may fall between the neck and the back.
    const Bounds body = animal->worldBounds();
    const Vec3 animalAt = camera->worldToScreen(
        {body.center().x, (body.center().y + body.min().y) * 0.5f, body.center().z});
    ASSERT_GT(animalAt.z, 0);
    EXPECT_TRUE(shadeAround(*shot, {animalAt.x, animalAt.y}, 6, coatColor))
        << "no coat colour (" << coatColor.r << "," << coatColor.g << "," << coatColor.b
        << ") near " << animalAt.x << "," << animalAt.y << "; the frame: " << keep(*shot);

    // Without the animal that spot shows something else: the check above looks at the animal.
    for (Renderer* r : animalParts) r->setEnabled(false);
    const std::optional<Picture> without = w.graphics().capture(*camera, kWidth, kHeight);
    for (Renderer* r : animalParts) r->setEnabled(true);
    ASSERT_TRUE(without);
    EXPECT_FALSE(shadeAround(*without, {animalAt.x, animalAt.y}, 6, coatColor));

    // A trunk segment ahead of the animal, in the bark the line wears.
    const Renderer* trunk = nullptr;
    for (Object* o : w.findAllWithTag("Trunk")) {
        const float ahead = o->position().x - player->position().x;
        if (ahead > 3 && ahead < 6) trunk = o->get<Renderer>();
    }
    ASSERT_NE(trunk, nullptr);
    const Vec3 trunkAt = camera->worldToScreen(trunk->worldBounds().center());
    EXPECT_TRUE(shadeAround(*shot, {trunkAt.x, trunkAt.y}, 4, trunk->sharedMaterial()->color()))
        << "no bark near " << trunkAt.x << "," << trunkAt.y << "; the frame: " << keep(*shot);
}

TEST_F(GlMainScene, DrawCallsStayTheSameWhenTheLineGrowsFrom60To300Segments) {
    World& w = *world_;
    for (int i = 0; i < 3000 && standingTrunks() < 60; ++i) play(1);
    ASSERT_EQ(standingTrunks(), 60);
    play(1);
    const int at60 = w.graphics().drawCalls();
    EXPECT_GT(at60, 3);

    GameManager::Instance()->maxNumberOfTrunk = 300;
    for (int i = 0; i < 3000 && standingTrunks() < 300; ++i) play(1);
    ASSERT_EQ(standingTrunks(), 300);
    play(1);
    EXPECT_EQ(w.graphics().drawCalls(), at60);
    // Every segment shares one mesh: one GPU copy, not one per renderer.
    std::set<const Mesh*> meshes;
    for (const Renderer* r : w.graphics().renderers()) meshes.insert(r->mesh().get());
    EXPECT_LE(renderer_->cachedMeshCount(), int(meshes.size()));
    EXPECT_LT(int(meshes.size()), 60);
}

TEST_F(GlMainScene, CaptureFollowsTheAskedSizeAndRefusesBadOnes) {
    play(10);
    World& w = *world_;
    Camera* camera = w.graphics().mainCamera();
    ASSERT_NE(camera, nullptr);
    const std::optional<Picture> small = renderer_->capture(*camera, 320, 180);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 320);
    EXPECT_EQ(small->height(), 180);
    const Color high = w.findFirst<VisualHandler>()->skyMaterial->getColor("_ColorHigh");
    EXPECT_GT(rowShare(*small, 179, high), 0.8f);
    for (auto [width, height] : {std::pair{0, 10}, {10, -1}, {20000, 10}})
        EXPECT_FALSE(renderer_->capture(*camera, width, height)) << width << "x" << height;
    // A capture between frames leaves the frame's count alone.
    const int calls = w.graphics().drawCalls();
    ASSERT_TRUE(renderer_->capture(*camera, 64, 64));
    EXPECT_EQ(w.graphics().drawCalls(), calls);
}

namespace {

// A white floor seen from above and in front, on black, with whatever a test puts on it.
class GlFixtureScene : public ::testing::Test {
  protected:
    void SetUp() override {
        openHidden(320, 240, window_, world_);
        if (HasFatalFailure()) return;
        World& w = *world_;
        Object& eye = w.create("Camera");
        eye.setPosition({0, 4, -6});
        eye.setRotation(quatLookRotation(Vec3(0, 0, 0) - eye.position()));
        camera_ = &eye.add<Camera>();
        camera_->setMain(true);
        camera_->setClearMode(Camera::ClearMode::SolidColor);
        camera_->setBackgroundColor(Color::black());
        auto white = std::make_shared<Material>("floor", Color::white(), Material::kUnlit);
        w.create("Floor").add<Renderer>(Mesh::plane(20, 20), white);
    }
    void TearDown() override {
        world_.reset();
        window_.reset();
    }
    Picture::Rgba pixelAt(const Picture& pic, const Vec3& world) const {
        const Vec3 s = camera_->worldToScreen(world);
        return pic.pixel(int(s.x), int(s.y));
    }

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<World> world_;
    Camera* camera_ = nullptr;
};

}  // namespace

TEST_F(GlFixtureScene, ShadowCastersGetASoftDarkDiscOnTheFloorBelow) {
    World& w = *world_;
    Object& box = w.create("Box");
    box.setPosition({0, 1.0f, 0});
    auto red = std::make_shared<Material>("red", Color(1, 0, 0), Material::kUnlit);
    Renderer& r = box.add<Renderer>(Mesh::box({1, 1, 1}), red);
    // Looked at from the far side of the disc, so the box does not hide it.
    const Vec3 belowNearEdge{0, 0, -0.3f}, farAway{3, 0, -0.3f};

    w.frame();
    std::optional<Picture> lit = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(lit);
    EXPECT_EQ(pixelAt(*lit, belowNearEdge).r, 255) << "no shadow unless asked for";

    r.setCastsShadow(true);
    w.frame();
    std::optional<Picture> shaded = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(shaded);
    const Picture::Rgba under = pixelAt(*shaded, belowNearEdge);
    EXPECT_LT(under.r, 230);
    EXPECT_GT(under.r, 120) << "a soft blob, not a black hole";
    EXPECT_EQ(under.r, under.g);
    EXPECT_EQ(pixelAt(*shaded, farAway).r, 255);
}

TEST_F(GlFixtureScene, ParticlesAreDrawnAsFacingSquaresInTheirColour) {
    World& w = *world_;
    ParticleEffect::Settings s;
    s.emissionRate = 0;
    s.burstCount = 1;
    s.lifetime = 100;
    s.startSpeed = 0;
    s.startSize = 1.0f;
    s.startColor = Color(0, 1, 0, 1);
    s.endColor = Color(0, 1, 0, 1);
    s.looping = false;
    s.duration = 100;
    Object& fx = w.create("Sparks");
    fx.setPosition({0, 2.0f, -2.0f});
    fx.add<ParticleEffect>(s);
    w.runFrames(3);
    ASSERT_EQ(fx.get<ParticleEffect>()->particleCount(), 1u);
    const Vec3 at = fx.get<ParticleEffect>()->particles().front().position;
    std::optional<Picture> pic = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(pic);
    const Picture::Rgba p = pixelAt(*pic, at);
    EXPECT_EQ(p.r, 0);
    EXPECT_GT(p.g, 200);
    EXPECT_EQ(p.b, 0);
    // Off the particle the floor is plain white.
    EXPECT_EQ(pixelAt(*pic, {3, 0, 0}).r, 255);
}
