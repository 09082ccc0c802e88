// A progress bar on stderr, for people watching a long command.
#pragma once

#include <cstdint>
#include <string>

namespace skinloft::cli {

// Draws "\r<what> [#####-----] 3/10 textures, 1.5 MiB" on stderr, but only
// when stderr is a terminal: piped or redirected output stays clean.
class ProgressBar {
 public:
  ProgressBar(std::string what, int total);
  ~ProgressBar();  // ends the line, if one was drawn
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Update(int done, std::uint64_t bytes);

 private:
  std::string m_what;
  int m_total;
  bool m_enabled;
  bool m_drawn = false;
};

}  // namespace skinloft::cli
