#pragma once
// GL textures of the pictures the UI shows: each picture goes up once, and again only when
// its contents change (its stamp moves on). Textures of pictures that are gone, or not drawn
// for a while, are deleted. Needs the GL context current in every call and in the
// destructor. GL types stay in the .cpp.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/picture.h"

namespace tl {

class PictureTextures {
  public:
    PictureTextures() = default;
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    // The GL texture name holding the picture's current contents, uploading it first if
    // needed; 0 for an empty picture or one the GL cannot hold (an error line, once).
    unsigned int textureFor(const std::shared_ptr<const Picture>& picture);
    // Once per painted frame: counts frames and drops textures not asked for in a while.
    void endFrame();
    // Deletes every texture (the next use uploads again).
    void clear();

    int textureCount() const { return int(entries_.size()); }
    // Uploads so far, first ones and refreshes together.
    std::uint64_t uploads() const { return uploads_; }

    // Frames a texture is kept without being drawn.
    static constexpr std::uint64_t kIdleFrames = 600;

  private:
    struct Entry {
        std::weak_ptr<const Picture> picture;
        unsigned int texture = 0;
        std::uint64_t stamp = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    bool upload(Entry& entry, const Picture& picture);

    std::unordered_map<const Picture*, Entry> entries_;
    std::uint64_t frame_ = 0;
    std::uint64_t uploads_ = 0;
    std::uint64_t refusedStamp_ = 0;  // the last picture refused, so it is reported once
};

}  // namespace tl
