// The table of world changes and the effects they call for.
#include "sound/cues.h"

namespace kurpo::sound {

namespace {

SoundSet CapsuleSound(int16_t kind) {
  switch (kind) {
    case SpreadCap:
      return Bit(Effect::SpreadCap);
    case ReachCap:
      return Bit(Effect::ReachCap);
    case HoldCap:
      return Bit(Effect::HoldCap);
    case LifeCap:
      return Bit(Effect::LifeCap);
    default:
      return 0;
  }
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
  if (was.State == Sink && is.State == Swim) sounds |= Bit(Effect::NewFish);
  return sounds;
}

SoundSet EnemySounds(const EnemyRec& was, const EnemyRec& is) {
  const bool boss = is.Kind == Boss;
  // The script puts a boss into a free slot and its routine sets it up within the same tick.
  if (boss && was.State == Free && is.State != Free) return Bit(Effect::BossArrives);
  if (is.State == Trapped && was.State != Trapped) {
    return Bit(boss ? Effect::BossTrapped : Effect::Trap);
  }
  if (is.State == Kicked && was.State != Kicked) {
    return Bit(boss ? Effect::BossKicked : Effect::Kick);
  }
  // A trapped capsule leaves its slot two ways: it floats off the top while it moves (its Y is
  // then above -32), or a fish collects it at the end of the tick, where it is.
  if (was.State == Trapped && is.State == Free && is.Y >= -32) return CapsuleSound(is.Kind);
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
