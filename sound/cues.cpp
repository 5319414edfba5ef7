// The table of world changes and the effects they call for.
#include "sound/cues.h"

#include "sim/kinds.h"

namespace kurpo::sound {

namespace {

// The effect of each sound a kind makes.
SoundSet Heard(KindSound sound) {
  switch (sound) {
    case KindSound::None:
      return 0;
    case KindSound::Trap:
      return Bit(Effect::Trap);
    case KindSound::Kick:
      return Bit(Effect::Kick);
    case KindSound::BossArrives:
      return Bit(Effect::BossArrives);
    case KindSound::BossTrapped:
      return Bit(Effect::BossTrapped);
    case KindSound::BossKicked:
      return Bit(Effect::BossKicked);
    case KindSound::SpreadCap:
      return Bit(Effect::SpreadCap);
    case KindSound::ReachCap:
      return Bit(Effect::ReachCap);
    case KindSound::HoldCap:
      return Bit(Effect::HoldCap);
    case KindSound::LifeCap:
      return Bit(Effect::LifeCap);
  }
  return 0;
}

SoundSet FishSounds(const PlayerRec& was, const PlayerRec& is) {
  SoundSet sounds = 0;
  // A swimming fish whose poll found the blow key launched its volley in this tick, whatever else
  // happened to it or to its bubbles since: one sound however many bubbles it blew.
  if (was.State == Swim && is.Fire != 0) sounds |= Bit(Effect::Blow);
  // A hurt shows, and sounds, in the tick after the contact: the tick that takes the shield point.
  if (is.State == Sink && was.State != Sink) {
    sounds |= Bit(Effect::Sinking);
  } else if (is.Shield < was.Shield) {
    sounds |= Bit(Effect::Hurt);
  }
  // The new fish may be hurt at once, by an enemy where it starts.
  if (was.State == Sink && is.State != Sink && is.State != Out) sounds |= Bit(Effect::NewFish);
  return sounds;
}

SoundSet EnemySounds(const EnemyRec& was, const EnemyRec& is) {
  const KindRow& kind = KindOf(is.Kind);
  const SoundSet trap = Heard(kind.trapped);
  // The script puts a kind into a free slot and its routine sets it up within the same tick.
  const SoundSet arrives = Heard(kind.arrives);
  if (arrives != 0 && was.State == Free && is.State != Free) return arrives;
  if (is.State == Trapped && was.State != Trapped) return trap;
  if (is.State == Kicked && was.State != Kicked) {
    // Trapped by a bubble and kicked by a fish in one and the same tick: both are heard.
    const SoundSet kick = Heard(kind.kicked);
    return was.State == Trapped ? kick : trap | kick;
  }
  // A capsule leaves its slot three ways: it drifts off the left edge or floats off the top while
  // it moves (it then stands beyond X -32 or Y -32), or a fish collects it at the end of the tick,
  // where it is, perhaps trapped only in this tick.
  if (was.State != Free && is.State == Free && is.X >= -32 && is.Y >= -32) {
    const SoundSet collected = Heard(kind.collected);
    return was.State == Trapped || collected == 0 ? collected : trap | collected;
  }
  return 0;
}

}  // namespace

WorldBefore Snapshot(const Frm_mainO& game) {
  return WorldBefore{game.Players, game.Enemies, game.Player, game.EndCount, game.BossDown};
}

SoundSet TickSounds(const WorldBefore& before, const Frm_mainO& after) {
  // A caption that ran its course brought the menu back inside the tick and a new game began:
  // nothing of the old world's ending is news.
  if (before.EndCount > 0 && after.EndCount == 0) return 0;

  SoundSet sounds = 0;
  const int16_t players = before.Player;
  for (int16_t p = 0; p < players && p < before.Players.size; ++p)
    sounds |= FishSounds(before.Players[p], after.Players[p]);
  for (int16_t e = 0; e < before.Enemies.size; ++e)
    sounds |= EnemySounds(before.Enemies[e], after.Enemies[e]);

  if (after.BossDown == 1 && before.BossDown == 0) {
    sounds |= Bit(Effect::Credits);
  } else if (after.BossDown == 0 && before.EndCount == 0 && after.EndCount > 0) {
    sounds |= Bit(Effect::GameOver);
  }
  return sounds;
}

}  // namespace kurpo::sound
