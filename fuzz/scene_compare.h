#pragma once
// Two loaded scenes compared field by field, floats by their bits (a NaN equals itself), for
// the targets that check two paths agree. Names the first difference; empty when equal.

#include <string>

struct Scene;

std::string sceneDifference(const Scene& a, const Scene& b);
