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
// - "ChoicePanels" holds exactly one panel named with each stop's phase, and no panel for a
//   stop the level does not have;
// - a panel's buttons (children 0 and 1) each call `PlatformMover.ChooseAction` with a
//   different option object of that stop (a child of the stop) that carries a level script;
// - a button's `ChoiceAnswer.Right` equals the option's `IsRightOption`, except at the stops
//   where the script's class declared that the outcome is decided otherwise;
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
