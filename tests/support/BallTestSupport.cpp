/*
 * Builds ball types in code for tests and supplies what they need around them: a clock on a fixed
 * start, strand settings and a small effects file. A test makes a type first and then gives it a
 * strand, since the strand's thickness is taken from the type's size.
 */
#include "support/BallTestSupport.h"

#include "engine/core/TickClock.h"
#include "game/effects/EffectsFactory.h"
#include "support/DataFolderEnvironment.h"
#include "support/SetClock.h"

namespace balltest {

const RozAva::TickClock& stillClock() {
    // Declared before the clock made from it, so it is built first and destroyed last.
    static const SetClock start;
    static const RozAva::TickClock clock(start);
    return clock;
}

std::unique_ptr<BallTemplate> makeType(const std::string& name, MubBall::Shape shape, int sizeX, int sizeY, int mass) {
    return std::make_unique<BallTemplate>(name, shape, sizeX, sizeY, 0.0f, mass);
}

void giveStrand(BallTemplate& t, BallTemplate::StrandType kind, int minlen, int maxlen2, int shrinklen, float kmin,
                float kmax, float maxforce) {
    BallTemplate::StrandSettings strand;
    strand.image = "IMAGE_STRAND";
    strand.inactiveImage = "IMAGE_STRAND_OFF";
    strand.burntImage = "IMAGE_STRAND_BURNT";
    strand.minlen = minlen;
    strand.maxlen2 = maxlen2;
    strand.shrinklen = shrinklen;
    strand.maxforce = maxforce;
    // Taken from the larger side at the time of the call, so a 30 by 20 type gets 30; a later
    // change of size doesn't alter it.
    strand.thickness = float(std::max(t.sizeX, t.sizeY));
    switch (kind) {
        case BallTemplate::STRAND_ROPE:
            t.setRopeStrandProperties(strand, kmin, kmax, 0.0f);
            break;
        case BallTemplate::STRAND_RIGID:
            // The rigid kind takes no spring constants, so kmin and kmax are ignored here.
            t.setRigidStrandProperties(strand, 0.0f);
            break;
        // Any kind other than rope or rigid becomes a spring.
        default:
            t.setSpringStrandProperties(strand, kmin, kmax, 0.0f);
            break;
    }
}

void useTestEffects(DataFolderEnvironment& env, const RozAva::TickClock& clock) {
    // Written before init, which gets just the file's name and the clock.
    env.write("fx.xml",
              "<effects>"
              "<particleeffect name='flame' maxparticles='10' rate='1'><particle image='IMAGE_A' lifespan='0.1'/>"
              "</particleeffect>"
              "<particleeffect name='burst' maxparticles='50'><particle image='IMAGE_A' lifespan='0.1'/>"
              "</particleeffect>"
              "<particleeffect name='glow' maxparticles='4' rate='0.5'><particle image='IMAGE_A' lifespan='0.1'/>"
              "</particleeffect>"
              "</effects>");
    EffectsFactory::init("fx.xml", clock);
}

}  // namespace balltest
