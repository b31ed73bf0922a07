#include "support/GameFlowFixture.h"

#include <cstdlib>
#include <memory>

#include "engine/core/Messenger.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/LevelUnloader.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/render/RezRenderer.h"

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

void FlowEnvironment::sleep(int) {
    if (RezRenderer* renderer = Rez::instance()->getRenderer()) renderer->update();
}

GameFlowFixture::GameFlowFixture() {
    // The level's update draws random numbers (its end-of-level and stranded
    // checks among them): every test starts from the state a fresh process
    // has, as under CTest, whatever tests ran before it in the same process.
    std::srand(1);
    env.write("properties/text.xml", "<strings><string id='LOADING_TEXT' text='Loading'/></strings>");
    resources = std::make_unique<Dez::ResourceManager>(&loader, nullptr, "", "");
    env.write("sounds.xml", kFlowSounds);
    resources->parseResourceFile("sounds.xml", nullptr);
    resources->loadResourceGroup("common");
    env.setResourceManager(resources.get());
    rez = Rez::instance();
    rez->init();
    model = rez->model;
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

std::unique_ptr<LevelModel> GameFlowFixture::loadLevel(const std::string& id, const std::string& levelXml) {
    env.write("res/levels/" + id + "/" + id + ".level", levelXml);
    return LevelFactory::instance()->loadLevel(id, false);
}

namespace {

// Raises a flag when the queue reaches it.
class Marker : public RozAva::Tickable {
public:
    explicit Marker(bool* reached) : reached(reached) {}
    bool tick() override {
        *reached = true;
        return true;
    }

private:
    bool* reached;
};

}  // namespace

LevelModel* GameFlowFixture::playLevel(const std::string& id, const std::string& levelXml) {
    env.write("res/levels/" + id + "/" + id + ".level", levelXml);
    // As a transition does: after what is queued already, the level played so
    // far goes, the new one loads and its state is entered.
    model->queueTickable(std::make_unique<LevelUnloader>(model->getCurrentLevelSlot()));
    model->queueTickable(std::make_unique<LevelLoader>(*model, id, model->getPendingLevelSlot(), nullptr, nullptr, false));
    bool entered = false;
    model->queueState(Model::STATE_LEVEL);
    model->queueTickable(std::make_unique<Marker>(&entered));
    for (int i = 0; i < 1000 && !entered; ++i) updates(1);
    return model->getLevelModel();
}
