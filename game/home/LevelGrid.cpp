#include "game/home/LevelGrid.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneSource.h"
#include "platform/data/LevelCatalogue.h"
#include "platform/ui/UIRect.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace woolly {

void LevelGrid::onCreate() {
    Engine& engine = this->engine();
    SceneSource* scenes = engine.scenes();
    const int levels = LevelCatalogue::of(engine).count();
    if (!scenes || levels < 1) return;
    const int columns = std::max(Columns, 1), fitRows = std::max(Rows, 1);
    const int rows = (levels + columns - 1) / columns;
    for (int n = 1; n <= levels; ++n) {
        std::string error;
        std::shared_ptr<GameObject> button = scenes->buildPrefab(engine, Button, &error);
        if (!button) {
            engine.reportDataError(error.empty() ? "LevelGrid: no prefab named \"" + Button + "\"" : error);
            return;
        }
        button->setName(std::to_string(n));
        const int column = (n - 1) % columns, row = (n - 1) / columns;
        Vec2 cell{FirstCell.x + CellStep.x * static_cast<float>(column),
                  FirstCell.y + CellStep.y * static_cast<float>(row)};
        UIRect* rect = button->get<UIRect>();
        if (rows > fitRows && rect) {
            // All rows in the height of `Rows`: scaled about the middle of the top edge.
            const float cellHeight = rect->sizeDelta().y, rowStep = std::fabs(CellStep.y);
            const float scale = (static_cast<float>(fitRows - 1) * rowStep + cellHeight) /
                                (static_cast<float>(rows - 1) * rowStep + cellHeight);
            const Vec2 top{FirstCell.x + CellStep.x * static_cast<float>(columns - 1) / 2,
                           FirstCell.y + (CellStep.y < 0 ? cellHeight : -cellHeight) / 2};
            cell = {top.x + (cell.x - top.x) * scale, top.y + (cell.y - top.y) * scale};
            const Vec3 size = button->localScale();
            button->setLocalScale({size.x * scale, size.y * scale, size.z});
        }
        if (rect) rect->setAnchoredPosition(cell);
        // Named and placed before it joins the grid: its LevelController reads its number as it
        // is enabled, which is at once when the grid is shown.
        engine.adopt(button, &object());
    }
}

} // namespace woolly
