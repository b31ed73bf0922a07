#pragma once

#include <map>
#include <vector>

#include "engine/core/UString.h"

// What may be asked next in one topic of the question character's dialogue:
// each question id leads to the ids that may follow it. Before the first
// question only the topic's initial question is offered.
class StateMachine {
public:
    virtual ~StateMachine() = default;

    // Kept only for an id the map knows, so a topic without a table offers nothing.
    void setInitialState(const Dez::UString& id);
    void addState(const Dez::UString& id, const std::vector<Dez::UString>& successors);
    // Moves to id when it is offered now; anything else changes nothing.
    void tryTransition(const Dez::UString& id);
    int getQuestionCount() const;
    // The index-th offered id; empty outside 0 .. count - 1.
    Dez::UString getQuestion(int index) const;
    void reset() { currentState.clear(); }

    const Dez::UString& getCurrentState() const { return currentState; }

private:
    const std::vector<Dez::UString>* successorsOfCurrent() const;

    Dez::UString currentState;
    Dez::UString initialState;
    std::map<Dez::UString, std::vector<Dez::UString>> transitions;
};
