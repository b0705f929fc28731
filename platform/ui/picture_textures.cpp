/*
 * Maps a picture's address to a GL texture and checks each hit against a weak pointer and a stamp.
 * textureFor finds or creates the entry, marks it used in the current frame and calls upload when
 * the stamp differs; a failed upload removes the entry, so the next request tries again. upload
 * puts back the bindings and unpack settings it changes. endFrame advances the counter that idle
 * time is measured by, so nothing ages out without it.
 */
#include "platform/ui/picture_textures.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/core/log.h"

namespace tl {

namespace {

std::string sizeText(const Picture& picture) {
    return std::to_string(picture.width()) + "x" + std::to_string(picture.height());
}

}  // namespace

PictureTextures::~PictureTextures() {
    clear();
}

void PictureTextures::clear() {
    for (auto& [key, entry] : entries_)
        if (entry.texture) glDeleteTextures(1, &entry.texture);
    entries_.clear();
}

unsigned int PictureTextures::textureFor(const std::shared_ptr<const Picture>& picture) {
    if (!picture || picture->empty()) return 0;
    // An unknown address gets an empty entry here; its weak pointer locks to null, so it takes the
    // reset branch below.
    Entry& entry = entries_[picture.get()];
    // A new picture at the address of one that is gone starts over.
    if (entry.picture.lock() != picture) {
        if (entry.texture) glDeleteTextures(1, &entry.texture);
        entry = Entry{};
        entry.picture = picture;
    }
    entry.lastUsed = frame_;
    // The texture test comes first because a new entry's stamp of 0 says nothing about uploaded
    // contents.
    if (entry.texture && entry.stamp == picture->stamp()) return entry.texture;
    if (!upload(entry, *picture)) {
        // Outdated contents are dropped too, rather than shown in place of the new ones.
        if (entry.texture) glDeleteTextures(1, &entry.texture);
        entries_.erase(picture.get());
        return 0;
    }
    return entry.texture;
}

bool PictureTextures::upload(Entry& entry, const Picture& picture) {
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (picture.width() > maxSide || picture.height() > maxSide) {
        if (refusedStamp_ != picture.stamp())
            logError("UI picture of " + sizeText(picture) + " is not drawn: textures here hold " +
                     std::to_string(maxSide) + " pixels a side at most");
        refusedStamp_ = picture.stamp();
        return false;
    }
    // Drains older errors so that the check after the upload sees only its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint boundTexture = 0, alignment = 4, rowLength = 0, unpackBuffer = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    // With an unpack buffer bound, GL would read the data pointer as an offset into that buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    const bool fresh = entry.texture == 0;
    if (fresh) glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    // Rows go up bottom first, as the picture keeps them: texture row 0 is the bottom.
    const void* data = picture.pixels().data();
    // Storage is reused only at the same size: 64x64 to 64x32 takes the other branch.
    if (!fresh && entry.width == picture.width() && entry.height == picture.height()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width(), picture.height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, data);
    } else {
        // The default minifying filter expects mipmaps, and only level 0 is filled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width(), picture.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, data);
    }
    const GLenum error = glGetError();

    glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpackBuffer));
    if (error != GL_NO_ERROR) {
        logError("UI picture of " + sizeText(picture) + " could not be uploaded (GL error " +
                 std::to_string(error) + ")");
        return false;
    }
    // Recorded only on success, so a failed upload never passes for current.
    entry.stamp = picture.stamp();
    entry.width = picture.width();
    entry.height = picture.height();
    ++uploads_;
    return true;
}

void PictureTextures::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& entry = it->second;
        // Last used at frame 100, an entry stays at 700 (difference 600) and goes at 701.
        if (entry.picture.expired() || frame_ - entry.lastUsed > kIdleFrames) {
            if (entry.texture) glDeleteTextures(1, &entry.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tl
