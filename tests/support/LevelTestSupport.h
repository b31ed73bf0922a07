#pragma once

#include <string>

class DataFolderEnvironment;

namespace leveltest {

// Writes two ball types into the data folder: "Walker", a suckable ball whose
// strands are drawn (so it makes strands), and "Stone", a static ball without
// a strand image and not suckable, and "Round", a plain ball of radius 20.
void writeBallTypes(const DataFolderEnvironment& env);

// A level file of the given child elements under a root with the attributes.
std::string levelXml(const std::string& children, const std::string& rootAttributes = "");

}  // namespace leveltest
