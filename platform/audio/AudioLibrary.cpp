/*
 * Keeps clip recipes by name and turns them into samples on demand. load passes each parsed recipe
 * to add, clipLength answers from the recipe alone, and clip renders once and caches the result.
 * The mutex guards the cache but not the recipes, so recipes must not be added while another
 * thread is asking for clips.
 */
#include "platform/audio/AudioLibrary.h"

#include "platform/audio/ClipSynthesizer.h"
#include "platform/data/JsonFolder.h"

#include <nlohmann/json.hpp>

namespace woolly {

std::vector<std::string> AudioLibrary::load() {
    return JsonFolder::read(folder_, "assets/audio",
                            [this](const nlohmann::json& doc, const std::string& stem) {
                                // The returned text is the report for this file; an empty one
                                // means the recipe was added.
                                std::string error;
                                ClipRecipe recipe = parseClipRecipe(doc, stem, &error);
                                if (error.empty()) add(std::move(recipe));
                                return error;
                            });
}

void AudioLibrary::add(ClipRecipe recipe) {
    std::lock_guard lock(clipsMutex_);
    // Dropping the cached samples makes the next clip call render the new recipe. Pointers that
    // clip returned earlier for this name end here.
    clips_.erase(recipe.name);
    std::string name = recipe.name;
    recipes_[name] = std::move(recipe);
}

float AudioLibrary::clipLength(const std::string& name) const {
    const ClipRecipe* r = recipe(name);
    return r ? static_cast<float>(static_cast<double>(r->frameCount()) / r->sampleRate) : 0.0f;
}

const ClipRecipe* AudioLibrary::recipe(const std::string& name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

const AudioClip* AudioLibrary::clip(const std::string& name) {
    {
        std::lock_guard lock(clipsMutex_);
        if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    }
    const ClipRecipe* r = recipe(name);
    if (!r) return nullptr;
    // Made outside the lock, so that one thread's long clip does not hold up another's.
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->sampleRate = r->sampleRate;
    clip->loop = r->loop;
    clip->samples = ClipSynthesizer::render(*r);
    std::lock_guard lock(clipsMutex_);
    auto& slot = clips_[name];
    // Two threads may have rendered the same clip; the first one stored stays, so pointers already
    // handed out remain good.
    if (!slot) slot = std::move(clip);
    return slot.get();
}

std::vector<std::string> AudioLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, r] : recipes_)
        out.push_back(name);
    return out;
}

} // namespace woolly
