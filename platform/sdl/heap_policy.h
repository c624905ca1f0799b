#pragma once
// How the process's heap treats large blocks. Pictures, rasters and sound
// buffers are blocks of megabytes that come and go with rooms and runs;
// glibc's heap raises its threshold for giving such blocks their own pages
// each time one is freed, after which freed pictures stay in the heap and
// the process only grows (some 3-5 MB with every new game in one process).
// Fixed thresholds keep every block above 128 KiB in pages of its own,
// returned to the system the moment it is freed.
namespace vostrel {

// Once per process; later calls do nothing. Nothing where the C library is
// not glibc.
void returnLargeBlocksToTheSystem();

}  // namespace vostrel
