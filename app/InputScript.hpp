#pragma once

#include "platform/core/Status.hpp"

#include <string>
#include <vector>

namespace app {

// A timed action of an input file (JSON Lines, one action a line):
//   {"t":1.2,"touch":"begin","x":0.5,"y":0.7}   touch begin|move|end|cancel (finger 0)
//   {"t":1.3,"joystick":[0.0,1.0]}              stick values, held until the next one
//   {"t":9,"key":"space"}                       a key pressed for one frame
//   {"t":9.5,"click":"nextBtn"}                 a button of the screen, by its field name
//   {"t":10,"tap":true}                         a touch that begins and ends
// Positions are fractions of the screen, x from the left and y from the top; t counts
// simulated real time.
struct InputAction {
    enum class Kind { Touch, Joystick, Key, Click, Tap };
    double t = 0.0;
    Kind kind = Kind::Tap;
    std::string phase; // touch: begin | move | end | cancel
    float x = 0.5f;
    float y = 0.5f;
    float h = 0.f;
    float v = 0.f;
    std::string name; // key or button
    int line = 0;
};

class InputScript {
public:
    // Reads and validates the whole file; fails on the first fault with "FILE:LINE: what"
    // ("FILE:LINE:COL: what" for JSON that cannot be read).
    static platform::Result<InputScript> load(const std::string& path);
    static platform::Result<InputScript> parse(const std::string& text, const std::string& name);

    // The actions due by `time` that have not been handed out yet, in file order among equal
    // times.
    std::vector<InputAction> take(double time);
    bool empty() const { return next_ >= actions_.size(); }
    const std::vector<InputAction>& actions() const { return actions_; }

private:
    std::vector<InputAction> actions_;
    std::size_t next_ = 0;
};

} // namespace app
