/*
 * Checks a built level scene against the level rules and turns each breach into one line of text.
 * checkGame walks the build order and checkScene takes one scene; both go through checkBuilt,
 * which builds the objects and hands them to a SceneCheck. Its run method finds the object tagged
 * "Level", compares stops with panels and buttons with options, then looks at the level scripts
 * and the two number badges. The checks share the object roots, the origin table and the output
 * list, and report looks up where in the scene file a fault belongs. The object holding the stops
 * must be found first, because stopOf compares parents with it.
 */
#include "game/levels/LevelContract.h"

#include "game/levels/LevelScript.h"
#include "game/levels/LevelScriptRules.h"
#include "game/levels/ScheduledOps.h"
#include "game/play/ChoiceAnswer.h"
#include "game/play/StopAndAsk.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/data/SceneLibrary.h"
#include "platform/ui/Button.h"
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

// The level script on an option object, or on the first descendant that carries one.
LevelScript* levelScriptIn(GameObject& obj) {
    // The object's own components are tried before its children, and children in order, so the
    // script nearest the front of a depth-first walk is the one whose IsRightOption is compared.
    for (auto& c : obj.components())
        if (auto* script = dynamic_cast<LevelScript*>(c.get())) return script;
    for (std::size_t i = 0; i < obj.childCount(); ++i)
        if (auto* found = levelScriptIn(*obj.childAt(i))) return found;
    return nullptr;
}

// Keeps references to the origins, the roots and the output list, so all three must outlive the
// check. The origins are keyed by address and fit only the objects built along with them.
class SceneCheck {
  public:
    SceneCheck(std::string file, const DataOrigins& origins, std::vector<std::shared_ptr<GameObject>>& roots,
               int level, std::vector<std::string>& out)
        : file_(std::move(file)), origins_(origins), roots_(roots), level_(level), out_(out) {}

    void run() {
        GameObject* level = nullptr;
        // The first tagged object in walk order wins; later ones with the same tag are ignored.
        each([&](GameObject& o) {
            if (!level && o.tag() == "Level") level = &o;
        });
        // Stored before the checks below, since checkScripts needs it to tell which stop an object
        // lies under.
        stops_ = level;
        if (!level) {
            out_.push_back(file_ + ": /objects: no object tagged \"Level\" holds the stops");
            // Without the stops nothing else can be compared, so this is then the only problem
            // reported for the scene, and the number badges are not read.
            return;
        }
        GameObject* panels = firstNamed("ChoicePanels");
        if (!panels) out_.push_back(file_ + ": /objects: no \"ChoicePanels\" holds the stops' panels");
        // Runs even when the panels are missing: checkStop accepts null and still checks the
        // trigger and the option group.
        for (std::size_t i = 0; i < level->childCount(); ++i)
            checkStop(*level->childAt(i), panels);
        if (panels)
            for (std::size_t i = 0; i < panels->childCount(); ++i) {
                // The opposite direction of checkStop: a panel left without a stop would not be
                // noticed by going through the stops alone.
                GameObject& panel = *panels->childAt(i);
                if (!level->findChild(panel.name()))
                    report(&panel, panel,
                           "panel " + quoted(panel.name()) + " is for a stop this level does not have");
            }
        each([&](GameObject& o) { checkScripts(o); });
        checkNumber("CurrentLevel", level_);
        // At level 9 the two badges must read "9" and "10".
        checkNumber("NextLevel", level_ + 1);
    }

  private:
    void checkStop(GameObject& stop, GameObject* panels) {
        const std::string& phase = stop.name();
        const std::string what = "stop " + quoted(phase);
        // Stop "9.1" needs a group named "Option9.1". It is looked up in the whole scene, not just
        // below the stop.
        GameObject* group = firstNamed("Option" + phase);
        auto* ask = stop.get<StopAndAsk>();
        if (!ask) report(&stop, stop, what + " has no StopAndAsk");
        if (!group)
            report(&stop, stop, what + " has no option group " + quoted("Option" + phase));
        else if (ask && ask->ObjToEnable.get() != group)
            report(ask, stop,
                   what + " shows " + nameOf(ask->ObjToEnable.get()) + ", not its option group " +
                       quoted("Option" + phase));
        // The absence of the panels was reported once in run, so it is not repeated for each stop.
        if (!panels) return;
        GameObject* panel = panels->findChild(phase);
        if (!panel) {
            report(&stop, stop, what + " has no panel of its name in \"ChoicePanels\"");
            return;
        }
        // A target stays null when its button was at fault. The comparison below tests for that,
        // so two faulty buttons are not also reported as choosing the same option.
        GameObject* targets[2] = {nullptr, nullptr};
        for (std::size_t b = 0; b < 2; ++b)
            targets[b] = checkButton(panel->childAt(b), b, *panel, stop);
        if (targets[0] && targets[0] == targets[1])
            report(panel, *panel,
                   "both buttons of panel " + quoted(phase) + " choose " + quoted(targets[0]->name()));
    }

    // Returns the option the button chooses when it is one of the stop's.
    GameObject* checkButton(GameObject* button, std::size_t index, GameObject& panel, GameObject& stop) {
        const std::string phase = stop.name();
        const std::string what = "button " + std::to_string(index) + " of panel " + quoted(phase);
        auto* b = button ? button->get<Button>() : nullptr;
        if (!b) {
            report(&panel, panel,
                   "panel " + quoted(phase) + " has no button at child " + std::to_string(index));
            return nullptr;
        }
        GameObject* option = nullptr;
        bool calls = false;
        // A button may carry other calls, which are skipped. If several calls match, the last one
        // with an object argument gives the option; an argument of another type leaves it
        // unchanged.
        for (const CallBinding& call : b->onClick()) {
            if (call.script != "PlatformMover" || call.op != "ChooseAction") continue;
            calls = true;
            if (call.arg)
                if (auto* ref = std::get_if<Ref<GameObject>>(&call.arg->v)) option = ref->get();
        }
        if (!calls) {
            report(b, *button, what + " calls no PlatformMover.ChooseAction");
            return nullptr;
        }
        // The option must be a direct child of this stop. One nested deeper, or belonging to
        // another stop, is refused, and null is reported as "nothing".
        if (!option || option->parent() != &stop) {
            report(b, *button,
                   what + " chooses " + nameOf(option) + ", which is not an option of stop " + quoted(phase));
            return nullptr;
        }
        LevelScript* script = levelScriptIn(*option);
        // Where a watcher decides the outcome, an option needs no script and its button no answer
        // mark. The option is still returned so that the two buttons can be compared.
        if (!script && watcherAt(stop)) return option;
        if (!script) {
            report(option, *option,
                   "option " + quoted(option->name()) + " of stop " + quoted(phase) +
                       " carries no level script");
            return option;
        }
        auto* answer = button->get<ChoiceAnswer>();
        if (!answer) {
            report(b, *button, what + " has no ChoiceAnswer");
            return option;
        }
        const LevelScriptRules* rules = LevelScriptRules::of(*script->componentClass());
        // The mark is compared only when the script's class has rules and these do not exempt the
        // stop. A right button on an option with IsRightOption false is reported here.
        if (rules && rules->outcomeByRightOption(phase) && answer->Right != script->IsRightOption)
            report(answer, *button,
                   what + " is marked " + (answer->Right ? "right" : "wrong") + " but its option " +
                       quoted(option->name()) + " has IsRightOption " +
                       (script->IsRightOption ? "true" : "false"));
        return option;
    }

    // An active object under the stop whose level script watches it.
    static bool watcherAt(GameObject& stop) {
        // Only direct children are looked at, and only active ones: an option stays inactive until
        // it is chosen, so its script does not count as a watcher.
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

    void checkScripts(GameObject& obj) {
        for (auto& c : obj.components()) {
            auto* script = dynamic_cast<LevelScript*>(c.get());
            const LevelScriptRules* rules =
                script ? LevelScriptRules::of(*script->componentClass()) : nullptr;
            // Components that are not level scripts, and classes without attached rules, end here.
            if (!rules) continue;
            for (const std::string& fn : ScheduledOps::unregistered(*script->componentClass(), *script))
                report(script, obj,
                       script->className() + " schedules " + fn +
                           ", which is not one of its registered operations");
            for (const auto& read : rules->childReads) {
                using Options = LevelScriptRules::Options;
                // A read declared for right options is skipped on a wrong one, and the reverse;
                // Options::All passes both tests.
                if ((read.on == Options::Right && !script->IsRightOption) ||
                    (read.on == Options::Wrong && script->IsRightOption))
                    continue;
                // An empty list means every stop. For an object outside the stops stopOf gives "",
                // which matches no named phase, so a read limited to certain stops is not checked
                // there.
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
        // Climbs until the parent is the "Level" object, so a script nested deep inside an option
        // of "9.1" still yields "9.1".
        for (const GameObject* at = &obj; at; at = at->parent())
            if (at->parent() == stops_) return at->name();
        return "";
    }

    // Follows the path one part at a time and gives null as soon as a step leads nowhere. "../4"
    // goes first to the parent, then to its child 4; "0/2" goes to child 0, then to that child's
    // child 2. A part must be ".." or a decimal index, because std::stoul throws on text that is
    // not a number.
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

    void checkNumber(const std::string& badge, int shown) {
        GameObject* obj = firstNamed(badge);
        GameObject* number = obj ? obj->childAt(0) : nullptr;
        auto* text = number ? number->get<Text>() : nullptr;
        if (!text) {
            out_.push_back(file_ + ": /objects: no " + quoted(badge) + " with a text at child 0");
            return;
        }
        // The text must match exactly, so "09" or a trailing space does not pass for level 9.
        if (text->text() != std::to_string(shown))
            report(text, *number,
                   quoted(badge) + " shows " + quoted(text->text()) + ", level " + std::to_string(level_) +
                       " shows " + quoted(std::to_string(shown)));
    }

    // The place of `thing` (an object or component of `owner`) in the scene file: its own
    // entry or override there, else the nearest ancestor's, naming the path below it.
    void report(const void* thing, GameObject& owner, const std::string& what) {
        // An entry from another file does not count, since the pointer printed must be valid in
        // this scene's file.
        auto it = origins_.find(thing);
        if (it != origins_.end() && it->second.file == file_) {
            out_.push_back(file_ + ": " + it->second.pointer + ": " + what);
            return;
        }
        // Climbs from the owner and collects the names passed on the way. If "Tool" inside "Box"
        // has no entry but the parent "9.1" has, the line gives the pointer of "9.1", then
        // "Box/Tool", then the problem. If the owner itself has the entry, no path is added.
        std::string below;
        for (GameObject* at = &owner; at; at = at->parent()) {
            auto o = origins_.find(at);
            if (o != origins_.end() && o->second.file == file_) {
                out_.push_back(file_ + ": " + o->second.pointer + ": " + (below.empty() ? "" : below + ": ") +
                               what);
                return;
            }
            below = below.empty() ? at->name() : at->name() + "/" + below;
        }
        // No ancestor comes from this file, so the line points at the root and omits the path.
        out_.push_back(file_ + ": /: " + what);
    }

    static std::string nameOf(GameObject* obj) { return obj ? quoted(obj->name()) : "nothing"; }

    // Visits a parent before its children and the roots in order, inactive objects included, which
    // matters because options start inactive.
    void each(const std::function<void(GameObject&)>& fn) {
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            fn(o);
            for (std::size_t i = 0; i < o.childCount(); ++i)
                walk(*o.childAt(i));
        };
        for (auto& r : roots_)
            walk(*r);
    }
    // The first object in walk order wins when a name occurs more than once.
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
    // The list must be empty on entry, because a problem already in it would count as a failed
    // build and the scene would go unchecked.
    if (!roots || !built.empty()) return false;
    SceneCheck(library.displayPath(library.scenePath(scene)), origins, *roots, level, out).run();
    return true;
}
} // namespace

std::vector<std::string> LevelContract::checkScene(Engine& engine, SceneLibrary& library,
                                                   const std::string& scene, int levelNumber) {
    std::vector<std::string> problems;
    // One list serves both purposes: it holds either the build problems or, after a clean build,
    // the rule problems.
    checkBuilt(engine, library, scene, levelNumber, problems, problems);
    return problems;
}

std::vector<std::string> LevelContract::checkGame(Engine& engine, SceneLibrary& library) {
    std::vector<std::string> problems = ScheduledOps::check(engine.registry());
    // The build index doubles as the level number, so the scene at index 3 must show 3 and 4.
    // Counting ends at the first index without a scene.
    for (int index = 1;; ++index) {
        const auto scene = library.sceneAt(index);
        if (!scene) break;
        // Made anew for each scene, so that one scene's build problems do not stop the next from
        // being checked.
        std::vector<std::string> ownProblems; // the data check reports these
        if (library.hasScene(*scene)) checkBuilt(engine, library, *scene, index, ownProblems, problems);
    }
    return problems;
}

} // namespace woolly
