// Shared set-up of the rule tests: a small table of named piles on the memory
// backend, rule records read from description text with their jumps resolved,
// and cards put into piles by name.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_start.h"
#include "library_support.h"
#include "loader_test_support.h"
#include "memory_backend.h"
#include "moves.h"
#include "pile_attributes.h"
#include "rules.h"
#include "screen.h"
#include "table.h"
#include "text_convert.h"

// A namespace of their own keeps these helpers apart from those of the other
// engine tests, which share one program.
namespace ruletest {

// Five plain piles a, b, c, d and z without a limit; z serves as a counter
// through its var.
inline const std::string fivePiles = "<feld typ='stapel' id='a' x='1' y='1'><max>frei</max></feld>"
                                     "<feld typ='stapel' id='b' x='6' y='1'><max>frei</max></feld>"
                                     "<feld typ='stapel' id='c' x='11' y='1'><max>frei</max></feld>"
                                     "<feld typ='stapel' id='d' x='16' y='1'><max>frei</max></feld>"
                                     "<feld typ='stapel' id='z' x='21' y='1'><max>frei</max></feld>";

class RuleTest : public ::testing::Test {
  protected:
    void SetUp() override { restart(); }
    // A fresh engine and a fresh virtual clock, so that long walks of many
    // cases never run the memory backend out of time.
    void restart() {
        plat::memory::reset();
        resetLoaderEngine();
        plat::openScreen(400, 300, 37);
    }
    void TearDown() override {
        plat::memory::reset();
        resetEngineState();
    }

    // Piles first, then rule records, as a description holds them.
    void load(const std::string& rules, const std::string& piles = fivePiles) {
        loadDescription(piles + rules, "");
        resolveJumpTargets(engine.actionRules, engine.actionRuleCount);
        resolveJumpTargets(engine.phaseRules, engine.phaseRuleCount);
    }
};

inline int32_t pileIndex(const std::string& id) {
    for (int32_t p = 1; p <= engine.pileCount; ++p)
        if (engine.piles[p].id == " " + id + " ") return p;
    ADD_FAILURE() << "no pile " << id;
    return 0;
}

inline Pile& pileNamed(const std::string& id) {
    return engine.piles[pileIndex(id)];
}

// Cards bottom to top by name ("Herz 5"); "v " in front lays a card face down,
// "Joker" is a joker.
inline void putCards(const std::string& id, const std::vector<std::string>& names) {
    Pile& pile = pileNamed(id);
    pile.count = 0;
    for (const std::string& name : names) {
        Card card;
        if (name == "Joker") {
            card.cardFlags = jokerFlag;
        } else if (name.starts_with("v ")) {
            card = parseCardSpec(name.substr(2));
            card.state = faceDown;
        } else {
            card = parseCardSpec(name);
        }
        pile.cards[pile.count++] = card;
    }
}

inline int32_t counter(const std::string& id = "z") {
    return pileNamed(id).variable;
}

inline CardPosition topOf(const std::string& id) {
    int32_t p = pileIndex(id);
    return {p, engine.piles[p].count - 1, Card{}};
}

// The card in a slot of a pile, as the hit map names it.
inline CardPosition cellAt(const std::string& id, int32_t slot) {
    return {pileIndex(id), slot, pileNamed(id).cards[static_cast<size_t>(slot)]};
}

// The start value that a pile's rules have given it.
inline std::string startOf(const std::string& id) {
    return getPileAttribute(pileIndex(id), "folgestart", "");
}

// The top card of a pile, or its empty place: where a press or a drop on the
// pile lands.
inline CardPosition topCell(const std::string& id) {
    CardPosition target = topOf(id);
    if (target.position < 0) target.position = 0;
    return target;
}

// Whether the move check lets the run from a slot of one pile (its top card
// without a slot) onto another pile; nothing moves and no rule walks.
inline bool allowed(const std::string& from, int32_t slot, const std::string& onto) {
    CardPosition source{pileIndex(from), slot, {}};
    CardPosition target = topCell(onto);
    return checkMove(source, target) == -1;
}
inline bool allowed(const std::string& from, const std::string& onto) {
    return allowed(from, topOf(from).position, onto);
}

// What a drop did: whether the run moved, and the result of the walk that
// followed it (0 when none ran or no record fired).
struct Drop {
    bool made = false;
    int32_t walk = 0;
};

// The run from a slot of one pile dropped on another as the player's drop
// makes it: a run that cannot be picked up stays, the move check decides, and
// the walk that follows a laid run comes after the move. The target is the
// card in ontoSlot (as the hit map names it), or for ontoSlot -1 the pile's
// top or its empty place. With doit false the move is only checked. The
// engine's dropRun makes the same drop but keeps the walk's result to itself,
// which these tests look at.
inline Drop dropRunOn(const std::string& from, int32_t fromSlot, const std::string& onto,
                      int32_t ontoSlot = -1, bool doit = true) {
    Drop drop;
    if (fromSlot < 0) return drop;
    const CardPosition picked = cellAt(from, fromSlot);
    if (canPickUp(picked) != -1) return drop;
    CardPosition target = topCell(onto);
    if (ontoSlot >= 0) target = cellAt(onto, ontoSlot);
    if (doit) {
        const DropResult dropped = dropRun(picked, target);
        drop.made = dropped.moved != 0;
        drop.walk = dropped.fired;
    } else {
        CardPosition source = picked;
        drop.made = checkMove(source, target) != 0;
    }
    return drop;
}

// A record that counts on z when its tests hold.
inline std::string counting(const std::string& element, const std::string& type, const std::string& tests) {
    return "<" + element + " typ='" + type + "'>" + tests + "<aenderung tag='var' feld='z'>+1</aenderung></" +
           element + ">";
}

// A shipped description loaded into the rule test's engine, its jumps resolved.
class ShippedRules : public RuleTest {
  protected:
    void loadShipped(const std::string& file, int32_t ruleSet = 0, int32_t level = 0) {
        restart();
        engine.ruleSetNumber = ruleSet;
        engine.currentLevel = level;
        XmlElement root = readRootElement((shippedFolder() / file).string());
        convertUmlauts(root.content, 0);
        load(root.content, "");
    }
    // A press on the pile's top card (or its empty place) with its follow-up walk.
    int32_t press(const std::string& id, RuleEvent button = eventLeftButton) {
        CardPosition cell = topCell(id);
        return pressAt(cell, button);
    }
    // A press on one card of a pile, also one that others cover, and the
    // walk that follows it.
    int32_t pressOn(const std::string& id, int32_t slot) {
        return pressAt(cellAt(id, slot), eventLeftButton);
    }

  private:
    // The button comes up off the card, so that a pile's click rules make no
    // click move: click() below makes that.
    int32_t pressAt(CardPosition cell, RuleEvent button) {
        PressHand slidingOff;
        slidingOff.letGoOver = [](const CardPosition&) { return CardPosition{}; };
        return pressPile(button, cell, slidingOff).pressRules;
    }
};

// A shipped description played by hand: drops and clicks through the engine's
// own move checks, each followed by the walk that comes after it.
class ShippedPlay : public ShippedRules {
  protected:
    // A drop of the top card (or the run from slot) of one pile on another,
    // and the walk that follows a laid run.
    int32_t drag(const std::string& from, const std::string& onto, int32_t slot = -1) {
        CardPosition source = cellAt(from, slot >= 0 ? slot : topOf(from).position);
        if (canPickUp(source) != -1) return 0;
        return dropRun(source, topCell(onto)).moved;
    }
    // A click on a pile with click rules and the walk after it.
    void click(const std::string& id) {
        CardPosition cell = topCell(id);
        pressPile(eventLeftButton, cell);
    }
};

// A shipped description played by drops whose walk may change the piles' own
// rules: the drop made and its walk's result, or only whether it is allowed.
class ChangingRules : public ShippedRules {
  protected:
    // A drop of the card in the slot (and the cards above it) onto another
    // pile, then the walk that follows a laid run; gives that walk's result.
    int32_t drop(const std::string& from, int32_t slot, const std::string& onto) {
        Drop made = dropRunOn(from, slot, onto);
        EXPECT_TRUE(made.made) << from << " " << slot << " onto " << onto;
        return made.walk;
    }
};

// A shipped description whose piles learn in play what may start them or
// what refills them, played by drops of top cards.
class StartsInPlay : public ShippedRules {
  protected:
    // A drop of a pile's top card onto another pile and the walk that follows
    // a laid card; false when the drop is refused.
    bool drop(const std::string& from, const std::string& onto) {
        return dropRunOn(from, pileNamed(from).count - 1, onto).made;
    }
};

} // namespace ruletest
