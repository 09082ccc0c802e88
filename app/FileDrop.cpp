/*
 * Gives the drop event type its one definition for the program.
 */
#include "FileDrop.h"

namespace skinloft {

wxDEFINE_EVENT(EVT_FILE_DROPPED, wxCommandEvent);

}  // namespace skinloft
