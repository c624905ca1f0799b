#pragma once
// Work that splits into independent pieces (decoding a scene's pictures and
// sounds, rasterising the pictures a frame shows first), done on the
// machine's cores.
#include <cstddef>
#include <functional>

namespace vostrel {

// Calls `piece(i)` once for every i below `count`, on as many threads as the
// machine has cores (the calling thread among them), and returns when all
// are done. Pieces are handed out in order, so put the longest first. Where
// the system lets the process start no more threads, the calling thread and
// those started do the rest. An exception thrown by a piece stops the pieces
// not started yet and is thrown from here once the others are done.
void sideBySide(size_t count, const std::function<void(size_t)>& piece);

}  // namespace vostrel
