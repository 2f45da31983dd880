#include "app/app_options.h"
#include "app/app_state.h"
#include "app/callbacks.h"
#include "app/serial_link.h"
#include "app/tick_marks.h"
#include "export/live_csv.h"

// What a tick changes of itself, each kept out here: a port is read every tick (a silent one
// is told after a while, a failing one's repeated error now and then, a lost one reopened); a
// replay or a recording moves its clock; the replay asked for on the command line starts; the
// CSV's writer may have failed meanwhile, which the tick's end tells; a one-off notice fades;
// the age that a graph's readout tells under the pointer grows. Anything else a tick changes
// comes from input, or from one of these.
bool GameStill() {
    return NoPortAskedFor() && recordingState == RecordingState::Idle && appOptions.replayFile.empty() &&
           !liveCsv.IsOpen() && notices.Texts().empty() && !GraphReadoutMayShow();
}
