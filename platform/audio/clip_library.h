#pragma once
// Sound clips by name, for the whole process: code that makes clips registers them, and data
// (settings assets) names them. A name nobody registered is looked for as
// `<resource dir>/<name>.wav` and kept once loaded, so every lookup of a name gives the same
// clip object.
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"

namespace tl {

class ClipLibrary {
  public:
    // Registers (or replaces) the clip under `name`. An empty name or no clip is refused with
    // a warning.
    static void add(const std::string& name, std::shared_ptr<AudioClip> clip);
    // Forgets the name (a clip loaded from a file is read again next time).
    static void remove(const std::string& name);
    // The clip registered under `name`, else the one in the resource folder, else nullptr
    // with one warning line. Names that could reach outside the folder are refused.
    static std::shared_ptr<AudioClip> find(const std::string& name);
    static bool contains(const std::string& name);
};

}  // namespace tl
