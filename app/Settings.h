// The user's settings (wxConfig): in the registry on Windows, in
// $XDG_CONFIG_HOME/skinloft.conf elsewhere.
#pragma once

#include <functional>

class wxConfigBase;

namespace skinloft {

// Writes the settings through write and makes them stick at once, making
// the settings' folder first where it is not there yet (~/.config on a new
// system). A setting that cannot be kept is not worth a word: it is as if
// it had not been changed.
void WriteSettings(const std::function<void(wxConfigBase& settings)>& write);

}  // namespace skinloft
