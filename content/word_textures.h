#pragma once
// The seven word-texture pairs: base name (SceneHelper loads base + "01" and base + "02") and
// the word set into them.

struct WordTexture {
  const char* baseName;
  const char* text;
};

constexpr WordTexture kWordTextures[7] = {
    {"data\\presents", "PRESENTS"}, {"data\\realtime", "REAL TIME"}, {"data\\music", "MUSIC"},
    {"data\\code", "CODE"},         {"data\\design", "DESIGN"},      {"data\\greets", "GREETINGS"},
    {"data\\theend", "THE END"},
};
