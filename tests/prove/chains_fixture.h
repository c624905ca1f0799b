#pragma once
// A content folder made for the proof's tests and benchmark: independent
// chains of steps in one hall (or spread over rooms), each step a tap that shows the next, and
// optional coins lying beside them. The last step of every chain shows its
// part of the gate; with all of them shown, the gate's button opens it (the
// goal, chainsGoal). A full search visits every mix of the chains' steps and
// the coins found: (steps + 1) ^ chains * 2 ^ coins states, and the goals.
#include <filesystem>
#include <string>

namespace vostrel::testing {

// Faults that can be planted, each in a part of its own.
struct ChainsFaults {
    bool softLock = false;    // a trap that takes the second chain's steps away for good
    bool unfindable = false;  // a coin under a cover that never opens
    bool lostCoin = false;    // the first chain's third step takes the first coin's place away
    // The second coin can be found only while the second chain's second step
    // shows (its tap's activeObjectCondition): a dependence that no key of the
    // coin's own tells, learned only by seeing it.
    bool fleetingCoin = false;
    bool memory = false;      // a lever that keeps its position only in memory (the tests' MemoryLever)
    bool noRest = false;      // a switch that holds the camera for 100 s
};

// The goal's path: the gate inside the parts of every chain, the last chain's outermost.
std::string chainsGoal(int chains);

// Writes the content folder `dir` (made afresh). With `rooms` above one,
// the chains and coins are dealt out over that many rooms (the hall first),
// each with an arrow to the next.
void writeChainsFixture(const std::filesystem::path& dir, int chains, int steps, int coins,
                        const ChainsFaults& faults = {}, int rooms = 1);

}  // namespace vostrel::testing
