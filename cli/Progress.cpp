/*
 * Redraws a progress bar in place on one stderr line and ends that line on destruction.
 */
#include "Progress.h"

#include <unistd.h>

#include <cstdio>

namespace skinloft::cli {

ProgressBar::ProgressBar(std::string what, int total)
    : m_what(std::move(what)), m_total(total), m_enabled(::isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
  if (m_drawn) std::fputc('\n', stderr);
}

void ProgressBar::Update(int done, std::uint64_t bytes) {
  if (!m_enabled || m_total <= 0) return;
  constexpr int kCells = 30;
  // Integer division rounds down: 3 of 10 gives 9 cells. done must stay within 0 to m_total, or
  // one of the two unsigned lengths below wraps.
  const int filled = kCells * done / m_total;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kCells - filled), '-');
  std::fprintf(stderr, "\r%s [%s] %d/%d textures, %.1f MiB", m_what.c_str(), bar.c_str(), done,
               m_total, static_cast<double>(bytes) / (1024.0 * 1024.0));
  std::fflush(stderr);
  m_drawn = true;
}

}  // namespace skinloft::cli
