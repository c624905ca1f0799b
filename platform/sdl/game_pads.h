#pragma once
// Game pads through SDL's game controller support, reported to the game as
// the keys that play without a pointer uses (key_navigation.h):
//
//   A       Return (taps the highlighted target; held, it holds the press)
//   B       Escape (the back key)
//   Y       I      (into the inventory bar and back)
//   d-pad and left stick   Up, Down, Left, Right
//
// A pad is opened when SDL reports it (those connected at start are
// reported too), so one connected mid-game works at once. Every pad's
// buttons count, whichever pad they come from.
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vostrel {

class GamePads {
public:
    GamePads() = default;
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    // Starts SDL's game controller support; false (reported) where the
    // platform has none, and the game goes on without pads.
    bool start();

    // Takes a pad's event: a button or stick direction that goes down adds
    // its key to `keysDown`. False for every other event.
    bool handle(const SDL_Event& event, std::vector<std::string>& keysDown);
    // Adds the keys that pads hold now to `keysHeld` (each once).
    void addHeld(std::vector<std::string>& keysHeld) const;

    // The key a pad's button stands for; "" for a button the game does not use.
    static const char* keyOf(SDL_GameControllerButton button);

private:
    void press(SDL_JoystickID pad, int source, const char* key, std::vector<std::string>& keysDown);
    void release(SDL_JoystickID pad, int source);
    void stick(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value, std::vector<std::string>& keysDown);
    void forget(SDL_JoystickID pad);

    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
    // What each pad holds: its button (or, past the buttons, stick
    // direction) with the key it stands for.
    std::map<std::pair<SDL_JoystickID, int>, std::string> held_;
};

}  // namespace vostrel
