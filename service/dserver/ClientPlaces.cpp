/*
 * Keeps count of the served clients, in total and per address, and queues those that must wait.
 * Leave only frees a place: the caller then asks AdmitWaiting who may have it and starts those
 * requests itself.
 */
#include "service/dserver/ClientPlaces.h"

#include <algorithm>

// With 15 clients served one place is free: an address holding one already is turned down, an
// address holding none gets it.
bool ClientPlaces::MayTakePlace(const std::string& address) const {
  const int free = kMaxClients - served;
  if (free <= 0) return false;
  const auto held = heldBy.find(address);
  if (held == heldBy.end()) return true;
  return held->second < kMaxClientsPerAddress && free > 1;
}

void ClientPlaces::TakePlace(const std::string& address) {
  ++heldBy[address];
  ++served;
  peak = std::max(peak, served);
}

// The request is moved from only when it is queued; otherwise the caller still owns it.
ClientPlaces::Admission ClientPlaces::Arrive(std::unique_ptr<ClientRequest>& request) {
  if (MayTakePlace(request->peer)) {
    TakePlace(request->peer);
    return Admission::eServed;
  }
  if (waiting.size() >= static_cast<std::size_t>(kMaxWaiting)) return Admission::eRefused;
  waiting.push_back(std::move(request));
  return Admission::eWaiting;
}

void ClientPlaces::Leave(const std::string& address) {
  const auto held = heldBy.find(address);
  if (held == heldBy.end()) return;
  if (--held->second == 0) heldBy.erase(held);
  --served;
}

std::vector<std::unique_ptr<ClientRequest>> ClientPlaces::AdmitWaiting() {
  std::vector<std::unique_ptr<ClientRequest>> admitted;
  for (auto next = waiting.begin(); next != waiting.end();) {
    // A blocked address is passed over rather than ending the search, so later arrivals from other
    // addresses are not held up by it.
    if (!MayTakePlace((*next)->peer)) {
      ++next;
      continue;
    }
    TakePlace((*next)->peer);
    admitted.push_back(std::move(*next));
    next = waiting.erase(next);
  }
  return admitted;
}

std::vector<std::unique_ptr<ClientRequest>> ClientPlaces::TakeWaiting() {
  std::vector<std::unique_ptr<ClientRequest>> given(std::make_move_iterator(waiting.begin()),
                                                    std::make_move_iterator(waiting.end()));
  waiting.clear();
  return given;
}
