// kurpo_soak: games of random play, the world's rules checked after every tick.
//
//   kurpo_soak --games N [--first-seed S]   N games, seeds S, S+1, ... (KURPO_SOAK_SEED adds to S)
//   kurpo_soak --keys SEED TICKS FILE        writes the keys of game SEED for kurpo-trace --keys
//   kurpo_soak --whole-game                  menu, a two-player game to GAME OVER, menu, EXIT
//
// Each game gets its players and start group from its seed and runs as kurpo-trace runs one, so a
// failing game replays with kurpo-trace and the line that the soak prints.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "shell/game_window.h"
#include "shell/title_menu.h"
#include "tests/soak/invariants.h"
#include "tests/soak/random_play.h"

namespace kurpo::soak {
namespace {

constexpr int64_t kTicks = 20'000;

struct Game {
  uint64_t seed;
  int16_t players;
  int32_t startGroup;
};

Game GameOf(uint64_t seed) {
  SplitMix64 generator;
  generator.state = seed ^ 0x67616D6500000000ULL;
  const auto players = int16_t(1 + int(generator.NextUnit() * 2));
  const auto startGroup = int32_t(generator.NextUnit() * 75);
  return Game{seed, players, startGroup};
}

std::vector<uint16_t> KeysOf(uint64_t seed, int64_t ticks) {
  RandomKeys random(seed);
  std::vector<uint16_t> keys(static_cast<size_t>(ticks));
  for (uint16_t& held : keys)
    held = random.Next();
  return keys;
}

// Plays one game; false, with the replay printed, at the first broken rule.
bool Play(const Game& g, int64_t& ticksPlayed) {
  std::printf("game seed %llu, %d player(s), start group %d\n", (unsigned long long)g.seed,
              g.players, g.startGroup);
  std::fflush(stdout);
  const std::vector<uint16_t> keys = KeysOf(g.seed, kTicks);
  HeadlessPlatform platform(g.seed);
  GameWindow game(platform);
  game.CreateWindow();
  game.Player = g.players;
  game.Script_StartAt(g.startGroup);
  game.Game_Init();
  WorldWatch watch;
  watch.Start(game);
  for (int64_t tick = 1; tick <= kTicks; ++tick) {
    HoldKeys(platform, keys[size_t(tick - 1)]);
    bool menu = false;
    try {
      game.Game_Tick();
    } catch (const NoMoreEvents&) {
      menu = true;  // the title menu would be back: this game is over
    }
    ++ticksPlayed;
    const std::string fault = watch.AfterTick(game);
    if (!fault.empty()) {
      const std::string file = "soak-" + std::to_string(g.seed) + ".keys";
      const bool written =
          WriteKeys(file, std::vector<uint16_t>(keys.begin(), keys.begin() + tick));
      std::printf("FAILED: seed %llu, %d player(s), start group %d, tick %lld: %s\n",
                  (unsigned long long)g.seed, g.players, g.startGroup, (long long)tick,
                  fault.c_str());
      std::printf(
          "replay: kurpo-trace --players %d --seed %llu --start-group %d --ticks %lld "
          "--keys %s%s\n",
          g.players, (unsigned long long)g.seed, g.startGroup, (long long)tick, file.c_str(),
          written ? "" : " (could not be written here: make it with --keys)");
      return false;
    }
    if (menu) break;
  }
  return true;
}

// The whole program on the headless platform: the menu, a two-player game of random play until
// GAME OVER brings the menu back, and EXIT. The window system's events come from here.
class WholeGamePlatform : public HeadlessPlatform {
 public:
  explicit WholeGamePlatform(uint64_t seed) : HeadlessPlatform(seed), keys_(seed) {}

  Frm_mainO* game = nullptr;
  int menus = 0;
  int64_t ticks = 0;

  Event WaitEvent() override {
    Event event;
    if (PollEvent(event)) return event;
    if (IsWindowShown(WindowId::Title)) {
      // The first menu starts a two-player game, the second one ends the program.
      ++menus;
      QueueKeyDown(WindowId::Title, vk::Down);
      if (menus > 1) QueueKeyDown(WindowId::Title, vk::Down);
      QueueKeyDown(WindowId::Title, vk::Return);
      PollEvent(event);
      return event;
    }
    // Late in the game the fish stop dodging: they lose a point of shield on every tick.
    ++ticks;
    HoldKeys(*this, keys_.Next());
    if (ticks > 3000 && game != nullptr) {
      for (int p = 0; p < game->Player; ++p) {
        PlayerRec& fish = game->Players[p];
        if (fish.State == Swim || fish.State == Blow) {
          fish.State = Hurt;
          fish.Timer = 0;
        }
      }
    }
    return Event{EventType::Timer, WindowId::Game, 0, 0, 0};
  }

 private:
  RandomKeys keys_;
};

int WholeGame() {
  WholeGamePlatform platform(20'250);
  GameWindow game(platform);
  platform.game = &game;
  try {
    game.Run();
  } catch (const ProgramEnded& ended) {
    std::printf("whole game: %lld ticks, %d menus, exit status %d\n", (long long)platform.ticks,
                platform.menus, ended.status);
    return ended.status == 0 && platform.menus == 2 ? 0 : 1;
  }
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: kurpo_soak --games N [--first-seed S] | --keys SEED TICKS FILE | "
               "--whole-game\n");
  return 2;
}

}  // namespace
}  // namespace kurpo::soak

int main(int argc, char** argv) {
  using namespace kurpo::soak;
  if (argc == 2 && std::strcmp(argv[1], "--whole-game") == 0) return WholeGame();
  if (argc == 5 && std::strcmp(argv[1], "--keys") == 0) {
    const uint64_t seed = std::strtoull(argv[2], nullptr, 10);
    const int64_t ticks = std::strtoll(argv[3], nullptr, 10);
    if (ticks <= 0 || ticks > kTicks) return Usage();
    return WriteKeys(argv[4], KeysOf(seed, ticks)) ? 0 : 1;
  }
  if ((argc != 3 && argc != 5) || std::strcmp(argv[1], "--games") != 0) return Usage();
  const long games = std::strtol(argv[2], nullptr, 10);
  uint64_t first = 1;
  if (argc == 5) {
    if (std::strcmp(argv[3], "--first-seed") != 0) return Usage();
    first = std::strtoull(argv[4], nullptr, 10);
  }
  if (const char* offset = std::getenv("KURPO_SOAK_SEED"))
    first += std::strtoull(offset, nullptr, 10);
  if (games <= 0) return Usage();
  int64_t ticks = 0;
  for (long n = 0; n < games; ++n) {
    if (!Play(GameOf(first + uint64_t(n)), ticks)) return 1;
  }
  std::printf("%ld games, %lld ticks, every rule held after every tick\n", games, (long long)ticks);
  return 0;
}
