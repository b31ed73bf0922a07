#pragma once

#include <map>
#include <string>

class LevelModel;
class TiXmlElement;

// Turns level ids into running levels, remembers the id of every level it
// made, copies levels for undo points and unloads them.
class LevelFactory {
public:
    static void init();
    static LevelFactory* instance() { return gInstance; }
    static void destroy();

    virtual ~LevelFactory() = default;

    // A new registered level; null for an id that cannot name a folder. During
    // a shutdown the level comes back empty and unregistered.
    LevelModel* loadLevel(const std::string& id, bool skipCameraAnim);
    LevelModel* cloneLevel(LevelModel* model);
    void unloadLevel(LevelModel* model);
    std::string getId(LevelModel* model) const;
    void dump() const;

private:
    void readLevelFile(LevelModel* level, const std::string& path, bool skipCameraAnim);
    void readRootAttributes(LevelModel* level, TiXmlElement* root);
    void loadCameraAnim(LevelModel* level, TiXmlElement* camera, bool skipCameraAnim);

    static LevelFactory* gInstance;
    std::map<LevelModel*, std::string> ids;
};
