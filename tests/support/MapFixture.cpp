#include "support/MapFixture.h"

#include <fstream>
#include <sstream>

#include "engine/scene/Scene.h"
#include "game/animation/AnimationFactory.h"
#include "game/effects/EffectsFactory.h"
#include "game/flow/IslandFactory.h"
#include "game/level/LevelFactory.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfileFactory.h"

namespace {

const char* const kStrings = R"(<strings>
  <string id="CHAPTER2_NAME" text="Second"/><string id="CHAPTER2_DESCRIPTION" text="Second island"/>
  <string id="REZ_CORP_NAME" text="Corp"/><string id="REZ_CORP_DESCRIPTION" text="Corp text"/>
  <string id="REZ_CORP_3D_NAME" text="Corp 3D"/><string id="REZ_CORP_3D_DESCRIPTION" text="Corp 3D text"/>
  <string id="REZ_CORP_D_NAME" text="Ruins"/><string id="REZ_CORP_D_DESCRIPTION" text="Ruins text"/>
  <string id="NEW_PROFILE_TEXT" text="New player"/><string id="BALL_COUNT_TEXT" text="balls"/>
  <string id="TIME_PLAYED_TEXT" text="played"/><string id="CENTER_OF_MOON_D_NAME" text="Hollow"/>
  <string id="LEVEL_DISPLAY_COLLECTED" text="collected"/><string id="LEVEL_DISPLAY_MOVES" text="moves"/>
  <string id="LEVEL_DISPLAY_SKIPPED" text="skipped"/><string id="NAME_A" text="Level A"/>
  <string id="ARE_YOU_SURE" text="Sure?"/><string id="CHAPTER_3_SEASON" text="Third season"/>
  <string id="OK_BUTTON_TEXT" text="OK"/><string id="TOOLTIP_DELETE_PROFILE" text="Delete"/>
  <string id="OCD_CRITERIA_TITLE" text="Goal"/><string id="OCD_CRITERIA_BALLS" text="%d balls"/>
  <string id="OCD_CRITERIA_TIME" text="%d s"/><string id="OCD_CRITERIA_NONE" text="none"/>
  <string id="CONFIRM_RETRY" text="Again?"/>
  <string id="TERMS_AND_CONDITIONS_TITLE_BEFORE_MOM" text="before"/><string id="TERMS_AND_CONDITIONS_TITLE" text="terms"/>
  <string id="TERMS_AND_CONDITIONS_TITLE_AFTER_ACCEPT" text="after"/>
</strings>)";

const char* const kMapResources =
    "<list><resources id='maps'><SetDefaults path='sounds/' idprefix='SOUND_GLOBAL_'/>"
    "<sound id='MUB_TRAIL' path='trail'/><sound id='MUB_GEYSER' path='geyser'/>"
    "<sound id='MUB_GEYSER2' path='geyser2'/><sound id='DIALOG' path='dialog'/><sound id='CHEER' path='cheer'/>"
    "<SetDefaults path='images/' idprefix='IMAGE_GLOBAL_'/>"
    "<image id='PROFILE_BUTTON_UP' path='pb_up'/><image id='PROFILE_BUTTON_OVER' path='pb_over'/>"
    "<image id='PROFILE_BUTTON_EMPTY_UP' path='pb_empty_up'/>"
    "<image id='PROFILE_BUTTON_EMPTY_OVER' path='pb_empty_over'/>"
    "<image id='ISLAND_1_ICON' path='icon1'/><image id='ISLAND_2_ICON' path='icon2'/>"
    "<image id='POPUP_GIZMO' path='popup'/><image id='SPARK' path='spark'/>"
    "<image id='ISLAND_ARROW' path='island_arrow'/><image id='LEVEL_ARROW' path='level_arrow'/>"
    "<image id='TITLE_PLATE' path='title_plate'/>"
    "<SetDefaults path='fonts/' idprefix='FONT_'/><font id='TITLE' path='title'/>"
    "</resources></list>";

const char* const kEffects = R"(<effects>
  <particleeffect name="unlockfuse" maxparticles="10" rate="1"><particle image="IMAGE_GLOBAL_SPARK" lifespan="100"/></particleeffect>
  <particleeffect name="unlockburst" maxparticles="40"><particle image="IMAGE_GLOBAL_SPARK" lifespan="100"/></particleeffect>
</effects>)";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

MapFixture::MapFixture(const std::string& gameDir) : MapFixture(gameDir, kStrings) {}

MapFixture::MapFixture(const std::string& gameDir, const std::string& strings) : gameDir(gameDir) {
    env.write("properties/text.xml", strings);
    env.setResourceManager(nullptr);
    resources = std::make_unique<Dez::ResourceManager>(&loader, nullptr, "", "");
    env.setResourceManager(resources.get());
    env.write("maps.xml", kMapResources);
    env.write("fonts/title.txt", readFile(gameDir + "/res/fonts/title.txt"));
    resources->parseResourceFile("sounds.xml", nullptr);
    resources->loadResourceGroup("common");
    resources->parseResourceFile("maps.xml", nullptr);
    resources->loadResourceGroup("maps");
    env.write("fx.xml", kEffects);
    EffectsFactory::init("fx.xml", rez->getTickClock());
    AnimationFactory::init();
    for (const char* name : {"level_name_popup", "island_name_in", "island_name_loop", "island_name_out"}) {
        const std::string file = std::string("res/anim/") + name + ".anim.binuni";
        env.write(file, readFile(gameDir + "/" + file));
        AnimationFactory::instance()->loadAnim(name, nullptr, true);
    }
}

MapFixture::~MapFixture() {
    // The flow goes first: its queues hold effects of these factories.
    Rez::destroy();
    PlayerProfileFactory::destroy();
    IslandFactory::destroy();
    AnimationFactory::destroy();
    EffectsFactory::destroy();
}

void MapFixture::islands(const std::vector<std::string>& files) {
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].empty()) env.write("res/islands/island" + std::to_string(i + 1) + ".xml", files[i]);
    }
    IslandFactory::init();
}

void MapFixture::profiles(const std::vector<std::string>& records, int current) {
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i].empty()) env.store().values()["profile_" + std::to_string(i)] = records[i];
    }
    env.store().values()["mrpp"] = std::to_string(current);
    PlayerProfileFactory::init();
}

Dez::Scene* MapFixture::enterWorld() {
    env.write("res/levels/MapWorldView/MapWorldView.scene",
              readFile(gameDir + "/res/levels/MapWorldView/MapWorldView.scene"));
    model->setWorldLevelModel(loadLevel("MapWorldView"));
    model->queueState(Model::STATE_WORLD);
    updates(1);
    return model->getWorldLevelModel()->getScene();
}

Dez::Scene* MapFixture::enterIsland(const std::string& sceneXml) {
    env.write("res/levels/MapTest/MapTest.scene", sceneXml);
    std::unique_ptr<LevelModel>* slot = model->getIslandLevelSlot();
    if (*slot) LevelFactory::instance()->unloadLevel(std::move(*slot));
    *slot = loadLevel("MapTest");
    model->queueState(Model::STATE_ISLAND);
    updates(1);
    return model->getLevelModel()->getScene();
}

int MapFixture::plays(const std::string& soundPath) {
    int count = 0;
    for (const std::string& call : env.sounds().calls) {
        if (call.rfind("play sounds/" + soundPath + " ", 0) == 0) ++count;
    }
    return count;
}
