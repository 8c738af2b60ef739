/*
 * Collects one line for each text key that scene or prefab data names and the text table lacks.
 * Each document comes from the library and is searched recursively, all findings going into one
 * list, scenes before prefabs.
 */
#include "app/TextKeyCheck.h"

#include "platform/data/SceneLibrary.h"
#include "platform/data/TextTable.h"

#include <nlohmann/json.hpp>

namespace woolly {

namespace {

// Every `"type": "Text"` entry below `doc` whose fields name a key the table lacks.
void walk(const nlohmann::json& doc, const std::string& pointer, const TextTable& table,
          const std::string& file, std::vector<std::string>& out) {
    if (doc.is_object()) {
        auto type = doc.find("type");
        auto fields = doc.find("fields");
        if (type != doc.end() && *type == "Text" && fields != doc.end() && fields->is_object()) {
            auto key = fields->find("key");
            // A missing or non-string key is passed over; testing the type first matters because
            // get<std::string>() throws on other types.
            if (key != fields->end() && key->is_string() && !table.has(key->get<std::string>()))
                out.push_back(file + ": " + pointer + "/fields/key: names the text \"" +
                              key->get<std::string>() + "\", which " + table.fileName() + " lacks");
        }
        // The descent goes on below a matched entry too, so nested ones are found.
        for (const auto& [name, value] : doc.items()) {
            std::string escaped;
            // JSON Pointer escaping, one character at a time so that an added "~" is not escaped
            // again: "a/b~c" becomes "a~1b~0c".
            for (char c : name)
                escaped += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
            walk(value, pointer + "/" + escaped, table, file, out);
        }
    } else if (doc.is_array()) {
        for (std::size_t i = 0; i < doc.size(); ++i)
            walk(doc[i], pointer + "/" + std::to_string(i), table, file, out);
    }
}

} // namespace

std::vector<std::string> checkTextKeys(const TextTable& table, SceneLibrary& library) {
    std::vector<std::string> out;
    auto check = [&](const std::filesystem::path& path) {
        std::string error; // a file that cannot be read is the scene check's to report
        // The root's pointer is empty, so reported places start with "/".
        if (const nlohmann::json* doc = library.document(path, &error))
            walk(*doc, "", table, library.displayPath(path), out);
    };
    for (const std::string& scene : library.sceneNames())
        check(library.scenePath(scene));
    for (const std::string& prefab : library.prefabNames())
        check(library.prefabPath(prefab));
    return out;
}

} // namespace woolly
