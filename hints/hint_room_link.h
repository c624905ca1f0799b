#pragma once
// Connects the controls below the hint system (the inventory items, the back
// button, the click toggles' coins) to the hint room's managers: installs the
// readers of GoingToHints and BackFromHints, the way out of the hint room and
// the coin prize. Called by each of the managers as it registers; the
// readers find the managers of the running scene through their instances, so
// installing twice changes nothing.
namespace vostrel {

class Engine;

void connectHintRoom(Engine& engine);

}  // namespace vostrel
