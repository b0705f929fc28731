#pragma once
// The shell's fields of the run summary: the hand-over key and the choices the screens keep
// in the preferences store, each printed in every scene with its stored or default value;
// and what the shell's screens show (empty, false or 0 in a scene without them).
namespace tl {
class World;
}

namespace AdsPackage {

void addShellSummaryFields(tl::World& world);

}  // namespace AdsPackage
