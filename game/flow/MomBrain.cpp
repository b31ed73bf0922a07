/*
 * Builds one state machine per topic from numbered string entries and answers questions through
 * them. The trees are loaded once, in the constructor, so the string tables must be available by
 * then, while question and answer texts are looked up at each call. A flat question index runs
 * through the machines in topic order. Asking for an answer also moves the machines, so the list
 * of offered questions may differ afterwards.
 */
#include "game/flow/MomBrain.h"

#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"

namespace {

const char* const kTopics[] = {"WHOAREYOU", "COOKIES", "DESTROY"};

Dez::ResourceManager* strings() {
    Dez::Environment* env = Dez::Environment::instance();
    return env ? env->getResourceManager() : nullptr;
}

Dez::UString questionId(const std::string& topic, int n) {
    return Dez::UString::format("MOM_%s_%d", topic.c_str(), n);
}

}  // namespace

MomBrain::MomBrain() {
    for (const char* topic : kTopics) machines.push_back(loadDialogTree(topic));
}

std::unique_ptr<StateMachine> MomBrain::loadDialogTree(const std::string& topic) {
    auto machine = std::make_unique<StateMachine>();
    // The call in the condition does the work, and its first failure ends the table: with entries
    // 0, 1 and 3 present, only 0 and 1 are loaded.
    for (int n = 0; loadTransitions(*machine, topic, n); ++n) {
    }
    machine->setInitialState(questionId(topic, 0));
    return machine;
}

bool MomBrain::loadTransitions(StateMachine& machine, const std::string& topic, int n) {
    Dez::ResourceManager* resources = strings();
    const std::string key = Dez::UString::format("MOM_%s_%dT", topic.c_str(), n).toUtf8();
    if (!resources || !resources->hasString(key)) return false;
    machine.addState(questionId(topic, n), split(resources->getString(key), L','));
    return true;
}

int MomBrain::getQuestionCount() const {
    int count = 0;
    for (const auto& machine : machines) count += machine->getQuestionCount();
    return count;
}

Dez::UString MomBrain::getQuestionId(int index) const {
    if (index < 0) return Dez::UString();
    for (const auto& machine : machines) {
        const int count = machine->getQuestionCount();
        if (index < count) return machine->getQuestion(index);
        // Makes the index relative to the next machine: with counts 2 and 3, index 3 becomes
        // question 1 of the second machine.
        index -= count;
    }
    return Dez::UString();
}

Dez::UString MomBrain::getQuestion(const Dez::UString& id) const {
    Dez::ResourceManager* resources = strings();
    return resources ? resources->getString(id.toUtf8()) : Dez::UString();
}

Dez::UString MomBrain::getAnswer(const Dez::UString& id) {
    for (const auto& machine : machines) machine->tryTransition(id);
    Dez::ResourceManager* resources = strings();
    return resources ? resources->getString(Dez::UString::format("%sA", id.toUtf8()).toUtf8()) : Dez::UString();
}

void MomBrain::reset() {
    for (const auto& machine : machines) machine->reset();
}

std::vector<Dez::UString> MomBrain::split(const Dez::UString& text, wchar_t separator) {
    std::vector<Dez::UString> pieces;
    int start = 0;
    // For "a,,b" the pieces found are "a", an empty one that is dropped, and "b"; the end then
    // falls back to the length 4, and start becomes 5, which ends the loop.
    while (start <= text.length()) {
        int end = text.findChar(separator, start, false);
        if (end < 0) end = text.length();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}
