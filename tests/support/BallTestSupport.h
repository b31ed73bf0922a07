#pragma once

#include <memory>
#include <string>

#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"

class DataFolderEnvironment;

namespace RozAva {
class TickClock;
}

namespace balltest {

// A clock standing at the start of play at normal speed, for balls tested
// without a running game; it lasts as long as the process.
const RozAva::TickClock& stillClock();

// A ball type made in code, with every default of the ball file.
std::unique_ptr<BallTemplate> makeType(const std::string& name = "Plain", MubBall::Shape shape = MubBall::SHAPE_CIRCLE,
                                       int sizeX = 30, int sizeY = 30, int mass = 10);

// Gives the type a strand of the kind: lengths minlen to maxlen2 (shrinking to
// shrinklen), constants springconstmin to springconstmax, drawn with the
// images IMAGE_STRAND, IMAGE_STRAND_OFF and IMAGE_STRAND_BURNT.
void giveStrand(BallTemplate& t, BallTemplate::StrandType kind, int minlen, int maxlen2, int shrinklen, float kmin,
                float kmax, float maxforce);

// Writes the effects file of the tests and makes the effects factory read
// it: "flame" emits while it is on, "burst" only bursts and "glow" is a small
// steady effect, their particles running on the clock; destroy the factory
// with EffectsFactory::destroy().
void useTestEffects(DataFolderEnvironment& env, const RozAva::TickClock& clock);

}  // namespace balltest
