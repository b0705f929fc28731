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

// A debugging line shows in the frame it was drawn for, over the floor, and costs no draw
// call once nobody draws it.
TEST_F(GlFixtureScene, ADebugLineIsDrawnInItsColourForOneFrame) {
    World& w = *world_;
    const Vec3 from{-3, 0.5f, 0}, to{3, 0.5f, 0};
    w.graphics().drawLine(from, to, Color(0, 0, 1, 1));
    w.frame();
    const int withLine = w.graphics().drawCalls();
    std::optional<Picture> pic = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(pic);
    int blue = 0;
    const Vec3 mid = camera_->worldToScreen({0, 0.5f, 0});
    for (int dy = -2; dy <= 2; ++dy) {
        const Picture::Rgba p = pic->pixel(int(mid.x), int(mid.y) + dy);
        blue += p.b > 200 && p.r < 60 && p.g < 60 ? 1 : 0;
    }
    EXPECT_GT(blue, 0) << "the line crosses the middle of the view";

    w.frame();
    EXPECT_TRUE(w.graphics().debugLines().empty());
    EXPECT_EQ(w.graphics().drawCalls(), withLine - 1);
    std::optional<Picture> after = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(after);
    for (int dy = -2; dy <= 2; ++dy)
        EXPECT_EQ(after->pixel(int(mid.x), int(mid.y) + dy).r, 255) << "plain floor again";
}

namespace {

// One lit ball in the fixture scene, for the surface numbers of the lit shader: the points
// on it where the sun mirrors into the eye, where the sun does not reach, and one lit far
// from the mirror point.
class GlLitBall : public GlFixtureScene {
  protected:
    static constexpr float kRadius = 1.0f;
    const Color kBlue{0.2f, 0.4f, 0.8f};

    void SetUp() override {
        GlFixtureScene::SetUp();
        if (HasFatalFailure()) return;
        ball_ = &world_->create("Ball");
        ball_->setPosition(centre_);
        material_ = std::make_shared<Material>("ball", kBlue);
        renderer_ = &ball_->add<Renderer>(Mesh::sphere(kRadius, 64, 32), material_);
        world_->frame();
    }
    Picture shot() {
        std::optional<Picture> pic = world_->graphics().capture(*camera_, 320, 240);
        EXPECT_TRUE(pic);
        return pic ? *pic : Picture(320, 240);
    }
    Vec3 toSun() const { return glm::normalize(-world_->graphics().lighting().sunDirection); }
    Vec3 eye() const { return camera_->object().position(); }
    // Where the halfway vector of sun and eye is the surface normal, refined a few times as
    // the eye direction depends on the point.
    Vec3 mirrorPoint() const {
        Vec3 p = centre_ + Vec3(0, kRadius, 0);
        for (int i = 0; i < 8; ++i)
            p = centre_ + kRadius * glm::normalize(toSun() + glm::normalize(eye() - p));
        return p;
    }
    // Seen from the camera but turned away from the sun.
    Vec3 shadedPoint() const {
        const Vec3 toEye = glm::normalize(eye() - centre_);
        return centre_ + kRadius * glm::normalize(toEye - toSun());
    }
    // Lit and seen, with a normal far from the mirror direction.
    Vec3 sideLitPoint() const {
        const Vec3 toEye = glm::normalize(eye() - centre_);
        return centre_ + kRadius * glm::normalize(toEye + Vec3(-1.2f, 0.6f, 0));
    }
    // The shade the plain lit shader gives a point: colour times ambient plus the sun.
    Color lambert(const Vec3& at) const {
        const Lighting& light = world_->graphics().lighting();
        const float facing = std::max(glm::dot(glm::normalize(at - centre_), toSun()), 0.0f);
        auto channel = [&](float c, float ambient, float sun) {
            return std::min(1.0f, c * (ambient + sun * light.sunIntensity * facing));
        };
        return {channel(kBlue.r, light.ambientColor.r, light.sunColor.r),
                channel(kBlue.g, light.ambientColor.g, light.sunColor.g),
                channel(kBlue.b, light.ambientColor.b, light.sunColor.b)};
    }

    const Vec3 centre_{0, 1.0f, 0};
    Object* ball_ = nullptr;
    std::shared_ptr<Material> material_;
    Renderer* renderer_ = nullptr;
};

int channelGap(Picture::Rgba a, Picture::Rgba b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace

TEST_F(GlLitBall, WithoutSurfaceNumbersALitMaterialIsPlainLambert) {
    const Picture matte = shot();
    for (const Vec3& at : {mirrorPoint(), shadedPoint(), sideLitPoint()}) {
        const Picture::Rgba p = pixelAt(matte, at);
        // A few levels for the mesh's facets and the pixel grid.
        EXPECT_TRUE(near(p, lambert(at), 6.0f / 255))
            << int(p.r) << "," << int(p.g) << "," << int(p.b) << " at " << at.x << "," << at.y
            << "," << at.z;
    }
}

TEST_F(GlLitBall, ASpecularMaterialHighlightsOnlyWhereTheSunMirrorsIntoTheEye) {
    const Picture matte = shot();
    material_->setFloat(Material::kSpecular, 1.0f);
    material_->setFloat(Material::kGlossiness, 0.6f);
    const Picture shiny = shot();

    // The highlight is the sun's colour added on top: the blue ball turns almost white.
    const Picture::Rgba hot = pixelAt(shiny, mirrorPoint());
    const Picture::Rgba plain = pixelAt(matte, mirrorPoint());
    EXPECT_GT(hot.r, plain.r + 120) << "no highlight; the frame: " << keep(shiny);
    EXPECT_GT(hot.g, plain.g + 80);
    EXPECT_GE(hot.b, plain.b);
    // Far from it and in the shade the ball looks the same as the matte one.
    EXPECT_LE(channelGap(pixelAt(shiny, sideLitPoint()), pixelAt(matte, sideLitPoint())), 2);
    EXPECT_LE(channelGap(pixelAt(shiny, shadedPoint()), pixelAt(matte, shadedPoint())), 2);

    // A glossier surface keeps a smaller spot: a point a little off the mirror point is
    // bright when the surface is broad, and back to plain when it is glossy.
    const Vec3 offMirror =
        centre_ + kRadius * glm::normalize(mirrorPoint() - centre_ + Vec3(-0.25f, 0, 0));
    material_->setFloat(Material::kGlossiness, 0.2f);
    const Picture broad = shot();
    material_->setFloat(Material::kGlossiness, 1.0f);
    const Picture sharp = shot();
    EXPECT_GT(pixelAt(broad, offMirror).r, pixelAt(matte, offMirror).r + 40);
    EXPECT_LE(channelGap(pixelAt(sharp, offMirror), pixelAt(matte, offMirror)), 3);
}

TEST_F(GlLitBall, EmissionAddsAShareOfTheColourEvenInTheShade) {
    const Picture matte = shot();
    material_->setFloat(Material::kEmission, 0.5f);
    const Picture glowing = shot();
    const Picture::Rgba before = pixelAt(matte, shadedPoint());
    const Picture::Rgba after = pixelAt(glowing, shadedPoint());
    EXPECT_NEAR(after.r - before.r, 0.5f * kBlue.r * 255, 3);
    EXPECT_NEAR(after.g - before.g, 0.5f * kBlue.g * 255, 3);
    EXPECT_NEAR(after.b - before.b, 0.5f * kBlue.b * 255, 3);
}

TEST_F(GlLitBall, MetalMirrorsTheSkyItFacesInItsOwnColour) {
    // Without a sky the view's background is what metal mirrors: a bright one lifts the
    // shaded side, a black one leaves it darker than the matte ball's.
    material_->setFloat(Material::kMetallic, 1.0f);
    camera_->setBackgroundColor(Color::white());
    const Picture bright = shot();
    camera_->setBackgroundColor(Color::black());
    const Picture dark = shot();
    material_->setFloat(Material::kMetallic, 0.0f);
    const Picture matte = shot();
    const Picture::Rgba b = pixelAt(bright, shadedPoint()), d = pixelAt(dark, shadedPoint());
    EXPECT_GT(b.b, d.b + 60);
    EXPECT_LT(d.b, pixelAt(matte, shadedPoint()).b);
    // In its own colour: the blue ball stays blue, not the white it mirrors.
    EXPECT_GT(b.b, b.r + 60);
}

TEST_F(GlLitBall, ASheenSweepsAcrossNowAndThenAndNotAllTheTime) {
    const Picture plain = shot();
    material_->setFloat(Material::kSheen, 1.0f);
    // A cycle is a couple of seconds; look at it 24 times over five seconds.
    int brightened = 0, moments = 0;
    std::set<int> lit;
    for (int i = 0; i < 24; ++i) {
        world_->frame(5.0f / 24);
        const Picture now = shot();
        int count = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                if (now.pixel(x, y).r > plain.pixel(x, y).r + 40) ++count;
        if (count > 0) {
            ++moments;
            lit.insert(count);
        }
        brightened = std::max(brightened, count);
    }
    EXPECT_GE(moments, 2) << "no sweep seen";
    EXPECT_LE(moments, 18) << "a glint is a moment, not a steady glow";
    // A band over part of the ball, not all of it at once, and a moving one.
    Bounds box = renderer_->worldBounds();
    const Vec3 lo = camera_->worldToScreen(box.min()), hi = camera_->worldToScreen(box.max());
    const float ballArea = std::abs(hi.x - lo.x) * std::abs(hi.y - lo.y);
    EXPECT_LT(float(brightened), 0.6f * ballArea);
    EXPECT_GE(lit.size(), 2u);
}

TEST_F(GlFixtureScene, BarkGrainDarkensStreaksAndKeepsTheColour) {
    World& w = *world_;
    const Color bark{0.6f, 0.42f, 0.3f};
    auto material = std::make_shared<Material>("bark", bark);
    Object& slab = w.create("Slab");
    slab.setPosition({0, 0.1f, 0});
    slab.add<Renderer>(Mesh::box({3, 0.2f, 2}), material);
    auto samples = [&] {
        std::vector<Picture::Rgba> out;
        std::optional<Picture> pic = w.graphics().capture(*camera_, 320, 240);
        EXPECT_TRUE(pic);
        if (!pic) return out;
        for (float x = -1.3f; x <= 1.3f; x += 0.1f)
            for (float z = -0.8f; z <= 0.8f; z += 0.2f) out.push_back(pixelAt(*pic, {x, 0.2f, z}));
        return out;
    };
    w.frame();
    const std::vector<Picture::Rgba> plain = samples();
    material->setFloat(Material::kGrain, 1.0f);
    const std::vector<Picture::Rgba> grained = samples();
    ASSERT_EQ(plain.size(), grained.size());
    ASSERT_FALSE(plain.empty());
    int darkest = 255, lightest = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_LE(channelGap(plain[i], plain.front()), 1) << "the plain top is evenly lit";
        // Only darker, never below what the pattern allows, and the same hue.
        EXPECT_LE(grained[i].r, plain[i].r + 1);
        EXPECT_GE(grained[i].r, 0.55f * plain[i].r);
        EXPECT_TRUE(shadeOf(grained[i], bark)) << i;
        darkest = std::min<int>(darkest, grained[i].r);
        lightest = std::max<int>(lightest, grained[i].r);
    }
    EXPECT_GT(lightest - darkest, 20) << "no streaks";
}

TEST_F(GlFixtureScene, SurfaceNumbersDoNotSplitABatch) {
    World& w = *world_;
    auto mesh = Mesh::box({0.5f, 0.5f, 0.5f});
    auto matte = std::make_shared<Material>("matte", Color(0.4f, 0.25f, 0.25f));
    auto shiny = std::make_shared<Material>("shiny", Color(0.4f, 0.25f, 0.25f));
    shiny->setFloat(Material::kSpecular, 1);
    shiny->setFloat(Material::kEmission, 0.6f);
    shiny->setFloat(Material::kGrain, 0.5f);
    Renderer& a = w.create("A").add<Renderer>(mesh, matte);
    a.object().setPosition({-1, 0.5f, 0});
    Renderer& b = w.create("B").add<Renderer>(mesh, matte);
    b.object().setPosition({1, 0.5f, 0});
    w.frame();
    const int sameMaterial = w.graphics().drawCalls();
    std::optional<Picture> before = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(before);
    b.setSharedMaterial(shiny);
    w.frame();
    EXPECT_EQ(w.graphics().drawCalls(), sameMaterial);
    std::optional<Picture> pic = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(pic);
    // The matte one, now drawn with the shiny one's extras compiled in, looks as before.
    for (const Vec3& at : {Vec3(-1, 0.75f, 0), Vec3(-1, 0.5f, -0.25f)})
        EXPECT_LE(channelGap(pixelAt(*pic, at), pixelAt(*before, at)), 1);
    // And the shiny one does look different from its matte twin.
    EXPECT_GT(channelGap(pixelAt(*pic, {1, 0.75f, 0}), pixelAt(*pic, {-1, 0.75f, 0})), 20);
}

// Back faces of closed opaque meshes are skipped; everything whose inside can show keeps both
// sides, and a mirrored mesh still shows its outside.
TEST_F(GlFixtureScene, OnlyTheBackFacesThatCannotShowAreSkipped) {
    World& w = *world_;
    const Vec3 floorSpot{0, 0, 0};
    auto red = std::make_shared<Material>("red", Color(1, 0, 0), Material::kUnlit);
    auto glass = std::make_shared<Material>("glass", Color(1, 0, 0, 0.5f), Material::kUnlit);

    // A closed box round the camera: from inside, all of it is back faces.
    Object& room = w.create("Room");
    room.setPosition(camera_->object().position());
    Renderer& walls = room.add<Renderer>(Mesh::box({2, 2, 2}), red);
    w.frame();
    std::optional<Picture> inside = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(inside);
    EXPECT_EQ(pixelAt(*inside, floorSpot).g, 255) << "the floor shows through: " << keep(*inside);
    // See-through, its far walls show through its near ones, so nothing is skipped.
    walls.setSharedMaterial(glass);
    w.frame();
    std::optional<Picture> tinted = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(tinted);
    EXPECT_LT(pixelAt(*tinted, floorSpot).g, 200) << keep(*tinted);
    w.destroyNow(room);

    // An open quad turned away from the camera is still drawn.
    Object& sign = w.create("Sign");
    sign.setPositionAndRotation({0, 1, 0}, quatFromEuler({0, 180, 0}));
    sign.add<Renderer>(Mesh::quad(2, 2), red);
    w.frame();
    std::optional<Picture> back = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(back);
    const Picture::Rgba signPixel = pixelAt(*back, {0, 1, 0});
    EXPECT_EQ(signPixel.r, 255);
    EXPECT_EQ(signPixel.g, 0) << keep(*back);
    w.destroyNow(sign);

    // A lit box looks the same mirrored: its outside faces are the ones drawn.
    Object& crate = w.create("Crate");
    crate.setPosition({0, 0.5f, 0});
    crate.add<Renderer>(Mesh::box({1, 1, 1}),
                        std::make_shared<Material>("crate", Color(0.8f, 0.6f, 0.2f)));
    const Vec3 top{0, 1, 0}, front{0, 0.5f, -0.5f};
    w.frame();
    std::optional<Picture> plain = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(plain);
    crate.setLocalScale({-1, 1, 1});
    w.frame();
    std::optional<Picture> mirrored = w.graphics().capture(*camera_, 320, 240);
    ASSERT_TRUE(mirrored);
    for (const Vec3& at : {top, front})
        EXPECT_LE(channelGap(pixelAt(*mirrored, at), pixelAt(*plain, at)), 1) << keep(*mirrored);
    EXPECT_GT(channelGap(pixelAt(*plain, top), pixelAt(*plain, front)), 10)
        << "the sun lights the top and the front apart, so a wrong face would show";
}
