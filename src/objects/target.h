// The target: three rings and a cross flying a Lissajous-type path.
#pragma once

namespace qv {
struct Game;
void PICTURE_TARGET(Game& g);
void MOVE_TARGET(Game& g);
void INIT_TARGET(Game& g);
} // namespace qv
