#include "game/flow/Model.h"

#include <algorithm>

void Model::removeMoviePlayer(MoviePlayer* player) {
    auto found = std::find(moviePlayers.begin(), moviePlayers.end(), player);
    if (found != moviePlayers.end()) moviePlayers.erase(found);
}
