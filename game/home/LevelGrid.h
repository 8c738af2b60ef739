#pragma once

#include "platform/core/Math.h"
#include "platform/core/Script.h"

#include <string>

namespace woolly {

// The level selection's grid: one button per level of the level catalogue (assets/build.json),
// made from the prefab `Button` when the grid is first shown, named with its level number (its
// LevelController reads the number from the name) and placed in rows of `Columns`: button n
// (from 1) stands at `FirstCell` + `CellStep` x (column, row) of its anchored position, column
// (n - 1) % Columns and row (n - 1) / Columns. Up to `Rows` rows the buttons keep their size;
// more rows are drawn smaller, all of them together in the space of `Rows` rows, under the
// same top edge and about the same middle.
class LevelGrid : public Script {
  public:
    std::string Button = "Home/LevelButton";
    int Columns = 5;
    int Rows = 4;
    Vec2 FirstCell{120, 590};
    Vec2 CellStep{190, -165};

  protected:
    void onCreate() override;
};

} // namespace woolly
