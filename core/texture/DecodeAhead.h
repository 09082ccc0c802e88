// The rows of an image decoded on a second thread while the caller works
// on the rows before them.
#pragma once

#include <functional>

namespace skinloft {

class ColourRows;

// Hands every row of rows to take, top first, each as ColourRows::Next
// gives it, while a second thread decodes the rows after it: decoding a
// row and working on the rows before it overlap. Only this thread calls
// take. A failure of either (the decoding's exception, or take's) stops
// both, and is raised here once the second thread has ended.
void TakeRowsDecodedAhead(ColourRows& rows, const std::function<void(const unsigned char* rgba)>& take);

}  // namespace skinloft
