#pragma once
// How an animal's model moves in the states of animalController(): the trot of "Run", the
// keel-over of "Die", breathing in "Idle" and the idle variations. While it stands, the legs
// reach down to where its feet are, so they stay on the ground as the body turns, dips and
// sways. The root's first child is the model; the model's children are its legs, each hanging
// from its hip down to the model's ground.

namespace tl {
class Animator;
class Object;
}  // namespace tl

namespace scenes {

void poseAnimal(tl::Animator& animator, tl::Object& root);

}  // namespace scenes
