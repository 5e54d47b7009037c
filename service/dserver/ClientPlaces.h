#pragma once
// The diagnostic server's places. At most kMaxClients clients are served at once, at most
// kMaxClientsPerAddress of them from one address, and the last free place goes only to an address
// that holds none: the clients of one address, stalled or slow, cannot keep another computer's
// request out. A connection that may not take a place yet waits, in the order of arrival, up to
// kMaxWaiting of them; one more is refused. Not locked: the server's lock guards it.

#include "service/dserver/HttpRequest.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ClientPlaces {
 public:
  static constexpr int kMaxClients = 16;
  static constexpr int kMaxClientsPerAddress = 8;
  static constexpr int kMaxWaiting = 256;

  enum class Admission { eServed, eWaiting, eRefused };

  // eServed: the request holds a place and is the caller's to serve. eWaiting: the places keep it
  // until a place is free for it. eRefused: the caller turns it away.
  Admission Arrive(std::unique_ptr<ClientRequest>& request);
  // A served client of the address has gone.
  void Leave(const std::string& address);
  // The waiting requests that may take a place now, in order of arrival; each holds its place.
  std::vector<std::unique_ptr<ClientRequest>> AdmitWaiting();
  // Every waiting request, given up (at the stop).
  std::vector<std::unique_ptr<ClientRequest>> TakeWaiting();

  int Served() const { return served; }
  int Peak() const { return peak; }

 private:
  bool MayTakePlace(const std::string& address) const;
  void TakePlace(const std::string& address);

  int served = 0;
  int peak = 0;
  std::map<std::string, int> heldBy;
  std::deque<std::unique_ptr<ClientRequest>> waiting;
};
