// The bytes a settings edit saves: its file edited in place, or written anew, and in both cases
// read back with the engine's reader, which must give every value shown.
#include <cstring>

#include "check/file_lines.h"
#include "check/settings_edit.h"
#include "check/shown.h"
#include "check/text.h"

namespace {

constexpr size_t kReadBytes = kTextCapacity - 1;  // the most one read of the plug-in takes

constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";

// Where the engine's reader found a value line among the file's lines.
struct ValuePlace {
  int fileLine = 0;        // 1-based
  size_t start = 0;        // of that file line
  size_t length = 0;       // of its text, without its end
  size_t next = 0;         // where the line after it begins
  bool rest = false;       // the read began inside the line, after a cut
  bool wholeLine = false;  // the read took the line with its end, no more and no less
};

struct ValuePlaces {
  ValuePlace slot[kSlotCount];
  int count = 0;  // the value lines the reader found, at most kSlotCount
};

// The file's lines walked forwards, as far as an offset: only the current one is held, so a file
// of millions of short lines costs no memory.
struct LineWalk {
  std::string_view bytes;
  int number = 0;  // 1-based; 0 before the first
  size_t start = 0;
  size_t length = 0;
  size_t next = 0;

  void MoveTo(size_t at) {
    if (number == 0) {
      number = 1;
      length = MeasureFileLine(bytes, start, &next);
    }
    while (at >= next && next < bytes.size()) {
      start = next;
      ++number;
      length = MeasureFileLine(bytes, start, &next);
    }
  }
};

ValuePlaces PlaceValues(std::string_view bytes) {
  ValuePlaces places;
  SettingsBytes reads{bytes.data(), bytes.size(), 0};
  LineWalk lines{bytes};
  ReadSettingsLines(reads, [&](const char* line, int taken) {
    const size_t at = reads.at - static_cast<size_t>(taken);
    lines.MoveTo(at);
    if (IsCommentLine(line)) return true;
    places.slot[places.count++] = {lines.number,      lines.start,
                                   lines.length,      lines.next,
                                   at != lines.start, at == lines.start && reads.at == lines.next};
    return places.count < kSlotCount;
  });
  return places;
}

// The end most of the file's lines have; CR LF for a file with none.
std::string UsualEnd(std::string_view bytes) {
  size_t crlf = 0, lf = 0, cr = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ++lf;
    } else if (bytes[i] == '\r') {
      const bool pair = AfterCr(bytes.data(), bytes.size(), i) == i + 2;
      ++(pair ? crlf : cr);
      i += pair ? 1 : 0;
    }
  }
  if (lf > crlf && lf >= cr) return "\n";
  if (cr > crlf && cr > lf) return "\r";
  return "\r\n";
}

// An empty line that ends in LF right after a lone CR would be read as that CR's LF, and vanish:
// such a line ends in CR LF instead. bytes: what comes before the line.
void EndEmptyLineAfter(std::string* bytes, std::string_view end) {
  if (!end.empty() && end.front() == '\n' && !bytes->empty() && bytes->back() == '\r') {
    bytes->push_back('\r');
  }
}

std::string ShownEnd(std::string_view end) {
  return end == "\r\n" ? "CR LF" : end == "\n" ? "LF" : end == "\r" ? "CR" : "no line end";
}

std::string CodePage() { return "the ANSI code page " + std::to_string(GetACP()); }

std::string FileLineName(int line) { return "file line " + std::to_string(line); }

int LineOfOffset(std::string_view bytes, size_t at) {
  LineWalk lines{bytes};
  lines.MoveTo(at);
  return lines.number;
}

bool Refuse(ComposeProblem* problem, ComposeCause cause, int slot, const std::string& text) {
  problem->cause = cause;
  problem->slot = slot;
  problem->text = text;
  problem->rewriteHelps = false;
  problem->rewriteProblem.clear();
  return false;
}

// Reads the bytes as the plug-in would; false, with the first value line it would read otherwise,
// when any slot differs from the values shown.
bool ReadsAsShown(const SettingsEdit& doc, const std::string& bytes, ComposeProblem* problem) {
  JobSettings read;
  std::memset(&read, 0, sizeof read);
  ReadSlots(SettingsBytes{bytes.data(), bytes.size(), 0}, &read);
  int differs = -1;
  for (int s = kSlotCount - 1; s >= 0; --s) differs = doc.values[s] != read.slot[s] ? s : differs;
  if (differs < 0) return true;
  // The usual cause: a value whose line end no longer fits in the read that takes the value.
  const ValuePlaces places = PlaceValues(bytes);
  for (int s = 0; s < places.count && s <= differs; ++s) {
    const ValuePlace& place = places.slot[s];
    const std::string_view text = std::string_view(bytes).substr(place.start, place.length);
    if (place.wholeLine || place.rest || text != doc.values[s]) continue;
    const std::string_view end = std::string_view(bytes).substr(
        place.start + place.length, place.next - place.start - place.length);
    return Refuse(problem, ComposeCause::LineTooLong, s,
                  ValueLineName(s + 1) + " is " + std::to_string(text.size()) +
                      " bytes long: with its line end (" + ShownEnd(end) +
                      ") that is more than the " + std::to_string(kReadBytes) +
                      " bytes the plug-in reads at once, so it would read the end as one more "
                      "value line; at most " +
                      std::to_string(kReadBytes - end.size()) + " bytes fit on this line");
  }
  return Refuse(problem, ComposeCause::NotAsShown, differs,
                "the plug-in would read " + ValueLineName(differs + 1) + " as " +
                    Quoted(read.slot[differs]) + ", not as " + Quoted(doc.values[differs]));
}

bool ComposeInPlace(const SettingsEdit& doc, std::string* bytes, ComposeProblem* problem) {
  const std::vector<int> changed = ChangedSlots(doc);
  if (changed.empty()) {
    *bytes = doc.bytes;
    return true;
  }
  const int first = changed.front();
  if (doc.scan.unicode != Unicode::None) {
    return Refuse(problem, ComposeCause::Utf16, first,
                  "the file is saved as UTF-16 (Unicode), which the plug-in reads as 8-bit "
                  "bytes: its lines cannot be edited one by one");
  }
  if (doc.scan.byteOrderMark) {
    return Refuse(problem, ComposeCause::ByteOrderMark, first,
                  "the file begins with a UTF-8 byte-order mark, which the plug-in reads as part "
                  "of its first line: its lines cannot be edited one by one");
  }
  const std::string_view old = doc.bytes;
  const ValuePlaces places = PlaceValues(old);
  int lastAdded = -1;
  bytes->clear();
  size_t copied = 0;  // the old bytes before this are in *bytes
  // Slots in order are lines in order: each changed line's text is replaced where it stands.
  for (int s : changed) {
    if (s >= places.count) {
      lastAdded = s;
      continue;
    }
    const ValuePlace& place = places.slot[s];
    if (!place.wholeLine) {
      const std::string where = FileLineName(place.fileLine);
      if (old.substr(place.start, place.length).find('\0') != std::string_view::npos) {
        return Refuse(problem, ComposeCause::NulByte, s,
                      where + ", which holds " + ValueLineName(s + 1) +
                          ", holds a NUL byte, where the plug-in stops reading the file");
      }
      return Refuse(problem, ComposeCause::CutLine, s,
                    place.rest ? ValueLineName(s + 1) + " is the rest of " + where +
                                     ", which is longer than the " + std::to_string(kReadBytes) +
                                     " bytes the plug-in reads at once"
                               : where + ", which holds " + ValueLineName(s + 1) +
                                     ", is longer than the " + std::to_string(kReadBytes) +
                                     " bytes the plug-in reads at once, so it gives more than one "
                                     "value line");
    }
    bytes->append(old.substr(copied, place.start - copied));
    bytes->append(doc.values[s]);
    copied = place.start + place.length;
    if (doc.values[s].empty()) EndEmptyLineAfter(bytes, old.substr(copied, place.next - copied));
  }
  bytes->append(old.substr(copied));
  if (lastAdded >= 0) {
    const size_t nul = old.find('\0');
    if (nul != std::string_view::npos) {
      return Refuse(problem, ComposeCause::NulByte, lastAdded,
                    FileLineName(LineOfOffset(old, nul)) +
                        " holds a NUL byte, where the plug-in stops reading the file, so "
                        "a value line added after it would not be read");
    }
    const std::string end = UsualEnd(old);
    if (!old.empty() && old.back() != '\n' && old.back() != '\r') bytes->append(end);
    for (int s = places.count; s <= lastAdded; ++s) {
      bytes->append(doc.values[s]);
      if (doc.values[s].empty()) EndEmptyLineAfter(bytes, end);
      bytes->append(end);
    }
  }
  return ReadsAsShown(doc, *bytes, problem);
}

struct Rewritten {
  std::string bytes;
  std::string end;
  int comments = 0;
  int commentsCut = 0;
  int valuesDropped = 0;  // value lines past the last slot
  bool stoppedAtNul = false;
};

// The file anew from its text: the comment lines where the reader finds them, each value line in
// its place, the values that are missing after the last one.
Rewritten Rewrite(const SettingsEdit& doc) {
  Rewritten out;
  const std::string& text = doc.rewriteFrom;
  out.end = UsualEnd(text);
  SettingsBytes reads{text.data(), text.size(), 0};
  int slot = 0;
  ReadSettingsLines(reads, [&](const char* line, int) {
    if (IsCommentLine(line)) {
      std::string comment = line;
      // A comment must stay one read, or its rest would become a value line.
      if (comment.size() + out.end.size() > kReadBytes) {
        comment.resize(kReadBytes - out.end.size());
        ++out.commentsCut;
      }
      out.bytes += comment + out.end;
      ++out.comments;
    } else if (slot < kSlotCount) {
      out.bytes += doc.values[slot++] + out.end;
    } else {
      ++out.valuesDropped;
    }
    return true;
  });
  out.stoppedAtNul = reads.at < text.size();
  while (slot < kSlotCount) out.bytes += doc.values[slot++] + out.end;
  return out;
}

std::wstring WideOfUtf16(std::string_view bytes, bool bigEndian) {
  std::wstring wide;
  wide.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned a = static_cast<unsigned char>(bytes[i]);
    const unsigned b = static_cast<unsigned char>(bytes[i + 1]);
    wide += static_cast<wchar_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  return wide;
}

bool ValidUtf8(std::string_view bytes) {
  return bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                              static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

// The file's text in the ANSI code page: UTF-16 decoded, a UTF-8 byte-order mark dropped and the
// UTF-8 text after it converted; any other file as it is.
bool TextInCodePage(const SettingsEdit& doc, std::string* text, std::string* problem) {
  std::wstring wide;
  if (doc.scan.unicode != Unicode::None) {
    const std::string_view body = std::string_view(doc.bytes).substr(doc.scan.unicodeMark ? 2 : 0);
    wide = WideOfUtf16(body, doc.scan.unicode == Unicode::Utf16BigEndian);
  } else if (doc.scan.byteOrderMark) {
    const std::string_view body = std::string_view(doc.bytes).substr(std::strlen(kByteOrderMark));
    if (!ValidUtf8(body)) {
      text->assign(body);
      return true;
    }
    wide = WideFromUtf8(body);
  } else {
    *text = doc.bytes;
    return true;
  }
  if (AnsiFromWide(wide, text)) return true;
  // Where: the first line that does not convert.
  int line = 1;
  size_t start = 0;
  for (size_t i = 0; i <= wide.size(); ++i) {
    if (i < wide.size() && wide[i] != L'\n' && wide[i] != L'\r') continue;
    std::string ansi;
    if (!AnsiFromWide(std::wstring_view(wide).substr(start, i - start), &ansi)) break;
    if (i + 1 < wide.size() && wide[i] == L'\r' && wide[i + 1] == L'\n') ++i;
    ++line;
    start = i + 1;
  }
  *problem = FileLineName(line) + " has characters that " + CodePage() +
             " lacks: the file cannot be rewritten in that code page; change that line first";
  return false;
}

}  // namespace

bool ChooseRewrite(SettingsEdit* doc, std::string* problem) {
  std::string text;
  if (!TextInCodePage(*doc, &text, problem)) return false;
  JobSettings read;
  std::memset(&read, 0, sizeof read);
  ReadSlots(SettingsBytes{text.data(), text.size(), 0}, &read);
  for (int s = 0; s < kSlotCount; ++s) {
    if (doc->values[s] == doc->read.slot[s]) doc->values[s] = read.slot[s];
  }
  doc->rewrite = true;
  doc->rewriteFrom = std::move(text);
  return true;
}

std::string RewriteSummary(const SettingsEdit& doc) {
  const Rewritten out = Rewrite(doc);
  std::string words = "the " + std::to_string(kSlotCount) + " values in order, one a line, " +
                      std::to_string(out.comments) +
                      (out.comments == 1 ? " comment line" : " comment lines") +
                      " kept, every line ending in " + ShownEnd(out.end);
  if (doc.scan.unicode != Unicode::None) words += "; the UTF-16 text converted to " + CodePage();
  if (doc.scan.byteOrderMark) words += "; the UTF-8 byte-order mark dropped";
  if (out.commentsCut > 0) {
    words += "; " + std::to_string(out.commentsCut) + " long comment lines cut to one read";
  }
  if (out.valuesDropped > 0) {
    words += "; " + std::to_string(out.valuesDropped) + " value lines past the " +
             std::to_string(kSlotCount) + "th dropped";
  }
  if (out.stoppedAtNul) words += "; everything from the NUL byte on dropped";
  return words;
}

bool ComposeSettingsEdit(const SettingsEdit& doc, std::string* bytes, ComposeProblem* problem) {
  *problem = {};
  if (doc.rewrite) return ReadsAsShown(doc, *bytes = Rewrite(doc).bytes, problem);
  if (ComposeInPlace(doc, bytes, problem)) return true;
  if (problem->cause == ComposeCause::LineTooLong) return false;
  SettingsEdit rewritten = doc;
  std::string ignored;
  ComposeProblem again;
  if (!ChooseRewrite(&rewritten, &problem->rewriteProblem)) return false;
  problem->rewriteHelps = ComposeSettingsEdit(rewritten, &ignored, &again);
  if (!problem->rewriteHelps) problem->rewriteProblem = again.text;
  return false;
}
