// The game window Frm_mainO as the world it owns: every table and variable of a game, the window's
// own drawing properties, and the routines of play, which are its methods (defined in sim/ and
// draw/). How the window is run, with its menu, belongs to the flow (GameWindow).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "draw/raster/image.h"
#include "draw/raster/painter.h"
#include "draw/raster/text.h"
#include "platform/platform.h"
#include "sim/input.h"
#include "sim/table.h"

namespace kurpo {

// Player states.
constexpr int16_t Swim = 0;
constexpr int16_t Blow = 1;
constexpr int16_t Hurt = 99;
constexpr int16_t Sink = 100;
constexpr int16_t Out = 101;

// Enemy states every kind shares; a kind's own states count from 2.
constexpr int16_t Free = 0;
constexpr int16_t Spawn = 1;
constexpr int16_t Trapped = 77;
constexpr int16_t Kicked = 99;

// Enemy kinds: the digit of the spawn script that brings each.
constexpr int16_t Faller = 1;
constexpr int16_t Pulser = 2;
constexpr int16_t Dasher = 3;
constexpr int16_t Hook = 4;
constexpr int16_t Lurker = 5;
constexpr int16_t Chain = 6;
constexpr int16_t Pillar = 7;
constexpr int16_t Boss = 8;
constexpr int16_t SpreadCap = 9;
constexpr int16_t ReachCap = 10;
constexpr int16_t HoldCap = 11;
constexpr int16_t LifeCap = 12;

// Flags the window system sees hold -1 for true.
// The spawn script holds groups 0 to kLastGroup, three kinds to a group.
constexpr int32_t kLastGroup = 74;

constexpr int16_t True = -1;
constexpr int16_t False = 0;

constexpr uint32_t SeaColour = 0xF77D00;     // packed 0x00BBGGRR: red 0, green 125, blue 247
constexpr uint32_t YellowColour = 0x00FFFF;  // the game window's text colour at start

struct PlayerRec {
  int16_t State;
  int16_t Lives;
  int16_t Shield;
  int32_t X;
  int32_t Y;
  int16_t VX;
  int16_t VY;
  int16_t Fire;
  int32_t SrcX;
  int32_t SrcY;
  int32_t MaskX;
  int32_t MaskY;
  int32_t W;
  int32_t H;
  int16_t Frame;
  int16_t Spread;
  int16_t Hold;
  int16_t Reach;
  int16_t Timer;

  bool operator==(const PlayerRec&) const = default;
};

// A fish as it starts: at (50, 200) facing right, a full shield, one bubble per blow, trap time 30
// and bubble speed 15. Its lives and animation frame are not the new fish's business.
void NewFish(PlayerRec& fish);

struct ShotRec {
  int16_t Active;
  int16_t Hold;
  int16_t Speed;
  int16_t Dir;
  int32_t X;
  int32_t Y;

  bool operator==(const ShotRec&) const = default;
};

struct EnemyRec {
  int16_t Kind;
  int16_t State;
  int16_t HP;
  int32_t X;
  int32_t Y;
  int32_t SrcX;
  int32_t SrcY;
  int32_t MaskX;
  int32_t MaskY;
  int32_t W;
  int32_t H;
  int16_t Target;
  int16_t Turn;
  int16_t Count;
  int16_t Aux;
  int16_t VDir;
  int16_t TrapTime;

  bool operator==(const EnemyRec&) const = default;
};

// The HP of an enemy that no bubble can trap.
constexpr int16_t Untrappable = -1;

// The box in which a bubble or a fish with its top-left corner at (x, y) touches an enemy: from 20
// pixels left of and above the enemy to 8 pixels short of its right and bottom edges, strict on
// all four sides.
inline bool InContactBox(int32_t x, int32_t y, const EnemyRec& enemy) {
  return x > enemy.X - 20 && x < enemy.X + enemy.W - 8 && y > enemy.Y - 20 &&
         y < enemy.Y + enemy.H - 8;
}

// An enemy's picture cell and mask cell in the enemy sheet.
inline void SetCells(EnemyRec& enemy, int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) {
  enemy.SrcX = srcX;
  enemy.SrcY = srcY;
  enemy.MaskX = maskX;
  enemy.MaskY = maskY;
}

struct TailRec {
  int16_t InUse;
  Table<int16_t, 6, "SegState"> SegState;
  Table<int32_t, 6, "SegX"> SegX;
  Table<int32_t, 6, "SegY"> SegY;
  int32_t SrcX;
  int32_t SrcY;
  int32_t MaskX;
  int32_t MaskY;
  int32_t W;
  int32_t H;

  bool operator==(const TailRec&) const = default;
};

struct FoamRec {
  int16_t State;
  int32_t X;
  int32_t Y;
  int32_t SrcX;
  int32_t SrcY;
  int32_t MaskX;
  int32_t MaskY;

  bool operator==(const FoamRec&) const = default;
};

class Frm_mainO {
 public:
  explicit Frm_mainO(Platform& platform);
  virtual ~Frm_mainO();
  Frm_mainO(const Frm_mainO&) = delete;
  Frm_mainO& operator=(const Frm_mainO&) = delete;

  // The world, in the order the game window declares it. All zero at program start.
  int16_t Player = 0;  // 1 or 2 players; 3 once the menu chose EXIT
  int16_t P_Exe = False;
  Table<PlayerRec, 3, "Players"> Players{};
  Table<EnemyRec, 11, "Enemies"> Enemies{};
  Table<TailRec, 11, "Tails"> Tails{};
  Table<ShotRec, 13, "Shots"> Shots{};
  Table<FoamRec, 13, "Foams"> Foams{};
  int16_t FoamCount = 0;
  Table<int16_t, 6, "ShotDX"> ShotDX{};
  Table<int16_t, 6, "ShotDY"> ShotDY{};
  int16_t ScrollX = 0;
  int16_t PlayersOut = 0;
  int16_t EndCount = 0;
  int16_t Running = False;
  int16_t BossDown = 0;
  int32_t SpawnCount = 0;
  int32_t ScriptPos = 0;
  std::string_view Script;
  int16_t SpawnEvery = 0;
  // The group of the spawn script every new game starts from: 0 in play; tools and test pages
  // start later to reach the late kinds and the boss without playing up to them.
  int32_t StartGroup = 0;
  // What the players hold during this tick, sampled before its rules run: the only input they read.
  InputRec Input{};
  // The seed of the game in play. A replay sets ReplaySeed before the new game, which then plays
  // that seed again rather than one from the clock.
  uint64_t Seed = 0;
  std::optional<uint64_t> ReplaySeed;

  // The window's own properties that drawing uses.
  Picture Pic_enemy;
  Picture Pic_kurpo;
  double FontSize = 36;
  uint32_t ForeColor = YellowColour;
  // The glyphs of every size the game prints, rendered when the window object is made, so that
  // printing during play renders and allocates nothing.
  TextRenderer text;
  // Draws on the game window's image; tests and tools may have it record what it draws.
  Painter screen;

  // The window's load event: shows the title menu, waits for its choice and starts the new game.
  // A caption raises it from inside a tick when the game is over; the window's flow defines it.
  virtual void Form_Load() = 0;

  void Game_Init();

  // The spawn script: every 80th tick the next group of three kinds takes free enemy slots.
  void Script_Step();
  // Every new game from now on starts at this group of the script, kept to 0..kLastGroup.
  void Script_StartAt(int32_t group);

  // World update.
  void World_Move();
  void Foam_Move(int16_t k);
  void Player_Input(int16_t index);
  void Player_Move(int16_t index);
  // A player who left a game for two for good: the fish is out, as one out of lives is.
  void Player_Leave(int16_t index);
  void Shot_Move(int16_t index);
  // The rules every trappable kind shares for a trapped and for a kicked enemy.
  void Enemy_Trapped(int16_t e);
  void Enemy_Kicked(int16_t e);

  // The kinds, each moved by its own routine from World_Move's table.
  void Faller_Move(int16_t e);
  void Pulser_Move(int16_t e);
  void Dasher_Move(int16_t e);
  void Hook_Move(int16_t e);
  void Lurker_Move(int16_t e);
  void Pillar_Move(int16_t e);
  void Chain_Move(int16_t e);
  void Boss_Move(int16_t e);
  void Capsule_Move(int16_t e);

  // The contacts between fish and enemies, after the frame: hurt, kick or collect.
  void Player_Collide();

  // Drawing.
  void Screen_Draw();
  // The ending's credit lines or GAME OVER over the finished frame, and the way back to the menu.
  void Caption_Draw();
  void Sprite_Put(const Picture& sheet, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t SrcX,
                  int32_t SrcY, int32_t MaskX, int32_t MaskY);

 protected:
  Platform& platform_;

 private:
  // floor(r x n) for a fresh uniform r in [0, 1) from the game's one generator.
  int32_t RandomBelow(int32_t n);
};

}  // namespace kurpo
