#pragma once

#include <any>
#include <string>
#include <vector>

namespace woolly {

class ComponentClass;

// What a level's option script declares when it is registered, for the level check: the
// child positions it reads below its own object, and the stops whose outcome is not given by
// `IsRightOption`.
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

    bool outcomeByRightOption(const std::string& phase) const;

    // The rules of a registered class, or nullptr when it is not a level script.
    static const LevelScriptRules* of(const ComponentClass& cls);
    static LevelScriptRules& attachTo(ComponentClass& cls);
};

} // namespace woolly
