// The character catalogue: the stored choice, saved to disk when written, and the one
// manager (with its list) that survives later scenes.
#include "frontend/character_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "frontend/character.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace fs = std::filesystem;

namespace {

// A prefs file of its own, removed afterwards.
class PrefsFile {
  public:
    PrefsFile() {
        std::string pattern = (fs::path(testing::TempDir()) / "catalogue-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~PrefsFile() {
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }
    std::string path() const { return (fs::path(dir_) / "prefs.sqlite3").string(); }
    bool ok() const { return !dir_.empty(); }

  private:
    std::string dir_;
};

tl::Object& characterTemplate(tl::World& w, const std::string& name, CharacterAnimal animal) {
    return w.makeTemplate(name, [animal](tl::Object& root) {
        tl::Object& model = root.world().create("Model", &root);
        model.add<Character>().characterAnimal = animal;
    });
}

TEST(CharacterManager, FreshInstallReadsCharacterZeroAndStoresNothing) {
    tl::World w;
    CharacterManager& catalogue = w.create("Characters").add<CharacterManager>();
    EXPECT_EQ(CharacterManager::Instance(), &catalogue);
    EXPECT_EQ(catalogue.CurrentCharacterIndex(), 0);
    EXPECT_FALSE(w.prefs().hasKey("QUARNEL_CURRENT_CHARACTER"));
}

TEST(CharacterManager, WritingTheChoiceStoresItOnDiskAtOnce) {
    PrefsFile file;
    ASSERT_TRUE(file.ok());
    tl::WorldOptions options;
    options.prefsPath = file.path();
    tl::World w(options);
    ASSERT_TRUE(w.prefs().isOnDisk());
    CharacterManager& catalogue = w.create("Characters").add<CharacterManager>();

    catalogue.setCurrentCharacterIndex(3);
    EXPECT_EQ(catalogue.CurrentCharacterIndex(), 3);

    // A second reader of the same file, while the game still runs: it may read, not write.
    tl::PrefsStore reader;
    EXPECT_FALSE(reader.open(file.path()));
    ASSERT_TRUE(reader.isReadOnly());
    EXPECT_EQ(reader.getInt("QUARNEL_CURRENT_CHARACTER", -1), 3);

    // The getter reads the store each time, so a write from elsewhere shows at once.
    w.prefs().setInt("QUARNEL_CURRENT_CHARACTER", 5);
    EXPECT_EQ(catalogue.CurrentCharacterIndex(), 5);
}

TEST(CharacterManager, AManagerInALaterSceneRemovesItselfAndTheFirstKeepsItsList) {
    tl::World w;
    tl::Object& stag = characterTemplate(w, "Stag", CharacterAnimal::Stag);
    tl::Object& fox = characterTemplate(w, "Fox", CharacterAnimal::Fox);
    tl::Object& pig = characterTemplate(w, "Pig", CharacterAnimal::Pig);
    w.scenes().add("Main", [&](tl::World& world) {
        world.create("Characters").add<CharacterManager>().characters = {&stag, &fox};
    });
    w.scenes().add("CharacterSelection", [&](tl::World& world) {
        world.create("Characters copy").add<CharacterManager>().characters = {&pig};
        world.create("Carousel");
    });
    ASSERT_TRUE(w.loadSceneNow("Main"));
    w.frame();
    CharacterManager* first = CharacterManager::Instance();
    ASSERT_NE(first, nullptr);

    ASSERT_TRUE(w.loadScene("CharacterSelection"));
    w.frame();
    EXPECT_NE(w.findByName("Carousel"), nullptr);
    EXPECT_EQ(w.findByNameIncludingInactive("Characters copy"), nullptr);
    EXPECT_EQ(CharacterManager::Instance(), first);
    EXPECT_EQ(w.findAll<CharacterManager>(true).size(), 1u);
    ASSERT_EQ(first->characters.size(), 2u);
    EXPECT_EQ(first->characters[0].get(), &stag);
    EXPECT_EQ(first->characters[1].get(), &fox);

    // Back in the runner the survivor still hands out its own animals.
    ASSERT_TRUE(w.loadScene("Main"));
    w.frame();
    EXPECT_EQ(CharacterManager::Instance(), first);
    EXPECT_EQ(w.findAll<CharacterManager>(true).size(), 1u);
    const Character* chosen = first->characters[1]->getInChildren<Character>();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->characterAnimal, CharacterAnimal::Fox);
}

}  // namespace
