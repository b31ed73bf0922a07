#include "game/level/Pipe.h"

#include "game/flow/Rez.h"

Pipe::Pipe(const std::string& pipeType) : SceneObject("", -1.0f), type(pipeType) {}

Pipe* Pipe::clone(CopyMap* map) {
    Pipe* copy = new Pipe(*this);
    if (map) (*map)[this] = copy;
    return copy;
}

void Pipe::setActive(bool on) {
    if (on == active) return;
    active = on;
    if (on) activationTime = Rez::instance()->getGameTime();
}
