#include "support/LevelTestSupport.h"

#include "support/DataFolderEnvironment.h"

namespace leveltest {

void writeBallTypes(const DataFolderEnvironment& env) {
    env.write("res/balls/Walker/balls.xml",
              "<ball name='Walker' shape='circle,30' mass='10' strands='2' climbspeed='0.9' walkspeed='0.05'>"
              "<strand type='spring' image='IMAGE_STRAND' inactiveimage='IMAGE_STRAND' burntimage='IMAGE_STRAND' minlen='50' maxlen1='150' maxlen2='150' shrinklen='150'"
              " springconstmin='5' springconstmax='5' maxforce='100'/></ball>");
    env.write("res/balls/Walker/resources.xml", "<ResourceManifest><resources id='ball_Walker'/></ResourceManifest>");
    env.write("res/balls/Stone/balls.xml", "<ball name='Stone' shape='circle,40' mass='40' static='true' suckable='false'/>");
    env.write("res/balls/Round/balls.xml", "<ball name='Round' shape='circle,40' mass='10'/>");
    env.write("res/balls/Round/resources.xml", "<ResourceManifest><resources id='ball_Round'/></ResourceManifest>");
    env.write("res/balls/Stone/resources.xml", "<ResourceManifest><resources id='ball_Stone'/></ResourceManifest>");
}

std::string levelXml(const std::string& children, const std::string& rootAttributes) {
    return "<level " + rootAttributes + ">" + children + "</level>";
}

}  // namespace leveltest
