#include "platform/audio/AudioLibrary.h"

#include "platform/audio/ClipSynthesizer.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace woolly {

namespace fs = std::filesystem;

namespace {

std::string lineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

} // namespace

std::vector<std::string> AudioLibrary::load() {
    std::vector<std::string> problems;
    std::error_code ec;
    if (folder_.empty() || !fs::is_directory(folder_, ec)) return problems;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder_, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string shown = "assets/audio/" + file.filename().string();
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            problems.push_back(shown + ": cannot be read");
            continue;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            problems.push_back(shown + ":" + lineAndColumn(text, e.byte) + ": not valid JSON");
            continue;
        }
        std::string error;
        ClipRecipe recipe = parseClipRecipe(doc, file.stem().string(), &error);
        if (!error.empty()) {
            problems.push_back(shown + ": " + error);
            continue;
        }
        add(std::move(recipe));
    }
    return problems;
}

void AudioLibrary::add(ClipRecipe recipe) {
    std::lock_guard lock(clipsMutex_);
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
