#pragma once

namespace platform {

// How a looping tween starts its next cycle: from the start again, back the way it came, or
// onwards from where the last cycle ended (each cycle adds the same change again).
enum class LoopType { Restart, Yoyo, Incremental };

} // namespace platform
