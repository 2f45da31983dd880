#include "support/program_environment.h"

#include <unistd.h>

#include "app/app_options.h"
#include "app/app_state.h"
#include "app/callbacks.h"
#include "engine/gamex.h"

void ProgramEnvironment::SetUp() {
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    GameX.Attach(&platform, nullptr);
    // No port, whatever serial devices the machine has; the notice that says so is not what
    // the tests look at.
    appOptions.portName = dir.File("no-port");
    GameInit();
    notices = Notices();
}
