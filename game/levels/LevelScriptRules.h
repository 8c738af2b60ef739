#pragma once

#include <any>
#include <string>
#include <vector>

namespace woolly {

class ComponentClass;

// What a level's option script declares when it is registered, for the level check: the
// child positions it reads below its own object, the stops whose outcome is not given by
// `IsRightOption`, and the stops where a watcher of the class decides it.
class LevelScriptRules {
  public:
    // Which options of the class read a child: all of them, or only the right or the wrong ones.
    enum class Options { All, Right, Wrong };
    struct ChildRead {
        std::string path; // child indices from the script's object, "1" or "0/2"; ".." its parent
        Options on = Options::All;
        std::vector<std::string> phases; // the stops where it is read; empty: at every stop
    };

    std::vector<ChildRead> childReads;
    // Stops where the script decides the outcome some other way; "*" stands for every stop.
    std::vector<std::string> outcomeElsewhere;

    // Stops where a watcher of the class, an active object under the stop, reacts to the
    // objects the options activate; those options carry no script of their own.
    std::vector<std::string> watchedStops;

    bool outcomeByRightOption(const std::string& phase) const;
    bool watches(const std::string& phase) const;

    // The rules of a registered class, or nullptr when it is not a level script.
    static const LevelScriptRules* of(const ComponentClass& cls);
    static LevelScriptRules& attachTo(ComponentClass& cls);
};

} // namespace woolly
