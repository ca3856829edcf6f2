#include "engine/render/Screen.h"

#include "engine/core/World.h"

namespace engine {
namespace {
// The screen size is the run's: set by its render module, the default in a new world.
struct ScreenSize {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
};
}  // namespace

int Screen::width() {
    return RunState<ScreenSize>().width;
}
int Screen::height() {
    return RunState<ScreenSize>().height;
}
void Screen::SetSize(int width, int height) {
    ScreenSize& size = RunState<ScreenSize>();
    size.width = width > 0 ? width : 1;
    size.height = height > 0 ? height : 1;
}

}  // namespace engine
