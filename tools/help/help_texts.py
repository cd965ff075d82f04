"""Texts of the help and calibration pages, one table per language code.
Button and menu names are those of the program's language files."""

TEXTS = {}

TEXTS["eng"] = {
    "html_lang": "en",
    "help_title": "Pintavo help: choosing colours",
    "help_intro": "Pintavo lets you try Kestora paint colours on photographs of houses and rooms before you paint. "
                  "The program repaints each part of the photograph from its own light and shade, so shadows, "
                  "textures and reflections stay where they were.",
    "sections": [
        ("Choosing a sample picture", [
            "Click <b>Sample pictures</b>. The list on the left shows the categories: outdoor pictures (wooden houses, "
            "plaster and brick houses, cottages and terraced houses) and indoor pictures (living spaces, kitchens and "
            "bathrooms, bedrooms and children's rooms). Choose a category, or one of its sub-categories, to see its pictures.",
            "Double-click a picture, or select it and click <b>Paint the picture</b>, to open it for painting."]),
        ("Painting a part", [
            ["Click the part you want to paint on the photograph, or choose it in the <b>Part to paint</b> list.",
             "Choose a colour card under <b>Colour cards</b>. The cards offered depend on the part: facade colours for walls, "
             "floor colours for floors and so on.",
             "Click a colour on the card. The part is painted at once."],
            "<b>Undo the colour of the selected part</b> returns the part to its original look; "
            "<b>Back to the original photograph</b> removes all colours."]),
        ("Colour search", [
            "If you know a colour code, for example from a colour card in a shop, choose <b>Colour search</b> in the "
            "Edit menu and type the code. The program finds the colour and paints the selected part with it."]),
        ("Colour combinations", [
            "The <b>Colour combinations</b> cards pair colours that go well together, such as a wall colour and a trim "
            "colour. Choose a combination and the program paints the parts it names."]),
        ("Colour wash", [
            "<b>Colour wash</b> lays a two-colour pattern over a part: brush strokes, sponging, rag rolling and other "
            "decorative finishes. Choose the pattern, then click <b>Base colour</b> and a colour, and "
            "<b>Pattern colour</b> and a second colour."]),
        ("Brightness", [
            "The brightness slider makes the selected part lighter or darker. Use it when the photograph is darker or "
            "lighter than the real building, or to see how a colour looks in sunshine and in shade."]),
        ("Colour plans", [
            "Click <b>Save</b> to keep the colours of the photograph as a colour plan with a name of your choice. Saved "
            "plans appear under <b>Own pictures</b> beside your own photographs; double-click a plan to paint the "
            "photograph with its colours again. Right-click a plan to rename or delete it."]),
        ("Printing and saving", [
            "Choose how the print page shows the photograph: <b>Before and after</b> side by side, <b>After</b> with the "
            "table of colours, or the <b>Picture</b> alone. <b>Print preview</b> shows the page and <b>Print</b> prints "
            "it. In the File menu you can also save the page as a PDF file or the painted photograph as a JPEG file."]),
        ("Your own photographs and the masking service", [
            "You can paint a photograph of your own house or room. Choose <b>Send own photograph</b> in the Picture menu: "
            "the order wizard asks for the address of the building and your e-mail address, lets you take the photograph "
            "from a file or a scanner and crop it, and sends it to the Kestora masking service. When the mask is ready, "
            "the photograph appears under <b>Own pictures</b> and you can paint it like a sample picture.",
            "Good photographs for masking are taken in even daylight, straight at the building, with the whole facade "
            "or wall in view and nothing in front of it."]),
        ("Screen colours", [
            "Colours on a screen never match paint exactly. Set up your screen with the calibration page "
            "(Help menu, <b>Calibrate screen colours</b>)."]),
    ],
    "note": "Always check the final colour from a real colour sample before you paint.",
    "close": "Close Pintavo",
    "cal_title": "Calibrating the screen colours",
    "cal_intro": "Colours look right only on a screen that shows greys and colours evenly. Set the brightness and "
                 "contrast of your screen with the steps below before you choose colours, in the same light in which "
                 "you will use the program.",
    "cal_grey": "Grey steps",
    "cal_grey_text": "Each square should be a little lighter than the one to its left. The step from black to the first "
                     "dark grey and the step from the last light grey to white should both be visible.",
    "cal_near": "The four squares in each row below differ only slightly. Adjust the screen until you can just tell "
                "them all apart.",
    "cal_colour": "Colour steps",
    "cal_colour_text": "Red, green, blue, cyan, magenta and yellow from dark to full strength and on towards white. The "
                       "steps should change evenly and no colour should merge into a flat band. Greys should look "
                       "neutral, with no tint of red, green or blue.",
    "cal_steps_title": "How to adjust",
    "cal_steps": ["Let the screen warm up for a few minutes.",
                  "Set the contrast high, then lower the brightness until the darkest grey steps are only just visible.",
                  "If whites look bluish or yellowish, choose the screen's 6500 K or sRGB colour setting.",
                  "Come back to this page whenever the lighting of the room changes a lot."],
}

TEXTS["fin"] = {
    "html_lang": "fi",
    "help_title": "Pintavon ohje: värien valinta",
    "help_intro": "Pintavolla voit kokeilla Kestoran maalisävyjä talojen ja huoneiden valokuvissa ennen kuin maalaat. "
                  "Ohjelma maalaa kuvan jokaisen osan uudelleen kuvan omasta valosta ja varjosta, joten varjot, "
                  "pintakuviot ja heijastukset säilyvät ennallaan.",
    "sections": [
        ("Mallikuvan valinta", [
            "Napsauta <b>Mallikuvat</b>. Vasemmalla olevassa luettelossa ovat kuvaryhmät: ulkokuvat (puutalot, rappaus- "
            "ja tiilitalot, mökit ja rivitalot) ja sisäkuvat (olohuoneet ja oleskelutilat, keittiöt ja kylpyhuoneet, "
            "makuu- ja lastenhuoneet). Valitse ryhmä tai sen alaryhmä, niin näet sen kuvat.",
            "Kaksoisnapsauta kuvaa tai valitse se ja napsauta <b>Maalaa kuva</b>, niin kuva avautuu maalattavaksi."]),
        ("Osan maalaaminen", [
            ["Napsauta kuvassa osaa, jonka haluat maalata, tai valitse se luettelosta <b>Maalattava osa</b>.",
             "Valitse värikartta kohdasta <b>Värikartat</b>. Tarjolla olevat kartat riippuvat osasta: seinille "
             "julkisivuvärit, lattioille lattiavärit ja niin edelleen.",
             "Napsauta kartan väriä. Osa maalautuu heti."],
            "<b>Peru valitun osan väri</b> palauttaa osan alkuperäiseen asuunsa; <b>Palaa alkuperäiseen kuvaan</b> "
            "poistaa kaikki värit."]),
        ("Värihaku", [
            "Jos tiedät värikoodin esimerkiksi kaupan värikartasta, valitse Muokkaa-valikosta <b>Värihaku</b> ja "
            "kirjoita koodi. Ohjelma löytää värin ja maalaa sillä valitun osan."]),
        ("Väriyhdistelmät", [
            "<b>Väriyhdistelmät</b>-kartoissa on yhteen sopivia värejä, esimerkiksi seinän ja listojen värit. Valitse "
            "yhdistelmä, niin ohjelma maalaa siinä mainitut osat."]),
        ("Kuviomaalaus", [
            "<b>Kuviomaalaus</b> levittää osan päälle kaksivärisen kuvion: siveltimenvedot, sienitys, rättikuviointi "
            "ja muut koristepinnat. Valitse kuvio, napsauta sitten <b>Pohjaväri</b> ja väri sekä <b>Kuvioväri</b> "
            "ja toinen väri."]),
        ("Kirkkaus", [
            "Kirkkauden liukusäädin vaalentaa tai tummentaa valittua osaa. Käytä sitä, kun kuva on todellista "
            "rakennusta tummempi tai vaaleampi, tai katso, miltä väri näyttää auringossa ja varjossa."]),
        ("Värisuunnitelmat", [
            "Napsauta <b>Tallenna</b>, niin kuvan värit säilyvät nimeämänäsi värisuunnitelmana. Tallennetut "
            "suunnitelmat näkyvät kohdassa <b>Omat kuvat</b> omien valokuviesi vieressä; kaksoisnapsauta suunnitelmaa, "
            "niin kuva maalautuu taas sen väreillä. Napsauta suunnitelmaa hiiren oikealla painikkeella, jos haluat "
            "nimetä sen uudelleen tai poistaa sen."]),
        ("Tulostus ja tallennus", [
            "Valitse, miten tulostussivu näyttää kuvan: <b>Ennen ja jälkeen</b> rinnakkain, <b>Jälkeen</b> "
            "väritaulukon kanssa tai pelkkä <b>Kuva</b>. <b>Tulostuksen esikatselu</b> näyttää sivun ja <b>Tulosta</b> "
            "tulostaa sen. Tiedosto-valikosta voit myös tallentaa sivun PDF-tiedostoksi tai maalatun kuvan "
            "JPEG-tiedostoksi."]),
        ("Omat valokuvat ja maskauspalvelu", [
            "Voit maalata myös oman talosi tai huoneesi valokuvan. Valitse Kuva-valikosta <b>Lähetä oma valokuva</b>: "
            "tilausavustaja kysyy rakennuksen osoitteen ja sähköpostiosoitteesi, antaa ottaa kuvan tiedostosta tai "
            "skannerista ja rajata sen sekä lähettää sen Kestoran maskauspalveluun. Kun maski on valmis, kuva näkyy "
            "kohdassa <b>Omat kuvat</b> ja voit maalata sen kuten mallikuvan.",
            "Hyvä maskattava kuva on otettu tasaisessa päivänvalossa suoraan rakennusta kohti niin, että koko julkisivu "
            "tai seinä näkyy eikä sen edessä ole mitään."]),
        ("Näytön värit", [
            "Näytön värit eivät koskaan vastaa maalia täsmälleen. Säädä näyttösi kalibrointisivun avulla "
            "(Ohje-valikko, <b>Kalibroi näytön värit</b>)."]),
    ],
    "note": "Tarkista lopullinen väri aina oikeasta värinäytteestä ennen maalaamista.",
    "close": "Sulje Pintavo",
    "cal_title": "Näytön värien kalibrointi",
    "cal_intro": "Värit näyttävät oikeilta vain näytöllä, joka toistaa harmaat ja värit tasaisesti. Säädä näytön "
                 "kirkkaus ja kontrasti alla olevien asteikkojen avulla ennen värien valintaa, samassa valossa, jossa "
                 "käytät ohjelmaa.",
    "cal_grey": "Harmaa-asteikko",
    "cal_grey_text": "Jokaisen ruudun pitää olla hieman vaaleampi kuin sen vasemmalla puolella oleva. Sekä mustan ja "
                     "ensimmäisen tummanharmaan että viimeisen vaaleanharmaan ja valkoisen eron pitää näkyä.",
    "cal_near": "Alla olevien rivien neljä ruutua eroavat toisistaan vain vähän. Säädä näyttöä, kunnes erotat ne "
                "kaikki juuri ja juuri.",
    "cal_colour": "Väriasteikot",
    "cal_colour_text": "Punainen, vihreä, sininen, syaani, magenta ja keltainen tummasta täyteen voimakkuuteen ja siitä "
                       "kohti valkoista. Askelten pitää muuttua tasaisesti, eikä mikään väri saa sulautua tasaiseksi "
                       "raidaksi. Harmaiden pitää näyttää neutraaleilta ilman punaista, vihreää tai sinistä vivahdetta.",
    "cal_steps_title": "Näin säädät",
    "cal_steps": ["Anna näytön lämmetä muutama minuutti.",
                  "Aseta kontrasti suureksi ja vähennä sitten kirkkautta, kunnes tummimmat harmaat ruudut juuri ja "
                  "juuri erottuvat.",
                  "Jos valkoinen näyttää sinertävältä tai kellertävältä, valitse näytön väriasetukseksi 6500 K tai sRGB.",
                  "Palaa tälle sivulle aina, kun huoneen valaistus muuttuu paljon."],
}

TEXTS["swe"] = {
    "html_lang": "sv",
    "help_title": "Hjälp för Pintavo: att välja färger",
    "help_intro": "Med Pintavo kan du prova Kestoras kulörer på fotografier av hus och rum innan du målar. "
                  "Programmet målar om varje del av bilden utifrån bildens eget ljus och skugga, så att skuggor, "
                  "ytstrukturer och reflexer finns kvar.",
    "sections": [
        ("Välja en exempelbild", [
            "Klicka på <b>Exempelbilder</b>. Listan till vänster visar kategorierna: exteriörbilder (trähus, putsade "
            "hus och tegelhus, stugor och radhus) och interiörbilder (vardagsrum, kök och badrum, sovrum och barnrum). "
            "Välj en kategori eller en av dess underkategorier för att se bilderna.",
            "Dubbelklicka på en bild, eller markera den och klicka på <b>Måla bilden</b>, för att öppna den för målning."]),
        ("Måla en del", [
            ["Klicka på den del du vill måla i bilden, eller välj den i listan <b>Del att måla</b>.",
             "Välj en färgkarta under <b>Färgkartor</b>. Vilka kartor som erbjuds beror på delen: fasadkulörer för väggar, "
             "golvkulörer för golv och så vidare.",
             "Klicka på en kulör i kartan. Delen målas direkt."],
            "<b>Ångra färgen på den valda delen</b> ger delen dess ursprungliga utseende; "
            "<b>Tillbaka till originalbilden</b> tar bort alla färger."]),
        ("Färgsökning", [
            "Om du känner till en färgkod, till exempel från en färgkarta i butiken, väljer du <b>Färgsökning</b> i "
            "menyn Redigera och skriver koden. Programmet hittar kulören och målar den valda delen med den."]),
        ("Färgkombinationer", [
            "Kartorna <b>Färgkombinationer</b> parar ihop kulörer som passar bra tillsammans, till exempel en väggfärg "
            "och en färg för listerna. Välj en kombination så målar programmet de delar som den anger."]),
        ("Dekormålning", [
            "<b>Dekormålning</b> lägger ett tvåfärgat mönster över en del: penseldrag, svampning, trasmålning och andra "
            "dekorytor. Välj mönster, klicka sedan på <b>Grundfärg</b> och en kulör, och på <b>Mönsterfärg</b> och en "
            "andra kulör."]),
        ("Ljushet", [
            "Reglaget för ljushet gör den valda delen ljusare eller mörkare. Använd det när bilden är mörkare eller "
            "ljusare än den verkliga byggnaden, eller för att se hur en kulör ser ut i sol och i skugga."]),
        ("Färgsättningar", [
            "Klicka på <b>Spara</b> för att spara bildens färger som en färgsättning med ett namn du väljer. Sparade "
            "färgsättningar visas under <b>Egna bilder</b> bredvid dina egna fotografier; dubbelklicka på en "
            "färgsättning för att måla bilden med dess färger igen. Högerklicka på den för att byta namn eller ta bort den."]),
        ("Skriva ut och spara", [
            "Välj hur utskriftssidan visar bilden: <b>Före och efter</b> sida vid sida, <b>Efter</b> med färgtabellen "
            "eller bara <b>Bild</b>. <b>Förhandsgranska</b> visar sidan och <b>Skriv ut</b> skriver ut den. I menyn "
            "Arkiv kan du också spara sidan som PDF-fil eller den målade bilden som JPEG-fil."]),
        ("Egna fotografier och maskeringstjänsten", [
            "Du kan också måla ett fotografi av ditt eget hus eller rum. Välj <b>Skicka eget fotografi</b> i menyn "
            "Bild: beställningsguiden frågar efter byggnadens adress och din e-postadress, låter dig hämta bilden från "
            "en fil eller en skanner och beskära den och skickar den till Kestoras maskeringstjänst. När masken är klar "
            "visas bilden under <b>Egna bilder</b> och du kan måla den som en exempelbild.",
            "Bra bilder för maskering tas i jämnt dagsljus, rakt mot byggnaden, så att hela fasaden eller väggen syns "
            "och inget står framför den."]),
        ("Färger på skärmen", [
            "Färger på en skärm motsvarar aldrig färgen exakt. Ställ in skärmen med kalibreringssidan "
            "(menyn Hjälp, <b>Kalibrera skärmens färger</b>)."]),
    ],
    "note": "Kontrollera alltid den slutliga kulören mot ett riktigt färgprov innan du målar.",
    "close": "Stäng Pintavo",
    "cal_title": "Kalibrera skärmens färger",
    "cal_intro": "Färgerna ser rätt ut bara på en skärm som återger grått och färger jämnt. Ställ in skärmens ljusstyrka "
                 "och kontrast med skalorna nedan innan du väljer färger, i samma ljus som du använder programmet i.",
    "cal_grey": "Gråskala",
    "cal_grey_text": "Varje ruta ska vara lite ljusare än rutan till vänster. Både steget från svart till den första "
                     "mörkgrå rutan och steget från den sista ljusgrå rutan till vitt ska synas.",
    "cal_near": "De fyra rutorna i varje rad nedan skiljer sig bara lite åt. Justera skärmen tills du nätt och jämnt "
                "kan skilja dem alla åt.",
    "cal_colour": "Färgskalor",
    "cal_colour_text": "Rött, grönt, blått, cyan, magenta och gult från mörkt till full styrka och vidare mot vitt. Stegen "
                       "ska ändras jämnt och ingen färg får flyta ihop till ett jämnt band. Grått ska se neutralt ut, "
                       "utan dragning åt rött, grönt eller blått.",
    "cal_steps_title": "Så justerar du",
    "cal_steps": ["Låt skärmen bli varm i några minuter.",
                  "Ställ in hög kontrast och sänk sedan ljusstyrkan tills de mörkaste grå rutorna nätt och jämnt syns.",
                  "Om vitt ser blåaktigt eller gulaktigt ut, välj skärmens färginställning 6500 K eller sRGB.",
                  "Kom tillbaka till den här sidan när belysningen i rummet ändras mycket."],
}

TEXTS["ee"] = {
    "html_lang": "et",
    "help_title": "Pintavo abi: värvide valimine",
    "help_intro": "Pintavoga saad enne värvimist proovida Kestora värvitoone majade ja tubade fotodel. Programm värvib "
                  "pildi iga osa uuesti pildi enda valguse ja varju põhjal, nii et varjud, pinnatekstuur ja "
                  "peegeldused jäävad alles.",
    "sections": [
        ("Näidispildi valimine", [
            "Klõpsa <b>Näidispildid</b>. Vasakpoolses loendis on rühmad: välispildid (puitmajad, krohvitud ja "
            "tellismajad, suvilad ja ridaelamud) ning sisepildid (elutoad, köögid ja vannitoad, magamis- ja "
            "lastetoad). Vali rühm või selle alamrühm, et näha selle pilte.",
            "Topeltklõpsa pilti või vali see ja klõpsa <b>Värvi pilt</b>, et avada see värvimiseks."]),
        ("Osa värvimine", [
            ["Klõpsa pildil osa, mida soovid värvida, või vali see loendist <b>Värvitav osa</b>.",
             "Vali värvikaart jaotisest <b>Värvikaardid</b>. Pakutavad kaardid sõltuvad osast: seintele fassaadivärvid, "
             "põrandatele põrandavärvid ja nii edasi.",
             "Klõpsa kaardil värvi. Osa värvitakse kohe."],
            "<b>Võta valitud osa värv tagasi</b> taastab osa algse ilme; <b>Tagasi algse pildi juurde</b> eemaldab "
            "kõik värvid."]),
        ("Värviotsing", [
            "Kui tead värvikoodi näiteks poe värvikaardilt, vali menüüst Muuda <b>Värviotsing</b> ja sisesta kood. "
            "Programm leiab värvi ja värvib sellega valitud osa."]),
        ("Värvikombinatsioonid", [
            "<b>Värvikombinatsioonide</b> kaartidel on kokku sobivad värvid, näiteks seina ja liistude värv. Vali "
            "kombinatsioon ja programm värvib selles nimetatud osad."]),
        ("Dekoratiivvärvimine", [
            "<b>Dekoratiivvärvimine</b> katab osa kahevärvilise mustriga: pintslitõmbed, käsnatehnika, lapitehnika ja "
            "muud dekoratiivpinnad. Vali muster, seejärel klõpsa <b>Põhivärv</b> ja vali värv ning <b>Mustri värv</b> "
            "ja vali teine värv."]),
        ("Heledus", [
            "Heleduse liuguriga saad valitud osa heledamaks või tumedamaks muuta. Kasuta seda, kui pilt on tegelikust "
            "hoonest tumedam või heledam, või vaata, milline on värv päikese käes ja varjus."]),
        ("Värviplaanid", [
            "Klõpsa <b>Salvesta</b>, et jätta pildi värvid meelde sinu valitud nimega värviplaanina. Salvestatud "
            "plaanid on jaotises <b>Omad pildid</b> sinu fotode kõrval; topeltklõpsa plaani, et värvida pilt uuesti "
            "selle värvidega. Paremklõpsa plaani, et see ümber nimetada või kustutada."]),
        ("Printimine ja salvestamine", [
            "Vali, kuidas prindileht pilti näitab: <b>Enne ja pärast</b> kõrvuti, <b>Pärast</b> koos värvitabeliga "
            "või ainult <b>Pilt</b>. <b>Prindi eelvaade</b> näitab lehte ja <b>Prindi</b> prindib selle. Menüüst Fail "
            "saad lehe salvestada ka PDF-failina või värvitud pildi JPEG-failina."]),
        ("Omad fotod ja maskimisteenus", [
            "Võid värvida ka oma maja või toa fotot. Vali menüüst Pilt <b>Saada oma foto</b>: tellimisviisard küsib "
            "hoone aadressi ja sinu e-posti aadressi, laseb võtta foto failist või skannerist ja seda kärpida ning "
            "saadab selle Kestora maskimisteenusele. Kui mask on valmis, ilmub foto jaotisse <b>Omad pildid</b> ja "
            "saad seda värvida nagu näidispilti.",
            "Hea maskimiseks sobiv foto on tehtud ühtlases päevavalguses otse hoone poole, nii et kogu fassaad või "
            "sein on näha ja selle ees pole midagi."]),
        ("Ekraani värvid", [
            "Ekraanil olevad värvid ei vasta kunagi täpselt värvile. Seadista ekraan kalibreerimislehe abil "
            "(menüü Abi, <b>Kalibreeri ekraani värvid</b>)."]),
    ],
    "note": "Kontrolli lõplikku värvitooni alati enne värvimist päris värvinäidiselt.",
    "close": "Sulge Pintavo",
    "cal_title": "Ekraani värvide kalibreerimine",
    "cal_intro": "Värvid näevad õiged välja ainult ekraanil, mis näitab halle toone ja värve ühtlaselt. Seadista "
                 "ekraani heledus ja kontrastsus allolevate astmete abil enne värvide valimist, samas valguses, kus "
                 "programmi kasutad.",
    "cal_grey": "Halli astmed",
    "cal_grey_text": "Iga ruut peab olema veidi heledam kui sellest vasakul olev. Näha peab nii astet mustast esimese "
                     "tumehallini kui ka viimasest helehallist valgeni.",
    "cal_near": "Allolevate ridade neli ruutu erinevad üksteisest vaid veidi. Reguleeri ekraani, kuni suudad need "
                "kõik napilt eristada.",
    "cal_colour": "Värviastmed",
    "cal_colour_text": "Punane, roheline, sinine, tsüaan, magenta ja kollane tumedast täisvärvini ja edasi valge poole. "
                       "Astmed peavad muutuma ühtlaselt ja ükski värv ei tohi sulanduda ühtlaseks ribaks. Hallid peavad "
                       "paistma neutraalsed, ilma punase, rohelise või sinise varjundita.",
    "cal_steps_title": "Kuidas reguleerida",
    "cal_steps": ["Lase ekraanil mõni minut soojeneda.",
                  "Sea kontrastsus suureks ja vähenda seejärel heledust, kuni kõige tumedamad hallid ruudud on napilt näha.",
                  "Kui valge paistab sinakas või kollakas, vali ekraani värviseadeks 6500 K või sRGB.",
                  "Tule sellele lehele tagasi alati, kui ruumi valgustus palju muutub."],
}

TEXTS["lv"] = {
    "html_lang": "lv",
    "help_title": "Pintavo palīdzība: krāsu izvēle",
    "help_intro": "Ar Pintavo jūs varat pirms krāsošanas izmēģināt Kestora krāsu toņus māju un telpu fotoattēlos. "
                  "Programma pārkrāso katru attēla daļu, izmantojot paša attēla gaismu un ēnas, tāpēc ēnas, faktūras "
                  "un atspīdumi paliek savās vietās.",
    "sections": [
        ("Parauga attēla izvēle", [
            "Noklikšķiniet uz <b>Paraugu attēli</b>. Sarakstā pa kreisi ir kategorijas: āra attēli (koka mājas, "
            "apmestas un ķieģeļu mājas, vasarnīcas un rindu mājas) un iekštelpu attēli (dzīvojamās telpas, virtuves "
            "un vannasistabas, guļamistabas un bērnu istabas). Izvēlieties kategoriju vai tās apakškategoriju, lai "
            "redzētu tās attēlus.",
            "Veiciet dubultklikšķi uz attēla vai atlasiet to un noklikšķiniet uz <b>Krāsot attēlu</b>, lai to atvērtu "
            "krāsošanai."]),
        ("Daļas krāsošana", [
            ["Attēlā noklikšķiniet uz daļas, kuru vēlaties krāsot, vai izvēlieties to sarakstā <b>Daļa</b>.",
             "Sadaļā <b>Krāsu kartes</b> izvēlieties krāsu karti. Piedāvātās kartes ir atkarīgas no daļas: sienām "
             "fasādes krāsas, grīdām grīdas krāsas un tā tālāk.",
             "Noklikšķiniet uz krāsas kartē. Daļa tiek nokrāsota uzreiz."],
            "<b>Atsaukt atlasītās daļas krāsu</b> atjauno daļas sākotnējo izskatu; <b>Atpakaļ uz sākotnējo attēlu</b> "
            "noņem visas krāsas."]),
        ("Krāsu meklēšana", [
            "Ja zināt krāsas kodu, piemēram, no veikala krāsu kartes, izvēlnē Rediģēt izvēlieties <b>Krāsu meklēšana</b> "
            "un ierakstiet kodu. Programma atrod krāsu un nokrāso ar to atlasīto daļu."]),
        ("Krāsu kombinācijas", [
            "<b>Krāsu kombināciju</b> kartēs ir krāsas, kas labi saskan, piemēram, sienu un apdares krāsa. Izvēlieties "
            "kombināciju, un programma nokrāsos tajā minētās daļas."]),
        ("Dekoratīvā krāsošana", [
            "<b>Dekoratīvā krāsošana</b> pārklāj daļu ar divkrāsu rakstu: otas vilcieni, krāsošana ar sūkli, ar lupatu "
            "un citas dekoratīvas virsmas. Izvēlieties rakstu, tad noklikšķiniet uz <b>Pamatkrāsa</b> un izvēlieties "
            "krāsu, un uz <b>Raksta krāsa</b> un izvēlieties otru krāsu."]),
        ("Gaišums", [
            "Ar gaišuma slīdni atlasīto daļu var padarīt gaišāku vai tumšāku. Izmantojiet to, ja attēls ir tumšāks vai "
            "gaišāks par īsto ēku, vai lai redzētu, kā krāsa izskatās saulē un ēnā."]),
        ("Krāsu plāni", [
            "Noklikšķiniet uz <b>Saglabāt</b>, lai saglabātu attēla krāsas kā krāsu plānu ar jūsu izvēlētu nosaukumu. "
            "Saglabātie plāni redzami sadaļā <b>Savi attēli</b> blakus jūsu fotoattēliem; veiciet dubultklikšķi uz "
            "plāna, lai attēlu atkal nokrāsotu ar tā krāsām. Ar peles labo pogu plānu var pārdēvēt vai dzēst."]),
        ("Drukāšana un saglabāšana", [
            "Izvēlieties, kā drukas lapā rādīt attēlu: <b>Pirms un pēc</b> blakus, <b>Pēc</b> kopā ar krāsu tabulu vai "
            "tikai <b>Attēls</b>. <b>Drukas priekšskatījums</b> parāda lapu, bet <b>Drukāt</b> to izdrukā. Izvēlnē "
            "Fails lapu var saglabāt arī kā PDF failu vai nokrāsoto attēlu kā JPEG failu."]),
        ("Savi fotoattēli un maskēšanas pakalpojums", [
            "Varat krāsot arī savas mājas vai telpas fotoattēlu. Izvēlnē Attēls izvēlieties <b>Sūtīt savu fotoattēlu</b>: "
            "pasūtījuma vednis jautā ēkas adresi un jūsu e-pasta adresi, ļauj ņemt fotoattēlu no faila vai skenera un "
            "to apgriezt un nosūta to Kestora maskēšanas pakalpojumam. Kad maska ir gatava, attēls parādās sadaļā "
            "<b>Savi attēli</b>, un to var krāsot tāpat kā paraugu.",
            "Labs fotoattēls maskēšanai ir uzņemts vienmērīgā dienasgaismā, taisni pret ēku, lai redzama visa fasāde "
            "vai siena un tās priekšā nekā nav."]),
        ("Ekrāna krāsas", [
            "Krāsas ekrānā nekad precīzi neatbilst krāsai. Noregulējiet ekrānu ar kalibrēšanas lapu "
            "(izvēlne Palīdzība, <b>Kalibrēt ekrāna krāsas</b>)."]),
    ],
    "note": "Pirms krāsošanas vienmēr pārbaudiet galīgo toni ar īstu krāsas paraugu.",
    "close": "Aizvērt Pintavo",
    "cal_title": "Ekrāna krāsu kalibrēšana",
    "cal_intro": "Krāsas izskatās pareizi tikai ekrānā, kas vienmērīgi attēlo pelēkos toņus un krāsas. Pirms krāsu "
                 "izvēles noregulējiet ekrāna spilgtumu un kontrastu pēc zemāk redzamajām skalām tādā pašā "
                 "apgaismojumā, kādā lietosiet programmu.",
    "cal_grey": "Pelēkā skala",
    "cal_grey_text": "Katram kvadrātam jābūt nedaudz gaišākam par kvadrātu pa kreisi. Jābūt redzamai gan pārejai no "
                     "melnā uz pirmo tumši pelēko, gan no pēdējā gaiši pelēkā uz balto.",
    "cal_near": "Četri kvadrāti katrā zemāk redzamajā rindā atšķiras tikai nedaudz. Regulējiet ekrānu, līdz tos visus "
                "tikko var atšķirt.",
    "cal_colour": "Krāsu skalas",
    "cal_colour_text": "Sarkana, zaļa, zila, ciāna, fuksīna un dzeltena no tumšas līdz pilnam piesātinājumam un tālāk uz "
                       "balto. Pakāpēm jāmainās vienmērīgi, un neviena krāsa nedrīkst saplūst vienlaidu joslā. Pelēkajiem "
                       "jāizskatās neitrāliem, bez sarkanas, zaļas vai zilas nokrāsas.",
    "cal_steps_title": "Kā regulēt",
    "cal_steps": ["Ļaujiet ekrānam dažas minūtes iesilt.",
                  "Iestatiet lielu kontrastu un tad samaziniet spilgtumu, līdz tumšākie pelēkie kvadrāti ir tikko redzami.",
                  "Ja baltais izskatās zilgans vai dzeltenīgs, izvēlieties ekrāna krāsu iestatījumu 6500 K vai sRGB.",
                  "Atgriezieties šajā lapā ikreiz, kad telpas apgaismojums būtiski mainās."],
}

TEXTS["lt"] = {
    "html_lang": "lt",
    "help_title": "Pintavo pagalba: spalvų pasirinkimas",
    "help_intro": "Su Pintavo prieš dažydami galite išbandyti Kestora dažų spalvas namų ir kambarių nuotraukose. "
                  "Programa kiekvieną nuotraukos dalį perdažo pagal pačios nuotraukos šviesą ir šešėlius, todėl šešėliai, "
                  "faktūros ir atspindžiai lieka savo vietose.",
    "sections": [
        ("Pavyzdinės nuotraukos pasirinkimas", [
            "Spustelėkite <b>Pavyzdžiai</b>. Kairėje esančiame sąraše matote kategorijas: lauko nuotraukos "
            "(mediniai namai, tinkuoti ir plytų namai, sodo nameliai ir sublokuoti namai) ir vidaus nuotraukos "
            "(svetainės, virtuvės ir vonios kambariai, miegamieji ir vaikų kambariai). Pasirinkite kategoriją arba "
            "jos pakategorę, kad pamatytumėte jos nuotraukas.",
            "Dukart spustelėkite nuotrauką arba pažymėkite ją ir spustelėkite <b>Dažyti nuotrauką</b>, kad atvertumėte "
            "ją dažymui."]),
        ("Dalies dažymas", [
            ["Nuotraukoje spustelėkite dalį, kurią norite dažyti, arba pasirinkite ją sąraše <b>Dažoma dalis</b>.",
             "Skiltyje <b>Spalvų kortelės</b> pasirinkite spalvų kortelę. Siūlomos kortelės priklauso nuo dalies: sienoms – "
             "fasadų spalvos, grindims – grindų spalvos ir t. t.",
             "Spustelėkite spalvą kortelėje. Dalis nudažoma iš karto."],
            "<b>Atšaukti pasirinktos dalies spalvą</b> grąžina dalies pradinę išvaizdą; <b>Grįžti prie pradinės "
            "nuotraukos</b> pašalina visas spalvas."]),
        ("Spalvos paieška", [
            "Jei žinote spalvos kodą, pavyzdžiui, iš parduotuvės spalvų kortelės, meniu Taisa pasirinkite "
            "<b>Spalvos paieška</b> ir įveskite kodą. Programa suras spalvą ir ja nudažys pasirinktą dalį."]),
        ("Spalvų deriniai", [
            "<b>Spalvų derinių</b> kortelėse pateikiamos gerai tarpusavyje derančios spalvos, pavyzdžiui, sienų ir "
            "apdailos spalva. Pasirinkite derinį, ir programa nudažys jame nurodytas dalis."]),
        ("Dekoratyvinis dažymas", [
            "<b>Dekoratyvinis dažymas</b> padengia dalį dviejų spalvų raštu: teptuko potėpiai, dažymas kempine, "
            "skudurėliu ir kiti dekoratyviniai paviršiai. Pasirinkite raštą, tada spustelėkite <b>Pagrindo spalva</b> "
            "ir pasirinkite spalvą, o po to <b>Rašto spalva</b> ir antrą spalvą."]),
        ("Šviesumas", [
            "Šviesumo slankikliu pasirinktą dalį galite pašviesinti arba patamsinti. Naudokite jį, kai nuotrauka "
            "tamsesnė ar šviesesnė už tikrąjį pastatą, arba norėdami pamatyti, kaip spalva atrodo saulėje ir šešėlyje."]),
        ("Spalvų planai", [
            "Spustelėkite <b>Įrašyti</b>, kad nuotraukos spalvos būtų išsaugotos kaip spalvų planas jūsų pasirinktu "
            "pavadinimu. Įrašyti planai rodomi skiltyje <b>Savo nuotraukos</b> šalia jūsų nuotraukų; dukart "
            "spustelėkite planą, kad nuotrauka vėl būtų nudažyta jo spalvomis. Dešiniuoju pelės klavišu planą galima "
            "pervadinti arba ištrinti."]),
        ("Spausdinimas ir įrašymas", [
            "Pasirinkite, kaip spausdinimo puslapyje rodyti nuotrauką: <b>Prieš ir po</b> greta, <b>Po</b> su spalvų "
            "lentele arba tik <b>Nuotrauka</b>. <b>Spaudinio peržiūra</b> parodo puslapį, o <b>Spausdinti</b> jį "
            "išspausdina. Meniu Failas puslapį taip pat galite įrašyti kaip PDF failą, o nudažytą nuotrauką – kaip "
            "JPEG failą."]),
        ("Savo nuotraukos ir maskavimo paslauga", [
            "Galite dažyti ir savo namo ar kambario nuotrauką. Meniu Nuotrauka pasirinkite <b>Siųsti savo nuotrauką</b>: "
            "užsakymo vediklis paklaus pastato adreso ir jūsų el. pašto adreso, leis paimti nuotrauką iš failo arba "
            "skaitytuvo ir ją apkarpyti bei nusiųs ją Kestora maskavimo paslaugai. Kai kaukė paruošta, nuotrauka "
            "atsiranda skiltyje <b>Savo nuotraukos</b> ir ją galite dažyti kaip pavyzdinę.",
            "Gera maskavimui nuotrauka daroma tolygioje dienos šviesoje, tiesiai į pastatą, kad matytųsi visas fasadas "
            "ar siena ir priešais nieko nebūtų."]),
        ("Ekrano spalvos", [
            "Ekrano spalvos niekada tiksliai neatitinka dažų. Sureguliuokite ekraną kalibravimo puslapiu "
            "(meniu Pagalba, <b>Kalibruoti ekrano spalvas</b>)."]),
    ],
    "note": "Prieš dažydami visada patikrinkite galutinę spalvą pagal tikrą spalvos pavyzdį.",
    "close": "Uždaryti Pintavo",
    "cal_title": "Ekrano spalvų kalibravimas",
    "cal_intro": "Spalvos atrodo teisingai tik ekrane, kuris tolygiai rodo pilkus atspalvius ir spalvas. Prieš "
                 "rinkdamiesi spalvas sureguliuokite ekrano ryškumą ir kontrastą pagal toliau pateiktas skales, tokiame "
                 "pat apšvietime, kokiame naudosite programą.",
    "cal_grey": "Pilkoji skalė",
    "cal_grey_text": "Kiekvienas kvadratas turi būti šiek tiek šviesesnis už esantį kairėje. Turi matytis ir perėjimas "
                     "nuo juodos prie pirmos tamsiai pilkos, ir nuo paskutinės šviesiai pilkos prie baltos.",
    "cal_near": "Keturi kvadratai kiekvienoje žemiau esančioje eilutėje skiriasi tik šiek tiek. Reguliuokite ekraną, kol "
                "vos vos atskirsite juos visus.",
    "cal_colour": "Spalvų skalės",
    "cal_colour_text": "Raudona, žalia, mėlyna, žydra, purpurinė ir geltona nuo tamsios iki visiško sodrumo ir toliau link "
                       "baltos. Pakopos turi keistis tolygiai, ir jokia spalva neturi susilieti į vienodą juostą. Pilkos "
                       "turi atrodyti neutralios, be raudono, žalio ar mėlyno atspalvio.",
    "cal_steps_title": "Kaip reguliuoti",
    "cal_steps": ["Leiskite ekranui kelias minutes įšilti.",
                  "Nustatykite didelį kontrastą, tada mažinkite ryškumą, kol tamsiausi pilki kvadratai vos matysis.",
                  "Jei balta atrodo melsva ar gelsva, pasirinkite ekrano spalvų nustatymą 6500 K arba sRGB.",
                  "Grįžkite į šį puslapį kaskart, kai kambario apšvietimas labai pasikeičia."],
}

TEXTS["rus"] = {
    "html_lang": "ru",
    "help_title": "Справка Pintavo: выбор цвета",
    "help_intro": "Pintavo позволяет ещё до покраски примерить цвета красок Kestora на фотографиях домов и комнат. "
                  "Программа перекрашивает каждую часть снимка с учётом его собственного света и тени, поэтому тени, "
                  "фактура и блики остаются на своих местах.",
    "sections": [
        ("Выбор образца", [
            "Нажмите <b>Образцы</b>. В списке слева показаны категории: снимки снаружи (деревянные дома, "
            "оштукатуренные и кирпичные дома, дачи и таунхаусы) и снимки интерьеров (гостиные, кухни и ванные, "
            "спальни и детские). Выберите категорию или её подкатегорию, чтобы увидеть её снимки.",
            "Дважды щёлкните снимок или выберите его и нажмите <b>Раскрасить снимок</b>, чтобы открыть его для покраски."]),
        ("Покраска части", [
            ["Щёлкните на снимке часть, которую хотите покрасить, или выберите её в списке <b>Часть</b>.",
             "Выберите цветовую карту в разделе <b>Цветовые карты</b>. Набор карт зависит от части: для стен — фасадные цвета, "
             "для пола — цвета для пола и так далее.",
             "Щёлкните цвет на карте. Часть сразу окрашивается."],
            "<b>Отменить цвет выбранной части</b> возвращает части исходный вид; <b>Вернуться к исходному снимку</b> "
            "снимает все цвета."]),
        ("Поиск цвета", [
            "Если вы знаете код цвета, например из цветовой карты в магазине, выберите в меню «Правка» пункт "
            "<b>Поиск цвета</b> и введите код. Программа найдёт цвет и окрасит им выбранную часть."]),
        ("Цветовые сочетания", [
            "На картах <b>Цветовые сочетания</b> собраны цвета, хорошо подходящие друг к другу, например цвет стен и "
            "цвет наличников. Выберите сочетание, и программа окрасит указанные в нём части."]),
        ("Декоративная покраска", [
            "<b>Декоративная покраска</b> накладывает на часть двухцветный узор: мазки кисти, губку, тряпичную "
            "фактуру и другие декоративные покрытия. Выберите узор, затем нажмите <b>Основной цвет</b> и выберите "
            "цвет, а затем <b>Цвет узора</b> и второй цвет."]),
        ("Яркость", [
            "Ползунок яркости делает выбранную часть светлее или темнее. Используйте его, если снимок темнее или "
            "светлее настоящего здания, или чтобы увидеть, как цвет выглядит на солнце и в тени."]),
        ("Цветовые планы", [
            "Нажмите <b>Сохранить</b>, чтобы сохранить цвета снимка как цветовой план под выбранным вами названием. "
            "Сохранённые планы показаны в разделе <b>Мои снимки</b> рядом с вашими фотографиями; дважды щёлкните план, "
            "чтобы снова окрасить снимок его цветами. Правой кнопкой мыши план можно переименовать или удалить."]),
        ("Печать и сохранение", [
            "Выберите, как страница печати покажет снимок: <b>До и после</b> рядом, <b>После</b> с таблицей цветов "
            "или только <b>Снимок</b>. <b>Предварительный просмотр</b> показывает страницу, а <b>Печать</b> печатает её. "
            "В меню «Файл» страницу можно также сохранить как файл PDF, а окрашенный снимок — как файл JPEG."]),
        ("Свои фотографии и служба масок", [
            "Можно раскрасить и фотографию своего дома или комнаты. Выберите в меню «Снимок» пункт "
            "<b>Отправить свою фотографию</b>: мастер заказа спросит адрес здания и ваш адрес электронной почты, "
            "позволит взять снимок из файла или со сканера и обрезать его и отправит его в службу масок Kestora. "
            "Когда маска готова, снимок появится в разделе <b>Мои снимки</b>, и его можно красить, как образец.",
            "Хорошая фотография для маски сделана при ровном дневном свете, прямо на здание, так чтобы был виден весь "
            "фасад или вся стена и перед ними ничего не стояло."]),
        ("Цвета на экране", [
            "Цвета на экране никогда точно не совпадают с краской. Настройте экран по странице калибровки "
            "(меню «Справка», <b>Калибровка цветов экрана</b>)."]),
    ],
    "note": "Перед покраской всегда проверяйте окончательный цвет по настоящему образцу краски.",
    "close": "Закрыть Pintavo",
    "cal_title": "Калибровка цветов экрана",
    "cal_intro": "Цвета выглядят правильно только на экране, который ровно передаёт серые тона и цвета. Перед выбором "
                 "цвета настройте яркость и контрастность экрана по шкалам ниже, при том же освещении, при котором вы "
                 "будете работать с программой.",
    "cal_grey": "Шкала серого",
    "cal_grey_text": "Каждый квадрат должен быть чуть светлее соседнего слева. Должны быть видны и переход от чёрного к "
                     "первому тёмно-серому, и переход от последнего светло-серого к белому.",
    "cal_near": "Четыре квадрата в каждом ряду ниже различаются совсем немного. Настройте экран так, чтобы их все можно "
                "было едва различить.",
    "cal_colour": "Цветовые шкалы",
    "cal_colour_text": "Красный, зелёный, синий, голубой, пурпурный и жёлтый от тёмного до полной насыщенности и дальше к "
                       "белому. Ступени должны меняться равномерно, и ни один цвет не должен сливаться в сплошную полосу. "
                       "Серые тона должны выглядеть нейтрально, без красного, зелёного или синего оттенка.",
    "cal_steps_title": "Как настроить",
    "cal_steps": ["Дайте экрану прогреться несколько минут.",
                  "Установите высокую контрастность, затем уменьшайте яркость, пока самые тёмные серые квадраты не "
                  "станут едва видны.",
                  "Если белый кажется голубоватым или желтоватым, выберите в настройках экрана цветовой режим 6500 K "
                  "или sRGB.",
                  "Возвращайтесь на эту страницу всякий раз, когда освещение в комнате сильно меняется."],
}

TEXTS["pl"] = {
    "html_lang": "pl",
    "help_title": "Pomoc Pintavo: wybór kolorów",
    "help_intro": "Pintavo pozwala przymierzyć kolory farb Kestora na zdjęciach domów i pomieszczeń, zanim zaczniesz "
                  "malować. Program maluje każdą część zdjęcia na nowo na podstawie jego własnego światła i cienia, "
                  "dzięki czemu cienie, faktury i odblaski pozostają na miejscu.",
    "sections": [
        ("Wybór zdjęcia przykładowego", [
            "Kliknij <b>Przykłady</b>. Lista po lewej pokazuje kategorie: zdjęcia zewnętrzne (domy drewniane, "
            "domy tynkowane i ceglane, domki letniskowe i szeregowce) oraz zdjęcia wnętrz (salony, kuchnie i łazienki, "
            "sypialnie i pokoje dziecięce). Wybierz kategorię lub jej podkategorię, aby zobaczyć jej zdjęcia.",
            "Kliknij dwukrotnie zdjęcie albo zaznacz je i kliknij <b>Maluj zdjęcie</b>, aby otworzyć je do malowania."]),
        ("Malowanie części", [
            ["Kliknij na zdjęciu część, którą chcesz pomalować, lub wybierz ją z listy <b>Część</b>.",
             "Wybierz wzornik w polu <b>Wzorniki kolorów</b>. Dostępne wzorniki zależą od części: kolory elewacyjne dla ścian, "
             "kolory podłogowe dla podłóg itd.",
             "Kliknij kolor we wzorniku. Część zostaje od razu pomalowana."],
            "<b>Cofnij kolor wybranej części</b> przywraca części pierwotny wygląd; <b>Powrót do oryginalnego "
            "zdjęcia</b> usuwa wszystkie kolory."]),
        ("Wyszukiwanie koloru", [
            "Jeśli znasz kod koloru, na przykład z wzornika w sklepie, wybierz <b>Wyszukiwanie koloru</b> z menu "
            "Edycja i wpisz kod. Program znajdzie kolor i pomaluje nim wybraną część."]),
        ("Zestawienia kolorów", [
            "Wzorniki <b>Zestawienia kolorów</b> łączą kolory, które dobrze do siebie pasują, na przykład kolor ścian "
            "i kolor listew. Wybierz zestawienie, a program pomaluje wymienione w nim części."]),
        ("Malowanie dekoracyjne", [
            "<b>Malowanie dekoracyjne</b> nakłada na część dwukolorowy wzór: pociągnięcia pędzla, gąbkę, szmatkę i inne "
            "wykończenia dekoracyjne. Wybierz wzór, następnie kliknij <b>Kolor podkładu</b> i wybierz kolor, a potem "
            "<b>Kolor wzoru</b> i drugi kolor."]),
        ("Jasność", [
            "Suwak jasności rozjaśnia lub przyciemnia wybraną część. Użyj go, gdy zdjęcie jest ciemniejsze lub jaśniejsze "
            "niż prawdziwy budynek, albo aby zobaczyć, jak kolor wygląda w słońcu i w cieniu."]),
        ("Plany kolorystyczne", [
            "Kliknij <b>Zapisz</b>, aby zachować kolory zdjęcia jako plan kolorystyczny pod wybraną przez siebie nazwą. "
            "Zapisane plany pojawiają się w <b>Własnych zdjęciach</b> obok Twoich fotografii; kliknij plan dwukrotnie, "
            "aby ponownie pomalować zdjęcie jego kolorami. Prawym przyciskiem myszy możesz zmienić nazwę planu lub go usunąć."]),
        ("Drukowanie i zapisywanie", [
            "Wybierz, jak strona wydruku pokazuje zdjęcie: <b>Przed i po</b> obok siebie, <b>Po</b> z tabelą kolorów "
            "lub samo <b>Zdjęcie</b>. <b>Podgląd wydruku</b> pokazuje stronę, a <b>Drukuj</b> ją drukuje. W menu Plik "
            "możesz też zapisać stronę jako plik PDF lub pomalowane zdjęcie jako plik JPEG."]),
        ("Własne zdjęcia i usługa maskowania", [
            "Możesz pomalować także zdjęcie własnego domu lub pokoju. Wybierz <b>Wyślij własne zdjęcie</b> z menu "
            "Zdjęcie: kreator zamówienia zapyta o adres budynku i Twój adres e-mail, pozwoli pobrać zdjęcie z pliku lub "
            "skanera i je przyciąć, a następnie wyśle je do usługi maskowania Kestora. Gdy maska będzie gotowa, zdjęcie "
            "pojawi się we <b>Własnych zdjęciach</b> i można je malować jak zdjęcie przykładowe.",
            "Dobre zdjęcie do maskowania wykonuje się w równym świetle dziennym, na wprost budynku, tak aby widać było "
            "całą elewację lub ścianę i nic przed nią nie stało."]),
        ("Kolory na ekranie", [
            "Kolory na ekranie nigdy nie odpowiadają dokładnie farbie. Ustaw ekran za pomocą strony kalibracji "
            "(menu Pomoc, <b>Kalibracja kolorów ekranu</b>)."]),
    ],
    "note": "Przed malowaniem zawsze sprawdź ostateczny kolor na prawdziwej próbce.",
    "close": "Zamknij Pintavo",
    "cal_title": "Kalibracja kolorów ekranu",
    "cal_intro": "Kolory wyglądają prawidłowo tylko na ekranie, który równo oddaje szarości i barwy. Przed wyborem "
                 "kolorów ustaw jasność i kontrast ekranu według poniższych skal, w takim samym świetle, w jakim "
                 "będziesz używać programu.",
    "cal_grey": "Skala szarości",
    "cal_grey_text": "Każdy kwadrat powinien być nieco jaśniejszy od kwadratu po lewej. Widoczne powinny być zarówno "
                     "przejście od czerni do pierwszej ciemnej szarości, jak i od ostatniej jasnej szarości do bieli.",
    "cal_near": "Cztery kwadraty w każdym z poniższych rzędów różnią się tylko trochę. Reguluj ekran, aż ledwie "
                "odróżnisz je wszystkie.",
    "cal_colour": "Skale barw",
    "cal_colour_text": "Czerwony, zielony, niebieski, cyjan, magenta i żółty od ciemnego do pełnego nasycenia i dalej ku "
                       "bieli. Stopnie powinny zmieniać się równomiernie i żaden kolor nie powinien zlewać się w jednolity "
                       "pas. Szarości powinny wyglądać neutralnie, bez czerwonego, zielonego ani niebieskiego odcienia.",
    "cal_steps_title": "Jak ustawić ekran",
    "cal_steps": ["Pozwól ekranowi nagrzać się przez kilka minut.",
                  "Ustaw wysoki kontrast, a następnie zmniejszaj jasność, aż najciemniejsze szare kwadraty będą ledwo widoczne.",
                  "Jeśli biel wydaje się niebieskawa lub żółtawa, wybierz ustawienie barw ekranu 6500 K lub sRGB.",
                  "Wracaj do tej strony zawsze, gdy oświetlenie pokoju wyraźnie się zmieni."],
}

TEXTS["hu"] = {
    "html_lang": "hu",
    "help_title": "Pintavo súgó: színválasztás",
    "help_intro": "A Pintavóval festés előtt kipróbálhatja a Kestora festékszíneit házak és szobák fényképein. "
                  "A program a kép minden részét a kép saját fényei és árnyékai alapján festi át, így az árnyékok, a "
                  "felületi minták és a csillogások a helyükön maradnak.",
    "sections": [
        ("Mintakép kiválasztása", [
            "Kattintson a <b>Mintaképek</b> gombra. A bal oldali lista a kategóriákat mutatja: kültéri képek (faházak, "
            "vakolt és téglaházak, nyaralók és sorházak) és beltéri képek (nappalik, konyhák és fürdőszobák, "
            "hálószobák és gyerekszobák). Válasszon egy kategóriát vagy alkategóriát, hogy lássa a képeit.",
            "Kattintson duplán egy képre, vagy jelölje ki, és kattintson a <b>Kép festése</b> gombra, hogy "
            "megnyissa festésre."]),
        ("Egy rész festése", [
            ["Kattintson a képen arra a részre, amelyet festeni szeretne, vagy válassza ki a <b>Festendő rész</b> listában.",
             "Válasszon színkártyát a <b>Színkártyák</b> listában. A felkínált kártyák a résztől függenek: falakhoz "
             "homlokzatszínek, padlóhoz padlószínek és így tovább.",
             "Kattintson egy színre a kártyán. A rész azonnal átszíneződik."],
            "A <b>Kijelölt rész színének visszavonása</b> visszaadja a rész eredeti kinézetét; a <b>Vissza az eredeti "
            "képhez</b> minden színt eltávolít."]),
        ("Színkeresés", [
            "Ha ismeri egy szín kódját, például egy üzleti színkártyáról, válassza a Szerkesztés menü "
            "<b>Színkeresés</b> parancsát, és írja be a kódot. A program megkeresi a színt, és azzal festi be a kijelölt részt."]),
        ("Színkombinációk", [
            "A <b>Színkombinációk</b> kártyái egymáshoz illő színeket párosítanak, például egy falszínt és egy "
            "szegélyszínt. Válasszon egy kombinációt, és a program befesti a benne megnevezett részeket."]),
        ("Díszítőfestés", [
            "A <b>Díszítőfestés</b> kétszínű mintát visz fel egy részre: ecsetvonások, szivacsos, rongyos és más "
            "díszítő felületek. Válassza ki a mintát, majd kattintson az <b>Alapszín</b> gombra és egy színre, "
            "utána a <b>Mintaszín</b> gombra és egy második színre."]),
        ("Világosság", [
            "A világosság csúszkával a kijelölt részt világosabbá vagy sötétebbé teheti. Használja, ha a kép sötétebb "
            "vagy világosabb a valódi épületnél, vagy ha látni szeretné, milyen a szín napfényben és árnyékban."]),
        ("Színtervek", [
            "Kattintson a <b>Mentés</b> gombra, hogy a kép színeit az Ön által választott nevű színtervként megőrizze. "
            "A mentett tervek a <b>Saját képek</b> között jelennek meg a saját fényképei mellett; kattintson duplán egy "
            "tervre, hogy a képet ismét annak színeivel fesse be. Jobb egérgombbal a terv átnevezhető vagy törölhető."]),
        ("Nyomtatás és mentés", [
            "Válassza ki, hogyan mutassa a nyomtatási oldal a képet: <b>Előtte és utána</b> egymás mellett, "
            "<b>Utána</b> a színtáblázattal, vagy csak a <b>Kép</b>. A <b>Nyomtatási kép</b> megmutatja az oldalt, a "
            "<b>Nyomtatás</b> kinyomtatja. A Fájl menüben az oldalt PDF-fájlként, a festett képet JPEG-fájlként is mentheti."]),
        ("Saját fényképek és a maszkoló szolgáltatás", [
            "Saját háza vagy szobája fényképét is kifestheti. Válassza a Kép menü <b>Saját fénykép küldése</b> "
            "parancsát: a rendelési varázsló megkérdezi az épület címét és az Ön e-mail-címét, lehetővé teszi, hogy a "
            "képet fájlból vagy lapolvasóról vegye és körbevágja, majd elküldi a Kestora maszkoló szolgáltatásának. "
            "Amikor a maszk elkészült, a kép megjelenik a <b>Saját képek</b> között, és mintaképként festhető.",
            "Maszkoláshoz jó az a fénykép, amely egyenletes nappali fényben, szemből készült az épületről, és látszik "
            "rajta az egész homlokzat vagy fal, előtte semmi sincs."]),
        ("Színek a képernyőn", [
            "A képernyő színei sosem egyeznek pontosan a festékkel. Állítsa be a képernyőt a kalibrációs oldallal "
            "(Súgó menü, <b>Képernyőszínek kalibrálása</b>)."]),
    ],
    "note": "Festés előtt mindig ellenőrizze a végső színt valódi színmintán.",
    "close": "Pintavo bezárása",
    "cal_title": "A képernyőszínek kalibrálása",
    "cal_intro": "A színek csak olyan képernyőn látszanak helyesnek, amely egyenletesen jeleníti meg a szürkéket és a "
                 "színeket. Színválasztás előtt állítsa be a képernyő fényerejét és kontrasztját az alábbi skálák "
                 "szerint, ugyanolyan fényben, amelyben a programot használni fogja.",
    "cal_grey": "Szürkeskála",
    "cal_grey_text": "Minden négyzetnek kicsit világosabbnak kell lennie a tőle balra lévőnél. Látszania kell a feketéből "
                     "az első sötétszürkébe és az utolsó világosszürkéből a fehérbe vezető lépésnek is.",
    "cal_near": "Az alábbi sorok négy négyzete csak kicsit tér el egymástól. Állítsa a képernyőt addig, amíg mindet "
                "épphogy meg tudja különböztetni.",
    "cal_colour": "Színskálák",
    "cal_colour_text": "Piros, zöld, kék, ciánkék, bíbor és sárga a sötéttől a teljes telítettségig, majd tovább a fehér "
                       "felé. A lépcsőknek egyenletesen kell változniuk, és egyik szín sem olvadhat egybefüggő sávvá. A "
                       "szürkék legyenek semlegesek, piros, zöld vagy kék árnyalat nélkül.",
    "cal_steps_title": "A beállítás menete",
    "cal_steps": ["Hagyja néhány percig bemelegedni a képernyőt.",
                  "Állítson be nagy kontrasztot, majd csökkentse a fényerőt, amíg a legsötétebb szürke négyzetek épphogy látszanak.",
                  "Ha a fehér kékesnek vagy sárgásnak tűnik, válassza a képernyő 6500 K vagy sRGB színbeállítását.",
                  "Térjen vissza erre az oldalra, valahányszor a szoba megvilágítása nagyon megváltozik."],
}

TEXTS["esp"] = {
    "html_lang": "es",
    "help_title": "Ayuda de Pintavo: elegir colores",
    "help_intro": "Con Pintavo puede probar los colores de pintura Kestora en fotografías de casas y habitaciones antes "
                  "de pintar. El programa vuelve a pintar cada parte de la foto a partir de su propia luz y sombra, de "
                  "modo que las sombras, las texturas y los reflejos se mantienen en su sitio.",
    "sections": [
        ("Elegir una foto de muestra", [
            "Haga clic en <b>Ejemplos</b>. La lista de la izquierda muestra las categorías: fotos de exterior "
            "(casas de madera, casas revocadas y de ladrillo, casas de campo y adosados) y fotos de interior (salones, "
            "cocinas y baños, dormitorios y habitaciones infantiles). Elija una categoría o una de sus subcategorías "
            "para ver sus fotos.",
            "Haga doble clic en una foto, o selecciónela y haga clic en <b>Pintar la foto</b>, para abrirla y pintarla."]),
        ("Pintar una parte", [
            ["Haga clic en la foto sobre la parte que quiere pintar, o elíjala en la lista <b>Parte</b>.",
             "Elija una carta de colores en <b>Cartas de colores</b>. Las cartas disponibles dependen de la parte: colores de "
             "fachada para las paredes, colores para suelos para los suelos, etc.",
             "Haga clic en un color de la carta. La parte se pinta al instante."],
            "<b>Deshacer el color de la parte seleccionada</b> devuelve a la parte su aspecto original; <b>Volver a la "
            "foto original</b> quita todos los colores."]),
        ("Búsqueda de color", [
            "Si conoce el código de un color, por ejemplo de una carta de colores de la tienda, elija <b>Búsqueda de "
            "color</b> en el menú Edición y escriba el código. El programa encuentra el color y pinta con él la parte "
            "seleccionada."]),
        ("Combinaciones de colores", [
            "Las cartas de <b>Combinaciones de colores</b> reúnen colores que combinan bien, como un color de pared y "
            "uno de molduras. Elija una combinación y el programa pintará las partes que indica."]),
        ("Pintura decorativa", [
            "La <b>Pintura decorativa</b> aplica a una parte un dibujo de dos colores: pinceladas, esponjado, trapeado "
            "y otros acabados decorativos. Elija el dibujo y luego haga clic en <b>Color de fondo</b> y en un color, y en "
            "<b>Color del dibujo</b> y en un segundo color."]),
        ("Luminosidad", [
            "El control de luminosidad aclara u oscurece la parte seleccionada. Úselo cuando la foto sea más oscura o "
            "más clara que el edificio real, o para ver cómo queda un color al sol y a la sombra."]),
        ("Planes de color", [
            "Haga clic en <b>Guardar</b> para conservar los colores de la foto como un plan de color con el nombre que "
            "elija. Los planes guardados aparecen en <b>Fotos propias</b> junto a sus fotografías; haga doble clic en un "
            "plan para volver a pintar la foto con sus colores. Con el botón derecho puede cambiar su nombre o borrarlo."]),
        ("Imprimir y guardar", [
            "Elija cómo muestra la foto la página de impresión: <b>Antes y después</b> una junto a otra, <b>Después</b> "
            "con la tabla de colores o solo la <b>Foto</b>. <b>Vista previa</b> muestra la página e <b>Imprimir</b> la "
            "imprime. En el menú Archivo también puede guardar la página como archivo PDF o la foto pintada como "
            "archivo JPEG."]),
        ("Sus propias fotos y el servicio de máscaras", [
            "También puede pintar una foto de su propia casa o habitación. Elija <b>Enviar foto propia</b> en el menú "
            "Foto: el asistente de pedido le pide la dirección del edificio y su correo electrónico, le permite tomar "
            "la foto de un archivo o de un escáner y recortarla, y la envía al servicio de máscaras de Kestora. Cuando "
            "la máscara está lista, la foto aparece en <b>Fotos propias</b> y puede pintarla como una foto de muestra.",
            "Las buenas fotos para enmascarar se toman con luz de día uniforme, de frente al edificio, con toda la "
            "fachada o la pared a la vista y nada delante."]),
        ("Colores en pantalla", [
            "Los colores de una pantalla nunca coinciden exactamente con la pintura. Ajuste su pantalla con la página "
            "de calibración (menú Ayuda, <b>Calibrar los colores de la pantalla</b>)."]),
    ],
    "note": "Compruebe siempre el color final con una muestra de color real antes de pintar.",
    "close": "Cerrar Pintavo",
    "cal_title": "Calibrar los colores de la pantalla",
    "cal_intro": "Los colores solo se ven bien en una pantalla que muestra los grises y los colores de forma uniforme. "
                 "Ajuste el brillo y el contraste de su pantalla con las escalas siguientes antes de elegir colores, con "
                 "la misma luz con la que usará el programa.",
    "cal_grey": "Escala de grises",
    "cal_grey_text": "Cada cuadro debe ser un poco más claro que el de su izquierda. Deben verse tanto el paso del negro al "
                     "primer gris oscuro como el paso del último gris claro al blanco.",
    "cal_near": "Los cuatro cuadros de cada fila siguiente se diferencian muy poco. Ajuste la pantalla hasta que apenas "
                "pueda distinguirlos todos.",
    "cal_colour": "Escalas de color",
    "cal_colour_text": "Rojo, verde, azul, cian, magenta y amarillo desde oscuro hasta plena intensidad y luego hacia el "
                       "blanco. Los pasos deben cambiar de forma regular y ningún color debe fundirse en una franja lisa. "
                       "Los grises deben verse neutros, sin tono rojo, verde ni azul.",
    "cal_steps_title": "Cómo ajustar",
    "cal_steps": ["Deje que la pantalla se caliente unos minutos.",
                  "Ponga el contraste alto y luego baje el brillo hasta que los cuadros grises más oscuros apenas se vean.",
                  "Si el blanco parece azulado o amarillento, elija el ajuste de color de 6500 K o sRGB de la pantalla.",
                  "Vuelva a esta página siempre que la iluminación de la habitación cambie mucho."],
}

TEXTS["chi"] = {
    "html_lang": "zh",
    "help_title": "Pintavo 帮助：选择颜色",
    "help_intro": "使用 Pintavo，您可以在动手粉刷之前，先在房屋和房间的照片上试用 Kestora 的涂料颜色。"
                  "程序根据照片本身的光线和阴影重新涂绘每个部位，因此阴影、纹理和反光都会保留在原处。",
    "sections": [
        ("选择示例图片", [
            "点击<b>示例图片</b>。左侧列表显示各个类别：室外图片（木屋、抹灰房屋和砖房、度假小屋和联排住宅）"
            "和室内图片（起居空间、厨房和浴室、卧室和儿童房）。选择一个类别或其子类别，即可看到其中的图片。",
            "双击图片，或选中图片后点击<b>涂绘图片</b>，即可打开图片进行涂绘。"]),
        ("涂绘部位", [
            ["在照片上点击要涂绘的部位，或在<b>要涂绘的部位</b>列表中选择。",
             "在<b>色卡</b>中选择一张色卡。可用的色卡取决于部位：墙面使用外墙颜色，地板使用地板颜色，依此类推。",
             "点击色卡上的颜色，该部位会立即被涂上颜色。"],
            "<b>撤销所选部位的颜色</b>可使该部位恢复原貌；<b>返回原始照片</b>会清除所有颜色。"]),
        ("颜色搜索", [
            "如果您知道颜色编号（例如来自商店色卡），请在“编辑”菜单中选择<b>颜色搜索</b>并输入编号。"
            "程序会找到该颜色，并用它涂绘所选部位。"]),
        ("配色方案", [
            "<b>配色方案</b>色卡将相互协调的颜色组合在一起，例如墙面颜色和装饰条颜色。选择一个组合，"
            "程序便会涂绘其中列出的部位。"]),
        ("艺术涂装", [
            "<b>艺术涂装</b>在部位上叠加双色图案：刷痕、海绵拍涂、布纹滚涂及其他装饰效果。先选择图案，"
            "然后点击<b>底色</b>并选择一种颜色，再点击<b>图案颜色</b>并选择第二种颜色。"]),
        ("亮度", [
            "亮度滑块可使所选部位变亮或变暗。当照片比实际建筑更暗或更亮时可以使用它，"
            "也可以用它查看颜色在阳光下和阴影中的效果。"]),
        ("配色计划", [
            "点击<b>保存</b>，即可将照片的颜色保存为您命名的配色计划。已保存的计划显示在<b>我的图片</b>中，"
            "位于您自己的照片旁边；双击计划即可再次用其颜色涂绘照片。右键点击计划可将其重命名或删除。"]),
        ("打印和保存", [
            "选择打印页面显示照片的方式：<b>前后对比</b>并排显示、<b>涂绘后</b>附颜色表，或仅显示<b>图片</b>。"
            "<b>打印预览</b>显示页面，<b>打印</b>将其打印出来。在“文件”菜单中，您还可以将页面保存为 PDF 文件，"
            "或将涂绘后的照片保存为 JPEG 文件。"]),
        ("您自己的照片和蒙版服务", [
            "您也可以涂绘自己房屋或房间的照片。在“图片”菜单中选择<b>发送自己的照片</b>：订购向导会询问建筑地址"
            "和您的电子邮件地址，让您从文件或扫描仪获取照片并进行裁剪，然后将其发送到 Kestora 蒙版服务。"
            "蒙版完成后，照片会出现在<b>我的图片</b>中，您可以像示例图片一样涂绘它。",
            "适合制作蒙版的照片应在均匀的日光下正对建筑拍摄，能看到整个外墙或墙面，且前方没有遮挡物。"]),
        ("屏幕颜色", [
            "屏幕上的颜色永远无法与涂料完全一致。请使用校准页面调整您的屏幕（“帮助”菜单，<b>校准屏幕颜色</b>）。"]),
    ],
    "note": "粉刷之前，请务必对照实际色样确认最终颜色。",
    "close": "关闭 Pintavo",
    "cal_title": "校准屏幕颜色",
    "cal_intro": "只有在能均匀显示灰色和彩色的屏幕上，颜色才会显得准确。选择颜色之前，请在您使用程序时的相同光线下，"
                 "按照下面的色阶调整屏幕的亮度和对比度。",
    "cal_grey": "灰度色阶",
    "cal_grey_text": "每个方块都应比其左侧的方块略亮一些。从黑色到第一个深灰色的变化，以及从最后一个浅灰色到白色的变化，"
                     "都应清晰可见。",
    "cal_near": "下面每一行的四个方块之间只有细微差别。请调整屏幕，直到刚好能把它们全部区分开。",
    "cal_colour": "彩色色阶",
    "cal_colour_text": "红、绿、蓝、青、品红和黄，从暗到全饱和，再逐渐过渡到白色。各级应均匀变化，任何颜色都不应融合成"
                       "一条单色带。灰色应显得中性，不带红、绿或蓝色偏色。",
    "cal_steps_title": "调整方法",
    "cal_steps": ["让屏幕预热几分钟。",
                  "将对比度调高，然后降低亮度，直到最暗的灰色方块刚好可见。",
                  "如果白色显得偏蓝或偏黄，请选择屏幕的 6500 K 或 sRGB 色彩设置。",
                  "每当房间照明发生较大变化时，请回到本页重新检查。"],
}
