#include "engine/platform/ReadOnlyPersistenceLayer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/SDL2Storage.h"
#include "support/HeadlessEnvironment.h"
#include "support/TempFolder.h"

namespace {

// A tool reads the save as the game does, but neither a change it saves nor a
// damaged save makes it write anything in the home folder.
TEST(ReadOnlyPersistenceLayerTest, ReadsTheSaveAndWritesNothing) {
    TempFolder home;
    const std::string damaged = "4,mrpp1,110,fullscreen5,false9,profile_03,B,";
    home.write("pers3.dat", damaged);
    HeadlessEnvironment screen;
    Dez::SDL2Storage storage;
    testing::internal::CaptureStderr();
    Dez::ReadOnlyPersistenceLayer store(nullptr, Dez::UString((home.path().string() + "/").c_str()), Dez::UString(),
                                        &storage);
    store.putString("fullscreen", "true", true);
    store.keepDamagedSave("a player's profile in it cannot be read");
    store.persist();
    testing::internal::GetCapturedStderr();

    EXPECT_EQ("1", store.getString("mrpp"));
    EXPECT_EQ("true", store.getString("fullscreen"));
    EXPECT_EQ(damaged, home.read("pers3.dat"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) files += entry.exists() ? 1 : 0;
    EXPECT_EQ(1, files);
}

}  // namespace
