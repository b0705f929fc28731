#pragma once
// The run summary's fields for the runner's cues: the turn arrow and its flips, the hold-up
// glow and the animal's strain.
namespace tl {
class World;
}

void addCueSummaryFields(tl::World& world);
