#pragma once

#include "kit/values/ColorComponents.h"

// How different two colours look, as CIEDE2000 measures it: about 1 is the smallest
// difference people notice side by side. Used to judge conversions, not to make them.
namespace dotloom {

struct CieLab {
    double lightness = 0, a = 0, b = 0; // L* from 0 to 100
};

CieLab cieLabOf(const ColorComponents& color);
double ciede2000(const CieLab& first, const CieLab& second);

} // namespace dotloom
