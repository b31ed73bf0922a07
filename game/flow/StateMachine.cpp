/*
 * Keeps a table of states with their allowed successors and moves the current state only along it.
 * The questions are the moves open at the moment, so an id from getQuestion is one tryTransition
 * accepts.
 */
#include "game/flow/StateMachine.h"

#include <algorithm>

void StateMachine::setInitialState(const Dez::UString& id) {
    // The state must be added first: an unknown id is ignored and the earlier choice stays.
    if (transitions.count(id)) initialState = id;
}

void StateMachine::addState(const Dez::UString& id, const std::vector<Dez::UString>& successors) {
    transitions[id] = successors;
}

const std::vector<Dez::UString>* StateMachine::successorsOfCurrent() const {
    auto found = transitions.find(currentState);
    return found == transitions.end() ? nullptr : &found->second;
}

void StateMachine::tryTransition(const Dez::UString& id) {
    // Before the first move only the initial state can be entered; a refused id changes nothing.
    if (currentState.length() == 0) {
        if (initialState.length() > 0 && id == initialState) currentState = id;
        return;
    }
    const std::vector<Dez::UString>* next = successorsOfCurrent();
    if (next && std::find(next->begin(), next->end(), id) != next->end()) currentState = id;
}

int StateMachine::getQuestionCount() const {
    if (currentState.length() == 0) return initialState.length() > 0 ? 1 : 0;
    const std::vector<Dez::UString>* next = successorsOfCurrent();
    return next ? static_cast<int>(next->size()) : 0;
}

Dez::UString StateMachine::getQuestion(int index) const {
    if (index < 0 || index >= getQuestionCount()) return Dez::UString();
    if (currentState.length() == 0) return initialState;
    // The range check also covers a state without a list, whose count is 0.
    return (*successorsOfCurrent())[index];
}
