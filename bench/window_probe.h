#pragma once
// The game in a real window, measured from inside the process that shows it:
// the benchmark starts itself again as `vostrel_bench --window-probe WHAT ...`
// on a virtual display, and reads back what it prints ("name value" lines).
//
//   --window-probe screen SCREEN   stands on a screen (consent, menu, or a room
//                                  of the island by name) and prints the
//                                  processor's share of one core, the frames
//                                  drawn a second, the processor time of a drawn
//                                  frame and the memory in use
//   --window-probe rooms N         draws each of the first N rooms of the game
//                                  scene and prints each one's frame time
//   --window-probe walk            plays the walkthrough, every frame drawn in the
//                                  window, and prints the most memory it used
//   --window-probe continues N     quits and continues N times in one process
//                                  and prints the memory after each
//
// Common options: --content DIR (default: the source tree's), --seconds S
// (the measuring time of `screen`).
namespace vostrel::bench {

int windowProbe(int argc, char** argv);

}  // namespace vostrel::bench
