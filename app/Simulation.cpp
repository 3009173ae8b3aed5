#include "app/Simulation.hpp"

namespace app {

int Simulation::run() {
    return options_.command == "sim" ? runHeadless() : runWindow();
}
int Simulation::runHeadless() {
    return 2;
}
int Simulation::runWindow() {
    return 2;
}

} // namespace app
