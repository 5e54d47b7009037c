#pragma once
// The reference interpreter (LinuxCNC's standalone rs274, a test oracle only): a program run through
// it, and its canonical calls read back as a path in millimetres, or the refusal it stopped at.

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/oracle/PathMoves.h"

extern char** environ;

namespace qen::oracle {

constexpr double kMmPerInch = 25.4;

struct ReferenceRun {
  bool started = false;          // the interpreter ran at all
  bool refused = false;
  std::string message;           // the refusal's text
  std::string lineText;          // the line it refused, as it printed it
  std::vector<PathMove> path;
  bool otherAxesMoved = false;   // a move along A, B, C, U, V or W
};

struct ToolDiameter {
  int tool;
  double mm;
};

// The interpreter reads the diameters of its tool table in inches.
inline void WriteToolTable(const std::filesystem::path& file, const std::vector<ToolDiameter>& tools) {
  std::ofstream out(file);
  out.precision(12);
  for (const ToolDiameter& t : tools) out << "T" << t.tool << " P" << t.tool << " D" << t.mm / kMmPerInch << " Z0\n";
}

namespace detail {

inline std::vector<double> Arguments(const std::string& line) {
  std::vector<double> values;
  const size_t open = line.find('(');
  const size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return values;
  std::string inside = line.substr(open + 1, close - open - 1);
  for (char& c : inside)
    if (c == ',') c = ' ';
  std::istringstream words(inside);
  for (double v; words >> v;) values.push_back(v);
  return values;
}

// The canonical calls as a path; the interpreter starts at the origin in millimetres.
inline void ReadCalls(const std::string& output, ReferenceRun& run) {
  const double origin[3] = {0, 0, 0};
  PathBuilder path(origin);
  double scale = 1.0;
  // Where the program's zero lies (G5x and G92 offsets, in millimetres): the calls give places from it.
  double g5x[3] = {0, 0, 0}, g92[3] = {0, 0, 0};
  const auto machine = [&](int axis, double printed) { return printed * scale + g5x[axis] + g92[axis]; };
  std::string plane = "XY";
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // "   16 N9010  SELECT_PLANE(...)": the call's number, the block's N (dots when it has none), the call.
    std::istringstream fields(line);
    std::string number, block, call;
    if (!(fields >> number >> block) || block.empty() || block[0] != 'N') continue;
    std::getline(fields >> std::ws, call);
    if (call.rfind("USE_LENGTH_UNITS", 0) == 0) {
      scale = call.find("INCHES") != std::string::npos ? kMmPerInch : 1.0;
      // It prints four decimals of its units.
      path.PrintedTo(0.00005 * scale);
    }
    if (call.rfind("SELECT_PLANE", 0) == 0) plane = call.find("XZ") != std::string::npos   ? "XZ"
                                                    : call.find("YZ") != std::string::npos ? "YZ"
                                                                                            : "XY";
    const std::vector<double> v = Arguments(call);
    if (call.rfind("SET_G5X_OFFSET", 0) == 0 && v.size() >= 4)
      for (int axis = 0; axis < 3; ++axis) g5x[axis] = v[static_cast<size_t>(axis) + 1] * scale;
    if (call.rfind("SET_G92_OFFSET", 0) == 0 && v.size() >= 3)
      for (int axis = 0; axis < 3; ++axis) g92[axis] = v[static_cast<size_t>(axis)] * scale;
    const bool straight = call.rfind("STRAIGHT_TRAVERSE", 0) == 0 || call.rfind("STRAIGHT_FEED", 0) == 0;
    if (straight && v.size() >= 6) {
      const double to[3] = {machine(0, v[0]), machine(1, v[1]), machine(2, v[2])};
      for (size_t i = 3; i < v.size(); ++i) run.otherAxesMoved |= std::fabs(v[i]) > 1e-9;
      path.Straight(call[9] == 'T' ? MoveKind::Rapid : MoveKind::Feed, to);
    } else if (call.rfind("ARC_FEED", 0) == 0 && v.size() >= 9) {
      for (size_t i = 6; i < v.size(); ++i) run.otherAxesMoved |= std::fabs(v[i]) > 1e-9;
      double to[3], centre[3];
      // The first and second axes of the plane, then the one it leaves out.
      const int first = plane == "XY" ? 0 : plane == "XZ" ? 2 : 1;
      const int second = plane == "XY" ? 1 : plane == "XZ" ? 0 : 2;
      const int normal = 3 - first - second;
      to[first] = machine(first, v[0]);
      to[second] = machine(second, v[1]);
      to[normal] = machine(normal, v[5]);
      centre[first] = machine(first, v[2]);
      centre[second] = machine(second, v[3]);
      centre[normal] = path.At()[normal];
      path.Arc(v[4] < 0, to, centre, normal);
    } else if (call.rfind("DWELL", 0) == 0 && !v.empty()) {
      path.Dwell(v[0] * 1000.0);
    }
  }
  run.path = path.Moves();
}

}  // namespace detail

// One interpreter started once in a folder of its own, which runs each program in a copy of itself
// forked where it opens its program (ReferenceForkServer.cpp): fresh from its start-up every time,
// without paying for the start-up again. One thread at a time asks it.
class ReferenceProcess {
 public:
  ReferenceProcess(const std::filesystem::path& folder, int worker)
      : own(std::filesystem::absolute(folder / ("reference" + std::to_string(worker)))) {
    // The interpreter keeps its parameter and tool files where it runs and in its home.
    std::filesystem::create_directories(own);
    const std::string placeholder = (own / "placeholder.ngc").string();
    std::ofstream(placeholder, std::ios::binary) << "";
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      failure = std::string("no socket: ") + std::strerror(errno);
      return;
    }
    // Above the descriptors the child is given, so that placing its end on 3 always clears close-on-exec.
    socket = fcntl(ends[0], F_DUPFD_CLOEXEC, 10);
    const int childEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
    close(ends[0]);
    close(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, own.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "startup.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "startup.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, childEnd, 3);
    const std::string table = std::filesystem::absolute(folder / "tools.tbl").string();
    std::vector<std::string> arguments = {"rs274", "-t", table, "-g", placeholder};
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    // It maps its tool table to a file in HOME, which it empties when it starts: a home of its own.
    std::vector<std::string> settings = {"HOME=" + own.string(), "LD_PRELOAD=" QEN_REFERENCE_FORK_SERVER, "LD_BIND_NOW=1",
                                         "QEN_REFERENCE_PLACEHOLDER=" + placeholder};
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "HOME=", 5) != 0 && std::strncmp(*e, "LD_PRELOAD=", 11) != 0) settings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : settings) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int spawned = posix_spawnp(&server, "rs274", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(childEnd);
    if (spawned != 0) {
      server = 0;
      failure = std::string("not started: ") + std::strerror(spawned);
    }
  }
  ReferenceProcess(const ReferenceProcess&) = delete;
  ReferenceProcess& operator=(const ReferenceProcess&) = delete;
  // The server ends when its socket closes.
  ~ReferenceProcess() {
    if (socket >= 0) close(socket);
    int status = 0;
    while (server > 0 && waitpid(server, &status, 0) == -1 && errno == EINTR) {
    }
  }

  ReferenceRun Run(const std::string& program) {
    ReferenceRun run;
    if (!failure.empty()) {
      run.message = failure;
      return run;
    }
    const std::string stem = (own / "program").string();
    std::ofstream(stem + ".ngc", std::ios::binary) << program;
    const std::string answer = Ask(stem + "\n");
    int code = -1;
    if (std::sscanf(answer.c_str(), "exit %d", &code) != 1) {
      std::ifstream startup(own / "startup.err");
      std::string said;
      std::getline(startup, said);
      run.message = answer.empty() ? "the interpreter stopped serving: " + said : "ended by " + answer;
      return run;
    }
    std::ifstream out(stem + ".out"), err(stem + ".err");
    std::stringstream output, errors;
    output << out.rdbuf();
    errors << err.rdbuf();
    // A run that reached its end prints its calls down to the program's end.
    run.started = output.str().find("USE_LENGTH_UNITS") != std::string::npos;
    std::vector<std::string> errorLines;
    for (std::string line; std::getline(errors, line);)
      if (line != "executing") errorLines.push_back(line);
    run.refused = code != 0 || !errorLines.empty();
    if (!errorLines.empty()) run.message = errorLines[0];
    if (errorLines.size() > 1) run.lineText = errorLines[1];
    detail::ReadCalls(output.str(), run);
    return run;
  }

 private:
  // Sends the request and reads the answer's line; empty when the server has gone.
  std::string Ask(const std::string& request) {
    for (size_t sent = 0; sent < request.size();) {
      const ssize_t n = send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return "";
      sent += static_cast<size_t>(n);
    }
    std::string answer;
    for (char c = 0;;) {
      const ssize_t n = recv(socket, &c, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return "";
      if (c == '\n') return answer;
      answer += c;
    }
  }

  std::filesystem::path own;
  int socket = -1;
  pid_t server = 0;
  std::string failure;
};

}  // namespace qen::oracle
