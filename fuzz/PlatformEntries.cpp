// Entries of the platform's readers: the save files, the configuration,
// images, fonts, resource lists and string tables.
#include <strings.h>
#include <tinyxml.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/UString.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/SDL2Image.h"
#include "engine/platform/SDL2PersistenceLayer.h"
#include "engine/platform/SDL2Storage.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/resources/ResourceManager.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/FuzzWorld.h"
#include "game/flow/Rez.h"

namespace fuzzing {

namespace {

// The trailing slash lets file names be appended directly; the same relative folder is turned into
// a full one through the world's path.
const char* const kHome = "home/";

using Store = std::map<std::string, std::string>;

// What a save keeps: the entries whose key and value are both non-empty.
Store savedEntries(Dez::SDL2PersistenceLayer& store) {
    // Collecting into a sorted map makes two stores comparable by content alone, whatever order
    // they list their keys in.
    Store entries;
    for (int i = 0; i < store.getKeyCount(); ++i) {
        const std::string key = store.getKey(i);
        const std::string value = store.getString(key);
        if (!key.empty() && !value.empty()) entries[key] = value;
    }
    return entries;
}

// Reads the save files of the world's home folder, saves what was read and
// checks that reading the save gives it back.
void loadSaveAndReload(const unsigned char* key) {
    FuzzWorld& world = FuzzWorld::current();
    Dez::SDL2Storage storage;
    const Dez::UString home(world.path(kHome).c_str());
    // Damaged inputs are the rule here: no copies of them pile up beside.
    const auto leaveAlone = Dez::SDL2PersistenceLayer::DamagedSaves::leaveAlone;
    // The first store's entries are copied out so that they outlive it: the inner block ends that
    // store before a second one opens the same folder.
    Store first;
    {
        Dez::SDL2PersistenceLayer store(key, home, Dez::UString(), &storage, leaveAlone);
        first = savedEntries(store);
        store.persist();
    }
    // The second store must get the same key and folder as the first, since it has to read what
    // persist wrote there.
    Dez::SDL2PersistenceLayer again(key, home, Dez::UString(), &storage, leaveAlone);
    require(savedEntries(again) == first, "a saved store reads back as it was");
    // Both names are removed whichever entry wrote the input, because the save made above may
    // leave a file the input did not come in. Otherwise the next input would start from this one's
    // leftovers.
    world.remove(std::string(kHome) + "pers3.dat");
    world.remove(std::string(kHome) + "pers2.dat");
}

// The group ids a resource list names, found as the manager finds them.
std::vector<std::string> groupIds(const std::string& path) {
    std::vector<std::string> ids;
    TiXmlDocument document;
    // A list that does not load, or has no root element, gives no ids instead of an error.
    if (!Dez::XmlFileLoader::load(document, path) || !document.RootElement()) return ids;
    // Only direct children of the root are visited, so a group nested deeper is not found.
    for (TiXmlElement* group = document.RootElement()->FirstChildElement(); group; group = group->NextSiblingElement()) {
        const char* id = group->Attribute("id");
        // The element name is compared without regard to case, so "Resources" counts too, while a
        // group without an id is skipped. Repeated ids are kept and later loaded as often as they
        // occur.
        if (id && strcasecmp(group->Value(), "resources") == 0) ids.push_back(id);
    }
    return ids;
}

}  // namespace

void readSaveFile(const uint8_t* data, size_t size) {
    // The file name and the key go together: this one is read with a null key, the older name in
    // readOldSave with the game's save key.
    FuzzWorld::current().write(std::string(kHome) + "pers3.dat", data, size);
    loadSaveAndReload(nullptr);
}

void readOldSave(const uint8_t* data, size_t size) {
    FuzzWorld::current().write(std::string(kHome) + "pers2.dat", data, size);
    loadSaveAndReload(Rez::saveFileKey());
}

void readConfig(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::current();
    world.write(std::string(kHome) + "config.user.txt", data, size);
    world.environment().readConfiguration(world.path(kHome));
}

void readPng(const uint8_t* data, size_t size) {
    Dez::SDL2Image::ImageData image;
    if (Dez::SDL2Image::readPngData(data, size, &image)) {
        // Every pixel the decoder claims is there.
        const size_t bytes = size_t(image.width) * size_t(image.height) * 4;
        // An image of 2 by 3 pixels claims 2 * 3 * 4 = 24 bytes, so byte 23 is read below. With a
        // zero width or height the pixels are not touched at all.
        if (bytes > 0) require(image.pixels != nullptr, "a decoded image has its pixels");
        // The volatile target keeps the compiler from dropping the read, so a buffer shorter than
        // claimed is really accessed beyond its end.
        volatile unsigned char last = bytes > 0 ? reinterpret_cast<unsigned char*>(image.pixels)[bytes - 1] : 0;
        (void)last;
    }
    // Runs after a failed decode too, so the pixels must then be null or a block from malloc.
    std::free(image.pixels);
}

void readFont(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::current();
    world.write("res/fuzz/font.txt", data, size);
    Dez::Font font(&world.loader(), "res/fuzz/font");
    font.load();
    std::wstring text = L"The quick brown fox {0} | \\ ";
    // Adds the characters 1 to 0x17F. Zero is left out because the text is handed on as a C string
    // and would end there.
    for (wchar_t c = 1; c < 0x180; ++c) text += c;
    const Dez::UString line(text.c_str());
    font.getStringWidth(line);
    font.drawString(&world.environment().recording(), line, 1.5f);
    world.environment().recording().clear();
    font.release();
}

void readResourceList(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::current();
    world.write("res/fuzz/list.xml", data, size);
    FakeResourceLoader loader;
    Dez::ResourceManager manager(&loader, nullptr, "", "");
    if (!manager.parseResourceFile("res/fuzz/list.xml", nullptr)) return;
    const std::vector<std::string> ids = groupIds("res/fuzz/list.xml");
    // All groups are loaded before the sounds are listed and unloaded only afterwards, so the
    // listing sees the manager with its groups in place.
    for (const std::string& id : ids) manager.loadResourceGroup(id);
    std::vector<Dez::Sound*> sounds;
    manager.getAllSounds(sounds);
    for (const std::string& id : ids) manager.unloadResourceGroup(id);
}

void readStringTable(const uint8_t* data, size_t size) {
    FuzzWorld& world = FuzzWorld::current();
    // The "zz" in the file name matches the language given to the loader and the manager below,
    // which is what ties the input to this lookup.
    world.write("properties/text.zz.xml", data, size);
    FakeResourceLoader loader("zz");
    Dez::ResourceManager manager(&loader, nullptr, "zz", "en");
    for (const char* key : {"LOADING_TEXT", "", "x"}) {
        // The text is fetched only for a key the manager reports, and toUtf8 makes its conversion
        // run as well.
        if (manager.hasString(key)) manager.getString(key).toUtf8();
    }
    world.remove("properties/text.zz.xml");
}

}  // namespace fuzzing
