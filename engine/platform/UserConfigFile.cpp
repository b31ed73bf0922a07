#include "engine/platform/UserConfigFile.h"

#include <tinyxml.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFileWriter.h"
#include "engine/platform/Environment.h"
#include "engine/platform/FileSetAside.h"
#include "engine/platform/LinkChain.h"
#include "engine/platform/Storage.h"
#include "engine/platform/XmlFileLoader.h"

namespace Dez {

namespace {

const char* const kFileName = "config.user.txt";
// Relative to the game data folder, the working folder of the program.
const char* const kConfigTemplatePath = "properties/config.template.txt";
const char* const kBuiltInSettings = "this run uses the built-in settings";

}  // namespace

UserConfigFile::UserConfigFile(Storage& storage, Environment& environment, std::string path, bool mayWrite)
    : storage(storage), environment(environment), path(std::move(path)), mayWrite(mayWrite) {}

std::string UserConfigFile::pathIn(const std::string& homeFolder) {
    return homeFolder + kFileName;
}

bool UserConfigFile::read(std::string& text) {
    int error = 0;
    switch (storage.readWholeFile(path, text, &error, kLargestSettingsFile)) {
        case Storage::ReadResult::read: {
            if (text.empty()) {
                mend("is empty", false);
                return false;
            }
            std::string why;
            if (readsAsSettings(text, why)) return true;
            mend("does not read as settings (" + why + ")", true);
            return false;
        }
        case Storage::ReadResult::unreadable:
            mend("cannot be read (" + Storage::reasonOf(error, "it could not be read whole", "a settings file") + ")",
                 true);
            return false;
        case Storage::ReadResult::missing: break;
    }
    const LinkChain::End end = LinkChain::follow(path);
    if (end.throughLink) {
        mend("is a link that leads nowhere (nothing is at " + end.path + ")", false);
        return false;
    }
    // The first run: no message unless the copy fails.
    std::string reason;
    if (mayWrite && copyTemplate(reason) == Copy::failed) {
        tell("the settings file " + path + " could not be written (" + reason + "); " + kBuiltInSettings,
             "Your settings file\n" + path + "\ncould not be written: " + reason +
                 ".\n\nThis run uses the built-in settings.");
    }
    return false;
}

// Settings are an XML document whose root element's children give them, so
// any well-formed document with a root element reads as settings, whatever
// comments, blank lines, line ends or values a hand edit gave it; settings
// without a name or a value in it are skipped one by one. Anything else (an
// edit that broke the XML, text or bytes that are none) gives no settings at
// all, and the file is mended like one that cannot be read.
bool UserConfigFile::readsAsSettings(const std::string& text, std::string& why) const {
    TiXmlDocument document;
    XmlFileLoader::parse(document, text, path.c_str());
    if (!document.Error() && document.RootElement()) return true;
    if (!document.Error() || document.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY) {
        why = "it holds no XML settings";
    } else if (document.ErrorId() == TiXmlBase::TIXML_ERROR) {
        why = "it holds bytes that are not text";
    } else {
        why = "its XML is broken";
        if (document.ErrorRow() > 0) why += " at line " + std::to_string(document.ErrorRow());
    }
    return false;
}

// Whatever lies at the name of a file that is there but cannot be read may
// be the player's: it is moved aside, never written over.
void UserConfigFile::mend(const std::string& problem, bool somethingToKeep) {
    // A link that leads nowhere says where in the problem itself.
    const bool described = !LinkChain::follow(path).nothingThere;
    Message told{"the settings file " + (described ? LinkChain::described(path) : path) + " " + problem + "; ",
                 "Your settings file\n" + (described ? LinkChain::described(path, "\n") : path) + "\n" + problem +
                     ".\n\n"};
    if (!mayWrite) {
        told.add("it is left as it is; ", "It is left as it is.\n");
    } else if (!somethingToKeep || moveAside(told)) {
        remake(told);
    }
    tell(told.line + kBuiltInSettings, told.box + "\nThis run uses the built-in settings.");
}

bool UserConfigFile::moveAside(Message& told) {
    int error = 0;
    const LinkChain::End before = LinkChain::follow(path);
    const std::string movedTo = FileSetAside::renamed(storage, &Storage::FileMove, path, "unreadable", error);
    if (!movedTo.empty()) {
        told.add("it is moved aside, as it was, to " + movedTo + LinkChain::movedNote(before) + "; ",
                 "It is moved aside, as it was, to\n" + movedTo + LinkChain::movedNote(before, "\n") + ".\n");
        return true;
    }
    const std::string why = Storage::reasonOf(error, "moving failed");
    told.add("it could not be moved aside (" + why + "), so it is left as it is; ",
             "It could not be moved aside: " + why + ".\nSo it is left as it is.\n");
    return false;
}

void UserConfigFile::remake(Message& told) {
    std::string reason;
    switch (copyTemplate(reason)) {
        case Copy::written:
            told.add("a new one is made from the template; ", "A new one is made from the template.\n");
            break;
        case Copy::noTemplate:
            told.add("there is no template to make a new one from (" + reason + "); ",
                     "There is no template to make a new one from: " + reason + ".\n");
            break;
        case Copy::failed:
            told.add("a new one could not be written (" + reason + "); ",
                     "A new one could not be written: " + reason + ".\n");
            break;
    }
}

// The template's bytes, unchanged, written whole or not at all.
UserConfigFile::Copy UserConfigFile::copyTemplate(std::string& reason) {
    std::string bytes;
    int error = 0;
    if (storage.readWholeFile(kConfigTemplatePath, bytes, &error) != Storage::ReadResult::read) {
        reason = std::string(kConfigTemplatePath) + ": " + Storage::reasonOf(error, "it is missing");
        environment.debugLog("no settings template to copy: %s\n", reason.c_str());
        return Copy::noTemplate;
    }
    const AtomicFileWriter::Outcome outcome = AtomicFileWriter::replace(path, bytes);
    if (outcome.ok()) return Copy::written;
    reason = Storage::reasonOf(outcome.error, "writing failed");
    return Copy::failed;
}

void UserConfigFile::tell(const std::string& line, const std::string& box) {
    RozAva::tellPlayer("%s", line.c_str());
    environment.showError(box);
}

}  // namespace Dez
