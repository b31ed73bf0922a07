#pragma once

// A cutscene movie. Movie files are not read yet, so no movie exists: the
// factory hands out none and players of a missing movie end at once.
class Movie {
public:
    virtual ~Movie() = default;
};
