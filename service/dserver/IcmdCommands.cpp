/*
 * Answers diagnostic requests with small HTML pages. A request path is looked up in a fixed table,
 * and the handler found there writes its page into the reply string it is given. IcmdReplyHead
 * starts that string afresh, so it comes first, the body is appended next, and IcmdReplyTail
 * closes the tags in the same style. GETNCL and SHUTDOWN also need the host, which may be null, so
 * both test it before use.
 */
#include "service/dserver/IcmdCommands.h"

#include "platform/Files.h"
#include "platform/Sockets.h"
#include "platform/Time.h"
#include "service/dserver/DiagnosticHost.h"
#include "service/dserver/HttpRequest.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The body goes in as it is, without escaping, so pass only fixed text here and run anything
// variable through EscapeHtml first.
void AppendFramed(IcmdCall& call, const char* body) {
  IcmdReplyHead(call.reply, 1);
  call.reply += body;
  IcmdReplyTail(call.reply, 1);
}

std::string CurrentFolder() {
  // The zero fill makes the result an empty text when the call writes nothing.
  char folder[70] = {};
  // A folder longer than the heading's room is cut, never overrun.
  if (GetCurrentDirectory(sizeof folder, folder) >= sizeof folder) folder[sizeof folder - 1] = 0;
  return folder;
}

struct FolderEntry {
  std::string name;
  std::time_t written = 0;
  std::uintmax_t size = 0;
};

// The entry's own facts, never those of what a link points to: a link in the served folder may
// point anywhere on the machine.
struct EntryFacts {
  std::time_t written = 0;
  std::uintmax_t size = 0;
};

// When lstat fails, for instance because the entry was deleted after it was listed, time and size
// stay 0, and the text listing dates it 01/01/1970.
EntryFacts FactsOf(const fs::path& path) {
  struct stat facts {};
  if (lstat(path.c_str(), &facts) != 0) return {};
  // A link lists as a folder does, without a size: its target's size is not the folder's business.
  return {facts.st_mtime, S_ISREG(facts.st_mode) ? static_cast<std::uintmax_t>(facts.st_size) : 0};
}

// A root that is not a folder gives an empty list. An error part-way through ends the walk, and
// the entries read so far are still listed.
std::vector<FolderEntry> ListFolder(const std::string& root) {
  std::vector<FolderEntry> entries;
  std::error_code error;
  const fs::path folder(root);
  if (!fs::is_directory(folder, error)) return entries;
  entries.push_back({".", FactsOf(folder).written, 0});
  entries.push_back({"..", FactsOf(folder / "..").written, 0});
  // Collected apart from "." and "..", which the iterator never delivers, so that the sort leaves
  // those two at the top.
  std::vector<FolderEntry> found;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const EntryFacts facts = FactsOf(it->path());
    found.push_back({it->path().filename().string(), facts.written, facts.size});
  }
  // The iterator's order is unspecified, so sorting keeps the listing the same from call to call.
  // The comparison is by character code: "B.NC" comes before "a.nc".
  std::sort(found.begin(), found.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  entries.insert(entries.end(), found.begin(), found.end());
  return entries;
}

void IcmdDir(IcmdCall& call) {
  // Only the exact parameter text "html" gives links; anything else gives the plain table.
  const int style = call.request.parameters == "html" ? 2 : 1;
  IcmdReplyHead(call.reply, style);
  call.reply += EscapeHtml(CurrentFolder());
  call.reply += "\r\n";
  for (const FolderEntry& entry : ListFolder(call.request.root)) {
    const std::string name = EscapeHtml(entry.name);
    char line[512];
    if (style == 2) {
      std::snprintf(line, sizeof line, "<br /><a href=\"%s\">%s</a>\r\n", name.c_str(), name.c_str());
    } else {
      std::tm utc{};
      gmtime_r(&entry.written, &utc);
      // Dates are day first and in UTC, whereas the head line shows local time. tm_mon counts from
      // 0 and tm_year from 1900, so 5 March 2024, held as 2 and 124, prints as 05/03/2024.
      std::snprintf(line, sizeof line, "%-20s %02d/%02d/%d %02d:%02d %8d b\r\n", name.c_str(), utc.tm_mday,
                    utc.tm_mon + 1, utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                    static_cast<int>(static_cast<std::uint32_t>(entry.size)));
    }
    call.reply += line;
  }
  IcmdReplyTail(call.reply, style);
}

void ExecuteCommand(IcmdCall& call) { AppendFramed(call, "ICMD: 404\r\nExecuteCommand()\r\nis not yet implemented."); }
void RunUpload(IcmdCall& call) { AppendFramed(call, "ICMD: 404\r\nRunUpload()\r\nis not yet implemented."); }
void IcmdInvalid(IcmdCall& call) { AppendFramed(call, "ICMD: 404 Invalid Request."); }
void IcmdHelp(IcmdCall& call) { AppendFramed(call, "There's help for you.\r\n"); }

// The 6 skips the length of "LEVEL=". atoi stops at the first character that is not a digit, so
// "LEVEL=2&X=1" gives 2; a missing key or a value without a number gives 0.
int ListingLevel(const std::string& query) {
  const std::size_t at = query.find("LEVEL=");
  return at == std::string::npos ? 0 : std::atoi(query.c_str() + at + 6);
}

// A message on the head line: the client drops that line, so the listing stays G-code alone.
std::string OneLine(const std::string& text) {
  std::string line = text;
  std::replace(line.begin(), line.end(), '\r', ' ');
  std::replace(line.begin(), line.end(), '\n', ' ');
  return EscapeHtml(line);
}

// A listing that was made is sent without a tail and without escaping, so the text after the head
// line is exactly the host's. A failure is a framed page with one line for each message.
void IcmdGetNcl(IcmdCall& call) {
  NcListing listing;
  if (call.host) {
    listing = call.host->MakeNcListing(ListingLevel(call.request.query));
  } else {
    listing.messages.push_back("No program is open on this control.");
  }
  IcmdReplyHead(call.reply, 1);
  if (!listing.made) {
    // Framed with its tail, unlike a listing, so a client tells the two apart.
    call.reply += "ICMD: 500 The NC listing was not made.\r\n";
    for (const std::string& message : listing.messages) call.reply += OneLine(message) + "\r\n";
    IcmdReplyTail(call.reply, 1);
    return;
  }
  if (!listing.messages.empty()) {
    // Takes off the "\r\n" that ends a style 1 head, so the messages join that line: "A" and "B"
    // make it end in " | A | B". Style 2 ends its head differently, so this cut fits style 1 only.
    call.reply.resize(call.reply.size() - 2);
    for (const std::string& message : listing.messages) call.reply += " | " + OneLine(message);
    call.reply += "\r\n";
  }
  call.reply += listing.text;
}

void IcmdListCommands(IcmdCall& call) {
  IcmdReplyHead(call.reply, 1);
  for (const IcmdCommand& command : kIcmdCommands) {
    char line[32];
    std::snprintf(line, sizeof line, "%-10s\r\n", command.name);
    call.reply += line;
  }
  IcmdReplyTail(call.reply, 1);
}

void IcmdShutdown(IcmdCall& call) {
  // Only someone at the control itself may end it.
  if (!call.request.peerIsLoopback) {
    AppendFramed(call, "ICMD: 403 SHUTDOWN is accepted only from this computer.");
    return;
  }
  // The reply is complete before the host is told to shut down, so nothing has to be added to it
  // afterwards.
  AppendFramed(call, "The Server has been terminated.");
  if (call.host) call.host->ShutDownControl();
}

}  // namespace

// The rows must match kIcmdCommandCount: one too many does not compile, and one too few leaves a
// row with a null name and handler that the loops would still visit. LISTCMD prints the names in
// this order.
const IcmdCommand kIcmdCommands[kIcmdCommandCount] = {
    {"DIR", IcmdDir},           {"EXEC", ExecuteCommand}, {"FGET", IcmdInvalid}, {"FPUT", IcmdInvalid},
    {"GETNCL", IcmdGetNcl},     {"HELP", IcmdHelp},       {"INVALID", IcmdInvalid},
    {"LISTCMD", IcmdListCommands}, {"RUNUP", RunUpload},  {"SHUTDOWN", IcmdShutdown}};

// Drops one slash and no more, so "/DIR" finds the listing while "//DIR" and "/dir" find nothing
// and give null. The result points into the constant table, so the caller never frees it.
const IcmdCommand* FindIcmdCommand(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  for (const IcmdCommand& command : kIcmdCommands) {
    if (path == command.name) return &command;
  }
  return nullptr;
}

void IcmdReplyHead(std::string& reply, int style) {
  char name[50] = {};
  DWORD size = sizeof name;
  if (!GetComputerName(name, &size)) name[0] = 0;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d %02d:%02d:%02d.%03d", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond, now.wMilliseconds);
  // An assignment, not an append: whatever the reply held before is gone.
  reply = style == 2 ? "<html>" : "<html><pre>";
  reply += "// ";
  reply += EscapeHtml(name);
  reply += ": ";
  reply += stamp;
  reply += style == 2 ? "<br />" : "\r\n";
}

void IcmdReplyTail(std::string& reply, int style) { reply += style == 2 ? "</html>" : "</pre></html>"; }

// Each character is looked at once, so the '&' of an entity just written is not escaped again.
// Escaping a text twice does change it: "<" becomes "&lt;" and then "&amp;lt;". Quotes are
// included because the folder listing puts names inside href="...".
std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '&': escaped += "&amp;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}
