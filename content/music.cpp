// The show's score (see music.h), in bars of four beats along the storyboard's acts:
//   1 The box 0-11, 2 Water 12-23, 3 Wide 24-29, 4 Fetus 30-43, 5 Alien 44-51,
//   6 Wobble and rays 52-57, 7 Skull 58-71, 8 Hell 72-81, 9 Outro 82-94, last chord 95-96.
// Each voice asks which bars it plays in; kChordOfBar gives every bar its chord. Sections:
// harmony, drums, bass and pulse, pads, arpeggio and lead, the mix.

#include "content/music.h"

#include <iterator>

#include "content/music_voices.h"

namespace {

constexpr int kStepsPerBar = 16;                          // sixteenth notes
long frameOfStep(long step) { return step * 11025 / 2; }  // 5512.5 frames per sixteenth
long frameOfBar(int bar) { return frameOfStep(static_cast<long>(bar) * kStepsPerBar); }
long barStep(int bar) { return static_cast<long>(bar) * kStepsPerBar; }

// The first bar of each act after the first.
constexpr int kWater = 12, kWide = 24, kFetus = 30, kAlien = 44, kWobble = 52, kSkull = 58,
              kHell = 72, kOutro = 82, kLastChord = 95;

bool inBars(int bar, int first, int last) { return bar >= first && bar <= last; }

// ---------------------------------------------------------------- harmony

enum ChordName { Am, F, C, G, Dm, E, Em, Esus, AmAdd9 };

struct Chord {
  int root;    // the bass note
  int pad[4];  // the pad's voicing; 0 ends a triad
};

constexpr Chord kChords[] = {
    {45, {57, 60, 64, 0}},   // A minor
    {41, {57, 60, 65, 0}},   // F major
    {48, {55, 60, 64, 0}},   // C major
    {43, {55, 59, 62, 0}},   // G major
    {38, {57, 62, 65, 0}},   // D minor
    {40, {56, 59, 64, 0}},   // E major: the dominant, with G sharp
    {40, {55, 59, 64, 0}},   // E minor
    {40, {57, 59, 64, 0}},   // E with the fourth held over, before the drop
    {45, {57, 60, 64, 71}},  // A minor with the ninth: the last chord
};

constexpr ChordName kChordOfBar[] = {
    Am, Am, F,  F,  C,    C, G,  G,  Dm, Dm, E,  E,                       // 1 the box
    Am, F,  C,  G,  Am,   F, C,  G,  Am, F,  C,  G,                       // 2 water
    F,  G,  Em, Am, Dm,   E,                                              // 3 wide
    Am, F,  C,  G,  Am,   F, C,  G,  Am, F,  C,  G,  Dm, E,               // 4 fetus
    F,  G,  Em, Am, F,    G, Em, Am,                                      // 5 alien
    F,  F,  Dm, Dm, Esus, E,                                              // 6 wobble, rays
    Am, F,  C,  G,  Am,   F, C,  G,  Am, F,  C,  G,  Dm, E,               // 7 skull
    F,  G,  Em, Am, F,    G, Em, Am, F,  G,                               // 8 hell
    Am, F,  C,  G,  Am,   F, C,  G,  F,  G,  Em, Dm, E,  AmAdd9, AmAdd9,  // 9 outro
};
static_assert(std::size(kChordOfBar) == kMusicBars, "one chord per bar");

const Chord& chordOf(int bar) { return kChords[kChordOfBar[bar]]; }

// ---------------------------------------------------------------- drums

bool kicksIn(int bar) {
  return inBars(bar, kWater, kWide - 1) || inBars(bar, kFetus, kWobble - 1) ||
         inBars(bar, kSkull, kOutro + 5);
}

// The drop and the finale: the loudest acts.
bool peakAct(int bar) { return inBars(bar, kSkull, kOutro - 1); }

// Acts that end on a tom fill, and the busy acts that mark each fourth bar with a pickup.
bool fillBar(int bar) {
  return bar == kWide - 1 || bar == kAlien - 1 || bar == kWobble - 1 || bar == kHell - 1 ||
         bar == kOutro - 1;
}

bool pickupBar(int bar) {
  int first = bar >= kHell ? kHell : bar >= kSkull ? kSkull : kFetus;
  bool busy = inBars(bar, kFetus, kAlien - 1) || peakAct(bar);
  return busy && !fillBar(bar) && (bar - first) % 4 == 3;
}

// A snare roll over the four bars before an act: quarters, eighths, sixteenths, then
// sixteenths doubled in the last beat, louder all the way.
void buildRoll(Bus& drums, int bar, int firstBar) {
  int stage = bar - firstBar;  // 0 to 3
  int every = stage == 0 ? 4 : stage == 1 ? 2 : 1;
  for (int s = 0; s < kStepsPerBar; s += every) {
    float progress = static_cast<float>(stage * kStepsPerBar + s) / 64.0f;
    float gain = 0.1f + 0.42f * progress;
    long frame = frameOfStep(barStep(bar) + s);
    snare(drums, frame, gain);
    if (stage == 3 && s >= 12) snare(drums, frame + frameOfStep(1) / 2, gain);
  }
}

// Beats three and four of an act's last bar: two snares, then toms falling from high to low.
void tomFill(Bus& drums, int bar) {
  constexpr int kTom[8] = {0, 0, 52, 52, 47, 47, 43, 40};  // MIDI notes; 0 is the snare
  for (int k = 0; k < 8; ++k) {
    long frame = frameOfStep(barStep(bar) + 8 + k);
    if (kTom[k] == 0)
      snare(drums, frame, 0.4f + 0.05f * static_cast<float>(k));
    else
      tom(drums, frame, kTom[k], 0.45f, 0.35f - 0.1f * static_cast<float>(k - 2));
  }
}

// The hits under the show's cuts, flashes, the burst and the crows shot down.
constexpr int kCrashBars[] = {12, 16, 30, 38, 44, 48, 58, 64, 66, 68, 72, 76, 80, 82};
constexpr int kImpactBars[] = {12, 38, 58, 64, 66, 68, 76, 80};

void scoreHits(Bus& drums) {
  for (int bar : kCrashBars) crash(drums, frameOfBar(bar), 0.6f);
  for (int bar : kImpactBars) impact(drums, frameOfBar(bar), 0.45f);
  crash(drums, frameOfBar(kLastChord), 0.3f);
}

void scoreDrums(Bus& drums, int bar) {
  bool kicks = kicksIn(bar);
  bool backbeat = inBars(bar, kFetus, kWobble - 1) || inBars(bar, kSkull, kOutro + 3);
  bool sixteenths = inBars(bar, 16, kWide - 1) || inBars(bar, kFetus, kWobble - 1) || peakAct(bar);
  bool offbeats = sixteenths || inBars(bar, 4, 15) || inBars(bar, kWobble + 2, kSkull - 1) ||
                  inBars(bar, kOutro, kOutro + 7);
  float hatGain = bar < kOutro ? 0.5f : 0.5f - 0.04f * static_cast<float>(bar - kOutro);
  bool fill = fillBar(bar), pickup = pickupBar(bar);
  for (int s = 0; s < kStepsPerBar; ++s) {
    long frame = frameOfStep(barStep(bar) + s);
    if (kicks && s % 4 == 0) kick(drums, frame, peakAct(bar) ? 0.62f : 0.52f);
    if (kicks && peakAct(bar) && bar % 2 == 1 && s == 10) kick(drums, frame, 0.38f);
    if (backbeat && (s == 4 || (s == 12 && !fill))) snare(drums, frame, 0.45f);
    if (pickup && s >= 14) snare(drums, frame, 0.22f + 0.1f * static_cast<float>(s - 14));
    if (offbeats && s % 4 == 2)
      hat(drums, frame, hatGain, bar % 2 == 1 && s == 14, 0.2f);
    else if (sixteenths && s % 2 == 1)
      hat(drums, frame, 0.25f, false, -0.3f);
    if (bar == kFetus - 1) snare(drums, frame, 0.1f + 0.03f * static_cast<float>(s));
  }
  if (fill) tomFill(drums, bar);
  if (inBars(bar, kWater - 4, kWater - 1)) buildRoll(drums, bar, kWater - 4);
  if (inBars(bar, kSkull - 4, kSkull - 1)) buildRoll(drums, bar, kSkull - 4);
}

void scoreRisers(Bus& effects) {
  riser(effects, frameOfBar(kWater - 4), frameOfBar(4), 0.2f);
  riser(effects, frameOfBar(kSkull - 4), frameOfBar(4), 0.24f);
  riser(effects, frameOfBar(kHell - 2), frameOfBar(2), 0.13f);  // a short lift into the finale
}

// ---------------------------------------------------------------- bass and pulse

void scoreBass(Bus& bass, int bar) {
  int root = chordOf(bar).root;
  bool heavy = inBars(bar, kAlien, kWobble - 1) || peakAct(bar);
  if (inBars(bar, kAlien, kWobble - 1)) {
    // A gallop of sixteenths under the alien; -1 rests.
    constexpr int kGallop[16] = {0, -1, 0, 0, 12, -1, 0, 0, 0, -1, 0, 0, 7, -1, 12, 0};
    for (int s = 0; s < kStepsPerBar; ++s)
      if (kGallop[s] >= 0)
        bassNote(bass, frameOfStep(barStep(bar) + s), frameOfStep(1) * 4 / 5, root + kGallop[s],
                 0.36f, true);
  } else if (inBars(bar, kWater, kWide - 1)) {
    for (int e = 1; e < 8; e += 2)  // off the beat, between the kicks
      bassNote(bass, frameOfStep(barStep(bar) + e * 2), frameOfStep(1) * 3 / 2, root, 0.3f, false);
  } else if (inBars(bar, kFetus, kAlien - 1) || inBars(bar, kSkull, kOutro + 3)) {
    constexpr int kDrive[8] = {0, 0, 12, 0, 0, 7, 12, 0};  // eighths
    for (int e = 0; e < 8; ++e)
      bassNote(bass, frameOfStep(barStep(bar) + e * 2), frameOfStep(1) * 3 / 2, root + kDrive[e],
               heavy ? 0.32f : 0.26f, heavy);
  } else if (inBars(bar, kWide, kFetus - 1) || inBars(bar, kWobble, kWobble + 3) ||
             inBars(bar, kOutro + 4, kOutro + 7)) {
    bassNote(bass, frameOfBar(bar), frameOfBar(1) - 600, root, 0.2f, false);  // held under a break
  } else if (bar == kLastChord) {
    bassNote(bass, frameOfBar(bar), kMusicRate * 3 / 2, root, 0.22f, false);
  }
}

// The filtered pulse of the opening, which comes back as the drums leave.
void scorePulse(Bus& pulse, int bar) {
  bool intro = inBars(bar, 4, kWater - 1), outro = inBars(bar, kOutro, kOutro + 7);
  if (!intro && !outro) return;
  const Chord& chord = chordOf(bar);
  for (int e = 0; e < 8; ++e) {
    float x = (static_cast<float>(bar - (intro ? 4 : kOutro)) + e / 8.0f) / 8.0f;  // 0 to 1
    float cutoff = intro ? 300.0f + 2300.0f * x * x : 1800.0f - 1400.0f * x;
    float gain = intro ? 0.14f : 0.12f * (1.0f - 0.6f * x);
    int midi = chord.root + 12 + (e % 4 == 3 ? 7 : 0);
    pulseNote(pulse, frameOfStep(barStep(bar) + 2 * e), frameOfStep(1), midi, gain, cutoff);
  }
}

// ---------------------------------------------------------------- pads

float padGain(int bar) {
  if (bar < 4) return 0.085f;  // the pads alone
  if (bar < kWater || inBars(bar, kWide, kFetus - 1) || inBars(bar, kWobble, kSkull - 1) ||
      bar >= kOutro + 8)
    return 0.075f;
  return 0.055f;
}

// The pads' low-pass at a point of the track in bars (Hz): the intro opens from dark, the
// second break closes and rises into the drop, which is brighter than the rest.
float padCutoff(float bar) {
  if (bar < 4.0f) return 500.0f + 200.0f * bar;
  if (bar >= kWobble && bar < kSkull) {
    float x = (bar - kWobble) / (kSkull - kWobble);
    return 250.0f + 1550.0f * x * x;
  }
  if (bar >= kSkull && bar < kHell) return 1800.0f;
  return 1300.0f;
}

// One pad chord for each run of bars with the same chord; the last chord rings out.
void scorePads(Bus& pads) {
  for (int bar = 0; bar < kMusicBars;) {
    int end = bar + 1;
    while (end < kMusicBars && kChordOfBar[end] == kChordOfBar[bar]) ++end;
    PadTone tone{padGain(bar), padCutoff(static_cast<float>(bar)),
                 padCutoff(static_cast<float>(end)), kMusicRate / 2, kMusicRate * 6 / 10};
    long length = frameOfBar(end) - frameOfBar(bar);
    if (end == kMusicBars) {
      length = kMusicRate * 6 / 5;
      tone.release = kMusicFrames - frameOfBar(bar) - length;
    }
    for (int midi : chordOf(bar).pad)
      if (midi) padNote(pads, frameOfBar(bar), length, midi, tone);
    bar = end;
  }
}

// How deep the pads duck under each kick (0 to 1): the pump of the full acts.
float duckDepth(int bar) {
  if (!kicksIn(bar)) return 0.0f;
  return peakAct(bar) ? 0.45f : 0.3f;
}

void addDucked(const Bus& pads, Bus& mix) {
  constexpr long kBeat = kMusicRate / 2, kDuck = kBeat * 2 / 5;  // frames
  for (int bar = 0; bar < kMusicBars; ++bar) {
    float depth = duckDepth(bar);
    for (long i = frameOfBar(bar); i < frameOfBar(bar + 1); ++i) {
      long inBeat = (i - frameOfBar(bar)) % kBeat;
      float rest = inBeat < kDuck ? 1.0f - static_cast<float>(inBeat) / kDuck : 0.0f;
      float gain = 1.0f - depth * rest * rest;
      std::size_t k = static_cast<std::size_t>(i);
      mix.left[k] += pads.left[k] * gain;
      mix.right[k] += pads.right[k] * gain;
    }
  }
}

// ---------------------------------------------------------------- arpeggio and lead

void scoreArp(Bus& arp, int bar) {
  bool breaks = inBars(bar, kWide, kFetus - 1) || inBars(bar, kWobble, kSkull - 1) ||
                inBars(bar, kOutro + 8, kLastChord - 1);
  if (!breaks && !inBars(bar, kAlien + 4, kOutro - 1)) return;
  constexpr int kOrder[6] = {0, 1, 2, 3, 2, 1};
  const Chord& chord = chordOf(bar);
  for (int s = 0; s < kStepsPerBar; ++s) {
    int k = kOrder[(bar * kStepsPerBar + s) % 6];
    int midi = k == 3 ? chord.pad[0] + 12 : chord.pad[k];
    arpNote(arp, frameOfStep(barStep(bar) + s), midi + 12, breaks ? 0.12f : 0.07f,
            (s % 2) ? 0.4f : -0.4f);
  }
}

struct Note {
  int step, length, midi;  // sixteenths from the phrase's first bar
};

// Phrase A, over A minor, F, C, G.
constexpr Note kPhraseA[] = {
    {0, 4, 76},  {4, 2, 74},  {6, 2, 72},  {8, 6, 69},  {14, 2, 72}, {16, 4, 72}, {20, 2, 69},
    {22, 2, 72}, {24, 6, 77}, {30, 2, 76}, {32, 4, 76}, {36, 2, 74}, {38, 2, 72}, {40, 4, 67},
    {44, 4, 72}, {48, 6, 74}, {54, 2, 71}, {56, 4, 74}, {60, 4, 79},
};

// Phrase B, over F, G, E minor, A minor, and its harmony a third to a sixth below.
constexpr Note kPhraseB[] = {
    {0, 6, 81},  {6, 2, 79},  {8, 4, 77},  {12, 4, 81}, {16, 6, 83},
    {22, 2, 81}, {24, 4, 79}, {28, 4, 74}, {32, 6, 79}, {38, 2, 76},
    {40, 4, 83}, {44, 4, 79}, {48, 8, 81}, {56, 4, 84}, {60, 4, 76},
};
constexpr Note kHarmonyB[] = {
    {0, 6, 77},  {6, 2, 76},  {8, 4, 72},  {12, 4, 77}, {16, 6, 79},
    {22, 2, 77}, {24, 4, 74}, {28, 4, 71}, {32, 6, 76}, {38, 2, 71},
    {40, 4, 79}, {44, 4, 76}, {48, 8, 76}, {56, 4, 81}, {60, 4, 72},
};

// Two bars over D minor and E that turn an act back to its start.
constexpr Note kTurnaround[] = {
    {0, 6, 77}, {6, 2, 76}, {8, 4, 74}, {12, 4, 77}, {16, 8, 76}, {24, 4, 80}, {28, 4, 83},
};

// The finale's close over F and G, resolving on the outro's A minor.
constexpr Note kFinaleTag[] = {{0, 12, 81}, {12, 4, 84}, {16, 8, 83}, {24, 8, 86}, {32, 16, 81}};
constexpr Note kHarmonyTag[] = {{0, 12, 77}, {12, 4, 81}, {16, 8, 79}, {24, 8, 83}, {32, 16, 76}};

struct LeadLine {
  int bar;
  const Note* notes;
  int count;
  int transpose;  // semitones
  LeadTone tone;
};

template <std::size_t N>
constexpr LeadLine line(int bar, const Note (&notes)[N], int transpose, LeadTone tone) {
  return {bar, notes, static_cast<int>(N), transpose, tone};
}

constexpr LeadTone kLead{0.15f, -0.1f, false}, kHighLead{0.12f, -0.1f, false},
    kHarmony{0.1f, 0.35f, true};

constexpr LeadLine kLeadLines[] = {
    line(16, kPhraseA, 0, kLead),      line(20, kPhraseA, 0, kLead),
    line(30, kPhraseA, 0, kLead),      line(34, kPhraseA, 0, kLead),
    line(38, kPhraseA, 0, kLead),      line(42, kTurnaround, 0, kLead),
    line(44, kPhraseB, 0, kLead),      line(48, kPhraseB, 0, kLead),
    line(58, kPhraseA, 12, kHighLead), line(62, kPhraseA, 12, kHighLead),
    line(66, kPhraseA, 12, kHighLead), line(70, kTurnaround, 12, kHighLead),
    line(72, kPhraseB, 0, kLead),      line(72, kHarmonyB, 0, kHarmony),
    line(76, kPhraseB, 0, kLead),      line(76, kHarmonyB, 0, kHarmony),
    line(80, kFinaleTag, 0, kLead),    line(80, kHarmonyTag, 0, kHarmony),
};

void scoreLead(Bus& lead) {
  for (const LeadLine& l : kLeadLines)
    for (int i = 0; i < l.count; ++i) {
      const Note& n = l.notes[i];
      leadNote(lead, frameOfStep(barStep(l.bar) + n.step), frameOfStep(n.length) - 300,
               n.midi + l.transpose, l.tone);
    }
}

// The last chord's strike: bells over the pads, spread across the stereo field.
void scoreBells(Bus& bells) {
  constexpr int kNotes[4] = {69, 72, 76, 83};
  constexpr float kPan[4] = {-0.5f, 0.2f, -0.2f, 0.5f};
  for (int k = 0; k < 4; ++k)
    bellNote(bells, frameOfBar(kLastChord) + 300 * k, kNotes[k], 0.09f, 0.8f, kPan[k]);
}

// ---------------------------------------------------------------- the mix

void addInto(Bus& mix, const Bus& bus) {
  for (std::size_t i = 0; i < mix.left.size(); ++i) {
    mix.left[i] += bus.left[i];
    mix.right[i] += bus.right[i];
  }
}

constexpr float kMasterGain = 0.66f;
// Below full scale, with room for the encoder, whose output overshoots its input a little.
constexpr float kCeiling = 0.8f;
constexpr long kFadeFrames = kMusicRate / 4;  // the very end falls to silence, with no click

// A look-ahead limiter's gain for every frame: it falls in a straight line (2 ms from 1 to 0)
// to meet each peak that would pass the ceiling, and recovers over about 80 ms. No sample
// leaves above the ceiling, and the hits stay round instead of clipping flat.
std::vector<float> limiterGain(const Bus& mix) {
  constexpr float kAttack = 500.0f / kMusicRate;  // gain per frame
  const float release = 1.0f / (0.08f * kMusicRate);
  std::vector<float> gain(mix.left.size());
  for (std::size_t i = 0; i < gain.size(); ++i) {
    float l = mix.left[i] < 0.0f ? -mix.left[i] : mix.left[i];
    float r = mix.right[i] < 0.0f ? -mix.right[i] : mix.right[i];
    float peak = (l > r ? l : r) * kMasterGain;
    gain[i] = peak > kCeiling ? kCeiling / peak : 1.0f;
  }
  for (std::size_t i = gain.size() - 1; i-- > 0;)
    if (gain[i] > gain[i + 1] + kAttack) gain[i] = gain[i + 1] + kAttack;
  float recovering = 1.0f;
  for (float& g : gain) {
    recovering += (1.0f - recovering) * release;
    if (recovering > g) recovering = g;
    g = recovering;
  }
  return gain;
}

short quantise(float v) {
  float s = v * 32767.0f;
  if (s > 32767.0f) s = 32767.0f;
  if (s < -32767.0f) s = -32767.0f;
  return static_cast<short>(s < 0.0f ? s - 0.5f : s + 0.5f);
}

}  // namespace

std::vector<short> renderMusic() {
  Bus mix;
  {
    Bus pads;
    scorePads(pads);
    addDucked(pads, mix);
  }
  {
    Bus echoed;
    scoreLead(echoed);
    for (int bar = 0; bar < kMusicBars; ++bar) scoreArp(echoed, bar);
    pingPongEcho(echoed, frameOfStep(3), 0.38f);
    addInto(mix, echoed);
  }
  for (int bar = 0; bar < kMusicBars; ++bar) {
    scoreDrums(mix, bar);
    scoreBass(mix, bar);
    scorePulse(mix, bar);
  }
  scoreHits(mix);
  scoreRisers(mix);
  scoreBells(mix);
  std::vector<float> limiter = limiterGain(mix);
  std::vector<short> out(static_cast<std::size_t>(kMusicFrames) * 2);
  for (std::size_t i = 0; i < limiter.size(); ++i) {
    long left = kMusicFrames - static_cast<long>(i);
    float fade = left < kFadeFrames ? static_cast<float>(left) / kFadeFrames : 1.0f;
    float gain = kMasterGain * limiter[i] * fade;
    out[2 * i] = quantise(mix.left[i] * gain);
    out[2 * i + 1] = quantise(mix.right[i] * gain);
  }
  return out;
}

std::vector<double> beatTimes(double untilSeconds) {
  std::vector<double> beats;
  for (int k = 0; k * kBeatSeconds <= untilSeconds; ++k) beats.push_back(k * kBeatSeconds);
  return beats;
}
