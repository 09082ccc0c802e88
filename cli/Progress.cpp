/*
 * Redraws a single stderr line in place: each Update goes back to the line's start with a carriage
 * return, and the destructor adds the newline only if something was drawn.
 */
#include "Progress.h"

#include <unistd.h>

#include <cstdio>

#include "resource.h"

namespace skinloft::cli {

ProgressBar::ProgressBar(std::string what, int total)
    : m_what(std::move(what)), m_total(total), m_enabled(::isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
  if (m_drawn) std::fputc('\n', stderr);
}

void ProgressBar::Update(int done, std::uint64_t bytes) {
  if (!m_enabled || m_total <= 0) return;
  constexpr int kCells = 30;
  // Integer division rounds down: 3 of 10 gives 90 / 10 = 9 cells. done must stay within 0 to
  // m_total, or one of the two lengths turns negative.
  const int filled = kCells * done / m_total;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kCells - filled), '-');
  char mebibytes[32];
  std::snprintf(mebibytes, sizeof mebibytes, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
  const std::string line =
      FormatResourceString(IDS_CLI_PROGRESS, {m_what, bar, std::to_string(done), std::to_string(m_total), mebibytes});
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
  m_drawn = true;
}

}  // namespace skinloft::cli
