#pragma once
// The instruments of the show's music: drums, tonal voices and effects, each writing one note
// into a stereo bus. Explicit arithmetic only (a polynomial sine, envelopes by multiplication,
// our own noise), so every machine renders the same samples.

#include <vector>

#include "content/music.h"

// A stereo track as long as the music, in floats: 1 is full scale.
struct Bus {
  std::vector<float> left = std::vector<float>(kMusicFrames, 0.0f);
  std::vector<float> right = std::vector<float>(kMusicFrames, 0.0f);

  void add(long frame, float l, float r) {
    if (frame < 0 || frame >= kMusicFrames) return;
    left[static_cast<std::size_t>(frame)] += l;
    right[static_cast<std::size_t>(frame)] += r;
  }
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(int midi);

// ---------------------------------------------------------------- drums and effects
// `start` is a frame, `gain` a linear amplitude, `pan` -1 (left) to 1 (right).

void kick(Bus& bus, long start, float gain);
void snare(Bus& bus, long start, float gain);
void hat(Bus& bus, long start, float gain, bool open, float pan);
void crash(Bus& bus, long start, float gain);
void tom(Bus& bus, long start, int midi, float gain, float pan);
// A deep boom under the show's hits: a falling sine and a rumble, 1.5 s.
void impact(Bus& bus, long start, float gain);
// Noise through a band-pass that sweeps up over `length` frames, under two gliding saws; it
// swells to full gain at its end, where the next section begins.
void riser(Bus& bus, long start, long length, float gain);

// ---------------------------------------------------------------- tonal voices
// `length` is how long the note is held, in frames; each voice adds its own release.

// Saw and sub sine through a closing low-pass; `heavy` adds a detuned saw and overdrive.
void bassNote(Bus& bus, long start, long length, int midi, float gain, bool heavy);
// A narrow pulse through a two-pole low-pass at `cutoffHz`: the intro's and outro's pulse.
void pulseNote(Bus& bus, long start, long length, int midi, float gain, float cutoffHz);

struct PadTone {
  float gain;
  float cutoffFrom, cutoffTo;  // Hz of the two-pole low-pass, swept over the note
  long attack, release;        // frames
};
// Three detuned saws per side.
void padNote(Bus& bus, long start, long length, int midi, const PadTone& tone);

struct LeadTone {
  float gain;
  float pan;
  bool soft;  // a darker saw for the harmony instead of the bright pulse
};
void leadNote(Bus& bus, long start, long length, int midi, const LeadTone& tone);
// A plucked sixteenth: a saw whose low-pass closes with its level.
void arpNote(Bus& bus, long start, int midi, float gain, float pan);
// A struck bell: four sine partials, each dying away; `seconds` is the fundamental's decay.
void bellNote(Bus& bus, long start, int midi, float gain, float seconds, float pan);

// A ping-pong echo in place: what is heard left comes back right after `delay` frames.
void pingPongEcho(Bus& bus, long delay, float feedback);
