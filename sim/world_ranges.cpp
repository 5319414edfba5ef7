// The world's ranges, each named in what it reports.
#include "sim/world_ranges.h"

#include <array>
#include <cstdio>
#include <initializer_list>

#include "sim/kinds.h"

namespace kurpo {

namespace {

class Report {
 public:
  bool Failed() const { return !text_.empty(); }
  const std::string& Text() const { return text_; }

  // value must lie in [low, high].
  void Range(const char* what, int index, long value, long low, long high) {
    if (Failed() || (value >= low && value <= high)) return;
    char line[160];
    std::snprintf(line, sizeof line, "%s(%d) is %ld, outside %ld..%ld", what, index, value, low,
                  high);
    text_ = line;
  }
  void OneOf(const char* what, int index, long value, std::initializer_list<long> allowed) {
    if (Failed()) return;
    for (const long a : allowed)
      if (value == a) return;
    char line[160];
    std::snprintf(line, sizeof line, "%s(%d) is %ld, not one of its values", what, index, value);
    text_ = line;
  }
  void Fail(const char* what, int index) {
    if (Failed()) return;
    char line[160];
    std::snprintf(line, sizeof line, "%s (%d)", what, index);
    text_ = line;
  }

 private:
  std::string text_;
};

// A picture block of a record lies wholly in its sheet, as every block the game draws must.
void Cell(Report& report, const char* what, int index, const Picture& sheet, int32_t srcX,
          int32_t srcY, int32_t maskX, int32_t maskY, int32_t w, int32_t h) {
  const Image& image = sheet.image();
  report.Range(what, index, w, 1, image.width);
  report.Range(what, index, h, 1, image.height);
  report.Range(what, index, srcX, 0, image.width - w);
  report.Range(what, index, maskX, 0, image.width - w);
  report.Range(what, index, srcY, 0, image.height - h);
  report.Range(what, index, maskY, 0, image.height - h);
}

// Where anything of the game may be between ticks: a little beyond the sea on every side, which
// every kind leaves by a test against bounds just outside it.
constexpr long kFarLeft = -128;
constexpr long kFarRight = 528;
constexpr long kFarTop = -64;
constexpr long kFarBottom = 364;

// The script digit of the last kind in the table of kinds.
constexpr int16_t kLastKind = int16_t(kKinds.size() - 1);

void Players(Report& r, const Frm_mainO& game) {
  for (int p = 0; p < game.Player && p < game.Players.size; ++p) {
    const PlayerRec& fish = game.Players.slot[p];
    r.OneOf("Players.State", p, fish.State, {Swim, Blow, Hurt, Sink, Out});
    r.Range("Players.X", p, fish.X, 0, 368);
    r.Range("Players.Y", p, fish.Y, 0, 268);
    r.Range("Players.VX", p, fish.VX, -4, 4);
    r.Range("Players.VY", p, fish.VY, -3, 3);
    r.Range("Players.Shield", p, fish.Shield, 0, 4);
    r.Range("Players.Lives", p, fish.Lives, -1, 2);
    r.Range("Players.Spread", p, fish.Spread, 0, 5);
    r.Range("Players.Hold", p, fish.Hold, 30, 60);
    r.Range("Players.Hold modulo 5", p, fish.Hold % 5, 0, 0);
    r.Range("Players.Reach", p, fish.Reach, 15, 20);
    r.Range("Players.Fire", p, fish.Fire, 0, 1);
    r.Range("Players.Frame", p, fish.Frame, 0, 2);
    r.Range("Players.Timer", p, fish.Timer, 0, 20);
    Cell(r, "Players cell", p, game.Pic_kurpo, fish.SrcX, fish.SrcY, fish.MaskX, fish.MaskY, fish.W,
         fish.H);
  }
  r.Range("PlayersOut", 0, game.PlayersOut, 0, game.Player);
}

void Shots(Report& r, const Frm_mainO& game) {
  for (int i = 0; i < game.Shots.size; ++i) {
    const ShotRec& shot = game.Shots.slot[i];
    r.Range("Shots.Active", i, shot.Active, 0, 1);
    if (shot.Active == 0) continue;
    r.Range("Shots (of a player in the game)", i, i / 6, 0, game.Player - 1);
    r.Range("Shots.Hold", i, shot.Hold, 30, 60);
    r.Range("Shots.Speed", i, shot.Speed, 0, 20);
    r.OneOf("Shots.Dir", i, shot.Dir, {-1, 1});
    r.Range("Shots.X", i, shot.X, -400, 800);
    r.Range("Shots.Y", i, shot.Y, -300, 600);
  }
}

void Enemies(Report& r, const Frm_mainO& game) {
  for (int e = 0; e < game.Enemies.size; ++e) {
    const EnemyRec& enemy = game.Enemies.slot[e];
    // Every slot, free or not: what a slot keeps is what its last occupant wrote.
    r.Range("Enemies.Kind", e, enemy.Kind, 0, kLastKind);
    r.OneOf("Enemies.State", e, enemy.State, {Free, Spawn, 2, 3, 4, 5, 6, Trapped, Kicked});
    r.Range("Enemies.HP", e, enemy.HP, -1, 30);
    r.Range("Enemies.Target", e, enemy.Target, 0, 1);
    r.Range("Enemies.Turn", e, enemy.Turn, -1, 10);
    r.Range("Enemies.Count", e, enemy.Count, -1, 12);
    r.Range("Enemies.Aux", e, enemy.Aux, -3, 10);
    r.Range("Enemies.VDir", e, enemy.VDir, 0, 1);
    r.Range("Enemies.TrapTime", e, enemy.TrapTime, -1, 60);
    if (enemy.State <= Free) continue;
    r.Range("Enemies.Kind (live)", e, enemy.Kind, Faller, kLastKind);
    // A kind whose routine has not had the enemy yet keeps the slot's old position and cells.
    if (enemy.State == Spawn) continue;
    r.Range("Enemies.X", e, enemy.X, kFarLeft, kFarRight);
    r.Range("Enemies.Y", e, enemy.Y, kFarTop, kFarBottom);
    if (enemy.State == Trapped) r.Range("Enemies.HP (trapped)", e, enemy.HP, 0, 0);
    Cell(r, "Enemies cell", e, game.Pic_enemy, enemy.SrcX, enemy.SrcY, enemy.MaskX, enemy.MaskY,
         enemy.W, enemy.H);
  }
}

void Foams(Report& r, const Frm_mainO& game) {
  for (int k = 0; k < game.Foams.size; ++k) {
    const FoamRec& foam = game.Foams.slot[k];
    r.Range("Foams.State", k, foam.State, 0, 2);
    if (k >= 3) r.Range("Foams.State (never spawned)", k, foam.State, 0, 0);
    if (foam.State == 0) continue;
    r.Range("Foams.X", k, foam.X, -200, 450);
    r.Range("Foams.Y", k, foam.Y, -32, 300);
    Cell(r, "Foams cell", k, game.Pic_enemy, foam.SrcX, foam.SrcY, foam.MaskX, foam.MaskY, 32, 32);
  }
}

void Singles(Report& r, const Frm_mainO& game) {
  r.Range("Player", 0, game.Player, 1, 2);
  r.Range("ScriptPos", 0, game.ScriptPos, 0, 225);
  r.Range("ScriptPos modulo 3", 0, game.ScriptPos % 3, 0, 0);
  r.Range("SpawnCount", 0, game.SpawnCount, 0, game.SpawnEvery);
  r.Range("SpawnEvery", 0, game.SpawnEvery, 80, 80);
  r.Range("FoamCount", 0, game.FoamCount, 0, 50);
  r.Range("ScrollX", 0, game.ScrollX, -1, -1);
  r.Range("EndCount", 0, game.EndCount, 0, 60);
  r.Range("BossDown", 0, game.BossDown, 0, 1);
}

// What the chain routine reads through a chain's Aux: a live chain past its spawn step holds a tail
// in use, and a chain about to spawn finds a free one. Every tail in use is held by a chain.
void ChainTails(Report& r, const Frm_mainO& game) {
  int inUse = 0;
  bool spawning = false;
  for (int t = 0; t < game.Tails.size; ++t) {
    const TailRec& tail = game.Tails.slot[t];
    r.Range("Tails.InUse", t, tail.InUse, 0, 1);
    if (tail.InUse == 0) continue;
    ++inUse;
    bool held = false;
    for (int e = 0; e < game.Enemies.size && !held; ++e) {
      const EnemyRec& enemy = game.Enemies.slot[e];
      held = enemy.Kind == Chain && enemy.State > Free && enemy.Aux == t;
    }
    if (!held) r.Fail("a tail record is in use without its chain", t);
    for (int j = 0; j < 3; ++j)
      r.OneOf("Tails.SegState", t, tail.SegState.slot[j], {1, Trapped});
    Cell(r, "Tails cell", t, game.Pic_enemy, tail.SrcX, tail.SrcY, tail.MaskX, tail.MaskY, tail.W,
         tail.H);
  }
  for (int e = 0; e < game.Enemies.size && !r.Failed(); ++e) {
    const EnemyRec& enemy = game.Enemies.slot[e];
    if (enemy.Kind != Chain || enemy.State <= Free) continue;
    if (enemy.State == Spawn) {
      spawning = true;
      continue;
    }
    r.Range("Enemies.Aux (a chain's tail)", e, enemy.Aux, 0, game.Tails.size - 1);
    if (!r.Failed() && game.Tails.slot[enemy.Aux].InUse != 1)
      r.Fail("a chain's tail record is not in use", e);
  }
  if (spawning && inUse == game.Tails.size) r.Fail("a spawning chain finds no free tail", 0);
}

}  // namespace

std::string WorldOutOfRange(const Frm_mainO& game) {
  Report r;
  Singles(r, game);
  // The rest reads tables by the number of players.
  if (r.Failed()) return r.Text();
  Players(r, game);
  Shots(r, game);
  Enemies(r, game);
  Foams(r, game);
  ChainTails(r, game);
  return r.Text();
}

}  // namespace kurpo
