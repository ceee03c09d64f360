// The pieces of the project reader that zuntool shares without the player's loader.

#include "timeline/project_file.h"

#include "base/text.h"

// Turns stored project records into the values a Parameter holds. keptText cuts a stored string at
// its first zero byte and drops carriage returns, so "a\rb\0c" becomes "ab"; fillParameter passes
// both strings through it and narrows the stored doubles to float.
std::string keptText(const std::string& stored) {
  std::string kept;
  for (char c : stored) {
    if (c == '\0') break;
    if (c != '\r') kept.push_back(c);
  }
  return kept;
}

void fillParameter(Parameter& p, const ParameterRecord& r) {
  copyName(p.name, keptText(r.name).c_str());
  p.type = r.type;
  p.constValue = static_cast<float>(r.constValue);
  p.sinPeriod = static_cast<float>(r.sinPeriod);
  p.sinAmplitude = static_cast<float>(r.sinAmplitude);
  p.sinOffset = static_cast<float>(r.sinOffset);
  p.sinPhase = static_cast<float>(r.sinPhase);
  p.dotCount = static_cast<int>(r.dots.size());
  // Cleared first, so a Parameter filled twice keeps no old dots and dotCount matches both lists.
  p.dotsX.clear();
  p.dotsY.clear();
  for (const DotRecord& dot : r.dots) {
    p.dotsX.push_back(static_cast<float>(dot.x));
    p.dotsY.push_back(static_cast<float>(dot.y));
  }
  p.min = static_cast<float>(r.min);
  p.max = static_cast<float>(r.max);
  copyName(p.string, keptText(r.string).c_str());
}
