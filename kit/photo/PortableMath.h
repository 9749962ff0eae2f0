#pragma once

// Roots made of + - * / and exact scaling only. The C libraries' cbrt and pow may
// differ in the last bit from one platform to another (glibc natively, musl in the
// WebAssembly build), and one bit can change which palette colour is nearest; IEEE
// arithmetic gives the same bits everywhere, so a photo converts to the same pixels
// natively and in the browser.
namespace dotloom::portable {

// The real cube root, for any finite x.
double cubeRoot(double x);

// x to the power 2.4, for x in [0, 1].
double power2point4(double x);

} // namespace dotloom::portable
