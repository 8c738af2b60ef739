/*
 * Plays effects and voices through PlayClip and keeps the background music on a source of its own.
 * onFirstFrame creates whichever of the two sources is not already set; before that, PlayClip uses
 * temporary objects and the music methods do nothing. The settings are read when needed: the sound
 * switch decides whether a clip starts, and the music switch sets the volume in every frame.
 * onClear and PhaseClear also schedule a second sound to follow the first.
 */
#include "game/sound/SoundManager.h"

#include "game/play/SheepWalk.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

#include <charconv>
#include <cmath>

namespace woolly {

float SoundManager::musicVolumeOf(const std::string& name, bool* isNumber) {
    float v = 0;
    const char* end = name.data() + name.size();
    auto res = std::from_chars(name.data(), end, v);
    // The whole name has to be a number: "0.35b" or an empty name falls back to 0.3. The isfinite
    // test is there because from_chars also accepts "inf" and "nan".
    const bool ok = res.ec == std::errc() && res.ptr == end && std::isfinite(v);
    if (isNumber) *isNumber = ok;
    return ok ? v : 0.3f;
}

bool SoundManager::soundOn() {
    return engine().prefs().readInt(PrefKeys::SoundPref) == 1;
}

// The result points into the list itself, so use it before the list changes.
const AudioClipRef* SoundManager::draw(const std::vector<AudioClipRef>& clips, const char* listName) {
    if (clips.empty()) {
        engine().warn(std::string("SoundManager: ") + listName + " is empty");
        return nullptr;
    }
    return &clips[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(clips.size())))];
}

void SoundManager::onFirstFrame() {
    if (!aSource) {
        auto* source = object().add<AudioSource>();
        source->loop = false;
        aSource = object().getRef<AudioSource>();
    }
    // A music source that is already set is left alone, so no clip is drawn or started for it
    // here.
    if (!musicSource) {
        GameObject* music = engine().createObject("BgMusic", &object());
        auto* source = music->add<AudioSource>();
        source->music = true;
        source->loop = true;
        source->volume = 0.3f;
        musicSource = music->getRef<AudioSource>();
        if (const AudioClipRef* clip = draw(BGLoops, "BGLoops")) {
            source->clip = *clip;
            source->play();
        }
    }
}

// Setting the volume in each frame makes a new clip or a changed switch audible without a call.
// Switching the music off does not stop the clip, it only silences it.
void SoundManager::onFrame() {
    AudioSource* music = musicSource.get();
    if (!music) return;
    if (engine().prefs().readInt(PrefKeys::MusicPref) != 0) {
        bool isNumber = true;
        music->volume = musicVolumeOf(music->clip.name, &isNumber);
        // Remembers the last name warned about, so a badly named clip gives one line and not one
        // per frame.
        if (!isNumber && warnedName_ != music->clip.name) {
            warnedName_ = music->clip.name;
            engine().warn("music clip \"" + music->clip.name + "\" does not name its volume; playing at 0.3");
        }
    } else {
        music->volume = 0;
    }
}

void SoundManager::PlayClip(const AudioClipRef& clip, float volume) {
    if (!soundOn()) return;
    AudioSource* main = aSource.get();
    // The main source is reused only when idle, because a new clip on it would cut off the sound
    // still playing.
    if (main && !main->isPlaying()) {
        main->clip = clip;
        main->volume = volume;
        main->play();
        return;
    }
    // The effects source is busy: the sound gets an object of its own for its length.
    GameObject* holder = engine().createObject("OneShot", &object());
    auto* source = holder->add<AudioSource>();
    source->loop = false;
    source->volume = volume;
    source->clip = clip;
    source->play();
    // The length is read after the clip is set, since it decides how long the holder lives.
    engine().destroy(holder, source->clipLength());
}

// Call stopLoop before starting another loop: LObj refers to the latest holder, and that is the
// one stopLoop ends.
void SoundManager::PlayLoopClip(const AudioClipRef& clip, float volume) {
    if (!soundOn()) return;
    GameObject* holder = engine().createObject("Loop", &object());
    LObj = holder->ref();
    auto* source = holder->add<AudioSource>();
    source->loop = true;
    source->volume = volume;
    source->clip = clip;
    source->play();
}

// Does nothing when no loop is held, so callers need not know whether the sound switch let one
// start.
void SoundManager::stopLoop() {
    if (GameObject* loop = LObj.get()) {
        if (auto* source = loop->get<AudioSource>()) source->stop();
        engine().destroy(loop);
        LObj = {};
    }
}

void SoundManager::onButtinTap() {
    PlayClip(buttonClip, 0.5f);
}
void SoundManager::onError() {
    PlayClip(errorClip, 0.4f);
}
void SoundManager::onAnswer() {
    PlayClip(RightAnsClip, 0.4f);
}
void SoundManager::OnOpenGift() {
    PlayClip(giftClip, 0.65f);
}
void SoundManager::onOpenIt() {
    PlayClip(openIt, 0.65f);
}
void SoundManager::onCoinPop() {
    PlayClip(CoinPopClip, 0.3f);
}
void SoundManager::onFail() {
    PlayClip(FailClip, 0.25f);
}

void SoundManager::onThinking() {
    if (const AudioClipRef* clip = draw(thinkClips, "thinkClips")) PlayClip(*clip, 0.3f);
}

void SoundManager::onClear() {
    PlayClip(ClearClip, 0.25f);
    // The voice goes through PlayClip when the delay ends, so the sound switch is checked again at
    // that moment.
    later<&SoundManager::OnSubWins>(1.5);
}

void SoundManager::OnSubWins() {
    if (const AudioClipRef* clip = draw(SubWins, "SubWins")) PlayClip(*clip, 0.4f);
}

void SoundManager::PhaseClear() {
    if (const AudioClipRef* clip = draw(ClearPhaseClips, "ClearPhaseClips")) PlayClip(*clip, 0.3f);
    later<&SoundManager::SheepClipPlayHere>(engine().random().range(1.1f, 2.5f));
}

// The walk is looked up when the delay ends, not when it is scheduled; if there is none by then,
// nothing plays.
void SoundManager::SheepClipPlayHere() {
    if (auto* walk = engine().findByType<SheepWalk>()) walk->PlaySheepClip();
}

void SoundManager::OnLittleSheeps() {
    if (const AudioClipRef* clip = draw(LittleSheeps, "LittleSheeps")) PlayClip(*clip, 0.3f);
}

// Needs no volume of its own, as onFrame takes it from the new clip's name. With an empty list the
// current clip stays.
void SoundManager::ChangeBgLoop() {
    AudioSource* music = musicSource.get();
    if (!music) return;
    if (const AudioClipRef* clip = draw(BGLoops, "BGLoops")) {
        music->clip = *clip;
        music->play();
    }
}

} // namespace woolly
