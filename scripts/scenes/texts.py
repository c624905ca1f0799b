"""The texts the player reads. Every one stands in the scenes as "@id"; its
words are in the string tables content/texts/en.json (written from the
English given here and in the scenes) and cs.json (from texts_cs.py). The
code's own texts (dialogs, notices, the hint room's captions, the score) are
listed in CODE_TEXTS with the English the code shows where there are no
tables."""
import json
import os

from scenes.texts_cs import CS

EN = {}


def T(id, english):
    """The text `english` by its id: records it for en.json, returns "@id"."""
    if EN.get(id, english) != english:
        raise SystemExit(f"text id {id} is given two texts: {EN[id]!r} and {english!r}")
    EN[id] = english
    return "@" + id


CODE_TEXTS = {
    "menu.continue": "Continue",
    "menu.resetConfirm": "Reset? Are you sure?",
    "hints.unlock": "Unlock New Hint?",
    "hints.noMore": "No More Hints...",
    "hints.number": "Hint {0}:",
    "hints.coinsFound": "Total Coins Found: <color=yellow>{0}</color>/<color=yellow>{1}</color>",
    "ending.score": "Score: {0}/{1}",
    "dialog.consent.text": "Welcome to Vostrel!\n\nBefore you play, please read our Terms of Service and our "
                           "Privacy Policy. By tapping Accept you agree to both.",
    "dialog.consent.privacyPolicy": "Privacy Policy",
    "dialog.consent.termsOfService": "Terms of Service",
    "dialog.consent.accept": "Accept",
    "dialog.push.text": "Allow notifications?\n\nWe will let you know when new rooms and puzzles arrive.",
    "dialog.push.allow": "Allow",
    "dialog.push.notNow": "Not now",
    "dialog.share.copyText": "Copy text",
    "dialog.share.openPicture": "Open picture",
    "dialog.share.close": "Close",
    "notice.notOpened": "Could not open the page",
    "notice.copied": "Text copied",
    "notice.notCopied": "Could not copy the text",
    "share.game": "Check out Vostrel! A Dodudiz Point & Click Escape Game",
    "share.score": "I managed to escape! What about you? Try Vostrel:",
    "share.help": "Help! I finished the game Vostrel and I need your help to unlock a secret. "
                  "Check out Vostrel! A Dodudiz Point & Click Adventure Game",
    "settings.title": "Settings",
    "settings.music": "Music",
    "settings.sound": "Sound",
    "settings.fullScreen": "Full screen",
    "settings.language": "Language",
    "settings.hotspots": "Show hotspots",
    "settings.on": "On",
    "settings.off": "Off",
    "settings.done": "Done",
}

# The texts of the scenes written by hand in content/scenes/ (not by this
# generator), which name them by id all the same.
HAND_WRITTEN_TEXTS = {
    "love.thanks": "Thank you for playing!",  # Love.json
}


def write_texts(out):
    """Writes out/texts/en.json and cs.json; stops when the tables do not hold the same ids."""
    english = dict(EN)
    for id, text in list(CODE_TEXTS.items()) + list(HAND_WRITTEN_TEXTS.items()):
        if english.get(id, text) != text:
            raise SystemExit(f"text id {id} is given twice, with other words")
        english[id] = text
    # Every table has every id, and none of its own.
    missing = sorted(set(english) - set(CS))
    extra = sorted(set(CS) - set(english))
    if missing or extra:
        raise SystemExit("texts_cs.py: " + (f"missing {', '.join(missing)}" if missing else "") +
                         ("; " if missing and extra else "") + (f"not in English: {', '.join(extra)}" if extra else ""))
    for language, name, table in (("en", "English", english), ("cs", "Čeština", CS)):
        path = os.path.join(out, "texts", language + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"name": name, "texts": {id: table[id] for id in sorted(english)}}, f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("wrote", os.path.relpath(path))
