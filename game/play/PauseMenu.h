#pragma once

#include "platform/core/AssetRef.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace woolly {

class Button;
class ComponentRegistry;
class GameObject;

// The pause button of a level's HUD and its small pause panel: Resume, Home and the sound and
// music switches. The button shows in a level scene while the level plays (no pop-up of the
// level UI, nor one about the saved progress, is up); it, or the back key there, opens the panel, and game
// time stops while the panel is open (the UI still takes taps). Resume, or the back key again, closes it;
// Home closes it and takes the fail pop-up's way home. Lives across scenes with its canvas.
class PauseMenu : public Script {
  public:
    static void bind(ComponentRegistry& registry);

    Ref<GameObject> PauseBtn; // the HUD's button
    Ref<GameObject> Pop;      // the panel, hidden until opened
    Ref<Button> SoundBtn, MusicBtn;
    SpriteRef OnSoundSprite, OffSoundSprite, OnMusicSprite, OffMusicSprite;

    void OnPause();
    void OnResume();
    void OnPauseHome();
    void OnPauseSound();
    void OnPauseMusic();

  protected:
    void onFrame() override;

  private:
    bool isOpen() const;
    // In a level scene, the level playing: no pop-up up, no full-screen ad, no scene on its way.
    bool levelPlays();
    void close();
    void toggle(const char* key);
    void showSettings();
    void tap();
};

} // namespace woolly
