#pragma once
// The shell's fields of the run summary: the hand-over key and the choices the screens keep
// in the preferences store. Each is printed in every scene, with its stored or default value.
namespace tl {
class World;
}

namespace AdsPackage {

void addShellSummaryFields(tl::World& world);

}  // namespace AdsPackage
