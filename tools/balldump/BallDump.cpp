// Prints every field of a ball type as the game loads it, one per line.
//
//   kezmire_balldump <type> [game-data-folder]
//
// The type is read from the game data folder (by default the one this build
// makes) on a headless environment, with its resources; log lines go to
// standard error. Exits with status 1 when the type cannot be loaded.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/core/TickClock.h"
#include "game/animation/SinAnimTemplate.h"
#include "game/animation/SinVarianceTemplate.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "support/BuildPaths.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/SetClock.h"

namespace {

const char* const kStateNames[BallTemplate::STATE_COUNT] = {
    "walking", "climbing", "falling",        "dragging",        "attached", "detaching", "dragging_attached",
    "standing", "stuck",   "stuck_attached", "stuck_detaching", "pipe",     "tank",      "dead"};

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void line(const std::string& field, const std::string& value) {
    std::printf("%s = %s\n", field.c_str(), value.c_str());
}
void line(const std::string& field, double value) {
    line(field, number(value));
}
void flag(const std::string& field, bool value) {
    line(field, value ? "true" : "false");
}

std::string stateList(const std::vector<MubBall::State>& states) {
    std::vector<std::string> names;
    for (MubBall::State s : states) names.push_back(s >= 0 && s < BallTemplate::STATE_COUNT ? kStateNames[s] : "?");
    return joined(names);
}

void printCurve(const std::string& field, const AttenuationFunc& f) {
    std::vector<std::string> values;
    for (float v : f.values) values.push_back(number(v));
    line(field, number(f.duration) + " s: " + joined(values));
}

void printRoot(const BallTemplate& t) {
    line("name", t.name);
    line("shape", t.shape == MubBall::SHAPE_CIRCLE ? "circle" : "rectangle");
    line("sizeX", t.sizeX);
    line("sizeY", t.sizeY);
    line("sizeVariation", t.sizeVariation);
    line("mass", t.mass);
    line("towermass", t.towermass);
    line("dragmass", t.dragmass);
    line("strands", t.strands);
    line("walkspeed", t.walkspeed);
    line("climbspeed", t.climbspeed);
    line("speedvariance", t.speedvariance);
    line("antigrav", t.antigrav);
    flag("isantigravattached", t.isantigravattached);
    flag("isantigravunattached", t.isantigravunattached);
    line("dampening", t.dampening);
    flag("draggable", t.draggable);
    flag("detachable", t.detachable);
    flag("invulnerable", t.invulnerable);
    flag("stickyattached", t.stickyattached);
    flag("stickyunattached", t.stickyunattached);
    flag("grumpy", t.grumpy);
    flag("static", t.isStatic);
    flag("staticwhensleeping", t.staticwhensleeping);
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%08X", t.blinkcolor);
    line("blinkcolor", colour);
    line("jumpMin", t.jumpMin);
    line("jumpMax", t.jumpMax);
    flag("collideattached", t.collideattached);
    flag("collidewithattached", t.collidewithattached);
    flag("stuckattachment", t.stuckattachment);
    flag("fallingattachment", t.fallingattachment);
    line("walkforce", t.walkforce);
    flag("suckable", t.suckable);
    flag("autobounds", t.autobounds);
    flag("autoboundsunattached", t.autoboundsunattached);
    line("burntime", t.burntime);
    line("detonateforce", t.detonateforce);
    line("detonateradius", t.detonateradius);
    flag("autoattach", t.autoattach);
    flag("climber", t.climber);
    line("material", t.material);
}

void printPopAndMotion(const BallTemplate& t) {
    std::vector<std::string> contents;
    for (size_t i = 0; i < t.contentsTypes.size(); ++i)
        contents.push_back(std::to_string(t.contentsCounts[i]) + " " + t.contentsTypes[i]);
    line("contents", joined(contents));
    line("popsound", t.popsound);
    line("popparticles", t.popparticles);
    line("explosionparticles", t.explosionparticles);
    line("popduration", t.popduration);
    line("popdelayMin", t.popdelayMin);
    line("popdelayMax", t.popdelayMax);
    flag("hideeyes", t.hideeyes);
    flag("isbehindstrands", t.isbehindstrands);
    line("wakedist", t.wakedist);
    line("spawn", t.spawn);
    line("decay", t.decay);
    line("flingForceFactor", t.flingForceFactor);
    line("flingStrandMaxLength", t.flingStrandMaxLength);
    flag("autodisable", t.autodisable);
    flag("stacking", t.stacking);
    line("maxdragforce", t.maxdragforce);
    line("dragdampeningfactor", t.dragdampeningfactor);
    flag("alwayslookatmouse", t.alwayslookatmouse);
    flag("hingedrag", t.hingedrag);
    line("maxattachspeed", t.maxattachspeed);
    flag("jumponwakeup", t.jumponwakeup);
    line("thrust", t.thrust);
    flag("distantsounds", t.distantsounds);
}

void printStrandAndMarkers(const BallTemplate& t) {
    line("shadowImage", t.shadowImage);
    flag("shadowAdditive", t.shadowAdditive);
    const char* kinds[] = {"spring", "rope", "rigid", "none"};
    line("strandType", std::to_string(t.strandType) + " (" + kinds[t.strandType & 3] + ")");
    line("springconstmax", t.springconstmax);
    line("springconstmin", t.springconstmin);
    line("dampfac", t.dampfac);
    line("maxlen1", t.maxlen1);
    line("maxlen2", t.maxlen2);
    line("minlen", t.minlen);
    line("shrinklen", t.shrinklen);
    line("maxforce", t.maxforce);
    line("thickness", t.thickness);
    flag("hasMaxlen1", t.hasMaxlen1);
    flag("walkable", t.walkable);
    line("strandImage", t.strandImage);
    line("strandInactiveImage", t.strandInactiveImage);
    line("ignitedelay", t.ignitedelay);
    line("burnspeed", t.burnspeed);
    line("fireparticles", t.fireparticles);
    line("burntImage", t.burntImage);
    line("detachStrandImage", t.detachStrandImage);
    line("detachStrandMaxLength", t.detachStrandMaxLength);
    line("markerDragImage", t.markerDragImage);
    line("markerDetachImage", t.markerDetachImage);
    line("markerRotSpeed", t.markerRotSpeed);
    printCurve("deselectScale", *t.deselectScale);
    printCurve("selectScale", *t.selectScale);
    printCurve("dropScale", *t.dropScale);
    printCurve("dragScale", *t.dragScale);
}

void printPart(size_t index, const BallPartTemplate& p, const BallTemplate& t) {
    std::string key = "parts[" + std::to_string(index) + "].";
    line(key + "name", p.name);
    line(key + "images", joined(p.images));
    std::vector<std::string> anims;
    for (const SinAnimTemplate* anim : p.anims)
        for (size_t i = 0; i < t.sinAnims.size(); ++i)
            if (t.sinAnims[i].get() == anim) anims.push_back("sinAnims[" + std::to_string(i) + "]");
    line(key + "anims", joined(anims));
    line(key + "layer", p.layer);
    line(key + "x", std::to_string(p.xMin) + " to " + std::to_string(p.xMax));
    line(key + "y", std::to_string(p.yMin) + " to " + std::to_string(p.yMax));
    line(key + "xrange", std::to_string(p.xrangeMin) + " to " + std::to_string(p.xrangeMax));
    line(key + "yrange", std::to_string(p.yrangeMin) + " to " + std::to_string(p.yrangeMax));
    flag(key + "isEye", p.isEye);
    std::vector<std::string> states;
    for (int s = 0; s < BallTemplate::STATE_COUNT; ++s)
        if (p.showsIn(s)) states.push_back(kStateNames[s]);
    line(key + "states", p.states ? joined(states) : "(none)");
    flag(key + "visibleWhenSleeping", p.visibleWhenSleeping);
    line(key + "scale", p.scale);
    line(key + "pupilImageIds", joined(p.pupilImageIds));
    line(key + "pupilInset", p.pupilInset);
    flag(key + "rotate", p.rotate);
    line(key + "stretch", number(p.stretchMaxSpeed) + ", " + number(p.stretchParallel) + ", " +
                              number(p.stretchPerpendicular));
}

void printLooksAndSounds(const BallTemplate& t) {
    line("parts", double(t.parts.size()));
    for (size_t i = 0; i < t.parts.size(); ++i) printPart(i, *t.parts[i], t);
    line("sinAnims", double(t.sinAnims.size()));
    for (size_t i = 0; i < t.sinAnims.size(); ++i) {
        const SinAnimTemplate& a = *t.sinAnims[i];
        std::string text = std::string(a.getType() == SinAnim::TRANSLATE ? "translate" : "scale") + " " +
                           (a.isAxisY() ? "y" : "x") + ", freq " + number(a.getFrequency()) + ", amp " +
                           number(a.getAmplitude()) + ", shift " + number(a.getPhase()) + "; parts " +
                           joined(a.getParts()) + "; states " + stateList(a.getStates());
        if (a.variance)
            text += "; variance " + number(a.variance->getMaxFrequency()) + ", " +
                    number(a.variance->getMaxAmplitude()) + ", " + number(a.variance->getMaxPhase());
        line("sinAnims[" + std::to_string(i) + "]", text);
    }
    line("splatImageIds", joined(t.splatImageIds));
    for (const auto& [eventName, event] : BallFactory::gSoundMap) {
        auto sounds = t.soundIds.find(event);
        if (sounds != t.soundIds.end()) line("soundIds." + eventName, joined(sounds->second));
    }
    for (int s = 0; s < BallTemplate::STATE_COUNT; ++s)
        line(std::string("stateScales.") + kStateNames[s], t.stateScales[size_t(s)]);
    for (int i = 0; i < t.getParticleEffectsCount(); ++i) {
        std::vector<std::string> states;
        for (int s = 0; s < BallTemplate::STATE_COUNT; ++s)
            if (t.particleEffectAppliesTo(i, s)) states.push_back(kStateNames[s]);
        if (t.particleEffectAppliesToSleeping(i)) states.push_back("sleeping");
        if (t.particleEffectAppliesToOnFire(i)) states.push_back("onfire");
        line("particleEffects[" + std::to_string(i) + "]", t.getParticleEffectId(i) + "; depth " +
                                                              number(t.getParticleEffectDepth(i)) + "; states " +
                                                              joined(states));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "Usage: %s <type> [game-data-folder]\n", argv[0]);
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_LogSetPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    ResourceFolderEnvironment env(argc > 2 ? argv[2] : BuildPaths::gameDir());
    // Sounds decode only once the mixer is open.
    Dez::SDL2SoundPlayer mixer(16, 1024);

    SetClock still;
    RozAva::TickClock clock(still);
    BallFactory::init(clock);
    const BallTemplate* t = BallFactory::instance()->getTemplate(argv[1]);
    if (!t) {
        std::fprintf(stderr, "ball type %s could not be loaded\n", argv[1]);
        BallFactory::destroy();
        return 1;
    }
    printRoot(*t);
    printPopAndMotion(*t);
    printStrandAndMarkers(*t);
    printLooksAndSounds(*t);
    BallFactory::destroy();
    return 0;
}
