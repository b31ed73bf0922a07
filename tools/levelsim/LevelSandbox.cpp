/*
 * Loads one level through the game's own flow model, puts a lattice and loose balls into it and
 * plays it update by update, driven by a script and reported as text. start() has to succeed
 * first, since the other steps work through the level pointer it sets; the balls are then placed,
 * update() is called until finished() is true, and outcome() turns the result into an exit status.
 * Each update runs the script, then the game, then the watch that judges goals. An undo replaces
 * the level being played, so the pointer and the helpers holding it are renewed within that same
 * update.
 */
#include "levelsim/LevelSandbox.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/graphics/Graphics.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "game/balls/MubBall.h"
#include "game/balls/MubStrand.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/level/TimeBug.h"
#include "game/render/BodyRenderer.h"
#include "levelsim/LevelScript.h"
#include "levelsim/LevelWatch.h"
#include "levelsim/ScriptPointers.h"
#include "physics/World.h"
#include "support/HeadlessEnvironment.h"

namespace {

// Indexed by the ball's state number, so the order must follow the state enumeration in MubBall,
// and the bound of 14 in stateName() must follow the length of this table.
const char* const kStateNames[] = {"walking",  "climbing", "falling",         "dragging",        "attached",
                                   "detaching", "dragging_attached", "standing", "stuck", "stuck_attached",
                                   "stuck_detaching", "pipe", "tank",            "dead"};

// World distance between neighbouring lattice balls, both across and up; a diagonal neighbour is
// therefore about 113 away.
constexpr float kSpacing = 80.0f;

const char* stateName(int s) {
    return s >= 0 && s < 14 ? kStateNames[s] : "?";
}

}  // namespace

LevelSandbox::LevelSandbox(const Options& o) : options(o) {
    // The goal limit replaces the plain update count, so finished() has one upper bound to test:
    // untilGoal 3000 with the default updates of 500 runs for up to 3000.
    if (options.untilGoal > 0) options.updates = options.untilGoal;
}

// Defined here because the header only forward-declares the script, pointers and watch, and
// unique_ptr needs their complete types to delete them.
LevelSandbox::~LevelSandbox() = default;

bool LevelSandbox::start() {
    // Seeded before the level is loaded, so that whatever loading draws from std::rand also
    // follows the seed.
    std::srand(options.seed);
    Rez* rez = Rez::instance();
    Model* model = rez->model;
    // As a level start does: the level is loaded and laid out into the
    // pending slot, where it waits until the level state is entered.
    LevelLoader(*model, options.level, model->getPendingLevelSlot(), nullptr, nullptr, false).tick();
    // Kept to check below that the level entered is the very one loaded here. It is only looked
    // at; the slot still owns it.
    LevelModel* loaded = model->getPendingLevelSlot()->get();
    if (!loaded || !loaded->getScene()) {
        std::fprintf(stderr, "levelsim: level '%s' could not be loaded\n", options.level.c_str());
        if (loaded) LevelFactory::instance()->unloadLevel(std::move(*model->getPendingLevelSlot()));
        return false;
    }
    model->queueState(Model::STATE_LEVEL);
    // The state change is queued, so the game has to be updated until it takes effect, with 100
    // updates as the limit. These do not advance `done`: the script and the update limit count
    // from the entered level.
    for (int i = 0; i < 100 && model->getState() != Model::STATE_LEVEL; ++i) rez->update();
    level = model->getLevelModel();
    if (level != loaded) {
        std::fprintf(stderr, "levelsim: level '%s' was not entered\n", options.level.c_str());
        return false;
    }
    ZezuZod::World* world = level->getScene()->getSimulation();
    if (!options.quiet)
        std::printf("level %s: bodies=%d fields=%d\n", options.level.c_str(), world ? world->getBodyCount() : 0,
                    world ? world->getForceFieldCount() : 0);
    watch = std::make_unique<LevelWatch>(level);
    return startScript();
}

// Chooses how the script's pointers act, then feeds one script from the file first and the inline
// text second. An error in either makes start() fail.
bool LevelSandbox::startScript() {
    if (options.directPointers) {
        pointers = std::make_unique<LevelScriptPointers>(level);
    } else {
        pointers = std::make_unique<InputScriptPointers>(level);
    }
    script = std::make_unique<LevelScript>(level, pointers.get(), [this] { report(); });
    if (!options.scriptFile.empty() && !script->load(options.scriptFile)) return false;
    std::string text = options.scriptText;
    // Inline text becomes ordinary script lines: "a;b" is parsed as two lines.
    for (char& c : text) {
        if (c == ';') c = '\n';
    }
    if (!script->parse(text, "inline")) return false;
    // Asked only after both sources are parsed, since an undo may stand in either.
    if (script->uses("undo")) playWithUndo();
    return true;
}

// Headless, nothing announces a pointer and the clock stands still, so no
// move opens an undo point. A script that undoes is played as the game is:
// pointer 0 joins as the primary pointer, whose pick-ups open undo points, and
// the clock moves. Other scripts keep the still clock and take no undo
// points, so recorded solutions replay as they always did.
void LevelSandbox::playWithUndo() {
    clockRuns = true;
    Rez::instance()->handleMouseAdded(0);
}

// The update limit ends the run in every case. With untilGoal 3000 and the goal met at update
// 1200, the run ends there, but with ocd set it goes on until ocdReached is true or update 3000 is
// done.
bool LevelSandbox::finished() const {
    const bool goal = options.untilGoal > 0 && watch && watch->goalMet();
    return done >= options.updates || (goal && (!options.ocd || ocdReached));
}

// The first matching case wins, so broken physics (3) hides a failed script (5), which hides a
// missed goal (4) and then a missed harder goal (6).
int LevelSandbox::outcome() const {
    if (hasNaN()) return 3;
    if (script && script->failed()) return 5;
    if (options.untilGoal > 0 && !(watch && watch->goalMet())) return 4;
    if (options.ocd && !ocdReached) return 6;
    return 0;
}

// Returns a borrowed pointer to the new ball, which the level owns from then on, or null for an
// unknown type. Callers must allow for null.
MubBall* LevelSandbox::place(const std::string& type, float x, float y) {
    std::unique_ptr<MubBall> made = BallFactory::instance()->create(type, x, y, 0, 0);
    if (!made) {
        std::fprintf(stderr, "levelsim: no ball type '%s'\n", type.c_str());
        return nullptr;
    }
    MubBall* ball = made.get();
    level->add(std::move(made));
    return ball;
}

// Columns of `rows` balls joined to their right, upper and upper-right
// neighbours, standing on an anchor under each end column and every fifth.
void LevelSandbox::buildLattice() {
    if (options.lattice <= 0) return;
    // Rows are held between 1 and the ball count, and columns are rounded up: 25 balls in 10 rows
    // give (25 + 9) / 10 = 3 columns.
    const int rows = std::max(1, std::min(options.rows, options.lattice));
    const int columns = (options.lattice + rows - 1) / rows;
    // Any left above -1e8 counts as given, as the default is -1e9. Otherwise the columns are
    // centred on x = 0: three of them stand at -80, 0 and 80.
    const float left = options.left > -1e8f ? options.left : -0.5f * kSpacing * float(columns - 1);
    const BallTemplate* anchorType = BallFactory::instance()->getTemplate(options.anchor);
    const float anchorRadius = anchorType ? 0.5f * float(anchorType->sizeX) : 18.0f;
    // Anchors are centred one radius above y = 0, so their tops lie at two radii; the lowest row
    // is centred half a spacing above that. With the fallback radius of 18 this is 36 + 40 = 76.
    const float bottom = 2.0f * anchorRadius + kSpacing * 0.5f;
    // Stored row by row but filled column by column, so only the last column can run short. Its
    // missing cells stay null, as does any ball that could not be made.
    std::vector<MubBall*> grid(size_t(rows * columns), nullptr);
    int made = 0;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows && made < options.lattice; ++r, ++made) {
            grid[size_t(r * columns + c)] = place(options.type, left + kSpacing * float(c), bottom + kSpacing * float(r));
        }
    }
    // Skipping nulls here lets the loops below ignore gaps in the grid. strandsMade also counts
    // the anchor strands and is the second number of "strands=" in the report.
    auto join = [&](MubBall* a, MubBall* b) {
        if (!a || !b) return;
        level->add(std::make_unique<MubStrand>(a->getTemplate(), a, b));
        ++strandsMade;
    };
    // Each ball links only right, up and up-right, so no pair is joined twice. The 25-ball example
    // gets 15 + 22 + 13 = 50 strands, and its two anchors add one each.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            MubBall* ball = grid[size_t(r * columns + c)];
            if (c + 1 < columns) join(ball, grid[size_t(r * columns + c + 1)]);
            if (r + 1 < rows) join(ball, grid[size_t((r + 1) * columns + c)]);
            if (c + 1 < columns && r + 1 < rows) join(ball, grid[size_t((r + 1) * columns + c + 1)]);
        }
    }
    for (int c = 0; c < columns; ++c) {
        // With 8 columns, anchors go under columns 0, 5 and 7.
        if (c != 0 && c != columns - 1 && c % 5 != 0) continue;
        MubBall* above = grid[size_t(c)];
        MubBall* anchor = place(options.anchor, left + kSpacing * float(c), anchorRadius);
        if (!anchor || !above) continue;
        join(above, anchor);
        anchor->setState(MubBall::attached);
    }
    for (MubBall* ball : grid) {
        if (ball) ball->setState(MubBall::attached);
    }
}

// Free balls fall from a little height, by turns left and right of the
// structure and close enough to jump onto its lowest strands.
void LevelSandbox::dropBalls() {
    float left = -60.0f, right = 60.0f;
    if (options.lattice > 0) {
        // The same size and left edge as in buildLattice(); the two must change together, or the
        // balls fall in the wrong place.
        const int rows = std::max(1, std::min(options.rows, options.lattice));
        const int columns = (options.lattice + rows - 1) / rows;
        left = options.left > -1e8f ? options.left : -0.5f * kSpacing * float(columns - 1);
        right = left + kSpacing * float(columns - 1);
    }
    for (int i = 0; i < options.drop; ++i) {
        // Balls go out in pairs, 70 from the edge, then 100, then 130, while the height cycles
        // through 120, 140 and 160. Without a lattice the first three land at (-130, 120), (130,
        // 140) and (-160, 160).
        const float away = 70.0f + 30.0f * float(i / 2);
        place(options.dropType, i % 2 == 0 ? left - away : right + away, 120.0f + 20.0f * float(i % 3));
    }
}

void LevelSandbox::update() {
    // The script sees the number of updates already done, the watch the number including this one:
    // on the first call they get 0 and 1.
    if (script) script->beforeUpdate(done);
    if (clockRuns) {
        if (auto* headless = dynamic_cast<HeadlessEnvironment*>(Dez::Environment::instance()))
            headless->advanceTime(1.0f / float(headless->getUpdateRate()));
    }
    Rez::instance()->update();
    ++done;
    // Must come straight after the game's update, because everything below reads `level`, which an
    // undo has just replaced.
    followUndo();
    if (watch) watch->afterUpdate(done);
    // Judged anew after each update once the goal is met, and kept once true, so a later change in
    // the result cannot take it back.
    if (options.ocd && watch && watch->goalMet() && !ocdReached) ocdReached = ocdMet();
    if (options.ocd && finished()) reportOcd();
    if (options.pixels) printPixelsAfterOpening();
    // The last update is reported even when it is not a multiple of `every`.
    if ((options.every > 0 && done % options.every == 0) || finished()) report();
}

void LevelSandbox::followUndo() {
    LevelModel* current = Rez::instance()->model->getLevelModel();
    // An undo is recognised by the flow model holding a different level object; while the pointer
    // is unchanged there is nothing to follow.
    if (!current || current == level) return;
    level = current;
    if (firstUndoUpdate < 0) firstUndoUpdate = done;
    if (pointers) pointers->setLevel(level);
    if (script) script->setLevel(level);
    if (watch) watch->setLevel(level);
    std::printf("event %d: undo: balls=%d attached=%d strands=%d timebugs=%d undo=%d\n", done,
                level->getMubBallCount(), attachedCount(), level->getMubStrandCount(), level->getTimeBugCount(),
                Rez::instance()->model->getUndoPointCount());
}

int LevelSandbox::attachedCount() const {
    int attached = 0;
    for (int i = 0; i < level->getMubBallCount(); ++i) attached += level->getMubBall(i)->isAttached() ? 1 : 0;
    return attached;
}

bool LevelSandbox::hasNaN() const {
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        MubBall* ball = level->getMubBall(i);
        const RozAva::Vector2 p = ball->getPosition();
        const RozAva::Vector2 v = ball->getVelocity();
        // isfinite also rejects infinities, so a ball flung to infinity counts here too.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(v.x) || !std::isfinite(v.y)) return true;
    }
    return false;
}

void LevelSandbox::report() {
    int climbing = 0, walking = 0;
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        MubBall* ball = level->getMubBall(i);
        const RozAva::Vector2 p = ball->getPosition();
        const RozAva::Vector2 v = ball->getVelocity();
        std::printf("ball %d %s %s %.1f %.1f %.2f %.2f strands=%d path=%.1f discovered=%d\n", i,
                    ball->getTemplate()->name.c_str(), stateName(ball->getState()), p.x, p.y, v.x, v.y,
                    ball->getStrandCount(), ball->getPathValue(), ball->isDiscovered() ? 1 : 0);
        climbing += ball->getState() == MubBall::climbing;
        walking += ball->getState() == MubBall::walking;
    }
    reportPointers();
    reportTimeBugs();
    const Model* flow = Rez::instance()->model;
    const char* exitState = !level->getExit() ? "none" : level->isExitReachable() ? "open" : "closed";
    // A tower top below -1e37 is printed as 0.0, which keeps a huge placeholder number out of the
    // report.
    std::printf("update %d: balls=%d strands=%d/%d dead=%d walking=%d climbing=%d towertop=%.1f quake=%d nan=%d"
                " collected=%d/%d exit=%s goals=%s moves=%d undo=%d attached=%d timebugs=%d\n",
                done, level->getMubBallCount(), level->getMubStrandCount(), strandsMade, level->getDeadBallCount(),
                walking, climbing, level->getTowerTop() < -1e37f ? 0.0f : level->getTowerTop(),
                level->isQuaking() ? 1 : 0, hasNaN() ? 1 : 0, level->getBallsCollected(), level->getBallsRequired(),
                exitState, watch ? watch->goalState().c_str() : "none", flow->moveCount, flow->getUndoPointCount(),
                attachedCount(), level->getTimeBugCount());
    std::fflush(stdout);
}

// One line per pointer the script has used: the ball it hovers, the ball it
// holds and how many strands the held ball would make if let go now.
void LevelSandbox::reportPointers() {
    if (!pointers) return;
    // Gives the number the ball has in the "ball" lines above, or -1 for a null pointer or a ball
    // no longer in the level.
    auto indexOf = [this](const MubBall* ball) {
        for (int i = 0; ball && i < level->getMubBallCount(); ++i) {
            if (level->getMubBall(i) == ball) return i;
        }
        return -1;
    };
    for (int j = 0; j < ScriptPointers::kCount; ++j) {
        if (!pointers->isUsed(j)) continue;
        const RozAva::Vector2 p = pointers->position(j);
        std::printf("pointer %d at %.1f %.1f: candidate=%d drag=%d previews=%d\n", j, p.x, p.y,
                    indexOf(level->getSelectionCandidate(j)), indexOf(level->getDragBall(j)),
                    level->getDragStrandCount(j));
    }
}

// One line per time bug: where it is, whether it still drifts and takes
// clicks, and its age in seconds of the application clock.
void LevelSandbox::reportTimeBugs() {
    const float now = Rez::instance()->getAppTime();
    for (int i = 0; i < level->getTimeBugCount(); ++i) {
        TimeBug* bug = level->getTimeBug(i);
        std::printf("timebug %d at %.1f %.1f: active=%d age=%.2f\n", i, bug->getPosition().x, bug->getPosition().y,
                    bug->isActive() ? 1 : 0, now - bug->getCreationTime());
    }
}

// Strands are drawn before balls so that the balls cover their ends, and the overlays come last to
// stay on top. The static_casts check nothing but null, so strand and ball renderers must be
// BodyRenderers.
void LevelSandbox::draw(Dez::Graphics* g) {
    Dez::Scene* scene = level->getScene();
    Dez::Camera* camera = scene->getCamera();
    scene->draw(g, -1e9f, 1e9f, true);
    for (int i = 0; i < level->getMubStrandCount(); ++i) {
        MubStrand* strand = level->getMubStrand(i);
        if (auto* renderer = static_cast<BodyRenderer*>(strand->getRenderer())) renderer->render(g, camera, strand);
    }
    for (int i = 0; i < level->getMubBallCount(); ++i) {
        MubBall* ball = level->getMubBall(i);
        if (auto* renderer = static_cast<BodyRenderer*>(ball->getRenderer())) renderer->render(g, camera, ball);
    }
    scene->drawOverlays(g);  // the collected counter and the time bugs
}

// The opening flight turns panning off and on again at its end; a level
// without one keeps panning on from the start.
void LevelSandbox::printPixelsAfterOpening() {
    // Prints once per run. If panning is on after the first update, there is no flight and the
    // points are printed at once; if it is off, printing waits for the first update that finds it
    // on again, when the camera has settled.
    if (pixelsPrinted || !script) return;
    if (!level->isPanningEnabled()) {
        openingSeen = true;
        return;
    }
    if (!openingSeen && done > 1) return;
    pixelsPrinted = true;
    Dez::Camera* camera = level->getScene()->getCamera();
    const RozAva::Vector2 at = camera->getPosition();
    std::printf("pixels after update %d: camera %.1f %.1f zoom %.3f\n", done, at.x, at.y, camera->getZoom());
    for (const LevelScript::Point& p : script->points()) {
        const RozAva::Vector2 s = camera->worldToScreen(p.world, 0.0f);
        std::printf("pixel %d %d %s %d %.0f %.0f\n", p.number, p.update, p.command.c_str(), p.pointer, s.x, s.y);
    }
    std::fflush(stdout);
}
