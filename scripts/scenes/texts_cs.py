"""The Czech string table: every id of content/texts/en.json with its Czech
text. make_scenes.py writes it to content/texts/cs.json and stops when an id
is missing here or is not in English."""

CS = {
    # The menu.
    "menu.title": "Vostrel",
    "menu.subtitle": "Zapal lampu. Stihni loď.",
    "menu.newGame": "Nová hra",
    "menu.continue": "Pokračovat",
    "menu.reset": "Smazat",
    "menu.resetConfirm": "Opravdu smazat hru?",
    "menu.exit": "Konec",

    # The HUD: what is read up close, and the items' captions.
    "hud.letter": ("Milý hoste,\nbouře vrhla tvou loď na naše skály. Poštovní loď pluje kolem za svítání, "
                   "ale nepřistane, dokud nesvítí maják, a velká lampa je studená od chvíle, kdy mě kolena "
                   "přestala nosit do schodů.\nRozsviť ji a ke snídani budeš doma. Dům je tvůj.\n"
                   "- Ilse, strážkyně majáku na Vostrelu"),
    "hud.note": "Uklizená police\nstřeží tajemství strážkyně.",
    "item.key": "Klíč",
    "item.kettle": "Konvice",
    "item.studyKey": "Klíč od pracovny",
    "item.deskKey": "Klíček od stolu",
    "item.boathouseKey": "Klíč od loděnice",
    "item.mirror": "Zrcátko",
    "item.ruby": "Rubín",
    "item.emerald": "Smaragd",
    "item.rag": "Mastný hadr",
    "item.driftwood": "Naplavené dřevo",
    "item.torch": "Pochodeň",
    "item.litTorch": "Hořící pochodeň",
    "item.seaHeart": "Mořské srdce",
    "item.sapphire": "Safír",

    # The keeper's logbook.
    "hints.title": "Deník strážkyně",
    "hints.unlock": "Odemknout nápovědu?",
    "hints.noMore": "Už žádná nápověda...",
    "hints.number": "Nápověda {0}:",
    "hints.coinsFound": "Nalezené mince: <color=yellow>{0}</color>/<color=yellow>{1}</color>",
    "hints.cabin.1": "Truhla u postele celou noc chrastila. Možná vůbec není zamčená.",
    "hints.cabin.2": "Otevři truhlu a vezmi si mosazný klíč, který je uvnitř.",
    "hints.cabin.3": "Klepnutím na klíč v liště ho vezmeš do ruky, pak klepni na dveře.",
    "hints.kettle.1": "Dveře pracovny jsou zamčené a jejich klíč přimrzl k parapetu kuchyňského okna.",
    "hints.kettle.2": "Okno by rozmrazila konvice, která se kouří na sporáku.",
    "hints.kettle.3": ("Postav konvici na sporák. Až pára okno rozmrazí, vezmi klíč a odemkni dveře pracovny."),
    "hints.shelf.1": "Ilse v lístku píše, že uklizená police střeží její tajemství.",
    "hints.shelf.2": "Zatlač knihu, která vyčnívá: vysune svou sousedku napravo.",
    "hints.shelf.3": ("Postupuj zleva doprava a vždy zatlač vyčnívající knihu nejvíc vlevo, "
                      "dokud všech pět knih nebude v řadě."),
    "hints.mirror.1": "Mastný hadr zpoza police je omotaný kolem klíčku: ten odemyká šuplík psacího stolu.",
    "hints.mirror.2": "Myš v kuchyňské podlahové liště schovává pod drahokamy klíč od loděnice.",
    "hints.mirror.3": ("Pověs zrcátko ze šuplíku na háček v myší díře: myš vynese svůj poklad dopředu. "
                       "Vezmi drahokamy, pak klíč, a odemkni dveře z pracovny do loděnice."),
    "hints.net.1": "Za zauzlovanými lany v loděnici něco růžově září.",
    "hints.net.2": "Lana jsou uprostřed svázaná. Táhni za uzel, ne za lana.",
    "hints.net.3": "Táhni uzel nahoru a do strany: lana ho následují a uvolní přihrádku. Klepni na mořské srdce.",
    "hints.clam.1": "Potápěči na Vostrelu nosí mořské srdce. Bez něj ti brzy dojde vzduch.",
    "hints.clam.2": "Slez po žebříku v zátoce, když máš v liště mořské srdce.",
    "hints.clam.3": "Drž mořské srdce a klepni na obří škeble: otevře se pro své srdce a vydá safír.",
    "hints.cave.1": "Cesta na útes vede mořskou jeskyní, černou jako smůla.",
    "hints.cave.2": ("Drž naplavené dřevo a klepni na mastný hadr v liště, vznikne pochodeň; "
                     "zapal ji v ohni kuchyňského sporáku."),
    "hints.cave.3": "Drž hořící pochodeň a klepni na ústí jeskyně v zátoce.",
    "hints.rainbow.1": "V důlcích menhiru si pták postavil hnízdo. Zvedni ho.",
    "hints.rainbow.2": "Červený, zelený a modrý: myš měla dva drahokamy, škeble třetí.",
    "hints.rainbow.3": "Drž postupně každý drahokam a klepni na kámen. Až budou všechny tři, roklinu překlene duha.",
    "hints.panel.1": "Dveře majáku zamyká malý panel za dvěma uvolněnými cihlami.",
    "hints.panel.2": ("Každé tlačítko přepne svou lampu a lampy vedle ní. "
                      "Zamlžené kuchyňské okno ukazuje vzor."),
    "hints.panel.3": "Když jsou všechny lampy zhasnuté (červené tlačítko), stiskni první a čtvrté tlačítko.",
    "hints.beacon.1": "Velká lampa potřebuje plamen, vynesený po tmavých schodech.",
    "hints.beacon.2": "Vlož hořící pochodeň do držáku u paty schodiště.",
    "hints.beacon.3": "Pak ji táhni nahoru až ke knotu, nepouštěj ji a nedotkni se žádné kapky.",
    "hints.boat.1": "Poštovní loď uviděla světlo a čeká dole.",
    "hints.boat.2": "Na zvonu sedí racek. Zažeň ho a pak zazvoň, ať loď ví, že už jdeš.",
    "hints.home.1": "Jsi na cestě domů. Skóre počítá nalezené i utracené mince.",
    "hints.home.2": "Pochlub se útěkem a klepni na láhev ve vodě: mění se, jak přátelé otevírají tvůj odkaz.",

    # The ending.
    "ending.caption": "Cesta domů",
    "ending.score": "Skóre: {0}/{1}",
    "ending.scoreNone": "Skóre: 0/50",
    "ending.boardKey": "Zlatá: nalezená mince\nČervený křížek: mince utracená za nápovědu",
    "ending.tapHint": "Pochlub se útěkem!",
    "ending.banner": "Útěk z Vostrelu se mi povedl!",
    "ending.secret": "Ilsino tajemství: v zátoce leží ještě druhý vrak.",

    # The game's own dialogs, notices and shares.
    "dialog.consent.text": ("Vítej na Vostrelu!\n\nNež začneš hrát, přečti si prosím naše Podmínky služby "
                            "a Zásady ochrany soukromí. Klepnutím na Souhlasím vyjadřuješ souhlas s obojím."),
    "dialog.consent.privacyPolicy": "Ochrana soukromí",
    "dialog.consent.termsOfService": "Podmínky služby",
    "dialog.consent.accept": "Souhlasím",
    "dialog.push.text": "Povolit oznámení?\n\nDáme ti vědět, až přibudou nové místnosti a hádanky.",
    "dialog.push.allow": "Povolit",
    "dialog.push.notNow": "Teď ne",
    "dialog.share.copyText": "Kopírovat text",
    "dialog.share.openPicture": "Otevřít obrázek",
    "dialog.share.close": "Zavřít",
    "notice.notOpened": "Stránku se nepodařilo otevřít",
    "notice.copied": "Text zkopírován",
    "notice.notCopied": "Text se nepodařilo zkopírovat",
    "share.game": "Vyzkoušej Vostrel! Úniková klikací hra od Dodudiz",
    "share.score": "Utéct se mi povedlo! A co tobě? Zkus Vostrel:",
    "share.help": ("Pomoc! Hru Vostrel mám dohranou a potřebuji tvou pomoc s odemčením tajemství. "
                   "Vyzkoušej Vostrel! Klikací dobrodružná hra od Dodudiz"),
    "settings.title": "Nastavení",
    "settings.music": "Hudba",
    "settings.sound": "Zvuky",
    "settings.fullScreen": "Celá obrazovka",
    "settings.language": "Jazyk",
    "settings.hotspots": "Ukázat aktivní místa",
    "settings.on": "Zapnuto",
    "settings.off": "Vypnuto",
    "settings.done": "Hotovo",
}
