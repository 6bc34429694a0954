// What the controller pages call of pages that do not exist yet: the built-in controller and peripheral
// slots. Each answers as a port without the feature: nothing offered,
// nothing remembered, nothing drawn. A page that arrives replaces its lines.
#include "launcher/pages/controllers/controllers.h"

void draw_fixed_controller(LauncherModel*, const ZorvatLauncherCFixedController*, const LauncherTheme*,
                           float) {}
void draw_peripheral_slot(LauncherModel*, const LauncherTheme*, int) {}
int launcher_model_peripheral_row_of(const LauncherModel*, int) {
    return -1;
}
int launcher_model_peripheral_next_row_of(const LauncherModel*, int, int) {
    return -1;
}
bool launcher_model_peripheral_live(const LauncherModel*, int) {
    return false;
}
