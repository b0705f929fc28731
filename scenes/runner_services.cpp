/*
 * Puts the runner's score, coin, pad, sound and character services into the world, each on its own
 * object. The sound manager's clips come from the SoundBank, which is synthesised on first use and
 * then shared.
 */
#include "scenes/runner_services.h"

#include "frontend/character_manager.h"
#include "platform/audio/audio_player.h"
#include "platform/core/world.h"
#include "scenes/characters.h"
#include "scenes/sound_bank.h"
#include "services/coin_manager.h"
#include "services/score_manager.h"
#include "services/sound_manager.h"
#include "shell/pad_controls.h"

namespace scenes {

void buildRunnerServices(tl::World& world) {
    world.create("Score Service").add<Quarnel::ScoreManager>();
    world.create("Coin Service").add<Quarnel::CoinManager>();
    world.create("Pad Controls").add<AdsPackage::PadControls>();

    tl::Object& soundObject = world.create("Sound Service");
    soundObject.add<tl::AudioPlayer>().playOnStart = false;
    auto& sound = soundObject.add<Quarnel::SoundManager>();
    const SoundBank& bank = SoundBank::get();
    sound.button.clip = bank.button;
    sound.coin.clip = bank.coin;
    sound.rotateTrunk.clip = bank.rotateTrunk;
    sound.hitTrunk.clip = bank.hitTrunk;
    sound.gameOver.clip = bank.gameOver;
    sound.tick.clip = bank.tick;
    sound.rewarded.clip = bank.rewarded;
    sound.turnFlip.clip = bank.turnFlip;
    // The counter serves as both the CharacterAnimal value and the index into the bank's death
    // clips, so the two orders must agree: i = 3 pairs CharacterAnimal(3) with death[3]. A tenth
    // animal needs this bound raised too.
    for (int i = 0; i < 9; ++i) {
        Quarnel::SoundManager::AnimalSounds entry;
        entry.characterAnimal = CharacterAnimal(i);
        entry.deathSound.clip = bank.death[i];
        sound.animalSounds.push_back(entry);
    }

    world.create("Character Catalogue").add<CharacterManager>().characters =
        characterTemplates(world);
}

}  // namespace scenes
