#pragma once

#include <string>
#include <vector>

namespace woolly {

class Engine;
class SceneLibrary;

// The rules every level scene keeps so that its stops, panels, buttons and option scripts fit
// together, checked on the scene as the data loader builds it (nothing runs). Each problem is
// one line "FILE: /json/pointer: what", the place being the entry or override in the scene file
// that made the object at fault.
//
// - the scene has an object tagged "Level"; each of its children is a stop, named with its
//   phase, carrying `StopAndAsk` whose `ObjToEnable` is the option group "Option" + phase;
// - an object after the stops' object carries `ChoicePanels` (which makes the panels from the
//   stops' options when the scene starts), whose `Mover` carries a `PlatformMover`;
// - each stop offers its panel's two buttons: one child with `ChoiceOption` at slot 0 and one
//   at slot 1, each carrying a level script unless a watcher at the stop judges them; no
//   `ChoiceOption` is anywhere else;
// - an option whose script's `IsRightOption` says which flag it leads to leaves its
//   `ChoiceOption.IsRightOption` false (that one is for options the script does not decide);
// - every child position a level script declared that it reads exists on every object that
//   carries the script (on its right or wrong options only, where it said so), and every
//   operation the script schedules is one its class registered;
// - "CurrentLevel" shows the level's number N and "NextLevel" N + 1.
class LevelContract {
  public:
    // One level scene; `levelNumber` is its build index. A scene that cannot be built returns
    // the problems of building it.
    static std::vector<std::string> checkScene(Engine& engine, SceneLibrary& library,
                                               const std::string& scene, int levelNumber);
    // Every level of the build order that has a scene file (build index 1 and up), skipping
    // scenes that have problems of their own (the data check reports those), and the
    // operations the level scripts schedule.
    static std::vector<std::string> checkGame(Engine& engine, SceneLibrary& library);
};

} // namespace woolly
