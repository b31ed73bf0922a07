#pragma once

#include <vector>

class MoviePlayer;

// The game-flow model as far as movie players use it: the list of playing
// players that the renderer draws, and the primary pointer.
class Model {
public:
    Model() = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    void addMoviePlayer(MoviePlayer* player) { moviePlayers.push_back(player); }
    void removeMoviePlayer(MoviePlayer* player);
    int getMoviePlayerCount() const { return int(moviePlayers.size()); }
    MoviePlayer* getMoviePlayer(int i) const { return moviePlayers[i]; }
    int getPrimaryMouseId() const { return primaryMouseId; }
    void setPrimaryMouseId(int id) { primaryMouseId = id; }

private:
    std::vector<MoviePlayer*> moviePlayers;
    int primaryMouseId = -1;
};
