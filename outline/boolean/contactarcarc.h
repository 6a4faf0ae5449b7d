// The arc–arc kernel's record writer, shared by its two files: the
// kernel's steps (contactarcarc.cpp) and its cap corrections
// (contactarccaps.cpp). Private to the kernel.
#pragma once

#include "outline/boolean/contact.h"
#include "outline/boolean/contactgeom.h"

namespace boolcontact {

// The record writer of the arc–arc kernel, one call from its start to its
// end; st carries the work state the tests read.
class ArcArc {
 public:
  ArcArc(const ArcGeom& a1, const ArcGeom& a2, ContactRecord& rec, ArcArcState& st) : rec_(rec), st_(st) {
    A_[1] = &a1;
    A_[2] = &a2;
  }
  void run();

 private:
  const ArcGeom& arc(int j) const { return *A_[j]; }
  Vec z(int j, int h, int m) const { return {st_.zx[j][h][m], st_.zy[j][h][m]}; }
  void setZ(int j, int h, int m, Vec p, int code) {
    st_.zx[j][h][m] = p.x;
    st_.zy[j][h][m] = p.y;
    st_.k[j][h][m] = code;
  }
  bool classify();
  bool halves();
  bool degenerate(bool& done);
  bool ringCrossings();
  void points();
  void capCorrections();
  void capCorrection(int j, int h);
  int capSide(int j, int h);
  bool capChoice(int j, int h, int sel[3], bool& replace, bool& drop);
  // Where the gap between the ends of zone h on arc j decides (pos1: the
  // range position of its first end, bothInside: both ends inside the
  // other arc's range): the zone dropped, its ends moved, or split at the
  // gap. False when the zone stays as it is.
  bool capGap(int j, int h, int mode, bool bothInside, int pos1, int sel[3], bool& replace, bool& drop);
  void capReplace(int j, int h, const int sel[3]);
  bool splitAndCheck();
  bool orderPositions();
  // The exact crossings of the two circles, one in each half h where they
  // cross there, with their positions along both arcs.
  struct Crossings {
    bool has[3] = {false, false, false};
    Vec cp[3] = {};
    float cpos[3][3] = {};  // [h][j]
  };
  Crossings circleCrossings() const;
  // Entry i of both arcs at end m (1 start, 2 end) of the zone in half h:
  // the arc's own end where the zone's end lies within 0.1 of it (or past
  // the arc's end), true then; else the zone's end.
  bool zoneEnd(int i, int h, int m);
  // The exact crossings inside the zone of half h after entry `first`, in
  // their order along arc 1; crossOff when one lies off an arc's ends.
  // Gives the last entry written.
  int zoneCrossings(int h, int first, const Crossings& x, bool& crossOff);
  // The events and kinds of the zone's entries first..n.
  void zoneKinds(int first, int n, bool moved, bool crossOff);
  // The entries of each zone: its start, the exact crossings inside it, its
  // end, then their events and kinds.
  void crossingsAndEntries();

  const ArcGeom* A_[3] = {nullptr, nullptr, nullptr};
  ContactRecord& rec_;
  ArcArcState& st_;
  double Rd_[3] = {}, Rod_[3] = {}, Rid_[3] = {};
  float Ro_[3] = {}, Ri_[3] = {}, RoSq_[3] = {}, RiSq_[3] = {};
  float Lc_[3] = {};
  int B_ = 1, M_ = 2;
  Vec D_{0, 0}, ud_{1, 0}, N_[3] = {};
  float dist_ = 0;
  float pos_[3][3][3] = {};  // arc position of Z(j, h, m)
};

}  // namespace boolcontact
