// Leaks one block on purpose and exits with status 0: under the leak checker it must fail, which
// shows that the checker really runs at the end of the soak's whole game.
#include <cstdio>
#include <cstdlib>

int main() {
  void* volatile lost = std::malloc(64);
  std::printf("leaked a block at %p\n", lost);
  lost = nullptr;
  return 0;
}
