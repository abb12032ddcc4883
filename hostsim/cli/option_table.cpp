/*
 * Ties each option name to a setter built at compile time from a parser, a destination field and,
 * where absence matters, a flag saying the option was given. The parser calls a setter through a
 * plain function pointer, so one template instance exists per combination and needs no state of
 * its own. Member pointers name the fields, and PartOf finds the record inside CliOptions that
 * holds them.
 */
#include "hostsim/cli/option_table.h"

#include <type_traits>

#include "common/parse.h"

namespace {

// The part of the options that holds a field: the options themselves, or one of their records.
template <class Part>
Part& PartOf(CliOptions* o);
template <>
CliOptions& PartOf(CliOptions* o) {
  return *o;
}
template <>
SaveChoice& PartOf(CliOptions* o) {
  return o->save;
}
template <>
Timeline& PartOf(CliOptions* o) {
  return o->timeline;
}
template <>
Behaviour& PartOf(CliOptions* o) {
  return o->behaviour;
}

// Part is deduced from the member pointer: &SaveChoice::text selects PartOf<SaveChoice>, which
// leads to o->save.text. A field in a further record needs its own PartOf specialization, as the
// general template has no body.
template <class Part, class T>
T& FieldOf(CliOptions* o, T Part::*field) {
  return PartOf<Part>(o).*field;
}

// Options whose absence changes something say that they were given.
template <auto given>
void MarkGiven(CliOptions* o) {
  // A null pointer stands for no flag; the discarded branch is never instantiated, so nullptr need
  // not work as a member pointer.
  if constexpr (!std::is_null_pointer_v<decltype(given)>) FieldOf(o, given) = true;
}

// The value through a parser of common/parse.h, or of the few below, into the field.
template <auto parse, auto field, auto given>
bool TakeParsed(const OptionValue& v, CliOptions* o) {
  // The flag is set before the value is parsed, so it stays set after a bad value;
  // ParseCommandLine gives up at that point.
  MarkGiven<given>(o);
  return parse(v.utf8, &FieldOf(o, field));
}

// The value as typed; a file to be written needs a name.
template <auto field, auto given, bool nonEmpty>
bool TakeText(const OptionValue& v, CliOptions* o) {
  MarkGiven<given>(o);
  FieldOf(o, field) = v.wide;
  return !nonEmpty || !v.wide.empty();
}

template <auto field, bool value>
bool TakeSwitch(const OptionValue&, CliOptions* o) {
  FieldOf(o, field) = value;
  return true;
}

template <auto parse, auto field, auto given = nullptr>
constexpr OptionSetter kParsed = {true, TakeParsed<parse, field, given>};
template <auto field, auto given = nullptr>
constexpr OptionSetter kText = {true, TakeText<field, given, false>};
// An empty name is refused because an empty path already has a meaning in CliOptions: standard
// output for the trace, and no such stream wanted for video or audio.
template <auto field>
constexpr OptionSetter kFileName = {true, TakeText<field, nullptr, true>};
template <auto field, bool value>
constexpr OptionSetter kSwitch = {false, TakeSwitch<field, value>};

// Fits a parser with two outputs to the one-field form of TakeParsed; the field is then the whole
// timeline.
bool ParseFrameRate(std::string_view text, Timeline* t) {
  return ParseRate(text, &t->rateNum, &t->rateDen);
}

bool ParsePattern(std::string_view text, Pattern* pattern) {
  if (text == "ramp") *pattern = Pattern::Ramp;
  else if (text == "bars") *pattern = Pattern::Bars;
  else if (text == "testcard") *pattern = Pattern::Testcard;
  else return false;
  return true;
}

// A record with 32 or 64 in its third column is refused by the other generation. The null options
// use the behaviour switch itself as their flag, so "--null-video-at 0" turns it on for 0 too.
constexpr OptionRecord kOptions[] = {
    {"--plugin", kForExport | kForTable, 0, kText<&CliOptions::plugin>},
    {"--save", kForExport, 0, kText<&SaveChoice::text, &SaveChoice::textGiven>},
    {"--save-hex", kForExport, 0,
     kParsed<ParseHexBytes, &SaveChoice::bytes, &SaveChoice::bytesGiven>},
    {"--flags", kForTimeline, 0, kParsed<ParseNumber32, &Timeline::flags>},
    {"--width", kForTimeline, 0, kParsed<ParseInt32, &Timeline::width>},
    {"--height", kForTimeline, 0, kParsed<ParseInt32, &Timeline::height>},
    {"--rate", kForTimeline, 0, kParsed<ParseFrameRate, &CliOptions::timeline>},
    {"--frames", kForTimeline, 0, kParsed<ParseInt32, &Timeline::frames>},
    {"--audio-rate", kForTimeline, 0, kParsed<ParseInt32, &Timeline::audioRate>},
    {"--channels", kForTimeline, 0, kParsed<ParseInt32, &Timeline::channels>},
    {"--samples", kForTimeline, 0, kParsed<ParseInt32, &Timeline::samples>},
    {"--frame-bytes", kForTimeline, 32,
     kParsed<ParseInt32, &Timeline::frameBytes, &CliOptions::frameBytesGiven>},
    {"--sample-bytes", kForTimeline, 32,
     kParsed<ParseInt32, &Timeline::sampleBytes, &CliOptions::sampleBytesGiven>},
    {"--field36", kForTimeline, 64, kParsed<ParseNumber32, &Timeline::field36>},
    {"--pattern", kForTimeline, 0, kParsed<ParsePattern, &Timeline::pattern>},
    {"--abort-after", kForExport, 0, kParsed<ParseInt32, &Behaviour::abortAfter>},
    {"--null-video-at", kForExport, 0,
     kParsed<ParseInt32, &Behaviour::nullVideoAt, &Behaviour::nullVideo>},
    {"--null-audio-at", kForExport, 0,
     kParsed<ParseInt32, &Behaviour::nullAudioAt, &Behaviour::nullAudio>},
    {"--delivered", kForExport, 0,
     kParsed<ParseInt32, &Behaviour::delivered, &Behaviour::deliveredGiven>},
    {"--trace", kForExport, 0, kFileName<&CliOptions::trace>},
    {"--no-call-lines", kForExport, 0, kSwitch<&Behaviour::callLines, false>},
    {"--progress", kForExport, 0, kSwitch<&Behaviour::progress, true>},
    {"--bench", kForExport, 0, kSwitch<&Behaviour::bench, true>},
    {"--video", kForExpected, 0, kFileName<&CliOptions::videoFile>},
    {"--audio", kForExpected, 0, kFileName<&CliOptions::audioFile>},
};

}  // namespace

// Compares whole names, so "--save" never matches "--save-hex". The pointer refers to a constant
// table and stays valid for the whole run.
const OptionRecord* FindOption(std::string_view name) {
  for (const OptionRecord& option : kOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}
