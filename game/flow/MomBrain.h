#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/UString.h"
#include "game/flow/StateMachine.h"

// The question character's knowledge: one dialogue tree per topic, read from
// the string tables. For a topic T, "MOM_T_n" is question n's text,
// "MOM_T_nT" lists the ids that may follow it (comma-separated; empty ends
// the thread) and "MOM_T_nA" is its answer in pieces separated by "|".
// A topic's table ends at the first n without a "T" text.
class MomBrain {
public:
    MomBrain();
    virtual ~MomBrain() = default;

    // The questions offered now, over all topics in order.
    int getQuestionCount() const;
    // The index-th offered question id; empty beyond the last.
    Dez::UString getQuestionId(int index) const;
    Dez::UString getQuestion(const Dez::UString& id) const;
    // Moves the topic that offered id (or starts with it) and returns the answer text.
    Dez::UString getAnswer(const Dez::UString& id);
    // Every topic offers its first question again.
    void reset();

    // The pieces of a text between separators; empty pieces are dropped,
    // blanks are kept.
    static std::vector<Dez::UString> split(const Dez::UString& text, wchar_t separator);

private:
    std::unique_ptr<StateMachine> loadDialogTree(const std::string& topic);
    bool loadTransitions(StateMachine& machine, const std::string& topic, int n);

    std::vector<std::unique_ptr<StateMachine>> machines;
};
