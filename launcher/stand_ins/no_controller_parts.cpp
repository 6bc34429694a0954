// What the controller pages call of pages that do not exist yet: the netplay seat. It answers as a port
// without netplay. A page that arrives replaces its lines.
#include "launcher/pages/controllers/controllers.h"

int np_guess_local_seat(const LauncherModel*) {
    return 0;
}
