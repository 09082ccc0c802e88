// The session's way back: a texture's original, kept by the first Save that
// wrote it, staged again as any image is; and every staging ended at once.
#include "session/OriginalStore.h"
#include "session/TextureSession.h"

namespace skinloft {

// The file as it was opened or last saved: its identity is the one the
// Save that kept the originals found (a Save reads the status again).
std::filesystem::path TextureSession::OriginalPath(int row) const {
  return OriginalStore(m_folders.originals).OriginalOf(m_seen, Row(row));
}

bool TextureSession::HasOriginal(int row) const {
  return OriginalStore(m_folders.originals).Holds(m_seen, Row(row));
}

RevertOutcome TextureSession::RevertToOriginal(int row) {
  Row(row);
  if (m_readOnly) return {RevertOutcome::refused, ReadOnlyRefusal()};
  if (!HasOriginal(row)) return {RevertOutcome::noOriginal, {}};
  const std::filesystem::path original = OriginalPath(row);
  // An 8-bit BMP needs no conversion; checked in full all the same, as the
  // store is a folder of the user's, whose files may have been changed.
  bool unchanged = false;
  ImageCheck check = StageUnlessUnchanged(row, original, {}, unchanged);
  if (unchanged) return {RevertOutcome::unchanged, {}};
  if (check.fit != BitmapFit::fits) return {RevertOutcome::refused, std::move(check)};
  return {RevertOutcome::staged, {}};
}

int TextureSession::ClearAllStaging() {
  const int cleared = StagedCount();
  while (!m_staging.empty()) ClearStaging(m_staging.begin()->first);
  return cleared;
}

}  // namespace skinloft
