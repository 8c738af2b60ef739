/*
 * Loads particle recipes from a folder into a map by name and hands out pointers to them. Each
 * document is parsed on its own, and its error text decides whether the recipe is added.
 */
#include "platform/particles/EmitterLibrary.h"

#include "platform/data/JsonFolder.h"

#include <nlohmann/json.hpp>

namespace woolly {

std::vector<std::string> EmitterLibrary::load() {
    return JsonFolder::read(folder_, "assets/particles",
                            [this](const nlohmann::json& doc, const std::string& stem) {
                                std::string error;
                                EmitterRecipe recipe = parseEmitterRecipe(doc, stem, &error);
                                if (error.empty()) add(std::move(recipe));
                                // An empty string reports success to the folder reader.
                                return error;
                            });
}

void EmitterLibrary::add(EmitterRecipe recipe) {
    std::string name = recipe.name;
    // A recipe of the same name is overwritten in place: a pointer from find stays valid but then
    // shows the new content.
    recipes_[name] = std::move(recipe);
}

const EmitterRecipe* EmitterLibrary::find(const std::string& name) const {
    auto it = recipes_.find(name);
    return it == recipes_.end() ? nullptr : &it->second;
}

std::vector<std::string> EmitterLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, r] : recipes_)
        out.push_back(name);
    return out;
}

} // namespace woolly
