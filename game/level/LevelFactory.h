#pragma once

#include <map>
#include <memory>
#include <string>

class LevelHost;
class LevelModel;
class MubBall;
class TiXmlElement;

// Turns level ids into running levels, remembers the id of every level it
// made, copies levels for undo points and unloads them.
class LevelFactory {
public:
    // The levels it makes reach the game through the host.
    static void init(LevelHost* host);
    static LevelFactory* instance() { return gInstance.get(); }
    static void destroy();

    virtual ~LevelFactory() = default;

    // A new registered level; null for an id that cannot name a folder. During
    // a shutdown the level comes back empty and unregistered.
    std::unique_ptr<LevelModel> loadLevel(const std::string& id, bool skipCameraAnim);
    std::unique_ptr<LevelModel> cloneLevel(LevelModel* model);
    void unloadLevel(std::unique_ptr<LevelModel> model);
    std::string getId(LevelModel* model) const;
    // A level that goes drops its entry, so no address is left to be reused.
    void forget(LevelModel* model) { ids.erase(model); }
    void dump() const;

private:
    // What one read of a level file carries from element to element.
    struct LevelFile {
        LevelModel* level;
        std::string path;
        bool skipCameraAnim;
        // BallInstance ids: a later one of the same id replaces the entry.
        std::map<std::string, MubBall*> ballsById;
        bool exitRead;
    };

    void readLevelFile(LevelModel* level, const std::string& path, bool skipCameraAnim);
    void readRootAttributes(LevelFile& file, TiXmlElement* root);
    void loadCameraAnim(LevelFile& file, TiXmlElement* camera);
    void loadBall(LevelFile& file, TiXmlElement* element);
    void loadStrand(LevelFile& file, TiXmlElement* element);
    void loadExit(LevelFile& file, TiXmlElement* element);
    void loadGoal(LevelFile& file, TiXmlElement* element);
    void loadPipe(LevelFile& file, TiXmlElement* element);
    void loadMusic(LevelFile& file, TiXmlElement* element);
    void loadLoopSound(LevelFile& file, TiXmlElement* element);
    void loadParticles(LevelFile& file, TiXmlElement* element);
    void loadFire(LevelFile& file, TiXmlElement* element);
    void loadSignPost(LevelFile& file, TiXmlElement* element);

    static std::unique_ptr<LevelFactory> gInstance;
    std::map<LevelModel*, std::string> ids;
    LevelHost* host = nullptr;
};
