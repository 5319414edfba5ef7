// Which key presses in the X queue the desktop platform takes for a held key's auto-repeats: a
// press taken wrongly is a key the player pressed and the game never saw.
#include "platform/sdl/sdl_key_repeats.h"

#include <gtest/gtest.h>

#include <vector>

namespace kurpo::testing {
namespace {

constexpr unsigned kA = 38;
constexpr unsigned kSpace = 65;

struct KeyEvent {
  bool press;
  unsigned key;
};

TEST(KeyRepeatLookTest, OnlyAPressOfAKeyStillDownIsARepeat) {
  struct Case {
    const char* what;
    std::vector<unsigned> down;  // as SDL has handled them
    std::vector<KeyEvent> queue;
    std::vector<bool> repeats;
  };
  const Case cases[] = {
      {"a fresh press", {}, {{true, kA}}, {false}},
      {"a held key's press", {kA}, {{true, kA}}, {true}},
      {"a press of another key while one is held", {kA}, {{true, kSpace}}, {false}},
      {"let go and pressed again", {kA}, {{false, kA}, {true, kA}}, {false, false}},
      {"pressed, then held", {}, {{true, kA}, {true, kA}, {true, kA}}, {false, true, true}},
      {"let go, pressed and held",
       {kA},
       {{false, kA}, {true, kA}, {true, kA}},
       {false, false, true}},
      {"Space pressed while A repeats",
       {kA},
       {{true, kA}, {true, kSpace}, {true, kA}, {false, kSpace}, {true, kSpace}},
       {true, false, true, false, false}},
      {"a key code past the table wraps into it", {kA}, {{true, kA + 256}}, {true}},
  };
  for (const Case& c : cases) {
    std::array<bool, 256> down{};
    for (unsigned key : c.down)
      down[key] = true;
    KeyRepeatLook look(down);
    std::vector<bool> seen;
    for (const KeyEvent& event : c.queue)
      seen.push_back(look.Repeats(event.press, event.key));
    EXPECT_EQ(seen, c.repeats) << c.what;
  }
}

}  // namespace
}  // namespace kurpo::testing
