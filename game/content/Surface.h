#pragma once

// The surface tags that the game's level rules know. A geometry body may carry
// any other name as well; these are the ones the rules look for.
namespace Surface {

constexpr const char* UNWALKABLE = "unwalkable";
constexpr const char* WALKABLE = "walkable";
constexpr const char* MOSTLY_DEADLY = "mostlydeadly";
constexpr const char* DEADLY = "deadly";
constexpr const char* DETACHING = "detaching";
constexpr const char* STOPSIGN = "stopsign";
constexpr const char* NODRAG = "nodrag";
constexpr const char* BALL_BUSTER = "ballbuster";
// Its value is the strength of the level's explosion of the body.
constexpr const char* BREAK = "break";
constexpr const char* GEOM_KILLER = "geomkiller";

}  // namespace Surface
