#pragma once

namespace dotloom {

// How a generated palette was built; tells the highlight and shadow rules which
// grid a colour should stay on.
enum class SpecialCase { rrggbb, hhhhssbb, rrrgggbb };

} // namespace dotloom
