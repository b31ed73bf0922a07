#include "support/GameFlowFixture.h"

#include "engine/core/Messenger.h"
#include "game/animation/MovieFactory.h"
#include "game/content/SceneFactory.h"
#include "game/level/LevelFactory.h"

namespace {

const char* const kFlowSounds =
    "<list><resources id='common'><SetDefaults path='sounds/' idprefix='SOUND_'/>"
    "<sound id='GLOBAL_TIMEBUG_SPAWN1' path='spawn1'/><sound id='GLOBAL_TIMEBUG_SPAWN2' path='spawn2'/>"
    "<sound id='GLOBAL_OCD_FLAG' path='ocd_flag'/>"
    "<sound id='LEVEL_PLAIN' path='plain'/><sound id='LEVEL_LOOP' path='loop'/>"
    "<sound id='LEVEL_GENETICSORTINGMACHINE_TEMP_DWTD1' path='gsm'/>"
    "<sound id='LEVEL_GENETICSORTINGMACHINE_ALTERNATE' path='gsm_alternate'/>"
    "<sound id='LEVEL_MOM_REVEILLEDNT' path='mom'/><sound id='SCENE_MOM_MOMMUSIC' path='mom_music'/>"
    "</resources></list>";

}  // namespace

GameFlowFixture::GameFlowFixture() {
    resources = std::make_unique<Dez::ResourceManager>(&loader, nullptr, "", "");
    env.write("sounds.xml", kFlowSounds);
    resources->parseResourceFile("sounds.xml", nullptr);
    resources->loadResourceGroup("common");
    env.setResourceManager(resources.get());
    rez = Rez::instance();
    model = rez->model;
    LevelFactory::init();
    SceneFactory::init();
    MovieFactory::init();
    model->setPrimaryMouseId(0);
    RozAva::Messenger::instance()->addListener(&messages);
}

GameFlowFixture::~GameFlowFixture() {
    // A test may have destroyed the game object already.
    if (RozAva::Messenger::instance()) RozAva::Messenger::instance()->removeListener(&messages);
    Rez::destroy();
}

void GameFlowFixture::updates(int n) {
    for (int i = 0; i < n; ++i) {
        rez->update();
        rez->draw(&env.recording());
    }
}

LevelModel* GameFlowFixture::loadLevel(const std::string& id, const std::string& levelXml) {
    env.write("res/levels/" + id + "/" + id + ".level", levelXml);
    return LevelFactory::instance()->loadLevel(id, false);
}

LevelModel* GameFlowFixture::playLevel(const std::string& id, const std::string& levelXml) {
    // As a transition does, the level played so far goes first.
    LevelModel** current = model->getCurrentLevelSlot();
    LevelFactory::instance()->unloadLevel(*current);
    *current = nullptr;
    LevelModel* level = loadLevel(id, levelXml);
    *model->getPendingLevelSlot() = level;
    model->queueState(Model::STATE_LEVEL);
    updates(1);
    return level;
}
