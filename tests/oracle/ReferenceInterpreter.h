#pragma once
// The reference interpreter (LinuxCNC's standalone rs274, a test oracle only): a program run through
// it, and its canonical calls read back as a path in millimetres, with what the machine does between
// the moves (feed, spindle, tools, coolant, stops, fixture), or the refusal it stopped at.

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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
  // What the reference did that this control's board cannot be asked to do (a move along A, B, C, U, V
  // or W, a probe, a rotation ...), empty when nothing; and a call its reader does not know.
  std::string beyond;
  std::string unread;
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

inline std::vector<double> Arguments(const std::string& call) {
  std::vector<double> values;
  const size_t open = call.find('(');
  const size_t close = call.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return values;
  std::string inside = call.substr(open + 1, close - open - 1);
  for (char& c : inside)
    if (c == ',') c = ' ';
  std::istringstream words(inside);
  for (double v; words >> v;) values.push_back(v);
  return values;
}

// The call of a printed line: "   16 N9010  SELECT_PLANE(...)" gives its number, the block's N (dots
// when it has none) and the call; a block number of six digits or more is glued to the call
// ("   57 N100000STRAIGHT_FEED(...)"). Empty for a line that is no call.
inline std::string CallOf(const std::string& line) {
  size_t i = line.find_first_not_of(' ');
  if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[i]))) return "";
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i >= line.size() || line[i] != 'N') return "";
  ++i;
  while (i < line.size() && (line[i] == '.' || std::isdigit(static_cast<unsigned char>(line[i])))) ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  return line.substr(i);
}

// Reads the calls one by one into a path in millimetres; the interpreter starts at the origin.
class CallReader {
 public:
  explicit CallReader(ReferenceRun& run) : run(run), path(kOrigin) {}

  void Read(const std::string& call) {
    const size_t open = call.find('(');
    const std::string name = call.substr(0, open);
    const std::vector<double> v = Arguments(call);
    for (const Handler& handler : kHandlers) {
      if (name != handler.name) continue;
      if (handler.read) (this->*handler.read)(call, v);
      return;
    }
    if (run.unread.empty()) run.unread = call;
  }
  std::vector<PathMove> Moves() const { return path.Moves(); }

 private:
  using Read_ = void (CallReader::*)(const std::string& call, const std::vector<double>& v);
  struct Handler {
    const char* name;
    Read_ read;  // none: the call changes nothing this control's board is asked for
  };
  static constexpr double kOrigin[3] = {0, 0, 0};

  // Where the program's zero lies (G5x and G92 offsets, in millimetres): the calls give places from it.
  double Machine(int axis, double printed) const { return printed * scale + g5x[axis] + g92[axis]; }

  void Units(const std::string& call, const std::vector<double>&) {
    scale = call.find("INCHES") != std::string::npos ? kMmPerInch : 1.0;
    // It prints four decimals of its units.
    path.PrintedTo(0.00005 * scale);
  }
  void Plane(const std::string& call, const std::vector<double>&) {
    plane = call.find("XZ") != std::string::npos ? 18 : call.find("YZ") != std::string::npos ? 19 : 17;
  }
  void FixtureOffset(const std::string&, const std::vector<double>& v) {
    if (v.size() < 4) return;
    path.State().fixture = static_cast<int>(v[0]);
    for (int axis = 0; axis < 3; ++axis) g5x[axis] = v[static_cast<size_t>(axis) + 1] * scale;
    Beyond(v.size() > 4 && std::any_of(v.begin() + 4, v.end(), NotZero), "a fixture offset along A, B or C");
  }
  void ShiftOffset(const std::string&, const std::vector<double>& v) {
    if (v.size() < 3) return;
    for (int axis = 0; axis < 3; ++axis) g92[axis] = v[static_cast<size_t>(axis)] * scale;
    Beyond(v.size() > 3 && std::any_of(v.begin() + 3, v.end(), NotZero), "a G92 shift along A, B or C");
  }
  void Rotation(const std::string&, const std::vector<double>& v) {
    Beyond(!v.empty() && NotZero(v[0]), "a rotation of the XY plane");
  }
  void FeedMode(const std::string&, const std::vector<double>& v) {
    Beyond(v.size() >= 2 && NotZero(v[1]), "a feed by inverse time or per revolution");
  }
  void LengthOffset(const std::string&, const std::vector<double>& v) {
    Beyond(std::any_of(v.begin(), v.end(), NotZero), "a tool length offset");
  }
  void Straight(const std::string& call, const std::vector<double>& v) {
    if (v.size() < 6) return;
    const double to[3] = {Machine(0, v[0]), Machine(1, v[1]), Machine(2, v[2])};
    Beyond(std::any_of(v.begin() + 3, v.end(), NotZero), "a move along A, B, C, U, V or W");
    path.Straight(call[9] == 'T' ? MoveKind::Rapid : MoveKind::Feed, to);
  }
  void Arc(const std::string&, const std::vector<double>& v) {
    if (v.size() < 9) return;
    Beyond(std::any_of(v.begin() + 6, v.end(), NotZero), "a move along A, B, C, U, V or W");
    double to[3], centre[3];
    // The first and second axes of the plane, then the one it leaves out.
    const int first = plane == 17 ? 0 : plane == 18 ? 2 : 1;
    const int second = plane == 17 ? 1 : plane == 18 ? 0 : 2;
    const int normal = 3 - first - second;
    to[first] = Machine(first, v[0]);
    to[second] = Machine(second, v[1]);
    to[normal] = Machine(normal, v[5]);
    centre[first] = Machine(first, v[2]);
    centre[second] = Machine(second, v[3]);
    centre[normal] = path.At()[normal];
    path.Arc(v[4] < 0, to, centre, normal);
  }
  void Dwell(const std::string&, const std::vector<double>& v) {
    if (!v.empty()) path.Dwell(v[0] * 1000.0);
  }
  // A feed is given in the units in force: it keeps its speed when they change.
  void Feed(const std::string&, const std::vector<double>& v) {
    if (!v.empty()) path.State().feed = v[0] * scale;
  }
  void Speed(const std::string&, const std::vector<double>& v) {
    if (v.size() >= 2) path.State().speed = v[1];
  }
  // A tool change stops the spindle on its own: only a stop outside one is counted.
  void ChangeStarts(const std::string&, const std::vector<double>&) { changing = true; }
  void SpindleStops(const std::string&, const std::vector<double>&) {
    if (!changing) ++path.State().spindleStops;
  }
  void ToolChanged(const std::string&, const std::vector<double>& v) {
    changing = false;
    if (v.empty()) return;
    path.State().tool = static_cast<int>(v[0]);
    ++path.State().toolChanges;
  }
  void ToolNumberSet(const std::string&, const std::vector<double>&) { Beyond(true, "a tool set without a change (M61)"); }
  void ProgramStops(const std::string&, const std::vector<double>&) { ++path.State().programStops; }
  void FloodOn(const std::string&, const std::vector<double>&) { path.State().flood = true; }
  void FloodOff(const std::string&, const std::vector<double>&) { path.State().flood = false; }
  void MistOn(const std::string&, const std::vector<double>&) { path.State().mist = true; }
  void MistOff(const std::string&, const std::vector<double>&) { path.State().mist = false; }
  // The interpreter says in a comment when compensation comes on and goes off.
  void Comment(const std::string& call, const std::vector<double>&) {
    if (call.find("interpreter: cutter radius compensation on") != std::string::npos) path.Compensation(true);
    if (call.find("interpreter: cutter radius compensation off") != std::string::npos) path.Compensation(false);
  }
  void Other(const std::string& call, const std::vector<double>&) { Beyond(true, call.substr(0, call.find('('))); }

  static bool NotZero(double value) { return std::fabs(value) > 1e-9; }
  void Beyond(bool did, const std::string& what) {
    if (did && run.beyond.empty()) run.beyond = what;
  }

  static constexpr Handler kHandlers[] = {
      {"STRAIGHT_TRAVERSE", &CallReader::Straight},
      {"STRAIGHT_FEED", &CallReader::Straight},
      {"ARC_FEED", &CallReader::Arc},
      {"DWELL", &CallReader::Dwell},
      {"USE_LENGTH_UNITS", &CallReader::Units},
      {"SELECT_PLANE", &CallReader::Plane},
      {"SET_G5X_OFFSET", &CallReader::FixtureOffset},
      {"SET_G92_OFFSET", &CallReader::ShiftOffset},
      {"SET_XY_ROTATION", &CallReader::Rotation},
      {"SET_FEED_MODE", &CallReader::FeedMode},
      {"USE_TOOL_LENGTH_OFFSET", &CallReader::LengthOffset},
      {"SET_FEED_RATE", &CallReader::Feed},
      {"SET_SPINDLE_SPEED", &CallReader::Speed},
      {"START_CHANGE", &CallReader::ChangeStarts},
      {"STOP_SPINDLE_TURNING", &CallReader::SpindleStops},
      {"CHANGE_TOOL", &CallReader::ToolChanged},
      {"CHANGE_TOOL_NUMBER", &CallReader::ToolNumberSet},
      {"PROGRAM_STOP", &CallReader::ProgramStops},
      {"OPTIONAL_PROGRAM_STOP", &CallReader::ProgramStops},
      {"FLOOD_ON", &CallReader::FloodOn},
      {"FLOOD_OFF", &CallReader::FloodOff},
      {"MIST_ON", &CallReader::MistOn},
      {"MIST_OFF", &CallReader::MistOff},
      {"COMMENT", &CallReader::Comment},
      // Moves and machine functions this control's board has no call for.
      {"STRAIGHT_PROBE", &CallReader::Other},
      {"RIGID_TAP", &CallReader::Other},
      {"NURBS_FEED", &CallReader::Other},
      {"SPINDLE_RETRACT", &CallReader::Other},
      {"SPINDLE_RETRACT_TRAVERSE", &CallReader::Other},
      {"ORIENT_SPINDLE", &CallReader::Other},
      {"START_SPEED_FEED_SYNCH", &CallReader::Other},
      {"START_SPEED_FEED_SYNC", &CallReader::Other},
      {"SET_MOTION_OUTPUT_BIT", &CallReader::Other},
      {"CLEAR_MOTION_OUTPUT_BIT", &CallReader::Other},
      {"SET_AUX_OUTPUT_BIT", &CallReader::Other},
      {"CLEAR_AUX_OUTPUT_BIT", &CallReader::Other},
      {"SET_MOTION_OUTPUT_VALUE", &CallReader::Other},
      {"SET_AUX_OUTPUT_VALUE", &CallReader::Other},
      {"TURN_PROBE_ON", &CallReader::Other},
      {"CLAMP_AXIS", &CallReader::Other},
      {"UNCLAMP_AXIS", &CallReader::Other},
      {"IO_PLUGIN_CALL", &CallReader::Other},
      {"CANON_ERROR", &CallReader::Other},
      // The spindle's direction: this control's board is given none (M3 and M4 are skipped).
      {"START_SPINDLE_CLOCKWISE", nullptr},
      {"START_SPINDLE_COUNTERCLOCKWISE", nullptr},
      // Modes and notes that move nothing and change nothing compared: the path mode (the board's
      // blending stands for it), the reference's own set-up, resets and end, messages, the tool chosen
      // before its change, overrides, logs.
      {"SET_MOTION_CONTROL_MODE", nullptr},
      {"SET_NAIVECAM_TOLERANCE", nullptr},
      {"SET_FEED_REFERENCE", nullptr},
      {"SET_TRAVERSE_RATE", nullptr},
      {"SET_SPINDLE_MODE", nullptr},
      {"SET_CUTTER_RADIUS_COMPENSATION", nullptr},
      {"START_CUTTER_RADIUS_COMPENSATION", nullptr},
      {"STOP_CUTTER_RADIUS_COMPENSATION", nullptr},
      {"STOP_SPEED_FEED_SYNCH", nullptr},
      {"SELECT_TOOL", nullptr},
      {"RELOAD_TOOLDATA", nullptr},
      {"MESSAGE", nullptr},
      {"ON_RESET", nullptr},
      {"PALLET_SHUTTLE", nullptr},
      {"PROGRAM_END", nullptr},
      {"FINISH", nullptr},
      {"TURN_PROBE_OFF", nullptr},
      {"USE_NO_SPINDLE_FORCE", nullptr},
      {"ENABLE_FEED_OVERRIDE", nullptr},
      {"DISABLE_FEED_OVERRIDE", nullptr},
      {"ENABLE_SPEED_OVERRIDE", nullptr},
      {"DISABLE_SPEED_OVERRIDE", nullptr},
      {"ENABLE_ADAPTIVE_FEED", nullptr},
      {"DISABLE_ADAPTIVE_FEED", nullptr},
      {"ENABLE_FEED_HOLD", nullptr},
      {"DISABLE_FEED_HOLD", nullptr},
      {"LOGOPEN", nullptr},
      {"LOGAPPEND", nullptr},
      {"LOGCLOSE", nullptr},
  };

  ReferenceRun& run;
  PathBuilder path;
  double scale = 1.0;
  double g5x[3] = {0, 0, 0}, g92[3] = {0, 0, 0};
  int plane = 17;
  bool changing = false;  // between the start of a tool change and its end
};

// The canonical calls as a path.
inline void ReadCalls(const std::string& output, ReferenceRun& run) {
  CallReader reader(run);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::string call = CallOf(line);
    if (!call.empty()) reader.Read(call);
  }
  run.path = reader.Moves();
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
