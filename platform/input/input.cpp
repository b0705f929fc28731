#include "platform/input/input.h"

namespace tl {

struct Input::State {};

Input::Input(World& world) : world_(world), state_(std::make_unique<State>()) {}
Input::~Input() = default;
void Input::beginFrame() {}
void Input::endFrame() {}
bool Input::pointerPressed() const { return false; }
bool Input::pointerHeld() const { return false; }
bool Input::pointerReleased() const { return false; }
Vec2 Input::pointerPosition() const { return {0, 0}; }
bool Input::keyPressed(Key) const { return false; }
bool Input::keyReleased(Key) const { return false; }
bool Input::keyHeld(Key) const { return false; }
float Input::axis(const std::string&) const { return 0; }
Key keyFromName(const std::string&) { return Key::None; }
const char* keyName(Key) { return ""; }

}  // namespace tl
