// The synthesised track (see music.h). Sections, in bars of four beats:
//   0-3 pads alone, hats from bar 2; 4-7 kick and bass join; 8-15 snare and lead (phrase A);
//   16-19 break: pads and arpeggio, snare roll in bar 19; 20-27 everything, lead phrase B;
//   28-31 drums thin out; 32-33 the last chord rings out.
// Chords cycle every four bars: A minor, F major, C major, G major.

#include "content/music.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sndfile.h>

#include "content/texture_gen.h"

namespace {

constexpr int kStepsPerBar = 16;  // sixteenth notes
constexpr long kFrames = static_cast<long>(kMusicBars) * kStepsPerBar * 11025 / 2;

long frameOfStep(long step) { return step * 11025 / 2; }  // 5512.5 frames per sixteenth

struct Mix {
  std::vector<float> left = std::vector<float>(kFrames, 0.0f);
  std::vector<float> right = std::vector<float>(kFrames, 0.0f);

  void add(long frame, float l, float r) {
    if (frame < 0 || frame >= kFrames) return;
    left[frame] += l;
    right[frame] += r;
  }
};

// Our own noise source: xorshift32, seeded per note so notes do not depend on each other.
struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed * 2654435761U + 1U) {}
  float next() {  // -1 to 1
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }
};

double noteHz(int midi) {
  constexpr double kSemitone = 1.0594630943592953;  // the twelfth root of two
  double f = 440.0;
  for (int n = 69; n < midi; ++n) f *= kSemitone;
  for (int n = 69; n > midi; --n) f /= kSemitone;
  return f;
}

// Per-sample decay factor for a time constant in seconds (first order, close to e^(-1/n)).
float decayFactor(float seconds) { return 1.0f - 1.0f / (seconds * kMusicRate); }

float onePoleCoefficient(float hz) {
  float a = 6.2831853f * hz / kMusicRate;
  return a > 1.0f ? 1.0f : a;
}

struct Phase {
  double value = 0.0;
  float step(double hz) {
    value += hz / kMusicRate;
    value -= static_cast<double>(static_cast<long>(value));
    return static_cast<float>(value);
  }
};

float saw(float phase) { return phase * 2.0f - 1.0f; }

// ---------------------------------------------------------------- drums

void kick(Mix& mix, long start, float gain) {
  Phase phase;
  float amp = 1.0f, pitch = 1.0f;
  float ampDecay = decayFactor(0.16f), pitchDecay = decayFactor(0.025f);
  for (long i = 0; i < kMusicRate * 4 / 10; ++i) {
    float s = sinTurns(phase.step(44.0 + 120.0 * pitch)) * amp * gain;
    if (i < 40) s += (1.0f - static_cast<float>(i) / 40.0f) * 0.3f * gain;  // the click
    mix.add(start + i, s, s);
    amp *= ampDecay;
    pitch *= pitchDecay;
  }
}

void snare(Mix& mix, long start, float gain) {
  Noise noise(static_cast<std::uint32_t>(start));
  Phase phase;
  float toneAmp = 1.0f, noiseAmp = 1.0f, previous = 0.0f;
  float toneDecay = decayFactor(0.05f), noiseDecay = decayFactor(0.11f);
  for (long i = 0; i < kMusicRate * 3 / 10; ++i) {
    float n = noise.next();
    float bright = n - previous * 0.6f;
    previous = n;
    float s = (sinTurns(phase.step(185.0)) * toneAmp * 0.5f + bright * noiseAmp * 0.45f) * gain;
    mix.add(start + i, s * 1.05f, s * 0.95f);
    toneAmp *= toneDecay;
    noiseAmp *= noiseDecay;
  }
}

void hat(Mix& mix, long start, float gain, bool open, float pan) {
  Noise noise(static_cast<std::uint32_t>(start) ^ 0x5bd1e995U);
  float amp = 1.0f, decay = decayFactor(open ? 0.12f : 0.018f), a = 0.0f, b = 0.0f;
  long length = kMusicRate * (open ? 5 : 1) / 10;
  for (long i = 0; i < length; ++i) {
    float n = noise.next();
    float high = n - a;  // two first differences: only the top of the spectrum stays
    a = n;
    float higher = high - b;
    b = high;
    float s = higher * amp * gain * 0.25f;
    mix.add(start + i, s * (1.0f - pan), s * (1.0f + pan));
    amp *= decay;
  }
}

void crash(Mix& mix, long start, float gain) {
  Noise noise(static_cast<std::uint32_t>(start) ^ 0x27d4eb2dU);
  float amp = 1.0f, decay = decayFactor(0.7f), a = 0.0f, c = 0.0f;
  for (long i = 0; i < kMusicRate * 2; ++i) {
    float n = noise.next(), m = noise.next();
    float high = n - a;
    a = n;
    float high2 = m - c;
    c = m;
    mix.add(start + i, high * amp * gain * 0.18f, high2 * amp * gain * 0.18f);
    amp *= decay;
  }
}

// ---------------------------------------------------------------- tonal voices

void bass(Mix& mix, long start, long length, int midi, float gain) {
  Phase osc, sub;
  float low = 0.0f, amp = 1.0f, cutoff = 1.0f;
  float ampDecay = decayFactor(0.35f), cutoffDecay = decayFactor(0.08f);
  double hz = noteHz(midi);
  for (long i = 0; i < length + 600; ++i) {
    float release = i < length ? 1.0f : 1.0f - static_cast<float>(i - length) / 600.0f;
    float raw = saw(osc.step(hz)) * 0.6f + sinTurns(sub.step(hz * 0.5)) * 0.7f;
    low += (raw - low) * onePoleCoefficient(180.0f + 1600.0f * cutoff);
    float s = low * amp * release * gain;
    mix.add(start + i, s, s);
    amp = amp * ampDecay + 0.55f * (1.0f - ampDecay);  // decays towards a sustain of 0.55
    cutoff *= cutoffDecay;
  }
}

void padNote(Mix& mix, long start, long length, int midi, float gain) {
  constexpr double kDetune[3] = {0.9962, 1.0, 1.0041};
  Phase left[3], right[3];
  float lowLeft = 0.0f, lowRight = 0.0f;
  double hz = noteHz(midi);
  long attack = kMusicRate / 2, release = kMusicRate * 6 / 10;
  float coefficient = onePoleCoefficient(900.0f);
  for (long i = 0; i < length + release; ++i) {
    float env = i < attack ? static_cast<float>(i) / attack : 1.0f;
    if (i >= length) env *= 1.0f - static_cast<float>(i - length) / release;
    float l = 0.0f, r = 0.0f;
    for (int k = 0; k < 3; ++k) {
      l += saw(left[k].step(hz * kDetune[k]));
      r += saw(right[k].step(hz * kDetune[2 - k]));
    }
    lowLeft += (l - lowLeft) * coefficient;
    lowRight += (r - lowRight) * coefficient;
    mix.add(start + i, lowLeft * env * gain, lowRight * env * gain);
  }
}

void leadNote(Mix& mix, long start, long length, int midi, float gain) {
  Phase osc, vibrato;
  float low = 0.0f, amp = 0.0f;
  double hz = noteHz(midi);
  long release = kMusicRate / 10;
  for (long i = 0; i < length + release; ++i) {
    float target = i < length ? (i < kMusicRate / 20 ? 1.0f : 0.7f) : 0.0f;
    amp += (target - amp) * 0.004f;
    float wobble = i > kMusicRate / 5 ? sinTurns(vibrato.step(5.5)) * 0.004f : 0.0f;
    float phase = osc.step(hz * (1.0 + wobble));
    float raw = (phase < 0.3f ? 1.0f : -0.45f) + saw(phase) * 0.3f;
    low += (raw - low) * onePoleCoefficient(2600.0f);
    float s = low * amp * gain;
    mix.add(start + i, s, s);
  }
}

void arpNote(Mix& mix, long start, int midi, float gain, float pan) {
  Phase osc;
  float low = 0.0f, amp = 1.0f, decay = decayFactor(0.09f);
  double hz = noteHz(midi);
  for (long i = 0; i < kMusicRate / 4; ++i) {
    low += (saw(osc.step(hz)) - low) * onePoleCoefficient(400.0f + 3000.0f * amp);
    float s = low * amp * gain;
    mix.add(start + i, s * (1.0f - pan), s * (1.0f + pan));
    amp *= decay;
  }
}

// A ping-pong echo of three sixteenths: what goes in left comes back right, and so on.
void echo(Mix& dry, Mix& into, float feedback) {
  long delay = frameOfStep(3);
  for (long i = delay; i < kFrames; ++i) {
    dry.left[i] += dry.right[i - delay] * feedback;
    dry.right[i] += dry.left[i - delay] * feedback;
  }
  for (long i = 0; i < kFrames; ++i) {
    into.left[i] += dry.left[i];
    into.right[i] += dry.right[i];
  }
}

// ---------------------------------------------------------------- the score

struct Chord {
  int root;      // bass note
  int notes[3];  // pad voicing
};

constexpr Chord kChords[4] = {
    {45, {57, 60, 64}},  // A minor
    {41, {57, 60, 65}},  // F major
    {48, {55, 60, 64}},  // C major
    {43, {55, 59, 62}},  // G major
};

struct Note {
  int step, length, midi;  // sixteenths within a four-bar phrase
};

constexpr Note kPhraseA[] = {
    {0, 4, 76},  {4, 2, 74},  {6, 2, 72},  {8, 6, 69},  {14, 2, 72}, {16, 4, 72}, {20, 2, 69},
    {22, 2, 72}, {24, 6, 77}, {30, 2, 76}, {32, 4, 76}, {36, 2, 74}, {38, 2, 72}, {40, 4, 67},
    {44, 4, 72}, {48, 6, 74}, {54, 2, 71}, {56, 4, 74}, {60, 4, 79},
};

constexpr Note kPhraseB[] = {
    {0, 6, 81},  {6, 2, 79},  {8, 4, 76},  {12, 4, 79}, {16, 6, 77}, {22, 2, 76},
    {24, 4, 72}, {28, 4, 77}, {32, 4, 76}, {36, 4, 79}, {40, 6, 84}, {46, 2, 79},
    {48, 4, 79}, {52, 4, 74}, {56, 4, 71}, {60, 4, 74},
};

bool inBars(int bar, int first, int last) { return bar >= first && bar <= last; }

void scoreDrums(Mix& mix, int bar) {
  long barStep = static_cast<long>(bar) * kStepsPerBar;
  bool kicks = inBars(bar, 4, 15) || inBars(bar, 20, 29);
  bool snares = inBars(bar, 8, 15) || inBars(bar, 20, 27);
  bool busyHats = inBars(bar, 20, 27);
  for (int s = 0; s < kStepsPerBar; ++s) {
    long frame = frameOfStep(barStep + s);
    if (kicks && s % 4 == 0) kick(mix, frame, 0.75f);
    if (snares && (s == 4 || s == 12)) snare(mix, frame, 0.55f);
    if (inBars(bar, 2, 15) || inBars(bar, 18, 31)) {
      if (s % 4 == 2)
        hat(mix, frame, 0.5f, bar % 2 == 1 && s == 14, 0.2f);
      else if (busyHats && s % 2 == 1)
        hat(mix, frame, 0.25f, false, -0.3f);
    }
    if (bar == 19) snare(mix, frame, 0.12f + 0.03f * s);  // the roll into the last part
  }
  if (bar == 4 || bar == 8 || bar == 20 || bar == 28) crash(mix, frameOfStep(barStep), 0.6f);
}

void scoreBass(Mix& mix, int bar) {
  if (!(inBars(bar, 4, 15) || inBars(bar, 20, 31))) return;
  constexpr int kPattern[8] = {0, 0, 12, 0, 0, 7, 12, 0};
  int root = kChords[bar % 4].root;
  for (int e = 0; e < 8; ++e) {
    long step = static_cast<long>(bar) * kStepsPerBar + e * 2;
    bass(mix, frameOfStep(step), frameOfStep(1) * 3 / 2, root + kPattern[e], 0.32f);
  }
}

void scorePads(Mix& mix, int bar) {
  long start = frameOfStep(static_cast<long>(bar) * kStepsPerBar);
  long length = bar < 32 ? frameOfStep(kStepsPerBar) : frameOfStep(2 * kStepsPerBar) - kMusicRate;
  if (bar == 33) return;  // bar 32 holds its chord over two bars
  const Chord& chord = kChords[bar < 32 ? bar % 4 : 0];
  float gain = inBars(bar, 16, 19) ? 0.085f : 0.06f;
  for (int n : chord.notes) padNote(mix, start, length, n, gain);
}

void scoreArp(Mix& mix, int bar) {
  if (!inBars(bar, 16, 27)) return;
  constexpr int kOrder[6] = {0, 1, 2, 3, 2, 1};
  const Chord& chord = kChords[bar % 4];
  for (int s = 0; s < kStepsPerBar; ++s) {
    int k = kOrder[(bar * kStepsPerBar + s) % 6];
    int midi = k == 3 ? chord.notes[0] + 12 : chord.notes[k];
    arpNote(mix, frameOfStep(static_cast<long>(bar) * kStepsPerBar + s), midi + 12, 0.07f,
            (s % 2) ? 0.4f : -0.4f);
  }
}

void scoreLead(Mix& lead, int phraseBar, const Note* notes, int count) {
  long base = static_cast<long>(phraseBar) * kStepsPerBar;
  for (int i = 0; i < count; ++i)
    leadNote(lead, frameOfStep(base + notes[i].step), frameOfStep(notes[i].length) - 300,
             notes[i].midi, 0.11f);
}

// Headroom for the encoder, whose output overshoots the samples it is given.
constexpr float kMasterGain = 0.72f;

short quantise(float v) {
  // A gentle cubic knee above 0.6 keeps peaks round instead of clipping them flat.
  float a = v < 0.0f ? -v : v;
  if (a > 0.6f) {
    float over = (a - 0.6f) / 0.8f;
    a = over >= 1.0f ? 0.95f : 0.6f + 0.35f * (over * (2.0f - over));
  }
  float s = (v < 0.0f ? -a : a) * 32767.0f;
  return static_cast<short>(s < 0.0f ? s - 0.5f : s + 0.5f);
}

}  // namespace

std::vector<short> renderMusic() {
  Mix mix, lead;
  for (int bar = 0; bar < kMusicBars; ++bar) {
    scoreDrums(mix, bar);
    scoreBass(mix, bar);
    scorePads(mix, bar);
    scoreArp(mix, bar);
  }
  for (int phrase : {8, 12})
    scoreLead(lead, phrase, kPhraseA, static_cast<int>(std::size(kPhraseA)));
  for (int phrase : {20, 24})
    scoreLead(lead, phrase, kPhraseB, static_cast<int>(std::size(kPhraseB)));
  echo(lead, mix, 0.38f);
  std::vector<short> out(static_cast<std::size_t>(kFrames) * 2);
  for (long i = 0; i < kFrames; ++i) {
    out[2 * i] = quantise(mix.left[i] * kMasterGain);
    out[2 * i + 1] = quantise(mix.right[i] * kMasterGain);
  }
  return out;
}

std::vector<double> beatTimes(double untilSeconds) {
  std::vector<double> beats;
  for (int k = 0; k * kBeatSeconds <= untilSeconds; ++k) beats.push_back(k * kBeatSeconds);
  return beats;
}
