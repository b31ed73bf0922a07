/*
 * Builds balls by type name from XML files and keeps one template per type. A request for a ball
 * goes through getTemplate, which on the first use of a name reads the file, stores the template
 * and then loads its resources and the types it contains or spawns. Reading goes from the root
 * attributes to the child elements and ends by linking animations to parts. The readers share one
 * report: a problem in it refuses the whole file, while smaller slips are logged and a default is
 * used or the entry skipped. init must come first, as it also fills the sound event names.
 */
#include "game/balls/BallFactory.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/platform/Environment.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/resources/ResourceManager.h"
#include "game/animation/SinAnimTemplate.h"
#include "game/animation/SinVarianceTemplate.h"
#include "game/balls/AttenuationFunc.h"
#include "game/balls/BallPartTemplate.h"
#include "game/balls/BallTemplate.h"

namespace {

Dez::Environment* env() {
    return Dez::Environment::instance();
}

// The position in this list is the event's number: init casts 0 for "throw", 1 for "drop" and so
// on up to 16 for "collidediff". The order must therefore match MubBall::SoundEvent, and a name
// put in the middle shifts all that follow.
const char* const kSoundEventNames[] = {"throw",   "drop",    "pickup",      "marker",      "attach",  "attachcloser",
                                        "detaching", "detached", "snap",      "death",       "suction", "ignite",
                                        "extinguish", "detonate", "collidegeom", "collidesame", "collidediff"};

// Each name stands beside its state, so the order here is free. "sleeping" is not a state in this
// table; readPartStates handles that word by itself.
const std::pair<const char*, MubBall::State> kStateNames[] = {
    {"walking", MubBall::walking},         {"climbing", MubBall::climbing},
    {"falling", MubBall::falling},         {"dragging", MubBall::dragging},
    {"attached", MubBall::attached},       {"detaching", MubBall::detaching},
    {"standing", MubBall::standing},       {"stuck", MubBall::stuck},
    {"stuck_attached", MubBall::stuck_attached}, {"stuck_detaching", MubBall::stuck_detaching},
    {"pipe", MubBall::pipe},               {"tank", MubBall::tank},
};

// Type names become paths and also arrive from the save file.
bool isTypeName(const std::string& type) {
    // The ranges are spelled out so that the result does not depend on the locale. Dots and
    // slashes fail the test, so a name such as "../x" cannot lead the path out of res/balls, and
    // the empty name fails as well.
    return !type.empty() && std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Copies the values over the targets in order; targets beyond the values
// keep what they hold.
template <size_t N>
void fillInOrder(const std::vector<float>& values, float* (&targets)[N]) {
    // The loop ends at the shorter of the two lists. A "jump" of one number sets jumpMin and
    // leaves jumpMax at its default; a third number would be ignored.
    for (size_t i = 0; i < N && i < values.size(); ++i) *targets[i] = values[i];
}

}  // namespace

std::unique_ptr<BallFactory> BallFactory::gInstance;
std::map<std::string, MubBall::SoundEvent> BallFactory::gSoundMap;

void BallFactory::init(const RozAva::TickClock& clock) {
    // A second call changes nothing: the first factory, its clock and its loaded templates stay in
    // use until destroy.
    if (gInstance) return;
    gInstance.reset(new BallFactory(clock));
    int event = 0;
    for (const char* name : kSoundEventNames) gSoundMap[name] = MubBall::SoundEvent(event++);
}

void BallFactory::destroy() {
    // The templates go with the factory, and live balls point at their templates, so the balls
    // must be gone before this runs.
    gInstance.reset();
    gSoundMap.clear();
}

BallFactory::BallFactory(const RozAva::TickClock& clock) : clock(clock) {}

BallFactory::~BallFactory() = default;

int BallFactory::getStateByName(const std::string& name) {
    // A plain search by exact, case-sensitive name. The result is an int so that it can also be
    // NO_STATE, which a caller has to rule out before it casts to a state or uses the value as an
    // index.
    for (const auto& [stateName, state] : kStateNames)
        if (name == stateName) return state;
    return NO_STATE;
}

// Reads "duration, sample, sample, ...". For example "0.5, 1, 1.2, 1" gives a duration of 0.5 and
// three samples 0.25 apart. Returns null when a number is not finite, the duration is not above 0
// or there are fewer than two samples, so that the caller can keep its default curve.
std::unique_ptr<AttenuationFunc> BallFactory::makeAttenuationFunction(const std::string& text) {
    std::vector<float> numbers;
    for (const std::string& piece : BallFileAttributes::split(text)) {
        // strtod gives 0 for a piece that does not start with a number, so such a piece counts as
        // a sample of 0 and does not refuse the curve.
        float value = float(std::strtod(piece.c_str(), nullptr));
        if (!std::isfinite(value)) return nullptr;
        numbers.push_back(value);
    }
    if (numbers.size() < 3 || !(numbers[0] > 0.0f)) return nullptr;
    // The first number is the duration, so the samples start one further on and their count is one
    // less: four numbers make three samples.
    return std::make_unique<AttenuationFunc>(numbers[0], int(numbers.size() - 1), numbers.data() + 1);
}

// Returns the one shared template of a type, loading it on first use, or null when the name or the
// file is refused. The factory keeps ownership, and the pointer holds for as long as the factory
// does.
BallTemplate* BallFactory::getTemplate(const std::string& type) {
    // The name is checked before it becomes part of a path. A refused name is not put into
    // failedTypes, so each request for it logs again.
    if (!isTypeName(type)) {
        env()->debugLog("ball type \"%s\" refused: a type name holds only letters, digits and '_'\n", type.c_str());
        return nullptr;
    }
    auto known = templates.find(type);
    if (known != templates.end()) return known->second.get();
    // A type that failed once is not read again, which saves the file access and the repeated log
    // lines when many balls of it are asked for.
    if (failedTypes.count(type)) return nullptr;

    std::string path = "res/balls/" + type + "/balls.xml";
    std::unique_ptr<BallTemplate> loaded = loadTemplate(path);
    // Live balls point at a loaded template, so a file may never put its
    // type in another type's place.
    if (loaded && loaded->name != type) {
        env()->debugLog("ball file %s names the type \"%s\", not \"%s\": refused\n", path.c_str(),
                        loaded->name.c_str(), type.c_str());
        loaded.reset();
    }
    if (!loaded) {
        failedTypes.insert(type);
        return nullptr;
    }
    BallTemplate* result = loaded.get();
    // The template has to be in the map before the related types load. Their loading calls
    // getTemplate again and may come back to this type; it is then found here, which ends the
    // recursion. Moving the unique_ptr does not move the template, so result stays valid.
    templates[type] = std::move(loaded);
    loadResources(type);
    loadRelatedTypes(result);
    return result;
}

std::unique_ptr<MubBall> BallFactory::create(const std::string& type) {
    return create(type, clock);
}

// The other two overloads end up here, so a type without a template gives null from each of them.
std::unique_ptr<MubBall> BallFactory::create(const std::string& type, const RozAva::TickClock& onClock) {
    BallTemplate* t = getTemplate(type);
    if (!t) {
        env()->debugLog("no ball of type \"%s\" made: the type has no template\n", type.c_str());
        return nullptr;
    }
    return std::make_unique<MubBall>("", t, onClock);
}

std::unique_ptr<MubBall> BallFactory::create(const std::string& type, float x, float y, float vx, float vy) {
    std::unique_ptr<MubBall> ball = create(type);
    // An unknown type must stop here, since the position and velocity are set on the ball itself.
    if (!ball) return nullptr;
    ball->setPosition(x, y);
    ball->setVelocity(vx, vy);
    return ball;
}

std::unique_ptr<BallTemplate> BallFactory::loadTemplate(const std::string& path) {
    // The report is a member that all attribute readers of a file write to, so it starts empty for
    // each file; otherwise one refused file would refuse the next. Related types load only after
    // this method has returned, so no nested load resets the report in the middle of a file.
    report = BallFileAttributes::Report{path, ""};
    TiXmlDocument document;
    if (!Dez::XmlFileLoader::load(document, path)) {
        env()->debugLog("ball file %s cannot be read: %s\n", path.c_str(), document.ErrorDesc());
        return nullptr;
    }
    if (!document.RootElement()) {
        env()->debugLog("ball file %s holds no ball element\n", path.c_str());
        return nullptr;
    }
    std::unique_ptr<BallTemplate> result = loadBall(document.RootElement());
    // Problems are collected while reading and looked at here once, so this one log line covers
    // whichever reader found them.
    if (!report.problem.empty()) {
        env()->debugLog("ball file %s refused: %s\n", path.c_str(), report.problem.c_str());
        return nullptr;
    }
    return result;
}

// The root comes before the children because they use its values: a strand, for instance, takes
// its default thickness from the ball's size.
std::unique_ptr<BallTemplate> BallFactory::loadBall(TiXmlElement* element) {
    BallFileAttributes root(element, report);
    std::unique_ptr<BallTemplate> result = constructFromRoot(root);
    if (!result) return nullptr;
    readLaterRootAttributes(root, result.get());
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        loadChild(child, result.get());
    // Linking waits for all children, since a sine animation may stand before the part it names in
    // the file.
    linkAnimationsToParts(result.get());
    // Children can add problems after the root was accepted, so the report is checked again and
    // the half-filled template is dropped.
    if (!report.problem.empty()) return nullptr;
    return result;
}

namespace {

struct ShapeValues {
    MubBall::Shape shape = MubBall::SHAPE_CIRCLE;
    int sizeX = 0;
    int sizeY = 0;
    float variation = 0.0f;
};

// "circle, diameter[, variation]" or "rectangle, width, height[, variation]";
// false when the text is neither or a size is not above 0.
bool readShape(const std::string& text, ShapeValues& out) {
    // For "circle, 30, 0.1" both sizes become 30, sizes is 1 and the variation is read from piece
    // 2. For "rectangle, 20, 50, 0.1" sizes is 2 and the variation is piece 3.
    std::vector<std::string> pieces = BallFileAttributes::split(text);
    size_t sizes = 0;
    if (!pieces.empty() && pieces[0] == "circle" && pieces.size() >= 2) {
        out.shape = MubBall::SHAPE_CIRCLE;
        out.sizeX = out.sizeY = BallFileAttributes::toInt(pieces[1]);
        sizes = 1;
    } else if (!pieces.empty() && pieces[0] == "rectangle" && pieces.size() >= 3) {
        out.shape = MubBall::SHAPE_RECTANGLE;
        out.sizeX = BallFileAttributes::toInt(pieces[1]);
        out.sizeY = BallFileAttributes::toInt(pieces[2]);
        sizes = 2;
    } else {
        return false;
    }
    if (pieces.size() > sizes + 1) {
        float variation = float(std::strtod(pieces[sizes + 1].c_str(), nullptr));
        // The variation is optional: one that is not finite leaves the 0 from ShapeValues and does
        // not refuse the shape.
        if (std::isfinite(variation)) out.variation = variation;
    }
    return out.sizeX > 0 && out.sizeY > 0;
}

}  // namespace

// Reads what the BallTemplate constructor needs first, and returns null before making one if a
// problem is on the report. The other attributes all have defaults, so nothing after that check
// refuses the file.
std::unique_ptr<BallTemplate> BallFactory::constructFromRoot(BallFileAttributes& root) {
    std::vector<int> blink = root.integers("blinkcolor");
    // Missing color parts become 0, so the three indexed reads further down are always within the
    // list.
    blink.resize(3, 0);
    std::vector<float> jump = root.numbers("jump");
    // "sticky" serves only as the default of the two finer flags: with sticky on and
    // stickyattached off, the ball sticks only while unattached.
    bool sticky = root.flag("sticky", false);
    bool stickyattached = root.flag("stickyattached", sticky);
    bool stickyunattached = root.flag("stickyunattached", sticky);
    std::string shapeText = root.required("shape");
    ShapeValues shape;
    // The shape is parsed only when the attribute is there; a missing one is left to the required
    // call above.
    if (root.has("shape") && !readShape(shapeText, shape))
        root.fail("\"shape\"=\"" + shapeText + "\" is not a circle or rectangle with sizes above 0");
    std::string name = root.required("name");
    if (!report.problem.empty()) return nullptr;

    bool isStatic = root.flag("static", false);
    int mass = root.integer("mass", 0);
    // A moving type needs a mass above 0 and gets 1 otherwise. A static type keeps what the file
    // says, even 0.
    if (!isStatic && mass <= 0) {
        root.log("\"mass\" of a type that moves must be above 0; 1 is used");
        mass = 1;
    }
    auto t = std::make_unique<BallTemplate>(name, shape.shape, shape.sizeX, shape.sizeY, shape.variation, mass);
    // Packs opaque alpha, red, green and blue from the top byte down: "255, 128, 0" becomes
    // 0xFFFF8000. Without the attribute the template's own color stays.
    if (root.has("blinkcolor"))
        t->blinkcolor = 0xFF000000u | unsigned(blink[0]) << 16 | unsigned(blink[1]) << 8 | unsigned(blink[2]);
    float* jumpRange[] = {&t->jumpMin, &t->jumpMax};
    fillInOrder(jump, jumpRange);
    t->stickyattached = stickyattached;
    t->stickyunattached = stickyunattached;
    t->antigrav = root.number("antigrav", 0.0f);
    // A type with any antigrav other than 0 has it while attached unless the file says otherwise;
    // the unattached case has to be switched on explicitly.
    t->isantigravattached = root.flag("isantigravattached", t->antigrav != 0.0f);
    t->isantigravunattached = root.flag("isantigravunattached", false);
    // Both masses fall back to the ball's mass when missing or not above 0, but only a value that
    // was really given is logged.
    for (auto [attribute, field] : {std::pair{"towermass", &t->towermass}, std::pair{"dragmass", &t->dragmass}}) {
        *field = root.integer(attribute, mass);
        if (*field <= 0) {
            if (root.has(attribute)) root.log("\"%s\" is not above 0; the mass is used", attribute);
            *field = mass;
        }
    }
    t->strands = root.integer("strands", 0);
    t->walkspeed = root.number("walkspeed", 0.0f);
    t->climbspeed = root.number("climbspeed", 0.0f);
    t->speedvariance = root.number("speedvariance", 0.0f);
    t->draggable = root.flag("draggable", true);
    t->detachable = root.flag("detachable", true);
    t->invulnerable = root.flag("invulnerable", false);
    t->dampening = root.number("dampening", 0.0f);
    t->grumpy = root.flag("grumpy", false);
    t->isStatic = isStatic;
    t->staticwhensleeping = root.flag("staticwhensleeping", false);
    t->collideattached = root.flag("collideattached", false);
    t->collidewithattached = root.flag("collidewithattached", false);
    t->stuckattachment = root.flag("stuckattachment", false);
    t->fallingattachment = root.flag("fallingattachment", false);
    t->suckable = root.flag("suckable", true);
    t->autobounds = root.flag("autobounds", true);
    t->autoboundsunattached = root.flag("autoboundsunattached", false);
    t->burntime = root.number("burntime", 0.0f);
    t->detonateforce = root.number("detonateforce", 0.0f);
    t->detonateradius = root.number("detonateradius", 0.0f);
    t->autoattach = root.flag("autoattach", false);
    t->climber = root.flag("climber", true);
    t->hideeyes = root.flag("hideeyes", true);
    t->isbehindstrands = root.flag("isbehindstrands", false);
    // Here and for the drag, attach, decay and walk force values the default is the template's own
    // initial value, so the number is kept in one place, in BallTemplate.
    t->wakedist = root.number("wakedist", t->wakedist);
    t->stacking = root.flag("stacking", false);
    t->maxdragforce = root.number("maxdragforce", t->maxdragforce);
    t->dragdampeningfactor = root.number("dragdampeningfactor", t->dragdampeningfactor);
    t->alwayslookatmouse = root.flag("alwayslookatmouse", false);
    t->hingedrag = root.flag("hingedrag", false);
    t->maxattachspeed = root.number("maxattachspeed", t->maxattachspeed);
    t->jumponwakeup = root.flag("jumponwakeup", false);
    t->thrust = root.number("thrust", 0.0f);
    return t;
}

void BallFactory::readLaterRootAttributes(BallFileAttributes& root, BallTemplate* t) {
    t->spawn = root.text("spawn");
    t->autodisable = root.flag("autodisable", false);
    t->decay = root.number("decay", t->decay);
    std::vector<float> fling = root.numbers("fling");
    // Padding to two numbers makes a missing or one-number "fling" readable: the missing ones
    // count as 0.
    fling.resize(2, 0.0f);
    t->setFlingParams(fling[0], fling[1]);
    t->distantsounds = root.flag("distantsounds", true);
    t->walkforce = root.number("walkforce", t->walkforce);
    t->material = root.text("material");
    readContents(root, t);
    readCurves(root, t);
    t->explosionparticles = root.text("explosionparticles");
    readStateScales(root, t);
}

// The pop attributes are read only for a type that contains others. For such a type the sound and
// the particles are required, so leaving one out counts against the file.
void BallFactory::readContents(BallFileAttributes& root, BallTemplate* t) {
    if (!root.has("contains")) return;
    std::vector<std::string> pieces = root.list("contains");
    // Entries come as count and type: "2, Red, 1, Blue" adds two of Red and one of Blue. A last
    // piece without a partner is ignored, and so is a pair whose count is 0 or less.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        int count = BallFileAttributes::toInt(pieces[i]);
        if (count > 0) t->addContents(pieces[i + 1], count);
    }
    t->popsound = root.required("popsound");
    t->popparticles = root.required("popparticles");
    t->popduration = root.number("popduration", 1.0f);
    float* delay[] = {&t->popdelayMin, &t->popdelayMax};
    fillInOrder(root.numbers("popdelay"), delay);
}

void BallFactory::readCurves(BallFileAttributes& root, BallTemplate* t) {
    const std::pair<const char*, std::unique_ptr<AttenuationFunc>*> curves[] = {
        {"attenuationdeselect", &t->deselectScale},
        {"attenuationselect", &t->selectScale},
        {"attenuationdrag", &t->dragScale},
        {"attenuationdrop", &t->dropScale},
    };
    for (const auto& [attribute, curve] : curves) {
        if (!root.has(attribute)) continue;
        std::unique_ptr<AttenuationFunc> read = makeAttenuationFunction(root.text(attribute));
        // The template's default curve is replaced only by a usable one. Assigning a null result
        // would delete the default.
        if (read)
            *curve = std::move(read);
        else
            root.log("\"%s\"=\"%s\" needs a duration above 0 and two or more finite samples; the default curve "
                     "is kept",
                     attribute, root.text(attribute).c_str());
    }
}

void BallFactory::readStateScales(BallFileAttributes& root, BallTemplate* t) {
    std::vector<std::string> pieces = root.list("statescales");
    // Entries come as state and factor, as in "walking, 0.9, climbing, 1.1"; a last piece without
    // a partner is ignored.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        int state = getStateByName(pieces[i]);
        float factor = float(std::strtod(pieces[i + 1].c_str(), nullptr));
        // NO_STATE has to be sorted out before the cast to size_t, because the state is used
        // directly as an index into stateScales. One bad pair does not stop the ones after it.
        if (state == NO_STATE || !std::isfinite(factor)) {
            root.log("\"statescales\" pair \"%s %s\" skipped: no such state or no finite factor", pieces[i].c_str(),
                     pieces[i + 1].c_str());
            continue;
        }
        t->stateScales[size_t(state)] = factor;
    }
}

// Hands each child element to its reader by tag name. Tags not listed here are passed over without
// a log line, so a misspelled tag simply has no effect.
void BallFactory::loadChild(TiXmlElement* child, BallTemplate* t) {
    std::string kind = child->Value();
    BallFileAttributes a(child, report);
    if (kind == "part") {
        // loadPart returns null when a coordinate list is empty. The null must not reach the list,
        // as linkAnimationsToParts reads the name of each part without a test.
        if (std::unique_ptr<BallPartTemplate> part = loadPart(child)) t->parts.push_back(std::move(part));
    } else if (kind == "strand") {
        loadStrand(child, t);
    } else if (kind == "shadow") {
        t->setShadowImageId(a.text("image"), a.flag("additive", false));
    } else if (kind == "sinanim") {
        t->sinAnims.push_back(loadSinAnim(child));
    } else if (kind == "sinvariance") {
        loadSinVariance(child, t);
    } else if (kind == "sound") {
        loadSound(child, t);
    } else if (kind == "splat") {
        t->setSplatImageIds(a.requiredList("image"));
    } else if (kind == "detachstrand") {
        t->setDetachStrandInfo(a.text("image"), a.integer("maxlen", 0));
    } else if (kind == "marker") {
        std::string drag = a.required("drag");
        std::string detach = a.required("detach");
        t->setSelectionMarker(drag, detach, a.number("rotspeed", 0.0f));
    } else if (kind == "particles") {
        loadParticles(child, t);
    }
}

void BallFactory::loadStrand(TiXmlElement* element, BallTemplate* t) {
    BallFileAttributes a(element, report);
    std::string kind = a.required("type");
    // Without a type there is nothing to choose the strand by, so reading stops before the
    // unknown-type message could appear for an empty word.
    if (!a.has("type")) return;
    if (kind != "spring" && kind != "rope" && kind != "rigid") {
        a.log("strand type \"%s\" is none of spring, rope and rigid; the type keeps its strand settings",
              kind.c_str());
        return;
    }
    // These settings are common to the three kinds; what differs is read afterwards. Two defaults
    // build on other values: the burnt image is the normal image, and shrinklen is maxlen2, which
    // is why maxlen2 is read first.
    BallTemplate::StrandSettings s;
    s.image = a.required("image");
    s.inactiveImage = a.required("inactiveimage");
    s.burntImage = a.text("burntimage", s.image);
    s.maxforce = a.number("maxforce", -1.0f);
    s.maxlen1 = a.integer("maxlen1", -1);
    s.maxlen2 = a.integer("maxlen2", 0);
    s.minlen = a.integer("minlen", 0);
    s.shrinklen = a.integer("shrinklen", s.maxlen2);
    // The default thickness is the larger side of the ball: 50 for a rectangle of 20 by 50, the
    // diameter for a circle.
    s.thickness = a.number("thickness", float(std::max(t->sizeX, t->sizeY)));
    s.walkable = a.flag("walkable", true);
    s.ignitedelay = a.number("ignitedelay", 0.0f);
    s.burnspeed = a.number("burnspeed", 0.0f);
    s.fireparticles = a.text("fireparticles");
    if (kind == "rigid") {
        float mass = a.number("mass", 0.0f);
        // Written as a negated comparison so that NaN is caught too. The message appears only for
        // a mass that was given; a missing one passes on 0 silently.
        if (a.has("mass") && !(mass >= 1.0f))
            a.log("rigid strand \"mass\" %g is not 1 or more once cut to an integer; the type's mass stays", mass);
        t->setRigidStrandProperties(s, mass);
        return;
    }
    float constMin = a.number("springconstmin", 0.0f);
    float constMax = a.number("springconstmax", 0.0f);
    float damping = a.number("dampfac", 0.0f);
    if (kind == "spring")
        t->setSpringStrandProperties(s, constMin, constMax, damping);
    else
        t->setRopeStrandProperties(s, constMin, constMax, damping);
}

void BallFactory::loadSound(TiXmlElement* element, BallTemplate* t) {
    BallFileAttributes a(element, report);
    std::string eventName = a.required("event");
    std::vector<std::string> ids = a.requiredList("id");
    if (!a.has("event") || ids.empty()) return;
    // "throw" is the event used when the name is not in gSoundMap. The map is filled by init and
    // emptied by destroy, so outside that span every name would end up here.
    MubBall::SoundEvent event = MubBall::SOUND_THROW;
    auto known = gSoundMap.find(eventName);
    if (known != gSoundMap.end())
        event = known->second;
    else
        a.log("sound event \"%s\" is unknown; its sounds become those of \"throw\"", eventName.c_str());
    // The list is cut before it is handed over, so setSoundIds gets at most MAX_SOUNDS_PER_EVENT
    // ids and the later ones in the file are lost.
    if (ids.size() > size_t(BallTemplate::MAX_SOUNDS_PER_EVENT)) {
        a.log("sound event \"%s\" names %zu sounds; the first %d are kept", eventName.c_str(), ids.size(),
              BallTemplate::MAX_SOUNDS_PER_EVENT);
        ids.resize(BallTemplate::MAX_SOUNDS_PER_EVENT);
    }
    t->setSoundIds(event, ids);
}

void BallFactory::loadParticles(TiXmlElement* element, BallTemplate* t) {
    BallFileAttributes a(element, report);
    std::string id = a.required("id");
    std::vector<std::string> states = a.requiredList("states");
    // The effect is added only once it has an id and at least one state name, so an incomplete
    // element leaves no entry in the template.
    if (!a.has("id") || states.empty()) return;
    // The index ties the following calls to the effect just added. Unknown states are skipped one
    // by one, and the effect stays even if none of them was known.
    int index = t->addParticleEffectId(id);
    for (const std::string& state : states)
        if (!t->addParticleEffectState(index, state))
            a.log("particle effect \"%s\": state \"%s\" is unknown and skipped", id.c_str(), state.c_str());
    // The small offset only decides the order around the ball's own depth: positive for
    // "overball", negative otherwise.
    t->setParticleEffectDepth(index, a.flag("overball", false) ? 0.0001f : -0.0001f);
}

std::unique_ptr<BallPartTemplate> BallFactory::loadPart(TiXmlElement* element) {
    BallFileAttributes a(element, report);
    std::string name = a.required("name");
    std::vector<std::string> images = a.requiredList("image");
    std::vector<std::string> xs = a.requiredList("x");
    std::vector<std::string> ys = a.requiredList("y");
    // Both lists are indexed at 0 below, so an empty one ends the reading here.
    if (xs.empty() || ys.empty()) return nullptr;

    // One number stands for both ends: "10" gives 10 to 10, a fixed offset. "-5, 5" gives 11
    // possible offsets, as both ends count.
    int range[2][2];  // x then y, minimum then maximum
    for (auto [axis, pieces] : {std::pair{0, &xs}, std::pair{1, &ys}}) {
        int& low = range[axis][0];
        int& high = range[axis][1];
        low = BallFileAttributes::toInt((*pieces)[0]);
        high = pieces->size() > 1 ? BallFileAttributes::toInt((*pieces)[1]) : low;
        // A ball picks its offset as low + rand() % (high - low + 1).
        if (high < low) {
            a.log("part \"%s\": \"%s\" lists its maximum before its minimum; swapped", name.c_str(), axis ? "y" : "x");
            std::swap(low, high);
        }
    }
    std::vector<int> xrange = a.integers("xrange");
    std::vector<int> yrange = a.integers("yrange");
    // Padded to at least two so that the indexed reads below are valid; a missing limit becomes 0
    // and extra numbers are ignored.
    xrange.resize(std::max<size_t>(xrange.size(), 2), 0);
    yrange.resize(std::max<size_t>(yrange.size(), 2), 0);
    auto part = std::make_unique<BallPartTemplate>(name, images, a.integer("layer", 0), range[0][0], range[0][1],
                                                   range[1][0], range[1][1], xrange[0], xrange[1], yrange[0],
                                                   yrange[1]);
    // The pupil images are required only for an eye; on other parts the pupil attributes are not
    // read at all.
    if (a.flag("eye", false)) {
        part->isEye = true;
        part->setPupilImageIds(a.requiredList("pupil"));
        if (a.has("pupilinset")) part->setPupilInset(a.number("pupilinset", 0.0f));
    }
    readPartStates(a, part.get());
    part->rotate = a.flag("rotate", false);
    float* stretch[] = {&part->stretchMaxSpeed, &part->stretchParallel, &part->stretchPerpendicular};
    fillInOrder(a.numbers("stretch"), stretch);
    part->scale = a.number("scale", 1.0f);
    return part;
}

void BallFactory::readPartStates(BallFileAttributes& a, BallPartTemplate* part) {
    if (!a.has("state")) {
        // A part that names no states is shown in all of them and also while sleeping. Once
        // "state" is given, only the listed ones count, and sleeping has to be listed as well.
        for (int state = 0; state < BallTemplate::STATE_COUNT; ++state) part->addState(state);
        part->visibleWhenSleeping = true;
        return;
    }
    part->visibleWhenSleeping = false;
    for (const std::string& state : a.list("state")) {
        if (state == "sleeping")
            part->visibleWhenSleeping = true;
        else if (!part->addState(getStateByName(state)))
            a.log("part \"%s\": state \"%s\" is unknown and skipped", part->name.c_str(), state.c_str());
    }
}

// Used for free-standing animations and for those inside a sinvariance element; the caller sets
// the variance in the second case. It does not return null, so both callers use the result
// directly.
std::unique_ptr<SinAnimTemplate> BallFactory::loadSinAnim(TiXmlElement* element) {
    BallFileAttributes a(element, report);
    std::vector<std::string> parts = a.requiredList("part");
    std::vector<std::string> stateNames = a.requiredList("state");
    std::string type = a.required("type");
    std::vector<MubBall::State> states;
    for (const std::string& stateName : stateNames) {
        int state = getStateByName(stateName);
        if (state == NO_STATE)
            a.log("sine animation: state \"%s\" is unknown and skipped", stateName.c_str());
        else
            states.push_back(MubBall::State(state));
    }
    // Any type other than "translate" becomes a scale, and any axis other than "y", or none, means
    // x.
    return std::make_unique<SinAnimTemplate>(parts, states, type == "translate" ? SinAnim::TRANSLATE : SinAnim::SCALE,
                                             a.text("axis") == "y", a.number("freq", 0.0f), a.number("amp", 0.0f),
                                             a.number("shift", 0.0f));
}

void BallFactory::loadSinVariance(TiXmlElement* element, BallTemplate* t) {
    BallFileAttributes a(element, report);
    // The factory owns the variances and the animations hold plain pointers to them. Each variance
    // is allocated on its own, so its address stays the same when the list grows.
    sinVariances.push_back(std::make_unique<SinVarianceTemplate>(a.number("freq", 0.0f), a.number("amp", 0.0f),
                                                                 a.number("shift", 0.0f)));
    SinVarianceTemplate* variance = sinVariances.back().get();
    for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::string(child->Value()) != "sinanim") continue;
        std::unique_ptr<SinAnimTemplate> anim = loadSinAnim(child);
        // All animations in this element get the same variance, so one draw of offsets moves them
        // together. Children with other tags are skipped.
        anim->variance = variance;
        t->sinAnims.push_back(std::move(anim));
    }
}

void BallFactory::linkAnimationsToParts(BallTemplate* t) {
    // Parts get plain pointers to animations owned by the same template. An animation may go to
    // several parts and a part may collect several, in file order. A name that matches no part has
    // no effect.
    for (const std::unique_ptr<SinAnimTemplate>& anim : t->sinAnims)
        for (const std::unique_ptr<BallPartTemplate>& part : t->parts)
            if (anim->appliesTo(part->name)) part->anims.push_back(anim.get());
}

void BallFactory::loadResources(const std::string& type) {
    Dez::ResourceManager* resources = env()->getResourceManager();
    if (!resources) {
        env()->debugLog("ball type %s: no resource manager to load its resources\n", type.c_str());
        return;
    }
    // The group can be loaded only after the file that describes it has been parsed. If that
    // fails, the template stays in use without the group.
    if (resources->parseResourceFile("res/balls/" + type + "/resources.xml", env()->getCryptoKey()))
        resources->loadResourceGroup("ball_" + type);
}

void BallFactory::loadRelatedTypes(BallTemplate* t) {
    std::vector<std::string> contents = t->contentsTypes;
    for (const std::string& type : contents) getTemplate(type);
    if (!t->spawn.empty()) getTemplate(t->spawn);

    // A type whose balls pop into balls that (in the end) pop into it again
    // would make balls without end.
    for (size_t i = t->contentsTypes.size(); i-- > 0;) {
        const std::string& type = t->contentsTypes[i];
        std::set<std::string> seen;
        // If A contains B and B contains A, loading A loads B first. B finds that A leads back to
        // it and drops A; A then finds B empty and keeps it. A type that contains itself is
        // dropped without a search.
        if (type != t->name && !contentsLeadTo(type, t->name, seen)) continue;
        env()->debugLog("ball type %s: its contents \"%s\" lead back to it and are dropped\n", t->name.c_str(),
                        type.c_str());
        t->removeContents(i);
    }
}

bool BallFactory::contentsLeadTo(const std::string& from, const std::string& target, std::set<std::string>& seen) {
    // Each type is entered once per search, so a loop among other types that never reaches the
    // target still ends.
    if (!seen.insert(from).second) return false;
    auto known = templates.find(from);
    // A type that failed to load has no contents to follow, so it leads nowhere. The search reads
    // only the map and loads nothing.
    if (known == templates.end()) return false;
    for (const std::string& type : known->second->contentsTypes)
        if (type == target || contentsLeadTo(type, target, seen)) return true;
    return false;
}
