/*
 * Walks the object tree of a built scene and turns broken links between stops, option groups,
 * panels, scripts and number badges into lines of text. `checkGame` goes through the build order
 * and `checkScene` takes a single scene; both hand it to `checkBuilt`, which builds the objects
 * and, if that raised no problem, runs one `SceneCheck` over them. There `run` looks for the
 * object tagged "Level" first, because the stops are its children and later steps measure from it.
 * Findings about a particular object go through `report`, which uses the origins gathered during
 * the build to name a place in the scene file.
 */
#include "game/levels/LevelContract.h"

#include "game/levels/ChoiceOption.h"
#include "game/levels/LevelScript.h"
#include "game/levels/LevelScriptRules.h"
#include "game/play/ChoicePanels.h"
#include "game/play/StopAndAsk.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ScheduledOps.h"
#include "platform/data/SceneLibrary.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>

namespace woolly {

namespace {

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Holds references to the caller's roots, origins and output list, so it must not outlive them;
// `checkBuilt` uses it as a temporary within one statement.
class SceneCheck {
  public:
    SceneCheck(std::string file, const DataOrigins& origins, std::vector<std::shared_ptr<GameObject>>& roots,
               int level, std::vector<std::string>& out)
        : file_(std::move(file)), origins_(origins), roots_(roots), level_(level), out_(out) {}

    void run() {
        GameObject* level = nullptr;
        // The first tagged object in walk order wins; a second one with the same tag is ignored
        // here, and its children are not taken as stops.
        each([&](GameObject& o) {
            if (!level && o.tag() == "Level") level = &o;
        });
        // Must be set before `checkScripts` runs, since `stopOf` compares parents with it. Were it
        // null, each root object would pass for a stop, because a root's parent is null too; the
        // return below rules that out.
        stops_ = level;
        if (!level) {
            out_.push_back(file_ + ": /objects: no object tagged \"Level\" holds the stops");
            return;
        }
        checkPanels(*level);
        for (std::size_t i = 0; i < level->childCount(); ++i)
            checkStop(*level->childAt(i));
        // An option belongs exactly two levels below the "Level" object: level, stop, option. One
        // placed deeper, on a stop itself or outside the stops is reported here, as `checkStop`
        // looks at a stop's direct children alone.
        each([&](GameObject& o) {
            auto* choice = o.get<ChoiceOption>();
            if (choice && !(o.parent() && o.parent()->parent() == level))
                report(choice, o,
                       quoted(o.name()) +
                           " carries ChoiceOption but is not an option of a stop (a child of one)");
        });
        each([&](GameObject& o) { checkScripts(o); });
        // For level 3 the badges must read "3" and "4".
        checkNumber("CurrentLevel", level_);
        checkNumber("NextLevel", level_ + 1);
    }

  private:
    // The object whose ChoicePanels makes the stops' panels: there, after the stops (it finds
    // them when it starts), and calling a PlatformMover.
    void checkPanels(GameObject& level) {
        GameObject* found = nullptr;
        each([&](GameObject& o) {
            if (!found && o.get<ChoicePanels>()) found = &o;
        });
        if (!found) {
            out_.push_back(file_ +
                           ": /objects: no object carries ChoicePanels, which makes the stops' panels");
            return;
        }
        auto* panels = found->get<ChoicePanels>();
        GameObject* mover = panels->Mover.get();
        if (!mover || !hasClass(*mover, "PlatformMover"))
            report(panels, *found,
                   "ChoicePanels' Mover is " + nameOf(mover) +
                       ", which carries no PlatformMover for the buttons to call");
        // Compares root positions alone. When both objects sit under the same root the indices are
        // equal and nothing is reported, whatever their order inside that root.
        if (rootIndex(*found) < rootIndex(level))
            report(panels, *found,
                   quoted(found->name()) +
                       " comes before the object tagged \"Level\", whose stops it makes the panels of");
    }

    // Checks one stop against its option group and the two buttons of its panel. A missing part
    // does not end the checks, so one call can report several problems about the same stop.
    void checkStop(GameObject& stop) {
        const std::string& phase = stop.name();
        const std::string what = "stop " + quoted(phase);
        // The stop's name is the key: stop "5.1" needs a group named "Option5.1". The group is
        // looked up in the whole scene, not below the stop, and `LevelScript::giveGreenFlag`
        // builds the same name when the game runs.
        GameObject* group = firstNamed("Option" + phase);
        auto* ask = stop.get<StopAndAsk>();
        if (!ask) report(&stop, stop, what + " has no StopAndAsk");
        if (!group)
            report(&stop, stop, what + " has no option group " + quoted("Option" + phase));
        else if (ask && ask->ObjToEnable.get() != group)
            report(ask, stop,
                   what + " shows " + nameOf(ask->ObjToEnable.get()) + ", not its option group " +
                       quoted("Option" + phase));
        std::vector<ChoiceOption*> bySlot[2];
        bool any = false;
        bool misplaced = false; // an option on a button taken already, or on none of the panel's
        for (std::size_t i = 0; i < stop.childCount(); ++i) {
            GameObject& option = *stop.childAt(i);
            auto* choice = option.get<ChoiceOption>();
            if (!choice) continue;
            any = true;
            // Comes before the slot is tested, so an option on a wrong button still has its script
            // checked.
            checkOption(option, *choice, stop);
            // Guards the indexing of `bySlot` below, which has room for slots 0 and 1 alone.
            if (choice->Slot != 0 && choice->Slot != 1) {
                misplaced = true;
                report(choice, option,
                       "option " + quoted(option.name()) + " of stop " + quoted(phase) + " takes button " +
                           std::to_string(choice->Slot) + "; a panel has buttons 0 and 1");
                continue;
            }
            // Holds the options seen so far on this button. A second or third one is reported
            // against the first, `at[0]`, so three options on button 0 give two lines.
            auto& at = bySlot[choice->Slot];
            if (!at.empty()) {
                misplaced = true;
                report(choice, option,
                       "options " + quoted(at[0]->object().name()) + " and " + quoted(option.name()) +
                           " of stop " + quoted(phase) + " both take button " + std::to_string(choice->Slot));
            }
            at.push_back(choice);
        }
        if (!any) {
            report(&stop, stop,
                   what + " offers no option for its panel: none of its children carries ChoiceOption");
            return;
        }
        // A button left free because its option took another place is that option's fault alone.
        for (int slot = 0; slot < 2 && !misplaced; ++slot)
            if (bySlot[slot].empty())
                report(&stop, stop,
                       what + " has no option for button " + std::to_string(slot) + " of its panel");
    }

    // Accepts an option with a script on itself or anywhere below it, or one without a script when
    // a watcher under the stop judges it. The flag comparison needs a script, so options judged by
    // a watcher skip it.
    void checkOption(GameObject& option, ChoiceOption& choice, GameObject& stop) {
        const std::string what = "option " + quoted(option.name()) + " of stop " + quoted(stop.name());
        LevelScript* script = levelScriptIn(option);
        if (!script && !watcherAt(stop)) {
            report(&option, option, what + " carries no level script");
            return;
        }
        if (script && choice.scriptDecides() && choice.IsRightOption)
            report(&choice, option,
                   what + " sets IsRightOption in its ChoiceOption, but its level script's IsRightOption (" +
                       (script->IsRightOption ? "true" : "false") + ") says which flag it leads to");
    }

    // Compares class names as text, so the class itself need not be included here; the name has to
    // match exactly.
    static bool hasClass(GameObject& obj, const std::string& cls) {
        for (auto& c : obj.components())
            if (c->className() == cls) return true;
        return false;
    }

    // The place of `obj`'s root among the scene's root objects.
    std::size_t rootIndex(GameObject& obj) const {
        GameObject* root = &obj;
        while (root->parent())
            root = root->parent();
        for (std::size_t i = 0; i < roots_.size(); ++i)
            if (roots_[i].get() == root) return i;
        // A root that is not in the list ranks after all the others.
        return roots_.size();
    }

    // An active object under the stop whose level script watches it.
    static bool watcherAt(GameObject& stop) {
        for (std::size_t i = 0; i < stop.childCount(); ++i) {
            GameObject& child = *stop.childAt(i);
            if (!child.activeSelf()) continue;
            for (auto& c : child.components()) {
                auto* script = dynamic_cast<LevelScript*>(c.get());
                const LevelScriptRules* rules =
                    script ? LevelScriptRules::of(*script->componentClass()) : nullptr;
                if (rules && rules->watches(stop.name())) return true;
            }
        }
        return false;
    }

    // Checks each level script on one object against the rules its class declared when it was
    // registered. Components that are no level script, or whose class has no rules attached, are
    // skipped.
    void checkScripts(GameObject& obj) {
        for (auto& c : obj.components()) {
            auto* script = dynamic_cast<LevelScript*>(c.get());
            const LevelScriptRules* rules =
                script ? LevelScriptRules::of(*script->componentClass()) : nullptr;
            if (!rules) continue;
            for (const std::string& fn : ScheduledOps::unregistered(*script->componentClass(), *script))
                report(script, obj,
                       script->className() + " schedules " + fn +
                           ", which is not one of its registered operations");
            for (const auto& read : rules->childReads) {
                using Options = LevelScriptRules::Options;
                // A read declared for right options is tested on scripts with `IsRightOption` set,
                // one for wrong options on the others. A read {"0/2", Right, {"5.1"}} is therefore
                // tested on right options under stop 5.1 and nowhere else.
                if ((read.on == Options::Right && !script->IsRightOption) ||
                    (read.on == Options::Wrong && script->IsRightOption))
                    continue;
                // An empty list means every stop. Outside the stops `stopOf` gives "", so a read
                // limited to named stops is not tested there.
                if (!read.phases.empty() &&
                    std::find(read.phases.begin(), read.phases.end(), stopOf(obj)) == read.phases.end())
                    continue;
                if (!childAtPath(obj, read.path))
                    report(script, obj,
                           script->className() + " reads child " + read.path + " of " + quoted(obj.name()) +
                               ", which has no such child");
            }
        }
    }

    // The phase of the stop that `obj` lies under, or "" outside the stops.
    std::string stopOf(const GameObject& obj) const {
        for (const GameObject* at = &obj; at; at = at->parent())
            if (at->parent() == stops_) return at->name();
        return "";
    }

    // Follows the path one part at a time: "0/2" goes to child 0 and then to its child 2, "../4"
    // to the parent and then to its child 4. A step that leads nowhere ends the walk with null,
    // which the caller reports. Each part must be ".." or a number, because `std::stoul` throws on
    // anything else, including the empty part after a trailing slash.
    static GameObject* childAtPath(GameObject& from, const std::string& path) {
        GameObject* at = &from;
        std::size_t pos = 0;
        while (at && pos <= path.size()) {
            const auto slash = path.find('/', pos);
            const std::string part =
                path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
            at = part == ".." ? at->parent() : at->childAt(static_cast<std::size_t>(std::stoul(part)));
            if (slash == std::string::npos) break;
            pos = slash + 1;
        }
        return at;
    }

    // Finds the badge by name and reads the text on its first child. A missing badge, child or
    // text gives the same single message, since there is then no object to point at.
    void checkNumber(const std::string& badge, int shown) {
        GameObject* obj = firstNamed(badge);
        GameObject* number = obj ? obj->childAt(0) : nullptr;
        auto* text = number ? number->get<Text>() : nullptr;
        if (!text) {
            out_.push_back(file_ + ": /objects: no " + quoted(badge) + " with a text at child 0");
            return;
        }
        // Compared as text, so "03" does not pass for 3.
        if (text->text() != std::to_string(shown))
            report(text, *number,
                   quoted(badge) + " shows " + quoted(text->text()) + ", level " + std::to_string(level_) +
                       " shows " + quoted(std::to_string(shown)));
    }

    // The place of `thing` (an object or component of `owner`) in the scene file: its own
    // entry or override there, else the nearest ancestor's, naming the path below it.
    void report(const void* thing, GameObject& owner, const std::string& what) {
        // The origin counts only if it lies in this scene's own file; a pointer into another file
        // would be wrong behind the `file_` prefix.
        auto it = origins_.find(thing);
        if (it != origins_.end() && it->second.file == file_) {
            out_.push_back(file_ + ": " + it->second.pointer + ": " + what);
            return;
        }
        std::string below;
        // Climbs from the owner to the first object with an entry in this file, collecting the
        // names passed on the way. For B under A under stop "5.1", where the stop alone has an
        // entry, the line gets the stop's pointer followed by "A/B: ".
        for (GameObject* at = &owner; at; at = at->parent()) {
            auto o = origins_.find(at);
            if (o != origins_.end() && o->second.file == file_) {
                out_.push_back(file_ + ": " + o->second.pointer + ": " + (below.empty() ? "" : below + ": ") +
                               what);
                return;
            }
            below = below.empty() ? at->name() : at->name() + "/" + below;
        }
        out_.push_back(file_ + ": /: " + what);
    }

    static std::string nameOf(GameObject* obj) { return obj ? quoted(obj->name()) : "nothing"; }

    // Visits parents before their children and roots in list order, inactive objects included. The
    // callback cannot stop the walk, so searches for a first match test `!found` themselves.
    void each(const std::function<void(GameObject&)>& fn) {
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            fn(o);
            for (std::size_t i = 0; i < o.childCount(); ++i)
                walk(*o.childAt(i));
        };
        for (auto& r : roots_)
            walk(*r);
    }
    GameObject* firstNamed(const std::string& name) {
        GameObject* found = nullptr;
        each([&](GameObject& o) {
            if (!found && o.name() == name) found = &o;
        });
        return found;
    }

    std::string file_;
    const DataOrigins& origins_;
    std::vector<std::shared_ptr<GameObject>>& roots_;
    int level_;
    std::vector<std::string>& out_;
    const GameObject* stops_ = nullptr; // the object tagged "Level"
};

} // namespace

namespace {
// Builds the scene and checks it; false (with nothing checked) when it could not be built
// cleanly, its problems then in `built`.
bool checkBuilt(Engine& engine, SceneLibrary& library, const std::string& scene, int level,
                std::vector<std::string>& built, std::vector<std::string>& out) {
    DataOrigins origins;
    auto roots = library.buildSceneForCheck(engine, scene, origins, built);
    // `built` must be empty on entry, because anything already in it counts as a failed build.
    // Even when roots were made, a build with problems is not checked further.
    if (!roots || !built.empty()) return false;
    SceneCheck(library.displayPath(library.scenePath(scene)), origins, *roots, level, out).run();
    return true;
}
} // namespace

std::vector<std::string> LevelContract::checkScene(Engine& engine, SceneLibrary& library,
                                                   const std::string& scene, int levelNumber) {
    std::vector<std::string> problems;
    // One list can serve both roles here: it starts empty, and findings are added only after the
    // build has left it empty.
    checkBuilt(engine, library, scene, levelNumber, problems, problems);
    return problems;
}

std::vector<std::string> LevelContract::checkGame(Engine& engine, SceneLibrary& library) {
    std::vector<std::string> problems = ScheduledOps::check(engine.registry());
    // Starts at build index 1 and stops at the first index without a scene. The index doubles as
    // the level number, so a scene without a file is skipped but still uses up its number.
    for (int index = 1;; ++index) {
        const auto scene = library.sceneAt(index);
        if (!scene) break;
        // Fresh for each scene. If the shared `problems` were passed as `built`, one finding in an
        // early level would keep all later levels from being checked.
        std::vector<std::string> ownProblems; // the data check reports these
        if (library.hasScene(*scene)) checkBuilt(engine, library, *scene, index, ownProblems, problems);
    }
    return problems;
}

} // namespace woolly
