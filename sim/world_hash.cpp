// The world's hash: each field's value, in the order the world's one field list gives them, mixed
// into 64 bits. Names are left out: the order alone fixes which value is which.
#include "sim/world_hash.h"

#include <string_view>

#include "sim/world_fields.h"

namespace kurpo {

namespace {

class Hasher {
 public:
  void Field(std::string_view /*name*/, int64_t value, bool /*first*/ = false) { Mix(value); }
  template <typename T, int16_t N, TableName Name>
  void ArrayField(std::string_view /*name*/, const Table<T, N, Name>& table) {
    for (int16_t i = 0; i < N; ++i)
      Mix(table.slot[i]);
  }
  template <typename T, int16_t N, TableName Name, typename Visit>
  void Records(std::string_view /*name*/, const Table<T, N, Name>& table, Visit visit) {
    for (int16_t i = 0; i < N; ++i)
      visit(table.slot[i]);
  }
  uint64_t Value() const { return state_; }

 private:
  // One multiply-xorshift round a value: every bit of every field reaches every bit of the hash.
  void Mix(int64_t value) {
    state_ = (state_ ^ uint64_t(value)) * 0x9E3779B97F4A7C15ull;
    state_ ^= state_ >> 29;
  }
  uint64_t state_ = 0xCBF29CE484222325ull;
};

}  // namespace

uint64_t WorldHash(const Frm_mainO& game) {
  Hasher hasher;
  VisitWorld(hasher, game);
  return hasher.Value();
}

}  // namespace kurpo
