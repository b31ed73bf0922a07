#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

class SinAnimTemplate;

// One drawn part of a ball type (body, eye, decoration), read from a `part`
// element of the ball file.
class BallPartTemplate {
public:
    static constexpr int FLAG_COUNT = 16;

    BallPartTemplate(const std::string& name, const std::vector<std::string>& images, int layer, int xMin, int xMax,
                     int yMin, int yMax, int xrangeMin, int xrangeMax, int yrangeMin, int yrangeMax);
    virtual ~BallPartTemplate() = default;

    // Marks a ball state (0 to 13) in which the part shows; false for any
    // other value.
    bool addState(int state);
    bool showsIn(int state) const;
    void setPupilImageIds(const std::vector<std::string>& ids) { pupilImageIds = ids; }
    void setPupilInset(float inset) { pupilInset = inset; }
    // One of the pupil images at random; "" when there are none.
    std::string getPupilImageId() const;

    std::string name;
    std::vector<std::string> images;
    std::vector<SinAnimTemplate*> anims;  // the type's animations of this part, not owned
    int layer;
    int xMin, xMax, yMin, yMax;
    int xrangeMin, xrangeMax, yrangeMin, yrangeMax;
    bool isEye = false;
    std::optional<std::array<bool, FLAG_COUNT>> states;  // absent until a state is added
    bool visibleWhenSleeping = false;
    float scale = 1.0f;
    std::vector<std::string> pupilImageIds;
    float pupilInset = 0.0f;
    bool rotate = false;
    float stretchMaxSpeed = -1.0f;  // -1: no stretching
    float stretchParallel = -1.0f;
    float stretchPerpendicular = -1.0f;
};
