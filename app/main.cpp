// soary: the game window, or a headless run for tests, benchmarks and demos.
#include "app/App.h"

int main(int argc, char** argv) {
    return RunApp(argc, argv);
}
