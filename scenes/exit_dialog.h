#pragma once
// The exit dialog a scene's back key opens, as a template: a GameBackHandler spawns a copy
// under itself on every press. Each kind has its own question and its own "Yes":
// quit the app (MainMenu), go to the main menu (OtherScene: level selection, the garage),
// or leave the level for the main menu (GamePlay).
namespace tl {
class Object;
class World;
}  // namespace tl

namespace scenes {

enum class ExitDialogKind { MainMenu, OtherScene, GamePlay };

// Built once per kind and World; later calls return the same template.
tl::Object& exitDialogTemplate(tl::World& world, ExitDialogKind kind);

}  // namespace scenes
