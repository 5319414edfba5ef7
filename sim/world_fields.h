// Every field of the world in one fixed order, for whatever reads the whole world: the trace
// tool prints it, the world's hash mixes it. One list, so the two can never disagree on what the
// world is.
#pragma once

#include "sim/world.h"

namespace kurpo {

// Out has Field(name, value, first = false), ArrayField(name, table) and Records(name, table,
// visit), where visit is called with each record of the table in turn. Game is Frm_mainO, const for
// those that only read the world, and not for the snapshot's reader, which writes every field.
template <typename Out, typename Game>
void VisitWorld(Out& out, Game& game) {
  out.Field("Player", game.Player, true);
  out.Field("FoamCount", game.FoamCount);
  out.Field("ScrollX", game.ScrollX);
  out.Field("PlayersOut", game.PlayersOut);
  out.Field("EndCount", game.EndCount);
  out.Field("BossDown", game.BossDown);
  out.Field("SpawnCount", game.SpawnCount);
  out.Field("ScriptPos", game.ScriptPos);
  out.Field("SpawnEvery", game.SpawnEvery);
  out.Records("Players", game.Players, [&out](auto& r) {
    out.Field("State", r.State, true);
    out.Field("Lives", r.Lives);
    out.Field("Shield", r.Shield);
    out.Field("X", r.X);
    out.Field("Y", r.Y);
    out.Field("VX", r.VX);
    out.Field("VY", r.VY);
    out.Field("Fire", r.Fire);
    out.Field("SrcX", r.SrcX);
    out.Field("SrcY", r.SrcY);
    out.Field("MaskX", r.MaskX);
    out.Field("MaskY", r.MaskY);
    out.Field("W", r.W);
    out.Field("H", r.H);
    out.Field("Frame", r.Frame);
    out.Field("Spread", r.Spread);
    out.Field("Hold", r.Hold);
    out.Field("Reach", r.Reach);
    out.Field("Timer", r.Timer);
  });
  out.Records("Shots", game.Shots, [&out](auto& r) {
    out.Field("Active", r.Active, true);
    out.Field("Hold", r.Hold);
    out.Field("Speed", r.Speed);
    out.Field("Dir", r.Dir);
    out.Field("X", r.X);
    out.Field("Y", r.Y);
  });
  out.Records("Enemies", game.Enemies, [&out](auto& r) {
    out.Field("Kind", r.Kind, true);
    out.Field("State", r.State);
    out.Field("HP", r.HP);
    out.Field("X", r.X);
    out.Field("Y", r.Y);
    out.Field("SrcX", r.SrcX);
    out.Field("SrcY", r.SrcY);
    out.Field("MaskX", r.MaskX);
    out.Field("MaskY", r.MaskY);
    out.Field("W", r.W);
    out.Field("H", r.H);
    out.Field("Target", r.Target);
    out.Field("Turn", r.Turn);
    out.Field("Count", r.Count);
    out.Field("Aux", r.Aux);
    out.Field("VDir", r.VDir);
    out.Field("TrapTime", r.TrapTime);
  });
  out.Records("Tails", game.Tails, [&out](auto& r) {
    out.Field("InUse", r.InUse, true);
    out.ArrayField("SegState", r.SegState);
    out.ArrayField("SegX", r.SegX);
    out.ArrayField("SegY", r.SegY);
    out.Field("SrcX", r.SrcX);
    out.Field("SrcY", r.SrcY);
    out.Field("MaskX", r.MaskX);
    out.Field("MaskY", r.MaskY);
    out.Field("W", r.W);
    out.Field("H", r.H);
  });
  out.Records("Foams", game.Foams, [&out](auto& r) {
    out.Field("State", r.State, true);
    out.Field("X", r.X);
    out.Field("Y", r.Y);
    out.Field("SrcX", r.SrcX);
    out.Field("SrcY", r.SrcY);
    out.Field("MaskX", r.MaskX);
    out.Field("MaskY", r.MaskY);
  });
  out.ArrayField("ShotDX", game.ShotDX);
  out.ArrayField("ShotDY", game.ShotDY);
}

}  // namespace kurpo
