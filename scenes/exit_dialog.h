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

// The scene's back key: a full-screen layer over `screen` (build it last, so that it lies over
// the other screens) where every press opens another exit dialog of the kind.
void addBackKeyDialogs(tl::World& world, tl::Object& screen, ExitDialogKind kind);

}  // namespace scenes
