#pragma once
// The developer tools a scene's main camera carries while they are on: the screenshot camera,
// free to fly.
namespace tl {
class Object;
}

namespace scenes {

void addDeveloperCamera(tl::Object& camera);

}  // namespace scenes
