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
    "item.breadBinKey": "Klíč od chlebníku",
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
    "hints.unlock": "Koupit nápovědu?",
    "hints.noMore": "Už žádná nápověda...",
    "hints.number": "Nápověda {0}:",
    "hints.coinsFound": "Nalezené mince: <color=yellow>{0}</color>/<color=yellow>{1}</color>",
    "hints.cabin.1": "V truhle nebyla jen mince. To, co v ní leželo, se hodí právě tady v pokoji.",
    "hints.cabin.2": "Mosazný klíč odemyká dveře ložnice.",
    "hints.cabin.3": "Vezmi klíč z truhly. Klepnutím v liště ho vezmeš do ruky, pak klepni na dveře.",
    "hints.kettle.1": "Klíč na parapetu patří k pracovně. Nejdřív ale musí něco ohřát okno.",
    "hints.kettle.2": "Led rozpustí pára: konvice patří nahoru na plotnu sporáku, ne do ohně.",
    "hints.kettle.3": ("Vezmi konvici z police, drž ji a klepni na plotnu sporáku. Až okno rozmrzne, "
                       "vezmi klíč a odemkni jím dveře pracovny."),
    "hints.boathouse.1": "Pravé dveře pracovny vedou do loděnice. Podívej se, co neseš.",
    "hints.boathouse.2": "Klíč z kuchyňského parapetu se u dveří pracovny nespotřeboval.",
    "hints.boathouse.3": "Podrž klíč z parapetu a klepni na dveře do loděnice v pracovně: Ilsin klíč odemkne obojí.",
    "hints.shelf.1": "Uklizená police má všech pět knih v řadě. Zatlač jednu a sleduj, která další se pohne.",
    "hints.shelf.2": "Zatlačená kniha vysune svou sousedku napravo, takže postupuj zleva doprava.",
    "hints.shelf.3": "Vždy zatlač vyčnívající knihu nejvíc vlevo: od začátku druhou, pak třetí, čtvrtou a pátou.",
    "hints.mirror.1": "Myš za kuchyňskou podlahovou lištou má dva drahokamy mimo dosah. A nerada bývá sama.",
    "hints.mirror.2": "Dej myši společnost, kterou uvidí: zrcátko ze šuplíku stolu, pověšené na háček v jejím domečku.",
    "hints.mirror.3": ("Otevři šuplík klíčkem z hadru a vezmi zrcátko. V myším domečku ho drž a klepni na háček; "
                       "pak vezmi drahokamy."),
    "hints.breadBin.1": "Myš v dírách neschovává jen drahokamy.",
    "hints.breadBin.2": "Klíč, který měla pod drahokamy, pasuje k něčemu v kuchyni, co je zamčené před myšmi.",
    "hints.breadBin.3": "Vezmi klíč z myší díry, podrž ho a klepni na chlebník v kuchyni: leží v něm mince.",
    "hints.net.1": "Podívej se na místo, kde se obě lana kříží.",
    "hints.net.2": "Uzlem se dá pohnout a lana půjdou s ním.",
    "hints.net.3": "Chyť uzel a nepouštěj ho: táhni ho nahoru a do strany. Pak klepni na mořské srdce.",
    "hints.drum.1": "Když se podlaha loděnice zachvěje, něco v ní zachrastí.",
    "hints.drum.2": "V bubnu je víc než jen dunění.",
    "hints.drum.3": "Udeř do bubnu v loděnici: vyskočí z něj mince.",
    "hints.clam.1": "Na mořském dně pod koncem mola leží něco vzácného.",
    "hints.clam.2": "Obří škeble se otevře pro mořské srdce.",
    "hints.clam.3": "Slez po žebříku na konci mola, drž mořské srdce a klepni na škebli.",
    "hints.boot.1": "Ne všechno na mořském dně tam vyrostlo.",
    "hints.boot.2": "Někdo pod vodou ztratil botu. Podívej se dovnitř.",
    "hints.boot.3": "Klepni na starou botu na mořském dně pod zátokou: vězí v ní mince.",
    "hints.shell.1": "Písek v zátoce skrývá malý poklad.",
    "hints.shell.2": "Jedna mušle na pláži leží až moc úhledně.",
    "hints.shell.3": "Klepni na mušli na písku v zátoce: leží pod ní mince.",
    "hints.cave.1": "Cesta dál vede jeskyní. Dvě věci z tvé lišty by spolu daly světlo.",
    "hints.cave.2": "Z naplaveného dřeva a mastného hadru vznikne pochodeň; zapálíš ji v ohni kuchyňského sporáku.",
    "hints.cave.3": ("Drž naplavené dřevo a klepni v liště na hadr. S pochodní v ruce klepni na oheň "
                     "v kuchyňském sporáku a pak s hořící pochodní na jeskyni."),
    "hints.rainbow.1": "Cesta přes roklinu začíná u menhiru. Uvolni ho a spočítej jeho důlky.",
    "hints.rainbow.2": "Tři důlky, tři drahokamy: rubín a smaragd od myši, safír ze škeble.",
    "hints.rainbow.3": ("Klepnutím zvedni hnízdo z kamene. Drž postupně každý drahokam a klepni na kámen; "
                        "až duha dostane barvy, klepni na ni a přejdi."),
    "hints.panel.1": "Kód k tomuto zámku si Ilse kdysi zapsala u sebe v kuchyni.",
    "hints.panel.2": "Pět kroužků na kuchyňském okně je pět tlačítek: stiskni ta vyplněná, ale nejdřív zhasni všechny lampy.",
    "hints.panel.3": ("Klepni na uvolněné cihly a pak na panel. Červeným tlačítkem zhasni všechny lampy "
                      "a pak stiskni první a čtvrté tlačítko."),
    "hints.beacon.1": "Tvůj plamen se musí dostat až nahoru. Začni tím, že mu najdeš místo dole u schodů.",
    "hints.beacon.2": "Pochodeň z držáku se dá dotáhnout nahoru ke knotu. Uhasí ji voda, nebo když ji pustíš.",
    "hints.beacon.3": ("Drž hořící pochodeň a klepni na držák. Pak pochodeň táhni a nepouštěj: kousek nahoru, doprava těsně "
                       "před prostřední kapku, rovně nahoru a mezi kapkami doprava až ke knotu."),
    "hints.boat.1": "Poštovní loď čeká, až se odsud ozveš.",
    "hints.boat.2": "Zvon loď přivolá, jen z něj musí odletět racek.",
    "hints.boat.3": "Klepnutím na racka ho zaženeš ze zvonu, pak zazvoň klepnutím na zvon.",
    "hints.home.1": "Ilse měla ještě jedno tajemství. Houpe se na vlnách vedle lodi.",
    "hints.home.2": "Láhev se otevírá s každým přítelem, který otevře tvůj sdílený odkaz.",
    "hints.home.3": ("Pochlub se útěkem tlačítkem pro sdílení. Až tvůj odkaz otevřou tři přátelé, mapa z láhve "
                     "prozradí Ilsino tajemství a v ložnici se v rámu objeví její portrét."),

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
    # The heart's page (Love.json).
    "love.thanks": "Díky za hraní!",
}
