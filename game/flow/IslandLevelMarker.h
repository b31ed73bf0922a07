#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/UString.h"

// One level entry of an island: the level's id and display texts, the levels
// it depends on, the message sent when it is completed, its cutscene and its
// harder ("ocd") goal. A harder-goal value of -1 means the entry sets none.
class IslandLevelMarker {
public:
    // The prerequisite list is copied only when one is given; null means none.
    IslandLevelMarker(const std::string& id, const Dez::UString& name, const Dez::UString& text,
                      const std::vector<std::string>* prerequisites, const std::string& onComplete);
    virtual ~IslandLevelMarker() = default;

    const std::string& getId() const { return id; }
    const Dez::UString& getName() const { return name; }
    const Dez::UString& getText() const { return text; }
    const std::string& getOnComplete() const { return onComplete; }

    int getPrerequisiteCount() const;
    // The id at the index; empty outside 0 .. count - 1.
    std::string getPrerequisite(int index) const;
    bool dependsOn(const std::string& levelId) const;

    void setCutscene(const std::string& first, const std::string& second, const std::string& third);
    bool hasCutscene() const { return cutsceneMovie != nullptr; }
    // The three movie names, each null until a cutscene is set.
    const std::string* getCutsceneIntro() const { return cutsceneIntro.get(); }
    const std::string* getCutsceneMovie() const { return cutsceneMovie.get(); }
    const std::string* getCutsceneOutro() const { return cutsceneOutro.get(); }

    bool getSkipEolSequence() const { return skipEolSequence; }
    void setSkipEolSequence(bool skip) { skipEolSequence = skip; }

    int getOcdBalls() const { return ocdBalls; }
    int getOcdTime() const { return ocdTime; }
    int getOcdMoves() const { return ocdMoves; }
    void setOcdBalls(int balls) { ocdBalls = balls; }
    void setOcdTime(int seconds) { ocdTime = seconds; }
    void setOcdMoves(int moves) { ocdMoves = moves; }

private:
    std::string id;
    Dez::UString name;
    Dez::UString text;
    std::unique_ptr<std::vector<std::string>> prerequisites;
    std::string onComplete;
    std::unique_ptr<std::string> cutsceneIntro;
    std::unique_ptr<std::string> cutsceneMovie;
    std::unique_ptr<std::string> cutsceneOutro;
    bool skipEolSequence = false;
    int ocdBalls = -1;
    int ocdTime = -1;
    int ocdMoves = -1;
};
