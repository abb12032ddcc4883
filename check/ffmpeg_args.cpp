#include "check/ffmpeg_args.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "check/ffmpeg_options.h"

namespace {

// ---- The split, as Windows and CommandLineToArgvW make it

std::wstring Widen(UINT codePage, const char* bytes, size_t count) {
  if (count == 0) return std::wstring();
  const int length = MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(count), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(count), wide.data(), length);
  return wide;
}

std::string Narrow(UINT codePage, const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

// ffmpeg works on UTF-8 arguments; the records give names in the line's own code page.
std::string AnsiFromUtf8(const std::string& text) {
  const std::wstring wide = Widen(CP_UTF8, text.data(), text.size());
  return Narrow(GetACP(), wide);
}

// One character of the line: the bytes that the code page converts together.
struct LineChar {
  size_t begin;
  size_t end;
  std::wstring wide;
};

size_t CharLength(const std::string& line, size_t at, UINT codePage, UINT maxCharSize) {
  const unsigned char lead = static_cast<unsigned char>(line[at]);
  if (maxCharSize == 2) {
    return IsDBCSLeadByteEx(codePage, lead) && at + 1 < line.size() ? 2 : 1;
  }
  if (codePage == CP_UTF8 && lead >= 0xC2 && lead <= 0xF4) {
    const size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    size_t length = 1;
    while (length < want && at + length < line.size() &&
           (static_cast<unsigned char>(line[at + length]) & 0xC0) == 0x80) {
      ++length;
    }
    return length == want ? length : 1;
  }
  return 1;
}

// The line's characters, each converted alone; false unless together they give the conversion of
// the whole line, so that every wide character has its bytes.
bool LineChars(const std::string& line, std::vector<LineChar>* chars) {
  const UINT codePage = GetACP();
  CPINFO info = {};
  if (!GetCPInfo(codePage, &info)) return false;
  std::wstring joined;
  for (size_t at = 0; at < line.size();) {
    const size_t length = CharLength(line, at, codePage, info.MaxCharSize);
    LineChar c = {at, at + length, Widen(codePage, line.data() + at, length)};
    // A character that the split looks at must stand alone.
    if (c.wide.size() != 1 && c.wide.find_first_of(L" \t\"\\") != std::wstring::npos) return false;
    joined += c.wide;
    chars->push_back(std::move(c));
    at += length;
  }
  return joined == Widen(codePage, line.data(), line.size());
}

struct SplitArg {
  CommandArg arg;
  std::wstring wide;
};

void AppendChar(const std::string& line, const LineChar& c, SplitArg* to) {
  to->arg.text.append(line, c.begin, c.end - c.begin);
  to->wide += c.wide;
}

void AppendAscii(char c, SplitArg* to) {
  to->arg.text += c;
  to->wide += static_cast<wchar_t>(c);
}

void DropLast(size_t count, SplitArg* from) {
  from->arg.text.resize(from->arg.text.size() - count);
  from->wide.resize(from->wide.size() - count);
}

// CommandLineToArgvW's rules: the program name ends at the next quote when it begins with one,
// else at a blank; then 2n backslashes and a quote give n backslashes and open or close a quoted
// part, 2n+1 backslashes and a quote give n backslashes and a quote, and a third quote in a row
// gives a quote.
bool Split(const std::string& line, std::vector<SplitArg>* args) {
  args->clear();
  std::vector<LineChar> chars;
  if (line.empty() || !LineChars(line, &chars)) return false;
  const size_t n = chars.size();
  auto is = [&](size_t k, wchar_t w) {
    return k < n && chars[k].wide.size() == 1 && chars[k].wide[0] == w;
  };
  auto blank = [&](size_t k) { return is(k, L' ') || is(k, L'\t'); };

  SplitArg program;
  size_t k = 0;
  if (is(0, L'"')) {
    for (k = 1; k < n && !is(k, L'"'); ++k) AppendChar(line, chars[k], &program);
    if (k < n) ++k;
  } else {
    for (; k < n && !blank(k); ++k) AppendChar(line, chars[k], &program);
  }
  program.arg.end = k > 0 ? chars[k - 1].end : 0;
  args->push_back(std::move(program));

  while (blank(k)) ++k;
  while (k < n) {
    SplitArg current;
    current.arg.begin = chars[k].begin;
    int quotes = 0;
    size_t backslashes = 0;
    while (k < n && !(blank(k) && quotes == 0)) {
      if (is(k, L'\\')) {
        AppendAscii('\\', &current);
        ++backslashes;
        ++k;
      } else if (is(k, L'"')) {
        if (backslashes % 2 == 0) {
          DropLast(backslashes / 2, &current);
          ++quotes;
        } else {
          DropLast(backslashes / 2 + 1, &current);
          AppendAscii('"', &current);
        }
        backslashes = 0;
        for (++k; is(k, L'"'); ++k) {
          if (++quotes == 3) {
            AppendAscii('"', &current);
            quotes = 0;
          }
        }
        if (quotes == 2) quotes = 0;
      } else {
        AppendChar(line, chars[k], &current);
        backslashes = 0;
        ++k;
      }
    }
    current.arg.end = chars[k - 1].end;
    args->push_back(std::move(current));
    while (blank(k)) ++k;
  }
  return true;
}

// ---- ffmpeg's split_commandline

std::vector<ArgUse> Classify(const std::vector<std::string>& texts) {
  const size_t n = texts.size();
  std::vector<ArgUse> uses(n);
  if (n == 0) return uses;
  uses[0].role = ArgRole::Program;
  auto takeValue = [&](size_t at, const std::string& option) {
    if (at + 1 >= n) return at + 1;  // ffmpeg stops: a missing value
    uses[at + 1] = {ArgRole::Value, option, static_cast<int>(at), ""};
    return at + 2;
  };
  size_t afterEndOfOptions = 0;  // the argument that follows "--"
  for (size_t at = 1; at < n;) {
    const std::string& text = texts[at];
    ArgUse& use = uses[at];
    if (text == "--") {
      use.role = ArgRole::EndOfOptions;
      afterEndOfOptions = at + 1;
      ++at;
      continue;
    }
    if (text.size() < 2 || text[0] != '-' || at == afterEndOfOptions) {
      use.role = ArgRole::Output;
      ++at;
      continue;
    }
    if (text == "-i") {
      use = {ArgRole::InputOption, "i", -1, ""};
      if (at + 1 < n) uses[at + 1] = {ArgRole::Input, "i", static_cast<int>(at), ""};
      at += 2;
      continue;
    }
    // Options match by the name before a stream specifier ("-c:v").
    const std::string name = text.substr(1, text.find(':') - 1);
    MainTakes takes = MainTakes::Value;
    if (FindMainOption(name, &takes)) {
      use = {ArgRole::Option, name, -1, ""};
      const bool valued = takes == MainTakes::Value || takes == MainTakes::Negatable;
      at = valued ? takeValue(at, name) : at + 1;
      continue;
    }
    // ffmpeg tries a codec or format option of the name before "-noNAME"; none of this build's
    // begins with "no" and the name of a boolean, so asking first changes nothing.
    if (name.size() > 2 && name.compare(0, 2, "no") == 0) {
      if (FindMainOption(name.substr(2), &takes) &&
          (takes == MainTakes::Boolean || takes == MainTakes::Negatable)) {
        use = {ArgRole::Option, name.substr(2), -1, ""};
        ++at;
        continue;
      }
    }
    use = {ArgRole::AVOption, name, -1, ""};
    at = takeValue(at, name);
  }
  return uses;
}

// ---- libavutil's tokens: av_get_token and the keys of av_opt_get_key_value

bool IsIn(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

constexpr const char* kTokenBlanks = " \n\t\r";

void SkipBlanks(const std::string& text, size_t* at) {
  while (*at < text.size() && IsIn(text[*at], kTokenBlanks)) ++*at;
}

// Up to an unescaped, unquoted terminator: '\' takes the next character as it is, '...' quotes,
// and blanks at both ends go unless escaped or quoted.
std::string GetToken(const std::string& text, size_t* at, const char* terminators) {
  size_t p = *at;
  SkipBlanks(text, &p);
  std::string out;
  size_t kept = 0;
  while (p < text.size() && !IsIn(text[p], terminators)) {
    const char c = text[p++];
    if (c == '\\' && p < text.size()) {
      out += text[p++];
      kept = out.size();
    } else if (c == '\'') {
      while (p < text.size() && text[p] != '\'') out += text[p++];
      if (p < text.size()) {
        ++p;
        kept = out.size();
      }
    } else {
      out += c;
    }
  }
  while (out.size() > kept && IsIn(out.back(), kTokenBlanks)) out.pop_back();
  *at = p;
  return out;
}

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '/' || c == '.';
}

// A key followed by '='; false, leaving *at, when there is none.
bool GetKey(const std::string& text, size_t* at, std::string* key) {
  size_t p = *at;
  SkipBlanks(text, &p);
  const size_t start = p;
  while (p < text.size() && IsKeyChar(text[p])) ++p;
  const size_t end = p;
  SkipBlanks(text, &p);
  if (p >= text.size() || text[p] != '=') return false;
  *key = text.substr(start, end - start);
  *at = p + 1;
  return true;
}

// av_dict_parse_string(text, "=", ":"): each pair as a callback; stops where ffmpeg stops.
template <typename Pair>
void ForEachPair(const std::string& text, Pair pair) {
  size_t at = 0;
  while (at < text.size()) {
    const std::string key = GetToken(text, &at, "=");
    if (key.empty() || at >= text.size() || text[at] != '=') return;
    ++at;
    const std::string value = GetToken(text, &at, ":");
    pair(key, value);
    if (at < text.size()) ++at;
  }
}

// ---- Where a name lands

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Windows' devices, which take these names in every folder and with any extension.
bool IsDeviceName(const std::string& component, bool* isNul) {
  std::string base = Lower(component.substr(0, component.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  *isNul = base == "nul";
  if (*isNul || base == "con" || base == "prn" || base == "aux" || base == "conin$" ||
      base == "conout$") {
    return true;
  }
  return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

// In UTF-8, where no byte of another character is a separator.
std::string FolderOf(const std::string& path) {
  const size_t last = path.find_last_of("\\/");
  if (last != std::string::npos) return path.substr(0, last + 1);
  return path.size() > 1 && path[1] == ':' ? path.substr(0, 2) : "";
}

struct Landing {
  bool file = true;  // false: no file at all (standard output, NUL)
  WritePlace place = WritePlace::Stays;
  std::string where;
};

Landing LandingOfPath(const std::string& path) {
  if (path.empty()) return {false, WritePlace::Stays, ""};
  if (IsSeparator(path[0])) {
    if (path.size() > 1 && IsSeparator(path[1])) {
      return {true, WritePlace::Leaves, "a network share or device path"};
    }
    return {true, WritePlace::Leaves, "a path from the root of the current drive"};
  }
  if (path.size() > 1 && path[1] == ':') {
    if (path.size() > 2 && IsSeparator(path[2])) {
      return {true, WritePlace::Leaves, "a full path outside the folder"};
    }
    return {true, WritePlace::Leaves,
            "on drive " + path.substr(0, 2) +
                " but not in the folder (in that drive's current folder)"};
  }
  int depth = 0;
  std::string component;
  size_t start = 0;
  for (size_t at = 0; at <= path.size(); ++at) {
    if (at < path.size() && !IsSeparator(path[at])) continue;
    component = path.substr(start, at - start);
    start = at + 1;
    // Windows drops trailing dots and blanks: ". ." is the folder itself, ".. " its parent.
    if (component.find_first_not_of(". ") == std::string::npos) {
      const size_t dots = static_cast<size_t>(std::count(component.begin(), component.end(), '.'));
      if (dots >= 2) --depth;
    } else {
      ++depth;
    }
    if (depth < 0) return {true, WritePlace::Leaves, "which climbs out of the folder with \"..\""};
  }
  bool isNul = false;
  if (IsDeviceName(component, &isNul)) {
    if (isNul) return {false, WritePlace::Stays, ""};
    return {true, WritePlace::Leaves, "a device, not a file"};
  }
  return {};
}

// ---- The files that an argument names

// An output's name, or a pattern option's, with a '%' is a pattern for numbered or dated names
// (image2, segment, HLS, strftime), as far as the scan can tell without knowing the muxer.
WrittenName Numbered(const std::string& name) {
  return name.find('%') == std::string::npos ? WrittenName::File : WrittenName::Series;
}

// Muxers that open no file of their output's name: the null muxer, and SDL's window title.
bool NamesNoFile(const std::string& format) {
  return format == "null" || format == "sdl" || format == "sdl2";
}

// The scheme of a name that ffmpeg opens through its protocols, as libavformat finds it: the
// letters, digits and "+-." before a ':', unless the name starts with a drive ("C:"). False for
// a name without one.
bool SplitScheme(const std::string& url, std::string* scheme, std::string* rest) {
  static const char kSchemeChars[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.";
  const size_t length = std::strspn(url.c_str(), kSchemeChars);
  const bool drive = url.size() > 1 && url[1] == ':';
  if (length >= url.size() || url[length] != ':' || drive) return false;
  *scheme = url.substr(0, length);
  *rest = url.substr(length + 1);
  return true;
}

// Input formats whose name is no file: filter graphs and Windows' capture devices.
bool InputNamesNoFile(const std::string& format) {
  return format == "lavfi" || format == "dshow" || format == "gdigrab" || format == "vfwcap";
}

// A filter's option as its init takes it (process_options): a value without a name goes to the
// option whose turn it is; after a named one the turns start again from the first option, passing
// over the one whose turn came last. The last value given counts; false when none is.
bool FilterOption(const std::string& options, const FilterWriter& wanted, std::string* value) {
  bool given = false;
  int turn = -1;      // the option whose turn it is; -1 after a named one and past the last
  int lastTurn = -1;  // the one whose turn came last
  for (size_t at = 0; at < options.size();) {
    turn = turn + 1 == lastTurn ? turn + 2 : turn + 1;
    if (turn >= wanted.options) turn = -1;
    if (turn >= 0) lastTurn = turn;
    std::string key;
    const bool keyed = GetKey(options, &at, &key);
    if (!keyed && turn < 0) break;  // ffmpeg: no option name
    const std::string text = GetToken(options, &at, ":");
    if (at < options.size()) ++at;
    const bool isIt = keyed ? key == wanted.option || (*wanted.alias && key == wanted.alias)
                            : turn == wanted.position;
    if (keyed) turn = -1;
    if (isIt) {
      given = true;
      *value = text;
    }
  }
  return given;
}

class Scanner {
 public:
  explicit Scanner(std::vector<WrittenFile>* files, std::vector<InputFile>* reads = nullptr)
      : files_(files), reads_(reads) {}

  // A file that ffmpeg reads: through its protocols (only "file:" names a file here; the others
  // are read over the network or from memory), or as a path. Standard input and devices are none.
  void Read(int arg, const std::string& by, const std::string& name, bool whole, Opener opener) {
    if (reads_ == nullptr) return;
    std::string path = name;
    std::string scheme;
    std::string rest;
    if (opener == Opener::Url && SplitScheme(name, &scheme, &rest)) {
      if (FindScheme(scheme) != Scheme::File) return;
      path = rest;
    }
    bool isNul = false;
    const std::string last = path.substr(path.find_last_of("\\/") + 1);
    if (path.empty() || path == "-" || IsDeviceName(last, &isNul)) return;
    const bool share = path.size() > 1 && IsSeparator(path[0]) && IsSeparator(path[1]);
    const bool full = path.size() > 2 && path[1] == ':' && IsSeparator(path[2]);
    reads_->push_back({arg, AnsiFromUtf8(by), AnsiFromUtf8(path), whole, !share && !full});
  }

  // A name that ffmpeg opens through its protocols.
  void Url(int arg, const std::string& by, const std::string& url, bool whole, WrittenName kind) {
    std::string scheme;
    std::string rest;
    if (!SplitScheme(url, &scheme, &rest)) {
      Path(arg, by, url, url, whole, kind);
      return;
    }
    // Of "a+b:" schemes only crypto's are protocols ("crypto+file:x.mp4").
    const size_t plus = scheme.find('+');
    const Scheme found = FindScheme(scheme.substr(0, plus));
    if (plus != std::string::npos && found != Scheme::Crypto) {
      Add(arg, by, url, "", {true, WritePlace::Unknown, UnknownScheme(scheme)}, kind, false);
      return;
    }
    switch (found) {
      case Scheme::File: Path(arg, by, url, rest, whole, kind); return;
      case Scheme::Pipe: return;
      case Scheme::Crypto:  // "crypto:URL" or "crypto+URL"
        Url(arg, by, plus == std::string::npos ? rest : url.substr(plus + 1), false, kind);
        return;
      case Scheme::Md5:  // the hash goes to the URL, or to standard output without one
        if (!rest.empty()) Url(arg, by, rest, false, kind);
        return;
      case Scheme::Tee: Tee(arg, "a tee: part of " + by, rest); return;
      case Scheme::Network:
        Add(arg, by, url, "", {true, WritePlace::Network, "over the network"}, kind, false);
        return;
      case Scheme::Unknown: break;
    }
    Add(arg, by, url, "", {true, WritePlace::Unknown, UnknownScheme(scheme)}, kind, false);
  }

  void Path(int arg, const std::string& by, const std::string& name, const std::string& path,
            bool whole, WrittenName kind) {
    const Landing landing = LandingOfPath(path);
    if (!landing.file) return;
    Add(arg, by, name, path, landing, kind, whole);
  }

  // Files that ffmpeg writes under names that the scan cannot see.
  void Unseen(int arg, const std::string& by, const std::string& why) {
    Add(arg, by, "", "", {true, WritePlace::Unknown, why}, WrittenName::File, false);
  }

  // A file that ffmpeg writes under a name of its own, in the current folder.
  void Default(int arg, const std::string& by, const std::string& name, WrittenName kind) {
    Add(arg, by, name, name, {}, kind, false);
  }

  void Value(int arg, const std::string& by, const OptionWriter& writer, const std::string& value,
             bool whole) {
    switch (writer.role) {
      case WriterRole::File:
      case WriterRole::Pattern:
      case WriterRole::Prefix: {
        const WrittenName kind = writer.role == WriterRole::Prefix    ? WrittenName::Prefix
                              : writer.role == WriterRole::Pattern ? Numbered(value)
                                                                   : WrittenName::File;
        if (writer.opener == Opener::Url) Url(arg, by, value, whole, kind);
        else Path(arg, by, value, value, whole, kind);
        return;
      }
      case WriterRole::BesideOutput: Url(arg, by, value, false, WrittenName::BesideOutput); return;
      case WriterRole::Graph: Graph(arg, by, value); return;
      case WriterRole::MuxerOptions:
        ForEachPair(value, [&](const std::string& key, const std::string& inner) {
          MuxerOption(arg, key + " in " + by, key, inner);
        });
        return;
      case WriterRole::CodecParams:
        ForEachPair(value, [&](const std::string& key, const std::string& inner) {
          CodecParam(arg, by, writer.name, key, inner);
        });
        return;
      case WriterRole::X264Opts: X264Opts(arg, by, writer.name, value); return;
      case WriterRole::Unseen:
        Unseen(arg, by, "it reads more options from " + value + ", which the check does not read");
        return;
    }
  }

  void MuxerOption(int arg, const std::string& by, const std::string& key,
                   const std::string& value) {
    const OptionWriter* writer = FindOptionWriter(key);
    if (writer && writer->muxer) Value(arg, by, *writer, value, false);
  }

  // The tee muxer's and the tee protocol's outputs: '|'-separated, each with "[key=value:...]"
  // options in front; "by" names one of them.
  void Tee(int arg, const std::string& by, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
      const std::string output = GetToken(text, &at, "|");
      if (at < text.size()) ++at;
      if (!TeeOutput(arg, by, output)) return;
    }
  }

  // avfilter_graph_parse2: chains of filters, each "[label]name@id=options[label]", between ','
  // and ';'.
  void Graph(int arg, const std::string& by, const std::string& graph) {
    size_t at = 0;
    SkipBlanks(graph, &at);
    if (graph.compare(at, std::strlen("sws_flags="), "sws_flags=") == 0) {
      at = graph.find(';', at);
      if (at == std::string::npos) return;
      ++at;
    }
    while (at < graph.size()) {
      SkipBlanks(graph, &at);
      if (!SkipLabels(graph, &at)) return;
      const std::string name = GetToken(graph, &at, "=,;[");
      std::string options;
      if (at < graph.size() && graph[at] == '=') {
        ++at;
        options = GetToken(graph, &at, "[],;");
      }
      Filter(arg, by, name, options);
      if (!SkipLabels(graph, &at)) return;
      SkipBlanks(graph, &at);
      if (at >= graph.size() || (graph[at] != ',' && graph[at] != ';')) return;
      ++at;
    }
  }

 private:
  static std::string UnknownScheme(const std::string& scheme) {
    return "a kind of URL (\"" + scheme + ":\") that the check does not know";
  }

  void Add(int arg, const std::string& by, const std::string& name, const std::string& path,
           const Landing& landing, WrittenName kind, bool whole) {
    // What a muxer places beside its output goes where the output goes.
    if (kind == WrittenName::BesideOutput && landing.place == WritePlace::Stays) return;
    WrittenFile file;
    file.arg = arg;
    file.by = AnsiFromUtf8(by);
    file.name = AnsiFromUtf8(name);
    file.path = AnsiFromUtf8(path);
    file.place = landing.place;
    file.kind = kind;
    file.folder = AnsiFromUtf8(FolderOf(path));
    file.where = AnsiFromUtf8(landing.where);
    file.whole = whole;
    files_->push_back(std::move(file));
  }

  bool SkipLabels(const std::string& graph, size_t* at) {
    while (*at < graph.size() && graph[*at] == '[') {
      ++*at;
      GetToken(graph, at, "]");
      if (*at >= graph.size() || graph[*at] != ']') return false;
      ++*at;
      SkipBlanks(graph, at);
    }
    return true;
  }

  // What a filter reads and writes, under the options' values as FilterOption finds them. The
  // filter opens its files once all are set.
  void Filter(int arg, const std::string& by, const std::string& name, const std::string& options) {
    const size_t id = name.find('@');
    const std::string filter = id + 1 < name.size() ? name.substr(0, id) : name;
    const std::string what = "the filter " + filter + " in " + by;
    for (int nth = 0; const FilterReader* reader = FindFilterReader(filter, nth); ++nth) {
      std::string file;
      if (!FilterOption(options, *reader, &file)) {
        if (!reader->byDefault) continue;
        file = reader->byDefault;
      }
      Read(arg, what, file, false, reader->opener);
    }
    const FilterWriter* writer = FindFilterWriter(filter);
    if (!writer) return;
    std::string file;
    if (!FilterOption(options, *writer, &file)) {
      if (writer->byDefault) Default(arg, what, writer->byDefault, WrittenName::File);
      return;
    }
    if (file == "-") return;  // standard output for those that print; else a file "-" here
    // signature writes one file per input, numbered after its name, when it has more than one.
    const WrittenName kind = filter == "signature" ? Numbered(file) : WrittenName::File;
    if (writer->opener == Opener::Url) Url(arg, what, file, false, kind);
    else Path(arg, what, file, file, false, kind);
  }

  // One tee output; false where ffmpeg would stop reading the list.
  bool TeeOutput(int arg, const std::string& by, const std::string& output) {
    std::string format;
    size_t at = 0;
    if (!output.empty() && output[0] == '[') {
      at = 1;
      while (at < output.size() && output[at] != ']') {
        std::string key;
        if (!GetKey(output, &at, &key)) return false;
        const std::string value = GetToken(output, &at, ":]");
        if (at >= output.size()) return false;
        if (key == "f") format = value;
        else MuxerOption(arg, key + " of " + by, key, value);
        if (output[at] == ']') break;
        ++at;
      }
      if (at >= output.size()) return false;
      ++at;
    }
    const std::string name = output.substr(at);
    if (format == "tee") Tee(arg, by, name);
    else if (!name.empty() && !NamesNoFile(format)) Url(arg, by, name, false, Numbered(name));
    return true;
  }

  // x264 and x265 take '_' for '-' in their parameters' names.
  void CodecParam(int arg, const std::string& by, const char* option, std::string key,
                  const std::string& value) {
    for (char& c : key) {
      if (c == '_') c = '-';
    }
    if (IsCodecParamWriter(option, key)) {
      Path(arg, key + " in " + by, value, value, false, WrittenName::File);
    }
  }

  // libx264 reads x264opts with sscanf("%[^:=]=%[^:]"): no escapes, a value ends at a ':', and a
  // key with '=' but no value gets "1".
  void X264Opts(int arg, const std::string& by, const char* option, const std::string& text) {
    for (size_t at = 0;;) {
      const size_t keyEnd = text.find_first_of(":=", at);
      if (keyEnd != at && keyEnd != std::string::npos && text[keyEnd] == '=') {
        const size_t valueEnd = text.find(':', keyEnd + 1);
        std::string value = text.substr(
            keyEnd + 1, valueEnd == std::string::npos ? std::string::npos : valueEnd - keyEnd - 1);
        if (value.empty()) value = "1";
        CodecParam(arg, by, option, text.substr(at, keyEnd - at), value);
      }
      const size_t colon = text.find(':', at);
      if (colon == std::string::npos) return;
      at = colon + 1;
    }
  }

  std::vector<WrittenFile>* files_;
  std::vector<InputFile>* reads_;
};

// ---- The trial's redirects

// ffmpeg guesses a format from the text after the last dot of the whole name; a new name keeps
// that text when it can be an extension, and otherwise matches no format either.
std::string FormatExtension(const std::string& name) {
  std::string extension;
  if (!OutputExtension(name, &extension) || extension.empty()) return "";
  for (const char c : extension) {
    const bool alphanumeric =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alphanumeric) return "";
  }
  return "." + extension;
}

bool Movable(const WrittenFile& file) {
  return file.place == WritePlace::Leaves && file.whole &&
         (file.kind == WrittenName::File || file.kind == WrittenName::Prefix);
}

std::string WhyNotMoved(const WrittenFile& file) {
  switch (file.place) {
    case WritePlace::Network: return "a trial must not send anything over the network";
    case WritePlace::Unknown: return "the check cannot tell where that goes";
    default: break;
  }
  if (file.kind == WrittenName::Series) {
    return "its name is a pattern for numbered or dated names, which one new name would not keep";
  }
  if (file.kind == WrittenName::BesideOutput) {
    return "ffmpeg places it relative to an output's folder, so no new name is sure to keep it in "
           "the scratch folder";
  }
  return "its name is part of a longer argument, and changing it there could change what the "
         "options mean";
}

std::string WithBackslash(const std::string& folder) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
  return folder + "\\";
}

bool IsShare(const std::string& path) {
  return path.size() > 1 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

// The same prefix, however its letters and separators are written, gives the same digits.
std::string PrefixDigits(const std::string& prefix) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : Lower(prefix)) {
    hash = (hash ^ static_cast<unsigned char>(c == '/' ? '\\' : c)) * 16777619u;
  }
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash));
  return digits;
}

// A '%', digits and 'd', as a picture's name gives the frame number; "%%" is a '%' of its own.
bool HasFrameNumber(const std::string& text) {
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') continue;
    size_t next = at + 1;
    if (next < text.size() && text[next] == '%') {
      at = next;
      continue;
    }
    while (next < text.size() && text[next] >= '0' && text[next] <= '9') ++next;
    if (next < text.size() && text[next] == 'd') return true;
  }
  return false;
}

constexpr const char* kMissingFolder = "no-such-folder\\";

}  // namespace

bool SplitCommandLine(const std::string& line, std::vector<CommandArg>* args) {
  args->clear();
  std::vector<SplitArg> split;
  if (!Split(line, &split)) return false;
  for (SplitArg& one : split) args->push_back(std::move(one.arg));
  return true;
}

std::vector<ArgUse> ClassifyArgs(const std::vector<CommandArg>& args) {
  std::vector<std::string> texts;
  for (const CommandArg& arg : args) texts.push_back(arg.text);
  return Classify(texts);
}

FfmpegLine ScanFfmpegLine(const std::string& line) {
  FfmpegLine result;
  std::vector<SplitArg> split;
  if (!Split(line, &split)) return result;
  result.split = true;
  std::vector<std::string> texts;  // in UTF-8, as ffmpeg has them
  for (SplitArg& one : split) {
    texts.push_back(Narrow(CP_UTF8, one.wide));
    result.args.push_back(std::move(one.arg));
  }
  result.uses = Classify(texts);

  Scanner scanner(&result.files, &result.reads);
  std::string format;      // -f of the file that the options gather for
  std::string fifoFormat;  // the muxer inside -f fifo
  int passArg = -1;
  bool passLogFile = false;
  for (size_t i = 0; i < texts.size(); ++i) {
    const ArgUse& use = result.uses[i];
    const std::string& text = texts[i];
    const int arg = static_cast<int>(i);
    if (use.role == ArgRole::Output || use.role == ArgRole::Input) {
      const std::string& muxer = format == "fifo" && !fifoFormat.empty() ? fifoFormat : format;
      if (use.role == ArgRole::Input) {
        if (format == "lavfi") scanner.Graph(arg, "the lavfi input", text);
        if (!InputNamesNoFile(format)) scanner.Read(arg, "-i", text, true, Opener::Url);
      } else if (muxer == "tee") {
        scanner.Tee(arg, "an output of -f tee", text);
      } else if (text != "-" && !NamesNoFile(muxer)) {
        const bool own = i + 1 == texts.size();  // the template puts the job's name last
        scanner.Url(arg, own ? "the job's output" : "an output of the options' own", text, true,
                    Numbered(text));
      }
      result.uses[i].format = format;
      format.clear();
      fifoFormat.clear();
    } else if (use.role == ArgRole::Option) {
      if (use.option == "report") {
        scanner.Default(arg, "-report", "ffmpeg-YYYYMMDD-HHMMSS.log", WrittenName::Series);
      } else if (use.option == "vstats") {
        scanner.Default(arg, "-vstats", "vstats_HHMMSS.log", WrittenName::Series);
      }
    } else if (use.role == ArgRole::Value) {
      const std::string& option = use.option;
      if (option == "f") format = text;
      if (option == "fifo_format") fifoFormat = text;
      if (option == "pass") passArg = arg;
      if (option == "passlogfile") passLogFile = true;
      if (option == "attach") scanner.Read(arg, "-attach", text, true, Opener::Url);
      if (option == "progress" && text == "-") continue;  // standard output, as for an output
      if (option == "dump_attachment" && text.empty()) {
        scanner.Unseen(arg, texts[use.optionArg],
                       "it names the files after the attachments of an input file, which the "
                       "check does not read");
        continue;
      }
      if (const OptionWriter* writer = FindOptionWriter(option)) {
        scanner.Value(arg, texts[use.optionArg], *writer, text, true);
      }
    }
  }
  if (passArg >= 0 && !passLogFile) {
    scanner.Default(passArg, "-pass", "ffmpeg2pass", WrittenName::Prefix);
  }
  std::stable_sort(result.files.begin(), result.files.end(),
                   [](const WrittenFile& a, const WrittenFile& b) { return a.arg < b.arg; });
  return result;
}

bool OutputExtension(const std::string& name, std::string* extension) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  *extension = name.substr(dot + 1);
  return true;
}

std::vector<WrittenFile> FilesOfOutputName(const std::string& name, int arg,
                                           const std::string& by) {
  std::vector<WrittenFile> files;
  const std::string utf8 = Narrow(CP_UTF8, Widen(GetACP(), name.data(), name.size()));
  Scanner(&files).Url(arg, by, utf8, true, Numbered(utf8));
  return files;
}

std::string DescribeWrite(const WrittenFile& file) {
  const std::string who = file.by + " (argument " + std::to_string(file.arg) + ")";
  std::string what = file.path;
  if (file.kind == WrittenName::Prefix) what = "files whose names begin with " + file.path;
  if (file.kind == WrittenName::Series) what = "numbered or dated files named after " + file.path;
  switch (file.place) {
    case WritePlace::Stays: return who + " writes " + what + " in the folder";
    case WritePlace::Leaves: return who + " writes " + what + ", " + file.where;
    case WritePlace::Network: return who + " sends to " + file.name + " over the network";
    case WritePlace::Unknown: break;
  }
  if (file.name.empty()) return who + " may write files that the check cannot see: " + file.where;
  return who + " writes to " + file.name + ", " + file.where;
}

std::vector<WrittenFile> FilesOutsideFolder(const FfmpegLine& scanned) {
  std::vector<WrittenFile> outside;
  for (const WrittenFile& file : scanned.files) {
    if (file.place != WritePlace::Stays) outside.push_back(file);
  }
  return outside;
}

TrialPlan PlanTrial(const std::string& line, const std::string& scratchFolder, int job,
                    const FolderLookup& lookUpFolder, const InputLookup& findInput) {
  TrialPlan plan;
  const FfmpegLine scanned = ScanFfmpegLine(line);
  if (!scanned.split) {
    plan.refusals.push_back({-1,
                             "the command line cannot be read character by character in this "
                             "system's code page, so the check cannot tell what ffmpeg writes"});
    return plan;
  }
  struct Replaced {
    int arg;
    std::string bytes;  // what takes the argument's place in the line
    std::string text;   // the argument that ffmpeg then gets
  };
  std::vector<Replaced> replaced;
  for (const WrittenFile& file : scanned.files) {
    if (file.place == WritePlace::Stays) {
      plan.staying.push_back(file);
      auto make = [&](const std::string& folder) {
        if (std::find(plan.folders.begin(), plan.folders.end(), folder) == plan.folders.end()) {
          plan.folders.push_back(folder);
        }
      };
      if (!file.folder.empty() && lookUpFolder(file.folder)) make(file.folder);
      // A folder of the file's own name, which ffmpeg then cannot open, as in the export.
      if (file.kind == WrittenName::File && !file.path.empty() && lookUpFolder(file.path)) {
        make(file.path);
      }
    } else if (Movable(file)) {
      Redirect redirect;
      redirect.arg = file.arg;
      redirect.from = file.path;
      if (IsShare(file.path)) {
        redirect.folder = TargetFolder::NotLookedUp;
      } else if (!file.folder.empty() && !lookUpFolder(file.folder)) {
        redirect.folder = TargetFolder::Missing;
      }
      std::string name = file.kind == WrittenName::Prefix
                             ? "redirected-passlog-" + PrefixDigits(file.path)
                             : "redirected-job" + std::to_string(job) + "-arg" +
                                   std::to_string(file.arg) + FormatExtension(file.name);
      if (redirect.folder == TargetFolder::Missing) name = kMissingFolder + name;
      redirect.to = WithBackslash(scratchFolder) + name;
      replaced.push_back({file.arg, name, name});
      plan.redirects.push_back(redirect);
    } else {
      plan.refusals.push_back({file.arg, DescribeWrite(file) + "; " + WhyNotMoved(file)});
    }
  }
  for (const InputFile& read : scanned.reads) {
    if (!read.relative) continue;
    const std::string full = findInput(read.path);
    if (full.empty()) continue;
    if (!read.whole) {
      plan.refusals.push_back(
          {read.arg, read.by + " (argument " + std::to_string(read.arg) + ") reads " + read.path +
                         " from the output folder, which the trial, in its scratch folder, cannot "
                         "name in full without changing the text of the options around it"});
      continue;
    }
    // ffmpeg reads a picture's name with a frame number's "%d" as a pattern for numbered names.
    if (scanned.uses[static_cast<size_t>(read.arg)].role == ArgRole::Input &&
        HasFrameNumber(FolderOf(Narrow(CP_UTF8, Widen(GetACP(), full.data(), full.size()))))) {
      plan.refusals.push_back(
          {read.arg, "argument " + std::to_string(read.arg) + " reads " + read.path +
                         " from the output folder, and given in full as " + full +
                         " the folder's \"%d\" would make ffmpeg read a pattern for numbered "
                         "pictures"});
      continue;
    }
    replaced.push_back({read.arg, "\"" + full + "\"", full});
    plan.inputs.push_back({read.arg, read.path, full});
  }
  std::sort(replaced.begin(), replaced.end(),
            [](const Replaced& a, const Replaced& b) { return a.arg < b.arg; });
  size_t copied = 0;
  for (const Replaced& one : replaced) {
    const CommandArg& old = scanned.args[static_cast<size_t>(one.arg)];
    plan.line.append(line, copied, old.begin - copied);
    plan.line += one.bytes;
    copied = old.end;
  }
  plan.line.append(line, copied, std::string::npos);
  if (!plan.refusals.empty()) return plan;

  // The changed line, read again, must be the job's with only those names changed.
  const FfmpegLine again = ScanFfmpegLine(plan.line);
  bool same = again.split && again.args.size() == scanned.args.size();
  for (size_t i = 0; same && i < again.args.size(); ++i) {
    std::string expected = scanned.args[i].text;
    for (const Replaced& one : replaced) {
      if (static_cast<size_t>(one.arg) == i) expected = one.text;
    }
    same = again.args[i].text == expected && again.uses[i].role == scanned.uses[i].role;
  }
  for (const WrittenFile& file : again.files) same = same && file.place == WritePlace::Stays;
  if (!same) {
    plan.refusals.push_back({-1,
                             "with its names changed, the command line would not be read as the "
                             "job's, so the check cannot be sure that a trial stays in the "
                             "scratch folder"});
    return plan;
  }
  plan.tryable = true;
  return plan;
}
