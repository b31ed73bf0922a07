/*
 * Sets up a game that can play a corporation level with a known scene, a player profile and a
 * tower built from a structure string. Ball files are written on construction, a test may then
 * make a profile, and playCorp() writes the scene, starts the level and builds the tower. The
 * lookups afterwards read the results from the running level and from the recorded network
 * traffic.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "support/GameFlowFixture.h"
#include "support/LevelTestSupport.h"
#include "support/RecordingNetworkInterface.h"
#include "support/BuildPaths.h"

// The game object playing a corporation level: its scene holds the labels,
// the zoom-out button and the objects the level's refresh touches, and the
// ball type "Walker" builds towers.
class RezCorpFixture : public GameFlowFixture {
protected:
    // The two extra types are alike except for their names. Their resource groups are empty, so
    // the strand image they name has to come from elsewhere.
    RezCorpFixture() {
        leveltest::writeBallTypes(env);
        for (const std::string type : {"Drained", "DrainedIsh"}) {
            env.write("res/balls/" + type + "/balls.xml",
                      "<ball name='" + type + "' shape='circle,20' mass='10' strands='2'>"
                      "<strand type='spring' image='IMAGE_STRAND' inactiveimage='IMAGE_STRAND'"
                      " burntimage='IMAGE_STRAND' minlen='50' maxlen1='150' maxlen2='150' shrinklen='150'"
                      " springconstmin='5' springconstmax='5' maxforce='100'/></ball>");
            env.write("res/balls/" + type + "/resources.xml",
                      "<ResourceManifest><resources id='ball_" + type + "'/></ResourceManifest>");
        }
    }

    // Always fills slot 0 and makes it the most recent profile, so a second call in one test works
    // on the same slot.
    PlayerProfile* makeProfile(bool online, const char* key) {
        PlayerProfileFactory* profiles = PlayerProfileFactory::instance();
        PlayerProfile* profile = profiles->createPlayerProfile(0, "Ann");
        profiles->setMostRecentPlayerProfile(0);
        profile->setOnlinePlayEnabled(online);
        profile->setKey(key);
        return profile;
    }

    // Static because playCorp() uses it as a default argument, which a non-static member could not
    // be. The ids are what label() searches for.
    static std::string corporationScene() {
        return "<scene>"
               "<label id='name' font='FONT_X' text='{0}' x='0' y='0'/>"
               "<label id='rank' font='FONT_X' text='#{0}' x='0' y='0'/>"
               "<label id='height' font='FONT_X' text='{0} m' x='0' y='0'/>"
               "<label id='ballsused' font='FONT_X' text='{0} of {1}' x='0' y='0'/>"
               "<label id='metershigh' font='FONT_X' text='m' x='0' y='0'/>"
               "<button id='zoomout' up='IMAGE_GLOBAL_SPARK' x='0' y='0' screenspace='true'/>"
               "<button id='connect' up='IMAGE_GLOBAL_SPARK' x='0' y='0'/>"
               "<button id='openfeint' up='IMAGE_GLOBAL_SPARK' x='0' y='0'/>"
               "</scene>";
    }

    // Plays the corporation level (or another level by that id) with the
    // scene above, and builds the tower of the structure string into it.
    LevelModel* playCorp(const std::string& id = "kezc", const std::string& structure = "",
                         const std::string& scene = corporationScene()) {
        // The scene file must be in place before the level loads. If loading fails, the tower is
        // skipped and null is returned, so callers have to check.
        env.write("res/levels/" + id + "/" + id + ".scene", scene);
        LevelModel* level = playLevel(id);
        if (level && !structure.empty()) level->reconstitute(structure, "");
        return level;
    }

    // A triangle of Walker balls whose top stands at y.
    static std::string triangle(float top) {
        // For a top of -100 the base balls stand at -150, at x -50 and 50. The strands join balls
        // by their order in the string, 0-1, 1-2 and 2-0: the base is 100 long and each side is
        // the root of 50² + 50², or 70.71.
        const std::string base = std::to_string(top - 50.0f);
        return "b:Walker:-50:" + base + ":0:0:b:Walker:50:" + base + ":0:0:b:Walker:0:" + std::to_string(top) +
               ":0:0:s:Walker:0:1:5:100:0:s:Walker:1:2:5:70.71:0:s:Walker:2:0:5:70.71:0";
    }

    // Returns copies in sending order. The cast is there only because network() is not const;
    // nothing is changed through it.
    std::vector<RecordingNetworkInterface::Sent> sentOfKind(const std::string& op) const {
        std::vector<RecordingNetworkInterface::Sent> found;
        for (const auto& sent : const_cast<FlowEnvironment&>(env).network().sent())
            if (sent.op == op) found.push_back(sent);
        return found;
    }

    // Searches the level now playing. Null if there is no level or scene, if the id is unknown, or
    // if the object is not a label.
    Dez::LabelGizmo* label(const char* id) const {
        LevelModel* level = model->getLevelModel();
        return level && level->getScene() ? dynamic_cast<Dez::LabelGizmo*>(level->getScene()->getObjectById(id))
                                          : nullptr;
    }

    // Gives the path of a test data file, not its contents.
    static std::string data(const std::string& file) { return std::string(BuildPaths::testDataDir()) + "/stats/" + file; }
};
