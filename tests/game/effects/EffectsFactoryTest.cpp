/*
 * Feeds small XML effect files to the effects factory and inspects the effects it makes from them.
 * The usual path is that load writes the file and initialises the factory, create asks for an
 * effect by template name and kind, and the test reads the resulting definitions. Log output is
 * captured where entries are expected to be dropped or corrected. The last test switches to the
 * game's own data and checks that the effects named there exist and that their images can be
 * found. The factory is global, so the fixture destroys it after each test.
 */
#include "game/effects/EffectsFactory.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/SinFunction2D.h"
#include "engine/platform/XmlFileLoader.h"
#include "game/effects/AmbientParticleEffect.h"
#include "game/effects/EffectTestSupport.h"
#include "game/effects/SimpleParticleEffect.h"
#include "support/LogCapture.h"
#include "support/BuildPaths.h"

namespace {

// The effects that the game's ball files name (their particles elements and
// fire particles), read from the data folder in use.
std::vector<std::string> effectsNamedByBallFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("res/balls")) {
        if (entry.path().filename() != "balls.xml") continue;
        TiXmlDocument document;
        // A file that does not load is passed over, so the caller has to check that the result is
        // not empty.
        if (!Dez::XmlFileLoader::load(document, entry.path().string())) continue;
        // A stack of elements still to visit replaces recursion. The root may be null for a
        // document without elements, which the null check in the loop absorbs. Names used more
        // than once are listed more than once.
        std::vector<const TiXmlElement*> open = {document.RootElement()};
        while (!open.empty()) {
            const TiXmlElement* e = open.back();
            open.pop_back();
            if (!e) continue;
            if (std::string(e->Value()) == "particles" && e->Attribute("id")) names.push_back(e->Attribute("id"));
            if (e->Attribute("fireparticles")) names.push_back(e->Attribute("fireparticles"));
            for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) open.push_back(c);
        }
    }
    return names;
}

class EffectsFactoryTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the factory goes while the clock it was given
    // still exists.
    ~EffectsFactoryTest() override { EffectsFactory::destroy(); }

    EffectsFactory& load(const std::string& body) {
        env.write("fx.xml", "<?xml version=\"1.0\"?>\n<effects>" + body + "</effects>");
        EffectsFactory::init("fx.xml", env.clock());
        return *EffectsFactory::instance();
    }
    template <typename T>
    std::unique_ptr<T> create(const std::string& name) {
        // Ownership is released only after the cast has succeeded. With an unknown name or another
        // kind the result is null, and an effect of the wrong kind is still freed here.
        std::unique_ptr<Effect> effect = EffectsFactory::instance()->create("", name, 0);
        if (!dynamic_cast<T*>(effect.get())) return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(effect.release()));
    }
    // The first particle definition of a simple effect made from a template
    // whose particle element has the given attributes.
    std::unique_ptr<ParticleTemplate> particle(const std::string& attributes, const std::string& children = "") {
        // The default image is added only when the attributes bring none, since a definition
        // without an image is skipped and an element must not carry the same attribute twice.
        std::string image = attributes.find("image=") == std::string::npos ? "image='IMAGE_A' " : "";
        load("<particleeffect name='p' maxparticles='1'><particle " + image + attributes + ">" + children +
             "</particle></particleeffect>");
        std::unique_ptr<SimpleParticleEffect> fx = create<SimpleParticleEffect>("p");
        if (!fx || fx->getDefinitions().empty()) return nullptr;
        // The definition belongs to the effect, which dies on return, so the caller gets a copy.
        return std::make_unique<ParticleTemplate>(fx->getDefinitions()[0].get());
    }

    effecttest::EffectEnvironment env;
};

TEST_F(EffectsFactoryTest, TemplatesAreMadeByKindAndTheLastOfANameWins) {
    EffectsFactory& factory =
        load("<particleeffect name='twice' maxparticles='3' rate='0.5'><particle image='IMAGE_A'/></particleeffect>"
             "<particleeffect name='twice' maxparticles='7'><particle image='IMAGE_B'/></particleeffect>"
             "<ambientparticleeffect name='mist' maxparticles='4'><particle image='IMAGE_A'/></ambientparticleeffect>"
             "<ParticleEffect name='capital' maxparticles='4'/><sparkle name='other'/>");
    std::unique_ptr<SimpleParticleEffect> twice = create<SimpleParticleEffect>("twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->getMaxParticles(), 7);
    // The later entry replaces the earlier one whole: its missing rate reads as 0 and does not
    // inherit the 0.5.
    EXPECT_FLOAT_EQ(twice->getRate(), 0);
    EXPECT_FALSE(twice->emitting);  // no rate: only the burst
    EXPECT_EQ(twice->getDefinitions()[0]->images, std::vector<std::string>{"IMAGE_B"});

    std::unique_ptr<AmbientParticleEffect> mist = create<AmbientParticleEffect>("mist");
    ASSERT_NE(mist, nullptr);
    // No margin is given in the file, so this is the default.
    EXPECT_FLOAT_EQ(mist->getMargin(), 150);
    // Element names are matched by case, so ParticleEffect makes no template, and neither does the
    // unknown sparkle.
    EXPECT_FALSE(factory.hasTemplate("capital"));
    EXPECT_FALSE(factory.hasTemplate("other"));

    // The first argument becomes the id of the effect and the second picks the template, so many
    // effects with different ids can come from one template.
    std::unique_ptr<Effect> named = factory.create("whistle_particles_2", "mist", 4.5f);
    EXPECT_EQ(named->getId(), "whistle_particles_2");
    EXPECT_EQ(named->getDepth(), 4.5f);

    // Only a simple effect is made as one.
    std::unique_ptr<SimpleParticleEffect> simple = factory.createSimple("flame_1", "twice", 2.0f);
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->getId(), "flame_1");
    EXPECT_EQ(simple->getMaxParticles(), 7);
    // Both give null for different reasons: mist exists but is ambient, while other has no
    // template at all.
    EXPECT_EQ(factory.createSimple("", "mist", 0), nullptr);
    EXPECT_EQ(factory.createSimple("", "other", 0), nullptr);
}

TEST_F(EffectsFactoryTest, ParticleAttributesTakeTheirDefaults) {
    std::unique_ptr<ParticleTemplate> p = particle("");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->direction, 0);
    EXPECT_EQ(p->speedMin, 0);
    EXPECT_EQ(p->scaleMin, 1);
    EXPECT_EQ(p->scaleMax, 1);
    EXPECT_EQ(p->finalScale, 1);
    EXPECT_EQ(p->dampening, 1);
    EXPECT_EQ(p->lifespanMin, -1);
    EXPECT_EQ(p->lifespanMax, -1);
    EXPECT_FALSE(p->directed || p->additive || p->fade);
    EXPECT_EQ(p->acceleration.x, 0);
    EXPECT_TRUE(p->offsets.empty());

    p = particle("image='IMAGE_A, IMAGE_B' movedir='90' movedirvar='15' speed='2' rotspeed='-1 1' rotation='0,3' "
                 "directed='true' fade='true' finalscale='0' dampening='0.9' acceleration='0.5 -1' lifespan='2'");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->images, (std::vector<std::string>{"IMAGE_A", "IMAGE_B"}));
    EXPECT_EQ(p->direction, 90);
    EXPECT_EQ(p->directionVariance, 15);
    // A range given as one number uses it for both ends, here 2 to 2, and lifespan does the same
    // below.
    EXPECT_EQ(p->speedMin, 2);
    EXPECT_EQ(p->speedMax, 2);
    EXPECT_EQ(p->rotSpeedMin, -1);
    EXPECT_EQ(p->rotationMax, 3);
    EXPECT_TRUE(p->directed && p->fade);
    EXPECT_EQ(p->finalScale, 0);
    EXPECT_FLOAT_EQ(p->dampening, 0.9f);
    EXPECT_EQ(p->acceleration.x, 0.5f);
    EXPECT_EQ(p->acceleration.y, -1);
    EXPECT_EQ(p->lifespanMin, 2);
    EXPECT_EQ(p->lifespanMax, 2);
}

TEST_F(EffectsFactoryTest, RangesAndBooleansReadLikeTheRestOfTheData) {
    // Spaces and commas separate alike, a run of them counts as one, and numbers after the second
    // are ignored.
    for (const char* scale : {"0.5 1.5", "0.5, 1.5", "0.5,,1.5", "0.5 1.5 9"}) {
        std::unique_ptr<ParticleTemplate> p = particle(std::string("scale='") + scale + "'");
        EXPECT_EQ(p->scaleMin, 0.5f) << scale;
        EXPECT_EQ(p->scaleMax, 1.5f) << scale;
    }
    // Only the exact lower-case word true switches a flag on; other spellings, 1 and empty text
    // leave it off.
    for (const char* text : {"True", "yes", "1", ""}) {
        EXPECT_FALSE(particle(std::string("additive='") + text + "'")->additive) << text;
    }
    EXPECT_TRUE(particle("additive='true'")->additive);
}

TEST_F(EffectsFactoryTest, OnlyALowerCaseYMakesAVerticalOffset) {
    for (const char* axis : {"x", "X", "Y", "y"}) {
        std::unique_ptr<ParticleTemplate> p =
            particle("", std::string("<axialsinoffset axis='") + axis + "' amp='2 2' freq='1 1' phaseshift='0 0'/>");
        ASSERT_EQ(p->offsets.size(), 1u) << axis;
        // The instance comes back as a raw pointer that the caller owns.
        std::unique_ptr<RozAva::Function2D> curve(p->offsets[0]->createInstance());
        // With amplitude 2, frequency 1 and no phase shift the curve at 0.5 is 2 * sin(0.5), about
        // 0.96, so a value of exactly 0 means that this axis is not the one being moved.
        bool vertical = curve->evalY(0.5f) != 0.0f;
        EXPECT_EQ(vertical, std::string(axis) == "y") << axis;
        EXPECT_EQ(curve->evalX(0.5f) != 0.0f, !vertical) << axis;
    }
}

TEST_F(EffectsFactoryTest, IncompleteEntriesAreSkippedWithALogLine) {
    // Has to exist before load, because the messages are written while the file is parsed.
    LogCapture log;
    EffectsFactory& factory = load(
        "<particleeffect maxparticles='3'><particle image='IMAGE_A'/></particleeffect>"
        "<particleeffect name='partial' maxparticles='3'>"
        "  <particle speed='1'/>"
        "  <particle image=' , '/>"
        "  <particle image='IMAGE_A' speed='fast' acceleration='3'>"
        "    <axialsinoffset axis='y' amp='1' freq='1 1' phaseshift='0 0'/>"
        "    <axialsinoffset amp='1 1' freq='1 1' phaseshift='0 0'/>"
        "    <axialsinoffset axis='x' amp='1 1' freq='1 1' phaseshift='0 1'/>"
        "  </particle>"
        "</particleeffect>"
        "<particleeffect name='huge' maxparticles='99999999' rate='inf'><particle image='IMAGE_A'/></particleeffect>"
        "<particleeffect name='negative' maxparticles='-4'><particle image='IMAGE_A'/></particleeffect>");
    EXPECT_TRUE(log.contains("has no name"));
    // One particle has no image attribute and the other has one made of separators alone; both
    // count as having none.
    EXPECT_EQ(log.count("has no image"), 2);
    // The two values with a single number where a pair is due are acceleration='3' and amp='1'.
    EXPECT_EQ(log.count("needs two numbers"), 2);
    // The first offset lacks half of its amp and the second lacks its axis. Only the third is
    // complete, which is why one offset is kept below.
    EXPECT_EQ(log.count("amp, freq and phaseshift"), 2);

    std::unique_ptr<SimpleParticleEffect> partial = create<SimpleParticleEffect>("partial");
    // Bad children do not discard their parent: the effect survives with the one particle that has
    // an image.
    ASSERT_EQ(partial->getDefinitions().size(), 1u);
    ParticleTemplate& kept = *partial->getDefinitions()[0];
    EXPECT_EQ(kept.speedMin, 0);  // text without a number reads as 0
    EXPECT_EQ(kept.acceleration.x, 0);
    EXPECT_EQ(kept.offsets.size(), 1u);

    // The particle count is clamped to 0 at the low end and 100000 at the high end, and the log
    // line quotes the number from the file. An infinite rate does not make the effect emit.
    EXPECT_EQ(create<SimpleParticleEffect>("huge")->getMaxParticles(), 100000);
    EXPECT_FALSE(create<SimpleParticleEffect>("huge")->emitting);
    EXPECT_EQ(create<SimpleParticleEffect>("negative")->getMaxParticles(), 0);
    EXPECT_TRUE(log.contains("maxparticles 99999999 is outside"));
    EXPECT_TRUE(factory.hasTemplate("partial"));
}

TEST_F(EffectsFactoryTest, AnUnknownNameGivesNullAndAMissingFileNoEffects) {
    LogCapture log;
    load("<particleeffect name='known'/>");
    EXPECT_EQ(EffectsFactory::instance()->create("", "unknown", 0), nullptr);
    EXPECT_TRUE(log.contains("no effect named 'unknown'"));

    // An empty file, an unclosed element and a file without a root all leave the factory empty.
    // The second does name an effect x, so it shows that a half-read file contributes nothing.
    for (const char* text : {"", "<effects><particleeffect name='x'>", "<?xml version='1.0'?>"}) {
        env.write("broken.xml", text);
        EffectsFactory::init("broken.xml", env.clock());
        EXPECT_FALSE(EffectsFactory::instance()->hasTemplate("x")) << text;
    }
    EffectsFactory::init("missing.xml", env.clock());
    // A missing file still leaves a usable factory, so code that calls instance after init does
    // not meet a null pointer.
    ASSERT_NE(EffectsFactory::instance(), nullptr);
    EXPECT_TRUE(log.contains("cannot read missing.xml"));
    // The return value counts the missing names, and each of them is logged.
    EXPECT_EQ(EffectsFactory::instance()->reportMissing({"splash", "whistle"}), 2);
    EXPECT_TRUE(log.contains("defines no effect named 'splash'"));
}

TEST_F(EffectsFactoryTest, TheGamesEffectsFileDefinesEveryFixedNameWithLoadableImages) {
    // Makes the game's own folder the one in use, which the relative paths below depend on.
    DataFolderEnvironment game(BuildPaths::gameDir());
    FakeResourceLoader loader;
    Dez::ResourceManager resources(&loader, nullptr, "", "");
    ASSERT_TRUE(resources.parseResourceFile("properties/resources.xml", nullptr));
    // Starts after the resource file is parsed, so the final check on an empty log covers only the
    // effects file and the work that follows it.
    LogCapture log;
    EffectsFactory::init("properties/fx.xml", env.clock());
    EffectsFactory& factory = *EffectsFactory::instance();
    std::vector<std::string> names = {"splash", "geomExplosionDust", "timebugFizz", "whistle",
                                      "unlockfuse", "unlockburst", "signpostAlert"};
    const std::vector<std::string> fromBalls = effectsNamedByBallFiles();
    // Guards against an empty search, which would let the loop below pass without checking a
    // single ball effect.
    EXPECT_FALSE(fromBalls.empty());
    names.insert(names.end(), fromBalls.begin(), fromBalls.end());
    EXPECT_EQ(factory.reportMissing({"splash", "geomExplosionDust", "timebugFizz", "whistle", "unlockfuse",
                                     "unlockburst", "signpostAlert"}),
              0);
    for (const std::string& name : names) {
        // Asks for the base type because the checks need only the particle count and the
        // definitions, whichever kind the file declares.
        std::unique_ptr<BaseParticleEffect> fx = create<BaseParticleEffect>(name);
        ASSERT_NE(fx, nullptr) << name;
        EXPECT_GT(fx->getMaxParticles(), 0) << name;
        ASSERT_FALSE(fx->getDefinitions().empty()) << name;
        for (const auto& definition : fx->getDefinitions()) {
            for (const std::string& image : definition->images) {
                EXPECT_NE(resources.getImage(image), nullptr) << name << ": " << image;
            }
        }
    }
    // The first line is read only when the check fails, because the message of a failed
    // expectation is not evaluated on success; front on an empty list is therefore never reached.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

}  // namespace
