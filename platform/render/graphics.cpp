#include "platform/render/graphics.h"

#include <algorithm>
#include <string>

#include "platform/core/hook_caller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/particle_effect.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"

namespace tl {

namespace {
constexpr int kMaxCaptureSide = 16384;

template <class T>
void addOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void removeItem(std::vector<T*>& list, T& item) {
    std::erase(list, &item);
}
}  // namespace

Graphics::Graphics(World& world, int width, int height)
    : world_(world), screen_(width, height), index_(world) {}

Graphics::~Graphics() = default;

Lighting& Graphics::lighting() {
    if (!world_.inBackgroundStep()) return lighting_;
    if (!stagedLighting_) {
        stagedLighting_ = lighting_;
        stagedFrom_ = lighting_;
    }
    return *stagedLighting_;
}

const Lighting& Graphics::lighting() const {
    return world_.inBackgroundStep() && stagedLighting_ ? *stagedLighting_ : lighting_;
}

void Graphics::commitStaged() {
    if (stagedLighting_ && *stagedLighting_ != stagedFrom_) lighting_ = *stagedLighting_;
    stagedLighting_.reset();
}

void Graphics::discardStaged() {
    stagedLighting_.reset();
}

void Graphics::addCamera(Camera& c) {
    addOnce(cameras_, c);
}
void Graphics::removeCamera(Camera& c) {
    removeItem(cameras_, c);
}
void Graphics::addRenderer(Renderer& r) {
    if (std::find(renderers_.begin(), renderers_.end(), &r) != renderers_.end()) return;
    renderers_.push_back(&r);
    r.enableOrder_ = ++enableCount_;
    index_.add(r);
}
void Graphics::removeRenderer(Renderer& r) {
    // The list is in the order enabled: the renderer is found by its place in that order,
    // not by a walk of every renderer (a line's segments go every few frames).
    const auto at = std::lower_bound(
        renderers_.begin(), renderers_.end(), r.enableOrder_,
        [](const Renderer* other, std::uint64_t order) { return other->enableOrder_ < order; });
    if (at != renderers_.end() && *at == &r) renderers_.erase(at);
    index_.remove(r);
    // Out of the lists of what was seen, so that nothing there points at it once it is gone.
    if (r.visible_ || r.seenPass_ == visibilityPass_) {
        std::erase(seen_, &r);
        std::erase(seenNow_, &r);
    }
    r.seenPass_ = 0;
}
void Graphics::meshChanged(Renderer& r) {
    index_.refresh(r);
}
void Graphics::addParticleEffect(ParticleEffect& e) {
    addOnce(particleEffects_, e);
}
void Graphics::removeParticleEffect(ParticleEffect& e) {
    removeItem(particleEffects_, e);
}

Camera* Graphics::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->isMain()) return c;
    return nullptr;
}

std::vector<Camera*> Graphics::camerasInDrawOrder() const {
    std::vector<Camera*> out = cameras_;
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

std::vector<Renderer*> Graphics::renderersSeenBy(const Camera& camera) const {
    std::vector<Renderer*> out;
    collectRenderersSeenBy(camera, out);
    return out;
}

void Graphics::collectRenderersSeenBy(const Camera& camera, std::vector<Renderer*>& out) const {
    out.clear();
    const Frustum frustum = camera.frustum();
    index_.query(frustum, [&](Renderer& r, bool inside) {
        if (camera.seesLayerOf(r.object()) && (inside || frustum.intersects(r.worldBounds())))
            out.push_back(&r);
    });
    std::sort(out.begin(), out.end(), [](const Renderer* a, const Renderer* b) {
        return a->enableOrder_ < b->enableOrder_;
    });
}

void Graphics::tellVisibility(Object& object, bool visible) {
    // Hooks may add or destroy components: walk by handle. The list is borrowed from the
    // scratch member so that a frame allocates nothing (a hook that calls back in gets a
    // fresh one).
    std::vector<Ref<Component>> components = std::move(visibilityHooks_);
    components.clear();
    for (const auto& c : object.components())
        if (!c->destroyed()) components.push_back(Ref<Component>(c.get()));
    for (const Ref<Component>& ref : components) {
        Component* c = ref.get();
        if (!c) continue;
        if (visible) {
            HookCaller::becameVisible(*c);
        } else {
            HookCaller::becameInvisible(*c);
        }
    }
    components.clear();
    visibilityHooks_ = std::move(components);
}

void Graphics::updateVisibility() {
    std::vector<View>& views = visibilityViews_;
    views.clear();
    for (const Camera* c : cameras_) views.push_back({c, c->frustum()});
    index_.update();

    // What the cameras see now, from the few renderers near each view. The scratch lists
    // keep their capacity, so a frame allocates nothing here.
    const std::uint64_t pass = ++visibilityPass_;
    seenNow_.clear();
    // Each list of the pass holds at most every renderer: room for them all is made before
    // the pass, not while it runs (its hooks walk the list of changes and may enable more).
    if (seenNow_.capacity() < renderers_.size()) {
        for (auto* list : {&seen_, &seenNow_}) list->reserve(renderers_.capacity());
        visibilityChanges_.reserve(renderers_.capacity());
    }
    for (const View& v : views) {
        index_.query(v.frustum, [&](Renderer& r, bool inside) {
            if (r.seenPass_ == pass || !v.camera->seesLayerOf(r.object()) ||
                (!inside && !v.frustum.intersects(r.worldBounds())))
                return;
            r.seenPass_ = pass;
            seenNow_.push_back(&r);
        });
    }
    // What changed: newly seen, and seen last time but not now; told in the order the
    // renderers were enabled.
    std::vector<Ref<Renderer>>& changes = visibilityChanges_;
    changes.clear();
    for (Renderer* r : seenNow_)
        if (!r->visible_) changes.emplace_back(r);
    for (Renderer* r : seen_)
        if (r->seenPass_ != pass) changes.emplace_back(r);
    std::sort(changes.begin(), changes.end(), [](const Ref<Renderer>& a, const Ref<Renderer>& b) {
        return a.get()->enableOrder_ < b.get()->enableOrder_;
    });
    seen_.swap(seenNow_);
    seenNow_.clear();
    // Hooks may enable, disable or destroy renderers while we go.
    for (const Ref<Renderer>& ref : changes) {
        Renderer* r = ref.get();
        if (!r || !r->isActiveAndEnabled()) continue;
        const bool seen = r->seenPass_ == pass;
        if (seen == r->visible_) continue;
        r->visible_ = seen;
        tellVisibility(r->object(), seen);
    }
}

void Graphics::drawLine(const Vec3& from, const Vec3& to, const Color& color) {
    pendingLines_.push_back({from, to, color});
}

void Graphics::render() {
    // This frame's lines are shown now and gone by the next one.
    shownLines_.swap(pendingLines_);
    pendingLines_.clear();
    if (!backend_) return;
    backend_->beginFrame(*this);
    backend_->prepareUi(world_.ui());
    backend_->drawScene(*this);
    backend_->drawUi(world_.ui());
    backend_->endFrame();
}

std::optional<Picture> Graphics::capture(const Camera& camera, int width, int height) {
    if (width < 1 || height < 1 || width > kMaxCaptureSide || height > kMaxCaptureSide) {
        logError("Capture size " + std::to_string(width) + "x" + std::to_string(height) +
                 " refused");
        return std::nullopt;
    }
    if (!backend_) {
        logDebug("Capture of camera on '" + camera.object().name() +
                 "' skipped: there is no render backend (headless)");
        return std::nullopt;
    }
    return backend_->capture(camera, width, height);
}

}  // namespace tl
