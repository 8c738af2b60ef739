#pragma once

#include "game/levels/LevelScriptRules.h"
#include "platform/core/ComponentRegistry.h"

#include <string>
#include <vector>

namespace woolly {

// Declares a level's option script: its own fields and operations, and what the level check
// verifies on every object that carries it.
template <class L> class LevelBinder {
  public:
    explicit LevelBinder(ClassBinder<L> binder)
        : binder_(binder), rules_(&LevelScriptRules::attachTo(binder.componentClass())) {}

    template <class Owner, class M> LevelBinder& field(std::string name, M Owner::*member) {
        binder_.field(std::move(name), member);
        return *this;
    }
    template <class Fn> LevelBinder& op(std::string name, Fn fn) {
        binder_.op(std::move(name), fn);
        return *this;
    }
    // The script reads the child at `path` ("1", "0/2": child indices below its object; "../4"
    // a child of its parent), on every option of the class or only on its right or its wrong
    // ones, at every stop or only at the stops named in `phases`.
    LevelBinder& readsChild(std::string path, LevelScriptRules::Options on = LevelScriptRules::Options::All,
                            std::vector<std::string> phases = {}) {
        rules_->childReads.push_back({std::move(path), on, std::move(phases)});
        return *this;
    }
    // At these stops ("*": at every stop) the script decides the outcome some other way than
    // by `IsRightOption`, so the buttons' marks are not compared with it.
    LevelBinder& outcomeNotByRightOption(std::vector<std::string> phases = {"*"}) {
        rules_->outcomeElsewhere.insert(rules_->outcomeElsewhere.end(), phases.begin(), phases.end());
        return *this;
    }

    // At these stops a watcher of the class under the stop decides the outcome by which object
    // the chosen option activates; the options themselves carry no script.
    LevelBinder& watchesOptionsAt(std::vector<std::string> phases) {
        rules_->watchedStops.insert(rules_->watchedStops.end(), phases.begin(), phases.end());
        return outcomeNotByRightOption(std::move(phases));
    }

  private:
    ClassBinder<L> binder_;
    LevelScriptRules* rules_;
};

} // namespace woolly
