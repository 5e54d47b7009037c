#pragma once
// A contour or a lathe cycle labels each element it passes along, pass after pass: the run strip names
// the event being run (the pocket, profile or cycle that owns the element), so the number holds still
// while one event cuts.

#include <vector>

class EventList;

class RunEventOwners {
 public:
  // Taken from the program before its run is written; the list's cursor is left where it stood.
  void Take(EventList& events);
  void Forget() { owners.clear(); }
  // The event that owns the labelled one; numbers outside the program (a G-code file's blocks) stand.
  int OwnerOf(int number) const;

 private:
  std::vector<int> owners;
};

extern RunEventOwners RunOwners;
