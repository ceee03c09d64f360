// The music's instruments (see music_voices.h). Sections: building blocks, drums and effects,
// tonal voices, the echo.

#include "content/music_voices.h"

#include <cstdint>

#include "content/texture_gen.h"

namespace {

// ---------------------------------------------------------------- building blocks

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

std::uint32_t seedOf(long start, std::uint32_t voice) {
  return static_cast<std::uint32_t>(start) ^ voice;
}

// A phase of 0 to 1 that advances by a fixed number of cycles per frame. It is kept as 32-bit
// fixed point, which wraps by itself and adds exactly on every machine.
struct Oscillator {
  static constexpr double kOneCycle = 4294967296.0;  // 2^32
  std::uint32_t phase = 0;
  std::uint32_t increment = 0;
  explicit Oscillator(double hz) { setHz(hz); }
  void setHz(double hz) { increment = static_cast<std::uint32_t>(hz / kMusicRate * kOneCycle); }
  void setPhase(double cycles) { phase = static_cast<std::uint32_t>(cycles * kOneCycle); }
  float next() {
    phase += increment;
    return static_cast<float>(phase) * static_cast<float>(1.0 / kOneCycle);
  }
  float step() const { return static_cast<float>(increment) * static_cast<float>(1.0 / kOneCycle); }
};

// Per-frame decay factor for a time constant in seconds (first order, close to e^(-1/n)).
float decayFactor(float seconds) { return 1.0f - 1.0f / (seconds * kMusicRate); }

// The one-pole low-pass coefficient for a cutoff in Hz, linear in Hz up to its cap.
float onePoleCoefficient(float hz) {
  float a = 6.2831853f * hz / kMusicRate;
  return a > 1.0f ? 1.0f : a;
}

struct OnePole {
  float value = 0.0f;
  float run(float in, float coefficient) { return value += (in - value) * coefficient; }
};

// Two one-poles in a row: 12 dB per octave, no resonance, stable at every cutoff.
struct TwoPole {
  OnePole first, second;
  float run(float in, float coefficient) {
    return second.run(first.run(in, coefficient), coefficient);
  }
};

float saw(float phase) { return phase * 2.0f - 1.0f; }

// The polynomial correction of a unit step at phase 0 (polyBLEP), for a phase advancing `dt`
// per frame: it takes the aliasing off the edges of saws and pulses.
float blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

float smoothSaw(float t, float dt) { return saw(t) - blep(t, dt); }

// A pulse high for the last 1 - `width` of the cycle; its mean is zero.
float smoothPulse(float t, float dt, float width) {
  float u = t + 1.0f - width;
  if (u >= 1.0f) u -= 1.0f;
  return smoothSaw(t, dt) - smoothSaw(u, dt);
}

// A soft clip: linear near 0, never beyond +-1.
float overdrive(float v) { return v / (1.0f + (v < 0.0f ? -v : v)); }

float panLeft(float pan) { return 1.0f - pan; }
float panRight(float pan) { return 1.0f + pan; }

// Onset ramp: 0 to 1 over the first `frames` frames, so a note that starts mid-wave does not
// click.
float onset(long i, long frames) {
  return i < frames ? static_cast<float>(i) / static_cast<float>(frames) : 1.0f;
}

// Release ramp: 1 while held, then linearly down to 0 over `release` frames.
float held(long i, long length, long release) {
  return i < length ? 1.0f : 1.0f - static_cast<float>(i - length) / static_cast<float>(release);
}

}  // namespace

double noteHz(int midi) {
  constexpr double kSemitone = 1.0594630943592953;  // the twelfth root of two
  double f = 440.0;
  for (int n = 69; n < midi; ++n) f *= kSemitone;
  for (int n = 69; n > midi; --n) f /= kSemitone;
  return f;
}

// ---------------------------------------------------------------- drums and effects

void kick(Bus& bus, long start, float gain) {
  Oscillator osc(0.0);
  float amp = 1.0f, pitch = 1.0f;
  float ampDecay = decayFactor(0.16f), pitchDecay = decayFactor(0.025f);
  for (long i = 0; i < kMusicRate * 4 / 10; ++i) {
    osc.setHz(44.0 + 120.0 * pitch);
    float s = sinTurns(osc.next()) * amp * gain;
    if (i < 40) s += (1.0f - static_cast<float>(i) / 40.0f) * 0.3f * gain;  // the click
    bus.add(start + i, s, s);
    amp *= ampDecay;
    pitch *= pitchDecay;
  }
}

void snare(Bus& bus, long start, float gain) {
  Noise noise(seedOf(start, 0));
  Oscillator osc(185.0);
  float toneAmp = 1.0f, noiseAmp = 1.0f, previous = 0.0f;
  float toneDecay = decayFactor(0.05f), noiseDecay = decayFactor(0.11f);
  for (long i = 0; i < kMusicRate * 3 / 10; ++i) {
    float n = noise.next();
    float bright = n - previous * 0.6f;
    previous = n;
    float s = (sinTurns(osc.next()) * toneAmp * 0.5f + bright * noiseAmp * 0.45f) * gain;
    bus.add(start + i, s * 1.05f, s * 0.95f);
    toneAmp *= toneDecay;
    noiseAmp *= noiseDecay;
  }
}

void hat(Bus& bus, long start, float gain, bool open, float pan) {
  Noise noise(seedOf(start, 0x5bd1e995U));
  float amp = 1.0f, decay = decayFactor(open ? 0.12f : 0.018f), a = 0.0f, b = 0.0f;
  long length = kMusicRate * (open ? 5 : 1) / 10;
  for (long i = 0; i < length; ++i) {
    float n = noise.next();
    float high = n - a;  // two first differences: only the top of the spectrum stays
    a = n;
    float higher = high - b;
    b = high;
    float s = higher * amp * gain * 0.25f;
    bus.add(start + i, s * panLeft(pan), s * panRight(pan));
    amp *= decay;
  }
}

void crash(Bus& bus, long start, float gain) {
  Noise noise(seedOf(start, 0x27d4eb2dU));
  float amp = 1.0f, decay = decayFactor(0.7f), a = 0.0f, c = 0.0f;
  for (long i = 0; i < kMusicRate * 2; ++i) {
    float n = noise.next(), m = noise.next();
    float high = n - a;
    a = n;
    float high2 = m - c;
    c = m;
    bus.add(start + i, high * amp * gain * 0.18f, high2 * amp * gain * 0.18f);
    amp *= decay;
  }
}

void tom(Bus& bus, long start, int midi, float gain, float pan) {
  Noise noise(seedOf(start, 0x9e3779b9U));
  double hz = noteHz(midi);
  Oscillator osc(hz);
  float amp = 1.0f, bend = 0.6f, hit = 1.0f;
  float ampDecay = decayFactor(0.16f), bendDecay = decayFactor(0.04f),
        hitDecay = decayFactor(0.01f);
  for (long i = 0; i < kMusicRate * 35 / 100; ++i) {
    osc.setHz(hz * (1.0 + bend));
    float s = (sinTurns(osc.next()) * amp + noise.next() * hit * 0.3f) * gain;
    bus.add(start + i, s * panLeft(pan), s * panRight(pan));
    amp *= ampDecay;
    bend *= bendDecay;
    hit *= hitDecay;
  }
}

void impact(Bus& bus, long start, float gain) {
  Noise noise(seedOf(start, 0x85ebca6bU));
  Oscillator osc(0.0);
  OnePole rumble;
  float amp = 1.0f, pitch = 1.0f, noiseAmp = 1.0f;
  float ampDecay = decayFactor(0.45f), pitchDecay = decayFactor(0.15f);
  float noiseDecay = decayFactor(0.25f), rumbleCoefficient = onePoleCoefficient(260.0f);
  for (long i = 0; i < kMusicRate * 3 / 2; ++i) {
    osc.setHz(30.0 + 62.0 * pitch);
    float low = rumble.run(noise.next(), rumbleCoefficient);
    float s = (sinTurns(osc.next()) * amp + low * noiseAmp * 1.6f) * gain;
    bus.add(start + i, s, s);
    amp *= ampDecay;
    pitch *= pitchDecay;
    noiseAmp *= noiseDecay;
  }
}

void riser(Bus& bus, long start, long length, float gain) {
  Noise noise(seedOf(start, 0xc2b2ae35U));
  const double base = noteHz(57);  // A3, glides up to A4
  Oscillator glideLow(base), glideHigh(base);
  float lowL = 0.0f, bandL = 0.0f, lowR = 0.0f, bandR = 0.0f;  // Chamberlin state variables
  constexpr float kDamping = 0.7f;
  for (long i = 0; i < length; ++i) {
    float x = static_cast<float>(i) / static_cast<float>(length);  // 0 to 1 over the rise
    float cutoff = 250.0f + 5750.0f * x * x;                       // Hz, up to 6 kHz
    float f = 2.0f * sinTurns(cutoff / (2.0f * kMusicRate));
    lowL += f * bandL;
    bandL += f * (noise.next() - lowL - kDamping * bandL);
    lowR += f * bandR;
    bandR += f * (noise.next() - lowR - kDamping * bandR);
    double glide = base * (1.0 + x);
    glideLow.setHz(glide);
    glideHigh.setHz(glide * 1.006);
    float tone = (smoothSaw(glideLow.next(), glideLow.step()) +
                  smoothSaw(glideHigh.next(), glideHigh.step())) *
                 0.12f;
    float amp = x * x * gain;
    bus.add(start + i, (bandL + tone) * amp, (bandR + tone) * amp);
  }
}

// ---------------------------------------------------------------- tonal voices

void bassNote(Bus& bus, long start, long length, int midi, float gain, bool heavy) {
  double hz = noteHz(midi);
  Oscillator osc(hz), detuned(hz * 1.007), sub(hz * 0.5);
  TwoPole filter;
  float amp = 1.0f, cutoff = 1.0f;
  float ampDecay = decayFactor(0.35f), cutoffDecay = decayFactor(heavy ? 0.12f : 0.08f);
  float floorHz = heavy ? 260.0f : 200.0f, sweepHz = heavy ? 2600.0f : 1800.0f;
  constexpr long kRelease = 600;
  for (long i = 0; i < length + kRelease; ++i) {
    float raw = smoothSaw(osc.next(), osc.step()) * 0.6f + sinTurns(sub.next()) * 0.7f;
    if (heavy) raw += smoothSaw(detuned.next(), detuned.step()) * 0.5f;
    float s = filter.run(raw, onePoleCoefficient(floorHz + sweepHz * cutoff));
    if (heavy) s = overdrive(s * 1.8f) * 0.8f;
    s *= amp * onset(i, 64) * held(i, length, kRelease) * gain;
    bus.add(start + i, s, s);
    amp = amp * ampDecay + 0.55f * (1.0f - ampDecay);  // decays towards a sustain of 0.55
    cutoff *= cutoffDecay;
  }
}

void pulseNote(Bus& bus, long start, long length, int midi, float gain, float cutoffHz) {
  Oscillator osc(noteHz(midi));
  TwoPole filter;
  float coefficient = onePoleCoefficient(cutoffHz), amp = 1.0f, decay = decayFactor(0.2f);
  constexpr long kRelease = 400;
  for (long i = 0; i < length + kRelease; ++i) {
    float s = filter.run(smoothPulse(osc.next(), osc.step(), 0.2f), coefficient);
    s *= amp * onset(i, 64) * held(i, length, kRelease) * gain;
    bus.add(start + i, s, s);
    amp = amp * decay + 0.5f * (1.0f - decay);
  }
}

void padNote(Bus& bus, long start, long length, int midi, const PadTone& tone) {
  constexpr double kDetune[3] = {0.9962, 1.0, 1.0041};
  double hz = noteHz(midi);
  Oscillator left[3] = {Oscillator(hz * kDetune[0]), Oscillator(hz * kDetune[1]),
                        Oscillator(hz * kDetune[2])};
  Oscillator right[3] = {Oscillator(hz * kDetune[2]), Oscillator(hz * kDetune[1]),
                         Oscillator(hz * kDetune[0])};
  right[0].setPhase(0.31);  // the sides start apart, so the chord is wide from its first frame
  right[2].setPhase(0.67);
  TwoPole filterLeft, filterRight;
  long total = length + tone.release;
  float coefficient = onePoleCoefficient(tone.cutoffFrom);
  float sweep = (onePoleCoefficient(tone.cutoffTo) - coefficient) / static_cast<float>(total);
  for (long i = 0; i < total; ++i) {
    float env = i < tone.attack ? static_cast<float>(i) / static_cast<float>(tone.attack) : 1.0f;
    env *= held(i, length, tone.release) * tone.gain;
    float l = 0.0f, r = 0.0f;
    for (int k = 0; k < 3; ++k) {
      l += saw(left[k].next());
      r += saw(right[k].next());
    }
    bus.add(start + i, filterLeft.run(l, coefficient) * env, filterRight.run(r, coefficient) * env);
    coefficient += sweep;
  }
}

void leadNote(Bus& bus, long start, long length, int midi, const LeadTone& tone) {
  double hz = noteHz(midi);
  Oscillator osc(hz), vibrato(5.5);
  TwoPole filter;
  float amp = 0.0f, coefficient = onePoleCoefficient(tone.soft ? 1900.0f : 3400.0f);
  constexpr long kRelease = kMusicRate / 10;
  for (long i = 0; i < length + kRelease; ++i) {
    float target = i < length ? (i < kMusicRate / 20 ? 1.0f : 0.7f) : 0.0f;
    amp += (target - amp) * 0.004f;
    if (i > kMusicRate / 5) osc.setHz(hz * (1.0 + sinTurns(vibrato.next()) * 0.004));
    float t = osc.next(), dt = osc.step();
    float raw =
        tone.soft ? smoothSaw(t, dt) : smoothPulse(t, dt, 0.3f) * 0.7f + smoothSaw(t, dt) * 0.3f;
    float s = filter.run(raw, coefficient) * amp * tone.gain;
    bus.add(start + i, s * panLeft(tone.pan), s * panRight(tone.pan));
  }
}

void arpNote(Bus& bus, long start, int midi, float gain, float pan) {
  Oscillator osc(noteHz(midi));
  OnePole filter;
  float amp = 1.0f, decay = decayFactor(0.09f);
  for (long i = 0; i < kMusicRate / 4; ++i) {
    float s =
        filter.run(smoothSaw(osc.next(), osc.step()), onePoleCoefficient(400.0f + 3000.0f * amp));
    s *= amp * onset(i, 64) * gain;
    bus.add(start + i, s * panLeft(pan), s * panRight(pan));
    amp *= decay;
  }
}

void bellNote(Bus& bus, long start, int midi, float gain, float seconds, float pan) {
  constexpr double kRatio[4] = {1.0, 2.0, 3.01, 4.23};
  constexpr float kLevel[4] = {1.0f, 0.45f, 0.25f, 0.12f};
  double hz = noteHz(midi);
  Oscillator partial[4] = {Oscillator(hz * kRatio[0]), Oscillator(hz * kRatio[1]),
                           Oscillator(hz * kRatio[2]), Oscillator(hz * kRatio[3])};
  float amp[4], decay[4];
  for (int k = 0; k < 4; ++k) {
    amp[k] = kLevel[k] * gain;
    decay[k] = decayFactor(seconds / static_cast<float>(k + 1));  // upper partials die first
  }
  long length = static_cast<long>(seconds * 6.0f * kMusicRate);  // until about -50 dB
  for (long i = 0; i < length; ++i) {
    float s = 0.0f;
    for (int k = 0; k < 4; ++k) {
      s += sinTurns(partial[k].next()) * amp[k];
      amp[k] *= decay[k];
    }
    s *= onset(i, 80);
    bus.add(start + i, s * panLeft(pan), s * panRight(pan));
  }
}

// ---------------------------------------------------------------- the echo

void pingPongEcho(Bus& bus, long delay, float feedback) {
  for (std::size_t i = static_cast<std::size_t>(delay); i < bus.left.size(); ++i) {
    bus.left[i] += bus.right[i - static_cast<std::size_t>(delay)] * feedback;
    bus.right[i] += bus.left[i - static_cast<std::size_t>(delay)] * feedback;
  }
}
