/*
 * Owns the profiles, one per slot, and decides which of them is current. The current one is not
 * held as a pointer but as a slot number in the store, looked up on each request. Play time is
 * measured from playTimeMark, which moves forward whenever time is credited; saving a profile,
 * switching to another and shutting down all credit first, so the time goes to the profile that
 * was current while it passed.
 */
#include "game/profile/PlayerProfileFactory.h"

#include <cstdio>

#include "engine/platform/Environment.h"
#include "engine/platform/PersistenceLayer.h"
#include "game/content/DecimalText.h"

namespace {

const char* const kMostRecentKey = "mrpp";

Dez::Environment* env() {
    return Dez::Environment::instance();
}

Dez::PersistenceLayer* store() {
    return env() ? env()->getPersistenceLayer() : nullptr;
}

std::string slotKey(int slot) {
    char key[32];
    std::snprintf(key, sizeof key, "profile_%d", slot);
    return key;
}

bool isSlot(int slot) {
    return slot >= 0 && slot < PlayerProfileFactory::SLOT_COUNT;
}

}  // namespace

std::unique_ptr<PlayerProfileFactory> PlayerProfileFactory::gInstance;

void PlayerProfileFactory::init() {
    // A second call destroys the earlier factory here, and its destructor credits and saves the
    // current profile, so loadProfiles() then reads records that are up to date.
    gInstance.reset(new PlayerProfileFactory());
    gInstance->loadProfiles();
}

void PlayerProfileFactory::destroy() {
    gInstance.reset();
}

PlayerProfileFactory::~PlayerProfileFactory() {
    // Must run before the profiles are cleared, as the time is added to a living profile and saved
    // from it.
    addPlayTime(true);
    clearProfiles();
}

void PlayerProfileFactory::loadProfiles() {
    clearProfiles();
    Dez::PersistenceLayer* layer = store();
    for (int slot = 0; layer && slot < SLOT_COUNT; ++slot) {
        const std::string key = slotKey(slot);
        const std::string record = layer->getString(key);
        if (record.empty()) continue;
        if (PlayerProfile::checkIntegrity(record)) {
            profiles[slot] = std::make_unique<PlayerProfile>(slot, record);
        } else {
            env()->debugLog("profile slot %d holds a damaged record; it is dropped\n", slot);
            // Called while the record is still in the store; after the remove below there would be
            // nothing of it left to keep.
            layer->keepDamagedSave("a player's profile in it cannot be read");
            layer->remove(key, false);
        }
    }
    // Set last, so time that passed before or during loading is credited to nobody.
    playTimeMark = env() ? env()->getTime() : 0.0f;
}

void PlayerProfileFactory::clearProfiles() {
    for (auto& profile : profiles) profile.reset();
}

PlayerProfile* PlayerProfileFactory::getPlayerProfile(int slot) const {
    return isSlot(slot) ? profiles[slot].get() : nullptr;
}

PlayerProfile* PlayerProfileFactory::getPlayerProfile(const Dez::UString& name) const {
    for (const auto& profile : profiles) {
        if (profile && profile->getName() == name) return profile.get();
    }
    return nullptr;
}

int PlayerProfileFactory::getPlayerProfileIndex(const PlayerProfile* profile) const {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        // Without the null test, a null profile would match the first empty slot.
        if (profile && profiles[slot].get() == profile) return slot;
    }
    return -1;
}

int PlayerProfileFactory::getPlayerProfileCount() const {
    int count = 0;
    for (const auto& profile : profiles) count += profile ? 1 : 0;
    return count;
}

// Null when no number is stored, when it is unreadable or no slot, and when its slot is empty.
// deletePlayerProfile() uses the last case to see that the current profile is gone.
PlayerProfile* PlayerProfileFactory::getMostRecentPlayerProfile() const {
    Dez::PersistenceLayer* layer = store();
    const std::string value = layer ? layer->getString(kMostRecentKey) : std::string();
    int slot = 0;
    if (value.empty() || !DecimalText::toInt(value, slot)) return nullptr;
    return getPlayerProfile(slot);
}

void PlayerProfileFactory::setMostRecentPlayerProfile(int slot) {
    // The time so far belongs to the profile that was current until now; its
    // record is refreshed too, or that time would be lost at shutdown, which
    // saves only the current profile.
    addPlayTime(false);
    // Has to be looked up before the new number is stored, or this would find the new profile
    // instead of the one being left.
    if (PlayerProfile* previous = getMostRecentPlayerProfile()) previous->save();
    char value[32];
    std::snprintf(value, sizeof value, "%d", slot);
    if (Dez::PersistenceLayer* layer = store()) layer->putString(kMostRecentKey, value, false);
}

void PlayerProfileFactory::unsetMostRecentPlayerProfile() {
    if (Dez::PersistenceLayer* layer = store()) layer->remove(kMostRecentKey, false);
}

// The name is tested before anything is stored, so a refusal leaves the store as it was. The
// profile enters its slot before it is made current, and one persist() at the end covers both the
// record and the choice.
PlayerProfile* PlayerProfileFactory::createPlayerProfile(int slot, const char* name) {
    if (!isSlot(slot) || profiles[slot]) {
        env()->debugLog("no new profile in slot %d: %s\n", slot, isSlot(slot) ? "it is taken" : "no such slot");
        return nullptr;
    }
    auto profile = std::make_unique<PlayerProfile>(slot, std::string());
    profile->setName(name);
    if (profile->getName().length() == 0) {
        env()->debugLog("no new profile in slot %d: the name is empty\n", slot);
        return nullptr;
    }
    profile->save();
    profiles[slot] = std::move(profile);
    setMostRecentPlayerProfile(slot);
    if (Dez::PersistenceLayer* layer = store()) layer->persist();
    return profiles[slot].get();
}

void PlayerProfileFactory::deletePlayerProfile(int slot) {
    if (!getPlayerProfile(slot)) return;
    Dez::PersistenceLayer* layer = store();
    if (layer) layer->remove(slotKey(slot), false);
    profiles[slot].reset();
    if (!getMostRecentPlayerProfile()) {
        int lowest = -1;
        // Runs downward, so the last hit is the lowest taken slot, which becomes current when the
        // deleted profile was.
        for (int s = SLOT_COUNT - 1; s >= 0; --s) {
            if (profiles[s]) lowest = s;
        }
        if (lowest < 0) {
            unsetMostRecentPlayerProfile();
        } else {
            setMostRecentPlayerProfile(lowest);
        }
    }
    if (layer) layer->persist();
}

// With the mark at 100 and the clock at 130, 30 seconds are credited. A negative mark means that
// counting has not begun, so the call just sets it; a clock that went back credits 0. Without a
// current profile the span is dropped.
void PlayerProfileFactory::addPlayTime(bool persist) {
    if (!env()) return;
    const float now = env()->getTime();
    const float span = now - playTimeMark;
    const bool counting = playTimeMark >= 0.0f;
    // The mark moves first: a save inside the crediting runs this step again,
    // and must find nothing left to credit.
    playTimeMark = now;
    PlayerProfile* current = counting ? getMostRecentPlayerProfile() : nullptr;
    if (current) current->addPlayTime(span > 0.0f ? span : 0.0f, persist);
}
