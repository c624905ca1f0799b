"""The game's scenes as code: the building blocks (blocks.py), the island's
rooms by area (house.py, shore.py, tower.py, logbook.py), the game scene
that holds them with its HUD (game.py), and the menu and the small scenes
(menu.py). scripts/make_scenes.py writes them out (output.py)."""
