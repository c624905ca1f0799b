"""Where the island's rooms lie in the world, and how loud the music is in each."""

# The rooms in a row, the close-ups and the logbook below.
POS = {
    "Start": (0, 0), "Kitchen": (200, 0), "Study": (400, 0), "Boathouse": (600, 0), "Cove": (800, 0),
    "Cliff": (1000, 0), "Lighthouse": (1200, 0), "Stairwell": (1400, 0), "Gallery": (1600, 0), "Ending": (1800, 0),
    "Hints": (0, -300), "MouseHouse": (200, -300), "Underwater": (800, -300), "Panel": (1200, -300),
}
# The volumes of the game's music and of the sea.
INDOOR, OUTDOOR, DEEP = (0.5, 0.0), (0.0, 0.55), (0.15, 0.2)
