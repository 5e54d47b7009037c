#pragma once
// The diagnostic commands that the server runs when no file answers a request: each one writes its
// whole reply as text, framed by a head line with the computer's name and the time.

#include <string>
#include <string_view>

class DiagnosticHost;
struct ClientRequest;

struct IcmdCall {
  ClientRequest& request;
  std::string& reply;
  DiagnosticHost* host;
};

struct IcmdCommand {
  const char* name;
  void (*handler)(IcmdCall& call);
};

inline constexpr int kIcmdCommandCount = 10;
extern const IcmdCommand kIcmdCommands[kIcmdCommandCount];

// The command that the decoded path names, one leading '/' dropped; names are case-sensitive.
const IcmdCommand* FindIcmdCommand(std::string_view path);

// Style 1 is text in <pre>, style 2 HTML lines.
void IcmdReplyHead(std::string& reply, int style);
void IcmdReplyTail(std::string& reply, int style);

// '<', '>', '&', '"' and '\'' as HTML entities.
std::string EscapeHtml(std::string_view text);
