// The shipped library is also the engine's widest test: together its
// descriptions must use every element, attribute and keyword of the format.
// This check reads every description with the format's own reader, notes each
// word where the engine reads it, and lists the words of the table below that
// no description uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <set>
#include <string>
#include <vector>

#include "loader_test_support.h"
#include "text_number.h"
#include "xml_reader.h"

namespace {

// Every word of the format, where it is read. The notation:
//   ctx:tag           the element in its context (top = below spiel, pile =
//                     inside feld or vorlage, record = inside aktion, abschluss,
//                     beginn or ende)
//   ctx:tag@attr      the attribute given (not empty)
//   ctx:tag@attr=w    the attribute holding the word w (each item of a comma list)
//   ctx:tag=w         the element's content being the word w
//   #                 a number, <karte> a card spec, <zwei> two words
// clang-format off
const std::vector<std::string> formatWords = {
    // the root element
    "spiel@name", "spiel@fenster",
    // game settings, rule sets, levels
    "top:regelwerk",
    "top:regelwerk/regel@id",
    "top:regel", "top:regel@id",
    "pile:regel",
    "record:regel",
    "top:level", "top:level@ab", "top:level@bis",
    "pile:level",
    "record:level",
    "top:version",
    "top:programm",
    "top:bemerkung",
    "top:anleitung",
    "top:punktemax",
    "top:punktestart",
    "top:levelmax",
    "top:markiere", "top:markiere=stopp", "top:markiere=korrekt", "top:markiere@farbe",
    // placeholders in any content
    "zufallsfarbe",
    "zufallswert",
    "zufallswert+#",
    "zufallswert-#",
    // the deck
    "top:karten", "top:karten=52*n", "top:karten=32*n", "top:karten=#x#",
    "top:add", "top:add@typ=einzel", "top:add@typ=familie", "top:add=Joker", "top:add@rueckseite=2",
    "top:sub", "top:sub@typ=einzel", "top:sub@typ=familie", "top:sub@rueckseite=1", "top:sub@rueckseite=2",
    // piles and templates
    "top:vorlage", "top:vorlage@typ", "top:vorlage@kuerzel", "top:vorlage@id",
    "top:feld", "top:feld@typ", "top:feld@kuerzel", "top:feld@id", "top:feld@x", "top:feld@y", "top:feld@typ=stock",
    "pile@typ=stapel", "pile@typ=abwurf", "pile@typ=grund", "pile@typ=hilf", "pile@typ=keller", "pile@typ=reserve", "pile@typ=<vorlage>",
    "pile:max", "pile:max=frei", "pile:max=#",
    "pile:richtung", "pile:richtung=oben", "pile:richtung=unten", "pile:richtung=links", "pile:richtung=rechts",
    "pile:folgestart", "pile:folgestart=frei", "pile:folgestart=<karte>", "pile:folgestart@bedingung=farbe", "pile:folgestart@bedingung=wert", "pile:folgestart@bedingung=farbewert", "pile:folgestart@bedingung=belegt", "pile:folgestart@bedingung=voll", "pile:folgestart@bedingung=frei",
    "pile:folgeende",
    "pile:folgefarbe",
    "pile:folgewert",
    "pile:folgeschieb",
    "pile:einschub",
    "pile:fuellen",
    "pile:eng",
    "pile:sicht", "pile:sicht=verdeckt",
    "pile:lage", "pile:lage=quer",
    "pile:rand", "pile:rand=nein", "pile:rand=komplett", "pile:rand=#",
    "pile:wiederholung", "pile:wiederholung=frei", "pile:wiederholung=#", "pile:wiederholung@aufnahme=sprung", "pile:wiederholung@mischen=ja",
    "pile:auto", "pile:auto=ja", "pile:auto=nein", "pile:auto=<regel>",
    "pile:gesperrt", "pile:gesperrt=ja",
    "pile:var",
    "pile:sichtbar", "pile:sichtbar=komplett", "pile:sichtbar=#",
    // pile lists
    "pile:anzeige", "pile:anzeige@id", "pile:anzeige@status=inaktiv", "pile:anzeige@typ", "pile:anzeige@text",
    "pile:sperre", "pile:sperre@id", "pile:sperre@typ=legen", "pile:sperre@typ=nehmen", "pile:sperre@bedingung=leer", "pile:sperre@bedingung=belegt", "pile:sperre@bedingung=belegbar", "pile:sperre@bedingung=voll", "pile:sperre@modus=and", "pile:sperre@modus=xor", "pile:sperre@aktiv=nein", "pile:sperre@status=inaktiv",
    "pile:schiebsperre", "pile:schiebsperre@id", "pile:schiebsperre@bedingung=leer", "pile:schiebsperre@bedingung=belegt", "pile:schiebsperre@bedingung=stopp", "pile:schiebsperre@bedingung=keinstopp", "pile:schiebsperre@aktiv=nein", "pile:schiebsperre@status=inaktiv",
    "pile:stopp", "pile:stopp@id", "pile:stopp@spec", "pile:stopp@bedingung=kartenzahl", "pile:stopp@bedingung=einschub", "pile:stopp@bedingung=leer", "pile:stopp=max", "pile:stopp=#", "pile:stopp=wert", "pile:stopp=farbe",
    "pile:quelle", "pile:quelle@id", "pile:quelle@bedingung", "pile:quelle@pruefe",
    "pile:ziel", "pile:ziel@id", "pile:ziel@pruefe", "pile:ziel@sicht=verdeckt", "pile:ziel@bedingung=leer", "pile:ziel@bedingung=belegbar", "pile:ziel@bedingung=belegt", "pile:ziel@bedingung=erlaubt", "pile:ziel@bedingung=keinefolge", "pile:ziel@bedingung=folge",
    "pile:beziehung", "pile:beziehung@id",
    "pile:punkte", "pile:punkte@bedingung=var", "pile:punkte@bedingung=offen", "pile:punkte@bedingung=kartenzahl", "pile:punkte@bedingung=", "pile:punkte@bedingung=belegt", "pile:punkte@bedingung=leer", "pile:punkte@bedingung=karte", "pile:punkte@bedingung=startfolge", "pile:punkte@bedingung=folge", "pile:punkte@start", "pile:punkte@karte", "pile:punkte@folgefarbe", "pile:punkte@folgewert",
    // load-time deal and sort
    "pile:lege", "pile:lege@anz", "pile:lege@quelle", "pile:lege@bedingung=erlaubt", "pile:lege@bedingung=leer", "pile:lege@bedingung=belegt", "pile:lege@typ=verdeckt", "pile:lege=frei", "pile:lege=<karte>",
    "pile:sortiere", "pile:sortiere@richtung=mischen", "pile:sortiere@richtung=umdrehen", "pile:sortiere@richtung=vorn", "pile:sortiere@richtung=hinten", "pile:sortiere@richtung=aussen", "pile:sortiere@richtung=innen", "pile:sortiere@richtung=zufall",
    // sequence rules (folgefarbe, folgewert and the rule words of punkte)
    "folgefarbe=gleich", "folgefarbe=wechsel",
    "folgewert=ab", "folgewert=ab#", "folgewert=auf", "folgewert=auf#", "folgewert=aufab", "folgewert=aufab#", "folgewert=gleich", "folgewert=x2",
    // run rules (folgeschieb)
    "pile:folgeschieb=frei", "pile:folgeschieb=offen", "pile:folgeschieb=nein", "pile:folgeschieb=umdrehen", "pile:folgeschieb=einzeln", "pile:folgeschieb=gesamt", "pile:folgeschieb=farbe", "pile:folgeschieb=farbwechsel", "pile:folgeschieb=wert", "pile:folgeschieb=wertab", "pile:folgeschieb=wertauf", "pile:folgeschieb=wertaufab", "pile:folgeschieb=<zwei>",
    // insertion and auto rules
    "pile:einschub=vorn", "pile:einschub=hinten", "pile:einschub=aussen", "pile:einschub=#",
    "pile:auto=farbe", "pile:auto=farbwechsel", "pile:auto=wert", "pile:auto=wertauf", "pile:auto=wertab", "pile:auto=wertaufab", "pile:auto=<name>", "pile:auto=<zwei>",
    // pile attribute keywords, read by a condition or a display entry
    "attribut:id",
    "attribut:var",
    "attribut:max",
    "attribut:kartenzahl",
    "attribut:wiederholung",
    "attribut:folgestart",
    "attribut:startfarbe",
    "attribut:startwert",
    "attribut:folgeende",
    "attribut:folgefarbe",
    "attribut:folgewert",
    "attribut:folgeschieb",
    "attribut:einschub",
    "attribut:fuellen",
    "attribut:rand",
    "attribut:sichtbar",
    "attribut:anzeige",
    "attribut:sperre",
    "attribut:schiebsperre",
    "attribut:stopp",
    "attribut:gestoppt",
    "attribut:sicht",
    "attribut:verdeckt",
    "attribut:status",
    "attribut:gesperrt",
    "attribut:auto",
    "attribut:naechster",
    // rule records
    "top:aktion",
    "top:abschluss",
    "top:beginn",
    "top:ende",
    "record@id", "record@ruecknahme=nein",
    "aktion|abschluss@typ=links", "aktion|abschluss@typ=rechts", "aktion|abschluss@typ=klick", "aktion|abschluss@typ=mitte", "aktion|abschluss@typ=legen", "aktion|abschluss@typ=frei",
    "top:ende@typ=sieg", "top:ende@typ=verlust", "top:ende@typ=",
    // conditions
    "record:bedingung", "record:bedingung@tag=karte", "record:bedingung@tag=start", "record:bedingung@tag=startfolge", "record:bedingung@tag=folge", "record:bedingung@tag=legezahl", "record:bedingung@tag=legbar", "record:bedingung@beziehung=gleich", "record:bedingung@beziehung=kleiner", "record:bedingung@beziehung=kleinergleich", "record:bedingung@beziehung=groesser", "record:bedingung@beziehung=groessergleich", "record:bedingung@beziehung=ungleich", "record:bedingung@bedingung=leer", "record:bedingung@bedingung=belegt", "record:bedingung@bedingung=belegbar", "record:bedingung@bedingung=voll", "record:bedingung@umschichten=auf", "record:bedingung@umschichten=ab", "record:bedingung@feld", "record:bedingung@karte", "record:bedingung@id", "record:bedingung@folge=farbe", "record:bedingung@folge=farbwechsel", "record:bedingung@folge=wert", "record:bedingung@folge=wert<regel>", "record:bedingung=quelle", "record:bedingung=ziel",
    // comparisons
    "record:vergleich", "record:vergleich@feld1", "record:vergleich@feld2", "record:vergleich@typ=summe", "record:vergleich@typ=differenz", "record:vergleich@typ=abstand", "record:vergleich@typ=wert", "record:vergleich@typ=farbe", "record:vergleich@beziehung", "record:vergleich[farbe]=ungleich", "record:vergleich[farbe]=wechsel", "record:vergleich[farbe]=keinwechsel", "record:vergleich[wert]=kleiner", "record:vergleich[wert]=kleinergleich", "record:vergleich[wert]=groesser", "record:vergleich[wert]=groessergleich", "record:vergleich[wert]=ungleich",
    // pile selectors of conditions, comparisons and statements
    "selector=quelle", "selector=ziel", "selector=<bezug>",
    // statements
    "record:aenderung", "record:aenderung@feld", "record:aenderung@ziel=id", "record:aenderung@ziel=komplett", "record:aenderung@opt=tausch", "record:aenderung@karte", "record:aenderung@id", "record:aenderung@tag=sortieren", "record:aenderung[sortieren]=mischen", "record:aenderung[sortieren]=umdrehen", "record:aenderung=quellfarbe", "record:aenderung=quellwert", "record:aenderung=zielfarbe", "record:aenderung=zielwert",
    "aenderung:var",
    "aenderung:max",
    "aenderung:wiederholung",
    "aenderung:folgestart",
    "aenderung:startfarbe",
    "aenderung:startwert",
    "aenderung:folgeende",
    "aenderung:folgefarbe",
    "aenderung:folgewert",
    "aenderung:folgeschieb",
    "aenderung:einschub",
    "aenderung:fuellen",
    "aenderung:rand",
    "aenderung:sichtbar",
    "aenderung:anzeige",
    "aenderung:sperre",
    "aenderung:schiebsperre",
    "aenderung:stopp",
    "aenderung:gestoppt",
    "aenderung:sicht",
    "aenderung:status",
    "aenderung:gesperrt",
    "aenderung:auto",
    "record:lege", "record:lege@feld", "record:lege@startpos", "record:lege@zielpos", "record:lege@anz=legezahl", "record:lege@anz=#", "record:lege@ziel=id", "record:lege@ziel=komplett", "record:lege@richtung=rueckwaerts", "record:lege@richtung=mischen", "record:lege@richtung=zufall", "record:lege@einschub=hinten", "record:lege@einschub=zufall", "record:lege@umschichten=auf", "record:lege@umschichten=ab", "record:lege@typ=verdeckt", "record:lege@typ=offen", "record:lege@animation=offen", "record:lege@animation=verdeckt", "record:lege@animation=ja", "record:lege@opt=tausch", "record:lege@opt=erlaubt", "record:lege@opt=einmal",
    "record:sound", "record:sound=legen", "record:sound=mischen",
    "record:meldung", "record:meldung@antwort", "record:meldung@feld",
    "record:warte", "record:warte=#", "record:warte=-1",
    "record:spielende", "record:spielende=sieg", "record:spielende=verlust",
    // where evaluation goes on
    "record:erfolg",
    "record:misserfolg",
    "sprung=ende", "sprung=anfang", "sprung=naechste", "sprung=wiederholung", "sprung=<id>"
};
// clang-format on

const std::set<std::string> attributeKeywords = {
    "id",        "var",       "max",        "kartenzahl", "wiederholung", "folgestart", "startfarbe",
    "startwert", "folgeende", "folgefarbe", "folgewert",  "folgeschieb",  "einschub",   "fuellen",
    "rand",      "sichtbar",  "anzeige",    "sperre",     "schiebsperre", "stopp",      "gestoppt",
    "sicht",     "verdeckt",  "status",     "gesperrt",   "auto",         "naechster"};
// Only a typ in this set counts as pile@typ=<kind>. Words built here that the table does not hold,
// such as pile@typ=stock, are still inserted into the used set, but unusedWords checks only table
// words, so they are never reported.
const std::set<std::string> builtInKinds = {"stapel", "stock",  "abwurf", "grund",
                                            "hilf",   "keller", "reserve"};
// The four suit words, read both by isCardSpec and by autoRule when it looks for card names in an
// auto rule.
const std::set<std::string> suitWords = {"Herz", "Kreuz", "Karo", "Pik"};
// The thirteen value words, used together with the suit words to recognise a card spec or a card
// name.
const std::set<std::string> valueWords = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "B", "D", "K", "A"};

// Accepts decimal digits with an optional leading sign: "-1" and "+3" are numbers, while "", "-",
// "+" and "3a" are not.
bool isNumber(const std::string& text) {
    // The sign is skipped only when something follows it, so a lone "-" keeps start at 0 and then
    // fails the digit check on its own first character.
    size_t start = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return start < text.size() &&
           std::all_of(text.begin() + long(start), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A word with an optional step digit 2..9 at its end: "ab" and "ab3" are both "ab" rules.
bool isStepped(const std::string& text, const std::string& word) {
    // Exactly one character may follow the word, and it must be a digit from 2 to 9. With word
    // "ab", "ab3" passes, but "ab1", "ab10" and "abx" fail. "aufab2" fails against "auf" because
    // its length is 6, not 4.
    return text.size() == word.size() + 1 && text.rfind(word, 0) == 0 && text.back() >= '2' &&
           text.back() <= '9';
}

// A card spec is one suit or value word, such as "Herz" or "10", or a suit and a value split at
// the first blank, such as "Herz 10". With two blanks the value part begins with a blank and
// fails.
bool isCardSpec(const std::string& text) {
    // Only the first blank matters: everything after it must be a single value word.
    size_t blank = text.find(' ');
    if (blank == std::string::npos) return suitWords.count(text) || valueWords.count(text);
    return suitWords.count(text.substr(0, blank)) && valueWords.count(text.substr(blank + 1));
}

// Cuts the text at each separator, trims blanks at both ends of each piece and drops pieces that
// are empty or all blanks. With ',' the text "a, ,b " gives "a" and "b".
std::vector<std::string> splitWords(const std::string& text, char separator) {
    std::vector<std::string> words;
    std::string word;
    // Appending one separator makes the loop flush the last word; without it the text after the
    // final separator would be lost.
    for (char c : text + separator) {
        if (c != separator) {
            word += c;
            continue;
        }
        size_t begin = word.find_first_not_of(' ');
        size_t end = word.find_last_not_of(' ');
        // begin is npos only when the piece is empty or all blanks, and then nothing is kept.
        // Otherwise end is a real position, and end - begin + 1 is the trimmed length.
        if (begin != std::string::npos) words.push_back(word.substr(begin, end - begin + 1));
        word.clear();
    }
    return words;
}

// Collects, across all descriptions it is given, the table words found where the engine reads
// them. unusedWords clears the three per-description members before each file, so only used grows
// over the whole run.
struct KeywordScan {
    // The union of words seen in every description scanned so far, in the notation of formatWords.
    std::set<std::string> used;
    // The vorlage ids met so far in the current file, in document order. A feld counts as typed by
    // a template only if that template's vorlage came earlier in the file.
    std::set<std::string> templateIds;
    // The record ids of the current file, gathered by collectRecordIds before the walk, so a jump
    // to a record that appears later in the file still resolves.
    std::set<std::string> recordIds;

    // Every recorded word goes through here. The set ignores duplicates, so using a word twice
    // changes nothing.
    void use(const std::string& word) { used.insert(word); }

    // Maps a value rule to its shared folgewert word: "ab" gives folgewert=ab, "ab3" gives
    // folgewert=ab#, and "aufab2" matches only "aufab" and gives folgewert=aufab#. An empty or
    // unknown rule records nothing.
    void valueRuleWord(const std::string& rule) {
        for (const char* word : {"ab", "auf", "aufab"}) {
            if (rule == word) use(std::string("folgewert=") + word);
            if (isStepped(rule, word)) use(std::string("folgewert=") + word + "#");
        }
        // gleich and x2 take no step digit, so only exact matches count for them.
        if (rule == "gleich" || rule == "x2") use("folgewert=" + rule);
    }

    // Records folgefarbe=gleich or folgefarbe=wechsel only. Any other text, including an empty
    // attribute passed on from punkte, records nothing.
    void suitRuleWord(const std::string& rule) {
        if (rule == "gleich" || rule == "wechsel") use("folgefarbe=" + rule);
    }

    // Looks for the random placeholders anywhere in a text. For zufallswert it checks only the
    // first occurrence.
    void placeholders(const std::string& text) {
        size_t at = text.find("zufallsfarbe");
        if (at != std::string::npos) use("zufallsfarbe");
        at = text.find("zufallswert");
        if (at == std::string::npos) return;
        // 11 is the length of "zufallswert", so after points at the character right behind the
        // placeholder.
        size_t after = at + 11;
        // A sign followed by a digit counts as the stepped form. With "zufallswert+3" this gives
        // zufallswert+#, while "zufallswert+" at the end of the text falls back to plain
        // zufallswert.
        if (after + 1 < text.size() && (text[after] == '+' || text[after] == '-') && isdigit(text[after + 1]))
            use(std::string("zufallswert") + text[after] + "#");
        else
            use("zufallswert");
    }

    // Records quelle and ziel only when the whole text is that word. Any blank-separated word that
    // contains '#' also counts as selector=<bezug>, so one text can record both.
    void selector(const std::string& text) {
        if (text == "quelle" || text == "ziel") use("selector=" + text);
        for (const std::string& word : splitWords(text, ' '))
            if (word.find('#') != std::string::npos) use("selector=<bezug>");
    }

    // For each named attribute that is present and not empty, records both key@name and
    // key@name=value. The value is taken whole, so a comma list gives one word holding the full
    // list.
    void attributes(XmlElement& element, const std::string& key, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            std::string value = getXmlAttribute(element, name);
            if (value.empty()) continue;
            use(key + "@" + name);
            use(key + "@" + name + "=" + value);
        }
    }

    // The children of one element, each read in the context of its parent.
    void walk(const std::string& text, const std::string& context, const std::string& recordTag) {
        // Walks only the direct children of text; deeper elements are reached by the handlers
        // calling walk or nested again.
        XmlWalk children = startXmlWalk(text);
        // xmlWalkRest is the text not yet consumed, and the loop runs until it is empty.
        while (!xmlWalkRest(children).empty()) {
            // The rest's length before the step, so the next checks can tell whether the reader
            // moved on.
            size_t remaining = xmlWalkRest(children).size();
            XmlElement element = nextXmlElement(children);
            // An element with no tag that also used up the rest means only trailing text was left,
            // so there is nothing more to scan.
            if (element.tagName.empty() && xmlWalkRest(children).empty()) break;
            // If the reader did not shorten the rest, calling it again would return the same
            // element forever, so the walk stops there.
            if (xmlWalkRest(children).size() >= remaining) break;
            // Placeholders count in any element of any context, before the tag-specific handler
            // runs.
            placeholders(element.content);
            // Any context other than top or pile is treated as a record context, which is how
            // nested passes "record" through.
            if (context == "top")
                topElement(element);
            else if (context == "pile")
                pileElement(element);
            else
                recordElement(element, recordTag);
        }
    }

    // A regel or level wrapper counts as context:tag with its id, ab and bis attributes. Its
    // content is walked in the same context and with the same recordTag, so wrapped children count
    // just as if they were direct children.
    void nested(XmlElement& element, const std::string& context, const std::string& recordTag) {
        const std::string& tag = element.tagName;
        // Any other tag records nothing, although every caller checks for these two tags first.
        if (tag != "regel" && tag != "level") return;
        use(context + ":" + tag);
        attributes(element, context + ":" + tag, {"id", "ab", "bis"});
        walk(element.content, context, recordTag);
    }

    // Handles a direct child of spiel, or a child of a top-level regel or level.
    void topElement(XmlElement& element) {
        const std::string& tag = element.tagName;
        const std::string key = "top:" + tag;
        const std::string& content = element.content;
        // For these tags only presence counts; their content adds no word.
        static const std::set<std::string> simple = {"version",   "programm",    "bemerkung", "anleitung",
                                                     "punktemax", "punktestart", "levelmax"};
        // A top-level regel or level wraps further top elements.
        if (tag == "regel" || tag == "level") {
            nested(element, "top", "");
        } else if (simple.count(tag)) {
            use(key);
        } else if (tag == "regelwerk") {
            use(key);
            // The children of regelwerk are scanned here rather than walked, so a regel inside it
            // counts only as top:regelwerk/regel@id and never as top:regel.
            XmlWalk rules = startXmlWalk(content);
            while (!xmlWalkRest(rules).empty()) {
                XmlElement rule = nextXmlElement(rules);
                // Only a regel child with a non-empty id records the word.
                if (rule.tagName == "regel" && !getXmlAttribute(rule, "id").empty())
                    use("top:regelwerk/regel@id");
            }
        } else if (tag == "markiere") {
            use(key);
            // The whole content becomes the word, so "stopp" gives top:markiere=stopp.
            use(key + "=" + content);
            attributes(element, key, {"farbe"});
        } else if (tag == "karten") {
            use(key);
            // The number read from the content decides the deck words below.
            int32_t t = num(content);
            // Content whose second-to-last character is 'x' counts as #x#, for example "13x4".
            // Only one character may follow the 'x' for this test to match.
            if (content.size() >= 2 && content[content.size() - 2] == 'x')
                use(key + "=#x#");
            else if (t % 52 == 0 && t <= 208)
                use(key + "=52*n");
            else if (t % 32 == 0 && t <= 128)
                use(key + "=32*n");
        } else if (tag == "add" || tag == "sub") {
            use(key);
            attributes(element, key, {"typ", "rueckseite"});
            // Joker counts only under add. A sub with that content records only its tag and
            // attributes.
            if (tag == "add" && content == "Joker") use(key + "=Joker");
        } else if (tag == "vorlage" || tag == "feld") {
            use(key);
            // Through attributes, this records top:feld@typ=stock for a stock feld; that table
            // word is separate from the pile@typ words.
            attributes(element, key, {"typ", "kuerzel", "id", "x", "y"});
            std::string type = getXmlAttribute(element, "typ");
            // A built-in kind counts for vorlage and feld alike.
            if (builtInKinds.count(type)) use("pile@typ=" + type);
            // The type names a vorlage defined earlier in this file. This is checked before the
            // insert below, so a vorlage whose typ is its own id does not count itself.
            if (templateIds.count(type)) use("pile@typ=<vorlage>");
            // The id becomes available as a type only for elements that come after it in the walk.
            if (tag == "vorlage") templateIds.insert(getXmlAttribute(element, "id"));
            // The children of a pile or template are read in the pile context.
            walk(content, "pile", "");
        } else if (tag == "aktion" || tag == "abschluss" || tag == "beginn" || tag == "ende") {
            use(key);
            std::string type = getXmlAttribute(element, "typ");
            // Any typ value is recorded, even an empty one. A value the table lacks just builds a
            // word that is never reported.
            if (tag == "aktion" || tag == "abschluss") use("aktion|abschluss@typ=" + type);
            // For ende, any typ other than sieg or verlust, including a missing one, counts as the
            // table's empty-value word.
            if (tag == "ende") use(key + "@typ=" + (type == "sieg" || type == "verlust" ? type : ""));
            if (!getXmlAttribute(element, "id").empty()) use("record@id");
            if (getXmlAttribute(element, "ruecknahme") == "nein") use("record@ruecknahme=nein");
            // The record's children are walked in the record context, with the record's own tag
            // passed along.
            walk(content, "record", tag);
        }
    }

    // Handles auto content beyond the plain yes/no words, which pileElement has already recorded
    // verbatim.
    void autoRule(const std::string& rule) {
        if (rule == "ja" || rule == "nein") return;
        use("pile:auto=<regel>");
        std::vector<std::string> words = splitWords(rule, ' ');
        // Each word that is a suit or value name counts as <name>. For "Herz 10" this gives
        // <regel> and <name>.
        for (const std::string& word : words)
            if (suitWords.count(word) || valueWords.count(word)) use("pile:auto=<name>");
        // A rule of two or more words counts as <zwei> only if its first word is not a card name.
        // In either case the single-word checks below are skipped, so "wertauf farbe" gives
        // <regel> and <zwei> but not pile:auto=wertauf.
        if (rule.find(' ') != std::string::npos) {
            if (!(suitWords.count(words[0]) || valueWords.count(words[0]))) use("pile:auto=<zwei>");
            return;
        }
        if (rule == "farbe" || rule == "farbwechsel" || rule == "wert") use("pile:auto=" + rule);
        // A single word counts as wertauf, wertab or wertaufab when it matches exactly or carries
        // one step digit 2..9. "wertaufab" fails against "wertauf" because its last character is
        // 'b', not a digit.
        for (const char* word : {"wertauf", "wertab", "wertaufab"})
            if (rule == word || isStepped(rule, word)) use(std::string("pile:auto=") + word);
    }

    // Records the folgeschieb words for a run rule. A content may record more than one word.
    void moveRule(const std::string& rule) {
        static const std::set<std::string> words = {"frei",   "offen", "nein",        "umdrehen", "einzeln",
                                                    "gesamt", "farbe", "farbwechsel", "wert"};
        // Exact fixed words, such as "gesamt", give pile:folgeschieb=gesamt.
        if (words.count(rule)) use("pile:folgeschieb=" + rule);
        // A prefix followed by at most one character counts, and that character may be any
        // character. The longest prefix is tried first and the loop breaks on the first match, so
        // "wertaufab" gives only wertaufab and "wertauf2" gives wertauf.
        for (const char* word : {"wertaufab", "wertauf", "wertab"})
            if (rule.rfind(word, 0) == 0 && rule.size() < std::string(word).size() + 2) {
                use(std::string("pile:folgeschieb=") + word);
                break;
            }
        // Any blank adds <zwei> on top of whatever matched above.
        if (rule.find(' ') != std::string::npos) use("pile:folgeschieb=<zwei>");
    }

    // Handles a child of feld or vorlage, or of a regel or level nested inside one.
    void pileElement(XmlElement& element) {
        const std::string& tag = element.tagName;
        const std::string key = "pile:" + tag;
        const std::string& content = element.content;
        // Presence alone counts for these tags.
        static const std::set<std::string> simple = {"folgeende", "fuellen", "eng", "var"};
        // For these tags the content becomes the word, with a plain number collapsed to #. For
        // max, "13" gives pile:max=# and "frei" gives pile:max=frei.
        static const std::set<std::string> words = {"max",          "sicht", "lage",     "rand",
                                                    "wiederholung", "auto",  "gesperrt", "sichtbar"};
        if (tag == "regel" || tag == "level") {
            nested(element, "pile", "");
        } else if (simple.count(tag)) {
            use(key);
        } else if (words.count(tag)) {
            use(key);
            use(key + "=" + (isNumber(content) ? "#" : content));
            if (tag == "wiederholung") attributes(element, key, {"aufnahme", "mischen"});
            if (tag == "auto") autoRule(content);
        } else if (tag == "richtung") {
            use(key);
            // Substring search, so a content that names several directions counts each of them,
            // for example "oben links" counts both oben and links.
            for (const char* word : {"oben", "unten", "links", "rechts"})
                if (content.find(word) != std::string::npos) use(key + "=" + word);
        } else if (tag == "folgestart") {
            use(key);
            if (content == "frei") use(key + "=frei");
            // A card spec such as "Pik A" counts as <karte>, in addition to the bedingung
            // attribute.
            if (isCardSpec(content)) use(key + "=<karte>");
            attributes(element, key, {"bedingung"});
        } else if (tag == "folgefarbe") {
            use(key);
            suitRuleWord(content);
        } else if (tag == "folgewert") {
            use(key);
            valueRuleWord(content);
        } else if (tag == "folgeschieb") {
            use(key);
            moveRule(content);
        } else if (tag == "einschub") {
            use(key);
            // A number collapses to # and any other content counts verbatim, for example vorn or
            // aussen.
            use(key + "=" + (isNumber(content) ? "#" : content));
        } else if (tag == "anzeige") {
            use(key);
            // The raw typ value is recorded here; the lines below map it to the pile attribute
            // keyword it stands for.
            attributes(element, key, {"id", "status", "typ", "text"});
            std::string type = getXmlAttribute(element, "typ");
            // typ farbe and wert name the start suit and start value, so typ="farbe" ends up as
            // attribut:startfarbe.
            if (type == "farbe") type = "startfarbe";
            if (type == "wert") type = "startwert";
            // With neither typ nor text, the entry shows the card count, so it counts
            // attribut:kartenzahl.
            if (type.empty() && getXmlAttribute(element, "text").empty()) type = "kartenzahl";
            // Only a mapped type that is a pile attribute keyword counts as attribut.
            if (attributeKeywords.count(type)) use("attribut:" + type);
        } else if (tag == "sperre" || tag == "schiebsperre") {
            use(key);
            // sperre and schiebsperre share one attribute list, which builds separate words under
            // each tag's key.
            attributes(element, key, {"id", "typ", "bedingung", "modus", "aktiv", "status"});
        } else if (tag == "stopp") {
            use(key);
            attributes(element, key, {"id", "spec", "bedingung"});
            // Besides its attributes, the content counts as # for a number and verbatim otherwise,
            // for example max, wert or farbe.
            use(key + "=" + (isNumber(content) ? "#" : content));
        } else if (tag == "quelle" || tag == "ziel") {
            use(key);
            // bedingung is left out of this list and recorded just below, with the same two words
            // that attributes would build.
            attributes(element, key, {"id", "pruefe", "sicht"});
            std::string condition = getXmlAttribute(element, "bedingung");
            if (!condition.empty()) use(key + "@bedingung");
            if (!condition.empty()) use(key + "@bedingung=" + condition);
        } else if (tag == "beziehung") {
            use(key);
            attributes(element, key, {"id"});
        } else if (tag == "punkte") {
            use(key);
            // bedingung is recorded even when it is missing, which gives pile:punkte@bedingung=.
            // That word is in the table, so a punkte without a condition uses it.
            use(key + "@bedingung=" + getXmlAttribute(element, "bedingung"));
            attributes(element, key, {"start", "karte", "folgefarbe", "folgewert"});
            // The rule attributes of punkte feed the shared folgefarbe= and folgewert= words, the
            // same ones that the pile tags feed.
            suitRuleWord(getXmlAttribute(element, "folgefarbe"));
            valueRuleWord(getXmlAttribute(element, "folgewert"));
            // A placeholder in the karte attribute counts as well as one in the content.
            placeholders(getXmlAttribute(element, "karte"));
        } else if (tag == "lege") {
            use(key);
            attributes(element, key, {"anz", "quelle", "bedingung", "typ"});
            // The content of a load-time lege counts as frei or as a card spec; any other content
            // adds no content word.
            if (content == "frei") use(key + "=frei");
            if (isCardSpec(content)) use(key + "=<karte>");
        } else if (tag == "sortiere") {
            use(key);
            // Only the richtung attribute adds words for sortiere.
            attributes(element, key, {"richtung"});
        }
    }

    // recordTag is passed into nested wrappers but is not used to choose any word.
    void recordElement(XmlElement& element, const std::string& recordTag) {
        const std::string& tag = element.tagName;
        const std::string key = "record:" + tag;
        const std::string& content = element.content;
        if (tag == "regel" || tag == "level") {
            nested(element, "record", recordTag);
        } else if (tag == "bedingung") {
            use(key);
            std::string condition = getXmlAttribute(element, "tag");
            // The condition tag is recorded even when it is empty.
            use(key + "@tag=" + condition);
            // A condition on a pile attribute keyword also counts that keyword as attribut.
            if (attributeKeywords.count(condition)) use("attribut:" + condition);
            std::string relation = getXmlAttribute(element, "beziehung");
            if (!relation.empty()) use(key + "@beziehung=" + relation);
            // For a card condition, both bedingung and karte count.
            if (condition == "karte") attributes(element, key, {"bedingung", "karte"});
            // Only these take their card position from the attribute; the
            // parameter of any other attribute condition is its relation code.
            if (condition == "sicht" || condition == "status" || condition == "verdeckt")
                attributes(element, key, {"karte"});
            // These conditions name a list entry by its id.
            if (condition == "sperre" || condition == "schiebsperre" || condition == "anzeige")
                attributes(element, key, {"id"});
            // feld counts for every condition.
            attributes(element, key, {"feld"});
            // The loader stores these bits on every condition; only legbar reads them.
            if (condition == "legbar") attributes(element, key, {"umschichten"});
            // The feld value is also read as a pile selector.
            selector(getXmlAttribute(element, "feld"));
            // Only startfolge reads the folge attribute; under any other condition tag it counts
            // for nothing.
            if (condition == "startfolge") {
                std::string rule = getXmlAttribute(element, "folge");
                if (rule == "farbe" || rule == "farbwechsel" || rule == "wert") use(key + "@folge=" + rule);
                // A wert rule longer than plain "wert", such as "wertab2", counts as wert<regel>.
                if (rule.size() > 4 && rule.rfind("wert", 0) == 0) use(key + "@folge=wert<regel>");
            }
            // For legbar the content names a pile, so it is read as a selector.
            if (condition == "legbar") selector(content);
            // An attribute condition whose content is quelle or ziel records that content word.
            if (attributeKeywords.count(condition) && (content == "quelle" || content == "ziel"))
                use(key + "=" + content);
        } else if (tag == "vergleich") {
            use(key);
            std::string type = getXmlAttribute(element, "typ");
            // The typ is recorded even when it is empty.
            use(key + "@typ=" + type);
            attributes(element, key, {"feld1", "feld2"});
            // Both compared piles are read as selectors.
            selector(getXmlAttribute(element, "feld1"));
            selector(getXmlAttribute(element, "feld2"));
            // For farbe and wert the relation is the content, as in
            // record:vergleich[wert]=kleiner. Only the other types count the beziehung attribute,
            // and only its presence.
            if (type == "farbe" || type == "wert")
                use(key + "[" + type + "]=" + content);
            else if (!getXmlAttribute(element, "beziehung").empty())
                use(key + "@beziehung");
        } else if (tag == "aenderung") {
            std::string keyword = getXmlAttribute(element, "tag");
            // A tag holding a blank makes the scan skip the whole statement, and then not even
            // record:aenderung counts for it.
            if (keyword.find(' ') != std::string::npos) return;
            use(key);
            use(key + "@tag=" + keyword);
            // The sort mode is the content, for example record:aenderung[sortieren]=mischen.
            if (keyword == "sortieren") use(key + "[sortieren]=" + content);
            // A change to a pile attribute counts as aenderung:<keyword>.
            if (attributeKeywords.count(keyword)) use("aenderung:" + keyword);
            // Only a status change counts its karte attribute.
            if (keyword == "status") attributes(element, key, {"karte"});
            if (keyword == "sperre" || keyword == "schiebsperre" || keyword == "anzeige")
                attributes(element, key, {"id"});
            attributes(element, key, {"ziel", "opt", "feld"});
            selector(getXmlAttribute(element, "feld"));
            // With opt tausch the content names a pile, so it is read as a selector.
            if (getXmlAttribute(element, "opt") == "tausch") selector(content);
            // The content counts only when it is exactly one of these four words.
            for (const char* word : {"quellfarbe", "quellwert", "zielfarbe", "zielwert"})
                if (content == word) use(key + "=" + word);
        } else if (tag == "lege") {
            use(key);
            attributes(element, key,
                       {"startpos", "zielpos", "ziel", "richtung", "einschub", "umschichten", "typ",
                        "animation", "feld"});
            std::string count = getXmlAttribute(element, "anz");
            // legezahl counts verbatim. Any other anz, even a missing one, counts as #.
            use(key + "@anz=" + (count == "legezahl" ? count : "#"));
            // opt is split at commas, so "erlaubt,einmal" counts both record:lege@opt=erlaubt and
            // record:lege@opt=einmal.
            for (const std::string& option : splitWords(getXmlAttribute(element, "opt"), ','))
                use(key + "@opt=" + option);
            selector(getXmlAttribute(element, "feld"));
            // The content of a lege statement is read as a selector too.
            selector(content);
        } else if (tag == "sound" || tag == "spielende") {
            use(key);
            // The content becomes the word, so an unknown sound or end word builds a word the
            // table does not hold.
            use(key + "=" + content);
        } else if (tag == "meldung") {
            use(key);
            attributes(element, key, {"antwort", "feld"});
        } else if (tag == "warte") {
            use(key);
            // "-1" is checked first and kept as it is. Without that check isNumber would collapse
            // it to #, and record:warte=-1 could never be used.
            use(key + "=" + (content == "-1" ? content : isNumber(content) ? "#" : content));
        } else if (tag == "erfolg" || tag == "misserfolg") {
            use(key);
            // The jump target is kept and resolved once the whole file has been walked.
            jumps.push_back(content);
        }
        (void)recordTag;
    }

    // The erfolg and misserfolg targets of the current file; unusedWords clears it per file.
    std::vector<std::string> jumps;

    // The four fixed jump words count by name. Any other target counts as <id> only if it is a
    // record id of the same file, and an unknown target counts for nothing.
    void resolveJumps() {
        for (const std::string& target : jumps) {
            if (target == "ende" || target == "anfang" || target == "naechste" || target == "wiederholung")
                use("sprung=" + target);
            else if (recordIds.count(target))
                use("sprung=<id>");
        }
    }
};

// The record ids of a description, which a jump may name.
void collectRecordIds(const std::string& text, std::set<std::string>& ids) {
    // Records can sit inside top-level regel and level wrappers at any depth, so the walk recurses
    // into them. Records inside piles are not looked for.
    XmlWalk children = startXmlWalk(text);
    while (!xmlWalkRest(children).empty()) {
        XmlElement element = nextXmlElement(children);
        const std::string& tag = element.tagName;
        if (tag == "aktion" || tag == "abschluss" || tag == "beginn" || tag == "ende")
            ids.insert(getXmlAttribute(element, "id"));
        if (tag == "regel" || tag == "level") collectRecordIds(element.content, ids);
    }
}

// Returns the paths of the .xml files directly inside folder, sorted so the order is the same on
// every run. A folder that cannot be opened gives an empty list.
std::vector<std::string> descriptionFiles(const std::string& folder) {
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return files;
    // readdir also returns "." and "..", which fail the suffix test like any other file without
    // the suffix.
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // The name must have at least one character before ".xml".
        if (name.size() > 4 && name.substr(name.size() - 4) == ".xml") files.push_back(folder + "/" + name);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

// The words of the table that no description in the folder uses, in table order.
std::vector<std::string> unusedWords(const std::string& folder) {
    // One scan runs over all files, so a word counts as used once any description uses it.
    KeywordScan scan;
    for (const std::string& path : descriptionFiles(folder)) {
        XmlElement root = readRootElement(path);
        // A file whose root is not spiel adds no words.
        if (root.tagName != "spiel") continue;
        for (const char* name : {"name", "fenster"})
            if (!getXmlAttribute(root, name).empty()) scan.use(std::string("spiel@") + name);
        // Per-file state is cleared, so a template id or record id from one description cannot
        // make another description's feld or jump count.
        scan.templateIds.clear();
        scan.recordIds.clear();
        scan.jumps.clear();
        // Record ids are collected before the walk, so a jump resolves even when its target record
        // comes later in the file.
        collectRecordIds(root.content, scan.recordIds);
        scan.walk(root.content, "top", "");
        // Jumps are resolved only after the whole file has been walked.
        scan.resolveJumps();
    }
    std::vector<std::string> unused;
    // The result keeps the order of formatWords.
    for (const std::string& word : formatWords)
        if (!scan.used.count(word)) unused.push_back(word);
    return unused;
}

// Puts each word on its own indented line, with a newline in front of each; an empty list gives an
// empty string.
std::string listed(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += "\n  " + word;
    return text;
}

// The words no shipped patience uses. A word stands here, in the open, rather
// than in a pile that never comes into play or in a rule that would say what
// its game does not do. The check fails for any other unused word, and for a
// word here that a description has come to use, so this list only shrinks.
// clang-format off
const std::set<std::string> owedWords = {
    // Read by the loader but acted on by nothing: a card condition ignores
    // "leer" and skips empty piles, so it never holds for an empty pile;
    // placed anywhere it would mislead a reader.
    "record:bedingung@bedingung=leer",
};
// clang-format on

TEST(LibraryKeywords, EveryWordOfTheFormatIsUsedByAShippedDescription) {
    // The shipped descriptions are found relative to the fixture folder.
    const std::string folder = std::string(FIXTURE_DIR) + "/../../data/spiele";
    // With a wrong path or too few files the test stops here, instead of reporting nearly the
    // whole table as unused.
    ASSERT_GE(descriptionFiles(folder).size(), 40u);
    std::vector<std::string> unused = unusedWords(folder);
    std::vector<std::string> unexpected, nowUsed;
    // An unused word counts as unexpected only if owedWords does not list it.
    for (const std::string& word : unused)
        if (!owedWords.count(word)) unexpected.push_back(word);
    // An owed word that is no longer in the unused list has to be struck from owedWords, so the
    // list can only shrink.
    for (const std::string& word : owedWords)
        if (std::find(unused.begin(), unused.end(), word) == unused.end()) nowUsed.push_back(word);
    EXPECT_TRUE(unexpected.empty()) << unexpected.size()
                                    << " words of the format used by no shipped description:"
                                    << listed(unexpected);
    EXPECT_TRUE(nowUsed.empty()) << "used now, to be struck from the owed words:" << listed(nowUsed);
    // The full unused list is printed on every run, including a passing one.
    std::printf("%zu words of the format no shipped description uses yet:%s\n", unused.size(),
                listed(unused).c_str());
}

// A word misspelled in owedWords could never appear among the unused words, so the first test
// would list it only as used now. This test names such a word directly.
TEST(LibraryKeywords, EveryOwedWordIsAWordOfTheFormat) {
    for (const std::string& word : owedWords)
        EXPECT_NE(std::find(formatWords.begin(), formatWords.end(), word), formatWords.end()) << word;
}

// The fixture uses a few words, some of them only where the engine does not
// read them: those still count as unused.
TEST(LibraryKeywords, AWordOutsideItsPlaceCountsAsUnused) {
    // A small fixture folder whose descriptions place some words where the engine reads them and
    // others where it does not.
    std::vector<std::string> unused = unusedWords(std::string(FIXTURE_DIR) + "/keywords");
    // True when the word is in the unused list.
    auto reported = [&](const std::string& word) {
        return std::find(unused.begin(), unused.end(), word) != unused.end();
    };
    // These appear in the fixture only in places the scan does not read, so they must still be
    // reported.
    for (const char* word : {"pile:lage=quer", "pile:max=frei", "folgewert=auf", "pile:folgeschieb=gesamt",
                             "record:lege@opt=einmal", "sprung=naechste"})
        EXPECT_TRUE(reported(word)) << word;
    // These are used where the engine reads them, including a stepped rule, a template type, a
    // jump to a record id, a placeholder with a step and a default display type, so they must not
    // be reported.
    for (const char* word :
         {"spiel@name", "top:karten=52*n", "pile:max=#", "pile:sichtbar=komplett", "folgewert=ab",
          "folgewert=auf#", "pile:folgeschieb=<zwei>", "record:lege@opt=erlaubt", "selector=quelle",
          "sprung=<id>", "record:warte=-1", "pile@typ=<vorlage>", "zufallswert+#", "attribut:kartenzahl"})
        EXPECT_FALSE(reported(word)) << word;
}

// A condition keeps a card position only for sicht, status and verdeckt, and only legbar
// reads the umschichten bits: elsewhere these attributes count as unused.
TEST(LibraryKeywords, ConditionAttributesCountWhereTheyAreRead) {
    // A fixture folder whose conditions carry karte and umschichten under tags that do and do not
    // read them.
    std::vector<std::string> unused = unusedWords(std::string(FIXTURE_DIR) + "/keywords_bedingung");
    auto reported = [&](const std::string& word) {
        return std::find(unused.begin(), unused.end(), word) != unused.end();
    };
    // A karte attribute on a condition that does not read it, and an umschichten value other than
    // legbar's, stay unused.
    for (const char* word : {"record:bedingung@karte", "record:bedingung@umschichten=auf"})
        EXPECT_TRUE(reported(word)) << word;
    // A verdeckt condition, the umschichten value under legbar and the legbar tag itself must
    // count as used.
    for (const char* word :
         {"attribut:verdeckt", "record:bedingung@umschichten=ab", "record:bedingung@tag=legbar"})
        EXPECT_FALSE(reported(word)) << word;
}

TEST(LibraryKeywords, TheTableListsEachWordOnce) {
    // A duplicate in the table collapses in the set, which makes the two sizes differ.
    std::set<std::string> words(formatWords.begin(), formatWords.end());
    EXPECT_EQ(words.size(), formatWords.size());
}

} // namespace
